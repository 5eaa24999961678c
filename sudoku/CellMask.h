#pragma once
// A per-cell word of 16 flag bits. MarkInvalid sets bit `number` itself
// (not number - 1): bit n marks digit n as not possible in the cell.

#include <array>
#include <cstdint>

namespace Sudoku
{

class CellMask
{
  public:
    static constexpr int kTot = 81;

    CellMask() = default;

    // Reading or writing a word; an index outside 0 to 80 is not valid.
    std::uint16_t& operator[](int index) { return cells[static_cast<std::size_t>(index)]; }
    std::uint16_t operator[](int index) const { return cells[static_cast<std::size_t>(index)]; }
    std::uint16_t& operator()(int row, int column) { return (*this)[9 * row + column]; }
    std::uint16_t operator()(int row, int column) const { return (*this)[9 * row + column]; }

    // The setters ignore a cell index outside 0 to 80 and a number outside 0 to 15.
    void SetCellMask(int cellIndex, std::uint16_t mask);
    void MarkInvalid(int cellIndex, int number);
    // Bit `number` of the word is clear (always for a number outside 0 to 15).
    bool IsPossible(int cellIndex, int number) const;
    void Reset() { cells.fill(0); }

    std::array<std::uint16_t, kTot> cells{};

  private:
    static bool ValidIndex(int index) { return index >= 0 && index < kTot; }
};

} // namespace Sudoku
