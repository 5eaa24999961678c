#pragma once
// The level curve: how much experience each level takes.
//
// The span of level L (the experience from the start of L to the start of
// L + 1) is the nearest integer to log10(L) * 100, computed in single
// precision with ties to the even neighbour, plus 40. Level 1 starts at 0;
// the start of L is the sum of the spans of levels 1 to L - 1.
//
//   level  1   2   3   4   5   6   7   8   9  10 ...  100   1000
//   starts 0  40 110 198 298 408 526 651 781 916 ... 19555 296420
//   span  40  70  88 100 110 118 125 130 135 140 ...  240    340
//
// Experience comes from the backend, so any 64-bit value is answered, in
// logarithmic time: the curve is held as runs of levels with one span, built
// once on first use. Levels stop at kMaxLevel (its start, 596,571,203, fits
// 32 bits); more experience stays at that level with the rest held just
// below its span. Negative experience is level 1 with that negative rest.

#include <cstdint>

namespace Sudoku::LevelCurve
{

inline constexpr int kInitialValue = 40;
inline constexpr int kBaseConstant = 100;
inline constexpr int kStartLevel = 1;
inline constexpr int kMaxLevel = 1'000'000;

// The span of the level (levels below 1 count as 1, above kMaxLevel as
// kMaxLevel).
int ExperienceNeededForLevelup(int level);

// The experience at which the level starts (0 for level 1 or less).
std::int64_t TotalExperienceNeededForLevel(int level);

// The level of an experience total; the rest inside that level goes to
// remain.
int LevelFromTotalExperience(std::int64_t experience, std::int64_t& remain);

} // namespace Sudoku::LevelCurve
