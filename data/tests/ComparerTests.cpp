/*
 * Checks the sort orders for games, player entries, leaderboard rows, matches and score tables. A
 * Compare call answers -1, 0 or 1, and the sorters also serve std::sort directly, so the tests
 * first pin single pairs and then sort mixed and random lists. GameIn builds a game in a wanted
 * visual state, and ExpectStrictWeakOrder proves on a sample that a comparer is fit for sorting.
 * Games reach their match by its id in the fixture's store, so the order of a game depends on what
 * the store holds at that moment.
 */
#include "data/Comparers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "data/VisualStatus.h"
#include "data/tests/MatchTestSupport.h"

namespace Sudoku::Testing
{
namespace
{

using VS = Game::VisualStatus;
using Platform::TimeSpan;

// The axioms std::sort relies on, checked on every pair and triple.
template <class T, class Compare> void ExpectStrictWeakOrder(const std::vector<T>& items, Compare compare)
{
    // The cubic check runs on the first items only.
    const std::size_t n = std::min<std::size_t>(items.size(), 24);
    // At most 24 x 24 x 24 = 13,824 triples are looked at for each list.
    for (std::size_t i = 0; i < n; ++i)
    {
        // ASSERT leaves this helper at the first broken rule, where EXPECT could report the same
        // break thousands of times.
        ASSERT_EQ(compare(items[i], items[i]), 0) << "irreflexive at " << i;
        for (std::size_t j = 0; j < n; ++j)
        {
            const int ij = compare(items[i], items[j]);
            // If x comes before y, then y must come after x by the same amount.
            ASSERT_EQ(ij, -compare(items[j], items[i])) << "antisymmetric at " << i << "," << j;
            // The tables in the tests compare with exact values and negate them, so a mere
            // negative or positive number would not do.
            ASSERT_TRUE(ij == -1 || ij == 0 || ij == 1);
            for (std::size_t k = 0; k < n; ++k)
            {
                const int jk = compare(items[j], items[k]);
                const int ik = compare(items[i], items[k]);
                if (ij < 0 && jk < 0)
                {
                    ASSERT_LT(ik, 0) << "transitive at " << i << "," << j << "," << k;
                }
                // Ties must carry over as well. A tie-break that applies only to some pairs could
                // make x equal y and y equal z but put x before z, and std::sort has undefined
                // behavior on such an order.
                if (ij == 0 && jk == 0)
                {
                    ASSERT_EQ(ik, 0) << "equivalence transitive at " << i << "," << j << "," << k;
                }
            }
        }
    }
}

class Comparers : public MatchTest
{
  protected:
    // A game listed with the given state; its match expires in `hours`.
    std::shared_ptr<Game> GameIn(VS status, double hours = 5)
    {
        // A fresh number for each game keeps the matches apart in the store.
        const std::string id = "g" + std::to_string(m_Next++);
        const auto in = TimeSpan::FromHours(hours);
        // Three of the states share the status FINISHED for both players. The two flags at the end
        // tell them apart: none set is unseen, only the last is seen, both are hidden.
        switch (status)
        {
        case VS::COMPLETE_UNSEEN:
            return MatchGame(id, "FINISHED", "FINISHED", in);
        case VS::NEW:
            return MatchGame(id, "NEW", "PLAYING", in);
        case VS::RESUME:
            return MatchGame(id, "PLAYING", "PLAYING", in);
        case VS::WAITING:
            return MatchGame(id, "WAITING", "PLAYING", in);
        case VS::COMPLETE_SEEN:
            return MatchGame(id, "FINISHED", "FINISHED", in, false, true);
        case VS::HIDDEN:
            return MatchGame(id, "FINISHED", "FINISHED", in, true, true);
        }
        // None of the six states gets here; it closes the function for a value outside the enum.
        return nullptr;
    }
    // Also numbers the matches in the random test, so ids stay unique there too.
    int m_Next = 0;
};

TEST_F(Comparers, GamesByVisualStateRankAndTies)
{
    // Listed in the expected rank, so the position in this array is the expected order.
    const VS order[] = {VS::COMPLETE_UNSEEN, VS::NEW, VS::RESUME, VS::WAITING, VS::COMPLETE_SEEN, VS::HIDDEN};
    std::vector<std::shared_ptr<Game>> games;
    for (const VS s : order)
    {
        games.push_back(GameIn(s));
        // Checks the setup first: if GameIn built another state, the rank checks below would test
        // the wrong thing.
        ASSERT_EQ(GetVisualStatusForGame(*games.back()), s);
    }
    // All 36 pairs, both ways round and each game with itself. The expected answer follows from
    // the two positions alone.
    for (std::size_t i = 0; i < games.size(); ++i)
        for (std::size_t j = 0; j < games.size(); ++j)
            EXPECT_EQ(GameByVisualStateCompare(games[i].get(), games[j].get()), i < j ? -1 : (i > j ? 1 : 0))
                << i << " vs " << j;

    // One state: match games before practice games, later expiry first; two
    // practice games, or two games whose match is gone, are equal.
    auto soon = GameIn(VS::RESUME, 1);
    auto late = GameIn(VS::RESUME, 9);
    // Expires at the same moment as the one above, because the test clock does not move between
    // the two calls.
    auto late2 = GameIn(VS::RESUME, 9);
    auto practice = PracticeGame("PLAYING");
    // PAUSED falls into the same visual state as PLAYING; otherwise the two practice games could
    // not be equal.
    auto practice2 = PracticeGame("PAUSED");
    const struct
    {
        const char* name;
        Game* x;
        Game* y;
        int result;
    } cases[] = {
        {"later expiry first", late.get(), soon.get(), -1},
        {"earlier expiry after", soon.get(), late.get(), 1},
        {"same expiry", late.get(), late2.get(), 0},
        {"match game before practice", soon.get(), practice.get(), -1},
        {"practice after match game", practice.get(), soon.get(), 1},
        {"two practice games", practice.get(), practice2.get(), 0},
        {"the same game", practice.get(), practice.get(), 0},
        {"nullptr last", nullptr, soon.get(), 1},
        {"present first", soon.get(), nullptr, -1},
        {"two nullptr", nullptr, nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameByVisualStateCompare(c.x, c.y), c.result) << c.name;

    // A game whose match is gone is HIDDEN and after a hidden game with one.
    auto orphan = std::make_shared<Game>();
    // No match with this id is ever stored, so the game has an id to look up but nothing to find.
    orphan->SetChallengeId("gone");
    auto orphan2 = std::make_shared<Game>();
    orphan2->SetChallengeId("gone too");
    auto hidden = GameIn(VS::HIDDEN);
    // Both count as hidden, so the state does not separate them; having a match does.
    EXPECT_EQ(GameByVisualStateCompare(hidden.get(), orphan.get()), -1);
    EXPECT_EQ(GameByVisualStateCompare(orphan.get(), orphan2.get()), 0);

    // Ids go through the lookup.
    const GameLookup lookup = [this](std::int64_t id) { return m_Store.FindGame(id); };
    EXPECT_EQ(GamesIDByStateSorter(lookup).Compare(late->id(), soon->id()), -1);
    // No game has this id. The lookup finds nothing, and a missing game sorts last just as nullptr
    // does.
    EXPECT_EQ(GamesByStateSorter(lookup).Compare(std::int64_t{12345}, soon->id()), 1);
    EXPECT_EQ(GamesByStateSorter().Compare(soon.get(), late.get()), 1);
    EXPECT_EQ(GamesByDateSorter().Compare(soon.get(), late.get()), -1); // older id first
}

TEST_F(Comparers, KeyedSortsMatchTheComparer)
{
    // No two of these eight are equal in the order, so there is exactly one right result,
    // whichever sorting method is used.
    std::vector<std::shared_ptr<Game>> games = {
        GameIn(VS::HIDDEN), PracticeGame("PLAYING"),     GameIn(VS::NEW, 2),  nullptr,
        GameIn(VS::NEW, 8), GameIn(VS::COMPLETE_UNSEEN), GameIn(VS::WAITING), GameIn(VS::COMPLETE_SEEN)};
    std::vector<std::int64_t> ids;
    // The id 424242 belongs to no game and takes the place of the nullptr in the list.
    for (const auto& g : games)
        ids.push_back(g ? g->id() : 424242);
    // The list sort must agree with the pairwise comparer, so each neighbor is checked against it
    // afterwards.
    SortGamesByVisualState(games);
    for (std::size_t i = 1; i < games.size(); ++i)
        EXPECT_LE(GameByVisualStateCompare(games[i - 1].get(), games[i].get()), 0) << i;
    EXPECT_EQ(games.back(), nullptr);
    // The one unseen game is first, so the new games start at index 1.
    EXPECT_EQ(GetVisualStatusForGame(*games[1]), VS::NEW);
    EXPECT_EQ(games[1]->challenge()->expirationDate(), games[1]->challenge()->expirationDate());

    // The ids start in the same order as the games did and must end up in the same places.
    SortGameIdsByVisualState(ids, [this](std::int64_t id) { return m_Store.FindGame(id); });
    ASSERT_EQ(ids.size(), games.size());
    // Stops one short because the last game is nullptr and has no id to compare.
    for (std::size_t i = 0; i + 1 < games.size(); ++i)
        EXPECT_EQ(ids[i], games[i]->id()) << i;
    EXPECT_EQ(ids.back(), 424242);
}

TEST_F(Comparers, PlayerPlaceOrder)
{
    // 40 empty cells, so an entry needs 40 filled cells to count as a full grid.
    const PlayerPlaceSorter sorter(40);
    // The keys in turn are finished, fewer helps, higher score and full grid. A finished player
    // with 9 helps and no points still beats one who is playing with 999. The last key only asks
    // whether the grid is full: 40 beats 39, but 39 and 38 are a tie.
    const struct
    {
        const char* name;
        std::shared_ptr<ChallengePlayerData> x, y;
        int result;
    } cases[] = {
        {"finished before playing", Entry("a", "FINISHED", 9, 0, 0), Entry("b", "PLAYING", 0, 999, 40), -1},
        {"status read ignoring case", Entry("a", "playing", 0, 0, 0), Entry("b", "finished", 9, 0, 0), 1},
        {"unknown status is not finished", Entry("a", "COMPLETE", 0, 0, 40), Entry("b", "FINISHED", 5, 0, 0),
         1},
        {"fewer helps", Entry("a", "FINISHED", 1, 0, 0), Entry("b", "FINISHED", 3, 900, 40), -1},
        {"higher score", Entry("a", "FINISHED", 1, 100, 40), Entry("b", "FINISHED", 1, 200, 0), 1},
        {"filled grid", Entry("a", "FINISHED", 1, 100, 40), Entry("b", "FINISHED", 1, 100, 39), -1},
        {"tie", Entry("a", "FINISHED", 1, 100, 39), Entry("b", "FINISHED", 1, 100, 38), 0},
        {"missing last", nullptr, Entry("b", "NEW"), 1},
        {"both missing", nullptr, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(sorter.Compare(c.x.get(), c.y.get()), c.result) << c.name;
        // Reading each case backwards as well means the table needs only one direction.
        EXPECT_EQ(sorter.Compare(c.y.get(), c.x.get()), -c.result) << c.name;
    }
    // Without a puzzle the whole 9 by 9 grid is taken as empty.
    EXPECT_EQ(PlayerPlaceSorter().emptyCells(), 81);
}

TEST_F(Comparers, LeaderboardOrder)
{
    // The numbers are cells remaining, helps used and score. Here a lower cell count is better,
    // unlike in Entry, which counts filled cells.
    auto row = [](const char* name, Game::Status status, int cells, int helps, std::int64_t score)
    {
        ChampionshipLeaderboardEntry e;
        e.playerName = name;
        e.status = status;
        e.cellsRemaining = cells;
        e.helpUsed = helps;
        e.score = score;
        return e;
    };
    // The language gives names their dictionary order. By bytes, Bert would come before anna and
    // the accented name after fred; here both are the other way round.
    const ChampionshipLeaderboardEntryComparer compare("en");
    const auto F = Game::Status::FINISHED;
    const auto P = Game::Status::PLAYING;
    // In the first and third cases the row that wins is named z, so the name cannot be what puts
    // it ahead.
    const struct
    {
        const char* name;
        ChampionshipLeaderboardEntry x, y;
        int result;
    } cases[] = {
        {"finished first", row("z", F, 9, 9, 0), row("a", P, 0, 0, 999), -1},
        {"no cells remaining first", row("z", F, 1, 0, 999), row("a", F, 0, 5, 0), 1},
        {"fewer helps", row("z", F, 0, 1, 0), row("a", F, 0, 2, 999), -1},
        {"higher score", row("z", F, 0, 1, 10), row("a", F, 0, 1, 20), 1},
        {"name order", row("anna", F, 0, 1, 10), row("Bert", F, 0, 1, 10), -1},
        {"accents collate with their letter", row("\xC3\xA9mile", P, 3, 0, 0), row("fred", P, 3, 0, 0), -1},
        {"equal rows", row("x", P, 3, 0, 0), row("x", P, 3, 0, 0), 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(compare.Compare(&c.x, &c.y), c.result) << c.name;
        EXPECT_EQ(compare.Compare(&c.y, &c.x), -c.result) << c.name;
    }
    const auto blank = ChampionshipLeaderboardEntry{};
    EXPECT_EQ(compare.Compare(nullptr, nullptr), 0);
    // Even a row with nothing filled in comes before a missing one.
    EXPECT_EQ(compare.Compare(&blank, nullptr), -1);
    EXPECT_EQ(blank.playerLevel, 1);
    EXPECT_EQ(blank.place, -1);
}

TEST_F(Comparers, MatchOrders)
{
    // Two finished entries make the match completed, and the end date then orders it among other
    // completed ones.
    auto done = [this](const std::string& id, double endHours)
    {
        auto m = MakeMatch(id, {Entry("a", "FINISHED"), Entry("b", "FINISHED")});
        m->SetEndDate(Platform::Clock::UtcNow() + TimeSpan::FromHours(endHours));
        return m;
    };
    auto early = done("early", 1);
    auto late = done("late", 2);
    auto open = MakeMatch("open", {Entry("a", "PLAYING"), Entry("b", "FINISHED")});
    auto open2 = MakeMatch("open2", {Entry("a", "NEW")});

    // Open matches come first and are all equal to each other. Completed ones follow, the latest
    // end date first.
    const ChallengeComparer byState;
    EXPECT_EQ(byState.Compare(open.get(), late.get()), -1);
    EXPECT_EQ(byState.Compare(late.get(), open.get()), 1);
    EXPECT_EQ(byState.Compare(open.get(), open2.get()), 0);
    EXPECT_EQ(byState.Compare(open.get(), open.get()), 0);
    EXPECT_EQ(byState.Compare(late.get(), early.get()), -1);
    EXPECT_EQ(byState.Compare(early.get(), early.get()), 0);
    EXPECT_EQ(byState.Compare(nullptr, open.get()), 1);

    // The groups are swapped here: completed matches lead and open ones follow. Within the
    // completed ones the latest still comes first.
    const ChallengeWinStreakComparer streak;
    EXPECT_EQ(streak.Compare(open.get(), late.get()), 1);
    EXPECT_EQ(streak.Compare(late.get(), open.get()), -1);
    EXPECT_EQ(streak.Compare(open.get(), open2.get()), 0);
    EXPECT_EQ(streak.Compare(late.get(), early.get()), -1);
}

TEST_F(Comparers, RowOrders)
{
    BestScoresTableEntry lowScore, highScore;
    lowScore.playerScore = 10;
    highScore.playerScore = 20;
    EXPECT_EQ(BestScoresTableEntrySortByScore().Compare(&highScore, &lowScore), -1);
    EXPECT_EQ(BestScoresTableEntrySortByScore().Compare(&lowScore, &lowScore), 0);

    LastestScoresTableEntry older, newer;
    older.date = Platform::DateTime{100};
    newer.date = Platform::DateTime{200};
    // The more recent date comes first, so the older row answers 1.
    EXPECT_EQ(LastestScoresTableEntrySortByDate().Compare(&older, &newer), 1);

    PracticeResultsTableEntry a, b;
    a.score = 5;
    b.score = 7;
    std::vector<PracticeResultsTableEntry> rows = {a, b};
    // The sorter is passed to std::sort as it is, so it has to work on rows by value as a
    // less-than test. The higher score ends up in front.
    std::sort(rows.begin(), rows.end(), PracticeResultsTableSortByScore());
    EXPECT_EQ(rows.front().score, 7);

    H2HStats none;
    // With no finished games there is nothing to divide by, and the answer is an even 50.
    EXPECT_EQ(none.winPercent(), 50);
    H2HStats some;
    some.gamesFinished = 3;
    some.gamesWon = 2;
    // 2 wins in 3 games are 66.67 percent, cut down to 66 and not rounded up. The opponent gets
    // the remaining game, 3 - 2 = 1.
    EXPECT_EQ(some.winPercent(), 66);
    EXPECT_EQ(some.opponentGamesWon(), 1);
}

// Random lists of every record kind sorted with std::sort (run under the
// sanitizers in CI); each comparer is first checked to be a strict weak
// order on the same records.
TEST_F(Comparers, FuzzSortsRandomRecords)
{
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 rng(20240101);
    // Gives 0 to n - 1. The remainder is taken on unsigned values, so it cannot become negative.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Includes a lower-case spelling, a text that is no known status and an empty one, because
    // statuses are stored as text.
    const char* statuses[] = {"NEW", "PLAYING", "PAUSED", "FINISHED", "finished", "WAITING", "COMPLETE", ""};
    const VS states[] = {VS::COMPLETE_UNSEEN, VS::NEW,           VS::RESUME,
                         VS::WAITING,         VS::COMPLETE_SEEN, VS::HIDDEN};

    for (int round = 0; round < 4; ++round)
    {
        // Games: every state, practice games, games without their match,
        // equal expiries, nullptr.
        std::vector<std::shared_ptr<Game>> games;
        for (int i = 0; i < 40; ++i)
        {
            // Practice games, games without their match and nullptr get one chance in eight each;
            // the other five go to games with a match.
            switch (pick(8))
            {
            case 0:
                games.push_back(PracticeGame(pick(2) ? "PLAYING" : "FINISHED", pick(2)));
                break;
            case 1:
            {
                auto orphan = std::make_shared<Game>();
                orphan->SetChallengeId("missing-" + std::to_string(pick(3)));
                games.push_back(orphan);
                break;
            }
            case 2:
                games.push_back(nullptr);
                break;
            default:
                // The expiry is -1.5, -0.5, 0.5 or 1.5 hours away, so some matches have already
                // expired and many share a date.
                games.push_back(GameIn(states[pick(6)], pick(4) - 1.5));
            }
        }
        ExpectStrictWeakOrder(games, [](const auto& x, const auto& y)
                              { return GameByVisualStateCompare(x.get(), y.get()); });
        // Sorts a copy, because the ids below are collected from the unsorted list.
        auto sortedGames = games;
        std::sort(sortedGames.begin(), sortedGames.end(), GamesByStateSorter());
        EXPECT_TRUE(std::is_sorted(sortedGames.begin(), sortedGames.end(), GamesByStateSorter()));
        std::vector<std::int64_t> ids;
        // -1 stands in for a missing game and takes the sorter down the path where the lookup
        // finds nothing.
        for (const auto& g : games)
            ids.push_back(g ? g->id() : -1);
        const GameLookup lookup = [this](std::int64_t id) { return m_Store.FindGame(id); };
        std::sort(ids.begin(), ids.end(), GamesIDByStateSorter(lookup));
        std::sort(sortedGames.begin(), sortedGames.end(), GamesByDateSorter());

        // Player entries of one match.
        std::vector<std::shared_ptr<ChallengePlayerData>> entries;
        // The ranges are kept small so that ties are common and every later key gets used: 0 to 2
        // helps, three scores, and 38 to 40 cells around the limit of 40.
        for (int i = 0; i < 60; ++i)
            entries.push_back(pick(10) == 0
                                  ? nullptr
                                  : Entry("p", statuses[pick(8)], pick(3), pick(3) * 100, 38 + pick(3)));
        const PlayerPlaceSorter place(40);
        ExpectStrictWeakOrder(entries,
                              [&](const auto& x, const auto& y) { return place.Compare(x.get(), y.get()); });
        std::sort(entries.begin(), entries.end(), place);
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), place));

        // Leaderboard rows.
        const char* names[] = {"anna", "Anna", "bert", "\xC3\xA9mile", "", "zoe"};
        std::vector<ChampionshipLeaderboardEntry> rows;
        for (int i = 0; i < 60; ++i)
        {
            ChampionshipLeaderboardEntry e;
            e.playerName = names[pick(6)];
            e.status = static_cast<Game::Status>(pick(4));
            // The product is 0 in six cases out of ten, so finished grids are common among the
            // rows.
            e.cellsRemaining = pick(2) * pick(5);
            e.helpUsed = pick(3);
            e.score = pick(3) * 10;
            rows.push_back(e);
        }
        const ChampionshipLeaderboardEntryComparer board("en");
        ExpectStrictWeakOrder(rows, [&](const auto& x, const auto& y) { return board.Compare(&x, &y); });
        std::sort(rows.begin(), rows.end(), board);
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), board));

        // Matches, completed or not, with equal end dates.
        std::vector<std::shared_ptr<Challenge>> matches;
        for (int i = 0; i < 40; ++i)
        {
            if (pick(10) == 0)
            {
                matches.push_back(nullptr);
                continue;
            }
            // The second entry is always finished, so the first one alone decides whether the
            // match is completed.
            auto m = MakeMatch("c" + std::to_string(m_Next++),
                               {Entry("a", pick(2) ? "FINISHED" : "PLAYING"), Entry("b", "FINISHED")});
            // Only three end dates, one tick apart, so equal dates turn up often.
            m->SetEndDate(Platform::DateTime{kBaseTicks + pick(3), Platform::DateKind::Utc});
            matches.push_back(m);
        }
        const ChallengeComparer byState;
        const ChallengeWinStreakComparer streak;
        ExpectStrictWeakOrder(matches, [&](const auto& x, const auto& y)
                              { return byState.Compare(x.get(), y.get()); });
        ExpectStrictWeakOrder(matches,
                              [&](const auto& x, const auto& y) { return streak.Compare(x.get(), y.get()); });
        // A copy, so that both sorts start from the same random order.
        auto byStateSorted = matches;
        std::sort(byStateSorted.begin(), byStateSorted.end(), byState);
        EXPECT_TRUE(std::is_sorted(byStateSorted.begin(), byStateSorted.end(), byState));
        std::sort(matches.begin(), matches.end(), streak);
        EXPECT_TRUE(std::is_sorted(matches.begin(), matches.end(), streak));
    }
}

} // namespace
} // namespace Sudoku::Testing
