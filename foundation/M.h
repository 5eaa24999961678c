#pragma once
// M: the static channel logger every part of the program writes to.
//
// A message is logged on a named channel (by habit the caller's class name).
// A dotted name a.b.c makes the channel a child of a and a.b: a disabled
// parent mutes its children's information lines. Every channel met becomes
// known, starts enabled, and is remembered across runs in the preference
// store under "zel_channels" (see StringArrayPrefs), so the debug menu can
// switch channels and the choice survives a restart.
//
// M has no output of its own: lines go to the platform log sink as
// "[channel] message" at information, warning or error severity. With the
// platform log switched off nothing is printed, but the channel bookkeeping
// (including the preference writes for new channels) still runs.
//
// Thread safety: the channel table is guarded by a mutex, so any thread may
// log. Only the thread that called Init (the main thread) writes the
// preference store; other threads update the in-memory table only.

#include "platform/core/Log.h"
#include "platform/services/Format.h"

#include <any>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zel::Debugging
{

class M
{
  public:
    static constexpr std::string_view kChannelsPrefKey = "zel_channels";
    static constexpr std::string_view kNotInitializedWarning =
        "[ZelLogger] Logger not initialized! The application should call ZelLogger.M.Init() before any Debug "
        "logs "
        "are fired!";

    // The preference key of the persisted channel list.
    static std::string_view PrefKey() { return kChannelsPrefKey; }

    // Records the calling thread as the main thread, replaces the channel
    // table with the persisted one and marks the logger initialised.
    static void Init(std::string_view buildMachineName);

    static void Log(std::string_view channel, std::string_view message);
    static void LogWarning(std::string_view channel, std::string_view message);
    static void LogError(std::string_view channel, std::string_view message);

    // The same after composite formatting of the format text with the
    // arguments ("{0}", "{1:00}" placeholders).
    template <class... Args>
    static void LogF(std::string_view channel, std::string_view format, const Args&... args)
    {
        Log(channel, Platform::Strings::Format(format, args...));
    }
    template <class... Args>
    static void LogWarningF(std::string_view channel, std::string_view format, const Args&... args)
    {
        LogWarning(channel, Platform::Strings::Format(format, args...));
    }
    template <class... Args>
    static void LogErrorF(std::string_view channel, std::string_view format, const Args&... args)
    {
        LogError(channel, Platform::Strings::Format(format, args...));
    }
    // Boxed argument arrays.
    static void LogF(std::string_view channel, std::string_view format, const std::vector<std::any>& args)
    {
        Log(channel, Platform::Strings::FormatAny(format, args));
    }

    // Sets the channel's flag (adding the channel if new) and persists it.
    static void EnableChannel(std::string_view channel, bool enable);

    // True when the channel (and, with checkParents, each of its dotted
    // prefixes) is enabled. Channels met for the first time are added as
    // enabled and persisted.
    static bool ChannelIsEnabled(std::string_view channel, bool checkParents);

    // "[channel] message", or the message alone for an empty channel.
    static std::string BuildMessage(std::string_view message, std::string_view channel);

    static bool DisabledChannelsSuppressErrors();
    static bool DisabledChannelsSuppressWarnings();
    static bool LogsEnabled();
    static bool IsInitialized();
    // The build machine name given to Init, in lower case.
    static std::string BuildMachineName();

    // The known channels and their flags, in the order they became known.
    static std::vector<std::pair<std::string, bool>> Channels();

    static bool IsMainThread();

    // Returns the logger to its state before any use (no channels, not
    // initialised, no main thread). Tests only.
    static void ResetForTests();

  private:
    static void Write(Platform::LogSeverity severity, std::string_view channel, std::string_view message);
    static void AddChannelIfNew(std::string_view channel, bool enable);
};

} // namespace Zel::Debugging
