#pragma once
// The services the game runs with: the backend facade (which logs in once it
// has the player's consent and a connection, and plays offline otherwise),
// the real board services (experience and levels, the board configuration,
// the avatar and token rewards, whose unlocks go to the backend once logged
// in), and the offline services for the rest until their real ones are
// added here. Installed by RegisterGameScenes before the main scene
// makes its root.

#include "shell/AppServices.h"

namespace Sudoku
{

class ChilliConnectService;

class GameServiceFactory : public IAppServiceFactory
{
  public:
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override;
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override;
    std::shared_ptr<IRewardSystem> CreateRewardSystem() override;
    std::shared_ptr<ILandoraBoardManager> CreateLandoraBoardManager() override;
    std::shared_ptr<ISyncManager> CreateSyncManager() override;

  private:
    OfflineServiceFactory m_Offline;
    std::weak_ptr<ChilliConnectService> m_Backend;
};

} // namespace Sudoku
