/*
 * Answers level and experience questions from one table of runs, built from RawSpan when first
 * needed. The table ascends by first level and by start experience alike, so both lookups
 * binary-search it and finish with plain arithmetic inside the run found.
 * ExperienceNeededForLevelup clamps its level and computes the span directly, without the table.
 */
#include "board/LevelCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Sudoku::LevelCurve
{

namespace
{

// The level must be at least 1: the logarithm of 0 is minus infinity, which has no int value.
int RawSpan(int level)
{
    return static_cast<int>(
               std::nearbyint(std::log10(static_cast<float>(level)) * static_cast<float>(kBaseConstant))) +
           kInitialValue;
}

// Levels first to last share one span; first starts at start.
struct Run
{
    int first = 1;
    int last = 1;
    int span = kInitialValue;
    std::int64_t start = 0;
};

const std::vector<Run>& Runs()
{
    static const std::vector<Run> s_Runs = []
    {
        std::vector<Run> runs;
        std::int64_t start = 0;
        int level = kStartLevel;
        while (level <= kMaxLevel)
        {
            const int span = RawSpan(level);
            // The last level with this span: the span never falls as the
            // level rises.
            int lo = level, hi = kMaxLevel;
            while (lo < hi)
            {
                // Rounds up so that lo = mid always advances; rounded down, lo and hi one apart
                // would loop forever.
                const int mid = lo + (hi - lo + 1) / 2;
                if (RawSpan(mid) == span)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            runs.push_back({level, lo, span, start});
            start += static_cast<std::int64_t>(lo - level + 1) * span;
            level = lo + 1;
        }
        return runs;
    }();
    return s_Runs;
}

const Run& RunOfLevel(int level)
{
    // upper_bound finds the first run beginning after the level, so the one before holds it. A
    // level below 1 would step in front of the table.
    const auto& runs = Runs();
    auto it = std::upper_bound(runs.begin(), runs.end(), level,
                               [](int l, const Run& run) { return l < run.first; });
    return *(it - 1);
}

} // namespace

int ExperienceNeededForLevelup(int level)
{
    return RawSpan(std::clamp(level, kStartLevel, kMaxLevel));
}

std::int64_t TotalExperienceNeededForLevel(int level)
{
    if (level <= kStartLevel)
        return 0;
    level = std::min(level, kMaxLevel);
    const Run& run = RunOfLevel(level);
    return run.start + static_cast<std::int64_t>(level - run.first) * run.span;
}

int LevelFromTotalExperience(std::int64_t experience, std::int64_t& remain)
{
    // No run starts at or below a negative total, so it must not reach the search.
    if (experience < 0)
    {
        remain = experience;
        return kStartLevel;
    }
    const auto& runs = Runs();
    auto it = std::upper_bound(runs.begin(), runs.end(), experience,
                               [](std::int64_t e, const Run& run) { return e < run.start; });
    const Run& run = *(it - 1);
    const std::int64_t inRun = experience - run.start;
    const std::int64_t steps = inRun / run.span;
    if (steps > run.last - run.first)
    {
        // Only the last run reaches past its levels: the cap.
        remain = std::min<std::int64_t>(inRun - static_cast<std::int64_t>(run.last - run.first) * run.span,
                                        run.span - 1);
        return run.last;
    }
    // For 19600 the run is levels 99 to 101, start 19315, span 240: 285 into it, so one step,
    // level 100, rest 45.
    remain = inRun % run.span;
    return run.first + static_cast<int>(steps);
}

} // namespace Sudoku::LevelCurve
