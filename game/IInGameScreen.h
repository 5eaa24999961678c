#pragma once
// What the in-game widgets and the game controller ask of the in-game
// screen. The screen registers itself with SetCurrent; with none registered
// nothing is laid out, taps find no grid (and do nothing), an announcement
// that is not there completes at once and the start animation ends at once.
//
// The controller's use, per game: SetClickShieldState(true) for a fresh
// game; SetPlayersInfo once the game is loaded; PlayGameStartAnimation(done)
// whose done continues the start sequence; SetClickShieldState(false) at its
// end; ContinuousUpdate every frame while playing; RefreshUndoRedo after
// every grid change; OnPauseClicked from the back key; PlayFinish(time,
// done) once a solved game has been written, whose done leaves it. When a
// game is loaded, the controller connects itself to the taps of the screen's
// grid and pads (GetGridView, NumPads) and shows its selections on them;
// ShowFillMode after every change of the fill mode.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/GameTypes.h"

namespace Sudoku
{

class GameController;
class GridView;
class GridValidFeedback;
class IPauseScreen;
class NumPad;

// A full-screen announcement (automatic notes, second chance): Show plays
// the entry and calls done at its end; Hide plays the exit, then done.
class IAnnouncementView
{
  public:
    virtual ~IAnnouncementView() = default;
    virtual void Show(std::function<void()> done) = 0;
    virtual void Hide(std::function<void()> done) = 0;
};

// What the controller writes into the header of the game's kind: the
// player's level always; names and the opponent's level for head-to-head
// games only (an empty optional leaves the label as it is).
struct HeaderPlayersInfo
{
    std::string playerLevel;
    std::optional<std::string> playerName;
    std::optional<std::string> opponentName;
    std::optional<std::string> opponentLevel;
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
    // The number pads of the screen (of every layout).
    virtual std::vector<NumPad*> NumPads() { return {}; }
    // The screen's part of a fill-mode change (the pads and their toggles
    // are shown by the controller): in pencil mode the active layout's
    // eraser is deselected.
    virtual void ShowFillMode(FillMode /*mode*/) {}
    // The grid-valid burst of the screen (nullptr: none).
    virtual GridValidFeedback* GetGridValidFeedback() { return nullptr; }
    // Undo and redo buttons follow the controller's CanUndo and CanRedo.
    virtual void RefreshUndoRedo() {}
    // The announcements (nullptr: none; the controller then goes on at once).
    virtual IAnnouncementView* SecondChanceView() { return nullptr; }
    virtual IAnnouncementView* AutoNotesView() { return nullptr; }

    // The click shield blocks every touch on the pads and the grid.
    virtual void SetClickShieldState(bool /*shown*/) {}
    // Plays the grid's and then the screen's start animation; done runs
    // once at the end (at once without a screen animation).
    virtual void PlayGameStartAnimation(std::function<void()> done)
    {
        if (done)
            done();
    }
    virtual void ResetGameStartAnimation() {}
    // The finish of a solved game, played on its grid before the game is
    // left: the grid-valid burst, then the celebration with the time taken.
    // done runs once, when the finish has played or the player taps the
    // celebration (at once without a screen).
    virtual void PlayFinish(const std::string& /*timeTaken*/, std::function<void()> done)
    {
        if (done)
            done();
    }
    // Every frame while playing: the header's countdown.
    virtual void ContinuousUpdate(const GameController& /*controller*/) {}
    // The player information of the current header.
    virtual void SetPlayersInfo(const HeaderPlayersInfo& /*info*/) {}

    // The pause screen of the in-game screen (nullptr: none yet); whoever
    // builds it hands it over with SetPauseScreen.
    virtual IPauseScreen* PauseScreen() { return nullptr; }
    virtual void SetPauseScreen(IPauseScreen* /*pause*/) {}
    // The pause button and the back key: shows the pause screen coming from
    // the game (nothing without one).
    virtual void OnPauseClicked() {}

  private:
    static inline IInGameScreen* s_Current = nullptr;
};

} // namespace Sudoku
