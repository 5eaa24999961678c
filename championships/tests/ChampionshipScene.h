#pragma once
// The championships' test entry scene: the tab on a page of its own,
// opened at start (offline here: no backend facade, no consent).

namespace Platform
{
class Engine;
}

namespace Sudoku
{
void RegisterChampionshipScene(Platform::Engine& engine);
}

namespace Sudoku
{
// The leaderboards' test entry scene: the leaderboard screen with a round
// table of ten players; "Next" turns it to a season board, then shows the
// season-over popup of a third place.
void RegisterLeaderboardScene(Platform::Engine& engine);
} // namespace Sudoku
