#pragma once
// Templates of the settings screen, in the kit's look:
//   "SettingsScreen"       the screen (see SettingsScreen.h for its paths)
//   "LanguageSelectPopup"  the language list: Panel/Title,
//                          Panel/LanguageList/Viewport/Languages (the rows,
//                          scrolling), Panel/OK, Panel/Close
//   "LanguageSelectRow"    one row of the list: a toggle with Label, Plain
//                          and Selected
//   "ToggleScript"         the sliding switch alone: Knob, Background

#include "platform/core/Engine.h"

namespace Sudoku
{

void RegisterSettingsTemplates(Platform::Engine& engine);

} // namespace Sudoku
