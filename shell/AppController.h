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
// Start-up, the creation hook (Awake), in exactly this order; each step
// relies on the ones before it:
//    1 Instance() is this root
//    2 the tween pool (750 tweens)
//    3 the logger (M::Init("")), the debug system, then the engine log off
//    4 EventManager::Init (listeners registered before this are lost)
//    5 Database::Init (nothing reads records or the profile before this)
//    6 GDPRController::Init (the stored consent)
//    7 MenuController::Init
//    8 the in-game controller's Init
//    9 the backend facade's Init, always, no callback
//   10 SyncManager::Init with the store and the facade
//   11 the engine's own usage analytics off (this engine collects none)
//   12 LandoraBoardManager, 13 ProgressionSystem, 14 RewardSystem Init
//   15 the social-network wrapper: the first on this object or its active
//      children, depth first
//   16 analytics and attribution, 17 push notifications (both need consent)
//   18 "GDPRConsentUpdate" re-runs 16 and 17
//   19 the deferred starts: the facade, then the wrapper, each once the
//      connectivity monitor reports a connection
// A manager missing from the scene wiring is logged and its step skipped.
// First frame (Start): the connectivity monitor starts (its first probe),
// the front-end music plays, the home screen opens. Every frame the debug
// system's hook runs. Losing focus reschedules the local reminders,
// regaining it cancels them.
//
// Consent-dependent services, once per run each: a new analytics fan-out
// only while none is live (none, disabled or without handlers), the
// attribution library started once, the push controller initialised once
// (so one remote-push handler with one login listener). The attribution
// developer key ("attribution.developerKey") is a setting, never logged.
//
// Instance() is null until the root's creation hook (Awake) has run its
// first step, and again once the root is gone. Log channel "AppController".
//
//   AppController::SetServiceFactory(std::make_shared<RealServices>()); // app/
//   ...
//   if (AppController::Instance()->ChilliConnectService()->IsAuthenticated()) ...

#include "online/FacebookController.h"
#include "platform/core/Object.h"
#include "platform/social/Attribution.h"
#include "shell/AppServices.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zel::Core
{
class EventManager;
}
namespace Zel::Debugging
{
class DebugSystem;
}

namespace Sudoku
{

class Database;
class GDPRController;
class IGameController;
class MenuController;

class AppController : public Platform::Component, public Platform::Attribution::IConversionListener
{
  public:
    static constexpr const char* kLogChannel = "AppController";
    static constexpr int kTweenCapacity = 750;
    static constexpr const char* kDeveloperKeySetting = "attribution.developerKey";

    AppController();
    ~AppController() override;

    // The live root, or nullptr before its creation hook and after it is gone.
    static AppController* Instance() { return s_Instance.get(); }
    // The live root's backend facade, reward system and social-network
    // wrapper; nullptr when there is no root or it holds none.
    static IServiceProvider* CurrentBackend()
    {
        AppController* root = Instance();
        return root ? root->ChilliConnectService() : nullptr;
    }
    static IRewardSystem* CurrentRewards()
    {
        AppController* root = Instance();
        return root ? root->RewardSystem() : nullptr;
    }
    static Sudoku::FacebookController* CurrentSocial()
    {
        AppController* root = Instance();
        return root ? root->FacebookController() : nullptr;
    }

    // The factory of the next roots made; nullptr restores the offline one.
    static void SetServiceFactory(std::shared_ptr<IAppServiceFactory> factory);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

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
    Zel::Debugging::DebugSystem* debugSystem() const { return m_DebugSystem; }

    // Scene wiring (before the creation hook). A manager not given is looked
    // for on the root's own object.
    void SetEventManager(Zel::Core::EventManager* bus);
    void SetDatabase(Database* store);
    void SetGDPRController(GDPRController* consent);
    void SetMenuController(MenuController* menus);
    // The in-game controller lives above the shell: the scene gives it with
    // the call that initialises it.
    void SetGameController(IGameController* controller, std::function<void()> init);

    // The names of the start-up steps in the order they ran ("1 Instance",
    // ... "19 SolveInitDependencies", then "Start 1 ConnectionManager" ...).
    const std::vector<std::string>& startupSteps() const { return m_StartupSteps; }
    // Wall time the creation hook took (for the boot benchmark).
    double creationHookSeconds() const { return m_CreationHookSeconds; }

    // The install-attribution library's conversion listener: each callback
    // writes its name and text through the library's log; the two data
    // callbacks also parse the text (the result is not used).
    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

  private:
    void Step(const char* name);
    void InitialiseDebugSystem();
    void InitAnalyticsProviders();
    void InitPushNotifications();
    void OnGDPRConsentUpdated(const std::any& arg);
    void SolveInitDependencies();
    void InstallDataSeams();
    void RemoveDataSeams();

    static inline Platform::Ref<AppController> s_Instance;

    std::shared_ptr<IServiceProvider> m_ServiceProvider;
    std::shared_ptr<IProgressionSystem> m_ProgressionSystem;
    std::shared_ptr<IRewardSystem> m_RewardSystem;
    Platform::Ref<Sudoku::FacebookController> m_FacebookController;
    std::shared_ptr<ILandoraBoardManager> m_LandoraBoardManager;
    std::shared_ptr<ISyncManager> m_SyncManager;

    Platform::Ref<Zel::Core::EventManager> m_EventManager;
    Platform::Ref<Database> m_Database;
    Platform::Ref<GDPRController> m_GDPRController;
    Platform::Ref<MenuController> m_MenuController;
    IGameController* m_GameController = nullptr;
    std::function<void()> m_GameControllerInit;
    Zel::Debugging::DebugSystem* m_DebugSystem = nullptr;

    std::vector<std::string> m_StartupSteps;
    double m_CreationHookSeconds = 0;
    bool m_SeamsInstalled = false;
    bool m_AttributionStarted = false;
    bool m_ListeningForConsent = false;
};

} // namespace Sudoku
