#pragma once
// The board's one random source. The dice, the outcome draw, the multiplier
// slot pick and the random unlocks all draw from it, so that a run with the
// setting "board.seed" fixed (a non-zero integer) repeats exactly; absent or
// 0, it is seeded from the clock.
//
//   Platform::Random& r = Sudoku::BoardRandom();
//   int face = r.Next(1, 7);
//
// Tests inject their own source with SetBoardRandom and restore the default
// with SetBoardRandom(nullptr). Main thread only.

#include "platform/services/Random.h"

#include <memory>

namespace Sudoku
{

// The source in use: the injected one, else the default made on first use
// from "board.seed".
Platform::Random& BoardRandom();

// Replaces the source (nullptr: back to the default, made anew from the
// setting at its next use).
void SetBoardRandom(std::shared_ptr<Platform::Random> source);

} // namespace Sudoku
