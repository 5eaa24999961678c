#pragma once
// The kit's own templates, registered with the engine and the gallery:
//
//   "ExampleScreen"  the smallest complete screen, to copy when starting a
//                    new one. Paths: ExampleScreen/Title, ExampleScreen/Body,
//                    ExampleScreen/Tap (button), ExampleScreen/Count.
//   "KitSample"      every piece of the look on one sheet: the four button
//                    colours in their three states, a card, a popup frame,
//                    the icons, the mascot, avatars and a token.

#include "platform/core/Engine.h"

namespace Sudoku::Kit
{

void RegisterKitTemplates(Platform::Engine& engine);

// A scene showing one template on the canvas "MainCanvas" over the page
// colour (the kit's tests and the example runner use it).
void RegisterTemplateScene(Platform::Engine& engine, int buildIndex, std::string templateName);

} // namespace Sudoku::Kit
