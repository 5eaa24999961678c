// The help on the grid: wrong digits reported and marked, the next step
// named and dropped once stale, nothing to show, the sweep bound to the
// game, automatic notes, reset and the last valid grid.

#include "GameTestKit.h"

#include "game/school/GridHelp.h"
#include "sudoku/libsud/PuzzleSolver.h"

using namespace Sudoku;
using namespace Sudoku::Tests;

namespace
{
class GridHelpTest : public GridTest
{
  protected:
    GridHelpTest()
    {
        help.Bind(grid, game, HintModifiers::DEFAULTS);
        help.SetPopupCallback([this](int id, int errors) { popups.push_back({id, errors}); });
    }
    // Puts a digit in a blank cell as the grid data (no controller).
    void Put(int index, int digit)
    {
        (*grid->gridData())[index].SetNumber(digit);
        grid->GridDataChanged();
    }
    int Solution(int index) const { return kSolution[static_cast<size_t>(index)] - '0'; }
    // A blank cell index and a digit that is wrong there.
    int WrongDigit(int index) const { return Solution(index) % 9 + 1; }
    std::vector<int> Blanks() const
    {
        std::vector<int> blanks;
        for (int i = 0; i < 81; ++i)
            if (kGivens[static_cast<size_t>(i)] == '.')
                blanks.push_back(i);
        return blanks;
    }

    GridHelp help;
    std::vector<std::pair<int, int>> popups;
};

TEST_F(GridHelpTest, WrongDigitsAreCountedAndReportedAfterTheSweep)
{
    std::vector<int> blanks = Blanks();
    for (int k = 0; k < 3; ++k)
        Put(blanks[static_cast<size_t>(k) * 7], WrongDigit(blanks[static_cast<size_t>(k) * 7]));
    help.PerformHintHelp(true);
    Frames(44); // 0.73 s
    EXPECT_TRUE(popups.empty());
    Frames(2);
    ASSERT_EQ(popups, (std::vector<std::pair<int, int>>{{-1, 3}}));
    EXPECT_EQ(help.helpUsed(), 1);
    EXPECT_TRUE(help.trackedFocus().empty());
}

TEST_F(GridHelpTest, ACleanGridNamesTheNextStepUntilAMoveMakesItStale)
{
    help.PerformHintHelp(true);
    Frames(50);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_GE(popups[0].first, 0);
    EXPECT_LE(popups[0].first, 14);
    EXPECT_EQ(popups[0].second, 0);
    ASSERT_EQ(help.trackedFocus().size(), 1u);
    EXPECT_GT(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 0);

    // Still the step: nothing changes.
    help.ReviewTrackedFocus();
    EXPECT_EQ(help.trackedFocus().size(), 1u);

    // Filling the step's cell makes it stale.
    const auto& result = *help.trackedFocus().front();
    ASSERT_FALSE(result.actions.empty());
    const int index = result.actions.front().index;
    Put(index, Solution(index));
    help.ReviewTrackedFocus();
    EXPECT_TRUE(help.trackedFocus().empty());
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED), 0);
}

TEST_F(GridHelpTest, NothingToShowIsNotCountedAndLogged)
{
    for (int i : Blanks())
        Put(i, Solution(i));
    help.PerformHintHelp(true);
    Frames(50);
    EXPECT_EQ(popups, (std::vector<std::pair<int, int>>{{-2, 0}}));
    EXPECT_EQ(help.helpUsed(), 0);
    EXPECT_TRUE(log.Contains("PROBLEM, NOTHING TO SHOW"));
}

TEST_F(GridHelpTest, LeavingTheGameDuringTheSweepCountsNothingAndOpensNothing)
{
    help.PerformHintHelp(true);
    Frames(20);
    help.Unbind();
    Frames(60);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(help.helpUsed(), 0);
    EXPECT_FALSE(help.focusPending());
}

TEST_F(GridHelpTest, WrongNotesAreReportedWithoutAStrategy)
{
    help.Bind(grid, game, HintModifiers::HINT_FOCUS_VALIDATE_NOTES);
    const int cell = Blanks().front();
    // Notes without the cell's solution.
    (*grid->gridData())[cell].SetNotes(1u << (WrongDigit(cell) - 1));
    grid->GridDataChanged();
    EXPECT_EQ(help.PerformHintFocus().strategyId, -2);
    EXPECT_TRUE(help.trackedFocus().empty());
}

TEST_F(GridHelpTest, AutomaticNotesAreTheCandidatesAndTheStartupHintCountsAUse)
{
    game->SetGameHints(
        std::make_shared<HintList>(HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1)}));
    EXPECT_TRUE(help.PerformStartupHints());
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, 1);
    libsud::Puzzle p = GridData::ToLibSudPuzzle(*grid->gridData());
    libsud::PuzzleSolver::FillPuzzleMask(p, 511);
    for (int i : Blanks())
    {
        EXPECT_EQ(Cell(i / 9, i % 9)->notes(), p.mask[static_cast<size_t>(i)]) << i;
        EXPECT_TRUE(Cell(i / 9, i % 9)->notes() & (1u << (Solution(i) - 1))) << i;
    }
    // Used up: no notes at the next start.
    EXPECT_FALSE(help.PerformStartupHints());
    EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, 1);
}

TEST_F(GridHelpTest, ResetKeepsTheGivensAndRefillsNotesOnlyWhenAutoNotesWereUsed)
{
    for (bool used : {false, true})
    {
        game->SetGameHints(std::make_shared<HintList>(
            HintList{Data::Hint(Data::Hint::EHintType::AutoNotes, true, 1, used ? 1 : 0)}));
        const int resets = game->resetUsed();
        const int blank = Blanks().front();
        Put(blank, Solution(blank));
        ASSERT_TRUE(help.ReloadPuzzle());
        EXPECT_EQ(game->resetUsed(), resets + 1);
        EXPECT_EQ((*grid->gridData())[blank].number(), 0);
        EXPECT_EQ(Cell(blank / 9, blank % 9)->notes() != 0, used) << used;
        EXPECT_EQ(game->FindHintOfType(Data::Hint::EHintType::AutoNotes)->Used, used ? 1 : 0);
    }
    GridHelp unbound;
    EXPECT_FALSE(unbound.ReloadPuzzle());
}

TEST_F(GridHelpTest, TheLastValidGridIsRestoredWhenThereIsOne)
{
    EXPECT_FALSE(help.ReloadLastValidGrid());
    const int blank = Blanks().front();
    Put(blank, Solution(blank));
    std::vector<std::int8_t> saved;
    std::vector<std::uint16_t> notes;
    grid->gridData()->SaveGame(saved, notes);
    std::vector<std::uint8_t> stored(saved.begin(), saved.end());
    game->SetLastValidGrid(stored);
    game->SetLastValidGridNotes(notes);
    const int other = Blanks().back();
    Put(other, WrongDigit(other));
    ASSERT_TRUE(help.ReloadLastValidGrid());
    EXPECT_EQ((*grid->gridData())[blank].number(), Solution(blank));
    EXPECT_EQ((*grid->gridData())[other].number(), 0);
}

} // namespace
