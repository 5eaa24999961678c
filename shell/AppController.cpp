#include "shell/AppController.h"

#include "board/OfflineBoardServices.h"
#include "data/Database.h"
#include "data/ServerTime.h"
#include "data/SudokuUtilsPlayer.h"
#include "online/OfflineServices.h"

namespace Sudoku
{

namespace
{

std::shared_ptr<IAppServiceFactory>& Factory()
{
    static std::shared_ptr<IAppServiceFactory> s_Factory;
    return s_Factory;
}

// The player helpers ask the root's social-network wrapper, once start-up
// has found it; until then no picture arrives.
class RootSocialPictures final : public ISocialPictures
{
  public:
    void GetFBPicture(const std::string& socialUserId,
                      std::function<void(AvatarPicturePtr)> callback) override
    {
        AppController* root = AppController::Instance();
        if (Sudoku::FacebookController* fb = root ? root->FacebookController() : nullptr)
            fb->GetFBPicture(socialUserId, std::move(callback));
    }
};

// A root-owned service as the seam interface it also implements (shared
// ownership); the root removes its seams when it goes.
template <class Seam, class Service> std::shared_ptr<Seam> Borrow(const std::shared_ptr<Service>& service)
{
    return std::shared_ptr<Seam>(service, service.get());
}

} // namespace

std::shared_ptr<IServiceProvider> OfflineServiceFactory::CreateServiceProvider()
{
    return std::make_shared<OfflineServiceProvider>();
}
std::shared_ptr<IProgressionSystem> OfflineServiceFactory::CreateProgressionSystem()
{
    return std::make_shared<OfflineProgressionSystem>();
}
std::shared_ptr<IRewardSystem> OfflineServiceFactory::CreateRewardSystem()
{
    return std::make_shared<OfflineRewardSystem>();
}
std::shared_ptr<ILandoraBoardManager> OfflineServiceFactory::CreateLandoraBoardManager()
{
    return std::make_shared<OfflineBoardManager>();
}
std::shared_ptr<ISyncManager> OfflineServiceFactory::CreateSyncManager()
{
    return std::make_shared<OfflineSyncManager>();
}

void AppController::SetServiceFactory(std::shared_ptr<IAppServiceFactory> factory)
{
    Factory() = std::move(factory);
}

AppController::AppController()
{
    std::shared_ptr<IAppServiceFactory> factory = Factory();
    if (!factory)
        factory = std::make_shared<OfflineServiceFactory>();
    m_ServiceProvider = factory->CreateServiceProvider();
    m_ProgressionSystem = factory->CreateProgressionSystem();
    m_RewardSystem = factory->CreateRewardSystem();
    m_LandoraBoardManager = factory->CreateLandoraBoardManager();
    m_SyncManager = factory->CreateSyncManager();
    InstallDataSeams();
}

AppController::~AppController()
{
    RemoveDataSeams();
}

void AppController::Awake()
{
    // Start-up step 1: from here on the rest of the app reaches the root.
    s_Instance = this;
}

void AppController::InstallDataSeams()
{
    std::weak_ptr<IServiceProvider> facade = m_ServiceProvider;
    ServerTime::SetProvider(
        [facade]() -> std::optional<Platform::DateTime>
        {
            auto f = facade.lock();
            if (!f || !f->serverTimeUTC())
                return std::nullopt;
            return f->GetCorrectedServerTime();
        });
    MenuQueries::SetLastServerTimeProvider(
        [facade]() -> std::optional<Platform::DateTime>
        {
            auto f = facade.lock();
            return f ? f->serverTimeUTC() : std::nullopt;
        });
    if (m_ProgressionSystem)
        SudokuUtilsPlayer::SetProgression(Borrow<IProgression>(m_ProgressionSystem));
    if (m_RewardSystem)
        SudokuUtilsPlayer::SetRewardCatalog(Borrow<IRewardCatalog>(m_RewardSystem));
    SudokuUtilsPlayer::SetSocialPictures(std::make_shared<RootSocialPictures>());
    m_SeamsInstalled = true;
}

void AppController::RemoveDataSeams()
{
    if (!m_SeamsInstalled)
        return;
    ServerTime::SetProvider(nullptr);
    MenuQueries::SetLastServerTimeProvider(nullptr);
    SudokuUtilsPlayer::SetProgression(nullptr);
    SudokuUtilsPlayer::SetRewardCatalog(nullptr);
    SudokuUtilsPlayer::SetSocialPictures(nullptr);
    m_SeamsInstalled = false;
}

} // namespace Sudoku
