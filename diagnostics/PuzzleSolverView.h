#pragma once
// The step-by-step solver view: takes over the game's grid to walk the
// solver through the puzzle one logical step at a time. Opening swaps the
// player's notes for every cell's candidates; "Next" finds the next step,
// names its strategy in the overlay and marks its cells, and the next
// "Next" applies it; "Apply" keeps the solver's digits for the game,
// "Reset" goes back to the player's grid and "Reload" to the givens.
// Closing puts the player's digits (or the kept ones) and notes back and
// restores the player's highlight settings. Only one view opens at a time;
// a save of the game closes it first, so the candidates never reach the
// player's record as notes.
//
// Object paths: "PuzzleSolverView/Buttons/Next", ".../Apply", ".../Reset",
// ".../Reload".

#include "platform/core/Object.h"
#include "sudoku/libsud/Puzzle.h"
#include "sudoku/libsud/PuzzleSolver.h"

#include <array>
#include <cstdint>

namespace Sudoku
{

class GameController;
class GridView;

class PuzzleSolverView : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "PuzzleSolverView";
    static constexpr const char* kLogChannel = "PuzzleSolverView";

    // Registers this view.
    void Init();
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // Opens the registered view on the game (nothing without a view, a
    // controller with a game, or a grid; nothing while it is open).
    static void Show(GameController* gameController, GridView* gridView);
    // Closes the registered view when it is open.
    static void Hide();
    static bool IsOpen();
    static PuzzleSolverView* Instance() { return s_Instance.get(); }

    // Button handlers.
    void NextStep();
    void ApplyToGame();
    void ResetToGame();
    void ReloadPuzzle();

    bool visualise() const { return m_Visualise; }
    const libsud::PuzzleSolver::ResultList& latestResults() const { return m_LatestResults; }
    const libsud::Puzzle& puzzle() const { return m_Puzzle; }

  private:
    void ShowView(GameController& gameController, GridView& gridView);
    void HideView();
    void SwapNotesForCandidates();
    void RecomputeCandidates();
    void Refresh();
    void ClearHighlights();
    void RestoreModifiers();

    // A handle: the view may go without OnDestroy (never shown).
    static inline Platform::Ref<PuzzleSolverView> s_Instance;

    std::array<std::int8_t, 81> m_OriginalPuzzle{};
    std::array<std::uint8_t, 81> m_OriginalState{};
    std::array<std::uint8_t, 81> m_PlayerPuzzle{};
    std::array<std::uint16_t, 81> m_PlayerNotes{};
    Platform::Ref<GridView> m_GridView;
    Platform::Ref<GameController> m_GameController;
    libsud::Puzzle m_Puzzle;
    libsud::PuzzleSolver::ResultList m_LatestResults;
    bool m_Visualise = true;
    bool m_Open = false;
    bool m_ModifiersSaved = false;
    std::int64_t m_OldModifiers = 167;
};

} // namespace Sudoku
