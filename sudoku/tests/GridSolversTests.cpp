#include "sudoku/GridSolvers.h"

#include "TestGrids.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Sudoku;
using namespace Sudoku::Tests;
using Exclusive = GridSolvers::ExclusiveCell;

namespace
{
bool Lists(const std::vector<Exclusive>& list, Exclusive::Type type, int row, int col, int number)
{
    return std::find(list.begin(), list.end(), Exclusive(type, row, col, number)) != list.end();
}
} // namespace

TEST(GridSolvers, CandidatesAreTheDigitsMissingFromTheCellsUnits)
{
    GridData grid(MakePuzzle());
    GridSolvers::ExcludeImmediate(grid);
    // Row 0 "53..7....", column 2 ".8......" with 8, block 0 holds 5 3 6 9 8.
    const CellData& cell = grid(0, 2);
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(cell.NumberIsCandidate(d), d == 1 || d == 2 || d == 4) << d;
    EXPECT_EQ(grid(0, 0).candidates(), 0u); // a given has none
}

TEST(GridSolvers, ASolvedGridWithOneGapListsThatCellForEveryUnit)
{
    // Row 0 misses only its 7 (cell (0, 4)); 7 has no other place anywhere.
    std::string givens(kSolution);
    givens[4] = '.';
    GridData grid(MakePuzzle(kSolution, givens));
    const auto list = GridSolvers::Solve(grid, 0);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(Lists(list, Exclusive::Type::BLOCK, 0, 4, 7));
    EXPECT_TRUE(Lists(list, Exclusive::Type::ROW, 0, 4, 7));
    EXPECT_TRUE(Lists(list, Exclusive::Type::COLUMN, 0, 4, 7));
    EXPECT_TRUE(grid(0, 4).CandidateIsExclusive(7));
    // Kinds come in the order blocks, rows, columns.
    EXPECT_EQ(list[0].type(), Exclusive::Type::BLOCK);
    EXPECT_EQ(list[2].type(), Exclusive::Type::COLUMN);
}

TEST(GridSolvers, AColumnWithAnotherPlaceForTheDigitDoesNotListIt)
{
    // Row 0 misses only its 7 at (0, 4); (6, 4) and (6, 5) are open too, so 7
    // has a second place in column 4 but none in block 1.
    std::string givens(kSolution);
    givens[4] = '.';
    givens[54 + 4] = '.';
    givens[54 + 5] = '.';
    GridData grid(MakePuzzle(kSolution, givens));
    const auto list = GridSolvers::Solve(grid, 0);
    EXPECT_TRUE(Lists(list, Exclusive::Type::ROW, 0, 4, 7));
    EXPECT_TRUE(Lists(list, Exclusive::Type::BLOCK, 0, 4, 7));
    EXPECT_FALSE(Lists(list, Exclusive::Type::COLUMN, 0, 4, 7));
    EXPECT_TRUE(grid(6, 4).NumberIsCandidate(7));
}
