#pragma once
// The backend's own rules of the daily challenges and the championships,
// authored in the asset "config/backend-rules" (its blocks "Daily",
// "Championships", "RoundPoints", "SeasonEnd" and "SeasonEndOthers"). The
// scripts never trust rules a device sends: a round or a daily always takes
// its rules from here.
//
//   "Daily": four {"Type", "Difficulty", "Hints", "TimeLimit", "Reward"};
//   "Championships": eight {"Id" 0..7, "Type", "MaxPlayers", "Difficulty"
//     (a number, or a list of numbers), "Hints", "TimeLimit" and
//     "EntryTime" in minutes, "Reward"}, in "Id" order;
//   "RoundPoints": the points of places 1, 2, ... (none beyond the list);
//   "SeasonEnd": [{"MaxRank", "Badge" 0..3, "Reward"}] by rising rank, and
//     "SeasonEndOthers" {"Badge", "Reward"} for every rank after them.
//
// Read from the server core's rules object (ServerCore::rules(): the
// packaged file, or the rules a test hands in); a missing or malformed
// block is logged and leaves the rules empty, so the scripts refuse instead
// of inventing rules.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/Json.h"

namespace Platform::Backend
{

struct SeasonRules
{
    struct Championship
    {
        int id = 0;
        std::string type;      // "BROWN" .. "DARK_BLUE"
        std::string partition; // the type without "_"
        int maxPlayers = 0;
        int difficulty = 0;           // -1 with options
        std::vector<int> options;     // the difficulty list, or empty
        Json hints = Json::array();   // hint objects
        std::int64_t timeLimitMs = 0; // per round, after the entry window
        std::int64_t entryTimeMs = 0; // the entry window, from creation
        int reward = 0;
        int timeLimitMinutes = 0;
        int entryTimeMinutes = 0;
    };
    struct SeasonEndTier
    {
        std::int64_t maxRank = 0;
        int badge = -1;
        int reward = 0;
    };

    Json daily = Json::array(); // four rule objects, as authored
    std::vector<Championship> championships;
    std::vector<int> roundPoints;
    std::vector<SeasonEndTier> seasonEnd;
    SeasonEndTier others;

    bool IsUsable() const { return daily.size() == 4 && championships.size() == 8; }
    // The points of a 1-based place; 0 beyond the list.
    int PointsFor(int place) const;
    // The badge and reward of a 1-based rank.
    SeasonEndTier TierFor(std::int64_t rank) const;
    // A championship's rules as the rules reply carries them ("Difficulty"
    // a number or a list).
    static Json RulesReply(const Championship& c);
    // As a round's document carries them: "Difficulty" -1 and
    // "DifficultyOptions" for a list.
    static Json RoundRules(const Championship& c);

    // Reads the authored text; false (with why) when a block is malformed.
    static bool Parse(const Json& doc, SeasonRules& out, std::string& why);
    // The rules of a rules object; empty (logged) when unusable.
    static SeasonRules From(const Json& doc);
};

// The player level of a total experience by the game's curve: the span of
// level L is round(log10(L) * 100) + 40, level 1 starts at 0.
int PlayerLevelOf(std::int64_t experience);

} // namespace Platform::Backend
