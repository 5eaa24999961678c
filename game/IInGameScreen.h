#pragma once
// What the in-game widgets and the game controller ask of the in-game
// screen. The screen registers itself with SetCurrent; with none registered
// nothing is laid out, taps find no grid (and do nothing) and an announcement
// that is not there completes at once.

#include <functional>
#include <string>

namespace Sudoku
{

class GridView;
class IPauseScreen;

// What the header shows of the players: the local player's level always;
// for a head-to-head game also the player's name and the opponent's name
// and level (empty texts when the store does not know the opponent, so a
// previous game's opponent never stays on screen).
struct HeaderPlayersInfo
{
    std::string playerLevel;
    bool headToHead = false;
    std::string playerName;
    std::string opponentName;
    std::string opponentLevel;
};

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

    // The start of a game: the click shield blocks touches on the grid and
    // pads while the start sequence runs; the start animation calls done
    // once at its end (at once when the screen has none).
    virtual void ShowClickShield(bool /*show*/) {}
    virtual void PlayGameStartAnimation(std::function<void()> done)
    {
        if (done)
            done();
    }
    // The header's player labels.
    virtual void SetPlayersInfo(const HeaderPlayersInfo& /*info*/) {}
    // Refreshes the match countdown (each frame while playing).
    virtual void ContinuousUpdate() {}
    // Opens the pause screen coming from the game (the pause button and the
    // back key).
    virtual void OnPauseClicked() {}
    // The screen's pause screen (nullptr: none).
    virtual IPauseScreen* PauseScreen() { return nullptr; }

  private:
    static inline IInGameScreen* s_Current = nullptr;
};

} // namespace Sudoku
