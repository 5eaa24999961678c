#pragma once
// GridHelp: the help operations on the grid of the game being played: the
// focus hint (wrong digits, wrong notes or the next logical step, marked on
// the grid), automatic notes, reset and the last valid grid. It works on
// the grid view and the game it is given and changes nothing else; the game
// controller owns one per game, forwards its calls (Bind on entering a game,
// Unbind on leaving or finishing it) and writes helpUsed() and the game's
// reset count into the game when it saves.
//
// PerformHintHelp(showPopup): clears issues, selection, hint and reveal
// outlines and validation issues, then after the focus sweep (the hint
// animator's random scan when there is one, else a kFocusSeconds timer on
// the grid's object; Unbind drops a pending sweep's answer, so leaving the
// game within it counts no help and opens nothing) runs the focus hint
// and, with showPopup, asks the popup callback for [strategy id, errors].
// Strategy id -1: wrong digits (errors = how many when
// HINT_FOCUS_VALIDATE_GRID_FULL is set); -2: wrong notes or nothing to show
// (then the help is not counted and "PROBLEM, NOTHING TO SHOW" is logged on
// "GameController"); 0..14: the solver strategy of the next step.
//
// ReviewTrackedFocus (after every value or notes change): while a step is
// shown, a new search whose step differs clears its marks.

#include "game/GameTypes.h"
#include "game/school/HelpPopups.h"
#include "platform/core/Object.h"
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

    struct FocusOutcome
    {
        int strategyId = -2;
        int errors = 0;
    };
    using PopupCallback = std::function<void(int strategyId, int errors)>;

    GridHelp() = default;
    ~GridHelp() override;

    void Bind(GridView* view, std::shared_ptr<Game> game, std::uint32_t hintModifiers);
    void Unbind();
    void SetPopupCallback(PopupCallback cb) { m_OpenPopup = std::move(cb); }

    // IHelpOperations.
    void PerformHintHelp(bool showPopup) override;
    bool ReloadLastValidGrid() override;

    FocusOutcome PerformHintFocus();
    void ReviewTrackedFocus();
    // Fills every cell's notes with its candidates and announces the change.
    void AutoFillNotes();
    // The AutoNotes hint at the start: fills and counts one use when usable.
    bool PerformStartupHints();
    bool ReloadPuzzle();
    void ClearHintHighlights();

    int helpUsed() const { return m_NumTimesHelpUsed; }
    void SetHelpUsed(int used) { m_NumTimesHelpUsed = used; }
    bool focusPending() const { return m_FocusPending; }
    const std::vector<libsud::PuzzleSolver::ResultPtr>& trackedFocus() const { return m_TrackedFocus; }

  private:
    bool HasModifier(std::uint32_t bits) const { return (m_HintModifiers & bits) != 0; }
    void ClearAllIssues();

    Platform::Ref<GridView> m_View;
    std::shared_ptr<Game> m_Game;
    std::uint32_t m_HintModifiers = HintModifiers::DEFAULTS;
    PopupCallback m_OpenPopup;
    std::vector<libsud::PuzzleSolver::ResultPtr> m_TrackedFocus;
    int m_NumTimesHelpUsed = 0;
    int m_FocusTween = 0;
    bool m_FocusPending = false;
    std::shared_ptr<int> m_Binding = std::make_shared<int>(0);
};

} // namespace Sudoku
