/*
 * Holds the state of one grid cell, with digit sets kept as bit masks and validation issues kept
 * apart from the copied values.
 */
#include "sudoku/CellData.h"

#include <functional>

#include "sudoku/GridIssues.h"

namespace Sudoku
{

// -7 gives an empty cell with solution 7 and all nine candidates; +7 shows 7 and has none.
CellData::CellData(int row, int col, int solution)
    : m_Row(row), m_Col(col), m_Number(solution > 0 ? solution : 0), m_Solution(solution),
      m_OriginalSolution(solution), m_Candidates(solution <= 0 ? kAllDigits : 0)
{
}

CellData::CellData(const CellData& other)
    : m_Row(other.m_Row), m_Col(other.m_Col), m_Number(other.m_Number), m_Solution(other.m_Solution),
      m_OriginalSolution(other.m_OriginalSolution), m_Candidates(other.m_Candidates),
      m_Exclusives(other.m_Exclusives), m_Notes(other.m_Notes)
{
}

CellData& CellData::operator=(const CellData& other)
{
    // Without this check, self-assignment would clear the cell's own issues.
    if (this == &other)
        return *this;
    m_Row = other.m_Row;
    m_Col = other.m_Col;
    m_Number = other.m_Number;
    m_Solution = other.m_Solution;
    m_OriginalSolution = other.m_OriginalSolution;
    m_Candidates = other.m_Candidates;
    m_Exclusives = other.m_Exclusives;
    m_Notes = other.m_Notes;
    m_ValueIssues.reset();
    m_NotesIssues = {};
    return *this;
}

bool CellData::HasSingleCandidate(int& candidate) const
{
    candidate = 0;
    std::uint32_t set = m_Candidates & kAllDigits;
    // Clearing the lowest bit leaves zero only for a single digit: 10000 & 01111 = 0, so digit 5.
    // Bits above the ninth also fail the test.
    if (set == 0 || (set & (set - 1)) != 0 || set != m_Candidates)
        return false;
    for (int digit = 1; digit <= 9; ++digit)
        if (set == (1u << (digit - 1)))
            candidate = digit;
    return true;
}

void CellData::ResetCandidates()
{
    // Judged by the number shown, not by the solution.
    m_Candidates = (m_Number >= 1 && m_Number <= 9) ? 0 : kAllDigits;
    m_Exclusives = 0;
}

bool CellData::ValueHasIssues() const
{
    return m_ValueIssues && m_ValueIssues->Count() > 0;
}

std::shared_ptr<GridIssues> CellData::GetNoteIssues(int value) const
{
    if (!ValidDigit(value))
        return nullptr;
    return m_NotesIssues[value - 1];
}

bool CellData::NoteHasIssue(int value) const
{
    std::shared_ptr<GridIssues> issues = GetNoteIssues(value);
    return issues && issues->Count() > 0;
}

std::size_t CellData::GetHashCode() const
{
    // Hashes the address, matching Equals; two cells that are == may hash differently.
    return std::hash<const void*>()(this);
}

} // namespace Sudoku
