// The solver against brute-force solutions on a few hundred generated
// puzzles (the large run lives in its own labelled test).

#include "Soundness.h"

using namespace libsud;
using namespace libsud::testing;

TEST(Soundness, GeneratedPuzzlesAreSolvedSoundly)
{
    TraceSilence silence;
    std::mt19937_64 rng(20240611);
    SoundnessStats stats;
    for (int i = 0; i < 200; ++i)
    {
        const GeneratedPuzzle g = MixedPuzzle(rng);
        ASSERT_EQ(CountSolutions(g.puzzle, 2), 1);
        CheckPuzzleSoundness(g, true, stats);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(stats.solved, 100);
    EXPECT_GT(stats.findings[0], 0);
    EXPECT_GT(stats.findings[2], 0); // some puzzles need subsets
}

TEST(Soundness, PublishedPuzzles)
{
    TraceSilence silence;
    const char* puzzles[] = {
        "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79",
        "2957..86..3186592.8.6........7.5...6...387...5...167.....5..1.9.2.6..35..54..8672",
        // A hard one: the strategies stop, soundly.
        "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..",
    };
    SoundnessStats stats;
    for (const char* text : puzzles)
    {
        GeneratedPuzzle g;
        g.puzzle = ParseGrid(text);
        ASSERT_EQ(CountSolutions(g.puzzle, 2, &g.solution), 1) << text;
        CheckPuzzleSoundness(g, true, stats);
    }
    EXPECT_GE(stats.solved, 1);
    EXPECT_GE(stats.stuck, 1);
}
