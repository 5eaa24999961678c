#include "game/school/GridHelp.h"

#include "game/school/HintAnimator.h"

#include "data/Game.h"
#include "foundation/M.h"
#include "game/CellView.h"
#include "game/GridHelpers.h"
#include "game/GridView.h"
#include "platform/motion/Tween.h"
#include "sudoku/GridData.h"
#include "sudoku/GridValidators.h"

using namespace Platform;
using Zel::Debugging::M;

namespace Sudoku
{

GridHelp::~GridHelp()
{
    Unbind();
    if (IHelpOperations::Instance() == this)
        IHelpOperations::SetInstance(nullptr);
}

void GridHelp::Bind(GridView* view, std::shared_ptr<Game> game, std::uint32_t hintModifiers)
{
    Unbind();
    m_View = view;
    m_Game = std::move(game);
    m_HintModifiers = hintModifiers;
    m_NumTimesHelpUsed = m_Game ? m_Game->helpUsed() : 0;
    m_Binding = std::make_shared<int>(0);
}

void GridHelp::Unbind()
{
    if (m_FocusTween)
        Tween::Cancel(m_FocusTween);
    m_FocusTween = 0;
    m_FocusPending = false;
    // A focus callback still queued belongs to the game left: it sees the
    // binding token gone and does nothing.
    m_Binding = std::make_shared<int>(0);
    m_TrackedFocus.clear();
    m_View = nullptr;
    m_Game.reset();
}

void GridHelp::ClearAllIssues()
{
    GridView* view = m_View.get();
    if (!view)
        return;
    view->ClearGridIssues();
    view->ClearActionIssues();
    view->ClearGridSelection();
    view->ClearHintOutlines();
    view->ClearHintRevealOutlines();
    view->ClearValidationIssues();
}

void GridHelp::ClearHintHighlights()
{
    GridView* view = m_View.get();
    if (!view)
        return;
    for (int i = 0; i < GridView::kTot; ++i)
    {
        CellView* cell = (*view)(i / 9, i % 9);
        if (!cell)
            continue;
        for (CellNoteView* note : cell->notesView())
            if (note)
            {
                note->RemoveFlag(CellNoteView::HIGHLIGHT_STRATEGY_REMOVE, false);
                note->RemoveFlag(CellNoteView::HIGHLIGHT_STRATEGY_USED, false);
            }
        for (int flag : {CellView::HIGHLIGHTED_HINT_REVEALED, CellView::HIGHLIGHTED_HINT_FOCUS_MODIFY,
                         CellView::HIGHLIGHTED_HINT_FOCUS_USED, CellView::INVALID_REGION})
            cell->RemoveFlag(flag);
    }
}

void GridHelp::PerformHintHelp(bool showPopup)
{
    GridView* view = m_View.get();
    if (!view || !view->gridData())
    {
        M::LogError(kLogChannel, "help asked without a game on the grid");
        return;
    }
    if (m_FocusPending)
        return; // one sweep at a time
    ClearAllIssues();
    std::weak_ptr<int> binding = m_Binding;
    const bool valid =
        GridValidators::ValidateGrid(*view->gridData(), GridValidators::Level::ABSOLUTE).Count() == 0;
    auto focus = [this, binding, showPopup]
    {
        if (binding.expired())
            return;
        m_FocusTween = 0;
        m_FocusPending = false;
        FocusOutcome outcome = PerformHintFocus();
        if (showPopup && m_OpenPopup)
            m_OpenPopup(outcome.strategyId, outcome.errors);
    };
    m_FocusPending = true;
    HintAnimator* animator = HintAnimator::Instance();
    if (animator && animator->PlayFocusAnimation(valid, false, focus))
        return;
    m_FocusTween = Tween::DelayedCall(view->gameObject(), kFocusSeconds, focus).id();
}

GridHelp::FocusOutcome GridHelp::PerformHintFocus()
{
    FocusOutcome outcome;
    GridView* view = m_View.get();
    if (!view || !view->gridData())
        return outcome;
    ++m_NumTimesHelpUsed;
    const GridData& grid = *view->gridData();

    if (HasModifier(HintModifiers::HINT_FOCUS_VALIDATE_GRID))
    {
        GridIssues issues = GridValidators::ValidateGrid(grid, GridValidators::Level::ABSOLUTE);
        if (issues.Count() > 0)
        {
            view->MarkGridInvalid(true);
            if (HasModifier(HintModifiers::HINT_FOCUS_VALIDATE_GRID_FULL))
            {
                view->VisualiseValidationIssues(issues, false);
                outcome.errors = issues.Count();
            }
            outcome.strategyId = -1;
            return outcome;
        }
    }
    if (HasModifier(HintModifiers::HINT_FOCUS_VALIDATE_NOTES))
    {
        GridIssues issues = view->ValidateNotes(GridValidators::Level::ABSOLUTE);
        if (issues.Count() > 0)
        {
            view->VisualiseValidationIssues(issues, false);
            return outcome;
        }
    }
    GridHelpers::ResultPtr result = GridHelpers::GetNextStrategyResult(grid);
    if (!result)
    {
        --m_NumTimesHelpUsed;
        M::LogError(kLogChannel, "PROBLEM, NOTHING TO SHOW");
        return outcome;
    }
    outcome.strategyId = result->strategy;
    GridHelpers::VisualiseResult(*view, *result, false, true, true);
    m_TrackedFocus.push_back(result);
    return outcome;
}

void GridHelp::ReviewTrackedFocus()
{
    GridView* view = m_View.get();
    if (m_TrackedFocus.empty() || !view || !view->gridData())
        return;
    GridHelpers::ResultPtr next = GridHelpers::GetNextStrategyResult(*view->gridData());
    for (const auto& shown : m_TrackedFocus)
        if (!next || !shown || !(*shown == *next))
        {
            ClearHintHighlights();
            view->ClearHintOutlines();
            m_TrackedFocus.clear();
            return;
        }
}

void GridHelp::AutoFillNotes()
{
    GridView* view = m_View.get();
    if (!view || !view->gridData())
        return;
    libsud::Puzzle puzzle = GridData::ToLibSudPuzzle(*view->gridData());
    libsud::PuzzleSolver::FillPuzzleMask(puzzle, 511);
    for (int i = 0; i < GridView::kTot; ++i)
        if (CellView* cell = (*view)(i / 9, i % 9); cell && cell->number() == 0)
        {
            cell->SetNotes(puzzle.mask[static_cast<std::size_t>(i)]);
            cell->Refresh();
        }
    view->GridDataChanged();
}

bool GridHelp::PerformStartupHints()
{
    if (!m_Game)
        return false;
    Data::Hint* autoNotes = m_Game->FindHintOfType(Data::Hint::EHintType::AutoNotes);
    if (!autoNotes || !autoNotes->CanUse())
        return false;
    AutoFillNotes();
    ++autoNotes->Used;
    return true;
}

bool GridHelp::ReloadPuzzle()
{
    GridView* view = m_View.get();
    if (!m_Game || !view || !m_Game->puzzle() || !m_Game->puzzle()->data())
        return false;
    auto grid = std::make_shared<GridData>(*m_Game->puzzle());
    m_Game->SetResetUsed(m_Game->resetUsed() + 1);
    view->ForceOverrideGridData(grid);
    if (Data::Hint* autoNotes = m_Game->FindHintOfType(Data::Hint::EHintType::AutoNotes);
        autoNotes && autoNotes->Used > 0)
        AutoFillNotes();
    ClearAllIssues();
    ClearHintHighlights();
    m_TrackedFocus.clear();
    return true;
}

bool GridHelp::ReloadLastValidGrid()
{
    GridView* view = m_View.get();
    if (!m_Game || !view || !m_Game->puzzle() || !m_Game->puzzle()->data())
        return false;
    ClearAllIssues();
    ClearHintHighlights();
    m_TrackedFocus.clear();
    if (m_Game->lastValidGrid().empty() || m_Game->lastValidGridNotes().empty())
        return false;
    auto grid = std::make_shared<GridData>(*m_Game->puzzle());
    if (grid->LoadSave(Game::ToSavedGrid(m_Game->lastValidGrid()), m_Game->lastValidGridNotes()) != 0)
    {
        M::LogError(kLogChannel, "the last valid grid could not be read; the grid is kept");
        return false;
    }
    view->ForceOverrideGridData(grid);
    return true;
}

} // namespace Sudoku
