/*
 * Puts five functions into the shared debug function registry, each with its module, name,
 * description, parameter list and the function to call. The check at the top lets it be called
 * repeatedly: a single "Sudoku" entry with the Overlay marker is taken to mean that all five are
 * there, so no other code may register such an entry before this runs.
 */
#include "diagnostics/OverlayFunctions.h"

#include "diagnostics/DebugFunctions.h"
#include "diagnostics/DebugOverlay.h"

namespace Sudoku::DebugFunctions
{

using Zel::Debugging::DebugFunctionRegistry;
using Zel::Debugging::DebugMarker;

void RegisterOverlayFunctions()
{
    // Once per registry (tests empty it between cases).
    for (const Zel::Debugging::DebugFunction& f : DebugFunctionRegistry::Functions())
        if (f.marker == DebugMarker::Overlay && f.module == "Sudoku")
            return;
    DebugFunctionRegistry::Register("Sudoku", "GiveDiceRoll", "Adds dice rolls to the local player.",
                                    {{"numDiceRolls", "5"}}, &GiveDiceRoll, DebugMarker::Overlay);
    DebugFunctionRegistry::Register("Sudoku", "RTA", "Forces the rate-the-app prompt.", {}, &RTA,
                                    DebugMarker::Overlay);
    // The debug button's gallery sample looks this entry up by name, so a rename has to be made
    // there too.
    DebugFunctionRegistry::Register("Sudoku", "BugFixer", "Shows a joke message box.", {}, &BugFixer,
                                    DebugMarker::Overlay);
    DebugFunctionRegistry::Register("Sudoku", "SeasonOver",
                                    "Shows the season-is-over popup with sample data.", {}, &SeasonOver,
                                    DebugMarker::Overlay);
    DebugFunctionRegistry::Register("Sudoku", "ClearNotifications",
                                    "Cancels every scheduled local notification.", {},
                                    &DebugInfo::ClearNotifications, DebugMarker::Overlay);
}

} // namespace Sudoku::DebugFunctions
