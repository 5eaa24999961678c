#include "app/RewardServices.h"

#include "board/RewardSystem.h"
#include "shell/AppController.h"
#include "shell/AppServices.h"
#include "shell/consent/GDPRController.h"

namespace Sudoku
{

namespace
{

class RewardServiceFactory final : public IAppServiceFactory
{
  public:
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override
    {
        return m_Offline.CreateServiceProvider();
    }
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override
    {
        return m_Offline.CreateProgressionSystem();
    }
    std::shared_ptr<IRewardSystem> CreateRewardSystem() override { return MakeRewardSystem(); }
    std::shared_ptr<ILandoraBoardManager> CreateLandoraBoardManager() override
    {
        return m_Offline.CreateLandoraBoardManager();
    }
    std::shared_ptr<ISyncManager> CreateSyncManager() override { return m_Offline.CreateSyncManager(); }

  private:
    OfflineServiceFactory m_Offline;
};

} // namespace

std::shared_ptr<IRewardSystem> MakeRewardSystem()
{
    auto rewards = std::make_shared<RewardSystem>();
    rewards->SetConsentQuery([] { return GDPRController::HasUserConsent(); });
    // No sync sender: the offline facade's account system has no rewards
    // request, so unlocks stay pending and the backend's list never
    // replaces them.
    return rewards;
}

void InstallRewardServices()
{
    AppController::SetServiceFactory(std::make_shared<RewardServiceFactory>());
}

} // namespace Sudoku
