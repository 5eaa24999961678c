#pragma once
// The overlay's buttons: the game's debug functions (dice rolls for the
// local player, the rating prompt, a joke message box, the season-is-over
// popup with sample data) and the overlay's ClearNotifications, listed for
// the overlay with the marker "Overlay".

#include "diagnostics/RemoteCommands.h"

namespace Sudoku::DebugFunctions
{

// Registers the four and DebugInfo::ClearNotifications for the overlay
// (once per registry).
void RegisterOverlayFunctions();

} // namespace Sudoku::DebugFunctions
