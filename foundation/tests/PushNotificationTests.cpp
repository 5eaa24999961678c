#include "foundation/PushNotificationController.h"

#include "platform/services/Clock.h"
#include "testing/EngineFixture.h"

using namespace Zel::PushNotifications;
namespace Notifications = Platform::Notifications;

namespace
{

class RecordingPushHandler : public IPushNotificationHandler
{
  public:
    RecordingPushHandler(std::string name, std::vector<std::string>* journal)
        : m_Name(std::move(name)), m_Journal(journal)
    {
    }
    void Init() override { m_Journal->push_back(m_Name + " init"); }
    void OnProviderInitialised(const std::string& provider) override
    {
        m_Journal->push_back(m_Name + " " + provider);
    }
    void DisableNotifications() override {}

  private:
    std::string m_Name;
    std::vector<std::string>* m_Journal;
};

const std::int64_t kNow = *Platform::TicksFromCivil(2024, 3, 5, 9, 0, 0);

class PushNotifications : public Platform::Testing::EngineTest<PushNotificationController>
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Clock->SetLocalOffset(0);
        Notifications::SimulateRestart();
    }
    void TearDown() override
    {
        Notifications::SimulateRestart();
        EngineTest::TearDown();
    }
    static Platform::DateTime InHours(double h)
    {
        return Platform::DateTime{kNow + Platform::TimeSpan::FromHours(h).ticks, Platform::DateKind::Utc};
    }
    static std::vector<int> PendingIds()
    {
        std::vector<int> ids;
        for (auto& n : Notifications::Pending())
            ids.push_back(n.id);
        return ids;
    }

    Platform::Clock::ScopedManualClock m_Clock{kNow};
};

} // namespace

TEST_F(PushNotifications, InitCreatesTheAppChannelAndSchedulesWithBothIcons)
{
    std::vector<std::string> journal;
    auto* controller = PushNotificationController::Instance();
    controller->Init({std::make_shared<RecordingPushHandler>("a", &journal),
                      std::make_shared<RecordingPushHandler>("b", &journal)});
    EXPECT_TRUE(controller->initialized());
    EXPECT_EQ(controller->notificationsManager()->mode(),
              Notifications::NotificationsManager::OperatingMode::NoQueue);

    auto channel = Notifications::FindChannel("tavelo");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->name, "LandoraSudoku");
    EXPECT_EQ(channel->description, "LandoraSudoku notifications");
    EXPECT_TRUE(channel->showsBadge);
    EXPECT_FALSE(channel->showsLights);
    EXPECT_TRUE(channel->vibrates);
    EXPECT_FALSE(channel->highPriority);
    EXPECT_EQ(channel->style, Notifications::ChannelStyle::Popup);
    EXPECT_EQ(channel->privacy, Notifications::LockScreenVisibility::Public);

    controller->ScheduleLocalNotification(3, InHours(2.5), "Daily challenge", "A new puzzle is waiting");
    EXPECT_TRUE(m_Log.Contains("[PushNotificationController] Scheduling local notification for 11:30"));
    ASSERT_EQ(Notifications::Pending().size(), 1u);
    const Notifications::Notification n = Notifications::Pending()[0];
    EXPECT_EQ(n.id, 3);
    EXPECT_EQ(n.channelId, "tavelo");
    EXPECT_EQ(n.title, "Daily challenge");
    EXPECT_EQ(n.body, "A new puzzle is waiting");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_EQ(n.deliveryTime(), InHours(2.5));

    controller->OnProviderInitialised("FB");
    EXPECT_EQ(journal, (std::vector<std::string>{"a init", "b init", "a FB", "b FB"}));
}

TEST_F(PushNotifications, CancelOneOrAllAndTheScheduleSurvivesARestart)
{
    auto* controller = PushNotificationController::Instance();
    controller->Init({});
    for (int id = 1; id <= 4; ++id)
        controller->ScheduleLocalNotification(id, InHours(id), "T" + std::to_string(id), "B");
    controller->CancelLocalNotification(2);
    EXPECT_EQ(PendingIds(), (std::vector<int>{1, 3, 4}));

    // The app is closed; 90 minutes later it starts again.
    m_Engine.reset();
    PushNotificationController::ResetForTests();
    Notifications::SimulateRestart();
    m_Clock->AdvanceSeconds(90 * 60);
    m_Engine = std::make_unique<Platform::Engine>();
    EXPECT_EQ(PendingIds(), (std::vector<int>{3, 4}));
    ASSERT_EQ(Notifications::Delivered().size(), 1u);
    EXPECT_EQ(Notifications::Delivered()[0].title, "T1");

    controller = PushNotificationController::Instance();
    controller->Init({});
    controller->CancelAllLocalNotifications();
    EXPECT_TRUE(Notifications::Pending().empty());
}

TEST_F(PushNotifications, LaunchNotificationIsAlwaysEmptyAndNothingIsScheduledBeforeInit)
{
    auto* controller = PushNotificationController::Instance();
    controller->ScheduleLocalNotification(1, InHours(1), "T", "B");
    controller->CancelAllLocalNotifications();
    EXPECT_TRUE(m_Log.Contains("ScheduleLocalNotification called before Init; ignored"));
    EXPECT_TRUE(Notifications::Pending().empty());
    controller->OnProviderInitialised("FB"); // no handlers: nothing happens

    controller->Init({});
    controller->ScheduleLocalNotification(1, InHours(0.5), "T", "B");
    m_Clock->AdvanceSeconds(3600);
    Frame();
    ASSERT_TRUE(Notifications::OpenFromNotification(1)) << "the app was opened by tapping it";
    EXPECT_EQ(controller->GetLaunchNotification(), "");
    controller->ParseLaunchTrigger();
    controller->ClearLaunchNotification();
    EXPECT_EQ(controller->GetLaunchNotification(), "");
    EXPECT_FALSE(controller->launchNotificationCleared);

    FacebookPushNotificationHandler fb;
    fb.OnProviderInitialised("FB");
    EXPECT_EQ(fb.m_AndroidPushToken, "");
}
