#pragma once
// The game executable's main loop: options, window (or headless surface),
// boot of scene 0, an optional script, the frame loop, orderly shutdown.
//
//   --headless             no window: the software renderer off screen, the
//                          virtual clock at 60 frames a second, as fast as
//                          frames can be stepped, silent audio
//   --frames N             stop after N frames
//   --seconds S            stop after S seconds of clock time
//   --script FILE          run a script (see Script.h); headless, the app
//                          ends with it; with a window it keeps running
//   --screenshot-dir DIR   where the script's screenshots go (default: the
//                          working directory)
//   --size WxH             window or surface size in pixels (540x960)
//   --data-dir DIR, --assets-dir DIR, --settings-file FILE, --set KEY=VALUE
//                          as Settings::ApplyCommandLine reads them
//   --gallery DIR          apps with a template gallery: draw every template
//                          into DIR, report what is wrong, exit (1 on a fault)
//   --gallery-language CODE  with --gallery: that language only (so that the
//                          languages can be drawn side by side)
//   --help
//
// A script of only blank lines and comments runs as an empty script. The
// data folder, the assets folder and a given settings file are checked
// before anything runs. SIGINT and SIGTERM end the app at the next frame,
// also inside a script's wait, with the preferences saved.
//
// Exit codes: 0 done; 1 a script line failed or the renderer could not
// start; 2 bad options (a missing value included), an unusable data or
// assets folder or settings file, or a script that does not parse;
// 128 + the signal (130, 143) when SIGINT or SIGTERM ended it.

#include "platform/core/Engine.h"
#include "platform/harness/Script.h"

#include <functional>
#include <string>

namespace Platform
{

class AppHarness;

struct AppDefinition
{
    std::string name = "landora-sudoku";
    std::string title = "Landora Sudoku";
    // Registers every scene; the runner loads scene 0.
    std::function<void(Engine&)> registerScenes;
    // Runs --gallery DIR on the booted app, in every language or in the one
    // --gallery-language names; its result is the exit code.
    std::function<int(AppHarness&, const std::string& dir, const std::string& language)> gallery;
    // The program's own script commands ("hook NAME"); a script naming one
    // that is not here does not run (exit code 2).
    ScriptHooks hooks;
};

int RunApp(int argc, const char* const* argv, const AppDefinition& app);

} // namespace Platform
