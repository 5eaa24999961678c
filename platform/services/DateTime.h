#pragma once
// Dates as 64-bit ticks: 100-nanosecond units since 0001-01-01 00:00 of the
// proleptic Gregorian calendar (the Unix epoch is 621355968000000000 ticks).
// DateTime and TimeSpan are small value types over a tick count, with the
// calendar arithmetic the app's texts and records need. No time zones here:
// see Clock.h for UTC/local conversion.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform
{

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999

// Milliseconds since 1970-01-01 00:00 of a tick count; the sub-millisecond
// part is dropped toward zero.
constexpr std::int64_t EpochMillisFromTicks(std::int64_t ticks)
{
    return (ticks - kUnixEpochTicks) / kTicksPerMillisecond;
}
constexpr std::int64_t TicksFromEpochMillis(std::int64_t millis)
{
    return kUnixEpochTicks + millis * kTicksPerMillisecond;
}

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// A broken-down date and time.
struct CivilTime
{
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t fraction = 0; // ticks within the second, 0..9999999
};

// The calendar fields of a tick count (clamped to 0..kMaxTicks).
CivilTime CivilFromTicks(std::int64_t ticks);
// The tick count of calendar fields; std::nullopt when a field is out of
// range (month 13, 30 February, year 0 or 10000, ...).
std::optional<std::int64_t> TicksFromCivil(const CivilTime& civil);
std::optional<std::int64_t> TicksFromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0);

// 0 = Sunday .. 6 = Saturday.
int DayOfWeek(std::int64_t ticks);
// 1..366.
int DayOfYear(std::int64_t ticks);

enum class DateKind : std::uint8_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2
};

// A length of time in ticks. Components truncate toward zero, so a negative
// span has negative components.
struct TimeSpan
{
    std::int64_t ticks = 0;

    static constexpr TimeSpan FromTicks(std::int64_t t) { return TimeSpan{t}; }
    static TimeSpan FromMilliseconds(double ms);
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMinutes(double m);
    static TimeSpan FromHours(double h);
    static TimeSpan FromDays(double d);

    constexpr int Days() const { return static_cast<int>(ticks / kTicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks / kTicksPerMillisecond % 1000); }
    constexpr double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks) / kTicksPerMillisecond; }

    constexpr TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    constexpr TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    constexpr TimeSpan operator-() const { return {-ticks}; }
    constexpr auto operator<=>(const TimeSpan&) const = default;
};

// A point in time with its kind. Comparisons look at the ticks only.
struct DateTime
{
    std::int64_t ticks = 0;
    DateKind kind = DateKind::Unspecified;

    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0,
                                             DateKind kind = DateKind::Unspecified);
    static constexpr DateTime FromEpochMillis(std::int64_t millis)
    {
        return DateTime{TicksFromEpochMillis(millis), DateKind::Utc};
    }

    CivilTime Civil() const { return CivilFromTicks(ticks); }
    int Year() const { return Civil().year; }
    int Month() const { return Civil().month; }
    int Day() const { return Civil().day; }
    int Hour() const { return Civil().hour; }
    int Minute() const { return Civil().minute; }
    int Second() const { return Civil().second; }
    int Millisecond() const { return static_cast<int>(Civil().fraction / kTicksPerMillisecond); }
    int DayOfWeek() const { return Platform::DayOfWeek(ticks); }
    int DayOfYear() const { return Platform::DayOfYear(ticks); }

    // The same day at 00:00, and the time since it.
    DateTime Date() const { return DateTime{ticks - ticks % kTicksPerDay, kind}; }
    TimeSpan TimeOfDay() const { return TimeSpan{ticks % kTicksPerDay}; }
    std::int64_t EpochMillis() const { return EpochMillisFromTicks(ticks); }

    DateTime operator+(TimeSpan s) const { return DateTime{ticks + s.ticks, kind}; }
    DateTime operator-(TimeSpan s) const { return DateTime{ticks - s.ticks, kind}; }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan{ticks - o.ticks}; }
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};

// An ISO 8601 date and time as written: "2024-03-05", "2024-03-05T14:07",
// "2024-03-05T14:07:09.1234567", "2024-03-05 14:07:09Z",
// "2024-03-05T14:07:09+02:00" (also "+0200", "+02"). `ticks` are the wall
// clock as written; `offset` is present when the text names a zone ("Z" is
// an offset of 0). std::nullopt for anything else.
struct ParsedDateTime
{
    std::int64_t ticks = 0;
    std::optional<std::int64_t> offset; // ticks east of UTC
};
std::optional<ParsedDateTime> ParseIsoDateTime(std::string_view text);

} // namespace Platform
