// The hint bridge: which step the help answers, the skip rule, marking a
// result on the grid, and a player who follows every hint to the end.

#include "GameTestKit.h"

#include "game/GridHelpers.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/PuzzleSolver.h"
#include "sudoku/tests/ShippedPuzzles.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using libsud::PuzzleSolver;
using Action = PuzzleSolver::Result::Action;

namespace
{
// The first result of the first solver step, reported without changes.
PuzzleSolver::ResultPtr FirstSolverResult(const GridData& grid)
{
    // The grid's numbers become a solver puzzle whose candidate masks are filled before the step
    // runs. The player's notes are not passed on here, so the result can serve as the hint
    // expected when no notes exist.
    libsud::Puzzle p = GridData::ToLibSudPuzzle(grid);
    PuzzleSolver::FillPuzzleMask(p);
    PuzzleSolver::Options o;
    o.strategyMask = PuzzleGenerator::GeneratorStrategyMask();
    o.modify = false;
    PuzzleSolver::ResultList results;
    libsud::Puzzle::Rating rating;
    // A non-zero return and an empty list both end in null, so front() is never taken from an
    // empty list. Callers must test the pointer before they dereference it.
    if (PuzzleSolver::SolveStep(p, rating, &results, &o) != 0 || results.empty())
        return nullptr;
    return results.front();
}

// A result naming cells and digits, for the spotted rule.
PuzzleSolver::WingResult Wing(std::initializer_list<int> cells, std::uint16_t digits)
{
    // Cells are indices from 0 to 80, counted row by row. In digits, bit n stands for digit n + 1,
    // so a mask of 1 names digit 1.
    return PuzzleSolver::WingResult(12, PuzzleSolver::CellList(cells), digits);
}
} // namespace

TEST(GridHelpersSpotted, HalfTheCandidatesNotedAndNoMoreCountsAsSpotted)
{
    // Five (cell, digit) pairs in the candidates: cells 0..4, digit index 0.
    libsud::Puzzle puzzle;
    // Cell 5 gets no candidate bit on purpose: the last check of this test needs a sixth cell that
    // is named by the result but is not a candidate.
    for (int i = 0; i < 5; ++i)
        puzzle.mask[static_cast<size_t>(i)] = 1;
    const auto wing = Wing({0, 1, 2, 3, 4}, 1);
    const struct
    {
        std::vector<std::uint16_t> noted; // per cell
        bool spotted;
    } table[] = {{{1, 1, 1, 0, 0}, true},  // c 3: missing 2 <= 2
                 {{1, 1, 0, 0, 0}, false}, // c 2: missing 3
                 {{1, 1, 1, 1, 1}, true},
                 {{0, 0, 0, 0, 0}, false}};
    for (const auto& row : table)
    {
        // Each row starts from a fresh set of 81 empty notes, so nothing carries over from the row
        // before. The copy touches just the first five cells.
        std::vector<std::uint16_t> notes(81, 0);
        std::copy(row.noted.begin(), row.noted.end(), notes.begin());
        EXPECT_EQ(GridHelpers::StrategyWasSpotted(notes, puzzle, wing), row.spotted);
    }
    // c 6 with b 5: a note on a sixth cell outside the candidates.
    const auto six = Wing({0, 1, 2, 3, 4, 5}, 1);
    // All five candidates are noted here, which alone would count as spotted. The sixth note makes
    // the difference: noting more than the candidates must turn the answer to false.
    std::vector<std::uint16_t> notes(81, 0);
    for (int i = 0; i < 6; ++i)
        notes[static_cast<size_t>(i)] = 1;
    EXPECT_FALSE(GridHelpers::StrategyWasSpotted(notes, puzzle, six));
}

TEST(GridHelpersBits, Helpers)
{
    EXPECT_EQ(GridHelpers::BitCount(0b1011), 3u);
    EXPECT_TRUE(GridHelpers::PowerOf2(64));
    // Zero needs its own check, because the usual test n & (n - 1) == 0 would accept it although
    // it has no bit set.
    EXPECT_FALSE(GridHelpers::PowerOf2(0));
    EXPECT_FALSE(GridHelpers::PowerOf2(6));
    EXPECT_EQ(GridHelpers::BitNumber(1), 0);
    EXPECT_EQ(GridHelpers::BitNumber(256), 8);
    // 0x10005 has bits 0, 2 and 16 set. The result must leave out bit 16, which is far above the
    // nine digit bits.
    EXPECT_EQ(GridHelpers::BitMaskToInds(0x10005), (std::vector<int>{0, 2}));
}

TEST(GridHelpersSearch, WithoutNotesTheFirstSolverResultIsTheHint)
{
    GridData grid(MakePuzzle());
    auto expected = FirstSolverResult(grid);
    auto hint = GridHelpers::GetNextStrategyResult(grid);
    // Both pointers are checked first because the next line dereferences them. The two results
    // come from separate searches, so they are compared by content and not by address.
    ASSERT_TRUE(expected && hint);
    EXPECT_TRUE(hint->Equals(*expected));
}

TEST(GridHelpersSearch, ACellOnlyOneDigitFitsIsFilledWhateverTheNotes)
{
    std::string givens(kSolution);
    // Index 40 is row 4, column 4, the middle of the grid. With the other 80 cells given, digit 5
    // is all that fits there.
    givens[40] = '.';
    GridData grid(MakePuzzle(kSolution, givens));
    // The three cases are no notes, all nine digits noted, and digit 5 alone (bit 4). In the last
    // one the notes already show the answer, yet the fill must still be offered, since the cell
    // has no number.
    for (std::uint16_t notes : {0, 0x1FF, 0x10})
    {
        grid[40].SetNotes(notes);
        auto hint = GridHelpers::GetNextStrategyResult(grid);
        ASSERT_TRUE(hint);
        ASSERT_FALSE(hint->actions.empty());
        EXPECT_EQ(hint->actions[0].type, Action::Type::FILL);
        EXPECT_EQ(hint->actions[0].index, 40);
        EXPECT_EQ(hint->actions[0].value, 4); // digit 5
    }
}

TEST(GridHelpersSearch, SolvedAndRuleBreakingGridsHaveNoHint)
{
    GridData solved(MakePuzzle(kSolution, kSolution));
    // Null is also how the loops in the tests below learn that there are no more hints. It does
    // not say whether the grid is solved or broken, so a caller who cares has to check that
    // separately.
    EXPECT_EQ(GridHelpers::GetNextStrategyResult(solved), nullptr);
    GridData broken(MakePuzzle());
    broken(0, 2).SetNumber(5);
    EXPECT_EQ(GridHelpers::GetNextStrategyResult(broken), nullptr);
}

TEST(GridHelpersSearch, AStepTheNotesAlreadyShowIsSkipped)
{
    // Every candidate noted, then the first elimination applied to the
    // notes: the next hint is a different result, and it changes the notes.
    ASSERT_GT(Shipped().Categories(), 0);
    // Stays false if no sampled puzzle reaches an elimination, so the final check fails instead of
    // letting the test pass without having compared anything.
    bool checked = false;
    for (std::uint64_t idx = 0; idx < 40 && !checked; ++idx)
    {
        auto puzzle = ShippedPuzzle(4, idx);
        ASSERT_TRUE(puzzle);
        GridData grid(*puzzle);
        NoteEveryCandidate(grid);
        // Play the fills until the hint is an elimination.
        for (int guard = 0; guard < 81; ++guard)
        {
            // A fill takes one blank, so 81 rounds are enough to get through any run of fills on
            // one grid.
            auto hint = GridHelpers::GetNextStrategyResult(grid);
            if (!hint)
                break;
            // The empty test comes first because actions[0] must not be read from an empty list. A
            // hint without actions is followed like a fill and the search goes on.
            if (hint->actions.empty() || hint->actions[0].type == Action::Type::FILL)
            {
                FollowHint(grid, *hint);
                continue;
            }
            FollowHint(grid, *hint);
            // An elimination removes notes and fills no cell, so the grid is still unsolved and
            // another hint must exist. Searching before the elimination was applied would simply
            // give the same hint again.
            auto next = GridHelpers::GetNextStrategyResult(grid);
            ASSERT_TRUE(next);
            EXPECT_FALSE(next->Equals(*hint));
            EXPECT_TRUE(GridHelpers::StrategyMakesChanges(grid.GetNotes(), *next));
            checked = true;
            break;
        }
    }
    EXPECT_TRUE(checked) << "no extreme puzzle of the sample needed an elimination";
}

TEST(GridHelpersSearch, APlayerWhoFollowsEveryHintSolvesEveryPuzzle)
{
    ASSERT_GT(Shipped().Categories(), 0);
    for (int category = 0; category < Shipped().Categories(); ++category)
        for (std::uint64_t idx = 0; idx < 8; ++idx)
        {
            SCOPED_TRACE(testing::Message() << "category " << category << " record " << idx);
            // The factor 97 spreads the sample over records 0, 97, 194 and so on up to 679, rather
            // than taking eight neighbours.
            auto puzzle = ShippedPuzzle(category, idx * 97);
            ASSERT_TRUE(puzzle);
            GridData grid(*puzzle);
            NoteEveryCandidate(grid);
            int hints = 0;
            while (auto hint = GridHelpers::GetNextStrategyResult(grid))
            {
                // An elimination alters notes but no number, so this comparison works only while
                // StringRepr covers the notes too. Without it, a hint that does nothing would come
                // back round after round until the limit below.
                const auto before = grid.StringRepr();
                FollowHint(grid, *hint);
                ASSERT_NE(grid.StringRepr(), before)
                    << "a hint that changes nothing: " << hint->ToString() << " "
                    << [&]
                {
                    // The text is built only when the assertion fails. It lists each action beside
                    // the notes its cell holds after the hint was followed.
                    std::string s;
                    for (auto& a : hint->actions)
                        s += a.ToString() + " notes " + std::to_string(grid[a.index].notes()) + "; ";
                    return s;
                }();
                // The counter is raised before the comparison, so 399 hints pass and the 400th
                // fails. This bounds the loop if the hints never end.
                ASSERT_LT(++hints, 400);
            }
            // The loop above also ends when a search gives up or the grid breaks a rule, so
            // reaching this point proves nothing yet. Comparing each number with its solution
            // does.
            for (int i = 0; i < 81; ++i)
                ASSERT_EQ(grid[i].number(), grid[i].solution()) << "cell " << i;
        }
}

TEST_F(GridTest, AFillHintMarksOneCellAndOneOutline)
{
    PuzzleSolver::FillResult fill(0, 2, 3); // cell 2, digit 4
    fill.actions.push_back({Action::Type::FILL, 2, 3});
    // For FILL the last value is a digit index, but for EXCLUDE it is a bit mask: 3 and 0b1000
    // both mean digit 4. This action and the second fill are extras that must leave no mark.
    fill.actions.push_back({Action::Type::EXCLUDE, 3, 0b1000});
    fill.actions.push_back({Action::Type::FILL, 4, 5});
    GridHelpers::VisualiseResult(*grid, fill, false, true, true);
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 1);
    EXPECT_TRUE(Cell(0, 2)->HasFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED));
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_MODIFY), 0);
    EXPECT_EQ(GridView::LiveChildren(grid->hintsLayer()).size(), 1u);
}

TEST_F(GridTest, HighlightingTheNextStrategyMarksTheHintCell)
{
    // Zero is the return value when a hint was found and marked. The next check accepts more than
    // one marked cell, because the kind of strategy is not fixed here.
    EXPECT_EQ(GridHelpers::HighlightNextStrategy(*grid, false, true, true), 0);
    EXPECT_GE(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 1);
    EXPECT_FALSE(GridView::LiveChildren(grid->hintsLayer()).empty());
}

TEST(GridHelpersSearch, ASearchThatRunsOutOfStepsAnswersNoneWithAnError)
{
    // Along a followed solve, find a moment whose hint needs skipped steps
    // first: with a bound of one step the search gives up there.
    Platform::LogCapture log;
    // The log capture above has to exist before any search runs, since the message is written
    // during the search itself.
    ASSERT_GT(Shipped().Categories(), 0);
    bool found = false;
    for (std::uint64_t idx = 0; idx < 20 && !found; ++idx)
    {
        auto puzzle = ShippedPuzzle(4, idx);
        ASSERT_TRUE(puzzle);
        GridData grid(*puzzle);
        NoteEveryCandidate(grid);
        for (int guard = 0; guard < 400 && !found; ++guard)
        {
            auto hint = GridHelpers::GetNextStrategyResult(grid);
            if (!hint)
                break;
            // The grid has not changed since the unbounded search found a hint, so a null here can
            // come only from the limit of one step. That is why the unbounded search must go
            // first.
            if (!GridHelpers::GetNextStrategyResult(grid, 1))
            {
                found = true;
                EXPECT_TRUE(log.Contains("[GridHelpers] The hint search gave up after 1 solver steps"));
            }
            FollowHint(grid, *hint);
        }
    }
    EXPECT_TRUE(found) << "no moment of the sample needed a skipped step";
}

TEST_F(GridTest, SolvingAllButSomeLeavesExactlyThatManyBlanks)
{
    GridHelpers::SolveAllButSome(*grid, 5);
    // Number 0 marks a blank, so counting zeros counts the blanks left.
    EXPECT_EQ(grid->GetCountForNumber(0), 5);
    for (int i = 0; i < 81; ++i)
    {
        const CellData& cell = (*grid->gridData())[i];
        if (cell.number() != 0)
        {
            EXPECT_EQ(cell.number(), cell.solution()) << i;
        }
    }
    GridHelpers::SolveAllButSome(*grid, 5); // not fewer than the blanks: nothing
    EXPECT_EQ(grid->GetCountForNumber(0), 5);
}

TEST_F(GridTest, TheNextCellToFillIsABlankTheSolverFills)
{
    const int cell = GridHelpers::GetNextCellToFill(*grid);
    // The range is asserted before the result is used as an index, so a negative answer stops the
    // test instead of reading outside the grid.
    ASSERT_GE(cell, 0);
    ASSERT_LT(cell, 81);
    EXPECT_EQ((*grid->gridData())[cell].number(), 0);
}
