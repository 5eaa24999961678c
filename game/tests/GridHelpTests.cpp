// The help on the grid: wrong digits reported and marked, the next step
// named and dropped once stale, nothing to show, the sweep bound to the
// game, automatic notes, reset and the last valid grid.

#include "GameTestKit.h"

#include "game/school/GridHelp.h"
#include "game/school/HintAnimator.h"
#include "platform/ui/UI.h"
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

TEST_F(GridHelpTest, TheNoteRevealUncoversTheTopRowsFirstAndPutsTheNotesBack)
{
    help.AutoFillNotes();
    auto centre = [](Platform::GameObject* g)
    {
        auto corners = dynamic_cast<Platform::RectTransform*>(g->transform())->GetWorldCorners();
        return Platform::Vec2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    };
    std::vector<Platform::Vec2> before;
    for (int i = 0; i < 81; ++i)
        before.push_back(centre(Cell(i / 9, i % 9)->NotesContainer()));
    int done = 0;
    help.UncoverHints([&done] { ++done; });
    Frames(15); // 0.25 s: half way
    auto* mask = dynamic_cast<Platform::RectTransform*>(grid->notesAnimParent()->transform());
    const auto corners = mask->GetWorldCorners();
    for (int i = 0; i < 81; ++i)
    {
        const Platform::Vec2 p = centre(Cell(i / 9, i % 9)->NotesContainer());
        EXPECT_NEAR(p.x, before[static_cast<size_t>(i)].x, 0.01f) << i; // the marks never move
        EXPECT_NEAR(p.y, before[static_cast<size_t>(i)].y, 0.01f) << i;
        const bool inside = p.y >= corners[0].y && p.y <= corners[2].y;
        if (i / 9 != 4) // the middle row is cut by the mask's edge
        {
            EXPECT_EQ(inside, i / 9 < 4) << i;
        }
    }
    // A second reveal within the first finishes it first: nothing is lost.
    help.UncoverHints([&done] { ++done; });
    EXPECT_EQ(done, 1);
    Frames(31);
    EXPECT_EQ(done, 2);
    for (int i = 0; i < 81; ++i)
    {
        EXPECT_EQ(Cell(i / 9, i % 9)->NotesContainer()->parent(), Cell(i / 9, i % 9)->gameObject()) << i;
        const Platform::Vec2 p = centre(Cell(i / 9, i % 9)->NotesContainer());
        EXPECT_NEAR(p.y, before[static_cast<size_t>(i)].y, 0.01f) << i;
    }
}

class HintAnimatorTest : public GridHelpTest
{
  protected:
    HintAnimatorTest()
    {
        animator = Platform::GameObject::Create("HintAnimator")->AddComponent<HintAnimator>();
        animator->SetGrid(grid);
        Frames(1);
    }
    // Leaves `empty` blank cells (the rest filled with their solution).
    void LeaveEmpty(size_t empty)
    {
        std::vector<int> blanks = Blanks();
        for (size_t k = empty; k < blanks.size(); ++k)
            Put(blanks[k], Solution(blanks[k]));
    }
    // Seconds until the callback, on 1/120 s frames (at most 3 s).
    double SecondsUntilCallback(bool gridScan, int* calls)
    {
        *calls = 0;
        EXPECT_TRUE(animator->PlayFocusAnimation(true, gridScan, [calls] { ++*calls; }));
        double t = 0;
        while (*calls == 0 && t < 3)
        {
            Frames(1, 1.0 / 120.0);
            t += 1.0 / 120.0;
        }
        Frames(240, 1.0 / 120.0);
        return t;
    }
    HintAnimator* animator = nullptr;
};

TEST_F(HintAnimatorTest, TheGridScanStartsEachCellByItsPlaceAndCallsBackOnceAtTheLastFlash)
{
    EXPECT_LT(animator->GridScanDelay(0, 0), 0);
    EXPECT_NEAR(animator->GridScanDelay(8, 8), 0.713, 0.001);
    EXPECT_NEAR(animator->GridScanDelay(1, 0), 0.75 / 9 - 3 * (0.75 / 81), 1e-6);
    int calls = 0;
    EXPECT_NEAR(SecondsUntilCallback(true, &calls), 1.213, 0.01);
    EXPECT_EQ(calls, 1);
}

TEST_F(HintAnimatorTest, TheRandomScanCallsBackOnceWhenItsLastFlashEnds)
{
    struct Case
    {
        size_t empty;
        double seconds;
    };
    for (Case c : {Case{5, 0.6}, Case{12, 1.3}, Case{40, 1.3}, Case{0, 0.75}})
    {
        help.Bind(grid, MakeGame(), HintModifiers::DEFAULTS);
        grid->LoadGame(*MakeGame());
        LeaveEmpty(c.empty);
        int calls = 0;
        EXPECT_NEAR(SecondsUntilCallback(false, &calls), c.seconds, 0.01) << c.empty;
        EXPECT_EQ(calls, 1) << c.empty;
    }
}

TEST_F(HintAnimatorTest, ARequestWhileASweepPlaysIsIgnored)
{
    int first = 0, second = 0;
    EXPECT_TRUE(animator->PlayFocusAnimation(true, false, [&first] { ++first; }));
    Frames(10);
    EXPECT_FALSE(animator->PlayFocusAnimation(true, false, [&second] { ++second; }));
    Frames(120);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(animator->playing());
}

TEST_F(HintAnimatorTest, AFlashRisesQuicklyAndPeaksAtTheBoostedCurve)
{
    EXPECT_FLOAT_EQ(HintAnimator::FlashCurve(0), 0);
    EXPECT_FLOAT_EQ(HintAnimator::FlashCurve(0.2f), 1);
    EXPECT_FLOAT_EQ(HintAnimator::FlashCurve(1), 0);
    EXPECT_LT(HintAnimator::FlashCurve(0.6f), HintAnimator::FlashCurve(0.1f) + 0.5f);
    // A flash of a random scan, four fifths into its length: 1.75 x the
    // curve (the boost is capped at full opacity nearer the peak).
    LeaveEmpty(1);
    animator->PlayFocusAnimation(true, false, {});
    Frames(1, 0.16);
    const int cell = Blanks().front();
    Platform::GameObject* flash = Cell(cell / 9, cell % 9)->gameObject()->FindChild("HintFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_NEAR(flash->GetComponent<Platform::Image>()->color().a, 1.75f * HintAnimator::FlashCurve(0.8f),
                0.02f);
}

TEST_F(HintAnimatorTest, TheHelpWaitsForTheAnimatorsSweep)
{
    help.PerformHintHelp(true);
    Frames(60); // 1.0 s: the random scan over twelve cells runs to 1.3 s
    EXPECT_TRUE(popups.empty());
    Frames(20);
    EXPECT_EQ(popups.size(), 1u);
}

} // namespace
