#pragma once
// The game's debug functions a developer calls from the debug menu or a
// remote tool: dice rolls for the local player, the rating prompt, a joke
// message box, the season-is-over popup with sample data and the clearing of
// scheduled notifications. RegisterRemoteCommands adds them, with the
// screenshot, as remote commands of module "Sudoku".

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
// Cancels every scheduled local notification.
void ClearNotifications();

// Registers the functions above and the screenshot as remote commands
// (once).
void RegisterRemoteCommands();

} // namespace Sudoku::DebugFunctions
