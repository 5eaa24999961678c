#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/Random.h"
#include "sudoku/GridGenerators.h"
#include "sudoku/tests/GeneratorTestSupport.h"

namespace Sudoku::Tests
{
namespace
{

using G = GridGenerators;
using Grid = G::Grid;

constexpr const char* kSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

Grid FromText(const std::string& text)
{
    Grid g{};
    for (std::size_t i = 0; i < 81; ++i)
        g[i] = text[i] >= '1' && text[i] <= '9' ? text[i] - '0' : 0;
    return g;
}

TEST(GridGenerators, BaseGridFollowsItsFormula)
{
    const G::Grid9& base = G::BaseGrid();
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(base[0][static_cast<std::size_t>(c)], c + 1);
    EXPECT_EQ(base[1][0], 4);
    EXPECT_EQ(base[2][0], 7);
    EXPECT_EQ(base[3][0], 2);
    Grid flat{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            flat[static_cast<std::size_t>(9 * r + c)] =
                base[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    EXPECT_TRUE(IsValidSolution(flat));
}

TEST(GridGenerators, BothGeneratorsGiveFullValidGridsOverManySeeds)
{
    for (int generator = 0; generator < 2; ++generator)
    {
        std::set<Grid> distinct;
        for (int seed = 0; seed < 150; ++seed)
        {
            Platform::Random rng(seed);
            G::ScopedRandom scope(rng);
            const Grid g = G::GenerateGrid(generator);
            ASSERT_TRUE(IsValidSolution(g)) << "generator " << generator << " seed " << seed;
            distinct.insert(g);
        }
        EXPECT_GT(distinct.size(), 140u) << "generator " << generator << " draws different grids";
    }
    EXPECT_THROW(G::GenerateGrid(2), std::out_of_range);
}

TEST(GridGenerators, EveryTransformKeepsAGridValid)
{
    Platform::Random rng(5);
    G::ScopedRandom scope(rng);
    for (const auto& transform : G::GridTransformers())
        for (int n = 0; n < 20; ++n)
        {
            const G::Grid9 out = transform(G::BaseGrid());
            Grid flat{};
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 9; ++c)
                    flat[static_cast<std::size_t>(9 * r + c)] =
                        out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            ASSERT_TRUE(IsValidSolution(flat));
        }
}

TEST(GridGenerators, SolveCountsSolutions)
{
    struct Case
    {
        const char* name;
        std::string grid;
        int answer;
        int diff; // -2: not checked
    };
    std::string rowRepeat = kSolution;
    rowRepeat[1] = '5'; // two 5s in row 0
    std::string deadCell(81, '.');
    // Cell 8 sees 1 to 8 in its row and 9 in its column: no candidate left.
    for (int c = 0; c < 8; ++c)
        deadCell[static_cast<std::size_t>(c)] = static_cast<char>('1' + c);
    deadCell[17] = '9';
    std::string oneBlank = kSolution;
    oneBlank[40] = '.';
    const std::vector<Case> cases = {
        {"full valid grid", kSolution, 0, 0},
        {"repeated digit in a row", rowRepeat, -1, -1},
        {"empty grid", std::string(81, '.'), 1, -2},
        {"no candidate for a cell", deadCell, -1, -2},
        {"one blank", oneBlank, 0, 1},
    };
    for (const Case& k : cases)
    {
        int diff = 12345;
        Grid solution{};
        EXPECT_EQ(G::Solve(FromText(k.grid), &solution, diff), k.answer) << k.name;
        if (k.diff != -2)
        {
            EXPECT_EQ(diff, k.diff) << k.name;
        }
        if (k.answer == 0)
        {
            EXPECT_EQ(solution, FromText(kSolution)) << k.name;
        }
    }
    Grid bad = FromText(kSolution);
    bad[3] = -4;
    int diff = 0;
    EXPECT_EQ(G::Solve(bad, nullptr, diff), -1) << "a value outside 0 to 9 is refused";
    EXPECT_EQ(diff, -1);
}

TEST(GridGenerators, FillRemainingReportsAGridWithoutCompletionAndLeavesIt)
{
    std::string text(81, '.');
    for (int c = 0; c < 8; ++c)
        text[static_cast<std::size_t>(c)] = static_cast<char>('1' + c);
    text[17] = '9';
    Grid grid = FromText(text);
    const Grid before = grid;
    G::Candidates candidates{};
    G::FillCandidates(grid, candidates);
    EXPECT_EQ(G::FillRemaining(grid, candidates), -1);
    EXPECT_EQ(grid, before);

    Grid empty{};
    G::FillCandidates(empty, candidates);
    Platform::Random rng(9);
    G::ScopedRandom scope(rng);
    EXPECT_EQ(G::FillRemaining(empty, candidates), 0);
    EXPECT_TRUE(IsValidSolution(empty));
}

TEST(GridGenerators, PickValueDrawsOnlyAndEveryMemberOfTheSet)
{
    Platform::Random rng(2);
    G::ScopedRandom scope(rng);
    EXPECT_EQ(G::PickValue(0), 0);
    const unsigned set = G::Flag(2u) | G::Flag(5u) | G::Flag(9u);
    std::set<int> seen;
    for (int n = 0; n < 200; ++n)
    {
        const int v = G::PickValue(set);
        ASSERT_TRUE(v == 2 || v == 5 || v == 9) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(GridGenerators, GeneratedPuzzlesAreUniqueSymmetricAndSignedBySolution)
{
    Platform::LogCapture log; // the stopwatch lines
    for (int seed = 0; seed < 25; ++seed)
    {
        Platform::Random rng(1000 + seed);
        G::ScopedRandom scope(rng);
        Grid puzzle{};
        const G::PuzzleOptions options(-1, seed % 2, 0, 4);
        const int difficulty = G::GeneratePuzzle(options, puzzle);
        Grid givens{}, solution{};
        for (std::size_t i = 0; i < 81; ++i)
        {
            ASSERT_TRUE(puzzle[i] != 0 && puzzle[i] >= -9 && puzzle[i] <= 9) << "seed " << seed;
            givens[i] = puzzle[i] > 0 ? puzzle[i] : 0;
            solution[i] = puzzle[i] > 0 ? puzzle[i] : -puzzle[i];
            ASSERT_EQ(puzzle[i] > 0, puzzle[80 - i] > 0) << "givens come in point-symmetric pairs";
        }
        ASSERT_TRUE(IsValidSolution(solution));
        int diff = 0;
        Grid found{};
        ASSERT_EQ(G::Solve(givens, &found, diff), 0) << "unique, seed " << seed;
        EXPECT_EQ(found, solution);
        EXPECT_EQ(diff, difficulty) << "the answer is the puzzle's own difficulty";
        EXPECT_GT(difficulty, 0);
    }
}

TEST(GridGenerators, HardeningKeepsTheHardestOrStopsAtTheTarget)
{
    Platform::Random gridRng(77);
    Grid solution{};
    {
        G::ScopedRandom scope(gridRng);
        solution = G::GenerateGrid(1);
    }
    // No iterations: the difficulty of the puzzle as given.
    Grid same = solution;
    EXPECT_EQ(G::harden_puzzle(solution, same, 0, 0, -1), 0);
    EXPECT_EQ(same, solution);

    // No target, no cap: every iteration runs and the hardest unique
    // puzzle found is kept.
    Platform::Random a(3);
    Grid full = solution;
    int fullDiff = 0;
    {
        G::ScopedRandom scope(a);
        fullDiff = G::harden_puzzle(solution, full, 12, 0, -1);
    }
    int diff = 0;
    ASSERT_EQ(G::Solve(full, nullptr, diff), 0);
    EXPECT_EQ(diff, fullDiff);
    // The first six iterations draw the same; running on can only make it
    // harder.
    Platform::Random six(3);
    Grid shorter = solution;
    int shorterDiff = 0;
    {
        G::ScopedRandom scope(six);
        shorterDiff = G::harden_puzzle(solution, shorter, 6, 0, -1);
    }
    EXPECT_LE(shorterDiff, fullDiff);
    EXPECT_GT(shorterDiff, 0);

    // A target below that is reached early, with the same draws up to there.
    const int target = fullDiff / 2;
    Platform::Random c(3);
    Grid early = solution;
    int earlyDiff = 0;
    {
        G::ScopedRandom scope(c);
        earlyDiff = G::harden_puzzle(solution, early, 12, 0, target);
    }
    EXPECT_GE(earlyDiff, target);
    EXPECT_LE(earlyDiff, fullDiff);
    ASSERT_EQ(G::Solve(early, nullptr, diff), 0);
    EXPECT_EQ(diff, earlyDiff);

    // With a target, a cap keeps every accepted step at or under it (without
    // a target the cap is not looked at).
    Platform::Random d(3);
    Grid capped = solution;
    int cappedDiff = 0;
    {
        G::ScopedRandom scope(d);
        cappedDiff = G::harden_puzzle(solution, capped, 12, target, 1000000);
    }
    EXPECT_LE(cappedDiff, target);
    EXPECT_GT(cappedDiff, 0);
}

TEST(GridGenerators, ScopedRandomMakesGenerationRepeatable)
{
    Platform::LogCapture log;
    auto make = [](std::int64_t seed)
    {
        Platform::Random rng(seed);
        G::ScopedRandom scope(rng);
        Grid puzzle{};
        G::GeneratePuzzle(G::PuzzleOptions(-1, 1, 0, 3), puzzle);
        return puzzle;
    };
    EXPECT_EQ(make(11), make(11));
    EXPECT_NE(make(11), make(12));
}

} // namespace
} // namespace Sudoku::Tests
