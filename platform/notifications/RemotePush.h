#pragma once
// The remote-push service, emulated: on a phone a push provider's library
// registers the device, keeps the app's external user id and hands the app
// the notifications its server sends. Here no server is reached: the
// service keeps what the app gives it and a test hook delivers or opens a
// remote notification.
//
//   RemotePush::SetLogLevel(LogLevel::Info, LogLevel::None);
//   RemotePush::StartInit(appId)            // the id is kept, never logged
//       .HandleNotificationOpened(onOpened)
//       .HandleNotificationReceived(onReceived)
//       .EndInit();
//   RemotePush::SetInFocusDisplaying(DisplayType::Notification);
//   RemotePush::IdsAvailable(onIds);
//
// IdsAvailable answers once the service is initialised (at once when it
// already is, else at EndInit) with the device's push player id and an
// empty push token (the emulation has no push server). Handlers run on the
// caller's thread; main thread only.

#include <functional>
#include <string>

namespace Platform::RemotePush
{

enum class LogLevel
{
    None,
    Fatal,
    Error,
    Warn,
    Info,
    Debug,
    Verbose
};

// How a notification that arrives while the app is in front is shown.
enum class DisplayType
{
    None,
    InAppAlert,
    Notification
};
const char* ToString(DisplayType type);

struct Notification
{
    std::string title;
    std::string body;
    // Extra data the sender attached (JSON text or empty).
    std::string data;
    DisplayType displayType = DisplayType::Notification;
};

using NotificationHandler = std::function<void(const Notification&)>;
using IdsAvailableHandler = std::function<void(const std::string& playerId, const std::string& pushToken)>;

void SetLogLevel(LogLevel logLevel, LogLevel visualLevel);
LogLevel logLevel();
LogLevel visualLevel();

class Builder
{
  public:
    Builder& HandleNotificationOpened(NotificationHandler handler);
    Builder& HandleNotificationReceived(NotificationHandler handler);
    // Finishes the initialisation: the handlers take effect, waiting ids
    // requests are answered.
    void EndInit();

  private:
    friend Builder StartInit(const std::string& appId);
    Builder() = default;
    NotificationHandler m_Opened;
    NotificationHandler m_Received;
};

// Begins an initialisation with the app id (a UUID); an empty id is refused
// with a warning at EndInit and the service stays uninitialised.
Builder StartInit(const std::string& appId);

void SetInFocusDisplaying(DisplayType type);
DisplayType inFocusDisplaying();
void IdsAvailable(IdsAvailableHandler handler);
void SetExternalUserId(const std::string& externalId);

// State, for tests and tools.
bool IsInitialised();
int InitCount();
const std::string& externalUserId();
// The device's push player id ("emulated-device").
std::string PlayerId();

// Test hooks. Deliver: the notification arrives while the app runs (the
// received handler, with the in-focus display type). Open: the user taps it
// (the opened handler). False when the service is not initialised.
bool Deliver(Notification notification);
bool Open(const Notification& notification);

// Forgets everything (tests).
void ResetForTests();

} // namespace Platform::RemotePush
