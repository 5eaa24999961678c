// The daily cards and the daily popup: the multiplier badge, the layouts, the
// hint icons, one tap per binding, the reset countdown and the fade-in on
// the virtual clock, over a local store on a temporary folder.

#include "DailyTestKit.h"

#include "challenges/DailyChallenges.h"
#include "foundation/Global.h"
#include "online/tests/ServiceFakes.h"
#include "platform/ui/UI.h"
#include "shell/lessons/FTUE.h"

#include <vector>

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;
using Status = Game::VisualStatus;

TEST_F(DailyChallengeTest, TheBadgeShowsTheMultiplierAtTheRulesIndex)
{
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> counts;
        std::string ruleId;
        bool havePlayerBoard;
        const char* badge; // nullptr: hidden
    };
    // The badge reads one more than the stored count: 1 gives "x2", 2 gives "x3", and 0 hides it.
    // Rules "8" read entry 1, the only one that is ever non-zero, so reading another entry would
    // show up. Rules "40" fall outside the four entries and must hide the badge.
    const std::vector<Case> cases = {
        {"stored 0", {0, 0, 0, 0}, "8", true, nullptr}, {"stored 1", {0, 1, 0, 0}, "8", true, "x2"},
        {"stored 2", {0, 2, 0, 0}, "8", true, "x3"},    {"index outside", {0, 2, 0, 0}, "40", true, nullptr},
        {"no board", {}, "8", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The last case removes the board data altogether, which differs from a board whose counts
        // are all zero.
        if (c.havePlayerBoard)
            SetMultipliers(c.counts);
        else
            store->GetUser()->SetLandoraBoardData(std::nullopt);
        DailyChallenge* card = Card();
        ASSERT_NE(card, nullptr);
        // Created first: the creation index (0) differs from the rules' (1).
        card->SetProperties(0, DailyGame(10, c.ruleId));
        EXPECT_EQ(card->m_MultiplierParent->activeSelf(), c.badge != nullptr);
        if (c.badge)
        {
            EXPECT_EQ(card->m_MultiplierLabel->text(), c.badge);
        }
        // The reward stays 120 in every case, so the multiplier shows only in the badge and is not
        // worked into this number.
        EXPECT_EQ(card->m_RewardLabel->text(), "120");
        Platform::Destroy(card->gameObject());
    }
}

TEST_F(DailyChallengeTest, TheLayoutFollowsTheListStatus)
{
    DailyChallenge* card = Card();
    ASSERT_NE(card, nullptr);
    // Switched on beforehand so that the first case, NEW, proves that SetState turns the button
    // off.
    card->m_ResumeBtn->SetActive(true);
    struct Case
    {
        Status status;
        bool done, open, resume, rewards, hints, completed;
    };
    // Six statuses share three layouts: NEW alone, RESUME with COMPLETE_UNSEEN, and the other
    // three as done. One card runs through the rows in order, so a part left on by an earlier
    // layout fails a later row.
    const Case cases[] = {
        {Status::NEW, false, true, false, true, true, false},
        {Status::RESUME, false, true, true, false, true, false},
        {Status::COMPLETE_UNSEEN, false, true, true, false, true, false},
        {Status::WAITING, true, false, false, false, false, true},
        {Status::COMPLETE_SEEN, true, false, false, false, false, true},
        {Status::HIDDEN, true, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.status));
        card->SetState(static_cast<int>(c.status));
        EXPECT_EQ(card->m_DoneBg->activeSelf(), c.done);
        EXPECT_EQ(card->m_ResumeBg->activeSelf(), c.open);
        EXPECT_EQ(card->m_ResumeBtn->activeSelf(), c.resume);
        EXPECT_EQ(card->m_RewardsParent->activeSelf(), c.rewards);
        EXPECT_EQ(card->m_AutonotesParent->activeSelf(), c.hints);
        EXPECT_EQ(card->m_CompletedLabel->gameObject()->activeSelf(), c.completed);
        EXPECT_TRUE(card->m_PlayBtn->gameObject()->activeSelf());
    }
}

TEST_F(DailyChallengeTest, HintIconsShowWhatTheRulesAllow)
{
    using T = Data::Hint::EHintType;
    DailyChallenge* card = Card();
    ASSERT_NE(card, nullptr);
    // Auto-notes allowed, second chance named but not enabled.
    card->SetProperties(
        0, DailyGame(11, "0", {Data::Hint(T::AutoNotes, true, 3), Data::Hint(T::SecondChance, false, 1)}));
    // A hint that is named but not enabled must look the same as one that is missing: the off icon
    // shows and the on icon is hidden.
    EXPECT_TRUE(card->m_AutoNotesOn->activeSelf());
    EXPECT_FALSE(card->m_AutoNotesOff->activeSelf());
    EXPECT_FALSE(card->m_SecondChanceOn->activeSelf());
    EXPECT_TRUE(card->m_SecondChanceOff->activeSelf());
    // No hint at all: both off.
    card->SetProperties(0, DailyGame(12, "0"));
    // The same card showed auto-notes as on a moment ago, so this also checks that a new game
    // clears the old icons.
    EXPECT_FALSE(card->m_AutoNotesOn->activeSelf());
    EXPECT_TRUE(card->m_AutoNotesOff->activeSelf());
    // Without the optional second-chance icons the card still refreshes.
    card->m_SecondChanceOn = nullptr;
    card->m_SecondChanceOff = nullptr;
    // Auto-notes are on again here, after being off for game 12, so the check below passes only if
    // the refresh really ran with the null icons.
    card->SetProperties(0, DailyGame(13, "0", {Data::Hint(T::AutoNotes, true, 3)}));
    EXPECT_TRUE(card->m_AutoNotesOn->activeSelf());
}

TEST_F(DailyChallengeTest, BoundTwiceOneTapGivesOneCallWithTheId)
{
    DailyChallenge* card = Card();
    ASSERT_NE(card, nullptr);
    std::vector<std::int64_t> calls;
    card->SetResumeAction([&](std::int64_t id) { calls.push_back(id); });
    auto game = DailyGame(77, "0");
    card->SetProperties(0, game);
    // Binding the same game again must replace the first click handler. If handlers piled up, the
    // single tap below would record 77 twice.
    card->SetProperties(0, game);
    card->m_PlayBtn->onClick().Invoke();
    EXPECT_EQ(calls, std::vector<std::int64_t>{77});
    // The resume button runs the same action as the play button, so the list grows by exactly one
    // more 77.
    card->m_ResumeBtn->GetComponent<Button>()->onClick().Invoke();
    EXPECT_EQ(calls, (std::vector<std::int64_t>{77, 77}));
}

TEST_F(DailyChallengeTest, ARefreshWithoutAGameChangesNothing)
{
    DailyChallenge* card = Card();
    ASSERT_NE(card, nullptr);
    card->m_RewardLabel->SetText("kept");
    // No SetProperties call came first, so the card has no game; a refresh that went on anyway
    // would overwrite the marker text.
    card->Refresh();
    EXPECT_EQ(card->m_RewardLabel->text(), "kept");
}

namespace
{
// Places a popup with four cards under a popup manager, with a fake match system supplying the
// time left. The popup is switched off before the manager is added, so it starts hidden and each
// test shows it itself.
class DailyPopupTest : public DailyChallengeTest
{
  protected:
    DailyPopupTest()
    {
        GameObject* managerObject = CreateUIObject("PopupManager", canvas);
        GameObject* p = engine.Instantiate(std::string(DailyTemplates::kPopup), managerObject);
        p->SetActive(false);
        managerObject->AddComponent<PopupManager>();
        Frames(1);
        popup = p->GetComponent<DailyChallengePopup>();
        popup->SetMatchSystem(&matches);
        for (int i = 0; i < 4; ++i)
        {
            DailyChallenge* card = Card(popup->m_ChallengeParent.get());
            // Card i gets game 100 + i and rules 8 * i, that is "0", "8", "16" and "24", so no two
            // cards share a game or rules.
            card->SetProperties(i, DailyGame(100 + i, std::to_string(8 * i)));
            cards.push_back(card);
        }
    }
    // Steps whole frames up to the time after Show.
    void RunTo(double seconds)
    {
        // Targets are absolute times, not steps: RunTo(0.15) runs 9 frames, and RunTo(0.36) after
        // it runs 13 more, to frame 22. The small margin absorbs rounding in the summed sixtieths,
        // which could otherwise add a frame when a target falls exactly on one.
        while (m_Elapsed + 1e-9 < seconds)
        {
            Frames(1);
            m_Elapsed += 1.0 / 60.0;
        }
    }
    Sudoku::Testing::FakeMatchSystem matches;
    DailyChallengePopup* popup = nullptr;
    std::vector<DailyChallenge*> cards;
    double m_Elapsed = 0;
};
} // namespace

TEST_F(DailyPopupTest, TheCountdownShowsHoursAndMinutesAndRefreshesAfterAMinute)
{
    // 125 minutes are two full hours and 5 minutes over, hence "2h 5m".
    matches.resetLeft = TimeSpan::FromMinutes(125);
    popup->Show({});
    EXPECT_EQ(popup->m_TimeLabel->text(), "New challenges in 2h 5m");
    // Changed while the popup is open: the label must keep the old text at 59 s and pick up the
    // new value only with the refresh after a minute. The extra 0.05 s leaves a few frames for
    // that refresh to run. With no time left, dashes stand in for the numbers.
    matches.resetLeft = TimeSpan::FromSeconds(0);
    RunTo(59);
    EXPECT_EQ(popup->m_TimeLabel->text(), "New challenges in 2h 5m");
    RunTo(60.05);
    EXPECT_EQ(popup->m_TimeLabel->text(), "New challenges in -h -m");
}

TEST_F(DailyPopupTest, CardsFadeInOneAfterAnotherAndHoldTheirButtonsUntilTheEnd)
{
    // A lesson controller without lesson screens: each offer is logged.
    CreateUIObject("FTUE", canvas)->AddComponent<FTUE>()->Init();
    const char* offered = "Lesson 'Challenges' has no screen";
    popup->Show({});
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->Cards().size(), 4u);
    // Checked before any frame runs, so Show itself must make the cards transparent and lock both
    // buttons; otherwise they would flash up or take a tap before the fade.
    for (DailyChallenge* c : cards)
    {
        EXPECT_FLOAT_EQ(c->CanvasGroup()->alpha(), 0.0f);
        EXPECT_FALSE(c->PlayBtn()->interactable());
        EXPECT_FALSE(c->m_ResumeBtn->GetComponent<Button>()->interactable());
    }
    // Card i is fully in at 0.35 + 0.1 i s and not yet started before 0.1 + 0.1 i s.
    RunTo(0.15);
    // At 0.15 s card 0, which starts at 0.1 s, is partly in, while card 1 waits until 0.2 s.
    EXPECT_GT(cards[0]->CanvasGroup()->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(cards[1]->CanvasGroup()->alpha(), 0.0f);
    RunTo(0.36);
    EXPECT_FLOAT_EQ(cards[0]->CanvasGroup()->alpha(), 1.0f);
    EXPECT_LT(cards[3]->CanvasGroup()->alpha(), 0.01f);
    RunTo(0.5);
    // Half a second in, the popup still counts as animating, so this call must leave it open and
    // the buttons locked.
    popup->Dismiss();
    EXPECT_TRUE(popup->gameObject()->activeSelf()) << "dismiss is refused while the cards fade in";
    EXPECT_TRUE(popup->animating());
    EXPECT_FALSE(cards[0]->PlayBtn()->interactable());
    EXPECT_EQ(log.Count(offered), 0u);
    RunTo(0.6);
    // The popup's own fade is over by 0.6 s, although card 3 runs from 0.4 to 0.65 s. Buttons and
    // lesson follow the popup's end, not the last card's.
    EXPECT_FALSE(popup->animating());
    EXPECT_EQ(log.Count(offered), 1u) << "the lesson is offered once, when the fade ends";
    for (DailyChallenge* c : cards)
        EXPECT_TRUE(c->PlayBtn()->interactable());
    // The last card, started at 0.4 s, is still coming in after the fade's end.
    EXPECT_LT(cards[3]->CanvasGroup()->alpha(), 1.0f);
    // Frame 41, at about 0.683 s, is the first at or past this target and lies beyond card 3's end
    // at 0.65 s.
    RunTo(0.67);
    for (DailyChallenge* c : cards)
        EXPECT_FLOAT_EQ(c->CanvasGroup()->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(popup->m_HelpIcon->transform()->localScale().x, 1.0f);
    // With the fade over, the same call now closes the popup at once, without another frame.
    popup->Dismiss();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(DailyPopupTest, TheFactoryPutsCardsIntoThePopup)
{
    DailyCardFactory factory;
    // The factory is not handed the popup, so it has to find the card parent by itself.
    EXPECT_EQ(factory.CardsParent(), popup->m_ChallengeParent.get());
    IDailyChallengeCard* card = factory.CreateCard(factory.CardsParent());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->cardObject()->parent(), popup->m_ChallengeParent.get());
}

TEST_F(DailyPopupTest, TheRewardNoticeReadsTheLiteralText)
{
    GameObject* g = Make(DailyTemplates::kRewardsPopup);
    auto* notice = g->GetComponent<DailyMatchRewardsPopup>();
    ASSERT_NE(notice, nullptr);
    // The test sets no text, so the notice must fill its label when it is created. The amount is
    // read from Global, so only the wording is fixed here.
    EXPECT_EQ(notice->m_RewardLabel->text(),
              "You Received " + std::to_string(Global::GetMOTDReward()) + " Koins!");
}
