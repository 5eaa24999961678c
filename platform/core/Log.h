#pragma once
// The platform log sink: the engine-level log every part of the program ends
// in. Three severities, a global on/off switch and subscribers. Thread-safe.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

enum class LogSeverity
{
    Info,
    Warning,
    Error
};

const char* ToString(LogSeverity severity);

class Log
{
  public:
    using Handler = std::function<void(LogSeverity, const std::string&)>;

    static void Write(LogSeverity severity, std::string_view text);
    static void Info(std::string_view text) { Write(LogSeverity::Info, text); }
    static void Warning(std::string_view text) { Write(LogSeverity::Warning, text); }
    static void Error(std::string_view text) { Write(LogSeverity::Error, text); }

    // An outside value (a name, a key, a reason a peer sent) made safe for a
    // log line: control characters, DEL and the backslash as "\xNN", so
    // that no value can end a line or forge another.
    static std::string Escaped(std::string_view outside);

    // The global switch. While off, nothing reaches stderr or the ordinary
    // subscribers; only subscribers registered with receiveWhenDisabled see
    // lines (tests use that to read what the app would have written).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Writing to stderr (on by default).
    static void SetStderrOutput(bool on);

    // Handlers run on the thread that writes the line.
    static int Subscribe(Handler handler, bool receiveWhenDisabled = false);
    // Once it returns the handler is never called again: it waits for calls
    // running on other threads (so never call it holding a lock the handler
    // takes). A handler may unsubscribe itself.
    static void Unsubscribe(int id);
};

// Collects every line written while it lives (also while the log is off).
class LogCapture
{
  public:
    struct Line
    {
        LogSeverity severity;
        std::string text;
    };

    explicit LogCapture(bool quietStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear();

  private:
    mutable std::mutex m_Mutex;
    std::vector<Line> m_Lines;
    int m_Id = 0;
    bool m_RestoreStderr = false;
};

} // namespace Platform
