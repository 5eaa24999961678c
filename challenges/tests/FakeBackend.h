#pragma once
// A backend facade for the challenge screens' tests, installed through the
// application root's service factory: initialised and authenticated unless
// told otherwise, with an account system, a push service and a match system
// that record every request and answer as the test says: at once with a
// code, or never (the callback kept for the test to run later).
//
//   FakeBackendScope backend;           // AppController with the fake
//   backend->accounts.mode = FakeAccounts::Mode::Never;
//   backend->matches.atLimit = true;

#include "board/OfflineBoardServices.h"
#include "data/Database.h"
#include "data/User.h"
#include "online/IServiceProvider.h"
#include "online/OfflineServices.h"
#include "platform/core/Object.h"
#include "platform/services/Clock.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku::Tests
{

class FakeAccounts : public IAccountSystem
{
  public:
    enum class Mode
    {
        FromStore, // (0, the stored user), as a good reply that stored it
        Fail,      // (-1, none)
        Never      // kept in pending, never called
    };
    Mode mode = Mode::FromStore;
    std::vector<std::string> asked;
    std::vector<std::function<void()>> pending;

    bool IsAuthenticated() const override { return true; }
    void PlayerProfileByIDRequest(const std::string& id, UserCallback callback) override
    {
        asked.push_back(id);
        switch (mode)
        {
        case Mode::FromStore:
        {
            Database* db = Database::Instance();
            auto user = db ? db->FindUser(id) : nullptr;
            callback(user ? 0 : -1, user);
            break;
        }
        case Mode::Fail:
            callback(-1, nullptr);
            break;
        case Mode::Never:
            pending.push_back(
                [callback, id]
                {
                    Database* db = Database::Instance();
                    callback(0, db ? db->FindUser(id) : nullptr);
                });
            break;
        }
    }
};

class FakePush : public IPushNotificationSystem
{
  public:
    std::vector<PushNotificationParams> sent;
    std::vector<std::function<void(int)>> pending;
    void SendPushNotificationRequest(const PushNotificationParams& p, std::function<void(int)> cb) override
    {
        sent.push_back(p);
        pending.push_back(std::move(cb));
    }
};

class FakeMatches : public IMatchSystem
{
  public:
    bool atLimit = false;
    // Requests kept with their callbacks; the test answers them.
    std::vector<std::pair<MatchmakingParams, MatchCallback>> random;
    std::vector<std::pair<PrivateMatchParams, MatchCallback>> privates;
    std::vector<std::pair<std::string, MatchCallback>> joins;
    void CreateRandomMatch(const PuzzleData&, const MatchmakingParams& params,
                           MatchCallback callback) override
    {
        random.emplace_back(params, std::move(callback));
    }
    void CreatePrivateMatch(const PuzzleData&, const PrivateMatchParams& params,
                            MatchCallback callback) override
    {
        privates.emplace_back(params, std::move(callback));
    }
    void JoinH2HMatchRequest(const std::string& id, MatchCallback callback) override
    {
        joins.emplace_back(id, std::move(callback));
    }
    Platform::DateTime SeasonStartDate() const override { return {}; }
    Platform::DateTime SeasonEndDate() const override { return {}; }
    bool ReachedActiveH2HMatchLimit() const override { return atLimit; }
};

class FakeBackend : public IServiceProvider
{
  public:
    FakeAccounts accounts;
    FakePush push;
    FakeMatches matches;
    Platform::DateTime now;
    bool followClock = false; // the corrected time is the virtual clock's
    bool initialised = true;
    bool authenticated = true;
    bool requesting = false;
    bool hasMatchSystem = true;
    bool hasPush = true;
    int listUpdates = 0;

    void Init(InitCallback) override {}
    bool IsInitialized() const override { return initialised; }
    bool IsAuthenticated() const override { return authenticated; }
    Platform::DateTime GetCorrectedServerTime() const override
    {
        return followClock ? Platform::Clock::UtcNow() : now;
    }
    std::optional<Platform::DateTime> serverTimeUTC() const override { return now; }
    void CheckRemoteChallengeListUpdate() override { ++listUpdates; }
    bool IsRequestingRemoteChallengeList() const override { return requesting; }
    IAccountSystem* AccountSystem() const override { return const_cast<FakeAccounts*>(&accounts); }
    IMatchSystem* MatchSystem() const override
    {
        return hasMatchSystem ? const_cast<FakeMatches*>(&matches) : nullptr;
    }
    ICatalogSystem* CatalogSystem() const override { return nullptr; }
    IPushNotificationSystem* PushNotificationSystem() const override
    {
        return hasPush ? const_cast<FakePush*>(&push) : nullptr;
    }
    void StartInit() override {}
    void SetDependencies(std::vector<IInitDependency*>) override {}
    std::vector<IInitDependency*> GetDependencies() const override { return {}; }
};

class FakeBackendFactory : public IAppServiceFactory
{
  public:
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override { return backend; }
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override
    {
        return std::make_shared<OfflineProgressionSystem>();
    }
    std::shared_ptr<IRewardSystem> CreateRewardSystem() override
    {
        return std::make_shared<OfflineRewardSystem>();
    }
    std::shared_ptr<ILandoraBoardManager> CreateLandoraBoardManager() override
    {
        return std::make_shared<OfflineBoardManager>();
    }
    std::shared_ptr<ISyncManager> CreateSyncManager() override
    {
        return std::make_shared<OfflineSyncManager>();
    }
};

// The application root with the fake facade and a connection monitor
// (connected unless told otherwise), for the scope of a test. Needs a live
// engine.
class FakeBackendScope
{
  public:
    explicit FakeBackendScope(bool connected = true)
    {
        AppController::SetServiceFactory(m_Factory);
        Platform::GameObject::Create("AppController")->AddComponent<AppController>();
        m_Connection = Platform::GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
        // The monitor's own probe answers as the test says.
        m_Connection->SetProbe([this](ConnectionManager::ProbeCallback cb, const std::string&, float)
                               { cb(m_Connected); });
        SetConnected(connected);
        m_Factory->backend->now = Platform::DateTime{638'396'640'000'000'000, Platform::DateKind::Utc};
    }
    ~FakeBackendScope() { AppController::SetServiceFactory(nullptr); }
    FakeBackendScope(const FakeBackendScope&) = delete;
    FakeBackendScope& operator=(const FakeBackendScope&) = delete;

    FakeBackend* operator->() const { return m_Factory->backend.get(); }
    FakeBackend& backend() const { return *m_Factory->backend; }
    void SetConnected(bool on)
    {
        m_Connected = on;
        m_Connection->SetConnectionStatus(on);
    }

  private:
    std::shared_ptr<FakeBackendFactory> m_Factory = std::make_shared<FakeBackendFactory>();
    ConnectionManager* m_Connection = nullptr;
    bool m_Connected = true;
};

} // namespace Sudoku::Tests
