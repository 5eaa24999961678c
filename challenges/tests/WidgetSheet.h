#pragma once
// The results widgets on one test-only sheet ("ChallengesWidgetSheet"): the
// panels won, waiting and complete, the statistics panel, the picker, the
// match-found panel and a "ShowLimit" button opening the active-match limit
// popup under a popup manager. Paths: MainCanvas/ChallengesWidgetSheet/
// Won|Waiting|Complete|Stats|Picker|MatchFound|ShowLimit|PopupManager/
// MaxActiveMatchesPopup.

#include "platform/core/Engine.h"

namespace Sudoku::Tests
{

// Registers the results templates, the kit's and the sheet, and the sheet
// as scene 0.
void RegisterWidgetSheet(Platform::Engine& engine);

} // namespace Sudoku::Tests
