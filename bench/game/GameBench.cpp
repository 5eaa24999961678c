// Speed of the in-game board: one GridDataChanged on a loaded grid (most
// of the cost of a tap; target under 0.3 ms), the same reaching the nine
// number-pad items (target under 0.1 ms on top), and the hint search on
// database puzzles of each difficulty, without notes and with every
// candidate noted (target under 5 ms for the slowest).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/Game.h"
#include "foundation/EventNames.h"
#include "game/GridHelpers.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "sudoku/Data/Puzzle.h"

#include "GameBenchKit.h"

using namespace Sudoku;

namespace
{
using Bench::DatabasePuzzle;
using Tests::FollowHint;
using Tests::NoteEveryCandidate;

// An engine with the bus, a profile and a grid loaded with a database game;
// with a pad when asked.
struct Board : Bench::GridBoard
{
    explicit Board(bool withPad) : GridBoard(2, 7)
    {
        PadTemplates::Register(engine);
        if (withPad)
        {
            auto* pad = engine.Instantiate(PadTemplates::kKeyboardTemplate)->GetComponent<NumPad>();
            pad->Init();
            pad->FollowGrid(*grid);
        }
        grid->LoadGame(*game);
        engine.Tick(0.2);
    }
};

void BM_GridDataChanged(benchmark::State& state)
{
    Board board(state.range(0) != 0);
    int frame = 0;
    for (auto _ : state)
    {
        board.grid->GridDataChanged();
        // Let the fades of this change end now and then, as frames would.
        if (++frame % 8 == 0)
        {
            state.PauseTiming();
            board.engine.Tick(0.2);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GridDataChanged)->Arg(0)->Arg(1)->ArgNames({"pad"})->Unit(benchmark::kMicrosecond);

// The moments of a followed solve where the hint needs more than a single
// (the expensive searches), else the start.
std::vector<GridData> HardMoments(int category, bool notes)
{
    std::vector<GridData> out;
    for (std::uint64_t i = 0; i < 8; ++i)
    {
        // The moments come from a player who notes every candidate; the
        // variant without notes searches the same grids with the notes wiped.
        GridData grid(DatabasePuzzle(category, i * 61));
        NoteEveryCandidate(grid);
        for (int guard = 0; guard < 400; ++guard)
        {
            auto hint = GridHelpers::GetNextStrategyResult(grid);
            if (!hint)
                break;
            if (hint->strategy > 1 || out.empty())
                out.push_back(grid);
            FollowHint(grid, *hint);
        }
    }
    if (!notes)
        for (GridData& grid : out)
            for (int c = 0; c < 81; ++c)
                grid[c].SetNotes(0);
    return out;
}

void BM_NextStrategyResult(benchmark::State& state)
{
    const std::vector<GridData> grids = HardMoments(static_cast<int>(state.range(0)), state.range(1) != 0);
    state.counters["moments"] = static_cast<double>(grids.size());
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GridHelpers::GetNextStrategyResult(grids[k++ % grids.size()]));
}
BENCHMARK(BM_NextStrategyResult)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"difficulty", "notes"})
    ->Unit(benchmark::kMicrosecond);
} // namespace
