/*
 * Links the push service to the signed-in player. Init first listens for the provider's
 * authentication event and then starts the push service; when the event arrives, the id of the
 * store's current user is passed on as the external user id. The language takes a separate path:
 * SetUserLanguage sends it to the backend as an HTTP request, independent of that event. The
 * destructor ends the listening that Init began.
 */
#include "shell/notifications/RemotePushNotificationHandler.h"

#include "data/Database.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "platform/notifications/RemotePush.h"
#include "platform/services/Http.h"
#include "platform/services/Json.h"
#include "platform/services/Localisation.h"
#include "platform/services/Settings.h"

namespace Sudoku
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;
namespace Push = Platform::RemotePush;

namespace
{
// Together with m_Life this key identifies the listener, so Init and the destructor must use the
// same one.
constexpr const char* kAuthenticatedKey = "RemotePushNotificationHandler:OnServiceProviderAuthenticated";

// Works byte by byte, so a space becomes "%20" and a UTF-8 "é" becomes "%C3%A9". The loop variable
// is unsigned because a negative char would make the shift below index outside kHex.
std::string PercentEncode(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved)
        {
            out.push_back(static_cast<char>(c));
        }
        else
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

void HandleNotificationReceived(const Push::Notification& notification)
{
    M::Log(RemotePushNotificationHandler::kChannel, "HandleNotificationReceived: " + notification.body);
    M::Log(RemotePushNotificationHandler::kChannel,
           std::string("displayType: ") + Push::ToString(notification.displayType));
}

void HandleNotificationOpened(const Push::Notification& notification)
{
    M::Log(RemotePushNotificationHandler::kChannel, "HandleNotificationOpened: " + notification.body);
}
} // namespace

RemotePushNotificationHandler::RemotePushNotificationHandler() = default;

RemotePushNotificationHandler::~RemotePushNotificationHandler()
{
    // The registered callback captures this, so it must be gone before the object is. Removal
    // needs only the life token and the key, hence the null callback. It is skipped when Init
    // never ran or the event manager no longer exists.
    if (m_Listening && EventManager::HasInstance())
        EventManager::Instance().UnregisterListener(EventNames::ServiceProviderAuthenticated,
                                                    EventListener(m_Life, kAuthenticatedKey, nullptr));
}

void RemotePushNotificationHandler::Init()
{
    EventManager::Instance().RegisterListener(EventNames::ServiceProviderAuthenticated,
                                              EventListener(m_Life, kAuthenticatedKey,
                                                            [this](const std::any& arg)
                                                            { OnServiceProviderAuthenticated(arg); }));
    m_Listening = true;
    M::Log(kChannel, "Init");

    Push::SetLogLevel(Push::LogLevel::Info, Push::LogLevel::None);
    // Both handlers are given to the builder before EndInit completes the setup. They are free
    // functions, so they hold no pointer to this object.
    Push::StartInit(Platform::Settings::GetString(kAppIdSetting))
        .HandleNotificationOpened(HandleNotificationOpened)
        .HandleNotificationReceived(HandleNotificationReceived)
        .EndInit();
    Push::SetInFocusDisplaying(Push::DisplayType::Notification);
    Push::IdsAvailable([](const std::string&, const std::string&) { M::Log(kChannel, "_OnLoggedIn"); });
}

void RemotePushNotificationHandler::OnProviderInitialised(const std::string& /*provider*/)
{
    M::LogWarning(kChannel, "OnProviderInitialised is not implemented");
}

void RemotePushNotificationHandler::DisableNotifications()
{
    M::LogWarning(kChannel, "DisableNotifications is not implemented");
}

void RemotePushNotificationHandler::OnServiceProviderAuthenticated(const std::any& /*arg*/)
{
    M::Log(kChannel, "_SetExternalId");
    Database* db = Database::Instance();
    Database::UserPtr user = db ? db->GetUser() : nullptr;
    // Without a store or a user no id is set and nothing is retried here; the next authentication
    // event makes a new attempt.
    if (!user)
        return;
    Push::SetExternalUserId(user->id());
    M::Log(kChannel, "_SetExternalId, id: " + user->id());
}

std::string RemotePushNotificationHandler::PlayerUpdateUrl(const std::string& userId)
{
    // The setting is used as a plain prefix, so it must already end with any separator the address
    // needs. Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
    return Platform::Settings::GetString(kPlayerUpdateSetting) + PercentEncode(userId);
}

void RemotePushNotificationHandler::SetUserLanguage(const std::string& userId)
{
    // Only the part before the first dash is sent: "pt-BR" becomes "pt", and "en" stays unchanged.
    std::string language = Platform::Localisation::CurrentLanguageCode();
    if (size_t dash = language.find('-'); dash != std::string::npos)
        language.resize(dash);
    Platform::Json body = Platform::Json::object();
    body["app_id"] = Platform::Settings::GetString(kAppIdSetting);
    body["language"] = language;

    Platform::Http::Request request;
    request.method = "PUT";
    request.url = PlayerUpdateUrl(userId);
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    request.body = Platform::ToBytes(Platform::ToJsonText(body));
    // The reply arrives later, and the callback captures nothing, so it does not depend on this
    // object still existing. A network error ends silently, while a reply with a status other than
    // 200 is logged with its text; the request is not repeated in either case.
    Platform::Http::Send(std::move(request),
                         [](const Platform::Http::Response& reply)
                         {
                             if (reply.networkError)
                                 return;
                             if (reply.status != 200)
                                 M::LogWarning(kChannel, "unable to set language: " + reply.Text());
                         });
}

} // namespace Sudoku
