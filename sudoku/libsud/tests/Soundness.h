#pragma once
// Checks the solver against known unique solutions: every action of every
// finding must agree with the solution, in Solve, in repeated SolveStep and
// in the all-results mode that leaves the puzzle unchanged.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "BruteForce.h"
#include "TestUtil.h"

namespace libsud::testing
{

struct SoundnessStats
{
    int puzzles = 0;
    int solved = 0;
    int stuck = 0;
    long findings[15] = {};
};

// The first action of the finding that contradicts the solution, as text;
// empty when the finding is sound.
inline std::string UnsoundAction(const PuzzleSolver::Result& r, const Grid& solution)
{
    for (const Action& a : r.actions)
    {
        if (a.index >= 81)
            return "cell out of range";
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << (solution[a.index] - 1));
        bool ok = true;
        switch (a.type)
        {
        case AType::FILL:
            ok = a.value + 1 == solution[a.index];
            break;
        case AType::EXCLUDE:
            ok = (a.value & bit) == 0;
            break;
        case AType::APPLY:
            ok = (a.value & bit) != 0;
            break;
        }
        if (!ok)
            return r.ToString() + " / " + a.ToString();
    }
    return {};
}

// Every empty cell still has its solution digit as a candidate.
inline bool MasksHoldSolution(const Puzzle& p, const Grid& solution)
{
    for (int i = 0; i < 81; ++i)
    {
        if (p.data[i] != 0)
        {
            if (p.data[i] != solution[i])
                return false;
        }
        else if (!(p.mask[i] & (1u << (solution[i] - 1))))
        {
            return false;
        }
    }
    return true;
}

// Runs every check on one puzzle. allResultsCheck adds, at every step, the
// all-results scan with modify off over every strategy but the singles.
inline void CheckPuzzleSoundness(const GeneratedPuzzle& g, bool allResultsCheck, SoundnessStats& stats)
{
    const std::string label = GridText(g.puzzle);
    Puzzle start;
    for (int i = 0; i < 81; ++i)
        start.data[i] = g.puzzle[i];
    ++stats.puzzles;

    // Solve.
    Puzzle solved = start;
    Puzzle::Rating rating;
    ResultList results;
    const int code = PuzzleSolver::Solve(solved, rating, &results);
    ASSERT_TRUE(code == 1 || code == 2) << label << " code " << code;
    for (const auto& r : results)
    {
        const std::string bad = UnsoundAction(*r, g.solution);
        ASSERT_TRUE(bad.empty()) << label << ": " << bad;
        ++stats.findings[r->strategy];
    }
    ASSERT_TRUE(MasksHoldSolution(solved, g.solution)) << label;
    if (code == 1)
    {
        ++stats.solved;
        ASSERT_EQ(GridText(solved.data), GridText(g.solution)) << label;
    }
    else
    {
        ++stats.stuck;
    }

    // Repeated SolveStep reaches the same end by the same findings.
    Puzzle stepped = start;
    PuzzleSolver::FillPuzzleMask(stepped);
    Puzzle::Rating stepRating;
    std::size_t seen = 0;
    int stepCode = 0;
    Options all = Opts(false, true);
    all.allResults = true;
    Puzzle::StrategyMask noSingles;
    noSingles.Set(0x7FFC);
    all.strategyMask = noSingles;
    for (int step = 0; step < 400 && stepCode == 0; ++step)
    {
        if (allResultsCheck)
        {
            ResultList everything;
            Puzzle::Rating untouched;
            const Puzzle before = stepped;
            PuzzleSolver::SolveStep(stepped, untouched, &everything, &all);
            ASSERT_EQ(stepped.mask, before.mask) << label;
            for (const auto& r : everything)
            {
                const std::string bad = UnsoundAction(*r, g.solution);
                ASSERT_TRUE(bad.empty()) << label << " (all results, step " << step << "): " << bad;
            }
        }
        ResultList one;
        stepCode = PuzzleSolver::SolveStep(stepped, stepRating, &one, nullptr);
        ASSERT_LE(one.size(), 1u);
        for (const auto& r : one)
        {
            ASSERT_LT(seen, results.size()) << label;
            ASSERT_TRUE(r->Equals(*results[seen])) << label << " step " << step;
            ASSERT_EQ(r->actions, results[seen]->actions) << label << " step " << step;
            ++seen;
        }
        ASSERT_TRUE(MasksHoldSolution(stepped, g.solution)) << label << " step " << step;
    }
    ASSERT_EQ(stepCode, code) << label;
    ASSERT_EQ(seen, results.size()) << label;
    ASSERT_EQ(stepped.data, solved.data) << label;
    if (code == 1)
    {
        ASSERT_EQ(stepRating.strategyCounts, rating.strategyCounts) << label;
        ASSERT_EQ(stepRating.strategies, rating.strategies) << label;
    }
}

// Puzzles of mixed difficulty: a random number of givens from 17 to 36
// (minimal puzzles for the low targets), half of them symmetric.
inline GeneratedPuzzle MixedPuzzle(std::mt19937_64& rng)
{
    const int target = 17 + static_cast<int>(rng() % 20);
    const bool symmetric = (rng() & 1u) != 0;
    return GeneratePuzzle(rng, target, symmetric);
}

} // namespace libsud::testing
