/*
 * Runs the board: it binds a GridData to the 81 cell views, keeps derived data up to date and
 * turns selections into highlight flags. Init finds the layers and creates the cells; after that
 * LoadGame builds a grid and passes it to ApplyGridData, which links the cells and ends in
 * GridDataChanged. That method recomputes candidates and digit counts, refreshes the cells and
 * then signals listeners. Entries of m_Cells may be null, so loops over them test each one.
 */
#include "game/GridView.h"

#include "data/Game.h"
#include "foundation/M.h"
#include "game/GameTypes.h"
#include "game/IGridController.h"
#include "game/NumPadItem.h"
#include "game/PlaySession.h"
#include "platform/core/Engine.h"
#include "sudoku/GridSolvers.h"

#include <string>

namespace Sudoku
{

using Zel::Debugging::M;

// Logs a missing layer and returns null, leaving the caller to cope; CreateCells, for one, then
// does nothing.
Platform::GameObject* GridView::Layer(const char* name) const
{
    auto* layer = gameObject()->FindChild(name);
    if (!layer)
        M::LogErrorF(kLogChannel, "The grid has no layer \"{0}\"", name);
    return layer;
}

void GridView::Init()
{
    if (m_Initialised)
    {
        M::LogWarning(kLogChannel, "GridView.Init called again: the grid is already set up");
        return;
    }
    // Set before the work starts, so a failed lookup below is not retried by another call.
    m_Initialised = true;
    m_NumberCount.fill(0);
    m_CellContainer = Layer("Cells");
    m_GridIssuesContainer = Layer("GridIssues");
    m_ActionIssuesContainer = Layer("ActionIssues");
    m_GridOutlineContainer = Layer("GridOutline");
    m_ValidationIssuesContainer = Layer("ValidationIssues");
    m_GridSelectionContainer = Layer("GridSelectionContainer");
    m_HintsOutlineContainer = Layer("HintOutlineContainer");
    // Looked up without Layer, so its absence is not logged.
    m_HintRevealOutlineContainer = gameObject()->FindChild("HintRevealOutlineContainer");
    // Nested inside "NotesAnimParent" and not a direct child of the grid, hence the deep search.
    m_NotesParent = gameObject()->FindDeep("NotesParent");
    m_NotesAnimParent = gameObject()->FindDeep("NotesAnimParent");
    GridValidators::FillValidators();
    CreateCells();
}

// Reuses a cell object that already has the expected name and instantiates the template only for
// the others.
void GridView::CreateCells()
{
    if (!m_CellContainer)
        return;
    for (int r = 0; r < kDim; ++r)
        for (int c = 0; c < kDim; ++c)
        {
            const std::string name = "Cell[" + std::to_string(r) + "][" + std::to_string(c) + "]";
            Platform::GameObject* object = m_CellContainer->FindChild(name);
            if (!object)
            {
                object = Platform::Engine::Current().Instantiate(kCellTemplate, m_CellContainer);
                // The slot in m_Cells stays null, which is why later loops check for it.
                if (!object)
                    continue;
                object->SetName(name);
            }
            // Clears any offset or scale the object came with, before the cell is placed by its
            // rectangle.
            object->transform()->SetLocalPosition({0, 0, 0});
            object->transform()->SetLocalScale({1, 1, 1});
            CellView* cell = object->GetComponent<CellView>();
            if (!cell)
                cell = object->AddComponent<CellView>();
            cell->Init(this, r, c);
            m_Cells[r][c] = cell;
            cell->Adjust(GetCellRect(r, c));
        }
}

// The puzzle is checked before anything is touched, so a failed load leaves the current board as
// it was. Otherwise the saved values and notes are laid over a fresh grid, which is bound before
// old marks are cleared and the layout is redone.
void GridView::LoadGame(Game& game)
{
    auto puzzle = game.puzzle();
    if (!puzzle || !puzzle->data())
    {
        M::LogError(kLogChannel, "LoadGame: the game has no puzzle");
        return;
    }
    auto grid = std::make_shared<GridData>(*puzzle);
    grid->LoadSave(Game::ToSavedGrid(game.grid()), game.notes());

    std::string bytes;
    bytes.reserve(kTot);
    for (std::uint8_t b : *puzzle->data())
    {
        // Read as signed, a given is positive and an open cell negative, so 5 is logged as 5 and
        // 252, which is -4, as 0. The log thus shows the givens without the solution.
        const int value = static_cast<std::int8_t>(b);
        bytes += std::to_string(value < 0 ? 0 : value);
    }
    M::LogF(kLogChannel, "[Grid] puzzle:{0}", bytes);

    ApplyGridData(std::move(grid));
    // Binding new data does not clear marks, so those of the previous game are removed here, layer
    // by layer and flag by flag.
    ClearActionIssues();
    ClearGridIssues();
    ClearHighlightedCells(CellView::HIGHLIGHTED_NUMBER);
    ClearHighlightedCells(CellView::HIGHLIGHTED_REGION);
    ClearHighlightedCells(CellView::INVALID_REGION);
    if (auto* rt = rectTransform())
        LayoutGrid(rt->rect().width, rt->rect().height);
}

// Mirrors LoadGame: values go through ToStoredGrid where loading uses ToSavedGrid. Without a grid
// the record is left unchanged.
void GridView::SaveGame(Game& game) const
{
    if (!m_GridData)
        return;
    std::vector<std::int8_t> values;
    std::vector<std::uint16_t> notes;
    m_GridData->SaveGame(values, notes);
    game.SetGrid(Game::ToStoredGrid(values));
    game.SetNotes(std::move(notes));
}

// The cells receive addresses inside the GridData that m_GridData keeps alive. Replacing it may
// free the old grid, so all cells must be linked again before GridDataChanged refreshes them. A
// null grid unlinks them.
void GridView::ApplyGridData(std::shared_ptr<GridData> grid)
{
    m_GridData = std::move(grid);
    for (int r = 0; r < kDim; ++r)
        for (int c = 0; c < kDim; ++c)
            if (CellView* cell = m_Cells[r][c])
                cell->LinkCellData(m_GridData ? &(*m_GridData)(r, c) : nullptr);
    GridDataChanged();
}

// Must follow every change to the grid's values or notes. The order matters: candidates and counts
// are finished before cells refresh and listeners run, so both see current data. A listener that
// always calls this again would never end.
void GridView::GridDataChanged()
{
    if (m_GridData)
    {
        GridSolvers::ExcludeImmediate(*m_GridData);
        GridSolvers::FindExclusives(*m_GridData);
    }
    m_NumberCount.fill(0);
    if (m_GridData)
        for (int i = 0; i < kTot; ++i)
        {
            const int n = (*m_GridData)[i].number();
            // Entry 0 counts the empty cells. The test also keeps the index inside the ten
            // entries.
            if (n >= 0 && n <= 9)
                ++m_NumberCount[static_cast<std::size_t>(n)];
        }
    for (auto& row : m_Cells)
        for (CellView* cell : row)
            if (cell)
                cell->Refresh(0);
    m_DataChanged.Emit(this);
}

// Gives the count as of the last GridDataChanged; a value written straight into the grid does not
// show until then.
int GridView::GetCountForNumber(int number) const
{
    if (number < 0 || number > 9)
        return -1;
    return m_NumberCount[static_cast<std::size_t>(number)];
}

void GridView::ClearHighlightedCells(int flag)
{
    for (auto& row : m_Cells)
        for (CellView* cell : row)
            if (cell)
                cell->RemoveFlag(flag);
}

// A row outside 0 to 8 is ignored. Cells that already carry the flag are skipped, so overlapping
// rows, columns and blocks do not set it twice.
void GridView::AddFlagToRow(int row, int flag)
{
    if (row < 0 || row >= kDim)
        return;
    for (CellView* cell : m_Cells[row])
        if (cell && !cell->HasFlag(flag))
            cell->AddFlag(flag);
}

void GridView::AddFlagToColumn(int column, int flag)
{
    if (column < 0 || column >= kDim)
        return;
    for (int r = 0; r < kDim; ++r)
        if (CellView* cell = m_Cells[r][column]; cell && !cell->HasFlag(flag))
            cell->AddFlag(flag);
}

// Takes block coordinates from 0 to 2, not cell coordinates: block (1, 2) covers rows 3 to 5 and
// columns 6 to 8.
void GridView::AddFlagToBlock(Coord block, int flag)
{
    if (block.r < 0 || block.r >= kOrd || block.c < 0 || block.c >= kOrd)
        return;
    for (int r = 3 * block.r; r < 3 * block.r + 3; ++r)
        for (int c = 3 * block.c; c < 3 * block.c + 3; ++c)
            if (CellView* cell = m_Cells[r][c]; cell && !cell->HasFlag(flag))
                cell->AddFlag(flag);
}

void GridView::HighlightNumberEverywhere(int number)
{
    for (auto& row : m_Cells)
        for (CellView* cell : row)
            if (cell)
                cell->HighlightNumber(number);
}

// Clears the old marks before the null test, so passing null is how a selection is removed. For
// cell (4, 4) the region is row 4, column 4 and block (1, 1), together 9 + 8 + 4 = 21 cells.
void GridView::ShowSelection(CellView* cell)
{
    ClearHighlightedCells(CellView::HIGHLIGHTED_NUMBER);
    ClearHighlightedCells(CellView::HIGHLIGHTED_REGION);
    ClearHighlightedCells(CellView::INVALID_REGION);
    ClearGridSelection();
    if (!cell)
        return;
    AddFlagToRow(cell->row(), CellView::HIGHLIGHTED_REGION);
    AddFlagToColumn(cell->column(), CellView::HIGHLIGHTED_REGION);
    AddFlagToBlock({cell->row() / 3, cell->column() / 3}, CellView::HIGHLIGHTED_REGION);
    // An empty cell has no digit to look for elsewhere.
    if (!cell->IsEmpty())
        HighlightNumberEverywhere(cell->number());
    const bool issues = IGridController::CurrentCellHasIssues(cell->row(), cell->column());
    // Style() dereferences the style pointer, so SetStyle must not be given null.
    OutlineRect(m_GridSelectionContainer, GetCellRect(cell->row(), cell->column()),
                issues ? Style().SelectionInvalidColour : Style().SelectionColour);
}

// Leaves the region highlight and the selection outline alone. Null or an item that is not a grid
// digit just clears the number highlight.
void GridView::ShowSelectedDigit(NumPadItem* item)
{
    ClearHighlightedCells(CellView::HIGHLIGHTED_NUMBER);
    ClearHighlightedCells(CellView::INVALID_REGION);
    if (item && IsGridDigit(item->number()))
        HighlightNumberEverywhere(item->number());
}

// Moves only the region highlight; highlighted digits and the selection outline stay.
void GridView::HighlightCell(CellView* cell)
{
    ClearHighlightedCells(CellView::HIGHLIGHTED_REGION);
    ClearHighlightedCells(CellView::INVALID_REGION);
    if (!cell)
        return;
    AddFlagToRow(cell->row(), CellView::HIGHLIGHTED_REGION);
    AddFlagToColumn(cell->column(), CellView::HIGHLIGHTED_REGION);
    AddFlagToBlock({cell->row() / 3, cell->column() / 3}, CellView::HIGHLIGHTED_REGION);
}

void GridView::OnPointerEnterCell(CellView* cell)
{
    if (cell)
        cell->AddFlag(CellView::OVER);
}

void GridView::OnPointerExitCell(CellView* cell)
{
    if (cell)
        cell->RemoveFlag(CellView::OVER);
}

// The rules live in PlaySession. With no grid bound the result is an empty list, which a caller
// cannot tell from a board without issues; the two methods below do the same.
GridIssues GridView::ValidateNotes(GridValidators::Level level)
{
    return m_GridData ? PlaySession::ValidateNotes(*m_GridData, level) : GridIssues();
}

GridIssues GridView::ValidateValues(GridValidators::Level level)
{
    return m_GridData ? PlaySession::ValidateValues(*m_GridData, level) : GridIssues();
}

GridIssues GridView::Validate(GridValidators::Level level, bool values, bool notes)
{
    return m_GridData ? PlaySession::Validate(*m_GridData, level, values, notes) : GridIssues();
}

void GridView::PlayGameStartAnimation(std::function<void()> callback)
{
    // Stored before "Play" is set, so it is in place when the clip ends. It replaces any earlier
    // callback.
    m_AnimationFinishedCallback = std::move(callback);
    if (auto* animator = GetComponent<Platform::Animator>())
        animator->SetBool("Play", true);
}

void GridView::ResetGameStartAnimation()
{
    if (auto* animator = GetComponent<Platform::Animator>())
    {
        // Cleared before returning to "Init", since a "Play" still set would lead straight into
        // "Start" again.
        animator->SetBool("Play", false);
        animator->Play("Init");
    }
}

// The callback is kept after the call, so it runs again if the event arrives again.
void GridView::OnAnimationFinished()
{
    if (m_AnimationFinishedCallback)
        m_AnimationFinishedCallback();
}

void GridView::OnAnimationEvent(const Platform::AnimationEvent& event)
{
    if (event.functionName == "OnAnimationFinished")
        OnAnimationFinished();
}

// Drops the cell pointers before their objects are destroyed. The bound GridData and the
// initialised flag stay, so calling Init again does not rebuild the cells.
void GridView::ClearGrid()
{
    for (auto& row : m_Cells)
        row.fill(nullptr);
    for (Platform::GameObject* layer : {m_CellContainer, m_GridOutlineContainer})
    {
        if (!layer)
            continue;
        // The loop depends on immediate destruction: with a deferred one the child count would not
        // fall and it would never end.
        while (layer->childCount() > 0)
            Platform::Engine::Current().DestroyImmediate(layer->GetChild(layer->childCount() - 1));
    }
    // These renderers were children of the grid-line layer just emptied, so the pointers would
    // dangle.
    m_GridOutlineRenderer = m_BlockOutlineRenderer = m_CellOutlineRenderer = nullptr;
}

} // namespace Sudoku
