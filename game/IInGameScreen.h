#pragma once
// What the in-game widgets ask of the in-game screen. The screen registers
// itself with SetCurrent; with none registered nothing is laid out.

namespace Sudoku
{

class IInGameScreen
{
  public:
    virtual ~IInGameScreen() = default;

    // The registered screen, or nullptr.
    static IInGameScreen* Current() { return s_Current; }
    static void SetCurrent(IInGameScreen* screen) { s_Current = screen; }

    // Fits the grid canvas (and the grid in it) to the screen's grid area.
    virtual void LayoutGridCanvas() = 0;

  private:
    static inline IInGameScreen* s_Current = nullptr;
};

} // namespace Sudoku
