/*
 * Routes log lines to the registered receivers and log handlers, and keeps the session id, channel
 * list, bug-report recipients and debug functions that the debug tools share. Init has to run
 * before handlers get ordinary lines. Engine lines from the main thread are delivered at once;
 * those of other threads wait in a bounded queue until Update drains it. A per-thread flag stops
 * lines logged during delivery from being delivered again. Handler switches and recipients are
 * kept in the preferences, so they outlast the session.
 */
#include "diagnostics/DebugSystemCore.h"

#include "diagnostics/DebugUtils.h"
#include "foundation/M.h"
#include "foundation/PrefsWrapper.h"
#include "platform/core/Engine.h"
#include "platform/core/StackText.h"
#include "platform/services/Clock.h"
#include "platform/services/Crypto.h"
#include "platform/services/Device.h"
#include "platform/services/DeviceSpecs.h"
#include "platform/services/Format.h"
#include "platform/services/Resources.h"
#include "platform/services/Unicode.h"

#include <algorithm>

namespace Zel::Debugging
{

namespace
{
namespace S = Platform::Strings;
using Zel::Utils::PrefsWrapper;

constexpr int kStampedSkip = 2;
constexpr size_t kSessionHexDigits = 16;
constexpr size_t kFingerprintDigits = 8;

// Kept per thread, so a handler at work on one thread does not silence lines logged on another.
thread_local bool t_InHandler = false;

// Marks the calling thread as running handlers for the scope.
class HandlerScope
{
  public:
    // Saves the earlier value instead of assuming false, so leaving a nested scope does not clear
    // the flag while an outer delivery is still running.
    HandlerScope() : m_Outer(t_InHandler) { t_InHandler = true; }
    ~HandlerScope() { t_InHandler = m_Outer; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

  private:
    bool m_Outer;
};

// Process-wide state behind the class's static methods; the id stays empty until Init builds it.
std::string s_SessionId;
std::vector<std::string> s_DebugChannels;
std::vector<std::string> s_BugReportRecipients;
std::vector<std::pair<int, DebugSystemCore::LogReceiver>> s_LogReceivers;
int s_NextReceiver = 0;

// Keeps empty pieces: "a,,b" gives "a", "" and "b". Empty text gives one empty piece, not none,
// which is why callers test for empty text first.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

// 16 lower-case hex digits of a fresh version-4 GUID.
std::string GuidDigits()
{
    // Bytes 6 and 8 take the version and variant bits. The 16 digits kept cover bytes 0 to 7, so
    // the 13th digit is always 4 and byte 8 lies past the cut.
    Platform::Bytes bytes = Platform::Crypto::RandomBytes(16);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Platform::Crypto::ToHex(bytes).substr(0, kSessionHexDigits);
}

} // namespace

// Engine lines map to Log, Warning or Error only; Assert and Exception have to come from callers
// that pass a LogType themselves.
LogType LogTypeOf(Platform::LogSeverity severity)
{
    switch (severity)
    {
    case Platform::LogSeverity::Warning:
        return LogType::Warning;
    case Platform::LogSeverity::Error:
        return LogType::Error;
    case Platform::LogSeverity::Info:
        break;
    }
    return LogType::Log;
}

std::string LogStamp()
{
    return "[" + S::FormatDate(Platform::Clock::Now(), "dd/MM/yyyy HH:mm:ss") + "] ";
}

// Error, Assert and Exception share the "[ERROR] " tag, so the text alone does not tell them
// apart; handlers also get the type.
const char* LevelTag(LogType type)
{
    return type == LogType::Warning ? "[WARNING] " : type == LogType::Log ? "[Info] " : "[ERROR] ";
}

// Plain log lines carry no stack, even if the caller supplied one. For the other types a supplied
// stack wins, and an empty one is replaced by the stack at this point.
std::string StackTextFor(LogType type, const std::string& stack)
{
    if (type == LogType::Log)
        return {};
    return stack.empty() ? Platform::StackText(kStampedSkip) : stack;
}

const char* LogTypeName(LogType type)
{
    switch (type)
    {
    case LogType::Error:
        return "Error";
    case LogType::Assert:
        return "Assert";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Log";
    case LogType::Exception:
        return "Exception";
    }
    // Reached only by a value outside the enumeration.
    return "Log";
}

// The channel list with the dotted prefixes of its entries appended (the
// walk visits what it appends).
std::vector<std::string> ChannelsWithPrefixes(const std::string& resourceText)
{
    if (resourceText.empty())
        return {};
    std::vector<std::string> channels = Split(resourceText, ',');
    // The size is read again on each pass because the loop appends. "A.B.C,A" becomes "A.B.C",
    // "A", "A.B": prefix "A" is already listed, "A.B" is added.
    for (size_t i = 0; i < channels.size(); ++i)
    {
        // A copy, since push_back below may move the vector's storage and leave a reference
        // dangling.
        const std::string channel = channels[i];
        size_t dot = channel.find('.');
        while (dot != std::string::npos)
        {
            std::string prefix = channel.substr(0, dot);
            if (std::find(channels.begin(), channels.end(), prefix) == channels.end())
                channels.push_back(std::move(prefix));
            dot = channel.find('.', dot + 1);
        }
    }
    return channels;
}

DebugSystemCore* DebugSystemCore::Instance()
{
    static DebugSystemCore s_Instance;
    return &s_Instance;
}

std::vector<std::string>& DebugSystemCore::GetDebugChannels()
{
    return s_DebugChannels;
}

const std::string& DebugSystemCore::SessionId()
{
    return s_SessionId;
}

// Runs once; later calls return without touching anything, their handlers included. The calling
// thread becomes the one on which engine lines are delivered directly.
void DebugSystemCore::Init(std::string_view /*assemblyName*/,
                           std::vector<std::shared_ptr<ILogHandler>> logHandlers)
{
    if (m_Initialised)
        return;
    m_Initialised = true;
    m_MainThread = std::this_thread::get_id();
    m_LogHandlers = std::move(logHandlers);
    s_SessionId = S::FormatDate(Platform::Clock::Now(), "yyyy-MM-dd-HH-mm-ss") + "_" + GuidDigits();

    m_TrackingSystem = std::make_unique<TrackingSystem>();
    m_TrackingSystem->Init();

    s_DebugChannels = ChannelsWithPrefixes(Platform::Resources::LoadText(kChannelsResource).value_or(""));

    // Subscribed after the handlers and session id are in place, so the first line to arrive finds
    // them ready. The lambda may hold this because the instance lives until the program exits.
    m_LogSubscription = Platform::Log::Subscribe(
        [this](Platform::LogSeverity severity, const std::string& text) { OnEngineLine(severity, text); },
        true);

    const std::string stored = PrefsWrapper::GetString(kRecipientsPrefKey);
    if (!stored.empty())
        for (std::string& piece : Split(stored, ','))
            s_BugReportRecipients.push_back(std::move(piece));

    M::LogF(kLogChannel, "Session ID is '{0}'", s_SessionId);
}

// Lines from the writer thread, or logged by a handler or receiver during delivery, are ignored
// here; otherwise logging about logging would feed itself.
void DebugSystemCore::OnEngineLine(Platform::LogSeverity severity, const std::string& text)
{
    if (Utils::OnWriterThread() || t_InHandler)
        return;
    if (std::this_thread::get_id() == m_MainThread)
    {
        OnLogMessageReceived(text, "", LogTypeOf(severity));
        return;
    }
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    // A full queue drops the newest line and counts it, which bounds memory if Update is not
    // called for a while.
    if (m_Queue.size() >= kMaxQueuedLines)
    {
        ++m_Dropped;
        return;
    }
    m_Queue.push_back({text, LogTypeOf(severity)});
}

void DebugSystemCore::OnLogMessageReceived(const std::string& log, const std::string& stack, LogType type)
{
    if (t_InHandler)
        return;
    Deliver(log, StackTextFor(type, stack), type);
}

// Receivers get the raw text and run even before Init; handlers get the stamped line and need Init
// to have run.
void DebugSystemCore::Deliver(const std::string& log, const std::string& stack, LogType type)
{
    HandlerScope scope;
    if (!s_LogReceivers.empty())
    {
        // Iterates over a copy so that a receiver may subscribe or unsubscribe while being called.
        // One removed during the loop still gets the current line.
        auto receivers = s_LogReceivers;
        for (auto& [id, receiver] : receivers)
            receiver(log, stack, type);
    }
    if (!m_Initialised || m_LogHandlers.empty())
        return;
    // Built once, so the handlers all see the same time. The stamp is the time of delivery, which
    // for a queued line is the Update that drains it.
    const std::string line = LogStamp() + LevelTag(type) + log;
    for (const auto& handler : m_LogHandlers)
    {
        ILogHandler* h = handler.get();
        // The switch is looked up by the handler's dynamic type name for each line, so a change
        // takes effect from the next line without notifying anyone.
        if (h && IsLogHandlerEnabled(Zel::Utils::TypeFullName(typeid(*h))))
            h->Log(line, stack, type);
    }
}

// Has to be called on the thread that called Init, since it delivers the queued lines to the
// handlers from the calling thread.
void DebugSystemCore::Update()
{
    if (!m_Initialised)
        return;
    std::deque<QueuedLine> lines;
    size_t dropped = 0;
    {
        // The lock is held only for the swap and the counters. Delivering under it would block
        // logging threads for as long as the handlers take.
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        lines.swap(m_Queue);
        // m_Dropped is a running total, so the difference is what was lost since the last call: 7
        // dropped with 5 reported gives 2.
        dropped = m_Dropped - m_DroppedReported;
        m_DroppedReported = m_Dropped;
    }
    for (const QueuedLine& line : lines)
        OnLogMessageReceived(line.text, "", line.type);
    if (dropped > 0)
        M::LogWarningF(kLogChannel, "{0} log lines of other threads were dropped (the queue holds {1})",
                       dropped, kMaxQueuedLines);
    if (m_TrackingSystem)
        m_TrackingSystem->Update();
    for (const auto& handler : m_LogHandlers)
        if (handler)
            handler->Update();
}

// Goes straight to the handlers: receivers are not called, and handlers that are switched off get
// the flag too.
void DebugSystemCore::EmitFlag(const std::string& message)
{
    if (m_LogHandlers.empty())
        return;
    HandlerScope scope;
    const std::string line = LogStamp() + "[FLAG] " + message;
    for (const auto& handler : m_LogHandlers)
        if (handler)
            handler->Log(line, std::string(), std::string("UserFlag"));
}

void DebugSystemCore::Pause(bool pause)
{
    for (const auto& handler : m_LogHandlers)
        if (handler)
            handler->Pause(pause);
}

// Init replaces the whole list, so a handler added before it is lost. A null handler is ignored.
void DebugSystemCore::AddLogHandler(std::shared_ptr<ILogHandler> handler)
{
    if (handler)
        m_LogHandlers.push_back(std::move(handler));
}

void DebugSystemCore::OnEnabled(const std::string& handler, bool enabled)
{
    for (const auto& h : m_LogHandlers)
        if (h)
            h->OnEnabled(handler, enabled);
}

// Only stores the choice; delivery reads it back. OnEnabled is the separate call that tells
// handlers about a change.
void DebugSystemCore::EnableLogHandler(const std::string& handler, bool enable)
{
    PrefsWrapper::SetInt(kHandlerSwitchPrefix + handler, enable ? 1 : 0);
    PrefsWrapper::Save();
}

bool DebugSystemCore::IsLogHandlerEnabled(const std::string& handler)
{
    // A handler without a stored switch counts as on.
    return PrefsWrapper::GetInt(kHandlerSwitchPrefix + handler, 1) == 1;
}

// Does nothing while a menu is already held or when no engine is running.
void DebugSystemCore::ShowSettings()
{
    if (m_Settings || !Platform::Engine::HasCurrent())
        return;
    Platform::Engine& engine = Platform::Engine::Current();
    if (!engine.HasTemplate(kSettingsTemplate))
    {
        M::LogWarning(kLogChannel, "No debug menu template");
        return;
    }
    m_Settings = Platform::Ref<Platform::GameObject>(engine.Instantiate(kSettingsTemplate));
    // The object paths listed for the menu start from this name.
    if (Platform::GameObject* menu = m_Settings.get())
        menu->SetName(kSettingsTemplate);
    if (m_TrackingSystem)
        m_TrackingSystem->LogEvent("Debug settings screen opened");
}

std::string DebugSystemCore::TakeScreenshot()
{
    const std::string name =
        "Screenshot-" + S::FormatDate(Platform::Clock::Now(), "dd-MM-yyyy_HH-mm-ss") + ".png";
    return Utils::TakeScreenshot(s_SessionId, name, true);
}

// Returns the text to the caller and logs nothing itself.
std::string DebugSystemCore::PrintDeviceSpecs()
{
    namespace D = Platform::Device;
    // The device id seeds the store's cipher and is the device-login
    // identity: only a fingerprint of it is shown.
    const std::string uid =
        Platform::Crypto::ToHex(Platform::Crypto::Sha256(D::UniqueId())).substr(0, kFingerprintDigits);
    const D::BatteryState battery = D::Battery();
    const std::string nl = "\n";
    return "DEVICE SPECS: " + nl + "-------------------" + nl + "Device model: " + D::Model() + nl +
           "Device OS: " + D::OperatingSystem() + nl + "Device UID: " + uid + nl +
           "Device name: " + D::Name() + nl + "Device graphics: " + D::GraphicsDeviceName() + nl +
           "Battery status: " + D::ToString(battery.status) + nl +
           "Battery level: " + S::NumberText(battery.level) + nl + nl + "-------------------" + nl;
}

// Results add up across calls, so asking for the same name twice appends its functions again.
void DebugSystemCore::FindDebugFunctions(std::string_view assemblyName)
{
    for (DebugFunction& f : DebugFunctionRegistry::Find(assemblyName))
        m_DebugFunctions.push_back(std::move(f));
}

// Invalid addresses, and those already in memory, are dropped silently.
void DebugSystemCore::AddBugReportRecipient(const std::string& email)
{
    // A quoted address may hold a ",", which would split when the stored
    // list is read back.
    if (!Utils::IsValidEmailAddress(email) || email.find(',') != std::string::npos)
        return;
    if (std::find(s_BugReportRecipients.begin(), s_BugReportRecipients.end(), email) !=
        s_BugReportRecipients.end())
        return;
    s_BugReportRecipients.push_back(email);
    // The stored list is checked separately because it can hold an address that memory lacks, for
    // instance before Init has loaded it. A new one is appended: stored "a,b" plus "c" becomes
    // "a,b,c".
    const std::string stored = PrefsWrapper::GetString(kRecipientsPrefKey);
    if (!stored.empty())
        for (const std::string& piece : Split(stored, ','))
            if (piece == email)
                return;
    PrefsWrapper::SetString(kRecipientsPrefKey, stored.empty() ? email : stored + "," + email);
    PrefsWrapper::Save();
}

void DebugSystemCore::AddBugReportRecipients(const std::vector<std::string>& emails)
{
    for (const std::string& email : emails)
        AddBugReportRecipient(email);
}

// Sorts a copy, so the order in which recipients were added is kept in memory and in the
// preferences.
std::vector<std::string> DebugSystemCore::GetBugReportRecipients()
{
    std::vector<std::string> sorted = s_BugReportRecipients;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b)
                     { return Platform::Strings::Compare(a, b) < 0; });
    return sorted;
}

// Writes the report to a file in the current session's folder and returns its name. The sessionId
// argument is only recorded in the text, so it may name an older session than the folder does.
std::string DebugSystemCore::SendBugReport(const std::vector<std::string>& recipients,
                                           const std::string& report, const std::string& sessionId)
{
    const std::string name = "BugReport_" + S::FormatDate(Platform::Clock::Now(), "yyyyMMddHHmmss") + ".txt";
    std::string to;
    for (const std::string& r : recipients)
        to += (to.empty() ? "" : ", ") + r;
    Utils::AppendToFile(s_SessionId, name,
                        "Recipients: " + to + "\nSession: " + sessionId + "\n\n" + report + "\n",
                        EDebugFileTypes::GameData);
    M::LogF(kLogChannel, "Bug report saved as '{0}'", name);
    return name;
}

// Ids start at 1 and are not reused, even after ResetForTests, so a stale id cannot remove someone
// else's receiver.
int DebugSystemCore::SubscribeLogReceived(LogReceiver receiver)
{
    s_LogReceivers.emplace_back(++s_NextReceiver, std::move(receiver));
    return s_NextReceiver;
}

void DebugSystemCore::UnsubscribeLogReceived(int id)
{
    std::erase_if(s_LogReceivers, [id](const auto& r) { return r.first == id; });
}

// The total since the start or the last reset, including drops Update has already reported. Locked
// because other threads raise the count.
size_t DebugSystemCore::droppedLines() const
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return m_Dropped;
}

// Returns the single instance to its state before Init, so Init can run again. Stored preferences
// are left alone, so saved recipients and switches come back with the next Init.
void DebugSystemCore::ResetForTests()
{
    DebugSystemCore* core = Instance();
    // Unsubscribes first, so engine lines logged during the teardown below no longer arrive here.
    if (core->m_LogSubscription)
        Platform::Log::Unsubscribe(core->m_LogSubscription);
    core->m_LogSubscription = 0;
    Utils::ResetForTests();
    core->m_LogHandlers.clear();
    core->m_Initialised = false;
    core->m_Settings = nullptr;
    core->m_DebugFunctions.clear();
    core->m_TrackingSystem.reset();
    {
        std::lock_guard<std::mutex> lock(core->m_QueueMutex);
        core->m_Queue.clear();
        core->m_Dropped = core->m_DroppedReported = 0;
    }
    s_SessionId.clear();
    s_DebugChannels.clear();
    s_BugReportRecipients.clear();
    s_LogReceivers.clear();
}

} // namespace Zel::Debugging
