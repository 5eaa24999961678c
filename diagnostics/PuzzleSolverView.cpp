/*
 * Runs a logical solver over m_Puzzle, a copy of the game's grid, and shows its digits and
 * candidate masks in the grid's cells. ShowView takes the copies that the other methods fall back
 * on, and HideView hands digits and notes back as new grid data. NextStep works in two phases that
 * share m_Visualise and m_LatestResults: one press finds and draws results, the following press
 * applies them to m_Puzzle. Any method that replaces the digits has to drop the found results and
 * recompute the masks before it redraws. The button handlers do nothing until ShowView has set
 * m_Open.
 */
#include "diagnostics/PuzzleSolverView.h"

#include "data/GamePlayerProfile.h"
#include "foundation/M.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GridHelpers.h"
#include "game/GridView.h"
#include "game/IDebugInfo.h"
#include "game/school/GridHelp.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/GridData.h"
#include "sudoku/PuzzleGenerator.h"

#include <memory>

namespace Sudoku
{

using namespace Platform;
using libsud::PuzzleSolver;
using Zel::Debugging::M;

namespace
{
// 511 is 2^9 - 1: nine low bits set, one for each digit.
constexpr std::uint16_t kAllDigits = 511;
// The two cheapest strategies (hidden and naked singles).
constexpr std::uint32_t kCheapStrategies = 3;

// Gives null when no profile exists, so callers can skip the settings and carry on with the rest.
GamePlayerProfile* Profile()
{
    return GamePlayerProfile::HasInstance() ? GamePlayerProfile::Instance() : nullptr;
}
} // namespace

void PuzzleSolverView::Init()
{
    // A later Init by another view takes over the registration.
    s_Instance = Ref<PuzzleSolverView>(this);
}

void PuzzleSolverView::OnDestroy()
{
    // Does nothing if HideView has already put the settings back.
    RestoreModifiers();
    m_Open = false;
    // Another view may have registered since; its handle must stay.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

void PuzzleSolverView::OnApplicationQuit()
{
    // The player's own settings are what the next run starts with.
    RestoreModifiers();
}

void PuzzleSolverView::Show(GameController* gameController, GridView* gridView)
{
    if (PuzzleSolverView* view = s_Instance.get(); view && gameController && gridView)
        view->ShowView(*gameController, *gridView);
}

void PuzzleSolverView::Hide()
{
    if (PuzzleSolverView* view = s_Instance.get())
        view->HideView();
}

bool PuzzleSolverView::IsOpen()
{
    const PuzzleSolverView* view = s_Instance.get();
    return view && view->m_Open;
}

void PuzzleSolverView::ShowView(GameController& gameController, GridView& gridView)
{
    // A second opening would overwrite the player's notes and settings.
    if (m_Open || !gameController.currentGame() || !gridView.gridData())
        return;
    // Every check comes before the first change, so a refused opening leaves settings and copies
    // as they were. The size check matters because the loop below reads 81 entries without a bound
    // of its own.
    const std::shared_ptr<Data::Puzzle> stored = gameController.currentGame()->puzzle();
    if (!stored || !stored->data() || stored->data()->size() < 81)
        return;
    if (GamePlayerProfile* profile = Profile())
    {
        // The old flags are kept before they are changed. One flag is switched on and one off; all
        // others pass through as the player set them.
        m_OldModifiers = profile->gamePlayModifiers();
        m_ModifiersSaved = true;
        profile->SetGamePlayModifiers((m_OldModifiers | GamePlayModifiers::HIGHLIGHT_NOTES) &
                                      ~GamePlayModifiers::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES);
    }
    m_GameController = Ref<GameController>(&gameController);
    m_GridView = Ref<GridView>(&gridView);
    m_Puzzle = GridData::ToLibSudPuzzle(*gridView.gridData());
    m_LatestResults.clear();
    // Both arrays start equal but part later: ApplyToGame overwrites m_PlayerPuzzle, while
    // m_OriginalState keeps the digits from the opening for ResetToGame.
    const std::vector<std::uint8_t> digits = gridView.gridData()->GetData();
    for (size_t i = 0; i < 81 && i < digits.size(); ++i)
        m_PlayerPuzzle[i] = m_OriginalState[i] = digits[i];
    for (size_t i = 0; i < 81; ++i)
    {
        // Negative entries count as empty here: a stored -5 becomes 0, a stored 5 stays 5.
        const auto byte = static_cast<std::int8_t>((*stored->data())[i]);
        m_OriginalPuzzle[i] = byte < 0 ? std::int8_t{0} : byte;
    }
    m_Visualise = true;
    m_Open = true;
    // Needs m_GridView and m_Puzzle, so it runs after both are set.
    SwapNotesForCandidates();
    gameObject()->SetActive(true);
}

void PuzzleSolverView::HideView()
{
    GridView* grid = m_GridView.get();
    GameController* controller = m_GameController.get();
    if (!m_Open)
        return;
    // Closed before the grid goes back: pushing it saves the game.
    m_Open = false;
    RestoreModifiers();
    if (grid && grid->gridData() && controller && controller->currentGame())
    {
        // The digits and notes go into a copy, which then replaces the grid's data in one call.
        auto data = std::make_shared<GridData>(*grid->gridData());
        for (int i = 0; i < GridData::kTot; ++i)
        {
            (*data)[i].SetNumber(m_PlayerPuzzle[static_cast<size_t>(i)]);
            (*data)[i].SetNotes(m_PlayerNotes[static_cast<size_t>(i)]);
        }
        grid->ForceOverrideGridData(data);
        ClearHighlights();
    }
    gameObject()->SetActive(false);
    m_GameController = nullptr;
    m_GridView = nullptr;
    m_Visualise = true;
    m_LatestResults.clear();
}

void PuzzleSolverView::RestoreModifiers()
{
    // Closing, destruction and quitting all come through here; the flag lets only the first of
    // them write the settings back.
    if (!m_ModifiersSaved)
        return;
    m_ModifiersSaved = false;
    if (GamePlayerProfile* profile = Profile())
        profile->SetGamePlayModifiers(m_OldModifiers);
}

void PuzzleSolverView::SwapNotesForCandidates()
{
    if (GridView* grid = m_GridView.get(); grid && grid->gridData())
    {
        // The notes must be read before Refresh puts candidates into the cells.
        const std::vector<std::uint16_t> notes = grid->gridData()->GetNotes();
        for (size_t i = 0; i < 81 && i < notes.size(); ++i)
            m_PlayerNotes[i] = notes[i];
    }
    RecomputeCandidates();
    Refresh();
}

void PuzzleSolverView::RecomputeCandidates()
{
    // Called whenever the digits are replaced as a whole, because the masks then still belong to
    // the earlier digits.
    PuzzleSolver::FillPuzzleMask(m_Puzzle, kAllDigits);
}

void PuzzleSolverView::ClearHighlights()
{
    if (GridView* grid = m_GridView.get())
    {
        GridHelp::ClearHintHighlights(*grid, GridHelp::HintCellFlags(), GridHelp::HintNoteFlags());
        grid->ClearHintOutlines();
        grid->ClearHintRevealOutlines();
    }
}

void PuzzleSolverView::Refresh()
{
    GridView* grid = m_GridView.get();
    if (!grid)
        return;
    // Cells are numbered row by row: i = 23 is row 23 / 9 = 2, column 23 % 9 = 5.
    for (int i = 0; i < GridData::kTot; ++i)
        if (CellView* cell = grid->Item(i / 9, i % 9))
        {
            cell->SetNumber(m_Puzzle.data[static_cast<size_t>(i)]);
            cell->SetNotes(m_Puzzle.mask[static_cast<size_t>(i)]);
            cell->Refresh();
        }
    ClearHighlights();
}

void PuzzleSolverView::NextStep()
{
    GridView* grid = m_GridView.get();
    if (!m_Open || !grid)
        return;
    if (m_Visualise)
    {
        ClearHighlights();
        libsud::Puzzle::Rating rating;
        PuzzleSolver::ResultList results;
        PuzzleSolver::Options options;
        // The search only reports what it finds, since modify is off; the actions are carried out
        // by the next press.
        options.strategyMask = PuzzleGenerator::GeneratorStrategyMask();
        options.allResultsForStrategy = true;
        options.ignoreResults = std::make_shared<PuzzleSolver::ResultList>();
        options.modify = false;
        // m_Visualise stays true here, so the next press searches again instead of applying an old
        // step.
        if (PuzzleSolver::SolveStep(m_Puzzle, rating, &results, &options) != 0)
            return;
        // A value up to 3 keeps every result, so several singles are shown and applied together.
        // With a value of 4 and five results, only the first is kept.
        if (rating.strategies.m[0] > kCheapStrategies && results.size() > 1)
            results.resize(1);
        for (const PuzzleSolver::ResultPtr& result : results)
            if (result)
            {
                IDebugInfo::Get().SetPuzzleStrategy(PuzzleSolver::GetStrategy(result->strategy).fullName());
                GridHelpers::VisualiseResult(*grid, *result, true, false, false);
            }
        m_LatestResults = std::move(results);
        m_Visualise = false;
        return;
    }
    // The results are applied to m_Puzzle first; the cells are then redrawn from it.
    for (const PuzzleSolver::ResultPtr& result : m_LatestResults)
        if (result)
            for (const PuzzleSolver::Action& action : result->actions)
                action.Do(m_Puzzle);
    for (int i = 0; i < GridData::kTot; ++i)
        if (CellView* cell = grid->Item(i / 9, i % 9))
        {
            const auto index = static_cast<size_t>(i);
            if (m_Puzzle.data[index] != 0)
                cell->SetNumber(m_Puzzle.data[index]);
            else
                cell->SetNotes(m_Puzzle.mask[index]);
            cell->Refresh();
        }
    m_LatestResults.clear();
    m_Visualise = true;
}

// Only changes what HideView will write back. Cells the solver has not filled are 0 and reach the
// game empty. m_OriginalState is left alone, so a later reset still returns to the digits from the
// opening.
void PuzzleSolverView::ApplyToGame()
{
    if (!m_Open)
        return;
    for (size_t i = 0; i < 81; ++i)
        m_PlayerPuzzle[i] = m_Puzzle.data[i];
}

// Digits kept earlier by ApplyToGame stay in m_PlayerPuzzle and are still what closing writes
// back.
void PuzzleSolverView::ResetToGame()
{
    if (!m_Open)
        return;
    for (size_t i = 0; i < 81; ++i)
        m_Puzzle.data[i] = m_OriginalState[i];
    // A step found on the grid before is not applied to this one.
    m_Visualise = true;
    m_LatestResults.clear();
    RecomputeCandidates();
    Refresh();
}

void PuzzleSolverView::ReloadPuzzle()
{
    if (!m_Open)
        return;
    // ShowView has turned negative entries into 0, so the cast keeps each value.
    for (size_t i = 0; i < 81; ++i)
        m_Puzzle.data[i] = static_cast<std::uint8_t>(m_OriginalPuzzle[i]);
    m_Visualise = true;
    m_LatestResults.clear();
    RecomputeCandidates();
    Refresh();
}

} // namespace Sudoku
