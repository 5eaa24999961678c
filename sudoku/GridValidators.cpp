/*
 * Finds broken rules by comparing cells that share a unit, and wrong entries by comparing numbers
 * with the stored solution. ValidateGrid and ValidateCell pick a validator from the shared lists
 * by level. The rule checks all rest on Conflicts: the per-cell checks return the clashing peers,
 * the unit checks turn that into the list of cells that clash, and the grid checks gather the
 * units. Notes take a separate path, through candidate masks computed by the solver library. Only
 * EvaluateNotes and InvalidateNotes change the grid.
 */
#include "sudoku/GridValidators.h"

#include <algorithm>

#include "sudoku/libsud/Puzzle.h"
#include "sudoku/libsud/PuzzleSolver.h"

namespace Sudoku
{

namespace
{
// The digit set of a cell's number; 0 for anything but 1 to 9.
std::uint32_t DigitBit(int number)
{
    // Digit 5 gives 1 << 4 = 16. The range test also keeps the shift count from going negative for
    // an empty cell.
    return (number >= 1 && number <= 9) ? 1u << (number - 1) : 0u;
}

GridCellIssue CellIssue(const CellData& cell)
{
    return GridCellIssue(GridIssue::Type::CELL, cell.index(), DigitBit(cell.number()));
}

// Cells of the same unit as `cell` (not the same cell by position) holding
// its number, in the unit's order.
template <typename CellAt> GridIssues Conflicts(const CellData& cell, CellAt cellAt)
{
    GridIssues issues;
    // Empty cells share the number 0, so without this exit they would be reported as clashing with
    // each other.
    if (cell.number() == 0)
        return issues;
    for (int k = 0; k < 9; ++k)
    {
        const CellData& other = cellAt(k);
        // The cell is skipped by position, which lets a copy with a tentative number be tested
        // against the grid without clashing with the number now stored at its place.
        if (other == cell || other.number() != cell.number())
            continue;
        issues.Add(GridCellIssue(GridIssue::Type::CELL, other.index(), DigitBit(cell.number())));
    }
    return issues;
}
} // namespace

void GridValidators::FillValidators()
{
    // Each list is tested on its own, so one that already has entries is kept while the other is
    // filled.
    if (s_GridValidators.empty())
    {
        s_GridValidators.emplace_back(&ValidateGridBasic);
        s_GridValidators.emplace_back(&ValidateGridSpecific);
        s_GridValidators.emplace_back(&ValidateGridAbsolute);
    }
    if (s_CellValidators.empty())
    {
        s_CellValidators.emplace_back(&ValidateCellBasic);
        s_CellValidators.emplace_back(&ValidateCellSpecific);
        s_CellValidators.emplace_back(&ValidateCellAbsolute);
    }
}

GridIssues GridValidators::ValidateGrid(const GridData& grid, int level)
{
    if (level <= 0)
        return {};
    if (s_GridValidators.empty())
        FillValidators();
    // Levels above the last validator use the last one: with three entries, level 7 gives min(6,
    // 2) = 2, the absolute check. The list has been filled by now, so the index cannot become -1.
    const int at = std::min(level - 1, static_cast<int>(s_GridValidators.size()) - 1);
    return s_GridValidators[static_cast<std::size_t>(at)](grid);
}

GridIssues GridValidators::ValidateCell(const GridData& grid, const CellData& cell, int level)
{
    if (level <= 0)
        return {};
    if (s_CellValidators.empty())
        FillValidators();
    const int at = std::min(level - 1, static_cast<int>(s_CellValidators.size()) - 1);
    return s_CellValidators[static_cast<std::size_t>(at)](grid, cell);
}

// --- one cell ------------------------------------------------------------------

GridIssues GridValidators::ValidateRowForCell(const GridData& grid, const CellData& cell)
{
    return Conflicts(cell, [&](int k) -> const CellData& { return grid(cell.row(), k); });
}

GridIssues GridValidators::ValidateColumnForCell(const GridData& grid, const CellData& cell)
{
    return Conflicts(cell, [&](int k) -> const CellData& { return grid(k, cell.col()); });
}

GridIssues GridValidators::ValidateBlockForCell(const GridData& grid, const CellData& cell)
{
    // Integer division finds the block's top left cell: row 7, column 4 gives r0 = 6 and c0 = 3.
    // The getter then walks the block row by row from there.
    const int r0 = kOrd * (cell.row() / kOrd);
    const int c0 = kOrd * (cell.col() / kOrd);
    return Conflicts(cell, [&](int k) -> const CellData& { return grid(r0 + k / kOrd, c0 + k % kOrd); });
}

bool GridValidators::CellUniqueInRow(const GridData& grid, const CellData& cell)
{
    return ValidateRowForCell(grid, cell).Empty();
}

bool GridValidators::CellUniqueInColumn(const GridData& grid, const CellData& cell)
{
    return ValidateColumnForCell(grid, cell).Empty();
}

bool GridValidators::CellUniqueInBlock(const GridData& grid, const CellData& cell)
{
    return ValidateBlockForCell(grid, cell).Empty();
}

// --- one unit ------------------------------------------------------------------

GridIssues GridValidators::ValidateRow(const GridData& grid, int row)
{
    // Both sides of a clash end up in the list, because each cell is tested against the other
    // eight. Two 5s in columns 1 and 6 give two cell issues, in column order.
    GridIssues issues;
    for (int c = 0; c < kDim; ++c)
        if (!CellUniqueInRow(grid, grid(row, c)))
            issues.Add(CellIssue(grid(row, c)));
    return issues;
}

GridIssues GridValidators::ValidateColumn(const GridData& grid, int column)
{
    GridIssues issues;
    for (int r = 0; r < kDim; ++r)
        if (!CellUniqueInColumn(grid, grid(r, column)))
            issues.Add(CellIssue(grid(r, column)));
    return issues;
}

GridIssues GridValidators::ValidateBlock(const GridData& grid, int blockRow, int blockColumn)
{
    GridIssues issues;
    for (int r = kOrd * blockRow; r < kOrd * blockRow + kOrd; ++r)
        for (int c = kOrd * blockColumn; c < kOrd * blockColumn + kOrd; ++c)
            if (!CellUniqueInBlock(grid, grid(r, c)))
                issues.Add(CellIssue(grid(r, c)));
    return issues;
}

// --- grid validators -----------------------------------------------------------

GridIssues GridValidators::ValidateGridBasic(const GridData& grid)
{
    // Keeping the kinds apart matters for duplicates: unit issues are equal when their cell issues
    // are, so a row and a block with the same two clashing cells would merge into one. Units of
    // one kind share no cells, so none of them is dropped here.
    GridIssues issues;
    for (int br = 0; br < kOrd; ++br)
        for (int bc = 0; bc < kOrd; ++bc)
            if (GridIssues block = ValidateBlock(grid, br, bc); !block.Empty())
                issues.Add(std::make_shared<GridUnitIssue>(GridIssue::Type::BLOCK, std::move(block)));
    if (!issues.Empty())
        return issues;
    for (int r = 0; r < kDim; ++r)
        if (GridIssues row = ValidateRow(grid, r); !row.Empty())
            issues.Add(std::make_shared<GridUnitIssue>(GridIssue::Type::ROW, std::move(row)));
    if (!issues.Empty())
        return issues;
    for (int c = 0; c < kDim; ++c)
        if (GridIssues column = ValidateColumn(grid, c); !column.Empty())
            issues.Add(std::make_shared<GridUnitIssue>(GridIssue::Type::COL, std::move(column)));
    return issues;
}

GridIssues GridValidators::ValidateGridSpecific(const GridData& grid)
{
    // The result is a flat set of cells. A cell that clashes in its row and again in its block is
    // added once, at the place where the row check found it.
    GridIssues issues;
    for (int r = 0; r < kDim; ++r)
        issues.Add(ValidateRow(grid, r));
    for (int c = 0; c < kDim; ++c)
        issues.Add(ValidateColumn(grid, c));
    for (int br = 0; br < kOrd; ++br)
        for (int bc = 0; bc < kOrd; ++bc)
            issues.Add(ValidateBlock(grid, br, bc));
    return issues;
}

GridIssues GridValidators::ValidateGridAbsolute(const GridData& grid)
{
    // The neighbours play no part here: a digit that breaks no rule is still listed when it
    // differs from the solution.
    GridIssues issues;
    for (int i = 0; i < kTot; ++i)
        if (GridIssues cell = ValidateCellAbsolute(grid, grid[i]); !cell.Empty())
            issues.Add(cell);
    return issues;
}

// --- cell validators -----------------------------------------------------------

GridIssues GridValidators::ValidateCellBasic(const GridData& grid, const CellData& cell)
{
    // The unit issue holds the clashing peers but not the cell itself. Its unit number is still
    // right, since it is derived from the first peer, which lies in the same unit: peer index 40
    // gives column 40 % 9 = 4. At most one unit is reported, the block before the row and the row
    // before the column.
    GridIssues issues;
    if (GridIssues block = ValidateBlockForCell(grid, cell); !block.Empty())
        issues.Add(std::make_shared<GridUnitIssue>(GridIssue::Type::BLOCK, std::move(block)));
    else if (GridIssues row = ValidateRowForCell(grid, cell); !row.Empty())
        issues.Add(std::make_shared<GridUnitIssue>(GridIssue::Type::ROW, std::move(row)));
    else if (GridIssues column = ValidateColumnForCell(grid, cell); !column.Empty())
        issues.Add(std::make_shared<GridUnitIssue>(GridIssue::Type::COL, std::move(column)));
    return issues;
}

GridIssues GridValidators::ValidateCellSpecific(const GridData& grid, const CellData& cell)
{
    // Peers come first and the cell itself last, and only if there is a peer. If cells 0 and 1
    // hold the same digit, checking cell 0 finds cell 1 in the row and again in the block, and the
    // result is cell 1, then cell 0.
    GridIssues issues = ValidateRowForCell(grid, cell);
    issues.Add(ValidateColumnForCell(grid, cell));
    issues.Add(ValidateBlockForCell(grid, cell));
    if (!issues.Empty())
        issues.Add(CellIssue(cell));
    return issues;
}

GridIssues GridValidators::ValidateCellAbsolute(const GridData&, const CellData& cell)
{
    GridIssues issues;
    // An empty cell is not an error, only a number that differs from the solution.
    if (cell.number() != 0 && cell.number() != cell.solution())
        issues.Add(CellIssue(cell));
    return issues;
}

// --- notes ---------------------------------------------------------------------

namespace
{
// Calls wrong(index, digitIndex) for every note of an empty cell whose digit
// is placed in the cell's row, column or block, in cell-index order.
template <typename Wrong> void ForEachWrongNote(const GridData& grid, Wrong wrong)
{
    // The masks are computed once for the whole grid, on a converted puzzle, so the grid stays
    // unchanged.
    libsud::Puzzle puzzle = GridData::ToLibSudPuzzle(grid);
    libsud::PuzzleSolver::FillPuzzleMask(puzzle, libsud::Puzzle::kMask);
    for (int i = 0; i < GridValidators::kTot; ++i)
    {
        const CellData& cell = grid[i];
        if (cell.number() != 0)
            continue;
        const std::uint32_t candidates = puzzle.mask[static_cast<std::size_t>(i)];
        // In both masks bit j stands for digit j + 1. Notes 101 in binary (digits 1 and 3) against
        // candidates 100 report j = 0, the digit 1.
        for (int j = 0; j < GridValidators::kDim; ++j)
            if ((cell.notes() & (1u << j)) != 0 && (candidates & (1u << j)) == 0)
                wrong(i, j);
    }
}
} // namespace

GridIssues GridValidators::ValidateNotes(const GridData& grid)
{
    GridIssues issues;
    ForEachWrongNote(grid, [&](int index, int j)
                     { issues.Add(GridCellIssue(GridIssue::Type::NOTE, index, 1u << j)); });
    return issues;
}

void GridValidators::EvaluateNotes(GridData& grid)
{
    // The wrong notes are collected first and removed after the walk, so the grid is not edited
    // while it is being read.
    std::vector<std::pair<int, int>> wrongNotes;
    ForEachWrongNote(grid, [&](int index, int j) { wrongNotes.emplace_back(index, j); });
    // The walk counts digits from 0 while RemoveNote takes them from 1.
    for (auto [index, j] : wrongNotes)
        grid[index].RemoveNote(j + 1);
}

void GridValidators::InvalidateNotes(GridData& grid, const CellData& cell)
{
    // The number is copied into the lambdas, so they do not depend on the cell, which may be one
    // of those visited. An empty cell has no digit to clear.
    const int n = cell.number();
    if (n < 1)
        return;
    grid.ForEachCellInColumn(cell.col(), [n](CellData& other) { other.RemoveNote(n); });
    grid.ForEachCellInRow(cell.row(), [n](CellData& other) { other.RemoveNote(n); });
    grid.ForEachCellInBlock(cell.row() / kOrd, cell.col() / kOrd,
                            [n](CellData& other) { other.RemoveNote(n); });
}

} // namespace Sudoku
