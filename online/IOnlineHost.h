#pragma once
// What the online services need of the app above them: the player's
// consent, the connection, the lost-connection notice, the account-link
// prompt, the board services and the social-network wrapper. app/ installs
// the one host; without a host there is no consent and no connection,
// nothing is shown and there are no board services or wrapper.

#include <functional>
#include <string>

namespace Sudoku
{

class FacebookController;
class IProgressionSystem;
class IRewardSystem;

class IOnlineHost
{
  public:
    using Action = std::function<void()>;

    virtual ~IOnlineHost() = default;

    // The player agreed to the online services.
    virtual bool HasUserConsent() const = 0;
    // The connectivity monitor reports a connection.
    virtual bool IsConnected() const = 0;
    // Tells the player the connection was lost.
    virtual void ShowLostConnection() = 0;
    // Asks the player whether to link the social account: `confirm` or
    // `decline` runs once, on the player's choice. False (and neither runs)
    // when the prompt cannot be shown.
    virtual bool ShowLinkPrompt(const std::string& message, Action confirm, Action decline) = 0;
    // The root's board services; nullptr while it has none.
    virtual IProgressionSystem* Progression() const = 0;
    virtual IRewardSystem* Rewards() const = 0;
    // The root's social-network wrapper; nullptr while it has none.
    virtual FacebookController* Social() const { return nullptr; }
    // Whether the network the social login needs answers within `timeout`
    // seconds, as the connectivity monitor would probe it; the callback
    // runs once (possibly inside the call). By default: IsConnected().
    virtual void CheckReachability(std::function<void(bool reachable)> callback, float /*timeout*/)
    {
        if (callback)
            callback(IsConnected());
    }

    // The installed host, or the null host.
    static IOnlineHost& Current() { return s_Host ? *s_Host : NullHost(); }
    // nullptr goes back to the null host. The host outlives its use.
    static void Install(IOnlineHost* host) { s_Host = host; }

  private:
    class Null;
    static IOnlineHost& NullHost();
    static inline IOnlineHost* s_Host = nullptr;
};

class IOnlineHost::Null final : public IOnlineHost
{
  public:
    bool HasUserConsent() const override { return false; }
    bool IsConnected() const override { return false; }
    void ShowLostConnection() override {}
    bool ShowLinkPrompt(const std::string&, Action, Action) override { return false; }
    IProgressionSystem* Progression() const override { return nullptr; }
    IRewardSystem* Rewards() const override { return nullptr; }
};

inline IOnlineHost& IOnlineHost::NullHost()
{
    static Null s_Null;
    return s_Null;
}

} // namespace Sudoku
