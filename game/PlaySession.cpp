/*
 * Applies moves to the shared grid and keeps them as a linear history for undo and redo. Fill and
 * SetNotes record first and then go through ApplyFill and ApplyNotes, which Undo and Redo also
 * use, so every path reports its result in the same way. m_Index points at the last move in force
 * (-1 for none) and m_Count is the number of moves that can be reached, undone ones included.
 * Start has to supply a grid before moves have any effect. The validation methods store their
 * findings in the cells as well as returning them.
 */
#include "game/PlaySession.h"

#include <algorithm>

#include "foundation/Global.h"
#include "game/GameTypes.h"
#include "sudoku/GridSolvers.h"
#include "sudoku/PuzzleScore.h"

namespace Sudoku
{

namespace
{
constexpr int kCells = 81;

// A snapshot of all 81 note masks, used to restore notes and to find out which cells a move
// touched.
std::vector<std::uint16_t> NotesOf(const GridData& grid)
{
    std::vector<std::uint16_t> notes(kCells);
    for (int i = 0; i < kCells; ++i)
        notes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(grid[i].notes());
    return notes;
}

// The cells whose notes differ from the list, with the cell itself, in
// index order.
std::vector<int> ChangedSince(const GridData& grid, const std::vector<std::uint16_t>& notes, int cell)
{
    std::vector<int> out;
    for (int i = 0; i < kCells; ++i)
        if (i == cell || grid[i].notes() != notes[static_cast<std::size_t>(i)])
            out.push_back(i);
    return out;
}
} // namespace

void PlaySession::Start(std::shared_ptr<GridData> grid, bool undoLimited)
{
    m_Grid = std::move(grid);
    m_UndoLimited = undoLimited;
    // The slots of m_History are not cleared. With the count at 0 nothing reads them, and new
    // moves overwrite them.
    m_Index = -1;
    m_Count = 0;
    m_UndoCount = 0;
}

bool PlaySession::ValidCell(int cell) const
{
    return m_Grid && cell >= 0 && cell < kCells;
}

// ---- moves ---------------------------------------------------------------------

MoveResult PlaySession::ApplyFill(int cell, int value)
{
    MoveResult result;
    if (!ValidCell(cell))
        return result;
    CellData& data = (*m_Grid)[cell];
    const bool erase = value == kEraserValue;
    // Anything that is not a digit from 1 to 9 empties the cell. Only the eraser value clears its
    // notes too.
    const int v = erase ? 0 : (IsGridDigit(value) ? value : 0);
    // Has to be taken before the first write, or changes to the notes would be missed in
    // changedCells.
    const std::vector<std::uint16_t> before = NotesOf(*m_Grid);
    data.SetNumber(v);
    if (erase)
        data.SetNotes(0);
    // Runs after the digit is in the grid. An emptied cell strips nothing from its peers.
    if (v > 0 && m_ClearInvalidatedNotes)
        GridValidators::InvalidateNotes(*m_Grid, data);
    result.applied = true;
    result.cell = cell;
    // Reports the value as requested, so a caller can tell an erase from a plain 0 although both
    // leave the digit at 0.
    result.value = value;
    result.changedCells = ChangedSince(*m_Grid, before, cell);
    result.wrong = v > 0 && v != data.solution();
    result.finished = Finished();
    return result;
}

MoveResult PlaySession::ApplyNotes(int cell, std::uint32_t notes)
{
    MoveResult result;
    if (!ValidCell(cell))
        return result;
    (*m_Grid)[cell].SetNotes(notes == kEraserValue ? 0u : (notes & CellData::kAllDigits));
    result.applied = true;
    result.cell = cell;
    result.value = static_cast<int>(notes);
    result.notes = true;
    result.changedCells = {cell};
    result.finished = Finished();
    return result;
}

bool PlaySession::FillChanges(int cell, int value) const
{
    if (!ValidCell(cell))
        return false;
    const CellData& data = (*m_Grid)[cell];
    if (!data.dynamic())
        return false;
    // A negative value is judged as 0. A 0 for a cell without a digit is refused by the next test
    // even if it holds notes, since 0 would not remove them.
    const int v = value < 0 ? 0 : value;
    if (data.number() == v)
        return false; // the same digit again
    const bool erase = v == kEraserValue || v == 0;
    return !(erase && data.number() == 0 && data.notes() == 0);
}

MoveResult PlaySession::Fill(int cell, int value)
{
    if (!FillChanges(cell, value))
        return {};
    Move move;
    move.cell = cell;
    move.before = (*m_Grid)[cell].number();
    move.after = value;
    // The notes of the whole grid are kept because one digit can strip notes from many peers.
    move.notesBefore = NotesOf(*m_Grid);
    Record(std::move(move));
    return ApplyFill(cell, value);
}

MoveResult PlaySession::SetNotes(int cell, std::uint32_t notes)
{
    if (!ValidCell(cell))
        return {};
    Move move;
    move.notes = true;
    move.cell = cell;
    move.before = static_cast<int>((*m_Grid)[cell].notes());
    move.after = static_cast<int>(notes);
    Record(std::move(move));
    return ApplyNotes(cell, notes);
}

void PlaySession::Record(Move move)
{
    m_Index += 1;
    // Cuts off the moves that could have been redone. With three moves and two undone, index is 0
    // and count 3; a new move makes them 1 and 2, and the old third move is out of reach.
    m_Count = m_Index + 1;
    while (static_cast<int>(m_History.size()) < m_Count)
        m_History.resize(m_History.size() + kHistoryIncrement);
    m_History[static_cast<std::size_t>(m_Index)] = std::move(move);
    // After three undos in a row the count is 3, and one new move brings it down to 2. It never
    // drops below 0.
    m_UndoCount = std::max(0, m_UndoCount - 1);
}

// ---- history -------------------------------------------------------------------

bool PlaySession::CanUndo() const
{
    return m_Index >= 0 && (!m_UndoLimited || m_UndoCount < Global::kUndoCountLimit);
}

MoveResult PlaySession::Undo()
{
    if (!CanUndo())
        return {};
    m_UndoCount += 1;
    // The index steps back after the move is read, so the same slot is the one Redo takes next.
    const Move move = m_History[static_cast<std::size_t>(m_Index)];
    m_Index -= 1;
    if (move.notes)
        return ApplyNotes(move.cell, static_cast<std::uint32_t>(move.before));
    if (!ValidCell(move.cell))
        return {};
    // Taken before the notes are put back, so that the list built at the end covers both the
    // restored notes and the old digit.
    const std::vector<std::uint16_t> before = NotesOf(*m_Grid);
    // The notes go back first and the digit after them. If the old value was 0, ApplyFill leaves
    // the restored notes alone.
    if (move.notesBefore.size() == static_cast<std::size_t>(kCells))
        for (int i = 0; i < kCells; ++i)
            (*m_Grid)[i].SetNotes(move.notesBefore[static_cast<std::size_t>(i)]);
    MoveResult result = ApplyFill(move.cell, move.before);
    // Replaces the list from ApplyFill, which started from the notes already restored and would
    // leave out the peers.
    result.changedCells = ChangedSince(*m_Grid, before, move.cell);
    return result;
}

MoveResult PlaySession::Redo()
{
    if (!CanRedo())
        return {};
    // The index moves forward first, because the move to repeat lies just after the last one in
    // force.
    m_Index += 1;
    m_UndoCount = std::max(0, m_UndoCount - 1);
    const Move& move = m_History[static_cast<std::size_t>(m_Index)];
    return move.notes ? ApplyNotes(move.cell, static_cast<std::uint32_t>(move.after))
                      : ApplyFill(move.cell, move.after);
}

void PlaySession::ClearHistory()
{
    m_Index = -1;
    m_Count = 0;
}

const PlaySession::Move* PlaySession::MoveAt(int index) const
{
    // Bounded by the count, not by the slots, which can hold blank or dropped moves past it.
    // Undone moves still count. The pointer may dangle once a later move makes the history grow.
    if (index < 0 || index >= m_Count)
        return nullptr;
    return &m_History[static_cast<std::size_t>(index)];
}

// ---- the grid --------------------------------------------------------------------

int PlaySession::RemainingCells() const
{
    if (!m_Grid)
        return 0;
    int empty = 0;
    for (int i = 0; i < kCells; ++i)
        if ((*m_Grid)[i].number() == 0)
            ++empty;
    return empty;
}

bool PlaySession::Finished() const
{
    // The count of empty cells is checked first, which skips the 81 validations during most of a
    // game.
    if (!m_Grid || RemainingCells() != 0)
        return false;
    // Tests for clashes, not against the solution. A full grid with a single clash is not
    // finished.
    for (int i = 0; i < kCells; ++i)
        if (!GridValidators::ValidateCell(*m_Grid, (*m_Grid)[i], GridValidators::Level::CELL_BASED).Empty())
            return false;
    return true;
}

void PlaySession::UpdateCandidates()
{
    if (!m_Grid)
        return;
    GridSolvers::ExcludeImmediate(*m_Grid);
    GridSolvers::FindExclusives(*m_Grid);
}

GridIssues PlaySession::CheckValue(int cell, int value, GridValidators::Level level) const
{
    if (!ValidCell(cell))
        return {};
    // The tentative digit goes into a copy, which is then checked against the real grid.
    CellData copy((*m_Grid)[cell]);
    copy.SetNumber(value);
    return GridValidators::ValidateCell(*m_Grid, copy, level);
}

std::int64_t PlaySession::Score(int category, float seconds) const
{
    return m_Grid ? PuzzleScore::Calculate(*m_Grid, category, seconds) : 0;
}

GridIssues PlaySession::ValidateNotes(GridData& grid, GridValidators::Level level)
{
    GridIssues result;
    for (int i = 0; i < kCells; ++i)
    {
        CellData& cell = grid[i];
        if (cell.number() != 0)
            continue;
        // One copy serves all digits of the cell: each noted digit is tried in it as if it had
        // been filled in.
        CellData copy(cell);
        for (int d = 1; d <= 9; ++d)
        {
            if (!cell.ValueIsNote(d))
                continue;
            copy.SetNumber(d);
            auto issues = std::make_shared<GridIssues>(GridValidators::ValidateCell(grid, copy, level));
            result.Add(*issues);
            // Slots count from 0, so the issues of digit 5 go to slot 4. The merge above has to
            // come first, because the pointer is moved away here.
            cell.noteIssues()[static_cast<std::size_t>(d - 1)] = std::move(issues);
        }
    }
    return result;
}

GridIssues PlaySession::ValidateValues(GridData& grid, GridValidators::Level level)
{
    GridIssues result;
    for (int i = 0; i < kCells; ++i)
    {
        CellData& cell = grid[i];
        if (cell.number() == 0)
            continue;
        auto issues = std::make_shared<GridIssues>(GridValidators::ValidateCell(grid, cell, level));
        result.Add(*issues);
        cell.SetValueIssues(std::move(issues));
    }
    return result;
}

GridIssues PlaySession::Validate(GridData& grid, GridValidators::Level level, bool values, bool notes)
{
    // Both always run, so every cell's stored issues are fresh.
    GridIssues noteIssues = ValidateNotes(grid, level);
    GridIssues valueIssues = ValidateValues(grid, level);
    // The flags only choose what is returned. With both false the result is empty, yet the cells
    // have been updated.
    GridIssues result;
    if (notes)
        result.Add(noteIssues);
    if (values)
        result.Add(valueIssues);
    return result;
}

GridIssues PlaySession::Validate(GridValidators::Level level, bool values, bool notes)
{
    return m_Grid ? Validate(*m_Grid, level, values, notes) : GridIssues();
}

} // namespace Sudoku
