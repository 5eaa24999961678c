// The whole boot of the game, headless and offline, with the consent answer
// stored: the boot scene hands over to the main scene, whose start-up
// registers nothing on a missing bus, and the home screen opens with the
// front-end music.

#include "app/Scenes.h"

#include "board/ILandoraBoardManager.h"
#include "board/IProgressionSystem.h"
#include "board/IRewardSystem.h"
#include "board/ui/Dice.h"
#include "board/ui/DiceRollManager.h"
#include "board/ui/DiceTouch.h"
#include "board/ui/DoublesView.h"
#include "board/ui/JailPopups.h"
#include "board/ui/LandoraBoardScreen.h"
#include "board/ui/LevelUpPopup.h"
#include "board/ui/OutcomeViews.h"
#include "board/ui/UnlockablePickers.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/render/Audio.h"
#include "platform/services/Http.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "testing/FoundationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Every test here starts with consent stored and the network forced off, and builds its own engine
// in the test body. The game's data lives outside the engine, so a test can destroy one engine and
// boot a second to check what was kept.
class AppBoot : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so everything this class changes is
        // set and undone while the base is in place.
        FoundationTest::SetUp();
        // Offline is stated twice, as an override in the HTTP layer and as a setting. A test that
        // wants the network back has to lift both.
        Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::NotReachable);
        Platform::Settings::Set("network.reachability", "none");
        Platform::Prefs::SetInt("user_consent", 1);
        // The list of played clips is shared by the whole process, so it is emptied here to keep
        // an earlier test's music from satisfying this test's check.
        Platform::Audio::ClearPlayed();
    }
    void TearDown() override
    {
        // The engines are locals of the test bodies and are gone by now. What remains is
        // process-wide state (tweens, the profile singleton, the overrides, the settings), which
        // would otherwise carry over into the next test.
        Platform::Tween::CancelAll();
        Sudoku::GamePlayerProfile::ResetInstance();
        Platform::Http::SetReachabilityOverride(std::nullopt);
        Platform::Settings::ResetForTests();
        // The game can turn its log output off once it runs, so logging is switched on again for
        // the tests that follow.
        Platform::Log::SetEnabled(true);
        FoundationTest::TearDown();
    }

    // Loads the boot scene and steps frames until the home screen shows (at
    // most 30 s); answers the frames it took.
    static int BootToHome(Platform::Engine& engine)
    {
        Sudoku::RegisterGameScenes(engine);
        engine.LoadSceneNow(0);
        // The limit is 1800 frames of simulated time. On a timeout the loop simply ends and 1800
        // is returned, which looks like a slow boot, so callers must assert HomeShown afterwards.
        int frames = 0;
        while (!HomeShown(engine) && frames < 60 * 30)
        {
            // The step is a fixed 1/60 s and not wall-clock time, so the boot takes its simulated
            // seconds however fast the machine runs.
            engine.Tick(1.0 / 60);
            ++frames;
        }
        return frames;
    }
    // Steps whole frames of 1/60 s.
    static void Step(Platform::Engine& engine, double seconds)
    {
        // The cast truncates, so 0.5 is added to round to the nearest frame: 0.8 s is 48 frames,
        // and a product landing just under 48 still gives 48 and not 47.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            engine.Tick(1.0 / 60);
    }
    // The home's offer of the day's free roll, closed unclaimed.
    static void CloseRollOffer()
    {
        // The offer needs some frames after home shows to come up, so tests step a second before
        // calling this. Dismissing instead of confirming leaves the roll count as it was.
        if (Sudoku::BasePopup* claim = Sudoku::PopupManager::Instance()->FindPopup(
                Sudoku::BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT))
            claim->Dismiss();
    }
    static bool HomeShown(Platform::Engine& engine)
    {
        // The lookup gives null until the main scene has built this path, and the panel counts as
        // shown only when its parents are active too. Both cases read as "not yet" to the boot
        // loop.
        Platform::GameObject* panel = engine.FindByPath("MainCanvas/MainMenu/Panel");
        return panel && panel->activeInHierarchy();
    }
};

} // namespace

// The engine lives in an inner block while the log capture surrounds it, so messages can be
// checked both during the run and after the engine has been destroyed.
TEST_F(AppBoot, BootsToTheHomeScreenWithEveryListenerOnTheLiveBus)
{
    Platform::LogCapture log;
    {
        Platform::Engine engine;
        const int frames = BootToHome(engine);
        // This must hold before the frame count means anything, since a boot that timed out would
        // also report more than 600 frames.
        ASSERT_TRUE(HomeShown(engine));
        // The boot with a stored answer takes its splash, loading screen and
        // title: about twelve seconds.
        EXPECT_GT(frames, 60 * 10);
        ASSERT_NE(Sudoku::AppController::Instance(), nullptr);
        // The number of start-up steps is pinned, so adding or removing a step in the controller
        // means changing this value as well.
        EXPECT_EQ(Sudoku::AppController::Instance()->startupSteps().size(), 22u);
        ASSERT_NE(Sudoku::MenuController::Instance(), nullptr);
        // The back of the navigation stack is the current screen.
        EXPECT_EQ(Sudoku::MenuController::Instance()->navigationStack().back(),
                  Sudoku::GameScreenID::MAIN_MENU);
        engine.Tick(1.0 / 60);
        // Up to here (the engine's own teardown unregisters from a bus that
        // is already gone, which is expected).
        EXPECT_FALSE(log.Contains(Zel::Core::EventManager::kNoBusMessage));
    }
    EXPECT_TRUE(log.Contains("Invoking manual object init for ConnectionManager"));
    EXPECT_FALSE(log.Contains("Connection up")) << "offline";
    // The clip is looked for anywhere in the list, because other sounds may have been played
    // before or after it.
    const auto played = Platform::Audio::played();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                            [](const Platform::AudioEvent& e) { return e.clip == "Audio/MusicFrontend"; }));
}

// With the shipped settings the game is online from its first seconds: the
// in-process backend answers, and nothing is probed.
TEST_F(AppBoot, AFreshStartWithTheShippedSettingsIsOnlineThroughTheInProcessBackend)
{
    // Undoes the two offline switches from SetUp, so this boot sees the settings as shipped. It
    // has to happen before the engine is made and the scene loaded.
    Platform::Http::SetReachabilityOverride(std::nullopt);
    Platform::Settings::ResetForTests();
    // Declared before the engine so that it records from the first start-up line and, as locals
    // are destroyed in reverse order, outlives the engine.
    Platform::LogCapture log;
    Platform::Engine engine;
    Sudoku::RegisterGameScenes(engine);
    engine.LoadSceneNow(0);
    Platform::GameObject* panel = nullptr;
    // The panel starts as null and is looked up again after each tick, so the condition tests the
    // pointer before asking whether it is active. The limit is the same 30 s as in BootToHome.
    for (int frames = 0; frames < 60 * 30 && !(panel && panel->activeInHierarchy()); ++frames)
    {
        engine.Tick(1.0 / 60);
        panel = engine.FindByPath("MainCanvas/MainMenu/Panel");
    }
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    // Two more seconds after home shows give the connection time to be reported before it is
    // checked.
    for (int frames = 0; frames < 60 * 2; ++frames)
        engine.Tick(1.0 / 60);
    EXPECT_TRUE(Sudoku::ConnectionManager::IsConnected());
    EXPECT_TRUE(log.Contains("[ConnectionManager] Connection up through the in-process backend"));
    EXPECT_EQ(Platform::Http::PendingCount(), 0u);
}

// A new player's defaults are followed from the stored user record through the reward system to
// the sprite on the home screen's board button.
TEST_F(AppBoot, AFreshStartOwnsTheDefaultAvatarAndTokenAndShowsTheCataloguesToken)
{
    Platform::LogCapture log;
    Platform::Engine engine;
    BootToHome(engine);
    ASSERT_TRUE(HomeShown(engine));
    // The home screen sets the player up once it shows.
    for (int i = 0; i < 60; ++i)
        engine.Tick(1.0 / 60);
    EXPECT_TRUE(log.Contains("[RewardSystem] Loaded 20 unlockable rewards"));
    Sudoku::Database* db = Sudoku::Database::Instance();
    ASSERT_NE(db, nullptr);
    Sudoku::Database::UserPtr me = db->GetUser();
    ASSERT_NE(me, nullptr);
    // The comparison depends on order: the avatar "1" comes first, then the token "26".
    EXPECT_EQ(me->unlockedTokens(), (std::vector<std::string>{"1", "26"}));
    EXPECT_EQ(me->equippedAvatar(), "1");
    EXPECT_EQ(me->equippedToken(), "26");
    // Offline, the unlocks wait for the backend.
    Sudoku::IRewardSystem* rewards = Sudoku::AppController::CurrentRewards();
    ASSERT_NE(rewards, nullptr);
    EXPECT_TRUE(rewards->SyncPending());
    EXPECT_FALSE(log.Contains("No token unlockable in the catalogue"));
    auto* token = engine.FindByPath("MainCanvas/MainMenu/Panel/BoardBtn/TokenSlot/Token");
    ASSERT_NE(token, nullptr);
    auto* image = token->GetComponent<Platform::Image>();
    ASSERT_NE(image, nullptr);
    // The path the image asked for is compared, not the picture it drew. The equipped token's id,
    // 26, is the last part of that path.
    EXPECT_EQ(image->requestedSpritePath(), "UI/Tokens/26");
}

// Two boots on the same data: the first only writes the experience, the second must derive the
// level from it.
TEST_F(AppBoot, EveryLevelShownComesFromTheStoredExperience)
{
    {
        // The block destroys this engine before the next one is made, so the second boot can get
        // the experience only from what was stored.
        Platform::Engine engine;
        BootToHome(engine);
        ASSERT_TRUE(HomeShown(engine));
        Sudoku::Database* store = Sudoku::Database::Instance();
        ASSERT_NE(store, nullptr);
        auto me = store->GetUser();
        ASSERT_NE(me, nullptr);
        me->SetExperience(916);
        // Asserted, because if the write failed the second boot would be checking a value that was
        // never saved.
        ASSERT_TRUE(store->UpdateUser(me));
    }
    Platform::Engine engine;
    BootToHome(engine);
    ASSERT_TRUE(HomeShown(engine));
    Sudoku::IProgressionSystem* progression = Sudoku::AppController::Instance()->ProgressionSystem();
    ASSERT_NE(progression, nullptr);
    EXPECT_EQ(progression->PlayerLevel(), 10);
    EXPECT_EQ(progression->PlayerProgression().ExperienceTotal, 916);
    // The level has two routes, the progression system and this helper working from the user
    // record. Both must turn 916 experience into level 10.
    EXPECT_EQ(Sudoku::SudokuUtilsPlayer::GetLevelForUser(Sudoku::Database::Instance()->GetUser().get()), 10);
    ASSERT_NE(Sudoku::AppController::Instance()->LandoraBoardManager()->BoardConfig(), nullptr);

    // A profile header made now shows that level at once.
    Platform::GameObject* canvas = engine.FindByPath("MainCanvas");
    ASSERT_NE(canvas, nullptr);
    Platform::GameObject* header = engine.Instantiate("PlayerProfileHeader", canvas);
    ASSERT_NE(header, nullptr);
    Platform::Transform* value = header->transform()->Find("Level/Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->gameObject()->GetComponent<Platform::Text>()->text(), "10");
}

// The dice in the whole game: a player holding 3 rolls (written through the
// store) opens the board, throws the dice, the token moves by the seeded
// faces, and home shows the roll spent.
TEST_F(AppBoot, TheDiceThrownOnTheBoardSpendARollAndMoveTheToken)
{
    // Set before the engine exists so the board finds it when it starts. The checks below read the
    // faces actually thrown, so they hold for another seed too.
    Platform::Settings::Set("board.seed", 42);
    Platform::Engine engine;
    BootToHome(engine);
    ASSERT_TRUE(HomeShown(engine));
    Sudoku::Database* store = Sudoku::Database::Instance();
    ASSERT_NE(store, nullptr);
    auto me = store->GetUser();
    ASSERT_NE(me, nullptr);
    Sudoku::User::LandoraBoardData board;
    // The rest of this record keeps its defaults, so the token stands on Go. The expected tile
    // further down counts from there.
    board.SetDiceRolls(3);
    me->SetLandoraBoardData(board);
    ASSERT_TRUE(store->UpdateUser(me));

    // Invokes the button directly, without testing whether something covers it. A failed ASSERT
    // inside a lambda leaves only the lambda, so the test itself goes on after a missing button.
    auto click = [&](const char* path)
    {
        Platform::GameObject* g = engine.FindByPath(path);
        auto* button = g ? g->GetComponent<Platform::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << path;
        button->onClick().Invoke();
    };
    auto step = [&](double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            engine.Tick(1.0 / 60);
    };
    click("MainCanvas/MainMenu/Panel/BoardBtn");
    step(3);
    // The board's lesson is handled only if it is showing. It has to be closed before the dice can
    // be expected on screen.
    if (Platform::GameObject* ok = engine.FindByPath("MainCanvas/FTUE/Lesson_Board/Content/OK");
        ok && ok->activeInHierarchy())
    {
        click("MainCanvas/FTUE/Lesson_Board/Content/OK");
        step(1.5);
    }
    auto* screen = engine.FindObjectOfType<Sudoku::LandoraBoardScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->diceShown());
    EXPECT_EQ(screen->parts().rollCounter->text(), "x3");
    Zel::Board::Utils::DiceController* dice = screen->parts().diceRollManager->DiceControllerParent();
    // A throw is a press and a release on the tap area. The six frames between them stand for the
    // time a finger is held down.
    dice->tapArea()->PointerDownEvent().Invoke();
    step(0.1);
    dice->tapArea()->PointerUpEvent().Invoke();
    // Read straight after the release with no tick in between, so the counter must change at the
    // throw and not at the landing. Faces 2 and 5 leave "x2", while a double such as 4 and 4 costs
    // nothing and leaves "x3".
    EXPECT_EQ(screen->parts().rollCounter->text(), dice->Faces()[0] == dice->Faces()[1] ? "x3" : "x2");
    const int moves = dice->Faces()[0] + dice->Faces()[1];
    // The turn is over only when the screen is idle and the doubles view has finished as well, so
    // both are waited for, up to 30 s.
    for (int i = 0; i < 60 * 30 && (screen->busy() || screen->parts().doublesView->running()); ++i)
        engine.Tick(1.0 / 60);
    // From Go, faces 3 and 4 give 7 % 40 = 7. Index 30 is expected to send the token to 10, the
    // tile on which the jail test places its player.
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, moves % 40 == 30 ? 10 : moves % 40);
    // The stored count is compared with the rules' own count and not with a fixed 2, since a
    // double keeps the roll.
    EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->landoraBoardData()->diceRolls(),
              screen->rules()->m_AvailableDiceRolls);
    screen->OnClickBack();
    step(3);
    ASSERT_TRUE(HomeShown(engine));
    Platform::GameObject* count = engine.FindByPath("MainCanvas/MainMenu/Panel/BoardBtn/RollCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetComponent<Platform::Text>()->text(),
              "x" + std::to_string(screen->rules()->m_AvailableDiceRolls));
}

// The first run takes the roll from the claim at home to its use on the board, and a second engine
// then checks that the day's claim and the token's place were kept.
TEST_F(AppBoot, TheFirstDaysRollIsClaimedAtHomeAndPlayedOnTheBoard)
{
    // Faces 1 and 2: three hops from Go to the championship multiplier of
    // the fourth tile.
    Platform::Settings::Set("board.debugDice", "1,2");
    {
        Platform::Engine engine;
        BootToHome(engine);
        ASSERT_TRUE(HomeShown(engine));
        auto step = [&](double seconds) { Step(engine, seconds); };
        auto click = [&](const char* path)
        {
            Platform::GameObject* g = engine.FindByPath(path);
            auto* button = g ? g->GetComponent<Platform::Button>() : nullptr;
            ASSERT_NE(button, nullptr) << path;
            button->onClick().Invoke();
        };
        // Looks the label up on each call, so it reads the current text. A missing label gives an
        // empty string, which fails the comparison instead of crashing.
        auto rollCount = [&]
        {
            Platform::GameObject* count = engine.FindByPath("MainCanvas/MainMenu/Panel/BoardBtn/RollCount");
            return count ? count->GetComponent<Platform::Text>()->text() : std::string();
        };
        step(1);
        // The cast gives null both when no popup is registered for this type and when it is of
        // another class, so the one assertion below covers both.
        auto* claim =
            dynamic_cast<Sudoku::DailyDiceRollClaimPopup*>(Sudoku::PopupManager::Instance()->FindPopup(
                Sudoku::BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT));
        ASSERT_NE(claim, nullptr);
        ASSERT_TRUE(claim->IsActive());
        EXPECT_EQ(rollCount(), "x0");
        click("MainCanvas/Popups/DailyDiceRollClaimPopup/Panel/Confirm");
        EXPECT_FALSE(claim->IsActive());
        EXPECT_EQ(rollCount(), "x1"); // at once, not at the next showing
        EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->landoraBoardData()->diceRolls(), 1);

        click("MainCanvas/MainMenu/Panel/BoardBtn");
        step(3);
        if (Platform::GameObject* ok = engine.FindByPath("MainCanvas/FTUE/Lesson_Board/Content/OK");
            ok && ok->activeInHierarchy())
        {
            click("MainCanvas/FTUE/Lesson_Board/Content/OK");
            step(1.5);
        }
        auto* screen = engine.FindObjectOfType<Sudoku::LandoraBoardScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->diceShown());
        EXPECT_EQ(screen->parts().rollCounter->text(), "x1");
        Zel::Board::Utils::DiceController* dice = screen->parts().diceRollManager->DiceControllerParent();
        dice->tapArea()->PointerDownEvent().Invoke();
        step(0.1);
        dice->tapArea()->PointerUpEvent().Invoke();
        // The landing is announced on its tile before the turn goes on.
        Sudoku::ChampionshipMultiplierNotification* shown = nullptr;
        // The notification is visible only for a while, so it is looked for after every single
        // frame. The search includes inactive children and then keeps only one that is really
        // showing.
        for (int i = 0; i < 60 * 10 && !shown; ++i)
        {
            engine.Tick(1.0 / 60);
            for (Sudoku::LandoraTile* tile : screen->NotificationTiles())
                if (auto* n = tile->gameObject()
                                  ->GetComponentInChildren<Sudoku::ChampionshipMultiplierNotification>(true);
                    n && n->gameObject()->activeInHierarchy())
                    shown = n;
        }
        ASSERT_NE(shown, nullptr);
        // The loop above stops at the first sight of the notification, so the turn must still be
        // held at this point.
        EXPECT_TRUE(screen->busy());
        for (int i = 0; i < 60 * 10 && screen->busy(); ++i)
            engine.Tick(1.0 / 60);
        // Faces 1 and 2 from index 0 give 3. They are not a double, so the one claimed roll is
        // spent and the counter goes from "x1" to "x0".
        EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 3);
        EXPECT_EQ(screen->parts().rollCounter->text(), "x0");
        EXPECT_EQ(
            Sudoku::Database::Instance()->GetUser()->landoraBoardData()->championshipMultipliers().at(0), 1);
        screen->OnClickBack();
        step(3);
        ASSERT_TRUE(HomeShown(engine));
        EXPECT_EQ(rollCount(), "x0");
    }

    // A restart on the same folder the same day: no second offer, the count
    // and the token's tile kept.
    Platform::Engine engine;
    BootToHome(engine);
    ASSERT_TRUE(HomeShown(engine));
    // The first run had its offer up within this same second, so an offer still absent after it is
    // not merely late.
    for (int i = 0; i < 60; ++i)
        engine.Tick(1.0 / 60);
    EXPECT_FALSE(Sudoku::PopupManager::Instance()
                     ->FindPopup(Sudoku::BasePopup::PopupType::DAILY_DICE_ROLL_COLLECT)
                     ->IsActive());
    Platform::GameObject* count = engine.FindByPath("MainCanvas/MainMenu/Panel/BoardBtn/RollCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetComponent<Platform::Text>()->text(), "x0");
    EXPECT_EQ(Sudoku::Database::Instance()->GetUser()->landoraBoardData()->currentTileIndex(), 3);
}

// The jailed state is written to the store while home is showing, before the board opens and reads
// it.
TEST_F(AppBoot, AJailedPlayerPaysARollAtTheBoardsJailPopupAndThrowsAgain)
{
    Platform::Engine engine;
    BootToHome(engine);
    ASSERT_TRUE(HomeShown(engine));
    auto step = [&](double seconds) { Step(engine, seconds); };
    step(1);
    // Today's roll already taken; jailed with two rolls.
    CloseRollOffer();
    Sudoku::Database* store = Sudoku::Database::Instance();
    auto me = store->GetUser();
    Sudoku::User::LandoraBoardData board;
    board.SetDiceRolls(2);
    board.SetInJail(true);
    // The jail flag and the tile are separate fields, so both are set to give a consistent jailed
    // player.
    board.SetCurrentTileIndex(10);
    me->SetLandoraBoardData(board);
    ASSERT_TRUE(store->UpdateUser(me));
    // With every lesson marked as seen, none can open over the board and hold up the popup this
    // test waits for.
    for (size_t i = 0; i < Sudoku::FTUE::kLessonCount; ++i)
        Sudoku::FTUE::Instance()->MarkSeenLesson(static_cast<Sudoku::ELesson>(i), true);

    engine.FindByPath("MainCanvas/MainMenu/Panel/BoardBtn")
        ->GetComponent<Platform::Button>()
        ->onClick()
        .Invoke();
    // The popup object can be found before it is opened, so it is fetched once and then polled
    // until active.
    auto* jail = dynamic_cast<Sudoku::InLandoraBoardJailPopup*>(
        Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::IN_LANDORA_BOARD_JAIL));
    ASSERT_NE(jail, nullptr);
    for (int i = 0; i < 60 * 5 && !jail->IsActive(); ++i)
        engine.Tick(1.0 / 60);
    ASSERT_TRUE(jail->IsActive());
    auto* screen = engine.FindObjectOfType<Sudoku::LandoraBoardScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->diceShown());
    // Two rolls, no houses of this level: only the roll can pay.
    EXPECT_TRUE(jail->parts().bailWithDiceRollButton->interactable());
    EXPECT_FALSE(jail->parts().bailWithHousesButton->interactable());
    step(0.8);
    jail->parts().bailWithDiceRollButton->onClick().Invoke();
    // Waits for both conditions, because the test needs the turn to be finished and the dice to be
    // back: paying the bail must lead to a new throw.
    for (int i = 0; i < 60 * 5 && (screen->busy() || !screen->diceShown()); ++i)
        engine.Tick(1.0 / 60);
    EXPECT_FALSE(jail->IsActive());
    EXPECT_TRUE(screen->diceShown());
    // Two rolls less the one paid as bail leave one.
    EXPECT_EQ(screen->parts().rollCounter->text(), "x1");
    EXPECT_FALSE(store->GetUser()->landoraBoardData()->inJail());
}

TEST_F(AppBoot, TheProfileEditorsPickersEquipWhatThePlayerOwns)
{
    Platform::Engine engine;
    BootToHome(engine);
    ASSERT_TRUE(HomeShown(engine));
    auto step = [&](double seconds) { Step(engine, seconds); };
    step(1);
    CloseRollOffer();
    Sudoku::Database* store = Sudoku::Database::Instance();
    auto me = store->GetUser();
    // The later checks build on this: the first cell should be the equipped "1", and the locked
    // tap must leave it at "1".
    ASSERT_EQ(me->equippedAvatar(), "1");
    // A copy of the player's list is extended and written back, so the default unlocks are kept
    // beside the two new ones.
    std::vector<std::string> owned = me->unlockedTokens();
    owned.push_back("2");  // Fox
    owned.push_back("27"); // Balloon
    me->SetUnlockedTokens(owned);
    ASSERT_TRUE(store->UpdateUser(me));

    Sudoku::MenuController::Instance()->GoToGameScreen(Sudoku::GameScreenID::EDIT_PROFILE_SCREEN, nullptr,
                                                       true);
    step(1);
    auto* avatars = engine.FindObjectOfType<Sudoku::AvatarSelectionView>();
    auto* tokens = engine.FindObjectOfType<Sudoku::TokenSelectionView>();
    ASSERT_NE(avatars, nullptr);
    ASSERT_NE(tokens, nullptr);
    // Guards the front() call below, which must not be made on an empty list.
    ASSERT_FALSE(avatars->Shown().empty());
    EXPECT_EQ(avatars->Shown().front()->Id(), "1"); // the equipped one first
    Platform::GameObject* header = engine.FindByPath("MainCanvas/EditProfileScreen/Panel/Header");
    ASSERT_NE(header, nullptr);
    // Finds the cell by its id, because the order shown depends on what is equipped. The half
    // second afterwards lets the tap's effects run before the store is read.
    auto tap = [&](Sudoku::UnlockableSelectionView* view, const std::string& id)
    {
        for (Sudoku::AvatarElement* cell : view->Shown())
            if (cell->Id() == id)
                cell->GetComponent<Platform::Button>()->onClick().Invoke();
        step(0.5);
    };
    tap(avatars, "3"); // locked: the lock shakes, nothing changes
    EXPECT_EQ(store->GetUser()->equippedAvatar(), "1");
    tap(avatars, "2");
    EXPECT_EQ(store->GetUser()->equippedAvatar(), "2");
    tap(tokens, "27");
    EXPECT_EQ(store->GetUser()->equippedToken(), "27");
}

// The experience is set one point below level 2, so any gain from the houses must bring the
// level-up. The test then checks the order: houses announced first, celebration second, turn
// released last.
TEST_F(AppBoot, HousesThatLiftTheLevelAreCountedInThenCelebrated)
{
    // Faces 2 and 4: six hops from Go to the three houses of the seventh tile.
    Platform::Settings::Set("board.debugDice", "2,4");
    Platform::Engine engine;
    BootToHome(engine);
    ASSERT_TRUE(HomeShown(engine));
    auto step = [&](double seconds) { Step(engine, seconds); };
    step(1);
    CloseRollOffer();
    for (size_t i = 0; i < Sudoku::FTUE::kLessonCount; ++i)
        Sudoku::FTUE::Instance()->MarkSeenLesson(static_cast<Sudoku::ELesson>(i), true);
    Sudoku::IProgressionSystem* progression = Sudoku::AppController::Instance()->ProgressionSystem();
    Sudoku::Database* store = Sudoku::Database::Instance();
    auto me = store->GetUser();
    // One point short of the threshold keeps the player on level 1 whatever the level table holds,
    // and the smallest gain then crosses it.
    me->SetExperience(progression->GetTotalExperienceNeededForLevel(2) - 1);
    Sudoku::User::LandoraBoardData board;
    board.SetDiceRolls(2);
    me->SetLandoraBoardData(board);
    ASSERT_TRUE(store->UpdateUser(me));
    // The experience was written directly to the user record, so the progression system is told to
    // take it up. The next line confirms that it still stands at level 1.
    progression->UpdateAvailableExperience(false);
    ASSERT_EQ(progression->PlayerProgression().Level, 1);

    engine.FindByPath("MainCanvas/MainMenu/Panel/BoardBtn")
        ->GetComponent<Platform::Button>()
        ->onClick()
        .Invoke();
    step(3);
    auto* screen = engine.FindObjectOfType<Sudoku::LandoraBoardScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->diceShown());
    Zel::Board::Utils::DiceController* dice = screen->parts().diceRollManager->DiceControllerParent();
    dice->tapArea()->PointerDownEvent().Invoke();
    step(0.1);
    dice->tapArea()->PointerUpEvent().Invoke();
    auto* levelUp = dynamic_cast<Sudoku::LevelUpPopup*>(
        Sudoku::PopupManager::Instance()->FindPopup(Sudoku::BasePopup::PopupType::LEVEL_UP));
    ASSERT_NE(levelUp, nullptr);
    Sudoku::WinHousesNotification* houses = nullptr;
    // Runs until the celebration opens and remembers the houses notification seen on the way. If
    // the celebration came first, the pointer would still be null and the assertion below would
    // fail.
    for (int i = 0; i < 60 * 10 && !levelUp->IsActive(); ++i)
    {
        engine.Tick(1.0 / 60);
        for (Sudoku::LandoraTile* tile : screen->NotificationTiles())
            if (auto* n = tile->gameObject()->GetComponentInChildren<Sudoku::WinHousesNotification>(true);
                n && n->gameObject()->activeInHierarchy())
                houses = n;
    }
    ASSERT_NE(houses, nullptr);
    EXPECT_EQ(houses->CurrentLevel()->text(), "1"); // the level the houses were counted in
    ASSERT_TRUE(levelUp->IsActive());
    EXPECT_EQ(levelUp->parts().levelTxt->text(), "2");
    // One level gained grants one roll.
    EXPECT_EQ(levelUp->parts().numDiceRolls->text(), "+1");
    EXPECT_TRUE(screen->busy());
    // Nothing is tapped here: within five seconds the celebration must close by itself and the
    // turn must end with the dice shown again.
    step(5);
    EXPECT_FALSE(levelUp->IsActive());
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(screen->diceShown());
    EXPECT_EQ(screen->rules()->m_PlayerCurrentIdx, 6);
    // One roll spent, one granted by the level.
    EXPECT_EQ(screen->parts().rollCounter->text(), "x2");
}
