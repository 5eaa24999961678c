// Speed of one tap through the game controller on a loaded Extreme puzzle:
// a cell tap with a digit selected (validation, the value written, the grid
// refreshed and the pad recounted, the finish test, the selection review),
// alternately setting and erasing the digit. The digit or eraser selection
// and the clock stepped past the fades stay outside the timing. Target
// under 1 ms; the run fails when the tween pool overflows. Beside it the
// model's share of a tap: the play session's move (the digit written, every
// notes mask kept for its undo, the finish test) and its undo, without an
// engine.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PadToggles.h"
#include "game/PlaySession.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Files.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/PuzzleGenerator.h"

#include "GameBenchKit.h"

using namespace Sudoku;

namespace
{
Data::Puzzle ExtremePuzzle()
{
    return Bench::DatabasePuzzle(PuzzleGenerator::EXTREME, 3);
}

using Screen = Bench::GridOnlyScreen;

void BM_TapToRedraw(benchmark::State& state)
{
    Platform::LogCapture quiet;
    Platform::Engine engine;
    Platform::Tween::Init(750);
    GridTemplates::Register(engine);
    PadTemplates::Register(engine);
    Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    Screen screen;
    screen.grid = engine.Instantiate(GridTemplates::kGridTemplate)->GetComponent<GridView>();
    screen.grid->Init();
    Platform::GameObject* p = engine.Instantiate(PadTemplates::kKeyboardTemplate);
    auto* pad = p->GetComponent<NumPad>();
    pad->Init();
    screen.pad = pad;
    auto* eraser = p->GetComponentInChildren<EraserToggle>(true);
    auto* controller = Platform::GameObject::Create("GameController")->AddComponent<GameController>();
    controller->Init();
    auto game = std::make_shared<Game>();
    game->SetPuzzle(std::make_shared<Data::Puzzle>(ExtremePuzzle()));
    controller->EnterGameMode(game);
    engine.Tick(0.2);

    // The first empty cell and its solution digit.
    CellView* cell = nullptr;
    for (int i = 0; i < 81 && !cell; ++i)
        if ((*screen.grid)(i / 9, i % 9)->IsEmpty() && (*screen.grid)(i / 9, i % 9)->IsEditable())
            cell = (*screen.grid)(i / 9, i % 9);
    NumPadItem* digit = nullptr;
    for (NumPadItem* item : pad->items())
        if (cell && item != eraser && item->number() == cell->cellData()->solution())
            digit = item;
    if (!cell || !digit || !eraser)
    {
        state.SkipWithError("no puzzle, cell or pad item");
        GamePlayerProfile::ResetInstance();
        return;
    }
    bool set = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        controller->NumPadButtonSelected(set ? digit : eraser);
        engine.Tick(0.2);
        state.ResumeTiming();
        cell->OnPointerClick(); // the cell's signal to the controller
        benchmark::DoNotOptimize(cell->number());
        set = !set;
    }
    if (quiet.Contains("pool is full"))
        state.SkipWithError("tween pool error");
    GamePlayerProfile::ResetInstance();
}
BENCHMARK(BM_TapToRedraw)->Unit(benchmark::kMicrosecond);

void BM_SessionMoveAndUndo(benchmark::State& state)
{
    Platform::LogCapture quiet;
    const Data::Puzzle puzzle = ExtremePuzzle();
    if (!puzzle.data())
    {
        state.SkipWithError("no puzzle");
        return;
    }
    PlaySession session;
    session.Start(std::make_shared<GridData>(puzzle), true);
    session.SetClearInvalidatedNotes(true);
    int cell = 0;
    while (cell < 81 && !(*session.grid())[cell].dynamic())
        ++cell;
    const int digit = (*session.grid())[cell].solution();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(session.Fill(cell, digit).finished);
        benchmark::DoNotOptimize(session.Undo().applied);
        session.ResetUndoCount();
    }
}
BENCHMARK(BM_SessionMoveAndUndo)->Unit(benchmark::kMicrosecond);
} // namespace
