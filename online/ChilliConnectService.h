#pragma once
// The backend facade: the app's one client of the hosted backend, its
// sub-systems, the unwrapping of every cloud-script reply and the estimate
// of the server clock.
//
// Made by the app's service factory with the client's options (empty
// fields take the "backend.*" settings; the client always logs verbosely).
// Nothing is built until Init finds the player's consent (through the
// installed IOnlineHost); a later Init with consent, after one without,
// builds it then. Once built, Init builds nothing again and answers 0.
//
// The server clock: the last "ServerTime" received plus the time elapsed on
// the steady clock since it came in, so moving the device's clock moves
// nothing. Before the first one it is the device's UTC clock.
//
// The account, push and catalogue systems are built with the client; the
// match system is not served yet (nullptr).

#include "online/AccountSystem.h"
#include "online/CatalogSystem.h"
#include "online/IServiceProvider.h"
#include "online/ISyncManager.h"
#include "online/OfflineServices.h"
#include "online/PushNotificationSystem.h"
#include "platform/backend/Client.h"
#include "platform/services/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Backend
{
class PushDelivery;
}

namespace Sudoku
{

class ChilliConnectService final : public IServiceProvider
{
  public:
    static constexpr const char* kChannel = "ChilliConnectService";
    static constexpr const char* kScriptErrorChannel = "ChilliConnect";

    explicit ChilliConnectService(Platform::Backend::ClientOptions options = {});
    ~ChilliConnectService() override;
    ChilliConnectService(const ChilliConnectService&) = delete;
    ChilliConnectService& operator=(const ChilliConnectService&) = delete;

    // Answers on a later frame, once: (this, 0) built (or already built),
    // (this, -1) without consent. "ServiceProviderInitialised" (this
    // facade) is sent when it builds.
    void Init(InitCallback callback) override;
    bool IsInitialized() const override { return m_Initialized; }
    bool IsAuthenticated() const override;

    Platform::DateTime GetCorrectedServerTime() const override;
    // GetCorrectedServerTime() plus the span.
    Platform::DateTime GetDateFromServerTime(Platform::TimeSpan span) const;
    std::optional<Platform::DateTime> serverTimeUTC() const override;
    // Takes in the "ServerTime" (epoch milliseconds) of an unwrapped reply;
    // a reply without one, or with one that is not a date, changes nothing.
    void SetServerTime(const Platform::Json& reply);

    // The remote list refresh runs once a match system is served; until
    // then it logs its check and stops.
    void CheckRemoteChallengeListUpdate() override;
    bool IsRequestingRemoteChallengeList() const override { return m_IsRequestingRemoteChallengeList; }

    // Unwraps a cloud-script reply {"Success", "Response" | "Error"}: the
    // "Response" object, or null. No output: null without a line. A reply
    // that is not an object, "Success" not true, or a "Response" that is
    // not an object: null with an error line naming the script. The result
    // points into `output`.
    const Platform::Json* HandleRunCloudScriptResult(const std::string& scriptKey,
                                                     const Platform::Json& params,
                                                     const Platform::Json* output) const;

    // The client (null until built) and the sub-systems.
    Platform::Backend::Client* Sdk() const { return m_ChilliConnectSdk.get(); }
    Sudoku::AccountSystem* AccountSystem() const override { return m_AccountSystem.get(); }
    IMatchSystem* MatchSystem() const override { return nullptr; }
    Sudoku::CatalogSystem* CatalogSystem() const override { return m_CatalogSystem.get(); }
    Sudoku::PushNotificationSystem* PushNotificationSystem() const override
    {
        return m_PushNotificationSystem.get();
    }

    // Starts the login once initialised; nothing before.
    void StartInit() override;
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_InitDependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_InitDependencies; }

  private:
    void Build();
    void OnConnectionStatusChanged();

    Platform::Backend::ClientOptions m_Options;
    bool m_VerboseLogging = true;
    std::unique_ptr<Platform::Backend::Client> m_ChilliConnectSdk;
    std::unique_ptr<Platform::Backend::PushDelivery> m_PushDelivery;
    std::unique_ptr<Sudoku::AccountSystem> m_AccountSystem;
    std::unique_ptr<Sudoku::PushNotificationSystem> m_PushNotificationSystem;
    std::unique_ptr<Sudoku::CatalogSystem> m_CatalogSystem;
    InitCallback m_InitCallback;
    bool m_Initialized = false;
    bool m_Listening = false;
    bool m_IsRequestingRemoteChallengeList = false;
    std::optional<Platform::DateTime> m_ServerTimeUTC;
    Platform::DateTime m_LocalTimeAtServerRequest;
    std::int64_t m_SteadyNanosAtServerRequest = 0;
    std::vector<IInitDependency*> m_InitDependencies;
    LaterAnswers m_Answers;
};

} // namespace Sudoku
