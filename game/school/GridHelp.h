#pragma once
// GridHelp: the help operations on the grid of the game being played: the
// focus hint (wrong digits, wrong notes or the next logical step, marked on
// the grid), automatic notes with their reveal, reset and the last valid
// grid. It works on the grid view and the game it is given; what belongs to
// the controller (the selection, the tracked wrong digits, the kind of the
// last hint, the saves) it asks for through its Hooks. The game controller
// owns one, binds it on entering a game (Bind), unbinds it on leaving or
// finishing the game (Unbind) and forwards its help entry points to it.
// Without hooks (tests, the benchmarks) it marks the grid itself.
//
// PerformHintHelp(showPopup): clears issues, selection, hint and reveal
// outlines and validation issues, then asks the hint animator for its focus
// animation; the animator's kFocusSeconds timer (or, without an animator,
// one on the grid's object) runs the focus hint and, with showPopup, asks
// the popup callback for [strategy id, errors]. Unbind drops a pending
// answer: leaving the game within the sweep counts no help and opens
// nothing. Strategy id -1: wrong digits (errors = how many when
// HINT_FOCUS_VALIDATE_GRID_FULL is set); -2: wrong notes or nothing to show
// (then the help is not counted and "PROBLEM, NOTHING TO SHOW" is logged on
// "GameController"); 0..14: the solver strategy of the next step.
//
// ReviewTrackedFocus (after every value or notes change): while a step is
// shown, a new search whose step differs clears its marks.
//
// The note reveal (UncoverHints): every cell's notes container moves under
// the notes parent, the notes animation parent (a mask holding the notes
// parent) starts one canvas height above its place and slides down to it in
// kRevealSeconds, linear, while the notes parent is held at its world
// position: the marks stay still and appear top rows first. At the end every
// container goes back under its cell. A reveal asked while one runs first
// finishes the running one.

#include "game/GameTypes.h"
#include "game/school/HelpPopups.h"
#include "platform/core/Object.h"
#include "sudoku/GridIssues.h"
#include "sudoku/libsud/PuzzleSolver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Sudoku
{

class Game;
class GridView;

class GridHelp : public IHelpOperations
{
  public:
    static constexpr float kFocusSeconds = 0.75f;
    static constexpr const char* kLogChannel = "GameController";

    static constexpr float kRevealSeconds = 0.5f;

    struct FocusOutcome
    {
        int strategyId = -2;
        int errors = 0;
    };
    using PopupCallback = std::function<void(int strategyId, int errors)>;

    // What the help asks of the controller. Each may be empty.
    struct Hooks
    {
        // A focus hint starts: the last hint is FOCUS; cell and digit deselected.
        std::function<void()> focusStarted;
        // What the focus hint showed (GRID, NOTES or STRATEGY).
        std::function<void(FocusHintType)> focusShown;
        // Adds wrong digits (notes false: NUMBER) or notes (NOTES) to the
        // tracked issues and answers every tracked issue to show.
        std::function<GridIssues(const GridIssues&, bool notes)> trackIssues;
        // Deselects, clears the tracked issues, the history and the marks.
        std::function<void()> clearSelectionAndHighlights;
        // The help or reset count changed (helpUsed(), the game's resetUsed()).
        std::function<void()> countersChanged;
        // The automatic notes' reveal ended: save PAUSED, send PLAYING.
        std::function<void()> notesRevealed;
    };

    GridHelp() = default;
    ~GridHelp() override;

    void Bind(GridView* view, std::shared_ptr<Game> game, std::uint32_t hintModifiers);
    void Unbind();
    void SetPopupCallback(PopupCallback cb) { m_OpenPopup = std::move(cb); }
    void SetHooks(Hooks hooks) { m_Hooks = std::move(hooks); }
    GridView* view() const { return m_View.get(); }
    const std::shared_ptr<Game>& game() const { return m_Game; }

    // IHelpOperations.
    void PerformHintHelp(bool showPopup) override;
    bool ReloadLastValidGrid() override;

    FocusOutcome PerformHintFocus();
    void ReviewTrackedFocus();
    // Sets every cell's notes to its candidates (no event, no reveal).
    void AutoFillNotes();
    // The automatic notes: fills them, announces the change, reveals them
    // and at the reveal's end tells the hook (save PAUSED, send PLAYING).
    void PerformSuperHintAutoNotes();
    // The AutoNotes hint at the start: the automatic notes and one use
    // counted when usable (true), else nothing (false).
    bool PerformStartupHints();
    bool ReloadPuzzle();
    void ClearHintHighlights();
    // Removes the given cell and note flags from every cell (either list
    // may be empty).
    void ClearHintHighlights(const std::vector<int>& cellFlags, const std::vector<int>& noteFlags);
    static void ClearHintHighlights(GridView& view, const std::vector<int>& cellFlags,
                                    const std::vector<int>& noteFlags);
    // The flags ClearHintHighlights() removes.
    static const std::vector<int>& HintCellFlags();
    static const std::vector<int>& HintNoteFlags();

    // The note reveal; done runs at its end (at once when there is no grid).
    void UncoverHints(std::function<void()> done);
    bool revealing() const { return m_Reveal != nullptr; }
    // Ends a running reveal at once: notes home, its completion run.
    void FinishReveal();

    int helpUsed() const { return m_NumTimesHelpUsed; }
    void SetHelpUsed(int used) { m_NumTimesHelpUsed = used; }
    bool focusPending() const { return m_FocusPending; }
    const std::vector<libsud::PuzzleSolver::ResultPtr>& trackedFocus() const { return m_TrackedFocus; }

  private:
    struct Reveal;
    bool HasModifier(std::uint32_t bits) const { return (m_HintModifiers & bits) != 0; }
    void ClearAllIssues();
    void ClearSelectionAndHighlights();
    void CountersChanged();

    Platform::Ref<GridView> m_View;
    std::shared_ptr<Game> m_Game;
    std::uint32_t m_HintModifiers = HintModifiers::DEFAULTS;
    PopupCallback m_OpenPopup;
    Hooks m_Hooks;
    std::shared_ptr<Reveal> m_Reveal;
    std::vector<libsud::PuzzleSolver::ResultPtr> m_TrackedFocus;
    int m_NumTimesHelpUsed = 0;
    int m_FocusTween = 0;
    bool m_FocusPending = false;
    std::shared_ptr<int> m_Binding = std::make_shared<int>(0);
};

} // namespace Sudoku
