// The grid model: cells built from a puzzle, the cell digit sets, copies for
// undo, the saved grid arrays of a game and the grid's text form.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "sudoku/CellMask.h"
#include "sudoku/GridData.h"
#include "sudoku/GridIssues.h"
#include "sudoku/libsud/Puzzle.h"
#include "sudoku/tests/TestGrids.h"

using namespace Sudoku;
using namespace Sudoku::Tests;

namespace
{
constexpr int Index(int row, int col)
{
    return 9 * row + col;
}
} // namespace

TEST(GridModel, BuiltFromPuzzle)
{
    Data::Puzzle puzzle = MakePuzzle();
    GridData grid(puzzle);
    EXPECT_EQ(grid.puzzleHash(), puzzle.hash());
    int blanks = 0;
    for (int i = 0; i < 81; ++i)
    {
        const CellData& cell = grid[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(cell.index(), i);
        EXPECT_EQ(&grid(i / 9, i % 9), &cell);
        EXPECT_EQ(cell.solution(), kSolution[static_cast<std::size_t>(i)] - '0');
        const bool blank = kGivens[static_cast<std::size_t>(i)] == '.';
        EXPECT_EQ(cell.dynamic(), blank);
        EXPECT_EQ(cell.originallyDynamic(), blank);
        EXPECT_EQ(cell.candidates(), blank ? 0x1FFu : 0u);
        EXPECT_EQ(cell.number(), blank ? 0 : cell.solution());
        EXPECT_EQ(cell.notes(), 0u);
        EXPECT_FALSE(cell.valueIssues());
        blanks += blank;
    }
    EXPECT_EQ(blanks, 51);
    EXPECT_EQ(grid.ListEmptyCells().size(), 51u);

    libsud::Puzzle solver = GridData::ToLibSudPuzzle(grid);
    EXPECT_EQ(solver.data[0], 5);
    EXPECT_EQ(solver.data[2], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(solver.data.begin(), solver.data.end()), grid.GetData());
}

TEST(GridModel, CellDigitSets)
{
    CellData cell(0, 0, -5);
    int candidate = -1;
    EXPECT_FALSE(cell.HasSingleCandidate(candidate));
    EXPECT_EQ(candidate, 0);
    for (int d : {1, 2, 3, 4, 6, 7, 8, 9})
        cell.RemoveCandidate(d);
    EXPECT_EQ(cell.candidates(), 0x010u);
    EXPECT_TRUE(cell.HasSingleCandidate(candidate));
    EXPECT_EQ(candidate, 5);

    // Digits outside 1 to 9 are ignored and answer false.
    cell.AddNote(0);
    cell.AddNote(10);
    cell.AddCandidate(-1);
    EXPECT_EQ(cell.notes(), 0u);
    EXPECT_EQ(cell.candidates(), 0x010u);
    EXPECT_FALSE(cell.ValueIsNote(0));
    EXPECT_FALSE(cell.NumberIsCandidate(10));
    EXPECT_FALSE(cell.GetNoteIssues(0));

    cell.AddNote(9);
    cell.AddExclusive(5);
    EXPECT_TRUE(cell.ValueIsNote(9));
    EXPECT_TRUE(cell.CandidateIsExclusive(5));
    cell.SetNumber(3);
    cell.ResetCandidates();
    EXPECT_EQ(cell.candidates(), 0u);
    EXPECT_EQ(cell.exclusives(), 0u);
    cell.SetNumber(0);
    cell.ResetCandidates();
    EXPECT_EQ(cell.candidates(), 0x1FFu);
}

TEST(GridModel, CopyComparesEqualByPositionNotByIdentityAndHasNoIssues)
{
    GridData grid(MakePuzzle());
    CellData& cell = grid(0, 2);
    cell.SetNumber(4);
    cell.AddNote(7);
    cell.SetValueIssues(std::make_shared<GridIssues>());
    cell.valueIssues()->Add(GridCellIssue(GridIssue::Type::CELL, 2, 0x8));
    cell.noteIssues()[6] = std::make_shared<GridIssues>();
    cell.noteIssues()[6]->Add(GridCellIssue(GridIssue::Type::NOTE, 2, 0x40));
    EXPECT_TRUE(cell.ValueHasIssues());
    EXPECT_TRUE(cell.NoteHasIssue(7));

    CellData copy(cell);
    EXPECT_TRUE(copy == cell);
    EXPECT_FALSE(copy != cell);
    EXPECT_FALSE(copy.Equals(cell));
    EXPECT_TRUE(cell.Equals(cell));
    EXPECT_FALSE(copy == grid(0, 3));
    EXPECT_TRUE(CellData::SamePosition(&copy, &cell));
    EXPECT_FALSE(CellData::SamePosition(&copy, nullptr));
    EXPECT_TRUE(CellData::SamePosition(nullptr, nullptr));
    EXPECT_EQ(copy.number(), 4);
    EXPECT_EQ(copy.notes(), cell.notes());
    EXPECT_FALSE(copy.ValueHasIssues());
    EXPECT_FALSE(copy.NoteHasIssue(7));

    // A grid copied for undo saves exactly like the original.
    grid(3, 3).SetSolution(7); // a revealed cell
    grid(3, 3).SetNumber(7);
    GridData undo(grid);
    EXPECT_FALSE(undo(0, 2).ValueHasIssues());
    std::vector<std::int8_t> g1, g2;
    std::vector<std::uint16_t> n1, n2;
    grid.SaveGame(g1, n1);
    undo.SaveGame(g2, n2);
    EXPECT_EQ(g1, g2);
    EXPECT_EQ(n1, n2);
    EXPECT_FALSE(undo(3, 3).dynamic());
    EXPECT_TRUE(undo(3, 3).originallyDynamic());
}

TEST(GridModel, SavedGridArrays)
{
    Data::Puzzle puzzle = MakePuzzle();
    GridData grid(puzzle);
    grid(0, 2).SetSolution(4); // revealed: fixed from now on
    grid(0, 2).SetNumber(4);
    grid(0, 3).SetNumber(7); // a wrong digit with notes kept
    grid(0, 3).AddNote(2);
    grid(0, 3).AddNote(5);
    grid(0, 5).AddNote(1); // notes only
    grid(0, 5).AddNote(9);
    grid(0, 0).AddNote(3); // a given's notes are never saved

    std::vector<std::int8_t> saved;
    std::vector<std::uint16_t> notes;
    EXPECT_EQ(grid.SaveGame(saved, notes), 0);
    ASSERT_EQ(saved.size(), 81u);
    ASSERT_EQ(notes.size(), 81u);

    struct Row
    {
        int index;
        std::int8_t grid;
        std::uint16_t notes;
    };
    const Row rows[] = {
        {Index(0, 0), 0, 0},     // a given
        {Index(0, 2), -4, 0},    // revealed 4: byte 0xFC
        {Index(0, 3), 7, 0x012}, // 7 with notes {2, 5}
        {Index(0, 5), 0, 0x101}, // empty with notes {1, 9}
        {Index(8, 8), 0, 0},     // a given
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(saved[static_cast<std::size_t>(row.index)], row.grid);
        EXPECT_EQ(notes[static_cast<std::size_t>(row.index)], row.notes);
    }
    EXPECT_EQ(static_cast<std::uint8_t>(saved[Index(0, 2)]), 0xFC);
    EXPECT_EQ(grid.GetNotes()[Index(0, 3)], 0); // it holds a number
    EXPECT_EQ(grid.GetNotes()[Index(0, 5)], 0x101);

    // Restored into a fresh grid of the same puzzle.
    GridData fresh(puzzle);
    EXPECT_EQ(fresh.LoadSave(saved, notes), 0);
    EXPECT_EQ(fresh(0, 2).number(), 4);
    EXPECT_FALSE(fresh(0, 2).dynamic());
    EXPECT_TRUE(fresh(0, 2).originallyDynamic());
    EXPECT_EQ(fresh(0, 3).number(), 7);
    EXPECT_TRUE(fresh(0, 3).dynamic());
    EXPECT_EQ(fresh(0, 3).notes(), 0x012u);
    EXPECT_EQ(fresh(0, 5).notes(), 0x101u);
    EXPECT_EQ(fresh(0, 0).number(), 5);
    std::vector<std::int8_t> again;
    std::vector<std::uint16_t> againNotes;
    fresh.SaveGame(again, againNotes);
    EXPECT_EQ(again, saved);
    EXPECT_EQ(againNotes, notes);

    // A given saved as anything is restored from the puzzle.
    std::vector<std::int8_t> tampered = saved;
    tampered[Index(0, 0)] = -9;
    GridData other(puzzle);
    other.LoadSave(tampered, notes);
    EXPECT_EQ(other(0, 0).number(), 5);
    EXPECT_FALSE(other(0, 0).dynamic());
}

TEST(GridModel, LoadSaveOfIncompleteOrDamagedArrays)
{
    Data::Puzzle puzzle = MakePuzzle();
    GridData source(puzzle);
    source(0, 2).SetNumber(4);
    source(0, 2).AddNote(1);
    std::vector<std::int8_t> saved;
    std::vector<std::uint16_t> notes;
    source.SaveGame(saved, notes);

    {
        // 80 note entries: the numbers come back, the notes do not.
        GridData grid(puzzle);
        std::vector<std::uint16_t> short80(notes.begin(), notes.end() - 1);
        EXPECT_EQ(grid.LoadSave(saved, short80), 0);
        EXPECT_EQ(grid(0, 2).number(), 4);
        EXPECT_EQ(grid(0, 2).notes(), 0u);
    }
    {
        // No grid: nothing changes.
        GridData grid(puzzle);
        EXPECT_EQ(grid.LoadSave({}, notes), 1);
        EXPECT_EQ(grid(0, 2).number(), 0);
    }
    {
        // Too short to hold every cell: nothing changes, logged.
        Platform::LogCapture log;
        GridData grid(puzzle);
        std::vector<std::int8_t> short40(saved.begin(), saved.begin() + 40);
        EXPECT_EQ(grid.LoadSave(short40, {}), 1);
        EXPECT_EQ(grid(0, 2).number(), 0);
        EXPECT_TRUE(log.Contains("[GridData] LoadSave"));
    }
    {
        // An entry that is no digit leaves its cell alone; the rest loads.
        Platform::LogCapture log;
        GridData grid(puzzle);
        std::vector<std::int8_t> bad = saved;
        bad[Index(0, 3)] = 42;
        bad[Index(0, 5)] = -128;
        EXPECT_EQ(grid.LoadSave(bad, notes), 0);
        EXPECT_EQ(grid(0, 2).number(), 4);
        EXPECT_EQ(grid(0, 3).number(), 0);
        EXPECT_EQ(grid(0, 5).number(), 0);
        EXPECT_TRUE(grid(0, 5).dynamic());
        EXPECT_TRUE(log.Contains("[GridData] LoadSave: 2 saved cells"));
    }
}

TEST(GridModel, StringReprRoundTripAndRefusals)
{
    Data::Puzzle puzzle = MakePuzzle();
    GridData grid(puzzle);
    grid(0, 2).SetNumber(4);
    grid(4, 4).AddNote(3);
    grid(4, 4).AddNote(8);
    const std::string text = grid.StringRepr();
    EXPECT_EQ(text.substr(0, 12), "5,0;3,0;4,0;");

    GridData back(puzzle);
    back.LoadStringRepr(text);
    EXPECT_EQ(back.GetData(), grid.GetData());
    EXPECT_EQ(back(4, 4).notes(), 0x084u);

    Platform::LogCapture log;
    for (const std::string& bad : {text.substr(0, text.size() - 1),        // no trailing ";"
                                   text + "1,0;",                          // 82 entries
                                   std::string("x,0;") + text.substr(4),   // a bad number
                                   std::string("12,0;") + text.substr(4)}) // not a digit
    {
        GridData untouched(puzzle);
        untouched.LoadStringRepr(bad);
        EXPECT_EQ(untouched.GetData(), GridData(puzzle).GetData());
        EXPECT_EQ(untouched(4, 4).notes(), 0u);
    }
}

TEST(GridModel, SetDataAndNotesNeedAllCells)
{
    GridData grid(MakePuzzle());
    std::vector<std::uint8_t> data = grid.GetData();
    data[2] = 4;
    grid.SetData(std::vector<std::uint8_t>(data.begin(), data.end() - 1));
    EXPECT_EQ(grid(0, 2).number(), 0);
    grid.SetData(data);
    EXPECT_EQ(grid(0, 2).number(), 4);
    std::vector<std::uint16_t> notes(81, 0x3);
    grid.SetNotes(notes);
    EXPECT_EQ(grid(8, 8).notes(), 0x3u);
}

TEST(GridModel, CellMaskUsesBitNumber)
{
    CellMask mask;
    mask.MarkInvalid(10, 3);
    EXPECT_EQ(mask[10], 1u << 3);
    EXPECT_EQ(mask(1, 1), 1u << 3);
    EXPECT_FALSE(mask.IsPossible(10, 3));
    EXPECT_TRUE(mask.IsPossible(10, 2));
    mask.SetCellMask(80, 0xFFFF);
    EXPECT_FALSE(mask.IsPossible(80, 15));
    mask.MarkInvalid(81, 1); // ignored
    mask.MarkInvalid(0, 16);
    EXPECT_EQ(mask[0], 0u);
    mask.Reset();
    EXPECT_EQ(mask[10], 0u);
    EXPECT_EQ(mask[80], 0u);
}
