// The board's popups on the virtual clock: the level-up celebration's
// numbers, end and early dismissal, the jail popup's options and entrance,
// and the daily roll's claim.

#include "BoardUiTestSupport.h"

#include "board/tests/BoardTestSupport.h"
#include "board/ui/JailPopups.h"
#include "board/ui/LevelUpPopup.h"
#include "foundation/SudokuUtils.h"
#include "online/ISyncManager.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"

#include <gtest/gtest.h>

using namespace Sudoku;
using namespace Sudoku::Testing;
using namespace Platform;

namespace
{

class BoardPopups : public BoardStoreTest, public BoardUi
{
  protected:
    // The object is switched off before its popup is handed out, so a test begins hidden and sees
    // the popup's own call turn it on.
    template <class Popup> Popup* Make(const char* templ)
    {
        GameObject* object = engine.Instantiate(templ, canvas);
        object->SetActive(false);
        return object->GetComponent<Popup>();
    }
    // Seconds until the count reaches n, in frames of 1/60 s (-1 after 10 s).
    double Until(const int& count, int n = 1)
    {
        // The count is read before each tick, so a count already reached gives 0. It comes in by
        // reference because the popup's callback changes it while the engine ticks.
        for (int frame = 0; frame < 600; ++frame)
        {
            if (count >= n)
                return frame / 60.0;
            engine.Tick(1.0 / 60.0);
        }
        return -1;
    }
    // Looks at the object itself and then at all its descendants, since a popup's tweens may run
    // on any of its parts.
    static bool AnyTweenBelow(GameObject* object)
    {
        if (Tween::IsTweening(object))
            return true;
        for (const auto& child : object->children())
            if (AnyTweenBelow(child.get()))
                return true;
        return false;
    }
    LogCapture log;
};

// Keeps the users handed over for sync and does nothing else; the callback is dropped, so no reply
// reaches the caller.
class RecordingSync final : public ISyncManager
{
  public:
    void Init(IMatchStore*, IServiceProvider*) override {}
    void SyncChallenge(const std::shared_ptr<Challenge>&, bool) override {}
    void SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback) override
    {
        users.push_back(user);
    }
    void StartInit() override {}
    void SetDependencies(std::vector<IInitDependency*>) override {}
    std::vector<IInitDependency*> GetDependencies() const override { return {}; }
    std::vector<std::shared_ptr<User>> users;
};

} // namespace

TEST_F(BoardPopups, TheLevelUpShowsLevelAndRollsAndEndsOnceAfterItsSequence)
{
    auto* popup = Make<LevelUpPopup>(LevelUpPopup::kTemplate);
    popup->Init();
    int calls = 0;
    popup->TriggerManualLevelUp(7, 2, [&] { ++calls; });
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->parts().levelTxt->text(), "7");
    EXPECT_EQ(popup->parts().numDiceRolls->text(), "+2");
    EXPECT_TRUE(log.Contains("OnLevelUp LevelUpPopup"));
    Step(3.0);
    EXPECT_TRUE(popup->parts().levelTxt->gameObject()->activeSelf());
    EXPECT_TRUE(popup->parts().rewardLbl->activeSelf());
    // Three seconds have already passed, so about 1.95 s more are expected. The tolerance of one
    // and a half frames (0.025 s) covers the frame in which the end falls.
    EXPECT_NEAR(3.0 + Until(calls), 4.95, 1.5 / 60);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_TRUE(log.Contains("Dismissing LevelUpPopup"));
    Step(6);
    EXPECT_EQ(calls, 1);

    // Without a completion it plays and ends silently.
    popup->TriggerManualLevelUp(8, 1, {});
    Step(5.1);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(calls, 1);
}

// The completion runs inside Dismiss itself, at 2 s. The further 4 s go past the normal end at
// 4.95 s, which shows that the stopped sequence does not complete a second time.
TEST_F(BoardPopups, DismissingTheLevelUpEarlyStopsItAndStillCompletes)
{
    auto* popup = Make<LevelUpPopup>(LevelUpPopup::kTemplate);
    popup->Init();
    int calls = 0;
    popup->TriggerManualLevelUp(3, 1, [&] { ++calls; });
    Step(2);
    popup->Dismiss();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_FALSE(AnyTweenBelow(popup->gameObject()));
    Step(4);
    EXPECT_EQ(calls, 1);
}

// The second call restarts the sequence at 2 s and keeps the first callback. Had the first run
// kept its own time, it would have ended 2.95 s later; instead neither has fired after 4.9 s and
// both have after 5.0 s.
TEST_F(BoardPopups, ASecondLevelUpWhilePlayingKeepsBothCompletionsInOrder)
{
    auto* popup = Make<LevelUpPopup>(LevelUpPopup::kTemplate);
    popup->Init();
    std::vector<int> order;
    popup->TriggerManualLevelUp(4, 1, [&] { order.push_back(1); });
    Step(2);
    popup->TriggerManualLevelUp(5, 1, [&] { order.push_back(2); });
    EXPECT_EQ(popup->parts().levelTxt->text(), "5");
    Step(4.9);
    EXPECT_TRUE(order.empty()); // restarted
    Step(0.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Init takes whether houses and then whether a dice roll can be paid. Clicks during the entrance
// are ignored: at 0.5 s one does nothing, at 0.8 s it counts. After the first accepted click the
// popup is leaving, so the confirm click is dropped.
TEST_F(BoardPopups, TheJailPopupDimsWhatCannotBeAffordedAndTakesOneClickOnceIn)
{
    auto* popup = Make<InLandoraBoardJailPopup>(InLandoraBoardJailPopup::kTemplate);
    const InLandoraBoardJailPopup::Parts& p = popup->parts();
    popup->Init(false, true);
    EXPECT_FALSE(p.bailWithHousesButton->interactable());
    EXPECT_TRUE(p.bailHousesOverlay->activeSelf());
    EXPECT_TRUE(p.bailWithDiceRollButton->interactable());
    EXPECT_FALSE(p.bailDiceOverlay->activeSelf());
    EXPECT_FLOAT_EQ(p.confirmButton->transform()->localScale().x, 0);
    EXPECT_FLOAT_EQ(p.titleObj->color().a, 0);

    int waits = 0, rolls = 0;
    // The slots are wait, houses, dice roll; the houses slot is left empty for the last part of
    // the test.
    popup->SetHandlers({[&] { ++waits; }, {}, [&] { ++rolls; }});
    popup->Show();
    Step(0.5);
    popup->OnBailWithDiceRollClick(); // still coming in
    EXPECT_EQ(rolls, 0);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    Step(0.3);
    EXPECT_FLOAT_EQ(p.confirmButton->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(p.titleObj->color().a, 1);
    popup->OnBailWithDiceRollClick();
    popup->OnConfirmClick(); // going out
    EXPECT_EQ(rolls, 1);
    EXPECT_EQ(waits, 0);
    Step(0.4);
    EXPECT_FALSE(popup->gameObject()->activeSelf());

    // A handler the board did not set is skipped; the popup still closes.
    popup->Init(true, true);
    popup->Show();
    Step(0.8);
    popup->OnBailWithHousesClick();
    Step(0.4);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(BoardPopups, ClaimingTheDailyRollWhileJailedAddsARollAndFrees)
{
    // Day 20,000 after the epoch in ticks of 100 ns, 10,000,000 to the second. The claim time is
    // stored in milliseconds since the epoch, so the expected value is 1,728,000,000,000.
    Platform::Clock::ScopedManualClock clock(Platform::kUnixEpochTicks + 20'000LL * 86'400 * 10'000'000);
    RecordingSync sync;
    // Installed before the claim, so that the one sync it starts lands in users.
    ISyncManager::SetInstance(&sync);
    auto me = Me();
    User::LandoraBoardData board;
    board.SetDiceRolls(2);
    board.SetInJail(true);
    me->SetLandoraBoardData(board);
    Db().UpdateUser(me);

    auto* popup = Make<DailyDiceRollClaimPopup>(DailyDiceRollClaimPopup::kTemplate);
    popup->Show({});
    popup->OnConfirmClick();
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    auto stored = Db().GetUser();
    ASSERT_TRUE(stored->landoraBoardData());
    EXPECT_EQ(stored->landoraBoardData()->diceRolls(), 3);
    EXPECT_FALSE(stored->landoraBoardData()->inJail());
    EXPECT_EQ(stored->landoraBoardData()->lastDailyRollClaimedTime(), 20'000LL * 86'400 * 1000);
    EXPECT_EQ(sync.users.size(), 1u);
    ISyncManager::SetInstance(nullptr);
}
