// The application root's start-up in the assembled main scene: the order of
// its steps and what each did, the consent-dependent services over consent,
// the notifications switch and the four moments they are looked at, and
// the deferred starts behind the connectivity monitor.

#include "shell/MainScene.h"

#include "data/GamePlayerProfile.h"
#include "foundation/Analytics.h"
#include "foundation/CoroutineExecutor.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "foundation/PushNotificationController.h"
#include "online/OfflineServices.h"
#include "online/tests/ServiceFakes.h"
#include "platform/core/Log.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/notifications/RemotePush.h"
#include "platform/render/Audio.h"
#include "platform/services/Clock.h"
#include "platform/services/Http.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/social/Attribution.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/DeferredInitializer.h"
#include "shell/audio/AudioController.h"
#include "shell/consent/ConsentTemplates.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/home/HomeTemplates.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/settings/SettingsTemplates.h"
#include "shell/widgets/WidgetTemplates.h"
#include "testing/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Sudoku;
using Platform::GameObject;
namespace Notifications = Platform::Notifications;

namespace
{

// The in-game controller as the root sees it: records its start-up call and
// what the steps before it had done.
class FakeGame final : public Platform::Component, public IGameController
{
  public:
    // The state is fixed and the other overrides do nothing, with no current game to hand out, so
    // a boot never depends on real game logic. The start-up call itself is recorded by the
    // callback the scene builder passes to SetGameController, not by this class.
    GameState gameState() const override { return GameState::CHALLENGES_MENU; }
    void EnterGameMode(GamePtr) override {}
    void LeaveGameModeSaveData(bool) override {}
    void RegisterBackButton(bool) override {}
    void SwitchInputMode(InputMode) override {}
    GamePtr currentGame() const override { return nullptr; }
};

// A facade that records its start-up calls into a shared trace.
class RecordingFacade final : public Sudoku::Testing::FakeServiceProvider
{
  public:
    explicit RecordingFacade(std::vector<std::string>* trace) : m_Trace(trace)
    {
        // Everything starts switched off so that a facade counts as initialised only after Init
        // has run and found consent.
        initialised = authenticated = false;
        followClock = true;
        hasAccounts = hasMatches = hasCatalog = hasPush = false;
    }
    void Init(InitCallback callback) override
    {
        // The entry depends on whether an analytics system exists at the moment of the call, so
        // the trace text itself proves the order. A start with stored consent gives "facade Init",
        // because the facade comes first there; a grant while running gives "facade Init (fan-out
        // live)".
        m_Trace->push_back(Zel::Analytics::AnalyticsSystem::Instance() ? "facade Init (fan-out live)"
                                                                       : "facade Init");
        // Consent is read when Init is called, not when the facade is created, so the same facade
        // can fail at a start without consent and answer after a later grant. The null check
        // covers a call made before the consent controller exists.
        initialised = GDPRController::Instance() && GDPRController::Instance()->userConsent();
        reply = initialised ? Sudoku::Testing::Reply::Answer : Sudoku::Testing::Reply::Fail;
        // The flag and the reply are set before the callback is passed on, so the base class sees
        // this call's outcome and not the one from a previous Init.
        FakeServiceProvider::Init(std::move(callback));
    }
    // Only the call is recorded and the base class is not involved, so a test sees exactly when
    // the deferred start reached the facade.
    void StartInit() override { m_Trace->push_back("facade StartInit"); }

  private:
    std::vector<std::string>* m_Trace;
};

class RecordingFacebook final : public FacebookController
{
  public:
    // Null until the scene builder assigns it just after AddComponent, which is why StartInit
    // checks it. The vector belongs to the fixture.
    std::vector<std::string>* trace = nullptr;
    void StartInit() override
    {
        if (trace)
            trace->push_back("wrapper StartInit");
    }
};

// Hands the application a new RecordingFacade per request, each writing to the same vector. The
// factory and its facades hold a plain pointer to that vector, so the fixture that owns it has to
// outlive them; TearDown takes the factory out again.
class FacadeFactory final : public OfflineServiceFactory
{
  public:
    explicit FacadeFactory(std::vector<std::string>* trace) : m_Trace(trace) {}
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override
    {
        return std::make_shared<RecordingFacade>(m_Trace);
    }

  private:
    std::vector<std::string>* m_Trace;
};

class Startup : public Platform::Testing::EngineTest<
                    Zel::Utils::CoroutineExecutor, DeferredInitializer, ConnectionManager, AudioController,
                    Zel::PushNotifications::PushNotificationController, Zel::UI::MessageBoxController>
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Keeps the tests independent of the network of the machine they run on. TearDown clears
        // the override with nullopt.
        Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::NotReachable);
        Platform::Settings::Set("attribution.developerKey", "Abcdefghij0123456789XY");
        Platform::Settings::Set("push.applicationId", "11111111-2222-4333-8444-555555555555");
        // Analytics, attribution, remote push, notifications and played sounds are kept outside
        // the engine, so each is put back by hand. Otherwise a StartCount of 1 or an empty pending
        // list could come from an earlier test.
        Zel::Analytics::AnalyticsSystem::ResetForTests();
        Platform::Attribution::ResetForTests();
        Platform::RemotePush::ResetForTests();
        Notifications::SimulateRestart();
        Platform::Audio::ClearPlayed();
        // Has to be in place before Boot, because the application creates its service facade while
        // the scene loads.
        AppController::SetServiceFactory(std::make_shared<FacadeFactory>(&trace));

        Platform::Engine& e = *m_Engine;
        Kit::RegisterKitTemplates(e);
        RegisterConnectivityTemplates(e);
        RegisterWidgetTemplates(e);
        RegisterNavigationTemplates(e);
        RegisterLessonTemplates(e);
        RegisterProfileTemplates(e);
        RegisterSettingsTemplates(e);
        RegisterHomeTemplates(e);
        Zel::GDPR::RegisterConsentTemplates(e);
        // The builder runs on each load of scene 1, not here. It captures the fixture, so the
        // pointers it stores belong to the scene loaded last.
        e.RegisterScene(1, "Main",
                        [this](Platform::Scene&)
                        {
                            MainSceneExtensions ext;
                            ext.root = [this](GameObject& root, AppController& app)
                            {
                                game = root.AddComponent<FakeGame>();
                                facebook = root.AddComponent<RecordingFacebook>();
                                facebook->trace = &trace;
                                // The second argument is the game's start-up call, which the root
                                // makes at its step 8. It is the one place where a test can see
                                // what the earlier steps left behind, and where the notifications
                                // switch can be set before push is looked at in step 17.
                                app.SetGameController(
                                    game,
                                    [this]
                                    {
                                        trace.push_back("game Init");
                                        GamePlayerProfile* profile = GamePlayerProfile::Instance();
                                        // Recorded here and checked later, since after the boot a
                                        // profile would be found even if the store had started too
                                        // late for the game.
                                        profileAtGameInit = profile != nullptr;
                                        // The data folder outlives one case of a table: the
                                        // switch is set every time.
                                        if (profile)
                                            profile->SetPushNotificationsEnabled(!switchOff);
                                    });
                            };
                            BuildMainScene(ext);
                        });
    }
    void TearDown() override
    {
        // Leaves the main scene first, while the services, the settings and the trace its
        // components use are still there. The resets below would otherwise pull them from under a
        // running application.
        m_Engine->LoadSceneNow(-1);
        AppController::SetServiceFactory(nullptr);
        Platform::Http::SetReachabilityOverride(std::nullopt);
        Zel::Analytics::AnalyticsSystem::ResetForTests();
        Platform::Attribution::ResetForTests();
        Platform::RemotePush::ResetForTests();
        Notifications::CancelAll();
        Platform::Settings::ResetForTests();
        EngineTest::TearDown();
        GamePlayerProfile::ResetInstance();
        // The application turns the log off during its start-up, and that switch outlasts the
        // engine. Without this line the tests that follow would run with logging disabled.
        Platform::Log::SetEnabled(true);
    }

    // Starts the main scene with or without a stored consent.
    AppController* Boot(bool consent)
    {
        // Stored before the scene loads because the consent controller reads it in step 6. A
        // refusal is written as 0 rather than left out, so a value from an earlier boot cannot
        // leak in.
        Platform::Prefs::SetInt(GDPRController::kUserConsentKey, consent ? 1 : 0);
        m_Engine->LoadSceneNow(1);
        return AppController::Instance();
    }

    static size_t PendingCount() { return Notifications::Pending().size(); }
    static auto* Push() { return Zel::PushNotifications::PushNotificationController::Instance(); }

    std::vector<std::string> trace;
    FakeGame* game = nullptr;
    RecordingFacebook* facebook = nullptr;
    bool profileAtGameInit = false;
    bool switchOff = false;
};

} // namespace

TEST_F(Startup, RunsItsNineteenStepsThenThreeOnTheFirstFrameEachDoingItsJob)
{
    Platform::Settings::Set("network.reachability", "none"); // an offline start
    // Created before the boot to catch the start-up lines. It goes on recording after the
    // application has disabled the log, as the later check for the first-frame line relies on.
    Platform::LogCapture log;
    AppController* app = Boot(true);
    ASSERT_NE(app, nullptr);
    const std::vector<std::string> creation = {"1 Instance",
                                               "2 TweenInit",
                                               "3 InitialiseDebugSystem",
                                               "4 EventManager",
                                               "5 Database",
                                               "6 GDPRController",
                                               "7 MenuController",
                                               "8 GameController",
                                               "9 ChilliConnectService",
                                               "10 SyncManager",
                                               "11 EngineAnalyticsOff",
                                               "12 LandoraBoardManager",
                                               "13 ProgressionSystem",
                                               "14 RewardSystem",
                                               "15 FacebookController",
                                               "16 InitAnalyticsProviders",
                                               "17 InitPushNotifications",
                                               "18 GDPRConsentUpdate",
                                               "19 SolveInitDependencies"};
    // No frame has run yet, so all nineteen steps must have happened inside the scene load. The
    // comparison is on the whole list: a step added, dropped or moved fails here.
    EXPECT_EQ(app->startupSteps(), creation);
    EXPECT_NE(app->debugSystem(), nullptr);
    EXPECT_FALSE(Platform::Log::Enabled());

    // The store was up before the game (step 8) and consent was read at 6:
    // analytics, attribution and push all started.
    EXPECT_TRUE(profileAtGameInit);
    EXPECT_FALSE(log.Contains("The settings profile was used before the local store started"));
    ASSERT_NE(GDPRController::Instance(), nullptr);
    EXPECT_TRUE(GDPRController::Instance()->userConsent());
    EXPECT_FALSE(log.Contains("Push notification init failed"));
    EXPECT_EQ(app->FacebookController(), facebook);
    ASSERT_NE(Zel::Analytics::AnalyticsSystem::Instance(), nullptr);
    EXPECT_EQ(Platform::Attribution::StartCount(), 1);
    EXPECT_TRUE(Push()->initialized());
    EXPECT_TRUE(Platform::RemotePush::IsInitialised());
    // The game before the facade; the facade initialised before the fan-out.
    EXPECT_EQ(trace, (std::vector<std::string>{"game Init", "facade Init"}));

    // Both deferred procedures logged, the facade's first.
    std::vector<std::string> procedures;
    // Picks out the lines of the deferred starts in the order they were logged. The size is
    // asserted before indexing, so a missing line fails the test instead of reading past the end.
    for (const std::string& line : log.Texts())
        if (line.find("[InitProcedure]") != std::string::npos)
            procedures.push_back(line);
    ASSERT_EQ(procedures.size(), 2u);
    EXPECT_NE(procedures[0].find("Object: " + app->ChilliConnectService()->GetInitId()), std::string::npos);
    EXPECT_NE(procedures[1].find("Object: FacebookController"), std::string::npos);
    EXPECT_NE(procedures[0].find("Dependencies: ConnectionManager"), std::string::npos);

    // First frame: the probe (offline: answered at once), the music, home.
    EXPECT_FALSE(log.Contains("Invoking manual object init"));
    Frame();
    // The list keeps growing after creation: 19 entries plus the 3 of the first frame make 22, and
    // the last three are compared on their own. Asserting the size first keeps end() - 3 valid.
    const std::vector<std::string>& steps = app->startupSteps();
    ASSERT_EQ(steps.size(), creation.size() + 3);
    EXPECT_EQ(
        std::vector<std::string>(steps.end() - 3, steps.end()),
        (std::vector<std::string>{"Start 1 ConnectionManager", "Start 2 MusicFrontend", "Start 3 MainMenu"}));
    EXPECT_TRUE(log.Contains("Invoking manual object init for ConnectionManager"));
    ASSERT_NE(ConnectionManager::Find(), nullptr);
    EXPECT_FALSE(ConnectionManager::Find()->connected());
    EXPECT_FALSE(ConnectionManager::Find()->prevState());
    const auto played = Platform::Audio::played();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                            [](const Platform::AudioEvent& e) {
                                return e.kind == Platform::AudioEvent::Kind::Play &&
                                       e.clip == "Audio/MusicFrontend";
                            }));
    ASSERT_NE(MenuController::Instance(), nullptr);
    ASSERT_FALSE(MenuController::Instance()->navigationStack().empty());
    EXPECT_EQ(MenuController::Instance()->navigationStack().back(), GameScreenID::MAIN_MENU);
    EXPECT_TRUE(m_Engine->FindByPath("MainCanvas/MainMenu")->activeInHierarchy());

    // Nothing registered on a missing bus anywhere in the boot.
    Frames(30);
    EXPECT_FALSE(log.Contains(Zel::Core::EventManager::kNoBusMessage));
    EXPECT_FALSE(log.Contains("Logger not initialized"));
    // The developer key and the push application id never reach a log.
    EXPECT_FALSE(log.Contains("Abcdefghij0123456789XY"));
    EXPECT_FALSE(log.Contains("11111111-2222-4333-8444-555555555555"));
}

TEST_F(Startup, OfflineTheFacadeAndThenTheWrapperStartInOneFrameAfterTheFirstConfirmedConnection)
{
    Boot(true);
    ConnectionManager* monitor = ConnectionManager::Find();
    ASSERT_NE(monitor, nullptr);
    bool online = false;
    // Replaces the probe after the boot but before the first frame, when the monitor makes its
    // first check. The answer is given at once and reads the local flag by reference, so changing
    // the flag changes what the next check sees.
    monitor->SetProbe([&online](ConnectionManager::ProbeCallback done, const std::string&, float)
                      { done(online); });
    Frame();
    EXPECT_TRUE(m_Engine->FindByPath("MainCanvas/MainMenu")->activeInHierarchy());
    Frames(120);
    // Counts both starts together: 0 means neither has run, 2 means both have. A value of 1 would
    // show one starting without the other.
    auto started = [this]
    {
        return std::count(trace.begin(), trace.end(), "facade StartInit") +
               std::count(trace.begin(), trace.end(), "wrapper StartInit");
    };
    EXPECT_EQ(started(), 0);

    // The network comes back: the manual check sees it, the confirmation a
    // second later makes it count, and only then do both start, together.
    online = true;
    monitor->ManualConnectionCheck();
    Frames(30);
    EXPECT_EQ(started(), 0);
    int frames = 0;
    // Stops at the first frame in which anything started, so the count of 2 asserted below proves
    // that both started in that same frame. The limit of 120 frames turns a start that never comes
    // into a failure rather than an endless loop.
    while (started() == 0 && frames < 120)
    {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(monitor->connected());
    ASSERT_EQ(started(), 2);
    EXPECT_EQ(std::vector<std::string>(trace.end() - 2, trace.end()),
              (std::vector<std::string>{"facade StartInit", "wrapper StartInit"}));
}

TEST_F(Startup, AReviewGrantedWhileRunningStartsEverythingAndTheFacadeAtOnce)
{
    Boot(false);
    Frame();
    EXPECT_EQ(Zel::Analytics::AnalyticsSystem::Instance(), nullptr);
    EXPECT_EQ(Platform::Attribution::StartCount(), 0);
    EXPECT_FALSE(Push()->initialized());
    // Drops what the start without consent recorded, so the final comparison covers only what the
    // grant caused.
    trace.clear();

    auto* consent = Zel::GDPR::GDPRPopupController::Instance();
    ASSERT_NE(consent, nullptr);
    consent->StartReviewProcedure(false, nullptr, nullptr);
    Frames(5);
    consent->OnPrivacyPolicyAccept();
    Frames(2);
    EXPECT_TRUE(GDPRController::Instance()->userConsent());
    ASSERT_NE(Zel::Analytics::AnalyticsSystem::Instance(), nullptr);
    EXPECT_EQ(Platform::Attribution::StartCount(), 1);
    EXPECT_TRUE(Push()->initialized());
    // The facade was initialised after the fan-out, and logged in without
    // waiting for a connection event.
    EXPECT_EQ(trace, (std::vector<std::string>{"facade Init (fan-out live)", "facade StartInit"}));
}

namespace
{
// The moments at which the application looks at consent and the notifications switch again.
enum class Moment
{
    StartUp,
    FocusLost,
    FocusGained,
    ConsentUpdate
};

// One row of the table: consent and switchOn are the input, moment is what happens after the boot,
// and the remaining fields are the state expected afterwards.
struct ConsentCase
{
    const char* name;
    bool consent;
    bool switchOn;
    Moment moment;
    bool fanOut;
    bool attribution;
    bool push;
    // Pending reminders after the moment (one stand-in was pending before).
    size_t pending;
};
} // namespace

TEST_F(Startup, ConsentAndTheSwitchDecideWhatStartsAndWhatIsScheduled)
{
    const ConsentCase cases[] = {
        {"consent, on, start-up", true, true, Moment::StartUp, true, true, true, 1},
        {"consent, off, start-up", true, false, Moment::StartUp, true, true, false, 1},
        {"none, on, start-up", false, true, Moment::StartUp, false, false, false, 1},
        {"consent, on, focus lost", true, true, Moment::FocusLost, true, true, true, 2},
        {"consent, off, focus lost", true, false, Moment::FocusLost, true, true, false, 1},
        {"none, on, focus lost", false, true, Moment::FocusLost, false, false, false, 1},
        {"consent, on, focus gained", true, true, Moment::FocusGained, true, true, true, 0},
        {"consent, off, focus gained", true, false, Moment::FocusGained, true, true, false, 1},
        {"none, on, focus gained", false, true, Moment::FocusGained, false, false, false, 1},
        {"consent, on, second update", true, true, Moment::ConsentUpdate, true, true, true, 1},
        {"none, on, update without consent", false, true, Moment::ConsentUpdate, false, false, false, 1},
    };
    for (const ConsentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh application. The first TearDown ends the set-up made by the test
        // framework, and the framework's own TearDown ends the last row's, so the calls stay
        // paired.
        TearDown();
        SetUp();
        // Must be set before Boot, since the game's start-up call copies it into the profile.
        // SetUp does not reset it, so each row assigns it. The table says "on" and the field says
        // "off", hence the negation.
        switchOff = !c.switchOn;
        Platform::LogCapture log;
        Boot(c.consent);
        Frame();
        // A reminder already pending on the device (from an earlier run).
        Notifications::RegisterChannel(Zel::PushNotifications::PushNotificationController::AppChannel());
        Notifications::Notification old;
        old.id = 9;
        old.channelId = Zel::PushNotifications::PushNotificationController::kChannelId;
        // A day ahead, so the reminder cannot fall due during the few frames of a row and change
        // the count by itself.
        old.deliveryUtcTicks = Platform::Clock::UtcNowTicks() + Platform::TimeSpan::FromDays(1).ticks;
        ASSERT_TRUE(Notifications::Schedule(old));
        // Holding the shared pointer keeps the first system alive, so the later comparison cannot
        // be fooled by a new one at the same address.
        std::shared_ptr<Zel::Analytics::AnalyticsSystem> first = Zel::Analytics::AnalyticsSystem::Instance();

        switch (c.moment)
        {
        case Moment::StartUp:
            break;
        case Moment::FocusLost:
            m_Engine->SetApplicationFocus(false);
            break;
        case Moment::FocusGained:
            // Focus is lost first so that gaining it is a real change. With push running this
            // passes through 2 pending reminders before reaching 0.
            m_Engine->SetApplicationFocus(false);
            m_Engine->SetApplicationFocus(true);
            break;
        case Moment::ConsentUpdate:
            Zel::Core::EventManager::Instance().SendEvent(EventNames::GDPRConsentUpdate);
            break;
        }
        Frame();

        std::shared_ptr<Zel::Analytics::AnalyticsSystem> system = Zel::Analytics::AnalyticsSystem::Instance();
        // No system and a disabled one both count as no fan-out, and the null check comes first so
        // that disabled() is not called on nothing.
        EXPECT_EQ(system != nullptr && !system->disabled(), c.fanOut);
        if (c.fanOut)
        {
            EXPECT_EQ(system, first) << "a live fan-out is kept";
            EXPECT_EQ(system->handlers().size(), 1u);
        }
        // The count stays 1 after a second consent update too: a repeated event must not start
        // attribution again.
        EXPECT_EQ(Platform::Attribution::StartCount(), c.attribution ? 1 : 0);
        EXPECT_EQ(Push()->initialized(), c.push);
        EXPECT_EQ(Push()->handlers().size(), c.push ? 1u : 0u);
        EXPECT_EQ(PendingCount(), c.pending);
        // The message is expected exactly when consent is missing. With consent given and the
        // switch off, push stays down as well, but must not blame consent for it.
        EXPECT_EQ(log.Contains("Push notification init failed: no GDPR consent."), !c.consent);
    }
}

TEST_F(Startup, AGrantAfterARefusalGetsANewFanOut)
{
    Boot(true);
    Frame();
    // Keeps the first system alive after the application replaces it, so its disabled state can
    // still be read.
    auto first = Zel::Analytics::AnalyticsSystem::Instance();
    ASSERT_NE(first, nullptr);
    GDPRController::Instance()->SetUserConsent(false);
    // The test sends the event itself after changing the stored consent, because the services are
    // looked at again on the event.
    Zel::Core::EventManager::Instance().SendEvent(EventNames::GDPRConsentUpdate);
    EXPECT_TRUE(first->disabled());
    GDPRController::Instance()->SetUserConsent(true);
    Zel::Core::EventManager::Instance().SendEvent(EventNames::GDPRConsentUpdate);
    auto second = Zel::Analytics::AnalyticsSystem::Instance();
    ASSERT_NE(second, nullptr);
    // A disabled system is not revived: the second grant has to produce another object.
    // Attribution differs, as its count remains 1 through the refusal and the new grant.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->disabled());
    EXPECT_EQ(Platform::Attribution::StartCount(), 1);
}

TEST_F(Startup, TheAttributionCallbacksOnlyLogThroughTheLibrary)
{
    Boot(true);
    // Created after the boot, so the lines found below come from the four deliveries.
    Platform::LogCapture log;
    Platform::Attribution::DeliverConversionData(R"({"af_status":"Organic","is_first_launch":true})");
    Platform::Attribution::DeliverConversionFailure("timeout");
    // Text that cannot be parsed is still logged word for word, so a malformed reply does not get
    // lost or break the callback.
    Platform::Attribution::DeliverAppOpenAttribution("not json");
    Platform::Attribution::DeliverAppOpenAttributionFailure("none");
    EXPECT_TRUE(log.Contains("[Attribution] onConversionDataSuccess: {\"af_status\":\"Organic\""));
    EXPECT_TRUE(log.Contains("[Attribution] onConversionDataFail: timeout"));
    EXPECT_TRUE(log.Contains("[Attribution] onAppOpenAttribution: not json"));
    EXPECT_TRUE(log.Contains("[Attribution] onAppOpenAttributionFailure: none"));
    // The result is a flat map of strings: the text value loses its quotes and the number 2
    // becomes "2".
    EXPECT_EQ(Platform::Attribution::CallbackStringToDictionary(R"({"a":"x","n":2})"),
              (std::map<std::string, std::string>{{"a", "x"}, {"n", "2"}}));
}
