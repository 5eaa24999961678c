/*
 * Runs the help a player can ask for on the bound grid: focus hints, automatic notes, reset and
 * return to the last valid grid. PerformHintHelp clears old marks and waits for a timed sweep,
 * whose callback calls PerformHintFocus and then, if asked, the popup callback. Steps shown as
 * hints gather in m_TrackedFocus until ReviewTrackedFocus finds one out of date or the grid is
 * reloaded. The note reveal keeps its state in m_Reveal, and FinishReveal is its common end.
 * Delayed work captures a weak copy of m_Binding, which Bind and Unbind replace, so Bind has to
 * come before any help.
 */
#include "game/school/GridHelp.h"

#include "game/school/HintAnimator.h"

#include "data/Game.h"
#include "foundation/M.h"
#include "game/CellView.h"
#include "game/GridHelpers.h"
#include "game/GridView.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "sudoku/GridData.h"
#include "sudoku/GridValidators.h"

using namespace Platform;
using Zel::Debugging::M;

namespace Sudoku
{

GridHelp::~GridHelp()
{
    // Cancels the pending focus and ends the reveal, since their callbacks hold a plain pointer to
    // this object.
    Unbind();
    // The shared instance is cleared only if it is this object, so another helper that has taken
    // the place stays registered.
    if (IHelpOperations::Instance() == this)
        IHelpOperations::SetInstance(nullptr);
}

void GridHelp::Bind(GridView* view, std::shared_ptr<Game> game, std::uint32_t hintModifiers)
{
    Unbind();
    m_View = view;
    m_Game = std::move(game);
    m_HintModifiers = hintModifiers;
    // Counting goes on from the game's own total, so a resumed game does not start again at zero.
    m_NumTimesHelpUsed = m_Game ? m_Game->helpUsed() : 0;
    m_Binding = std::make_shared<int>(0);
}

void GridHelp::Unbind()
{
    // A focus callback still queued or a reveal's completion belongs to the
    // game left: it sees the binding token gone and does nothing.
    m_Binding = std::make_shared<int>(0);
    FinishReveal();
    if (m_FocusTween)
        Tween::Cancel(m_FocusTween);
    // The sweep may be running on the animator's timer instead of the tween, so both ways of
    // waiting have to be cancelled.
    if (m_FocusPending)
        if (HintAnimator* animator = HintAnimator::Instance())
            animator->CancelFocusTimer();
    m_FocusTween = 0;
    m_FocusPending = false;
    m_TrackedFocus.clear();
    m_View = nullptr;
    m_Game.reset();
}

// Removes the outlines, issues and selection on the view. Hint flags on cells and notes stay, as
// does m_TrackedFocus; ClearHintHighlights takes the flags off.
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

void GridHelp::ClearSelectionAndHighlights()
{
    // The hook replaces the local clearing altogether, so a controller that sets it is responsible
    // for the marks as well.
    if (m_Hooks.clearSelectionAndHighlights)
    {
        m_Hooks.clearSelectionAndHighlights();
        return;
    }
    ClearAllIssues();
    ClearHintHighlights();
}

void GridHelp::CountersChanged()
{
    if (m_Hooks.countersChanged)
        m_Hooks.countersChanged();
}

const std::vector<int>& GridHelp::HintCellFlags()
{
    // Built on the first call and kept for the whole run, so callers may hold the returned
    // reference.
    static const std::vector<int> flags = {CellView::HIGHLIGHTED_HINT_REVEALED,
                                           CellView::HIGHLIGHTED_HINT_FOCUS_MODIFY,
                                           CellView::HIGHLIGHTED_HINT_FOCUS_USED, CellView::INVALID_REGION};
    return flags;
}

const std::vector<int>& GridHelp::HintNoteFlags()
{
    static const std::vector<int> flags = {CellNoteView::HIGHLIGHT_STRATEGY_REMOVE,
                                           CellNoteView::HIGHLIGHT_STRATEGY_USED};
    return flags;
}

void GridHelp::ClearHintHighlights(GridView& view, const std::vector<int>& cellFlags,
                                   const std::vector<int>& noteFlags)
{
    for (int i = 0; i < GridView::kTot; ++i)
    {
        // The index runs row by row: i = 32 gives row 3, column 5, both counted from 0.
        CellView* cell = view(i / 9, i % 9);
        if (!cell)
            continue;
        if (!noteFlags.empty())
            for (CellNoteView* note : cell->notesView())
                if (note)
                    for (int flag : noteFlags)
                        note->RemoveFlag(flag, false);
        for (int flag : cellFlags)
            cell->RemoveFlag(flag);
    }
}

void GridHelp::ClearHintHighlights(const std::vector<int>& cellFlags, const std::vector<int>& noteFlags)
{
    if (GridView* view = m_View.get())
        ClearHintHighlights(*view, cellFlags, noteFlags);
}

void GridHelp::ClearHintHighlights()
{
    ClearHintHighlights(HintCellFlags(), HintNoteFlags());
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
    // Checked before the sweep and used only for the animation; PerformHintFocus validates again,
    // because the grid may change while the sweep runs.
    const bool valid =
        GridValidators::ValidateGrid(*view->gridData(), GridValidators::Level::ABSOLUTE).Count() == 0;
    auto focus = [this, binding, showPopup]
    {
        // Tested before any member is touched: an expired token means that the game was left or
        // that this object is gone.
        if (binding.expired())
            return;
        m_FocusTween = 0;
        m_FocusPending = false;
        FocusOutcome outcome = PerformHintFocus();
        if (showPopup && m_OpenPopup)
            m_OpenPopup(outcome.strategyId, outcome.errors);
    };
    // Set before the callback is handed over, so that an answer given at once would leave the flag
    // false and not stuck at true.
    m_FocusPending = true;
    // The animator answers from its focus timer; without one (or when it is
    // busy with a validation) the grid's own timer does.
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
    if (m_Hooks.focusStarted)
        m_Hooks.focusStarted();
    // The help is counted before its outcome is known. Finding nothing to show takes it back
    // below, so the hook then hears two changes, for example 3 to 4 and 4 to 3.
    ++m_NumTimesHelpUsed;
    CountersChanged();
    const GridData& grid = *view->gridData();
    auto shown = [this](FocusHintType type)
    {
        if (m_Hooks.focusShown)
            m_Hooks.focusShown(type);
    };
    // Without a controller hook the issues just found are shown as they are, with no earlier ones
    // added.
    auto track = [this](const GridIssues& issues, bool notes)
    { return m_Hooks.trackIssues ? m_Hooks.trackIssues(issues, notes) : issues; };

    // Wrong digits come first, then wrong notes, then the next step. Each find returns, so one
    // request shows one kind of hint.
    if (HasModifier(HintModifiers::HINT_FOCUS_VALIDATE_GRID))
    {
        GridIssues issues = GridValidators::ValidateGrid(grid, GridValidators::Level::ABSOLUTE);
        if (issues.Count() > 0)
        {
            if (HasModifier(HintModifiers::HINT_FOCUS_VALIDATE_GRID_FULL))
            {
                GridIssues tracked = track(issues, false);
                view->MarkGridInvalid(true);
                view->VisualiseValidationIssues(tracked, false);
                // Counts this validation's issues, not the tracked set, which may also hold
                // earlier ones.
                outcome.errors = issues.Count();
            }
            else
                view->MarkGridInvalid(true);
            shown(FocusHintType::GRID);
            outcome.strategyId = -1;
            return outcome;
        }
    }
    if (HasModifier(HintModifiers::HINT_FOCUS_VALIDATE_NOTES))
    {
        GridIssues issues = view->ValidateNotes(GridValidators::Level::ABSOLUTE);
        if (issues.Count() > 0)
        {
            view->VisualiseValidationIssues(track(issues, true), false);
            shown(FocusHintType::NOTES);
            return outcome;
        }
    }
    GridHelpers::ResultPtr result = GridHelpers::GetNextStrategyResult(grid);
    if (!result)
    {
        --m_NumTimesHelpUsed;
        CountersChanged();
        M::LogError(kLogChannel, "PROBLEM, NOTHING TO SHOW");
        return outcome;
    }
    outcome.strategyId = result->strategy;
    shown(FocusHintType::STRATEGY);
    GridHelpers::VisualiseResult(*view, *result, false, true, true);
    // Kept so that ReviewTrackedFocus can compare it with a new search after the grid changes.
    // Several requests can leave several results here.
    m_TrackedFocus.push_back(result);
    return outcome;
}

void GridHelp::ReviewTrackedFocus()
{
    GridView* view = m_View.get();
    if (m_TrackedFocus.empty() || !view || !view->gridData())
        return;
    // The results are compared by content, since each search may return a new object. One mismatch
    // clears every shown step, because the marks are removed from the whole grid together.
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
    // 511 has its nine lowest bits set; the resulting masks are handed to the cells as their
    // notes.
    libsud::PuzzleSolver::FillPuzzleMask(puzzle, 511);
    for (int i = 0; i < GridView::kTot; ++i)
        if (CellView* cell = (*view)(i / 9, i % 9); cell && cell->number() == 0)
        {
            cell->SetNotes(puzzle.mask[static_cast<std::size_t>(i)]);
            cell->Refresh();
        }
}

void GridHelp::PerformSuperHintAutoNotes()
{
    GridView* view = m_View.get();
    if (!view || !view->gridData())
        return;
    // Notes are filled and announced before the reveal, so what slides into view is already the
    // new content.
    AutoFillNotes();
    view->GridDataChanged();
    std::weak_ptr<int> binding = m_Binding;
    UncoverHints(
        [this, binding]
        {
            if (!binding.expired() && m_Hooks.notesRevealed)
                m_Hooks.notesRevealed();
        });
}

bool GridHelp::PerformStartupHints()
{
    if (!m_Game)
        return false;
    // A missing or used-up hint leaves the notes alone and answers false.
    Data::Hint* autoNotes = m_Game->FindHintOfType(Data::Hint::EHintType::AutoNotes);
    if (!autoNotes || !autoNotes->CanUse())
        return false;
    PerformSuperHintAutoNotes();
    ++autoNotes->Used;
    return true;
}

bool GridHelp::ReloadPuzzle()
{
    GridView* view = m_View.get();
    if (!m_Game || !view || !m_Game->puzzle() || !m_Game->puzzle()->data())
        return false;
    // A new grid is made from the puzzle, so the player's entries are dropped without altering the
    // puzzle itself.
    auto grid = std::make_shared<GridData>(*m_Game->puzzle());
    m_Game->SetResetUsed(m_Game->resetUsed() + 1);
    CountersChanged();
    view->ForceOverrideGridData(grid);
    // A game that has already used automatic notes gets them again after a reset, and Used is not
    // raised a second time.
    if (Data::Hint* autoNotes = m_Game->FindHintOfType(Data::Hint::EHintType::AutoNotes);
        autoNotes && autoNotes->Used > 0)
        PerformSuperHintAutoNotes();
    ClearAllIssues();
    ClearSelectionAndHighlights();
    ClearHintHighlights();
    m_TrackedFocus.clear();
    return true;
}

// ---- the note reveal ---------------------------------------------------------

struct GridHelp::Reveal
{
    // Both ends are Refs, because a cell or container may be destroyed during the slide;
    // FinishReveal skips such pairs.
    std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>> homes; // container, its cell
    Ref<GameObject> notesParent;
    Ref<GameObject> animParent;
    Vec3 notesWorld;
    Vec3 animLocal;
    int tween = 0;
    std::function<void()> done;
};

namespace
{
// The height of the canvas that holds the grid (the grid's own without one).
float CanvasHeight(GridView& view)
{
    Transform* t = view.transform();
    // The grid's own rect is the fallback. The nearest ancestor with a Canvas replaces it, and
    // without any rect the height is 0, which means no slide.
    RectTransform* best = dynamic_cast<RectTransform*>(t);
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>())
        {
            best = dynamic_cast<RectTransform*>(p);
            break;
        }
    return best ? best->rect().height : 0.0f;
}
} // namespace

void GridHelp::UncoverHints(std::function<void()> done)
{
    // A running reveal must send its containers home first, or the shared notes parent would be
    // recorded as their home.
    FinishReveal();
    GridView* view = m_View.get();
    GameObject* notesParent = view ? view->notesParent() : nullptr;
    GameObject* animParent = view ? view->notesAnimParent() : nullptr;
    if (!notesParent || !animParent)
    {
        // Without the two parents nothing can slide, yet done still runs, so a caller waiting for
        // the end is not left hanging.
        if (done)
            done();
        return;
    }
    auto reveal = std::make_shared<Reveal>();
    reveal->notesParent = notesParent;
    reveal->animParent = animParent;
    reveal->done = std::move(done);
    for (int i = 0; i < GridView::kTot; ++i)
        if (CellView* cell = (*view)(i / 9, i % 9))
            if (GameObject* container = cell->NotesContainer())
            {
                reveal->homes.push_back({container, container->parent()});
                container->SetParent(notesParent, true);
            }
    animParent->transform()->SetAsLastSibling();
    reveal->notesWorld = notesParent->transform()->position();
    reveal->animLocal = animParent->transform()->localPosition();
    const Vec3 local = reveal->animLocal;
    const float h = CanvasHeight(*view);
    // With a canvas height of 1920 and a resting y of 0, the mask starts at 1920, is at 960
    // halfway and ends at 0.
    animParent->transform()->SetLocalPosition({local.x, local.y + h, local.z});
    // The notes parent moves along with the mask around it, so its world position is set again
    // here and on every update.
    notesParent->transform()->SetPosition(reveal->notesWorld);
    m_Reveal = reveal;
    // The tween holds the reveal weakly, so a late update cannot keep a finished one alive.
    std::weak_ptr<Reveal> weak = reveal;
    reveal->tween = Tween::Value(animParent, local.y + h, local.y, kRevealSeconds)
                        .SetEase(Ease::Linear)
                        .SetOnUpdate(
                            [weak](float y)
                            {
                                auto r = weak.lock();
                                if (!r || !r->animParent || !r->notesParent)
                                    return;
                                Transform* a = r->animParent->transform();
                                a->SetLocalPosition({r->animLocal.x, y, r->animLocal.z});
                                r->notesParent->transform()->SetPosition(r->notesWorld);
                            })
                        .SetOnComplete(
                            [this, weak]
                            {
                                // Only the current reveal may be ended here; the completion of an
                                // older one must not cut short its successor.
                                if (weak.lock() == m_Reveal)
                                    FinishReveal();
                            })
                        .id();
}

void GridHelp::FinishReveal()
{
    // Taken out of the member first, so done sees no reveal running and may start another.
    std::shared_ptr<Reveal> reveal = std::move(m_Reveal);
    m_Reveal.reset();
    if (!reveal)
        return;
    if (reveal->tween)
        Tween::Cancel(reveal->tween);
    // Mask and notes parent return to their places before the containers leave them, so the
    // containers are not handed over in mid-slide.
    if (GameObject* anim = reveal->animParent.get())
        anim->transform()->SetLocalPosition(reveal->animLocal);
    if (GameObject* notes = reveal->notesParent.get())
        notes->transform()->SetPosition(reveal->notesWorld);
    for (auto& [container, home] : reveal->homes)
        if (container && home)
            container->SetParent(home.get(), true);
    if (reveal->done)
        reveal->done();
}

bool GridHelp::ReloadLastValidGrid()
{
    GridView* view = m_View.get();
    if (!m_Game || !view || !m_Game->puzzle() || !m_Game->puzzle()->data())
        return false;
    // The marks go even when no valid grid is stored and the method then answers false.
    ClearSelectionAndHighlights();
    ClearHintHighlights();
    m_TrackedFocus.clear();
    if (m_Game->lastValidGrid().empty() || m_Game->lastValidGridNotes().empty())
        return false;
    // The save is read into a separate grid, so a failed load leaves the one on the view
    // untouched.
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
