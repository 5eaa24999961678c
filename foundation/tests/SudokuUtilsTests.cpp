/*
 * Pins down the results of the SudokuUtils helpers: hashing and enciphering, player names and
 * ordinals, championship colours, dates and countdowns, rounding and bit masks, random levels,
 * backend lists and sorted insertion. The helpers are mostly called directly with tables of inputs
 * at the edges of their rules. Those that write to a label or read rules are templates, so small
 * local structs take the place of the real types. Tests that depend on language, settings, time
 * zone or clock set that shared state first, and the time zone and the key setting are put back by
 * hand.
 */
#include "foundation/SudokuUtils.h"
#include "foundation/tests/LocalisedFixture.h"
#include "platform/services/Clock.h"
#include "platform/services/Localisation.h"
#include "platform/services/Settings.h"
#include "testing/FoundationFixture.h"

#include <cstdlib>

using Platform::TimeSpan;
using Sudoku::SudokuUtils;

namespace
{
// SetText is the one member the label helpers need. The initial text shows when a helper chose not
// to write.
struct FakeLabel
{
    std::string text = "untouched";
    void SetText(std::string t) { text = std::move(t); }
};

struct Rules
{
    int Id = 0;
};

// Builds a span from its parts. The 24LL makes the whole product 64-bit; in int, the milliseconds
// of about 25 days would already overflow. For example, one minute and five seconds become 65,000
// ms before the conversion to ticks.
TimeSpan Span(int days, int hours, int minutes, int seconds, int millis = 0)
{
    return TimeSpan::FromTicks(((((days * 24LL + hours) * 60 + minutes) * 60 + seconds) * 1000 + millis) *
                               Platform::kTicksPerMillisecond);
}

using Utils = Zel::Testing::LocalisedTest;
} // namespace

TEST_F(Utils, HashIsTheLittleEndianHeadOfTheSha1)
{
    // The SHA-1 of no bytes begins da 39 a3 ee 5e 6b 4b 0d. Reading those eight bytes with the
    // lowest first gives 0x0D4B6B5EEEA339DA.
    EXPECT_EQ(SudokuUtils::Hash({}), 0x0D4B6B5EEEA339DAull);
    const std::string puzzle =
        "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
    Platform::Bytes cells;
    // The hash is taken over cell values, so the character '5' becomes the byte 5; hashing the
    // text itself would give another result.
    for (char c : puzzle)
        cells.push_back(static_cast<std::uint8_t>(c - '0'));
    EXPECT_EQ(SudokuUtils::Hash(cells), 0xDBC7E2E875A91666ull);
}

TEST_F(Utils, EncryptUsesTheConfiguredKey)
{
    // printf 'device-1234' | openssl enc -aes-256-ecb -K <hex of the key> -base64
    EXPECT_EQ(SudokuUtils::Encrypt("device-1234"), "UnNW9zos0MuxRKxLhzxcYA==");
    Platform::Settings::Set("sudokuUtils.encryptKey", "short");
    EXPECT_EQ(SudokuUtils::Encrypt("device-1234"), "");
    EXPECT_TRUE(m_Log.Contains("[Utils] The setting sudokuUtils.encryptKey is missing or not 32 bytes long"));
    // Settings outlive the test, so the short key is dropped before other tests encipher anything.
    Platform::Settings::ResetForTests();
}

TEST_F(Utils, ShortNames)
{
    // The name ends at its first space, and a result longer than 15 units is cut to 15 plus three
    // dots. "Alexander Hamilton" has 18 characters but gives "Alexander" without dots, and a
    // leading space leaves nothing.
    const struct
    {
        const char* name;
        const char* shortName;
    } cases[] = {
        {"Alexander Hamilton", "Alexander"},
        {"Abcdefghijklmnopqrst", "Abcdefghijklmno..."},
        {"Abcdefghijklmno", "Abcdefghijklmno"},     // 15: kept
        {"Abcdefghijklmnop", "Abcdefghijklmno..."}, // 16: cut
        {" Leading", ""},
        {"", ""},
        // 16 characters counted in UTF-16 code units (each "é" is one).
        {"éééééééébcdefghi", "éééééééébcdefgh..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SudokuUtils::GetPlayerShortName(c.name), c.shortName) << c.name;
    FakeLabel label;
    SudokuUtils::SetPlayerLabel("Ada Lovelace", &label);
    EXPECT_EQ(label.text, "Ada");
    SudokuUtils::SetPlayerLabel<FakeLabel>("Ada", nullptr); // no label: nothing happens
    // Line feeds are removed but carriage returns stay, so the last "\r\n" leaves its "\r".
    EXPECT_EQ(SudokuUtils::EscapeCharacters("a\nb\r\n"), "ab\r");
}

TEST_F(Utils, OrdinalsAndItalianPrefixes)
{
    // 11, 12 and 13 take "th" in any hundred, as 111 and 112 show, while 21 and 22 follow their
    // last digit. Zero and negative places take "th" too, so -3 does not become "rd".
    const struct
    {
        int place;
        const char* suffix;
    } cases[] = {{1, "st"},  {2, "nd"},   {3, "rd"},  {4, "th"},  {5, "th"},   {11, "th"}, {12, "th"},
                 {13, "th"}, {112, "th"}, {22, "nd"}, {21, "st"}, {111, "th"}, {0, "th"},  {-3, "th"}};
    for (const auto& c : cases)
        EXPECT_EQ(SudokuUtils::GetOrdinal(c.place), c.suffix) << c.place;

    EXPECT_EQ(SudokuUtils::GetOrdinalPrefix(8), "8");
    // Asserted, because the Italian prefixes below mean nothing if the language did not change.
    // Before the switch the number comes back bare.
    ASSERT_TRUE(Platform::Localisation::SetCurrentLanguage("it", false));
    for (int place : {8, 10, 105})
        EXPECT_EQ(SudokuUtils::GetOrdinalPrefix(place), "all' " + std::to_string(place));
    for (int place : {1, 11, 80})
        EXPECT_EQ(SudokuUtils::GetOrdinalPrefix(place), "al " + std::to_string(place));
}

TEST_F(Utils, LocalizationOfTerms)
{
    EXPECT_EQ(SudokuUtils::GetLocalization("Main MenuProfile/Text/Difficulty/Tough"), "Tough");
    // The last argument picks a language for this one call, without switching the current one.
    EXPECT_EQ(SudokuUtils::GetLocalization("Main MenuProfile/Text/Difficulty/Tough", true, 0, true, false,
                                           nullptr, "de"),
              "Schwer");
    EXPECT_EQ(SudokuUtils::GetLocalization(""), "");
    // The double space is where the empty term was put into the message.
    EXPECT_TRUE(m_Log.Contains("[Utils] Term  was empty or null"));
}

TEST_F(Utils, ChampionshipColours)
{
    EXPECT_EQ(SudokuUtils::GetColorForChampionshipIndex(0), Platform::Color::FromBytes(149, 84, 54, 255));
    EXPECT_EQ(SudokuUtils::GetColorForChampionshipIndex(7), Platform::Color::FromBytes(19, 112, 183, 255));
    // Indexes past either end of the palette give white instead of reading outside it.
    EXPECT_EQ(SudokuUtils::GetColorForChampionshipIndex(8), Platform::Color::white());
    EXPECT_EQ(SudokuUtils::GetColorForChampionshipIndex(-1), Platform::Color::white());
    // The colour is chosen by the Id of the rules. Null rules fall back to the colour of index 0,
    // not to white.
    Rules pink{2};
    EXPECT_EQ(SudokuUtils::GetColorForChampionshipRules(&pink),
              Platform::Color::FromBytes(216, 61, 150, 255));
    EXPECT_EQ(SudokuUtils::GetColorForChampionshipRules<Rules>(nullptr),
              SudokuUtils::GetColorForChampionshipIndex(0));
}

TEST_F(Utils, EpochConversionsDoNotDependOnTheDeviceZone)
{
    // A device far from UTC, both through the zone database and through a
    // clock with a fixed local offset.
    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "Asia/Tokyo", 1);
    Platform::Clock::ScopedManualClock clock;
    clock->SetLocalOffset(9 * Platform::kTicksPerHour);

    const std::int64_t expected = 1709640429000; // 2024-03-05 12:07:09 UTC
    // Taking the two-hour offset from 14:07:09 gives 12:07:09 UTC. A text without an offset is
    // read as UTC too, although the device is set nine hours ahead.
    EXPECT_EQ(SudokuUtils::EpochFromISODateString("2024-03-05T14:07:09+02:00"), expected);
    EXPECT_EQ(SudokuUtils::EpochFromISODateString("2024-03-05T12:07:09Z"), expected);
    EXPECT_EQ(SudokuUtils::EpochFromISODateString("2024-03-05T12:07:09"), expected);
    // Adding five hours to 07:07:09.5 gives 12:07:09.5 UTC, and the half second becomes 500 ms.
    EXPECT_EQ(SudokuUtils::EpochFromISODateString("2024-03-05T07:07:09.5-05:00"), expected + 500);
    // An unreadable text gives no value, which keeps it apart from epoch 0.
    EXPECT_FALSE(SudokuUtils::EpochFromISODateString("yesterday"));
    EXPECT_TRUE(m_Log.Contains("'yesterday' is not an ISO 8601 date and time"));

    const Platform::DateTime date = SudokuUtils::DateTimeFromEpoch(expected);
    EXPECT_EQ(date.kind, Platform::DateKind::Utc);
    EXPECT_EQ(date.Hour(), 12);
    EXPECT_EQ(SudokuUtils::EpochFromDateTime(date), expected);
    // The kind is not looked at; sub-millisecond ticks are dropped toward zero.
    EXPECT_EQ(
        SudokuUtils::EpochFromDateTime(Platform::DateTime{date.ticks + 9999, Platform::DateKind::Local}),
        expected);
    // This moment is just under a millisecond before the epoch. Dropping the fraction toward zero
    // gives 0, where rounding down would give -1.
    EXPECT_EQ(SudokuUtils::EpochFromDateTime(Platform::DateTime{Platform::kUnixEpochTicks - 9999}), 0);
    EXPECT_EQ(SudokuUtils::PrettifyDateTime(date), "05 Mar 2024");

    // An unset TZ and an empty one are different states, hence the two branches. The checks above
    // are EXPECTs, which carry on after a failure, so the restore is still reached.
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
}

TEST_F(Utils, TimeSpanTexts)
{
    // The first text shows two neighbouring units from the largest that applies: 9 days are 1 week
    // and 2 days, and the 3 hours are dropped. The second leaves out days, then hours, while they
    // are zero. Fractions of a second are cut, so 45.9 s shows as 45.
    const struct
    {
        TimeSpan span;
        const char* pretty;
        const char* clock;
    } cases[] = {
        {Span(9, 3, 0, 0), "1w 2d", "09:03:00:00"}, {Span(7, 0, 0, 0), "1w 0d", "07:00:00:00"},
        {Span(1, 5, 7, 0), "1d 5h", "01:05:07:00"}, {Span(1, 3, 4, 5), "1d 3h", "01:03:04:05"},
        {Span(0, 2, 3, 0), "2h 3m", "02:03:00"},    {Span(0, 0, 59, 59), "59m 59s", "59:59"},
        {Span(0, 0, 0, 59), "0m 59s", "00:59"},     {Span(0, 0, 0, 45, 900), "0m 45s", "00:45"},
        {-Span(0, 0, 1, 5), "-1m -5s", "01:05"}, // the clock text drops the sign
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SudokuUtils::PrettyPrintTimeSpan(c.span), c.pretty) << c.pretty;
        EXPECT_EQ(SudokuUtils::PrettyPrintTimeSpan2(c.span), c.clock) << c.clock;
    }
}

TEST_F(Utils, CountdownLabel)
{
    // A fixed clock makes UpdateTimer see the same moment as "now" here, so the remaining spans
    // are exact.
    Platform::Clock::ScopedManualClock clock(*Platform::TicksFromCivil(2024, 3, 5, 12, 0, 0));
    const Platform::DateTime now = Platform::Clock::UtcNow();
    FakeLabel label;

    // The result tells whether time is left, whether or not the label was rewritten.
    EXPECT_TRUE(SudokuUtils::UpdateTimer(now + Span(0, 3, 0, 0), &label, false));
    EXPECT_EQ(label.text, "untouched"); // hours left: not rewritten unless forced
    EXPECT_TRUE(SudokuUtils::UpdateTimer(now + Span(0, 3, 0, 0), &label, true));
    EXPECT_EQ(label.text, "3h 0m");
    // The unforced rewrite looks at the hours component, not the total: two days and 30 minutes
    // have 0 there, so the text is refreshed although days remain.
    EXPECT_TRUE(SudokuUtils::UpdateTimer(now + Span(2, 0, 30, 0), &label, false)); // hours component 0
    EXPECT_EQ(label.text, "2d 0h");
    EXPECT_TRUE(SudokuUtils::UpdateTimer(now + Span(0, 0, 30, 0), &label, false));
    EXPECT_EQ(label.text, "30m 0s");
    // Half a second late already counts as expired, even though the difference has no whole
    // second. The label is written without being forced.
    EXPECT_FALSE(SudokuUtils::UpdateTimer(now - Span(0, 0, 0, 0, 500), &label, false));
    EXPECT_EQ(label.text, "Expired");
}

TEST_F(Utils, NumbersAndBits)
{
    using R = SudokuUtils::Round;
    // Nearest sends ties away from zero, so 25 gives 30 and -25 gives -30. Down goes toward minus
    // infinity and Up toward plus infinity. The sign of the multiple is ignored, and a multiple of
    // 0 returns the value as it is. Rounding INT64_MAX up would need a number ending in 810, which
    // does not fit, so INT64_MAX comes back.
    const struct
    {
        std::int64_t val, multiple;
        R round;
        std::int64_t result;
    } rounding[] = {
        {25, 10, R::Nearest, 30},
        {25, 10, R::Down, 20},
        {25, 10, R::Up, 30},
        {24, 10, R::Nearest, 20},
        {-25, 10, R::Nearest, -30},
        {-25, 10, R::Down, -30},
        {-25, 10, R::Up, -20},
        {30, 10, R::Up, 30},
        {7, -5, R::Nearest, 5},
        {7, 0, R::Nearest, 7},
        {INT64_MAX, 10, R::Up, INT64_MAX},
    };
    for (const auto& c : rounding)
        EXPECT_EQ(SudokuUtils::RoundToNearestMultiple(c.val, c.multiple, c.round), c.result) << c.val;

    EXPECT_EQ(SudokuUtils::SpacedScore(1234567), "1 234 567");
    EXPECT_EQ(SudokuUtils::SpacedScore(999), "999");
    EXPECT_EQ(SudokuUtils::SpacedScore(1000), "1 000");
    EXPECT_EQ(SudokuUtils::SpacedScore(0), "0");
    EXPECT_EQ(SudokuUtils::SpacedScore(-1234), "-1 234");
    // INT64_MIN has no positive counterpart in 64 bits, so its digits cannot be had by simply
    // negating the value.
    EXPECT_EQ(SudokuUtils::SpacedScore(INT64_MIN), "-9 223 372 036 854 775 808");

    // True when exactly one bit of the mask is set: 1 and the top bit pass, while 0 has none and 6
    // (binary 110) has two.
    EXPECT_FALSE(SudokuUtils::IsSingleDigit(0));
    EXPECT_TRUE(SudokuUtils::IsSingleDigit(1));
    EXPECT_FALSE(SudokuUtils::IsSingleDigit(6));
    EXPECT_TRUE(SudokuUtils::IsSingleDigit(0x80000000u));
    // An empty mask and bit 0 both give 0, so a caller that must tell them apart has to test for
    // an empty mask itself.
    EXPECT_EQ(SudokuUtils::BitNumber(0), 0);
    EXPECT_EQ(SudokuUtils::BitNumber(1), 0);
    EXPECT_EQ(SudokuUtils::BitNumber(8), 3);
    EXPECT_EQ(SudokuUtils::BitNumber(0x80000000u), 31);
    EXPECT_EQ(SudokuUtils::BitNumbers(0b1011), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(SudokuUtils::BitNumbers(0x80000001u), (std::vector<int>{0, 31}));
    EXPECT_TRUE(SudokuUtils::BitNumbers(0).empty());
}

TEST_F(Utils, RandomLevelAroundIsRepeatableForASeed)
{
    for (std::int64_t seed : {0, 7, 123456789})
    {
        Platform::Random g(seed);
        // Replays the draws the helper makes from the same seed. Their order is part of the
        // contract: the first two set the size of the shift and the third its direction.
        const double r1 = g.NextDouble(), r2 = g.NextDouble(), r3 = g.NextDouble();
        // With r1 and r2 both 0.5 the shift is 3 + 10 = 13, giving 27 when r3 is above 0.5 and 53
        // otherwise.
        const int a = static_cast<int>(std::nearbyint(40 * r2 * 0.15 + r1 * 20));
        const int expected = r3 > 0.5 ? std::max(1, 40 - a) : 40 + a;
        EXPECT_EQ(SudokuUtils::GetRandomLevelAround(40, seed), expected);
        EXPECT_EQ(SudokuUtils::GetRandomLevelAround(40, seed), SudokuUtils::GetRandomLevelAround(40, seed));
    }
    for (std::int64_t seed = 0; seed < 200; ++seed)
    {
        const int level = SudokuUtils::GetRandomLevelAround(1, seed);
        EXPECT_GE(level, 1);
        // At level 1 the shift stays below 0.15 + 20, which rounds to 20 at most; downward shifts
        // are held at level 1.
        EXPECT_LE(level, 1 + 20);
    }
    const int unseeded = SudokuUtils::GetRandomLevelAround(10);
    EXPECT_GE(unseeded, 1);
    // The seed is unknown here, so just the range is checked: the shift stays below 1.5 + 20 =
    // 21.5, within the allowed 22.
    EXPECT_LE(unseeded, 10 + 22);
}

TEST_F(Utils, BackendListValues)
{
    const Platform::Json dict = Platform::Json::parse(
        R"({"big":[9007199254740993,-2,3.0],"ints":[1,2,3],"wide":[4294967296],"bad":[1,"x"],
            "texts":["a",2,null],"none":null,"single":5})");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so this fails if the integers pass
    // through floating point. A whole number written as 3.0 is accepted.
    EXPECT_EQ(SudokuUtils::GetLongArray(dict, "big"), (std::vector<std::int64_t>{9007199254740993LL, -2, 3}));
    EXPECT_EQ(SudokuUtils::GetIntList(dict, "ints"), (std::vector<int>{1, 2, 3}));
    // 4294967296 is 2^32 and does not fit an int, so the list is refused instead of wrapping the
    // item to 0.
    EXPECT_FALSE(SudokuUtils::GetIntList(dict, "wide"));
    // One unusable item refuses the whole list; the leading 1 is not returned on its own.
    EXPECT_FALSE(SudokuUtils::GetLongArray(dict, "bad"));
    EXPECT_TRUE(m_Log.Contains("List item \"x\" is not an integer"));
    // A missing key, a null and a lone value all give no list; the 5 is not wrapped into a list of
    // one.
    for (const char* key : {"absent", "none", "single"})
    {
        EXPECT_FALSE(SudokuUtils::GetLongArray(dict, key)) << key;
        EXPECT_FALSE(SudokuUtils::GetIntList(dict, key)) << key;
        EXPECT_FALSE(SudokuUtils::GetStringList(dict, key)) << key;
    }
    // Text items lose their JSON quotes, numbers become text and null becomes an empty text, so
    // positions are kept.
    EXPECT_EQ(SudokuUtils::GetStringList(dict, "texts"), (std::vector<std::string>{"a", "2", ""}));
    EXPECT_EQ(SudokuUtils::ToIntArray(dict["ints"]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SudokuUtils::ToCommaSeperatedString({"a", "b", "c"}), "a,b,c");
    EXPECT_EQ(SudokuUtils::ToCommaSeperatedString({}), "");
}

TEST_F(Utils, SortedInsert)
{
    std::vector<std::int64_t> list{1, 3, 5};
    // Returns the index where the value landed. An equal value goes in front of the one found,
    // here index 1 of {1, 3, 5}.
    EXPECT_EQ(SudokuUtils::SortedInsert(list, 3), 1);
    EXPECT_EQ(list, (std::vector<std::int64_t>{1, 3, 3, 5}));
    EXPECT_EQ(SudokuUtils::SortedInsert(list, 6), 4);
    EXPECT_EQ(SudokuUtils::SortedInsert(list, 0), 0);
    EXPECT_EQ(SudokuUtils::SortedInsert(list, 4), 4);
    EXPECT_EQ(list, (std::vector<std::int64_t>{0, 1, 3, 3, 4, 5, 6}));
    std::vector<std::int64_t> empty;
    EXPECT_EQ(SudokuUtils::SortedInsert(empty, 9), 0);
    std::vector<std::int64_t> three{1, 3, 5};
    EXPECT_EQ(SudokuUtils::SortedInsert(three, 6), 3); // appended: the old count

    // Objects with a comparer: descending by score; equal scores go in front
    // of the equal element found.
    struct Row
    {
        int score;
        char tag;
    };
    // A negative result places a first, so subtracting this way round puts higher scores earlier:
    // 9 against 5 gives -4.
    auto byScoreDesc = [](const Row& a, const Row& b) { return b.score - a.score; };
    std::vector<Row> rows{{9, 'a'}, {5, 'b'}, {1, 'c'}};
    EXPECT_EQ(SudokuUtils::SortedInsert(rows, Row{5, 'x'}, byScoreDesc), 1);
    EXPECT_EQ(rows[1].tag, 'x');
    EXPECT_EQ(rows[2].tag, 'b');
    // The last row also scores 1, yet the new row lands behind it at index 4. An equal of the last
    // element is appended, unlike an equal found further up.
    EXPECT_EQ(SudokuUtils::SortedInsert(rows, Row{1, 'y'}, byScoreDesc), 4); // not below the last: appended
}
