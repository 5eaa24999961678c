#pragma once
// The hub's test scene: a store seeded with practice games and matches, the
// hub shown as the TOP_RIGHT screen, the delete popup; consent stored,
// offline (tests only).

#include "platform/core/Engine.h"

namespace Sudoku::Tests
{
void RegisterHubScene(Platform::Engine& engine);
} // namespace Sudoku::Tests
