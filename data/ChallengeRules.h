#pragma once
// The rules a match carries, as the backend defines them: ChallengeRules of a
// regular head-to-head match, ChampionshipTypeRules of a championship round
// (the same record describes each of the eight championship colours), and
// DailyChallengeRules of a daily challenge. Each lists the hint allowances
// the match's game starts with; the game holds that same list (HintList.h).
//
// ShortProfileData is the small profile of another human player that a
// match carries; Commit merges it into the player's record, at most once a
// day per player.
//
// The records' JSON keys are their public field names (the backend's names,
// so the match client reads the backend's documents with the same readers).
// Reading never fails: a missing member keeps its default, and texts that
// name no type read as COUNT.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/HintList.h"
#include "data/MatchKinds.h"
#include "platform/services/JsonFwd.h"
#include "sudoku/Data/Hint.h"

namespace Sudoku
{

class Challenge;
class User;

enum class DailyChallengeType : std::int32_t
{
    KESTON_RAILROAD = 0,
    MARWICK_RAILROAD = 1,
    FENDLE_RAILROAD = 2,
    QUARNE_LINE = 3,
    COUNT = 4
};

// "KESTON_RAILROAD" .. "QUARNE_LINE", "COUNT".
const char* ToString(DailyChallengeType type);
// The type of an exact (case-sensitive) name, else std::nullopt.
std::optional<DailyChallengeType> DailyChallengeTypeFromName(std::string_view name);

// The first hint of the list whose type is the kind's name; nullptr when the
// list is absent or holds none.
Data::Hint* FindHintInList(const SharedHintList& hints, Data::Hint::EHintType type);

struct ChallengeRules
{
    SharedHintList Hints;       // none on creation
    std::int32_t TimeLimit = 0; // minutes
    std::int32_t Reward = 0;    // experience for playing
    std::int32_t WinReward = 0; // experience for winning

    Data::Hint* FindHintOfType(Data::Hint::EHintType type) const { return FindHintInList(Hints, type); }

    // {"Hints", "TimeLimit", "Reward", "WinReward"}.
    Platform::Json ToJson() const;
    static ChallengeRules FromJson(const Platform::Json& json);
};

struct ChampionshipTypeRules
{
    static constexpr const char* kLogChannel = "ChampionshipTypeRules";

    std::int32_t Id = 0;         // championship id, also the colour's place (0 to 7)
    std::string Type = "COUNT";  // a ChampionshipType name
    std::int32_t MaxPlayers = 0; // seats of a round
    std::int32_t Difficulty = 0; // 0 to 4, or -1: drawn from DifficultyOptions
    std::optional<std::vector<std::int32_t>> DifficultyOptions;
    SharedHintList Hints;
    std::int32_t TimeLimit = 0; // minutes a player has from their start
    std::int32_t EntryTime = 0; // as the backend gives it
    std::int32_t Reward = 0;

    Data::Hint* FindHintOfType(Data::Hint::EHintType type) const { return FindHintInList(Hints, type); }
    // "Type" read as a colour name (exact case); COUNT for any other text.
    ChampionshipType championshipType() const;
    // Logs "type: .. maxPlayers: .. diff: .. timeLimit: .. hints: .." on
    // "ChampionshipTypeRules".
    void Print() const;

    // {"Id", "Type", "MaxPlayers", "Difficulty", "DifficultyOptions", "Hints",
    // "TimeLimit", "EntryTime", "Reward"}.
    Platform::Json ToJson() const;
    static ChampionshipTypeRules FromJson(const Platform::Json& json);
};

struct DailyChallengeRules
{
    static constexpr const char* kLogChannel = "GameData";

    std::string Id;             // a decimal number; none on creation
    std::string Type = "COUNT"; // a DailyChallengeType name
    std::int32_t Difficulty = 0;
    SharedHintList Hints;
    std::int32_t TimeLimit = 0;
    std::int32_t Reward = 0; // before the board multiplier

    Data::Hint* FindHintOfType(Data::Hint::EHintType type) const { return FindHintInList(Hints, type); }
    // "Id" as a decimal integer divided by 8 (whole-number division); -1,
    // logged, when "Id" is not a decimal number.
    int Index() const;
    // "Type" read as a daily-challenge type name (exact case); COUNT for any
    // other text.
    DailyChallengeType dailyChallengeType() const;

    // {"Id", "Type", "Difficulty", "Hints", "TimeLimit", "Reward"}.
    Platform::Json ToJson() const;
    static DailyChallengeRules FromJson(const Platform::Json& json);
};

struct ShortProfileData
{
    // Seconds: a player's record is refreshed from short profiles at most
    // once in this window.
    static constexpr std::int64_t kProfileDataUpdateWindow = 86400;

    std::string Id;              // player id; none on creation
    std::string Avatar;          // id of the equipped avatar
    std::int64_t Experience = 0; // -1 when the backend gave none

    // The player's record, refreshed from this profile when the profile has
    // more experience and the last refresh lies more than the window back
    // (device UTC clock): experience and avatar id set, the avatar picture
    // requested (it reaches the player's SaveAvatar when it arrives), and the
    // record written through the store, which inserts a new player. Without
    // a refresh the record is returned as it is (a player the store does not
    // know is then not stored). The record comes back marked `original`.
    // nullptr without a match or without an id.
    std::shared_ptr<User> Commit(const Challenge* match) const;

    // {"Id", "Avatar", "Experience"}.
    Platform::Json ToJson() const;
    static ShortProfileData FromJson(const Platform::Json& json);
};

} // namespace Sudoku
