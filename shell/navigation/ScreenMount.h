#pragma once
// Mounting a screen: the one way a scene puts a full screen under its canvas
// and into the menus' table.
//
//   MountScreen<T>(parent, menus, id, templateName, how)
//     1. instantiates the template under `parent` (a missing template is
//        logged by the engine; nullptr returned, nothing registered);
//     2. names the object (`how.name`, else the template's name): scripts
//        and the code find the screen by that name;
//     3. stretches it over the parent, keeping `how.bottomInset` free at the
//        bottom (the navigation bar, the profile strip);
//     4. with `how.hidden` (the main scene): drops its page colour and
//        leaves it inactive until it is first shown;
//     5. registers its `BaseScreen` with the menus under `id` and returns
//        its component `T` (nullptr when the template gave none).
//
//   if (auto* home = MountScreen<MainMenu>(*canvas, *menus, GameScreenID::MAIN_MENU, "MainMenu",
//                                          ScreenMount().Above(kMainSceneBarHeight).Hidden()))
//       IHomeScreen::SetInstance(home);
//
// The navigation bar goes in with MountNavBar: anchored at the bottom
// centre, given to the menus.

#include "shell/navigation/Screens.h"

#include <string_view>

namespace Platform
{
class GameObject;
}

namespace Sudoku
{

class MenuController;
class NewNavBar;

struct ScreenMount
{
    // The object's name; the template's name when empty.
    std::string_view name;
    // Kept free at the bottom of the parent.
    float bottomInset = 0;
    // Built as the main scene builds its screens: without its own page
    // colour, inactive until first shown.
    bool hidden = false;

    ScreenMount& Named(std::string_view objectName)
    {
        name = objectName;
        return *this;
    }
    ScreenMount& Above(float inset)
    {
        bottomInset = inset;
        return *this;
    }
    ScreenMount& Hidden()
    {
        hidden = true;
        return *this;
    }
};

// A screen's own full-screen page colour goes: the scene's camera clears to
// the same colour, and a hidden screen (whose root stays active) must not
// cover the screens below it or the grid below the main canvas.
void DropScreenBackground(Platform::GameObject& screen);

// Steps 1 to 4 above, and the registration of step 5; returns the object.
Platform::GameObject* MountScreenObject(Platform::GameObject& parent, MenuController& menus, GameScreenID id,
                                        std::string_view templateName, const ScreenMount& how = {});

template <class T = BaseScreen>
T* MountScreen(Platform::GameObject& parent, MenuController& menus, GameScreenID id,
               std::string_view templateName, const ScreenMount& how = {})
{
    Platform::GameObject* object = MountScreenObject(parent, menus, id, templateName, how);
    return object ? object->GetComponent<T>() : nullptr;
}

// The "NewNavBar" template under `parent`, at its bottom centre, given to
// the menus (when given). Returns the bar's object.
Platform::GameObject* MountNavBar(Platform::GameObject& parent, MenuController* menus);

} // namespace Sudoku
