/*
 * Checks the level curve as plain arithmetic, then the progression service that turns experience
 * into levels, dice rolls and rewards. The curve is compared with a fixed table and with a walk
 * that adds up the spans one by one. The service tests mostly write the player's experience, call
 * Init, then change the record or claim games and read back rolls, events and two totals: raw
 * experience, and soft experience, which leaves out rewards still waiting to be claimed. Init
 * follows the first write because later rises are counted from the level it finds.
 */
#include "board/LevelCurve.h"
#include "board/ProgressionSystem.h"
#include "board/tests/BoardTestSupport.h"
#include "data/Challenge.h"
#include "data/Game.h"

#include <cmath>
#include <limits>

using namespace Sudoku;
using namespace Sudoku::Testing;

namespace
{

// The curve walked level by level, as defined.
int PlainSpan(int level)
{
    // For level 2, log10 gives 0.301, times 100 rounds to 30, plus 40 is 70. The float arithmetic
    // matters where a value lies close to a half.
    return static_cast<int>(std::nearbyint(std::log10(static_cast<float>(level)) * 100.0f)) + 40;
}

TEST(LevelCurve, SpansStartsAndLevelsFollowTheCurve)
{
    const int starts[] = {0, 40, 110, 198, 298, 408, 526, 651, 781, 916};
    const int spans[] = {40, 70, 88, 100, 110, 118, 125, 130, 135, 140};
    // Each start is the sum of the spans before it: level 4 starts at 40 + 70 + 88 = 198.
    for (int level = 1; level <= 10; ++level)
    {
        EXPECT_EQ(LevelCurve::TotalExperienceNeededForLevel(level), starts[level - 1]) << level;
        EXPECT_EQ(LevelCurve::ExperienceNeededForLevelup(level), spans[level - 1]) << level;
    }
    EXPECT_EQ(LevelCurve::ExperienceNeededForLevelup(50), 210);
    EXPECT_EQ(LevelCurve::ExperienceNeededForLevelup(100), 240);
    EXPECT_EQ(LevelCurve::ExperienceNeededForLevelup(1000), 340);
    EXPECT_EQ(LevelCurve::TotalExperienceNeededForLevel(100), 19'555);
    EXPECT_EQ(LevelCurve::TotalExperienceNeededForLevel(1000), 296'420);
    // Single precision: double maths would give 411.
    EXPECT_EQ(LevelCurve::ExperienceNeededForLevelup(5188), 412);
    EXPECT_EQ(LevelCurve::TotalExperienceNeededForLevel(0), 0);

    struct Case
    {
        std::int64_t experience;
        int level;
        std::int64_t rest;
    };
    for (const Case& c :
         {Case{0, 1, 0}, Case{39, 1, 39}, Case{40, 2, 0}, Case{110, 3, 0}, Case{197, 3, 87}, Case{-5, 1, -5}})
    {
        std::int64_t rest = 0;
        EXPECT_EQ(LevelCurve::LevelFromTotalExperience(c.experience, rest), c.level) << c.experience;
        EXPECT_EQ(rest, c.rest) << c.experience;
    }
}

TEST(LevelCurve, RunsAnswerAsThePlainWalkAndStopAtTheCap)
{
    std::int64_t start = 0;
    for (int level = 1; level <= 20'000; ++level)
    {
        const int span = PlainSpan(level);
        ASSERT_EQ(LevelCurve::ExperienceNeededForLevelup(level), span) << level;
        ASSERT_EQ(LevelCurve::TotalExperienceNeededForLevel(level), start) << level;
        // The first and the last experience value of the level, where a boundary error of one
        // would show.
        for (std::int64_t e : {start, start + span - 1})
        {
            std::int64_t rest = -1;
            ASSERT_EQ(LevelCurve::LevelFromTotalExperience(e, rest), level) << e;
            ASSERT_EQ(rest, e - start) << e;
        }
        start += span;
    }

    const std::int64_t capStart = LevelCurve::TotalExperienceNeededForLevel(LevelCurve::kMaxLevel);
    EXPECT_EQ(capStart, 596'571'203);
    EXPECT_EQ(LevelCurve::TotalExperienceNeededForLevel(LevelCurve::kMaxLevel + 5), capStart);
    const int capSpan = LevelCurve::ExperienceNeededForLevelup(LevelCurve::kMaxLevel);
    // Past the cap the level stays and the rest stops at one below the span, so the last level
    // never looks complete: capStart + 1 gives 1, the largest integer gives capSpan - 1.
    for (std::int64_t e : {capStart + 1, std::int64_t{1} << 62, std::numeric_limits<std::int64_t>::max()})
    {
        std::int64_t rest = 0;
        EXPECT_EQ(LevelCurve::LevelFromTotalExperience(e, rest), LevelCurve::kMaxLevel) << e;
        EXPECT_EQ(rest, std::min<std::int64_t>(e - capStart, capSpan - 1)) << e;
    }
    std::int64_t rest = 0;
    // A negative total is level 1 with the whole value as rest, even at the smallest integer.
    EXPECT_EQ(LevelCurve::LevelFromTotalExperience(std::numeric_limits<std::int64_t>::min(), rest), 1);
    EXPECT_EQ(rest, std::numeric_limits<std::int64_t>::min());
}

class Progression : public BoardStoreTest
{
  protected:
    void SetUp() override
    {
        BoardStoreTest::SetUp();
        // Only the listener is set here. Init is left to the tests, since each needs its own
        // experience in the record first.
        m_Progression.OnPlayerLevelUp().AddListener([this](int level) { m_LevelUps.push_back(level); });
    }

    std::vector<std::string> LevelEvents() const
    {
        std::vector<std::string> out;
        for (const auto& e : m_Recorder->events)
            if (e.rfind("LevelReached", 0) == 0)
                out.push_back(e);
        return out;
    }

    // A finished head-to-head match the local player won, with its game.
    std::shared_ptr<Game> WonMatchGame(const std::string& id, int winReward)
    {
        auto match =
            StoreMatch(id, ChallengeType::REGULAR,
                       {{Profile().userId(), "FINISHED", 0, 900, 40}, {"you", "FINISHED", 3, 100, 10}},
                       Platform::TimeSpan::FromDays(3), "COMPLETED");
        // The two rewards differ so that a test can tell which one was paid: 10 for completing the
        // game, winReward for winning the match.
        ChallengeRules rules;
        rules.Reward = 10;
        rules.WinReward = winReward;
        match->SetChallengeRules(rules);
        auto game = Db().CreateChallengeGame(match);
        game->SetHiddenFlag(false);
        // Finished but unseen is the state in which Init counts a match as unclaimed.
        game->SetSeenResults(false);
        Db().dBIndex()->AddGame(game);
        return game;
    }

    ProgressionSystem m_Progression;
    std::vector<int> m_LevelUps;
};

TEST_F(Progression, ARiseOfSeveralLevelsGrantsThatManyRollsAndOneCelebration)
{
    SetExperience(0);
    m_Progression.Init();
    EXPECT_EQ(m_Progression.PlayerLevel(), 1);
    SetExperience(198); // level 4
    EXPECT_TRUE(m_Progression.UpdateAvailableExperience());
    // Level 1 to 4 is three levels and so three rolls, but a single event and a single listener
    // call, both with the final level.
    EXPECT_EQ(DiceRolls(), 3);
    EXPECT_EQ(LevelEvents(), std::vector<std::string>{"LevelReached Level=4"});
    EXPECT_EQ(m_LevelUps, std::vector<int>{4});
    EXPECT_FALSE(m_Progression.UpdateAvailableExperience());

    // Without the event the rolls still come.
    SetExperience(298);
    EXPECT_TRUE(m_Progression.UpdateAvailableExperience(false));
    EXPECT_EQ(DiceRolls(), 4);
    EXPECT_EQ(m_LevelUps, std::vector<int>{4});
    EXPECT_GT(Me()->lastLocalDataUpdate().ticks, 0);

    // A fall is only a warning; the rolls stay.
    SetExperience(0);
    EXPECT_FALSE(m_Progression.UpdateAvailableExperience());
    EXPECT_TRUE(m_Log.Contains("UNEXPECTED LEVEL CHANGE FROM 5 TO 1!"));
    EXPECT_EQ(DiceRolls(), 4);
    // The fall did not lower the acknowledged level, so climbing back from 1 to 3 grants no rolls
    // a second time.
    SetExperience(110); // level 3: still below the acknowledged 5
    EXPECT_FALSE(m_Progression.UpdateAvailableExperience());
}

TEST_F(Progression, ALoginAcknowledgesTheLevelWithoutACelebration)
{
    SetExperience(0);
    m_Progression.Init();
    SetExperience(916);
    // The login adopts level 10 silently. Without it, the update below would see a rise of nine
    // levels and grant rolls for it.
    m_Bus->SendEvent(EventNames::ServiceProviderAuthenticated);
    EXPECT_EQ(m_Progression.PlayerLevel(), 10);
    EXPECT_FALSE(m_Progression.UpdateAvailableExperience());
    EXPECT_TRUE(m_LevelUps.empty());
    EXPECT_EQ(DiceRolls(), 0);
    EXPECT_TRUE(m_Log.Contains("_OnServiceProviderAuthenticated"));
}

TEST_F(Progression, CompletionRewardsCarryTheBoardMultipliers)
{
    auto me = Me();
    User::LandoraBoardData board;
    board.SetDailyMultipliers({0, 1, 3, 4});
    board.SetChampionshipMultipliers({0, 0, 2, 0, 0, 0, 0, 0});
    me->SetLandoraBoardData(board);

    struct Case
    {
        ChallengeType kind;
        std::string dailyId; // the daily index is the id / 8
        int championshipId;
        int reward;
        int expected;
    };
    // The reward is multiplied by one plus the slot's value, with slots counted from 0: daily id
    // 16 is index 2 with value 3, so 10 * 4 = 40; championship 2 has value 2, so 15 * 3 = 45. An
    // index without a slot pays the plain reward.
    for (const Case& c :
         {Case{ChallengeType::DAILY, "0", 0, 10, 10}, Case{ChallengeType::DAILY, "8", 0, 10, 20},
          Case{ChallengeType::DAILY, "16", 0, 10, 40},
          Case{ChallengeType::DAILY, "72", 0, 15, 15}, // index 9: no slot
          Case{ChallengeType::CHAMPIONSHIP, "", 2, 15, 45}, Case{ChallengeType::CHAMPIONSHIP, "", 9, 15, 15},
          Case{ChallengeType::REGULAR, "", 0, 7, 7}})
    {
        // All three rule sets are filled for every case, so the challenge type alone decides which
        // one is used.
        Challenge match;
        match.SetChallengeType(c.kind);
        DailyChallengeRules daily;
        daily.Id = c.dailyId;
        daily.Reward = c.reward;
        match.SetDailyChallengeRules(daily);
        ChampionshipTypeRules champ;
        champ.Id = c.championshipId;
        champ.Reward = c.reward;
        match.SetChampionshipRules(champ);
        ChallengeRules regular;
        regular.Reward = c.reward;
        match.SetChallengeRules(regular);
        EXPECT_EQ(ProgressionSystem::GetRewardForPuzzleCompletion(&match, me.get()), c.expected)
            << static_cast<int>(c.kind) << " " << c.dailyId << " " << c.championshipId;
        // Without a player there are no multipliers, and the plain reward remains.
        EXPECT_EQ(ProgressionSystem::GetRewardForPuzzleCompletion(&match, nullptr), c.reward);
    }
    EXPECT_EQ(ProgressionSystem::GetRewardForPuzzleCompletion(nullptr, me.get()), 0);
}

TEST_F(Progression, WonGamesWaitForTheirClaimAndSeasonRewardsCountOnlyWhenReal)
{
    SetExperience(100);
    m_Progression.Init();
    auto cached = WonMatchGame("m-cached", 30);
    auto uncached = WonMatchGame("m-uncached", 25);
    ASSERT_EQ(cached->challenge()->winningPlayerId(), Profile().userId());

    // The waiting reward is held back from the soft total only: 100 - 30 = 70, while raw stays
    // 100.
    m_Progression.AddLocallyUnclaimedGame(cached);
    EXPECT_EQ(m_Progression.rawExperience(), 100);
    EXPECT_EQ(m_Progression.softExperience(), 70);
    m_Progression.AddLocallyUnclaimedGame(cached); // once only
    EXPECT_EQ(m_Progression.softExperience(), 70);

    // Raw already contained these 30, so the claim only releases them. The uncached game below
    // adds its 25 to both totals instead.
    m_Progression.AddExperienceForWonGame(cached);
    EXPECT_EQ(m_Progression.rawExperience(), 100);
    EXPECT_EQ(m_Progression.softExperience(), 100);
    EXPECT_TRUE(m_Log.Contains("Claimed cached local exp for game " + std::to_string(cached->id())));

    m_Progression.AddExperienceForWonGame(uncached);
    EXPECT_EQ(m_Progression.rawExperience(), 125);
    EXPECT_EQ(m_Progression.softExperience(), 125);

    m_Progression.AddExperienceForGame(uncached);
    EXPECT_EQ(m_Progression.rawExperience(), 135); // the regular reward 10

    // A season-end entry read without a reward keeps -1: not a pending reward.
    auto me = Me();
    User::SeasonEndData noReward;
    User::SeasonEndData reward;
    reward.Reward = 12;
    // Only the 12 is held back: 135 - 12 = 123. Counting the -1 as a reward would give 124, and
    // the empty entry is skipped.
    me->SetSeasonEndData({noReward, std::nullopt, reward});
    m_Progression.UpdateAvailableExperience();
    EXPECT_EQ(m_Progression.softExperience(), 123);

    // A practice game belongs to no challenge, so both calls refuse it and raw stays at 135.
    auto practice = Db().CreatePracticeGame(MakePuzzleData());
    EXPECT_FALSE(m_Progression.AddExperienceForGame(practice));
    EXPECT_FALSE(m_Progression.AddExperienceForWonGame(practice));
    EXPECT_TRUE(m_Log.Contains("Invalid challenge for game " + std::to_string(practice->id())));
    EXPECT_EQ(m_Progression.rawExperience(), 135);
}

TEST_F(Progression, InitCountsTheFinishedUnseenMatchesOfTheStore)
{
    SetExperience(500);
    auto game = WonMatchGame("m-start", 40);
    // A second instance, initialised once the match is stored, because Init is what searches the
    // store: 500 - 40 = 460.
    ProgressionSystem fresh;
    fresh.Init();
    EXPECT_TRUE(m_Log.Contains("Found 1 local unclaimed challenges"));
    EXPECT_EQ(fresh.softExperience(), 460);
    EXPECT_EQ(fresh.PlayerProgression().ExperienceTotal, 460);
}

TEST_F(Progression, NoLocalPlayerIsLevelOneOfNothing)
{
    // Dropping the store before Init leaves no local player to find; the service must fall back to
    // level 1 and zero experience.
    m_Db.reset();
    ProgressionSystem lone;
    lone.Init();
    EXPECT_EQ(lone.PlayerLevel(), 1);
    EXPECT_EQ(lone.softExperience(), 0);
    EXPECT_FALSE(lone.UpdateAvailableExperience());
    EXPECT_TRUE(m_Log.Contains("No user found, resetting exp."));
}

} // namespace
