#pragma once
// What the in-game widgets and the game controller ask of the in-game
// screen. The screen registers itself with SetCurrent; with none registered
// nothing is laid out, taps find no grid (and do nothing) and an announcement
// that is not there completes at once.

#include <functional>

namespace Sudoku
{

class GridView;

// A full-screen announcement (automatic notes, second chance): Show plays
// the entry and calls done at its end; Hide plays the exit, then done.
class IAnnouncementView
{
  public:
    virtual ~IAnnouncementView() = default;
    virtual void Show(std::function<void()> done) = 0;
    virtual void Hide(std::function<void()> done) = 0;
};

class IInGameScreen
{
  public:
    virtual ~IInGameScreen() = default;

    // The registered screen, or nullptr.
    static IInGameScreen* Current() { return s_Current; }
    static void SetCurrent(IInGameScreen* screen) { s_Current = screen; }

    // Fits the grid canvas (and the grid in it) to the screen's grid area.
    virtual void LayoutGridCanvas() = 0;
    // The grid view of the screen (nullptr: none yet).
    virtual GridView* GetGridView() { return nullptr; }
    // Undo and redo buttons follow the controller's CanUndo and CanRedo.
    virtual void RefreshUndoRedo() {}
    // The announcements (nullptr: none; the controller then goes on at once).
    virtual IAnnouncementView* SecondChanceView() { return nullptr; }
    virtual IAnnouncementView* AutoNotesView() { return nullptr; }

  private:
    static inline IInGameScreen* s_Current = nullptr;
};

} // namespace Sudoku
