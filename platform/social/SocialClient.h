#pragma once
// The social network's client library, as the app sees it: one interface
// (Client) and the client in use (Current), which is an emulation unless a
// real client has been installed with SetCurrent.
//
// Sections: start-up (initialisation completed later, on the main thread;
// app activation), app events and purchases, the data-collection switches,
// and login with the graph and sharing. Each group is a separate section so
// the interface can grow without touching callers of the others.
//
// The emulation's network lives in the backend's server core (in process by
// default, or `landora-server` over loopback HTTP, as "backend.transport"
// says): users, device accounts, tokens, friendships and pictures are seen
// by every game on that server. A device keeps its access token and its
// account's credential only in memory and enciphered in the data folder
// ("social/login.bin", "social/account.bin", AES-256-CBC under the setting
// "social.storeKey"); the token never reaches a log, the calls list, the
// share log or an address.
//
// Calls that need an initialised client (events, purchases, activation) are
// dropped with a warning before initialisation has completed. Main thread
// only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/services/Json.h"

namespace Platform::Backend
{
class Client;
struct ClientOptions;
} // namespace Platform::Backend

namespace Platform::Social
{

// The permissions the app asks for.
inline const std::vector<std::string> kReadPermissions = {"user_friends"};
inline const std::vector<std::string> kPublishPermissions = {"pages_show_list", "pages_read_engagement",
                                                             "pages_manage_posts"};

struct AccessToken
{
    std::string text;
    std::string userId; // digits
    std::vector<std::string> permissions;
    std::int64_t expiresMs = 0; // epoch milliseconds
    bool Has(const std::string& permission) const;
};

// A login's end: a token, cancelled, or an error text.
struct LoginResult
{
    std::optional<AccessToken> token;
    bool cancelled = false;
    std::string error;
};

// A graph reply: an error text (empty on success), the raw JSON text and
// the parsed object (null when the reply is not an object).
struct GraphResult
{
    std::string error;
    std::string rawJson;
    Json dictionary;
};

using LoginCallback = std::function<void(const LoginResult&)>;
using GraphCallback = std::function<void(const GraphResult&)>;
using ShareCallback = std::function<void(const std::string& error)>;

// A parameter value of an app event: text, integer, number or flag.
using Value = std::variant<std::string, std::int64_t, double, bool>;
// Parameters in the order they were given.
using Parameters = std::vector<std::pair<std::string, Value>>;

// "True"/"False" for flags, the number's invariant text, or the text itself.
std::string ToText(const Value& value);

class Client
{
  public:
    virtual ~Client() = default;

    // ---- start-up ----
    virtual bool IsInitialized() const = 0;
    // Starts initialisation; onComplete runs on the main thread once it is
    // done (in a later frame). Calling it again while initialised only runs
    // onComplete.
    virtual void Init(std::function<void()> onComplete) = 0;
    // The same, with the hide-app callback (false when the network's screen
    // covers the app, true when it is gone).
    virtual void Init(std::function<void()> onComplete, std::function<void(bool)> onHideApp) = 0;
    // Reports that the app was opened or brought back.
    virtual void ActivateApp() = 0;

    // ---- login, graph and sharing ----
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          LoginCallback callback) = 0;
    // A new token with these permissions added.
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                             LoginCallback callback) = 0;
    virtual void LogOut() = 0;
    // GET of a graph path with its query ("/me?fields=id,name", "/me/friends").
    virtual void GraphGet(const std::string& query, GraphCallback callback) = 0;
    // Shares an http(s) address (at most 2048 characters); the callback gets
    // "" or an error text.
    virtual void ShareLink(const std::string& url, const std::string& title, const std::string& description,
                           ShareCallback callback) = 0;

    // ---- app events ----
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const Parameters& parameters) = 0;
    virtual void LogPurchase(float amount, const std::string& currency, const Parameters& parameters) = 0;

    // ---- data-collection switches ----
    virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
    virtual bool AutoLogAppEventsEnabled() const = 0;
    virtual void SetAdvertiserIDCollectionEnabled(bool enabled) = 0;
    virtual bool AdvertiserIDCollectionEnabled() const = 0;
};

// Stands in for the network: remembers everything it was sent. Its
// initialisation completes in the first frame after Init (through a frame
// hook of the current engine), or at once when no engine is running.
class EmulatedClient : public Client
{
  public:
    struct AppEvent
    {
        std::string name;
        std::optional<float> valueToSum;
        Parameters parameters;
    };
    struct Purchase
    {
        float amount = 0;
        std::string currency;
        Parameters parameters;
    };

    struct Share
    {
        std::int64_t timeMs = 0;
        std::string userId;
        std::string url;
        std::string title;
        std::string description;
    };
    // What the emulated login screen does next (tests).
    struct LoginOutcome
    {
        bool cancel = false;
        std::string error;
        std::vector<std::string> declined; // permissions the user unticks
    };

    EmulatedClient();
    ~EmulatedClient() override;

    bool IsInitialized() const override { return m_Initialized; }
    void Init(std::function<void()> onComplete) override;
    void Init(std::function<void()> onComplete, std::function<void(bool)> onHideApp) override;
    bool IsLoggedIn() const override;
    std::optional<AccessToken> CurrentAccessToken() const override { return m_Token; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  LoginCallback callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     LoginCallback callback) override;
    void LogOut() override;
    void GraphGet(const std::string& query, GraphCallback callback) override;
    void ShareLink(const std::string& url, const std::string& title, const std::string& description,
                   ShareCallback callback) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const Parameters& parameters) override;
    void LogPurchase(float amount, const std::string& currency, const Parameters& parameters) override;
    void SetAutoLogAppEventsEnabled(bool enabled) override;
    bool AutoLogAppEventsEnabled() const override { return m_AutoLog; }
    void SetAdvertiserIDCollectionEnabled(bool enabled) override;
    bool AdvertiserIDCollectionEnabled() const override { return m_AdvertiserId; }

    // ---- what it was sent ----
    const std::vector<AppEvent>& appEvents() const { return m_AppEvents; }
    const std::vector<Purchase>& purchases() const { return m_Purchases; }
    int activations() const { return m_Activations; }
    int initCalls() const { return m_InitCalls; }
    // Every call in order, as short lines ("Init", "ActivateApp",
    // "AppEvent GameStart", "Purchase 0.99 EUR", "AutoLog True",
    // "AdvertiserId False", "Initialised").
    const std::vector<std::string>& calls() const { return m_Calls; }

    // Completes a pending initialisation now (for callers without an engine).
    void CompletePendingInit();
    bool initPending() const { return m_InitPending; }

    // ---- the emulated network ----
    void SetNextLoginOutcome(LoginOutcome outcome) { m_NextOutcome = std::move(outcome); }
    const std::vector<Share>& shares() const { return m_Shares; }
    // The backend to reach the network through (tests); by default the
    // settings' transport.
    void UseBackend(const Backend::ClientOptions& options);
    // Runs what is due: deferred login steps and replies (a frame hook does
    // this while an engine runs). Answers how many ran.
    std::size_t Pump();
    // Waits (bounded) for the network's replies; false on time-out. Tests.
    bool WaitIdle(double timeoutSeconds);
    // The graph's base address ("https://social.emulator.test" in process).
    std::string GraphBase() const;

  private:
    struct Hook;
    void EnsureHook();
    Backend::Client& Network();
    void Login(std::vector<std::string> permissions, LoginCallback callback);
    void RestoreLogin();
    void SaveLogin();

    std::function<void(bool)> m_OnHide;
    std::optional<AccessToken> m_Token;
    std::optional<LoginOutcome> m_NextOutcome;
    std::vector<Share> m_Shares;
    std::vector<std::function<void()>> m_Deferred;
    std::unique_ptr<Backend::ClientOptions> m_BackendOptions;
    std::unique_ptr<Backend::Client> m_Backend;
    bool m_Restored = false;

    bool m_Initialized = false;
    bool m_InitPending = false;
    bool m_AutoLog = false;
    bool m_AdvertiserId = false;
    int m_Activations = 0;
    int m_InitCalls = 0;
    std::vector<std::function<void()>> m_PendingCallbacks;
    std::vector<AppEvent> m_AppEvents;
    std::vector<Purchase> m_Purchases;
    std::vector<std::string> m_Calls;
    // Shared with the engine's frame hook, which drops it with the engine.
    std::shared_ptr<Hook> m_Hook;
};

// The client in use. Starts as a fresh EmulatedClient.
Client& Current();
// Installs a client; nullptr installs a fresh emulation.
void SetCurrent(std::shared_ptr<Client> client);
// The current client when it is the emulation, else nullptr.
EmulatedClient* Emulation();

} // namespace Platform::Social
