#include "online/FacebookController.h"
#include "online/OfflineServices.h"

#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/services/Clock.h"
#include "platform/testing/EngineFixture.h"

using namespace Sudoku;

namespace
{
class OfflineOnline : public Platform::Testing::EngineTest<>
{
};
} // namespace

// Every answer of the offline facade is that of a service that never
// started: nothing pretends success.
TEST_F(OfflineOnline, FacadeAnswersAsAnUninitialisedBackend)
{
    auto bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    int initialisedEvents = 0;
    bus->RegisterListener(EventNames::ServiceProviderInitialised,
                          Zel::Core::EventListener::Plain(&initialisedEvents, "count",
                                                          [&](const std::any&) { ++initialisedEvents; }));
    auto clock = std::make_shared<Platform::Clock::ManualClock>(
        Platform::DateTime::FromEpochMillis(1'750'000'000'000).ticks);
    Platform::Clock::SetSource(clock);

    OfflineServiceProvider facade;
    int code = 0;
    IServiceProvider* reported = nullptr;
    facade.Init(
        [&](IServiceProvider* s, int c)
        {
            reported = s;
            code = c;
        });
    facade.Init(nullptr); // an empty callback is allowed
    facade.StartInit();
    facade.CheckRemoteChallengeListUpdate();

    EXPECT_EQ(code, -1);
    EXPECT_EQ(reported, &facade);
    EXPECT_EQ(initialisedEvents, 0);
    EXPECT_FALSE(facade.IsInitialized());
    EXPECT_FALSE(facade.IsAuthenticated());
    EXPECT_FALSE(facade.DependencyReady());
    EXPECT_EQ(facade.GetInitId(), "ChilliConnectService");
    EXPECT_EQ(facade.AccountSystem(), nullptr);
    EXPECT_EQ(facade.MatchSystem(), nullptr);
    EXPECT_EQ(facade.CatalogSystem(), nullptr);
    EXPECT_FALSE(facade.serverTimeUTC().has_value());
    EXPECT_EQ(facade.GetCorrectedServerTime(), Platform::Clock::UtcNow());
    clock->AdvanceSeconds(60);
    EXPECT_EQ(facade.GetCorrectedServerTime(), Platform::Clock::UtcNow());
    Platform::Clock::SetSource(nullptr);
}

TEST_F(OfflineOnline, SyncKeepsItsSetUpAndUploadsNothing)
{
    {
        OfflineSyncManager sync;
        OfflineServiceProvider facade;
        EXPECT_EQ(sync.GetInitId(), "SyncManager");
        EXPECT_EQ(ISyncManager::Instance(), nullptr);
        sync.Init(nullptr, &facade);
        EXPECT_EQ(ISyncManager::Instance(), &sync);
        EXPECT_EQ(sync.handler(), &facade);

        int calls = 0, code = 0;
        sync.SyncUserOfflineProgress(nullptr, [&](int, const std::shared_ptr<User>&) { ++calls; });
        EXPECT_EQ(calls, 0); // nothing for no user
        auto user = std::make_shared<User>();
        sync.SyncUserOfflineProgress(user,
                                     [&](int c, const std::shared_ptr<User>& u)
                                     {
                                         ++calls;
                                         code = c;
                                         EXPECT_EQ(u, user);
                                     });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(code, -1);
        sync.SyncChallenge(nullptr, true); // no backend, no crash
    }
    EXPECT_EQ(ISyncManager::Instance(), nullptr);
}

TEST_F(OfflineOnline, SocialWrapperNeverLogsInNorDeliversPictures)
{
    auto bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
    bus->Init();
    std::vector<std::any> logins;
    bus->RegisterListener(
        EventNames::FBLogin,
        Zel::Core::EventListener::Plain(&logins, "login", [&](const std::any& a) { logins.push_back(a); }));
    auto* fb = Platform::GameObject::Create("Facebook")->AddComponent<FacebookController>();
    fb->StartInit();
    EXPECT_EQ(fb->GetInitId(), "FacebookController");
    EXPECT_FALSE(fb->IsLoggedIn());
    EXPECT_FALSE(fb->DependencyReady());
    fb->Login();
    ASSERT_EQ(logins.size(), 1u);
    ASSERT_NE(std::any_cast<bool>(&logins[0]), nullptr);
    EXPECT_FALSE(std::any_cast<bool>(logins[0]));
    EXPECT_TRUE(m_Log.Contains("[FacebookController] Login failed"));
    bool called = false;
    fb->GetFBPicture("12345", [&](AvatarPicturePtr) { called = true; });
    Frames(10);
    EXPECT_FALSE(called);
}
