#pragma once
// Templates of the home screen, in the kit's look:
//   "MainMenu"   the home screen (see MainMenu.h for its object paths); its
//                panel is inactive until the screen is shown
//   "HomeScene"  the home screen under a navigation root with the offline
//                services: the bar (its puzzle-mode tab opens a stand-in
//                hub, "Hub"), a popup manager and the message boxes. The
//                setting "home.sample.consent" = "1" stands in for the
//                consent the boot scene would have asked for.
// RegisterHomeScene registers every template the scene needs and makes it
// scene 0 (for the home runner and its script test).

#include "platform/core/Engine.h"

namespace Sudoku
{

void RegisterHomeTemplates(Platform::Engine& engine);
void RegisterHomeScene(Platform::Engine& engine);

} // namespace Sudoku
