#pragma once
// One cell of the playable grid: position, the digit shown, the signed
// solution (its absolute value the solution digit; positive when the cell is
// fixed: a given or a revealed cell), the value it was created with, the
// digit sets of candidates, exclusive candidates and pencil notes (bit n - 1
// for digit n), and the validation issues of its number and of each note.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Sudoku
{

class GridIssues;

class CellData
{
  public:
    static constexpr std::uint32_t kAllDigits = 0x1FF;

    CellData() : CellData(0, 0, 0) {}
    // solution: the signed puzzle value of the cell (+n given, -n blank with
    // solution n, 0 unknown).
    CellData(int row, int col, int solution);
    // Copies every value field; the copy has no issues of its own.
    CellData(const CellData& other);
    CellData& operator=(const CellData& other);

    int row() const { return m_Row; }
    int col() const { return m_Col; }
    int index() const { return 9 * m_Row + m_Col; }
    int number() const { return m_Number; }
    void SetNumber(int number) { m_Number = number; }
    int solution() const { return m_Solution < 0 ? -m_Solution : m_Solution; }
    // The signed solution and the signed value the cell was created with.
    int signedSolution() const { return m_Solution; }
    int originalSolution() const { return m_OriginalSolution; }
    // The player may change the cell.
    bool dynamic() const { return m_Solution <= 0; }
    // The cell was blank in the puzzle.
    bool originallyDynamic() const { return m_OriginalSolution <= 0; }
    std::uint32_t notes() const { return m_Notes; }
    std::uint32_t candidates() const { return m_Candidates; }
    std::uint32_t exclusives() const { return m_Exclusives; }

    const std::shared_ptr<GridIssues>& valueIssues() const { return m_ValueIssues; }
    void SetValueIssues(std::shared_ptr<GridIssues> issues) { m_ValueIssues = std::move(issues); }
    std::array<std::shared_ptr<GridIssues>, 9>& noteIssues() { return m_NotesIssues; }
    const std::array<std::shared_ptr<GridIssues>, 9>& noteIssues() const { return m_NotesIssues; }

    // Digit arguments outside 1 to 9 are ignored by the setters and answer
    // false in the tests.
    bool NumberIsCandidate(int number) const { return HasDigit(m_Candidates, number); }
    // The one candidate, when there is exactly one; else 0 and false.
    bool HasSingleCandidate(int& candidate) const;
    bool CandidateIsExclusive(int number) const { return HasDigit(m_Exclusives, number); }
    bool ValueIsNote(int value) const { return HasDigit(m_Notes, value); }
    void AddNote(int value) { SetDigit(m_Notes, value, true); }
    void RemoveNote(int value) { SetDigit(m_Notes, value, false); }
    void SetNotes(std::uint32_t notes) { m_Notes = notes; }
    void AddCandidate(int value) { SetDigit(m_Candidates, value, true); }
    void RemoveCandidate(int value) { SetDigit(m_Candidates, value, false); }
    void AddExclusive(int value) { SetDigit(m_Exclusives, value, true); }
    void ClearCandidates()
    {
        m_Candidates = 0;
        m_Exclusives = 0;
    }
    // No candidates for a filled cell, all nine for an empty one.
    void ResetCandidates();
    void ResetExclusives() { m_Exclusives = 0; }
    void SetSolution(int solution) { m_Solution = solution; }

    const std::shared_ptr<GridIssues>& GetValueIssues() const { return m_ValueIssues; }
    bool ValueHasIssues() const;
    // The issues of note digit value (1 to 9); nullptr for none or another value.
    std::shared_ptr<GridIssues> GetNoteIssues(int value) const;
    bool NoteHasIssue(int value) const;

    // Same position (the validators skip the grid's own cell when they check
    // a copy carrying a tentative number).
    friend bool operator==(const CellData& a, const CellData& b)
    {
        return a.m_Row == b.m_Row && a.m_Col == b.m_Col;
    }
    // Same position, for cells that may be absent: equal when both are the
    // same object or both are present at the same position.
    static bool SamePosition(const CellData* a, const CellData* b) { return a == b || (a && b && *a == *b); }
    // Identity: the same object.
    bool Equals(const CellData& other) const { return this == &other; }
    std::size_t GetHashCode() const;

  private:
    static bool ValidDigit(int digit) { return digit >= 1 && digit <= 9; }
    static bool HasDigit(std::uint32_t set, int digit)
    {
        return ValidDigit(digit) && (set & (1u << (digit - 1))) != 0;
    }
    static void SetDigit(std::uint32_t& set, int digit, bool on)
    {
        if (!ValidDigit(digit))
            return;
        if (on)
            set |= 1u << (digit - 1);
        else
            set &= ~(1u << (digit - 1));
    }

    int m_Row = 0;
    int m_Col = 0;
    int m_Number = 0;
    int m_Solution = 0;
    int m_OriginalSolution = 0;
    std::shared_ptr<GridIssues> m_ValueIssues;
    std::array<std::shared_ptr<GridIssues>, 9> m_NotesIssues;
    std::uint32_t m_Candidates = 0;
    std::uint32_t m_Exclusives = 0;
    std::uint32_t m_Notes = 0;
};

} // namespace Sudoku
