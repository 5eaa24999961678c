#pragma once
// The debug tools' templates (the debug menu, its rows and parameter input,
// the log window and its rows), their debug functions, and the runtime the
// application root starts when the setting "debug.tools" is on.

namespace Platform
{
class Engine;
}

namespace Sudoku::Diagnostics
{

// Registers every template of the debug tools (the gallery shows them all;
// they are instantiated only with the tools on) and the game's debug
// functions.
void RegisterDebugTemplates(Platform::Engine& engine);

// With "debug.tools" on, installs the debug tools in the application root's
// debug system (session files, log window, tracking, F1 for the menu);
// otherwise does nothing. Call before the main scene starts.
void InstallDebugTools();

} // namespace Sudoku::Diagnostics
