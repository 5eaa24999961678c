// The drawing side of the grid view: sizes, cell placement, grid lines and
// the outlines of issues, the selection and hints.

#include "game/GridView.h"

#include "foundation/M.h"
#include "game/GameTypes.h"
#include "game/IGridController.h"
#include "platform/core/Engine.h"
#include "platform/ui/LineRenderer.h"

#include <algorithm>
#include <cmath>

namespace Sudoku
{

using Platform::Color;
using Platform::Rect;
using Platform::Vec2;
using Zel::Debugging::M;

namespace
{
using Platform::RectOf;

// With both anchors on the same point the size delta is the layer's full size, so the layer
// becomes a square of the given side in the middle of its parent.
void CentreLayer(Platform::GameObject* layer, float side)
{
    if (auto* rt = RectOf(layer))
    {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta({side, side});
    }
}
} // namespace

// Derives the metrics of the square grid from the shorter side, then places layers, cells and
// lines. For s = 320 with style thicknesses of 2 for grid and block lines and 1 for cell lines,
// block = floor(312 / 3) = 104, S = floor(102 / 3) = 34 and L = 6 + 306 + 4 = 316, so the whole
// side is 320.
void GridView::LayoutGrid(float width, float height)
{
    const float s = std::min(width, height);
    // Too small to hold a grid: it returns before any field changes, so the previous layout stays
    // in force.
    if (s <= 16)
        return;
    const GridStyle& style = Style();
    // Line widths round up to whole units and cell sizes round down. The highlight and block
    // widths grow with the grid relative to a side of 320; the grid and cell widths are taken from
    // the style unscaled.
    const float H = std::ceil(s / 320.0f * style.HighlightOutlineThickness);
    const float G = std::ceil(style.GridOutlineThickness);
    const float B = std::ceil(s / 320.0f * style.BlockOutlineThickness);
    const float C = std::ceil(style.CellOutlineThickness);
    const float block = std::floor((s - 2 * G - 2 * B) / 3.0f);
    const float S = std::floor((block - 2 * C) / 3.0f);
    const float L = 6 * C + 9 * S + 2 * B;

    m_OutlineHighlightThickness = H;
    m_GridOutlineSize = G;
    m_BlockOutlineSize = B;
    m_CellOutlineSize = C;
    m_CellSize = S;
    m_GridOffsetX = m_GridOffsetY = 0;
    m_BlockOffsetX = m_BlockOffsetY = m_CellOffsetX = m_CellOffsetY = G;
    m_GridLineLength = m_GridBlockLineLength = m_GridCellLineLength = L;
    // Centres of the outer border lines, measured from the layer's edge: 1 and 319 in the example.
    // The block and cell centres below are measured from inside the border instead, which
    // BuildGridLines makes up for with an inset of G.
    m_GridLines = {G * 0.5f, L + G * 1.5f};
    // A block line's centre lies after the cells, the cell lines and any earlier block line: 102 +
    // 2 + 1 = 105, then 204 + 4 + 3 = 211.
    for (int i = 0; i < 2; ++i)
        m_BlockLines[static_cast<std::size_t>(i)] = 3 * S * static_cast<float>(i + 1) +
                                                    2 * C * static_cast<float>(i + 1) +
                                                    B * (static_cast<float>(i) + 0.5f);
    // There are two cell lines per block, so j / 2 is the number of blocks already passed. For j =
    // 2 that is 1, and the centre is 4 * 34 + 2 + 2.5 = 140.5, the first cell line of the second
    // block.
    for (int j = 0; j < 6; ++j)
        m_CellLines[static_cast<std::size_t>(j)] = S * static_cast<float>(j + j / 2 + 1) +
                                                   B * static_cast<float>(j / 2) +
                                                   C * (static_cast<float>(j) + 0.5f);

    // Rounding down can make this less than s; centring the layers splits the remainder between
    // the two sides.
    const float side = 2 * G + L;
    for (Platform::GameObject* layer :
         {m_GridOutlineContainer, m_CellContainer, m_ActionIssuesContainer, m_GridIssuesContainer,
          m_ValidationIssuesContainer, m_GridSelectionContainer, m_HintsOutlineContainer,
          m_HintRevealOutlineContainer})
        CentreLayer(layer, side);

    // GetCellRect and BuildGridLines read the metrics stored above, so they must run after those
    // assignments.
    for (int r = 0; r < kDim; ++r)
        for (int c = 0; c < kDim; ++c)
            if (CellView* cell = m_Cells[r][c])
                cell->Adjust(GetCellRect(r, c));
    BuildGridLines();
}

// Result is in layer coordinates with y growing downwards from the top. P is the step from one
// cell to the next, and D is the extra width wherever a block line stands in place of a cell line.
// With the sizes 34, 1 and 2 and a border of 2, column 4 starts at 2 + 4 * 35 + 1 = 143.
Rect GridView::GetCellRect(int row, int column) const
{
    const float G = m_CellOffsetX;
    const float P = m_CellOutlineSize + m_CellSize;
    const float D = m_BlockOutlineSize - m_CellOutlineSize;
    return Rect(G + P * static_cast<float>(column) + D * static_cast<float>(column / 3),
                m_CellOffsetY + P * static_cast<float>(row) + D * static_cast<float>(row / 3), m_CellSize,
                m_CellSize);
}

Rect GridView::GetRowRect(int row) const
{
    const Rect cell = GetCellRect(row, 0);
    // The height takes in the cell and one cell line's width after it; the width is the full inner
    // length without the outer border.
    return Rect(m_CellOffsetX, cell.y, m_GridLineLength, m_CellOutlineSize + m_CellSize);
}

Rect GridView::GetColRect(int column) const
{
    const Rect cell = GetCellRect(0, column);
    return Rect(cell.x, m_CellOffsetY, m_CellOutlineSize + m_CellSize, m_GridLineLength);
}

Rect GridView::GetBlockRect(int blockRow, int blockColumn) const
{
    const float P = m_CellOutlineSize + m_CellSize;
    const float D = m_BlockOutlineSize - m_CellOutlineSize;
    // Three cell steps plus one D lead from block to block: 2 + 105 + 1 = 108 for the second, the
    // same x as GetCellRect gives for column 3. The size of 3 * P includes one cell line's width
    // past the last cell.
    return Rect(m_CellOffsetX + 3 * P * static_cast<float>(blockColumn) + D * static_cast<float>(blockColumn),
                m_CellOffsetY + 3 * P * static_cast<float>(blockRow) + D * static_cast<float>(blockRow),
                3 * P, 3 * P);
}

// Runs through the middle of the outer border lines, not along their outer edge, so an outline
// drawn on it is centred on the border.
Rect GridView::GetGridRect() const
{
    const float a = m_GridLines[0];
    const float d = m_GridLines[1] - m_GridLines[0];
    return Rect(a, a, d, d);
}

Platform::UILineRenderer* GridView::GridLineRenderer(const char* name, float inset)
{
    if (!m_GridOutlineContainer)
        return nullptr;
    // Looked up by name so that a new layout reuses the existing line object and no duplicates
    // pile up in the container.
    Platform::GameObject* object = m_GridOutlineContainer->FindChild(name);
    if (!object)
    {
        object = Platform::Engine::Current().Instantiate(kOutlineTemplate, m_GridOutlineContainer);
        if (!object)
            return nullptr;
        object->SetName(name);
    }
    object->transform()->SetLocalScale({1, 1, 1});
    auto* line = object->GetComponentInChildren<Platform::UILineRenderer>(true);
    if (!line)
        line = object->AddComponent<Platform::UILineRenderer>();
    if (auto* rt = RectOf(object))
    {
        // Anchors stretched over the container make the two offsets below plain margins: point (0,
        // 0) lies inset units in from the lower-left corner.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetPivot({0, 0});
        rt->SetOffsetMin({inset, inset});
        rt->SetOffsetMax({-inset, -inset});
    }
    line->SetColor(m_GridOutlineColour);
    line->SetJoinType(Platform::UILineRenderer::JoinType::Mitre);
    // In this mode the points are read in pairs, each pair a separate line; BuildGridLines pushes
    // them in that order.
    line->SetMode(Platform::UILineRenderer::Mode::Segments);
    line->SetRaycastTarget(false);
    return line;
}

void GridView::BuildGridLines()
{
    const GridStyle& style = Style();
    const float G = m_GridOutlineSize;
    const float L = m_GridLineLength;

    // The border uses the full layer, while block and cell lines start inside it, matching the
    // origins LayoutGrid used for their centres.
    m_GridOutlineRenderer = GridLineRenderer("GridOutline", 0);
    m_BlockOutlineRenderer = GridLineRenderer("BlockOutline", G);
    m_CellOutlineRenderer = GridLineRenderer("CellOutline", G);

    if (m_GridOutlineRenderer)
    {
        // The overrun lengthens both ends of the line. When it equals G, the border lines span the
        // full side from 0 to L + 2 * G and fill the corners.
        const float o = style.GridOutlineOverrun;
        std::vector<Vec2> points;
        for (float p : m_GridLines)
        {
            points.push_back({p, G - o});
            points.push_back({p, G + L + o});
            points.push_back({G - o, p});
            points.push_back({G + L + o, p});
        }
        m_GridOutlineRenderer->SetLineThickness(G);
        m_GridOutlineRenderer->SetPoints(std::move(points));
    }
    // Shared by the two block centres and the six cell centres, hence the generic parameter. The
    // grid is square, so one centre serves as both the x of a vertical line and the y of a
    // horizontal one: six centres give 24 points, or 12 lines.
    auto inner = [L](Platform::UILineRenderer* line, float thickness, float o, const auto& centres)
    {
        if (!line)
            return;
        std::vector<Vec2> points;
        for (float p : centres)
        {
            points.push_back({p, -o});
            points.push_back({p, L + o});
            points.push_back({-o, p});
            points.push_back({L + o, p});
        }
        line->SetLineThickness(thickness);
        line->SetPoints(std::move(points));
    };
    inner(m_BlockOutlineRenderer, m_BlockOutlineSize, style.BlockOutlineOverrun, m_BlockLines);
    inner(m_CellOutlineRenderer, m_CellOutlineSize, style.CellOutlineOverrun, m_CellLines);
}

// ---- outlines ----------------------------------------------------------------

Platform::UILineRenderer* GridView::CreateNewOutline(Platform::GameObject* layer, bool validation)
{
    if (!layer)
        return nullptr;
    Platform::GameObject* object = Platform::Engine::Current().Instantiate(
        validation ? kValidationOutlineTemplate : kOutlineTemplate, layer);
    if (!object)
        return nullptr;
    if (validation)
        object->SetName(kValidationOutlineTemplate);
    object->transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = RectOf(object))
    {
        // Pins a rect of zero size to the layer's top-left corner, so points are offsets from that
        // corner; OutlineRect relies on this when it negates y.
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    }
    Platform::UILineRenderer* line = nullptr;
    // The two templates differ in shape: the validation one carries its renderer on its first
    // child, the plain one on its root.
    if (validation)
    {
        Platform::GameObject* first = object->GetChild(0);
        line = first ? first->GetComponent<Platform::UILineRenderer>() : nullptr;
    }
    else
        line = object->GetComponent<Platform::UILineRenderer>();
    if (!line)
        M::LogError(kLogChannel, "The outline template has no line renderer");
    return line;
}

// Adds one outline and clears nothing, so callers that replace a set must empty the layer first.
// The thickness is the one computed by the latest LayoutGrid. A null return means that no outline
// was drawn.
Platform::UILineRenderer* GridView::OutlineRect(Platform::GameObject* layer, const Rect& rect, Color colour,
                                                bool validation)
{
    Platform::UILineRenderer* line = CreateNewOutline(layer, validation);
    if (!line)
        return nullptr;
    line->SetColor(colour);
    line->SetLineThickness(m_OutlineHighlightThickness);
    line->SetJoinType(Platform::UILineRenderer::JoinType::Mitre);
    line->SetMode(Platform::UILineRenderer::Mode::Polyline);
    line->SetRaycastTarget(false);
    // y flipped: the renderer's points run up from its lower-left corner.
    const float left = rect.x;
    const float right = rect.x + rect.width;
    const float top = -rect.y;
    const float bottom = -rect.y - rect.height;
    // The path goes round the four corners, closes, and repeats the first edge so that the
    // starting corner gets a mitred join like the others. A cell at (2, 2) of size 34 gives left
    // 2, right 36, top -2 and bottom -36.
    line->SetPoints({{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}, {right, top}});
    return line;
}

// Returns a separate list of pointers that the layer still owns. Children already due for
// destruction are left out, as they stay in the layer until the frame ends.
std::vector<Platform::GameObject*> GridView::LiveChildren(const Platform::GameObject* layer)
{
    std::vector<Platform::GameObject*> out;
    if (!layer)
        return out;
    for (const auto& child : layer->children())
        if (!child->IsDestroyRequested())
            out.push_back(child.get());
    return out;
}

void GridView::ClearLayer(Platform::GameObject* layer)
{
    if (!layer)
        return;
    // Destruction waits for the end of the frame: hide the old outlines now
    // so a layer redrawn in the same call shows only the new ones.
    for (Platform::GameObject* child : LiveChildren(layer))
    {
        child->SetActive(false);
        Platform::Destroy(child);
    }
}

void GridView::OutlineGrid(Platform::GameObject* layer, Color colour, bool validation)
{
    OutlineRect(layer, GetGridRect(), colour, validation);
}

// Adds outlines for a list of issues to whatever the layer holds. The type picks the drawing
// method and the cast checks that the object really carries the matching data; an issue whose
// class does not fit its type is passed over.
void GridView::VisualiseIssues(Platform::GameObject* layer, const GridIssues& issues, Color colour)
{
    for (int i = 0; i < issues.Count(); ++i)
    {
        const GridIssue& issue = issues[i];
        switch (issue.type())
        {
        case GridIssue::Type::BLOCK:
            // Blocks are numbered row by row, three to a row: index 7 is block row 2, block column
            // 1.
            if (const auto* unit = dynamic_cast<const GridUnitIssue*>(&issue))
                MarkBlockInvalid(layer, {unit->index() / 3, unit->index() % 3}, colour);
            break;
        case GridIssue::Type::ROW:
            if (const auto* unit = dynamic_cast<const GridUnitIssue*>(&issue))
                MarkRowInvalid(layer, unit->index(), colour);
            break;
        case GridIssue::Type::COL:
            if (const auto* unit = dynamic_cast<const GridUnitIssue*>(&issue))
                MarkColumnInvalid(layer, unit->index(), colour);
            break;
        case GridIssue::Type::CELL:
            // Cells are numbered row by row from 0 to 80: index 47 is row 5, column 2.
            if (const auto* cell = dynamic_cast<const GridCellIssue*>(&issue))
                MarkCellInvalid(layer, {cell->index() / 9, cell->index() % 9}, colour);
            break;
        case GridIssue::Type::NOTE:
            if (const auto* cell = dynamic_cast<const GridCellIssue*>(&issue))
                MarkCellNoteInvalid(layer, *cell, colour);
            break;
        }
    }
}

void GridView::VisualiseActionIssues(const GridIssues& issues)
{
    // Clearing first makes the call replace the earlier set, so an empty list simply removes the
    // outlines.
    ClearLayer(m_ActionIssuesContainer);
    VisualiseIssues(m_ActionIssuesContainer, issues, Style().InvalidColour);
}

void GridView::VisualiseGridIssues(const GridIssues& issues)
{
    ClearLayer(m_GridIssuesContainer);
    VisualiseIssues(m_GridIssuesContainer, issues, Style().InvalidColour);
}

void GridView::VisualiseValidationIssues(const GridIssues& issues, bool startTransparent)
{
    ClearLayer(m_ValidationIssuesContainer);
    // At alpha 0 the outlines exist but cannot be seen until their colour is changed.
    VisualiseIssues(m_ValidationIssuesContainer, issues,
                    Style().ValidationColour.WithAlpha(startTransparent ? 0.0f : 1.0f));
}

void GridView::VisualiseHintOutlines(const GridIssues& issues, bool isFocus, bool startTransparent)
{
    // Both hint layers are emptied whichever one is drawn next, so focus outlines replace reveal
    // outlines and the reverse.
    ClearHintOutlines();
    const float alpha = startTransparent ? 0.0f : 1.0f;
    if (isFocus)
        VisualiseIssues(m_HintsOutlineContainer, issues, Style().HintFocusOutlineColour.WithAlpha(alpha));
    else
        VisualiseIssues(m_HintRevealOutlineContainer, issues,
                        Style().HintCheatOutlineColour.WithAlpha(alpha));
}

// The outline goes into the validation layer, so it replaces any validation issues there and is
// itself removed by ClearValidationIssues.
void GridView::MarkGridValid()
{
    ClearLayer(m_ValidationIssuesContainer);
    OutlineGrid(m_ValidationIssuesContainer, Style().ValidValidationColour, true);
}

void GridView::MarkGridInvalid(bool clearIssues)
{
    if (clearIssues)
        ClearLayer(m_ValidationIssuesContainer);
    // This outline goes into the action layer: it lasts until that layer is cleared, and
    // clearIssues affects the validation layer alone.
    OutlineGrid(m_ActionIssuesContainer, Style().ValidationColour, true);
}

void GridView::MarkCellInvalid(Platform::GameObject* layer, Coord cell, Color colour)
{
    // Coordinates outside the grid must stop here because m_Cells is indexed with them below.
    if (cell.r < 0 || cell.r >= kDim || cell.c < 0 || cell.c >= kDim)
        return;
    OutlineRect(layer, GetCellRect(cell.r, cell.c), colour);
    if (CellView* view = m_Cells[cell.r][cell.c])
        view->InvalidNumber(view->number());
}

// Expects a row from 0 to 8, counted from the top; the number goes straight into the rect
// arithmetic. Unlike MarkCellInvalid, this leaves the cell views alone.
void GridView::MarkRowInvalid(Platform::GameObject* layer, int row, Color colour)
{
    OutlineRect(layer, GetRowRect(row), colour);
}

void GridView::MarkColumnInvalid(Platform::GameObject* layer, int column, Color colour)
{
    OutlineRect(layer, GetColRect(column), colour);
}

void GridView::MarkBlockInvalid(Platform::GameObject* layer, Coord block, Color colour)
{
    // Takes block coordinates from 0 to 2, not cell coordinates.
    OutlineRect(layer, GetBlockRect(block.r, block.c), colour);
}

void GridView::MarkCellNoteInvalid(Platform::GameObject* layer, const GridCellIssue& issue, Color colour)
{
    const int row = issue.row();
    const int col = issue.col();
    const std::vector<int> digits = issue.numbers();
    // An issue without digits names no note to mark, so it is logged and nothing is drawn, not
    // even the cell outline.
    if (digits.empty())
    {
        // The message numbers the cell from 1, column first.
        M::LogErrorF(kLogChannel, "MarkCellNoteInvalid: Invalid Entry for cell[{1},{2}]", "", col + 1,
                     row + 1);
        return;
    }
    if (row < 0 || row >= kDim || col < 0 || col >= kDim)
        return;
    CellView* view = m_Cells[row][col];
    // The input modifier chooses how precise the mark is: with it the wrong notes themselves are
    // flagged, without it the whole cell is outlined.
    if (IGridController::CurrentHasInputModifier(HintModifiers::HINT_FOCUS_VALIDATE_NOTES_FULL))
    {
        // The flags need the cell's view; the outline branch does without it, since the rect comes
        // from the layout alone.
        if (!view)
            return;
        for (int index : digits)
            if (index >= 0 && index < 9)
                if (CellNoteView* mark = view->notesView()[static_cast<std::size_t>(index)])
                    mark->AddFlag(CellNoteView::INVALID, false);
    }
    else
        OutlineRect(layer, GetCellRect(row, col), colour);
}

void GridView::ClearHintOutlines()
{
    ClearLayer(m_HintsOutlineContainer);
    ClearLayer(m_HintRevealOutlineContainer);
}

// Leaves the focus outlines in place, unlike ClearHintOutlines.
void GridView::ClearHintRevealOutlines()
{
    ClearLayer(m_HintRevealOutlineContainer);
}

void GridView::ClearGridIssues()
{
    ClearLayer(m_GridIssuesContainer);
}

void GridView::ClearValidationIssues()
{
    ClearLayer(m_ValidationIssuesContainer);
}

void GridView::ClearGridSelection()
{
    ClearLayer(m_GridSelectionContainer);
}

void GridView::ClearActionIssues()
{
    // The region flag sits on the cells and not in the layer, so emptying the layer alone would
    // leave it behind.
    ClearHighlightedCells(CellView::INVALID_REGION);
    ClearLayer(m_ActionIssuesContainer);
}

// Covers the action and grid issues; validation, selection and hint outlines stay and have their
// own clearing methods.
void GridView::ClearAllIssues()
{
    ClearActionIssues();
    ClearGridIssues();
}

} // namespace Sudoku
