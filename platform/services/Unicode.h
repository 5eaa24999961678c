#pragma once
// Unicode text helpers over ICU. Texts are UTF-8 std::strings throughout the
// program; these helpers count and index them in UTF-16 code units where the
// app's rules count characters that way (name length limits, the length
// bytes of the string-array preference form), and give case mapping,
// character categories, locale-aware comparison and month/day names.
//
// Malformed UTF-8 never throws: each bad byte reads as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform::Strings
{

bool IsValidUtf8(std::string_view text);

// The text in UTF-16 / back to UTF-8 (a lone surrogate becomes U+FFFD).
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
std::u32string ToCodePoints(std::string_view utf8);
std::string FromCodePoint(char32_t codePoint);

// Length in UTF-16 code units ("é" is 1, "😀" is 2).
std::size_t Utf16Length(std::string_view utf8);
// The code units [start, start + length) as UTF-8, clamped to the text; a
// surrogate pair cut in half leaves U+FFFD. npos takes the rest.
std::string Utf16Substring(std::string_view utf8, std::size_t start,
                           std::size_t length = std::u16string::npos);

// Case mapping by ICU. An empty locale is the root (language-neutral) rules;
// "tr" gives Turkish dotted/dotless i, and so on.
std::string ToUpper(std::string_view utf8, std::string_view locale = {});
std::string ToLower(std::string_view utf8, std::string_view locale = {});

// Character categories of one code point.
bool IsLetter(char32_t c);
bool IsDigit(char32_t c); // decimal digits of any script
bool IsLetterOrDigit(char32_t c);
bool IsWhiteSpace(char32_t c);
bool IsPunctuation(char32_t c);
bool IsSymbol(char32_t c);
bool IsUpper(char32_t c);
bool IsLower(char32_t c);
bool IsControl(char32_t c);
// The Unicode general category of one UTF-16 unit (ICU's u_charType: a lone
// surrogate unit is Surrogate).
enum class UnicodeCategory : int
{
    Other = 0,
    NonSpacingMark,
    Surrogate,
    ModifierSymbol,
    OtherSymbol
};
UnicodeCategory GeneralCategory(char16_t unit);

// The text without Unicode white space at either end.
std::string Trim(std::string_view utf8);
bool IsNullOrWhiteSpace(std::string_view utf8);

// -1, 0 or 1 by the collation rules of a locale (empty: root rules), e.g.
// for sorting player names. Falls back to code-point order if ICU fails.
int Compare(std::string_view a, std::string_view b, std::string_view locale = {});

// Month (1..12) and day (0 = Sunday) names. An empty locale gives the
// invariant English names ("March", "Mar", "Tuesday", "Tue").
std::string MonthName(int month, bool abbreviated, std::string_view locale = {});
std::string DayName(int dayOfWeek, bool abbreviated, std::string_view locale = {});

} // namespace Platform::Strings
