/*
 * Feeds engine log lines to two independent listeners: one joins recent lines into a single label,
 * the other passes each line to static receivers and then to its handlers. Both subscribe through
 * a Ref, so a callback that finds its component gone does nothing. Both keep the subscription id,
 * with 0 for none, and reset it after unsubscribing. The subscription delivers no stack, so the
 * callbacks pass an empty one.
 */
#include "diagnostics/LogViews.h"

#include "platform/core/Log.h"
#include "platform/core/StackText.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/ui/UI.h"

namespace Zel::DebugExtension
{

using Debugging::LogType;

void OnScreenLog::OnEnable()
{
    // OnEnable can run again after a disable; the two tests keep it from making a second label or
    // subscription.
    if (!m_Label)
    {
        Platform::Text* label = gameObject()->GetComponent<Platform::Text>();
        if (!label)
            label = gameObject()->AddComponent<Platform::Text>();
        label->SetAlignment(Platform::TextAnchor::UpperLeft);
        // Log text may contain angle brackets; without rich text they show as written.
        label->SetSupportRichText(false);
        m_Label = Platform::Ref<Platform::Text>(label);
    }
    if (!m_Subscription)
        m_Subscription = Platform::Log::Subscribe(
            [ref = Platform::Ref<OnScreenLog>(this)](Platform::LogSeverity severity, const std::string& text)
            {
                if (OnScreenLog* self = ref.get())
                    self->HandleLog(text, "", Debugging::LogTypeOf(severity));
            },
            true);
}

// Runs on disable and again on destruction; the zeroed id makes the second call do nothing.
void OnScreenLog::Stop()
{
    if (m_Subscription)
        Platform::Log::Unsubscribe(m_Subscription);
    m_Subscription = 0;
}

void OnScreenLog::OnDisable()
{
    Stop();
}

void OnScreenLog::OnDestroy()
{
    Stop();
}

void OnScreenLog::HandleLog(const std::string& logString, const std::string& stackTrace, LogType type)
{
    m_LogQueue.push_back("\n [" + std::string(Debugging::LogTypeName(type)) + "] : " + logString);
    if (type == LogType::Exception)
        m_LogQueue.push_back("\n" + stackTrace);
    // Joined before the trim, so the text can hold one entry more than the queue keeps: at a limit
    // of 40, the 41st entry gives a text of 41 and leaves 40 queued. An exception's stack is an
    // entry of its own.
    m_Log.clear();
    for (const std::string& line : m_LogQueue)
        m_Log += line;
    if (m_LogQueue.size() > static_cast<size_t>(m_MaxNumberOfLogs))
        m_LogQueue.pop_front();
    if (Platform::Text* label = m_Label.get())
        label->SetText(m_Log);
}

} // namespace Zel::DebugExtension

namespace Zel::Logging
{

using Debugging::LogType;

std::vector<LogSystem::LogReceiver>& LogSystem::OnLogReceived()
{
    // Built on the first call, so receivers can be added before a LogSystem exists.
    static std::vector<LogReceiver> s_Receivers;
    return s_Receivers;
}

void LogSystem::Awake()
{
    m_Subscription = Platform::Log::Subscribe(
        [ref = Platform::Ref<LogSystem>(this)](Platform::LogSeverity severity, const std::string& text)
        {
            if (LogSystem* self = ref.get())
                self->OnLogMessageReceived(text, "", Debugging::LogTypeOf(severity));
        },
        true);
}

void LogSystem::OnDestroy()
{
    if (m_Subscription)
        Platform::Log::Unsubscribe(m_Subscription);
    m_Subscription = 0;
}

void LogSystem::Update()
{
    for (const auto& handler : m_LogHandlers)
        if (handler)
            handler->Update();
}

void LogSystem::OnLogMessageReceived(const std::string& log, const std::string& stack, LogType type)
{
    const std::string stackText = Debugging::StackTextFor(type, stack);
    // Runs over a copy, so a receiver may change the list while it is called. Receivers get the
    // line without stamp and tag.
    for (const LogReceiver& receiver : std::vector<LogReceiver>(OnLogReceived()))
        if (receiver)
            receiver(log, stackText, type);
    if (m_LogHandlers.empty())
        return;
    const std::string prefix = Debugging::LogStamp() + Debugging::LevelTag(type);
    for (const auto& handler : m_LogHandlers)
        if (handler)
            handler->Log(prefix + log, stackText, type);
}

// Flags go to the handlers only, not to the static receivers, and carry no stack.
void LogSystem::EmitFlag(const std::string& message)
{
    if (m_LogHandlers.empty())
        return;
    const std::string line = Debugging::LogStamp() + "[FLAG] " + message;
    for (const auto& handler : m_LogHandlers)
        if (handler)
            handler->Log(line, std::string(), std::string("UserFlag"));
}

void LogSocketHandler::Log(const std::string& log, const std::string& stack, LogType level)
{
    Log(log, stack, std::string(Debugging::LogTypeName(level)));
}

std::string LogSocketHandler::EscapeNewlines(const std::string& input)
{
    std::string out;
    out.reserve(input.size());
    for (char c : input)
    {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace Zel::Logging
