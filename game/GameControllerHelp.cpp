// The game controller's help entry points: the focus hint, the automatic
// notes at the start, reset, the last valid grid and the debug operations
// on the same grid. The work is GridHelp's; the controller binds it to the
// game it plays and answers its hooks with its own selection, tracked
// issues, hint state and saves.

#include "game/GameController.h"

#include "foundation/M.h"
#include "game/CellView.h"
#include "game/GridView.h"
#include "game/IDebugInfo.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/school/GridHelp.h"
#include "shell/popups/Popups.h"
#include "sudoku/GridData.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/PuzzleSolver.h"

namespace Sudoku
{

using Zel::Debugging::M;

// Creates the helper on the first call and wires its hooks once; later calls return the same
// object. The hooks capture a Ref and test it before use, because the helper may call back when
// the controller can no longer be reached through it. Without that test a late callback would
// touch a dead object.
GridHelp& GameController::Help()
{
    if (!m_Help)
    {
        m_Help = std::make_unique<GridHelp>();
        Platform::Ref<GameController> self(this);
        GridHelp::Hooks hooks;
        hooks.focusStarted = [self]
        {
            if (GameController* c = self.get())
            {
                c->lastPerformedHintLogic = HintLogic::FOCUS;
                c->ClearSelection();
            }
        };
        hooks.focusShown = [self](FocusHintType type)
        {
            if (GameController* c = self.get())
                c->issueTrackingFocusType = type;
        };
        // The issues are filed under notes or numbers, and the answer is the controller's whole
        // tracked result, not just the issues passed in. With the controller gone, the caller gets
        // its own issues back unchanged.
        hooks.trackIssues = [self](const GridIssues& issues, bool notes)
        {
            GameController* c = self.get();
            if (!c)
                return issues;
            c->m_Tracked.Add(issues, notes ? TrackedIssues::Mask::NOTES : TrackedIssues::Mask::NUMBER);
            return c->TrackedValidationIssues(-1);
        };
        hooks.clearSelectionAndHighlights = [self]
        {
            if (GameController* c = self.get())
                c->ClearSelectionAndHighlights();
        };
        // Counters flow both ways: BindHelp hands the controller's help count to the helper, and
        // this hook copies the helper's newer count back. The reset count comes from the game
        // instead, so it stays as it was when there is no game.
        hooks.countersChanged = [self]
        {
            if (GameController* c = self.get())
            {
                c->m_NumTimesHelpUsed = c->m_Help->helpUsed();
                if (c->m_Game)
                    c->m_NumTimesResetUsed = c->m_Game->resetUsed();
            }
        };
        // Revealed notes are stored at once under PAUSED, and then PLAYING is sent because play
        // goes on. Outside a running game there is nothing to store, so the hook returns early.
        hooks.notesRevealed = [self]
        {
            GameController* c = self.get();
            if (!c || !c->inGameMode || !c->m_Game)
                return;
            c->SaveGame(Game::Status::PAUSED, true);
            c->SendGameStateUpdate(Game::Status::PLAYING);
        };
        m_Help->SetHooks(std::move(hooks));
        m_Help->SetPopupCallback(
            [self](int strategyId, int errors)
            {
                GameController* c = self.get();
                if (!c || !c->inGameMode || !c->m_Game)
                    return;
                c->ShowStrategyPopup(strategyId, errors);
            });
    }
    return *m_Help;
}

// Attaches the helper to the current grid and game, or detaches it when either is missing so it
// can't go on working on an old grid. The help count is handed over after the binding, so counting
// continues from the controller's value.
void GameController::BindHelp()
{
    GridHelp& help = Help();
    GridView* grid = Grid();
    if (!m_Game || !grid)
    {
        help.Unbind();
        return;
    }
    help.Bind(grid, m_Game, m_HintModifiers);
    help.SetHelpUsed(m_NumTimesHelpUsed);
}

// Tests m_Help directly rather than calling Help(), which would build a helper just to detach it.
void GameController::UnbindHelp()
{
    if (m_Help)
        m_Help->Unbind();
}

void GameController::ShowStrategyPopup(int strategyId, int errors)
{
    PopupManager* popups = PopupManager::Instance();
    BasePopup* popup = popups ? popups->FindPopup(BasePopup::PopupType::HELP_STRATEGY_NAME) : nullptr;
    if (!popup)
    {
        M::LogWarningF(kLogChannel, "no strategy popup to show strategy {0} with {1} wrong digits",
                       strategyId, errors);
        return;
    }
    // Both values travel as std::any holding int, strategy first and error count second. The popup
    // has to read them in that order and with that exact type.
    popup->Show({std::any(strategyId), std::any(errors)});
}

void GameController::PerformHintHelp(bool showPopup)
{
    if (!inGameMode || !m_Game)
    {
        M::LogWarning(kLogChannel, "PerformHintHelp without a game: ignored");
        return;
    }
    Help().PerformHintHelp(showPopup);
}

// The game test comes first, so without a game the result is false and no helper is created.
// ReloadPuzzle and ReloadLastValidGrid follow the same pattern.
bool GameController::PerformStartupHints()
{
    return m_Game && Help().PerformStartupHints();
}

bool GameController::ReloadPuzzle()
{
    return m_Game && Help().ReloadPuzzle();
}

bool GameController::ReloadLastValidGrid()
{
    return m_Game && Help().ReloadLastValidGrid();
}

void GameController::ReviewTrackedFocus()
{
    if (m_Help)
        m_Help->ReviewTrackedFocus();
}

// Reads the controller's own copy, so it answers even before a helper exists.
int GameController::helpUsed() const
{
    return m_NumTimesHelpUsed;
}

// ---- debug -------------------------------------------------------------------

void GameController::SolverModeChanged(bool on)
{
    GameController* c = Instance();
    if (!c || !c->m_Game)
        return;
    c->m_SolverMode = on;
    if (on)
        IDebugInfo::Get().ShowSolverView();
    else
        IDebugInfo::Get().HideSolverView();
}

void GameController::AutoFillNotes()
{
    GameController* c = Instance();
    if (!c || !c->m_Game || !c->Grid())
        return;
    // The helper may still be bound to an earlier grid, or to none. Binding again here makes the
    // notes land on the grid now shown.
    if (c->Help().view() != c->Grid())
        c->BindHelp();
    c->Help().AutoFillNotes();
}

// Works the digits out with the solver from what the grid holds now, unlike SolveCurrentPuzzle,
// which copies each cell's stored solution. The solver leaves its result in puzzle, and cells
// where that has no digit keep their present content.
void GameController::SolvePuzzle()
{
    GridView* grid = Grid();
    if (!grid || !grid->gridData())
        return;
    libsud::Puzzle puzzle = GridData::ToLibSudPuzzle(*grid->gridData());
    libsud::Puzzle::Rating rating;
    libsud::PuzzleSolver::ResultList results;
    libsud::PuzzleSolver::Solve(puzzle, rating, &results, PuzzleGenerator::GeneratorStrategyMask());
    auto solved = std::make_shared<GridData>(*grid->gridData());
    for (int i = 0; i < GridData::kTot; ++i)
        if (const int digit = puzzle.data[static_cast<std::size_t>(i)]; IsGridDigit(digit))
            (*solved)[i].SetNumber(digit);
    grid->ForceOverrideGridData(solved);
}

void GameController::SolveCurrentPuzzle()
{
    InputScope scope(*this);
    GridView* grid = Grid();
    if (!m_Game || !grid || !grid->gridData())
        return;
    ChangeGameState(GameState::GAME_PLAYING);
    // The digits go into a copy, which then replaces the grid's data in one step, so the view
    // never holds a half-filled grid.
    auto solved = std::make_shared<GridData>(*grid->gridData());
    for (int i = 0; i < GridData::kTot; ++i)
        (*solved)[i].SetNumber((*solved)[i].solution());
    grid->ForceOverrideGridData(solved);
}

} // namespace Sudoku
