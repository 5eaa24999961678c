#pragma once
// The grid's own candidate bookkeeping: every cell's candidates from the
// placed digits, and the exclusive candidates (a digit with only one place
// left in a block, row or column). The grid view recomputes both in full on
// every change of its grid (81 cells, then 27 units x 9 digits); there is no
// incremental update.
//
// Digits here are grid digits 1 to 9 (the solver library counts 0 to 8).

#include <vector>

#include "sudoku/GridData.h"

namespace Sudoku
{

class GridSolvers
{
  public:
    // One exclusive candidate: the unit kind in which the digit has only this
    // place, the cell and the digit (1 to 9).
    class ExclusiveCell
    {
      public:
        enum class Type : int
        {
            BLOCK = 0,
            ROW = 1,
            COLUMN = 2
        };

        ExclusiveCell(Type type, int row, int col, int number)
            : m_Type(type), m_Row(row), m_Col(col), m_Number(number)
        {
        }

        Type type() const { return m_Type; }
        int row() const { return m_Row; }
        int col() const { return m_Col; }
        int number() const { return m_Number; }

        bool operator==(const ExclusiveCell&) const = default;

      private:
        Type m_Type;
        int m_Row;
        int m_Col;
        int m_Number;
    };

    // Every cell's candidates recomputed from the placed digits: all nine
    // for an empty cell minus the digits of its row, column and block; none
    // for a filled one. Exclusives are reset.
    static void ExcludeImmediate(GridData& grid);

    // Marks every exclusive candidate on its cell and lists them: blocks
    // (block rows outer, cells row by row), then rows (left to right), then
    // columns (top to bottom), digits 1 to 9 inside each unit. A cell and
    // digit can be listed once per kind of unit.
    static std::vector<ExclusiveCell> FindExclusives(GridData& grid);

    // ExcludeImmediate then FindExclusives; the level takes no part.
    static std::vector<ExclusiveCell> Solve(GridData& grid, int level);

    // The building blocks: a filled cell's digit removed from its peers'
    // candidates (a digit outside 1 to 9 changes nothing).
    static void ExcludeCell(GridData& grid, CellData& cell);
    static void ExcludeBlockValue(GridData& grid, int blockRow, int blockColumn, int value);
    static void ExcludeRowValue(GridData& grid, int row, int value);
    static void ExcludeColumnValue(GridData& grid, int column, int value);
    static std::vector<ExclusiveCell> FindExclusivesInBlocks(GridData& grid);
    static std::vector<ExclusiveCell> FindExclusivesInRows(GridData& grid);
    static std::vector<ExclusiveCell> FindExclusivesInColumns(GridData& grid);
};

} // namespace Sudoku
