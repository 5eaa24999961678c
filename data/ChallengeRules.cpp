#include "data/ChallengeRules.h"

#include <array>
#include <charconv>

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
constexpr std::array<const char*, 5> kDailyNames = {"KESTON_RAILROAD", "MARWICK_RAILROAD", "FENDLE_RAILROAD",
                                                    "QUARNE_LINE", "COUNT"};

Json HintsToJson(const SharedHintList& hints)
{
    Json out = Json::array();
    if (hints)
        for (const auto& hint : *hints)
            out.push_back(hint.ToJson());
    return out;
}

SharedHintList HintsFromJson(const Json& j)
{
    return std::make_shared<HintList>(
        RJ::RecordList<Data::Hint>(j, "Hints", [](const Json& h) { return Data::Hint::FromJson(h); }));
}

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
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

const char* ToString(DailyChallengeType type)
{
    const auto i = static_cast<std::size_t>(type);
    return i < kDailyNames.size() ? kDailyNames[i] : "COUNT";
}

std::optional<DailyChallengeType> DailyChallengeTypeFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kDailyNames.size(); ++i)
        if (name == kDailyNames[i])
            return static_cast<DailyChallengeType>(i);
    return std::nullopt;
}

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
    Json j = Json::object();
    j["Hints"] = HintsToJson(Hints);
    j["TimeLimit"] = TimeLimit;
    j["Reward"] = Reward;
    j["WinReward"] = WinReward;
    return j;
}

ChallengeRules ChallengeRules::FromJson(const Json& j)
{
    ChallengeRules r;
    if (!j.is_object())
        return r;
    r.Hints = HintsFromJson(j);
    r.TimeLimit = RJ::Int32(j, "TimeLimit");
    r.Reward = RJ::Int32(j, "Reward");
    r.WinReward = RJ::Int32(j, "WinReward");
    return r;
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
    Json j = Json::object();
    j["Id"] = Id;
    j["Type"] = Type;
    j["MaxPlayers"] = MaxPlayers;
    j["Difficulty"] = Difficulty;
    j["DifficultyOptions"] = DifficultyOptions ? RJ::ListToJson(*DifficultyOptions) : Json::array();
    j["Hints"] = HintsToJson(Hints);
    j["TimeLimit"] = TimeLimit;
    j["EntryTime"] = EntryTime;
    j["Reward"] = Reward;
    return j;
}

ChampionshipTypeRules ChampionshipTypeRules::FromJson(const Json& j)
{
    ChampionshipTypeRules r;
    if (!j.is_object())
        return r;
    r.Id = RJ::Int32(j, "Id");
    if (Platform::JsonFind(j, "Type"))
        r.Type = RJ::Text(j, "Type");
    r.MaxPlayers = RJ::Int32(j, "MaxPlayers");
    r.Difficulty = RJ::Int32(j, "Difficulty");
    r.DifficultyOptions = RJ::Int32List(j, "DifficultyOptions");
    r.Hints = HintsFromJson(j);
    r.TimeLimit = RJ::Int32(j, "TimeLimit");
    r.EntryTime = RJ::Int32(j, "EntryTime");
    r.Reward = RJ::Int32(j, "Reward");
    return r;
}

// ---- DailyChallengeRules ---------------------------------------------------------

int DailyChallengeRules::Index() const
{
    const auto id = ParseDecimal(Id);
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
    Json j = Json::object();
    j["Id"] = Id;
    j["Type"] = Type;
    j["Difficulty"] = Difficulty;
    j["Hints"] = HintsToJson(Hints);
    j["TimeLimit"] = TimeLimit;
    j["Reward"] = Reward;
    return j;
}

DailyChallengeRules DailyChallengeRules::FromJson(const Json& j)
{
    DailyChallengeRules r;
    if (!j.is_object())
        return r;
    r.Id = RJ::Text(j, "Id");
    if (Platform::JsonFind(j, "Type"))
        r.Type = RJ::Text(j, "Type");
    r.Difficulty = RJ::Int32(j, "Difficulty");
    r.Hints = HintsFromJson(j);
    r.TimeLimit = RJ::Int32(j, "TimeLimit");
    r.Reward = RJ::Int32(j, "Reward");
    return r;
}

// ---- ShortProfileData ------------------------------------------------------------

std::shared_ptr<User> ShortProfileData::Commit(const Challenge* match) const
{
    if (!match || Id.empty())
        return nullptr;

    IRecordStore* store = IRecordStore::Instance();
    std::shared_ptr<User> user = store ? store->FindUser(Id) : nullptr;
    if (!user)
    {
        user = std::make_shared<User>();
        user->SetId(Id); // not original: writes nothing
    }
    user->SetOriginal(false);

    const Platform::DateTime now = Platform::Clock::UtcNow();
    const Platform::TimeSpan sinceLast = now - user->lastProfileDataUpdate();
    const bool refresh = Experience > user->experience() &&
                         sinceLast.ticks > kProfileDataUpdateWindow * Platform::kTicksPerSecond;
    if (!refresh)
    {
        user->SetOriginal(true);
        return user;
    }

    user->SetExperience(Experience);
    user->SetEquippedAvatar(Avatar);
    SudokuUtilsPlayer::RequestAvatarSpriteById(Avatar,
                                               [user](AvatarPicturePtr picture)
                                               {
                                                   if (picture)
                                                       user->SaveAvatar(std::move(picture));
                                               });
    user->SetLastProfileDataUpdate(now);
    user->SetOriginal(true);
    user->Save(SyncType::NONE);
    return user;
}

Json ShortProfileData::ToJson() const
{
    Json j = Json::object();
    j["Id"] = Id;
    j["Avatar"] = Avatar;
    j["Experience"] = Experience;
    return j;
}

ShortProfileData ShortProfileData::FromJson(const Json& j)
{
    ShortProfileData p;
    if (!j.is_object())
        return p;
    p.Id = RJ::Text(j, "Id");
    p.Avatar = RJ::Text(j, "Avatar");
    p.Experience = RJ::Int64(j, "Experience");
    return p;
}

} // namespace Sudoku
