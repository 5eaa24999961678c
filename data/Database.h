#pragma once
// Database: the app's single local store. Every subsystem reads players,
// games, matches and puzzles through it and writes them back through it. It
// keeps one file per record (the DataCache file layer it derives from),
// caches every record it has read or created for the app's life and hands
// out that one shared instance per id, keeps the two sorted lists the menus
// show, raises typed change callbacks, owns the game index ("index.dat"),
// owns the menu queries (MenuQueries.h) and loads the settings profile. It also keeps the
// "new items" list of unlockables in the preference store.
//
// A component of the main scene; Init makes it the one instance (Instance(),
// nullptr before Init) and the store the records write through.
//
// Robustness rules of this store:
// - Game and puzzle ids made here are strictly increasing clock ticks and
//   never an id already cached or on disk, so a new record never replaces
//   another's file.
// - UpdateUser/UpdateGame/UpdateChallenge given an object that is not the
//   cached instance copy its stored fields into the cached instance before
//   the write: the cache and the file always agree.
// - A wipe (key change at start-up, a changed player id) empties every cache
//   and sorted list. An instance still held elsewhere and saved again is
//   inserted afresh by its Update call.
// - Ids that cannot be record names (see DataCache) are logged and treated
//   as absent; nothing is stored under them.
// - Looking records up while a list is walked or sorted never changes that
//   list: the clean-up of a damaged file found meanwhile waits until the
//   outermost walk has ended.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DBIndex.h"
#include "data/DataCache.h"
#include "data/Game.h"
#include "data/MatchStore.h"
#include "data/MenuQueries.h"
#include "data/RecordCache.h"
#include "data/RecordEvent.h"
#include "data/RecordStore.h"
#include "data/User.h"
#include "platform/core/Object.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku
{

class Challenge;
struct ChampionshipTypeRules;
class GamePlayerProfile;
class PuzzleData;

class Database : public Platform::Component, public DataCache, public IRecordStore, public IMatchStore
{
  public:
    using DBIndex = Sudoku::DBIndex;
    using ICachable = Sudoku::ICachable;
    using GamePtr = std::shared_ptr<Game>;
    using UserPtr = std::shared_ptr<User>;
    using ChallengePtr = std::shared_ptr<Challenge>;
    using PuzzlePtr = std::shared_ptr<Data::Puzzle>;

    static constexpr std::string_view kNewItemsKey = "new_items";
    static constexpr std::string_view kNewItemsDefaultValue = "[]";

    // ---- change callbacks (run synchronously, in subscription order) ----
    using GameUpdatedCallback = RecordEvent<const GamePtr&>::Handler;
    using GameInsertedCallback = RecordEvent<const GamePtr&>::Handler;
    using ChallengeUpdatedCallback = RecordEvent<const ChallengePtr&>::Handler;
    using ChallengeInsertedCallback = RecordEvent<const ChallengePtr&>::Handler;
    using UserUpdatedCallback = RecordEvent<const UserPtr&>::Handler;
    using UserInsertedCallback = RecordEvent<const UserPtr&>::Handler;
    using UserProfileDetailsChanged = RecordEvent<const UserPtr&>::Handler;

    RecordEvent<const GamePtr&> GameUpdated;
    RecordEvent<const GamePtr&> GameInserted;
    RecordEvent<const ChallengePtr&> ChallengeUpdated;
    RecordEvent<const ChallengePtr&> ChallengeInserted;
    RecordEvent<const UserPtr&> UserUpdated;
    RecordEvent<const UserPtr&> UserInserted;
    RecordEvent<const UserPtr&> OnUserProfileDetailsChanged;

    Database();
    ~Database() override;

    // The store of this run; nullptr before Init.
    static Database* Instance();

    // Makes this the store, switches enciphering on, derives the key and
    // opens the store (folders and index).
    void Init();
    void OnDestroy() override;

    // Creates the folders, empties the caches (after a wipe), then loads or
    // creates the index.
    void OpenDatabase() override;

    // ---- players ----
    UserPtr FindUser(std::string_view id) override;
    std::vector<UserPtr> FindUsers(const std::vector<std::string>& ids);
    std::string GetLocalUserId() override;
    UserPtr GetUser() override;
    // Writes the player's file (inserting an unknown player) and raises
    // UserUpdated with the given object. False when the id cannot be stored
    // or the file could not be written.
    bool UpdateUser(const UserPtr& user) override;
    void SendUserProfileUpdate(const UserPtr& user);
    // Creates and writes the fallback player of that id unless it is known.
    void EnsureFallbackUser(const std::string& id);
    const std::unordered_map<std::string, UserPtr>& users() const { return m_UserCache.records(); }

    // ---- games ----
    GamePtr FindGame(std::int64_t id) override;
    bool UpdateGame(const GamePtr& game) override;
    // A new practice game of the drawn puzzle: the puzzle and the game are
    // written, the game cached and filed into the index.
    GamePtr CreatePracticeGame(const PuzzleData& puzzleData);
    // The match's game; made, written and announced when it has none yet.
    GamePtr CreateChallengeGame(const ChallengePtr& match);
    // Deletes the game's file (and its match's); the game leaves the cache
    // but stays in the sorted list and the index.
    void RemoveGame(const GamePtr& game);
    // The clean-up after a game file that does not parse.
    bool CleanGame(std::int64_t id, bool cleanRelatedData);
    // Every cached game, in the menus' game order.
    const std::vector<GamePtr>& FindAllGames() const { return m_GameCache.sorted(); }
    const std::vector<GamePtr>& sortedGames() const { return m_GameCache.sorted(); }
    void ForEachGame(const std::function<void(const GamePtr&)>& action);
    // Caches every game of the games folder (those not cached yet).
    void LoadGames();
    // A new game id: never one cached or on disk.
    std::int64_t NewGameId();

    // ---- matches ----
    ChallengePtr FindChallenge(std::string_view id) override;
    bool UpdateChallenge(const ChallengePtr& match) override;
    // The cached or stored match, else a new one marked original (neither
    // cached nor written: it reaches the store when its filler saves it).
    ChallengePtr CreateChallenge(const std::string& matchId);
    bool RemoveChallenge(const ChallengePtr& match);
    bool CleanChallenge(const std::string& id, bool cleanRelatedData);
    const std::vector<ChallengePtr>& sortedChallenges() const { return m_ChallengeCache.sorted(); }
    void ForEachChallengeOf(const std::vector<std::string>& ids,
                            const std::function<void(const ChallengePtr&)>& action);
    void ForEachChallenge(const std::function<void(const ChallengePtr&)>& action);
    // Caches every match of the matches folder.
    void LoadChallenges();
    std::optional<MatchInfo> GetMatchInfo(const Challenge* match) override;

    // ---- puzzles ----
    PuzzlePtr FindPuzzle(std::int64_t id) override;
    // Writes the puzzle's record form to its file (not cached). False when
    // the file could not be written.
    bool InsertPuzzle(const Data::Puzzle& puzzle);

    // ---- new items (ids of unlockables not yet looked at) ----
    static std::vector<std::optional<std::string>> GetNewItems();
    static void AddToNewItems(const std::string& id);
    static void AddToNewItems(const std::vector<std::string>& ids);
    static void RemoveFromNewItems(const std::vector<std::string>& ids);
    static void SetNewItems(const std::vector<std::optional<std::string>>* items);

    // ---- game index ----
    DBIndex* dBIndex() const { return m_DBIndex.get(); }
    void LoadDBIndex();
    void LoadGamesFromDBIndex(std::string_view text);
    // Files every game on disk that the loaded index does not list.
    void ListUnlistedGames();
    // Whether the index files the game (an old daily game it does not).
    static bool BelongsInIndex(const GamePtr& game);
    void CreateDBIndex();
    bool SaveIndex();
    void SanitizeDBIndex();
    void UpdateDBIndex();
    void AddSortedGamesToIndex();

    // ---- settings profile ----
    // Reads "profile.dat" (a fresh profile when it is missing or does not
    // parse), installs it as the run's profile and returns it.
    GamePlayerProfile* LoadGamePlayerProfile();
    bool SaveGamePlayerProfile(const GamePlayerProfile& profile);

    // ---- menu queries ----
    // The hub's games, daily games, championship slots and score tables
    // (MenuQueries.h), answered from this store.
    MenuQueries& menus() { return m_Menus; }

    // ---- orders and visual status ----
    Game::VisualStatus GetVisualStatusForGame(Game& game) override;
    // The menus' game order of two game ids (lookups during the compare
    // never clean anything up).
    int CompareGameIds(std::int64_t x, std::int64_t y);
    // The rules id of a championship game's match, when it has one.
    std::optional<std::int64_t> ChampionshipRulesIdOf(Game& game);
    // True when the game is cached (no file read).
    bool IsGameCached(std::int64_t id) const { return m_GameCache.Contains(id); }

    // ---- walks ----
    // While a guard lives, clean-ups of damaged files wait; the last guard
    // to end runs them.
    class WalkGuard
    {
      public:
        explicit WalkGuard(Database& store) : m_Store(store) { ++m_Store.m_WalkDepth; }
        ~WalkGuard();
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

      private:
        Database& m_Store;
    };

  private:
    friend class WalkGuard;

    UserPtr LoadUser(std::string_view id);
    bool SaveUser(const User& user);

    GamePtr LoadGame(std::int64_t id);
    bool SaveGame(const Game& game);

    ChallengePtr LoadChallenge(const std::string& id);
    bool SaveChallenge(const Challenge& match);
    // A parsed match's player-data entries get their back link; false when
    // the match has fewer entries than players.
    bool LinkChallenge(const ChallengePtr& match);

    // The text of a file that did not parse, for the log: the start only, so
    // a large damaged file never floods it.
    static std::string TextOf(const std::optional<std::string>& contents);
    // A game read from a file: its id set to the file's, hidden cleared
    // when its results wait to be seen.
    void PrepareLoadedGame(const GamePtr& game, std::int64_t fileId);
    void ClearCaches();
    void EnterWalk() { ++m_WalkDepth; }
    void LeaveWalk();
    void RunDeferredCleanups();
    void DeferOrCleanGame(std::int64_t id);
    void DeferOrCleanChallenge(const std::string& id);

    static inline Database* s_Instance = nullptr;

    int m_WalkDepth = 0;
    // Players: cache only (a damaged player file is set aside at once).
    RecordCache<std::string, User> m_UserCache;
    // Games and matches: cache, sorted list, damaged ids and their deferred
    // clean-ups (see RecordCache.h).
    RecordCache<std::int64_t, Game> m_GameCache;
    RecordCache<std::string, Challenge> m_ChallengeCache;
    std::unordered_map<std::int64_t, PuzzlePtr> m_Puzzles;
    std::unique_ptr<DBIndex> m_DBIndex;
    MenuQueries m_Menus{*this};
};

} // namespace Sudoku
