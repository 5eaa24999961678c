#pragma once
// What the debug tools share: the engine's log levels, the interface every
// log handler implements, the kinds of session files and a tracked event.

#include "platform/core/Log.h"
#include "platform/services/DateTime.h"

#include <string>

namespace Zel::Debugging
{

// The engine's five log levels.
enum class LogType
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4
};

// "Error", "Assert", "Warning", "Log" or "Exception".
const char* LogTypeName(LogType type);
// The level of a line of the engine's log.
LogType LogTypeOf(Platform::LogSeverity severity);
// The stamp and tag the fan-out puts in front of a line:
// "[dd/MM/yyyy HH:mm:ss] " (local time) and "[WARNING] ", "[Info] " or
// "[ERROR] " (errors, asserts and exceptions).
std::string LogStamp();
const char* LevelTag(LogType type);
// The stack handed on with a line: none for Log, else the one given or,
// without one, the caller's.
std::string StackTextFor(LogType type, const std::string& stack);

// A receiver of the debug system's log fan-out. The slots, in order: a line
// with its level, the same with the level as text (a level's name, or
// "UserFlag" for flags), a handler switch that changed (every handler is
// told; `handler` is the full type name of the one switched), the per-frame
// tick, and pausing.
class ILogHandler
{
  public:
    virtual ~ILogHandler() = default;
    virtual void Log(const std::string& log, const std::string& stack, LogType type) = 0;
    virtual void Log(const std::string& log, const std::string& stack, const std::string& type) = 0;
    virtual void OnEnabled(const std::string& handler, bool enabled) = 0;
    virtual void Update() = 0;
    virtual void Pause(bool pause) = 0;
};

// The kinds of files in a session folder.
enum class EDebugFileTypes
{
    DeviceLog = 0,
    TrackFile = 1,
    GameData = 2,
    Screenshot = 3
};

// One entry of the tracking file.
struct TrackedEvent
{
    Platform::DateTime time; // UTC
    std::string eventName;
};

} // namespace Zel::Debugging
