/*
 * Reads a text of test commands and plays it against a running app. Parse turns each line into a
 * ScriptCommand and stops at the first bad one; Run then carries the commands out in order through
 * m_App and stops at the first that fails. Because parsing is complete before anything runs, range
 * and syntax checks belong in Parse, and Run relies on them. Both report through a ScriptResult
 * whose message starts with the script's name and the line number. The helpers at the top split,
 * convert and quote the text for both halves.
 */
#include "platform/harness/Script.h"

#include "platform/core/Log.h"
#include "platform/services/Files.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

namespace Platform
{

namespace
{
// Returns a view into the same text, so the result is valid only as long as the caller's string.
// The cast matters: isspace is undefined for negative values, which the bytes of UTF-8 text can be
// where char is signed.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Splits at runs of white space and drops them, so it suits numbers and names; paths and texts are
// taken from the untouched rest of the line to keep their inner spaces.
std::vector<std::string> Words(std::string_view s)
{
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Accepts a text only when the whole of it is one finite number: "1.5" is taken, while "1.5s",
// "inf" and "nan" are not. Callers use the empty result to tell a number from a path as well as to
// report errors.
std::optional<double> Number(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    // Copied because strtod needs a terminating null, which a view into the script does not have.
    std::string t(s);
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Limits of the numbers a script may hold: a wait of more than a day of
// frames or seconds, or a point far off any screen, is a typing error.
constexpr double kMaxWaitFrames = 10'000'000;
constexpr double kMaxWaitSeconds = 100'000;
// Compared with the absolute value, so negative points are allowed down to the same distance.
constexpr double kMaxCoordinate = 100'000;

// Used on verbs, units and key names, which are matched without regard to case. Paths and texts
// are not passed through it.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A "quoted" text with its escapes, or the text as written.
std::optional<std::string> Unquote(std::string_view s)
{
    // Quotes count only as a pair, so a lone quote is ordinary text. Without them a backslash is
    // ordinary too: escapes are decoded only inside quotes.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return std::string(s);
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i)
    {
        char c = s[i];
        if (c != '\\')
        {
            out.push_back(c);
            continue;
        }
        // The last character is the closing quote, so a backslash just before it has nothing left
        // to escape. In the four characters "a\" the backslash is at index 2, and 2 + 2 reaches
        // the size, so the text is refused.
        if (i + 2 >= s.size())
            return std::nullopt;
        char n = s[++i];
        switch (n)
        {
        case 'n':
            out.push_back('\n');
            break;
        case 't':
            out.push_back('\t');
            break;
        case '"':
        case '\\':
            out.push_back(n);
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Roughly the reverse of Unquote, for messages: a line break in a label shows as \n, so that
// expected and actual text stay on one line and can be compared by eye.
std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            (out += '\\') += c;
        else
            out += c;
    }
    return out + "\"";
}
} // namespace

// Maps a name to a key, or to KeyCode::None when it is unknown, which Parse reports as an error.
// Digits, letters and function keys are computed from the first code of their range, so each of
// these ranges in KeyCode must be contiguous and in order: "7" is Alpha0 + 7.
KeyCode ScriptRunner::KeyByName(std::string_view name)
{
    std::string n = Lower(name);
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
    // A single "f" was already taken as the letter. "f12" gives F1 + 11, while "f0", "f13" and
    // "f1.5" fail the range or whole-number test and go on to the table, where they are not found.
    if (n.size() >= 2 && n[0] == 'f')
        if (auto f = Number(n.substr(1)); f && *f >= 1 && *f <= 12 && std::floor(*f) == *f)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + static_cast<int>(*f) - 1);
    // Built once, on the first call. Several names may share a key, as "back" and "esc" do.
    static const std::map<std::string, KeyCode> names = {{"return", KeyCode::Return},
                                                         {"enter", KeyCode::Return},
                                                         {"keypadenter", KeyCode::KeypadEnter},
                                                         {"escape", KeyCode::Escape},
                                                         {"esc", KeyCode::Escape},
                                                         {"back", KeyCode::Escape},
                                                         {"backspace", KeyCode::Backspace},
                                                         {"delete", KeyCode::Delete},
                                                         {"tab", KeyCode::Tab},
                                                         {"space", KeyCode::Space},
                                                         {"up", KeyCode::UpArrow},
                                                         {"down", KeyCode::DownArrow},
                                                         {"left", KeyCode::LeftArrow},
                                                         {"right", KeyCode::RightArrow},
                                                         {"home", KeyCode::Home},
                                                         {"end", KeyCode::End}};
    auto it = names.find(n);
    return it == names.end() ? KeyCode::None : it->second;
}

// Appends to commands and does not clear it. After an error it still holds the lines before the
// bad one, so a caller must look at the result before running them.
ScriptResult ScriptRunner::Parse(std::string_view text, std::string_view name,
                                 std::vector<ScriptCommand>& commands)
{
    ScriptResult result;
    int lineNo = 0;
    size_t pos = 0;
    // Fills in the shared result and returns a copy, so that each check can be written as a single
    // return statement.
    auto fail = [&](const std::string& why)
    {
        result.outcome = ScriptResult::Outcome::SyntaxError;
        result.line = lineNo;
        result.message = std::string(name) + ":" + std::to_string(lineNo) + ": " + why;
        return result;
    };
    // The test is <= because setting pos to size + 1 is what marks the end. For "a\nb", of size 3,
    // pos goes 0, 2, 4: the last line is read although no line break follows it.
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        // Trimming also removes the carriage return of files with Windows line ends.
        std::string_view line = Trim(raw);
        // A '#' starts a comment only as the first character of a line; further on it belongs to
        // the argument. Skipped lines are counted all the same, so line numbers match the file.
        if (line.empty() || line.front() == '#')
            continue;
        // When there is no blank sp is npos, and the substr below then takes the whole line as the
        // verb.
        size_t sp = line.find_first_of(" \t");
        std::string verb = Lower(line.substr(0, sp));
        std::string_view rest = sp == std::string_view::npos ? std::string_view() : Trim(line.substr(sp));
        auto words = Words(rest);
        ScriptCommand c;
        c.line = lineNo;
        if (verb == "wait")
        {
            // "wait N", "wait Ss" or "wait S s": one number, and at most the
            // unit after it.
            const bool unitWord = words.size() == 2 && Lower(words[1]) == "s";
            if (words.empty() || words.size() > 2 || (words.size() == 2 && !unitWord))
                return fail(words.size() > 1 ? "wait takes one number, not \"" + std::string(rest) + "\""
                                             : "wait needs a number of frames or seconds (\"wait 30\", "
                                               "\"wait 1.5s\")");
            std::string arg = words[0];
            bool seconds = unitWord;
            // Handles the unit written against the number: "1.5s" becomes "1.5" with seconds set.
            // A bare "s" leaves an empty text, which Number refuses.
            if (!unitWord && !arg.empty() && (arg.back() == 's' || arg.back() == 'S'))
            {
                seconds = true;
                arg.pop_back();
            }
            auto n = Number(arg);
            if (!n || *n < 0)
                return fail("wait needs a number of frames or seconds (\"wait 30\", \"wait 1.5s\")");
            if (!seconds && std::floor(*n) != *n)
                return fail("wait: frames are whole numbers (add \"s\" for seconds)");
            // Besides catching typing errors, the limit keeps the number small enough for the cast
            // to int in Run.
            if (!seconds && *n > kMaxWaitFrames)
                return fail("wait: at most " + std::to_string(static_cast<long>(kMaxWaitFrames)) + " frames");
            if (seconds && *n > kMaxWaitSeconds)
                return fail("wait: at most " + std::to_string(static_cast<long>(kMaxWaitSeconds)) +
                            " seconds");
            c.kind = seconds ? ScriptCommand::Kind::WaitSeconds : ScriptCommand::Kind::WaitFrames;
            c.number = *n;
        }
        else if (verb == "tap")
        {
            if (words.empty())
                return fail("tap needs a point (tap X Y) or a path");
            // Exactly two numbers make a point; everything else is a path, spaces included. "tap
            // 12 40" taps a point, "tap Play Button" looks for an object, and so does "tap 12".
            auto x = words.size() == 2 ? Number(words[0]) : std::nullopt;
            auto y = words.size() == 2 ? Number(words[1]) : std::nullopt;
            if (x && y)
            {
                if (std::abs(*x) > kMaxCoordinate || std::abs(*y) > kMaxCoordinate)
                    return fail("tap: a point within " + std::to_string(static_cast<long>(kMaxCoordinate)) +
                                " pixels");
                c.kind = ScriptCommand::Kind::TapPoint;
                c.a = {static_cast<float>(*x), static_cast<float>(*y)};
            }
            else
            {
                c.kind = ScriptCommand::Kind::TapPath;
                c.text = std::string(rest);
            }
        }
        else if (verb == "drag")
        {
            // The first word decides the form: a number means two points, so a mistake in a later
            // word is reported as a bad number and not as a missing path.
            if (!words.empty() && Number(words[0]))
            {
                if (words.size() != 4 && words.size() != 5)
                    return fail("drag needs X1 Y1 X2 Y2 [FRAMES]");
                // The fifth value is the number of frames, 10 when it is not given. The count was
                // checked to be 4 or 5, which keeps the index in the loop within the array.
                double v[5] = {0, 0, 0, 0, 10};
                for (size_t i = 0; i < words.size(); ++i)
                {
                    auto n = Number(words[i]);
                    if (!n)
                        return fail("drag: \"" + words[i] + "\" is not a number");
                    if (std::abs(*n) > kMaxCoordinate)
                        return fail("drag: \"" + words[i] + "\" is out of range");
                    v[i] = *n;
                }
                if (v[4] < 1 || v[4] > 100000 || std::floor(v[4]) != v[4])
                    return fail("drag: frames must be a whole number between 1 and 100000");
                c.kind = ScriptCommand::Kind::DragPoints;
                c.a = {static_cast<float>(v[0]), static_cast<float>(v[1])};
                c.b = {static_cast<float>(v[2]), static_cast<float>(v[3])};
                c.frames = static_cast<int>(v[4]);
            }
            else
            {
                // The last " by " is taken, so that a path may contain the word: "drag A by B by 0
                // 50" drags the object "A by B" by 0, 50. The 4 below is the length of that
                // separator.
                size_t by = rest.rfind(" by ");
                if (by == std::string_view::npos)
                    return fail("drag needs X1 Y1 X2 Y2 or PATH by DX DY");
                auto nums = Words(rest.substr(by + 4));
                if (nums.size() != 2 && nums.size() != 3)
                    return fail("drag PATH by DX DY [FRAMES]");
                // DX, DY and the frames, the last again 10 by default; the count of 2 or 3 was
                // checked above.
                double v[3] = {0, 0, 10};
                for (size_t i = 0; i < nums.size(); ++i)
                {
                    auto n = Number(nums[i]);
                    if (!n)
                        return fail("drag: \"" + nums[i] + "\" is not a number");
                    if (std::abs(*n) > kMaxCoordinate)
                        return fail("drag: \"" + nums[i] + "\" is out of range");
                    v[i] = *n;
                }
                if (v[2] < 1 || v[2] > 100000 || std::floor(v[2]) != v[2])
                    return fail("drag: frames must be a whole number between 1 and 100000");
                c.kind = ScriptCommand::Kind::DragPath;
                c.text = std::string(Trim(rest.substr(0, by)));
                // Here b is the distance to move, not an end point as in DragPoints, and a is not
                // used.
                c.b = {static_cast<float>(v[0]), static_cast<float>(v[1])};
                c.frames = static_cast<int>(v[2]);
            }
            if (c.frames < 1 || c.frames > 100000)
                return fail("drag: frames must be between 1 and 100000");
        }
        else if (verb == "back")
        {
            if (!words.empty())
                return fail("back takes nothing");
            c.kind = ScriptCommand::Kind::Back;
        }
        else if (verb == "type")
        {
            // The rest of the line is already trimmed, so a text that starts or ends with a space
            // has to be written in quotes.
            auto t = Unquote(rest);
            if (!t)
                return fail("type: a bad escape in the quoted text");
            if (t->empty())
                return fail("type needs a text");
            c.kind = ScriptCommand::Kind::Type;
            c.text = *t;
        }
        else if (verb == "key")
        {
            if (words.size() != 1)
                return fail("key needs one key name");
            c.key = KeyByName(words[0]);
            if (c.key == KeyCode::None)
                return fail("key: unknown key \"" + words[0] + "\"");
            c.kind = ScriptCommand::Kind::Key;
        }
        else if (verb == "screenshot")
        {
            if (rest.empty())
                return fail("screenshot needs a file name");
            // Only its presence is checked now. Whether the name stays inside the screenshot
            // folder is decided in Run, where the folder is known.
            c.kind = ScriptCommand::Kind::Screenshot;
            c.text = std::string(rest);
        }
        else if (verb == "assert-active" || verb == "assert-inactive")
        {
            if (rest.empty())
                return fail(verb + " needs a path");
            c.kind = verb == "assert-active" ? ScriptCommand::Kind::AssertActive
                                             : ScriptCommand::Kind::AssertInactive;
            c.text = std::string(rest);
        }
        else if (verb == "assert-text")
        {
            // Splits at the first " =", so the value may hold more of them but the path may not:
            // "A/B = x = y" expects "x = y" at A/B. With nothing after the sign the expected text
            // is empty.
            size_t eq = rest.find(" =");
            if (eq == std::string_view::npos || rest.substr(0, eq).empty())
                return fail("assert-text needs PATH = VALUE");
            auto v = Unquote(Trim(rest.substr(eq + 2)));
            if (!v)
                return fail("assert-text: a bad escape in the quoted value");
            c.kind = ScriptCommand::Kind::AssertText;
            c.text = std::string(Trim(rest.substr(0, eq)));
            c.value = *v;
        }
        else if (verb == "wait-until")
        {
            // "wait-until PATH [= VALUE] within S s": the time after the last
            // " within ".
            size_t within = rest.rfind(" within ");
            std::string limit =
                within == std::string_view::npos ? "" : std::string(Trim(rest.substr(within + 8)));
            // The unit is required, and both "5 s" and "5s" are understood. Without it n stays
            // empty, so a bare "within 5" is refused and not taken for frames.
            bool unit = false;
            if (limit.size() > 2 && limit.compare(limit.size() - 2, 2, " s") == 0)
                limit.resize(limit.size() - 2), unit = true;
            else if (!limit.empty() && (limit.back() == 's' || limit.back() == 'S'))
                limit.pop_back(), unit = true;
            auto n = unit ? Number(limit) : std::nullopt;
            if (!n || *n <= 0 || *n > kMaxWaitSeconds)
                return fail("wait-until needs PATH [= VALUE] within S s (at most " +
                            std::to_string(static_cast<long>(kMaxWaitSeconds)) + " seconds)");
            // Cut off before the '=' is looked for, so that the time limit does not become part of
            // the expected value.
            std::string_view target = Trim(rest.substr(0, within));
            // When there is no " =" the whole target is the path, as substr with npos takes
            // everything.
            size_t eq = target.find(" =");
            c.kind = ScriptCommand::Kind::WaitUntil;
            c.number = *n;
            c.text = std::string(Trim(target.substr(0, eq)));
            if (eq != std::string_view::npos)
            {
                auto v = Unquote(Trim(target.substr(eq + 2)));
                if (!v)
                    return fail("wait-until: a bad escape in the quoted value");
                c.value = *v;
                // The flag is needed because an empty value can be asked for: "wait-until P =
                // within 5 s" waits for an empty label, while "wait-until P within 5 s" waits only
                // for the object to be active.
                c.frames = 1; // a value to compare
            }
            else
                c.frames = 0;
            if (c.text.empty())
                return fail("wait-until needs a path");
        }
        else if (verb == "quit")
        {
            if (!words.empty())
                return fail("quit takes nothing");
            c.kind = ScriptCommand::Kind::Quit;
        }
        else
            return fail("unknown command \"" + verb + "\"");
        // Reached only by a line that passed its checks, so commands never receives a half-filled
        // entry.
        commands.push_back(std::move(c));
    }
    return result;
}

// Nothing runs unless the whole text parses, so a typing error near the end cannot leave the app
// halfway through a script.
ScriptResult ScriptRunner::Run(std::string_view text, std::string_view name)
{
    std::vector<ScriptCommand> commands;
    ScriptResult parsed = Parse(text, name, commands);
    if (!parsed.ok())
        return parsed;
    return Run(commands, name);
}

// An unreadable file is reported like a script that does not parse, but with the full path and no
// line number in the message. Once it is read, messages use the bare file name.
ScriptResult ScriptRunner::RunFile(const std::filesystem::path& file)
{
    auto text = Files::ReadText(file, kMaxScriptBytes);
    if (!text)
    {
        ScriptResult r;
        r.outcome = ScriptResult::Outcome::SyntaxError;
        r.message = file.string() + ": cannot read the script" +
                    (Files::LastReadError().empty() ? "" : " (" + Files::LastReadError() + ")");
        return r;
    }
    return Run(*text, file.filename().string());
}

// Runs commands that Parse has checked. The result's line follows the command in progress, and the
// outcome changes from its default only when a line fails or the app has stopped. Nothing is
// undone after a failure: the app stays as the last command left it.
ScriptResult ScriptRunner::Run(const std::vector<ScriptCommand>& commands, std::string_view name)
{
    ScriptResult result;
    auto fail = [&](const ScriptCommand& c, const std::string& why)
    {
        result.outcome = ScriptResult::Outcome::Failed;
        result.line = c.line;
        result.message = std::string(name) + ":" + std::to_string(c.line) + ": " + why;
        return result;
    };
    for (const auto& c : commands)
    {
        // Asked before each line, because any earlier one may have stepped the frames in which the
        // app stopped. The outcome is Stopped and not Failed, so RunApp logs it and does not exit
        // with 1 for it.
        if (!m_App.running())
        {
            result.outcome = ScriptResult::Outcome::Stopped;
            result.message =
                std::string(name) + ":" + std::to_string(c.line) + ": the app stopped before this line";
            return result;
        }
        result.line = c.line;
        std::string why;
        switch (c.kind)
        {
        case ScriptCommand::Kind::WaitFrames:
            m_App.Step(static_cast<int>(c.number));
            break;
        case ScriptCommand::Kind::WaitSeconds:
            m_App.StepSeconds(c.number);
            break;
        case ScriptCommand::Kind::TapPoint:
            m_App.TapAt(c.a);
            break;
        case ScriptCommand::Kind::TapPath:
            // Asked before the tap, so that a hidden object is reported with the name of what
            // covers it. A path that cannot be tapped for another reason is left to Tap, which
            // explains it in why.
            if (auto cover = m_App.CoveredBy(c.text))
                return fail(c, "tap: " + c.text + " is covered by " + *cover);
            if (!m_App.Tap(c.text, &why))
                return fail(c, "tap: " + why);
            break;
        case ScriptCommand::Kind::DragPoints:
            m_App.Drag(c.a, c.b, c.frames);
            break;
        case ScriptCommand::Kind::DragPath:
            // The object is looked up at this point, so its position is the one it has after the
            // commands before it.
            if (!m_App.DragPath(c.text, c.b, c.frames, &why))
                return fail(c, "drag: " + why);
            break;
        case ScriptCommand::Kind::Back:
            m_App.Back();
            break;
        case ScriptCommand::Kind::Type:
            m_App.Type(c.text);
            break;
        case ScriptCommand::Kind::Key:
            m_App.Key(c.key);
            break;
        case ScriptCommand::Kind::Screenshot:
        {
            // Screenshots stay inside the screenshot folder.
            std::filesystem::path dir = m_App.options().screenshotDir.empty()
                                            ? std::filesystem::current_path()
                                            : m_App.options().screenshotDir;
            // The name comes from the script, so it is joined in a way that yields nothing when
            // the result would lie outside dir.
            auto file = Files::JoinConfined(dir, c.text);
            if (!file)
                return fail(c,
                            "screenshot: \"" + c.text + "\" is not a file name inside the screenshot folder");
            // ScreenshotPath is used for the message so that it shows the path the harness works
            // with, not just the name in the script.
            if (!m_App.Screenshot(file->string()))
                return fail(c,
                            "screenshot: could not write " + m_App.ScreenshotPath(file->string()).string());
            break;
        }
        case ScriptCommand::Kind::AssertActive:
            // Asked separately from IsActive so that a wrong path and an inactive object give
            // different messages.
            if (!m_App.Find(c.text))
                return fail(c, "assert-active: no object at " + c.text);
            if (!m_App.IsActive(c.text))
                return fail(c, "assert-active: " + c.text + " is not active");
            break;
        case ScriptCommand::Kind::AssertInactive:
            // There is no Find first, so this case has no message of its own for a path without an
            // object.
            if (m_App.IsActive(c.text))
                return fail(c, "assert-inactive: " + c.text + " is active");
            break;
        case ScriptCommand::Kind::AssertText:
        {
            // An empty result means that there is no text to compare; Find then tells an object
            // without a label from a wrong path.
            auto label = m_App.Label(c.text);
            if (!label)
                return fail(
                    c, "assert-text: " + std::string(m_App.Find(c.text) ? "no text at " : "no object at ") +
                           c.text);
            // The comparison is exact, with case and spaces counted.
            if (*label != c.value)
                return fail(c, "assert-text " + c.text + ": expected " + Quoted(c.value) + ", got " +
                                   Quoted(*label));
            break;
        }
        case ScriptCommand::Kind::WaitUntil:
        {
            // Frames run until the object is there, bounded by wall-clock
            // time; a short pause between frames leaves the processor to
            // whoever the app waits for.
            auto met = [&]
            {
                if (!m_App.IsActive(c.text))
                    return false;
                // Label is an optional, and an empty one is unequal to every string, also to "".
                // An object without a text thus keeps the wait going and is not taken for an empty
                // label.
                return c.frames == 0 || m_App.Label(c.text) == c.value;
            };
            // The steady clock is not moved by changes of the system time. The cast turns the
            // fractional seconds of the script into the clock's own unit.
            const auto end = std::chrono::steady_clock::now() +
                             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(c.number));
            // Tested before the first step, so an object that is already there costs no frame. It
            // is also tested before the deadline on each pass, so a condition met by the last
            // frame still counts.
            while (!met())
            {
                // Frames no longer advance once the app has stopped, so waiting on would only use
                // up the time limit. The break leaves this command, and the check at the top
                // reports the stop if another line follows.
                if (!m_App.running())
                    break;
                // The number goes through a stream in the message so that a limit of 5 reads "5"
                // and not "5.000000" as to_string would write it.
                if (std::chrono::steady_clock::now() > end)
                    return fail(c, "wait-until " + c.text + ": not " +
                                       (c.frames ? "showing " + Quoted(c.value) : std::string("active")) +
                                       " within " + (std::ostringstream() << c.number).str() + " s");
                m_App.Step(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            break;
        }
        case ScriptCommand::Kind::Quit:
            // Only asks the engine to quit; no frame is stepped here. The lines after it do not
            // run, and the outcome is not changed, so a script that ends this way is no failure.
            m_App.engine().RequestQuit();
            result.message = std::string(name) + ":" + std::to_string(c.line) + ": quit";
            return result;
        }
    }
    return result;
}

} // namespace Platform
