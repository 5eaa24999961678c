#pragma once
// The backend facade as the rest of the app sees it: initialised with the
// player's consent, logged in once a connection is confirmed, the corrected
// server time and the backend's sub-systems.
//
// The application root always holds one facade (the offline one until the
// real client is installed from app/). Callers never test the facade
// pointer: they test IsInitialized(), IsAuthenticated() and whether a
// sub-system is present (nullptr while the backend has none).
//
// Events the facade sends (names in foundation/EventNames.h):
// "ServiceProviderInitialised" (the facade) after a successful Init, and
// "CheckRemoteChallengeListUpdate" (true) when it asks the backend for new
// matches.

#include "online/IInitObject.h"
#include "platform/services/DateTime.h"

#include <functional>
#include <optional>
#include <string>

namespace Sudoku
{

// The account of the logged-in player.
class IAccountSystem
{
  public:
    virtual ~IAccountSystem() = default;
    virtual bool IsAuthenticated() const = 0;
};

// Matches, dailies and championships.
class IMatchSystem
{
  public:
    virtual ~IMatchSystem() = default;
    // Start and end of the current championship season; zero ticks until the
    // championship rules have been received.
    virtual Platform::DateTime SeasonStartDate() const = 0;
    virtual Platform::DateTime SeasonEndDate() const = 0;
    // Whether the player has as many active head-to-head matches as allowed.
    virtual bool ReachedActiveH2HMatchLimit() const { return false; }
};

// A push notification to another player about a match.
struct PushNotificationParams
{
    std::string ChilliConnectID; // the recipient's backend id
    std::string MatchID;
    std::string Title;
    std::string Message;
};

// Push notifications sent through the backend.
class IPushNotificationSystem
{
  public:
    virtual ~IPushNotificationSystem() = default;
    // Calls back once with the backend's code (0: sent).
    virtual void SendPushNotificationRequest(const PushNotificationParams& params,
                                             std::function<void(int code)> callback) = 0;
};

// The backend's catalogue of purchasable and unlockable items.
class ICatalogSystem
{
  public:
    virtual ~ICatalogSystem() = default;
};

class IServiceProvider : public IInitObject, public IInitDependency
{
  public:
    static constexpr const char* kInitId = "ChilliConnectService";

    // (the facade, code): 0 when initialised, -1 without consent.
    using InitCallback = std::function<void(IServiceProvider* service, int code)>;

    // With consent: builds the client and its sub-systems, calls back with 0
    // and sends "ServiceProviderInitialised". Without: marks itself not
    // initialised and calls back with -1. The callback may be empty.
    virtual void Init(InitCallback callback) = 0;
    virtual bool IsInitialized() const = 0;
    // The account system exists and reports authenticated.
    virtual bool IsAuthenticated() const = 0;
    // The last server time received plus the local time elapsed since; the
    // device's UTC clock while no server time is known.
    virtual Platform::DateTime GetCorrectedServerTime() const = 0;
    // The last server time received with a backend reply (uncorrected);
    // none before the first reply.
    virtual std::optional<Platform::DateTime> serverTimeUTC() const = 0;
    // Asks the backend for new head-to-head matches when the list timer has
    // expired.
    virtual void CheckRemoteChallengeListUpdate() = 0;

    // Sub-systems; nullptr until the client exists.
    virtual IAccountSystem* AccountSystem() const = 0;
    virtual IMatchSystem* MatchSystem() const = 0;
    virtual ICatalogSystem* CatalogSystem() const = 0;
    // Null until initialised, and always offline.
    virtual IPushNotificationSystem* PushNotificationSystem() const { return nullptr; }

    // As a deferred-start dependency: initialised and authenticated.
    std::string GetInitId() const override { return kInitId; }
    bool DependencyReady() const override { return IsInitialized() && IsAuthenticated(); }
};

} // namespace Sudoku
