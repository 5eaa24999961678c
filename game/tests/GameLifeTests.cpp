// A game from entry to exit on a temporary data folder and the virtual
// clock: the start sequence, the timer, the time limit, the inactivity
// lesson, the back key and the pause screen, saving per kind, the end of a
// game and its routing, against recording fakes of the in-game screen, the
// result popups, the home and match screens, the sync service and the
// daily-reward claim, with a settable server clock.

#include "GameTestKit.h"

#include <filesystem>
#include <functional>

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
#include "game/IInGameScreen.h"
#include "game/IPopupCallback.h"
#include "game/MatchDeadline.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "online/IServiceProvider.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRController.h"
#include "shell/lessons/FTUE.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/popups/Popups.h"
#include "sudoku/PuzzleGenerator.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::DateTime;
using Platform::GameObject;
using Zel::Core::EventManager;

namespace
{

constexpr const char* kMe = "1";
constexpr const char* kOpponent = "opp";
// 2026-12-27 12:00:00 UTC.
constexpr std::int64_t kNoonMillis = 1798372800000;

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
    FakeScreen() { SetCurrent(this); }
    ~FakeScreen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return grid; }
    IAnnouncementView* AutoNotesView() override { return autoNotes; }
    void SetClickShieldState(bool shown) override { shield.push_back(shown); }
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
        ++pauseClicks;
        if (pause)
            pause->Show(true);
    }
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
        ++shows;
        BasePopup::Show(std::move(args));
    }
    void Dismiss() override
    {
        BasePopup::Dismiss();
        if (auto f = std::move(m_Callback))
            f();
    }
    int shows = 0;

  private:
    std::function<void()> m_Callback;
};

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

class RecordingGameScreen : public IGameScreen
{
  public:
    void Init() override {}
    void SetGame(GamePtr) override {}
    void Show(bool show) override { shown = show; }
    void LayoutGridCanvas() override {}
    bool shown = true;
};

class RecordingSync : public IChallengeSync
{
  public:
    void SyncChallenge(const std::shared_ptr<Challenge>&, bool) override { ++requests; }
    int requests = 0;
};

class FakeMatches : public IMatchSystem
{
  public:
    void DailyChallengeClaimRewardRequest(const std::string& id, ClaimRewardCallback callback) override
    {
        claims.push_back(id);
        callback(code, 100);
    }
    DateTime SeasonStartDate() const override { return {}; }
    DateTime SeasonEndDate() const override { return {}; }
    int code = 0;
    std::vector<std::string> claims;
};

class LifeTest : public GameTest
{
  public:
    LifeTest()
    {
        Platform::Files::SetDataFolder(m_Temp.Path());
        Platform::Prefs::UseFile(m_Temp.Path() / "preferences.json");
        Platform::Resources::SetRoot(LANDORA_ASSETS_DIR);
        PuzzleGenerator::Init();
        GamePlayerProfile::Instance()->SetUserId(kMe);
        store = GameObject::Create("Database")->AddComponent<Database>();
        store->Init();
        me = store->GetUser();
        me->SetDisplayName("Ann");
        ServerTime::SetProvider([this]() -> std::optional<DateTime>
                                { return DateTime::FromEpochMillis(now); });
        IChallengeSync::SetInstance(&sync);

        PadTemplates::Register(engine);
        PauseScreen::Register(engine);
        GameObject* canvas = Platform::CreateCanvas("MainCanvas");
        GameObject* g = engine.Instantiate(GridTemplates::kGridTemplate, canvas);
        dynamic_cast<Platform::RectTransform*>(g->transform())->SetSizeDelta({320, 320});
        screen.grid = g->GetComponent<GridView>();
        screen.grid->Init();

        // The popups under their manager, inactive.
        GameObject* popupRoot = Platform::CreateUIObject("Popups", canvas);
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
        popupRoot->AddComponent<PopupManager>();

        // The lessons, every one of them there.
        GameObject* lessons = Platform::CreateUIObject("FTUE", canvas);
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
        {
            GameObject* l = Platform::CreateUIObject(
                std::string("Lesson_") + LessonName(static_cast<ELesson>(i)), lessons);
            Platform::CreateUIObject("Content", l);
            l->AddComponent<FTUEScreen>();
        }
        ftue = lessons->AddComponent<FTUE>();

        // The navigation with a home and a match screen and one game screen.
        GameObject* menus = GameObject::Create("MenuController");
        home = Platform::CreateUIObject("Home", canvas)->AddComponent<RecordingScreen>();
        match = Platform::CreateUIObject("Match", canvas)->AddComponent<RecordingScreen>();
        menu = menus->AddComponent<MenuController>();
        menu->SetScreen(GameScreenID::MAIN_MENU, home);
        menu->SetScreen(GameScreenID::MATCH_SCREEN, match);
        menu->SetGameScreens({&gameScreen});
        GameObject* bg = Platform::CreateUIObject("GameContainer", canvas);
        background = Platform::CreateUIObject("Background", bg)->AddComponent<Platform::Image>();
        menu->SetGameContainerBackground(background);
        menu->Init();
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
            ftue->MarkSeenLesson(static_cast<ELesson>(i), true);

        GameObject* pauseObject = engine.Instantiate(PauseScreen::kTemplate, canvas);
        pause = pauseObject->GetComponent<PauseScreen>();
        screen.pause = pause;

        controller = GameObject::Create("GameController")->AddComponent<GameController>();
        controller->Init();
        controller->SetMatchSystem(&matches);
        Audio::SetPlayHook([this](EAudioFile f) { sounds.push_back(f); });
        gameUpdatedId = store->GameUpdated.Add([this](const Database::GamePtr&) { ++gameUpdates; });
    }
    ~LifeTest() override
    {
        Audio::SetPlayHook(nullptr);
        IChallengeSync::SetInstance(nullptr);
        ServerTime::SetProvider(nullptr);
        Platform::Resources::SetRoot({});
        Platform::Prefs::UseFile({});
    }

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
        m->SetHumanPlayerIds({kMe, kOpponent});
        for (const char* p : {kMe, kOpponent})
        {
            auto data = std::make_shared<ChallengePlayerData>();
            data->SetPlayerId(p);
            m->InsertPlayerData(p, data);
        }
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
        if (expiresMillis != 0)
            m->SetExpirationDate(DateTime::FromEpochMillis(expiresMillis));
        auto puzzle = NewPuzzle();
        m->SetPuzzleId(puzzle->id());
        m->SetPuzzle(puzzle);
        store->UpdateChallenge(m);
        return store->CreateChallengeGame(m);
    }
    void Enter(const GamePtr& game) { EventManager::Instance().SendEvent(EventNames::EnterGameMode, game); }
    // Every blank cell but `leave` gets its solution: all but the last one
    // written quietly and the grid refreshed once (one save), the last one
    // entered as a player enters it (the finish test runs on it).
    void Solve(int leave = 0)
    {
        std::vector<CellView*> blanks;
        for (int i = 0; i < 81; ++i)
            if ((*screen.grid)(i / 9, i % 9)->IsEditable() && (*screen.grid)(i / 9, i % 9)->number() == 0)
                blanks.push_back((*screen.grid)(i / 9, i % 9));
        const size_t quiet = blanks.size() - static_cast<size_t>(std::max(leave, 1));
        for (size_t i = 0; i < quiet; ++i)
            blanks[i]->SetNumber(blanks[i]->cellData()->solution());
        screen.grid->GridDataChanged();
        if (leave == 0)
            controller->SetCellValue(blanks.back(), blanks.back()->cellData()->solution());
    }
    CellView* FirstBlank() const
    {
        for (int i = 0; i < 81; ++i)
            if ((*screen.grid)(i / 9, i % 9)->number() == 0)
                return (*screen.grid)(i / 9, i % 9);
        return nullptr;
    }
    void Back() { EventManager::Instance().SendEvent(EventNames::BackButtonPressed); }
    void Seconds(double s, double dt = 0.1) { Frames(static_cast<int>(s / dt + 0.5), dt); }
    int Count(EAudioFile f) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), f)); }
    size_t BackListeners() const { return bus->ListenerCount(EventNames::BackButtonPressed); }

    Platform::Testing::TempFolder m_Temp;
    Database* store = nullptr;
    Database::UserPtr me;
    std::int64_t now = kNoonMillis;
    RecordingSync sync;
    FakeMatches matches;
    FakeScreen screen;
    RecordingGameScreen gameScreen;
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

TEST_F(LifeTest, PauseSavesOnlyWhilePlayingAndResumeWorksFromAnyState)
{
    GamePtr game = Practice();
    Enter(game);
    ASSERT_EQ(controller->state(), GameState::GAME_PLAYING);
    const int saves = controller->saveCount();
    controller->PauseClicked();
    EXPECT_EQ(controller->state(), GameState::GAME_PAUSED);
    EXPECT_EQ(controller->saveCount(), saves + 1);
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "PAUSED");
    controller->PauseClicked(); // already paused: nothing saved
    EXPECT_EQ(controller->saveCount(), saves + 1);
    controller->ResumeClicked();
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
    EXPECT_TRUE(controller->backButtonRegistered());
    // Resume sets playing even from the start state.
    screen.holdAnimation = true;
    Enter(Practice());
    EXPECT_EQ(controller->state(), GameState::GAME_STARTED);
    controller->PauseClicked();
    EXPECT_EQ(controller->saveCount(), saves + 1);
    controller->ResumeClicked();
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
}

TEST_F(LifeTest, NewGameGetsTheServerStartDateAndShieldResumedGameKeepsBoth)
{
    screen.holdAnimation = true;
    GamePtr fresh = Practice();
    Enter(fresh);
    EXPECT_EQ(fresh->startDateEpoch(), kNoonMillis);
    EXPECT_TRUE(log.Contains("[GameController] #1 "));
    EXPECT_EQ(screen.shield, std::vector<bool>{true});
    EXPECT_EQ(controller->state(), GameState::GAME_STARTED);
    screen.EndAnimation();
    EXPECT_EQ(screen.shield, (std::vector<bool>{true, false}));
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);

    GamePtr resumed = Practice();
    resumed->SetGameState("PAUSED");
    resumed->SetStartDate(DateTime::FromEpochMillis(kNoonMillis - 3600000));
    resumed->SetGameTime(42000);
    now += 60000;
    screen.shield.clear();
    Enter(resumed);
    screen.EndAnimation();
    EXPECT_EQ(resumed->startDateEpoch(), kNoonMillis - 3600000);
    EXPECT_EQ(screen.shield, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(controller->gameTime(), 42.0f);
}

TEST_F(LifeTest, StartSequenceLessonsAndAutoNotesTable)
{
    FakeAnnouncement announcement;
    screen.autoNotes = &announcement;
    struct Case
    {
        const char* name;
        bool howToPlaySeen;
        bool finishedBefore;
        bool autoNotes;
        bool resumed;
        ELesson lesson; // NUM: none shown
        int announcements;
    };
    const Case cases[] = {
        {"first game: how to play, then the announcement", false, false, true, false, ELesson::HowToPlay, 1},
        {"how to play seen, none finished: no lesson", true, false, true, false, ELesson::NUM, 1},
        {"how to play seen, one finished: tools", true, true, false, false, ELesson::Tools, 0},
        {"resumed game: no announcement", true, false, true, true, ELesson::NUM, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
            ftue->MarkSeenLesson(static_cast<ELesson>(i), true);
        ftue->MarkSeenLesson(ELesson::HowToPlay, k.howToPlaySeen);
        ftue->MarkSeenLesson(ELesson::Tools, false);
        std::optional<User::DailyChallengeStats> stats;
        if (k.finishedBefore)
        {
            stats.emplace();
            stats->GamesFinished = {1};
        }
        me->SetDailyChallengeStats(stats);
        announcement.shows = 0;
        GamePtr game = Practice(k.autoNotes);
        if (k.resumed)
        {
            game->SetGameState("PAUSED");
            game->SetGameTime(5000);
        }
        Enter(game);
        EXPECT_EQ(ftue->ActiveLesson, k.lesson);
        if (k.lesson != ELesson::NUM)
        {
            EXPECT_EQ(controller->state(), GameState::GAME_STARTED);
            EXPECT_FALSE(controller->backButtonRegistered());
            ftue->OnOKButtonPressed();
        }
        EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
        EXPECT_EQ(announcement.shows, k.announcements);
        EXPECT_TRUE(controller->backButtonRegistered());
        controller->LeaveGameModeSaveData(false);
    }
}

TEST_F(LifeTest, TimerStandsStillOutsidePlaying)
{
    screen.holdAnimation = true;
    Enter(Practice());
    Seconds(2);
    EXPECT_FLOAT_EQ(controller->gameTime(), 0.0f);
    screen.EndAnimation();
    Seconds(3);
    EXPECT_NEAR(controller->gameTime(), 3.0f, 0.01f);
    controller->PauseClicked();
    Seconds(2);
    EXPECT_NEAR(controller->gameTime(), 3.0f, 0.01f);
    controller->ResumeClicked();
    Solve();
    EXPECT_EQ(controller->lastResolution(), "Completed");
    const float end = controller->gameTime();
    Seconds(2);
    EXPECT_FLOAT_EQ(controller->gameTime(), end);
}

TEST_F(LifeTest, DeadlinePerKindFiresOnceAndRoutesHome)
{
    struct Case
    {
        const char* name;
        ChallengeType kind;
        int limit;
        std::int64_t expires;
        const char* resolution;
    };
    const Case cases[] = {
        {"championship: start plus one minute", ChallengeType::CHAMPIONSHIP, 1, 0, "TimedOut"},
        {"head-to-head: its expiration date", ChallengeType::REGULAR, 30, kNoonMillis + 60000, "Forfeited"},
        {"daily: its expiration date", ChallengeType::DAILY, 0, kNoonMillis + 60000, "Forfeited"},
    };
    int n = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        now = kNoonMillis;
        GamePtr game = Match(k.kind, "t" + std::to_string(++n), k.limit, k.expires);
        const int homeShows = home->shows;
        RecordingPopup* timeUp = popups[BasePopup::PopupType::TIME_IS_UP];
        timeUp->shows = 0;
        Enter(game);
        // The player's start date is still 0 before the first save: the
        // game's start date counts.
        auto deadline = MatchDeadline::Deadline(*game);
        ASSERT_TRUE(deadline);
        EXPECT_EQ(deadline->EpochMillis(), kNoonMillis + 60000);
        now = kNoonMillis + 59000;
        Seconds(1);
        EXPECT_FALSE(controller->challengeExpired());
        now = kNoonMillis + 61000;
        Seconds(0.2);
        EXPECT_TRUE(controller->challengeExpired());
        EXPECT_EQ(timeUp->shows, 1);
        EXPECT_TRUE(log.Contains("#expired"));
        const float frozen = controller->gameTime();
        Seconds(1);
        EXPECT_EQ(timeUp->shows, 1);
        EXPECT_FLOAT_EQ(controller->gameTime(), frozen);
        // A solving tap under the popup does nothing.

        EventManager::Instance().SendEvent(EventNames::GridCellClicked, FirstBlank());
        EXPECT_NE(controller->state(), GameState::GAME_FINISHED);
        timeUp->Dismiss();
        EXPECT_EQ(controller->lastResolution(), k.resolution);
        EXPECT_EQ(home->shows, homeShows + 1);
        EXPECT_FALSE(gameScreen.shown);
        EXPECT_TRUE(background->gameObject()->activeSelf());
        EXPECT_EQ(store->FindGame(game->id())->gameState(), "FINISHED");
        if (k.kind != ChallengeType::DAILY)
        {
            auto player = store->FindChallenge(*game->challengeId())->currentPlayerData();
            EXPECT_EQ(player->gameStatus(), "FINISHED");
        }
        EXPECT_EQ(controller->state(), GameState::CHALLENGES_MENU);
        gameScreen.shown = true;
    }
    EXPECT_TRUE(matches.claims.empty());
    // Without the popup: a warning and the same end at once.
    popups[BasePopup::PopupType::TIME_IS_UP]->SetPopupType(BasePopup::PopupType::OUT_OF_COINS);
    now = kNoonMillis;
    Enter(Match(ChallengeType::CHAMPIONSHIP, "t9", 1));
    now = kNoonMillis + 61000;
    Seconds(0.2);
    EXPECT_TRUE(log.Contains("TimeIsUpPopup is null for some reason, triggering early dismiss."));
    EXPECT_EQ(controller->lastResolution(), "TimedOut");
    EXPECT_EQ(controller->state(), GameState::CHALLENGES_MENU);
}

TEST_F(LifeTest, InactivityAsksForTheHelpLessonUntilSeen)
{
    ftue->MarkSeenLesson(ELesson::Help, false);
    Frames(1); // the controller's first frame
    Enter(Practice());
    Seconds(20.0, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
    Seconds(0.5, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::Help);
    ftue->ClearFTUE(); // gone without being seen
    Seconds(19.5, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
    Seconds(1, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::Help);
    ftue->OnOKButtonPressed(); // seen
    Seconds(45, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
    // Paused: never asked.
    ftue->MarkSeenLesson(ELesson::Help, false);
    controller->PauseClicked();
    Seconds(45, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
}

TEST_F(LifeTest, BackKeyPausesOnceWithoutPopupAndNothingWithOne)
{
    Enter(Practice());
    ASSERT_TRUE(controller->backButtonRegistered());
    popups[BasePopup::PopupType::NOTES_REMINDER]->gameObject()->SetActive(true);
    Back();
    EXPECT_EQ(screen.pauseClicks, 0);
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
    popups[BasePopup::PopupType::NOTES_REMINDER]->gameObject()->SetActive(false);
    Back();
    EXPECT_EQ(screen.pauseClicks, 1);
    EXPECT_TRUE(pause->shown());
    EXPECT_EQ(controller->state(), GameState::GAME_PAUSED);
    EXPECT_FALSE(controller->backButtonRegistered());
    Back(); // the pause screen's own listener resumes
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
    Back(); // and the next press pauses again
    EXPECT_EQ(screen.pauseClicks, 2);
    EXPECT_EQ(controller->state(), GameState::GAME_PAUSED);
}

TEST_F(LifeTest, PauseButtonCyclesKeepOneListenerEach)
{
    Enter(Practice());
    for (int i = 0; i < 5; ++i)
    {
        screen.OnPauseClicked();
        pause->OnClickResume();
    }
    EXPECT_LE(BackListeners(), 1u); // the controller's only
    screen.OnPauseClicked();
    EXPECT_LE(BackListeners(), 2u);
    const int clicks = screen.pauseClicks;
    Back();
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
    Back();
    EXPECT_TRUE(pause->shown());
    EXPECT_EQ(controller->state(), GameState::GAME_PAUSED);
    EXPECT_LE(screen.pauseClicks, clicks + 2);
}

TEST_F(LifeTest, ExpiredChallengeLeavesOnlyItsOwnGame)
{
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, std::string("d1")); // outside a game
    EXPECT_EQ(controller->state(), GameState::CHALLENGES_MENU);
    GamePtr daily = Match(ChallengeType::DAILY, "d1", 0, kNoonMillis + 3600000);
    Enter(daily);
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, std::string("other"));
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, 42);
    EXPECT_TRUE(log.Contains("ExpiredChallenge without a match id"));
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
    const int homeShows = home->shows;
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, std::string("d1"));
    EXPECT_EQ(controller->state(), GameState::CHALLENGES_MENU);
    EXPECT_EQ(store->FindGame(daily->id())->gameState(), "FINISHED");
    EXPECT_GT(home->shows, homeShows);
    EXPECT_FALSE(gameScreen.shown);
    EXPECT_TRUE(matches.claims.empty());
    EXPECT_EQ(popups[BasePopup::PopupType::CHALLENGE_RESULTS]->shows, 0);
}

TEST_F(LifeTest, SaveWritesTheFieldsOfEachKind)
{
    GamePtr practice = Practice();
    Enter(practice);
    Solve(10);
    GamePtr stored = store->FindGame(practice->id());
    const int empty = stored->puzzle()->emptyCells();
    EXPECT_NEAR(stored->playerCompletion(), 1.0f - 10.0f / static_cast<float>(empty), 1e-5f);
    EXPECT_EQ(stored->gameState(), "PAUSED");
    EXPECT_GT(stored->score(), 0);
    controller->LeaveGameModeSaveData(false);

    for (ChallengeType kind : {ChallengeType::REGULAR, ChallengeType::CHAMPIONSHIP, ChallengeType::DAILY})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        GamePtr game = Match(kind, "s" + std::to_string(static_cast<int>(kind)), 30, kNoonMillis + 3600000);
        Enter(game);
        Seconds(2);
        const int requests = sync.requests;
        Solve(7);
        EXPECT_EQ(sync.requests, requests); // saves never ask for an upload
        ChallengePtr m = store->FindChallenge(*game->challengeId());
        auto player = m->currentPlayerData();
        if (kind == ChallengeType::DAILY)
        {
            EXPECT_GT(store->FindGame(game->id())->playerCompletion(), 0.5f);
            EXPECT_EQ(player->cellsFilled(), 0);
        }
        else
        {
            EXPECT_EQ(player->cellsFilled(), game->puzzle()->emptyCells() - 7);
            EXPECT_EQ(player->gameStatus(), "PAUSED");
            EXPECT_EQ(player->startDateRaw(), kNoonMillis);
            EXPECT_EQ(player->score(), store->FindGame(game->id())->score());
            EXPECT_NEAR(static_cast<double>(player->time()), 2000.0, 50.0);
        }
        // Pausing sends the state: an upload request for a non-daily match only.
        controller->PauseClicked();
        EXPECT_EQ(sync.requests, requests + (kind == ChallengeType::DAILY ? 0 : 1));
        controller->LeaveGameModeSaveData(false);
    }
}

TEST_F(LifeTest, SaveSkipsAnotherPuzzleAndAGameTheStoreLost)
{
    GamePtr game = Practice();
    Enter(game);
    const int saves = controller->saveCount();
    // The grid shows another puzzle.
    GamePtr other = Practice();
    screen.grid->LoadGame(*other);
    controller->PauseClicked();
    EXPECT_EQ(controller->saveCount(), saves);
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "NEW");
    controller->ResumeClicked();
    screen.grid->LoadGame(*game);
    const int before = controller->saveCount();
    store->CleanGame(game->id(), false);
    controller->PauseClicked();
    EXPECT_EQ(controller->saveCount(), before);
    EXPECT_EQ(store->FindGame(game->id()), nullptr);
}

TEST_F(LifeTest, LastValidGridFollowsOnlyACleanGrid)
{
    SetModifiers(GamePlayModifiers::DEFAULTS & ~GamePlayModifiers::DONT_FILL_CELL_WHEN_WRONG);
    GamePtr game = Practice();
    Enter(game);
    Solve(20);
    const auto clean = store->FindGame(game->id())->lastValidGrid();
    EXPECT_EQ(clean, store->FindGame(game->id())->grid());
    // A wrong digit that breaks no rule yet: the last valid grid stays.
    CellView* wrong = nullptr;
    for (int i = 0; i < 81 && !wrong; ++i)
    {
        CellView* c = (*screen.grid)(i / 9, i % 9);
        if (c->number() != 0)
            continue;
        for (int d = 1; d <= 9 && !wrong; ++d)
        {
            CellData copy(*c->cellData());
            copy.SetNumber(d);
            if (d != c->cellData()->solution() &&
                GridValidators::ValidateCell(*screen.grid->gridData(), copy,
                                             GridValidators::Level::CELL_BASED)
                    .Empty())
            {
                controller->SetCellValue(c, d);
                wrong = c;
            }
        }
    }
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(store->FindGame(game->id())->lastValidGrid(), clean);
    EXPECT_NE(store->FindGame(game->id())->grid(), clean);
}

TEST_F(LifeTest, GameFinishedNamesTheMissingPieceAndRunsOnce)
{
    GamePtr game = Practice();
    Enter(game);
    GridView* grid = screen.grid;
    screen.grid = nullptr;
    controller->GameFinished(GameFinishedFeedback::SHOW_AD);
    EXPECT_TRUE(log.Contains("griddata null"));
    EXPECT_NE(controller->state(), GameState::GAME_FINISHED);
    screen.grid = grid;
    Solve();
    EXPECT_EQ(controller->lastResolution(), "Completed");
    const int updates = gameUpdates;
    controller->GameFinished(GameFinishedFeedback::SILENT); // after the end: nothing
    EXPECT_EQ(controller->lastResolution(), "Completed");
    EXPECT_EQ(gameUpdates, updates);
}

TEST_F(LifeTest, FinishedGamesAreRoutedByKind)
{
    // Practice: counted, the match screen in its practice end.
    GamePtr practice = Practice();
    now = kNoonMillis + 5000;
    Enter(practice);
    Solve();
    ASSERT_TRUE(match->lastArgs);
    auto results = std::dynamic_pointer_cast<ResultsArgs>(match->lastArgs);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->state, ResultsState::PRACTICEEND);
    EXPECT_TRUE(results->fromGame);
    EXPECT_EQ(results->game, practice);
    EXPECT_EQ(store->GetUser()->practiceStats()->GetTotalGames(), 1);
    EXPECT_EQ(store->FindGame(practice->id())->endDateEpoch(), kNoonMillis + 5000);
    EXPECT_EQ(Count(EAudioFile::MusicFrontend), 1);
    EXPECT_FALSE(controller->inGameMode);
    EXPECT_EQ(controller->currentGame(), practice); // the result screens read it

    // Head-to-head: the completed popup waiting for the opponent.
    GamePtr h2h = Match(ChallengeType::REGULAR, "r1", 0, kNoonMillis + 86400000);
    Enter(h2h);
    Solve();
    RecordingPopup* completed = popups[BasePopup::PopupType::H2H_COMPLETED];
    ASSERT_EQ(completed->shows, 1);
    auto h2hArgs = std::any_cast<std::shared_ptr<ResultsArgs>>(completed->args().at(0));
    EXPECT_EQ(h2hArgs->state, ResultsState::WAITINGFROMGAME);
    EXPECT_EQ(h2hArgs->opponentId, kOpponent);
    completed->Dismiss();

    // Championship: its completed popup with the rules and RESULTS.
    Enter(Match(ChallengeType::CHAMPIONSHIP, "c1", 30));
    Solve();
    RecordingPopup* champ = popups[BasePopup::PopupType::CHAMPIONSHP_COMPLETED];
    ASSERT_EQ(champ->shows, 1);
    auto board = std::any_cast<std::shared_ptr<LeaderboardArgs>>(champ->args().at(0));
    EXPECT_EQ(board->state, LeaderboardArgs::State::RESULTS);
    EXPECT_EQ(board->champIdx, static_cast<int>(ChampionshipType::ORANGE));
    champ->Dismiss();

    // Daily: claimed (0) → seen and the results popup; refused (1) → home.
    for (int code : {0, 1})
    {
        SCOPED_TRACE(code);
        matches.code = code;
        GamePtr daily = Match(ChallengeType::DAILY, "d" + std::to_string(code), 0, kNoonMillis + 86400000);
        const int homeShows = home->shows;
        Enter(daily);
        Solve();
        ASSERT_EQ(matches.claims.back(), "d" + std::to_string(code));
        RecordingPopup* dailyPopup = popups[BasePopup::PopupType::CHALLENGE_RESULTS];
        EXPECT_EQ(store->FindGame(daily->id())->seenResults(), code == 0);
        EXPECT_EQ(dailyPopup->shows, code == 0 ? 1 : 1); // shown once in all
        if (code == 1)
        {
            EXPECT_TRUE(log.Contains("Failed to claim daily challenge match"));
            EXPECT_EQ(home->shows, homeShows + 1);
        }
        dailyPopup->Dismiss();
    }

    // Without its popup: a warning and home.
    popups[BasePopup::PopupType::H2H_COMPLETED]->SetPopupType(BasePopup::PopupType::OUT_OF_COINS);
    const int homeShows = home->shows;
    Enter(Match(ChallengeType::REGULAR, "r2", 0, kNoonMillis + 86400000));
    Solve();
    EXPECT_EQ(home->shows, homeShows + 1);
    EXPECT_TRUE(log.Contains("going home"));
}

TEST_F(LifeTest, GivingUpAHeadToHeadGoesStraightHome)
{
    GamePtr game = Match(ChallengeType::REGULAR, "g1", 0, kNoonMillis + 86400000);
    Enter(game);
    screen.OnPauseClicked();
    ASSERT_TRUE(pause->giveUpButton()->gameObject()->activeSelf());
    pause->giveUpButton()->Press();
    RecordingPopup* forfeit = popups[BasePopup::PopupType::FORFEIT];
    ASSERT_EQ(forfeit->shows, 1);
    auto* from = std::any_cast<IPauseScreen*>(forfeit->args().at(0));
    EXPECT_EQ(from, static_cast<IPauseScreen*>(pause));
    // What the forfeit popup does on its confirm.
    const int homeShows = home->shows;
    controller->hasJustForfeited = true;
    controller->GameFinished(GameFinishedFeedback::SHOW_AD);
    from->Hide();
    forfeit->Dismiss();
    EXPECT_EQ(controller->lastResolution(), "Forfeited");
    EXPECT_TRUE(controller->HasJustForfeited());
    EXPECT_EQ(home->shows, homeShows + 1);
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "FINISHED");
    EXPECT_EQ(popups[BasePopup::PopupType::H2H_COMPLETED]->shows, 0);
    EXPECT_TRUE(log.Contains("Player forfeited, exiting directly to Main Menu"));

    // Practice, championship and daily games offer no give up.
    for (GamePtr other : {Practice(), Match(ChallengeType::CHAMPIONSHIP, "g2", 30),
                          Match(ChallengeType::DAILY, "g3", 0, kNoonMillis + 86400000)})
    {
        Enter(other);
        screen.OnPauseClicked();
        EXPECT_FALSE(pause->giveUpButton()->gameObject()->activeSelf());
        pause->OnClickResume();
        controller->LeaveGameModeSaveData(false);
    }
}

TEST_F(LifeTest, MainMenuFromThePauseScreenSavesPausedAndClearsTheGame)
{
    GamePtr game = Practice();
    Enter(game);
    Solve(5);
    screen.OnPauseClicked();
    sounds.clear();
    const int homeShows = home->shows;
    GameObject* button = pause->gameObject()->FindDeep("MainMenu");
    button->GetComponent<Platform::Button>()->Press();
    EXPECT_FALSE(pause->shown());
    EXPECT_FALSE(gameScreen.shown);
    EXPECT_EQ(home->shows, homeShows + 1);
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "PAUSED");
    EXPECT_EQ(controller->currentGame(), nullptr);
    EXPECT_EQ(controller->state(), GameState::CHALLENGES_MENU);
    EXPECT_EQ(Count(EAudioFile::MusicFrontend), 1);
}

TEST_F(LifeTest, ResetConfirmationAndComingBackFromSettings)
{
    GameObject::Create("MessageBoxes")->AddComponent<Zel::UI::MessageBoxController>();
    GamePtr game = Practice();
    Enter(game);
    screen.OnPauseClicked();
    auto answer = [&](const char* name)
    {
        pause->OnClickResetGrid();
        Zel::UI::MessageBox* box = Zel::UI::MessageBoxController::Instance()->GetActiveMessageBox();
        ASSERT_NE(box, nullptr);
        Frames(1);
        box->GetButtonByName(name)->Press();
        Frames(1);
    };
    answer("NO");
    EXPECT_TRUE(pause->shown());
    EXPECT_EQ(controller->state(), GameState::GAME_PAUSED);
    answer("YES");
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
    controller->PauseClicked();
    EXPECT_EQ(store->FindGame(game->id())->resetUsed(), 1);
    EXPECT_GE(Count(EAudioFile::SoundButtonPress), 2);

    // Back from the settings: the panel again, no second save.
    controller->ResumeClicked();
    screen.OnPauseClicked();
    const int updates = gameUpdates;
    for (const char* button : {"Settings", "School"})
    {
        SCOPED_TRACE(button);
        pause->gameObject()->FindDeep(button)->GetComponent<Platform::Button>()->Press();
        EXPECT_FALSE(pause->shown()); // the navigation hid it
        menu->ReturnToPauseScreenFrom(std::string(button) == "Settings" ? GameScreenID::SETTINGS
                                                                        : GameScreenID::SCHOOL);
        EXPECT_TRUE(pause->shown());
        EXPECT_EQ(gameUpdates, updates);
        EXPECT_EQ(controller->state(), GameState::GAME_PAUSED);
    }
    Back(); // the back key still resumes, once
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->state(), GameState::GAME_PLAYING);
}

class EventLog : public Zel::Analytics::IAnalyticsHandler
{
  public:
    void Initialize(const Zel::Analytics::HandlerOptions*) override {}
    void AddCustomEventHandler(const std::type_info&, Zel::Analytics::EventHandlerFunction) override {}
    void LogEvent(const Zel::Analytics::AnalyticsEvent& e) override { events.push_back(e); }
    void ConsentGiven() override {}
    void ConsentDenied() override {}
    void Destroy() override {}
    std::vector<Zel::Analytics::AnalyticsEvent> events;
};

TEST_F(LifeTest, GameStartAndGameCompletedOnlyWithConsent)
{
    auto* consent = GameObject::Create("GDPR")->AddComponent<GDPRController>();
    consent->Init();
    auto handler = std::make_shared<EventLog>();
    auto analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{handler, std::nullopt}});
    consent->SetUserConsent(false);
    Enter(Practice());
    EXPECT_TRUE(handler->events.empty());
    controller->LeaveGameModeSaveData(false);

    consent->SetUserConsent(true);
    analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{handler, std::nullopt}});
    Enter(Match(ChallengeType::CHAMPIONSHIP, "a1", 30));
    Solve();
    ASSERT_EQ(handler->events.size(), 2u);
    std::vector<std::string> start, done;
    for (const auto& [name, value] : handler->events[0].Parameters)
        start.push_back(name);
    for (const auto& [name, value] : handler->events[1].Parameters)
        done.push_back(name);
    EXPECT_EQ(handler->events[0].Name, "GameStart");
    EXPECT_EQ(start, (std::vector<std::string>{"Mode", "Difficulty", "AutoNotes", "SecondChance", "Token",
                                               "ChampionshipType", "ChallengeType", "Avatar"}));
    EXPECT_EQ(handler->events[1].Name, "GameCompleted");
    EXPECT_EQ(done,
              (std::vector<std::string>{"GameMode", "Difficulty", "Score", "Resolution", "AutoNotes",
                                        "SecondChance", "InputMethodSelected", "SelectionModeSelected",
                                        "NotesHighlightsSelected", "AutoRemoveNotes", "TimesHelpUsed",
                                        "TimesResetUsed", "ChampionshipType", "ChallengeType", "Time"}));
    EXPECT_EQ(std::get<std::string>(handler->events[1].Parameters[0].second), "Championship");
    Zel::Analytics::AnalyticsSystem::ResetForTests();
}

TEST_F(LifeTest, HeaderNamesTheOpponentOnlyWhenKnown)
{
    auto opponent = std::make_shared<User>();
    opponent->SetId(kOpponent);
    opponent->SetDisplayName("Bob");
    store->UpdateUser(opponent);
    Enter(Match(ChallengeType::REGULAR, "h1", 0, kNoonMillis + 86400000));
    EXPECT_EQ(screen.players.playerLevel, "1");
    EXPECT_EQ(screen.players.playerName.value_or("?"), "Ann");
    EXPECT_EQ(screen.players.opponentName.value_or("?"), "Bob");
    controller->LeaveGameModeSaveData(false);
    // A match with an opponent the store does not know: the labels cleared.
    GamePtr game = Match(ChallengeType::REGULAR, "h2", 0, kNoonMillis + 86400000);
    store->FindChallenge("h2")->SetHumanPlayerIds({kMe, "stranger"});
    Enter(game);
    EXPECT_EQ(screen.players.opponentName.value_or("?"), "");
    EXPECT_EQ(screen.players.opponentLevel.value_or("?"), "");
}

} // namespace

namespace
{
TEST_F(LifeTest, DeadlineHelperEdges)
{
    EXPECT_FALSE(MatchDeadline::Deadline(*Practice()));
    EXPECT_EQ(MatchDeadline::TimeLimitMinutes(*Practice()), -1);
    EXPECT_FALSE(MatchDeadline::Deadline(*Match(ChallengeType::REGULAR, "e1", 30, 0)));  // no expiration date
    EXPECT_FALSE(MatchDeadline::Deadline(*Match(ChallengeType::CHAMPIONSHIP, "e2", 0))); // no limit
    EXPECT_EQ(MatchDeadline::TimeLimitMinutes(*Match(ChallengeType::DAILY, "e3", 0, kNoonMillis)), -1);
    // Once saved, the player's own start date counts.
    GamePtr round = Match(ChallengeType::CHAMPIONSHIP, "e4", 2);
    round->challenge()->currentPlayerData()->SetStartDateRaw(kNoonMillis - 30000);
    round->SetStartDate(DateTime::FromEpochMillis(kNoonMillis));
    ASSERT_TRUE(MatchDeadline::Deadline(*round));
    EXPECT_EQ(MatchDeadline::Deadline(*round)->EpochMillis(), kNoonMillis - 30000 + 120000);
}
} // namespace
