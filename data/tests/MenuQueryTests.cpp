/*
 * Checks the queries behind the menu tables: practice ranking, daily games, championship
 * leaderboard, head-to-head scores and games to resume. The tests fill the store through small
 * helpers, ask for a table and compare its rows and their order with values worked out by hand.
 * Time moves by setting the server ticks relative to one base value, so expiry is tested without
 * waiting. Where a result must outlast a run, the store is reopened and the records are looked up
 * again before the query is repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/SudokuUtilsPlayer.h"
#include "data/tests/StoreTestSupport.h"
#include "platform/services/Files.h"

namespace Sudoku::Testing
{
namespace
{

namespace Files = Platform::Files;
using Platform::TimeSpan;
using Ids = std::vector<std::int64_t>;

// The fixture has the same name as the class under test, so inside these tests the static queries
// must be spelled Sudoku::MenuQueries. The plain name would find the fixture.
class MenuQueries : public StoreTest
{
  protected:
    // A finished practice game with that score, in the cache.
    std::shared_ptr<Game> FinishedPractice(std::int64_t score)
    {
        // The empty challenge id makes this a practice game. The helper returns a value, so it has
        // to use EXPECT_TRUE: the ASSERT macros only work in functions returning void.
        auto game = std::make_shared<Game>();
        game->SetId(Db().NewGameId());
        game->SetChallengeId(std::string());
        game->SetGameState("FINISHED");
        game->SetScore(score);
        // The time follows the score, so games with different scores also differ in time and a row
        // that mixes two games is noticed. A score of 990 gives 60990.
        game->SetGameTime(60000 + score);
        EXPECT_TRUE(Db().UpdateGame(game));
        return Db().FindGame(game->id());
    }

    // Stores a player and returns the store's own record. The match ids in the last argument
    // become the player's challenges, which the head-to-head tests rely on to link an opponent to
    // the shared matches.
    std::shared_ptr<User> StoreUser(const std::string& id, const std::string& userName = "",
                                    const std::string& displayName = "",
                                    std::vector<std::string> matches = {})
    {
        auto user = std::make_shared<User>();
        user->SetId(id);
        user->SetUserName(userName);
        user->SetDisplayName(displayName);
        for (const auto& m : matches)
            user->AddChallenge(m);
        EXPECT_TRUE(Db().UpdateUser(user));
        return Db().FindUser(id);
    }
};

// Pins which ranks the table shows around a given game. The top three always stay, and further
// rows depend on where the game stands: rank 7 of 10 adds 6 and 7, while the last rank, 9, adds 7,
// 8 and 9.
TEST_F(MenuQueries, PracticeTableWindows)
{
    struct Case
    {
        int games;
        int position; // of the given game; -1: a game that is not among the rows
        std::vector<int> rows;
    };
    // Positions count from 0. The cases cover a game near the top, in the middle and in last
    // place, a list shorter than the window, a given game that is not ranked, and no finished
    // games at all.
    const Case cases[] = {
        {10, 7, {0, 1, 2, 6, 7}},
        {10, 9, {0, 1, 2, 7, 8, 9}},
        {5, 4, {0, 1, 2, 4}},
        {8, 2, {0, 1, 2, 3, 4, 5}},
        {10, 4, {0, 1, 2, 3, 4}},
        {10, 3, {0, 1, 2, 3, 4, 5}},
        {2, 1, {0, 1}},
        {7, -1, {0, 1, 2, 3, 4, 5}},
        {0, -1, {}},
    };
    for (const auto& c : cases)
    {
        // Without the reset, finished games of the previous case would still rank and shift the
        // positions.
        Db().ResetDatabase();
        std::vector<std::shared_ptr<Game>> byRank;
        // Created in a mixed order; ranked by score, highest first.
        for (int i = 0; i < c.games; ++i)
            byRank.push_back(nullptr);
        // Runs backwards, so the lowest score is created first and creation order is the reverse
        // of rank. With 10 games the first one gets 910 and the last one 1000. The slots were
        // filled with null beforehand so that each can be assigned by rank.
        for (int i = c.games - 1; i >= 0; --i)
            byRank[static_cast<std::size_t>(i)] = FinishedPractice(1000 - 10 * i);
        // Created in every case, so each table must also leave out a game that is not finished. It
        // doubles as the given game when the position is -1.
        auto unfinished = Db().CreatePracticeGame(MakePuzzleData());
        const auto given = c.position >= 0 ? byRank[static_cast<std::size_t>(c.position)] : unfinished;

        const auto table = Db().menus().PracticeGameTableForGame(given);
        std::vector<int> positions;
        for (const auto& row : table)
        {
            positions.push_back(row.position);
            // The position is the rank in the whole list, not the row's index in the table, so it
            // can index byRank even where the window skips ranks.
            EXPECT_EQ(row.game, byRank[static_cast<std::size_t>(row.position)]);
            EXPECT_EQ(row.score, row.game->score());
            EXPECT_EQ(row.time, row.game->gameTime());
            // The row's date is expected to hold the game id as its ticks.
            EXPECT_EQ(row.date.ticks, row.game->id());
        }
        // Comparing the full list catches missing, extra and misordered rows at once.
        EXPECT_EQ(positions, c.rows) << c.games << " games, position " << c.position;
    }
}

TEST_F(MenuQueries, PracticeTableKeepsTheFinishedGamesOfEarlierRuns)
{
    std::vector<std::int64_t> ids;
    for (int score : {500, 400, 300, 200})
        ids.push_back(FinishedPractice(score)->id());
    // An unfinished game keeps the index on file, so the next run reads it.
    auto paused = Db().CreatePracticeGame(MakePuzzleData());
    // The state is set and the game stored explicitly before the store closes, so the next run
    // finds a paused game on file.
    paused->SetGameState("PAUSED");
    ASSERT_TRUE(Db().UpdateGame(paused));
    Reopen();
    // Finished in the new run, this game must be ranked among those of the earlier run. Its 450
    // belongs between 500 and 400.
    auto latest = FinishedPractice(450);
    auto table = Db().menus().PracticeGameTableForGame(latest);
    std::vector<std::int64_t> scores;
    for (const auto& row : table)
        scores.push_back(row.score);
    EXPECT_EQ(scores, (std::vector<std::int64_t>{500, 450, 400, 300, 200}));

    // A removed game leaves the table.
    Db().RemoveGame(Db().FindGame(ids[0]));
    table = Db().menus().PracticeGameTableForGame(latest);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().score, 450);

    // A half-played game the player removed from the hub is stored hidden
    // and "FINISHED": it ranks neither now nor in a later run.
    paused = Db().FindGame(paused->id());
    // With 9000 points this game would lead the table if it were ranked, so a first row of 450
    // proves it is left out.
    paused->SetScore(9000);
    // Instant save is off while the fields change, so the hidden flag and the state reach the file
    // together through the Save call and not one setter at a time.
    paused->SetInstantSave(false);
    paused->SetHidden(true);
    paused->SetGameState("FINISHED");
    paused->SetInstantSave(true);
    paused->Save(SyncType::NONE);
    // The first pass asks the store that is still open, the second one a store that has read
    // everything back from file. The given game is looked up again after each reopening, since the
    // old pointer came from the closed store.
    for (int run = 0; run < 2; ++run)
    {
        table = Db().menus().PracticeGameTableForGame(latest);
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(table.front().score, 450) << "run " << run;
        Reopen();
        latest = Db().FindGame(latest->id());
    }
}

TEST_F(MenuQueries, DailyGamesAreValidForADayAroundTheirCreation)
{
    // The match runs for 48 hours, so at 25 hours only the one-day window of the daily game has
    // passed and not the match itself.
    auto daily = StoreMatchGame("d1", "NEW", "NEW", TimeSpan::FromHours(48), "you", ChallengeType::DAILY);
    ASSERT_EQ(Db().dBIndex()->dailyChallengeGames(), Ids{daily->id()});
    std::optional<std::vector<std::shared_ptr<Game>>> found;

    struct Case
    {
        double hours;
        bool valid;
    };
    // The window reaches both ways: a clock 23 hours behind the creation still counts, one 25
    // hours behind does not. Each offset is taken from the base time, so the cases don't add up.
    for (const Case c : {Case{23, true}, Case{-23, true}, Case{0, true}, Case{25, false}, Case{-25, false}})
    {
        SetServerTicks(kStoreBaseTicks + static_cast<std::int64_t>(c.hours * Platform::kTicksPerHour));
        Db().menus().FindAvailableGames(found);
        // When nothing is valid the query still fills the optional, with an empty list.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->size(), c.valid ? 1u : 0u) << c.hours;
    }

    // 25 hours on: the clean-up drops the id; the game stays (its match has
    // not expired).
    SetServerTicks(kStoreBaseTicks + 25 * Platform::kTicksPerHour);
    m_Log.Clear();
    Db().menus().CleanupExpiredDailyChallengeGames();
    EXPECT_TRUE(m_Log.Contains("Removing expired daily challenge game " + std::to_string(daily->id()) +
                               " from DBIndex"));
    EXPECT_TRUE(m_Log.Contains("Commiting remove for daily challenges"));
    EXPECT_TRUE(Db().dBIndex()->dailyChallengeGames().empty());
    EXPECT_TRUE(Files::IsFile(Db().GetGamePath(daily->id())));
    // Reading the index back from file shows that the removal was saved and not just made in
    // memory.
    Reopen();
    EXPECT_TRUE(Db().dBIndex()->dailyChallengeGames().empty());

    // A daily game whose match has expired is removed as well.
    SetServerTicks(kStoreBaseTicks);
    auto old = StoreMatchGame("d2", "NEW", "NEW", TimeSpan::FromHours(20), "you", ChallengeType::DAILY);
    // At 22 hours the game is still inside its own day, as 23 hours passed above, but its 20-hour
    // match has run out. The removal of the files therefore comes from the match's expiry.
    SetServerTicks(kStoreBaseTicks + 22 * Platform::kTicksPerHour);
    Db().menus().CleanupExpiredDailyChallengeGames();
    EXPECT_TRUE(Db().dBIndex()->dailyChallengeGames().empty());
    EXPECT_FALSE(Files::Exists(Db().GetGamePath(old->id())));
    EXPECT_FALSE(Files::Exists(*Db().GetChallengeInfoPath("d2")));

    // Nothing to clean: no save, no log.
    m_Log.Clear();
    Db().menus().CleanupExpiredDailyChallengeGames();
    EXPECT_FALSE(m_Log.Contains("Commiting remove"));
}

// Covers the rows for finished, playing, bot and unknown players, and the padding of the table to
// four rows.
TEST_F(MenuQueries, ChampionshipLeaderboard)
{
    auto puzzle = StorePuzzle(77, 40);
    StoreUser("me", "me", "Me");
    StoreUser("rival", "", "Rival");
    StoreUser("bot1", "Botty");
    Profile().SetUserId("me");
    // The angle brackets show which names go through the decoder: display names come out as
    // "<Me>", while the bot, which has only a user name, stays "Botty".
    Sudoku::MenuQueries::SetDisplayNameDecoder([](const std::string& name) { return "<" + name + ">"; });

    // One second before the current server time, in milliseconds, so the bot's end date has just
    // passed although its status is still PLAYING.
    const std::int64_t past = Platform::EpochMillisFromTicks(kStoreBaseTicks) - 1000;
    auto match = StoreMatch("c1", ChallengeType::CHAMPIONSHIP,
                            {{"me", "FINISHED", 1, 500, 40},
                             {"rival", "PLAYING", 2, 300, 10},
                             {"bot1", "PLAYING", 3, 400, 20, true, past}},
                            TimeSpan::FromDays(1), "IN_PROGRESS", 77);
    match->SetShortProfileData(std::vector<ShortProfileData>{ShortProfileData{"rival", "", -1}});

    auto rows = Sudoku::MenuQueries::GetChampionshipLeaderboard(match);
    ASSERT_TRUE(rows);
    // Three players give four rows; the last is a blank one.
    ASSERT_EQ(rows->size(), 4u);
    const auto& me = (*rows)[0];
    EXPECT_EQ(me.playerId, "me");
    EXPECT_EQ(me.playerName, "<Me>");
    EXPECT_EQ(me.status, Game::Status::FINISHED);
    // The puzzle has 40 cells and this player has 40 of them, so 40 - 40 = 0 remain.
    EXPECT_EQ(me.cellsRemaining, 0);
    EXPECT_EQ(me.helpUsed, 1);
    EXPECT_EQ(me.score, 500);

    // The bot's end date has passed: shown finished, but its cells count
    // only once its own status says so.
    const auto& bot = (*rows)[1];
    EXPECT_EQ(bot.playerId, "bot1");
    EXPECT_EQ(bot.playerName, "Botty");
    EXPECT_EQ(bot.status, Game::Status::FINISHED);
    EXPECT_EQ(bot.cellsRemaining, 40);
    EXPECT_EQ(bot.helpUsed, 0);
    EXPECT_EQ(bot.playerAvatar, AvatarPictures::Default());
    // The bot's level is remembered and not compared with a fixed number, because the test only
    // requires it to stay the same at the next showing.
    const int botLevel = bot.playerLevel;

    const auto& rival = (*rows)[2];
    EXPECT_EQ(rival.playerId, "rival");
    EXPECT_EQ(rival.playerName, "<Rival>");
    EXPECT_EQ(rival.status, Game::Status::PLAYING);
    // The progress of a player who is still playing is not shown: all 40 cells count as remaining
    // despite 10 filled, and the help count is 0 despite 2 used.
    EXPECT_EQ(rival.cellsRemaining, 40);
    EXPECT_EQ(rival.helpUsed, 0);

    const auto& blank = (*rows)[3];
    EXPECT_EQ(blank.playerId, "");
    EXPECT_EQ(blank.playerLevel, 1);
    EXPECT_EQ(blank.place, -1);
    EXPECT_EQ(blank.status, Game::Status::NEW);

    // The bot keeps its level across showings; a result overrides the
    // counts.
    ChallengePlayerResult result;
    // The values differ from what the rival's own data gives (40 cells, no help), so the checks
    // below can only pass if the result is used, even though the rival is still PLAYING.
    result.SetPlace(2);
    result.SetCellsRemaining(5);
    result.SetHelpUsed(9);
    result.SetRoundPoints(12);
    match->GetPlayerData("rival")->SetResult(result);
    rows = Sudoku::MenuQueries::GetChampionshipLeaderboard(match);
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[1].playerLevel, botLevel);
    // Looked up by id, because a result may change the row's place in the table.
    const auto it =
        std::find_if(rows->begin(), rows->end(), [](const auto& r) { return r.playerId == "rival"; });
    ASSERT_NE(it, rows->end());
    EXPECT_EQ(it->place, 2);
    EXPECT_EQ(it->cellsRemaining, 5);
    EXPECT_EQ(it->helpUsed, 9);
    EXPECT_EQ(it->roundPoints, 12);

    // A fresh result (what a file read gives for a player with none) is no
    // result: the counts stay the player's own.
    match->GetPlayerData("rival")->SetResult(ChallengePlayerResult{});
    rows = Sudoku::MenuQueries::GetChampionshipLeaderboard(match);
    ASSERT_TRUE(rows);
    const auto fresh =
        std::find_if(rows->begin(), rows->end(), [](const auto& r) { return r.playerId == "rival"; });
    ASSERT_NE(fresh, rows->end());
    EXPECT_EQ(fresh->cellsRemaining, 40);
    EXPECT_EQ(fresh->place, -1);

    // A player without a record gets the dummy row and the error line.
    auto ghostMatch = StoreMatch("c2", ChallengeType::CHAMPIONSHIP, {{"me", "NEW"}, {"ghost", "NEW"}},
                                 TimeSpan::FromDays(1), "IN_PROGRESS", 77);
    m_Log.Clear();
    rows = Sudoku::MenuQueries::GetChampionshipLeaderboard(ghostMatch);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(m_Log.Contains(
        "[Database] Error getting player or data, creating dummy entry! PlayerData null: False "
        "-- Player null: True "));
    const auto ghost =
        std::find_if(rows->begin(), rows->end(), [](const auto& r) { return r.playerId == "ghost"; });
    ASSERT_NE(ghost, rows->end());
    EXPECT_EQ(ghost->playerName, "-");
    EXPECT_EQ(ghost->status, Game::Status::FINISHED);
    EXPECT_EQ(ghost->cellsRemaining, 40);
    // Two players are also padded to four rows.
    EXPECT_EQ(rows->size(), 4u);

    // Not a championship round, or no puzzle: none.
    EXPECT_FALSE(Sudoku::MenuQueries::GetChampionshipLeaderboard(nullptr));
    // Puzzle 77 exists here, so the match type alone is the reason for getting none. In the next
    // call the type is right and puzzle 404 was not stored.
    EXPECT_FALSE(Sudoku::MenuQueries::GetChampionshipLeaderboard(StoreMatch(
        "r1", ChallengeType::REGULAR, {{"me", "NEW"}, {"you", "NEW"}}, TimeSpan::FromDays(1), "", 77)));
    EXPECT_FALSE(Sudoku::MenuQueries::GetChampionshipLeaderboard(
        StoreMatch("c3", ChallengeType::CHAMPIONSHIP, {{"me", "NEW"}}, TimeSpan::FromDays(1), "", 404)));
}

// Tests which shared matches enter the score tables, how the tables are ordered and cut, and how
// wins are counted.
TEST_F(MenuQueries, HeadToHeadTablesAndStatistics)
{
    StorePuzzle(5, 30, 3);
    Profile().SetUserId("me");
    StoreUser("me");
    const auto now = Platform::EpochMillisFromTicks(kStoreBaseTicks);
    struct M
    {
        const char* id;
        const char* myStatus;
        int myCells;
        std::int64_t myScore;
        std::int64_t theirScore;
        std::int64_t endOffset; // my end date relative to now, ms
        bool row;
    };
    // Scores and end dates are chosen so that the two orders differ: by score it is h2, h1, h3 and
    // by end date h2, h3, h1. The three excluded matches have the highest score and, except for
    // h6, recent dates, so each would show up at the top if let in.
    const M matches[] = {
        {"h1", "FINISHED", 30, 300, 100, -3000, true},
        {"h2", "FINISHED", 30, 500, 900, -1000, true},
        {"h3", "FINISHED", 30, 100, 50, -2000, true},
        {"h4", "PLAYING", 30, 999, 0, -500, false},            // not finished
        {"h5", "FINISHED", 29, 999, 0, -500, false},           // not every cell
        {"h6", "FINISHED", 30, 999, 0, 4 * 86400000LL, false}, // after the expiry
    };
    std::vector<std::string> ids;
    for (const auto& m : matches)
    {
        auto match = StoreMatch(m.id, ChallengeType::REGULAR,
                                {{"me", m.myStatus, 0, m.myScore, m.myCells, false, now + m.endOffset},
                                 {"you", "FINISHED", 0, m.theirScore, 30}},
                                TimeSpan::FromDays(3), "COMPLETED", 5);
        ids.push_back(m.id);
    }
    auto you = StoreUser("you", "you", "You", ids);

    // A limit of 0 means no limit: all three rows come back, while a limit of 2 below cuts the
    // list.
    auto best = Db().menus().BestScoresTableWithOpponent(you, 0);
    ASSERT_TRUE(best);
    std::vector<std::string> order;
    for (const auto& row : *best)
        order.push_back(row.challenge->id());
    EXPECT_EQ(order, (std::vector<std::string>{"h2", "h1", "h3"}));
    EXPECT_EQ((*best)[0].opponentScore, 900);
    EXPECT_EQ((*best)[0].difficulty, 3);
    EXPECT_EQ((*best)[0].opponent, you);
    EXPECT_EQ(Db().menus().BestScoresTableWithOpponent(you, 2)->size(), 2u);

    auto latest = Db().menus().LatestScoresTableWithOpponent(you, 5);
    ASSERT_TRUE(latest);
    order.clear();
    for (const auto& row : *latest)
        order.push_back(row.challenge->id());
    EXPECT_EQ(order, (std::vector<std::string>{"h2", "h3", "h1"}));
    EXPECT_FALSE(Db().menus().BestScoresTableWithOpponent(nullptr, 5));

    // The profile's tables over every cached match, without opponent fields.
    const auto profileBest = Db().menus().ProfileBestScoreTableEntries(0);
    ASSERT_EQ(profileBest.size(), 3u);
    EXPECT_EQ(profileBest[0].player, Db().FindUser("me"));
    EXPECT_EQ(profileBest[0].opponentScore, 0);
    EXPECT_EQ(Db().menus().ProfileLatestScoresTableEntries(1).size(), 1u);

    // Won: h1 and h3 (higher scores); h2 lost; h4 to h6 are not completed
    // (not every player finished) or count as finished: h5 and h6 are.
    const auto stats = Db().menus().RetrieveH2HStats(you);
    EXPECT_EQ(stats.gamesFinished, 5);
    EXPECT_EQ(stats.gamesWon, 4);
    EXPECT_EQ(stats.winPercent(), 80);

    // Three finished, two won.
    for (const auto& [id, mine, theirs] :
         {std::tuple{"t1", 10, 5}, std::tuple{"t2", 5, 10}, std::tuple{"t3", 7, 6}})
        StoreMatch(id, ChallengeType::REGULAR,
                   {{"me", "FINISHED", 0, mine, 30}, {"tri", "FINISHED", 0, theirs, 30}},
                   TimeSpan::FromDays(3), "COMPLETED", 5);
    auto tri = StoreUser("tri", "", "", {"t1", "t2", "t3"});
    // Two of three is 66.67 percent, which is cut and not rounded up. With no shared games the
    // answer is 50, so there is no division by zero.
    EXPECT_EQ(Db().menus().RetrieveH2HStats(tri).winPercent(), 66);
    EXPECT_EQ(Db().menus().RetrieveH2HStats(tri).opponentGamesWon(), 1);
    EXPECT_EQ(Db().menus().RetrieveH2HStats(StoreUser("none")).winPercent(), 50);
}

TEST_F(MenuQueries, ChampionshipSlotsAndUnseenResults)
{
    auto round = StoreMatch("c1", ChallengeType::CHAMPIONSHIP,
                            {{"me", "FINISHED"}, {"bot", "FINISHED", 0, 0, 0, true}}, TimeSpan::FromDays(1),
                            "IN_PROGRESS");
    auto game = Db().CreateChallengeGame(round);
    EXPECT_EQ(Db().menus().GetChampionshipGames(), std::vector<std::shared_ptr<Game>>{game});
    // The number passed selects the game: 3 finds this one, and 4 gives null, not an error.
    EXPECT_EQ(Db().menus().FindChampionshipGame(3), game);
    EXPECT_EQ(Db().menus().FindChampionshipGame(4), nullptr);
    // Both players have finished, yet the round counts as unseen only once its internal status is
    // COMPLETED. Marking the results as seen then takes it out of the count again.
    EXPECT_EQ(Db().menus().GetChampionshipUnseenCount(), 0); // the backend has not completed it

    round->SetInternalStatus("COMPLETED");
    EXPECT_EQ(Db().menus().GetChampionshipUnseenCount(), 1);
    game->SetSeenResults(true);
    EXPECT_EQ(Db().menus().GetChampionshipUnseenCount(), 0);
}

TEST_F(MenuQueries, PracticeGamesToResume)
{
    auto older = Db().CreatePracticeGame(MakePuzzleData());
    auto newer = Db().CreatePracticeGame(MakePuzzleData());
    // The newer game is changed first, so the expected order, older before newer, cannot come from
    // the order of the updates.
    for (const auto& g : {newer, older})
    {
        g->SetInstantSave(true);
        g->SetGameState("PAUSED");
    }
    Db().CreatePracticeGame(MakePuzzleData()); // still NEW
    EXPECT_EQ(Db().menus().FindPracticeGames(), (std::vector<std::shared_ptr<Game>>{older, newer}));

    auto h2h = StoreMatchGame("m1", "NEW", "NEW", TimeSpan::FromDays(1), "you");
    EXPECT_TRUE(Db().menus().IsRepeatedOpp(h2h, {"x", "you"}));
    EXPECT_FALSE(Db().menus().IsRepeatedOpp(h2h, {"x"}));
    // A practice game has no opponent, so it never repeats one, whatever ids are passed.
    EXPECT_FALSE(Db().menus().IsRepeatedOpp(older, {"you"}));
}

} // namespace
} // namespace Sudoku::Testing
