#include "platform/services/Format.h"

#include <any>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/services/Clock.h"

using namespace Platform;
using namespace Platform::Strings;

TEST(Format, CompositeItemsAndBraces)
{
    EXPECT_EQ(Format("{0} of {1}", 3, 9), "3 of 9");
    EXPECT_EQ(Format("[{0}] {1}", "Game", "started"), "[Game] started");
    EXPECT_EQ(Format("Url '{0}' returned error: '{1}'", "http://x", "timeout"),
              "Url 'http://x' returned error: 'timeout'");
    EXPECT_EQ(Format("{0};{1};", 2, 3), "2;3;");
    EXPECT_EQ(Format("{0}={1}", "a", 1), "a=1");
    EXPECT_EQ(Format("{1}{0}{1}", 'x', std::string("y")), "yxy");
    EXPECT_EQ(Format("{{0}} {{{0}}}", 5), "{0} {5}");
    EXPECT_EQ(Format("{0,5}|{0,-5}|", "ab"), "   ab|ab   |");
    EXPECT_EQ(Format("{0,3}", "\xC3\xA9"), "  \xC3\xA9"); // width counts UTF-16 units, not bytes
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0}", nullptr), "");
    EXPECT_EQ(FormatAny("{0} of {1} {2}", {std::any(3), std::any(std::string("nine")), std::any(2.5f)}),
              "3 of nine 2.5");

    // Bad items are written as they stand, never thrown.
    std::string out;
    EXPECT_FALSE(TryFormat("{2} and {x} and {0", {FormatArg(1)}, out));
    EXPECT_EQ(out, "{2} and {x} and {0");
    EXPECT_EQ(Format("lone } brace", 1), "lone } brace");
    EXPECT_TRUE(TryFormat("{0:00}", {FormatArg(7)}, out));
}

TEST(Format, NumberFormats)
{
    struct Case
    {
        FormatArg value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {5, "00", "05"},
        {123, "00", "123"},
        {-5, "00", "-05"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {-1, "X", "FFFFFFFF"},
        {std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
        {5, "+#;-#;0", "+5"},
        {-9, "+#;-#;0", "-9"},
        {0, "+#;-#;0", "0"},
        {247, "+#;-#;0", "+247"},
        {3.14159, ".0", "3.1"},
        {0.5, ".0", ".5"},
        {0.05, "0.0", "0.1"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "F2", "1.01"},
        {1234567, "N0", "1,234,567"},
        {1234.5, "N", "1,234.50"},
        {-1234.567, "#,##0.00", "-1,234.57"},
        {1234567, "#,#", "1,234,567"},
        {1234567, "#,,", "1"},
        {0, "#", ""},
        {0.5, "0%", "50%"},
        {0.125, "P1", "12.5 %"},
        {42, "D5", "00042"},
        {-42, "D", "-42"},
        {12345.678, "F0", "12346"},
        {12345.678, "E2", "1.23E+004"},
        {1234.5, "0.0##E+00", "1.235E+03"},
        {1200.0, "0.0##E+00", "1.2E+03"},
        {0.1 + 0.2, "", "0.3"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {1.0 / 3.0, "", "0.333333333333333"},
        {1.0f / 3.0f, "", "0.3333333"},
        {0.1f, "", "0.1"},
        {1e20, "", "1E+20"},
        {0.00001, "", "1E-05"},
        {0.0001, "", "0.0001"},
        {-0.0, "", "0"},
        {-0.001, "0.0", "0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "0.0", "NaN"},
        {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
        {std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "N0", "18,446,744,073,709,551,615"},
        {7, "'#'0", "#7"},
        {7, "\\#0", "#7"},
        {3, "Popups/Button/RateOption0", "Popups/Button/RateOption3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToText(c.value, c.format), c.expected) << "format '" << c.format << "'";
    EXPECT_EQ(Format("{0:0.00}", 2.0f), "2.00");
    EXPECT_EQ(NumberText(0.1f + 0.2f), "0.3");
    EXPECT_EQ(RoundTripText(0.1), "0.1");
    EXPECT_EQ(FormatNumber(5, "00"), "05");
    EXPECT_EQ(FormatNumber(2.25, "0.0"), "2.3");
}

TEST(Format, DatesAndSpans)
{
    const DateTime date = *DateTime::FromCivil(2024, 3, 5, 14, 7, 9, 120, DateKind::Utc);
    EXPECT_EQ(Format("{0:dd/MM/yyyy HH:mm:ss}", date), "05/03/2024 14:07:09");
    EXPECT_EQ(FormatDate(date, "dd MMM yyyy"), "05 Mar 2024");
    EXPECT_EQ(FormatDate(date, "dddd d MMMM yy, h:mm tt"), "Tuesday 5 March 24, 2:07 PM");
    EXPECT_EQ(FormatDate(date, "HH:mm:ss.fff"), "14:07:09.120");
    EXPECT_EQ(FormatDate(date, "HH:mm:ss.FFF"), "14:07:09.12");
    EXPECT_EQ(FormatDate(*DateTime::FromCivil(2024, 3, 5), "ss.FFF"), "00");
    EXPECT_EQ(FormatDate(date, "yyyy-MM-dd'T'HH:mm:ssK"), "2024-03-05T14:07:09Z");
    EXPECT_EQ(FormatDate(date, "s"), "2024-03-05T14:07:09");
    EXPECT_EQ(FormatDate(date, "o"), "2024-03-05T14:07:09.1200000Z");
    EXPECT_EQ(Format("{0}", date), "03/05/2024 14:07:09");
    EXPECT_EQ(FormatDate(date, "dd MMM yyyy", "fr"), "05 mars 2024");
    {
        Clock::ScopedManualClock clock;
        clock->SetLocalOffset(-5 * kTicksPerHour - 30 * kTicksPerMinute);
        EXPECT_EQ(FormatDate(DateTime{date.ticks, DateKind::Local}, "HH:mm zzz"), "14:07 -05:30");
        EXPECT_EQ(FormatDate(DateTime{date.ticks, DateKind::Local}, "z"), "-5");
    }

    const TimeSpan span =
        TimeSpan::FromTicks(1 * kTicksPerDay + 3 * kTicksPerHour + 4 * kTicksPerMinute + 5 * kTicksPerSecond);
    EXPECT_EQ(FormatTimeSpan(span, "dd\\:hh\\:mm\\:ss"), "01:03:04:05");
    EXPECT_EQ(Format("{0:hh\\:mm\\:ss}", TimeSpan::FromMinutes(123)), "02:03:00");
    EXPECT_EQ(FormatTimeSpan(TimeSpan::FromSeconds(45), "mm\\:ss"), "00:45");
    EXPECT_EQ(FormatTimeSpan(-TimeSpan::FromSeconds(45), "mm\\:ss"), "00:45"); // no sign in custom patterns
    EXPECT_EQ(FormatTimeSpan(span), "1.03:04:05");
    EXPECT_EQ(Format("{0}", -TimeSpan::FromMilliseconds(1500)), "-00:00:01.5000000");
    EXPECT_EQ(FormatTimeSpan(TimeSpan::FromMilliseconds(1500), "g"), "0:00:01.5");
    EXPECT_EQ(FormatTimeSpan(span, "d'd 'h'h'"), "1d 3h");
}

TEST(Format, InvariantParsing)
{
    EXPECT_EQ(ParseInt(" 42 "), 42);
    EXPECT_EQ(ParseInt("-9"), -9);
    EXPECT_EQ(ParseInt("+247"), 247);
    EXPECT_FALSE(ParseInt("2147483648"));
    EXPECT_FALSE(ParseInt("12a"));
    EXPECT_FALSE(ParseInt(""));
    EXPECT_FALSE(ParseInt("+-1"));
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseUInt64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(ParseUInt64("-1"));
    EXPECT_EQ(ParseDouble("0.5"), 0.5);
    EXPECT_EQ(ParseDouble("-1.5e3"), -1500.0);
    EXPECT_EQ(ParseDouble(".25"), 0.25);
    EXPECT_FALSE(ParseDouble("1,5"));
    EXPECT_FALSE(ParseDouble("0x10"));
    EXPECT_TRUE(std::isinf(*ParseDouble("-Infinity")));
}
