/*
 * Routes the library's text to two replaceable outputs and fills numbered placeholders. The trace
 * stream is a bare atomic pointer that the caller must keep alive while it is installed, whereas
 * the log sink is a function object guarded by a mutex. WriteTraceLine and LogLine each take the
 * current target at the moment of the call, so a replacement affects later lines only.
 */
#include "sudoku/libsud/Output.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <vector>

namespace libsud
{

namespace
{

std::atomic<std::ostream*> g_Trace{&std::cout};
std::mutex g_LogMutex;
LogSink g_Log;

} // namespace

std::ostream* SetTraceStream(std::ostream* stream)
{
    return g_Trace.exchange(stream);
}

std::ostream* GetTraceStream()
{
    return g_Trace.load();
}

void WriteTraceLine(const std::string& line)
{
    // One load serves both the null test and the write, so a concurrent SetTraceStream(nullptr)
    // cannot slip in between them.
    if (std::ostream* out = g_Trace.load())
        *out << line << '\n';
}

void SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(g_LogMutex);
    g_Log = std::move(sink);
}

void LogLine(const std::string& line)
{
    LogSink sink;
    {
        // The sink is copied under the lock but called after it is released, so a sink may itself
        // call LogLine or SetLogSink without deadlocking.
        std::lock_guard<std::mutex> lock(g_LogMutex);
        sink = g_Log;
    }
    if (sink)
        sink(line);
    else
        std::cerr << "libsud: " << line << '\n';
}

std::string FormatText(const std::string& format, std::initializer_list<std::string> args)
{
    const std::vector<std::string> a(args);
    std::string out;
    out.reserve(format.size() + 32);
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '{')
        {
            const std::size_t close = format.find('}', i);
            if (close != std::string::npos && close > i + 1)
            {
                bool digits = true;
                std::size_t n = 0;
                for (std::size_t j = i + 1; j < close; ++j)
                {
                    if (format[j] < '0' || format[j] > '9')
                    {
                        digits = false;
                        break;
                    }
                    n = n * 10 + static_cast<std::size_t>(format[j] - '0');
                }
                // An index without an argument, such as "{2}" with two arguments, is not replaced,
                // and its text is copied through character by character.
                if (digits && n < a.size())
                {
                    out += a[n];
                    // Jumps past the placeholder, so braces inside an inserted argument are not
                    // expanded again.
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace libsud
