#include "foundation/SudokuUtils.h"

#include "foundation/M.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/services/Localisation.h"
#include "platform/services/Settings.h"
#include "platform/services/Unicode.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

namespace Sudoku
{
namespace
{
int Saturate(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A JSON value as a 64-bit integer: integers, and doubles with an integral
// value inside the range.
std::optional<std::int64_t> AsInt64(const Platform::Json& v)
{
    if (v.is_number_unsigned())
    {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number_float())
    {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9.2233720368547758e18 &&
            d < 9.2233720368547758e18)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// True for the Italian interface language ("it", "it-IT", "it_CH").
bool IsItalian()
{
    const std::string code = Platform::Localisation::CurrentLanguageCode();
    return code == "it" || code.rfind("it-", 0) == 0 || code.rfind("it_", 0) == 0;
}
} // namespace

// ---- localised text and names ----

std::string SudokuUtils::GetLocalization(std::string_view term, bool /*fixRTL*/, int /*maxLenRTL*/,
                                         bool /*ignoreRTLNums*/, bool /*applyParams*/,
                                         const void* /*localParamsRoot*/, std::string_view overrideLanguage)
{
    if (term.empty())
    {
        Zel::Debugging::M::LogError("Utils", "Term " + std::string(term) + " was empty or null");
        return std::string(term);
    }
    if (!overrideLanguage.empty())
        return Platform::Localisation::TranslateIn(term, overrideLanguage);
    return Platform::Localisation::Translate(term);
}

std::string SudokuUtils::GetPlayerShortName(std::string_view name)
{
    if (name.empty())
        return {};
    const std::string_view word = name.substr(0, name.find(' '));
    if (Platform::Strings::Utf16Length(word) >= 16)
        return Platform::Strings::Utf16Substring(word, 0, 15) + "...";
    return std::string(word);
}

std::string SudokuUtils::EscapeCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n')
            out += c;
    return out;
}

std::string SudokuUtils::GetOrdinal(int place)
{
    static const std::map<int, const char*> terms{
        {1, "Popups/Text/FirstPlace"},
        {2, "Popups/Text/SecondPlace"},
        {3, "Popups/Text/ThirdPlace"},
        {4, "Popups/Text/FourthPlace"},
        {11, "Popups/Text/NthPlace"},
        // 12 and 13 read "twelfth" and "thirteenth", not "second"/"third":
        // without them English places read "12nd" and "13rd".
        {12, "Popups/Text/NthPlace"},
        {13, "Popups/Text/NthPlace"},
    };
    auto it = terms.find(place % 100);
    if (it == terms.end())
        it = terms.find(place % 10);
    return GetLocalization(it == terms.end() ? "Popups/Text/NthPlace" : it->second);
}

std::string SudokuUtils::GetOrdinalPrefix(int place)
{
    const std::string digits = std::to_string(place);
    if (!IsItalian())
        return digits;
    const bool elided = digits == "8" || (digits.size() >= 2 && digits.compare(0, 2, "10") == 0);
    return (elided ? "all' " : "al ") + digits;
}

// ---- colours ----

Platform::Color SudokuUtils::GetChallengeColor(int championshipIdx)
{
    static const std::uint8_t table[8][4] = {
        {149, 84, 54, 255}, {171, 225, 250, 255}, {216, 61, 150, 255}, {247, 148, 29, 255},
        {237, 28, 36, 255}, {250, 234, 37, 255},  {43, 170, 90, 255},  {19, 112, 183, 255},
    };
    if (championshipIdx < 0 || championshipIdx > 7)
        return Platform::Color::white();
    const auto& c = table[championshipIdx];
    return Platform::Color::FromBytes(c[0], c[1], c[2], c[3]);
}

// ---- dates and countdowns ----

Platform::DateTime SudokuUtils::DateTimeFromEpoch(std::int64_t millisSinc1Jan1970)
{
    return Platform::DateTime::FromEpochMillis(millisSinc1Jan1970);
}

std::int64_t SudokuUtils::EpochFromDateTime(const Platform::DateTime& dateTime)
{
    return Platform::EpochMillisFromTicks(dateTime.ticks);
}

std::optional<std::int64_t> SudokuUtils::EpochFromISODateString(std::string_view isoDate)
{
    const std::optional<Platform::ParsedDateTime> parsed = Platform::ParseIsoDateTime(isoDate);
    if (!parsed)
    {
        Zel::Debugging::M::LogError("Utils",
                                    "'" + std::string(isoDate) + "' is not an ISO 8601 date and time");
        return std::nullopt;
    }
    // The offset is east of UTC: UTC = wall clock - offset. Text without a
    // zone is taken as UTC, so the result never depends on the device's zone.
    const std::int64_t utcTicks = parsed->ticks - parsed->offset.value_or(0);
    return Platform::EpochMillisFromTicks(utcTicks);
}

std::string SudokuUtils::PrettifyDateTime(const Platform::DateTime& date)
{
    return Platform::Strings::FormatDate(date, "dd MMM yyyy", Platform::Localisation::CurrentLanguageCode());
}

std::string SudokuUtils::PrettyPrintTimeSpan(const Platform::TimeSpan& t)
{
    const int days = t.Days();
    if (days > 6)
        return std::to_string(days / 7) + "w " + std::to_string(days % 7) + "d";
    if (days >= 1)
        return std::to_string(days) + "d " + std::to_string(t.Hours()) + "h";
    if (t.Hours() >= 1)
        return std::to_string(t.Hours()) + "h " + std::to_string(t.Minutes()) + "m";
    return std::to_string(t.Minutes()) + "m " + std::to_string(t.Seconds()) + "s";
}

std::string SudokuUtils::PrettyPrintTimeSpan2(const Platform::TimeSpan& t)
{
    if (t.Days() > 0)
        return Platform::Strings::FormatTimeSpan(t, "dd\\:hh\\:mm\\:ss");
    if (t.Hours() > 0)
        return Platform::Strings::FormatTimeSpan(t, "hh\\:mm\\:ss");
    return Platform::Strings::FormatTimeSpan(t, "mm\\:ss");
}

bool SudokuUtils::CountdownText(const Platform::DateTime& date, bool force, std::string& text)
{
    text.clear();
    const Platform::TimeSpan remaining = date - Platform::Clock::UtcNow();
    if (remaining.Hours() > 0 && !force)
        return true;
    if (remaining.ticks < 0)
    {
        text = "Expired";
        return false;
    }
    text = PrettyPrintTimeSpan(remaining);
    return true;
}

// ---- hash and cipher ----

std::uint64_t SudokuUtils::Hash(Platform::ByteView data)
{
    const Platform::Crypto::Sha1Digest digest = SHA1(data);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | digest[static_cast<size_t>(i)];
    return value;
}

Platform::Crypto::Sha256Digest SudokuUtils::SHA256(Platform::ByteView data)
{
    return Platform::Crypto::Sha256(data);
}

Platform::Crypto::Sha1Digest SudokuUtils::SHA1(Platform::ByteView data)
{
    return Platform::Crypto::Sha1(data);
}

std::string SudokuUtils::Encrypt(std::string_view toEncrypt)
{
    const std::string key = Platform::Settings::GetString(kEncryptKeySetting);
    if (key.size() != Platform::Crypto::kAesKeySize)
    {
        Zel::Debugging::M::LogError("Utils", "The setting " + std::string(kEncryptKeySetting) +
                                                 " is missing or not 32 bytes long");
        return {};
    }
    return Platform::Crypto::EncryptTextEcb(key, toEncrypt).value_or(std::string());
}

// ---- numbers and bits ----

std::int64_t SudokuUtils::RoundToNearestMultiple(std::int64_t val, std::int64_t multiple, Round round)
{
    if (multiple == 0)
        return val;
    // Exact integer arithmetic in 128 bits, so no input overflows.
    const __int128 v = val;
    const __int128 m = multiple;
    __int128 q = v / m; // toward zero
    const __int128 r = v % m;
    if (r != 0)
    {
        const bool positive = (r > 0) == (m > 0); // sign of the exact quotient's fraction
        switch (round)
        {
        case Round::Down:
            if (!positive)
                --q;
            break;
        case Round::Up:
            if (positive)
                ++q;
            break;
        case Round::Nearest:
        {
            const __int128 twice = (r < 0 ? -r : r) * 2;
            const __int128 absM = m < 0 ? -m : m;
            if (twice >= absM) // halves away from zero
                q += positive ? 1 : -1;
            break;
        }
        }
    }
    const __int128 result = q * m;
    if (result > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (result < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(result);
}

std::string SudokuUtils::SpacedScore(std::int64_t score)
{
    const bool negative = score < 0;
    // The magnitude as unsigned, so the most negative value is safe.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(score + 1)) + 1 : static_cast<std::uint64_t>(score);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

bool SudokuUtils::IsSingleDigit(std::uint32_t value)
{
    return std::has_single_bit(value);
}

int SudokuUtils::BitNumber(std::uint32_t po2)
{
    return po2 == 0 ? 0 : 31 - std::countl_zero(po2);
}

std::vector<int> SudokuUtils::BitNumbers(std::uint32_t mask)
{
    std::vector<int> out;
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            out.push_back(i);
    return out;
}

Platform::Random& SudokuUtils::UtilsRandom()
{
    static Platform::Random s_Random; // seeded from the clock
    return s_Random;
}

int SudokuUtils::GetRandomLevelAround(int level, std::int64_t seed)
{
    Platform::Random seeded(seed);
    Platform::Random& generator = seed == -1 ? UtilsRandom() : seeded;
    const double r1 = generator.NextDouble();
    const double r2 = generator.NextDouble();
    const double r3 = generator.NextDouble();
    // Rounded to the nearest integer, halves to even.
    const double spread = std::nearbyint(static_cast<double>(level) * r2 * 0.15 + r1 * 20.0);
    const long long a = static_cast<long long>(spread);
    if (r3 > 0.5)
        return std::max(1, Saturate(static_cast<long long>(level) - a));
    return Saturate(static_cast<long long>(level) + a);
}

// ---- backend list values ----

std::optional<std::vector<std::int64_t>> SudokuUtils::ToLongArray(const Platform::Json& list)
{
    if (!list.is_array())
        return std::nullopt;
    std::vector<std::int64_t> out;
    out.reserve(list.size());
    for (const Platform::Json& item : list)
    {
        const std::optional<std::int64_t> v = AsInt64(item);
        if (!v)
        {
            Zel::Debugging::M::LogError("Utils",
                                        "List item " + Platform::ToJsonText(item) + " is not an integer");
            return std::nullopt;
        }
        out.push_back(*v);
    }
    return out;
}

std::optional<std::vector<int>> SudokuUtils::ToIntArray(const Platform::Json& list)
{
    const std::optional<std::vector<std::int64_t>> wide = ToLongArray(list);
    if (!wide)
        return std::nullopt;
    std::vector<int> out;
    out.reserve(wide->size());
    for (std::int64_t v : *wide)
    {
        if (v < INT_MIN || v > INT_MAX)
        {
            Zel::Debugging::M::LogError("Utils",
                                        "List item " + std::to_string(v) + " is not a 32-bit integer");
            return std::nullopt;
        }
        out.push_back(static_cast<int>(v));
    }
    return out;
}

std::optional<std::vector<std::int64_t>> SudokuUtils::GetLongArray(const Platform::Json& dict,
                                                                   std::string_view key)
{
    const Platform::Json* value = Platform::JsonFind(dict, key);
    if (!value || !value->is_array())
        return std::nullopt;
    return ToLongArray(*value);
}

std::optional<std::vector<int>> SudokuUtils::GetIntList(const Platform::Json& dict, std::string_view key)
{
    const Platform::Json* value = Platform::JsonFind(dict, key);
    if (!value || !value->is_array())
        return std::nullopt;
    return ToIntArray(*value);
}

std::optional<std::vector<std::string>> SudokuUtils::GetStringList(const Platform::Json& dict,
                                                                   std::string_view key)
{
    const Platform::Json* value = Platform::JsonFind(dict, key);
    if (!value || !value->is_array())
        return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value->size());
    for (const Platform::Json& item : *value)
        out.push_back(item.is_string() ? item.get<std::string>()
                      : item.is_null() ? std::string()
                                       : Platform::ToJsonText(item));
    return out;
}

std::string SudokuUtils::ToCommaSeperatedString(const std::vector<std::string>& list)
{
    std::string out;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (i > 0)
            out += ',';
        out += list[i];
    }
    return out;
}

int SudokuUtils::SortedInsert(std::vector<std::int64_t>& list, std::int64_t item)
{
    return SortedInsert(list, item,
                        [](std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); });
}

} // namespace Sudoku
