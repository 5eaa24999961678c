/*
 * Filters log lines by named channel and mirrors each channel's on/off flag in a stored preference
 * list. The state sits in one mutex-guarded object reached through State(). The three log calls
 * funnel into Write, which copies the switches out under the lock, asks ChannelIsEnabled, and
 * hands the finished line to the platform log. A name met for the first time is added as enabled
 * on the way, then stored through EnableChannel and AddChannelIfNew. The mutex is not recursive,
 * so a method must release it before calling another that locks. Init has to run first for flags
 * to be loaded or stored.
 */
#include "foundation/M.h"

#include "foundation/StringArrayPrefs.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Zel::Debugging
{
namespace
{
// The vector keeps the order and the flags, while the map holds each name's position in it.
// Entries are appended or cleared as a whole and never removed singly, so stored positions stay
// valid.
struct ChannelTable
{
    // Insertion-ordered channel list with an index by name.
    std::vector<std::pair<std::string, bool>> entries;
    std::unordered_map<std::string, size_t> index;

    bool Contains(std::string_view name) const { return index.find(std::string(name)) != index.end(); }
    void Set(std::string_view name, bool enabled)
    {
        auto it = index.find(std::string(name));
        if (it != index.end())
            entries[it->second].second = enabled;
        else
        {
            // The size before the append is the new entry's position, so this must come before the
            // emplace_back.
            index.emplace(std::string(name), entries.size());
            entries.emplace_back(std::string(name), enabled);
        }
    }
    bool Get(std::string_view name) const
    {
        auto it = index.find(std::string(name));
        // An unknown name reads as disabled here; a caller that wants new channels enabled must
        // check Contains first.
        return it != index.end() && entries[it->second].second;
    }
    void Clear()
    {
        entries.clear();
        index.clear();
    }
};

struct LoggerState
{
    std::mutex mutex;
    ChannelTable channels;
    bool logsEnabled = true;
    bool initialized = false;
    std::thread::id mainThread{}; // default id: no thread is the main thread yet
    bool suppressErrors = false;
    bool suppressWarnings = false;
    std::string buildMachineName;
};

LoggerState& State()
{
    // Built on first use, so logging from another file's static initialiser still finds a
    // constructed mutex and table.
    static LoggerState state;
    return state;
}

// A persisted entry is "<channel>:<0|1>". The channel is everything before
// the last ":", so channel names that themselves hold ":" are read and
// matched correctly.
bool SplitEntry(std::string_view entry, std::string_view& channel, std::string_view& flag)
{
    // For "net:http:1" the last colon is at 8, giving channel "net:http" and flag "1".
    const size_t colon = entry.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    channel = entry.substr(0, colon);
    flag = entry.substr(colon + 1);
    return true;
}
} // namespace

void M::Init(std::string_view buildMachineName)
{
    // Read the store before taking the lock: the store logs its own errors.
    const std::vector<std::string> persisted = StringArrayPrefs::GetStringArray(kChannelsPrefKey);
    LoggerState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
    // Channels met before Init are dropped here unless the store also lists them.
    s.channels.Clear();
    for (const std::string& entry : persisted)
    {
        std::string_view channel, flag;
        // An entry without a colon is skipped, any flag other than "1" means disabled, and the
        // last of several entries for one name wins.
        if (SplitEntry(entry, channel, flag))
            s.channels.Set(channel, flag == "1");
    }
    s.buildMachineName.assign(buildMachineName);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(s.buildMachineName.begin(), s.buildMachineName.end(), s.buildMachineName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    s.initialized = true;
}

std::string M::BuildMessage(std::string_view message, std::string_view channel)
{
    if (channel.empty())
        return std::string(message);
    std::string line;
    // The 3 covers "[", "]" and the space: "UI" with "Open" gives 2 + 4 + 3 = 9 characters, "[UI]
    // Open".
    line.reserve(channel.size() + message.size() + 3);
    line += '[';
    line += channel;
    line += "] ";
    line += message;
    return line;
}

// Before Init the stored id is the default one, which equals no running thread, so the result is
// false on every thread.
bool M::IsMainThread()
{
    LoggerState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.mainThread == std::this_thread::get_id();
}

void M::EnableChannel(std::string_view channel, bool enable)
{
    {
        // The inner block ends the lock before AddChannelIfNew, whose IsMainThread call takes the
        // same mutex.
        LoggerState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.channels.Set(channel, enable);
    }
    AddChannelIfNew(channel, enable);
}

void M::AddChannelIfNew(std::string_view channel, bool enable)
{
    // Preference writes happen on the main thread only.
    if (!IsMainThread())
        return;
    std::vector<std::string> entries = StringArrayPrefs::GetStringArray(kChannelsPrefKey);
    const std::string wanted = std::string(channel) + (enable ? ":1" : ":0");
    bool matched = false;
    for (std::string& entry : entries)
    {
        std::string_view name, flag;
        // The loop does not stop at a match, so duplicate entries for the channel all get the new
        // flag and none can restore an old one at the next Init.
        if (SplitEntry(entry, name, flag) && name == channel)
        {
            entry = wanted;
            matched = true;
        }
    }
    if (!matched)
        entries.push_back(wanted);
    StringArrayPrefs::SetStringArray(kChannelsPrefKey, entries);
}

bool M::ChannelIsEnabled(std::string_view channel, bool checkParents)
{
    LoggerState& s = State();
    bool isNew = false;
    {
        // The channel is added under the same lock as the check, so only one thread sees it as
        // new. Storing it waits until the lock is released, because EnableChannel locks again.
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.channels.Contains(channel))
        {
            s.channels.Set(channel, true);
            isNew = true;
        }
    }
    if (isNew)
        EnableChannel(channel, true);

    if (checkParents)
    {
        // a.b.c: test a, then a.b, then a.b.c itself.
        size_t pos = channel.find('.');
        // For "a.b.c" the dots at 1 and 3 yield "a" and then "a.b". Passing false keeps the
        // recursion one level deep.
        while (pos != std::string_view::npos)
        {
            // Stops at the first disabled prefix, so longer prefixes after it are neither tested
            // nor registered by this call.
            if (!ChannelIsEnabled(channel.substr(0, pos), false))
                return false;
            pos = channel.find('.', pos + 1);
        }
        if (!ChannelIsEnabled(channel, false))
            return false;
    }

    std::lock_guard<std::mutex> lock(s.mutex);
    return s.channels.Get(channel);
}

void M::Write(Platform::LogSeverity severity, std::string_view channel, std::string_view message)
{
    LoggerState& s = State();
    bool initialized, logsEnabled, suppress;
    {
        // The switches are copied so that the lock is free again before ChannelIsEnabled takes it.
        std::lock_guard<std::mutex> lock(s.mutex);
        initialized = s.initialized;
        logsEnabled = s.logsEnabled;
        // Information lines are always suppressed on a disabled channel, whereas errors and
        // warnings still get through unless their own switch is set.
        suppress = severity == Platform::LogSeverity::Error     ? s.suppressErrors
                   : severity == Platform::LogSeverity::Warning ? s.suppressWarnings
                                                                : true;
    }
    // This only warns, on every call until Init has run; the message itself still goes on to the
    // tests below.
    if (!initialized)
        Platform::Log::Warning(kNotInitializedWarning);
    if (!logsEnabled)
        return;
    // The enabled test runs first in every case, so warnings and errors also
    // register their channel.
    const bool enabled = ChannelIsEnabled(channel, true);
    if (enabled || !suppress)
        Platform::Log::Write(severity, BuildMessage(message, channel));
}

void M::Log(std::string_view channel, std::string_view message)
{
    Write(Platform::LogSeverity::Info, channel, message);
}

void M::LogWarning(std::string_view channel, std::string_view message)
{
    Write(Platform::LogSeverity::Warning, channel, message);
}

void M::LogError(std::string_view channel, std::string_view message)
{
    Write(Platform::LogSeverity::Error, channel, message);
}

bool M::DisabledChannelsSuppressErrors()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().suppressErrors;
}

bool M::DisabledChannelsSuppressWarnings()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().suppressWarnings;
}

bool M::LogsEnabled()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().logsEnabled;
}

bool M::IsInitialized()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().initialized;
}

std::string M::BuildMachineName()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().buildMachineName;
}

std::vector<std::pair<std::string, bool>> M::Channels()
{
    // The return value is copied while the lock is held, so callers can walk it while other
    // threads add channels.
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().channels.entries;
}

void M::ResetForTests()
{
    LoggerState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.channels.Clear();
    s.initialized = false;
    s.mainThread = std::thread::id{};
    s.buildMachineName.clear();
}

} // namespace Zel::Debugging
