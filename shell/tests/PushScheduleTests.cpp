// The local reminders scheduled on focus loss (the zone fixed to
// Europe/Berlin, the clock set by hand) and the remote-push handler.

#include "shell/notifications/RemotePushNotificationHandler.h"
#include "shell/notifications/SudokuPushNotifications.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/CoroutineExecutor.h"
#include "foundation/EventNames.h"
#include "foundation/PushNotificationController.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/notifications/RemotePush.h"
#include "platform/services/Clock.h"
#include "platform/services/Http.h"
#include "platform/services/Json.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "shell/consent/GDPRController.h"
#include "shell/tests/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace Sudoku;
using Platform::DateKind;
using Platform::DateTime;
using Platform::TimeSpan;
using Kind = SudokuPushNotifications::ELocalPushNotifications;
using Zel::PushNotifications::PushNotificationController;
namespace Notifications = Platform::Notifications;

namespace
{

// Builds a UTC time from civil parts. The result of FromCivil is dereferenced unchecked, so the
// arguments must form a real date.
DateTime Utc(int y, int mo, int d, int h, int mi = 0)
{
    return *DateTime::FromCivil(y, mo, d, h, mi, 0, 0, DateKind::Utc);
}

// Runs the reminder code against a hand-set clock, a fixed time zone and a season that each test
// can replace. A test states local wall-clock rules and checks them as UTC instants, which is why
// both the zone and the clock have to be pinned.
class Reminders : public Testing::ShellTest<PushNotificationController, Zel::Utils::CoroutineExecutor>
{
  protected:
    // The zone is set before the base SetUp and before the clock is installed, so no later step
    // here runs under the host's zone. The consent value is likewise stored before GDPRController
    // is created and initialised.
    void SetUp() override
    {
        // The old value is copied into a string because the pointer from getenv may be invalidated
        // by the setenv below. An empty optional means the variable was unset, which TearDown has
        // to tell apart from an empty value.
        const char* tz = std::getenv("TZ");
        m_OldTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "Europe/Berlin", 1);
        ShellTest::SetUp();
        Notifications::SimulateRestart();
        // Monday 5 October 2026, 14:00 in Berlin (summer time).
        m_Clock = std::make_shared<Platform::Clock::ManualClock>(Utc(2026, 10, 5, 12).ticks);
        Platform::Clock::SetSource(m_Clock);
        Platform::Prefs::SetInt(GDPRController::kUserConsentKey, 1);
        Platform::GameObject* root = Platform::GameObject::Create("Root");
        m_Store = root->AddComponent<Database>();
        m_Store->Init();
        m_Consent = root->AddComponent<GDPRController>();
        m_Consent->Init();
        PushNotificationController::Instance()->Init({});
        // The lambda reads m_Season when it is called, so a test changes the season just by
        // assigning the member. It captures the fixture, so it must not outlive it.
        SudokuPushNotifications::SetSeasonSource([this] { return m_Season; });
    }
    void TearDown() override
    {
        // Drops the lambda that points at this fixture before the fixture is destroyed.
        SudokuPushNotifications::SetSeasonSource(nullptr);
        Notifications::CancelAll();
        ShellTest::TearDown();
        GamePlayerProfile::ResetInstance();
        // The manual clock stays installed through the base TearDown and the profile reset, and
        // only then is the source cleared. The zone goes back last.
        Platform::Clock::SetSource(nullptr);
        if (m_OldTz)
            setenv("TZ", m_OldTz->c_str(), 1);
        else
            unsetenv("TZ");
    }

    // The pending reminders as (id, UTC delivery).
    static std::vector<std::pair<int, DateTime>> Pending()
    {
        // Sorted by id, so a test can compare the whole list without depending on the order in
        // which reminders were scheduled.
        std::vector<std::pair<int, DateTime>> out;
        for (const Notifications::Notification& n : Notifications::Pending())
            out.emplace_back(n.id, n.deliveryTime());
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
        return out;
    }
    // Looks a reminder up by its enum value, which is also its notification id. An empty result
    // means none is pending, so comparing with an empty optional checks that the reminder was not
    // scheduled.
    static std::optional<DateTime> At(Kind kind)
    {
        for (auto& [id, when] : Pending())
            if (id == static_cast<int>(kind))
                return when;
        return std::nullopt;
    }
    void EnteredChampionshipAt(const DateTime& utc)
    {
        GamePlayerProfile::Instance()->SetLastChampionshipEnteredTime(utc.ticks);
    }

    std::shared_ptr<Platform::Clock::ManualClock> m_Clock;
    Database* m_Store = nullptr;
    GDPRController* m_Consent = nullptr;
    SudokuPushNotifications::Season m_Season;
    std::optional<std::string> m_OldTz;
};

} // namespace

// Both reminders are fixed to 09:00 on the wall clock, not to a number of elapsed hours. Adding 30
// times 24 hours to 12 October style summer offsets would land on 07:00 UTC in November, which is
// 08:00 in Berlin; the expected 08:00 UTC is 09:00 there.
TEST_F(Reminders, FocusLostOnAMondaySchedulesTheDailyAndDiceRemindersAtNineLocalAcrossTheClockChange)
{
    Platform::LogCapture log;
    // The argument is the focus state: false means focus was lost and reminders are scheduled,
    // true means it came back.
    SudokuPushNotifications::ReschedulePushNotifications(false);
    // Next Monday 09:00 summer time (07:00 UTC); thirty days on, after the
    // change back to winter time, 09:00 is 08:00 UTC.
    EXPECT_EQ(Pending(),
              (std::vector<std::pair<int, DateTime>>{{0, Utc(2026, 10, 12, 7)}, {4, Utc(2026, 11, 4, 8)}}));
    EXPECT_TRUE(log.Contains("[SudokuPushNotifications] ReschedulePushNotifications"));
    EXPECT_TRUE(log.Contains("[SudokuPushNotifications] CancelAllLocalNotifications"));
    // The log writes the day first and gives the offset valid on the delivery date, so the two
    // lines differ (+02:00 and +01:00) although both come from one call.
    EXPECT_TRUE(log.Contains("Scheduling DailyChallenge at 12/10/2026 09:00:00 +02:00"));
    EXPECT_TRUE(log.Contains("Scheduling FreeDiceRolls at 04/11/2026 09:00:00 +01:00"));
    // This is the platform's own list, not the fixture's sorted one, so front() being the daily
    // reminder also relies on the order that list keeps.
    const auto pending = Notifications::Pending();
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front().channelId, PushNotificationController::kChannelId);
    EXPECT_EQ(pending.front().title, "New daily challenges");
    EXPECT_FALSE(pending.front().body.empty());
}

// Each row pairs a season and a last entry time with the three season reminders they should give.
// An entry before the start yields the new-season reminder, an entry after it yields the
// season-over one, and with no season data or no entry at all none of the three appears.
TEST_F(Reminders, TheSeasonDecidesTheSeasonReminders)
{
    struct Case
    {
        const char* name;
        DateTime start, end;                                       // UTC; zero: no season data
        std::optional<DateTime> entered;                           // UTC; none: never entered
        std::optional<DateTime> seasonNew, seasonOver, almostOver; // UTC
    };
    // The season runs from Sunday 4 October 00:00 to Sunday 11 October
    // 00:00 local; now is Monday 5 October 14:00 local.
    const DateTime s = Utc(2026, 10, 3, 22), e = Utc(2026, 10, 10, 22);
    // Worked in local time for "entered last season": the start, 4 October, plus two days at 18:00
    // is 6 October 16:00 UTC, and the end, 11 October, less three days at 18:00 is 8 October 16:00
    // UTC. The season-over time is the end plus ten minutes, so 22:00 UTC becomes 22:10.
    const Case cases[] = {
        {"no season data", DateTime{}, DateTime{}, Utc(2026, 9, 1, 10), {}, {}, {}},
        {"never entered", s, e, std::nullopt, {}, {}, {}},
        // 18:00 local two days after the start; 18:00 three days before the
        // season's last day.
        {"entered last season", s, e, Utc(2026, 9, 30, 10), Utc(2026, 10, 6, 16), {}, Utc(2026, 10, 8, 16)},
        {"entered this season",
         s,
         e,
         Utc(2026, 10, 4, 10),
         {},
         Utc(2026, 10, 10, 22, 10),
         Utc(2026, 10, 8, 16)},
        // Under three days before the end: no almost-over reminder.
        {"season ends in two days",
         Utc(2026, 9, 30, 22),
         Utc(2026, 10, 6, 22),
         Utc(2026, 10, 1, 9),
         {},
         Utc(2026, 10, 6, 22, 10),
         {}},
        // A new-season time already past is handed over as it is.
        {"new season long started",
         Utc(2026, 9, 28, 22),
         Utc(2026, 10, 12, 22),
         Utc(2026, 9, 20, 10),
         Utc(2026, 10, 1, 16),
         {},
         Utc(2026, 10, 10, 16)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty list, so whatever At finds was scheduled by this row's
        // call.
        Notifications::CancelAll();
        m_Season = {c.start, c.end};
        // Zero ticks stand for a player who has never entered a championship.
        GamePlayerProfile::Instance()->SetLastChampionshipEnteredTime(c.entered ? c.entered->ticks : 0);
        SudokuPushNotifications::ReschedulePushNotifications(false);
        // The daily and dice reminders do not depend on the season, so they must be there in every
        // row.
        EXPECT_TRUE(At(Kind::DailyChallenge).has_value());
        EXPECT_TRUE(At(Kind::FreeDiceRolls).has_value());
        EXPECT_EQ(At(Kind::SeasonNew), c.seasonNew);
        EXPECT_EQ(At(Kind::SeasonOver), c.seasonOver);
        EXPECT_EQ(At(Kind::SeasonAlmostOver), c.almostOver);
    }
}

TEST_F(Reminders, WinterDatesLogTheirOwnOffset)
{
    // Monday 7 December, 14:00 in Berlin. The next Monday at 09:00 is in winter time, so it is
    // 08:00 UTC and is logged with +01:00.
    m_Clock->SetUtcTicks(Utc(2026, 12, 7, 13).ticks);
    Platform::LogCapture log;
    SudokuPushNotifications::ReschedulePushNotifications(false);
    EXPECT_TRUE(log.Contains("Scheduling DailyChallenge at 14/12/2026 09:00:00 +01:00"));
    EXPECT_EQ(At(Kind::DailyChallenge), Utc(2026, 12, 14, 8));
}

TEST_F(Reminders, RegainingFocusCancelsWithoutSchedulingAgain)
{
    SudokuPushNotifications::ReschedulePushNotifications(false);
    // Makes sure there is something to cancel, otherwise the empty list below would prove nothing.
    ASSERT_EQ(Pending().size(), 2u);
    SudokuPushNotifications::ReschedulePushNotifications(true);
    EXPECT_TRUE(Pending().empty());
}

// Either condition alone must stop the call before it touches the list, so reminders already
// pending stay as they are.
TEST_F(Reminders, WithoutConsentOrWithTheSwitchOffNothingIsScheduledOrCancelled)
{
    SudokuPushNotifications::ReschedulePushNotifications(false);
    const auto before = Pending();
    ASSERT_EQ(before.size(), 2u);
    // A day later the thirty-day reminder would fall on 5 November instead of 4 November, so an
    // unchanged list shows that nothing was rescheduled with the same contents.
    m_Clock->Advance(TimeSpan::FromDays(1));
    // The two passes block one condition at a time: first consent is missing while the switch is
    // on, then consent is given while the switch is off.
    for (bool consent : {false, true})
    {
        SCOPED_TRACE(consent ? "switch off" : "no consent");
        m_Consent->SetUserConsent(consent);
        GamePlayerProfile::Instance()->SetPushNotificationsEnabled(!consent);
        Platform::LogCapture log;
        SudokuPushNotifications::ReschedulePushNotifications(false);
        SudokuPushNotifications::ReschedulePushNotifications(true);
        EXPECT_EQ(Pending(), before);
        // The entry line is still logged while the cancel line is not, which places the early
        // return between the two.
        EXPECT_TRUE(log.Contains("ReschedulePushNotifications"));
        EXPECT_FALSE(log.Contains("CancelAllLocalNotifications"));
    }
}

namespace
{
// Runs the remote-push handler against the in-process push service and a local HTTP handler, with
// a store that supplies the player.
class RemotePushHandler : public Testing::ShellTest<PushNotificationController>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Platform::RemotePush::ResetForTests();
        // Both settings are in place before a test creates its handler. The tests look for this id
        // again, once as absent from the log and once in the request body.
        Platform::Settings::Set("push.applicationId", "11111111-2222-4333-8444-555555555555");
        Platform::Settings::Set("push.playerUpdateEndpoint", "http://push.emulator.test/players/");
        m_Store = Platform::GameObject::Create("Store")->AddComponent<Database>();
        m_Store->Init();
    }
    void TearDown() override
    {
        // The HTTP handler, the push service and the settings are shared beyond one test, so each
        // is put back here.
        Platform::Http::SetLocalHandler("push.emulator.test", nullptr);
        Platform::RemotePush::ResetForTests();
        Platform::Settings::ResetForTests();
        ShellTest::TearDown();
        GamePlayerProfile::ResetInstance();
    }
    Database* m_Store = nullptr;
};
} // namespace

TEST_F(RemotePushHandler, InitStartsTheServiceAndEachLoginGivesItThePlayersBackendId)
{
    Platform::LogCapture log;
    // The controller gets the handler as a shared pointer, and the test keeps its own to call
    // DisableNotifications directly later on.
    auto handler = std::make_shared<RemotePushNotificationHandler>();
    PushNotificationController::Instance()->Init({handler});
    EXPECT_TRUE(Platform::RemotePush::IsInitialised());
    EXPECT_EQ(Platform::RemotePush::logLevel(), Platform::RemotePush::LogLevel::Info);
    EXPECT_EQ(Platform::RemotePush::visualLevel(), Platform::RemotePush::LogLevel::None);
    EXPECT_EQ(Platform::RemotePush::inFocusDisplaying(), Platform::RemotePush::DisplayType::Notification);
    EXPECT_TRUE(log.Contains("[RemotePushNotificationHandler] Init"));
    EXPECT_TRUE(log.Contains("[RemotePushNotificationHandler] _OnLoggedIn"));
    // The application id must not be written to the log.
    EXPECT_FALSE(log.Contains("11111111-2222-4333-8444-555555555555"));

    // The store's local player (offline: its placeholder record).
    m_Bus->SendEvent(EventNames::ServiceProviderAuthenticated);
    EXPECT_TRUE(log.Contains("[RemotePushNotificationHandler] _SetExternalId"));
    ASSERT_NE(m_Store->GetUser(), nullptr);
    EXPECT_EQ(Platform::RemotePush::externalUserId(), m_Store->GetUser()->id());

    // The profile and the stored user are given the same id before the second login event, so that
    // login has a different player to report.
    GamePlayerProfile::Instance()->SetUserId("player-7");
    auto user = std::make_shared<User>();
    user->SetId("player-7");
    m_Store->UpdateUser(user);
    // Cleared so that the counts below cover only the second login and what follows it.
    log.Clear();
    m_Bus->SendEvent(EventNames::ServiceProviderAuthenticated);
    EXPECT_EQ(Platform::RemotePush::externalUserId(), "player-7");
    EXPECT_TRUE(log.Contains("_SetExternalId, id: player-7"));
    EXPECT_EQ(log.Count("_SetExternalId, id:"), 1u) << "one handler, one listener";

    // Arriving and opened notifications are only logged; the two provider
    // slots warn and return.
    ASSERT_TRUE(Platform::RemotePush::Deliver({"Nudge", "Ana nudged you", "", {}}));
    ASSERT_TRUE(Platform::RemotePush::Open({"Nudge", "Ana nudged you", "", {}}));
    EXPECT_TRUE(log.Contains("HandleNotificationReceived: Ana nudged you"));
    EXPECT_TRUE(log.Contains("displayType: Notification"));
    EXPECT_TRUE(log.Contains("HandleNotificationOpened: Ana nudged you"));
    EXPECT_NO_THROW(PushNotificationController::Instance()->OnProviderInitialised("FB"));
    EXPECT_NO_THROW(handler->DisableNotifications());
    // One warning comes from OnProviderInitialised, reached through the controller, and one from
    // DisableNotifications.
    EXPECT_EQ(log.Count("is not implemented"), 2u);
}

TEST_F(RemotePushHandler, TheLanguageUpdateEncodesTheIdAndWarnsOnARefusal)
{
    // Stays empty unless a request arrives. The handler below writes to it by reference, so the
    // request has to finish before this test body ends.
    std::optional<Platform::Http::Request> seen;
    Platform::Http::SetLocalHandler("push.emulator.test",
                                    [&seen](const Platform::Http::Request& r)
                                    {
                                        seen = r;
                                        Platform::Http::Response reply;
                                        reply.status = 400;
                                        reply.body = Platform::ToBytes("no such player");
                                        return reply;
                                    });
    Platform::LogCapture log;
    RemotePushNotificationHandler handler;
    // The id holds characters with a meaning in a URL. Space, slash and question mark become %20,
    // %2F and %3F while the dots stay, so the whole id remains one path segment and cannot climb
    // to another path or start a query.
    handler.SetUserLanguage("a b/../c?d");
    // The request is allowed to finish and Poll is run before any check, because the captured
    // request and the logged refusal both depend on it.
    ASSERT_TRUE(Platform::Http::WaitIdle(10));
    Platform::Http::Poll();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->method, "PUT");
    EXPECT_EQ(seen->url, "http://push.emulator.test/players/a%20b%2F..%2Fc%3Fd");
    std::optional<Platform::Json> body = Platform::TryParseJson(Platform::ToText(seen->body));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(Platform::JsonGetString(*body, "app_id"), "11111111-2222-4333-8444-555555555555");
    const std::string language = Platform::JsonGetString(*body, "language");
    EXPECT_FALSE(language.empty());
    // Only the bare language is sent, without a region: a form such as "en", not "en-GB".
    EXPECT_EQ(language.find('-'), std::string::npos);
    EXPECT_TRUE(log.Contains("unable to set language: no such player"));
}
