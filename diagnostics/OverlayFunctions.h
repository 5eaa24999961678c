#pragma once
// The game's debug functions the overlay's buttons call: dice rolls for the
// local player, the rating prompt, a joke message box and the season-is-over
// popup with sample data; with the overlay's ClearNotifications they are
// registered for the overlay (marker "Overlay") by RegisterOverlayFunctions.

#include <cstdint>

namespace Sudoku::DebugFunctions
{

inline constexpr const char* kLogChannel = "DebugFunctions";

// Adds the count to the local player's dice rolls and saves the player. A
// count of 0 or less, or one that would pass 2,147,483,647 rolls, logs
// "Invalid number of rolls" and changes nothing; a player without a board
// block gets a default one first.
void GiveDiceRoll(std::int32_t numDiceRolls);
// The rating prompt, whatever its rules say.
void RTA();
// "Fix all bugs?" in a "BUG FIXER" message box.
void BugFixer();
// The season-is-over popup with sample data (nothing without that popup).
void SeasonOver();

// Registers the four and DebugInfo::ClearNotifications for the overlay
// (once).
void RegisterOverlayFunctions();

} // namespace Sudoku::DebugFunctions
