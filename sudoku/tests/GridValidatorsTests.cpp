// The validators at each level on a table of grids, the note checks, the
// clearing of notes after a digit is placed, and the issue sets.

#include <gtest/gtest.h>

#include "sudoku/GridValidators.h"
#include "sudoku/tests/TestGrids.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Level = GridValidators::Level;

namespace
{
constexpr int Index(int row, int col)
{
    return 9 * row + col;
}

// The fixture's givens with (6, 7) blank as well, so that the rectangle
// (1, 7), (1, 8), (6, 7), (6, 8) of the digits 4 and 8 is all blank cells.
std::string RectangleGivens()
{
    std::string givens(kGivens);
    givens[Index(6, 7)] = '.';
    return givens;
}

struct Placement
{
    int row, col, number;
};

struct GridCase
{
    const char* name;
    bool solved;                       // start from the solved grid
    bool rectangleGivens;              // the puzzle with the all-blank rectangle
    std::vector<Placement> placements; // then these numbers
    const char* regionBased;
    const char* cellBased;
    const char* absolute;
};

const GridCase kGridCases[] = {
    {"puzzle as given", false, false, {}, "{}", "{}", "{}"},
    {"two 5s in one row and block",
     false,
     false,
     {{0, 2, 5}},
     "{BLOCK 0 {CELL[0 (0,0) 0x010], CELL[2 (0,2) 0x010]}}",
     "{CELL[0 (0,0) 0x010], CELL[2 (0,2) 0x010]}",
     "{CELL[2 (0,2) 0x010]}"},
    {"two 5s in one row, different blocks",
     false,
     false,
     {{0, 6, 5}},
     "{ROW 0 {CELL[0 (0,0) 0x010], CELL[6 (0,6) 0x010]}}",
     "{CELL[0 (0,0) 0x010], CELL[6 (0,6) 0x010]}",
     "{CELL[6 (0,6) 0x010]}"},
    {"two 4s in one column, different blocks",
     false,
     false,
     {{0, 3, 4}},
     "{COL 3 {CELL[3 (0,3) 0x008], CELL[66 (7,3) 0x008]}}",
     "{CELL[3 (0,3) 0x008], CELL[66 (7,3) 0x008]}",
     "{CELL[3 (0,3) 0x008]}"},
    {"an 8 repeated in a row and a column",
     false,
     false,
     {{8, 2, 8}},
     "{ROW 8 {CELL[74 (8,2) 0x080], CELL[76 (8,4) 0x080]}}",
     "{CELL[74 (8,2) 0x080], CELL[76 (8,4) 0x080], CELL[20 (2,2) 0x080]}",
     "{CELL[74 (8,2) 0x080]}"},
    // The 3 at (4, 1) repeats in its row and column but not its block: while
    // block 0 has an issue, rows and columns are not reported.
    {"blocks reported before rows",
     false,
     false,
     {{0, 2, 5}, {4, 1, 3}},
     "{BLOCK 0 {CELL[0 (0,0) 0x010], CELL[2 (0,2) 0x010]}}",
     "{CELL[0 (0,0) 0x010], CELL[2 (0,2) 0x010], CELL[37 (4,1) 0x004], CELL[41 (4,5) 0x004], CELL[1 (0,1) "
     "0x004]}",
     "{CELL[2 (0,2) 0x010], CELL[37 (4,1) 0x004]}"},
    {"solved", true, false, {}, "{}", "{}", "{}"},
    // Two valid full grids differ in at least four cells: swapping the digits
    // of a rectangle over two blocks keeps every unit valid.
    {"valid full grid, rectangle swapped",
     true,
     true,
     {{1, 7, 8}, {1, 8, 4}, {6, 7, 4}, {6, 8, 8}},
     "{}",
     "{}",
     "{CELL[16 (1,7) 0x080], CELL[17 (1,8) 0x008], CELL[61 (6,7) 0x008], CELL[62 (6,8) 0x080]}"},
    {"full grid, two cells swapped in a row",
     true,
     false,
     {{0, 2, 6}, {0, 3, 4}},
     "{BLOCK 0 {CELL[2 (0,2) 0x020], CELL[9 (1,0) 0x020]}, BLOCK 1 {CELL[3 (0,3) 0x008], CELL[22 (2,4) "
     "0x008]}}",
     "{CELL[2 (0,2) 0x020], CELL[38 (4,2) 0x020], CELL[3 (0,3) 0x008], CELL[66 (7,3) 0x008], CELL[9 (1,0) "
     "0x020], CELL[22 (2,4) 0x008]}",
     "{CELL[2 (0,2) 0x020], CELL[3 (0,3) 0x008]}"},
};

GridData BuildGrid(const GridCase& c)
{
    GridData grid(c.rectangleGivens ? MakePuzzle(kSolution, RectangleGivens()) : MakePuzzle());
    if (c.solved)
        FillSolution(grid);
    for (const Placement& p : c.placements)
        grid(p.row, p.col).SetNumber(p.number);
    return grid;
}
} // namespace

TEST(GridValidation, GridValidatorsAtEachLevel)
{
    for (const GridCase& c : kGridCases)
    {
        SCOPED_TRACE(c.name);
        GridData grid = BuildGrid(c);
        EXPECT_EQ(GridValidators::ValidateGrid(grid, Level::NONE).ToString(), "{}");
        EXPECT_EQ(GridValidators::ValidateGrid(grid, -1).ToString(), "{}");
        EXPECT_EQ(GridValidators::ValidateGrid(grid, Level::REGION_BASED).ToString(), c.regionBased);
        EXPECT_EQ(GridValidators::ValidateGrid(grid, Level::CELL_BASED).ToString(), c.cellBased);
        EXPECT_EQ(GridValidators::ValidateGrid(grid, Level::ABSOLUTE).ToString(), c.absolute);
        EXPECT_EQ(GridValidators::ValidateGrid(grid, 5).ToString(), c.absolute);
    }
}

TEST(GridValidation, UnitIssueNumbers)
{
    GridIssues issues;
    issues.Add(GridCellIssue(GridIssue::Type::CELL, Index(5, 7), 1));
    EXPECT_EQ(GridUnitIssue(GridIssue::Type::ROW, issues).index(), 5);
    EXPECT_EQ(GridUnitIssue(GridIssue::Type::COL, issues).index(), 7);
    EXPECT_EQ(GridUnitIssue(GridIssue::Type::BLOCK, issues).index(), 5);
    EXPECT_EQ(GridUnitIssue(GridIssue::Type::NOTE, issues).index(), 0);
    EXPECT_EQ(GridUnitIssue(GridIssue::Type::BLOCK, GridIssues()).index(), 0);
}

TEST(GridValidation, TentativeNumberInACopyOfACell)
{
    GridData grid(MakePuzzle());
    struct Case
    {
        const char* name;
        int row, col, number;
        Level level;
        const char* expected;
    };
    const Case cases[] = {
        // Row 1 holds a 5 at (1, 5), block 0 holds the 5 at (0, 0): the row's
        // 5, the block's 5, then the cell itself.
        {"5 at (1,1), cell based", 1, 1, 5, Level::CELL_BASED,
         "{CELL[14 (1,5) 0x010], CELL[0 (0,0) 0x010], CELL[10 (1,1) 0x010]}"},
        // Block 0 holds a 6 at (1, 0), column 1 another at (6, 1): only the block.
        {"6 at (1,1), region based", 1, 1, 6, Level::REGION_BASED, "{BLOCK 0 {CELL[9 (1,0) 0x020]}}"},
        {"4 at (0,3), region based: column", 0, 3, 4, Level::REGION_BASED, "{COL 3 {CELL[66 (7,3) 0x008]}}"},
        {"7 at (1,1) is right", 1, 1, 7, Level::CELL_BASED, "{}"},
        {"7 at (1,1), absolute", 1, 1, 7, Level::ABSOLUTE, "{}"},
        {"2 at (1,1), absolute", 1, 1, 2, Level::ABSOLUTE, "{CELL[10 (1,1) 0x002]}"},
        {"empty cell", 1, 1, 0, Level::CELL_BASED, "{}"},
        {"none", 1, 1, 6, Level::NONE, "{}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CellData tentative(grid(c.row, c.col));
        tentative.SetNumber(c.number);
        EXPECT_EQ(GridValidators::ValidateCell(grid, tentative, c.level).ToString(), c.expected);
        // The grid's own cell is not changed by the check.
        EXPECT_EQ(grid(c.row, c.col).number(), 0);
    }
    // A grid cell checked in place is skipped as itself.
    grid(1, 1).SetNumber(7);
    EXPECT_TRUE(GridValidators::ValidateCell(grid, grid(1, 1), Level::CELL_BASED).Empty());
}

TEST(GridValidation, FillingTwiceKeepsLevelsInPlace)
{
    GridValidators::FillValidators();
    GridValidators::FillValidators();
    EXPECT_EQ(GridValidators::s_GridValidators.size(), 3u);
    EXPECT_EQ(GridValidators::s_CellValidators.size(), 3u);
    GridData grid = BuildGrid(kGridCases[7]); // the rectangle
    EXPECT_EQ(GridValidators::ValidateGrid(grid, 4).Count(), 4);
}

TEST(GridValidation, NotesAgainstPlacedDigits)
{
    GridData grid(MakePuzzle());
    grid(0, 2).AddNote(3); // row 0 holds a placed 3: wrong
    grid(0, 2).AddNote(4); // the solution: fine
    grid(0, 3).AddNote(2); // not the solution (6), but nothing placed conflicts: fine
    grid(2, 0).AddNote(6); // column 0 holds a 6 at (1, 0), and so does block 0
    grid(2, 0).AddNote(7); // column 0 holds a 7 at (5, 0)
    grid(0, 0).AddNote(9); // a filled cell's notes are not checked

    EXPECT_EQ(GridValidators::ValidateNotes(grid).ToString(),
              "{NOTE[2 (0,2) 0x004], NOTE[18 (2,0) 0x020], NOTE[18 (2,0) 0x040]}");

    GridValidators::EvaluateNotes(grid);
    EXPECT_EQ(grid(0, 2).notes(), 0x008u);
    EXPECT_EQ(grid(0, 3).notes(), 0x002u);
    EXPECT_EQ(grid(2, 0).notes(), 0u);
    EXPECT_EQ(grid(0, 0).notes(), 0x100u);
    EXPECT_TRUE(GridValidators::ValidateNotes(grid).Empty());
}

TEST(GridValidation, PlacingADigitClearsItFromTheNotesOfItsUnits)
{
    GridData grid(MakePuzzle());
    for (int i = 0; i < 81; ++i)
        grid[i].SetNotes(0x1FF);
    grid(4, 4).SetNumber(5);
    GridValidators::InvalidateNotes(grid, grid(4, 4));
    for (int i = 0; i < 81; ++i)
    {
        const int r = i / 9, c = i % 9;
        const bool sameUnit = r == 4 || c == 4 || (r / 3 == 1 && c / 3 == 1);
        SCOPED_TRACE(i);
        EXPECT_EQ(grid[i].notes(), sameUnit ? 0x1EFu : 0x1FFu);
    }
    // An empty cell clears nothing.
    grid(0, 2).SetNumber(0);
    GridValidators::InvalidateNotes(grid, grid(0, 2));
    EXPECT_EQ(grid(0, 3).notes(), 0x1FFu);
}

TEST(GridIssueSets, OrderedWithoutDuplicates)
{
    using T = GridIssue::Type;
    GridIssues set;
    set.Add(GridCellIssue(T::CELL, 4, 0x010));
    set.Add(GridCellIssue(T::CELL, 4, 0x010));
    EXPECT_EQ(set.Count(), 1);
    set.Add(GridCellIssue(T::CELL, 4, 0x020)); // same cell, other digit
    set.Add(GridCellIssue(T::NOTE, 4, 0x020)); // other type
    EXPECT_EQ(set.Count(), 3);
    EXPECT_TRUE(set.HasCellListed(4));
    EXPECT_FALSE(set.HasCellListed(5));
    EXPECT_TRUE(set.Has(GridCellIssue(T::NOTE, 4, 0x020)));

    GridIssues other;
    other.Add(GridCellIssue(T::CELL, 9, 0x001));
    other.Add(GridCellIssue(T::CELL, 4, 0x010));
    GridIssues sum = set + other;
    EXPECT_EQ(sum.ToString(),
              "{CELL[4 (0,4) 0x010], CELL[4 (0,4) 0x020], NOTE[4 (0,4) 0x020], CELL[9 (1,0) 0x001]}");
    EXPECT_EQ(set.Count(), 3); // the operands are unchanged
    set.Add(set);
    EXPECT_EQ(set.Count(), 3);

    const GridCellIssue* cell = sum.CellIssueAt(1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->numbers(), (std::vector<int>{5}));
    EXPECT_EQ(GridCellIssue(T::CELL, 0, 0x111).numbers(), (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(cell->GetHashCode(), 3 ^ 4 ^ 0x020);

    // Unit issues compare by their cell issues only: a row and a block
    // holding the same cells are equal, so a set keeps the first.
    GridUnitIssue row(T::ROW, other);
    GridUnitIssue block(T::BLOCK, other);
    EXPECT_TRUE(row.Equals(block));
    EXPECT_TRUE(row == block);
    EXPECT_FALSE(row.Equals(GridCellIssue(T::CELL, 9, 0x001)));
    EXPECT_FALSE(GridCellIssue(T::CELL, 9, 0x001).Equals(row));
    GridIssues reversed;
    reversed.Add(GridCellIssue(T::CELL, 4, 0x010));
    reversed.Add(GridCellIssue(T::CELL, 9, 0x001));
    EXPECT_FALSE(row.Equals(GridUnitIssue(T::ROW, reversed))); // order matters
    GridIssues units;
    units.Add(std::make_shared<GridUnitIssue>(row));
    units.Add(std::make_shared<GridUnitIssue>(block));
    EXPECT_EQ(units.Count(), 1);
    EXPECT_EQ(units[0].type(), T::ROW);
    set.Clear();
    EXPECT_TRUE(set.Empty());
}
