#pragma once
// What the game benchmarks share: a game of the shipped puzzle database by
// difficulty category and index (an empty puzzle when the database cannot
// be read; the database read once per run), and an in-game screen that only
// hands its grid view to the controller.

#include "game/IInGameScreen.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/tests/ShippedPuzzles.h"

#include <cstdint>

namespace Sudoku::Bench
{

inline Data::Puzzle DatabasePuzzle(int category, std::uint64_t index)
{
    return Tests::ShippedPuzzle(category, index).value_or(Data::Puzzle());
}

struct GridOnlyScreen : IInGameScreen
{
    GridOnlyScreen() { SetCurrent(this); }
    ~GridOnlyScreen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return grid; }
    std::vector<NumPad*> NumPads() override
    {
        return pad ? std::vector<NumPad*>{pad} : std::vector<NumPad*>{};
    }
    GridView* grid = nullptr;
    NumPad* pad = nullptr;
};

} // namespace Sudoku::Bench
