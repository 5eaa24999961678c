#pragma once
// The hub's test scene: a store seeded with practice games and matches, the
// hub shown as the TOP_RIGHT screen, the delete popup; consent stored,
// offline (tests only).

#include "platform/core/Engine.h"
#include "shell/navigation/Screens.h"

namespace Sudoku
{
class Database;
}

namespace Sudoku::Tests
{
void RegisterHubScene(Platform::Engine& engine);

// Seeds an empty store (the local player "me"; nothing when it holds games):
// practice games "NEW" and "PAUSED" (ongoing), "FINISHED" and one removed
// from the hub (stored, no row); an invitation (1 d left) and a match the
// player issued (3 d), a match under way (2 d), one waiting (own "FINISHED",
// 5 d), one won and unseen, seven seen against three opponents; no rows: an
// invitation the clock expired from a player the store does not know, a
// daily and a championship game.
void SeedHubStore(Database& db);

// The scene's part that the hub's flow scene shares: on `holder`, a store
// seeded as above that lives as long as it (the menus are started with the
// shell's StartAtScreen, shell/navigation/SampleScene.h).
void AddSeededStore(Platform::GameObject& holder);
} // namespace Sudoku::Tests
