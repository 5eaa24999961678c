#pragma once
// The debug overlay's puzzle lines as the game reaches them: the strategy the
// hint found, the puzzle's difficulty rating, and the solver view. A release
// build has no overlay: the default answers do nothing. A debug build
// registers its overlay with SetCurrent. The interface lives with the game
// because the debug tools sit above it and implement it.
//
//   Sudoku::IDebugInfo::Get().SetPuzzleStrategy("Hidden Single");

#include <string>
#include <string_view>

namespace Sudoku
{

class IDebugInfo
{
  public:
    virtual ~IDebugInfo() = default;

    virtual void SetPuzzleStrategy(std::string_view /*strategyName*/) {}
    virtual void SetPuzzleDifficultyRating(float /*rating*/) {}
    virtual void ClearPuzzleStrategy() {}
    virtual void ShowSolverView() {}
    virtual void HideSolverView() {}
    // True while the solver view holds the grid (its candidates are not
    // the player's notes: a save closes it first).
    virtual bool SolverViewOpen() const { return false; }

    // The registered overlay, else one that does nothing.
    static IDebugInfo& Get()
    {
        static IDebugInfo s_None;
        return s_Current ? *s_Current : s_None;
    }
    // Registers (nullptr: unregisters) the overlay.
    static void SetCurrent(IDebugInfo* info) { s_Current = info; }

  private:
    static inline IDebugInfo* s_Current = nullptr;
};

} // namespace Sudoku
