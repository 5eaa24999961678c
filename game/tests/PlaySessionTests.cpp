// The play session without an engine: moves, undo and redo as data, the
// match limit of undo, wrong digits and the finish test, on the classic
// puzzle of TestGrids.h; the tracked wrong digits and notes on its grid.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Global.h"
#include "game/GameTypes.h"
#include "game/PlaySession.h"
#include "game/TrackedIssues.h"
#include "sudoku/tests/TestGrids.h"

using namespace Sudoku;
using Sudoku::Tests::kGivens;
using Sudoku::Tests::kSolution;
using Sudoku::Tests::MakePuzzle;

namespace
{
// Digit d takes bit d - 1 of a notes mask, so 1 gives 1, 4 gives 8 and 7 gives 64. The digit must
// be at least 1, since 0 would shift by a negative count, which C++ leaves undefined.
constexpr std::uint32_t Bit(int digit)
{
    return 1u << (digit - 1);
}
// Subtracting '0' turns the stored character into its number, '4' into 4. The cell must lie in 0
// to 80, as nothing here checks it.
int Solution(int cell)
{
    return kSolution[static_cast<std::size_t>(cell)] - '0';
}

// Cells of row 0: 0 a given (5), 2 and 3 blanks (solutions 4 and 6).
constexpr int kGiven = 0;
// Digits are played in kA and their side effect is read from the notes of kB. Sharing a row is
// what makes the two peers, so both must stay in one row if they are changed.
constexpr int kA = 2;
constexpr int kB = 3;

class PlaySessionTest : public ::testing::Test
{
  protected:
    void Start(bool undoLimited = false)
    {
        // Each call makes a new puzzle and a new grid, so a test can start a second game on the
        // same session. The puzzle stays a member because the score check later reads its
        // difficulty.
        puzzle = MakePuzzle();
        session.Start(std::make_shared<GridData>(puzzle), undoLimited);
    }
    // Reads the session's own grid, so it shows each move at once. It needs Start first, because
    // the grid pointer is dereferenced unchecked.
    const CellData& At(int cell) const { return (*session.grid())[cell]; }

    Data::Puzzle puzzle;
    PlaySession session;
};

enum class Op
{
    FILL,
    NOTES,
    UNDO,
    REDO
};

// One row of the move table: what to play, then the whole state expected afterwards. A refused
// step has to repeat the state of the row before it.
struct Step
{
    const char* name;
    Op op;
    int cell;
    // Read according to op: a digit or kEraserValue for FILL, a whole notes mask for NOTES. UNDO
    // and REDO ignore both cell and value, hence their -1 and 0.
    int value;
    bool applied;
    // After the step: the cell's digit and notes, the other cell's notes,
    // what the history allows.
    int number;
    std::uint32_t notes;
    std::uint32_t peerNotes;
    bool canUndo;
    bool canRedo;
};

MoveResult Play(PlaySession& session, const Step& step)
{
    switch (step.op)
    {
    case Op::FILL:
        return session.Fill(step.cell, step.value);
    case Op::NOTES:
        return session.SetNotes(step.cell, static_cast<std::uint32_t>(step.value));
    case Op::UNDO:
        return session.Undo();
    case Op::REDO:
    default:
        return session.Redo();
    }
}
} // namespace

TEST_F(PlaySessionTest, MovesUndoAndRedoAsData)
{
    Start();
    // Set before the first move, because the rows in which a digit in kA strips the notes of kB
    // are played with it on.
    session.SetClearInvalidatedNotes(true);
    // With a = 4, kB starts with mask 8 + 1 = 9 and keeps 1 once the digit is placed. The rows
    // need a to differ from 1, or the note meant to survive would be stripped as well.
    const int a = Solution(kA);
    // kA's row peer kB: notes {a, 1}; a digit a in kA strips a from kB.
    const std::vector<Step> steps = {
        {"note on the peer", Op::NOTES, kB, static_cast<int>(Bit(a) | Bit(1)), true, 0, 0, Bit(a) | Bit(1),
         true, false},
        {"note in the cell", Op::NOTES, kA, static_cast<int>(Bit(7)), true, 0, Bit(7), Bit(a) | Bit(1), true,
         false},
        {"digit strips the peer", Op::FILL, kA, a, true, a, Bit(7), Bit(1), true, false},
        {"same digit again", Op::FILL, kA, a, false, a, Bit(7), Bit(1), true, false},
        {"a given", Op::FILL, kGiven, 9, false, a, Bit(7), Bit(1), true, false},
        {"undo puts the notes back", Op::UNDO, -1, 0, true, 0, Bit(7), Bit(a) | Bit(1), true, true},
        {"redo strips again", Op::REDO, -1, 0, true, a, Bit(7), Bit(1), true, false},
        {"erase clears digit and notes", Op::FILL, kA, kEraserValue, true, 0, 0, Bit(1), true, false},
        {"erase of an empty cell", Op::FILL, kA, kEraserValue, false, 0, 0, Bit(1), true, false},
        {"undo the erase", Op::UNDO, -1, 0, true, a, Bit(7), Bit(1), true, true},
        {"undo the digit", Op::UNDO, -1, 0, true, 0, Bit(7), Bit(a) | Bit(1), true, true},
        {"undo the cell's note", Op::UNDO, -1, 0, true, 0, 0, Bit(a) | Bit(1), true, true},
        {"undo the peer's note", Op::UNDO, -1, 0, true, 0, 0, 0, false, true},
        {"nothing left to undo", Op::UNDO, -1, 0, false, 0, 0, 0, false, true},
        {"redo the peer's note", Op::REDO, -1, 0, true, 0, 0, Bit(a) | Bit(1), true, true},
        {"a new move drops the redo", Op::FILL, kA, a, true, a, 0, Bit(1), true, false},
        {"nothing to redo", Op::REDO, -1, 0, false, a, 0, Bit(1), true, false},
    };
    // The rows share one session, so their order matters. The two refused fills, for example, must
    // leave no history entry: the undo after them has to take back the digit itself and return the
    // note to kB.
    for (const Step& step : steps)
    {
        const MoveResult result = Play(session, step);
        EXPECT_EQ(result.applied, step.applied) << step.name;
        EXPECT_EQ(At(kA).number(), step.number) << step.name;
        EXPECT_EQ(At(kA).notes(), step.notes) << step.name;
        EXPECT_EQ(At(kB).notes(), step.peerNotes) << step.name;
        EXPECT_EQ(session.CanUndo(), step.canUndo) << step.name;
        EXPECT_EQ(session.CanRedo(), step.canRedo) << step.name;
        // Holds for each row because kB is never given a digit, so the grid cannot become full.
        EXPECT_FALSE(result.finished) << step.name;
    }
}

TEST_F(PlaySessionTest, AMoveNamesTheCellsItChangedAndAWrongDigit)
{
    Start();
    session.SetClearInvalidatedNotes(true);
    const int a = Solution(kA);
    // This note is what makes the next fill change two cells. Without it only kA would be touched.
    session.SetNotes(kB, Bit(a));
    MoveResult right = session.Fill(kA, a);
    EXPECT_EQ(right.cell, kA);
    // The vector comparison also fixes the order: the played cell first, then the peer that lost a
    // note.
    EXPECT_EQ(right.changedCells, (std::vector<int>{kA, kB}));
    EXPECT_FALSE(right.wrong);

    // Picks a digit that differs from a and stays in 1 to 9: 4 becomes 5, while 9 falls back to 8.
    const int wrong = a == 9 ? 8 : a + 1;
    MoveResult bad = session.Fill(kA, wrong);
    EXPECT_TRUE(bad.wrong);
    // The only note in kB went with the first fill, so overwriting kA now changes kA alone.
    EXPECT_EQ(bad.changedCells, (std::vector<int>{kA}));
    EXPECT_EQ(bad.value, wrong);

    MoveResult notes = session.SetNotes(kA, kEraserValue);
    EXPECT_TRUE(notes.notes);
    EXPECT_EQ(At(kA).notes(), 0u);
    EXPECT_FALSE(notes.wrong);
}

TEST_F(PlaySessionTest, UndoInAMatchStopsAtTheLimitAndEachMoveOrRedoGivesOneBack)
{
    // Both rounds play the same moves on one session. The unlimited round shows that moves were
    // still left to undo, so the refusal in the limited round comes from the limit and not from an
    // empty history.
    for (bool limited : {true, false})
    {
        Start(limited);
        int moves = 0;
        for (int cell = 0; cell < 81 && moves < 6; ++cell)
            if (kGivens[static_cast<std::size_t>(cell)] == '.')
            {
                ASSERT_TRUE(session.Fill(cell, Solution(cell)).applied);
                ++moves;
            }
        for (int i = 0; i < Global::kUndoCountLimit; ++i)
            EXPECT_TRUE(session.Undo().applied) << i;
        EXPECT_EQ(session.CanUndo(), !limited) << limited;
        EXPECT_EQ(session.Undo().applied, !limited) << limited;
        if (!limited)
            continue;
        // The refused undo just before must not have moved the index.
        EXPECT_EQ(session.historyIndex(), 2);
        // The count drops to one below the limit, which allows exactly one more undo before the
        // session refuses again.
        session.Redo(); // gives one back
        EXPECT_TRUE(session.CanUndo());
        EXPECT_TRUE(session.Undo().applied);
        EXPECT_FALSE(session.CanUndo());
        // A new move gives one back too; a new game starts at none.
        const int last = static_cast<int>(kGivens.find_last_of('.'));
        // The last blank lies beyond the six filled above, so this is a real move, and it lowers
        // the undo count by one.
        ASSERT_TRUE(session.Fill(last, Solution(last)).applied);
        EXPECT_TRUE(session.CanUndo());
        // Clearing empties the history but leaves the undo count alone: CanUndo is false although
        // the count is below the limit. A new game therefore needs ResetUndoCount as well.
        session.ClearHistory();
        EXPECT_FALSE(session.CanUndo());
        EXPECT_EQ(session.undoCount(), Global::kUndoCountLimit - 1);
        session.ResetUndoCount();
        EXPECT_EQ(session.undoCount(), 0);
    }
}

TEST_F(PlaySessionTest, TheHistoryGrowsByWholeBlocks)
{
    Start();
    // One move more than a block holds. Digits 1 and 2 alternate so that no call sets the notes
    // the cell already has.
    for (int i = 0; i < PlaySession::kHistoryIncrement + 1; ++i)
        session.SetNotes(kA, Bit(i % 2 == 0 ? 1 : 2));
    EXPECT_EQ(session.historyCount(), PlaySession::kHistoryIncrement + 1);
    // The extra move needs a second block, so the slots double while the count rises by only one.
    EXPECT_EQ(session.historySlots(), static_cast<std::size_t>(2 * PlaySession::kHistoryIncrement));
    ASSERT_NE(session.MoveAt(0), nullptr);
    EXPECT_TRUE(session.MoveAt(0)->notes);
    // The moves have indices 0 to kHistoryIncrement. The next index has a slot but no move, so
    // null must follow from the move count and not from the slot count.
    EXPECT_EQ(session.MoveAt(PlaySession::kHistoryIncrement + 1), nullptr);
}

TEST_F(PlaySessionTest, TheLastRightDigitFinishesAndAClashDoesNot)
{
    Start();
    std::vector<int> blanks;
    for (int cell = 0; cell < 81; ++cell)
        if (kGivens[static_cast<std::size_t>(cell)] == '.')
            blanks.push_back(cell);
    // Stops one short of the end. Writing i + 1 < size() avoids size() - 1, which would wrap round
    // on an empty vector.
    for (std::size_t i = 0; i + 1 < blanks.size(); ++i)
        EXPECT_FALSE(session.Fill(blanks[i], Solution(blanks[i])).finished);
    EXPECT_EQ(session.RemainingCells(), 1);
    const int last = blanks.back();
    // A digit that repeats the row fills the grid without finishing it.
    const int clash = Solution(last) == 9 ? 8 : Solution(last) + 1;
    // The rest of the row is already filled correctly, so whichever digit is not the solution
    // repeats one there. A full grid alone must not count as finished.
    MoveResult wrong = session.Fill(last, clash);
    EXPECT_EQ(session.RemainingCells(), 0);
    EXPECT_FALSE(wrong.finished);
    // The right digit replaces the clashing one directly, with no erase between them.
    MoveResult right = session.Fill(last, Solution(last));
    EXPECT_TRUE(right.finished);
    EXPECT_TRUE(session.Finished());
    // Same difficulty, one minute against one hour: the quicker game must score more.
    EXPECT_GT(session.Score(puzzle.difficulty(), 60.0f), session.Score(puzzle.difficulty(), 3600.0f));
    // Undone, it is no longer finished.
    EXPECT_FALSE(session.Undo().finished);
}

// The session is never started at first, so each call has to answer without a grid to look at.
TEST(PlaySessionAlone, WithoutAGridEveryMoveIsRefused)
{
    PlaySession session;
    EXPECT_FALSE(session.Fill(0, 1).applied);
    EXPECT_FALSE(session.SetNotes(0, 1).applied);
    EXPECT_FALSE(session.Undo().applied);
    EXPECT_FALSE(session.Redo().applied);
    EXPECT_FALSE(session.Finished());
    // No grid gives 0 remaining cells while Finished stays false, so a count of 0 does not by
    // itself mean a finished game.
    EXPECT_EQ(session.RemainingCells(), 0);
    EXPECT_EQ(session.Score(2, 1.0f), 0);
    session.Start(std::make_shared<GridData>(MakePuzzle()), false);
    // -1 and 81 lie just outside the valid cells 0 to 80. The grid exists by now, so the refusal
    // comes from the index.
    EXPECT_FALSE(session.Fill(-1, 1).applied);
    EXPECT_FALSE(session.Fill(81, 1).applied);
}

// The tracked wrong digits and notes on a grid of the same puzzle: entries
// per cell and kind, what still holds, and the cell check the grid's
// selection outline asks.
TEST(TrackedIssuesTest, EntriesMergeByCellAndKindAndHoldWhileTheirDigitsShow)
{
    GridData grid(MakePuzzle());
    TrackedIssues tracked;
    GridIssues issues;
    issues.Add(GridCellIssue(GridIssue::Type::CELL, kA, Bit(1)));
    issues.Add(GridCellIssue(GridIssue::Type::CELL, kA, Bit(2)));
    // Both issues name the same cell and are added as the same kind, so their masks combine: 1 | 2
    // = 3.
    tracked.Add(issues, TrackedIssues::Mask::NUMBER);
    ASSERT_EQ(tracked.entries().size(), 1u); // one entry, both digits
    EXPECT_EQ(tracked.entries()[0].mask, Bit(1) | Bit(2));
    EXPECT_FALSE(tracked.AddWrongDigit(0, kA, 2)); // marked already
    // The result tells whether the mark is new. Digit 3 adds bit 4 to mask 3, making 7. The cell
    // is passed as row and column, and in row 0 the column equals the cell index.
    EXPECT_TRUE(tracked.AddWrongDigit(0, kA, 3));
    EXPECT_TRUE(tracked.StillShown(grid, -1).Empty()); // an empty cell shows none of them

    grid[kA].SetNotes(Bit(2) | Bit(7));
    // Digits 1, 2 and 3 are tracked and the notes show 2 and 7, so only 2 is left. It was tracked
    // as a number but is reported as a note, because the type follows how the digit is shown now.
    GridIssues shown = tracked.StillShown(grid, -1);
    ASSERT_EQ(shown.Count(), 1);
    EXPECT_EQ(shown.CellIssueAt(0)->type(), GridIssue::Type::NOTE);
    EXPECT_EQ(shown.CellIssueAt(0)->mask(), Bit(2));
    EXPECT_TRUE(tracked.CellHasIssues(grid, 0, kA));
    grid[kA].SetNotes(0);
    grid[kA].SetNumber(3);
    EXPECT_TRUE(tracked.CellHasIssues(grid, 0, kA));
    // The solution, 4, is not among the tracked digits. The entry stays in the list but no longer
    // holds.
    grid[kA].SetNumber(Solution(kA));
    EXPECT_FALSE(tracked.CellHasIssues(grid, 0, kA));
    EXPECT_FALSE(tracked.CellHasIssues(grid, 0, kB)); // no entry

    // At most max; a cell's entry goes with RemoveCell, all with Clear.
    tracked.AddWrongDigit(0, kB, 1);
    grid[kA].SetNumber(1);
    grid[kB].SetNumber(1);
    // -1 sets no maximum, so both cells are reported; the next call caps the same list at 1. Digit
    // 1 is still tracked in kA from the first merge.
    EXPECT_EQ(tracked.StillShown(grid, -1).Count(), 2);
    EXPECT_EQ(tracked.StillShown(grid, 1).Count(), 1);
    tracked.RemoveCell(0, kA);
    ASSERT_EQ(tracked.entries().size(), 1u);
    EXPECT_EQ(tracked.entries()[0].col, kB);
    tracked.Clear();
    EXPECT_TRUE(tracked.empty());
}
