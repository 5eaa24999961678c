// The score: the worked table, the category clamps and the time limit, and
// that undo copies, notes and saved arrays do not change it.

#include <gtest/gtest.h>

#include "sudoku/GridData.h"
#include "sudoku/PuzzleScore.h"
#include "sudoku/tests/TestGrids.h"

using namespace Sudoku;
using namespace Sudoku::Tests;

namespace
{
// A puzzle of the fixture's solution with `blanks` blank cells (the first
// ones in cell-index order), and `correct` of them filled with their digit.
GridData ScoredGrid(int blanks, int correct)
{
    std::string givens(81, 'g');
    for (int i = 0; i < blanks; ++i)
        givens[static_cast<std::size_t>(i)] = '.';
    GridData grid(MakePuzzle(kSolution, givens));
    for (int i = 0; i < correct; ++i)
        grid[i].SetNumber(grid[i].solution());
    // One wrong digit among the rest, which must not count.
    if (correct < blanks)
        grid[correct].SetNumber(grid[correct].solution() % 9 + 1);
    return grid;
}
} // namespace

TEST(Score, WorkedTable)
{
    struct Row
    {
        int category, blanks, correct;
        float seconds;
        std::int64_t score;
    };
    const Row rows[] = {
        {0, 51, 51, 0.0f, 20000},     {1, 45, 45, 600.0f, 31533},  {3, 55, 55, 1800.0f, 43390},
        {4, 51, 51, 3600.0f, 41875},  {4, 51, 51, 7200.0f, 40000}, {4, 51, 51, 9000.0f, 40000},
        {2, 51, 34, 0.0f, 12000},     {2, 51, 34, 5000.0f, 12000}, {2, 51, 50, 0.0f, 17647},
        {2, 51, 50, 99999.0f, 17647}, {0, 51, 0, 0.0f, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message()
                     << row.category << " " << row.blanks << " " << row.correct << " " << row.seconds);
        GridData grid = ScoredGrid(row.blanks, row.correct);
        EXPECT_EQ(PuzzleScore::Calculate(grid, row.category, row.seconds), row.score);
    }
}

TEST(Score, CategoryIsClampedAndCompleteGridsEarnAtLeastFortyPercent)
{
    GridData complete = ScoredGrid(51, 51);
    EXPECT_EQ(PuzzleScore::Calculate(complete, 7, 0.0f), 100000);
    EXPECT_EQ(PuzzleScore::Calculate(complete, -3, 0.0f), 20000);
    for (int category = 0; category < 5; ++category)
        EXPECT_EQ(
            PuzzleScore::Calculate(complete, category, 7201.0f),
            static_cast<std::int64_t>(PuzzleScore::MaxScores()[static_cast<std::size_t>(category)] * 0.4f));
    // No blank cell at all counts as complete.
    EXPECT_EQ(PuzzleScore::Calculate(ScoredGrid(0, 0), 0, 0.0f), 20000);
}

TEST(Score, CopiesNotesAndSavedArraysScoreTheSame)
{
    Data::Puzzle puzzle = MakePuzzle();
    GridData grid(puzzle);
    FillSolution(grid);
    grid(0, 2).SetNumber(0);   // one cell left
    grid(0, 3).SetSolution(6); // revealed
    const std::int64_t score = PuzzleScore::Calculate(grid, 2, 100.0f);
    EXPECT_EQ(score, static_cast<std::int64_t>((50.0f / 51.0f) * (60000.0f * 0.4f * 0.75f)));

    GridData undo(grid);
    EXPECT_EQ(PuzzleScore::Calculate(undo, 2, 100.0f), score);
    grid(0, 2).AddNote(4);
    EXPECT_EQ(PuzzleScore::Calculate(grid, 2, 100.0f), score);

    // The stored game's road: puzzle, saved arrays and elapsed milliseconds.
    grid(0, 2).SetNumber(4);
    std::vector<std::int8_t> saved;
    std::vector<std::uint16_t> notes;
    grid.SaveGame(saved, notes);
    EXPECT_EQ(PuzzleScore::Calculate(puzzle, saved, notes, 600'000), PuzzleScore::Calculate(grid, 2, 600.0f));
    EXPECT_EQ(PuzzleScore::Calculate(puzzle, saved, notes, 600'000), 47300); // category 2, 600 s
}
