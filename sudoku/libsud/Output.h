#pragma once
// Where the solver library writes: trace lines go to a stream (the process's
// standard output unless replaced; nullptr silences them), problems such as a
// bad configuration go to a log sink (standard error unless replaced).

#include <functional>
#include <iosfwd>
#include <string>

namespace libsud
{

// Replaces the trace stream; returns the previous one. nullptr silences.
std::ostream* SetTraceStream(std::ostream* stream);
std::ostream* GetTraceStream();
// Writes one trace line (a newline is added) to the trace stream.
void WriteTraceLine(const std::string& line);

using LogSink = std::function<void(const std::string&)>;
// Replaces the log sink; an empty function restores the default.
void SetLogSink(LogSink sink);
void LogLine(const std::string& line);

// Replaces the "{0}", "{1}", ... placeholders of a format with the arguments.
std::string FormatText(const std::string& format, std::initializer_list<std::string> args);

} // namespace libsud
