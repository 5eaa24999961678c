#pragma once
// Parameter values of analytics events, from games and settings.
//
//   GetMode(game)        "Practice"; else by the game's match, in this order:
//                        "DailyChallenge", "Championship", "RandomMatch",
//                        "Friends" ("" with a warning when the match is not
//                        found)
//   GetDifficulty(game)  "Mild" ... "Extreme" of the game's puzzle ("" without
//                        a puzzle)
//   IsHintEnabled        one of the game's allowances has the type's name
//                        (its enabled flag is not looked at)
//   GetTotalGamesPlayed  the local player's total (0 without a player)
//   IsLoggedInToFacebook "Yes" / "No" from the root's social-network wrapper
//   GetSetting           the first option whose switch prefix + name is on
//                        in the settings profile, "" when none is

#include "sudoku/Data/Hint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

class Game;

struct AnalyticsUtils
{
    static std::string GetMode(Game& game);
    static std::string GetDifficulty(Game& game);
    static bool IsHintEnabled(Data::Hint::EHintType type, const Game& game);
    static std::int64_t GetTotalGamesPlayed();
    static std::string IsLoggedInToFacebook();
    static std::string GetSetting(std::string_view prefix, const std::vector<std::string>& options);
};

} // namespace Sudoku
