#pragma once
// MenuQueries: what the menus ask of the local store. The games the challenge
// hub lists, the daily games' validity and clean-up, the championship slots,
// the head-to-head, profile and practice score tables and the championship
// round leaderboard, all answered from the store's records and index.
//
// The store owns one (Database::menus()); the queries read through its
// public interface and hold nothing of their own but the finished practice
// games of earlier runs, read from the games folder once per run for the
// practice table and forgotten when the store empties its caches.
//
//   auto& menus = Database::Instance()->menus();
//   std::optional<std::vector<Database::GamePtr>> daily;
//   for (const auto& game : menus.FindAvailableGames(daily)) ...
//
// Main thread only, as the store.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/MenuRows.h"
#include "platform/services/DateTime.h"

namespace Sudoku
{

class Challenge;
class Database;
class Game;
class User;
struct ChampionshipTypeRules;

class MenuQueries
{
  public:
    using GamePtr = std::shared_ptr<Game>;
    using UserPtr = std::shared_ptr<User>;
    using ChallengePtr = std::shared_ptr<Challenge>;

    explicit MenuQueries(Database& store) : m_Store(store) {}
    MenuQueries(const MenuQueries&) = delete;
    MenuQueries& operator=(const MenuQueries&) = delete;

    // ---- the hub's games ----
    // The games the challenge hub lists: new, ongoing, see-results and the
    // visible archived games, each in its list's order. The valid daily
    // games go to `daily` (std::nullopt without an index).
    std::vector<GamePtr> FindAvailableGames(std::optional<std::vector<GamePtr>>& daily);
    std::vector<GamePtr> FindSeeResultsGames();
    // The games of the first `count` ids, each once; a missing or repeated
    // one sets shouldSanitise.
    std::vector<GamePtr> GetElemsFromGameList(const std::vector<std::int64_t>& ids, std::size_t count,
                                              bool& shouldSanitise);
    void AddGamesToList(std::vector<GamePtr>& list, const std::vector<std::int64_t>& ids, std::size_t count);

    // ---- daily games ----
    // The daily games of the ids whose match was created less than a day
    // from the last server time; the others (and missing ones) go to
    // expiredOrMissing.
    std::vector<GamePtr> FindDailyChallengeGames(const std::vector<std::int64_t>& ids,
                                                 std::vector<std::int64_t>& expiredOrMissing);
    // |last server time - created| is less than 24 hours.
    static bool IsValidDailyChallengeDate(std::int64_t millisSince1970);
    // Drops expired or missing ids from the daily list and removes the
    // games whose match has expired; saves the index when anything changed.
    void CleanupExpiredDailyChallengeGames();

    // ---- championship slots ----
    GamePtr FindChampionshipGame(std::int64_t rulesId);
    GamePtr FindChampionshipGame(const ChampionshipTypeRules* rules);
    std::vector<GamePtr> GetChampionshipGames();
    bool ChampionshipGameUnseen(std::int64_t gameId);
    int GetChampionshipUnseenCount();

    // ---- score tables ----
    // Head-to-head tables with an opponent (std::nullopt for none), and the
    // local player's tables over every cached match except daily ones. A
    // count above 0 keeps that many rows.
    std::optional<std::vector<BestScoresTableEntry>> BestScoresTableWithOpponent(const UserPtr& opponent,
                                                                                 int count);
    std::optional<std::vector<LastestScoresTableEntry>> LatestScoresTableWithOpponent(const UserPtr& opponent,
                                                                                      int count);
    std::vector<BestScoresTableEntry> ProfileBestScoreTableEntries(int count);
    std::vector<LastestScoresTableEntry> ProfileLatestScoresTableEntries(int count);
    // The finished practice games by score around the given game: the top
    // three, then the next three when the game ranks fourth or better, else
    // the rows leading to it.
    std::vector<PracticeResultsTableEntry> PracticeGameTableForGame(const GamePtr& game);
    H2HStats RetrieveH2HStats(const UserPtr& opponent);
    // The rows of a championship round of the running store, sorted, then
    // blank rows up to the rules' seats; std::nullopt unless the match is a
    // championship round with its puzzle.
    static std::optional<std::vector<ChampionshipLeaderboardEntry>>
    GetChampionshipLeaderboard(const ChallengePtr& match);

    // ---- practice games ----
    // Cached practice games that are "PAUSED", older first.
    std::vector<GamePtr> FindPracticeGames();
    bool IsRepeatedOpp(const GamePtr& game, const std::vector<std::string>& opponentIds);

    // ---- seams ----
    // The backend's last received server time (UTC), for the daily games'
    // validity; the device's UTC clock while none is installed or it has
    // none. nullptr removes it.
    using ServerTimeProvider = std::function<std::optional<Platform::DateTime>()>;
    static void SetLastServerTimeProvider(ServerTimeProvider provider);
    static Platform::DateTime LastServerTimeUTC();
    // How display names are decoded for the leaderboard (as the backend
    // client stores them); the text as it is while none is installed.
    using DisplayNameDecoder = std::function<std::string(const std::string&)>;
    static void SetDisplayNameDecoder(DisplayNameDecoder decoder);

    // Forgets the practice games read from the folder (the store emptied
    // its caches).
    void ForgetStoredResults();

  private:
    void LoadStoredPracticeResults();

    Database& m_Store;
    // Finished practice games of earlier runs (no longer in the index, so
    // the cache may not hold them); kept apart from the cache so no list
    // changes.
    std::vector<GamePtr> m_StoredPracticeResults;
    bool m_StoredPracticeResultsLoaded = false;
};

} // namespace Sudoku
