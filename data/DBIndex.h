#pragma once
// DBIndex: the persisted index of the games the menus list ("index.dat"):
// which game ids are new, ongoing, waiting for their results to be seen,
// archived, which are daily-challenge games, and which game fills each
// championship slot. Stored as
//   {"m_GamesNew":[..], "m_GamesOnGoing":[..], "m_GamesSeeResults":[..],
//    "m_GamesArchived":[..], "m_DailyChallengeGames":[..],
//    "m_ChampionshipGames":[{"Key":"<rules id>","Value":<game id>}, ..]}
//
// The index keeps itself current by listening to the store's GameUpdated
// callback: the game moves to the list of its visual status (leaving any
// other), is dropped when hidden, and the file is rewritten. List changes
// are announced on the event bus as "AddGame", "ModifyGame" and
// "RemoveGame", with the game (std::shared_ptr<Game>) as the argument.
//
// Invariants: a game id is in at most one of the four status lists; the
// status lists are kept in the menus' game order; a championship key occurs
// in at most one slot; a daily-challenge game is only ever in the daily list.
//
// Walks over the lists always walk copies: looking a game up may find a
// damaged file, whose clean-up removes the id from these lists. Main thread
// only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Cachable.h"
#include "data/RecordEvent.h"
#include "platform/services/Json.h"

namespace Sudoku
{

class Database;
class Game;

class DBIndex : public ICachable
{
  public:
    using GameList = std::vector<std::int64_t>;

    struct SerializablePair
    {
        std::string Key;        // the championship rules id in decimal
        std::int64_t Value = 0; // the game id; 0 once the slot is emptied
        bool operator==(const SerializablePair&) const = default;
    };

    using GamesAddedCallback = RecordEvent<>::Handler;
    // Raised after AddGames.
    RecordEvent<> GamesAdded;

    // Six empty lists; starts listening to the store's GameUpdated.
    explicit DBIndex(Database& store);
    // Stops listening.
    ~DBIndex() override;
    DBIndex(const DBIndex&) = delete;
    DBIndex& operator=(const DBIndex&) = delete;

    // ---- ICachable ----
    bool original() const override { return m_Original; }
    void SetOriginal(bool value) override { m_Original = value; }
    // Writes the store's current index (the sync type is not used).
    void Save(SyncType type) override;
    void Save() { Save(SyncType::NONE); }

    const GameList& gamesNew() const { return m_GamesNew; }
    const GameList& gamesOnGoing() const { return m_GamesOnGoing; }
    const GameList& gamesSeeResults() const { return m_GamesSeeResults; }
    const GameList& gamesArchived() const { return m_GamesArchived; }
    const GameList& dailyChallengeGames() const { return m_DailyChallengeGames; }
    const std::vector<SerializablePair>& championshipGames() const { return m_ChampionshipGames; }

    // All six lists empty.
    bool isEmpty() const;

    // AddGame, then one Save.
    void OnGameUpdated(const std::shared_ptr<Game>& game);
    // Files a game: championship games (by their match, looked up) into
    // their rules' slot, every other game by its visual status; then Save.
    void AddGame(const std::shared_ptr<Game>& game);
    // AddGame for each, one save at the end, then GamesAdded.
    void AddGames(const std::vector<std::shared_ptr<Game>>& games);
    // Logs the count, then AddGames.
    void UpdateDBIndex(const std::vector<std::shared_ptr<Game>>& games);

    // Every slot holding the id gets Value 0 (its key kept); then Save.
    void RemoveChampionshipGame(std::int64_t gameId);
    void RemoveChampionshipGame(const Game* game);
    // Removes the id from the daily list; Save when autoSave.
    void RemoveDailyChallengeGame(std::int64_t gameId, bool autoSave);
    void RemoveDailyChallengeGame(const Game* game, bool autoSave);
    // The first of the archived, new, ongoing and see-results lists holding
    // the id loses its first occurrence; true when one held it.
    bool RemoveIfInAnyList(std::int64_t gameId);
    bool RemoveIfInAnyList(const Game* game);
    static bool RemoveIfInList(GameList& list, std::int64_t gameId);
    // Removes the id from every list and empties its championship slots,
    // without events or saving (the clean-up after a damaged game file).
    void ForgetGame(std::int64_t gameId);
    // Empties the archived, daily, new, ongoing and see-results lists (not
    // the championship slots).
    void ClearGames();

    // Drops from the four status lists every id the store cannot find.
    void Sanitize();
    // Archived ids in list order, one per opponent, at most
    // Global::kMaxArchivedGames; ids the store cannot find are skipped.
    std::vector<std::int64_t> GetVisibleArchivedGames();
    void Print() const {}

    // Filing by visual status; the index in the list it went to (-1 when
    // it went to none).
    int AddRegularGame(const std::shared_ptr<Game>& game);
    int AddUniqueGame(GameList& list, const std::shared_ptr<Game>& game);
    void AddChampionshipGame(std::int64_t rulesId, const std::shared_ptr<Game>& game);

    // ---- stored form ----
    Platform::Json ToJson() const;
    std::string ToJsonText() const;
    // std::nullopt-like nullptr when the text is not a JSON object; lists
    // of the wrong kind read as empty, and elements that are not integers
    // (or slots without a text key) are skipped.
    static std::unique_ptr<DBIndex> FromJsonText(Database& store, std::string_view text);

  private:
    void Send(std::string_view eventName, const std::shared_ptr<Game>& game) const;
    void SaveUnlessBatched();

    Database& m_Store;
    int m_Listener = 0;
    bool m_Original = false;
    int m_BatchDepth = 0;

    GameList m_GamesNew;
    GameList m_GamesOnGoing;
    GameList m_GamesSeeResults;
    GameList m_GamesArchived;
    GameList m_DailyChallengeGames;
    std::vector<SerializablePair> m_ChampionshipGames;
};

} // namespace Sudoku
