// Speed of the help on the grid: keeping a shown step fresh after a move on
// an Extreme position (one hint search while a step is shown; target under
// 1 ms) and filling every cell's notes with its candidates (target under
// 1 ms).

#include <benchmark/benchmark.h>

#include <memory>

#include "data/Game.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/school/GridHelp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "sudoku/Data/Puzzle.h"

#include "GameBenchKit.h"

using namespace Sudoku;

namespace
{
constexpr int kExtreme = 4;

struct Board : Bench::GridBoard
{
    Board() : GridBoard(kExtreme, 3)
    {
        grid->LoadGame(*game);
        help.Bind(grid, game, HintModifiers::DEFAULTS);
        engine.Tick(0.2);
    }

    GridHelp help;
};

void BM_ReviewTrackedFocus(benchmark::State& state)
{
    Board board;
    board.help.AutoFillNotes();
    board.help.PerformHintFocus();
    if (board.help.trackedFocus().empty())
    {
        state.SkipWithError("no step to keep fresh");
        return;
    }
    for (auto _ : state)
        board.help.ReviewTrackedFocus();
}
BENCHMARK(BM_ReviewTrackedFocus)->Unit(benchmark::kMicrosecond);

void BM_AutoFillNotes(benchmark::State& state)
{
    Board board;
    int frame = 0;
    for (auto _ : state)
    {
        board.help.AutoFillNotes();
        if (++frame % 8 == 0)
        {
            state.PauseTiming();
            board.engine.Tick(0.2);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AutoFillNotes)->Unit(benchmark::kMicrosecond);
} // namespace
