/*
 * Converts between UTF-8, UTF-16 and code points, and builds the text helpers on those
 * conversions. DecodeOne and AppendUtf8 do the byte work by hand; case mapping, collation and
 * names pass through ToIcu and FromIcu instead. Malformed input turns into U+FFFD at decoding, so
 * the later steps see valid code points. The only state kept between calls is the collator cache
 * in Compare, guarded by its own mutex.
 */
#include "platform/services/Unicode.h"

#include <map>
#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace Platform::Strings
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input yields U+FFFD
// and advances by one byte.
char32_t DecodeOne(std::string_view s, size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0xA9, or 0xF8 and above, fits no pattern and gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the text gives up one byte only, so the bytes after it are
    // decoded afresh. The length test must come before the loop, which reads s[i + k] unchecked.
    if (len == 0 || i + len > s.size())
    {
        ++i;
        return kReplacement;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k)
    {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
        {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
        // 0x29 = 0xE9, "é".
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0, which fits in one byte), values past U+10FFFF,
    // and surrogates, which are no characters in UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
        (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Surrogates have no UTF-8 form. This line is what makes ToUtf8 turn an unpaired one into
    // U+FFFD. There is no upper limit check here; FromCodePoint does that for values from outside.
    if (cp >= 0xD800 && cp <= 0xDFFF)
        cp = kReplacement;
    if (cp < 0x80)
        out.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

icu::UnicodeString ToIcu(std::string_view utf8)
{
    const std::u16string u = ToUtf16(utf8);
    return icu::UnicodeString(u.data(), static_cast<int32_t>(u.size()));
}

std::string FromIcu(const icu::UnicodeString& s)
{
    // The length is passed along, so the buffer needs no terminator and embedded zeros survive.
    return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()),
                                      static_cast<size_t>(s.length())));
}

icu::Locale LocaleOf(std::string_view locale)
{
    // ICU wants a terminated string, which a string_view does not promise, hence the copy.
    return locale.empty() ? icu::Locale::getRoot() : icu::Locale(std::string(locale).c_str());
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
} // namespace

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const size_t before = i;
        // A U+FFFD really written in the text takes three bytes (EF BF BD), while a decoding error
        // advances by one; the step width tells the two apart.
        if (DecodeOne(text, i) == kReplacement && i == before + 1 &&
            static_cast<unsigned char>(text[before]) >= 0x80)
            return false;
    }
    return true;
}

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
    {
        char32_t cp = DecodeOne(utf8, i);
        if (cp >= 0x10000)
        {
            // Splits the 20 bits left after the subtraction: U+1F600 leaves 0xF600, whose upper
            // ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp));
    }
    return out;
}

std::string ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
    {
        char32_t c = s[i];
        // Only a high unit followed by a low one is joined. Any other surrogate goes on alone to
        // AppendUtf8 and is replaced there.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u32string ToCodePoints(std::string_view utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();)
        out.push_back(DecodeOne(utf8, i));
    return out;
}

std::string FromCodePoint(char32_t codePoint)
{
    std::string out;
    // AppendUtf8 would build a four-byte form from a larger value that DecodeOne refuses, so it is
    // replaced first.
    AppendUtf8(out, codePoint > 0x10FFFF ? kReplacement : codePoint);
    return out;
}

std::size_t Utf16Length(std::string_view utf8)
{
    size_t n = 0;
    // Counts without building the UTF-16 text, yet agrees with ToUtf16(utf8).size(), malformed
    // bytes included, since both rely on DecodeOne.
    for (size_t i = 0; i < utf8.size();)
        n += DecodeOne(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length)
{
    const std::u16string u = ToUtf16(utf8);
    // substr throws when start lies past the end, so this test must come first. An overlong length
    // needs no test, as substr clamps it.
    if (start >= u.size())
        return {};
    return ToUtf8(std::u16string_view(u).substr(start, length));
}

std::string ToUpper(std::string_view utf8, std::string_view locale)
{
    // The string is mapped as a whole, not character by character, because the length may change:
    // "ß" becomes "SS".
    icu::UnicodeString s = ToIcu(utf8);
    s.toUpper(LocaleOf(locale));
    return FromIcu(s);
}

std::string ToLower(std::string_view utf8, std::string_view locale)
{
    icu::UnicodeString s = ToIcu(utf8);
    s.toLower(LocaleOf(locale));
    return FromIcu(s);
}

bool IsLetter(char32_t c)
{
    return u_isalpha(static_cast<UChar32>(c));
}
bool IsDigit(char32_t c)
{
    return u_isdigit(static_cast<UChar32>(c));
}
bool IsLetterOrDigit(char32_t c)
{
    return u_isalnum(static_cast<UChar32>(c));
}
bool IsWhiteSpace(char32_t c)
{
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}
bool IsPunctuation(char32_t c)
{
    return u_ispunct(static_cast<UChar32>(c));
}
bool IsUpper(char32_t c)
{
    return u_isupper(static_cast<UChar32>(c));
}
bool IsLower(char32_t c)
{
    return u_islower(static_cast<UChar32>(c));
}
bool IsControl(char32_t c)
{
    return u_iscntrl(static_cast<UChar32>(c));
}

bool IsSymbol(char32_t c)
{
    // Tests the four symbol categories directly, because u_ispunct covers the punctuation
    // categories and leaves "+" or "$" out.
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_MATH_SYMBOL || t == U_CURRENCY_SYMBOL || t == U_MODIFIER_SYMBOL || t == U_OTHER_SYMBOL;
}

std::string Trim(std::string_view utf8)
{
    // White space such as U+3000 takes several bytes in UTF-8, so both ends are tested on code
    // points. The kept part is encoded again, which leaves U+FFFD where malformed bytes stood.
    std::u32string cps = ToCodePoints(utf8);
    size_t b = 0, e = cps.size();
    while (b < e && IsWhiteSpace(cps[b]))
        ++b;
    while (e > b && IsWhiteSpace(cps[e - 1]))
        --e;
    std::string out;
    for (size_t i = b; i < e; ++i)
        AppendUtf8(out, cps[i]);
    return out;
}

bool IsNullOrWhiteSpace(std::string_view utf8)
{
    // An empty text never enters the loop and so answers true.
    for (char32_t c : ToCodePoints(utf8))
    {
        if (!IsWhiteSpace(c))
            return false;
    }
    return true;
}

int Compare(std::string_view a, std::string_view b, std::string_view locale)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::Collator>> collators;
    // The lock is held to the end of the function, since both the map and the collator found in it
    // are shared between threads.
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<icu::Collator>& coll = collators[std::string(locale)];
    if (!coll)
    {
        UErrorCode status = U_ZERO_ERROR;
        coll.reset(icu::Collator::createInstance(LocaleOf(locale), status));
        // A failed creation leaves the entry null, so the next call for this locale tries again
        // while this one falls through to the code-point order.
        if (U_FAILURE(status))
            coll.reset();
    }
    if (coll)
    {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = coll->compare(ToIcu(a), ToIcu(b), status);
        if (U_SUCCESS(status))
            return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    const std::u32string x = ToCodePoints(a), y = ToCodePoints(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

std::string MonthName(int month, bool abbreviated, std::string_view locale)
{
    if (month < 1 || month > 12)
        return {};
    if (!locale.empty())
    {
        // If ICU reports an error or too few names, control falls through to the English names
        // below.
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols symbols(LocaleOf(locale), status);
        int32_t count = 0;
        const icu::UnicodeString* names = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT,
                                                            abbreviated ? icu::DateFormatSymbols::ABBREVIATED
                                                                        : icu::DateFormatSymbols::WIDE);
        if (U_SUCCESS(status) && names && count >= month)
            return FromIcu(names[month - 1]);
    }
    std::string name = kMonths[month - 1];
    // Cuts to the first three letters, "September" to "Sep"; the names are ASCII, so bytes and
    // letters agree.
    return abbreviated ? name.substr(0, 3) : name;
}

std::string DayName(int dayOfWeek, bool abbreviated, std::string_view locale)
{
    if (dayOfWeek < 0 || dayOfWeek > 6)
        return {};
    if (!locale.empty())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols symbols(LocaleOf(locale), status);
        int32_t count = 0;
        // ICU numbers days from 1 = Sunday; index 0 is unused.
        const icu::UnicodeString* names = symbols.getWeekdays(
            count, icu::DateFormatSymbols::FORMAT,
            abbreviated ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE);
        // Saturday, 6, reads index 7, so the array must hold at least eight entries.
        if (U_SUCCESS(status) && names && count > dayOfWeek + 1)
            return FromIcu(names[dayOfWeek + 1]);
    }
    std::string name = kDays[dayOfWeek];
    return abbreviated ? name.substr(0, 3) : name;
}

UnicodeCategory GeneralCategory(char16_t unit)
{
    // Categories without a case of their own fold into Other. A character above U+FFFF arrives as
    // two halves, so an emoji gives Surrogate and not OtherSymbol.
    switch (u_charType(static_cast<UChar32>(unit)))
    {
    case U_NON_SPACING_MARK:
        return UnicodeCategory::NonSpacingMark;
    case U_SURROGATE:
        return UnicodeCategory::Surrogate;
    case U_MODIFIER_SYMBOL:
        return UnicodeCategory::ModifierSymbol;
    case U_OTHER_SYMBOL:
        return UnicodeCategory::OtherSymbol;
    default:
        return UnicodeCategory::Other;
    }
}

} // namespace Platform::Strings
