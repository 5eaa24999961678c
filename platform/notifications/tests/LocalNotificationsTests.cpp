#include "platform/notifications/LocalNotifications.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Notifications;

namespace
{

const std::int64_t kStart = *TicksFromCivil(2024, 3, 5, 12, 0, 0);

class LocalNotificationsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Files::SetDataFolder(m_Temp.Path());
        SimulateRestart();
    }
    void TearDown() override
    {
        SimulateRestart();
        Files::SetDataFolder({});
    }

    static Channel AppChannel()
    {
        Channel c;
        c.id = "app";
        c.name = "App";
        c.description = "App notifications";
        return c;
    }
    static Notification At(int id, double minutesFromStart, std::string title = "T")
    {
        Notification n;
        n.id = id;
        n.channelId = "app";
        n.title = std::move(title);
        n.body = "body";
        n.smallIcon = "icon_0";
        n.largeIcon = "icon_1";
        n.deliveryUtcTicks = kStart + TimeSpan::FromMinutes(minutesFromStart).ticks;
        return n;
    }
    static std::vector<int> Ids(const std::vector<Notification>& v)
    {
        std::vector<int> ids;
        for (auto& n : v)
            ids.push_back(n.id);
        return ids;
    }

    Testing::TempFolder m_Temp;
    Clock::ScopedManualClock m_Clock{kStart};
    LogCapture m_Log;
};

} // namespace

TEST_F(LocalNotificationsTest, ScheduleSurvivesARestartAndWhatCameDueWhileClosedIsDelivered)
{
    Channel channel = AppChannel();
    channel.vibrationPattern = {0, 250, 250, 250};
    channel.style = ChannelStyle::None;
    channel.privacy = LockScreenVisibility::Secret;
    ASSERT_TRUE(RegisterChannel(channel));
    Notification soon = At(1, 10, "soon");
    soon.data = "payload";
    ASSERT_TRUE(Schedule(soon));
    ASSERT_TRUE(Schedule(At(2, 120, "later")));
    ASSERT_TRUE(Schedule(At(3, 5, "first")));
    EXPECT_EQ(Ids(Pending()), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(Files::Exists(StoreFile()));

    // The app is closed for half an hour.
    SimulateRestart();
    m_Clock->AdvanceSeconds(30 * 60);
    EXPECT_EQ(Channels(), std::vector<Channel>{channel});
    EXPECT_EQ(Ids(Delivered()), (std::vector<int>{3, 1}));
    EXPECT_EQ(Delivered()[1], soon);
    EXPECT_EQ(Ids(Pending()), (std::vector<int>{2}));

    // What was delivered is gone from the store as well.
    SimulateRestart();
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(Ids(Pending()), (std::vector<int>{2}));
}

TEST_F(LocalNotificationsTest, CancelReplaceAndRefusals)
{
    EXPECT_FALSE(Schedule(At(1, 10))) << "no channel registered yet";
    EXPECT_FALSE(RegisterChannel(Channel{}));
    ASSERT_TRUE(RegisterChannel(AppChannel()));
    ASSERT_TRUE(Schedule(At(1, 10, "old")));
    ASSERT_TRUE(Schedule(At(2, 20)));
    ASSERT_TRUE(Schedule(At(1, 30, "new")));
    EXPECT_EQ(Ids(Pending()), (std::vector<int>{2, 1}));
    EXPECT_EQ(Pending()[1].title, "new");

    EXPECT_TRUE(Cancel(2));
    EXPECT_FALSE(Cancel(2));
    EXPECT_EQ(Ids(Pending()), (std::vector<int>{1}));
    ASSERT_TRUE(Schedule(At(4, 40)));
    CancelAll();
    EXPECT_TRUE(Pending().empty());
    SimulateRestart();
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Channels().size(), 1u);
}

TEST_F(LocalNotificationsTest, DamagedStoreIsSetAsideAndTheScheduleStartsEmpty)
{
    ASSERT_TRUE(Files::WriteText(m_Temp.Path() / "local_notifications.json", "{\"pending\": 7"));
    EXPECT_TRUE(Pending().empty());
    EXPECT_TRUE(m_Log.Contains("damaged"));
    EXPECT_EQ(Files::ReadText(m_Temp.Path() / "local_notifications.json.corrupt"), "{\"pending\": 7");
    ASSERT_TRUE(RegisterChannel(AppChannel()));
    ASSERT_TRUE(Schedule(At(1, 10)));
    SimulateRestart();
    EXPECT_EQ(Ids(Pending()), (std::vector<int>{1}));
}

TEST_F(LocalNotificationsTest, ManagerDeliversDueNotificationsEachFrameAndOpeningRecordsTheLaunch)
{
    Engine engine;
    GameObject* object = GameObject::Create("Notifications");
    auto* manager = object->AddComponent<NotificationsManager>();
    EXPECT_EQ(manager->ScheduleNotification(At(1, 1)), -1);
    EXPECT_TRUE(m_Log.Contains("before the notifications manager was initialised"));
    EXPECT_FALSE(manager->Initialize({}));
    ASSERT_TRUE(manager->Initialize({AppChannel()}));

    Notification n = At(5, 1);
    n.channelId.clear(); // goes to the manager's first channel
    EXPECT_EQ(manager->ScheduleNotification(n), 5);
    EXPECT_EQ(Pending().at(0).channelId, "app");
    engine.Tick(0.02);
    EXPECT_TRUE(Delivered().empty());
    m_Clock->AdvanceSeconds(60);
    engine.Tick(0.02);
    EXPECT_EQ(Ids(Delivered()), (std::vector<int>{5}));
    EXPECT_TRUE(Pending().empty());

    EXPECT_FALSE(LaunchNotification());
    EXPECT_FALSE(OpenFromNotification(9));
    EXPECT_TRUE(OpenFromNotification(5));
    EXPECT_EQ(LaunchNotification()->id, 5);
}

TEST_F(LocalNotificationsTest, QueueModeHandsNotificationsOverWhenTheAppGoesToTheBackground)
{
    Engine engine;
    auto* manager = GameObject::Create("Notifications")->AddComponent<NotificationsManager>();
    ASSERT_TRUE(
        manager->Initialize({AppChannel()}, NotificationsManager::OperatingMode::QueueUntilBackground));
    manager->ScheduleNotification(At(1, 10));
    manager->ScheduleNotification(At(2, 20));
    manager->CancelNotification(2);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Ids(manager->PendingNotifications()), (std::vector<int>{1}));
    engine.SetApplicationFocus(false);
    EXPECT_EQ(Ids(Pending()), (std::vector<int>{1}));
    EXPECT_EQ(Ids(manager->PendingNotifications()), (std::vector<int>{1}));
}
