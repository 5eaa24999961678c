#pragma once
// The hint bridge: finds the next logical step the player still needs and
// marks it on the grid.
//
// GetNextStrategyResult builds a solver puzzle from the grid, fills its
// candidates and steps the solver (the hint strategies, reporting without
// applying). A step the player's notes already show (it changes none of
// them and the notes hold at least half of its candidates, and no more than
// the candidates there) is skipped: added to the ignore list, applied to the
// working puzzle, and the search goes on. The first other result is the hint;
// a solved, stuck or rule-breaking grid has none. A step that changes none of
// the notes is also skipped when every cell it acts on has notes: they
// already show its conclusion (answering it would repeat the same useless
// hint for ever). Skipped steps are matched by their pattern alone, so a
// pattern that yields new eliminations later would look stuck: a step that
// finds nothing while skipped steps are listed is retried without the list. Each skipped result removes
// a candidate or fills a cell, so more than 810 steps means a solver fault:
// the search then stops with an error and answers none.
//
// Digits: grid digits are 1 to 9, solver digit indices 0 to 8 (a FILL value,
// numbers(), the note-view index). The notes mask bit k is digit index k.

#include <cstdint>
#include <memory>
#include <vector>

#include "sudoku/GridData.h"
#include "sudoku/libsud/Puzzle.h"
#include "sudoku/libsud/PuzzleSolver.h"

namespace Sudoku
{

class GridView;

class GridHelpers
{
  public:
    using ResultPtr = libsud::PuzzleSolver::ResultPtr;

    static constexpr float kStrategySpottedThreshold = 0.5f;
    static constexpr int kMaxSearchSteps = 810;
    static constexpr const char* kLogChannel = "GridHelpers";

    // maxSteps: the bound on solver steps (tests lower it).
    static ResultPtr GetNextStrategyResult(const GridData& grid, int maxSteps = kMaxSearchSteps);
    static ResultPtr GetNextStrategyResult(const GridView& view);

    // A FILL, or an exclusion that would change the player's notes of a cell.
    static bool StrategyMakesChanges(const std::vector<std::uint16_t>& notes,
                                     const libsud::PuzzleSolver::Result& result);
    // Over the (cell, digit) pairs of the result: c in the notes, b in the
    // working puzzle's candidates; spotted when 0 <= b - c <= floor(b * 0.5).
    static bool StrategyWasSpotted(const std::vector<std::uint16_t>& notes, const libsud::Puzzle& puzzle,
                                   const libsud::PuzzleSolver::Result& result);
    // Marks a result on the grid (cell and note flags, focus outlines).
    static void VisualiseResult(GridView& view, const libsud::PuzzleSolver::Result& result, bool notesMode,
                                bool cellMode, bool strategyOnly);
    // 1 when there is no step; else shows its strategy in the debug overlay,
    // marks it and answers 0.
    static int HighlightNextStrategy(GridView& view, bool notesMode, bool cellMode, bool strategyOnly);
    // A cell index of a FILL the solver finds next (chosen at random among
    // those of the steps taken), or the solver's code when none is found.
    static int GetNextCellToFill(GridView& view);
    // Fills every empty cell but `some` (drawn at random) with its solution.
    static void SolveAllButSome(GridView& view, int some);

    static unsigned BitCount(std::uint32_t mask);
    static bool PowerOf2(std::uint32_t value);
    static int BitNumber(std::uint32_t po2);
    static std::vector<int> BitMaskToInds(std::uint32_t bitMask);
};

} // namespace Sudoku
