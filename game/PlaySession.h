#pragma once
// PlaySession: the game being played, as a model. It holds the grid of the
// game (values, notes, candidates), the history of the player's moves (a
// list of moves as data: undo and redo replay them, nothing calls back),
// the match rule of undo, validation, the finish test and the score. No
// views, no bus, no singletons: a move returns what it changed.
//
// Moves:
//   Fill(cell, value): value 1 to 9 writes that digit; kEraserValue erases
//     the digit and the notes; 0 empties the digit and keeps the notes.
//     With clearInvalidatedNotes a written digit strips itself from its
//     peers' notes. Its undo puts back every cell's notes as they were,
//     then the old digit.
//   SetNotes(cell, notes): the cell's notes (kEraserValue: none).
//
// Undo in a match (undoLimited): at most kUndoCountLimit undos in a row;
// each recorded move and each redo gives one back. A practice game undoes
// without limit. The history grows by kHistoryIncrement slots at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "sudoku/GridData.h"
#include "sudoku/GridIssues.h"
#include "sudoku/GridValidators.h"

namespace Sudoku
{

// What a move, an undo or a redo did.
struct MoveResult
{
    // Refused (no such cell, a given, nothing to undo) or a no-op.
    bool applied = false;
    // The cell the move was about (-1 when none).
    int cell = -1;
    // The value the cell was given: a digit, 0 or kEraserValue for a fill,
    // the notes for a notes move.
    int value = 0;
    // True for a notes move.
    bool notes = false;
    // Every cell whose digit or notes changed, in index order.
    std::vector<int> changedCells;
    // A digit was written that is not the cell's solution.
    bool wrong = false;
    // The grid is full and no digit clashes.
    bool finished = false;
};

class PlaySession
{
  public:
    static constexpr int kHistoryIncrement = 25;

    // A recorded move.
    struct Move
    {
        bool notes = false;
        int cell = 0;
        int before = 0;                         // the old digit (fill) or the old notes
        int after = 0;                          // the value given: digit, 0, kEraserValue, or the notes
        std::vector<std::uint16_t> notesBefore; // fill: every cell's notes before
    };

    // A new game on this grid: the history empty, the undo count 0.
    void Start(std::shared_ptr<GridData> grid, bool undoLimited);
    // The grid replaced (reset, the last valid grid): the history is kept.
    void SetGrid(std::shared_ptr<GridData> grid) { m_Grid = std::move(grid); }
    const std::shared_ptr<GridData>& grid() const { return m_Grid; }
    bool undoLimited() const { return m_UndoLimited; }
    // Digits strip themselves from their peers' notes.
    void SetClearInvalidatedNotes(bool on) { m_ClearInvalidatedNotes = on; }

    // ---- moves (recorded) ----
    // False for a given, the same digit again, or an erase of a cell that
    // holds neither a digit nor notes: such a fill records nothing.
    bool FillChanges(int cell, int value) const;
    MoveResult Fill(int cell, int value);
    MoveResult SetNotes(int cell, std::uint32_t notes);

    // ---- the same without recording (help, debug, tests) ----
    MoveResult ApplyFill(int cell, int value);
    MoveResult ApplyNotes(int cell, std::uint32_t notes);

    // ---- history ----
    bool CanUndo() const;
    bool CanRedo() const { return m_Index + 1 < m_Count; }
    MoveResult Undo();
    MoveResult Redo();
    // Forgets every move (the undo count stays).
    void ClearHistory();
    // The undo count back to 0 (a game starting to be played).
    void ResetUndoCount() { m_UndoCount = 0; }
    int undoCount() const { return m_UndoCount; }
    int historyIndex() const { return m_Index; }
    int historyCount() const { return m_Count; }
    std::size_t historySlots() const { return m_History.size(); }
    const Move* MoveAt(int index) const;

    // ---- the grid ----
    int RemainingCells() const;
    bool Finished() const;
    // The candidates and the exclusive candidates recomputed.
    void UpdateCandidates();
    // A tentative value checked against the grid (nothing changes).
    GridIssues CheckValue(int cell, int value, GridValidators::Level level) const;
    std::int64_t Score(int category, float seconds) const;

    // Validation of a grid; every checked cell keeps its issues (the views
    // draw them). Empty cells' notes, filled cells' values, or both.
    static GridIssues ValidateNotes(GridData& grid, GridValidators::Level level);
    static GridIssues ValidateValues(GridData& grid, GridValidators::Level level);
    static GridIssues Validate(GridData& grid, GridValidators::Level level, bool values, bool notes);
    GridIssues Validate(GridValidators::Level level, bool values, bool notes);

  private:
    bool ValidCell(int cell) const;
    void Record(Move move);
    static void ChangedCells(const GridData& before, const GridData& after, std::vector<int>& out);

    std::shared_ptr<GridData> m_Grid;
    bool m_UndoLimited = false;
    bool m_ClearInvalidatedNotes = false;
    std::vector<Move> m_History;
    int m_Index = -1;
    int m_Count = 0;
    int m_UndoCount = 0;
};

} // namespace Sudoku
