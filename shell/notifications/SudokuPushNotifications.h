#pragma once
// The local reminders the app leaves while it is in the background.
//
// The application root calls ReschedulePushNotifications(false) when the app
// loses focus and (true) when it regains it:
//   1. log "ReschedulePushNotifications";
//   2. no consent, or the profile's "Setting_Notifications" off: stop, with
//      nothing cancelled (the settings screen cancels when it turns off);
//   3. log "CancelAllLocalNotifications" and cancel every reminder;
//   4. regained focus: stop;
//   5. DailyChallenge at 09:00 local, seven days from today;
//   6. FreeDiceRolls at 09:00 local, thirty days from today;
//   7. the season's start and end as the backend's match system has them
//      (zero until its rules reply arrived, always offline): either zero or
//      below, stop. The raw UTC values are tested before any conversion,
//      so an absent season never turns into a date of year 1;
//   8. the profile's "last_championship_entered_time" (UTC ticks) zero or
//      below (never entered): stop;
//   9. entered before this season started: SeasonNew at 18:00 local two days
//      after the start; else SeasonOver ten minutes after the end;
//  10. SeasonAlmostOver at 18:00 local three days before the end, only
//      while that is still ahead.
// Sums are local wall-clock sums; the notification controller turns each
// into UTC at that date's own offset (so 09:00 stays 09:00 across a change
// of summer time). A time already past is handed over unchanged.
//
// Each reminder's texts are the terms "Push Notifications/Text/Push/" +
// kind + "Title" / "Body" (assets/localisation/notifications.csv); its id
// is the kind's value. Log channel "SudokuPushNotifications".

#include "platform/services/DateTime.h"

#include <functional>
#include <string>

namespace Sudoku
{

class SudokuPushNotifications
{
  public:
    static constexpr const char* kChannel = "SudokuPushNotifications";
    static constexpr const char* kTermPrefix = "Push Notifications/Text/Push/";
    static constexpr const char* kDateFormat = "dd/MM/yyyy HH:mm:ss zzz";

    enum class ELocalPushNotifications : int
    {
        DailyChallenge = 0,
        SeasonOver = 1,
        SeasonAlmostOver = 2,
        SeasonNew = 3,
        FreeDiceRolls = 4
    };
    static std::string ToString(ELocalPushNotifications kind);
    static std::string TitleTerm(ELocalPushNotifications kind);
    static std::string BodyTerm(ELocalPushNotifications kind);

    static void ReschedulePushNotifications(bool applicationResumed);
    // Schedules one reminder at a local time (the group is not used).
    static void Notification(ELocalPushNotifications kind, const Platform::DateTime& time, int group = 0);
    // The same calendar day at 00:00:00, same kind.
    static Platform::DateTime StartOfDay(const Platform::DateTime& date);

    // Where the season's start and end (UTC) come from: by default the
    // application root's backend facade (zero without one). nullptr
    // restores the default.
    struct Season
    {
        Platform::DateTime start;
        Platform::DateTime end;
    };
    using SeasonSource = std::function<Season()>;
    static void SetSeasonSource(SeasonSource source);
};

} // namespace Sudoku
