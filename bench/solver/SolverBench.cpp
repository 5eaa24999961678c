// Speed of the logical solver on fixed puzzles of each difficulty: a full
// Solve, one SolveStep (as a solve and as a hint, which leaves the puzzle
// unchanged), and the worst single step, where every cheaper strategy fails
// before a swordfish or an XYZ-wing is found.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "sudoku/libsud/Output.h"
#include "sudoku/libsud/Puzzle.h"
#include "sudoku/libsud/PuzzleSolver.h"

using libsud::Puzzle;
using libsud::PuzzleSolver;

namespace
{

// Puzzles grouped by the hardest strategy their solve needs.
const std::vector<std::vector<const char*>> kSets = {
    // 0: singles
    {".9.....5..3.495.1..2.8.7...7....91....953.28...27..6.5..56.8.7..8.9..5..9.6..3...",
     "......4.....25...8..3.....931.68....9..43...55.7..9..47.8.9...1.......52.3...4..6",
     "..7..49...21...8..5..98.....5...2.8.4...5...1.3.1...9.....47..2..3...45...46..3.."},
    // 1: subsets (pairs, triples)
    {"1..35..6...89.....73..6......4..2.9.95...61....1...5.......7.5...3..5..2.8.....3.",
     "845.37..2.....43.86..28..4.2......5...1...2...7......3.5..21..61.86.....7..95.134",
     ".63.8...2..5....3.2..7...6..7..2.....8....2.5.5.3....7..94.685....8..1..8...9...."},
    // 2: pointing and block-line reduction
    {".....59..2...84...7.4...5....345..7......6.....27.......1....38.3.269.14.....1...",
     "375...9........75.........47...12....8...9....3...5.61....54.......2.48..5...7..3",
     "5..2..7.........8...7..126.2.3.6.....1..8.3..9..7..5......4...3.7........6.....1."},
    // 3: X-wing, simple colouring, Y-wing
    {"..4.8....8..9754.......17...1....24....854....45....9...25.......1392..6....4.5..",
     "......6..1....4..3.95..8.7....2...16..6......53..1.......8465..4.9.5.......3.....",
     ".2....7.6....47.5...4..2....9.12...4.5.....2.3...85.9....7..9...4.25....2.3....6."},
    // 4: swordfish, XYZ-wing
    {".46.8.5.2..5.7..8....6.43...8.5........2.....4.2.3.9..5.4..3..61.......9..7.6.2..",
     ".1.....9.6.....4.......4..7....46..89...8.5..82.95...643..9..2.2....7....8.3.....",
     "......17....43....67..1.....1.9.6.4...9..48...2.....19...57........4..2.9.5.....8"},
};
const char* kSetNames[] = {"singles", "subsets", "intersections", "xwing_colour_ywing", "swordfish_xyzwing"};

Puzzle Load(const char* text)
{
    Puzzle p;
    for (int i = 0; i < 81; ++i)
        p.data[i] = (text[i] >= '1' && text[i] <= '9') ? static_cast<std::uint8_t>(text[i] - '0') : 0;
    return p;
}

// Every position a solve of each puzzle of the set passes through, from the
// start to the last step.
std::vector<Puzzle> Positions(const std::vector<const char*>& set)
{
    std::vector<Puzzle> positions;
    for (const char* s : set)
    {
        Puzzle p = Load(s);
        PuzzleSolver::FillPuzzleMask(p);
        Puzzle::Rating rating;
        for (int code = 0; code == 0;)
        {
            positions.push_back(p);
            code = PuzzleSolver::SolveStep(p, rating, nullptr);
        }
    }
    return positions;
}

struct Quiet
{
    Quiet() { libsud::SetTraceStream(nullptr); }
};
const Quiet kQuiet;

// A whole solve per iteration, the puzzles in turn; stuck solves are an
// error unless allowed.
void SolveInTurn(benchmark::State& state, const std::vector<Puzzle>& puzzles, bool mayStick)
{
    std::size_t i = 0;
    for (auto _ : state)
    {
        Puzzle p = puzzles[i];
        Puzzle::Rating rating;
        const int code = PuzzleSolver::Solve(p, rating, nullptr);
        benchmark::DoNotOptimize(code);
        if (code != 1 && !mayStick)
            state.SkipWithError("puzzle not solved");
        i = (i + 1) % puzzles.size();
    }
}

void BM_Solve(benchmark::State& state)
{
    const auto& set = kSets[static_cast<std::size_t>(state.range(0))];
    std::vector<Puzzle> puzzles;
    for (const char* s : set)
        puzzles.push_back(Load(s));
    SolveInTurn(state, puzzles, false);
    state.SetLabel(kSetNames[state.range(0)]);
}
BENCHMARK(BM_Solve)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Solve collecting every finding with its actions (what a step listing does).
void BM_SolveWithResults(benchmark::State& state)
{
    const auto& set = kSets[static_cast<std::size_t>(state.range(0))];
    std::vector<Puzzle> puzzles;
    for (const char* s : set)
        puzzles.push_back(Load(s));
    std::size_t i = 0;
    for (auto _ : state)
    {
        Puzzle p = puzzles[i];
        Puzzle::Rating rating;
        PuzzleSolver::ResultList results;
        benchmark::DoNotOptimize(PuzzleSolver::Solve(p, rating, &results));
        i = (i + 1) % puzzles.size();
    }
    state.SetLabel(kSetNames[state.range(0)]);
}
BENCHMARK(BM_SolveWithResults)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The timed loop of the step benchmarks: one SolveStep (modify on) per
// iteration, on a copy of each position in turn.
void StepThrough(benchmark::State& state, const std::vector<Puzzle>& positions)
{
    std::size_t i = 0;
    for (auto _ : state)
    {
        Puzzle p = positions[i];
        Puzzle::Rating rating;
        benchmark::DoNotOptimize(PuzzleSolver::SolveStep(p, rating, nullptr));
        i = (i + 1) % positions.size();
    }
}

// Every step of a solve, one SolveStep per iteration, from each puzzle's
// positions in turn (modify on).
void BM_SolveStep(benchmark::State& state)
{
    std::vector<Puzzle> positions = Positions(kSets[static_cast<std::size_t>(state.range(0))]);
    StepThrough(state, positions);
    state.SetLabel(kSetNames[state.range(0)]);
}
BENCHMARK(BM_SolveStep)->DenseRange(0, 4);

// A hint: one SolveStep with modify off and a result list, on every position.
void BM_HintStep(benchmark::State& state)
{
    std::vector<Puzzle> positions = Positions(kSets[static_cast<std::size_t>(state.range(0))]);
    PuzzleSolver::Options o;
    o.modify = false;
    std::size_t i = 0;
    for (auto _ : state)
    {
        Puzzle::Rating rating;
        PuzzleSolver::ResultList results;
        benchmark::DoNotOptimize(PuzzleSolver::SolveStep(positions[i], rating, &results, &o));
        i = (i + 1) % positions.size();
    }
    state.SetLabel(kSetNames[state.range(0)]);
}
BENCHMARK(BM_HintStep)->DenseRange(0, 4);

// The costliest steps: positions where the step is a swordfish or an
// XYZ-wing, so all thirteen cheaper strategies scan and fail first.
void BM_SolveStepHardest(benchmark::State& state)
{
    std::vector<Puzzle> positions;
    for (const char* s : kSets[4])
    {
        Puzzle p = Load(s);
        PuzzleSolver::FillPuzzleMask(p);
        Puzzle::Rating rating;
        for (int code = 0; code == 0;)
        {
            Puzzle before = p;
            PuzzleSolver::ResultList one;
            code = PuzzleSolver::SolveStep(p, rating, &one);
            if (!one.empty() && one[0]->strategy >= 13)
                positions.push_back(before);
        }
    }
    if (positions.empty())
    {
        state.SkipWithError("no hard position");
        return;
    }
    StepThrough(state, positions);
    state.SetLabel(std::to_string(positions.size()) + " positions");
}
BENCHMARK(BM_SolveStepHardest);

// The solver's golden corpus: 320 puzzles of every difficulty, stuck ones
// included.
std::vector<Puzzle> Corpus()
{
    std::vector<Puzzle> puzzles;
    std::ifstream in(std::string(LANDORA_SOURCE_DIR) + "/sudoku/libsud/tests/golden/solves.txt");
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 81 && line[0] != '#')
            puzzles.push_back(Load(line.c_str()));
    return puzzles;
}

// A whole solve over the corpus, one puzzle per iteration in turn.
void BM_SolveCorpus(benchmark::State& state)
{
    const std::vector<Puzzle> puzzles = Corpus();
    if (puzzles.empty())
    {
        state.SkipWithError("no corpus");
        return;
    }
    SolveInTurn(state, puzzles, true);
    state.SetLabel(std::to_string(puzzles.size()) + " puzzles");
}
BENCHMARK(BM_SolveCorpus)->Unit(benchmark::kMicrosecond);

// The same corpus, every puzzle once per iteration, each solve timed on its
// own: the counters give the median, the 90th percentile and the slowest of
// the puzzles' mean times (the time above is that of all the puzzles).
void BM_SolveCorpusSpread(benchmark::State& state)
{
    const std::vector<Puzzle> puzzles = Corpus();
    if (puzzles.empty())
    {
        state.SkipWithError("no corpus");
        return;
    }
    std::vector<double> total(puzzles.size(), 0.0);
    for (auto _ : state)
        for (std::size_t i = 0; i < puzzles.size(); ++i)
        {
            Puzzle p = puzzles[i];
            Puzzle::Rating rating;
            const auto start = std::chrono::steady_clock::now();
            const int code = PuzzleSolver::Solve(p, rating, nullptr);
            benchmark::DoNotOptimize(code);
            total[i] +=
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
    const double runs = static_cast<double>(state.iterations());
    for (double& t : total)
        t /= runs;
    std::sort(total.begin(), total.end());
    auto at = [&](double q)
    { return total[static_cast<std::size_t>(q * static_cast<double>(total.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
    state.counters["max_us"] = total.back();
    state.SetLabel(std::to_string(puzzles.size()) + " puzzles");
}
BENCHMARK(BM_SolveCorpusSpread)->Unit(benchmark::kMillisecond);

void BM_FillPuzzleMask(benchmark::State& state)
{
    Puzzle p = Load(kSets[4][0]);
    for (auto _ : state)
    {
        PuzzleSolver::FillPuzzleMask(p);
        benchmark::DoNotOptimize(p.mask);
    }
}
BENCHMARK(BM_FillPuzzleMask);

} // namespace
