#include "platform/notifications/RemotePush.h"

#include "platform/core/Log.h"

#include <vector>

namespace Platform::RemotePush
{

namespace
{
struct State
{
    LogLevel log = LogLevel::Warn;
    LogLevel visual = LogLevel::None;
    std::string appId;
    bool initialised = false;
    int inits = 0;
    NotificationHandler opened;
    NotificationHandler received;
    DisplayType inFocus = DisplayType::InAppAlert;
    std::vector<IdsAvailableHandler> waitingIds;
    std::string externalId;
};

State& S()
{
    static State s_State;
    return s_State;
}

void Info(const std::string& text)
{
    if (S().log >= LogLevel::Info)
        Log::Info("[RemotePush] " + text);
}

void AnswerIds()
{
    std::vector<IdsAvailableHandler> waiting;
    waiting.swap(S().waitingIds);
    for (auto& handler : waiting)
        if (handler)
            handler(PlayerId(), std::string());
}
} // namespace

const char* ToString(DisplayType type)
{
    switch (type)
    {
    case DisplayType::None:
        return "None";
    case DisplayType::InAppAlert:
        return "InAppAlert";
    case DisplayType::Notification:
        return "Notification";
    }
    return "None";
}

void SetLogLevel(LogLevel logLevel, LogLevel visualLevel)
{
    S().log = logLevel;
    S().visual = visualLevel;
}

LogLevel logLevel()
{
    return S().log;
}

LogLevel visualLevel()
{
    return S().visual;
}

Builder& Builder::HandleNotificationOpened(NotificationHandler handler)
{
    m_Opened = std::move(handler);
    return *this;
}

Builder& Builder::HandleNotificationReceived(NotificationHandler handler)
{
    m_Received = std::move(handler);
    return *this;
}

void Builder::EndInit()
{
    State& s = S();
    if (s.appId.empty())
    {
        Log::Warning("[RemotePush] EndInit: no application id, the service stays uninitialised");
        return;
    }
    s.opened = std::move(m_Opened);
    s.received = std::move(m_Received);
    s.initialised = true;
    ++s.inits;
    Info("initialised (emulated, no push server)");
    AnswerIds();
}

Builder StartInit(const std::string& appId)
{
    S().appId = appId;
    return Builder();
}

void SetInFocusDisplaying(DisplayType type)
{
    S().inFocus = type;
}

DisplayType inFocusDisplaying()
{
    return S().inFocus;
}

void IdsAvailable(IdsAvailableHandler handler)
{
    S().waitingIds.push_back(std::move(handler));
    if (S().initialised)
        AnswerIds();
}

void SetExternalUserId(const std::string& externalId)
{
    S().externalId = externalId;
    Info("external user id set");
}

bool IsInitialised()
{
    return S().initialised;
}

int InitCount()
{
    return S().inits;
}

const std::string& externalUserId()
{
    return S().externalId;
}

std::string PlayerId()
{
    return "emulated-device";
}

bool Deliver(Notification notification)
{
    if (!S().initialised)
        return false;
    notification.displayType = S().inFocus;
    if (NotificationHandler handler = S().received)
        handler(notification);
    return true;
}

bool Open(const Notification& notification)
{
    if (!S().initialised)
        return false;
    if (NotificationHandler handler = S().opened)
        handler(notification);
    return true;
}

void ResetForTests()
{
    S() = State{};
}

} // namespace Platform::RemotePush
