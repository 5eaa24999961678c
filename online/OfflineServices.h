#pragma once
// The offline backend facade and sync service: what the app runs with until
// the real backend client is installed from app/, and what it answers
// without consent. Neither pretends success:
//   facade  Init marks it not initialised and calls back with -1 (no
//           "ServiceProviderInitialised"); StartInit does nothing; never
//           authenticated or ready; no sub-systems; the corrected server
//           time is the device's UTC clock and there is no server time;
//           CheckRemoteChallengeListUpdate does nothing.
//   sync    Init keeps its arguments and becomes the instance; uploads are
//           never made (user syncs answer -1 with the user).

#include "online/IServiceProvider.h"
#include "online/ISyncManager.h"

namespace Sudoku
{

class OfflineServiceProvider final : public IServiceProvider
{
  public:
    void Init(InitCallback callback) override;
    bool IsInitialized() const override { return m_Initialized; }
    bool IsAuthenticated() const override { return false; }
    Platform::DateTime GetCorrectedServerTime() const override;
    std::optional<Platform::DateTime> serverTimeUTC() const override { return std::nullopt; }
    void CheckRemoteChallengeListUpdate() override {}
    IAccountSystem* AccountSystem() const override { return nullptr; }
    IMatchSystem* MatchSystem() const override { return nullptr; }
    ICatalogSystem* CatalogSystem() const override { return nullptr; }

    void StartInit() override {}
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_Dependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_Dependencies; }

  private:
    bool m_Initialized = false;
    std::vector<IInitDependency*> m_Dependencies;
};

class OfflineSyncManager final : public ISyncManager
{
  public:
    ~OfflineSyncManager() override;

    void Init(IMatchStore* store, IServiceProvider* handler) override;
    void SyncChallenge(const std::shared_ptr<Challenge>& match, bool force) override;
    void SyncUserOfflineProgress(const std::shared_ptr<User>& user, UserSyncCallback callback) override;

    // Re-runs the set-up with the kept store and facade.
    void StartInit() override { Init(m_Store, m_Handler); }
    void SetDependencies(std::vector<IInitDependency*> dependencies) override
    {
        m_Dependencies = std::move(dependencies);
    }
    std::vector<IInitDependency*> GetDependencies() const override { return m_Dependencies; }

    IMatchStore* store() const { return m_Store; }
    IServiceProvider* handler() const { return m_Handler; }

  private:
    IMatchStore* m_Store = nullptr;
    IServiceProvider* m_Handler = nullptr;
    std::vector<IInitDependency*> m_Dependencies;
};

} // namespace Sudoku
