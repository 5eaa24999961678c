#pragma once
// The seams through which the shell's navigation reaches the parts above it:
// the in-game controller and screens (game/), the lessons and the home
// screen. Each is installed by its implementation (through app/); with none
// installed the navigation sees no game under way, no lesson and nothing to
// initialise.

#include "data/GamePlayerProfile.h"

#include <memory>

namespace Sudoku
{

class Game;
using GamePtr = std::shared_ptr<Game>;

enum class GameState : int
{
    CHALLENGES_MENU = 0,
    GAME_STARTED = 1,
    GAME_PLAYING = 2,
    GAME_PAUSED = 3,
    GAME_FINISHED = 4
};

template <class T> class InstalledSeam
{
  public:
    static T* Instance() { return s_Instance; }
    static void SetInstance(T* instance) { s_Instance = instance; }

  private:
    static inline T* s_Instance = nullptr;
};

class IGameController : public InstalledSeam<IGameController>
{
  public:
    virtual ~IGameController() = default;
    virtual GameState gameState() const = 0;
    virtual void EnterGameMode(GamePtr game) = 0;
    virtual void LeaveGameModeSaveData(bool expired) = 0;
    virtual void RegisterBackButton(bool registerIt) = 0;
    virtual void SwitchInputMode(InputMode mode) = 0;
    virtual GamePtr currentGame() const = 0;
    // The last game ended by the player giving up (the match screen shows
    // "-:--" for its time). False until a controller says otherwise.
    virtual bool HasJustForfeited() const { return false; }

    // The state the navigation reads: no game under way without a controller.
    static GameState StateOrMenu()
    {
        IGameController* c = Instance();
        return c ? c->gameState() : GameState::CHALLENGES_MENU;
    }
};

class IGameScreen
{
  public:
    virtual ~IGameScreen() = default;
    virtual void Init() = 0;
    virtual void SetGame(GamePtr game) = 0;
    virtual void Show(bool show) = 0;
    virtual void LayoutGridCanvas() = 0;
};

class IPauseScreen
{
  public:
    virtual ~IPauseScreen() = default;
    virtual void Show(bool comingFromGame) = 0;
    virtual void Hide() = 0;
};

class ILessonController : public InstalledSeam<ILessonController>
{
  public:
    virtual ~ILessonController() = default;
    virtual void Init() = 0;
    // A lesson is open (the active lesson is not NUM).
    virtual bool HasActiveLesson() const = 0;
    virtual void OnOKButtonPressed() = 0;
    // The back key closes the open lesson: by default as its OK would; a
    // lesson that waits to hand control back to its opener does so as well.
    virtual void OnBackKey() { OnOKButtonPressed(); }
};

class IHomeScreen : public InstalledSeam<IHomeScreen>
{
  public:
    virtual ~IHomeScreen() = default;
    virtual void Init() = 0;
    virtual void OnCheckPushNotificationLaunch() = 0;
};

} // namespace Sudoku
