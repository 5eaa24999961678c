// The championship tab: eight cards in rules order with the filler last
// across rebuilds, the wait for exactly eight unexpired rules, offline mode
// without consent, the season closing while shown, the header texts, the
// empty bar of a season without days and the next-season countdown; then
// the tab against the real client on an in-process core.

#include "ChampionshipTestKit.h"

#include "online/IServiceProvider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"

#include <gtest/gtest.h>

namespace Sudoku::Tests
{
namespace
{

using State = NewChampionshipEntry::State;

// The tab is made here but not shown, so that each test can arrange the season first and then call
// Show itself.
class ChampionshipListViewTest : public ChampionshipTest
{
  public:
    void SetUp() override
    {
        ChampionshipTest::SetUp();
        StartApp();
        m_Tab = MakeTab();
    }
    // Changes the fake season without telling the tab, which notices at its next Show or frame. It
    // also resets rulesExpired, so a test that wants expired rules must set the flag after this
    // call.
    void GiveRules(std::vector<ChampionshipTypeRules> rules = EightRules())
    {
        Fake().season.rules = std::move(rules);
        Fake().season.rulesExpired = false;
    }
    // The container's children: card names in order, the filler last.
    std::vector<std::string> ContainerOrder() const
    {
        std::vector<std::string> names;
        Platform::GameObject* content = m_Tab->parts().championshipContainer;
        for (std::size_t i = 0; i < content->transform()->childCount(); ++i)
            names.push_back(content->transform()->GetChild(i)->gameObject()->name());
        return names;
    }
    // Looks at the object's own active flag and not at its parents; a null part counts as not
    // shown.
    bool Shown(Platform::GameObject* o) const { return o && o->activeSelf(); }

    ChampionshipListView* m_Tab = nullptr;
};

TEST_F(ChampionshipListViewTest, RepeatedShowKeepsEightCardsInRulesOrder)
{
    auto rules = EightRules();
    // Swapping two rules makes the order differ from the usual one, so cards sorted by anything
    // but their place in the list would fail the id check below.
    std::swap(rules[0], rules[5]);
    GiveRules(rules);
    for (int round = 0; round < 3; ++round)
    {
        m_Tab->Show("");
        Frame();
        ASSERT_FALSE(m_Tab->waitingForRules());
        ASSERT_EQ(m_Tab->entries().size(), 8u);
        const auto order = ContainerOrder();
        // Eight cards and the filler. Cards left over from an earlier Show would raise the count,
        // to 17 on the second round.
        ASSERT_EQ(order.size(), 9u);
        EXPECT_EQ(order.back(), "Filler");
        for (int i = 0; i < 8; ++i)
        {
            NewChampionshipEntry* card = m_Tab->EntryAt(i);
            EXPECT_EQ(order[i], card->gameObject()->name());
            EXPECT_EQ(card->rulesId(), rules[i].Id);
            EXPECT_EQ(card->champIdx(), i);
            EXPECT_EQ(card->state(), State::NEW);
        }
    }
    EXPECT_EQ(m_Tab->parts().seasonTitle->text(), "Season 12");
    EXPECT_EQ(m_Tab->parts().seasonDayCounter->text(), "Day 3 of 7");
    // The bar is the day over the total days, 3 / 7 or about 0.43, in step with the counter text.
    EXPECT_NEAR(m_Tab->parts().seasonBar->fillAmount(), 3.0f / 7.0f, 1e-5);
    EXPECT_TRUE(Shown(m_Tab->parts().seasonInfoParent));
    EXPECT_FALSE(Shown(m_Tab->parts().seasonOverParent));
    EXPECT_FALSE(Shown(m_Tab->parts().noConnection));
}

TEST_F(ChampionshipListViewTest, TheWaitGoesOnUntilEightUnexpiredRules)
{
    const std::vector<int> counts = {7, 9};
    for (int count : counts)
    {
        auto rules = EightRules();
        // 7 cuts off the last rule and 9 appends a copy of the first, so the count misses eight
        // from both sides. The tab still shows eight cards, each with its own offline part.
        rules.resize(count, rules[0]);
        GiveRules(rules);
        m_Tab->Show("");
        Frames(3);
        EXPECT_TRUE(m_Tab->waitingForRules()) << count;
        EXPECT_TRUE(Shown(m_Tab->parts().noConnection));
        ASSERT_EQ(m_Tab->entries().size(), 8u);
        for (NewChampionshipEntry* card : m_Tab->entries())
            EXPECT_TRUE(Shown(card->parts().noConnectionParent));
    }
    GiveRules();
    // Now the count is right and only the expiry holds the tab back. The flag is set after
    // GiveRules, which would clear it.
    Fake().season.rulesExpired = true;
    Frames(3);
    EXPECT_TRUE(m_Tab->waitingForRules());
    Fake().season.rulesExpired = false;
    // No second Show: the waiting tab checks the rules by itself and leaves offline mode within
    // one frame.
    Frame();
    EXPECT_FALSE(m_Tab->waitingForRules());
    EXPECT_FALSE(Shown(m_Tab->parts().noConnection));
    EXPECT_FALSE(Shown(m_Tab->EntryAt(0)->parts().noConnectionParent));
}

TEST_F(ChampionshipListViewTest, NoConsentStaysOfflineWithoutAWait)
{
    // Eight valid rules are ready, so the missing consent is the only thing that keeps the tab
    // offline; the two frames after Show would reveal a wait that starts late.
    GiveRules();
    SetConsent(false);
    m_Tab->Show("");
    Frames(2);
    EXPECT_FALSE(m_Tab->waitingForRules());
    EXPECT_TRUE(Shown(m_Tab->parts().noConnection));
    EXPECT_FALSE(Shown(m_Tab->parts().seasonInfoParent));
    ASSERT_EQ(m_Tab->entries().size(), 8u);
    // Offline cards are filled from their position: the last one, index 7, gets its difficulty
    // word and rules id 7.
    EXPECT_EQ(m_Tab->EntryAt(7)->parts().difficultyLabel->text(), "Lucky");
    EXPECT_EQ(m_Tab->EntryAt(7)->rulesId(), 7);
}

TEST_F(ChampionshipListViewTest, ASeasonClosingWhileShownGoesOfflineThenShowsTheClosedHeader)
{
    GiveRules();
    m_Tab->Show("");
    Frame();
    ASSERT_FALSE(m_Tab->waitingForRules());

    // The season closes under a tab that is already showing it. On the next frame the tab clears
    // the old season data once and goes back to waiting.
    Fake().season.closed = true;
    Frame();
    EXPECT_EQ(Fake().season.clears, 1);
    EXPECT_TRUE(m_Tab->waitingForRules());
    EXPECT_TRUE(Shown(m_Tab->parts().noConnection));

    // Fresh rules: the closed header, its countdown on the corrected server
    // time (the next season opens half an hour after its start).
    Fake().season.counter = 13;
    // The start lies 6 minutes back, so 30 - 6 = 24 minutes remain, shown as 0h24m.
    Fake().season.seasonStart = Fake().now + Platform::TimeSpan::FromMinutes(-6);
    // GiveRules leaves the closed flag set, so this frame has fresh rules for a closed season,
    // which must lead to the closed header and not to another clear.
    GiveRules();
    Frame();
    EXPECT_FALSE(m_Tab->waitingForRules());
    EXPECT_FALSE(Shown(m_Tab->parts().seasonInfoParent));
    EXPECT_TRUE(Shown(m_Tab->parts().seasonOverParent));
    // The title names the season before the counter: 13 gives Season 12.
    EXPECT_EQ(m_Tab->parts().seasonOverTitle->text(), "Season 12 is over");
    EXPECT_EQ(m_Tab->parts().nextSeasonCounter->text(), "0h24m");
    for (NewChampionshipEntry* card : m_Tab->entries())
        EXPECT_EQ(card->state(), State::SEASON_OVER);
    // Still 1 although the season stayed closed; a tab that cleared on every frame of a closed
    // season would throw away the fresh rules and never stop waiting.
    EXPECT_EQ(Fake().season.clears, 1);
}

TEST_F(ChampionshipListViewTest, ASeasonWithoutDaysHasAnEmptyBar)
{
    GiveRules();
    Fake().season.totalDays = 0;
    Fake().season.day = 0;
    m_Tab->Show("");
    Frame();
    // Dividing 0 by 0 in floats gives NaN, which equals nothing, so the exact comparison also
    // catches a missing guard for zero days.
    EXPECT_EQ(m_Tab->parts().seasonBar->fillAmount(), 0.0f);
}

TEST_F(ChampionshipListViewTest, ShowChampionshipFindsNothingAndClearsTheLaunchId)
{
    GiveRules();
    m_Tab->Show("round-1");
    EXPECT_EQ(m_Tab->champLaunchId(), "round-1");
    // The search fails, yet the launch id that Show stored must be emptied as well, so that it
    // does not linger after the attempt.
    m_Tab->ShowChampionship("round-1");
    EXPECT_TRUE(m_Log.Contains("[ChampionshipListView] Trying to show championship round-1"));
    EXPECT_TRUE(m_Log.Contains("Found no Championships with ID round-1"));
    EXPECT_TRUE(m_Tab->champLaunchId().empty());
}

// An empty fixture of its own, because the one above already starts the app with the default
// argument in SetUp, while this test has to pass false.
class ChampionshipListViewOnline : public ChampionshipTest
{
};

TEST_F(ChampionshipListViewOnline, TheSeasonFromTheBackendAndARoundAcrossARebuild)
{
    StartApp(false);
    // A failed ASSERT inside StartApp returns only from that helper; this check stops the test
    // before it uses the backend.
    ASSERT_FALSE(HasFatalFailure());
    IMatchSystem* matches = AppController::CurrentBackend()->MatchSystem();
    ChampionshipListView* tab = MakeTab();
    tab->Show("");
    Frame();
    EXPECT_TRUE(tab->waitingForRules());
    // The home screen asks for the rules; the tab waits for them.
    matches->ChampionshipRulesListRequest([](int) {});
    Settle();
    ASSERT_FALSE(tab->waitingForRules());
    ASSERT_EQ(tab->entries().size(), 8u);
    // The expected texts are built from the match system's own values, as the season here comes
    // from the core and not from numbers set by the test.
    EXPECT_EQ(tab->parts().seasonTitle->text(), "Season " + std::to_string(matches->SeasonCounter()));
    EXPECT_EQ(tab->parts().seasonDayCounter->text(), "Day " + std::to_string(matches->SeasonDay()) + " of " +
                                                         std::to_string(matches->SeasonTotalDays()));
    for (NewChampionshipEntry* card : tab->entries())
        EXPECT_EQ(card->state(), State::NEW);

    tab->EntryAt(3)->OnEnterClicked();
    Settle();
    ASSERT_EQ(tab->EntryAt(3)->state(), State::ON_GOING);
    // The round has to survive a new Show: card 3 must find its running match again. The cards are
    // fetched anew through EntryAt, since pointers from before the rebuild may no longer be valid.
    tab->Show("");
    Settle();
    EXPECT_EQ(tab->EntryAt(3)->state(), State::ON_GOING);
    ASSERT_NE(tab->EntryAt(3)->championship(), nullptr);
    // The neighbour must stay NEW, which shows that the round is tied to its own rules and not
    // spread over the other cards.
    EXPECT_EQ(tab->EntryAt(2)->state(), State::NEW);
}

} // namespace
} // namespace Sudoku::Tests
