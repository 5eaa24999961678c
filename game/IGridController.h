#pragma once
// What the grid, the number pad and the feedback widgets ask of the game
// controller. The controller registers itself with SetCurrent; with none
// registered the views get the answers of a controller that is not playing:
// no issues, no hint switches, ink mode, and nothing to tell.
//
//   if (auto* c = IGridController::Current(); c && c->CellHasIssues(r, c)) ...

#include <cstdint>

#include "game/GameTypes.h"

namespace Sudoku
{

class IGridController
{
  public:
    virtual ~IGridController() = default;

    // The registered controller, or nullptr.
    static IGridController* Current() { return s_Current; }
    // Registers (nullptr: unregisters) the controller.
    static void SetCurrent(IGridController* controller) { s_Current = controller; }

    // The cell has tracked validation issues (the selection outline turns to
    // the invalid colour).
    virtual bool CellHasIssues(int row, int col) const = 0;
    // Any of the bits is set in the controller's hint modifiers
    // (HintModifiers).
    virtual bool HasInputModifier(std::uint32_t bits) const = 0;
    // The current fill mode.
    virtual FillMode fillMode() const = 0;
    // The player has seen (tapped or outlived) the valid-grid burst.
    virtual void GridValidFeedbackSeen() = 0;

    // The answers with no controller registered.
    static bool CurrentCellHasIssues(int row, int col)
    {
        return s_Current && s_Current->CellHasIssues(row, col);
    }
    static bool CurrentHasInputModifier(std::uint32_t bits)
    {
        return s_Current && s_Current->HasInputModifier(bits);
    }
    static FillMode CurrentFillMode() { return s_Current ? s_Current->fillMode() : FillMode::INK; }
    static void CurrentGridValidFeedbackSeen()
    {
        if (s_Current)
            s_Current->GridValidFeedbackSeen();
    }

  private:
    static inline IGridController* s_Current = nullptr;
};

} // namespace Sudoku
