#pragma once
// The validators: check a grid against the rules of Sudoku or against the
// stored solution at a chosen level and answer the issues found. Also the
// note checks against the placed digits and the clearing of notes after a
// digit is placed.

#include <functional>
#include <vector>

#include "sudoku/CellData.h"
#include "sudoku/GridData.h"
#include "sudoku/GridIssues.h"

namespace Sudoku
{

using GridValidator = std::function<GridIssues(const GridData&)>;
using GridCellValidator = std::function<GridIssues(const GridData&, const CellData&)>;

class GridValidators
{
  public:
    enum class Level : int
    {
        NONE = 0,
        REGION_BASED = 1,
        CELL_BASED = 2,
        ABSOLUTE = 3
    };

    static constexpr int kOrd = 3;
    static constexpr int kTot = 81;
    static constexpr int kDim = 9;

    // Validators by level - 1: region based, cell based, absolute.
    static inline std::vector<GridValidator> s_GridValidators;
    static inline std::vector<GridCellValidator> s_CellValidators;

    // Fills the two lists with the three validators each, in level order.
    // The lists are filled once: a further call changes nothing.
    static void FillValidators();

    // Empty for a level of 0 or less; otherwise the validator at
    // min(level - 1, count - 1). The lists are filled first if nobody has.
    static GridIssues ValidateGrid(const GridData& grid, int level);
    static GridIssues ValidateGrid(const GridData& grid, Level level)
    {
        return ValidateGrid(grid, static_cast<int>(level));
    }
    // The cell need not be the grid's own: a copy carrying a tentative number
    // is checked against the grid, the grid's cell at its position skipped.
    static GridIssues ValidateCell(const GridData& grid, const CellData& cell, int level);
    static GridIssues ValidateCell(const GridData& grid, const CellData& cell, Level level)
    {
        return ValidateCell(grid, cell, static_cast<int>(level));
    }

    // NOTE issues for every note of an empty cell whose digit is placed in
    // the cell's row, column or block (notes are not compared with the
    // solution).
    static GridIssues ValidateNotes(const GridData& grid);
    // Removes those notes instead of reporting them.
    static void EvaluateNotes(GridData& grid);
    // Clears the cell's digit from the notes of its row, column and block.
    static void InvalidateNotes(GridData& grid, const CellData& cell);

    // The building blocks, open for the hint and debug tools.
    static GridIssues ValidateRowForCell(const GridData& grid, const CellData& cell);
    static GridIssues ValidateColumnForCell(const GridData& grid, const CellData& cell);
    static GridIssues ValidateBlockForCell(const GridData& grid, const CellData& cell);
    static bool CellUniqueInRow(const GridData& grid, const CellData& cell);
    static bool CellUniqueInColumn(const GridData& grid, const CellData& cell);
    static bool CellUniqueInBlock(const GridData& grid, const CellData& cell);
    static GridIssues ValidateRow(const GridData& grid, int row);
    static GridIssues ValidateColumn(const GridData& grid, int column);
    static GridIssues ValidateBlock(const GridData& grid, int blockRow, int blockColumn);

    static GridIssues ValidateGridBasic(const GridData& grid);
    static GridIssues ValidateGridSpecific(const GridData& grid);
    static GridIssues ValidateGridAbsolute(const GridData& grid);
    static GridIssues ValidateCellBasic(const GridData& grid, const CellData& cell);
    static GridIssues ValidateCellSpecific(const GridData& grid, const CellData& cell);
    static GridIssues ValidateCellAbsolute(const GridData& grid, const CellData& cell);
};

} // namespace Sudoku
