// Cell and note views: dominant states, fades on the virtual clock, the
// settings-dependent number highlight, revealing and sizing.

#include "GameTestKit.h"

#include "data/GamePlayerProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using Platform::Color;

namespace
{
// A style whose entries all differ, so every state is visible in colours.
std::shared_ptr<GridStyle> DistinctStyle()
{
    auto style = std::make_shared<GridStyle>();
    // Fills the eleven entries of one cell style. The tint carries base in red and i / 10 in
    // green, the text colour carries them the other way round, so neither two states nor two
    // styles share a tint. SELECTED is entry 8, so with base 0.8 its tint is (0.8, 0.8, 0.5).
    auto fill = [](CellView::CellStyle& s, float base)
    {
        StyleEntry* entries[] = {&s.NORMAL,
                                 &s.DISABLED,
                                 &s.HIGHLIGHTED_HINT_REVEALED,
                                 &s.HIGHLIGHTED_HINT_FOCUS_USED,
                                 &s.HIGHLIGHTED_HINT_FOCUS_MODIFY,
                                 &s.HIGHLIGHTED_REGION,
                                 &s.HIGHLIGHTED_NUMBER,
                                 &s.INVALID_REGION,
                                 &s.SELECTED,
                                 &s.OVER,
                                 &s.PRESSED};
        for (int i = 0; i < 11; ++i)
        {
            entries[i]->Tint = Color(base, static_cast<float>(i) / 10.0f, 0.5f, 1);
            entries[i]->TextColour = Color(static_cast<float>(i) / 10.0f, base, 0.25f, 1);
        }
    };
    fill(style->StaticCell, 0.2f);
    fill(style->DynamicCell, 0.8f);
    // Pure red against pure blue, so a mark's highlighted look cannot be taken for its normal one.
    style->CellNoteStyle.HIGHLIGHTED.TextColour = Color(1, 0, 0, 1);
    style->CellNoteStyle.NORMAL.TextColour = Color(0, 0, 1, 1);
    return style;
}

// Takes a state number such as CellView::SELECTED, not a bit mask, and 0 gives the NORMAL entry.
Color Entry(const CellView::CellStyle& s, int flag)
{
    return s.Get(flag).Tint;
}
} // namespace

class CellViewTest : public GridTest
{
  protected:
    // The style comes after the grid is built, so the game is loaded again to make the cells use
    // it. Ten frames of 1/60 s then outlast the 0.1 s fade, and each test starts from settled
    // colours.
    CellViewTest()
    {
        grid->SetStyle(DistinctStyle());
        grid->LoadGame(*game); // relink the cells to the new style
        Frames(10);
    }
    Color Tint(CellView* cell) const { return cell->background()->color(); }
};

// Checks the pure choice of the dominant state first, then the same rule on a live cell. OVER and
// PRESSED are modifiers and do not count as states: OVER alone leaves NORMAL, and they are ranked
// separately by GetDominantModifier.
TEST_F(CellViewTest, TheHighestStateWinsAndRemovingItFadesToTheNext)
{
    CellView* cell = Cell(0, 2); // editable
    const auto& style = grid->Style().DynamicCell;
    EXPECT_EQ(CellView::GetDominantState(0), CellView::NORMAL);
    const struct
    {
        std::vector<int> flags;
        int dominant;
    } table[] = {{{CellView::SELECTED, CellView::HIGHLIGHTED_NUMBER}, CellView::SELECTED},
                 {{CellView::INVALID_REGION, CellView::HIGHLIGHTED_NUMBER}, CellView::INVALID_REGION},
                 {{CellView::HIGHLIGHTED_REGION, CellView::HIGHLIGHTED_HINT_FOCUS_MODIFY},
                  CellView::HIGHLIGHTED_REGION},
                 {{CellView::DISABLED, CellView::OVER, CellView::PRESSED}, CellView::DISABLED},
                 {{CellView::OVER}, CellView::NORMAL}};
    for (const auto& row : table)
    {
        std::int32_t flags = 0;
        // State number f lives in bit f - 1, which leaves 0 free to mean NORMAL, with no bit set.
        for (int f : row.flags)
            flags |= 1 << (f - 1);
        EXPECT_EQ(CellView::GetDominantState(flags), row.dominant);
    }
    EXPECT_EQ(CellView::GetDominantModifier(1 << (CellView::OVER - 1) | 1 << (CellView::PRESSED - 1)),
              CellView::PRESSED);

    cell->AddFlag(CellView::HIGHLIGHTED_NUMBER);
    cell->AddFlag(CellView::SELECTED);
    Frames(10);
    EXPECT_EQ(Tint(cell), Entry(style, CellView::SELECTED));
    // HIGHLIGHTED_NUMBER was added before and is still set, so it becomes dominant again and the
    // cell fades to it.
    cell->RemoveFlag(CellView::SELECTED);
    Frames(3); // 0.05 s: still on its way
    EXPECT_NE(Tint(cell), Entry(style, CellView::HIGHLIGHTED_NUMBER));
    Frames(3); // 0.1 s: exactly on the entry
    // Compared exactly, not nearly: the fade has to end on the entry's own value, without a
    // rounding rest from the interpolation.
    EXPECT_EQ(Tint(cell), Entry(style, CellView::HIGHLIGHTED_NUMBER));
    EXPECT_EQ(cell->label()->color(), style.Get(CellView::HIGHLIGHTED_NUMBER).TextColour);
}

TEST_F(CellViewTest, AnImmediateRefreshSetsTheLookAtOnce)
{
    CellView* given = Cell(0, 0);
    given->AddFlag(CellView::INVALID_REGION);
    // A refresh time of -1 skips the fade. No frame runs before the check, so the colour must have
    // been set inside the call.
    given->Refresh(-1);
    EXPECT_EQ(Tint(given), Entry(grid->Style().StaticCell, CellView::INVALID_REGION));
}

TEST_F(CellViewTest, FlagsOutsideTheWordAreIgnored)
{
    CellView* cell = Cell(0, 2);
    const auto before = cell->stateFlags();
    // With bit f - 1, the values 0 and -1 would shift by a negative count, 99 by more than the
    // word holds, and 32 would land on the sign bit of a signed 32-bit word.
    for (int f : {0, -1, 32, 99})
    {
        cell->AddFlag(f);
        EXPECT_FALSE(cell->HasFlag(f));
        cell->notesView()[0]->AddFlag(f, true);
        EXPECT_FALSE(cell->notesView()[0]->HasFlag(f));
    }
    EXPECT_EQ(cell->stateFlags(), before);
    cell->RemoveFlag(0);
    EXPECT_EQ(cell->stateFlags(), before);
}

TEST_F(CellViewTest, NoteHighlightFollowsTheSettings)
{
    // (0, 2) notes 4 and 1; (0, 3) notes 2 only; digit 4 highlighted.
    Cell(0, 2)->SetNotes(0b1001);
    Cell(0, 3)->SetNotes(0b10);
    grid->GridDataChanged();
    // Each row gives the settings and what digit 4 should then light up in (0, 2): the whole cell,
    // its mark for 4, or neither. The entire-cell bit is tried together with HIGHLIGHT_NOTES.
    const struct
    {
        std::int64_t modifiers;
        bool cellFlagged;
        bool markFlagged;
    } table[] = {
        {GamePlayModifiers::HIGHLIGHT_NOTES | GamePlayModifiers::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES, true, true},
        {GamePlayModifiers::HIGHLIGHT_NOTES, false, true},
        {0, false, false}};
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.modifiers);
        SetModifiers(row.modifiers);
        // Starts the row without the flag, so that one left by the row before cannot make this one
        // pass.
        grid->ClearHighlightedCells(CellView::HIGHLIGHTED_NUMBER);
        for (int c = 2; c <= 3; ++c)
            Cell(0, c)->HighlightNumber(4);
        EXPECT_EQ(Cell(0, 2)->HasFlag(CellView::HIGHLIGHTED_NUMBER), row.cellFlagged);
        // Marks are indexed by digit - 1, so [3] is the mark for 4 and [0] the mark for 1, which
        // is noted but must stay plain.
        EXPECT_EQ(Cell(0, 2)->notesView()[3]->HasFlag(CellNoteView::HIGHLIGHTED), row.markFlagged);
        EXPECT_FALSE(Cell(0, 2)->notesView()[0]->HasFlag(CellNoteView::HIGHLIGHTED));
        // This cell does not note 4, so neither the cell nor its hidden mark may react under any
        // of the settings.
        EXPECT_FALSE(Cell(0, 3)->HasFlag(CellView::HIGHLIGHTED_NUMBER));
        EXPECT_FALSE(Cell(0, 3)->notesView()[3]->HasFlag(CellNoteView::HIGHLIGHTED));
    }
}

TEST_F(CellViewTest, MarksShowExactlyTheNotesOfAnEmptyCell)
{
    CellView* cell = Cell(0, 2);
    cell->SetNotes(0b100000010); // 2 and 9
    grid->GridDataChanged();
    for (int d = 1; d <= 9; ++d)
    {
        const bool shown = d == 2 || d == 9;
        EXPECT_EQ(cell->notesView()[static_cast<size_t>(d - 1)]->gameObject()->activeSelf(), shown) << d;
        // A hidden mark also carries DISABLED, so the flag and the active state have to agree for
        // each digit.
        EXPECT_EQ(cell->notesView()[static_cast<size_t>(d - 1)]->HasFlag(CellNoteView::DISABLED), !shown);
    }
    // A number takes precedence over the notes: all nine marks go, including 2 and 9, which were
    // showing.
    cell->SetNumber(4);
    grid->GridDataChanged();
    for (auto* mark : cell->notesView())
        EXPECT_FALSE(mark->gameObject()->activeSelf());
    EXPECT_EQ(cell->label()->text(), "4");
    // 0 is the empty cell and must show as an empty text, not as "0".
    cell->SetNumber(0);
    grid->GridDataChanged();
    EXPECT_EQ(cell->label()->text(), "");
}

TEST_F(CellViewTest, AMarkFadesToItsEntryOnTheVirtualClock)
{
    CellView* cell = Cell(0, 2);
    cell->SetNotes(0b1000);
    grid->GridDataChanged();
    Frames(10);
    CellNoteView* mark = cell->notesView()[3];
    EXPECT_EQ(mark->label()->color(), grid->Style().CellNoteStyle.NORMAL.TextColour);
    mark->AddFlag(CellNoteView::HIGHLIGHTED, false);
    // Six frames are 0.1 s, the same fade time as for the cells.
    Frames(6);
    EXPECT_EQ(mark->label()->color(), grid->Style().CellNoteStyle.HIGHLIGHTED.TextColour);
    // -1 has every bit set, so the answer is the highest state there is.
    EXPECT_EQ(CellNoteView::GetDominantState(-1), CellNoteView::DISABLED);
}

TEST_F(CellViewTest, RevealShowsTheSolutionAsAGiven)
{
    CellView* cell = Cell(4, 4); // blank, solution 5
    ASSERT_TRUE(cell->IsEditable());
    // Reveal does four things at once: it locks the cell, writes the solution, switches to the
    // style of the givens and takes on its colour. The tint is checked with no frame in between,
    // so there is no fade here.
    cell->Reveal();
    EXPECT_FALSE(cell->IsEditable());
    EXPECT_EQ(cell->label()->text(), "5");
    EXPECT_EQ(cell->cellStyle(), &grid->Style().StaticCell);
    EXPECT_EQ(Tint(cell), Entry(grid->Style().StaticCell, CellView::NORMAL));
}

TEST_F(CellViewTest, AdjustSizesTheLabelAndLaysTheMarksOut)
{
    CellView* cell = Cell(0, 0);
    cell->Adjust(Platform::Rect(10, 20, 48, 50));
    EXPECT_EQ(cell->label()->fontSize(), 35);
    // A third of the width of 48: the marks form a 3 x 3 grid of squares.
    const float q = 16;
    for (int k = 0; k < 9; ++k)
    {
        auto* rt =
            dynamic_cast<Platform::RectTransform*>(cell->notesView()[static_cast<size_t>(k)]->transform());
        EXPECT_EQ(rt->sizeDelta().x, q);
        // Marks run left to right and then down, and y points up, so rows go negative. Mark 5
        // (digit 6) sits at x = 2 x 16 = 32 and y = -1 x 16 = -16.
        EXPECT_EQ(rt->anchoredPosition().x, q * static_cast<float>(k % 3)) << k;
        EXPECT_EQ(rt->anchoredPosition().y, -q * static_cast<float>(k / 3)) << k;
        EXPECT_EQ(cell->notesView()[static_cast<size_t>(k)]->label()->fontSize(), 15);
    }
    auto* rt = dynamic_cast<Platform::RectTransform*>(cell->transform());
    // The rectangle is given from the top left with y downwards, the offsets with y upwards. Left
    // 10 and right 10 + 48 = 58 carry over; top 20 becomes -20 and bottom 20 + 50 = 70 becomes
    // -70.
    EXPECT_EQ(rt->offsetMin().x, 10);
    EXPECT_EQ(rt->offsetMin().y, -70);
    EXPECT_EQ(rt->offsetMax().x, 58);
    EXPECT_EQ(rt->offsetMax().y, -20);
}

TEST_F(CellViewTest, AFullNotesFillFitsTheTweenPool)
{
    // 0x1FF sets all nine notes, so up to 81 x 9 = 729 marks may want a fade at the same time, and
    // the selection below adds the highlights on top.
    for (int i = 0; i < 81; ++i)
        (*grid->gridData())[i].SetNotes(0x1FF);
    grid->GridDataChanged();
    Select(Cell(0, 2));
    Frames(2);
    // An overfull pool shows up only as a log line, so the log is what gets searched.
    for (const auto& line : log.Texts())
        EXPECT_EQ(line.find("pool is full"), std::string::npos) << line;
}
