/*
 * Scores a grid by counting its originally blank cells and how many hold their solution, then
 * takes either the partial or the complete formula. The stored-game overload rebuilds the grid,
 * restores the save and passes it on.
 */
#include "sudoku/PuzzleScore.h"

#include <cmath>

#include "sudoku/Data/Puzzle.h"
#include "sudoku/GridData.h"

namespace Sudoku
{

std::int64_t PuzzleScore::Calculate(const GridData& grid, int category, float timeInSeconds)
{
    const int cat = category < 0 ? 0 : (category > 4 ? 4 : category);
    const float max = kMaxScores[static_cast<std::size_t>(cat)];

    int blanks = 0;
    int correct = 0;
    for (int i = 0; i < GridData::kTot; ++i)
    {
        const CellData& cell = grid[i];
        if (!cell.originallyDynamic())
            continue;
        ++blanks;
        if (cell.number() == cell.solution())
            ++correct;
    }

    // Half the blanks in category 2 give 0.5 * 60000 * 0.4 * 0.75 = 9000; time plays no part. A
    // grid without blanks skips this branch, which avoids dividing by zero.
    if (correct < blanks)
    {
        const float share = static_cast<float>(correct) / static_cast<float>(blanks);
        const float part = (max * kCompletionPercentage) * (1.0f - kCompletionBonusPercentage);
        const float score = share * part;
        return static_cast<std::int64_t>(score);
    }

    const std::int64_t base = static_cast<std::int64_t>(max * kCompletionPercentage);
    float f = 1.0f - timeInSeconds / kMaxTime;
    // The negated test also catches NaN. In category 2, 3600 seconds leave f = 0.5 and p = 1/32,
    // so the score is 24000 + 1125 = 25125.
    if (!(f > 0.0f))
        f = 0.0f;
    const float p =
        static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(kCompletionScorePower)));
    const float bonus = (max * (1.0f - kCompletionPercentage)) * p;
    return base + static_cast<std::int64_t>(bonus);
}

std::int64_t PuzzleScore::Calculate(const Data::Puzzle& puzzle, std::span<const std::int8_t> savedGrid,
                                    std::span<const std::uint16_t> savedNotes,
                                    std::int64_t elapsedMilliseconds)
{
    GridData grid(puzzle);
    grid.LoadSave(savedGrid, savedNotes);
    const double seconds = static_cast<double>(elapsedMilliseconds) / 1000.0;
    return Calculate(grid, puzzle.difficulty(), static_cast<float>(seconds));
}

} // namespace Sudoku
