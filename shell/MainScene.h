#pragma once
// The main scene (scene 1): everything the application root starts.
//
// Roots, in this order (the order is what the engine wakes them in, so the
// root's start-up runs before any screen registers a listener, and the
// audio controller starts before the root's first frame):
//   "AudioController"  music, effects and every button's click
//   "AppController"    AppController (its component first), EventManager,
//                      Database, GDPRController, MenuController,
//                      ConnectionManager (10 s, every event on),
//                      DeferredInitializer, what the extensions add (the
//                      in-game controller); child "FacebookController"
//   "MainCanvas"       MainMenu (home), SettingsScreen, ProfileScreen,
//                      EditProfileScreen, the extensions' screens (the
//                      in-game screen among them), StickyFooter, NewNavBar,
//                      Popups (the popup manager with the rating popups,
//                      the language list and the extensions' popups),
//                      BWF (the name filter), AppFeedbackManager, FTUE
//                      (the lessons)
//   "GridCanvas"       below MainCanvas: the grid of the in-game screen (an
//                      extension), shown only while a game is entered
//   "OverlayCanvas"    OfflineOverlay, over everything but the message boxes
//   "MessageBoxCanvas" MessageBoxController
//   "Main Camera", "EventSystem"
// The consent-popup controller is the boot scene's, or a new one when the
// scene starts alone.
//
// Screens of layers above the shell (the puzzle-mode hub, the match screen,
// the in-game screen) come through the extensions, which app/ fills. A
// screen no extension gives is absent: the navigation logs and stays when it
// is asked for (see MenuController).

#include "shell/navigation/ScreenMount.h"

#include <functional>

namespace Platform
{
class GameObject;
class Scene;
} // namespace Platform

namespace Sudoku
{

class AppController;
class MenuController;

struct MainSceneExtensions
{
    // Components of the root object (the in-game controller, given to the
    // root with AppController::SetGameController).
    std::function<void(Platform::GameObject& root, AppController& app)> root;
    // Screens under MainCanvas (above the home screen, below the bar) and
    // popups under MainCanvas/Popups; register them with the menus.
    std::function<void(Platform::GameObject& canvas, Platform::GameObject& popups, MenuController& menus)>
        mainCanvas;
    // The in-game screen: its screen under MainCanvas, its grid under
    // GridCanvas; given to the menus with SetGameScreens.
    std::function<void(Platform::GameObject& gridCanvas, Platform::GameObject& mainCanvas,
                       MenuController& menus)>
        gridCanvas;
    // The social-network wrapper: adds its component to the root's
    // "FacebookController" child (none: the offline base).
    std::function<void(Platform::GameObject& facebookController)> socialWrapper;
};

// The height the navigation bar keeps free at the bottom of the tab screens.
inline constexpr float kMainSceneBarHeight = 240;

// Builds the scene into the engine's active scene.
void BuildMainScene(const MainSceneExtensions& extensions = {});

} // namespace Sudoku
