/*
 * Sends each log line to stderr and to a set of handlers that other threads may add or remove
 * meanwhile. A write picks its targets under one shared mutex, then calls them without it,
 * counting each call in progress. Unsubscribing marks the target removed and waits on that count,
 * so the two sides together decide when a handler's captured data may go. The capture class is
 * itself such a handler, storing lines under its own mutex.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>

namespace Platform
{
namespace
{
struct Subscriber
{
    // Set once at subscription and then called without the mutex, unlike the two fields below.
    Log::Handler handler;
    bool receiveWhenDisabled;
    int running = 0;      // calls in progress, on any thread (under the mutex)
    bool removed = false; // unsubscribed: no new call starts
};

struct LogState
{
    std::mutex mutex;
    std::condition_variable callEnded;
    std::map<int, std::shared_ptr<Subscriber>> subscribers;
    // Ids start at 1 and are not reused; map order therefore calls handlers in order of
    // subscription.
    int nextId = 1;
    std::atomic<bool> enabled{true};
    std::atomic<bool> toStderr{true};
};

LogState& State()
{
    static LogState state;
    return state;
}

// The subscribers whose handler this thread is running (a handler that logs
// runs the handlers again, inside its own call).
thread_local std::vector<const Subscriber*> t_Running;
} // namespace

const char* ToString(LogSeverity severity)
{
    switch (severity)
    {
    case LogSeverity::Info:
        return "info";
    case LogSeverity::Warning:
        return "warning";
    case LogSeverity::Error:
        return "error";
    }
    return "info";
}

std::string Log::Escaped(std::string_view outside)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(outside.size());
    for (const char c : outside)
    {
        // Unsigned, so that bytes from 0x80 up, such as UTF-8 text, don't compare as negative;
        // they pass through unchanged. A newline (0x0a) becomes "\x0a", and a typed backslash
        // (0x5c) becomes "\x5c", which keeps the two apart.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\')
        {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
        else
            out += c;
    }
    return out;
}

void Log::Write(LogSeverity severity, std::string_view text)
{
    LogState& s = State();
    const bool enabled = s.enabled.load();
    // Shared ownership keeps a subscriber alive here even if it is erased from the map before its
    // turn.
    std::vector<std::shared_ptr<Subscriber>> targets;
    std::string line(text);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto& [id, sub] : s.subscribers)
        {
            if (enabled || sub->receiveWhenDisabled)
                targets.push_back(sub);
        }
        if (enabled && s.toStderr.load())
        {
            std::fprintf(stderr, "%s%s\n",
                         severity == LogSeverity::Error     ? "error: "
                         : severity == LogSeverity::Warning ? "warning: "
                                                            : "",
                         line.c_str());
        }
    }
    // Handlers run outside the lock so they may log themselves; each call is
    // counted so that Unsubscribe can wait for it to end.
    for (auto& sub : targets)
    {
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // The target list may be stale by now. Checking the flag and raising the count under
            // one lock leaves no gap for Unsubscribe to slip through.
            if (sub->removed)
                continue;
            ++sub->running;
        }
        // A destructor does the bookkeeping so that the count also drops when the handler throws;
        // otherwise Unsubscribe would wait forever.
        struct CallEnd
        {
            LogState& s;
            Subscriber& sub;
            ~CallEnd()
            {
                t_Running.pop_back();
                {
                    std::lock_guard<std::mutex> lock(s.mutex);
                    --sub.running;
                }
                s.callEnded.notify_all();
            }
        };
        t_Running.push_back(sub.get());
        CallEnd end{s, *sub};
        sub->handler(severity, line);
    }
}

void Log::SetEnabled(bool enabled)
{
    State().enabled = enabled;
}
bool Log::Enabled()
{
    return State().enabled.load();
}
void Log::SetStderrOutput(bool on)
{
    State().toStderr = on;
}

int Log::Subscribe(Handler handler, bool receiveWhenDisabled)
{
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextId++;
    s.subscribers[id] = std::make_shared<Subscriber>(Subscriber{std::move(handler), receiveWhenDisabled});
    return id;
}

void Log::Unsubscribe(int id)
{
    LogState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto it = s.subscribers.find(id);
    if (it == s.subscribers.end())
        return;
    std::shared_ptr<Subscriber> sub = it->second;
    s.subscribers.erase(it);
    sub->removed = true;
    // Calls on other threads end first; those of this thread (a handler
    // unsubscribing itself) are not waited for.
    const auto own = std::count(t_Running.begin(), t_Running.end(), sub.get());
    // With one call on this thread and one on another, running is 2 and own is 1, so it waits
    // until running falls to 1.
    s.callEnded.wait(lock, [&] { return sub->running <= own; });
}

LogCapture::LogCapture(bool quietStderr)
{
    m_Id = Log::Subscribe(
        [this](LogSeverity sev, const std::string& text)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Lines.push_back({sev, text});
        },
        true);
    // Only the capture that turned stderr off turns it on again; one nested inside it finds it off
    // and leaves it so.
    if (quietStderr && State().toStderr.load())
    {
        Log::SetStderrOutput(false);
        m_RestoreStderr = true;
    }
}

LogCapture::~LogCapture()
{
    // Must come first: it waits for running calls that still use the mutex and lines of this
    // object.
    Log::Unsubscribe(m_Id);
    if (m_RestoreStderr)
        Log::SetStderrOutput(true);
}

std::vector<LogCapture::Line> LogCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Lines;
}

std::vector<std::string> LogCapture::Texts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> out;
    for (auto& l : m_Lines)
        out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const
{
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: "a a" counts once for "a". An empty fragment matches
// every line.
size_t LogCapture::Count(std::string_view fragment) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t n = 0;
    for (auto& l : m_Lines)
        if (l.text.find(fragment) != std::string::npos)
            ++n;
    return n;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Lines.clear();
}

} // namespace Platform
