#pragma once
// The runner's script language: one command a line, run against an
// AppHarness. Blank lines and lines starting with '#' are skipped. Points
// are screenshot pixels (origin top-left, y down); paths are slash paths
// from a root object and may contain spaces.
//
//   wait N                      step N frames
//   wait S s | wait Ss          step S seconds of clock time ("wait 1.5s")
//   tap X Y                     tap a point
//   tap PATH                    tap the centre of an object's rectangle
//                               (fails when another object is on top there)
//   drag X1 Y1 X2 Y2 [FRAMES]   press, move over FRAMES frames (10), release
//   drag PATH by DX DY [FRAMES] drag from an object's centre by an offset
//   back                        the hardware back key
//   type TEXT                   type the rest of the line; "quoted" text
//                               keeps its spaces and knows the escapes
//                               \n, \t, \" and \\ (backslash)
//   key NAME                    press a key: 0-9, a-z, Return, Enter,
//                               Escape, Back, Backspace, Delete, Tab, Space,
//                               Up, Down, Left, Right, Home, End, F1-F12
//   screenshot NAME             write NAME(.png) into the screenshot folder
//   assert-active PATH          the object exists and is active
//   assert-inactive PATH        the object is missing or inactive
//   assert-text PATH = VALUE    the object's text equals VALUE (may be
//                               "quoted"; see AppHarness::Label)
//   quit                        ask the app to quit and stop the script
//   wait-until PATH [= VALUE] within S s
//                               step frames until the object is active (and
//                               its text equals VALUE), at most S seconds of
//                               wall-clock time (for input from outside the
//                               app, such as a developer's tool)
//
// The whole script is checked before it runs. The first failing line stops
// it; the result names the script and the line ("ui.script:12: ...").

#include "platform/harness/AppHarness.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

struct ScriptResult
{
    enum class Outcome
    {
        Passed,     // every line ran (or quit ran)
        Stopped,    // the app stopped running before the end
        Failed,     // a line failed (an assertion, a missing object)
        SyntaxError // the script did not parse; nothing ran
    };
    Outcome outcome = Outcome::Passed;
    int line = 0; // of the failure, or of the last line run
    std::string message;
    bool ok() const { return outcome == Outcome::Passed || outcome == Outcome::Stopped; }
};

struct ScriptCommand
{
    enum class Kind
    {
        WaitFrames,
        WaitSeconds,
        TapPoint,
        TapPath,
        DragPoints,
        DragPath,
        Back,
        Type,
        Key,
        Screenshot,
        AssertActive,
        AssertInactive,
        AssertText,
        Quit,
        WaitUntil
    };
    Kind kind = Kind::WaitFrames;
    int line = 0;
    std::string text;  // path, typed text, screenshot name
    std::string value; // expected text
    double number = 0; // frames or seconds
    Vec2 a, b;
    int frames = 10;
    KeyCode key = KeyCode::None;
};

class ScriptRunner
{
  public:
    // Largest script file read.
    static constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;

    explicit ScriptRunner(AppHarness& app) : m_App(app) {}

    // Parses every line; on an error, the result says where and commands is
    // left partly filled.
    static ScriptResult Parse(std::string_view text, std::string_view name,
                              std::vector<ScriptCommand>& commands);
    // A key by its script name; None when unknown.
    static KeyCode KeyByName(std::string_view name);

    ScriptResult Run(std::string_view text, std::string_view name = "script");
    ScriptResult RunFile(const std::filesystem::path& file);
    ScriptResult Run(const std::vector<ScriptCommand>& commands, std::string_view name);

  private:
    AppHarness& m_App;
};

} // namespace Platform
