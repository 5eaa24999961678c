#pragma once
// The wrong digits and notes that the help or the second chance marked on
// the grid, kept per cell until the player changes what they mark. An entry
// holds a cell, whether it marks the cell's value or its notes, and the
// marked digits (bit d - 1 for digit d). Plain data: the controller shows
// them and decides when they go.

#include <cstdint>
#include <vector>

#include "sudoku/GridData.h"
#include "sudoku/GridIssues.h"

namespace Sudoku
{

class TrackedIssues
{
  public:
    enum class Mask : int
    {
        NONE = 0,
        NUMBER = 1,
        NOTES = 2,
        ALL = 3
    };
    struct Entry
    {
        Mask type = Mask::NUMBER;
        int row = 0;
        int col = 0;
        std::uint32_t mask = 0;
    };

    // Every cell issue's digits added to the entry of its cell and kind
    // (made when there is none).
    void Add(const GridIssues& issues, Mask type);
    // digit marked wrong as the cell's value; false when it was already.
    bool AddWrongDigit(int row, int col, int digit);
    // The first entry of the cell whose kind is in type (nullptr: none).
    const Entry* Find(int row, int col, Mask type) const;
    // The cell's first entry, of either kind, goes.
    void RemoveCell(int row, int col);
    void Clear() { m_Entries.clear(); }
    bool empty() const { return m_Entries.empty(); }
    const std::vector<Entry>& entries() const { return m_Entries; }

    // The entries that still hold on the grid: a value whose digit is
    // marked, notes that share marked digits; at most max (0 or less: all).
    GridIssues StillShown(const GridData& grid, int max) const;
    // The cell's value, or its notes, hold a digit its first entry marks.
    bool CellHasIssues(const GridData& grid, int row, int col) const;

  private:
    Entry* FindEntry(int row, int col, Mask type);
    std::vector<Entry> m_Entries;
};

} // namespace Sudoku
