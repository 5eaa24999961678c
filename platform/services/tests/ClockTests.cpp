/*
 * Checks the tick arithmetic, the ISO date parser, the local offset taken from the time zone, and
 * the manual clock. Tests that depend on a zone set the process-wide TZ variable through
 * ScopedTimeZone, so they must not run beside other threads that read the environment.
 */
#include "platform/services/Clock.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
// Sets TZ for one test and restores it.
class ScopedTimeZone
{
  public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TZ"))
            m_Old = old;
        ::setenv("TZ", zone, 1);
    }
    // A variable that was not set before is removed again rather than left empty. Nested objects
    // unwind in reverse order, so the inner one brings back the outer zone first.
    ~ScopedTimeZone()
    {
        if (m_Old)
            ::setenv("TZ", m_Old->c_str(), 1);
        else
            ::unsetenv("TZ");
    }

  private:
    std::optional<std::string> m_Old;
};
} // namespace

TEST(DateTimeTicks, EpochAndCalendarConversions)
{
    EXPECT_EQ(TicksFromCivil(1970, 1, 1), kUnixEpochTicks);
    EXPECT_EQ(TicksFromCivil(1, 1, 1), 0);
    // A millisecond is 10,000 ticks, so the last whole millisecond lies 9,999 ticks below the
    // largest value.
    EXPECT_EQ(TicksFromCivil(9999, 12, 31, 23, 59, 59, 999), kMaxTicks - 9999);
    EXPECT_EQ(EpochMillisFromTicks(kUnixEpochTicks), 0);
    EXPECT_EQ(TicksFromEpochMillis(0), kUnixEpochTicks);
    // 2024-03-05 14:07:09.123 UTC is 1709647629123 ms after the epoch.
    const std::int64_t t = *TicksFromCivil(2024, 3, 5, 14, 7, 9, 123);
    EXPECT_EQ(EpochMillisFromTicks(t), 1709647629123);
    EXPECT_EQ(TicksFromEpochMillis(1709647629123), t);
    EXPECT_EQ(EpochMillisFromTicks(t + 9999), 1709647629123);   // sub-millisecond dropped
    EXPECT_EQ(EpochMillisFromTicks(kUnixEpochTicks - 9999), 0); // toward zero before the epoch too

    const CivilTime c = CivilFromTicks(t + 4567);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 14);
    EXPECT_EQ(c.minute, 7);
    EXPECT_EQ(c.second, 9);
    // The fraction counts ticks within the second: 123 ms are 1,230,000, plus the 4,567 added
    // above.
    EXPECT_EQ(c.fraction, 1234567);
    EXPECT_EQ(DayOfWeek(t), 2); // a Tuesday
    // January's 31 days, 29 in the leap-year February, and 5 in March make 65.
    EXPECT_EQ(DayOfYear(t), 65);
    EXPECT_EQ(CivilFromTicks(*TicksFromCivil(2000, 2, 29)).day, 29);
    // Dates that do not exist give an empty result and are not carried over into the next month or
    // year.
    EXPECT_FALSE(TicksFromCivil(2023, 2, 29));
    EXPECT_FALSE(TicksFromCivil(2024, 13, 1));
    EXPECT_FALSE(TicksFromCivil(0, 1, 1));

    // The parts of a negative span each carry the sign and are cut toward zero: minus one day,
    // three hours, four minutes and five seconds gives -1, -3 and -5, not -2 days with a positive
    // rest.
    const TimeSpan span = TimeSpan::FromTicks(
        -(1 * kTicksPerDay + 3 * kTicksPerHour + 4 * kTicksPerMinute + 5 * kTicksPerSecond));
    EXPECT_EQ(span.Days(), -1);
    EXPECT_EQ(span.Hours(), -3);
    EXPECT_EQ(span.Seconds(), -5);
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).ticks, 15'000'000);
}

TEST(DateTimeTicks, ParsesIsoDates)
{
    auto plain = ParseIsoDateTime("2024-03-05T14:07:09.5");
    ASSERT_TRUE(plain);
    // The digits after the point are a decimal fraction: ".5" is 500 ms, not 5.
    EXPECT_EQ(plain->ticks, *TicksFromCivil(2024, 3, 5, 14, 7, 9, 500));
    // A text without a zone has no offset at all, which differs from the offset 0 that "Z" gives
    // below.
    EXPECT_FALSE(plain->offset);
    auto zoned = ParseIsoDateTime("2024-03-05 14:07:09+02:00");
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->offset, 2 * kTicksPerHour);
    EXPECT_EQ(ParseIsoDateTime("2024-03-05T14:07Z")->offset, 0);
    EXPECT_EQ(ParseIsoDateTime("2024-03-05")->ticks, *TicksFromCivil(2024, 3, 5));
    // Refused are the empty text, unpadded fields, an impossible day or hour, an offset sign
    // without digits, plain words, and trailing text.
    for (const char* bad : {"", "2024-3-5", "2024-02-30", "2024-03-05T25:00", "2024-03-05T10:00:00+",
                            "yesterday", "2024-03-05T10:00:00 junk"})
        EXPECT_FALSE(ParseIsoDateTime(bad)) << bad;
}

TEST(Clock, LocalOffsetFollowsTheZoneAndItsSummerTime)
{
    ScopedTimeZone zone("Europe/Berlin");
    const std::int64_t winter = *TicksFromCivil(2024, 1, 15, 12, 0, 0);
    const std::int64_t summer = *TicksFromCivil(2024, 7, 15, 12, 0, 0);
    EXPECT_EQ(Clock::LocalOffsetAt(winter), 1 * kTicksPerHour);
    EXPECT_EQ(Clock::LocalOffsetAt(summer), 2 * kTicksPerHour);
    EXPECT_EQ(Clock::UtcToLocal(summer), summer + 2 * kTicksPerHour);
    // 14:00 in Berlin summer time goes back to 12:00 UTC, undoing the line before.
    EXPECT_EQ(Clock::LocalToUtc(summer + 2 * kTicksPerHour), summer);
    // 02:30 on 2024-03-31 does not exist in Berlin: the winter offset is used.
    EXPECT_EQ(Clock::LocalToUtc(*TicksFromCivil(2024, 3, 31, 2, 30, 0)),
              *TicksFromCivil(2024, 3, 31, 1, 30, 0));
    // The epoch in a zone west of UTC.
    ScopedTimeZone ny("America/New_York");
    // New York is five hours behind UTC at the epoch, so the local value falls before 1970 and its
    // milliseconds are negative.
    EXPECT_EQ(Clock::UtcToLocal(kUnixEpochTicks), kUnixEpochTicks - 5 * kTicksPerHour);
    EXPECT_EQ(EpochMillisFromTicks(Clock::UtcToLocal(kUnixEpochTicks)), -5 * 3600 * 1000);
}

TEST(Clock, ManualClockDrivesEveryNow)
{
    const std::int64_t start = *TicksFromCivil(2024, 3, 5, 23, 30, 0);
    {
        ScopedTimeZone zone("UTC");
        Clock::ScopedManualClock clock(start);
        EXPECT_EQ(Clock::UtcNowTicks(), start);
        EXPECT_EQ(Clock::EpochMillisNow(), EpochMillisFromTicks(start));
        // Local time equals UTC here because TZ is UTC and no offset has been set on the clock
        // yet.
        EXPECT_EQ(Clock::LocalNowTicks(), start);
        EXPECT_EQ(Clock::SteadyNanos(), 0);
        clock->AdvanceSeconds(2.5);
        // 2.5 s at 10,000,000 ticks a second are 25,000,000 ticks. One advance moves the wall
        // clock and the steady clock together.
        EXPECT_EQ(Clock::UtcNowTicks(), start + 25'000'000);
        EXPECT_EQ(Clock::SteadySeconds(), 2.5);
        clock->SetLocalOffset(kTicksPerHour);
        EXPECT_EQ(Clock::Now().Day(), 6); // 00:30 local on the next day
        EXPECT_EQ(Clock::Now().kind, DateKind::Local);
        EXPECT_EQ(Clock::UtcNow().kind, DateKind::Utc);
    }
    EXPECT_GT(Clock::UtcNowTicks(), *TicksFromCivil(2025, 1, 1)); // the system clock is back
}
