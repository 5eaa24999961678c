// One headless frame of the in-game screen during play: a daily challenge
// under way (81 cells with a selection, the pad, the header's timer and
// countdown refreshed every frame), the engine's update and the software
// renderer's drawing of the whole 540 x 960 screen. Target under 4 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "data/Challenge.h"
#include "data/Game.h"
#include "data/ServerTime.h"
#include "game/tests/ScreenScene.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/PuzzleGenerator.h"

#include "GameBenchKit.h"

using namespace Sudoku;

namespace
{
constexpr std::int64_t kNow = 1'800'000'000'000;

std::shared_ptr<Data::Puzzle> ExtremePuzzle()
{
    return std::make_shared<Data::Puzzle>(Bench::DatabasePuzzle(PuzzleGenerator::EXTREME, 7));
}

struct Playing
{
    Playing()
    {
        Platform::Files::SetDataFolder(std::filesystem::temp_directory_path() / "landora-game-screen-bench");
        Platform::HarnessOptions options;
        options.width = 540;
        options.height = 960;
        app = std::make_unique<Platform::AppHarness>(options);
        app->Boot(Tests::RegisterScreenScene);
        app->Step(2);
        ServerTime::SetProvider(
            [] { return std::optional<Platform::DateTime>(Platform::DateTime::FromEpochMillis(kNow)); });
        match = std::make_shared<Challenge>();
        match->SetChallengeType(ChallengeType::DAILY);
        match->SetId("bench");
        match->SetExpirationDate(Platform::DateTime::FromEpochMillis(kNow + 5 * 3600 * 1000));
        game = std::make_shared<Game>();
        game->SetPuzzle(ExtremePuzzle());
        game->SetChallenge(match);
        game->SetChallengeId(match->id());
        auto* screen = app->Find("MainCanvas/GameScreen")->GetComponent<GameScreen>();
        screen->SetGame(game);
        GameController::Instance()->EnterGameMode(game);
        screen->LayoutGridCanvas();
        app->StepSeconds(1.5); // past the start chain
        app->Tap("GridCanvas/GridView/Cells/Cell[4][4]");
        app->Step(30); // selection fades done, glyphs in the atlas
    }
    ~Playing()
    {
        app.reset();
        ServerTime::SetProvider(nullptr);
    }
    std::unique_ptr<Platform::AppHarness> app;
    std::shared_ptr<Challenge> match;
    GamePtr game;
};

void BM_GameScreenFrame(benchmark::State& state)
{
    Playing p;
    for (auto _ : state)
        p.app->Step(1);
    state.counters["playing"] = GameController::Instance()->gameState() == GameState::GAME_PLAYING ? 1 : 0;
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond);
} // namespace
