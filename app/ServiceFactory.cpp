#include "app/ServiceFactory.h"

#include "board/LandoraBoardManager.h"
#include "board/ProgressionSystem.h"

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
    return m_Offline.CreateRewardSystem();
}

std::shared_ptr<ILandoraBoardManager> GameServiceFactory::CreateLandoraBoardManager()
{
    return std::make_shared<LandoraBoardManager>();
}

std::shared_ptr<ISyncManager> GameServiceFactory::CreateSyncManager()
{
    return m_Offline.CreateSyncManager();
}

} // namespace Sudoku
