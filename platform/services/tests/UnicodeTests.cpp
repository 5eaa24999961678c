#include "platform/services/Unicode.h"

#include <gtest/gtest.h>

using namespace Platform::Strings;

TEST(Unicode, Utf16LengthsAndSubstrings)
{
    EXPECT_EQ(Utf16Length("Alexander"), 9u);
    EXPECT_EQ(Utf16Length("Jos\xC3\xA9"), 4u);       // é is one unit
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80!"), 3u); // an emoji is two
    EXPECT_EQ(Utf16Substring("Jos\xC3\xA9 Luis", 0, 4), "Jos\xC3\xA9");
    EXPECT_EQ(Utf16Substring("ab\xF0\x9F\x98\x80", 2, 1), "\xEF\xBF\xBD"); // half a pair
    EXPECT_EQ(Utf16Substring("abc", 5, 2), "");
    EXPECT_EQ(Utf16Substring("abc", 1), "bc");
    EXPECT_EQ(ToUtf8(ToUtf16("mixed \xE2\x82\xAC \xF0\x9F\x98\x80")), "mixed \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_FALSE(IsValidUtf8("bad \xFF byte"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80")); // overlong
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD ok"));
    EXPECT_EQ(Utf16Length("bad \xFF"), 5u);
}

TEST(Unicode, CaseCategoriesAndComparison)
{
    EXPECT_EQ(ToUpper("stra\xC3\x9F"
                      "e"),
              "STRASSE");
    EXPECT_EQ(ToUpper("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
    EXPECT_EQ(ToUpper("i", "tr"), "\xC4\xB0");
    EXPECT_EQ(ToLower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(IsLetter(U'\u00E9'));
    EXPECT_TRUE(IsDigit(U'\u0663')); // Arabic-Indic three
    EXPECT_FALSE(IsLetter(U'3'));
    EXPECT_TRUE(IsWhiteSpace(U'\u00A0'));
    EXPECT_TRUE(IsPunctuation(U'!'));
    EXPECT_TRUE(IsSymbol(U'\u20AC'));
    EXPECT_TRUE(IsUpper(U'A'));
    EXPECT_TRUE(IsLower(U'a'));
    EXPECT_EQ(Trim("\xC2\xA0 name \t"), "name");
    EXPECT_TRUE(IsNullOrWhiteSpace(" \t\xC2\xA0"));
    EXPECT_LT(Compare("apple", "Banana"), 0); // not byte order
    EXPECT_LT(Compare("\xC3\xA9"
                      "clair",
                      "f"),
              0);
    EXPECT_EQ(Compare("same", "same"), 0);
    EXPECT_GT(Compare("\xC3\xA4", "z", "sv"), 0); // ä sorts after z in Swedish
    EXPECT_LT(Compare("\xC3\xA4", "z", "de"), 0);
    EXPECT_EQ(MonthName(3, true), "Mar");
    EXPECT_EQ(MonthName(3, false, "de"), "M\xC3\xA4rz");
    EXPECT_EQ(DayName(2, false), "Tuesday");
    EXPECT_EQ(MonthName(13, false), "");
}
