// The popups after a claimed daily challenge over the app's progression on
// a local store: the estimate, the hand-over with the same arguments, the
// multiplier flight, the credit and the consumed multiplier, the bar steps
// per level gained, the celebration, and the return to the match screen.

#include "DailyTestKit.h"
#include "RewardPopupKit.h"

#include "board/ProgressionSystem.h"
#include "board/ui/BoardPopups.h"
#include "challenges/DailyResultPopups.h"
#include "data/SudokuUtilsPlayer.h"
#include "platform/ui/UI.h"
#include "shell/navigation/MenuController.h"

#include <cmath>

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;
using T = Data::Hint::EHintType;

namespace
{
// Opens the claim start to a second call.
class ReplayablePopup : public ChallengeCompletedPopup
{
  public:
    void StartClaim() { ExpAnimation(); }
};

// Shows the two daily popups on a real progression over the local store. A test shows one of them,
// moves time on with Run and reads back texts, colours and stored counts.
class DailyRewardTest : public DailyChallengeTest
{
  protected:
    DailyRewardTest()
    {
        world.Build(engine, canvas, {DailyTemplates::kResultsPopup, DailyTemplates::kCompletedPopup});
        celebration = world.celebration;
        progression.Init();
        Frames(1);
        results = dynamic_cast<ChallengeResultsPopup*>(
            PopupManager::Instance()->FindPopup(BasePopup::PopupType::CHALLENGE_RESULTS));
        completed = dynamic_cast<ChallengeCompletedPopup*>(
            PopupManager::Instance()->FindPopup(BasePopup::PopupType::CHALLENGE_COMPLETED));
        completed->SetProgressionSystem(&progression);
    }
    // Runs before progression and world are destroyed, so a tween still in flight when a test ends
    // cannot reach them afterwards.
    ~DailyRewardTest() override { Tween::CancelAll(); }

    // The match comes from game->challenge(), so the game must already be linked to one, as
    // DailyGame does. Tests compare the returned pointer to check that this very object is passed
    // on.
    ResultsArgsPtr ArgsFor(const std::shared_ptr<Game>& game)
    {
        auto args = std::make_shared<ResultsArgs>(ResultsState::DAILY_CHALLENGE_END);
        args->fromGame = true;
        args->game = game;
        args->challenge = game->challenge();
        return args;
    }
    // Counts 60 frames to a second, rounds up and adds one frame so that the asked moment is
    // passed: 0.5 s gives 30 + 1 = 31 frames, 1.9125 s gives 115 + 1 = 116.
    void Run(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }
    std::string Reward() const { return completed->m_ChallengeReward->text(); }
    bool Red() const { return completed->m_ChallengeReward->color() == ExperienceRewardPopup::kRewardRed; }
    std::int32_t StoredCount(int index)
    {
        return store->GetUser()->landoraBoardData()->dailyMultipliers().at(static_cast<size_t>(index));
    }

    ProgressionSystem progression;
    RewardPopupWorld world;
    // Refers into world, so world has to be declared above it: members are initialised in
    // declaration order.
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>>& opened = world.opened;
    FakeLevelUp* celebration = nullptr;
    ChallengeResultsPopup* results = nullptr;
    ChallengeCompletedPopup* completed = nullptr;
};
} // namespace

TEST_F(DailyRewardTest, TheResultsPopupShowsTheTruncatedEstimateAndHandsOverTheSameArguments)
{
    ASSERT_NE(results, nullptr);
    auto game = DailyGame(1, "8");
    ResultsArgsPtr args = ArgsFor(game);
    const float estimate =
        SudokuUtilsPlayer::GetEstimatedCompletionPercentForDailyChallenge(args->challenge.get());
    results->Show({args});
    EXPECT_TRUE(results->IsActive());
    // The cast drops the fraction instead of rounding, so an estimate of 47.9 must read 47%.
    EXPECT_EQ(results->m_ChallengePercentage->text(), std::to_string(static_cast<int>(estimate)) + "%");
    // The same match at the same moment: the same text.
    const std::string first = results->m_ChallengePercentage->text();
    results->Show({args});
    EXPECT_EQ(results->m_ChallengePercentage->text(), first);
    results->OnConfirmClick();
    EXPECT_FALSE(results->IsActive());
    EXPECT_TRUE(completed->IsActive());
    EXPECT_EQ(completed->resultsArgs(), args);
}

TEST_F(DailyRewardTest, TheResultsPopupStaysClosedWithoutTheGameEndsArguments)
{
    results->Show({std::string("not the results")});
    EXPECT_FALSE(results->IsActive());
    EXPECT_TRUE(log.Contains("Show needs the results of the daily challenge"));
    results->Show({});
    EXPECT_FALSE(results->IsActive());
}

TEST_F(DailyRewardTest, AStoredMultiplierFliesMultipliesIsCreditedAndConsumed)
{
    // Rule id 8 stands for index 8 / 8 = 1, where two multipliers are stored; the reward is
    // multiplied by one more than the count, hence x3.
    SetMultipliers({0, 2, 0, 0});
    progression.UpdateAvailableExperience(false);
    const std::int64_t before = progression.PlayerProgression().ExperienceTotal;
    completed->Show({ArgsFor(DailyGame(2, "8", {}, 100))});
    EXPECT_EQ(completed->multiplier(), 3);
    EXPECT_TRUE(completed->m_Banner->activeSelf());
    EXPECT_FALSE(completed->m_BannerMax->activeSelf());
    EXPECT_EQ(completed->m_MultiplierLabel->text(), "x3");
    EXPECT_EQ(Reward(), "+100");
    EXPECT_EQ(completed->m_ChallengeReward->color(), ExperienceRewardPopup::kRewardGrey);
    // Claim at 0.8125 s, badge in 0.35 s, 0.5 s wait, 0.5 s flight.
    Run(0.8125 + 0.35 + 0.5 + 0.25);
    // The flight starts at 0.8125 + 0.35 + 0.5 = 1.6625 s and lands at 2.1625 s. At about 1.93 s
    // it is roughly halfway, so the text still holds the plain reward.
    EXPECT_EQ(Reward(), "+100");
    EXPECT_EQ(StoredCount(1), 2) << "nothing is consumed before the credit";
    // Moves past the landing at 2.1625 s, which turns the text red and into 100 x 3; the credit
    // and the emptied count are checked after a further 0.6 s.
    Run(0.3);
    EXPECT_EQ(Reward(), "+300");
    EXPECT_TRUE(Red());
    Run(0.6);
    EXPECT_EQ(progression.PlayerProgression().ExperienceTotal - before, 300);
    EXPECT_EQ(StoredCount(1), 0);
    EXPECT_TRUE(log.Contains("Consuming 2 reward multipliers for challenge 1"));
    // The store holds it (not only the cached player).
    Database::UserPtr fresh = store->FindUser(store->GetLocalUserId());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->landoraBoardData()->dailyMultipliers().at(1), 0);
}

TEST_F(DailyRewardTest, TheBadgeFollowsTheStoredCount)
{
    struct Case
    {
        std::vector<std::int32_t> counts;
        std::string ruleId;
        int m;
        bool banner, bannerMax;
    };
    // The multiplier is the stored count plus one: no badge at 1, the plain banner from 2 to 4,
    // the max banner at 5. Rule id 80 gives index 10, outside the four counts, and yields 0 with
    // no badge.
    const Case cases[] = {
        {{0, 0, 0, 0}, "8", 1, false, false},  {{0, 1, 0, 0}, "8", 2, true, false},
        {{0, 3, 0, 0}, "8", 4, true, false},   {{0, 4, 0, 0}, "8", 5, false, true},
        {{0, 2, 0, 0}, "80", 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m);
        SetMultipliers(c.counts);
        completed->Show({ArgsFor(DailyGame(3, c.ruleId, {}, 100))});
        EXPECT_EQ(completed->multiplier(), c.m);
        EXPECT_EQ(completed->m_Banner->activeSelf(), c.banner);
        EXPECT_EQ(completed->m_BannerMax->activeSelf(), c.bannerMax);
        completed->Dismiss();
    }
    // Out of range: nothing multiplied, nothing consumed.
    SetMultipliers({0, 2, 0, 0});
    completed->Show({ArgsFor(DailyGame(4, "80", {}, 100))});
    Run(4);
    // A multiplier of 0 does not wipe the reward: after the whole sequence the plain 100 is still
    // shown and the two stored at index 1 are left alone.
    EXPECT_EQ(Reward(), "+100");
    EXPECT_EQ(StoredCount(1), 2);
}

TEST_F(DailyRewardTest, TheHintIconsFollowTheGamesAllowance)
{
    auto game = DailyGame(5, "8");
    // DailyGame leaves the rules' hint list empty here, so the icons have to come from the list
    // set on the game. AutoNotes carries a 3 but a false flag and still shows its off icon: the
    // flag decides, not the number.
    game->SetGameHints(std::make_shared<HintList>(
        HintList{Data::Hint(T::AutoNotes, false, 3), Data::Hint(T::SecondChance, true, 1)}));
    completed->Show({ArgsFor(game)});
    EXPECT_FALSE(completed->m_AutonotesOn->activeSelf());
    EXPECT_TRUE(completed->m_AutonotesOff->activeSelf());
    EXPECT_TRUE(completed->m_SecondChanceOn->activeSelf());
    EXPECT_FALSE(completed->m_SecondChanceOff->activeSelf());
}

TEST_F(DailyRewardTest, TheBarStepsFollowTheLevelsGained)
{
    // Level 1 spans 40, level 2 70, level 3 88 (the curve of the board).
    struct Case
    {
        int reward;
        std::vector<int> levels;
        const char* label;
        bool celebrated;
    };
    // Rewards start from zero experience. 50 fills the 40 of level 1 and leaves 10 of 70; 200
    // passes 40 + 70 + 88 = 198 and leaves 2 of level 4's 100.
    const Case cases[] = {
        {20, {1}, "20/40", false},
        {50, {1, 2}, "10/70", true},
        {200, {1, 2, 3, 4}, "2/100", true},
    };
    std::int64_t gameId = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reward);
        // Back to no experience.
        store->GetUser()->SetLandoraBoardData(std::nullopt);
        ProgressionSystem fresh;
        fresh.Init();
        // The popup is pointed at this loop-local system, so the shared one is put back before the
        // iteration ends.
        completed->SetProgressionSystem(&fresh);
        celebration->told.clear();
        completed->Show({ArgsFor(DailyGame(gameId++, "8", {}, c.reward))});
        Run(0.8125 + 0.5 + 0.5 + 4);
        EXPECT_EQ(completed->drawnLevels(), c.levels);
        EXPECT_EQ(completed->m_PlayerExp->text(), c.label);
        EXPECT_EQ(completed->m_PlayerLevel->text(), std::to_string(c.levels.back()));
        if (c.celebrated)
        {
            // Several levels gained at once still give one celebration. For 200 it gets 4 and 3:
            // the level reached and the one just below it, not the level the player started from.
            ASSERT_EQ(celebration->told.size(), 1u);
            EXPECT_EQ(celebration->told[0].first, c.levels.back());
            EXPECT_EQ(celebration->told[0].second, c.levels.back() - 1);
        }
        else
            EXPECT_TRUE(celebration->told.empty());
        // The button is shown at the end either way.
        EXPECT_FLOAT_EQ(completed->m_ConfirmButton->transform()->localScale().x, 1.0f);
        completed->SetProgressionSystem(&progression);
        completed->Dismiss();
    }
}

TEST_F(DailyRewardTest, NothingCreditedIsOneHalfSecondStep)
{
    completed->Show({ArgsFor(DailyGame(20, "8", {}, 0))});
    // Claim at 0.8125 s, bar 0.5 s later, the drop 0.5 s, one step of 0.5 s.
    Run(0.8125 + 0.5 + 0.5 + 0.45);
    // The single step runs from 1.8125 s to 2.3125 s. The clock is now at about 2.28 s, so the
    // button must still be hidden; the next run goes past the end.
    EXPECT_FLOAT_EQ(completed->m_ConfirmButton->transform()->localScale().x, 0.0f);
    Run(0.1 + 0.5);
    EXPECT_EQ(completed->drawnLevels(), std::vector<int>{1});
    EXPECT_GT(completed->m_ConfirmButton->transform()->localScale().x, 0.9f);
}

TEST_F(DailyRewardTest, ConfirmClosesAndOpensTheMatchScreenWithTheRecord)
{
    ResultsArgsPtr args = ArgsFor(DailyGame(21, "8", {}, 20));
    completed->Show({args});
    Run(4);
    completed->OnConfirmClick();
    Run(0.3);
    EXPECT_FALSE(completed->IsActive());
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().first, GameScreenID::MATCH_SCREEN);
    EXPECT_EQ(opened.back().second, args);
    EXPECT_EQ(std::dynamic_pointer_cast<ResultsArgs>(opened.back().second)->state,
              ResultsState::DAILY_CHALLENGE_END);
}

TEST_F(DailyRewardTest, ASecondClaimStartOnlyShowsTheButton)
{
    // A bare member (no layout): the steps run without their elements.
    auto* popup = CreateUIObject("Replayable", canvas)->AddComponent<ReplayablePopup>();
    popup->SetProgressionSystem(&progression);
    const std::int64_t before = progression.PlayerProgression().ExperienceTotal;
    popup->Show({ArgsFor(DailyGame(30, "8", {}, 20))});
    Run(3);
    EXPECT_TRUE(popup->claimed());
    EXPECT_EQ(progression.PlayerProgression().ExperienceTotal - before, 20);
    // The popup is already claimed, so running the claim again must leave the total at 20 above
    // the start, not 40.
    popup->StartClaim();
    Run(3);
    EXPECT_EQ(progression.PlayerProgression().ExperienceTotal - before, 20);
}
