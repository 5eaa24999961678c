#pragma once
// PushNotificationController: the app's owner of the local-notification
// facility (one channel, "tavelo") and the holder of the remote-push
// handlers, to which it passes provider events.
//
// Init is called once by the application root, only with consent and with
// notifications switched on; before it the scheduling operations only log a
// warning. The app is never told which notification opened it: the launch
// notification is always an empty text.
//
// Logs on channel "PushNotificationController".

#include "foundation/Singleton.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/services/DateTime.h"

#include <memory>
#include <string>
#include <vector>

namespace Zel::PushNotifications
{

class IPushNotificationHandler
{
  public:
    virtual ~IPushNotificationHandler() = default;
    virtual void Init() = 0;
    virtual void OnProviderInitialised(const std::string& provider) = 0;
    virtual void DisableNotifications() = 0;
};

class PushNotificationController : public Zel::Utils::Singleton<PushNotificationController>
{
  public:
    static constexpr const char* kChannelId = "tavelo";
    static constexpr const char* kSmallIcon = "icon_0";
    static constexpr const char* kLargeIcon = "icon_1";

    // The app's one notification channel.
    static Platform::Notifications::Channel AppChannel();

    // Keeps the handlers and initialises them in order, then creates the
    // local-notification manager (no queue) with the app's channel.
    void Init(std::vector<std::shared_ptr<IPushNotificationHandler>> handlers);
    bool initialized() const { return m_NotificationsManager != nullptr; }

    // Schedules a notification for `time` (a UTC or local date; an
    // unspecified one counts as local) with both icons.
    void ScheduleLocalNotification(int id, const Platform::DateTime& time, const std::string& title,
                                   const std::string& message);
    void CancelLocalNotification(int id);
    void CancelAllLocalNotifications();

    void OnProviderInitialised(const std::string& provider);

    std::string GetLaunchNotification() const { return std::string(); }
    void ClearLaunchNotification() {}
    void ParseLaunchTrigger() {}
    void CheckLaunchTrigger() {}

    Platform::Notifications::NotificationsManager* notificationsManager() const
    {
        return m_NotificationsManager.get();
    }
    const std::vector<std::shared_ptr<IPushNotificationHandler>>& handlers() const
    {
        return m_PushNotificationHandlers;
    }

    bool launchNotificationCleared = false;

  private:
    bool CheckInitialised(const char* operation) const;

    std::vector<std::shared_ptr<IPushNotificationHandler>> m_PushNotificationHandlers;
    Platform::Ref<Platform::Notifications::NotificationsManager> m_NotificationsManager;
};

// The social network's push handler: keeps a push token and otherwise does
// nothing. The app does not create one.
class FacebookPushNotificationHandler : public IPushNotificationHandler
{
  public:
    void Init() override {}
    void OnProviderInitialised(const std::string& provider) override
    {
        m_IsFacebookProvider = provider == "FB";
    }
    void DisableNotifications() override {}
    void RegisterPushToken(const std::string& /*pushToken*/) {}

    std::string m_AndroidPushToken;

  private:
    bool m_IsFacebookProvider = false;
};

} // namespace Zel::PushNotifications
