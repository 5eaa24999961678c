/*
 * Turns played time and time left into text and picks the moment a match ends. The functions keep
 * no state, and the float version goes through the milliseconds one, so both write the same text.
 */
#include "game/GameClock.h"

#include <cstdio>

#include "foundation/GameTime.h"
#include "foundation/SudokuUtils.h"

namespace Sudoku::GameClock
{

std::string FormatPlayedTimeMillis(std::int64_t milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    const std::int64_t total = milliseconds / 1000;
    // A day is 86400 s: 90061 s gives 1 day, then 90061 / 3600 % 24 = 1 hour, 1 minute and 1
    // second; shorter times go to the shared formatter.
    const std::int64_t days = total / 86400;
    if (days == 0)
        return GameTime::FormatPretty(milliseconds);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld:%02lld", static_cast<long long>(days),
                  static_cast<long long>(total / 3600 % 24), static_cast<long long>(total / 60 % 60),
                  static_cast<long long>(total % 60));
    return text;
}

std::string FormatPlayedTime(float seconds)
{
    return FormatPlayedTimeMillis(GameTime::FromSeconds(seconds).value());
}

Platform::DateTime Deadline(const DeadlineInputs& in)
{
    switch (in.kind)
    {
    case ChallengeType::REGULAR:
    case ChallengeType::DAILY:
        return Platform::DateTime::FromEpochMillis(in.expirationDate);
    case ChallengeType::CHAMPIONSHIP:
    {
        const std::int64_t start = in.playerStartDate != 0 ? in.playerStartDate : in.gameStartDate;
        // The minutes are widened to 64 bits before the multiplication, so a long limit cannot
        // overflow 32 bits.
        return Platform::DateTime::FromEpochMillis(start + std::int64_t{in.timeLimitMinutes} * 60000);
    }
    case ChallengeType::NONE:
    default:
        return Platform::DateTime::FromEpochMillis(in.endDate);
    }
}

std::string CountdownText(const Platform::DateTime& deadline, const Platform::DateTime& now)
{
    std::int64_t left = deadline.ticks - now.ticks;
    if (left < 0)
        left = 0;
    return SudokuUtils::PrettyPrintTimeSpan2(Platform::TimeSpan::FromTicks(left));
}

} // namespace Sudoku::GameClock
