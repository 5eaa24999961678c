#pragma once
// Where the application root gets its five services from. The default
// factory makes the offline services of online/ and board/; app/ installs
// the factory of the real services once they exist, and tests install
// recording fakes. The shell never links the real implementations.

#include "board/ILandoraBoardManager.h"
#include "board/IProgressionSystem.h"
#include "board/IRewardSystem.h"
#include "online/IServiceProvider.h"
#include "online/ISyncManager.h"

#include <memory>

namespace Sudoku
{

class IAppServiceFactory
{
  public:
    virtual ~IAppServiceFactory() = default;
    // Called once each, in this order, when the root is made.
    virtual std::shared_ptr<IServiceProvider> CreateServiceProvider() = 0;
    virtual std::shared_ptr<IProgressionSystem> CreateProgressionSystem() = 0;
    virtual std::shared_ptr<IRewardSystem> CreateRewardSystem() = 0;
    virtual std::shared_ptr<ILandoraBoardManager> CreateLandoraBoardManager() = 0;
    virtual std::shared_ptr<ISyncManager> CreateSyncManager() = 0;
};

// The offline services (see online/OfflineServices.h and
// board/OfflineBoardServices.h). A factory that replaces some of them
// derives from this one and overrides those.
class OfflineServiceFactory : public IAppServiceFactory
{
  public:
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override;
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override;
    std::shared_ptr<IRewardSystem> CreateRewardSystem() override;
    std::shared_ptr<ILandoraBoardManager> CreateLandoraBoardManager() override;
    std::shared_ptr<ISyncManager> CreateSyncManager() override;
};

} // namespace Sudoku
