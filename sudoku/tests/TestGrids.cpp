#include "sudoku/tests/TestGrids.h"

#include "sudoku/tests/RunFolderEnvironment.h"

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "foundation/M.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"

namespace Sudoku::Tests
{

Data::Puzzle::Bytes PuzzleBytes(std::string_view solution, std::string_view givens)
{
    Data::Puzzle::Bytes bytes(81);
    for (int i = 0; i < 81; ++i)
    {
        int digit = solution[static_cast<std::size_t>(i)] - '0';
        bool given = givens[static_cast<std::size_t>(i)] != '.';
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(given ? digit : 256 - digit);
    }
    return bytes;
}

Data::Puzzle MakePuzzle(std::string_view solution, std::string_view givens)
{
    Data::Puzzle puzzle;
    puzzle.SetId(1);
    puzzle.SetDifficulty(2);
    puzzle.SetOrder(3);
    puzzle.SetData(PuzzleBytes(solution, givens));
    return puzzle;
}

void FillSolution(GridData& grid)
{
    for (int i = 0; i < 81; ++i)
        if (grid[i].dynamic())
            grid[i].SetNumber(grid[i].solution());
}

namespace
{
const auto* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new RunFolderEnvironment("landora-sudoku-engine-"));
} // namespace

} // namespace Sudoku::Tests
