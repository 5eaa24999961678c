#include "app/ServiceFactory.h"

#include "board/LandoraBoardManager.h"
#include "board/ProgressionSystem.h"
#include "board/RewardSystem.h"
#include "online/ChilliConnectService.h"
#include "online/SyncManager.h"
#include "shell/consent/GDPRController.h"

namespace Sudoku
{

std::shared_ptr<IServiceProvider> GameServiceFactory::CreateServiceProvider()
{
    // Builds its client only once Init finds the player's consent; offline
    // it never logs in (the login waits for a confirmed connection).
    auto backend = std::make_shared<ChilliConnectService>();
    m_Backend = backend;
    return backend;
}

std::shared_ptr<IProgressionSystem> GameServiceFactory::CreateProgressionSystem()
{
    return std::make_shared<ProgressionSystem>();
}

std::shared_ptr<IRewardSystem> GameServiceFactory::CreateRewardSystem()
{
    auto rewards = std::make_shared<RewardSystem>();
    rewards->SetConsentQuery([] { return GDPRController::HasUserConsent(); });
    // The whole list goes to the backend's rewards request once logged in;
    // without a login (or a connection) it sends nothing and the unlocks
    // stay pending.
    rewards->SetSyncSender(
        [backend = m_Backend](const std::vector<std::string>& unlocked, RewardSystem::SyncDone done)
        {
            auto facade = backend.lock();
            IAccountSystem* account = facade ? facade->AccountSystem() : nullptr;
            if (!account)
                return;
            account->SyncRewardsStateRequest(unlocked,
                                             [done](int code, const std::vector<std::string>&)
                                             {
                                                 if (done)
                                                     done(code);
                                             });
        });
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
