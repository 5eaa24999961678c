/*
 * Finds the next logical step for a player by running the solver on a scratch puzzle built from
 * the grid, then marks that step on the view. The search compares solver results with the player's
 * notes, passes over what the notes already show and returns the first other result.
 * VisualiseResult turns such a result into note flags, cell flags and outlines. The cell-to-fill
 * search uses the same scratch puzzle but looks for a number to place, whatever the notes say.
 * SolveAllButSome is the one function here that writes numbers into the grid data.
 */
#include "game/GridHelpers.h"

#include "foundation/M.h"
#include "game/GridView.h"
#include "game/IDebugInfo.h"
#include "platform/services/Random.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/Random.h"

#include <cmath>

namespace Sudoku
{

using libsud::PuzzleSolver;
using Action = PuzzleSolver::Result::Action;
using Zel::Debugging::M;

namespace
{
// Candidates are filled in by the solver library after the conversion; StrategyWasSpotted later
// reads them from puzzle.mask as the measure of what the player could have noted.
libsud::Puzzle WorkingPuzzle(const GridData& grid)
{
    libsud::Puzzle puzzle = GridData::ToLibSudPuzzle(grid);
    PuzzleSolver::FillPuzzleMask(puzzle);
    return puzzle;
}

// A cell index outside the list reads as a cell without notes, so callers can pass action and
// pattern cells unchecked.
std::uint16_t NotesOf(const std::vector<std::uint16_t>& notes, int cell)
{
    return cell >= 0 && static_cast<std::size_t>(cell) < notes.size() ? notes[static_cast<std::size_t>(cell)]
                                                                      : std::uint16_t{0};
}
// The player has notes in every cell the result's actions touch, and (the
// result changing none of them) those notes already show its conclusion.
// Without this a step whose premise the notes do not show (the player
// removed its candidates by other reasoning) would be answered again and
// again although it changes nothing.
bool ConclusionIsNoted(const std::vector<std::uint16_t>& notes, const PuzzleSolver::Result& result)
{
    // Without this test the loop would find no cell lacking notes and answer true for a result
    // that concludes nothing.
    if (result.actions.empty())
        return false;
    for (const Action& action : result.actions)
        if (NotesOf(notes, action.index) == 0)
            return false;
    return true;
}
} // namespace

bool GridHelpers::StrategyMakesChanges(const std::vector<std::uint16_t>& notes,
                                       const PuzzleSolver::Result& result)
{
    for (const Action& action : result.actions)
    {
        // Placing a number counts as a change whatever the notes hold, so the hint search never
        // skips a result with a FILL.
        if (action.type == Action::Type::FILL)
            return true;
        // Do works on a copy of the mask here; the player's notes stay as they are.
        const std::uint16_t before = NotesOf(notes, action.index);
        if (action.Do(before) != before)
            return true;
    }
    return false;
}

bool GridHelpers::StrategyWasSpotted(const std::vector<std::uint16_t>& notes, const libsud::Puzzle& puzzle,
                                     const PuzzleSolver::Result& result)
{
    // b counts pairs present in the working candidates and c pairs present in the notes. They are
    // counted separately, so a noted digit that is no longer a candidate still adds to c.
    int b = 0;
    int c = 0;
    const std::vector<int> numbers = result.numbers();
    for (int cell : result.cells())
    {
        if (cell < 0 || cell >= libsud::Puzzle::kTot)
            continue;
        for (int digit : numbers)
        {
            if (digit < 0 || digit > 8)
                continue;
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << digit);
            if (NotesOf(notes, cell) & bit)
                ++c;
            if (puzzle.mask[static_cast<std::size_t>(cell)] & bit)
                ++b;
        }
    }
    // With b = 5 the limit is floor(2.5) = 2, so three noted pairs are enough and two are not.
    // More noted pairs than candidates makes the difference negative, which also means not
    // spotted.
    const int missing = b - c;
    return missing >= 0 &&
           missing <= static_cast<int>(std::floor(static_cast<float>(b) * kStrategySpottedThreshold));
}

GridHelpers::ResultPtr GridHelpers::GetNextStrategyResult(const GridData& grid, int maxSteps)
{
    libsud::Puzzle puzzle = WorkingPuzzle(grid);
    // Taken once and not updated as steps are skipped: results are judged against what the player
    // sees, while the working puzzle moves ahead.
    const std::vector<std::uint16_t> notes = grid.GetNotes();
    PuzzleSolver::Options options;
    options.strategyMask = PuzzleGenerator::GeneratorStrategyMask();
    options.modify = false;
    options.ignoreResults = std::make_shared<PuzzleSolver::ResultList>();
    libsud::Puzzle::Rating rating;

    for (int step = 0; step < maxSteps; ++step)
    {
        PuzzleSolver::ResultList results;
        const int code = PuzzleSolver::SolveStep(puzzle, rating, &results, &options);
        // This has to come before the general failure test, which would end the search. The list
        // is empty after the retry, so a second code 2 in a row falls through and gives no hint.
        // The retry also uses up one of maxSteps.
        if (code == 2 && !options.ignoreResults->empty())
        {
            // Stuck only because a skipped step's pattern (compared without
            // its actions) yields new eliminations now: every skipped step
            // has been applied, so the solver cannot report it again
            // unchanged; search on without the list.
            options.ignoreResults->clear();
            continue;
        }
        if (code != 0)
            return nullptr;
        for (const ResultPtr& result : results)
        {
            if (!result)
                continue;
            // Both parts are needed. A result that changes no notes is still returned as a hint if
            // its pattern is poorly noted and one of its action cells has no notes.
            if (!StrategyMakesChanges(notes, *result) &&
                (StrategyWasSpotted(notes, puzzle, *result) || ConclusionIsNoted(notes, *result)))
            {
                // With modify off the solver leaves the puzzle alone, so the skipped step is
                // applied here. Later steps can then build on its eliminations.
                options.ignoreResults->push_back(result);
                for (const Action& action : result->actions)
                    action.Do(puzzle);
                continue;
            }
            // The working puzzle is local, so returning ends the search with the grid untouched;
            // other results of the same solver step are not looked at.
            return result;
        }
    }
    M::LogErrorF(kLogChannel, "The hint search gave up after {0} solver steps", maxSteps);
    return nullptr;
}

GridHelpers::ResultPtr GridHelpers::GetNextStrategyResult(const GridView& view)
{
    return view.gridData() ? GetNextStrategyResult(*view.gridData()) : nullptr;
}

// Marks actions first and the pattern afterwards. notesMode governs the note flags and cellMode
// the cell flags and outlines; strategyOnly drops the MODIFY flag on cells that lose notes but
// keeps their note flags.
void GridHelpers::VisualiseResult(GridView& view, const PuzzleSolver::Result& result, bool notesMode,
                                  bool cellMode, bool strategyOnly)
{
    if (!view.gridData())
        return;
    const std::vector<std::uint16_t> notes = view.gridData()->GetNotes();
    GridIssues issues;
    auto cellView = [&view](int cell) -> CellView*
    { return cell >= 0 && cell < GridView::kTot ? view(cell / 9, cell % 9) : nullptr; };
    auto markNote = [](CellView* cell, int digit, int flag)
    {
        if (cell && digit >= 0 && digit < 9)
            if (CellNoteView* mark = cell->notesView()[static_cast<std::size_t>(digit)])
                mark->AddFlag(flag, false);
    };

    for (const Action& action : result.actions)
    {
        CellView* cell = cellView(action.index);
        const std::uint16_t cellNotes = NotesOf(notes, action.index);
        if (action.type == Action::Type::FILL)
        {
            if (notesMode && action.value < 9 && (cellNotes & (1u << action.value)))
                markNote(cell, action.value, CellNoteView::HIGHLIGHT_STRATEGY_USED);
            if (cellMode)
            {
                if (cell)
                    cell->AddFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED);
                issues.Add(GridCellIssue(GridIssue::Type::CELL, action.index, 0));
                view.VisualiseHintOutlines(issues, true, false);
            }
            // A FILL ends the marking: its own cell is the whole hint, and the pattern cells below
            // are left unmarked.
            return;
        }
        const std::uint16_t after = action.Do(cellNotes);
        if (after == cellNotes)
            continue;
        // Bits present before and absent after are the notes to remove: if 0x12 becomes 0x02, the
        // note with index 4 is flagged.
        if (notesMode && cellNotes != 0)
            for (int d = 0; d < 9; ++d)
                if ((cellNotes & (1u << d)) && !(after & (1u << d)))
                    markNote(cell, d, CellNoteView::HIGHLIGHT_STRATEGY_REMOVE);
        if (cellMode && !strategyOnly && cell)
            cell->AddFlag(CellView::HIGHLIGHTED_HINT_FOCUS_MODIFY);
    }

    const std::vector<int> numbers = result.numbers();
    for (int index : result.cells())
    {
        CellView* cell = cellView(index);
        if (notesMode)
            for (int d : numbers)
                if (d >= 0 && d < 9 && (NotesOf(notes, index) & (1u << d)))
                    markNote(cell, d, CellNoteView::HIGHLIGHT_STRATEGY_USED);
        if (cellMode)
        {
            if (cell)
                cell->AddFlag(CellView::HIGHLIGHTED_HINT_FOCUS_USED);
            issues.Add(GridCellIssue(GridIssue::Type::CELL, index, 0));
            // Each call clears the hint layers and redraws the list gathered so far, so the last
            // pass leaves outlines for all the pattern cells.
            view.VisualiseHintOutlines(issues, true, false);
        }
    }
}

int GridHelpers::HighlightNextStrategy(GridView& view, bool notesMode, bool cellMode, bool strategyOnly)
{
    ResultPtr result = GetNextStrategyResult(view);
    if (!result)
        return 1;
    IDebugInfo::Get().SetPuzzleStrategy(PuzzleSolver::GetStrategy(result->strategy).fullName());
    VisualiseResult(view, *result, notesMode, cellMode, strategyOnly);
    return 0;
}

int GridHelpers::GetNextCellToFill(GridView& view)
{
    if (!view.gridData())
        return -1;
    libsud::Puzzle puzzle = WorkingPuzzle(*view.gridData());
    PuzzleSolver::Options options;
    options.strategyMask = PuzzleGenerator::GeneratorStrategyMask();
    libsud::Puzzle::Rating rating;
    PuzzleSolver::ResultList results;
    std::vector<Action> fills;
    // Keeps the strategy of the first result met, so the debug overlay names the start of the
    // chain even when a later step supplies the FILL.
    int firstStrategy = -1;
    int code = 0;
    // Steps that bring exclusions alone keep the loop going; it ends with the first step that
    // yields a FILL, or on a nonzero solver code.
    while (fills.empty())
    {
        code = PuzzleSolver::SolveStep(puzzle, rating, &results, &options);
        if (code != 0)
            break;
        for (const ResultPtr& result : results)
        {
            if (!result)
                continue;
            if (firstStrategy < 0)
                firstStrategy = result->strategy;
            for (const Action& action : result->actions)
                if (action.type == Action::Type::FILL)
                    fills.push_back(action);
        }
    }
    if (fills.empty())
    {
        M::LogF(kLogChannel, "Unable to find suitable focus cell: puzzle {0}",
                code == 2 ? "unsolvable" : "state not applicable");
        return code;
    }
    if (firstStrategy >= 0)
        IDebugInfo::Get().SetPuzzleStrategy(PuzzleSolver::GetStrategy(firstStrategy).fullName());
    const auto pick = libsud::Puzzle::SharedRandom().Next(static_cast<int>(fills.size()));
    return fills[static_cast<std::size_t>(pick)].index;
}

void GridHelpers::SolveAllButSome(GridView& view, int some)
{
    if (!view.gridData())
        return;
    GridData& grid = *view.gridData();
    std::vector<CellData*> empty = grid.ListEmptyCells();
    if (some < 0 || static_cast<std::size_t>(some) >= empty.size())
        return;
    // Draws the cells to leave empty and takes them off the list. With 50 empty cells and some =
    // 3, 47 remain to be filled. The bound is read again on each pass because the list shrinks.
    for (int i = 0; i < some; ++i)
    {
        const int k = Platform::Uniform::Range(0, static_cast<int>(empty.size()));
        empty.erase(empty.begin() + k);
    }
    for (CellData* cell : empty)
        cell->SetNumber(cell->solution());
    // The numbers were written straight into the cell data, so the view is handed the same data
    // again to show them.
    view.ApplyGridData(view.gridData());
}

unsigned GridHelpers::BitCount(std::uint32_t mask)
{
    unsigned n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 12 becomes 8, then
    // 0, giving 2.
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

bool GridHelpers::PowerOf2(std::uint32_t value)
{
    // Zero needs its own test, since 0 & (0 - 1) is also 0.
    return value != 0 && (value & (value - 1)) == 0;
}

// Gives the index of the highest set bit: 8 gives 3. Both 0 and 1 give 0, so a caller that must
// tell them apart has to test for zero first.
int GridHelpers::BitNumber(std::uint32_t po2)
{
    int k = 0;
    while (po2 > 1)
    {
        po2 >>= 1;
        ++k;
    }
    return k;
}

std::vector<int> GridHelpers::BitMaskToInds(std::uint32_t bitMask)
{
    std::vector<int> out;
    // Looks at the low 16 bits and lists them in ascending order: 0x12 gives {1, 4}.
    for (int i = 0; i < 16; ++i)
        if (bitMask & (1u << i))
            out.push_back(i);
    return out;
}

} // namespace Sudoku
