#pragma once
// A plain backtracking solver and a seeded puzzle generator, independent of
// the logical solver, used to check that solver against known solutions.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace libsud::testing
{

using Grid = std::array<std::uint8_t, 81>;

// Counts the solutions of the grid (0 for empty cells) up to limit; the first
// one found is stored in solution when given. forbidCell/forbidDigit, when
// set, excludes that digit from that empty cell.
int CountSolutions(const Grid& grid, int limit, Grid* solution = nullptr, int forbidCell = -1,
                   int forbidDigit = 0);

// A random complete valid grid.
Grid RandomSolution(std::mt19937_64& rng);

struct GeneratedPuzzle
{
    Grid puzzle{};
    Grid solution{};
};

// A puzzle with a unique solution: cells of a random solution are emptied in
// random order (in symmetric pairs when symmetric) while the solution stays
// unique, until at most targetGivens remain or no cell can go.
GeneratedPuzzle GeneratePuzzle(std::mt19937_64& rng, int targetGivens, bool symmetric);

// 81 characters, '.' or '0' for an empty cell.
Grid ParseGrid(const std::string& text);
std::string GridText(const Grid& grid);

} // namespace libsud::testing
