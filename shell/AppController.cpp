/*
 * Boots the application root and ties it to the rest of the program. Construction takes the
 * services from a process-wide factory slot and publishes them to the data layer; the creation
 * hook then initialises managers before the services that build on them, and the first-frame hook
 * sets the connectivity monitor going. Analytics, attribution and push depend on consent, so their
 * initialisers run at boot and again on each consent event, and must tolerate repeated calls. The
 * backend facade and the social wrapper are also queued with the deferred initialiser, behind the
 * connection manager. Teardown detaches the listeners first, then the data-layer seams.
 */
#include "shell/AppController.h"

#include "board/OfflineBoardServices.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/ServerTime.h"
#include "data/SudokuUtilsPlayer.h"
#include "foundation/Analytics.h"
#include "foundation/DebugSystem.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/PushNotificationController.h"
#include "online/OfflineServices.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Settings.h"
#include "shell/ConnectionManager.h"
#include "shell/DeferredInitializer.h"
#include "shell/audio/AudioController.h"
#include "shell/consent/GDPRController.h"
#include "shell/navigation/MenuController.h"
#include "shell/notifications/RemotePushNotificationHandler.h"
#include "shell/notifications/SudokuPushNotifications.h"
#include "shell/seams/IGameController.h"

#include <cctype>
#include <chrono>

namespace Sudoku
{

namespace
{

// A function-local static is built on first use, so the slot is valid even when it is set during
// another file's static initialisation. Returning a reference lets the setter assign to it in
// place.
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
    // The wrapper is looked up on each call instead of being stored, because this object is
    // installed by the root's constructor, long before start-up finds the wrapper. With no wrapper
    // the callback is dropped and never runs, so a caller must not wait for it.
    void GetFBPicture(const std::string& socialUserId,
                      std::function<void(AvatarPicturePtr)> callback) override
    {
        if (Sudoku::FacebookController* fb = AppController::CurrentSocial())
            fb->GetFBPicture(socialUserId, std::move(callback));
    }
};

// A root-owned service as the seam interface it also implements (shared
// ownership); the root removes its seams when it goes.
template <class Seam, class Service> std::shared_ptr<Seam> Borrow(const std::shared_ptr<Service>& service)
{
    // The aliasing constructor shares the service's reference count while pointing at its Seam
    // base. A holder of the result therefore keeps the whole service alive, even after the root
    // has let go of its own pointer.
    return std::shared_ptr<Seam>(service, service.get());
}

// A manager the scene carries. The root never makes one of its own: a root
// without its scene (a test's) starts no connectivity probes or audio.
template <class T> T* SceneManager()
{
    return Platform::Engine::HasCurrent() ? Platform::Engine::Current().FindObjectOfType<T>() : nullptr;
}

} // namespace

// Each call makes a new object, so two roots built from this factory do not share a service
// instance. The other four creators work the same way.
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
    // The constructor reads the slot once, so a root that already exists keeps the services it was
    // made with.
    Factory() = std::move(factory);
}

AppController::AppController()
{
    // Copying the pointer keeps the factory alive through all five calls, even if the slot is
    // changed meanwhile.
    std::shared_ptr<IAppServiceFactory> factory = Factory();
    // The fallback is not written back to the slot, which stays empty for later roots.
    if (!factory)
        factory = std::make_shared<OfflineServiceFactory>();
    // A factory may return null for a service: later uses test the pointer first.
    m_ServiceProvider = factory->CreateServiceProvider();
    m_ProgressionSystem = factory->CreateProgressionSystem();
    m_RewardSystem = factory->CreateRewardSystem();
    m_LandoraBoardManager = factory->CreateLandoraBoardManager();
    m_SyncManager = factory->CreateSyncManager();
    // Comes last because the seams are built from the services created above.
    InstallDataSeams();
}

AppController::~AppController()
{
    Platform::Attribution::ClearListener(this);
    // Runs before the members are destroyed. The seams share ownership of two services, which
    // would otherwise outlive the root.
    RemoveDataSeams();
}

void AppController::SetEventManager(Zel::Core::EventManager* bus)
{
    m_EventManager = bus;
}
void AppController::SetDatabase(Database* store)
{
    m_Database = store;
}
void AppController::SetGDPRController(GDPRController* consent)
{
    m_GDPRController = consent;
}
void AppController::SetMenuController(MenuController* menus)
{
    m_MenuController = menus;
}
void AppController::SetGameController(IGameController* controller, std::function<void()> init)
{
    m_GameController = controller;
    // Start-up tests only this callable, so a controller given with an empty one is logged as
    // missing.
    m_GameControllerInit = std::move(init);
}

void AppController::Step(const char* name)
{
    // The name is recorded before the step does its work, so the last entry shows where an
    // interrupted start-up stopped. A skipped step leaves its name too.
    m_StartupSteps.emplace_back(name);
}

void AppController::Awake()
{
    using Zel::Debugging::M;
    // A steady clock, so a change of the system time during start-up cannot distort the
    // measurement.
    const auto started = std::chrono::steady_clock::now();
    Step("1 Instance");
    // Set before anything else so that code called by later steps can already reach the root.
    s_Instance = this;

    Step("2 TweenInit");
    Platform::Tween::Init(kTweenCapacity);

    Step("3 InitialiseDebugSystem");
    // Must precede the manager checks below, which report through the logger it initialises.
    InitialiseDebugSystem();

    // Managers the scene did not give are looked for on the root's object.
    if (!m_EventManager)
        m_EventManager = GetComponent<Zel::Core::EventManager>();
    if (!m_Database)
        m_Database = GetComponent<Database>();
    if (!m_GDPRController)
        m_GDPRController = GetComponent<GDPRController>();
    if (!m_MenuController)
        m_MenuController = GetComponent<MenuController>();
    auto missing = [](const char* what)
    { M::LogError(kLogChannel, std::string("No ") + what + " in the scene"); };

    Step("4 EventManager");
    if (Zel::Core::EventManager* bus = m_EventManager.get())
        bus->Init();
    else
        missing("EventManager");

    Step("5 Database");
    if (Database* store = m_Database.get())
        store->Init();
    else
        missing("Database");

    Step("6 GDPRController");
    if (GDPRController* consent = m_GDPRController.get())
        consent->Init();
    else
        missing("GDPRController");

    Step("7 MenuController");
    if (MenuController* menus = m_MenuController.get())
        menus->Init();
    else
        missing("MenuController");

    Step("8 GameController");
    if (m_GameControllerInit)
        m_GameControllerInit();
    else
        missing("GameController");

    Step("9 ChilliConnectService");
    if (m_ServiceProvider)
        m_ServiceProvider->Init(nullptr);

    Step("10 SyncManager");
    // The store is null here when step 5 found none. The facade has had its own Init just before
    // it is passed on.
    if (m_SyncManager)
        m_SyncManager->Init(m_Database.get(), m_ServiceProvider.get());

    // This engine collects no usage analytics of its own: nothing to switch
    // off, the step stays so that the order reads as designed.
    Step("11 EngineAnalyticsOff");

    Step("12 LandoraBoardManager");
    if (m_LandoraBoardManager)
        m_LandoraBoardManager->Init();
    Step("13 ProgressionSystem");
    if (m_ProgressionSystem)
        m_ProgressionSystem->Init();
    Step("14 RewardSystem");
    if (m_RewardSystem)
        m_RewardSystem->Init();

    Step("15 FacebookController");
    // A wrapper set beforehand through SetFacebookController wins over the search. Either way it
    // has to be known before step 19 queues it.
    if (!m_FacebookController)
        m_FacebookController = GetComponentInChildren<Sudoku::FacebookController>(false);

    Step("16 InitAnalyticsProviders");
    InitAnalyticsProviders();
    Step("17 InitPushNotifications");
    InitPushNotifications();

    Step("18 GDPRConsentUpdate");
    // An event sent earlier in start-up is missed without harm, since steps 16 and 17 have just
    // read the consent state directly.
    Zel::Core::EventManager::Instance().RegisterListener(
        EventNames::GDPRConsentUpdate,
        Zel::Core::EventListener::Bind(this, &AppController::OnGDPRConsentUpdated));
    m_ListeningForConsent = true;

    Step("19 SolveInitDependencies");
    SolveInitDependencies();
    m_CreationHookSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Relies on the creation hook having queued the deferred starts, so they are already waiting when
// the connection manager begins.
void AppController::Start()
{
    Step("Start 1 ConnectionManager");
    DeferredInitializer* deferred = SceneManager<DeferredInitializer>();
    ConnectionManager* connection = ConnectionManager::Find();
    if (deferred && connection)
        deferred->StartObjectInit(connection);
    else
        Zel::Debugging::M::LogError(kLogChannel, "No DeferredInitializer or ConnectionManager in the scene");

    Step("Start 2 MusicFrontend");
    // A scene without audio is accepted silently, whereas a missing connection manager is logged
    // above.
    if (AudioController* audio = SceneManager<AudioController>())
        audio->PlayAudioFile(EAudioFile::MusicFrontend);

    Step("Start 3 MainMenu");
    if (MenuController* menus = m_MenuController.get())
        menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
}

void AppController::Update()
{
    // Null until start-up step 3 has run.
    if (m_DebugSystem)
        m_DebugSystem->Update();
}

void AppController::OnApplicationFocus(bool hasFocus)
{
    SudokuPushNotifications::ReschedulePushNotifications(hasFocus);
}

void AppController::OnDestroy()
{
    // The flag covers a root destroyed before it subscribed, and HasInstance a bus that went
    // first. Bind builds a second listener from the same object and method, so removal depends on
    // the bus matching by these and not by identity.
    if (m_ListeningForConsent && Zel::Core::EventManager::HasInstance())
        Zel::Core::EventManager::Instance().UnregisterListener(
            EventNames::GDPRConsentUpdate,
            Zel::Core::EventListener::Bind(this, &AppController::OnGDPRConsentUpdated));
    m_ListeningForConsent = false;
    Platform::Attribution::ClearListener(this);
}

void AppController::InitialiseDebugSystem()
{
    // The logger comes first and the engine log is switched off last, so engine messages written
    // while the debug tools start can still reach the output.
    Zel::Debugging::M::Init("");
    m_DebugSystem = Zel::Debugging::DebugSystem::Instance();
    // The debug tools, when app/ installed them ("debug.tools"); nothing
    // otherwise.
    m_DebugSystem->Start();
    // From here on the engine's own log reaches no output (log captures of
    // tests still see every line).
    Platform::Log::SetEnabled(false);
}

namespace
{
// The fan-out a grant may reuse: live, enabled and with its handlers.
bool FanOutLive()
{
    std::shared_ptr<Zel::Analytics::AnalyticsSystem> system = Zel::Analytics::AnalyticsSystem::Instance();
    return system && !system->disabled() && !system->handlers().empty();
}

// Checks the shape only: 22 letters or digits pass, while 21 characters, or 22 including a dash,
// fail.
bool LooksLikeDeveloperKey(const std::string& key)
{
    if (key.size() != 22)
        return false;
    // Read as unsigned char because isalnum is undefined for negative values other than EOF, which
    // a plain char can hold.
    for (unsigned char c : key)
        if (!std::isalnum(c))
            return false;
    return true;
}
} // namespace

void AppController::InitAnalyticsProviders()
{
    using namespace Zel::Analytics;
    if (!GDPRController::HasUserConsent())
    {
        // Disabling also makes FanOutLive false, which is why a later grant builds a new fan-out
        // instead of reusing this one.
        if (std::shared_ptr<AnalyticsSystem> system = AnalyticsSystem::Instance())
            system->Disable();
        return;
    }
    // A second grant in one run keeps the live fan-out (a new one would
    // replace it and its handlers); one after a refusal gets a new one.
    if (!FanOutLive())
    {
        AnalyticsSystem::HandlersWithOptions handlers;
        handlers.emplace_back(std::make_shared<FacebookAnalyticsHandler>(), std::nullopt);
        AnalyticsSystem::Create()->Init(handlers);
    }
    if (!m_AttributionStarted)
    {
        const std::string key = Platform::Settings::GetString(kDeveloperKeySetting);
        // A malformed key only causes a warning, and the library is still started with it. The
        // message names the setting and leaves out its value.
        if (!LooksLikeDeveloperKey(key))
            Zel::Debugging::M::LogWarning(kLogChannel, std::string("The setting ") + kDeveloperKeySetting +
                                                           " is not a 22-character alphanumeric key");
        Platform::Attribution::SetIsDebug(false);
        // The root is handed over as listener before the start, so the conversion callbacks have a
        // receiver from the beginning.
        Platform::Attribution::InitSDK(key, std::string(), this);
        Platform::Attribution::StartSDK();
        m_AttributionStarted = true;
    }
}

void AppController::InitPushNotifications()
{
    using Zel::Debugging::M;
    M::Log(kLogChannel, "_InitPushNotifications");
    if (!GDPRController::HasUserConsent())
    {
        M::Log(kLogChannel, "Push notification init failed: no GDPR consent.");
        return;
    }
    // Without a database there is no profile to ask, and notifications count as enabled. The same
    // default applies when the profile holds no value; only a stored false stops here.
    GamePlayerProfile* profile = Database::Instance() ? GamePlayerProfile::Instance() : nullptr;
    if (profile && !profile->GetBool(GamePlayerProfile::kSettingNotifications, true))
        return;
    auto* push = Zel::PushNotifications::PushNotificationController::Instance();
    // Once per run: a second handler would add a second login listener.
    if (!push || push->initialized())
        return;
    push->Init({std::make_shared<RemotePushNotificationHandler>()});
}

// The event's argument is ignored because both initialisers read the current consent themselves,
// so one handler serves grants and refusals alike.
void AppController::OnGDPRConsentUpdated(const std::any& /*arg*/)
{
    InitAnalyticsProviders();
    InitPushNotifications();
}

void AppController::SolveInitDependencies()
{
    DeferredInitializer* deferred = SceneManager<DeferredInitializer>();
    ConnectionManager* connection = ConnectionManager::Find();
    if (!deferred || !connection)
    {
        Zel::Debugging::M::LogError(kLogChannel, "No DeferredInitializer or ConnectionManager in the scene");
        return;
    }
    // Both procedures wait on the same single dependency. The facade is queued first, and the
    // wrapper only if step 15 found one.
    std::vector<IInitDependency*> dependencies{connection};
    if (m_ServiceProvider)
        deferred->CreateInitProcedure(m_ServiceProvider.get(), dependencies);
    if (Sudoku::FacebookController* fb = m_FacebookController.get())
        deferred->CreateInitProcedure(fb, dependencies);
}

void AppController::onConversionDataSuccess(const std::string& conversionData)
{
    Platform::Attribution::AFLog("onConversionDataSuccess", conversionData);
    (void)Platform::Attribution::CallbackStringToDictionary(conversionData);
}

void AppController::onConversionDataFail(const std::string& error)
{
    Platform::Attribution::AFLog("onConversionDataFail", error);
}

void AppController::onAppOpenAttribution(const std::string& attributionData)
{
    Platform::Attribution::AFLog("onAppOpenAttribution", attributionData);
    (void)Platform::Attribution::CallbackStringToDictionary(attributionData);
}

void AppController::onAppOpenAttributionFailure(const std::string& error)
{
    Platform::Attribution::AFLog("onAppOpenAttributionFailure", error);
}

void AppController::InstallDataSeams()
{
    // Weak, so the two time providers below do not keep the facade alive. Once it is gone they
    // answer with no value instead of reaching a dead object.
    std::weak_ptr<IServiceProvider> facade = m_ServiceProvider;
    ServerTime::SetProvider(
        [facade]() -> std::optional<Platform::DateTime>
        {
            auto f = facade.lock();
            // Without a server time there is nothing to correct, so no value is returned and the
            // caller can tell this from a real time.
            if (!f || !f->serverTimeUTC())
                return std::nullopt;
            return f->GetCorrectedServerTime();
        });
    // Unlike the provider above, this one hands out the server time as the facade holds it,
    // without correction.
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
    // Makes a second call do nothing.
    if (!m_SeamsInstalled)
        return;
    ServerTime::SetProvider(nullptr);
    MenuQueries::SetLastServerTimeProvider(nullptr);
    // Passing null drops the shared references taken through Borrow, leaving the services'
    // lifetime to the root's own pointers and any other holders.
    SudokuUtilsPlayer::SetProgression(nullptr);
    SudokuUtilsPlayer::SetRewardCatalog(nullptr);
    SudokuUtilsPlayer::SetSocialPictures(nullptr);
    m_SeamsInstalled = false;
}

} // namespace Sudoku
