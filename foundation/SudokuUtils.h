#pragma once
// SudokuUtils: helpers shared by the whole app: localised texts of terms,
// short player names, ordinals, championship colours, epoch/date conversions
// and countdown texts, the 64-bit puzzle hash, the id cipher, number and bit
// helpers, readers of list values in backend records, sorted insertion.
//
// Every function runs on the main thread (the shared hashers and the shared
// generator are not meant for concurrent use).

#include "platform/core/Math.h"
#include "platform/services/Bytes.h"
#include "platform/services/Crypto.h"
#include "platform/services/DateTime.h"
#include "platform/services/Json.h"
#include "platform/services/Random.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

class SudokuUtils
{
  public:
    enum class Round
    {
        Nearest = 0,
        Up = 1,
        Down = 2
    };

    static constexpr std::string_view kEncryptKeySetting = "sudokuUtils.encryptKey";

    // ---- localised text and names ----

    // The term's text in the current language (or in overrideLanguage when
    // given). An empty term logs "Term  was empty or null" on channel "Utils"
    // and is answered unchanged. Right-to-left fixing and parameter
    // substitution are accepted for the callers' sake; no language of the
    // app needs them.
    static std::string GetLocalization(std::string_view term, bool fixRTL = true, int maxLenRTL = 0,
                                       bool ignoreRTLNums = true, bool applyParams = false,
                                       const void* localParamsRoot = nullptr,
                                       std::string_view overrideLanguage = {});

    // The text before the first blank; 16 or more characters (UTF-16 code
    // units) become the first 15 and "...". Empty for an empty name.
    static std::string GetPlayerShortName(std::string_view name);

    // Writes the short name into a text label (any label with SetText).
    template <class Label> static void SetPlayerLabel(std::string_view name, Label* label)
    {
        if (label)
            label->SetText(GetPlayerShortName(name));
    }

    // The text without line feeds.
    static std::string EscapeCharacters(std::string_view text);

    // The localised ordinal word of a place: the term of place mod 100, else
    // of place mod 10, else the Nth term (12 takes the term of 2, 111 of 11).
    static std::string GetOrdinal(int place);
    // The place as text; in Italian with "all' " (8, and numbers of two or
    // more digits beginning with "10") or "al " in front.
    static std::string GetOrdinalPrefix(int place);

    // ---- colours ----

    // The colour of a championship type (0 to 7); white for other indices.
    static Platform::Color GetChallengeColor(int championshipIdx);
    static Platform::Color GetColorForChampionshipIndex(int idx) { return GetChallengeColor(idx); }
    // The colour of the rules' championship id; of index 0 for no rules.
    template <class Rules> static Platform::Color GetColorForChampionshipRules(const Rules* rules)
    {
        return GetChallengeColor(rules ? rules->Id : 0);
    }

    // ---- dates and countdowns ----

    // 1970-01-01 00:00 UTC plus the milliseconds.
    static Platform::DateTime DateTimeFromEpoch(std::int64_t millisSinc1Jan1970);
    // Milliseconds from 1970-01-01 00:00 to the date-time (sub-millisecond
    // ticks dropped toward zero); the date's kind is not looked at.
    static std::int64_t EpochFromDateTime(const Platform::DateTime& dateTime);
    // An ISO 8601 date and time as epoch milliseconds. A text with a zone
    // designator or offset is converted to UTC; a text without one is read
    // as UTC. std::nullopt (logged) for text that is not such a date.
    static std::optional<std::int64_t> EpochFromISODateString(std::string_view isoDate);
    // "05 Mar 2024": day with two digits, abbreviated month name of the
    // current language, year.
    static std::string PrettifyDateTime(const Platform::DateTime& date);
    // "1w 2d", "1d 5h", "2h 3m" or "0m 59s".
    static std::string PrettyPrintTimeSpan(const Platform::TimeSpan& t);
    // "dd:hh:mm:ss" with days, else "hh:mm:ss" with hours, else "mm:ss"; the
    // sign of a negative span is not written.
    static std::string PrettyPrintTimeSpan2(const Platform::TimeSpan& t);

    // The per-frame countdown of a label to a UTC date. Unless forced, the
    // label is left alone while the hours component of the time left is
    // above 0. Writes "Expired" and answers false once the date has passed.
    template <class Label> static bool UpdateTimer(const Platform::DateTime& date, Label* label, bool force)
    {
        std::string text;
        const bool running = CountdownText(date, force, text);
        if (label && !text.empty())
            label->SetText(text);
        return running;
    }
    // The text UpdateTimer writes, into `text` (left empty when the label is
    // to be left alone); answers UpdateTimer's result.
    static bool CountdownText(const Platform::DateTime& date, bool force, std::string& text);

    // ---- hash and cipher ----

    // SHA-1 of the bytes; the digest's first 8 bytes read little-endian. The
    // puzzle hash.
    static std::uint64_t Hash(Platform::ByteView data);
    // Base64(AES-256-ECB(UTF-8 bytes)) under the setting
    // "sudokuUtils.encryptKey". This obfuscates (the key ships with the app);
    // it does not protect. Empty (logged, key never written) when the
    // setting is unusable.
    static std::string Encrypt(std::string_view toEncrypt);

    // The shared hashers.
    static Platform::Crypto::Sha256Digest SHA256(Platform::ByteView data);
    static Platform::Crypto::Sha1Digest SHA1(Platform::ByteView data);

    // ---- numbers and bits ----

    // val / multiple rounded by `round` (Down toward minus infinity, Up
    // toward plus infinity, Nearest halves away from zero), times multiple.
    // A multiple of 0 answers val.
    static std::int64_t RoundToNearestMultiple(std::int64_t val, std::int64_t multiple, Round round);
    // "1 234 567".
    static std::string SpacedScore(std::int64_t score);
    // True for a non-zero power of two.
    static bool IsSingleDigit(std::uint32_t value);
    // The index of the highest set bit (0 for 0 and 1).
    static int BitNumber(std::uint32_t po2);
    // The indices of the set bits, ascending.
    static std::vector<int> BitNumbers(std::uint32_t mask);
    // A level near `level`: from UtilsRandom when seed is -1, else from a
    // generator seeded with seed (the same seed, the same answer).
    static int GetRandomLevelAround(int level, std::int64_t seed = -1);
    // The clock-seeded generator of the class.
    static Platform::Random& UtilsRandom();

    // ---- backend list values (a reply's dictionary is a JSON object) ----

    // std::nullopt when the key is absent, its value is not a list, or an
    // item is not an integer (logged).
    static std::optional<std::vector<std::int64_t>> GetLongArray(const Platform::Json& dict,
                                                                 std::string_view key);
    static std::optional<std::vector<std::string>> GetStringList(const Platform::Json& dict,
                                                                 std::string_view key);
    static std::optional<std::vector<int>> GetIntList(const Platform::Json& dict, std::string_view key);
    static std::optional<std::vector<std::int64_t>> ToLongArray(const Platform::Json& list);
    static std::optional<std::vector<int>> ToIntArray(const Platform::Json& list);
    // The texts joined by ",".
    static std::string ToCommaSeperatedString(const std::vector<std::string>& list);

    // ---- collections ----

    // Inserts the item into a list kept in the comparer's order (comparer
    // answers <0, 0 or >0 as a three-way comparison) and answers its index.
    // An equal element found by the binary search gets the item in front.
    template <class T, class Compare>
    static int SortedInsert(std::vector<T>& list, const T& item, Compare comparer);
    static int SortedInsert(std::vector<std::int64_t>& list, std::int64_t item);
};

template <class T, class Compare>
int SudokuUtils::SortedInsert(std::vector<T>& list, const T& item, Compare comparer)
{
    if (list.empty())
    {
        list.push_back(item);
        return 0;
    }
    if (!(comparer(item, list.back()) < 0))
    {
        list.push_back(item);
        return static_cast<int>(list.size()) - 1;
    }
    if (comparer(item, list.front()) < 0)
    {
        list.insert(list.begin(), item);
        return 0;
    }
    // Binary search comparing each element with the item, probing the same
    // elements as the standard list search does (so among equal elements
    // the same one is found): its index, else the insertion point.
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(list.size()) - 1;
    std::ptrdiff_t index = -1;
    while (lo <= hi)
    {
        const std::ptrdiff_t mid = lo + ((hi - lo) >> 1);
        const int c = comparer(list[static_cast<size_t>(mid)], item);
        if (c == 0)
        {
            index = mid;
            break;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (index < 0)
        index = lo;
    list.insert(list.begin() + index, item);
    return static_cast<int>(index);
}

} // namespace Sudoku
