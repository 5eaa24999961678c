#include "sudoku/PuzzleScore.h"

#include <cmath>

#include "sudoku/Data/Puzzle.h"
#include "sudoku/GridData.h"

namespace Sudoku
{

std::int64_t PuzzleScore::Calculate(const GridData& grid, int category, float timeInSeconds)
{
    const int cat = category < 0 ? 0 : (category > 4 ? 4 : category);
    const float max = MAX_SCORES[static_cast<std::size_t>(cat)];

    int blanks = 0;
    int correct = 0;
    for (int i = 0; i < GridData::TOT; ++i)
    {
        const CellData& cell = grid[i];
        if (!cell.originallyDynamic())
            continue;
        ++blanks;
        if (cell.number() == cell.solution())
            ++correct;
    }

    if (correct < blanks)
    {
        const float share = static_cast<float>(correct) / static_cast<float>(blanks);
        const float part = (max * COMPLETION_PERCENTAGE) * (1.0f - COMPLETION_BONUS_PERCENTAGE);
        const float score = share * part;
        return static_cast<std::int64_t>(score);
    }

    const std::int64_t base = static_cast<std::int64_t>(max * COMPLETION_PERCENTAGE);
    float f = 1.0f - timeInSeconds / MAX_TIME;
    if (!(f > 0.0f))
        f = 0.0f;
    const float p =
        static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(COMPLETION_SCORE_POWER)));
    const float bonus = (max * (1.0f - COMPLETION_PERCENTAGE)) * p;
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
