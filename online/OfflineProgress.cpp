/*
 * Flattens the local player's experience and board state into one plain record, then writes that
 * record as JSON text. FromUser takes the values out of the user first, and ToJsonText reads only
 * the record, so a change to the user between the two calls does not reach the text.
 */
#include "online/OfflineProgress.h"

#include "data/User.h"
#include "platform/services/Json.h"

namespace Sudoku
{

UserReconcileOfflineProgressParams UserReconcileOfflineProgressParams::FromUser(const User& user)
{
    // A user without a board block gets a default-built one, so the copies below need no null
    // check.
    const User::LandoraBoardData board =
        user.landoraBoardData() ? *user.landoraBoardData() : User::LandoraBoardData{};
    UserReconcileOfflineProgressParams params;
    params.LocalExperience = user.localExperience();
    params.DiceRolls = board.diceRolls();
    params.CurrentTileIndex = board.currentTileIndex();
    params.DoublesCounter = board.doublesCounter();
    params.InJail = board.inJail();
    params.DailyMultipliers = board.dailyMultipliers();
    params.ChampionshipMultipliers = board.championshipMultipliers();
    params.LastDailyRollClaimedTime = board.lastDailyRollClaimedTime();
    return params;
}

std::string UserReconcileOfflineProgressParams::ToJsonText() const
{
    // The assignments below therefore fix the order of the keys in the text; moving one moves its
    // key.
    Platform::Json record = Platform::Json::object(); // keeps the members' order
    record["LocalExperience"] = LocalExperience;
    record["DiceRolls"] = DiceRolls;
    record["CurrentTileIndex"] = CurrentTileIndex;
    record["DoublesCounter"] = DoublesCounter;
    record["InJail"] = InJail;
    record["DailyMultipliers"] = DailyMultipliers;
    record["ChampionshipMultipliers"] = ChampionshipMultipliers;
    record["LastDailyRollClaimedTime"] = LastDailyRollClaimedTime;
    return Platform::ToJsonText(record);
}

} // namespace Sudoku
