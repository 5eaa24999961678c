#include "platform/services/DateTime.h"

#include <cmath>

namespace Platform
{
namespace
{
// Days from 0001-01-01 to year-month-day (Gregorian), after H. Hinnant's
// days_from_civil, shifted to the 0001 origin.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysFrom0000_03_01 = era * 146097 + static_cast<std::int64_t>(doe);
    return daysFrom0000_03_01 - 306; // 0001-01-01 is 306 days after 0000-03-01
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    std::int64_t z = days + 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

TimeSpan FromDouble(double value, std::int64_t scale)
{
    const double t = value * static_cast<double>(scale);
    if (!std::isfinite(t))
        return TimeSpan{0};
    if (t >= 9.2e18)
        return TimeSpan{INT64_MAX};
    if (t <= -9.2e18)
        return TimeSpan{INT64_MIN};
    return TimeSpan{static_cast<std::int64_t>(std::llround(t))};
}

bool Digits(std::string_view s, size_t pos, size_t count, int& out)
{
    if (pos + count > s.size())
        return false;
    out = 0;
    for (size_t i = 0; i < count; ++i)
    {
        char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}
} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

CivilTime CivilFromTicks(std::int64_t ticks)
{
    if (ticks < 0)
        ticks = 0;
    if (ticks > kMaxTicks)
        ticks = kMaxTicks;
    CivilTime c;
    CivilFromDays(ticks / kTicksPerDay, c.year, c.month, c.day);
    std::int64_t rest = ticks % kTicksPerDay;
    c.hour = static_cast<int>(rest / kTicksPerHour);
    c.minute = static_cast<int>(rest / kTicksPerMinute % 60);
    c.second = static_cast<int>(rest / kTicksPerSecond % 60);
    c.fraction = rest % kTicksPerSecond;
    return c;
}

std::optional<std::int64_t> TicksFromCivil(const CivilTime& c)
{
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > DaysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 ||
        c.second < 0 || c.second > 59 || c.fraction < 0 || c.fraction >= kTicksPerSecond)
        return std::nullopt;
    return DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) *
               kTicksPerDay +
           c.hour * kTicksPerHour + c.minute * kTicksPerMinute + c.second * kTicksPerSecond + c.fraction;
}

std::optional<std::int64_t> TicksFromCivil(int year, int month, int day, int hour, int minute, int second,
                                           int millisecond)
{
    if (millisecond < 0 || millisecond > 999)
        return std::nullopt;
    return TicksFromCivil(
        CivilTime{year, month, day, hour, minute, second, millisecond * kTicksPerMillisecond});
}

int DayOfWeek(std::int64_t ticks)
{
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks / kTicksPerDay + 1) % 7);
}

int DayOfYear(std::int64_t ticks)
{
    const CivilTime c = CivilFromTicks(ticks);
    return static_cast<int>((ticks - *TicksFromCivil(c.year, 1, 1)) / kTicksPerDay) + 1;
}

TimeSpan TimeSpan::FromMilliseconds(double ms)
{
    return FromDouble(ms, kTicksPerMillisecond);
}
TimeSpan TimeSpan::FromSeconds(double s)
{
    return FromDouble(s, kTicksPerSecond);
}
TimeSpan TimeSpan::FromMinutes(double m)
{
    return FromDouble(m, kTicksPerMinute);
}
TimeSpan TimeSpan::FromHours(double h)
{
    return FromDouble(h, kTicksPerHour);
}
TimeSpan TimeSpan::FromDays(double d)
{
    return FromDouble(d, kTicksPerDay);
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateKind kind)
{
    std::optional<std::int64_t> t = TicksFromCivil(year, month, day, hour, minute, second, millisecond);
    if (!t)
        return std::nullopt;
    return DateTime{*t, kind};
}

std::optional<ParsedDateTime> ParseIsoDateTime(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    CivilTime c;
    if (!Digits(s, 0, 4, c.year) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, c.month) ||
        s[7] != '-' || !Digits(s, 8, 2, c.day))
        return std::nullopt;
    size_t pos = 10;
    ParsedDateTime out;
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' '))
    {
        ++pos;
        if (!Digits(s, pos, 2, c.hour) || pos + 2 >= s.size() || s[pos + 2] != ':' ||
            !Digits(s, pos + 3, 2, c.minute))
            return std::nullopt;
        pos += 5;
        if (pos < s.size() && s[pos] == ':')
        {
            if (!Digits(s, pos + 1, 2, c.second))
                return std::nullopt;
            pos += 3;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ','))
            {
                ++pos;
                size_t digits = 0;
                std::int64_t fraction = 0;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
                {
                    if (digits < 7)
                        fraction = fraction * 10 + (s[pos] - '0');
                    ++digits;
                    ++pos;
                }
                if (digits == 0)
                    return std::nullopt;
                for (size_t k = digits; k < 7; ++k)
                    fraction *= 10;
                c.fraction = fraction;
            }
        }
        if (pos < s.size())
        {
            if (s[pos] == 'Z' || s[pos] == 'z')
            {
                out.offset = 0;
                ++pos;
            }
            else if (s[pos] == '+' || s[pos] == '-')
            {
                const int sign = s[pos] == '-' ? -1 : 1;
                int oh = 0, om = 0;
                if (!Digits(s, pos + 1, 2, oh))
                    return std::nullopt;
                pos += 3;
                if (pos < s.size() && s[pos] == ':')
                    ++pos;
                if (pos < s.size())
                {
                    if (!Digits(s, pos, 2, om))
                        return std::nullopt;
                    pos += 2;
                }
                if (oh > 14 || om > 59)
                    return std::nullopt;
                out.offset = sign * (oh * kTicksPerHour + om * kTicksPerMinute);
            }
        }
    }
    if (pos != s.size())
        return std::nullopt;
    std::optional<std::int64_t> ticks = TicksFromCivil(c);
    if (!ticks)
        return std::nullopt;
    out.ticks = *ticks;
    return out;
}

} // namespace Platform
