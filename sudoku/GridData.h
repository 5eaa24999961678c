#pragma once
// The playable state of one game: 9 x 9 cells built from a stored puzzle and
// the hash of that puzzle. Also writes and restores the two saved grid arrays
// a game record keeps: a signed byte per cell and an unsigned 16-bit notes
// set per cell.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sudoku/CellData.h"

namespace libsud
{
class Puzzle;
}

namespace Sudoku
{

namespace Data
{
class Puzzle;
}

class GridData
{
  public:
    static constexpr int kOrd = 3;
    static constexpr int kDim = 9;
    static constexpr int kTot = 81;
    static constexpr const char* kLogChannel = "GridData";

    using CellAction = std::function<void(CellData&)>;
    using ConstCellAction = std::function<void(const CellData&)>;

    // Cell (r, c) from the signed puzzle byte 9r + c (a missing byte counts
    // as 0); the puzzle's hash.
    explicit GridData(const Data::Puzzle& puzzle);
    // The same hash and a copy of every cell (without issues).
    GridData(const GridData& other) = default;
    GridData& operator=(const GridData& other) = default;

    CellData& operator()(int row, int column)
    {
        return m_Data[static_cast<std::size_t>(kDim * row + column)];
    }
    const CellData& operator()(int row, int column) const
    {
        return m_Data[static_cast<std::size_t>(kDim * row + column)];
    }
    CellData& operator[](int index) { return m_Data[static_cast<std::size_t>(index)]; }
    const CellData& operator[](int index) const { return m_Data[static_cast<std::size_t>(index)]; }

    std::uint64_t puzzleHash() const { return m_PuzzleHash; }

    // Every cell, row by row, left to right.
    void ForEachCell(const CellAction& action);
    void ForEachCell(const ConstCellAction& action) const;
    void ForEachCellInRow(int row, const CellAction& action);
    void ForEachCellInColumn(int column, const CellAction& action);
    // Rows 3 * blockRow .. + 2, columns 3 * blockColumn .. + 2, row by row.
    void ForEachCellInBlock(int blockRow, int blockColumn, const CellAction& action);
    // (blockRow, blockColumn), block rows outer.
    static void ForEachBlock(const std::function<void(int, int)>& action);
    static void ForEachRow(const std::function<void(int)>& action);    // 0, 1, 2
    static void ForEachColumn(const std::function<void(int)>& action); // 0, 1, 2

    // The empty cells (number 0), row by row.
    std::vector<CellData*> ListEmptyCells();

    // A solver puzzle whose byte i is the number of cell i (0 when empty);
    // candidate masks are left as created.
    static libsud::Puzzle ToLibSudPuzzle(const GridData& grid);

    // The number of each cell in cell-index order.
    std::vector<std::uint8_t> GetData() const;
    // The notes of each empty cell, 0 for a cell that holds a number.
    std::vector<std::uint16_t> GetNotes() const;
    // With exactly 81 entries, set each cell's number (notes); otherwise
    // nothing changes.
    void SetData(std::span<const std::uint8_t> data);
    void SetNotes(std::span<const std::uint16_t> notes);

    // "number,notes;" for each cell.
    std::string StringRepr() const;
    // Reads StringRepr's text. Changes nothing unless the text holds exactly
    // 81 well-formed entries (numbers 0 to 9) and an empty rest.
    void LoadStringRepr(std::string_view text);

    // The saved grid arrays. grid: for a cell that was blank in the puzzle, +n
    // while it is changeable (n its number, 0 when empty) and -n once it is
    // fixed; 0 for a given. notes: the notes of a cell that was blank in the
    // puzzle (kept while it holds a number too), 0 for a given. Returns 0.
    int SaveGame(std::vector<std::int8_t>& grid, std::vector<std::uint16_t>& notes) const;
    // Restores the saved arrays into a grid freshly built from the game's
    // puzzle. Givens are never read. Notes are restored only when they have
    // as many entries as the grid. Returns 1 and changes nothing for an empty
    // grid array (and, logged, for one of fewer than 81 entries); else 0.
    // An entry outside -9..9 is skipped (logged): the cell keeps its state.
    int LoadSave(std::span<const std::int8_t> grid, std::span<const std::uint16_t> notes);

  private:
    std::uint64_t m_PuzzleHash = 0;
    std::array<CellData, kTot> m_Data;
};

} // namespace Sudoku
