/*
 * Runs one Sudoku game from entry to exit: it loads the game into the grid view, steps through
 * start animation, lesson and auto-notes announcement, then takes taps, counts the time and writes
 * the result. A tap becomes a move in the play session; AfterValue or AfterNotes then refreshes
 * the views, and that refresh leads to RecordGridChange, which saves the game or ends it.
 * Callbacks that can arrive late carry a serial number or the game and do nothing once the
 * controller has moved on. A finished game is left only when no input call is still running. Init
 * has to come first.
 */
#include "game/GameController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "board/IProgressionSystem.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/ServerTime.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/GameTime.h"
#include "foundation/Global.h"
#include "foundation/M.h"
#include "game/CellView.h"
#include "game/GameClock.h"
#include "game/GameRecorder.h"
#include "game/GridView.h"
#include "game/IDebugInfo.h"
#include "game/IGameEnded.h"
#include "game/IInGameScreen.h"
#include "game/IPopupCallback.h"
#include "game/InGamePopups.h"
#include "game/MatchDeadline.h"
#include "game/NumPadItem.h"
#include "game/PlayerSettings.h"
#include "game/school/GridHelp.h"
#include "online/ISyncManager.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/ui/Input.h"
#include "shell/AppController.h"
#include "shell/DeferredInitializer.h"
#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRController.h"
#include "shell/info/AnalyticsUtils.h"
#include "shell/lessons/FTUE.h"
#include "shell/popups/Popups.h"
#include "sudoku/GridSolvers.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/PuzzleScore.h"

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{
// Seconds without a touch while playing before the help lesson is offered.
constexpr double kInactivitySeconds = 20.0;
// The board whose names analytics report.
constexpr const char* kAnalyticsBoard = "RegionalBoard.America";

// "ChampionshipType" of the analytics events: the championship's regional
// name, "None" for any other game.
std::string ChampionshipTypeName(Game& game)
{
    if (game.lookedUpChallengeType() != ChallengeType::CHAMPIONSHIP)
        return "None";
    std::shared_ptr<Challenge> match = game.challenge();
    // A match that is missing or has no rules still goes to the name lookup, as a null pointer.
    // The local shared pointer holds the match while its rules are read.
    const ChampionshipTypeRules* rules =
        match && match->championshipRules() ? &*match->championshipRules() : nullptr;
    return SudokuUtilsPlayer::GetChampionshipNameFromRules(rules, kAnalyticsBoard);
}

// "ChallengeType": the daily challenge's type name, "None" for any other game.
std::string DailyChallengeTypeName(Game& game)
{
    if (game.lookedUpChallengeType() != ChallengeType::DAILY)
        return "None";
    std::shared_ptr<Challenge> match = game.challenge();
    if (!match || !match->dailyChallengeRules())
        return "None";
    return ToString(match->dailyChallengeRules()->dailyChallengeType());
}

// Digit 1 maps to bit 0 and digit 9 to bit 8, so 5 gives 1 << 4 = 16. Any value that is not a grid
// digit gives 0, which avoids a negative shift for 0 and makes every mask test with it fail.
constexpr std::uint32_t DigitBit(int digit)
{
    return IsGridDigit(digit) ? 1u << (digit - 1) : 0u;
}

} // namespace

// ---- life ------------------------------------------------------------------

void GameController::Init()
{
    // A second run would register the bus listeners again, and each toggle click could then be
    // handled twice.
    if (m_Initialised)
    {
        M::LogWarning(kLogChannel, "GameController.Init called again: ignored");
        return;
    }
    m_Initialised = true;
    s_Instance = this;
    inGameMode = false;
    IGridController::SetCurrent(this);
    IGameController::SetInstance(this);
    // The help popups reach the help of the game being played.
    IHelpOperations::SetInstance(&Help());

    PuzzleGenerator::Init();
    ObjectController::Init();

    auto& bus = EventManager::Instance();
    bus.RegisterListener(EventNames::FillModeToggleClicked,
                         EventListener::Bind(this, &GameController::HandleFillModeToggleClicked));
    bus.RegisterListener(EventNames::KeyboardInputModeToggleClicked,
                         EventListener::Bind(this, &GameController::HandleKeyboardInputModeToggleClicked));
    bus.RegisterListener(EventNames::ExpiredChallenge,
                         EventListener::Bind(this, &GameController::HandleExpiredChallenge));

    // The finished-game panel of the scene, when an active one is there.
    if (Platform::Engine::HasCurrent())
        if (auto* panel = Platform::Engine::Current().FindObjectOfType<PopupGameCompleted>())
            panel->Init();

    ApplyInputMode(InputMode::NUMBER_FIRST);
    ChangeGameState(GameState::CHALLENGES_MENU);
}

GameController::GameController() = default;
GameController::~GameController() = default;

// Each shared pointer is cleared only while it still points to this controller, so that destroying
// an old one does not cut off a controller that has taken its place.
void GameController::OnDestroy()
{
    if (m_Help && IHelpOperations::Instance() == m_Help.get())
        IHelpOperations::SetInstance(nullptr);
    UnbindHelp();
    if (IGridController::Current() == this)
        IGridController::SetCurrent(nullptr);
    if (IGameController::Instance() == this)
        IGameController::SetInstance(nullptr);
    if (s_Instance == this)
        s_Instance = nullptr;
}

void GameController::Update()
{
    InputScope scope(*this);
    const double now = Platform::Time::time();
    // The first frame counts as input, so the time that passed before it does not add to the
    // inactivity count.
    if (m_FirstTime)
    {
        m_FirstTime = false;
        m_LastInputTime = now;
    }
    PuzzleGenerator::Update();
    // The timer stands still while the game is paused, starting, finished or expired, so
    // m_GameTimer holds playing time only. Practice games skip the limit check.
    if (m_GameState == GameState::GAME_PLAYING && !m_ChallengeExpired)
    {
        m_GameTimer += static_cast<float>(Platform::Time::deltaTime());
        if (IInGameScreen* screen = IInGameScreen::Current())
            screen->ContinuousUpdate(*this);
        if (m_Game && m_GameMode == GameMode::CHALLENGE)
            TimeLimitCheck();
    }
    if (ISyncManager* sync = ISyncManager::Instance())
        sync->Update();
    InactivityCheck();
}

void GameController::TimeLimitCheck()
{
    const std::optional<Platform::DateTime> deadline = MatchDeadline::Deadline(*m_Game);
    if (!deadline)
        return;
    // At exactly 0 ticks left the match still runs; it expires on the first frame that finds the
    // difference negative.
    if ((*deadline - ServerTime::CorrectedNow()).ticks >= 0)
        return;
    // Set before the popup opens: from here Update neither counts time nor checks the limit again,
    // and AcceptsInput turns taps away. Without it the popup would be asked for on each frame.
    m_ChallengeExpired = true;
    const Platform::DateTime utcNow = Platform::DateTime::FromEpochMillis(Platform::Clock::EpochMillisNow());
    // The branches differ only in what they log, and both go on to the popup. The longer line
    // holds the start, the limit in milliseconds (10 minutes as 600000) and the current time.
    if (m_Game->lookedUpChallengeType() == ChallengeType::DAILY)
        M::LogF(kLogChannel, "#expired {0}", Platform::Strings::FormatDate(utcNow, "G"));
    else
    {
        std::shared_ptr<Challenge> match = m_Game->challenge();
        std::shared_ptr<ChallengePlayerData> player = match ? match->currentPlayerData() : nullptr;
        const Platform::DateTime start =
            player ? player->startDate() : Platform::DateTime::FromEpochMillis(m_Game->startDateEpoch());
        const std::int64_t limitMs =
            static_cast<std::int64_t>(MatchDeadline::TimeLimitMinutes(*m_Game)) * 60000;
        M::Log(kLogChannel, "#expired " + Platform::Strings::FormatDate(start, "T") + " # " +
                                std::to_string(limitMs) + " # " + Platform::Strings::FormatDate(utcNow, "G"));
    }

    PopupManager* popups = PopupManager::Instance();
    BasePopup* popup = popups ? popups->FindPopup(BasePopup::PopupType::TIME_IS_UP) : nullptr;
    // The dismissal is what ends the game, so a popup that cannot report it is of no use here.
    // With no manager, no popup or no callback interface the game ends right away instead.
    auto* withCallback = dynamic_cast<IPopupCallback*>(popup);
    if (!popup || !withCallback)
    {
        M::LogWarning(kLogChannel, "TimeIsUpPopup is null for some reason, triggering early dismiss.");
        OnChallengeTimeoutPopupDismiss();
        return;
    }
    // The popup can be dismissed after this controller is gone or another game has begun. The
    // callback therefore checks the reference and compares the game before it ends anything.
    Platform::Ref<GameController> self(this);
    GamePtr game = m_Game;
    withCallback->SetCallback(
        [self, game]()
        {
            GameController* c = self.get();
            if (c && c->m_Game == game)
                c->OnChallengeTimeoutPopupDismiss();
        });
    popup->Show({});
}

void GameController::OnChallengeTimeoutPopupDismiss()
{
    InputScope scope(*this);
    ClearSelectionAndHighlights();
    // GameFinished works out the resolution from m_ChallengeExpired: an expired championship
    // becomes "TimedOut", other games that end silently become "Forfeited".
    GameFinished(GameFinishedFeedback::SILENT);
}

void GameController::InactivityCheck()
{
    const double now = Platform::Time::time();
    // The touch time is kept up to date in all states, before the early return below, so touches
    // made outside play count as well.
    if (Platform::Input::touchCount() > 0 || Platform::Input::isTouchDown())
        m_LastInputTime = now;
    FTUE* lessons = FTUE::Instance();
    if (!lessons || lessons->HasSeenLesson(ELesson::Help) || m_GameState != GameState::GAME_PLAYING)
        return;
    if (now - m_LastInputTime > kInactivitySeconds)
    {
        // The count restarts before the lesson is offered. If CheckFTUE shows nothing, the next
        // try comes after another 20 seconds and not on the next frame.
        m_LastInputTime = now;
        lessons->CheckFTUE(ELesson::Help);
    }
}

void GameController::ChangeGameState(GameState state)
{
    // The state is stored before the event goes out, so listeners that ask the controller read the
    // new one. Setting the same state again sends the event again.
    m_GameState = state;
    EventManager::Instance().SendEvent(EventNames::GameStateChanged, this);
}

// Also true while the game is starting or paused, as only the finished state is ruled out. Taps on
// the grid and the number pad go by the stricter AcceptsInput.
bool GameController::Playing() const
{
    return inGameMode && m_Game && m_GameState != GameState::GAME_FINISHED;
}

// The view is asked for on each call and not kept. It is null without a current screen, so a
// caller has to test the result.
GridView* GameController::Grid() const
{
    IInGameScreen* screen = IInGameScreen::Current();
    return screen ? screen->GetGridView() : nullptr;
}

InputMode GameController::Mode()
{
    return PlayerSettings::CurrentInputMode();
}

// True if at least one of the given bits is set; a mask of several bits does not ask for all of
// them.
bool GameController::HasPlayModifier(std::int64_t bits)
{
    // Without a profile the defaults answer.
    return (PlayerSettings::PlayModifiers() & bits) != 0;
}

// ---- entering and leaving ----------------------------------------------------

void GameController::EnterGameMode(GamePtr game)
{
    if (!game)
    {
        M::LogWarning(kLogChannel, "EnterGameMode without a game: ignored");
        return;
    }
    m_Game = game;
    inGameMode = true;
    // What the last game left behind is reset before the new one loads. A leftover
    // m_ChallengeExpired would keep the timer from running, and a leftover m_FinishWritten could
    // make LeaveGameModeSaveData skip the write of this game's end.
    hasJustForfeited = false;
    m_ChallengeExpired = false;
    m_GameMode = game->isPracticeGame() ? GameMode::PRACTICE : GameMode::CHALLENGE;
    m_PendingSecondChance.reset();
    m_FinishWritten = false;
    m_EndPending = false;
    // Each start gets its own number. Callbacks of an earlier start carry the old one and are
    // turned away by StartStepValid, even when the same game is entered again.
    const int serial = ++m_StartSerial;
    // The start sequence registers the back key at its end.
    RegisterBackButton(false);

    // Only a new game raises the click shield here, while FinalGameSetup lowers it for new and
    // resumed games alike.
    const bool fresh = game->gameState() == Game::StatusName(Game::Status::NEW);
    if (fresh)
        if (IInGameScreen* screen = IInGameScreen::Current())
            screen->SetClickShieldState(true);
    // This state has to come before the load: OnGridDataChanged ignores refreshes outside
    // GAME_PLAYING, and StartStepValid accepts the start steps only in GAME_STARTED.
    ChangeGameState(GameState::GAME_STARTED);
    LoadGame(game);
    UpdatePlayersInfo();
    SwitchFillMode(FillMode::INK);
    ClearSelectionAndHighlights();

    Platform::Ref<GameController> self(this);
    auto finished = [self, serial]()
    {
        GameController* c = self.get();
        if (c && c->StartStepValid(serial))
            c->OnGameStartAnimationFinished();
    };
    // With no screen there is nothing to animate, so the next step is called directly and the
    // start sequence still goes on.
    if (IInGameScreen* screen = IInGameScreen::Current())
        screen->PlayGameStartAnimation(finished);
    else
        finished();

    // The start sequence may have run to its end already (nothing to
    // animate, no lesson): the game is still this one unless a step left it.
    if (m_Game == game)
        LogGameStart();
    Audio::Play(EAudioFile::MusicInGame);
}

void GameController::LoadGame(const GamePtr& game)
{
    m_Game = game;
    // Only a new game is stamped with a start date, taken from the corrected server time; a
    // resumed game keeps the date it has.
    if (game->gameState() == Game::StatusName(Game::Status::NEW))
    {
        const Platform::DateTime now = ServerTime::CorrectedNow();
        game->SetStartDate(now);
        M::Log(kLogChannel, "#1 " + Platform::Strings::FormatDate(now, "G") + " # " +
                                Platform::Strings::FormatDate(game->startDate(), "G"));
    }
    // The timer goes on from the stored time: 65000 ms comes back as 65 s, and Update adds each
    // frame to it.
    m_GameTimer = GameTime::FromMilliSeconds(game->gameTime()).seconds();
    m_NumTimesHelpUsed = game->helpUsed();
    m_NumTimesResetUsed = game->resetUsed();
    if (GridView* grid = Grid())
    {
        // The order matters: the signals are connected first, then the grid takes the game, and
        // only then does the session start, on the grid data the load has left. ConnectViews may
        // run for each game because it skips what is already connected.
        ConnectViews(*grid);
        grid->LoadGame(*game);
        m_Session.Start(grid->gridData(), m_GameMode == GameMode::CHALLENGE);
        // The count the match data reports before the first change.
        if (grid->gridData())
            m_RemainingCellsCount = grid->GetCountForNumber(0);
    }
    else
        M::LogWarning(kLogChannel, "EnterGameMode: no grid view; the game cannot be played");
    if (auto puzzle = game->puzzle())
        IDebugInfo::Get().SetPuzzleDifficultyRating(static_cast<float>(puzzle->difficulty()));
    BindHelp();
}

void GameController::UpdatePlayersInfo()
{
    IInGameScreen* screen = IInGameScreen::Current();
    if (!screen || !m_Game)
        return;
    HeaderPlayersInfo info;
    AppController* root = AppController::Instance();
    IProgressionSystem* progression = root ? root->ProgressionSystem() : nullptr;
    // Without a progression system the player is shown at level 1.
    info.playerLevel = std::to_string(progression ? progression->PlayerLevel() : 1);
    // Names and the opponent's level are filled in for REGULAR matches only. For other games those
    // fields stay as HeaderPlayersInfo starts them, and the screen is still told.
    if (m_Game->lookedUpChallengeType() == ChallengeType::REGULAR)
    {
        Database* store = Database::Instance();
        Database::UserPtr player = store ? store->GetUser() : nullptr;
        info.playerName = player ? SudokuUtils::GetPlayerShortName(player->displayName()) : std::string();
        // An opponent the store does not know clears the labels: the last
        // game's opponent must not stay on screen.
        std::shared_ptr<Challenge> match = m_Game->challenge();
        std::shared_ptr<User> opponent = match ? match->opponent() : nullptr;
        info.opponentName =
            opponent ? SudokuUtils::GetPlayerShortName(opponent->displayName()) : std::string();
        info.opponentLevel =
            opponent ? std::to_string(SudokuUtilsPlayer::GetLevelForUser(opponent.get())) : std::string();
    }
    screen->SetPlayersInfo(info);
}

// The gate for the delayed start steps: same start, still in game mode with a game, still in
// GAME_STARTED. Once IntroComplete has moved on to GAME_PLAYING, a repeated callback fails here
// and cannot set the game up twice.
bool GameController::StartStepValid(int serial) const
{
    return serial == m_StartSerial && inGameMode && m_Game && m_GameState == GameState::GAME_STARTED;
}

void GameController::OnGameStartAnimationFinished()
{
    FTUE* lessons = FTUE::Instance();
    bool shown = false;
    if (lessons)
    {
        shown = lessons->CheckFTUE(ELesson::HowToPlay);
        if (!shown)
        {
            Database* store = Database::Instance();
            Database::UserPtr player = store ? store->GetUser() : nullptr;
            // At most one of the two lessons comes up per start. Tools is tried only if HowToPlay
            // was not shown and the player has finished at least one game.
            if (player && player->totalGamesFinished() > 0)
                shown = lessons->CheckFTUE(ELesson::Tools);
        }
    }
    if (!shown)
    {
        PostFTUECheck();
        return;
    }
    Platform::Ref<GameController> self(this);
    const int serial = m_StartSerial;
    // The rest of the start waits for the lesson to end. If the game is left before that, the
    // serial or the state no longer fits and the callback does nothing.
    lessons->FTUEDone.push_back(
        [self, serial]()
        {
            GameController* c = self.get();
            if (c && c->StartStepValid(serial))
                c->PostFTUECheck();
        });
}

void GameController::PostFTUECheck()
{
    Data::Hint* hint = m_Game ? m_Game->FindHintOfType(Data::Hint::EHintType::AutoNotes) : nullptr;
    // Fresh means untouched: no score and no time played. A game resumed with 5000 ms on its clock
    // skips the announcement and goes straight to FinalGameSetup.
    const bool fresh = m_Game && m_Game->score() <= 0 && m_Game->gameTime() == 0;
    IInGameScreen* screen = IInGameScreen::Current();
    IAnnouncementView* view = screen ? screen->AutoNotesView() : nullptr;
    if (!hint || !hint->Enabled || !fresh)
    {
        FinalGameSetup();
        return;
    }
    Audio::Play(EAudioFile::AutoNotes);
    // HideAutoNotes will find no view either and calls FinalGameSetup, so a screen without this
    // view still gets to play.
    if (!view)
    {
        HideAutoNotes();
        return;
    }
    Platform::Ref<GameController> self(this);
    const int serial = m_StartSerial;
    // Show leads to HideAutoNotes and its Hide leads to FinalGameSetup. The serial is checked at
    // both points, since the player may leave in between.
    view->Show(
        [self, serial]()
        {
            GameController* c = self.get();
            if (c && c->StartStepValid(serial))
                c->HideAutoNotes();
        });
}

void GameController::HideAutoNotes()
{
    IInGameScreen* screen = IInGameScreen::Current();
    IAnnouncementView* view = screen ? screen->AutoNotesView() : nullptr;
    if (!view)
    {
        FinalGameSetup();
        return;
    }
    Platform::Ref<GameController> self(this);
    const int serial = m_StartSerial;
    view->Hide(
        [self, serial]()
        {
            GameController* c = self.get();
            if (c && c->StartStepValid(serial))
                c->FinalGameSetup();
        });
}

void GameController::FinalGameSetup()
{
    // Play begins before the back key is registered and the shield is lowered, so in a new game
    // the shield stays up until the state is GAME_PLAYING.
    GameStarted();
    RegisterBackButton(true);
    if (IInGameScreen* screen = IInGameScreen::Current())
        screen->SetClickShieldState(false);
}

void GameController::GameStarted()
{
    // Lets the wrong-digit sound play once more; PerformSuperHintSaveMe plays it at most once per
    // start.
    m_IssueSfxPlayed = false;
    m_Session.ResetUndoCount();
    // The 20 seconds of inactivity are counted from here, so time spent on the start animation and
    // a lesson does not count.
    m_LastInputTime = Platform::Time::time();
    IntroComplete();
}

void GameController::IntroComplete()
{
    // The state changes before the startup hints run, because grid changes are recorded only in
    // GAME_PLAYING. The update below is sent only if PerformStartupHints returns false.
    ChangeGameState(GameState::GAME_PLAYING);
    if (!PerformStartupHints())
        SendGameStateUpdate(Game::Status::PLAYING);
}

void GameController::LogGameStart()
{
    auto analytics = Zel::Analytics::AnalyticsSystem::Instance();
    // Consent is asked for at each event and not remembered, here as in LogGameCompleted and
    // LogInteraction.
    if (!GDPRController::HasUserConsent() || !analytics || !m_Game)
        return;
    Zel::Analytics::AnalyticsEvent event("GameStart");
    event.AddParameter("Mode", AnalyticsUtils::GetMode(*m_Game));
    event.AddParameter("Difficulty", AnalyticsUtils::GetDifficulty(*m_Game));
    event.AddParameter("AutoNotes", AnalyticsUtils::IsHintEnabled(Data::Hint::EHintType::AutoNotes, *m_Game));
    event.AddParameter("SecondChance",
                       AnalyticsUtils::IsHintEnabled(Data::Hint::EHintType::SecondChance, *m_Game));
    Database* store = Database::Instance();
    Database::UserPtr player = store ? store->GetUser() : nullptr;
    event.AddParameter("Token", player ? player->equippedToken() : std::string());
    event.AddParameter("ChampionshipType", ChampionshipTypeName(*m_Game));
    event.AddParameter("ChallengeType", DailyChallengeTypeName(*m_Game));
    event.AddParameter("Avatar", player ? player->equippedAvatar() : std::string());
    analytics->LogEvent(event);
}

void GameController::PauseClicked()
{
    // Read before the change below overwrites it. A pause during the start sequence changes the
    // state but neither saves nor sends anything.
    const bool wasPlaying = m_GameState == GameState::GAME_PLAYING;
    ChangeGameState(GameState::GAME_PAUSED);
    if (wasPlaying)
    {
        SaveGame(Game::Status::PAUSED, false);
        SendGameStateUpdate(Game::Status::PAUSED);
    }
}

void GameController::ResumeClicked()
{
    ChangeGameState(GameState::GAME_PLAYING);
    // HandleBackButtonPressed takes its listener off before it opens the pause screen, so the back
    // key has to be registered again on return.
    RegisterBackButton(true);
}

// Narrower than m_GameMode: a daily game runs in CHALLENGE mode, time limit included, yet gives
// false here.
bool GameController::ChallengeMode()
{
    return m_GameMode == GameMode::CHALLENGE && m_Game && !m_Game->isPracticeGame() &&
           m_Game->lookedUpChallengeType() != ChallengeType::DAILY;
}

// An expired match or an open popup blocks taps even though Playing() is true. No popup manager
// counts as no popup.
bool GameController::AcceptsInput() const
{
    if (!Playing() || m_ChallengeExpired)
        return false;
    PopupManager* popups = PopupManager::Instance();
    return !popups || !popups->GetActivePopup();
}

void GameController::GameFinished(GameFinishedFeedback feedback)
{
    InputScope scope(*this);
    // Once per game: a second end (a solving digit under the time-is-up
    // popup, then its dismissal) would score and log the game twice.
    if (!inGameMode || m_GameState == GameState::GAME_FINISHED)
        return;
    RegisterBackButton(false);
    GridView* grid = Grid();
    if (!grid || !grid->gridData())
    {
        M::LogError(kLogChannel, "griddata null");
        return;
    }
    if (!m_Game)
    {
        M::LogError(kLogChannel, "m_Game is null");
        return;
    }
    std::shared_ptr<Data::Puzzle> puzzle = m_Game->puzzle();
    if (!puzzle)
    {
        M::LogError(kLogChannel, "m_Game.puzzle is null");
        return;
    }
    M::LogF(kLogChannel, "GameFinished ({0})", static_cast<int>(feedback));
    // This has to come before the finish is written. Completing a second chance saves the game as
    // PAUSED, which must not follow the write of the end, and its used hint belongs to the game as
    // it finishes.
    CompletePendingSecondChance();
    UnbindHelp();
    const std::int64_t score = PuzzleScore::Calculate(*grid->gridData(), puzzle->difficulty(), m_GameTimer);

    // One write: the score, the end date and the game as it ends.
    const GameRecorder::Play play = PlayNow();
    // If the write fails, m_FinishWritten stays false and LeaveGameModeSaveData saves the finished
    // game when it is left. The remaining count is taken over only after a successful write.
    m_FinishWritten = m_Recorder.Finish(m_Game, play, score, ServerTime::CorrectedNow());
    if (m_FinishWritten)
        m_RemainingCellsCount = play.remainingCells;
    ChangeGameState(GameState::GAME_FINISHED);

    // Beyond the analytics event this text also steers the exit: LeaveEndedGame plays the finish
    // only for "Completed". An expired match that is not a championship is reported as
    // "Forfeited".
    if (feedback == GameFinishedFeedback::SHOW_FEEDBACK)
        m_LastResolution = "Completed";
    else if (m_ChallengeExpired && m_Game->lookedUpChallengeType() == ChallengeType::CHAMPIONSHIP)
        m_LastResolution = "TimedOut";
    else
        m_LastResolution = "Forfeited";
    LogGameCompleted(score);
    RegisterBackButton(false);
    ClearSelectionAndHighlights();
    // Left once the call that ended it has returned (see InputScope).
    m_EndPending = true;
}

// Needs m_LastResolution, which GameFinished sets just before the call. The help and reset counts
// come from m_Game, the time from the controller's own timer, in seconds.
void GameController::LogGameCompleted(std::int64_t score)
{
    auto analytics = Zel::Analytics::AnalyticsSystem::Instance();
    if (!GDPRController::HasUserConsent() || !analytics || !m_Game)
        return;
    Zel::Analytics::AnalyticsEvent event("GameCompleted");
    event.AddParameter("GameMode", AnalyticsUtils::GetMode(*m_Game));
    event.AddParameter("Difficulty", AnalyticsUtils::GetDifficulty(*m_Game));
    event.AddParameter("Score", score);
    event.AddParameter("Resolution", m_LastResolution);
    event.AddParameter("AutoNotes", AnalyticsUtils::IsHintEnabled(Data::Hint::EHintType::AutoNotes, *m_Game));
    event.AddParameter("SecondChance",
                       AnalyticsUtils::IsHintEnabled(Data::Hint::EHintType::SecondChance, *m_Game));
    event.AddParameter(
        "InputMethodSelected",
        AnalyticsUtils::GetSetting("Setting_InputMode", {"DigitFirst", "CellFirst", "Dynamic"}));
    event.AddParameter("SelectionModeSelected",
                       AnalyticsUtils::GetSetting("Setting_SelectionMode", {"KeepSelected", "AutoDeselect"}));
    event.AddParameter("NotesHighlightsSelected",
                       AnalyticsUtils::GetSetting("Setting_NotesHighlight", {"Cell", "Number", "None"}));
    GamePlayerProfile* profile = PlayerSettings::Profile();
    event.AddParameter("AutoRemoveNotes",
                       profile ? profile->GetBool("Setting_AutoRemoveNotes", false) : false);
    event.AddParameter("TimesHelpUsed", static_cast<int>(m_Game->helpUsed()));
    event.AddParameter("TimesResetUsed", static_cast<int>(m_Game->resetUsed()));
    event.AddParameter("ChampionshipType", ChampionshipTypeName(*m_Game));
    event.AddParameter("ChallengeType", DailyChallengeTypeName(*m_Game));
    event.AddParameter("Time", m_GameTimer);
    analytics->LogEvent(event);
}

// This only announces the wish to leave; m_Game and the game state stay as they are. Saving and
// the change of state are done in LeaveGameModeSaveData.
void GameController::LeaveGameMode()
{
    RegisterBackButton(false);
    ClearSelectionAndHighlights();
    EventManager::Instance().SendEvent(EventNames::LeaveGameMode);
}

void GameController::LeaveGameModeSaveData(bool expired)
{
    // A second chance still being announced is spent and saved first.
    CompletePendingSecondChance();
    RegisterBackButton(false);
    UnbindHelp();
    ClearSelectionAndHighlights();
    IDebugInfo::Get().HideSolverView();
    m_SolverMode = false;
    if (PopupManager* popups = PopupManager::Instance())
        popups->DismissAllActivePopups();
    // From here an expired match takes the finished path: it is saved as FINISHED if its end is
    // not yet written, and handed to OnGameEnded.
    if (expired)
        m_GameState = GameState::GAME_FINISHED; // without "GameStateChanged"
    // Nothing is saved outside a game. A second call after a completed leave ends here too, since
    // the first one clears inGameMode.
    if (!inGameMode)
    {
        ChangeGameState(GameState::CHALLENGES_MENU);
        return;
    }
    // Kept in a local because ChangeGameState overwrites the state below while the choice is still
    // needed.
    const bool finished = m_GameState == GameState::GAME_FINISHED;
    const Game::Status status = finished ? Game::Status::FINISHED : Game::Status::PAUSED;
    // A game whose end has been written is not written again.
    if (!(finished && m_FinishWritten))
    {
        SaveGame(status, false);
        SendGameStateUpdate(status);
    }
    // A finished game stays in m_Game and is passed on with its resolution; a paused one is
    // dropped. In both cases the state is CHALLENGES_MENU before anything else is told.
    if (finished)
    {
        ChangeGameState(GameState::CHALLENGES_MENU);
        if (IGameEnded* ended = IGameEnded::Instance())
            ended->OnGameEnded(m_Game, EndResolution());
    }
    else
    {
        m_Game = nullptr;
        ChangeGameState(GameState::CHALLENGES_MENU);
    }
    Audio::Play(EAudioFile::MusicFrontend);
    inGameMode = false;
}

// Giving up outranks the time limit, so a forfeited match that has also expired counts as
// FORFEITED. TIMED_OUT covers every expired match here, while m_LastResolution uses "TimedOut" for
// championships only.
IGameEnded::Resolution GameController::EndResolution() const
{
    if (hasJustForfeited)
        return IGameEnded::Resolution::FORFEITED;
    if (m_ChallengeExpired)
        return IGameEnded::Resolution::TIMED_OUT;
    return IGameEnded::Resolution::COMPLETED;
}

void GameController::LeaveEndedGame()
{
    // At a depth above 0 an input call is still on the stack and may go on to use the cells and
    // m_Game, so the leave waits. m_EndPending stays set for the next try.
    if (!m_EndPending || m_InputDepth > 0)
        return;
    m_EndPending = false;
    // Without a route above the game stays on the grid; a game left or
    // replaced meanwhile has been dealt with.
    if (!IGameEnded::Instance() || !inGameMode || !m_Game || m_GameState != GameState::GAME_FINISHED)
        return;
    // A solved grid first plays its finish; a game given up or out of time
    // is left at once.
    IInGameScreen* screen = IInGameScreen::Current();
    // Passing false is enough in both exits: the state is already GAME_FINISHED, so
    // LeaveGameModeSaveData takes the finished path without the expired flag.
    if (m_LastResolution != "Completed" || !screen)
    {
        LeaveGameModeSaveData(false);
        return;
    }
    Platform::Ref<GameController> self(this);
    GamePtr game = m_Game;
    // Only the callback leaves the game, so the grid stays on screen while the finish plays. With
    // 59 s on the timer it shows "00:59".
    screen->PlayFinish(GameClock::FormatPlayedTime(m_GameTimer),
                       [self, game]
                       {
                           GameController* c = self.get();
                           // Left once: not again after the player left it otherwise.
                           if (c && c->inGameMode && c->m_Game == game &&
                               c->m_GameState == GameState::GAME_FINISHED)
                               c->LeaveGameModeSaveData(false);
                       });
}

void GameController::RegisterBackButton(bool registerIt)
{
    // Idempotent: registering twice keeps one listener, so a pause and
    // resume cycle never adds a second handler.
    if (registerIt == m_BackRegistered)
        return;
    m_BackRegistered = registerIt;
    // The listener is built anew for both directions from the same object and method, and no
    // handle is stored. m_BackRegistered alone tells whether it is on the bus.
    auto listener = EventListener::Bind(this, &GameController::HandleBackButtonPressed);
    if (registerIt)
        EventManager::Instance().RegisterListener(EventNames::BackButtonPressed, listener);
    else
        EventManager::Instance().UnregisterListener(EventNames::BackButtonPressed, listener);
}

void GameController::HandleBackButtonPressed(const std::any&)
{
    PopupManager* popups = PopupManager::Instance();
    // With a popup open the press is ignored here and the listener stays registered for the next
    // one.
    if (popups && popups->GetActivePopup())
        return;
    // Unregistered first: the pause screen registers its own listener, and
    // the bus must not hand this press on to it as well.
    RegisterBackButton(false);
    if (IInGameScreen* screen = IInGameScreen::Current())
        screen->OnPauseClicked();
}

void GameController::HandleExpiredChallenge(const std::any& arg)
{
    // The pointer form of any_cast gives null for any other type, a const char* included, where
    // the reference form would throw. The sender has to pass a std::string.
    const auto* id = std::any_cast<std::string>(&arg);
    if (!id)
    {
        M::LogWarning(kLogChannel, "ExpiredChallenge without a match id: ignored");
        return;
    }
    // Only the match on the grid reacts. The id is tested before it is read, as a game without a
    // challenge has none.
    if (!inGameMode || !m_Game || !m_Game->challengeId() || *m_Game->challengeId() != *id)
        return;
    // Expired, not finished: no reward claim, no result popup.
    m_ChallengeExpired = true;
    EventManager::Instance().SendEvent(EventNames::LeaveGameMode, true);
}

// Takes one snapshot for a save or a finish. The grid pointer is borrowed from the view and meant
// for immediate use. Without a grid the last known count of empty cells is reported, so a missing
// view does not look like a full grid.
GameRecorder::Play GameController::PlayNow() const
{
    GameRecorder::Play play;
    GridView* grid = Grid();
    play.grid = grid ? grid->gridData().get() : nullptr;
    play.remainingCells = play.grid ? grid->GetCountForNumber(0) : m_RemainingCellsCount;
    play.seconds = m_GameTimer;
    play.helpUsed = m_NumTimesHelpUsed;
    play.resetUsed = m_NumTimesResetUsed;
    return play;
}

void GameController::SaveGame(Game::Status status, bool requestSync)
{
    if (IDebugInfo::Get().SolverViewOpen())
        IDebugInfo::Get().HideSolverView();
    const GameRecorder::Play play = PlayNow();
    // A save that reports failure leaves the remaining count as it was.
    if (m_Recorder.Save(m_Game, play, status, requestSync))
        m_RemainingCellsCount = play.remainingCells;
}

void GameController::SendGameStateUpdate(Game::Status status)
{
    m_Recorder.SendState(m_Game, m_GameMode, status);
}

// ---- selections --------------------------------------------------------------

bool GameController::SecondTapDeselects(InputMode mode, std::uint32_t numberFirstBit,
                                        std::uint32_t cellFirstBit) const
{
    // The two AUTO modes deselect on a second tap whatever the settings say. The fixed modes each
    // look at their own modifier bit, which is why the caller passes one for either mode.
    return mode == InputMode::AUTO_SWITCH || mode == InputMode::AUTO_DESELECT ||
           (mode == InputMode::NUMBER_FIRST && HasSelectionModifier(numberFirstBit)) ||
           (mode == InputMode::CELL_FIRST && HasSelectionModifier(cellFirstBit));
}

void GameController::GridCellSelected(CellView* cell)
{
    const InputMode mode = Mode();
    // If a second tap may deselect, the cell is replaced by null and the rest of the method
    // carries out the deselection. Otherwise the same cell is simply selected again.
    if (cell && cell == m_SelectedCell.get())
    {
        if (SecondTapDeselects(mode, InputModifiers::NUMBER_FIRST_ALLOW_DESELECT_CELL,
                               InputModifiers::CELL_FIRST_ALLOW_DESELECT_CELL))
        {
            cell = nullptr;
            m_SelectionMode = SelectionMode::NONE;
        }
    }
    // The flag comes off the old cell before it goes onto the new one, so selecting the same cell
    // again leaves it set.
    if (CellView* old = m_SelectedCell.get())
        old->RemoveFlag(CellView::SELECTED);
    // The two selection methods can call each other but not in a circle: this call is made only in
    // CELL_FIRST, and NumPadButtonSelected calls back only in NUMBER_FIRST.
    if (mode == InputMode::CELL_FIRST &&
        HasSelectionModifier(InputModifiers::CELL_FIRST_DESELECT_NUMBER_ON_SELECT))
        NumPadButtonSelected(nullptr);
    m_SelectedCell = cell;
    if (cell)
    {
        m_SelectionMode = SelectionMode::CELL;
        cell->AddFlag(CellView::SELECTED);
    }
    ShowSelectedCell(cell);
}

void GameController::NumPadButtonSelected(NumPadItem* item)
{
    const InputMode mode = Mode();
    if (item && item == m_SelectedNumPadButton.get())
    {
        if (SecondTapDeselects(mode, InputModifiers::NUMBER_FIRST_ALLOW_DESELECT_NUMBER,
                               InputModifiers::CELL_FIRST_ALLOW_DESELECT_NUMBER))
        {
            item = nullptr;
            m_SelectionMode = SelectionMode::NONE;
        }
    }
    if (NumPadItem* old = m_SelectedNumPadButton.get())
        old->RemoveFlag(NumPadItem::SELECTED);
    if (mode == InputMode::NUMBER_FIRST &&
        HasSelectionModifier(InputModifiers::NUMBER_FIRST_DESELECT_CELL_ON_SELECT))
        GridCellSelected(nullptr);
    m_SelectedNumPadButton = item;
    if (item)
    {
        // m_SelectionMode remembers whether a cell or a number was picked last. AUTO_SWITCH relies
        // on it after a move to decide which selection stays.
        m_SelectionMode = SelectionMode::NUMBER;
        item->AddFlag(NumPadItem::SELECTED);
    }
    ShowSelectedDigit(item);
}

void GameController::ClearSelection()
{
    ClearSelectedCell();
    ClearSelectedNumPadButton();
}

void GameController::SwitchFillMode(FillMode mode)
{
    m_FillMode = mode;
    if (IInGameScreen* screen = IInGameScreen::Current())
        screen->ShowFillMode(mode);
    for (NumPad* pad : LivePads())
        pad->ShowFillMode();
    if (CellView* cell = m_SelectedCell.get())
    {
        // Deselect and reselect so that the highlighting follows the mode.
        GridCellSelected(nullptr);
        // This works only because the selection is empty by now. With the cell still selected the
        // call would count as a second tap and could leave it deselected.
        GridCellSelected(cell);
    }
}

void GameController::SwitchInputMode(int mode)
{
    // Negative values become 0, 0 and 1 stay, and 2 or more become 3: -1 gives 0, 1 gives 1, 2
    // gives 3. The value 2 never comes out.
    const int m = mode < 0 ? 0 : (mode >= 2 ? 3 : mode);
    ApplyInputMode(static_cast<InputMode>(m));
}

// Drops the selection that does not fit the mode and tells listeners. The mode itself is not
// stored here: Mode() reads it from the player settings, so a lasting change has to be written
// there, as the toggle does.
void GameController::ApplyInputMode(InputMode mode)
{
    if (mode == InputMode::NUMBER_FIRST)
        ClearSelectedCell();
    else if (mode == InputMode::CELL_FIRST)
        ClearSelectedNumPadButton();
    EventManager::Instance().SendEvent(EventNames::KeyboardInputModeChanged, this);
}

// ---- taps --------------------------------------------------------------------

void GameController::HandleFillModeToggleClicked(const std::any&)
{
    OnFillModeToggleClicked();
}

void GameController::HandleKeyboardInputModeToggleClicked(const std::any&)
{
    OnKeyboardInputModeToggleClicked();
}

void GameController::OnNumPadButtonClicked(NumPadItem* item)
{
    InputScope scope(*this);
    if (!AcceptsInput() || !Grid())
        return;
    // No item, the number 0 and kEraserValue all mean erase. Erasing works on values, so pencil
    // mode is switched back to ink first.
    const bool erase = !item || item->number() == 0 || item->number() == kEraserValue;
    if (erase && m_FillMode != FillMode::INK)
        SwitchFillMode(FillMode::INK);
    const int value = erase ? kEraserValue : item->number();

    CellView* cell = m_SelectedCell.get();
    // In all modes but NUMBER_FIRST a digit goes straight into the selected cell. Without a cell,
    // or in NUMBER_FIRST, the button becomes the selection and waits for a cell.
    if (Mode() != InputMode::NUMBER_FIRST && cell)
    {
        if (!cell->IsEditable())
        {
            ShowGivenCellIssue(cell);
            return;
        }
        if (erase)
        {
            LogInteraction("Erase");
            LaunchGridCellFillAction(cell, kEraserValue);
        }
        else if (m_FillMode == FillMode::PENCIL)
        {
            // Notes go into empty cells only; on a filled cell the tap changes nothing.
            if (cell->IsEmpty())
                LaunchGridCellNoteToggleAction(cell, value);
        }
        else
            LaunchGridCellFillAction(cell, value);
        return;
    }
    BeginAction();
    NumPadButtonSelected(item);
}

void GameController::OnEraserClicked(NumPadItem* item)
{
    InputScope scope(*this);
    if (!AcceptsInput() || !Grid())
        return;
    // Played after the check, so a tap that is turned away makes no sound.
    Audio::Play(EAudioFile::SoundButtonPress);
    OnNumPadButtonClicked(item);
}

void GameController::OnGridCellClicked(CellView* cell)
{
    InputScope scope(*this);
    if (!AcceptsInput() || !Grid() || !cell)
        return;
    NumPadItem* item = m_SelectedNumPadButton.get();
    // The counterpart of OnNumPadButtonClicked. In the AUTO modes both conditions hold, so
    // whichever was selected first, cell or digit, is completed by tapping the other.
    if (Mode() != InputMode::CELL_FIRST && item)
    {
        if (!cell->IsEditable())
        {
            ShowGivenCellIssue(cell);
            return;
        }
        // A button with the number 0 is turned into the eraser value, which takes the fill path
        // even in pencil mode.
        const int value = item->number() == 0 ? kEraserValue : item->number();
        if (value != kEraserValue && m_FillMode == FillMode::PENCIL)
        {
            if (cell->IsEmpty())
                LaunchGridCellNoteToggleAction(cell, value);
        }
        else
            LaunchGridCellFillAction(cell, value);
        return;
    }
    BeginAction();
    GridCellSelected(cell);
}

void GameController::OnFillModeToggleClicked()
{
    if (!Playing())
        return;
    // Switches between the values 0 and 1: (0 + 1) % 2 = 1 and (1 + 1) % 2 = 0.
    SwitchFillMode(static_cast<FillMode>((static_cast<int>(m_FillMode) + 1) % 2));
}

void GameController::OnKeyboardInputModeToggleClicked()
{
    if (!Playing())
        return;
    // The result is 0 (cell first) or 1 (digit first), so the toggle leads out of the other modes:
    // a stored 3 becomes (3 + 1) % 2 = 0.
    const int next = (static_cast<int>(Mode()) + 1) % 2;
    if (GamePlayerProfile* profile = PlayerSettings::Profile())
    {
        // The toggle stores the mode it shows, with the settings switches
        // that derive it.
        profile->SetInputMode(static_cast<InputMode>(next));
        profile->SetBool(GamePlayerProfile::kSettingInputDigitFirst, next == 1);
        profile->SetBool(GamePlayerProfile::kSettingInputCellFirst, next == 0);
        profile->SetBool(GamePlayerProfile::kSettingInputDynamic, false);
        profile->SetBool(GamePlayerProfile::kSettingSelectionKeep, true);
        profile->SetBool(GamePlayerProfile::kSettingSelectionAutoDeselect, false);
    }
    ApplyInputMode(static_cast<InputMode>(next));
}

void GameController::ShowGivenCellIssue(CellView* cell)
{
    GridIssues issues;
    // Cells are numbered row by row from 0: row 4, column 2 gives 4 * 9 + 2 = 38. The play session
    // uses the same numbering.
    issues.Add(GridCellIssue(GridIssue::Type::CELL, cell->row() * 9 + cell->column(), 0));
    if (GridView* grid = Grid())
        grid->VisualiseActionIssues(issues);
}

// Goes straight to the fill action. The checks for accepted input and for an editable cell belong
// to the tap handlers and are not repeated here.
void GameController::FillCell(CellView* cell, int value)
{
    InputScope scope(*this);
    LaunchGridCellFillAction(cell, value);
}

void GameController::LaunchGridCellFillAction(CellView* cell, int value)
{
    GridView* grid = Grid();
    if (!grid || !grid->gridData() || !cell || !cell->cellData())
        return;
    PlaySession& session = Session(cell);
    const int index = cell->row() * 9 + cell->column();
    if (!session.FillChanges(index, value))
        return; // the same digit again, or nothing to erase: keep the redo list
    // An erase is checked as the empty cell it leaves.
    const int v = value < 0 ? 0 : value;
    // Only the check works with this adjusted value, where -1 counts as 0; the session gets the
    // value as it was passed.
    const bool erase = v == kEraserValue || v == 0;
    GridIssues issues = session.CheckValue(index, erase ? 0 : v, m_GridValidationLevel);
    // With this modifier a wrong digit never reaches the grid: its issues are shown, and neither
    // the cell nor the history changes.
    if (HasPlayModifier(GamePlayModifiers::DONT_FILL_CELL_WHEN_WRONG) && !issues.Empty())
    {
        grid->VisualiseActionIssues(issues);
        return;
    }
    // From here the move takes place. The marks of the last action go first, then Fill changes the
    // data, and AfterValue brings selection, hints, views and the saved game in line with it.
    BeginAction();
    AfterValue(cell, session.Fill(index, value));
}

void GameController::LaunchGridCellNoteToggleAction(CellView* cell, int digit)
{
    GridView* grid = Grid();
    CellData* data = cell ? cell->cellData() : nullptr;
    if (!grid || !grid->gridData() || !data)
        return;
    // Digit 0 stands for clearing all notes. With none there it stops here, so no step without
    // effect enters the history.
    if (digit == 0 && cell->notes() == 0)
        return;
    if (digit != 0 && !IsGridDigit(digit))
        return;
    GridIssues issues;
    std::uint32_t notes = 0;
    if (digit >= 1)
    {
        // Flips the digit's bit in the mask. Notes 5 (digits 1 and 3) with digit 3 become 1, with
        // digit 2 they become 7. For digit 0 this is skipped and the mask stays 0.
        notes = cell->notes();
        if (notes & DigitBit(digit))
            notes &= ~DigitBit(digit);
        else
        {
            // A new note is checked as if it were the cell's value, on a copy, so the real cell is
            // not touched. Taking a note away needs no check.
            CellData copy(*data);
            copy.SetNumber(digit);
            issues = GridValidators::ValidateCell(*grid->gridData(), copy, m_GridValidationLevel);
            notes |= DigitBit(digit);
        }
    }
    if (!issues.Empty() && HasPlayModifier(GamePlayModifiers::DONT_FILL_NOTE_WHEN_WRONG))
    {
        grid->VisualiseActionIssues(issues);
        return;
    }
    // Issues are kept per digit at index digit - 1. Removing a note or adding a fitting one stores
    // an empty set, which replaces what an earlier check left there.
    if (digit >= 1)
        data->noteIssues()[static_cast<std::size_t>(digit - 1)] = std::make_shared<GridIssues>(issues);
    BeginAction();
    Session(cell).SetNotes(cell->row() * 9 + cell->column(), notes);
    AfterNotes(cell);
}

void GameController::LogInteraction(const char* interaction)
{
    auto analytics = Zel::Analytics::AnalyticsSystem::Instance();
    if (!GDPRController::HasUserConsent() || !analytics || !m_Game)
        return;
    Zel::Analytics::AnalyticsEvent event("UserInteraction");
    event.AddParameter("Interaction", interaction);
    event.AddParameter("Mode", AnalyticsUtils::GetMode(*m_Game));
    event.AddParameter("Difficulty", AnalyticsUtils::GetDifficulty(*m_Game));
    analytics->LogEvent(event);
}

// ---- history -----------------------------------------------------------------

PlaySession& GameController::Session(const CellView* cell)
{
    // Points the session at the cell's own grid, or at the screen's, and hands it the current note
    // setting. Changes go through this method and not through m_Session directly, so that they do
    // not act on an earlier grid or setting.
    GridView* grid = cell && cell->grid() ? cell->grid() : Grid();
    m_Session.SetGrid(grid ? grid->gridData() : nullptr);
    m_Session.SetClearInvalidatedNotes(HasPlayModifier(GamePlayModifiers::AUTO_CLEAR_INVALIDATED_NOTES));
    return m_Session;
}

void GameController::BeginAction()
{
    if (GridView* grid = Grid())
        grid->ClearActionIssues();
    IDebugInfo::Get().ClearPuzzleStrategy();
}

void GameController::AfterHistoryMove(const MoveResult& move)
{
    if (!move.applied)
        return;
    GridView* grid = Grid();
    // The index is taken apart again: cell 38 is row 38 / 9 = 4 and column 38 % 9 = 2.
    CellView* cell = grid ? (*grid)(move.cell / 9, move.cell % 9) : nullptr;
    if (!cell)
        return;
    // History moves take the same steps as direct ones, so they refresh and save too, and redoing
    // the last digit can end the game.
    if (move.notes)
        AfterNotes(cell);
    else
        AfterValue(cell, move);
}

void GameController::Undo()
{
    InputScope scope(*this);
    // With an empty history the call ends before the sound and the analytics event; Redo works
    // alike.
    if (!m_Session.CanUndo())
        return;
    AfterHistoryMove(Session().Undo());
    CheckActiveHintSlotOnActionPerformed();
    Audio::Play(EAudioFile::SoundToggleUndo);
    LogInteraction("Undo");
}

void GameController::Redo()
{
    InputScope scope(*this);
    if (!m_Session.CanRedo())
        return;
    AfterHistoryMove(Session().Redo());
    CheckActiveHintSlotOnActionPerformed();
    Audio::Play(EAudioFile::SoundToggleRedo);
    LogInteraction("Redo");
}

// ---- values and notes --------------------------------------------------------

void GameController::SetCellValue(CellView* cell, int value)
{
    InputScope scope(*this);
    if (!cell || !cell->cellData())
        return;
    // Sets the value without the refusal of wrong digits and without BeginAction, both of which
    // belong to LaunchGridCellFillAction. The steps after the move are the same.
    AfterValue(cell, Session(cell).ApplyFill(cell->row() * 9 + cell->column(), value));
}

void GameController::AfterValue(CellView* cell, const MoveResult& move)
{
    if (!cell || !cell->cellData() || !move.applied)
        return;
    // Read from the cell after the move, so it is 0 after an erase, whatever value was asked for.
    const int v = cell->number();
    if (m_HintModifiers & HintModifiers::HINT_VALIDATION_UNTIL_NEXT_MOVE)
        ClearTrackedValidationIssues();
    // Here only this cell's entry can go, and only if the cell is now empty or holds a digit
    // outside the tracked mask. With digit 3 tracked (mask 4), entering 3 keeps the entry and
    // entering 5 (bit 16) removes it.
    if (m_HintModifiers & HintModifiers::HINT_VALIDATION_UNTIL_CELL_CHANGED)
    {
        if (const TrackedIssues::Entry* entry =
                m_Tracked.Find(cell->row(), cell->column(), TrackedIssues::Mask::ALL))
            if (v == 0 || (entry->mask & DigitBit(v)) == 0)
                m_Tracked.RemoveCell(cell->row(), cell->column());
    }
    GridView* grid = Grid();

    // The grid refreshes; then the move is written, and a solving digit
    // ends the game.
    RefreshForMove(cell);

    // The refresh runs listeners and may have ended the game, so the grid is asked for again and
    // the state is tested below.
    grid = Grid();
    std::optional<GridIssues> issues;
    // The whole grid is checked only when wrong digits may be entered and are to be marked.
    // Otherwise issues stays without a value, which is also a condition for offering a second
    // chance.
    if (!HasPlayModifier(GamePlayModifiers::DONT_FILL_CELL_WHEN_WRONG) &&
        HasPlayModifier(GamePlayModifiers::VISUALISE_WRONG_CELLS) && grid)
        issues = grid->Validate(m_GridValidationLevel, true,
                                HasPlayModifier(GamePlayModifiers::VISUALISE_WRONG_NOTES));

    if (!issues && m_Game && m_GameState != GameState::GAME_FINISHED && move.wrong)
    {
        Data::Hint* hint = m_Game->FindHintOfType(Data::Hint::EHintType::SecondChance);
        if (hint && hint->CanUse())
            OfferSecondChance(cell, v);
    }
    CellValueReview(issues ? &*issues : nullptr);
}

void GameController::OfferSecondChance(CellView* cell, int digit)
{
    // A second chance still being announced is completed first, so that its
    // wrong digit is tracked, counted and saved.
    CompletePendingSecondChance();
    // Each offer has its own number, so the callbacks of an earlier announcement do nothing, even
    // if the same cell and digit come up again.
    const int serial = ++m_SecondChanceSerial;
    m_PendingSecondChance = PendingSecondChance{serial, m_Game, cell, digit};

    IInGameScreen* screen = IInGameScreen::Current();
    IAnnouncementView* view = screen ? screen->SecondChanceView() : nullptr;
    Platform::Ref<GameController> self(this);
    // Runs when the announcement is over, or at once without a view. If the offer was completed
    // elsewhere meanwhile, such as on leaving the game, the test fails and the hint is not spent
    // twice.
    auto hidden = [self, serial]()
    {
        GameController* c = self.get();
        if (!c || !c->m_PendingSecondChance || c->m_PendingSecondChance->serial != serial)
            return;
        c->CompletePendingSecondChance();
        c->CellValueReview(nullptr);
    };
    if (!view)
    {
        hidden();
        return;
    }
    view->Show(
        [self, serial, hidden]()
        {
            GameController* c = self.get();
            if (!c || !c->m_PendingSecondChance || c->m_PendingSecondChance->serial != serial)
                return;
            // The screen is asked for again, as it may have changed during the announcement.
            // Without a view the offer is completed directly and does not stay pending.
            IInGameScreen* s = IInGameScreen::Current();
            if (IAnnouncementView* v = s ? s->SecondChanceView() : nullptr)
                v->Hide(hidden);
            else
                hidden();
        });
}

void GameController::CompletePendingSecondChance()
{
    if (!m_PendingSecondChance)
        return;
    // Copied and reset before the hint is performed, because performing it saves the game: a call
    // that comes back here in the meantime finds nothing pending.
    PendingSecondChance pending = *m_PendingSecondChance;
    m_PendingSecondChance.reset();
    // If the game has changed or the cell is gone, the offer lapses and no hint is used.
    if (pending.game != m_Game || !m_Game || !pending.cell)
        return;
    if (Data::Hint* hint = m_Game->FindHintOfType(Data::Hint::EHintType::SecondChance))
        PerformSuperHintSaveMe(*hint, pending.cell.get(), pending.digit);
}

void GameController::PerformSuperHintSaveMe(Data::Hint& hint, CellView* cell, int digit)
{
    if (!cell || !IsGridDigit(digit))
        return;
    // The hint is counted only after this returns true, so a digit that is refused costs nothing.
    if (!m_Tracked.AddWrongDigit(cell->row(), cell->column(), digit))
        return;
    hint.Used += 1;
    M::Log(kLogChannel, "SecondChance hint used!");
    if (!m_IssueSfxPlayed)
    {
        Audio::Play(EAudioFile::TradeOfferRejected);
        m_IssueSfxPlayed = true;
    }
    // This save asks for a sync, unlike the one after a grid change. Both write PAUSED although
    // play goes on; the update sent next says PLAYING.
    SaveGame(Game::Status::PAUSED, true);
    SendGameStateUpdate(Game::Status::PLAYING);
}

void GameController::ShowIssues(const GridIssues* issues)
{
    GridView* grid = Grid();
    if (!grid)
        return;
    // Null is passed on as an empty set, so the grid also hears that there are no issues.
    grid->VisualiseGridIssues(issues ? *issues : GridIssues());
    grid->VisualiseValidationIssues(TrackedValidationIssues(-1), false);
}

void GameController::CellValueReview(const GridIssues* issues)
{
    // Both are read before anything is cleared, since the clearing below works on the members and
    // the highlights still need the old values.
    CellView* cell = m_SelectedCell.get();
    NumPadItem* item = m_SelectedNumPadButton.get();
    auto asCellFirst = [&]()
    {
        ClearSelectedNumPadButton();
        ShowSelectedCell(cell);
    };
    auto asNumberFirst = [&]()
    {
        ClearSelectedCell();
        ShowSelectedDigit(item);
    };
    switch (Mode())
    {
    case InputMode::CELL_FIRST:
        asCellFirst();
        break;
    case InputMode::NUMBER_FIRST:
        asNumberFirst();
        break;
    case InputMode::AUTO_SWITCH:
        // In this mode the selection made last survives: after picking a digit and filling a cell,
        // the digit stays active for the next one. With neither picked both are cleared.
        if (m_SelectionMode == SelectionMode::CELL)
            asCellFirst();
        else if (m_SelectionMode == SelectionMode::NUMBER)
            asNumberFirst();
        else
            ClearSelection();
        break;
    case InputMode::AUTO_DESELECT:
    default:
        ClearSelection();
        break;
    }
    ReviewTrackedFocus();
    ShowIssues(issues);
}

void GameController::SetCellNotes(CellView* cell, std::uint32_t notes)
{
    InputScope scope(*this);
    if (!cell || !cell->cellData())
        return;
    // The argument is the whole new mask and not a toggle: 5 asks for the digits 1 and 3.
    Session(cell).ApplyNotes(cell->row() * 9 + cell->column(), notes);
    AfterNotes(cell);
}

void GameController::AfterNotes(CellView* cell)
{
    if (!cell || !cell->cellData())
        return;
    RefreshForMove(cell);

    CellView* selected = m_SelectedCell.get();
    NumPadItem* item = m_SelectedNumPadButton.get();
    auto both = [&]()
    {
        ShowSelectedCell(selected);
        ShowSelectedDigit(item);
    };
    switch (Mode())
    {
    // Unlike CellValueReview, which keeps one of the two, the fixed modes keep cell and digit
    // after a note.
    case InputMode::CELL_FIRST:
    case InputMode::NUMBER_FIRST:
        both();
        break;
    case InputMode::AUTO_SWITCH:
        if (m_SelectionMode == SelectionMode::CELL)
        {
            ClearSelectedNumPadButton();
            ShowSelectedCell(selected);
        }
        else if (m_SelectionMode == SelectionMode::NUMBER)
        {
            ClearSelectedCell();
            ShowSelectedDigit(item);
        }
        else
            both();
        break;
    case InputMode::AUTO_DESELECT:
    default:
        ClearSelection();
        break;
    }
    ReviewTrackedFocus();

    std::optional<GridIssues> issues;
    GridView* grid = Grid();
    // The reverse of AfterValue: the note settings decide whether the grid is checked at all, and
    // the setting for wrong cells only adds those to the check.
    if (!HasPlayModifier(GamePlayModifiers::DONT_FILL_NOTE_WHEN_WRONG) &&
        HasPlayModifier(GamePlayModifiers::VISUALISE_WRONG_NOTES) && grid)
        issues = grid->Validate(m_GridValidationLevel,
                                HasPlayModifier(GamePlayModifiers::VISUALISE_WRONG_CELLS), true);
    ShowIssues(issues ? &*issues : nullptr);
}

void GameController::OnGridDataChanged(GridView* grid)
{
    // Only the in-game screen's grid, only while a game is played (not
    // while it loads: a loaded full grid is not a new finish).
    if (!grid || grid != Grid() || !inGameMode || !m_Game || m_GameState != GameState::GAME_PLAYING)
        return;
    // A move's own refresh is recorded by the move, once the refresh is over.
    if (m_MoveRefresh)
    {
        m_MoveRefresh->refreshed = true;
        return;
    }
    RecordGridChange(*grid);
}

void GameController::RefreshForMove(CellView* cell)
{
    GridView* view = cell && cell->grid() ? cell->grid() : Grid();
    if (!view)
        return;
    MoveRefresh refresh;
    // The record lives on the stack and is reachable only while GridDataChanged runs. An outer one
    // is kept and put back, so a refresh inside another has its own flag and the pointer never
    // outlives its target.
    MoveRefresh* outer = std::exchange(m_MoveRefresh, &refresh);
    view->GridDataChanged();
    m_MoveRefresh = outer;
    // Recording can save or finish the game, so it waits until the signal has gone through its
    // listeners, and several refreshes in one move are recorded once. The flag stays false when
    // OnGridDataChanged turned the change away, as outside GAME_PLAYING.
    if (refresh.refreshed)
        if (GridView* grid = Grid())
            RecordGridChange(*grid);
}

// ---- the views -----------------------------------------------------------------

void GameController::ConnectViews(GridView& grid)
{
    // The views can serve more than one game. Without the tests for an existing connection each
    // new game would add another handler, and one tap would count several times.
    if (!grid.DataChanged().IsConnected(*this))
        grid.DataChanged().Connect(*this, &GameController::OnGridDataChanged);
    for (int i = 0; i < 81; ++i)
        if (CellView* cell = grid(i / 9, i % 9); cell && !cell->Clicked().IsConnected(*this))
            cell->Clicked().Connect(*this, &GameController::OnGridCellClicked);
    IInGameScreen* screen = IInGameScreen::Current();
    for (NumPad* pad : screen ? screen->NumPads() : std::vector<NumPad*>())
    {
        if (!pad)
            continue;
        // Each pad is listed once; LivePads later drops the entries whose pad is gone.
        if (std::find(m_Pads.begin(), m_Pads.end(), Platform::Ref<NumPad>(pad)) == m_Pads.end())
            m_Pads.emplace_back(pad);
        pad->FollowGrid(grid);
        for (NumPadItem* item : pad->items())
            if (!item->Clicked().IsConnected(*this))
            {
                // Both signals are connected together, so the test on Clicked stands for both and
                // they have to stay a pair.
                item->Clicked().Connect(*this, &GameController::OnNumPadButtonClicked);
                item->EraserClicked().Connect(*this, &GameController::OnEraserClicked);
            }
    }
}

std::vector<NumPad*> GameController::LivePads()
{
    // References to pads that no longer exist read as empty and are removed first, so the pointers
    // returned are not null. They are for immediate use, not for keeping.
    m_Pads.erase(
        std::remove_if(m_Pads.begin(), m_Pads.end(), [](const Platform::Ref<NumPad>& p) { return !p; }),
        m_Pads.end());
    std::vector<NumPad*> pads;
    for (const Platform::Ref<NumPad>& pad : m_Pads)
        pads.push_back(pad.get());
    return pads;
}

// Null is a valid argument here and tells the grid and the pads that no cell is selected.
void GameController::ShowSelectedCell(CellView* cell)
{
    if (GridView* grid = Grid())
        grid->ShowSelection(cell);
    for (NumPad* pad : LivePads())
        pad->ShowSelectedCell(cell);
}

void GameController::ShowSelectedDigit(NumPadItem* item)
{
    if (GridView* grid = Grid())
        grid->ShowSelectedDigit(item);
    for (NumPad* pad : LivePads())
        pad->ShowSelectedDigit(item);
}

void GameController::RecordGridChange(GridView& view)
{
    GridView* grid = &view;
    m_RemainingCellsCount = grid->GetCountForNumber(0);
    // While cells are empty the game is saved as PAUSED. A full grid ends it only if its values
    // pass the check; with a conflict play goes on. GameFinished writes the end itself, so no save
    // is needed in that branch.
    if (m_RemainingCellsCount > 0)
        SaveGame(Game::Status::PAUSED, false);
    else if (grid->ValidateValues(GridValidators::Level::CELL_BASED).Empty() &&
             m_GameState != GameState::GAME_FINISHED)
    {
        Audio::Play(EAudioFile::Celebration);
        GameFinished(GameFinishedFeedback::SHOW_FEEDBACK);
    }
    if (m_PrintPossibleMoves && grid->gridData())
    {
        M::Log(kLogChannel, "unique moves:");
        // The solver works on a copy, so listing the moves leaves the played grid alone.
        GridData copy(*grid->gridData());
        for (const auto& move : GridSolvers::Solve(copy, static_cast<int>(m_GridValidationLevel)))
            M::LogF(kLogChannel, "cell[{0}][{1}]:{2}", move.row(), move.col(), move.number());
    }
    if (IInGameScreen* screen = IInGameScreen::Current())
        screen->RefreshUndoRedo();
}

// ---- tracked issues ----------------------------------------------------------

void GameController::ClearTrackedValidationIssues()
{
    m_Tracked.Clear();
    if (GridView* grid = Grid())
        grid->ClearValidationIssues();
}

GridIssues GameController::TrackedValidationIssues(int max)
{
    GridView* grid = Grid();
    GridIssues set = grid && grid->gridData() ? m_Tracked.StillShown(*grid->gridData(), max) : GridIssues();
    if (!set.Empty())
        return set;
    // None of the tracked issues shows on the board any more. After a validation hint or a notes
    // focus hint the tracking ends with that; after other hints the entries stay, since a later
    // change can make them show again.
    if (lastPerformedHintLogic == HintLogic::VALIDATE ||
        (lastPerformedHintLogic == HintLogic::FOCUS && issueTrackingFocusType == FocusHintType::NOTES))
        ClearTrackedValidationIssues();
    return set;
}

bool GameController::CellHasIssues(int row, int col) const
{
    GridView* grid = Grid();
    return grid && grid->gridData() && m_Tracked.CellHasIssues(*grid->gridData(), row, col);
}

// ---- hint clean-up -------------------------------------------------------------

void GameController::ClearSelectionAndHighlights()
{
    ClearSelection();
    // The history goes as well, so there is nothing to undo afterwards. That suits the callers,
    // which start, finish or leave a game; during play use ClearHintHighlights.
    ClearActionHistory();
    ClearHintHighlights(true);
    if (GridView* grid = Grid())
        grid->ClearAllIssues();
}

void GameController::ClearHintHighlights(bool clearTracked)
{
    if (GridView* grid = Grid())
    {
        GridHelp::ClearHintHighlights(*grid, GridHelp::HintCellFlags(), GridHelp::HintNoteFlags());
        grid->ClearHintOutlines();
        grid->ClearHintRevealOutlines();
    }
    // With false only the highlights and outlines go, and the tracked issues stay for the next
    // review.
    if (clearTracked)
        ClearTrackedValidationIssues();
}

void GameController::CheckActiveHintSlotOnActionPerformed()
{
    // After a grid focus hint the tracked issues no longer match the board.
    if (lastPerformedHintLogic == HintLogic::FOCUS && issueTrackingFocusType == FocusHintType::GRID)
        ClearTrackedValidationIssues();
    if (GridView* grid = Grid())
    {
        grid->ClearHintRevealOutlines();
        // Only the flag of the revealed hint comes off the cells. Other hint highlights and the
        // note flags stay, unlike in ClearHintHighlights.
        GridHelp::ClearHintHighlights(*grid, {CellView::HIGHLIGHTED_HINT_REVEALED}, {});
    }
}

} // namespace Sudoku
