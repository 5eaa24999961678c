// The difficulty pickers: the stored default, the buttons' limits, the
// event order, clamped values, the bullets and the expiry countdown.

#include "ChallengesTestKit.h"

#include "challenges/DifficultyPickers.h"
#include "foundation/EventNames.h"
#include "platform/services/Clock.h"

#include <stdexcept>

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;
using Zel::Core::EventListener;

namespace
{
class DifficultyPicker : public ChallengesTest
{
  protected:
    // The default has to be stored before the picker is made, because its Start reads it on the
    // first frame. Sets root but not picker: the caller assigns the result, which the helpers
    // below dereference.
    DifficultyController* MakePicker(int stored)
    {
        GamePlayerProfile::Instance()->SetInt("DefaultDifficulty", stored);
        root = Make(ChallengeTemplates::kDifficultyPicker);
        Frames(1); // Start reads the stored default
        return root->GetComponent<DifficultyController>();
    }
    // A counter is on when it shows the enabled sprite. Difficulty counts from 0, so the expected
    // number is one more: difficulty 2 lights three of the five.
    int Enabled() const
    {
        int n = 0;
        for (auto& c : picker->m_CounterList)
            n += c->sprite() == picker->m_EnabledCounter ? 1 : 0;
        return n;
    }
    bool MinusUsable() const { return picker->m_MinusButton->interactable(); }
    bool PlusUsable() const { return picker->m_PlusButton->interactable(); }

    GameObject* root = nullptr;
    DifficultyController* picker = nullptr;
};
} // namespace

TEST_F(DifficultyPicker, StartsFromTheStoredDefault)
{
    picker = MakePicker(2);
    ASSERT_EQ(picker->m_CounterList.size(), 5u);
    EXPECT_EQ(picker->GetDifficulty(), 2);
    EXPECT_EQ(Enabled(), 3);
    EXPECT_TRUE(MinusUsable());
    EXPECT_TRUE(PlusUsable());
    EXPECT_EQ(TextAt(root, "Label"), "Advanced");
    EXPECT_EQ(picker->GetDifficultyString(), "Advanced");
    picker->ResetDifficulty(false);
    EXPECT_EQ(picker->GetDifficulty(), picker->m_DefaultDifficulty) << "false ignores the store";
}

TEST_F(DifficultyPicker, ButtonsStopAtBothEnds)
{
    picker = MakePicker(4);
    EXPECT_FALSE(PlusUsable());
    picker->IncrementDifficulty();
    EXPECT_EQ(picker->GetDifficulty(), 4);
    EXPECT_EQ(Enabled(), 5);
    // Two steps more than the four needed from 4 down to 0, to show that the value stays at the
    // lower end.
    for (int i = 0; i < 6; ++i)
        picker->DecrementDifficulty();
    EXPECT_EQ(picker->GetDifficulty(), 0);
    EXPECT_FALSE(MinusUsable());
    EXPECT_TRUE(PlusUsable());
    EXPECT_EQ(Enabled(), 1);
    picker->m_PlusButton->Press();
    EXPECT_EQ(picker->GetDifficulty(), 1);
    EXPECT_EQ(Enabled(), 2);
    // Done at difficulty 1, where both buttons are usable, so it must be the toggle that disables
    // them.
    picker->ToggleInput(false);
    EXPECT_FALSE(MinusUsable());
    EXPECT_FALSE(PlusUsable());
}

TEST_F(DifficultyPicker, ListenersRunBeforeTheCountersAreRedrawn)
{
    picker = MakePicker(1);
    std::vector<int> seen; // enabled counters each listener call saw
    auto token = std::make_shared<int>(0);
    bus->RegisterListener(EventNames::UpdateDifficulty,
                          EventListener(token, "test", [&](const std::any&) { seen.push_back(Enabled()); }));
    picker->SetDifficulty(3);
    // Difficulty 1 lights two counters, and the listener still sees those two while the picker is
    // changing to 3. The single entry also shows that one change sends one event.
    EXPECT_EQ(seen, std::vector<int>{2}) << "still the old counters";
    EXPECT_EQ(Enabled(), 4);
    picker->UpdatePreviousDifficulty();
    EXPECT_EQ(picker->previousDifficulty(), 3);
}

TEST_F(DifficultyPicker, OutOfRangeValuesAreClamped)
{
    for (auto [stored, expected] : {std::pair{9, 4}, std::pair{-3, 0}})
    {
        SCOPED_TRACE(stored);
        // Emptied so that each stored value has to produce its own message.
        log.Clear();
        picker = MakePicker(stored);
        EXPECT_EQ(picker->GetDifficulty(), expected);
        EXPECT_TRUE(log.Contains("[DifficultyController]"));
        picker->DecrementDifficulty(); // no index outside the counters
        picker->IncrementDifficulty();
        // From 4 the pair of steps goes to 3, then back to 4; from 0 the decrement does nothing
        // and the increment gives 1.
        EXPECT_EQ(picker->GetDifficulty(), expected == 0 ? 1 : 4);
    }
    picker->SetDifficulty(17);
    EXPECT_EQ(picker->GetDifficulty(), 4);
}

TEST_F(DifficultyPicker, BulletsAndTheExpiryCountdown)
{
    Clock::ScopedManualClock clock(kUnixEpochTicks + TimeSpan::FromDays(20000).ticks);
    GameObject* g = Make(ChallengeTemplates::kDifficultyMatch);
    auto* match = g->GetComponent<DifficultyMatchController>();
    auto shown = [&]
    {
        int n = 0;
        for (auto& b : match->m_Bullets)
            n += b->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    match->SetActiveBullets(0);
    // The argument is the highest bullet index, not a count: 0 shows one bullet and 3 shows four.
    EXPECT_EQ(shown(), 1);
    match->SetDifficulty(3);
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(TextAt(g, "DiffLabel"), "Tough");
    try
    {
        match->SetActiveBullets(5);
        ADD_FAILURE() << "no error";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "Number of bullets larger than bullets array");
    }
    // The hiding comes before the range error is thrown, so the failed call leaves no bullet on.
    EXPECT_EQ(shown(), 0) << "every bullet hidden first";

    match->SetExpiryTime(std::string("1d 5h"));
    EXPECT_EQ(TextAt(g, "ExpiryStatic"), "Expires in");
    match->SetExpiryTime(std::string());
    EXPECT_EQ(TextAt(g, "ExpiryStatic"), "");
    EXPECT_EQ(TextAt(g, "ExpiryTime"), "");
    EXPECT_FALSE(match->countdownRunning());

    // A date starts the running countdown, while the empty text above leaves none running.
    match->SetExpiryTime(Clock::UtcNow() + TimeSpan::FromHours(2));
    EXPECT_TRUE(match->countdownRunning());
    EXPECT_EQ(TextAt(g, "ExpiryTime"), "2h 0m") << "written at once";
    // Two hours take 120 steps of one minute; the limit of 125 leaves a little room and ends the
    // loop if the countdown never stops. The frame lets the controller see the moved clock.
    for (int minute = 0; minute < 125 && match->countdownRunning(); ++minute)
    {
        clock->AdvanceSeconds(60);
        Frames(1);
    }
    EXPECT_FALSE(match->countdownRunning());
    EXPECT_EQ(TextAt(g, "ExpiryTime"), "Expired");
    EXPECT_EQ(TextAt(g, "ExpiryStatic"), "");
}
