/*
 * Checks how BadWordFilter reads a word list and matches text against it, first with a list
 * written in the test, then with the lists loaded from the assets. The last test pins the folding
 * of ICU categories into UnicodeCategory.
 */
#include "platform/services/BadWordFilter.h"

#include "platform/services/Unicode.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(BadWordFilter, WholeWordsStandInsPrefixesAndComments)
{
    BadWordFilter f;
    EXPECT_FALSE(f.IsReady());
    // Covers the line forms: a comment, a blank line, a whole word, a prefix marked by "*", a word
    // with spaces around it, and a line with an inner space, which must match nothing.
    f.AddList("# a comment\n\nbadword\nrude*\n  spaced  \nnot one\n");
    struct Case
    {
        const char* text;
        bool bad;
    };
    // "b4dw0rd" must match as "badword", with 4 read as a and 0 as o. "badwords" passes because an
    // entry without "*" matches whole words; "crude" passes because "rude*" matches at the start
    // of a word.
    for (const Case& c : std::vector<Case>{{"badword", true},
                                           {"BadWord", true},
                                           {"my badword!", true},
                                           {"b4dw0rd", true},
                                           {"badwords", false},
                                           {"notbadword", false},
                                           {"rudeness", true},
                                           {"crude", false},
                                           {"spaced", true},
                                           {"not one", false},
                                           {"a comment", false},
                                           {"", false}})
        EXPECT_EQ(f.HasBadWord(c.text), c.bad) << c.text;
}

TEST(BadWordFilter, LoadsTheFiveListsFromTheAssets)
{
    BadWordFilter f;
    f.Load();
    EXPECT_TRUE(f.IsReady());
    for (const char* word : {"wanker", "salope", "stronzo", "Arschloch", "gilipollas", "5h1t"})
        EXPECT_TRUE(f.HasBadWord(word)) << word;
    EXPECT_FALSE(f.HasBadWord("Landora"));
}

TEST(Unicode, GeneralCategoryOfUtf16Units)
{
    using Strings::UnicodeCategory;
    EXPECT_EQ(Strings::GeneralCategory(u'a'), UnicodeCategory::Other);
    EXPECT_EQ(Strings::GeneralCategory(0x0301), UnicodeCategory::NonSpacingMark);
    // The two halves of U+1F600, each judged alone.
    EXPECT_EQ(Strings::GeneralCategory(0xD83D), UnicodeCategory::Surrogate);
    EXPECT_EQ(Strings::GeneralCategory(0xDE00), UnicodeCategory::Surrogate);
    EXPECT_EQ(Strings::GeneralCategory(u'^'), UnicodeCategory::ModifierSymbol);
    EXPECT_EQ(Strings::GeneralCategory(0x00A9), UnicodeCategory::OtherSymbol); // ©
    EXPECT_EQ(Strings::GeneralCategory(u' '), UnicodeCategory::Other);
}
