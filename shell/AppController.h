#pragma once
// The application root of the main scene and the app's service locator.
//
// When the component is made (its constructor, before any hook runs) it
// creates its five services from the installed factory, in this order:
// the backend facade (ChilliConnectService), ProgressionSystem,
// RewardSystem, LandoraBoardManager and SyncManager. It owns them for its
// life and never replaces them; the properties below are the only way to
// reach them (the sync service also through ISyncManager::Instance()). It
// also installs the data layer's seams from them: the corrected server
// time (only once the facade has a server time), the last server time,
// the player helpers' progression, reward catalogue and social pictures.
//
// Instance() is null until the root's creation hook (Awake) has run its
// first step, and again once the root is gone.
//
//   AppController::SetServiceFactory(std::make_shared<RealServices>()); // app/
//   ...
//   if (AppController::Instance()->ChilliConnectService()->IsAuthenticated()) ...

#include "online/FacebookController.h"
#include "platform/core/Object.h"
#include "shell/AppServices.h"

#include <memory>

namespace Sudoku
{

class AppController : public Platform::Component
{
  public:
    AppController();
    ~AppController() override;

    // The live root, or nullptr before its creation hook and after it is gone.
    static AppController* Instance() { return s_Instance.get(); }

    // The factory of the next roots made; nullptr restores the offline one.
    static void SetServiceFactory(std::shared_ptr<IAppServiceFactory> factory);

    void Awake() override;

    IServiceProvider* ChilliConnectService() const { return m_ServiceProvider.get(); }
    IProgressionSystem* ProgressionSystem() const { return m_ProgressionSystem.get(); }
    IRewardSystem* RewardSystem() const { return m_RewardSystem.get(); }
    ILandoraBoardManager* LandoraBoardManager() const { return m_LandoraBoardManager.get(); }
    // The social-network wrapper found among the root's children during
    // start-up; nullptr until then.
    Sudoku::FacebookController* FacebookController() const { return m_FacebookController.get(); }
    void SetFacebookController(Sudoku::FacebookController* controller) { m_FacebookController = controller; }
    // The sync service the root made (others reach it through its Instance).
    ISyncManager* SyncManager() const { return m_SyncManager.get(); }

  private:
    void InstallDataSeams();
    void RemoveDataSeams();

    static inline Platform::Ref<AppController> s_Instance;

    std::shared_ptr<IServiceProvider> m_ServiceProvider;
    std::shared_ptr<IProgressionSystem> m_ProgressionSystem;
    std::shared_ptr<IRewardSystem> m_RewardSystem;
    Platform::Ref<Sudoku::FacebookController> m_FacebookController;
    std::shared_ptr<ILandoraBoardManager> m_LandoraBoardManager;
    std::shared_ptr<ISyncManager> m_SyncManager;
    bool m_SeamsInstalled = false;
};

} // namespace Sudoku
