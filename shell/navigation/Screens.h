#pragma once
// Screen ids, screen arguments and the base of every full screen.
//
// BaseScreen: Show(args) (not virtual) takes the first child as the panel
// when none was set, activates the screen, runs SpecificShow and registers
// the screen's back-key reaction for "BackButtonPressed" (at most one
// registration per screen: Show removes its own before adding it, so a
// screen shown twice still reacts once per press). Hide removes it; every
// screen's Hide hides its own content, calls the base and is safe when the
// screen is already hidden.

#include "platform/core/Object.h"

#include <any>
#include <memory>
#include <string>

namespace Sudoku
{

enum class GameScreenID : int
{
    NONE = -1,
    MAIN_MENU = 0,
    SETTINGS = 1,
    PROFILE = 2,
    TOP_RIGHT = 3,
    LEADERBOARD = 4,
    FRIENDS_SCREEN = 5,
    MATCH_SCREEN = 6,
    EDIT_PROFILE_SCREEN = 7,
    BOARD = 8,
    SCHOOL = 9
};

// "MAIN_MENU", ... for log lines; the number for an unknown value.
std::string ToString(GameScreenID id);

// The base of every screen's arguments (null: no arguments).
struct ScreenArgs
{
    virtual ~ScreenArgs() = default;
};
using ScreenArgsPtr = std::shared_ptr<ScreenArgs>;

struct MainMenuArgs : ScreenArgs
{
    bool doUpdateList = false;
    float championshipLoadTimeout = 0;
};

struct NavbarArgs : ScreenArgs
{
    GameScreenID targetTab = GameScreenID::NONE;
    // Carried, not read.
    bool showConsumablesBar = false;
};

struct SettingsArgs : ScreenArgs
{
    bool fromMenu = true;
};

class BaseScreen : public Platform::Component
{
  public:
    void Awake() override;

    void Show(const ScreenArgsPtr& args);
    virtual void SpecificShow(const ScreenArgsPtr& args) = 0;
    virtual void Hide();
    virtual void BackButtonCallback(const std::any& arg) = 0;

    Platform::GameObject* panel() const { return m_Panel.get(); }
    void SetPanel(Platform::GameObject* panel) { m_Panel = panel; }

  private:
    void TakePanel();
    void OnBackButton(const std::any& arg) { BackButtonCallback(arg); }
    Platform::Ref<Platform::GameObject> m_Panel;
};

} // namespace Sudoku
