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
// The account, match, push and catalogue systems are built with the
// client. A session the backend says has expired makes the account log in
// again.
//
// The remote match list: CheckRemoteChallengeListUpdate runs at most once
// per 60 s (timed from when the last one was sent, in whole milliseconds of
// the device's UTC clock): the head-to-head matches offered to the player,
// then the player's own matches, then each match that changed or still
// waits to be seen, every one parsed into the local store; players the
// store does not know and games played elsewhere are fetched, and wins
// completed before the current login go to the progression service.
// "CheckRemoteChallengeListUpdate" (true / false) is sent as it starts and
// once the full matches are asked for.

#include "online/AccountSystem.h"
#include "online/CatalogSystem.h"
#include "online/IServiceProvider.h"
#include "online/ISyncManager.h"
#include "online/MatchSystem.h"
#include "online/OfflineServices.h"
#include "online/PushNotificationSystem.h"
#include "online/SyncManager.h"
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

class ChilliConnectService final : public IServiceProvider, public SyncManager::ISyncHandler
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

    void CheckRemoteChallengeListUpdate() override;
    bool IsRequestingRemoteChallengeList() const override { return m_IsRequestingRemoteChallengeList; }
    // A refresh may start: never sent, or more than 60000 ms since.
    bool ListChallengeTimerExpired() const;
    void ResetChallengeListTimer();
    static constexpr std::int64_t kChallengeListDeltaMs = 60000;
    // A won head-to-head match completed before the login (on the server
    // clock) goes to the progression service; none without a login time.
    // True when it was handed over.
    bool CheckUnclaimedWin(const ChallengePtr& challenge, std::optional<Platform::DateTime> loginTime) const;

    // ---- uploads of the sync service (-1 when not initialised) ----
    int UserReconcileOfflineProgress(const std::shared_ptr<User>& user,
                                     SyncManager::PlayerProfileRequestCallback callback) override;
    int ChallengeUpdateGameState(const ChallengePtr& challenge,
                                 const SyncManager::ChallengeUpdateGameStateParams& params,
                                 SyncManager::ChallengeCallback callback) override;
    int ChallengeUpdateVisualStatus(const ChallengePtr& challenge,
                                    SyncManager::ChallengeCallback callback) override;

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
    Sudoku::MatchSystem* MatchSystem() const override { return m_MatchSystem.get(); }
    Sudoku::CatalogSystem* CatalogSystem() const override { return m_CatalogSystem.get(); }
    Sudoku::PushNotificationSystem* PushNotificationSystem() const override
    {
        return m_PushNotificationSystem.get();
    }

    // The sync service's offline-progress slot: -1 (no callback) when not
    // initialised; else the account system's reconcile (0).
    int UserReconcileOfflineProgress(const std::shared_ptr<User>& user,
                                     const UserReconcileOfflineProgressParams& params,
                                     IAccountSystem::UserCallback callback);

    // Starts the login once initialised and connected; nothing before.
    void StartInit() override;
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_InitDependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_InitDependencies; }

  private:
    void Build();
    void OnConnectionStatusChanged();
    void UpdateRemoteChallengeListRequestState(bool requesting);
    void OnGetAvailableMatchesRequestComplete(int code, const Platform::Json* response);
    void OnPlayerMatchesRequestComplete(int code, const Platform::Json* response);
    void OnFullMatchRequestComplete(int code, const Platform::Json* match);
    // The profiles the store lacks and the saved games to restore.
    void FetchMissing(const std::vector<std::string>& players, const std::vector<std::string>& saveGames);
    // When the current login happened (none: not stamped by the account).
    std::optional<Platform::DateTime> LoginTime() const;

    Platform::Backend::ClientOptions m_Options;
    bool m_VerboseLogging = true;
    std::unique_ptr<Platform::Backend::Client> m_ChilliConnectSdk;
    std::unique_ptr<Platform::Backend::PushDelivery> m_PushDelivery;
    std::unique_ptr<Sudoku::AccountSystem> m_AccountSystem;
    std::unique_ptr<Sudoku::MatchSystem> m_MatchSystem;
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
    std::int64_t m_LastChallengeListTime = -1;
    LaterAnswers m_Answers;
    std::shared_ptr<char> m_Alive = std::make_shared<char>();
};

} // namespace Sudoku
