#pragma once
// The templates of the in-game announcements:
//   "AutoNotesView"     automatic notes: the waving mascot, the notes icon
//   "SecondChanceView"  the second chance: the thinking mascot, the hint icon
// Both: "Background" (scrim, canvas group), "Rays", "Mascot", "Icon",
// "Header" (canvas group with the "Title" and its "Text" line). A fresh
// instance is inactive; the gallery shows it as it stands at the end of its
// entry.

#include "platform/core/Engine.h"

namespace Sudoku::AnnouncementTemplates
{

inline constexpr const char* kAutoNotesTemplate = "AutoNotesView";
inline constexpr const char* kSecondChanceTemplate = "SecondChanceView";

void Register(Platform::Engine& engine);

} // namespace Sudoku::AnnouncementTemplates
