#pragma once
// The templates of the leaderboards and of the end of a round and a season,
// built with the kit, with gallery samples:
//
//   "LeaderboardEntry"            a row (LeaderboardEntry): "Rank", "Avatar"
//                                 ("Picture", "Level/Label"), "Name", "Waiting",
//                                 "Help", "Score", "Points", "Highlight"
//   "LeaderboardLoading"          the loading row under a board's last page
//   "LeaderboardScreen"           the screen (paths in LeaderboardScreen.h)
//   "RoundIsOverPopup"            "Panel/PlaceGroup/Place|Suffix",
//                                 "Panel/Points/Value", "Panel/Buttons/Confirm|Share"
//   "SeasonPointsPopup",
//   "HallOfFamePointsPopup"       "Panel/Before/Value", "Panel/Green/Value",
//                                 "Panel/Red/Value", "Panel/Confirm", "Panel/Close"
//   "ChampionshipCompletedPopup"  "Panel/Title/Name", "Panel/Colour",
//                                 "Panel/Exp/...", "Panel/Multiplier", "Panel/Confirm"
//   "SeasonIsOverPopup"           "Panel/Title/Label", "Panel/Season/Label",
//                                 "Panel/PlaceGroup/...", "Panel/Exp/...",
//                                 "Panel/Buttons/Confirm|Share"

namespace Platform
{
class Engine;
}

namespace Sudoku::LeaderboardTemplates
{
void Register(Platform::Engine& engine);
} // namespace Sudoku::LeaderboardTemplates
