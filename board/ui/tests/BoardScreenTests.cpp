// The board screen on the virtual clock with the real rules, the real store
// and the roll entry: the move's timing, passing and landing on Go, jail,
// leaving with and without the offline-progress upload, and the guards.

#include "BoardUiTestSupport.h"

#include "board/BoardRandom.h"
#include "board/LandoraBoardManager.h"
#include "board/ProgressionSystem.h"
#include "board/tests/BoardTestSupport.h"
#include "board/ui/Dice.h"
#include "board/ui/DiceRollManager.h"
#include "board/ui/DoublesView.h"
#include "board/ui/LandoraBoard.h"
#include "board/ui/LandoraBoardScreen.h"
#include "online/ISyncManager.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/ui/RectTransform.h"
#include "shell/consent/GDPRController.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Sudoku;
using namespace Sudoku::Testing;
using namespace Platform;

namespace
{

// Keeps the upload requests; answers only when the test says so.
class RecordingSync final : public ISyncManager
{
  public:
    void Init(IMatchStore*, IServiceProvider*) override {}
    void SyncChallenge(const std::shared_ptr<Challenge>&, bool) override {}
    void SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback callback) override
    {
        // The user and its callback are stored at the same index, so a test can check whose upload
        // was asked for and later call callbacks[0] as often as it likes, or not at all.
        users.push_back(user);
        callbacks.push_back(std::move(callback));
    }
    void StartInit() override {}
    void SetDependencies(std::vector<IInitDependency*>) override {}
    std::vector<IInitDependency*> GetDependencies() const override { return {}; }

    std::vector<std::shared_ptr<User>> users;
    std::vector<UserSyncCallback> callbacks;
};

class BoardScreen : public BoardStoreTest, public BoardUi
{
  protected:
    // The order matters: the store comes first, then the manager's Init, which has to yield a
    // board config before its outcomes can be replaced. The consent value is written before the
    // GDPR controller's Init, and the services are handed over before a test shows the screen.
    void SetUp() override
    {
        BoardStoreTest::SetUp();
        // A fixed seed makes the board's random draws repeat from run to run.
        SetBoardRandom(std::make_shared<Platform::Random>(7));
        m_Manager.Init();
        ASSERT_NE(m_Manager.BoardConfig(), nullptr);
        m_Progression.Init();
        // Every draw gives houses: a chance landing never ends in jail here.
        OutcomeConfig houses;
        houses.Id = "drawn_houses";
        houses.Type = "Houses";
        houses.Amount = 1;
        // The whole table is replaced by a single entry. The landing times checked below count on
        // this outcome's animation, so a different one would shift them.
        m_Manager.BoardConfig()->RandomOutcomes = {{1.0f, houses}};
        Platform::Prefs::SetInt("user_consent", 1);
        GameObject::Create("GDPR")->AddComponent<GDPRController>()->Init();
        GameObject* object = engine.Instantiate(LandoraBoardScreen::kTemplate, canvas);
        ASSERT_NE(object, nullptr);
        screen = object->GetComponent<LandoraBoardScreen>();
        screen->SetServices({&m_Progression, &m_Rewards, &m_Manager});
        // The lambda reads the field at each call, so a test can go online after SetUp simply by
        // setting it.
        screen->SetOnlineCheck([this] { return online; });
    }
    void TearDown() override
    {
        // The recording syncs are locals of their tests and are gone by now, so the global pointer
        // is cleared before the base tears down the rest.
        ISyncManager::SetInstance(nullptr);
        SetBoardRandom(nullptr);
        BoardStoreTest::TearDown();
    }

    // The player's board block, then the screen shown and left to settle
    // (enter animation 2.25 s, then 0.75 s to the dice).
    void ShowAt(int tile, int rolls, bool inJail = false)
    {
        // The record is written to the store before Show, because the screen takes its tile, rolls
        // and jail state from there. The extra 0.05 s of the step carries the clock just past the
        // 3 s at which the screen becomes idle.
        auto me = Me();
        User::LandoraBoardData board;
        board.SetDiceRolls(rolls);
        board.SetCurrentTileIndex(tile);
        board.SetInJail(inJail);
        me->SetLandoraBoardData(board);
        Db().UpdateUser(me);
        screen->Show(nullptr);
        EXPECT_TRUE(screen->busy());
        Step(2.25 + 0.75 + 0.05);
        EXPECT_FALSE(screen->busy());
    }
    // Steps until the screen is idle; the seconds it took.
    double UntilIdle(double limit = 30)
    {
        // Counts whole frames, so the result can be up to one frame late. A screen that is already
        // idle gives 0. One that stays busy gives about the limit without failing, so the caller's
        // own expectations must catch that.
        double t = 0;
        while (screen->busy() && t < limit)
        {
            engine.Tick(1.0 / 60.0);
            t += 1.0 / 60.0;
        }
        return t;
    }
    // The id of the tile under the token (the first of the strip).
    std::string UnderToken() const
    {
        // An empty strip gives an empty id, so a comparison fails instead of reading a missing
        // front element.
        const auto strip = screen->board()->StripTiles();
        return strip.empty() ? "" : strip.front()->Id();
    }
    bool HasEvent(const std::string& line) const
    {
        // Matches the complete line, event name and parameters together, not a part of it.
        return std::find(m_Recorder->events.begin(), m_Recorder->events.end(), line) !=
               m_Recorder->events.end();
    }
    float TokenScreenX() const
    {
        // The token's x is relative to the strip of tiles, and the strip itself moves. Adding the
        // two gives a position that can be compared before and after a move.
        return AnchoredOf(screen->board()->Token()->gameObject()).x +
               AnchoredOf(screen->board()->TilesParent()).x;
    }

    LandoraBoardManager m_Manager;
    ProgressionSystem m_Progression;
    FakeRewards m_Rewards;
    // Found on the instantiated object in SetUp; the fixture borrows it and does not delete it.
    LandoraBoardScreen* screen = nullptr;
    bool online = false;
};

} // namespace

TEST_F(BoardScreen, ShowingPlacesThePlayersTileUnderTheToken)
{
    // Index 12 is expected as id "13" at the front of the strip.
    ShowAt(12, 3);
    EXPECT_EQ(UnderToken(), "13");
    EXPECT_EQ(screen->parts().rollCounter->text(), "x3");
    EXPECT_TRUE(screen->diceShown());
    EXPECT_EQ(screen->board()->BoardTiles().size(), 40u);
    EXPECT_EQ(screen->board()->BoardTiles()[1]->PropertyCard(), "Maple\nAvenue");
    EXPECT_FALSE(screen->parts().debugLabels->activeSelf());
    EXPECT_TRUE(HasEvent("MenuOpened Menu=LandoraBoardScreen"));
}

TEST_F(BoardScreen, FourHopsFromTileThreeTakeTheParallaxAndTheNotification)
{
    // The token goes from index 3 by 1 + 3 to index 7, id "8". The roll is spent at once, so the
    // counter reads x0 before the first hop.
    ShowAt(3, 1);
    const float tokenX = TokenScreenX();
    screen->OnDiceRolled(1, 3);
    EXPECT_TRUE(screen->busy());
    EXPECT_EQ(screen->parts().rollCounter->text(), "x0");
    // 0.3 s to the first hop; the last hop ends at 2.0 s of the move, the
    // parallax at 2.35 s; the chance card 0.9 s to its reveal, the houses
    // it gives 2.125 s, the card's fade 0.25 s.
    Step(0.3 + 2.35 - 0.05);
    // At 2.6 s after the roll the new tile is not yet first in the strip. At 2.7 s it is, since
    // the move ends at 0.3 + 2.35 = 2.65 s.
    EXPECT_NE(UnderToken(), "8");
    Step(0.1);
    EXPECT_EQ(UnderToken(), "8");
    EXPECT_TRUE(screen->busy());
    ASSERT_EQ(screen->NotificationTiles().size(), 1u);
    EXPECT_EQ(screen->NotificationTiles()[0]->Id(), "8");
    // The landing takes 0.9 + 2.125 + 0.25 = 3.275 s from 2.65 s, so it ends at 5.925 s. The two
    // steps look at 5.9 s, still busy, and at 6.0 s, idle.
    Step(3.2);
    EXPECT_TRUE(screen->busy());
    Step(0.1);
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(screen->NotificationTiles().empty());
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 7);
    // The token is back where it stood, over the new tile.
    EXPECT_NEAR(TokenScreenX(), tokenX, 60);
    EXPECT_FALSE(screen->diceShown()); // no roll left
    EXPECT_NE(
        std::find(m_Recorder->events.begin(), m_Recorder->events.end(), "BoardTileLanding TileType=Chance"),
        m_Recorder->events.end());
    // The drawn outcome never became the tile's fixed one.
    EXPECT_TRUE(m_Manager.BoardConfig()->Tiles[7].Outcomes.empty());
}

TEST_F(BoardScreen, PassingGoPausesPerformsGoOnceAndGoesOn)
{
    // 37 + 6 = 43 wraps round the 40 tiles to index 3. Go is reached on the third of the six hops,
    // with three still to make.
    ShowAt(37, 1);
    screen->OnDiceRolled(2, 4);
    // Three hops reach Go: 0.3 + 3 x 0.5 s.
    Step(0.3 + 1.5 + 0.05);
    ASSERT_EQ(screen->NotificationTiles().size(), 1u);
    EXPECT_EQ(screen->NotificationTiles()[0]->Id(), "1");
    EXPECT_EQ(Me()->localExperience(), 5); // Go's houses, saved
    const float tokenX = AnchoredOf(screen->board()->Token()->gameObject()).x;
    // This reaches 2.65 s after the roll, still inside the one-second pause that began at 1.8 s,
    // so the token must not have moved.
    Step(0.8);
    EXPECT_EQ(AnchoredOf(screen->board()->Token()->gameObject()).x, tokenX); // paused
    const double rest = UntilIdle();
    // 1 s at Go minus what passed, three more hops under the rest of the
    // parallax (3.4 s of running time in all), Go's houses 1.75 s, the
    // championship multiplier of tile 4 2.625 s.
    EXPECT_NEAR(0.3 + 1.5 + 0.05 + 0.8 + rest, 0.3 + 3.4 + 1.75 + 2.625, 0.05);
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 3);
    EXPECT_EQ(UnderToken(), "4");
    // Still 5, as it was during the pause: finishing the move does not grant Go's houses a second
    // time.
    EXPECT_EQ(Me()->localExperience(), 5);
    ASSERT_TRUE(Me()->landoraBoardData());
    EXPECT_EQ(Me()->landoraBoardData()->championshipMultipliers()[0], 1);
}

TEST_F(BoardScreen, LandingExactlyOnGoDoesNotPause)
{
    // 36 + 4 = 40 wraps to index 0. The expected time is 0.3 + 0.25 + 2.1 + 1.75 = 4.4 s, which
    // leaves no room for the pause that passing Go has.
    ShowAt(36, 1);
    screen->OnDiceRolled(1, 3);
    const double t = UntilIdle();
    EXPECT_NEAR(t, 0.3 + 0.25 + 4 * 0.525 + 1.75, 0.05);
    EXPECT_EQ(UnderToken(), "1");
    EXPECT_EQ(Me()->localExperience(), 5);
}

TEST_F(BoardScreen, TheGoToJailTileSendsTheTokenToTheJail)
{
    // 27 + 3 lands on index 30, which moves the token on to the jail at index 10. Starting with
    // two rolls leaves one, so the dice are hidden because of the jail and not for want of rolls.
    ShowAt(27, 2);
    screen->OnDiceRolled(1, 2);
    UntilIdle();
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 10);
    EXPECT_TRUE(screen->rules()->m_InJail);
    EXPECT_EQ(UnderToken(), "11");
    EXPECT_TRUE(screen->board()->JailGrid()->gameObject()->activeSelf());
    EXPECT_FALSE(screen->diceShown());
    EXPECT_FLOAT_EQ(screen->parts().buildingsBackground->uvRect().x, -0.5f);
    ASSERT_TRUE(Me()->landoraBoardData());
    // Checks the stored record as well as the rules, so the jail state would survive leaving the
    // screen.
    EXPECT_TRUE(Me()->landoraBoardData()->inJail());
}

TEST_F(BoardScreen, JailedOnGoTheFirstStepIsAFullRing)
{
    ShowAt(0, 1);
    // Two earlier doubles are set straight on the rules, so one throw of 3 and 3 is enough. The
    // third double jails the player instead of moving the token six tiles, and the count goes back
    // to 0.
    screen->rules()->m_DoublesCounter = 2;
    screen->OnDiceRolled(3, 3); // the third double
    UntilIdle();
    EXPECT_TRUE(screen->rules()->m_InJail);
    EXPECT_EQ(UnderToken(), "11");
    EXPECT_EQ(screen->rules()->m_DoublesCounter, 0);
}

TEST_F(BoardScreen, BackAndInfoAreIgnoredWhileBusy)
{
    ShowAt(3, 1);
    screen->OnDiceRolled(1, 3);
    Step(1);
    screen->OnClickBack();
    screen->ShowBoardInfo();
    UntilIdle();
    // Longer than the 1.5 s exit animation: had the back click been accepted or queued, the tiles
    // would be gone by now. A full set of 40 is the sign that the screen was not left.
    Step(3);
    EXPECT_EQ(screen->board()->BoardTiles().size(), 40u);
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 7);
    // During the enter animation too.
    screen->Show(nullptr);
    // One second is well inside the 2.25 s enter animation, and the five seconds after the click
    // would cover a whole exit.
    Step(1);
    screen->OnClickBack();
    Step(5);
    EXPECT_EQ(screen->board()->BoardTiles().size(), 40u);
}

TEST_F(BoardScreen, LeavingOfflineGoesBackAfterTheExitAnimation)
{
    ShowAt(3, 1);
    // The recorder is installed although the test is offline, to show that no upload is asked for.
    auto sync = std::make_unique<RecordingSync>();
    ISyncManager::SetInstance(sync.get());
    screen->OnClickBack();
    EXPECT_TRUE(screen->busy());
    EXPECT_TRUE(sync->users.empty());
    // The exit takes 1.5 s and the tiles are removed at its end, so the checks stand at 1.45 s and
    // 1.55 s.
    Step(1.45);
    EXPECT_EQ(screen->board()->BoardTiles().size(), 40u);
    Step(0.1);
    EXPECT_TRUE(screen->board()->BoardTiles().empty());
    EXPECT_FALSE(screen->parts().diceParent->activeSelf());
}

TEST_F(BoardScreen, LeavingOnlineUploadsOnceAndGoesOnAtItsAnswer)
{
    ShowAt(3, 1);
    // Must be set before the click, since the request is expected as soon as OnClickBack returns.
    online = true;
    auto sync = std::make_unique<RecordingSync>();
    ISyncManager::SetInstance(sync.get());
    screen->OnClickBack();
    ASSERT_EQ(sync->users.size(), 1u);
    EXPECT_EQ(sync->users[0], Me());
    // Five seconds is more than the exit animation but less than the ten-second limit, so the
    // screen is still here only because it waits for the answer.
    Step(5);
    EXPECT_EQ(screen->board()->BoardTiles().size(), 40u);
    sync->callbacks[0](0, sync->users[0]);
    sync->callbacks[0](0, sync->users[0]); // a second answer changes nothing
    Step(1.55);
    EXPECT_TRUE(screen->board()->BoardTiles().empty());
    EXPECT_EQ(sync->users.size(), 1u);
}

TEST_F(BoardScreen, AnUploadThatNeverAnswersHoldsTheScreenTenSeconds)
{
    ShowAt(3, 1);
    online = true;
    auto sync = std::make_unique<RecordingSync>();
    ISyncManager::SetInstance(sync.get());
    screen->OnClickBack();
    // Ten seconds of waiting plus the 1.5 s exit end at 11.5 s; the checks stand 0.05 s on either
    // side.
    Step(10 + 1.5 - 0.05);
    EXPECT_EQ(screen->board()->BoardTiles().size(), 40u);
    Step(0.1);
    EXPECT_TRUE(screen->board()->BoardTiles().empty());
    EXPECT_TRUE(m_Log.Contains("The offline progress upload did not answer"));
    // The late answer is ignored.
    sync->callbacks[0](0, sync->users[0]);
    // Time for any effect of the late answer to show itself after the screen has been left.
    Step(2);
}

TEST_F(BoardScreen, TheDebugLabelsShowOnlyWithTheirSetting)
{
    // Set before the screen is shown; without it the labels stay hidden, as the first test checks.
    Platform::Settings::Set("board.debugLabels", true);
    ShowAt(3, 2, false);
    EXPECT_TRUE(screen->parts().debugLabels->activeSelf());
    EXPECT_EQ(screen->parts().jailLabel->text(), "In jail: False");
    EXPECT_EQ(screen->parts().doublesLabel->text(), "Doubles: 0");
}

TEST_F(BoardScreen, TheBalloonCrossesInThirtySecondsAndStartsAgainAfterFive)
{
    GameObject* balloon = screen->parts().balloon;
    // Taken before ShowAt, because the flight starts with the screen and 3.05 s of it have passed
    // when ShowAt returns.
    const float start = AnchoredOf(balloon).x;
    ShowAt(3, 1); // 3.05 s of the flight pass here
    // The flight covers the screen's width plus the balloon's own.
    const float width = screen->GetComponent<RectTransform>()->rect().width +
                        balloon->GetComponent<RectTransform>()->rect().width;
    Step(30 - 3.05 + 0.05);
    EXPECT_NEAR(AnchoredOf(balloon).x, start + width, 1);
    // At 34.95 s the balloon still rests at the far end. At 35.15 s it is about 0.15 s into a new
    // flight, some 0.5 % of the way, which is under the 1 % allowed.
    Step(4.9);
    EXPECT_NEAR(AnchoredOf(balloon).x, start + width, 1);
    Step(0.2);
    EXPECT_LT(AnchoredOf(balloon).x, start + width * 0.01f + 1);
    // Leaving puts it back at its start.
    screen->OnClickBack();
    Step(1.6);
    EXPECT_NEAR(AnchoredOf(balloon).x, start, 1e-3);
}

TEST_F(BoardScreen, ABailLeavesJailAfterItsAnimation)
{
    ShowAt(10, 2, true);
    EXPECT_TRUE(screen->board()->JailGrid()->gameObject()->activeSelf());
    EXPECT_FALSE(screen->parts().diceParent->activeSelf());
    EXPECT_FALSE(screen->diceShown());
    screen->OnBailWithDiceRollClick();
    EXPECT_TRUE(screen->busy());
    EXPECT_TRUE(HasEvent("BoardBail BailType=PayDiceRoll"));
    // The rules leave jail and the roll is paid at the click, while the cage, the rays and the
    // dice wait for the animation. The screen therefore has to stay busy although the player is
    // already free.
    EXPECT_FALSE(screen->rules()->m_InJail);
    EXPECT_EQ(screen->parts().rollCounter->text(), "x1");
    Step(1.0);
    EXPECT_TRUE(screen->board()->JailRays()->gameObject()->activeSelf());
    Step(1.3); // the token's hop ends at 2.25 s
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(screen->diceShown());
    EXPECT_TRUE(screen->parts().diceParent->activeSelf());
    EXPECT_FALSE(screen->board()->JailGrid()->gameObject()->activeSelf());
    EXPECT_FALSE(screen->board()->JailRays()->gameObject()->activeSelf());
    ASSERT_TRUE(Me()->landoraBoardData());
    EXPECT_FALSE(Me()->landoraBoardData()->inJail());
    EXPECT_EQ(Me()->landoraBoardData()->diceRolls(), 1);
}

TEST_F(BoardScreen, JailedFromTileTwentyFourTheJailStandsUnderTheToken)
{
    ShowAt(24, 0);
    const float tokenX = TokenScreenX();
    // Works without any step of the clock: tile, indices and strip are checked straight after the
    // call.
    screen->SendPlayerToJail();
    EXPECT_EQ(UnderToken(), "11");
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 10);
    EXPECT_EQ(screen->rules()->m_PlayerPreviousIdx, 24);
    // The token keeps its place on the screen: the strip moved under it.
    EXPECT_NEAR(TokenScreenX(), tokenX, 60);
    // Sending again changes nothing.
    m_Log.Clear();
    screen->SendPlayerToJail();
    EXPECT_TRUE(m_Log.Contains("Already in jail."));
    EXPECT_EQ(UnderToken(), "11");
}

TEST_F(BoardScreen, TheLastHopEndsBeforeTheParallax)
{
    ShowAt(3, 1);
    screen->OnDiceRolled(1, 3);
    GameObject* strip = screen->board()->TilesParent();
    // 2.35 s after the roll, just past the last hop's end at 2.3 s. The next two steps reach 2.6 s
    // and 2.7 s, either side of the parallax's end at 2.65 s, when the landing begins and the move
    // counter is emptied.
    Step(0.3 + 2.0 + 0.05);
    const float afterHops = AnchoredOf(strip).x;
    EXPECT_EQ(screen->parts().moveCounter->text(), "1"); // the last hop's count
    Step(0.25);
    EXPECT_EQ(AnchoredOf(strip).x, afterHops); // the strip rests while the parallax ends
    EXPECT_TRUE(screen->NotificationTiles().empty());
    Step(0.1);
    EXPECT_EQ(screen->NotificationTiles().size(), 1u);
    EXPECT_EQ(screen->parts().moveCounter->text(), "");
}

// ---- the dice on the screen ----

namespace
{
// The dice of the screen's template with fixed faces ("board.debugDice").
class BoardDice : public BoardScreen
{
  protected:
    void SetUp() override
    {
        // The faces are set before the base SetUp creates the screen with its dice.
        Platform::Settings::Set(Zel::Board::Utils::DiceController::kDebugDiceSetting, "3,3");
        BoardScreen::SetUp();
    }
    void TearDown() override
    {
        Platform::Settings::Set(Zel::Board::Utils::DiceController::kDebugDiceSetting, "");
        BoardScreen::TearDown();
    }
    Zel::Board::Utils::DiceController* Dice() const
    {
        return screen->parts().diceRollManager->DiceControllerParent();
    }
    Zel::Board::Utils::DoublesView* View() const { return screen->parts().doublesView; }
    // Throws the dice and steps to the doubles view's end of presentation.
    void ThrowAndWaitForTheView()
    {
        // Waits at most 240 frames, about 4 s, for the dice to settle and the view to start. A
        // failed ASSERT here leaves only this helper, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(Dice()->CanRoll());
        Dice()->RollStandard();
        for (int i = 0; i < 240 && !View()->running(); ++i)
            Step(1.0 / 60);
        ASSERT_TRUE(View()->running());
    }
};
} // namespace

TEST_F(BoardDice, ThreeDoublesInARowGiveTwoExtraRollsThenJail)
{
    // Each throw is worth 6, so the token goes 3, 9, 15. The third double jails it at 10 instead
    // of moving it to 21.
    ShowAt(3, 3);
    EXPECT_TRUE(screen->diceShown());
    EXPECT_TRUE(screen->diceInteractable());

    ThrowAndWaitForTheView();
    EXPECT_EQ(screen->rules()->m_DoublesCounter, 1);
    // Still 3 after a throw: a double gives its roll back. The third one does not, which is why 2
    // remain at the end.
    EXPECT_EQ(screen->rules()->m_AvailableDiceRolls, 3);
    EXPECT_EQ(UnderToken(), screen->board()->BoardTiles()[3]->Id()); // the move waits for the view
    EXPECT_TRUE(View()->parts().doublesDice[2]->activeInHierarchy());
    UntilIdle();
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 9);

    ThrowAndWaitForTheView();
    EXPECT_EQ(screen->rules()->m_DoublesCounter, 2);
    EXPECT_TRUE(View()->parts().doublesMultipliers[0]->activeInHierarchy());
    UntilIdle();
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 15);

    ThrowAndWaitForTheView();
    EXPECT_EQ(screen->rules()->m_DoublesCounter, 3);
    EXPECT_TRUE(View()->parts().jailParent->activeInHierarchy());
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 15);
    // The jailing, like the moves before it, waits until the view has finished.
    Step(2.1);
    EXPECT_FALSE(View()->running());
    EXPECT_TRUE(screen->rules()->m_InJail);
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 10);
    EXPECT_EQ(screen->rules()->m_DoublesCounter, 0);
    EXPECT_EQ(DiceRolls(), 2);
}

TEST_F(BoardDice, LeavingAfterADoubleKeepsTheCount)
{
    ShowAt(3, 3);
    ThrowAndWaitForTheView();
    UntilIdle();
    screen->OnClickBack();
    // Covers the 1.5 s exit. The count is then looked up in the player's record, and the next
    // double after showing the screen again must make it 2, not 1.
    Step(3);
    ASSERT_NE(Me()->landoraBoardData(), nullptr);
    EXPECT_EQ(Me()->landoraBoardData()->doublesCounter(), 1);
    screen->Show(nullptr);
    Step(2.25 + 0.75 + 0.05);
    ThrowAndWaitForTheView();
    EXPECT_EQ(screen->rules()->m_DoublesCounter, 2);
}

TEST_F(BoardDice, ARefusedGrabLeavesTheScreenIdle)
{
    // With no rolls the dice are hidden, so the test calls the controller directly. Neither the
    // grab nor the roll may start a move or leave the screen busy.
    ShowAt(3, 0);
    EXPECT_FALSE(screen->diceShown());
    Dice()->Grabbed(Zel::Board::Utils::TouchPathDirection::Strength::Weak,
                    Zel::Board::Utils::TouchPathDirection::Direction::Straight);
    Dice()->Roll();
    Step(1);
    EXPECT_FALSE(screen->busy());
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 3);
}
