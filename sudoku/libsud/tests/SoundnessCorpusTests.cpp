// The solver against brute-force solutions on 10,000 generated puzzles of
// mixed difficulty, in ten shards of 1,000 with fixed seeds. Every finding
// of Solve and of repeated SolveStep must agree with the unique solution, a
// solved puzzle must be that solution, and on every other puzzle the
// all-results scan (modify off) must agree at every step too.

#include "Soundness.h"

using namespace libsud;
using namespace libsud::testing;

class SoundnessCorpus : public ::testing::TestWithParam<int>
{
};

TEST_P(SoundnessCorpus, EveryStepAgreesWithTheSolution)
{
    TraceSilence silence;
    const int shard = GetParam();
    std::mt19937_64 rng(0x5EED0000u + static_cast<unsigned>(shard));
    SoundnessStats stats;
    for (int i = 0; i < 1000; ++i)
    {
        const GeneratedPuzzle g = MixedPuzzle(rng);
        CheckPuzzleSoundness(g, i % 2 == 0, stats);
        if (HasFatalFailure())
            return;
    }
    // The mix reaches beyond the singles.
    EXPECT_GT(stats.solved, 700);
    EXPECT_GT(stats.stuck, 0);
    for (int id : {2, 8, 11, 12})
        EXPECT_GT(stats.findings[id], 0) << "strategy " << id;
    std::string used;
    for (int id = 0; id < 15; ++id)
        used += " " + std::to_string(stats.findings[id]);
    RecordProperty("findings", used);
    RecordProperty("solved", stats.solved);
}

INSTANTIATE_TEST_SUITE_P(Shards, SoundnessCorpus, ::testing::Range(0, 10));
