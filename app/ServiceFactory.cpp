#include "app/ServiceFactory.h"

#include "board/LandoraBoardManager.h"
#include "board/ProgressionSystem.h"
#include "board/RewardSystem.h"
#include "online/SyncManager.h"
#include "shell/consent/GDPRController.h"

namespace Sudoku
{

std::shared_ptr<IServiceProvider> GameServiceFactory::CreateServiceProvider()
{
    return m_Offline.CreateServiceProvider();
}

std::shared_ptr<IProgressionSystem> GameServiceFactory::CreateProgressionSystem()
{
    return std::make_shared<ProgressionSystem>();
}

std::shared_ptr<IRewardSystem> GameServiceFactory::CreateRewardSystem()
{
    auto rewards = std::make_shared<RewardSystem>();
    rewards->SetConsentQuery([] { return GDPRController::HasUserConsent(); });
    // No sync sender yet: the offline facade's account system has no rewards
    // request, so unlocks stay pending and the backend's list never
    // replaces them.
    return rewards;
}

std::shared_ptr<ILandoraBoardManager> GameServiceFactory::CreateLandoraBoardManager()
{
    return std::make_shared<LandoraBoardManager>();
}

std::shared_ptr<ISyncManager> GameServiceFactory::CreateSyncManager()
{
    return std::make_shared<SyncManager>();
}

} // namespace Sudoku
