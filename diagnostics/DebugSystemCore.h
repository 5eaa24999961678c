#pragma once
// The debug tools' hub: a session id and folder for the run, the fan-out of
// every engine log line to the log handlers (time stamp and level tag in
// front), the logger channels the debug menu switches, the tracking file,
// the debug functions, screenshots, the device's specifications and the
// bug-report recipients.
//
// Dormant until Init. Lines logged on other threads are queued (up to
// kMaxQueuedLines) and handed to the handlers at the next Update, on the main
// thread. A line raised while a handler runs (on that thread) reaches no
// handler, so a handler that logs cannot feed itself.
//
// Handler switches: the preference integer "DebugSettings_" + the handler's
// full type name, 1 on and 0 off, absent counting as on.

#include "diagnostics/DebugFunctions.h"
#include "diagnostics/LogHandler.h"
#include "diagnostics/TrackingSystem.h"
#include "foundation/TypeName.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <vector>

namespace Zel::Debugging
{

// The channels of the resource text (split at ",", nothing trimmed) with
// the dotted prefixes of each appended in walk order: "a.b.c,d" gives
// a.b.c, d, a, a.b.
std::vector<std::string> ChannelsWithPrefixes(const std::string& resourceText);

class DebugSystemCore
{
  public:
    static constexpr const char* kLogChannel = "DebugSystem";
    static constexpr const char* kRecipientsPrefKey = "zel_bugreport_recipients";
    static constexpr const char* kHandlerSwitchPrefix = "DebugSettings_";
    static constexpr const char* kChannelsResource = "debug_channels";
    static constexpr const char* kSettingsTemplate = "DebugSettings";
    static constexpr size_t kMaxQueuedLines = 1000;

    using LogReceiver = std::function<void(const std::string& log, const std::string& stack, LogType type)>;

    static DebugSystemCore* Instance();

    TrackingSystem* Tracking() const { return m_TrackingSystem.get(); }
    // The channel list itself (the debug menu sorts it in place).
    static std::vector<std::string>& GetDebugChannels();
    static const std::string& SessionId();

    // Starts the session (once): session id, tracking file, channel list,
    // the engine log subscription, the stored recipients, a log line.
    void Init(std::string_view assemblyName, std::vector<std::shared_ptr<ILogHandler>> logHandlers);
    bool initialised() const { return m_Initialised; }
    // Appends a handler after Init (one that needs the session id).
    void AddLogHandler(std::shared_ptr<ILogHandler> handler);
    // Queued lines to the handlers, the tracking system's and each
    // handler's per-frame step.
    void Update();

    // One engine log line (the engine's callback).
    void OnLogMessageReceived(const std::string& log, const std::string& stack, LogType type);
    void EmitFlag(const std::string& message);
    void Pause(bool pause);
    void OnEnabled(const std::string& handler, bool enabled);

    static void EnableLogHandler(const std::string& handler, bool enable);
    static bool IsLogHandlerEnabled(const std::string& handler);

    template <class T> T* GetLogHandlerByType() const
    {
        for (const auto& h : m_LogHandlers)
            if (const ILogHandler* handler = h.get(); handler && typeid(*handler) == typeid(T))
                return static_cast<T*>(h.get());
        return nullptr;
    }
    const std::vector<std::shared_ptr<ILogHandler>>& logHandlers() const { return m_LogHandlers; }

    // Opens the debug menu unless it is open.
    void ShowSettings();
    Platform::GameObject* settings() const { return m_Settings.get(); }

    // Captures the screen into the session folder; answers the file's path.
    static std::string TakeScreenshot();
    static std::string PrintDeviceSpecs();

    void FindDebugFunctions(std::string_view assemblyName);
    std::vector<DebugFunction> GetDebugFunctions() const { return m_DebugFunctions; }

    static void AddBugReportRecipient(const std::string& email);
    static void AddBugReportRecipients(const std::vector<std::string>& emails);
    // Sorted by the root collation.
    static std::vector<std::string> GetBugReportRecipients();
    // Saves the report as "BugReport_<local yyyyMMddHHmmss>.txt" in this
    // run's session folder and logs its name; answers the file name.
    static std::string SendBugReport(const std::vector<std::string>& recipients, const std::string& report,
                                     const std::string& sessionId);

    // Receivers of every line once Init has run (before the handlers).
    static int SubscribeLogReceived(LogReceiver receiver);
    static void UnsubscribeLogReceived(int id);

    // Lines dropped because the queue of other threads' lines was full.
    size_t droppedLines() const;

    // Back to the state before Init (tests).
    static void ResetForTests();

  private:
    DebugSystemCore() = default;
    void OnEngineLine(Platform::LogSeverity severity, const std::string& text);
    void Deliver(const std::string& log, const std::string& stack, LogType type);

    struct QueuedLine
    {
        std::string text;
        LogType type;
    };

    std::vector<std::shared_ptr<ILogHandler>> m_LogHandlers;
    bool m_Initialised = false;
    Platform::Ref<Platform::GameObject> m_Settings;
    std::vector<DebugFunction> m_DebugFunctions;
    std::unique_ptr<TrackingSystem> m_TrackingSystem;
    int m_LogSubscription = 0;
    std::thread::id m_MainThread;

    mutable std::mutex m_QueueMutex;
    std::deque<QueuedLine> m_Queue;
    size_t m_Dropped = 0;
    size_t m_DroppedReported = 0;
};

} // namespace Zel::Debugging
