#pragma once
// GameController: the in-game controller. One component of the main scene
// (Instance()) that owns the game being played from EnterGameMode until it
// is left: it turns taps on the grid and the number pad into selections and
// moves of its play session (PlaySession: the grid, the moves, undo and
// redo, the finish test) under the player's input mode, has the views show
// each move, writes it through its recorder (GameRecorder), tracks wrong
// digits (the second chance), and hands a finished game to the route above
// (IGameEnded) once the input call that ended it has returned.
//
// When a game is loaded it connects itself to the typed signals of the
// screen's views (a cell's Clicked, a pad item's Clicked and EraserClicked,
// the grid's DataChanged), so a tap reaches it by a direct call; it shows
// selections, moves and the fill mode by calling the grid and the pads. On
// the bus it sends "KeyboardInputModeChanged" and "GameStateChanged" (both
// with the GameController*) and hears the two toggles' clicks.
//
// It reaches the in-game screen (its grid view, pads, undo and redo buttons
// and announcements) through IInGameScreen::Current() at each use: with no
// screen or no grid, taps do nothing.
//
// Life: Init once (a second call is logged and ignored); then per game
// EnterGameMode ... GameFinished ... LeaveGameModeSaveData (for a finished
// game called by the controller itself when a route is installed).

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Game.h"
#include "game/GameRecorder.h"
#include "game/GameTypes.h"
#include "game/IGameEnded.h"
#include "game/IGridController.h"
#include "game/PlaySession.h"
#include "game/TrackedIssues.h"
#include "platform/core/Object.h"
#include "shell/seams/IGameController.h"
#include "sudoku/GridData.h"
#include "sudoku/GridValidators.h"

namespace Sudoku
{

class CellView;
class GridHelp;
class GridView;
class NumPad;
class NumPadItem;

class GameController : public Platform::Component, public IGameController, public IGridController
{
  public:
    static constexpr const char* kLogChannel = "GameController";
    static constexpr int kSdkuActionStackIncrement = PlaySession::kHistoryIncrement;

    static GameController* Instance() { return s_Instance; }

    GameController();
    ~GameController() override;

    // ---- configuration ----
    std::uint32_t m_InputModifiers = InputModifiers::DEFAULTS;
    std::uint32_t m_HintModifiers = HintModifiers::DEFAULTS;
    GridValidators::Level m_GridValidationLevel = GridValidators::Level::CELL_BASED;
    bool m_PrintPossibleMoves = false;

    // ---- run-time flags read by others ----
    bool inGameMode = false;
    bool hasJustForfeited = false;
    HintLogic lastPerformedHintLogic = HintLogic::NONE;
    FocusHintType issueTrackingFocusType = FocusHintType::HEY_THIS_ISNT_A_FOCUS_HINT;

    // ---- life ----
    void Init();
    bool initialised() const { return m_Initialised; }
    void Update() override;
    void OnDestroy() override;

    // ---- IGameController ----
    GameState gameState() const override { return m_GameState; }
    void EnterGameMode(GamePtr game) override;
    void LeaveGameModeSaveData(bool expired) override;
    void RegisterBackButton(bool registerIt) override;
    void SwitchInputMode(InputMode mode) override { SwitchInputMode(static_cast<int>(mode)); }
    GamePtr currentGame() const override { return m_Game; }
    bool HasJustForfeited() const override { return hasJustForfeited; }

    // ---- IGridController ----
    bool CellHasIssues(int row, int col) const override;
    bool HasInputModifier(std::uint32_t bits) const override { return (m_HintModifiers & bits) != 0; }
    FillMode fillMode() const override { return m_FillMode; }
    void GridValidFeedbackSeen() override { ClearTrackedValidationIssues(); }

    // ---- state ----
    float gameTime() const { return m_GameTimer; }
    bool challengeExpired() const { return m_ChallengeExpired; }
    bool backButtonRegistered() const { return m_BackRegistered; }
    // The analytics resolution of the last finished game ("Completed",
    // "Forfeited", "TimedOut"; empty before the first).
    const std::string& lastResolution() const { return m_LastResolution; }

    // Pause and resume: PauseClicked saves (PAUSED) and sends the state only
    // when the game was being played; ResumeClicked plays again from any
    // state and registers the back key again.
    void PauseClicked();
    void ResumeClicked();
    // Ends the game once: score, end date and FINISHED in one write,
    // analytics; once the outermost input call has returned, the game is
    // left and handed to IGameEnded (with none installed it stays on the
    // grid). A second call (or one outside a game) does nothing.
    void GameFinished(GameFinishedFeedback feedback);
    // Unregisters the back key, clears selection and highlights and sends
    // "LeaveGameMode".
    void LeaveGameMode();
    // Writes the game through the recorder (GameRecorder::Save): grid,
    // notes, time, counters, status, completion, the last valid grid, score,
    // and a match's player data. requestSync: the match asks for an upload
    // (every caller passes false).
    void SaveGame(Game::Status status, bool requestSync);

    // ---- selections and input ----
    void GridCellSelected(CellView* cell);
    void NumPadButtonSelected(NumPadItem* item);
    CellView* selectedCell() const { return m_SelectedCell.get(); }
    NumPadItem* selectedNumPadButton() const { return m_SelectedNumPadButton.get(); }
    void SwitchFillMode(FillMode mode);
    // From the settings screen: below 0 reads as 0, 2 and above as 3.
    void SwitchInputMode(int mode);

    // ---- history (the play session's moves: CanUndo, CanRedo, the
    // history and the match's undo count are the session's) ----
    void Undo();
    void Redo();
    const PlaySession& session() const { return m_Session; }

    // ---- values and notes ----
    // A digit (kEraserValue: erase) written as a move of the history, as a
    // tap would: refused for a given, the same digit, or (with that play
    // setting) a digit that clashes.
    void FillCell(CellView* cell, int value);
    // A digit or notes written outside the history (help, debug, tests).
    void SetCellValue(CellView* cell, int value);
    void SetCellNotes(CellView* cell, std::uint32_t notes);
    // The wrong digits and notes marked by the help and the second chance.
    const TrackedIssues& trackedIssues() const { return m_Tracked; }
    TrackedIssues& trackedIssues() { return m_Tracked; }
    int remainingCellsCount() const { return m_RemainingCellsCount; }

    // ---- help (GridHelp does the work on the game being played) ----
    // The help: the sweep, then wrong digits, wrong notes or the next step
    // marked, and with showPopup the strategy popup [strategy id, errors].
    void PerformHintHelp(bool showPopup);
    // The AutoNotes hint at the start (true when it ran; its reveal's end
    // saves PAUSED and sends PLAYING).
    bool PerformStartupHints();
    // The puzzle's givens again (reset + 1); the last grid without wrong
    // digits. Both false without a game.
    bool ReloadPuzzle();
    bool ReloadLastValidGrid();
    int helpUsed() const;
    GridHelp& Help();

    // ---- debug ----
    static void SolverModeChanged(bool on);
    // Every cell's notes set to its candidates (no event, no reveal, no save).
    static void AutoFillNotes();
    // The solver's digits (the generator's strategies) forced into the grid.
    void SolvePuzzle();
    // Every digit its solution: the finish test then ends the game.
    void SolveCurrentPuzzle();
    bool solverMode() const { return m_SolverMode; }

    // Counters for the harness and tests.
    int saveCount() const { return m_Recorder.writes(); }

  private:
    // Hint clean-up.
    void ClearSelectionAndHighlights();
    void ClearHintHighlights(bool clearTracked = false);
    // After each value or notes change: a shown step that went stale is cleared.
    void ReviewTrackedFocus();
    // Tap entry points (the views' signals call these).
    void OnNumPadButtonClicked(NumPadItem* item);
    void OnEraserClicked(NumPadItem* item);
    void OnGridCellClicked(CellView* cell);
    // The time is up: selection and highlights cleared, the game ended
    // silently (it goes straight home).
    void OnChallengeTimeoutPopupDismiss();
    // FINISHED: the game stored "FINISHED"; a head-to-head or championship
    // match is stamped, stored and offered to the sync service.
    void SendGameStateUpdate(Game::Status status);
    void ClearTrackedValidationIssues();
    // The tracked issues that still hold (at most max; 0 or less: all);
    // none left after a validation or a notes focus clears them all.
    GridIssues TrackedValidationIssues(int max);
    void ApplyInputMode(InputMode mode);
    // A head-to-head or championship game (a match that is not a daily).
    bool ChallengeMode();
    // Start sequence: the start animation, the opening lessons, the
    // automatic-notes announcement, then playing. Each step continues in the
    // next when its animation or lesson ends; a step of a game that has been
    // left meanwhile does nothing.
    void OnGameStartAnimationFinished();
    void PostFTUECheck();
    void HideAutoNotes();
    void FinalGameSetup();
    void GameStarted();
    void IntroComplete();

    void PerformSuperHintSaveMe(Data::Hint& hint, CellView* cell, int digit);
    void CheckActiveHintSlotOnActionPerformed();
    void OnFillModeToggleClicked();
    void OnKeyboardInputModeToggleClicked();

    GridView* Grid() const;
    static InputMode Mode();
    static bool HasPlayModifier(std::int64_t bits);
    bool HasSelectionModifier(std::uint32_t bits) const { return (m_InputModifiers & bits) != 0; }
    // A second tap on the selected cell or digit deselects it: always in the
    // automatic modes, in number-first or cell-first only with that mode's bit.
    bool SecondTapDeselects(InputMode mode, std::uint32_t numberFirstBit, std::uint32_t cellFirstBit) const;
    bool Playing() const;
    void ChangeGameState(GameState state);
    void ClearSelection();
    void ClearSelectedCell() { GridCellSelected(nullptr); }
    void ClearSelectedNumPadButton() { NumPadButtonSelected(nullptr); }
    void ClearActionHistory() { m_Session.ClearHistory(); }
    // The play session on the cell's grid (else the grid on screen), under
    // the current settings.
    PlaySession& Session(const CellView* cell = nullptr);
    // Before a tap's change: the refused-tap marks and the debug strategy go.
    void BeginAction();
    // What follows a digit or notes written into the grid: tracked issues,
    // the grid refreshed, validation, the second chance, the selection.
    void AfterValue(CellView* cell, const MoveResult& move);
    void AfterNotes(CellView* cell);
    void AfterHistoryMove(const MoveResult& move);
    void LaunchGridCellFillAction(CellView* cell, int value);
    void LaunchGridCellNoteToggleAction(CellView* cell, int digit);
    void ShowGivenCellIssue(CellView* cell);
    void CellValueReview(const GridIssues* issues);
    void ShowIssues(const GridIssues* issues);
    void OfferSecondChance(CellView* cell, int digit);
    void CompletePendingSecondChance();
    void LogInteraction(const char* interaction);
    void BindHelp();
    void UnbindHelp();
    void ShowStrategyPopup(int strategyId, int errors);

    // The screen's grid and pads: their taps connected to this controller
    // and the pads' counters to the grid (each view once).
    void ConnectViews(GridView& grid);
    std::vector<NumPad*> LivePads();
    // The selection shown on the grid and the pads.
    void ShowSelectedCell(CellView* cell);
    void ShowSelectedDigit(NumPadItem* item);
    // A change of the screen's grid (its DataChanged).
    void OnGridDataChanged(GridView* grid);
    // The grid's refresh of a move, then the move written or the game
    // finished, outside the refresh.
    void RefreshForMove(CellView* cell);
    // A change of the grid on screen while playing: written, or, for a full
    // grid without a clash, the game finished.
    void RecordGridChange(GridView& grid);
    void HandleFillModeToggleClicked(const std::any& arg);
    void HandleKeyboardInputModeToggleClicked(const std::any& arg);
    void HandleExpiredChallenge(const std::any& arg);
    void HandleBackButtonPressed(const std::any& arg);

    void LoadGame(const GamePtr& game);
    void UpdatePlayersInfo();
    void LogGameStart();
    void LogGameCompleted(std::int64_t score);
    void TimeLimitCheck();
    void InactivityCheck();
    // Taps count only while playing, not once the time is up, and never
    // through an active popup.
    bool AcceptsInput() const;
    // A start-sequence step still belongs to the game being started.
    bool StartStepValid(int serial) const;
    IGameEnded::Resolution EndResolution() const;
    // The grid, time and counters as the recorder writes them.
    GameRecorder::Play PlayNow() const;
    // The game that ended is left (saved, the menus' state) and handed to
    // the route above (IGameEnded), once no input call is running.
    void LeaveEndedGame();
    // Every input entry point runs in one: the end of a game waits until
    // the outermost has returned.
    struct InputScope
    {
        explicit InputScope(GameController& controller) : c(controller) { ++c.m_InputDepth; }
        ~InputScope()
        {
            --c.m_InputDepth;
            c.LeaveEndedGame();
        }
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;
        GameController& c;
    };

    static inline GameController* s_Instance = nullptr;

    bool m_Initialised = false;
    bool m_BackRegistered = false;
    GamePtr m_Game;
    GameMode m_GameMode = GameMode::PRACTICE;
    GameState m_GameState = GameState::CHALLENGES_MENU;
    bool m_ChallengeExpired = false;
    bool m_FirstTime = true;
    bool m_SolverMode = false;
    float m_GameTimer = 0;
    double m_LastInputTime = 0;
    int m_StartSerial = 0;
    std::string m_LastResolution;
    int m_NumTimesHelpUsed = 0;
    int m_NumTimesResetUsed = 0;
    int m_RemainingCellsCount = 0;

    FillMode m_FillMode = FillMode::INK;
    SelectionMode m_SelectionMode = SelectionMode::NONE;
    Platform::Ref<CellView> m_SelectedCell;
    Platform::Ref<NumPadItem> m_SelectedNumPadButton;
    std::vector<Platform::Ref<NumPad>> m_Pads;

    PlaySession m_Session;

    TrackedIssues m_Tracked;
    bool m_IssueSfxPlayed = false;

    // The second chance being announced: completed by its announcement, or
    // by the next wrong digit (whichever comes first); a stale announcement
    // completion finds another serial and does nothing.
    struct PendingSecondChance
    {
        int serial = 0;
        GamePtr game;
        Platform::Ref<CellView> cell;
        int digit = 0;
    };
    std::optional<PendingSecondChance> m_PendingSecondChance;
    int m_SecondChanceSerial = 0;

    GameRecorder m_Recorder;
    // The end of this game has been written (FINISHED, score, end date).
    bool m_FinishWritten = false;
    int m_InputDepth = 0;
    // Open while a move's refresh runs: the grid's change is recorded after.
    struct MoveRefresh
    {
        bool refreshed = false;
    };
    MoveRefresh* m_MoveRefresh = nullptr;
    bool m_EndPending = false;
    std::unique_ptr<GridHelp> m_Help;
};

} // namespace Sudoku
