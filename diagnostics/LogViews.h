#pragma once
// Two log views that listen to the engine log directly, beside the debug
// system's handlers: the on-screen text log and the older log system with
// its own handler interface. Nothing creates them; they are kept for the
// debug scenes that want them.

#include "diagnostics/LogHandler.h"
#include "foundation/Singleton.h"
#include "platform/core/Object.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class Text;
}

namespace Zel::DebugExtension
{

// The last lines of the engine log as one plain label at the top left:
// "\n [<level>] : <line>" per line (an exception adds its stack), keeping
// about m_MaxNumberOfLogs entries (one dropped per line past the limit).
class OnScreenLog : public Platform::Component
{
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HandleLog(const std::string& logString, const std::string& stackTrace, Debugging::LogType type);
    const std::string& text() const { return m_Log; }
    size_t queued() const { return m_LogQueue.size(); }

    int m_MaxNumberOfLogs = 40;

  private:
    void Stop();
    std::string m_Log;
    std::deque<std::string> m_LogQueue;
    int m_Subscription = 0;
    Platform::Ref<Platform::Text> m_Label;
};

} // namespace Zel::DebugExtension

namespace Zel::Logging
{

class ILogHandler
{
  public:
    virtual ~ILogHandler() = default;
    virtual void Log(const std::string& log, const std::string& stack, Debugging::LogType level) = 0;
    virtual void Log(const std::string& log, const std::string& stack, const std::string& type) = 0;
    virtual void Update() = 0;
};

// The older fan-out: every engine line to every handler (no switches), with
// the debug system's stamp and tag.
class LogSystem : public Zel::Utils::Singleton<LogSystem>
{
  public:
    using LogReceiver = std::function<void(const std::string&, const std::string&, Debugging::LogType)>;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Init(std::vector<std::shared_ptr<ILogHandler>> logHandlers)
    {
        m_LogHandlers = std::move(logHandlers);
    }
    void OnLogMessageReceived(const std::string& log, const std::string& stack, Debugging::LogType type);
    void EmitFlag(const std::string& message);

    static std::vector<LogReceiver>& OnLogReceived();

  private:
    std::vector<std::shared_ptr<ILogHandler>> m_LogHandlers;
    int m_Subscription = 0;
};

// A socket handler that sends nothing.
class LogSocketHandler : public ILogHandler
{
  public:
    void Log(const std::string& log, const std::string& stack, Debugging::LogType level) override;
    void Log(const std::string& /*log*/, const std::string& /*stack*/, const std::string& /*type*/) override
    {
    }
    void Update() override {}

    // Line feeds as "\n" and carriage returns as "\r" (backslash escapes).
    static std::string EscapeNewlines(const std::string& input);

  private:
    bool CanSend() const { return false; }
    void SendScreenshot() {}
    bool m_Authenticated = false;
    std::vector<std::pair<std::string, std::string>> m_AuthenticationData;
    std::string m_PendingScreenshot;
};

} // namespace Zel::Logging
