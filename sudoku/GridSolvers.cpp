/*
 * Works in two stages on the cells of the grid it is given: placed digits are struck from the
 * candidates of their units, then each unit is searched for digits with one place left. The search
 * reads the candidates stored on the cells and computes none, so ExcludeImmediate has to run
 * first, as Solve does. Marks are written onto the grid's cells, and the returned list names the
 * same places.
 */
#include "sudoku/GridSolvers.h"

namespace Sudoku
{

namespace
{
constexpr int kDim = GridData::kDim;

bool IsDigit(int value)
{
    return value >= 1 && value <= 9;
}

// Scans the nine cells of one unit (given by a cell getter) for every digit
// with exactly one candidate place, marks it and appends it.
template <class CellAt>
void FindInUnit(GridSolvers::ExclusiveCell::Type type, CellAt cellAt,
                std::vector<GridSolvers::ExclusiveCell>& out)
{
    for (int digit = 1; digit <= 9; ++digit)
    {
        CellData* only = nullptr;
        int count = 0;
        // The scan stops at the second place, since only one place against several matters. A
        // digit with no place left ends with count 0 and is passed over.
        for (int k = 0; k < kDim && count < 2; ++k)
        {
            // The getter returns a reference into the grid, so the mark set below lands on the
            // grid's own cell.
            CellData& cell = cellAt(k);
            if (cell.NumberIsCandidate(digit))
            {
                only = &cell;
                ++count;
            }
        }
        if (count == 1)
        {
            only->AddExclusive(digit);
            out.emplace_back(type, only->row(), only->col(), digit);
        }
    }
}
} // namespace

// The reset needs its own pass. In a single loop, cell 0 would remove its digit from cell 1 and
// the reset of cell 1 would then bring it back.
void GridSolvers::ExcludeImmediate(GridData& grid)
{
    for (int i = 0; i < GridData::kTot; ++i)
    {
        grid[i].ResetCandidates();
        grid[i].ResetExclusives();
    }
    for (int i = 0; i < GridData::kTot; ++i)
        ExcludeCell(grid, grid[i]);
}

void GridSolvers::ExcludeCell(GridData& grid, CellData& cell)
{
    const int value = cell.number();
    if (!IsDigit(value))
        return;
    cell.ClearCandidates();
    ExcludeBlockValue(grid, cell.row() / 3, cell.col() / 3, value);
    ExcludeRowValue(grid, cell.row(), value);
    ExcludeColumnValue(grid, cell.col(), value);
}

// Block coordinates run from 0 to 2: a cell in row 7 has block row 2, which covers rows 6 to 8.
void GridSolvers::ExcludeBlockValue(GridData& grid, int blockRow, int blockColumn, int value)
{
    if (!IsDigit(value))
        return;
    for (int r = 3 * blockRow; r < 3 * blockRow + 3; ++r)
        for (int c = 3 * blockColumn; c < 3 * blockColumn + 3; ++c)
            grid(r, c).RemoveCandidate(value);
}

void GridSolvers::ExcludeRowValue(GridData& grid, int row, int value)
{
    if (!IsDigit(value))
        return;
    for (int c = 0; c < kDim; ++c)
        grid(row, c).RemoveCandidate(value);
}

void GridSolvers::ExcludeColumnValue(GridData& grid, int column, int value)
{
    if (!IsDigit(value))
        return;
    for (int r = 0; r < kDim; ++r)
        grid(r, column).RemoveCandidate(value);
}

// k walks the block row by row: with br 1, bc 2 and k 5 the cell is row 3 + 1 = 4, column 6 + 2 =
// 8.
std::vector<GridSolvers::ExclusiveCell> GridSolvers::FindExclusivesInBlocks(GridData& grid)
{
    std::vector<ExclusiveCell> out;
    for (int br = 0; br < 3; ++br)
        for (int bc = 0; bc < 3; ++bc)
            FindInUnit(
                ExclusiveCell::Type::BLOCK,
                [&](int k) -> CellData& { return grid(3 * br + k / 3, 3 * bc + k % 3); }, out);
    return out;
}

std::vector<GridSolvers::ExclusiveCell> GridSolvers::FindExclusivesInRows(GridData& grid)
{
    std::vector<ExclusiveCell> out;
    for (int r = 0; r < kDim; ++r)
        FindInUnit(
            ExclusiveCell::Type::ROW, [&](int k) -> CellData& { return grid(r, k); }, out);
    return out;
}

std::vector<GridSolvers::ExclusiveCell> GridSolvers::FindExclusivesInColumns(GridData& grid)
{
    std::vector<ExclusiveCell> out;
    for (int c = 0; c < kDim; ++c)
        FindInUnit(
            ExclusiveCell::Type::COLUMN, [&](int k) -> CellData& { return grid(k, c); }, out);
    return out;
}

// A digit alone in both its block and its row is found by both searches, so it appears twice with
// different types.
std::vector<GridSolvers::ExclusiveCell> GridSolvers::FindExclusives(GridData& grid)
{
    std::vector<ExclusiveCell> out = FindExclusivesInBlocks(grid);
    auto rows = FindExclusivesInRows(grid);
    auto cols = FindExclusivesInColumns(grid);
    out.insert(out.end(), rows.begin(), rows.end());
    out.insert(out.end(), cols.begin(), cols.end());
    return out;
}

std::vector<GridSolvers::ExclusiveCell> GridSolvers::Solve(GridData& grid, int /*level*/)
{
    ExcludeImmediate(grid);
    return FindExclusives(grid);
}

} // namespace Sudoku
