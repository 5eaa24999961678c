#pragma once
// The score of a played grid: up to 30 % of the category's maximum for the
// share of blank cells filled correctly; a complete grid earns 40 % plus a
// time bonus of up to 60 % that falls with the fifth power of the time left
// out of two hours. Computed in single precision, every conversion to the
// result truncating toward zero.

#include <array>
#include <cstdint>
#include <span>

namespace Sudoku
{

class GridData;

namespace Data
{
class Puzzle;
}

class PuzzleScore
{
  public:
    static constexpr std::array<float, 5> kMaxScores = {20000.0f, 40000.0f, 60000.0f, 80000.0f, 100000.0f};
    static constexpr float kCompletionPercentage = 0.4f;
    static constexpr float kMaxTime = 7200.0f;
    static constexpr float kCompletionScorePower = 5.0f;
    static constexpr float kCompletionBonusPercentage = 0.25f;

    static const std::array<float, 5>& MaxScores() { return kMaxScores; }

    // The category is clamped to 0 to 4.
    static std::int64_t Calculate(const GridData& grid, int category, float timeInSeconds);

    // The score of a stored game: a grid built from its puzzle with the
    // game's saved grid arrays restored, the puzzle's difficulty as the
    // category, the elapsed game time (milliseconds) in seconds.
    static std::int64_t Calculate(const Data::Puzzle& puzzle, std::span<const std::int8_t> savedGrid,
                                  std::span<const std::uint16_t> savedNotes,
                                  std::int64_t elapsedMilliseconds);
};

} // namespace Sudoku
