#pragma once
// The test entry scene of the head-to-head screens (see HeadToHeadEntry.cpp).

#include "platform/core/Engine.h"

namespace Sudoku::Tests
{
void RegisterHeadToHeadEntry(Platform::Engine& engine);
}
