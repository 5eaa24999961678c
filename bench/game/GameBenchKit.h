#pragma once
// What the game benchmarks share: a game of the shipped puzzle database by
// difficulty category and index (an empty puzzle when the database cannot
// be read; the database read once per run), a grid view with such a game,
// and an in-game screen that only hands its grid view to the controller.

#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/tests/ShippedPuzzles.h"

#include <cstdint>
#include <memory>

namespace Sudoku::Bench
{

inline Data::Puzzle DatabasePuzzle(int category, std::uint64_t index)
{
    return Tests::ShippedPuzzle(category, index).value_or(Data::Puzzle());
}

// An engine (log lines kept quiet) with tweens, the event bus, a profile,
// a grid view of its own and a game of database puzzle (category, index);
// the game is not loaded yet, so a benchmark adds its pad or help first.
struct GridBoard
{
    GridBoard(int category, std::uint64_t index)
    {
        Platform::Tween::Init(750);
        GridTemplates::Register(engine);
        Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
        grid = engine.Instantiate(GridTemplates::kGridTemplate)->GetComponent<GridView>();
        grid->Init();
        game = std::make_shared<Game>();
        game->SetPuzzle(std::make_shared<Data::Puzzle>(DatabasePuzzle(category, index)));
    }
    ~GridBoard() { GamePlayerProfile::ResetInstance(); }
    GridBoard(const GridBoard&) = delete;
    GridBoard& operator=(const GridBoard&) = delete;

    Platform::LogCapture quiet;
    Platform::Engine engine;
    GridView* grid = nullptr;
    std::shared_ptr<Game> game;
};

struct GridOnlyScreen : IInGameScreen
{
    GridOnlyScreen() { SetCurrent(this); }
    ~GridOnlyScreen() override { SetCurrent(nullptr); }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return grid; }
    std::vector<NumPad*> NumPads() override
    {
        return pad ? std::vector<NumPad*>{pad} : std::vector<NumPad*>{};
    }
    GridView* grid = nullptr;
    NumPad* pad = nullptr;
};

} // namespace Sudoku::Bench
