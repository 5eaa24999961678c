/*
 * Checks how the app root makes its services, when Instance starts to return it, and which clock
 * the data code reads while it lives. The services are made inside AddComponent, so a test that
 * wants its own factory has to install it before adding the controller.
 */
#include "shell/AppController.h"

#include "board/OfflineBoardServices.h"
#include "data/Database.h"
#include "data/ServerTime.h"
#include "data/SudokuUtilsPlayer.h"
#include "online/OfflineServices.h"
#include "online/tests/ServiceFakes.h"
#include "platform/services/Clock.h"
#include "shell/tests/ShellTestSupport.h"

using namespace Sudoku;
using Platform::GameObject;

namespace
{

// Makes the offline services and records the order they were asked for.
class RecordingFactory final : public IAppServiceFactory
{
  public:
    // One entry per call, so a service made twice would break the comparison as surely as a wrong
    // order.
    std::vector<std::string> order;
    // Made up front and kept, so a test can compare the controller's pointer with this very
    // object.
    std::shared_ptr<OfflineServiceProvider> facade = std::make_shared<OfflineServiceProvider>();

    std::shared_ptr<IServiceProvider> CreateServiceProvider() override
    {
        order.push_back("ChilliConnectService");
        return facade;
    }
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override
    {
        order.push_back("ProgressionSystem");
        return std::make_shared<OfflineProgressionSystem>();
    }
    std::shared_ptr<IRewardSystem> CreateRewardSystem() override
    {
        order.push_back("RewardSystem");
        return std::make_shared<OfflineRewardSystem>();
    }
    std::shared_ptr<ILandoraBoardManager> CreateLandoraBoardManager() override
    {
        order.push_back("LandoraBoardManager");
        return std::make_shared<OfflineBoardManager>();
    }
    std::shared_ptr<ISyncManager> CreateSyncManager() override
    {
        order.push_back("SyncManager");
        return std::make_shared<OfflineSyncManager>();
    }
};

// A facade that has received a server time.
class TimedFacade final : public Sudoku::Testing::FakeServiceProvider
{
  public:
    TimedFacade()
    {
        // The last server time and the corrected time lie 5 seconds apart, so a test can tell
        // which of the two a clock returned.
        lastServerTime = Platform::DateTime::FromEpochMillis(1'700'000'000'000);
        now = Platform::DateTime::FromEpochMillis(1'700'000'005'000);
        hasAccounts = hasMatches = hasCatalog = hasPush = false;
    }
};

class AppRoot : public Testing::ShellTest<>
{
  protected:
    void TearDown() override
    {
        // The factory is static state and would otherwise carry over into the next test.
        AppController::SetServiceFactory(nullptr);
        ShellTest::TearDown();
    }
};

} // namespace

TEST_F(AppRoot, InstanceIsNullUntilTheCreationHookAndServicesAreMadeInOrderBeforeIt)
{
    auto factory = std::make_shared<RecordingFactory>();
    AppController::SetServiceFactory(factory);
    EXPECT_EQ(AppController::Instance(), nullptr);

    // Keeping the object inactive splits the creation in two: the services exist as soon as
    // AddComponent returns, while Instance stays null until SetActive(true).
    GameObject* root = GameObject::Create("AppController");
    root->SetActive(false); // the hook waits until the object is active
    AppController* app = root->AddComponent<AppController>();
    EXPECT_EQ(factory->order,
              (std::vector<std::string>{"ChilliConnectService", "ProgressionSystem", "RewardSystem",
                                        "LandoraBoardManager", "SyncManager"}));
    EXPECT_EQ(AppController::Instance(), nullptr);
    EXPECT_EQ(app->ChilliConnectService(), factory->facade.get());

    root->SetActive(true);
    EXPECT_EQ(AppController::Instance(), app);
    EXPECT_EQ(app->FacebookController(), nullptr);
}

// No factory is set here, so the controller falls back on its default. The pointers are taken
// before 120 frames and compared after them, so a service replaced during start or an update would
// show.
TEST_F(AppRoot, ServicesStayTheSameObjectsForTheWholeRun)
{
    AppController* app = GameObject::Create("AppController")->AddComponent<AppController>();
    IServiceProvider* facade = app->ChilliConnectService();
    IProgressionSystem* progression = app->ProgressionSystem();
    IRewardSystem* rewards = app->RewardSystem();
    ILandoraBoardManager* board = app->LandoraBoardManager();
    ISyncManager* sync = app->SyncManager();
    for (IServiceProvider* s : {facade})
        ASSERT_NE(s, nullptr);
    Frames(120);
    EXPECT_EQ(AppController::Instance(), app);
    EXPECT_EQ(app->ChilliConnectService(), facade);
    EXPECT_EQ(app->ProgressionSystem(), progression);
    EXPECT_EQ(app->RewardSystem(), rewards);
    EXPECT_EQ(app->LandoraBoardManager(), board);
    EXPECT_EQ(app->SyncManager(), sync);
}

TEST_F(AppRoot, DataSeamsFollowTheFacadeAndTheBoardServices)
{
    // A clock that stands still lets two separate readings be compared for equality. Its time is
    // far from the facade's 1'700'000'000'000, so device time can't pass for server time.
    Platform::Clock::SetSource(std::make_shared<Platform::Clock::ManualClock>(
        Platform::DateTime::FromEpochMillis(1'800'000'000'000).ticks));
    // Offline: no server time, so the records read the device clock.
    {
        GameObject* g = GameObject::Create("AppController");
        g->AddComponent<AppController>();
        // Passes with or without a backend; if there is one, it has to agree with the device
        // clock.
        EXPECT_FALSE(ServerTime::HasBackend() && ServerTime::CorrectedNow() != Platform::Clock::UtcNow());
        EXPECT_EQ(ServerTime::CorrectedNow(), Platform::Clock::UtcNow());
        EXPECT_EQ(MenuQueries::LastServerTimeUTC(), Platform::Clock::UtcNow());
        // Destroyed before the next root is made, so the later readings belong to the second root
        // alone.
        m_Engine->DestroyImmediate(g);
    }
    // A facade with a server time installs both clocks.
    class Factory final : public OfflineServiceFactory
    {
      public:
        // Only the facade is swapped; the other services still come from OfflineServiceFactory.
        std::shared_ptr<IServiceProvider> CreateServiceProvider() override
        {
            return std::make_shared<TimedFacade>();
        }
    };
    AppController::SetServiceFactory(std::make_shared<Factory>());
    GameObject* g = GameObject::Create("AppController");
    g->AddComponent<AppController>();
    // The two seams read different values of the facade: CorrectedNow gives its now,
    // LastServerTimeUTC its lastServerTime, 5 seconds earlier.
    EXPECT_EQ(ServerTime::CorrectedNow(), Platform::DateTime::FromEpochMillis(1'700'000'005'000));
    EXPECT_EQ(MenuQueries::LastServerTimeUTC(), Platform::DateTime::FromEpochMillis(1'700'000'000'000));
    // The factory stays installed, so the return to the device clock below can only come from
    // destroying the root.
    m_Engine->DestroyImmediate(g);
    // Gone with the root.
    EXPECT_EQ(ServerTime::CorrectedNow(), Platform::Clock::UtcNow());
    Platform::Clock::SetSource(nullptr);
}
