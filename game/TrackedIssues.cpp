/*
 * Remembers which digits were found faulty in which cell, as one bit mask per entry, and compares
 * them later with what the grid holds. Add and AddWrongDigit collect, merging into an existing
 * entry of the same cell and type. StillShown and CellHasIssues leave the entries alone and report
 * just the faults still visible, so a corrected cell goes quiet without being removed.
 */
#include "game/TrackedIssues.h"

#include <algorithm>

#include "game/GameTypes.h"
#include "sudoku/CellData.h"

namespace Sudoku
{

namespace
{
// Digit 1 is bit 0, so digit 5 gives 16. A value outside 1 to 9 gives 0 and matches no mask.
constexpr std::uint32_t DigitBit(int digit)
{
    return IsGridDigit(digit) ? 1u << (digit - 1) : 0u;
}
} // namespace

TrackedIssues::Entry* TrackedIssues::FindEntry(int row, int col, Mask type)
{
    for (Entry& entry : m_Entries)
        if (entry.row == row && entry.col == col &&
            (static_cast<int>(entry.type) & static_cast<int>(type)) != 0)
            return &entry;
    return nullptr;
}

const TrackedIssues::Entry* TrackedIssues::Find(int row, int col, Mask type) const
{
    return const_cast<TrackedIssues*>(this)->FindEntry(row, col, type);
}

void TrackedIssues::Add(const GridIssues& issues, Mask type)
{
    for (int i = 0; i < issues.Count(); ++i)
    {
        const GridCellIssue* issue = issues.CellIssueAt(i);
        if (!issue)
            continue;
        Entry* entry = FindEntry(issue->row(), issue->col(), type);
        if (!entry)
        {
            m_Entries.push_back({type, issue->row(), issue->col(), 0});
            // The pointer is taken after the push, since growing the vector can move the entries.
            entry = &m_Entries.back();
        }
        entry->mask |= issue->mask() & CellData::kAllDigits;
    }
}

bool TrackedIssues::AddWrongDigit(int row, int col, int digit)
{
    Entry* entry = FindEntry(row, col, Mask::NUMBER);
    // False tells the caller that this digit was already tracked here, so a repeated mistake can
    // be told from a new one.
    if (entry && (entry->mask & DigitBit(digit)))
        return false;
    if (!entry)
    {
        m_Entries.push_back({Mask::NUMBER, row, col, 0});
        entry = &m_Entries.back();
    }
    entry->mask |= DigitBit(digit);
    return true;
}

void TrackedIssues::RemoveCell(int row, int col)
{
    auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                           [&](const Entry& e) { return e.row == row && e.col == col; });
    if (it != m_Entries.end())
        m_Entries.erase(it);
}

GridIssues TrackedIssues::StillShown(const GridData& grid, int max) const
{
    GridIssues set;
    for (const Entry& entry : m_Entries)
    {
        // A max of 0 or less means no limit.
        if (max > 0 && set.Count() >= max)
            break;
        const CellData& cell = grid(entry.row, entry.col);
        const int index = entry.row * 9 + entry.col;
        // A filled cell is judged by its digit alone. Otherwise its notes count: tracked 3 and 5
        // (20) against notes 5 and 7 (80) leave 16, the bit of digit 5.
        if (IsGridDigit(cell.number()))
        {
            if (entry.mask & DigitBit(cell.number()))
                set.Add(GridCellIssue(GridIssue::Type::CELL, index, DigitBit(cell.number())));
        }
        else if (const std::uint32_t shared = cell.notes() & entry.mask)
            set.Add(GridCellIssue(GridIssue::Type::NOTE, index, shared));
    }
    return set;
}

bool TrackedIssues::CellHasIssues(const GridData& grid, int row, int col) const
{
    const Entry* entry = Find(row, col, Mask::ALL);
    if (!entry)
        return false;
    const CellData& cell = grid(row, col);
    // The same rule as in StillShown, for one cell.
    if (IsGridDigit(cell.number()))
        return (entry->mask & DigitBit(cell.number())) != 0;
    return (entry->mask & cell.notes()) != 0;
}

} // namespace Sudoku
