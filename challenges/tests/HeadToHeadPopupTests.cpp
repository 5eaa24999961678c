// The head-to-head result popups over the app's progression on a local
// store, with the lesson controller and a celebration that closes at once:
// each entrance timeline, what each confirm credits and where it leads, and
// the win and tie rewards credited once per match.

#include "DailyTestKit.h"
#include "RewardPopupKit.h"

#include "board/ProgressionSystem.h"
#include "board/ui/BoardPopups.h"
#include "challenges/HeadToHeadPopups.h"
#include "challenges/HeadToHeadTemplates.h"
#include "data/GamePlayerProfile.h"
#include "platform/ui/UI.h"
#include "shell/lessons/FTUE.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/widgets/WidgetTemplates.h"

#include <cmath>

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// Puts the four result popups, the lesson controller and a progression on top of the daily
// challenge fixture. The constructor builds the world and looks the popups up; each test then
// shows a popup, lets frames pass with Run, presses the confirm button with Tap and compares
// experience, opened screens and the log.
class HeadToHeadPopupTest : public DailyChallengeTest
{
  protected:
    HeadToHeadPopupTest()
    {
        // Registration comes before world.Build, which is given template names, and before the
        // FTUE template is instantiated.
        RegisterWidgetTemplates(engine);
        RegisterLessonTemplates(engine);
        HeadToHeadTemplates::Register(engine);
        world.Build(engine, canvas,
                    {HeadToHeadTemplates::kCompletedPopup, HeadToHeadTemplates::kWonPopup,
                     HeadToHeadTemplates::kTiePopup, HeadToHeadTemplates::kLostPopup});
        celebration = world.celebration;
        if (GameObject* ftue = engine.Instantiate("FTUE", canvas))
        {
            ftue->SetName("FTUE");
            ftue->GetComponent<FTUE>()->Init();
        }
        progression.Init();
        Frames(1);
        using PT = BasePopup::PopupType;
        completed = PopupOf<HeadToHeadCompletedPopup>(PT::H2H_COMPLETED);
        won = PopupOf<HeadToHeadWonPopup>(PT::H2H_WON);
        tie = PopupOf<HeadToHeadTiePopup>(PT::H2H_TIE);
        lost = PopupOf<HeadToHeadLosePopup>(PT::H2H_LOST);
        // A popup that was not found is skipped here, since a constructor cannot use gtest's fatal
        // assertions. The first test asserts that none of them is null.
        for (HeadToHeadPopup* p :
             {static_cast<HeadToHeadPopup*>(completed), static_cast<HeadToHeadPopup*>(won),
              static_cast<HeadToHeadPopup*>(tie), static_cast<HeadToHeadPopup*>(lost)})
            if (p)
                p->SetProgressionSystem(&progression);
    }
    // A test may end while an animation is still running. This body runs before the fixture's
    // members are destroyed, so no tween is left that could act on them.
    ~HeadToHeadPopupTest() override { Tween::CancelAll(); }

    // Gives null both when no popup of the type exists and when the one found is of another class.
    // The PopupManager itself must exist by then.
    template <class P> P* PopupOf(BasePopup::PopupType type)
    {
        return dynamic_cast<P*>(PopupManager::Instance()->FindPopup(type));
    }
    // A regular match of the rules' rewards, with its game, in the store.
    ResultsArgsPtr Match(std::int64_t gameId, int reward = 40, int winReward = 90)
    {
        // The number names both records: Match(3, 20, 30) makes challenge "h2h-3" with game 3,
        // which the store later finds as FindGame(3). Scenarios that expect a fresh credit need a
        // number not yet used in the same test.
        auto match = std::make_shared<Challenge>();
        match->SetId("h2h-" + std::to_string(gameId));
        match->SetChallengeType(ChallengeType::REGULAR);
        ChallengeRules rules;
        rules.Reward = reward;
        rules.WinReward = winReward;
        match->SetChallengeRules(rules);
        auto game = std::make_shared<Game>();
        game->SetId(gameId);
        // Match and game are linked in both directions before the game goes into the store.
        match->SetGame(game);
        game->SetChallenge(match);
        store->UpdateGame(game);
        // The fixture keeps the match too, so it outlives arguments that a test passes as a
        // temporary.
        m_Matches.push_back(match);
        auto args = std::make_shared<ResultsArgs>(ResultsState::WAITINGFROMGAME);
        args->fromGame = true;
        args->game = game;
        args->challenge = match;
        args->opponentId = "opp";
        return args;
    }
    // Converts seconds to frames at 60 a second and adds one, so a step due exactly at that time
    // has happened: Run(0.5) is 31 frames. The extra frames add up over several calls: 0.3 and
    // then 0.5 make 19 + 31 = 50 frames, about 0.83 s.
    void Run(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }
    std::int64_t Experience() { return progression.PlayerProgression().ExperienceTotal; }
    // Invokes the click event directly, with no pointer or hit test between. A tap therefore
    // reaches the popup even during its entrance, and the popup itself has to ignore it.
    void Tap(HeadToHeadPopup* p) { p->m_ConfirmButton->onClick().Invoke(); }
    FTUEHouses* Houses() { return canvas->GetComponentInChildren<FTUEHouses>(true); }

    ProgressionSystem progression;
    RewardPopupWorld world;
    // A reference into world, so it has to be declared after it: members are initialised in order
    // of declaration.
    std::vector<std::pair<GameScreenID, ScreenArgsPtr>>& opened = world.opened;
    FakeLevelUp* celebration = nullptr;
    HeadToHeadCompletedPopup* completed = nullptr;
    HeadToHeadWonPopup* won = nullptr;
    HeadToHeadTiePopup* tie = nullptr;
    HeadToHeadLosePopup* lost = nullptr;
};
} // namespace

TEST_F(HeadToHeadPopupTest, EachPopupNeedsTheMatchResultsToShow)
{
    for (BasePopup* p : std::initializer_list<BasePopup*>{completed, won, tie, lost})
    {
        ASSERT_NE(p, nullptr);
        // Two bad inputs for each popup: an argument of the wrong type, then an empty list. Both
        // must leave the popup inactive.
        p->Show({std::string("not the results")});
        EXPECT_FALSE(p->IsActive());
        p->Show({});
        EXPECT_FALSE(p->IsActive());
    }
    EXPECT_TRUE(log.Contains("HeadToHeadWonPopup needs the match's results arguments: not shown"));
}

TEST_F(HeadToHeadPopupTest, CompletedCreditsOnceThenTheLessonThenTheBarThenTheMatchScreen)
{
    // The win reward stays at its default of 90, so "+20" shows that this popup uses the plain
    // reward.
    ResultsArgsPtr args = Match(1, 20);
    const std::int64_t before = Experience();
    completed->Show({args});
    EXPECT_EQ(completed->m_ChallengeReward->text(), "+20");
    EXPECT_FLOAT_EQ(completed->m_RaysParent->alpha(), 0.0f);
    // 25 frames, enough for a fade that needs about 20.
    Run(0.4);
    EXPECT_FLOAT_EQ(completed->m_RaysParent->alpha(), 1.0f); // 0.33 s fade
    Tap(completed);
    Tap(completed); // once
    // The credit is made at the tap itself, before another frame runs, and two taps give 20, not
    // 40.
    EXPECT_EQ(Experience() - before, 20);
    // The drop (0.5 s), then the unseen "Houses" lesson holds the bar.
    Run(0.6);
    FTUEHouses* houses = Houses();
    ASSERT_NE(houses, nullptr);
    EXPECT_TRUE(houses->gameObject()->activeSelf());
    EXPECT_TRUE(completed->drawnLevels().empty());
    // Two more seconds change nothing: the bar waits for the lesson's OK and not for a timer.
    Run(2);
    EXPECT_TRUE(completed->drawnLevels().empty());
    EXPECT_TRUE(opened.empty());
    // The lesson's OK (marks it seen).
    Button* ok = Find(houses->gameObject(), "Content/OK")->GetComponentInChildren<Button>(true);
    ASSERT_NE(ok, nullptr);
    ok->onClick().Invoke();
    EXPECT_EQ(completed->drawnLevels().size(), 1u); // the bar starts at the OK
    Run(1.5);
    EXPECT_FALSE(completed->IsActive());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, GameScreenID::MATCH_SCREEN);
    // The match screen receives the very arguments the popup was shown with, not a copy.
    EXPECT_EQ(opened[0].second, args);
    EXPECT_EQ(args->state, ResultsState::WAITINGFROMGAME);
    EXPECT_EQ(Experience() - before, 20);

    // With the lesson seen the bar follows the drop at once.
    opened.clear();
    // A new match, so the first one's state plays no part. The count of drawn levels is 1 again
    // and not 2: the list starts afresh for this showing.
    completed->Show({Match(2, 10)});
    Tap(completed);
    Run(0.6);
    EXPECT_FALSE(houses->gameObject()->activeSelf());
    EXPECT_EQ(completed->drawnLevels().size(), 1u);
    Run(1.5);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(HeadToHeadPopupTest, WonRunsItsEntranceCreditsTheWinOncePerMatchAndClosesAfterItsButtons)
{
    // The rewards differ, so the "+30" below can only be the win reward.
    ResultsArgsPtr args = Match(3, 20, 30);
    const std::int64_t before = Experience();
    // Read before Show, which moves the mascot down at once; afterwards the resting height could
    // no longer be read.
    const float home = won->m_MrLandora->transform()->localPosition().y;
    won->Show({args});
    EXPECT_EQ(won->m_ChallengeReward->text(), "+30");
    EXPECT_LT(won->m_MrLandora->transform()->localPosition().y, home);
    EXPECT_TRUE(won->animating());
    EXPECT_FLOAT_EQ(won->m_Bg->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(won->m_TitleObj->transform()->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(won->m_ButtonsParent->alpha(), 0.0f);
    // The entrance runs in stages. At 0.3 s the background is in while the season points have not
    // begun to grow.
    Run(0.3);
    EXPECT_FLOAT_EQ(won->m_Bg->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(won->m_SeasonPoints->transform()->localScale().x, 0.0f);
    Run(0.5); // 0.8 s: the title in, the mascot back up
    EXPECT_FLOAT_EQ(won->m_TitleObj->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(won->m_MrLandora->transform()->localPosition().y, home);
    EXPECT_FLOAT_EQ(won->m_ExpCanvasGroup->alpha(), 0.0f);
    // Nothing is credited yet at about 0.83 s; the claim comes with the experience group, checked
    // below.
    EXPECT_EQ(Experience(), before);
    Tap(won); // ignored during the entrance
    Run(0.5); // 1.3 s: the claim
    EXPECT_FLOAT_EQ(won->m_ExpCanvasGroup->alpha(), 1.0f);
    // The win is credited by the timeline itself: the one tap so far was ignored.
    EXPECT_EQ(Experience() - before, 30);
    EXPECT_TRUE(args->game->resultRewardClaimed());
    // The claim is checked on the game in the arguments and on the one the store returns for id 3,
    // because the store is what a later showing in the app would read.
    EXPECT_TRUE(store->FindGame(3)->resultRewardClaimed());
    Tap(won); // still before the buttons
    EXPECT_TRUE(won->IsActive());
    // About 1.9 s in, the entrance still runs, so taps remain without effect.
    Run(0.5);
    EXPECT_TRUE(won->animating());
    Run(2);
    EXPECT_FALSE(won->animating());
    EXPECT_FLOAT_EQ(won->m_ButtonsParent->alpha(), 1.0f);
    // The first tap starts the closing; the second must not disturb it.
    Tap(won);
    Tap(won);
    Run(0.3);
    EXPECT_FALSE(won->IsActive());
    EXPECT_TRUE(opened.empty()); // the match screen stays

    // The next COMPLETE fill opens it again: the bar is drawn, nothing credited.
    won->Show({args});
    // The claimed mark on the game stops a second credit: the total gain stays 30, not 60.
    Run(4);
    EXPECT_FALSE(won->animating());
    EXPECT_EQ(Experience() - before, 30);
    EXPECT_TRUE(log.Contains("was credited before"));
}

TEST_F(HeadToHeadPopupTest, TieAndLostIgnoreTapsDuringTheirRevealAndActOnTheFirstAfter)
{
    const std::int64_t before = Experience();
    ResultsArgsPtr tieArgs = Match(4, 20);
    tie->Show({tieArgs});
    EXPECT_FLOAT_EQ(tie->m_Line->transform()->localScale().x, 0.0f);
    Run(0.6);
    EXPECT_FLOAT_EQ(tie->m_Line->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(tie->animating());
    Tap(tie);
    // Unlike the win, a tie credits only when confirmed, so an ignored tap leaves the experience
    // as it was.
    EXPECT_EQ(Experience(), before);
    // 37 frames and 13 more make about 0.83 s, past the end of the reveal.
    Run(0.2); // 0.8 s
    EXPECT_FALSE(tie->animating());
    Tap(tie);
    Tap(tie);
    // The accepted tap credits the plain reward of 20; the second adds nothing.
    EXPECT_EQ(Experience() - before, 20);
    Run(1.5);
    EXPECT_FALSE(tie->IsActive());
    // 20 points do not reach the next level here, so the celebration was not called.
    EXPECT_TRUE(celebration->told.empty());
    // Again for the same match: nothing more.
    tie->Show({tieArgs});
    Run(0.8);
    Tap(tie);
    Run(1.5);
    EXPECT_FALSE(tie->IsActive());
    EXPECT_EQ(Experience() - before, 20);

    // The popup shows "+20" although a loss credits nothing; the unchanged total below proves it.
    lost->Show({Match(5, 20)});
    EXPECT_EQ(lost->m_ChallengeReward->text(), "+20");
    Run(0.5);
    // At about 0.5 s the reveal still runs and the tap is ignored. The tap at about 0.83 s closes
    // the popup within the call, with no frames between.
    Tap(lost);
    EXPECT_TRUE(lost->IsActive());
    Run(0.3);
    Tap(lost);
    EXPECT_FALSE(lost->IsActive());
    EXPECT_EQ(Experience() - before, 20); // nothing for a loss
    EXPECT_TRUE(log.Contains("HeadToHeadLosePopup closed"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(HeadToHeadPopupTest, ATieThatRaisesTheLevelCelebratesThenCloses)
{
    const int level = progression.PlayerProgression().Level;
    // 400 points are enough to pass at least one level; the test does not fix how many.
    tie->Show({Match(6, 400)});
    Run(0.8);
    Tap(tie);
    // Leaves time for the bar to fill, the celebration to open and close, and the popup to follow.
    Run(6);
    ASSERT_EQ(celebration->told.size(), 1u);
    EXPECT_GT(celebration->told[0].first, level);
    // The celebration is told the new level and the number of levels gained: from level 1 to level
    // 3 it would get 3 and 2.
    EXPECT_EQ(celebration->told[0].second, celebration->told[0].first - level);
    EXPECT_FALSE(tie->IsActive());
}
