/*
 * Turns a command line into one run of an app and returns the process exit code. RunApp first lets
 * Settings take its own options, parses the remainder into an Options value, checks the folders,
 * and parses the script before it creates an AppHarness, so that bad input is reported without a
 * window. The harness is then booted and driven by the gallery, or by the script and the frame
 * loop. Signals reach this flow through s_Signal alone: the handler sets it, the harness holds a
 * pointer to it, and RunApp reads it at the end to choose the exit code.
 */
#include "platform/harness/Runner.h"

#include "platform/core/Log.h"
#include "platform/harness/AppHarness.h"
#include "platform/harness/Script.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "platform/ui/Sprite.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace Platform
{

namespace
{
// The signal that asked the app to end (SIGINT, SIGTERM), 0 for none.
std::atomic<int> s_Signal{0};

// Stores the number and does nothing else, because logging, allocating or shutting down is not
// allowed inside a signal handler. The work of stopping is left to the code that reads s_Signal
// between frames.
extern "C" void OnSignal(int signal)
{
    s_Signal = signal;
}

// A folder the app can create files in: made when missing, then probed
// with a file written and removed. Empty when usable, else why not.
std::string UnusableFolder(const std::filesystem::path& folder)
{
    // An empty path has to be caught first, since the file calls below would have no folder to act
    // on and the user would get a misleading reason.
    if (folder.empty())
        return "no folder could be chosen (set HOME, XDG_DATA_HOME or LANDORA_DATA_DIR)";
    if (Files::Exists(folder) && !Files::IsFolder(folder))
        return "it is not a folder";
    if (!Files::MakeFolders(folder))
        return "it cannot be created";
    // A folder can exist and still refuse new files, for example on a read-only mount, so only a
    // real write settles it. The probe has a fixed name, so a file of that name in the folder is
    // overwritten and then deleted.
    const std::filesystem::path probe = folder / ".landora-write-check";
    if (!Files::WriteText(probe, "ok"))
        return "files cannot be written in it";
    Files::DeleteFile(probe);
    return {};
}

// True when the command line names that option (either form).
bool Names(int argc, const char* const* argv, std::string_view option)
{
    // Starts at 1 to skip the program name, and reads a null entry as an empty string.
    for (int i = 1; i < argc; ++i)
    {
        // For "--settings-file" this accepts "--settings-file" and "--settings-file=a.json" but
        // not "--settings-files", because the character after the name must be '='. The size test
        // comes first and keeps the index a[option.size()] in range.
        const std::string_view a = argv[i] ? argv[i] : "";
        if (a == option ||
            (a.size() > option.size() && a.substr(0, option.size()) == option && a[option.size()] == '='))
            return true;
    }
    return false;
}

// The folders and files chosen on the command line or by the environment,
// checked before anything runs. Empty when all are usable.
std::string CheckStartupPaths(int argc, const char* const* argv)
{
    // The paths are asked from the services and not read from argv, so Settings::ApplyCommandLine
    // must have run before this function.
    const std::filesystem::path data = Files::DataFolderPath();
    if (std::string why = UnusableFolder(data); !why.empty())
        return "the data folder " + data.string() + " cannot be used: " + why;
    const std::filesystem::path assets = Resources::Root();
    if (!Files::IsFolder(assets))
        return "the assets folder " + assets.string() +
               " is not a folder (give --assets-dir DIR or set LANDORA_ASSETS_DIR)";
    // A settings file is required to exist only when the command line names one; without the
    // option nothing is checked here.
    if (Names(argc, argv, "--settings-file"))
    {
        const std::filesystem::path settings = Settings::UserFile();
        if (!Files::IsFile(settings))
            return "the settings file " + settings.string() + " is not a readable file";
        // The bytes are thrown away: the read only proves that the file can be opened and is
        // within the size limit. LastReadError has to be used straight after it, before another
        // read.
        if (!Files::ReadBytes(settings, Settings::kMaxUserFileBytes))
            return "the settings file " + settings.string() + " cannot be read: " + Files::LastReadError();
    }
    return {};
}

// The caller picks the stream: standard output when help was asked for, standard error after a bad
// option. The gallery and hook parts appear only for an app that supplies them.
void Usage(const AppDefinition& app, std::ostream& out)
{
    out << "usage: " << app.name
        << " [--headless] [--frames N | --seconds S] [--script FILE] [--screenshot-dir DIR]\n"
           "       [--size WxH] [--data-dir DIR] [--assets-dir DIR] [--settings-file FILE] [--set "
           "KEY=VALUE]\n"
           "\n"
           "  --headless            run without a window (software renderer, virtual clock, silent audio)\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds of game-clock time\n"
           "  --script FILE         run a script of test commands (headless: exit when it ends;\n"
           "                        a failed line exits with status 1 and names the line)\n"
           "  --screenshot-dir DIR  folder for the script's screenshots\n"
           "  --size WxH            window size in pixels (default 540x960)\n"
           "  --data-dir DIR        the folder player data is kept in\n"
           "  --assets-dir DIR      the packaged assets folder (else LANDORA_ASSETS_DIR, else the\n"
           "                        first assets/ with config/settings.json from the executable's\n"
           "                        folder up, else <prefix>/share/landora-sudoku/assets)\n"
           "  --settings-file FILE  a settings file overriding the built-in settings\n"
           "  --set KEY=VALUE       one setting\n";
    if (app.gallery)
        out << "  --gallery DIR         draw every template in every language into DIR and report\n"
               "                        missing art, missing terms and texts that do not fit\n"
               "  --gallery-language CODE  with --gallery: that language only\n";
    out << "\n"
           "script commands (one a line; points are screenshot pixels from the top-left):\n"
           "  wait N | wait Ss       step N frames or S seconds\n"
           "  tap X Y | tap PATH     tap a point or an object's middle (fails when covered)\n"
           "  drag X1 Y1 X2 Y2 [N] | drag PATH by DX DY [N]\n"
           "  back | type TEXT | key NAME | screenshot NAME | quit\n"
           "  assert-active PATH | assert-inactive PATH | assert-text PATH = VALUE\n";
    if (!app.hooks.empty())
    {
        out << "  hook NAME              this program's own commands:";
        for (const auto& [name, hook] : app.hooks)
            out << " " << name;
        out << "\n";
    }
}

// What ParseOptions understood, with the defaults for what was not given. An empty string means
// that the option is absent, while frames and seconds are optional because 0 is an accepted limit
// and differs from no limit.
struct Options
{
    bool headless = false;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::string script;
    std::string screenshotDir;
    std::string gallery;
    std::string galleryLanguage;
    int width = 540, height = 960;
    bool help = false;
};

// False (with a message) on a bad option.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string a = args[i], value;
        bool inlineValue = false;
        // Only arguments starting with "--" are split, and at the first '=', so the value may hold
        // more of them: "--script=a=b.txt" gives "--script" and "a=b.txt".
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos)
        {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            inlineValue = true;
        }
        // Leaves the option's value in value, either from after the '=' or from the next argument.
        // In the second case it advances the loop's own index, so that the value is not read again
        // as an option.
        auto takeValue = [&]() -> bool
        {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size())
            {
                error = a + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames")
        {
            if (!takeValue())
                return false;
            char* end = nullptr;
            long long n = std::strtoll(value.c_str(), &end, 10);
            // *end is nonzero when text follows the number, so "12x" is refused, and the empty
            // test catches "--frames=". A number too large for long long is clamped by strtoll and
            // simply gives a very high limit.
            if (value.empty() || *end || n < 0)
            {
                error = "--frames needs a whole number, not \"" + value + "\"";
                return false;
            }
            o.frames = static_cast<uint64_t>(n);
        }
        else if (a == "--seconds")
        {
            if (!takeValue())
                return false;
            char* end = nullptr;
            double s = std::strtod(value.c_str(), &end);
            // Written as !(s >= 0) so that NaN is refused too, as every comparison with it is
            // false. The upper bound also keeps out infinity, which strtod accepts.
            if (value.empty() || *end || !(s >= 0) || s > 1e9)
            {
                error = "--seconds needs a number, not \"" + value + "\"";
                return false;
            }
            o.seconds = s;
        }
        else if (a == "--script")
        {
            if (!takeValue())
                return false;
            o.script = value;
        }
        else if (a == "--screenshot-dir")
        {
            if (!takeValue())
                return false;
            o.screenshotDir = value;
        }
        else if (a == "--gallery")
        {
            if (!takeValue())
                return false;
            o.gallery = value;
        }
        else if (a == "--gallery-language")
        {
            if (!takeValue())
                return false;
            o.galleryLanguage = value;
        }
        else if (a == "--size")
        {
            if (!takeValue())
                return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The fourth conversion is there to catch trailing text: "540x960" fills three fields,
            // "540x960p" fills four and "540x" only two, so exactly 3 is right. The fields are
            // read only when all three were filled.
            if (std::sscanf(value.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                w < 64 || h < 64 || w > 8192 || h > 8192)
            {
                error = "--size needs WIDTHxHEIGHT between 64 and 8192, not \"" + value + "\"";
                return false;
            }
            o.width = w;
            o.height = h;
        }
        else
        {
            // Reports the argument as typed, since a has lost its "=value" part by now.
            error = "unknown option " + args[i];
            return false;
        }
    }
    return true;
}
} // namespace

int RunApp(int argc, const char* const* argv, const AppDefinition& app)
{
    std::vector<std::string> settingErrors;
    // ParseOptions has no case for the data, assets and settings options and would call them
    // unknown, so they have to be taken out of the list here first.
    std::vector<std::string> rest = Settings::ApplyCommandLine(argc, argv, &settingErrors);
    Options o;
    std::string error;
    if (!settingErrors.empty())
        error = settingErrors.front();
    // A settings error wins: the short circuit then skips ParseOptions, which would overwrite the
    // message.
    if (!error.empty() || !ParseOptions(rest, o, error))
    {
        std::cerr << app.name << ": " << error << "\n";
        Usage(app, std::cerr);
        return 2;
    }
    // Answered before the folders are checked, so that help works on a machine where the data or
    // assets folder is unusable.
    if (o.help)
    {
        Usage(app, std::cout);
        return 0;
    }
    if (std::string why = CheckStartupPaths(argc, argv); !why.empty())
    {
        std::cerr << app.name << ": " << why << "\n";
        return 2;
    }
    // Comes after the check above, so sprites are never pointed at a root that is not a folder.
    Sprites::SetAssetsRoot(Resources::Root());
    // Loaded now, so that a damaged preference file is reported at start.
    Prefs::Store();

    std::vector<ScriptCommand> commands;
    std::string scriptName;
    if (!o.script.empty())
    {
        auto text = Files::ReadText(o.script, ScriptRunner::kMaxScriptBytes);
        if (!text)
        {
            std::cerr << app.name << ": cannot read the script " << o.script
                      << (Files::LastReadError().empty() ? "" : " (" + Files::LastReadError() + ")") << "\n";
            return 2;
        }
        scriptName = std::filesystem::path(o.script).filename().string();
        // Parsed in full before the harness exists. A typing error on the last line thus ends the
        // program with no window opened and no line run.
        ScriptResult parsed = ScriptRunner::Parse(*text, scriptName, commands);
        if (parsed.ok())
            parsed = ScriptRunner::CheckHooks(commands, scriptName, &app.hooks);
        if (!parsed.ok())
        {
            std::cerr << parsed.message << "\n";
            return 2;
        }
    }

    // Cleared before the handlers go in, so that a signal from an earlier RunApp in the same
    // process does not end this one. They are installed before the harness is made, so a signal
    // during boot is kept as well.
    s_Signal = 0;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    HarnessOptions ho;
    ho.headless = o.headless;
    ho.width = o.width;
    ho.height = o.height;
    ho.audioDevice = !o.headless;
    ho.title = app.title;
    if (!o.screenshotDir.empty())
    {
        // Made absolute now, so that the folder stays the same if the working directory changes
        // later.
        ho.screenshotDir = std::filesystem::absolute(o.screenshotDir);
        Files::MakeFolders(ho.screenshotDir);
    }
    AppHarness harness(ho);
    harness.SetInterruptFlag(&s_Signal);
    if (!harness.ok())
    {
        std::cerr << app.name << ": " << harness.error() << "\n";
        if (!o.headless)
            std::cerr << "Without a display, run with --headless, or under a virtual display: xvfb-run -a "
                         "./play.sh\n";
        return 1;
    }
    // A limit that was not given is passed as an empty optional.
    harness.SetStopAfter(o.frames, o.seconds);
    if (!harness.Boot(app.registerScenes, 0))
    {
        std::cerr << app.name << ": " << harness.error() << "\n";
        return 1;
    }
    Log::Info(app.title + ": started" + (o.headless ? " (headless)" : ""));
    if (!o.gallery.empty())
    {
        // Stays 2, the code for bad options, when the app has no gallery to run.
        int galleryCode = 2;
        if (app.gallery)
            galleryCode = app.gallery(harness, o.gallery, o.galleryLanguage);
        else
            std::cerr << app.name << ": this program has no template gallery\n";
        harness.Shutdown(false);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        return galleryCode;
    }

    int code = 0;
    bool keepRunning = true;
    if (!o.script.empty())
    {
        ScriptRunner runner(harness, &app.hooks);
        ScriptResult r = runner.Run(commands, scriptName);
        if (r.outcome == ScriptResult::Outcome::Failed)
        {
            std::cerr << r.message << "\n";
            code = 1;
            // A failed script ends the run even with a window, so that the status 1 reaches the
            // caller at once.
            keepRunning = false;
        }
        else
        {
            Log::Info("script " + scriptName +
                      (r.outcome == ScriptResult::Outcome::Passed ? ": passed" : ": " + r.message));
            // A script that passed or was stopped leaves the code at 0. Headless the run ends
            // here, while with a window the loop below goes on with the app as the script left it.
            keepRunning = !o.headless;
        }
    }
    // One frame a pass until Step returns false; the body is empty because Step does the work.
    while (keepRunning && harness.Step(1))
    {
    }
    // Looked at after both the script and the loop, so a signal replaces the 1 of a failed script:
    // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    const int signal = s_Signal.load();
    if (signal != 0)
    {
        Log::Info(app.title + ": interrupted");
        code = 128 + signal; // as a shell reports a signal: 130, 143
    }
    Log::Info(app.title + ": exiting after " + std::to_string(harness.framesStepped()) + " frames");
    harness.Shutdown(true);
    // Restored only after the shutdown, so that a second signal cannot kill the process while the
    // harness is still closing down.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return code;
}

} // namespace Platform
