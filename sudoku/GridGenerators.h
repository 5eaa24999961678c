#pragma once
// Makes Sudoku puzzles from scratch: a random full solution grid (by
// transforming a fixed base grid, or by a randomised backtracking fill),
// then givens removed in point-symmetric pairs for as long as the puzzle
// keeps a unique solution and grows harder by the generator's own solution
// counter. The app draws its puzzles from the packaged database; this is
// what the database builder uses to make them.
//
// A grid is 81 ints in cell order (9 * row + column), 0 empty, 1 to 9 a
// digit; a digit set has bit n - 1 for digit n.
//
// Every random choice is a uniform integer range [min, max): from the
// platform's process-wide source, or, on the calling thread while a
// ScopedRandom lives, from the generator it names (several threads can then
// each make puzzles from their own seeded generator).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Random.h"

namespace Sudoku
{

class GridGenerators
{
  public:
    static constexpr int kOrder = 3;
    static constexpr int kDim = 9;
    static constexpr int kNumGridCells = 81;
    static constexpr unsigned kFullSet = 0x1FF;
    static constexpr const char* kLogChannel = "GridGenerator";

    using Grid = std::array<int, kNumGridCells>;
    using Grid9 = std::array<std::array<int, kDim>, kDim>; // [row][column]
    using Candidates = std::array<unsigned, kNumGridCells>;
    using SolutionGenerator = std::function<Grid()>;
    using GridTransformer = std::function<Grid9(const Grid9&)>;

    struct SolveContext
    {
        Grid grid{};
        int count = 0;
        Grid* solution = nullptr;
        int score = 0;
    };

    struct PuzzleOptions
    {
        PuzzleOptions() = default;
        PuzzleOptions(int difficulty_, int solutionGenerator, int maxDifficulty_, int maxIterations_)
            : difficulty(difficulty_), maxIterations(maxIterations_), maxDifficulty(maxDifficulty_),
              gridGenerator(solutionGenerator)
        {
        }
        int difficulty = -1;
        int maxIterations = 0;
        int maxDifficulty = 0;
        int gridGenerator = 0;
    };

    // While alive, the calling thread's random choices come from rng.
    class ScopedRandom
    {
      public:
        explicit ScopedRandom(Platform::Random& rng);
        ~ScopedRandom();
        ScopedRandom(const ScopedRandom&) = delete;
        ScopedRandom& operator=(const ScopedRandom&) = delete;

      private:
        Platform::Random* m_Previous;
    };

    // --- Entry points -----------------------------------------------------

    // A full solution grid from generator 0 (transform-based) or 1
    // (backtracking); any other number is an out-of-range error.
    static Grid GenerateGrid(int generator);
    // A puzzle in signed form (+n a given, -n a blank whose solution is n) and
    // its difficulty score. Timed with the "Generate Puzzle" stopwatch.
    static int GeneratePuzzle(const PuzzleOptions& options, Grid& puzzle);
    // The backtracking generator's body; always a full valid grid (a fill
    // that dead-ends is started again).
    static Grid RandomSolution();
    // Solution count minus one (0 unique, 1 two or more, -1 none or a grid
    // that repeats a digit) and the difficulty score (-1 for a repeat). The
    // first solution goes to solution when given.
    static int Solve(const Grid& grid, Grid* solution, int& diff);
    // Empties (and restores) symmetric pairs of cells while the puzzle stays
    // unique and grows harder; returns the best difficulty reached.
    static int harden_puzzle(const Grid& solution, Grid& puzzle, int maxIterations, int maxDifficulty,
                             int difficulty);
    // The unit digit with the fewest places over the 27 units (-1 when no
    // unit misses a digit); its cells go to set, the digit to value.
    static int sofa(const Grid& grid, const Candidates& candidates, std::vector<int>& set, int& value);

    // The solution digits of a grid with blanks marked by sign: +n where the
    // puzzle still holds its digit, -n where it was emptied.
    static Grid ToSignedPuzzle(const Grid& solution, const Grid& puzzle);

    // --- Helpers ----------------------------------------------------------

    static Grid9 Copy(const Grid9& grid) { return grid; }
    template <class T, std::size_t N> static std::array<T, N> Copy(const std::array<T, N>& a) { return a; }
    static int Count(unsigned set);
    static int Flag(int digit) { return 1 << (digit - 1); }
    static unsigned Flag(unsigned digit) { return 1u << (digit - 1u); }
    // A digit drawn uniformly from the set; 0 for an empty set.
    static int PickValue(unsigned set);
    // The empty cell with the fewest candidates (first on a tie); -1 when full.
    static int CellWithLeastCandidates(const Grid& grid, const Candidates& candidates);
    // Removes v from column x, row y and the block of (x, y), the cell (x, y)
    // keeping its own set.
    static void EliminateCandidates(Candidates& candidates, int x, int y, int v);
    static void FillCandidates(const Grid& grid, Candidates& candidates);
    // -1 when a filled cell's digit is missing from its own candidates.
    static int Check(const Grid& grid, const Candidates& candidates);
    // Fills the empty cells by randomised backtracking: 0 when the grid is
    // complete, -1 (the grid as it was) when no completion exists.
    static int FillRemaining(Grid& grid, const Candidates& candidates);

    // The transform-based generator and its moves.
    static const Grid9& BaseGrid();
    static Grid TransformBasedSolution();
    static Grid BacktrackingBasedSolution() { return RandomSolution(); }
    static const std::vector<SolutionGenerator>& SolutionGenerators();
    static const std::vector<GridTransformer>& GridTransformers();
    static Grid9 TransformSwapRows(const Grid9& g);
    static Grid9 TransformSwapBlockRows(const Grid9& g);
    static Grid9 TransformSwapColumns(const Grid9& g);
    static Grid9 TransformSwapBlockColumns(const Grid9& g);
    static Grid9 TransformMirror(const Grid9& g);
    static Grid9 TransformTranspose(const Grid9& g);
    static Grid9 SwapRows(const Grid9& g, int a, int b);
    static Grid9 SwapBlockRows(const Grid9& g, int a, int b);
    static Grid9 SwapColumns(const Grid9& g, int a, int b);
    static Grid9 SwapBlockColumns(const Grid9& g, int a, int b);
    static Grid9 Mirror(const Grid9& g, int axis);
    static Grid9 Transpose(const Grid9& g, int diagonal);

    // Diagnostics on channel "GridGenerator".
    static void PrintGrid(const Grid9& grid);
    static void PrintGrid(const Grid& grid);
    static int TestGridGenerators(int iterations);

    // The random range every choice goes through: [minInclusive, maxExclusive).
    static int Range(int minInclusive, int maxExclusive);

  private:
    static void FillBlock0(Grid& grid);
    static void FillBlock1(Grid& grid);
    static void FillBlock2(Grid& grid);
    static void FillColumn0(Grid& grid);
    static void SolveRecursive(SolveContext& context, const Candidates& candidates, int d);
};

} // namespace Sudoku
