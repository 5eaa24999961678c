// Speed of the puzzle database builder: a build of 100 records per category
// from the packaged seed, on one thread and on eight, reported as records
// found per second in each category (the walks' records counted) and the
// thread time of each stage (hardening, grading, walking) per attempt.

#include <benchmark/benchmark.h>

#include <string>

#include "PuzzleDbTool.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/Output.h"

namespace
{

namespace Tool = Sudoku::PuzzleDbTool;

void BM_BuildDatabase(benchmark::State& state)
{
    std::ostream* previous = libsud::SetTraceStream(nullptr);
    Sudoku::PuzzleGenerator::Init();
    const auto mask = Sudoku::PuzzleGenerator::GeneratorStrategyMask();
    Tool::BuildOptions options;
    options.perCategory = 100;
    options.threads = static_cast<int>(state.range(0));
    Tool::BuildStats stats;
    for (auto _ : state)
        benchmark::DoNotOptimize(Tool::Build(options, mask, &stats, nullptr));
    libsud::SetTraceStream(previous);
    for (int k = 0; k < Tool::kNumCategories; ++k)
        state.counters["cat" + std::to_string(k) + "_per_s"] =
            static_cast<double>(stats.categories[static_cast<std::size_t>(k)].found) / stats.seconds;
    const double attempts = static_cast<double>(stats.attempts);
    state.counters["attempts"] = attempts;
    state.counters["harden_ms"] = 1000.0 * stats.hardeningSeconds / attempts;
    state.counters["grade_ms"] = 1000.0 * stats.gradingSeconds / attempts;
    state.counters["walk_ms"] = 1000.0 * stats.walkingSeconds / attempts;
}
BENCHMARK(BM_BuildDatabase)->Arg(1)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
