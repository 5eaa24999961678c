// The grid view bound to a game: counts, selection and number highlights,
// validation, saving and loading, the start animation and its set-up.

#include "GameTestKit.h"

#include "game/GridTemplates.h"
#include "game/NumPadItem.h"
#include "platform/motion/Animator.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/Text.h"
#include "sudoku/GridValidators.h"

#include <numeric>

using namespace Sudoku;
using namespace Sudoku::Tests;

// The kit's puzzle has 30 givens, which leaves 81 - 30 = 51 blanks. Blanks are counted under the
// number 0.
TEST_F(GridTest, AFreshPuzzleCountsItsGivensAndBlanks)
{
    EXPECT_EQ(grid->GetCountForNumber(0), 51);
    int digits = 0;
    for (int d = 1; d <= 9; ++d)
        digits += grid->GetCountForNumber(d);
    EXPECT_EQ(digits, 30);
    // Numbers outside 0 to 9 are answered with -1 and not with 0, so a caller can tell a bad
    // number from a digit that isn't on the board. 65535 is what -1 turns into in 16 unsigned
    // bits.
    for (int n : {10, -1, 65535})
        EXPECT_EQ(grid->GetCountForNumber(n), -1) << n;
}

// SetNumber alone announces nothing: the change and the call after it together give one
// announcement. It is GridDataChanged that tells the listeners, and it does so even when no value
// has changed since the last call, as the second call shows.
TEST_F(GridTest, EveryValueChangeIsAnnouncedWithTheView)
{
    std::vector<GridView*> announced;
    Platform::GameObject* listener = Platform::GameObject::Create("Listener");
    grid->DataChanged().Connect(*listener, [&](GridView* view) { announced.push_back(view); });
    Cell(0, 2)->SetNumber(4);
    grid->GridDataChanged();
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], grid);
    // One of the 51 blanks now holds a digit.
    EXPECT_EQ(grid->GetCountForNumber(0), 50);
    EXPECT_EQ(Cell(0, 2)->label()->text(), "4");
    grid->GridDataChanged();
    EXPECT_EQ(announced.size(), 2u);
    // A listener destroyed hears no more.
    engine.DestroyImmediate(listener);
    grid->GridDataChanged();
    EXPECT_EQ(announced.size(), 2u);
}

// A repeated Init must not do its work twice. If it connected its signals again, one
// GridDataChanged could count as two, and if it made the cells again, the layer would hold 162
// children and not 81.
TEST_F(GridTest, ASecondInitIsIgnored)
{
    grid->Init();
    EXPECT_TRUE(log.Contains("GridView.Init called again"));
    EmitCounter changes(grid->DataChanged());
    grid->GridDataChanged();
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(grid->cellsLayer()->childCount(), 81u);
}

TEST_F(GridTest, SelectingAnEmptyCellFlagsItsRowColumnAndBlock)
{
    Select(Cell(0, 2)); // empty
    // The region is 21 cells: 9 in the row, 8 more in the column, and the 4 cells of the block
    // that lie in neither.
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_REGION), 21);
    // An empty cell has the number 0, but the other blanks are not treated as equal to it, so no
    // number is highlighted.
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_NUMBER), 0);
    EXPECT_EQ(GridView::LiveChildren(grid->selectionLayer()).size(), 1u);
}

TEST_F(GridTest, SelectingACellWithADigitAlsoFlagsThatDigitEverywhere)
{
    Select(Cell(0, 0)); // the given 5
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_REGION), 21);
    // The fives are counted on the board itself. The loop proves that each of them is flagged, and
    // the equal totals afterwards prove that no other cell is.
    int fives = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (Cell(r, c)->number() == 5)
            {
                ++fives;
                EXPECT_TRUE(Cell(r, c)->HasFlag(CellView::HIGHLIGHTED_NUMBER));
            }
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_NUMBER), fives);
}

TEST_F(GridTest, APadSelectionKeepsTheRegionAndNoneClearsEverything)
{
    Select(Cell(0, 0));
    // The pad item is put on the grid's own object, as the test needs it just to carry a digit
    // into ShowSelectedDigit.
    NumPadItem* item = grid->gameObject()->AddComponent<NumPadItem>();
    item->SetNumber(8);
    grid->ShowSelectedDigit(item);
    // The region flags still come from the cell selected before, (0, 0), while the number flags
    // move from its 5 to the pad's 8.
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_REGION), 21);
    EXPECT_TRUE(Cell(0, 0)->HasFlag(CellView::HIGHLIGHTED_REGION));
    EXPECT_FALSE(Cell(0, 0)->HasFlag(CellView::HIGHLIGHTED_NUMBER)); // 5 no longer
    EXPECT_TRUE(Cell(2, 2)->HasFlag(CellView::HIGHLIGHTED_NUMBER));  // an 8

    // Selecting null is how a selection is taken away. Region, number and invalid flags all go,
    // and so does the outline.
    Select(nullptr);
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_REGION), 0);
    EXPECT_EQ(CountFlag(CellView::HIGHLIGHTED_NUMBER), 0);
    EXPECT_EQ(CountFlag(CellView::INVALID_REGION), 0);
    EXPECT_TRUE(GridView::LiveChildren(grid->selectionLayer()).empty());
}

TEST_F(GridTest, TheSelectionOutlineTurnsRedForACellWithIssues)
{
    FakeGridController controller;
    // Cells are numbered row by row here, so 2 is row 0, column 2. The fake controller is set up
    // before the selection, because the outline takes its colour when the selection is shown.
    controller.issueCell = 2;
    Select(Cell(0, 2));
    auto live = GridView::LiveChildren(grid->selectionLayer());
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->GetComponent<Platform::UILineRenderer>()->color(),
              grid->Style().SelectionInvalidColour);
    // Moving on to a cell without issues must replace the red outline and not add a second one, so
    // one live child is expected again.
    Select(Cell(0, 3));
    live = GridView::LiveChildren(grid->selectionLayer());
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->GetComponent<Platform::UILineRenderer>()->color(), grid->Style().SelectionColour);
}

TEST_F(GridTest, ValidatingNotesOnlyStillRewritesTheValueIssues)
{
    // A 5 at (0, 2) repeats the given 5 of (0, 0).
    Cell(0, 2)->SetNumber(5);
    grid->GridDataChanged();
    // The two flags ask for values and for notes. With notes only, the result is empty although
    // the repeated 5 is there, yet the issue is still written to the cell's own data.
    auto none = grid->Validate(GridValidators::Level::REGION_BASED, false, true);
    EXPECT_TRUE(none.Empty());
    ASSERT_TRUE((*grid->gridData())(0, 2).ValueHasIssues());
    // With 4 the conflict is gone. A notes-only pass has to clear the old mark too, or the cell
    // would go on showing an issue it no longer has.
    Cell(0, 2)->SetNumber(4);
    grid->Validate(GridValidators::Level::REGION_BASED, false, true);
    EXPECT_FALSE((*grid->gridData())(0, 2).ValueHasIssues());
    auto values = grid->Validate(GridValidators::Level::REGION_BASED, true, false);
    EXPECT_TRUE(values.Empty());
}

TEST_F(GridTest, NoteValidationStoresIssuesPerDigit)
{
    // Digit n is kept in bit n - 1, so bits 0 and 4 stand for 1 and 5. Each digit gets its own
    // verdict: the 5 is marked while the 1 beside it stays clear.
    Cell(0, 2)->SetNotes(0b10001); // 1 and 5; 5 is in the row
    auto issues = grid->Validate(GridValidators::Level::REGION_BASED, false, true);
    EXPECT_FALSE(issues.Empty());
    const CellData& cell = (*grid->gridData())(0, 2);
    EXPECT_TRUE(cell.NoteHasIssue(5));
    EXPECT_FALSE(cell.NoteHasIssue(1));
}

TEST_F(GridTest, SaveThenLoadKeepsDigitsNotesAndRevealedCells)
{
    Cell(0, 2)->SetNumber(4);
    // Bits 2 and 5 are set, so the cell holds the notes 3 and 6.
    Cell(0, 3)->SetNotes(0b100100);
    // Revealing fills in the solution, 7 here, and locks the cell. The test wants both back after
    // loading, unlike the entered 4, which must stay editable.
    Cell(1, 1)->Reveal();
    grid->SaveGame(*game);
    // Grid and notes are carried over to a second game, so what is read back comes from the saved
    // strings and not from anything the first game object kept.
    auto other = MakeGame();
    other->SetGrid(game->grid());
    other->SetNotes(game->notes());
    grid->LoadGame(*other);
    EXPECT_EQ(Cell(0, 2)->number(), 4);
    EXPECT_TRUE(Cell(0, 2)->IsEditable());
    EXPECT_EQ(Cell(0, 3)->notes(), 0b100100u);
    EXPECT_EQ(Cell(1, 1)->number(), 7);
    EXPECT_FALSE(Cell(1, 1)->IsEditable());
    // Two blanks were filled, the entered 4 and the revealed 7, so 51 becomes 49. The cell with
    // notes still counts as blank.
    EXPECT_EQ(grid->GetCountForNumber(0), 49);
    EXPECT_TRUE(log.Contains("[GridView] [Grid] puzzle:530070000600195000098000060"));
}

TEST_F(GridTest, AGameWithoutAPuzzleChangesNothing)
{
    // A game without a puzzle is turned away with a log line before the board is touched, so the
    // 51 blanks of the puzzle loaded earlier are still counted.
    Game empty;
    grid->LoadGame(empty);
    EXPECT_TRUE(log.Contains("LoadGame: the game has no puzzle"));
    EXPECT_EQ(grid->GetCountForNumber(0), 51);
}

TEST_F(GridTest, TheStartAnimationCallsBackOnceAtItsEnd)
{
    int calls = 0;
    grid->PlayGameStartAnimation([&] { ++calls; });
    Frames(20); // 0.33 s
    EXPECT_EQ(calls, 0);
    // 80 frames in total are about 1.33 s, so the animation's end must fall between 0.33 s and
    // that point.
    Frames(60);
    EXPECT_EQ(calls, 1);
    // Resetting after the end must not run the callback a second time, even when another second
    // passes.
    grid->ResetGameStartAnimation();
    Frames(60);
    EXPECT_EQ(calls, 1);
}
