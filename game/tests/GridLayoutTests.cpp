// Sizes, cell placement, grid lines and the outline layers of the grid.

#include "GameTestKit.h"

#include "game/GridTemplates.h"
#include "platform/ui/LineRenderer.h"
#include "sudoku/GridIssues.h"

#include <algorithm>
#include <cmath>

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::Rect;
using Platform::UILineRenderer;
using Platform::Vec2;

namespace
{
std::vector<UILineRenderer*> Outlines(const Platform::GameObject* layer)
{
    // Children without a line renderer are passed over, and the child order is kept.
    // IssuesAreDrawnByKind depends on that order to match lines with issues.
    std::vector<UILineRenderer*> out;
    for (auto* child : GridView::LiveChildren(layer))
        if (auto* line = child->GetComponentInChildren<UILineRenderer>(true))
            out.push_back(line);
    return out;
}

std::shared_ptr<const GridIssue> CellIssue(GridIssue::Type type, int index, std::uint32_t mask)
{
    // The mask holds digit bits, bit 0 for digit 1. Cell issues in these tests pass 0, while note
    // issues need at least one bit to mark something.
    return std::make_shared<GridCellIssue>(type, index, mask);
}

std::shared_ptr<const GridIssue> UnitIssue(GridIssue::Type type, int firstCell)
{
    // Just one cell is stored, so the view has to work out the whole block, row or column from the
    // type and that cell's index.
    GridIssues cells;
    cells.Add(GridCellIssue(GridIssue::Type::CELL, firstCell, 1));
    return std::make_shared<GridUnitIssue>(type, cells);
}
} // namespace

using GridLayout = GridTest;

TEST_F(GridLayout, A320BoardHasTheReferenceSizes)
{
    grid->LayoutGrid(320, 320);
    EXPECT_EQ(grid->outlineHighlightThickness(), 3);
    EXPECT_EQ(grid->gridOutlineSize(), 10);
    EXPECT_EQ(grid->blockOutlineSize(), 6);
    EXPECT_EQ(grid->cellOutlineSize(), 2);
    EXPECT_EQ(grid->cellSize(), 30);
    // Nine cells, six thin gaps and two block gaps: 9 * 30 + 6 * 2 + 2 * 6 = 294. Adding the
    // outline of 10 on both sides gives the 314 of the cells layer.
    EXPECT_EQ(grid->gridLineLength(), 294);
    auto* cells = dynamic_cast<Platform::RectTransform*>(grid->cellsLayer()->transform());
    EXPECT_EQ(cells->size().x, 314);
    EXPECT_EQ(cells->size().y, 314);
    // Lines are measured from inside the grid outline. A block spans 3 * 30 + 2 * 2 = 94, and half
    // the gap of 6 puts the line at 97. The next one lies 94 + 6 further, at 197.
    EXPECT_EQ(grid->blockLines()[0], 97);
    EXPECT_EQ(grid->blockLines()[1], 197);
    // The first thin line is at 30 + 1 = 31 and the second at 62 + 1 = 63. The third comes after
    // the block gap: 94 + 6 + 30 + 1 = 131.
    EXPECT_EQ(grid->cellLines()[0], 31);
    EXPECT_EQ(grid->cellLines()[1], 63);
    EXPECT_EQ(grid->cellLines()[2], 131);
    // The three persistent line renderers: 8, 8 and 24 points.
    EXPECT_EQ(grid->gridOutlineRenderer()->points().size(), 8u);
    // Four block lines with two ends each make 8 points, and twelve cell lines make 24. Segments
    // mode keeps the separate lines from being joined into one path.
    EXPECT_EQ(grid->blockOutlineRenderer()->points().size(), 8u);
    EXPECT_EQ(grid->cellOutlineRenderer()->points().size(), 24u);
    EXPECT_EQ(grid->cellOutlineRenderer()->mode(), UILineRenderer::Mode::Segments);
    EXPECT_EQ(grid->gridOutlineLayer()->childCount(), 3u);
}

TEST_F(GridLayout, CellsNeverOverlapAndEveryLineSitsInTheMiddleOfItsGap)
{
    // The sizes cover the reference board, an odd side, a board wider than tall, and a side of 17,
    // one above the size that lays out nothing.
    for (Vec2 size : {Vec2{320, 320}, Vec2{317, 317}, Vec2{1000, 700}, Vec2{17, 900}})
    {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        grid->LayoutGrid(size.x, size.y);
        const float G = grid->gridOutlineSize(), B = grid->blockOutlineSize(), C = grid->cellOutlineSize();
        const float S = grid->cellSize();
        // Gaps along a row: C inside a block, B between blocks; every line
        // centre (measured from the inner area) is the middle of its gap.
        int cellLine = 0, blockLine = 0;
        for (int c = 0; c + 1 < 9; ++c)
        {
            const Rect a = grid->GetCellRect(0, c), b = grid->GetCellRect(0, c + 1);
            EXPECT_EQ(a.width, S);
            const float gap = b.x - (a.x + a.width);
            // Cell rects include the outer outline but line positions do not, hence the
            // subtraction of G. At 320 the first gap runs from 40 to 42, so its middle is 41 - 10
            // = 31, matching cellLines()[0].
            const float middle = (a.x + a.width + b.x) / 2 - G;
            // A block gap follows columns 2 and 5, the other six gaps are thin. Each kind has its
            // own counter because the two line lists are indexed separately.
            if ((c + 1) % 3 == 0)
            {
                EXPECT_EQ(gap, B);
                EXPECT_EQ(grid->blockLines()[static_cast<size_t>(blockLine++)], middle);
            }
            else
            {
                EXPECT_EQ(gap, C);
                EXPECT_EQ(grid->cellLines()[static_cast<size_t>(cellLine++)], middle);
            }
            // Rows follow the same rule.
            EXPECT_EQ(grid->GetCellRect(c, 0).y, grid->GetCellRect(0, c).x);
        }
        const Rect last = grid->GetCellRect(8, 8);
        // The last cell must end exactly where the lines end. At 320 that is 10 + 294 = 304.
        EXPECT_EQ(last.x + last.width, G + grid->gridLineLength());
        EXPECT_EQ(last.y + last.height, G + grid->gridLineLength());
    }
}

TEST_F(GridLayout, TheSmallerSideDecidesAndSixteenLaysOutNothing)
{
    grid->LayoutGrid(320, 320);
    // The 320 layout has to come first: a side of 16 leaves the earlier sizes in place, and the
    // cell size of 30 shows that nothing was recomputed.
    grid->LayoutGrid(16, 1000);
    EXPECT_EQ(grid->cellSize(), 30);
    grid->LayoutGrid(1000, 320);
    EXPECT_EQ(grid->cellSize(), 30);
}

TEST_F(GridLayout, ACellOutlineIsAClosedMitredPathInTheFlippedRect)
{
    grid->LayoutGrid(320, 320);
    UILineRenderer* line =
        grid->OutlineRect(grid->selectionLayer(), grid->GetCellRect(0, 0), Platform::Color::white());
    ASSERT_NE(line, nullptr);
    // The rect is x 10, y 10, 30 by 30, with y negated because rects count downwards and the
    // line's points upwards. The fifth point closes the path, and the sixth repeats the first edge
    // so that the starting corner gets a mitred join as well.
    EXPECT_EQ(line->points(),
              (std::vector<Vec2>{{10, -10}, {40, -10}, {40, -40}, {10, -40}, {10, -10}, {40, -10}}));
    EXPECT_EQ(line->lineThickness(), 3);
    EXPECT_EQ(line->joinType(), UILineRenderer::JoinType::Mitre);
    EXPECT_FALSE(line->raycastTarget());
}

TEST_F(GridLayout, GridValidityMarksGoToTheirOwnLayers)
{
    grid->MarkGridInvalid(false);
    ASSERT_EQ(Outlines(grid->actionIssuesLayer()).size(), 1u);
    EXPECT_EQ(GridView::LiveChildren(grid->actionIssuesLayer())[0]->name(), "ValidationOutline");
    grid->ClearActionIssues();
    // The outline is gone for LiveChildren straight after the clear, with no frame run in between.
    EXPECT_TRUE(Outlines(grid->actionIssuesLayer()).empty());

    grid->MarkGridValid();
    ASSERT_EQ(Outlines(grid->validationIssuesLayer()).size(), 1u);
    EXPECT_EQ(Outlines(grid->validationIssuesLayer())[0]->color(), grid->Style().ValidValidationColour);
    // A cleared layer redrawn in the same call shows only the new outline.
    grid->MarkGridValid();
    EXPECT_EQ(Outlines(grid->validationIssuesLayer()).size(), 1u);
    // Removed children can stay attached until the frame ends. The raw childCount is therefore
    // checked only after a frame, whereas LiveChildren already gives the right answer before it.
    Frames(1);
    EXPECT_EQ(grid->validationIssuesLayer()->childCount(), 1u);
}

TEST_F(GridLayout, IssuesAreDrawnByKind)
{
    grid->LayoutGrid(320, 320);
    GridIssues issues;
    // Index 40 is row 4, column 4, which lies in block row 1, block column 1. The expected rect
    // below is therefore GetBlockRect(1, 1).
    issues.Add(UnitIssue(GridIssue::Type::BLOCK, 4 * 9 + 4)); // block 4
    issues.Add(UnitIssue(GridIssue::Type::ROW, 2 * 9));       // row 2
    issues.Add(UnitIssue(GridIssue::Type::COL, 7));           // column 7
    issues.Add(CellIssue(GridIssue::Type::CELL, 39, 0));      // cell (4, 3), the given 8
    grid->VisualiseGridIssues(issues);
    auto lines = Outlines(grid->gridIssuesLayer());
    ASSERT_EQ(lines.size(), 4u);
    auto rectOf = [](const UILineRenderer* l)
    {
        // Undoes the y flip of OutlineRect. Points 0, 1 and 2 are the top left, top right and
        // bottom right corners, so (10, -10), (40, -10), (40, -40) turn back into x 10, y 10,
        // width 30, height 30.
        const auto& p = l->points();
        return Rect(p[0].x, -p[0].y, p[1].x - p[0].x, p[0].y - p[2].y);
    };
    auto same = [](Rect a, Rect b)
    { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; };
    // The lines are expected in the order in which the issues were added.
    EXPECT_TRUE(same(rectOf(lines[0]), grid->GetBlockRect(1, 1)));
    EXPECT_TRUE(same(rectOf(lines[1]), grid->GetRowRect(2)));
    EXPECT_TRUE(same(rectOf(lines[2]), grid->GetColRect(7)));
    EXPECT_TRUE(same(rectOf(lines[3]), grid->GetCellRect(4, 3)));
    for (auto* l : lines)
        EXPECT_EQ(l->color(), grid->Style().InvalidColour);
    // The cell's own number is marked invalid.
    EXPECT_TRUE(Cell(4, 3)->HasFlag(CellView::INVALID_REGION));
    // Clearing the action layer removes every INVALID_REGION, whoever set it.
    grid->ClearActionIssues();
    EXPECT_EQ(CountFlag(CellView::INVALID_REGION), 0);
}

TEST_F(GridLayout, NoteIssuesMarkTheNotesOrOutlineTheCell)
{
    // The grid is never handed this controller, yet its hintModifiers decide how notes are drawn
    // below. It must stay alive for the whole test.
    FakeGridController controller;
    Cell(0, 2)->SetNotes(0b110); // notes 2 and 3
    grid->GridDataChanged();
    GridIssues issues;
    // Index 2 is the cell at row 0, column 2, whose notes were set above, and bit 2 is one of the
    // two digits noted there.
    issues.Add(CellIssue(GridIssue::Type::NOTE, 2, 0b100)); // digit 3
    grid->VisualiseValidationIssues(issues, false);
    EXPECT_EQ(Outlines(grid->validationIssuesLayer()).size(), 1u);
    EXPECT_FALSE(Cell(0, 2)->notesView()[2]->HasFlag(CellNoteView::INVALID));

    controller.hintModifiers = HintModifiers::HINT_FOCUS_VALIDATE_NOTES_FULL;
    // The same issue is drawn again under the new modifier. The outline from the first call must
    // vanish and the note itself be marked instead, while the note for digit 2, which the issue
    // does not name, stays unmarked.
    grid->VisualiseValidationIssues(issues, false);
    EXPECT_TRUE(Outlines(grid->validationIssuesLayer()).empty());
    EXPECT_TRUE(Cell(0, 2)->notesView()[2]->HasFlag(CellNoteView::INVALID));
    EXPECT_FALSE(Cell(0, 2)->notesView()[1]->HasFlag(CellNoteView::INVALID));
}

TEST_F(GridLayout, ANoteIssueWithoutDigitsIsLoggedAndDrawsNothing)
{
    GridIssues issues;
    issues.Add(CellIssue(GridIssue::Type::NOTE, 2 * 9 + 4, 0));
    grid->VisualiseActionIssues(issues);
    EXPECT_TRUE(Outlines(grid->actionIssuesLayer()).empty());
    // The message names the column first and counts from 1, so row 2, column 4 is logged as [5,3].
    EXPECT_TRUE(log.Contains("[GridView] MarkCellNoteInvalid: Invalid Entry for cell[5,3]"));
}

TEST_F(GridLayout, HintOutlinesUseTheFocusOrTheCheatLayer)
{
    GridIssues issues;
    issues.Add(CellIssue(GridIssue::Type::CELL, 0, 0));
    grid->VisualiseHintOutlines(issues, true, true);
    auto focus = Outlines(grid->hintsLayer());
    ASSERT_EQ(focus.size(), 1u);
    // The focus outline has the style's colour but with alpha 0, so it is there and yet invisible
    // right after the call. The cheat outline below keeps its style colour unchanged.
    EXPECT_EQ(focus[0]->color(), grid->Style().HintFocusOutlineColour.WithAlpha(0));
    grid->VisualiseHintOutlines(issues, false, false);
    // The second call draws on the reveal layer and must also empty the focus layer, so that the
    // two kinds of outline are not left side by side.
    EXPECT_TRUE(Outlines(grid->hintsLayer()).empty());
    ASSERT_EQ(Outlines(grid->hintRevealLayer()).size(), 1u);
    EXPECT_EQ(Outlines(grid->hintRevealLayer())[0]->color(), grid->Style().HintCheatOutlineColour);
}
