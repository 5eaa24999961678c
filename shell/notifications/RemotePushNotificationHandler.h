#pragma once
// The app's handler of remote push notifications (one of the notification
// controller's handlers; the application root gives it one, with consent and
// the notifications switch on).
//
// Init, in order: listens to "ServiceProviderAuthenticated"; logs "Init";
// starts the push service (its log at information level, no visual alerts;
// the application id from the setting "push.applicationId"; the opened and
// received handlers; notifications that arrive in front shown as system
// notifications; the device ids asked for, answered by a "_OnLoggedIn"
// line). On each successful login it logs "_SetExternalId" and, with a local
// player record, gives the service that player's backend id as the external
// user id ("_SetExternalId, id: <id>"). Arriving and opened notifications
// are only logged. The handler sets no tags.
//
// SetUserLanguage(userId) sends the service's player update: a PUT of
// {"app_id": <application id>, "language": <language code up to its first
// "-">} in UTF-8 to the setting "push.playerUpdateEndpoint" followed by the
// percent-encoded user id; a reply other than 200 logs "unable to set
// language: <reply text>", a failed request is ignored.
//
// OnProviderInitialised and DisableNotifications are not implemented: each
// logs a warning and returns. The application id is never logged. Log
// channel "RemotePushNotificationHandler".

#include "foundation/PushNotificationController.h"

#include <any>
#include <memory>
#include <string>

namespace Sudoku
{

class Challenge;

class RemotePushNotificationHandler final : public Zel::PushNotifications::IPushNotificationHandler
{
  public:
    static constexpr const char* kChannel = "RemotePushNotificationHandler";
    static constexpr const char* kAppIdSetting = "push.applicationId";
    static constexpr const char* kPlayerUpdateSetting = "push.playerUpdateEndpoint";

    RemotePushNotificationHandler();
    ~RemotePushNotificationHandler() override;

    void Init() override;
    void OnProviderInitialised(const std::string& provider) override;
    void DisableNotifications() override;
    void ScheduleChallengeNotifications(const std::shared_ptr<Challenge>& /*challenge*/,
                                        const std::string& /*opponentName*/)
    {
    }
    void CancelChallengeNotifications(const std::shared_ptr<Challenge>& /*challenge*/) {}

    void SetUserLanguage(const std::string& userId);
    // The player update's address for a user id (the id percent-encoded).
    static std::string PlayerUpdateUrl(const std::string& userId);

  private:
    void OnServiceProviderAuthenticated(const std::any& arg);

    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
    bool m_Listening = false;
};

} // namespace Sudoku
