/*
 * Turns the rules of matches, championships and daily challenges, and short player profiles, into
 * JSON and back through static field tables. A record's ToJson and FromJson use the same table, so
 * a key is written and read under one name; reading goes through ReadOrNew, which starts from the
 * defaults. Type names stay plain text in the records and are looked up only when asked for, with
 * COUNT as the fallback. ShortProfileData::Commit stands apart: it finds or creates the player's
 * record in the store and merges the profile into it, limited by experience and by a time window.
 */
#include "data/ChallengeRules.h"

#include <array>
#include <charconv>

#include "data/RecordFields.h"
#include "data/RecordJson.h"
#include "data/RecordStore.h"
#include "data/SudokuUtilsPlayer.h"
#include "data/User.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"

namespace Sudoku
{

using Platform::Json;
using Zel::Debugging::M;
namespace RJ = RecordJson;

namespace
{
// A name's position is its enum value: both lookups below cast between index and
// DailyChallengeType, so the order here must follow the enum.
constexpr std::array<const char*, 5> kDailyNames = {"KESTON_RAILROAD", "MARWICK_RAILROAD", "FENDLE_RAILROAD",
                                                    "QUARNE_LINE", "COUNT"};

namespace RF = RecordFields;

// The rules' hint list, written empty when there is none; read as a new list.
template <class Rules> constexpr RF::Field<Rules> HintsRow()
{
    return {"Hints",
            [](const Rules& r)
            {
                Json out = Json::array();
                if (r.Hints)
                    for (const auto& hint : *r.Hints)
                        out.push_back(hint.ToJson());
                return out;
            },
            [](Rules& r, const Json& j, std::string_view key)
            {
                // A new list is allocated whenever this reader runs, so rules read from JSON do
                // not share hints with rules already in memory. Copies of the record made
                // afterwards do share it, since only the pointer is copied.
                r.Hints = std::make_shared<HintList>(RJ::RecordList<Data::Hint>(
                    j, key, [](const Json& h) { return Data::Hint::FromJson(h); }));
            },
            nullptr};
}

// A member without a row here is neither written nor read; a new one needs its row as well as its
// declaration.
constexpr RF::Field<ChallengeRules> kChallengeRulesFields[] = {
    HintsRow<ChallengeRules>(),
    RF::Plain<ChallengeRules, &ChallengeRules::TimeLimit>("TimeLimit"),
    RF::Plain<ChallengeRules, &ChallengeRules::Reward>("Reward"),
    RF::Plain<ChallengeRules, &ChallengeRules::WinReward>("WinReward"),
};

using Championship = ChampionshipTypeRules;
// An absent DifficultyOptions is written as an empty array, and its reader always sets the
// optional, so "not given" and "empty" are not told apart once the rules have been through JSON.
constexpr RF::Field<Championship> kChampionshipRulesFields[] = {
    RF::Plain<Championship, &Championship::Id>("Id"),
    // Rules without a colour keep "COUNT".
    RF::TextIfPresent<Championship, &Championship::Type>("Type"),
    RF::Plain<Championship, &Championship::MaxPlayers>("MaxPlayers"),
    RF::Plain<Championship, &Championship::Difficulty>("Difficulty"),
    {"DifficultyOptions",
     [](const Championship& r)
     { return r.DifficultyOptions ? RJ::ListToJson(*r.DifficultyOptions) : Json::array(); },
     [](Championship& r, const Json& j, std::string_view key)
     { r.DifficultyOptions = RJ::Int32List(j, key); },
     nullptr},
    HintsRow<Championship>(),
    RF::Plain<Championship, &Championship::TimeLimit>("TimeLimit"),
    RF::Plain<Championship, &Championship::EntryTime>("EntryTime"),
    RF::Plain<Championship, &Championship::Reward>("Reward"),
};

constexpr RF::Field<DailyChallengeRules> kDailyRulesFields[] = {
    RF::Plain<DailyChallengeRules, &DailyChallengeRules::Id>("Id"),
    // Rules without a type keep "COUNT".
    RF::TextIfPresent<DailyChallengeRules, &DailyChallengeRules::Type>("Type"),
    RF::Plain<DailyChallengeRules, &DailyChallengeRules::Difficulty>("Difficulty"),
    HintsRow<DailyChallengeRules>(),
    RF::Plain<DailyChallengeRules, &DailyChallengeRules::TimeLimit>("TimeLimit"),
    RF::Plain<DailyChallengeRules, &DailyChallengeRules::Reward>("Reward"),
};

constexpr RF::Field<ShortProfileData> kShortProfileFields[] = {
    RF::Plain<ShortProfileData, &ShortProfileData::Id>("Id"),
    RF::Plain<ShortProfileData, &ShortProfileData::Avatar>("Avatar"),
    RF::Plain<ShortProfileData, &ShortProfileData::Experience>("Experience"),
};

// A block read from an object; anything else reads as a new block.
template <class Block, std::size_t N> Block ReadOrNew(const RF::Field<Block> (&fields)[N], const Json& j)
{
    // A JSON null read as DailyChallengeRules, for example, gives Type "COUNT", Difficulty 0 and
    // no hint list.
    Block block;
    if (j.is_object())
        RF::ReadAll<Block>(fields, block, j);
    return block;
}

// Shows each hint as used/count. An enabled hint A used 1 of 3 times and a disabled hint B at 0 of
// 2 give "[A 1/3, B (off) 0/2]"; an empty list gives "[]", an absent one "none".
std::string HintsText(const SharedHintList& hints)
{
    if (!hints)
        return "none";
    std::string text = "[";
    for (std::size_t i = 0; i < hints->size(); ++i)
    {
        const auto& h = (*hints)[i];
        if (i)
            text += ", ";
        text +=
            h.Type + (h.Enabled ? " " : " (off) ") + std::to_string(h.Used) + "/" + std::to_string(h.Count);
    }
    return text + "]";
}

// A decimal integer with optional sign and surrounding blanks.
std::optional<std::int64_t> ParseDecimal(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so the plus is taken off by hand: " +16 "
    // reads as 16.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed. The error code catches text without digits and values beyond 64 bits,
    // while the end pointer catches trailing text: "12a" parses as 12 without an error but stops
    // before the "a".
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

const char* ToString(DailyChallengeType type)
{
    // A negative value becomes a very large unsigned index, so the one upper bound check covers
    // both ends of the range.
    const auto i = static_cast<std::size_t>(type);
    return i < kDailyNames.size() ? kDailyNames[i] : "COUNT";
}

std::optional<DailyChallengeType> DailyChallengeTypeFromName(std::string_view name)
{
    // "COUNT" is in the table too, so that text gives DailyChallengeType::COUNT and not
    // std::nullopt.
    for (std::size_t i = 0; i < kDailyNames.size(); ++i)
        if (name == kDailyNames[i])
            return static_cast<DailyChallengeType>(i);
    return std::nullopt;
}

// The pointer goes into the shared list itself: a change made through it is seen by everyone
// holding that list, and it must not be used after the list is gone.
Data::Hint* FindHintInList(const SharedHintList& hints, Data::Hint::EHintType type)
{
    if (!hints)
        return nullptr;
    const std::string name = Data::Hint::TypeName(type);
    for (auto& hint : *hints)
        if (hint.Type == name)
            return &hint;
    return nullptr;
}

// ---- ChallengeRules -------------------------------------------------------------

Json ChallengeRules::ToJson() const
{
    return RF::WriteAll<ChallengeRules>(kChallengeRulesFields, *this);
}

ChallengeRules ChallengeRules::FromJson(const Json& j)
{
    return ReadOrNew(kChallengeRulesFields, j);
}

// ---- ChampionshipTypeRules -------------------------------------------------------

ChampionshipType ChampionshipTypeRules::championshipType() const
{
    return ChampionshipTypeFromName(Type).value_or(ChampionshipType::COUNT);
}

void ChampionshipTypeRules::Print() const
{
    // "type: {0} maxPlayers: {1} diff: {2} timeLimit: {3} hints: {4}"
    M::Log(kLogChannel, "type: " + Type + " maxPlayers: " + std::to_string(MaxPlayers) +
                            " diff: " + std::to_string(Difficulty) +
                            " timeLimit: " + std::to_string(TimeLimit) + " hints: " + HintsText(Hints));
}

Json ChampionshipTypeRules::ToJson() const
{
    return RF::WriteAll<ChampionshipTypeRules>(kChampionshipRulesFields, *this);
}

ChampionshipTypeRules ChampionshipTypeRules::FromJson(const Json& j)
{
    return ReadOrNew(kChampionshipRulesFields, j);
}

// ---- DailyChallengeRules ---------------------------------------------------------

int DailyChallengeRules::Index() const
{
    const auto id = ParseDecimal(Id);
    // The range check is on the quotient, since that is what must fit an int: id 8000000000 is too
    // large itself but gives 1000000000. Division drops the remainder, so "17" gives 2 and "7"
    // gives 0.
    if (!id || *id / 8 > std::numeric_limits<int>::max() || *id / 8 < std::numeric_limits<int>::min())
    {
        M::LogError(kLogChannel, "Daily challenge id is not a decimal number: '" + Id + "'");
        return -1;
    }
    return static_cast<int>(*id / 8);
}

DailyChallengeType DailyChallengeRules::dailyChallengeType() const
{
    return DailyChallengeTypeFromName(Type).value_or(DailyChallengeType::COUNT);
}

Json DailyChallengeRules::ToJson() const
{
    return RF::WriteAll<DailyChallengeRules>(kDailyRulesFields, *this);
}

DailyChallengeRules DailyChallengeRules::FromJson(const Json& j)
{
    return ReadOrNew(kDailyRulesFields, j);
}

// ---- ShortProfileData ------------------------------------------------------------

std::shared_ptr<User> ShortProfileData::Commit(const Challenge* match) const
{
    if (!match || Id.empty())
        return nullptr;

    IRecordStore* store = IRecordStore::Instance();
    // Without a store the player counts as unknown, and a new record is used.
    std::shared_ptr<User> user = store ? store->FindUser(Id) : nullptr;
    if (!user)
    {
        user = std::make_shared<User>();
        user->SetId(Id); // not original: writes nothing
    }
    // The flag stays down while fields change, so that they are not written one at a time. Both
    // ways out below must raise it again.
    user->SetOriginal(false);

    const Platform::DateTime now = Platform::Clock::UtcNow();
    const Platform::TimeSpan sinceLast = now - user->lastProfileDataUpdate();
    // Both comparisons are strict: equal experience, or exactly 86400 seconds since the last
    // refresh, changes nothing. With 500 stored and 520 in the profile, a last refresh 25 hours
    // ago (90000 seconds) lets it through, one 23 hours ago (82800) does not. A device clock set
    // back before the last refresh gives a negative span and also blocks it.
    const bool refresh = Experience > user->experience() &&
                         sinceLast.ticks > kProfileDataUpdateWindow * Platform::kTicksPerSecond;
    if (!refresh)
    {
        user->SetOriginal(true);
        return user;
    }

    user->SetExperience(Experience);
    user->SetEquippedAvatar(Avatar);
    // The callback holds its own shared pointer, so the record stays alive until the picture
    // arrives, even if the caller has dropped it. A null picture leaves the saved one untouched.
    SudokuUtilsPlayer::RequestAvatarSpriteById(Avatar,
                                               [user](AvatarPicturePtr picture)
                                               {
                                                   if (picture)
                                                       user->SaveAvatar(std::move(picture));
                                               });
    // Starts the next window; without this stamp the next profile with more experience would
    // refresh the record again at once.
    user->SetLastProfileDataUpdate(now);
    user->SetOriginal(true);
    user->Save(SyncType::NONE);
    return user;
}

Json ShortProfileData::ToJson() const
{
    return RF::WriteAll<ShortProfileData>(kShortProfileFields, *this);
}

ShortProfileData ShortProfileData::FromJson(const Json& j)
{
    return ReadOrNew(kShortProfileFields, j);
}

} // namespace Sudoku
