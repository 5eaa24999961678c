#pragma once
// The offline-progress upload of the local player: the experience earned
// while not synchronised and the board block, as the backend's
// "SYNCUSEROFFLINEPROGRESS" reads them ("Data", the record's JSON text with
// its fields as keys, in this order).

#include <cstdint>
#include <string>
#include <vector>

namespace Sudoku
{

class User;

struct UserReconcileOfflineProgressParams
{
    std::int64_t LocalExperience = 0;
    std::int32_t DiceRolls = 0;
    std::int32_t CurrentTileIndex = 0;
    std::int32_t DoublesCounter = 0;
    bool InJail = false;
    std::vector<std::int32_t> DailyMultipliers;
    std::vector<std::int32_t> ChampionshipMultipliers;
    std::int64_t LastDailyRollClaimedTime = 0;

    // From the player's record and board block (a player without one sends
    // a fresh board).
    static UserReconcileOfflineProgressParams FromUser(const User& user);
    std::string ToJsonText() const;
};

} // namespace Sudoku
