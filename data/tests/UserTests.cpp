/*
 * Pins down the user record: its JSON form, when its setters write to the store, its statistics
 * blocks, and its avatar. Records are filled through setters, turned into text and read back with
 * FromJsonText, while the FromCCData functions build single blocks from backend documents. The two
 * readers treat short lists differently, which several tests spell out. The fixture's store counts
 * writes in updateUserCalls and can be told to fail them, and its log shows which input was turned
 * down.
 */
#include "data/User.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/Game.h"
#include "data/tests/DataTestSupport.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/Global.h"
#include "platform/core/Engine.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;
using Stats = User::ChampionshipStats;
using History = Stats::ChampionshipSeasonHistoryEntry;

Platform::Bitmap SolidImage(int w, int h, std::uint8_t red)
{
    Platform::Bitmap image;
    image.width = w;
    image.height = h;
    // Everything starts at 0xFF and only each fourth byte is changed, so green, blue and alpha
    // stay at full value. A 2 by 2 image has 16 bytes with red at 0, 4, 8 and 12.
    image.rgba.assign(static_cast<std::size_t>(w * h * 4), 0xFF);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        image.rgba[i] = red;
    return image;
}

class UserRecord : public DataTest
{
  protected:
    std::shared_ptr<User> MakeUser(const std::string& id, bool original = false)
    {
        auto user = std::make_shared<User>();
        user->SetId(id);
        // Set after the id, because a setter called on an original user writes to the store.
        user->SetOriginal(original);
        return user;
    }

    // A finished practice game on the stored puzzle 77 (difficulty 0).
    std::shared_ptr<Game> PracticeGame(std::int64_t score, std::int64_t time,
                                       const std::string& state = "FINISHED")
    {
        auto game = std::make_shared<Game>();
        // An empty match id is what makes this a practice game; with "m-1" the statistics refuse
        // it.
        game->SetChallengeId(std::string());
        // Only the id is stored here. AddPuzzle has to put the puzzle into the store first, or the
        // game counts as invalid.
        game->SetPuzzleId(77);
        game->SetGameState(state);
        game->SetScore(score);
        game->SetGameTime(time);
        return game;
    }

    void AddPuzzle(std::int64_t id, int difficulty)
    {
        auto puzzle = std::make_shared<Data::Puzzle>();
        puzzle->SetId(id);
        puzzle->SetDifficulty(difficulty);
        m_Store.puzzles[id] = puzzle;
    }
};

TEST_F(UserRecord, NewPlayerJsonHasEveryFieldInOrder)
{
    User user;
    // Compared as text, so the order of the members matters as well as their values.
    EXPECT_EQ(user.ToJsonText(), ReadFixture("user_new.json"));
}

TEST_F(UserRecord, FilledPlayerJsonMatchesTheGoldenTextAndRoundTrips)
{
    // Not an original user, so none of the many setters below writes to the store.
    auto user = MakeUser("p-1");
    user->SetUserName("anna");
    user->SetDisplayName("Anna Zoë");
    // Beyond plain ASCII, and the experience below is beyond 32 bits, so the golden text covers
    // both.
    user->SetExperience(9000000000LL);
    user->SetLocalExperience(-3);
    user->SetAvgTime({1000, 2000});
    user->SetAvgScore({7});
    user->AddUserNameFriend("f-1");
    user->SetEquippedToken("token-2");
    user->SetEquippedAvatar("avatar-3");
    user->SetUnlockedTokens({"avatar-3", "token-2"});
    user->AddChallenge("m-1");
    user->SetWinStreak(4);
    Stats stats;
    // Only slot 2 of the bests and slot 1 of the medals are filled. The empty slots are what the
    // round trip changes further down.
    stats.SeasonBests[2] = Stats::SeasonBest(ChampionshipType::PINK, 3);
    stats.ChampionshipMedals[1] = Stats::ChampionshipBadge(Stats::ChampionshipBadge::EType::SILVER, {5, 6});
    stats.GamesPlayed = {1, 2};
    stats.Best.push_back(History{"RED", 4, 2, 150, 1});
    stats.Championships.push_back(Stats::ChampionshipEntry{"RED", {History{"RED", 3, 5, 90, -1}}});
    user->SetChampionshipStats(stats);
    user->SetDailyChallengeStats(User::DailyChallengeStats{{3}});
    User::H2HStats h2h;
    h2h.GamesPlayed = {10, 20};
    h2h.GamesFinished = {8};
    // Kept in memory only: it is gone after the round trip, while the game counts beside it
    // survive.
    h2h.BestScore = std::vector<std::vector<std::int64_t>>{{100}};
    user->SetH2HStats(h2h);
    // practiceStats() points at the user's own block, so this changes the user directly.
    user->practiceStats()->TotalGames[4] = 2;
    // The empty first entry checks that a gap in the list keeps its place.
    user->SetSeasonEndData({std::nullopt, User::SeasonEndData{"RED", 4, 2, 150, 1, 300}});
    User::LandoraBoardData board;
    board.SetDiceRolls(2);
    board.SetDailyMultipliers({0, 0, 3, 0});
    board.SetInJail(true);
    board.SetLastDailyRollClaimedTime(1700000000000LL);
    user->SetLandoraBoardData(board);
    user->SetLastLocalDataUpdate(Platform::DateTime{638000000000000000LL, Platform::DateKind::Utc});
    user->AddClaimedDailyChallengeId("d-1");
    user->SetLastProfileDataUpdate(Platform::DateTime{5, Platform::DateKind::Utc});

    const std::string text = Platform::ToJsonText(user->ToJson(), 2);
    EXPECT_EQ(text, ReadFixture("user_filled.json"));

    auto back = User::FromJsonText(user->ToJsonText());
    ASSERT_TRUE(back);
    // Absent list elements come back as new records in their places.
    auto expected = user->ToJson();
    expected["m_ChampionshipStats"]["SeasonBests"][0] = Json{{"ChampionshipType", 0}, {"Score", 0}};
    // Slot 2 is left out because it was filled above; the same goes for medal slot 1 in the next
    // loop.
    for (int i : {1, 3, 4, 5, 6, 7})
        expected["m_ChampionshipStats"]["SeasonBests"][static_cast<std::size_t>(i)] =
            Json{{"ChampionshipType", 0}, {"Score", 0}};
    for (int i : {0, 2, 3})
        expected["m_ChampionshipStats"]["ChampionshipMedals"][static_cast<std::size_t>(i)] =
            Json{{"Type", 0}, {"SeasonEarned", Json::array()}};
    // A season record starts from -1 in its numbers, not from 0 as the bests and medals do.
    expected["m_SeasonEndData"][0] = Json{{"Championship", ""}, {"Season", -1}, {"Rank", -1},
                                          {"Points", -1},       {"Badge", -1},  {"Reward", -1}};
    EXPECT_EQ(back->ToJson(), expected);
    EXPECT_EQ(back->seasonEndData().size(), 2u);
    // Memory-only fields are back at their defaults.
    EXPECT_FALSE(back->original());
    EXPECT_FALSE(back->h2hStats()->BestScore);
    EXPECT_TRUE(back->claimedChallengeIds().empty());
    EXPECT_EQ(back->lastProfileDataUpdate().ticks, 0);
    EXPECT_EQ(back->lastLocalDataUpdate().ticks, 638000000000000000LL);
}

TEST_F(UserRecord, MissingAndNullMembersReadAsDefaults)
{
    // A member of the wrong kind is damage, not a default.
    EXPECT_FALSE(User::FromJsonText(R"({"m_Id":"p","m_Experience":"many"})"));
    auto user = User::FromJsonText(R"({"m_Id":"p","m_Experience":null,"m_UserNameFriendsIds":["a",3],
        "m_ChampionshipStats":{"SeasonBests":[null,{"ChampionshipType":1,"Score":4}]},
        "m_PracticeStats":{"TotalGames":[1,2]},"m_LandoraBoardData":{"m_DailyMultipliers":[5]},
        "m_SeasonEndData":null})");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id(), "p");
    EXPECT_EQ(user->experience(), 0);
    // Inside a list a wrong element does not spoil the record: the 3 becomes an empty string and
    // keeps its place.
    EXPECT_EQ(user->userNameFriends(), (std::vector<std::string>{"a", ""}));
    EXPECT_TRUE(user->needToUpdateAvatar());
    // Short lists are filled up to their fixed length, 8 here. The null in slot 0 becomes a
    // default record too, so callers can index every championship.
    ASSERT_EQ(user->championshipStats()->SeasonBests.size(), 8u);
    for (const auto& best : user->championshipStats()->SeasonBests)
        EXPECT_TRUE(best);
    EXPECT_EQ(*user->championshipStats()->SeasonBests[1], Stats::SeasonBest(ChampionshipType::LIGHT_BLUE, 4));
    EXPECT_EQ(user->practiceStats()->TotalGames, (std::vector<std::int64_t>{1, 2, 0, 0, 0}));
    ASSERT_TRUE(user->landoraBoardData());
    // A local record keeps the 5 and adds zeros. A backend document with a list of the wrong
    // length loses that list instead, see BoardBlockFromBackendDocuments.
    EXPECT_EQ(user->landoraBoardData()->dailyMultipliers(), (std::vector<std::int32_t>{5, 0, 0, 0}));
    EXPECT_EQ(user->landoraBoardData()->championshipMultipliers(), std::vector<std::int32_t>(8, 0));
    ASSERT_TRUE(user->h2hStats());
    ASSERT_TRUE(user->dailyChallengeStats());
    EXPECT_TRUE(user->seasonEndData().empty());

    // A season's numbers that are missing read as -1 ("none"), not 0.
    auto partial = User::FromJsonText(
        R"({"m_SeasonEndData":[{"Championship":"RED","Rank":3}],"m_ChampionshipStats":{"Best":[{"Rank":2}]}})");
    ASSERT_TRUE(partial);
    ASSERT_EQ(partial->seasonEndData().size(), 1u);
    EXPECT_EQ(*partial->seasonEndData()[0], (User::SeasonEndData{"RED", -1, 3, -1, -1, -1}));
    ASSERT_EQ(partial->championshipStats()->Best.size(), 1u);
    EXPECT_EQ(partial->championshipStats()->Best[0],
              (Stats::ChampionshipSeasonHistoryEntry{"", -1, 2, -1, -1}));

    // Text that is not JSON, or JSON that is not an object, gives no user at all.
    EXPECT_FALSE(User::FromJsonText("not json"));
    EXPECT_FALSE(User::FromJsonText("[1,2]"));
}

TEST_F(UserRecord, OnlyTheStoresOwnInstanceWritesThroughItsSetters)
{
    auto loaded = MakeUser("p-1");
    int modified = 0;
    loaded->OnModified.Add([&](User&) { ++modified; });
    loaded->SetDisplayName("changed");
    loaded->SetExperience(5);
    // Not the store's own instance: the values change, but there is no write and no callback.
    EXPECT_EQ(m_Store.updateUserCalls, 0);
    EXPECT_EQ(modified, 0);

    loaded->SetOriginal(true);
    loaded->SetDisplayName("again");
    // Exactly one write and one callback, so SetOriginal itself caused neither.
    EXPECT_EQ(m_Store.updateUserCalls, 1);
    EXPECT_EQ(modified, 1);

    // A friend already known changes nothing and writes nothing.
    EXPECT_TRUE(loaded->AddUserNameFriend("f"));
    // The friend list goes through the store like any other setter, which also brings the callback
    // count to 2.
    EXPECT_EQ(m_Store.updateUserCalls, 2);
    EXPECT_FALSE(loaded->AddUserNameFriend("f"));
    EXPECT_EQ(m_Store.updateUserCalls, 2);
    EXPECT_EQ(loaded->userNameFriends().size(), 1u);

    // A write that fails raises no change callback.
    m_Store.writeSucceeds = false;
    loaded->SetWinStreak(2);
    EXPECT_EQ(m_Store.updateUserCalls, 3);
    EXPECT_EQ(modified, 2);

    // Matches are added without a write.
    EXPECT_TRUE(loaded->AddChallenge("m"));
    EXPECT_FALSE(loaded->AddChallenge("m"));
    EXPECT_EQ(m_Store.updateUserCalls, 3);
    EXPECT_EQ(loaded->totalChallenges(), 1);
}

TEST_F(UserRecord, PracticeStatisticsKeepBestScoreAndTime)
{
    AddPuzzle(77, 0);
    User user;
    auto* stats = user.practiceStats();
    // One slot for each of five difficulties, 0 to 4.
    EXPECT_EQ(stats->TotalGames, std::vector<std::int64_t>(5, 0));

    stats->AddGameStats(PracticeGame(500, 90000).get());
    EXPECT_EQ(stats->GetTotalGamesForDifficulty(0), 1);
    EXPECT_EQ(stats->GetBestScoreForDifficulty(0), 500);
    EXPECT_EQ(stats->GetBestTimeForDifficulty(0), 90000);
    // Score and time are judged separately: the lower score leaves 500 in place while the shorter
    // time replaces 90000, so the two bests come from different games.
    stats->AddGameStats(PracticeGame(400, 80000).get());
    EXPECT_EQ(stats->GetTotalGamesForDifficulty(0), 2);
    EXPECT_EQ(stats->GetBestScoreForDifficulty(0), 500);
    EXPECT_EQ(stats->GetBestTimeForDifficulty(0), 80000);

    // The games to be refused carry a score of 900 and a time of 1000. Both would beat the current
    // bests, so one that slipped through would show in the score.
    auto match = PracticeGame(900, 1000);
    match->SetChallengeId(std::string("m-1"));
    auto missing = PracticeGame(900, 1000);
    missing->SetPuzzleId(99);
    // Difficulty 7 has no slot among the five.
    AddPuzzle(78, 7);
    auto oddDifficulty = PracticeGame(900, 1000);
    oddDifficulty->SetPuzzleId(78);
    auto playing = PracticeGame(900, 1000, "PLAYING");
    const struct
    {
        const char* name;
        Game* game;
    } rejected[] = {{"playing", playing.get()},
                    {"match game", match.get()},
                    {"no puzzle", missing.get()},
                    {"difficulty out of range", oddDifficulty.get()},
                    {"no game", nullptr}};
    for (const auto& r : rejected)
    {
        // Cleared each time, so that the message must come from the case at hand.
        m_Log.Clear();
        stats->AddGameStats(r.game);
        EXPECT_TRUE(m_Log.Contains("[PracticeStats] Add game stats failed, invalid game.")) << r.name;
        EXPECT_EQ(stats->GetTotalGames(), 2) << r.name;
        EXPECT_EQ(stats->GetBestScoreForDifficulty(0), 500) << r.name;
    }
    // Adding game statistics changes only the block; writing the user is left to the caller.
    EXPECT_EQ(m_Store.updateUserCalls, 0);
}

TEST_F(UserRecord, HeadToHeadBestsOverHintConfigurations)
{
    User::H2HStats h2h;
    EXPECT_EQ(h2h.GetBestScoreForDifficulty(0), 0);
    // With no time recorded the answer is the largest 64-bit value, so any real time compares as
    // smaller.
    EXPECT_EQ(h2h.GetBestTimeForDifficulty(0), User::kNoTime);
    EXPECT_EQ(User::kNoTime, 9223372036854775807LL);

    // The outer index is the hint configuration and the inner one the difficulty. Rows may be
    // short or empty and are then skipped. For difficulty 0 the scores 10, 30 and 5 give 30. The
    // times 0, 120 and 90 give 90, because a time of 0 means none.
    h2h.BestScore = std::vector<std::vector<std::int64_t>>{{10, 20}, {30}, {}, {5, 50, 7}};
    h2h.BestTime = std::vector<std::vector<std::int64_t>>{{0, 0, 0, 0, 0}, {120, 0}, {90, 300}};
    const struct
    {
        int d;
        std::int64_t score, time;
    } cases[] = {
        {0, 30, 90}, {1, 50, 300}, {2, 7, User::kNoTime}, {4, 0, User::kNoTime}, {-1, 0, User::kNoTime}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(h2h.GetBestScoreForDifficulty(c.d), c.score) << c.d;
        EXPECT_EQ(h2h.GetBestTimeForDifficulty(c.d), c.time) << c.d;
    }
    // The overall best also reports the difficulty it was found at, through the argument: score 50
    // sits at index 1, time 90 at index 0.
    int d = -1;
    EXPECT_EQ(h2h.GetBestScore(d), 50);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h2h.GetBestTime(d), 90);
    EXPECT_EQ(d, 0);

    // The player answers 0 for no time and names the difficulty.
    User user;
    user.SetH2HStats(h2h);
    std::string name;
    // Here kNoTime is turned into 0, so a caller of the user's version must not take 0 for a
    // record time.
    EXPECT_EQ(user.GetBestTime(2, name), 0);
    EXPECT_EQ(name, Global::GetDifficultyName(2, true));
    EXPECT_EQ(user.GetBestTime(1, name), 300);
    EXPECT_EQ(user.GetBestScore(1), 50);
    // Without the block both reads answer 0.
    user.SetH2HStats(std::nullopt);
    EXPECT_EQ(user.GetBestTime(0, name), 0);
    EXPECT_EQ(user.GetBestScore(0), 0);

    // The first flag adds 1 and the second adds 2, so the four combinations fill the indices 0 to
    // 3.
    EXPECT_EQ(User::H2HStats::GetHintCombinationIdx(false, false), 0);
    EXPECT_EQ(User::H2HStats::GetHintCombinationIdx(true, false), 1);
    EXPECT_EQ(User::H2HStats::GetHintCombinationIdx(false, true), 2);
    EXPECT_EQ(User::H2HStats::GetHintCombinationIdx(true, true), 3);
}

TEST_F(UserRecord, BoardBlockFromBackendDocuments)
{
    const User::LandoraBoardData fresh;
    EXPECT_EQ(fresh.dailyMultipliers(), std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(fresh.championshipMultipliers(), std::vector<std::int32_t>(8, 0));
    // No document and an empty one both give the fresh state, so the caller need not tell them
    // apart.
    EXPECT_EQ(User::LandoraBoardData::FromCCData(nullptr), fresh);
    const Json emptyDoc = Json::object();
    EXPECT_EQ(User::LandoraBoardData::FromCCData(&emptyDoc), fresh);

    const Json doc = Json::parse(R"({"DiceRolls":5,"InJail":true,"CurrentTileIndex":12,"DoublesCounter":2,
        "DailyMultipliers":[1,2,3],"ChampionshipMultipliers":[1,2,3,4,5,6,7,8],
        "LastDailyRollClaimedTime":1700000000000})");
    // The daily list has three entries where four are needed, so it is dropped as a whole and
    // stays at zeros. The eight championship entries fit and are taken.
    const auto board = User::LandoraBoardData::FromCCData(&doc);
    EXPECT_EQ(board.diceRolls(), 5);
    EXPECT_TRUE(board.inJail());
    EXPECT_EQ(board.currentTileIndex(), 12);
    EXPECT_EQ(board.doublesCounter(), 2);
    EXPECT_EQ(board.dailyMultipliers(), std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(board.championshipMultipliers(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(board.lastDailyRollClaimedTime(), 1700000000000LL);

    // The other way round: the daily list fits, and seven championship entries are one too few.
    const Json four =
        Json::parse(R"({"DailyMultipliers":[1,2,3,4],"ChampionshipMultipliers":[1,2,3,4,5,6,7]})");
    const auto other = User::LandoraBoardData::FromCCData(&four);
    EXPECT_EQ(other.dailyMultipliers(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(other.championshipMultipliers(), std::vector<std::int32_t>(8, 0));
}

TEST_F(UserRecord, ChampionshipStatisticsFromShortAndMistypedBackendLists)
{
    // No document gives no statistics, unlike the board block, which falls back to a fresh one.
    EXPECT_FALSE(Stats::FromCCData(nullptr));

    const Json doc = Json::parse(R"({"BestPlace":[3,1,4],"Badges":[[1,2],[3]],"Played":[5,6],"Finished":[4],
        "Best":{"RED":[7,2,150,1],"PINK":"oops","GREEN":[9]},
        "History":{"RED":[[5,3,100,2],"bad",[8,1,200,1]]}})");
    const auto stats = Stats::FromCCData(&doc);
    ASSERT_TRUE(stats);
    ASSERT_EQ(stats->SeasonBests.size(), 8u);
    // The position in BestPlace chooses the championship: 3 at index 0 belongs to BROWN, 4 at
    // index 2 to PINK. The five places that were not sent stay empty, but the list keeps its eight
    // slots.
    EXPECT_EQ(stats->SeasonBests[0], Stats::SeasonBest(ChampionshipType::BROWN, 3));
    EXPECT_EQ(stats->SeasonBests[2], Stats::SeasonBest(ChampionshipType::PINK, 4));
    EXPECT_FALSE(stats->SeasonBests[3]);
    EXPECT_TRUE(m_Log.Contains("[GameData] BestPlace holds 3 of 8 places"));
    ASSERT_EQ(stats->ChampionshipMedals.size(), 4u);
    // Badges work the same way by medal type: index 1 is SILVER and holds [3], and the missing
    // types stay empty.
    EXPECT_EQ(stats->ChampionshipMedals[1],
              Stats::ChampionshipBadge(Stats::ChampionshipBadge::EType::SILVER, {3}));
    EXPECT_FALSE(stats->ChampionshipMedals[2]);
    EXPECT_EQ(stats->GamesPlayed, (std::vector<std::int64_t>{5, 6}));
    EXPECT_EQ(stats->GamesFinished, (std::vector<std::int64_t>{4}));

    // PINK is left out because its value is not a list. GREEN has just a season, so rank, points
    // and badge read as -1.
    ASSERT_EQ(stats->Best.size(), 2u);
    EXPECT_EQ(stats->Best[0], (History{"RED", 7, 2, 150, 1}));
    EXPECT_EQ(stats->Best[1], (History{"GREEN", 9, -1, -1, -1}));
    // One message for PINK under Best and one for "bad" in the history of RED, which keeps its
    // other two entries.
    EXPECT_EQ(m_Log.Count("[GameData] entry is not a list"), 2u);
    ASSERT_EQ(stats->Championships.size(), 1u);
    EXPECT_EQ(stats->Championships[0].History.size(), 2u);

    // The best season moves to a later season with a badge not above it.
    EXPECT_EQ(stats->GetBestEntry("RED"), (History{"RED", 8, 1, 200, 1}));
    EXPECT_EQ(stats->GetBestEntry("GREEN"), (History{"GREEN", 9, -1, -1, -1}));
    // No Best entry: none, even with a history.
    Stats onlyHistory = *stats;
    onlyHistory.Best.clear();
    EXPECT_FALSE(onlyHistory.GetBestEntry("RED"));
    EXPECT_FALSE(stats->GetBestEntry("PINK"));
    // The result points into the statistics object and is valid only as long as that object and
    // its list are.
    EXPECT_EQ(stats->GetChampionshipHistory("RED"), &stats->Championships[0]);
    EXPECT_EQ(stats->GetChampionshipHistory("BLUE"), nullptr);

    // Missing lists leave the blocks empty; the reads never throw.
    const Json empty = Json::parse(R"({"BestPlace":"x","Badges":7})");
    const auto none = Stats::FromCCData(&empty);
    ASSERT_TRUE(none);
    // A mistyped list still leaves the slots in place, so indexing them is fine; they are just
    // empty.
    EXPECT_FALSE(none->SeasonBests[0]);
    EXPECT_TRUE(none->GamesPlayed.empty());
}

TEST_F(UserRecord, SeasonEndResultsAndOtherBlocks)
{
    // The items are season, rank, points, badge and reward, in that order. With the reward missing
    // the result is not valid, and neither is a full list without a championship name.
    const auto four = User::SeasonEndData::ParseFromCCData("RED", Json::parse("[1,2,3,4]"));
    EXPECT_EQ(four.Reward, -1);
    EXPECT_FALSE(four.IsValid());
    const auto five = User::SeasonEndData::ParseFromCCData("RED", Json::parse("[1,2,3,4,5]"));
    EXPECT_EQ(five, (User::SeasonEndData{"RED", 1, 2, 3, 4, 5}));
    EXPECT_TRUE(five.IsValid());
    EXPECT_FALSE(User::SeasonEndData::ParseFromCCData("", Json::parse("[1,2,3,4,5]")).IsValid());
    // With one item the rest reads as -1, and the log names the championship.
    const auto shortList = User::SeasonEndData::ParseFromCCData("RED", Json::parse("[1]"));
    EXPECT_EQ(shortList.Rank, -1);
    EXPECT_TRUE(m_Log.Contains("[GameData] Season end of RED is missing items"));

    const std::vector<std::optional<User::SeasonEndData>> list = {
        std::nullopt, User::SeasonEndData{"PINK", 1, 1, 1, 1, 1}, five};
    // Empty entries are skipped. The result points into the caller's list, so that list has to
    // outlive it.
    EXPECT_EQ(User::SeasonEndData::FindResultsForChampionship("RED", &list), &*list[2]);
    EXPECT_EQ(User::SeasonEndData::FindResultsForChampionship("", &list), nullptr);
    EXPECT_EQ(User::SeasonEndData::FindResultsForChampionship("RED", nullptr), nullptr);

    const Json h2hDoc = Json::parse(R"({"BestScore":[[1,2],"x",[3]],"Played":[2,3],"Finished":[1]})");
    const auto h2h = User::H2HStats::FromCCData(&h2hDoc);
    ASSERT_TRUE(h2h);
    // The mistyped row becomes an empty one instead of being dropped; otherwise [3] would move
    // from hint configuration 2 to 1.
    EXPECT_EQ(*h2h->BestScore, (std::vector<std::vector<std::int64_t>>{{1, 2}, {}, {3}}));
    // A list that was not sent stays absent, which is different from an empty one.
    EXPECT_FALSE(h2h->BestTime);
    EXPECT_EQ(h2h->GamesPlayedCount(), 5);
    EXPECT_FALSE(User::H2HStats::FromCCData(nullptr));
    const Json dailyDoc = Json::parse(R"({"Finished":[6]})");
    EXPECT_EQ(User::DailyChallengeStats::FromCCData(&dailyDoc)->GamesFinished, std::vector<std::int64_t>{6});

    User user;
    user.SetH2HStats(h2h);
    user.SetDailyChallengeStats(User::DailyChallengeStats::FromCCData(&dailyDoc));
    user.championshipStats()->GamesFinished = {2};
    // Only the head-to-head block has played counts here, 2 + 3. The finished total adds up one
    // game from head-to-head, six dailies and two championships.
    EXPECT_EQ(user.totalGamesPlayed(), 5);
    EXPECT_EQ(user.totalGamesFinished(), 1 + 6 + 2);
}

TEST_F(UserRecord, OfflineProgressReconcileFlag)
{
    User user;
    EXPECT_FALSE(user.needsOfflineProgressReconcile());
    user.SetLastLocalDataUpdate(Platform::DateTime{100, Platform::DateKind::Utc});
    // The flag is up only while the local update is later than the server's: 100 against none sets
    // it, while a server time of 100 or 101 clears it.
    EXPECT_TRUE(user.needsOfflineProgressReconcile());
    user.SetLastServerDataUpdate(Platform::DateTime{100, Platform::DateKind::Utc});
    EXPECT_FALSE(user.needsOfflineProgressReconcile());
    user.SetLastServerDataUpdate(Platform::DateTime{101, Platform::DateKind::Utc});
    EXPECT_FALSE(user.needsOfflineProgressReconcile());
}

TEST_F(UserRecord, AvatarWithoutBytesStoresTheDefaultPicture)
{
    Platform::Engine engine;
    auto* bus = Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    std::vector<const User*> announced;
    // Only its address is used, as the owner of the listener.
    int token = 0;
    bus->RegisterListener(
        EventNames::UpdateAvatars,
        Zel::Core::EventListener::Plain(
            &token, "avatars", [&](const std::any& arg) { announced.push_back(std::any_cast<User*>(arg)); }));
    const auto defaultPicture = AvatarPictures::FromImage(SolidImage(2, 2, 0x10));
    // The provider is static and refers to a local of this test, so it is cleared at the end.
    AvatarPictures::SetDefaultProvider([&] { return defaultPicture; });

    auto user = MakeUser("p-1");
    // The first read does more than return a picture: it encodes the default as PNG into the user,
    // writes the user once and announces it. The write happens even though this user is not marked
    // original.
    const auto picture = user->avatar();
    EXPECT_EQ(picture, defaultPicture);
    EXPECT_EQ(user->avatarBytes(), *AvatarPictures::EncodePng(defaultPicture.get()));
    EXPECT_EQ(m_Store.updateUserCalls, 1);
    EXPECT_EQ(announced, std::vector<const User*>{user.get()});
    EXPECT_EQ(user->avatar(), defaultPicture); // held from then on
    EXPECT_EQ(m_Store.updateUserCalls, 1);

    // Stored bytes decode into a whole-image picture pivoted at the lower left.
    auto other = User::FromJsonText(user->ToJsonText());
    const auto decoded = other->avatar();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->image.width, 2);
    EXPECT_EQ(decoded->image.rgba, defaultPicture->image.rgba);
    EXPECT_EQ(decoded->pivotX, 0.0f);
    EXPECT_EQ(decoded->pivotY, 0.0f);

    // Unusable bytes: the default picture, and the flag asks for a new one.
    auto broken = MakeUser("p-2");
    // Neither one byte nor three make a picture. The read still returns the default, so callers
    // always have something to show while the flag is up.
    broken->LoadAvatar({0x42});
    EXPECT_EQ(broken->avatar(), defaultPicture);
    EXPECT_TRUE(broken->needToUpdateAvatar());
    broken->LoadAvatar({0x42, 0x43, 0x44});
    EXPECT_EQ(broken->avatar(), defaultPicture);
    EXPECT_TRUE(m_Log.Contains("is not a picture"));

    AvatarPictures::SetDefaultProvider(nullptr);
}

TEST_F(UserRecord, EqualityByIdIsSafeWithNone)
{
    auto a = MakeUser("x");
    auto b = MakeUser("x");
    auto c = MakeUser("y");
    // Two separate objects with the same id are equal; other fields play no part. Equals also
    // takes null pointers: two of them are equal, one alone never is.
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
    EXPECT_TRUE(User::Equals(a.get(), b.get()));
    EXPECT_FALSE(User::Equals(a.get(), c.get()));
    EXPECT_FALSE(User::Equals(a.get(), nullptr));
    EXPECT_FALSE(User::Equals(nullptr, a.get()));
    EXPECT_TRUE(User::Equals(nullptr, nullptr));
}

} // namespace
} // namespace Sudoku::Testing
