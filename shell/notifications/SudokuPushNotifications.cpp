/*
 * Cancels the pending local reminders and schedules a fresh set from today's date, the season's
 * dates and the player's last championship entry. ReschedulePushNotifications decides which kinds
 * apply and when, and passes each to Notification, which fetches the localised texts and hands the
 * reminder to the push controller under the kind's numeric value. The season comes through one
 * replaceable function kept in a static, so SetSeasonSource affects only reschedules that run
 * after it.
 */
#include "shell/notifications/SudokuPushNotifications.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/M.h"
#include "foundation/PushNotificationController.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "shell/AppController.h"
#include "shell/consent/GDPRController.h"

namespace Sudoku
{

using Platform::DateKind;
using Platform::DateTime;
using Platform::TimeSpan;
using Zel::Debugging::M;
using Kind = SudokuPushNotifications::ELocalPushNotifications;

namespace
{
// A static local, built on first use, so code running during start-up can set the source whatever
// the initialisation order of other statics.
SudokuPushNotifications::SeasonSource& Source()
{
    static SudokuPushNotifications::SeasonSource s_Source;
    return s_Source;
}

SudokuPushNotifications::Season CurrentSeason()
{
    if (Source())
        return Source()();
    IServiceProvider* facade = AppController::CurrentBackend();
    IMatchSystem* matches = facade ? facade->MatchSystem() : nullptr;
    if (!matches)
        return {};
    return {matches->SeasonStartDate(), matches->SeasonEndDate()};
}

// A UTC (or unspecified) date as local wall-clock time.
DateTime Local(const DateTime& date)
{
    // An unspecified date is treated as UTC; one already local passes through, so it is never
    // shifted twice.
    return date.kind == DateKind::Local ? date : Platform::Clock::ToLocal(date);
}

bool NotificationsAllowed()
{
    if (!GDPRController::HasUserConsent())
        return false;
    // The database is checked before the profile is asked for. With no profile yet, consent alone
    // decides and reminders are allowed.
    GamePlayerProfile* profile = Database::Instance() ? GamePlayerProfile::Instance() : nullptr;
    return !profile || profile->GetBool(GamePlayerProfile::kSettingNotifications, true);
}
} // namespace

std::string SudokuPushNotifications::ToString(ELocalPushNotifications kind)
{
    switch (kind)
    {
    case Kind::DailyChallenge:
        return "DailyChallenge";
    case Kind::SeasonOver:
        return "SeasonOver";
    case Kind::SeasonAlmostOver:
        return "SeasonAlmostOver";
    case Kind::SeasonNew:
        return "SeasonNew";
    case Kind::FreeDiceRolls:
        return "FreeDiceRolls";
    }
    // A value outside the enum yields its number, so the terms built from it still differ by kind.
    return std::to_string(static_cast<int>(kind));
}

std::string SudokuPushNotifications::TitleTerm(ELocalPushNotifications kind)
{
    return kTermPrefix + ToString(kind) + "Title";
}

std::string SudokuPushNotifications::BodyTerm(ELocalPushNotifications kind)
{
    return kTermPrefix + ToString(kind) + "Body";
}

void SudokuPushNotifications::SetSeasonSource(SeasonSource source)
{
    Source() = std::move(source);
}

DateTime SudokuPushNotifications::StartOfDay(const DateTime& date)
{
    return date.Date();
}

void SudokuPushNotifications::ReschedulePushNotifications(bool applicationResumed)
{
    M::Log(kChannel, "ReschedulePushNotifications");
    if (!NotificationsAllowed())
        return;

    M::Log(kChannel, "CancelAllLocalNotifications");
    auto* push = Zel::PushNotifications::PushNotificationController::Instance();
    if (push)
        push->CancelAllLocalNotifications();
    if (applicationResumed)
        return;

    const DateTime now = Platform::Clock::Now();
    const DateTime today = StartOfDay(now);
    // Both sums start at midnight, so the hour of leaving the app does not matter: leaving on 10
    // March at 15:30 gives 17 March at 09:00.
    Notification(Kind::DailyChallenge, today + TimeSpan::FromDays(7) + TimeSpan::FromHours(9));
    Notification(Kind::FreeDiceRolls, today + TimeSpan::FromDays(30) + TimeSpan::FromHours(9));

    const Season season = CurrentSeason();
    if (season.start.ticks <= 0 || season.end.ticks <= 0)
        return;
    GamePlayerProfile* profile = Database::Instance() ? GamePlayerProfile::Instance() : nullptr;
    const std::int64_t lastEntry = profile ? profile->lastChampionshipEnteredTime() : 0;
    if (lastEntry <= 0)
        return;

    const DateTime start = Local(season.start);
    const DateTime end = Local(season.end);
    const DateTime entered = Local(DateTime{lastEntry, DateKind::Utc});
    // An entry at the exact start counts as this season's. For SeasonNew, a start on the 1st at
    // 22:00 becomes the 3rd at 22:00, then midnight, then the 3rd at 18:00.
    if (entered < start)
        Notification(Kind::SeasonNew, StartOfDay(start + TimeSpan::FromDays(2)) + TimeSpan::FromHours(18));
    else
        Notification(Kind::SeasonOver, end + TimeSpan::FromMinutes(10));

    // An end on the 20th at 01:00 gives the 17th at 18:00, so the lead is two days and seven hours
    // here, not a full three days.
    const DateTime almostOver = StartOfDay(end - TimeSpan::FromDays(3)) + TimeSpan::FromHours(18);
    if (now < almostOver)
        Notification(Kind::SeasonAlmostOver, almostOver);
}

void SudokuPushNotifications::Notification(ELocalPushNotifications kind, const DateTime& time, int /*group*/)
{
    // The texts are fixed in the language current at scheduling; a later language change shows
    // only after the next reschedule.
    const std::string title = SudokuUtils::GetLocalization(TitleTerm(kind));
    const std::string body = SudokuUtils::GetLocalization(BodyTerm(kind));
    M::LogF(kChannel, "Scheduling {0} at {1}", ToString(kind),
            Platform::Strings::FormatDate(time, kDateFormat));
    if (auto* push = Zel::PushNotifications::PushNotificationController::Instance())
        push->ScheduleLocalNotification(static_cast<int>(kind), time, title, body);
}

} // namespace Sudoku
