/*
 * Sets up a complete game run for tests: the constructor points storage at a temporary folder,
 * builds the grid, popups, lessons, navigation and pause screen, and starts the game controller
 * once these are in place. A test makes a game with Practice or Match, sends it in with Enter,
 * fills the grid with Solve and lets time pass with Seconds. What the controller did is then read
 * from the counters and lists of the fakes, the recorded sounds and the database's update signal.
 * Several hooks and instances are global, so they are taken out again when the fixture ends.
 */
#pragma once
// A game from entry to exit on a temporary data folder and the virtual
// clock, against recording fakes of the in-game screen, the result popups,
// the home and match screens, the sync service, the daily-reward claim and
// the route a finished game takes, with a settable server clock.

#include "game/tests/GameTestKit.h"

#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/ServerTime.h"
#include "foundation/Analytics.h"
#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GridTemplates.h"
#include "game/IGameEnded.h"
#include "game/IInGameScreen.h"
#include "game/IPopupCallback.h"
#include "game/MatchDeadline.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "online/IServiceProvider.h"
#include "online/tests/ServiceFakes.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRController.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "sudoku/PuzzleGenerator.h"
#include "testing/TempFolder.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::DateTime;
using Platform::GameObject;
using Zel::Core::EventManager;

namespace LifeTesting
{

// Used both as the profile's user id and as the first player of a match, so the match's data for
// this player belongs to the local user.
constexpr const char* kMe = "1";
constexpr const char* kOpponent = "opp";
// 2026-12-27 12:00:00 UTC.
constexpr std::int64_t kNoonMillis = 1798372800000;

// Finishes at once: done runs inside Show and Hide, without an animation in between. The count
// goes up first, so code reached through done already sees the new number. The callback must not
// be empty, as calling an empty std::function throws.
class FakeAnnouncement : public IAnnouncementView
{
  public:
    void Show(std::function<void()> done) override
    {
        ++shows;
        done();
    }
    void Hide(std::function<void()> done) override
    {
        ++hides;
        done();
    }
    int shows = 0;
    int hides = 0;
};

// The in-game screen as the controller sees it.
class FakeScreen : public IInGameScreen
{
  public:
    // Makes itself the current in-game screen for as long as it lives, which is how the controller
    // finds it.
    FakeScreen() { SetCurrent(this); }
    ~FakeScreen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return grid; }
    IAnnouncementView* AutoNotesView() override { return autoNotes; }
    // Keeps the whole history of the click shield, so a test can check that it went up and came
    // down again, in that order.
    void SetClickShieldState(bool shown) override { shield.push_back(shown); }
    // By default the start animation is over at once. With holdAnimation set, the callback is kept
    // until EndAnimation, so a test can look at the time between entering a game and its start.
    void PlayGameStartAnimation(std::function<void()> done) override
    {
        if (holdAnimation)
            pendingAnimation = std::move(done);
        else
            done();
    }
    void ContinuousUpdate(const GameController&) override { ++updates; }
    void SetPlayersInfo(const HeaderPlayersInfo& info) override { players = info; }
    IPauseScreen* PauseScreen() override { return pause; }
    void OnPauseClicked() override
    {
        // The click is counted even when no pause screen is set.
        ++pauseClicks;
        if (pause)
            pause->Show(true);
    }
    // The callback is moved out and the field cleared before the call, because the callback may
    // start another held animation. Clearing afterwards would throw that new callback away. With
    // nothing held, the call does nothing.
    void EndAnimation()
    {
        auto f = std::move(pendingAnimation);
        pendingAnimation = nullptr;
        if (f)
            f();
    }

    GridView* grid = nullptr;
    IAnnouncementView* autoNotes = nullptr;
    IPauseScreen* pause = nullptr;
    bool holdAnimation = false;
    std::function<void()> pendingAnimation;
    std::vector<bool> shield;
    HeaderPlayersInfo players;
    int updates = 0;
    int pauseClicks = 0;
};

// A popup that records what it was shown with; the time-is-up kind runs its
// callback when dismissed.
class RecordingPopup : public BasePopup, public IPopupCallback
{
  public:
    void SetCallback(std::function<void()> callback) override { m_Callback = std::move(callback); }
    void Show(std::vector<std::any> args) override
    {
        // Counted before the base class acts, so the number tells how often the popup was asked to
        // show.
        ++shows;
        BasePopup::Show(std::move(args));
    }
    void Dismiss() override
    {
        // The popup is closed before its callback runs, so the callback finds it dismissed. The
        // callback is moved into a local first, which lets it set a new one on the same popup
        // while it runs.
        BasePopup::Dismiss();
        if (auto f = std::move(m_Callback))
            f();
    }
    int shows = 0;

  private:
    std::function<void()> m_Callback;
};

// Records how often the navigation opened it and the arguments of the last time, so a test can
// tell where the player was sent and with what.
class RecordingScreen : public BaseScreen
{
  public:
    void SpecificShow(const ScreenArgsPtr& args) override
    {
        ++shows;
        lastArgs = args;
    }
    void BackButtonCallback(const std::any&) override {}
    int shows = 0;
    ScreenArgsPtr lastArgs;
};

// Starts out as shown, so a test can see when something hides it.
class RecordingGameScreen : public IGameScreen
{
  public:
    void Init() override {}
    void SetGame(GamePtr) override {}
    void Show(bool show) override { shown = show; }
    void LayoutGridCanvas() override {}
    bool shown = true;
};

// Counts the requests and sends nothing, so no match data leaves the test.
class RecordingSync : public IChallengeSync
{
  public:
    void SyncChallenge(const std::shared_ptr<Challenge>&, bool) override { ++requests; }
    int requests = 0;
};

// The route above the game as far as the game sees it: the ended games it
// was handed (the routes themselves are tested above the game).
class RecordingEnd : public IGameEnded
{
  public:
    void OnGameEnded(const GamePtr& game, Resolution resolution) override
    {
        // The game is recorded before onEnded runs, so that callback can already look it up in the
        // list.
        ended.push_back({game, resolution});
        if (onEnded)
            onEnded();
    }
    std::vector<std::pair<GamePtr, Resolution>> ended;
    std::function<void()> onEnded;
};

class LifeTest : public GameTest
{
  public:
    LifeTest()
    {
        // Data folder, preferences and asset root are set before the profile, the puzzle generator
        // and the database are touched. In another order these could work on files outside the
        // temporary folder.
        Platform::Files::SetDataFolder(m_Temp.Path());
        Platform::Prefs::UseFile(m_Temp.Path() / "preferences.json");
        Platform::Resources::SetRoot(LANDORA_ASSETS_DIR);
        PuzzleGenerator::Init();
        // The user id is set before the database starts and is asked for its user, so that me
        // stands for player kMe.
        GamePlayerProfile::Instance()->SetUserId(kMe);
        store = GameObject::Create("Database")->AddComponent<Database>();
        store->Init();
        me = store->GetUser();
        me->SetDisplayName("Ann");
        // The provider reads now at each call. A test moves the server clock by changing that
        // field, without regard to the virtual clock that Frames drives.
        ServerTime::SetProvider([this]() -> std::optional<DateTime>
                                { return DateTime::FromEpochMillis(now); });
        IChallengeSync::SetInstance(&sync);

        PadTemplates::Register(engine);
        PauseScreen::Register(engine);
        GameObject* canvas = Platform::CreateCanvas("MainCanvas");
        GameObject* g = engine.Instantiate(GridTemplates::kGridTemplate, canvas);
        dynamic_cast<Platform::RectTransform*>(g->transform())->SetSizeDelta({320, 320});
        screen.grid = g->GetComponent<GridView>();
        // The grid is initialised before the controller starts, as the controller reaches it
        // through the screen.
        screen.grid->Init();

        // The popups under their manager, inactive.
        GameObject* popupRoot = Platform::CreateUIObject("Popups", canvas);
        // One recording popup for each kind a game can raise in these tests, filed by type so that
        // a test can look up its counts. A kind missing from this list has no popup to show.
        for (auto type :
             {BasePopup::PopupType::TIME_IS_UP, BasePopup::PopupType::H2H_COMPLETED,
              BasePopup::PopupType::CHALLENGE_RESULTS, BasePopup::PopupType::CHAMPIONSHP_COMPLETED,
              BasePopup::PopupType::FORFEIT, BasePopup::PopupType::NOTES_REMINDER})
        {
            GameObject* p =
                Platform::CreateUIObject("Popup" + std::to_string(static_cast<int>(type)), popupRoot);
            Platform::CreateUIObject("Frame", p);
            Platform::CreateUIObject("Panel", p);
            auto* popup = p->AddComponent<RecordingPopup>();
            popup->SetPopupType(type);
            p->SetActive(false);
            popups[type] = popup;
        }
        // The manager is added after its popups are in place beneath it with their types set.
        popupRoot->AddComponent<PopupManager>();

        // The lessons, every one of them there.
        GameObject* lessons = Platform::CreateUIObject("FTUE", canvas);
        // One object per lesson, named from the lesson itself, for example "Lesson_" followed by
        // LessonName's text. A lesson added to the enum is picked up here through kLessonCount.
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
        {
            GameObject* l = Platform::CreateUIObject(
                std::string("Lesson_") + LessonName(static_cast<ELesson>(i)), lessons);
            Platform::CreateUIObject("Content", l);
            l->AddComponent<FTUEScreen>();
        }
        // Added after the lesson objects, so they are already there as its children.
        ftue = lessons->AddComponent<FTUE>();

        // The navigation with a home and a match screen and one game screen.
        GameObject* menus = GameObject::Create("MenuController");
        home = Platform::CreateUIObject("Home", canvas)->AddComponent<RecordingScreen>();
        match = Platform::CreateUIObject("Match", canvas)->AddComponent<RecordingScreen>();
        menu = menus->AddComponent<MenuController>();
        menu->SetScreen(GameScreenID::MAIN_MENU, home);
        menu->SetScreen(GameScreenID::MATCH_SCREEN, match);
        // The menu is given a pointer to a member of this fixture, not an object of the scene.
        menu->SetGameScreens({&gameScreen});
        GameObject* bg = Platform::CreateUIObject("GameContainer", canvas);
        background = Platform::CreateUIObject("Background", bg)->AddComponent<Platform::Image>();
        menu->SetGameContainerBackground(background);
        // Init comes after the screens and the background have been set, as these are what it
        // works with.
        menu->Init();
        // With each lesson marked as seen, none opens in the middle of a game. A test about a
        // lesson has to mark that one as unseen first.
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
            ftue->MarkSeenLesson(static_cast<ELesson>(i), true);

        GameObject* pauseObject = engine.Instantiate(PauseScreen::kTemplate, canvas);
        // This is the real pause screen, not a fake. The recording screen gets a pointer to it, so
        // a pause click opens it.
        pause = pauseObject->GetComponent<PauseScreen>();
        screen.pause = pause;

        controller = GameObject::Create("GameController")->AddComponent<GameController>();
        controller->Init();
        // Ended games go to the recorder, so a finished game is noted and no route is taken. A
        // test that wants another route may install its own instance, which is why the destructor
        // checks before it clears this one.
        IGameEnded::SetInstance(&stayOnEnd);
        Audio::SetPlayHook([this](EAudioFile f) { sounds.push_back(f); });
        // Counts the database's game updates from here on. The handler captures this, and its id
        // is kept in gameUpdatedId.
        gameUpdatedId = store->GameUpdated.Add([this](const Database::GamePtr&) { ++gameUpdates; });
    }
    // Undoes the global settings of the constructor. The audio hook and the server clock hold a
    // pointer to this fixture, so they must be gone before its members are destroyed.
    ~LifeTest() override
    {
        Audio::SetPlayHook(nullptr);
        if (IGameEnded::Instance() == &stayOnEnd)
            IGameEnded::SetInstance(nullptr);
        IChallengeSync::SetInstance(nullptr);
        ServerTime::SetProvider(nullptr);
        Platform::Resources::SetRoot({});
        Platform::Prefs::UseFile({});
    }

    // Generates a puzzle and also inserts it into the database, so that a match can refer to it by
    // its id.
    std::shared_ptr<Data::Puzzle> NewPuzzle(int difficulty = 1)
    {
        auto data = PuzzleGenerator::Generate(difficulty);
        EXPECT_TRUE(data);
        auto puzzle = std::make_shared<Data::Puzzle>(Data::Puzzle::LoadFromPuzzleData(*data));
        store->InsertPuzzle(*puzzle);
        return puzzle;
    }
    GamePtr Practice(bool autoNotes = false)
    {
        auto data = PuzzleGenerator::Generate(1);
        GamePtr game = store->CreatePracticeGame(*data);
        // The hint is added before UpdateGame, so the game is handed to the database with it in
        // place.
        if (autoNotes)
            game->SetGameHints(
                std::make_shared<HintList>(HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1)}));
        store->UpdateGame(game);
        return game;
    }
    // A match of that kind with the local player first and an opponent.
    GamePtr Match(ChallengeType kind, const std::string& id = "m1", int timeLimit = 0,
                  std::int64_t expiresMillis = 0)
    {
        ChallengePtr m = store->CreateChallenge(id);
        m->SetChallengeType(kind);
        m->SetIsDailyChallenge(kind == ChallengeType::DAILY);
        // The local player comes first in the list, and both players get a data record below that
        // holds just their id.
        m->SetHumanPlayerIds({kMe, kOpponent});
        for (const char* p : {kMe, kOpponent})
        {
            auto data = std::make_shared<ChallengePlayerData>();
            data->SetPlayerId(p);
            m->InsertPlayerData(p, data);
        }
        // The kind decides which rules the match gets. The time limit is used for championship and
        // regular matches. A daily match has fixed rules and ignores it, and other kinds get no
        // rules here.
        if (kind == ChallengeType::CHAMPIONSHIP)
        {
            ChampionshipTypeRules rules;
            rules.Id = 3;
            rules.Type = "ORANGE";
            rules.TimeLimit = timeLimit;
            m->SetChampionshipRules(rules);
        }
        else if (kind == ChallengeType::REGULAR)
            m->SetChallengeRules(ChallengeRules{nullptr, timeLimit, 0, 0});
        else if (kind == ChallengeType::DAILY)
            m->SetDailyChallengeRules(DailyChallengeRules{"8", "QUARNE_LINE", 1, nullptr, 0, 10});
        // Zero stands for no expiry, and the match then has no expiration date set.
        if (expiresMillis != 0)
            m->SetExpirationDate(DateTime::FromEpochMillis(expiresMillis));
        auto puzzle = NewPuzzle();
        m->SetPuzzleId(puzzle->id());
        m->SetPuzzle(puzzle);
        // The match is complete, with rules and puzzle, and stored before its game is created from
        // it.
        store->UpdateChallenge(m);
        return store->CreateChallengeGame(m);
    }
    // Goes through the event bus and not straight to the controller, so the test also covers the
    // controller's subscription.
    void Enter(const GamePtr& game) { EventManager::Instance().SendEvent(EventNames::EnterGameMode, game); }
    // Every blank cell but `leave` gets its solution: all but the last one
    // written quietly and the grid refreshed once (one save), the last one
    // entered as a player enters it (the finish test runs on it).
    void Solve(int leave = 0)
    {
        // Givens and digits entered earlier are left as they are: a cell is taken when it is
        // editable and still empty.
        std::vector<CellView*> blanks;
        for (int i = 0; i < 81; ++i)
            if ((*screen.grid)(i / 9, i % 9)->IsEditable() && (*screen.grid)(i / 9, i % 9)->number() == 0)
                blanks.push_back((*screen.grid)(i / 9, i % 9));
        // With 51 blanks, a leave of 3 writes 48 and stops, and a leave of 0 writes 50 and enters
        // the last through the controller. The grid must have at least leave blanks, and at least
        // one, because the subtraction is unsigned and would wrap round.
        const size_t quiet = blanks.size() - static_cast<size_t>(std::max(leave, 1));
        for (size_t i = 0; i < quiet; ++i)
            blanks[i]->SetNumber(blanks[i]->cellData()->solution());
        screen.grid->GridDataChanged();
        // The last digit takes the controller's way in, because writing it straight to the cell
        // would not set off the check for a finished game.
        if (leave == 0)
            controller->SetCellValue(blanks.back(), blanks.back()->cellData()->solution());
    }
    // Searches row by row from the top left and gives null when the grid is full, so a caller on a
    // solved grid has to check.
    CellView* FirstBlank() const
    {
        for (int i = 0; i < 81; ++i)
            if ((*screen.grid)(i / 9, i % 9)->number() == 0)
                return (*screen.grid)(i / 9, i % 9);
        return nullptr;
    }
    void Back() { EventManager::Instance().SendEvent(EventNames::BackButtonPressed); }
    // Turns seconds into whole frames. The added 0.5 rounds to the nearest: 0.3 / 0.1 comes out
    // just below 3 in floating point, and cutting it off would run 2 frames where 3 are meant.
    void Seconds(double s, double dt = 0.1) { Frames(static_cast<int>(s / dt + 0.5), dt); }
    int Count(EAudioFile f) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), f)); }
    // Lets a test compare the number of back-button listeners before and after a game, to see
    // whether the game left one behind.
    size_t BackListeners() const { return bus->ListenerCount(EventNames::BackButtonPressed); }

    // Declared before the other members of this class, so the folder outlives them when the
    // fixture is destroyed.
    Platform::Testing::TempFolder m_Temp;
    Database* store = nullptr;
    Database::UserPtr me;
    std::int64_t now = kNoonMillis;
    RecordingSync sync;
    Sudoku::Testing::FakeMatchSystem matches;
    RecordingEnd stayOnEnd;
    FakeScreen screen;
    RecordingGameScreen gameScreen;
    // The popups belong to the scene's objects. The map just points to them and doesn't delete
    // them.
    std::map<BasePopup::PopupType, RecordingPopup*> popups;
    FTUE* ftue = nullptr;
    MenuController* menu = nullptr;
    RecordingScreen* home = nullptr;
    RecordingScreen* match = nullptr;
    Platform::Image* background = nullptr;
    PauseScreen* pause = nullptr;
    GameController* controller = nullptr;
    std::vector<EAudioFile> sounds;
    int gameUpdates = 0;
    int gameUpdatedId = 0;
};

} // namespace LifeTesting
