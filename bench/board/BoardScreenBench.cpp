// The board screen: building the 40-tile strip from the offline
// configuration, and one headless frame while the token moves (the hop,
// the strip step, the parallax of the building layer and the decor).
#include "board/LandoraBoardConfig.h"
#include "board/LandoraBoardManager.h"
#include "board/ProgressionSystem.h"
#include "board/RewardSystem.h"
#include "board/ui/BoardTemplates.h"
#include "board/ui/LandoraBoard.h"
#include "board/ui/LandoraBoardScreen.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "platform/svg/Svg.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace
{
namespace fs = std::filesystem;
using namespace Sudoku;

// Builds the board screen without a window and advances it by hand, one sixtieth of a second per
// Tick. Scene sets up what the screen needs in a fixed order: scratch folder and settings,
// tweening and SVG support, the event manager, the store and the board services, then the
// templates and a canvas. Both benchmarks instantiate the screen from its template under that
// canvas. One then rebuilds the strip over and over, the other keeps the token moving and times
// single frames.
struct Scene
{
    Scene()
    {
        ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
        std::random_device rd;
        root = fs::temp_directory_path() / ("landora-board-bench-" + std::to_string(rd()));
        fs::create_directories(root);
        Platform::Files::SetDataFolder(root);
        Platform::Prefs::UseFile(root / "preferences.json");
        Platform::Settings::Set("device.id", "bench-device");
        Platform::Log::SetEnabled(false);
        Platform::Tween::Init(750);
        Platform::Svg::Install();
        Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
        db.Init();
        db.LoadGamePlayerProfile();
        manager.Init();
        progression.Init();
        Kit::RegisterKitTemplates(engine);
        BoardTemplates::Register(engine);
        canvas = Platform::CreateCanvas("MainCanvas");
    }
    ~Scene()
    {
        // This body runs before the members are destroyed, so running tweens are cancelled and the
        // profile singleton is reset while the engine and the store still exist.
        Platform::Tween::CancelAll();
        GamePlayerProfile::ResetInstance();
        std::error_code ec;
        // Errors are ignored: a folder that cannot be removed must not throw from a destructor.
        fs::remove_all(root, ec);
    }
    fs::path root;
    // The engine is declared before the store and the services, so it is built before them and
    // destroyed after them.
    Platform::Engine engine;
    Database db;
    LandoraBoardManager manager;
    ProgressionSystem progression;
    RewardSystem rewards;
    Platform::GameObject* canvas = nullptr;
};

void BM_BuildTheStrip(benchmark::State& state)
{
    Scene scene;
    auto* screen = scene.engine.Instantiate(LandoraBoardScreen::kTemplate, scene.canvas)
                       ->GetComponent<LandoraBoardScreen>();
    // Borrowed from the screen, which stays alive for the whole loop.
    LandoraBoard* board = screen->board();
    for (auto _ : state)
    {
        // The only timed step. The screen itself is instantiated once, before the loop.
        board->InitializeWithConfig(scene.manager.BoardConfig());
        state.PauseTiming();
        // Clearing is kept out of the timing, and leaves the next pass an empty board so that it
        // builds the whole strip again.
        board->Clear();
        scene.engine.Tick(1.0 / 60); // the cleared tiles go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTheStrip)->Unit(benchmark::kMillisecond);

void BM_FrameMidMove(benchmark::State& state)
{
    Scene scene;
    if (auto user = scene.db.GetUser())
    {
        // A fresh board record with dice rolls in stock, saved before the screen is created and
        // shown.
        User::LandoraBoardData board;
        board.SetDiceRolls(1000);
        user->SetLandoraBoardData(board);
        scene.db.UpdateUser(user);
    }
    auto* screen = scene.engine.Instantiate(LandoraBoardScreen::kTemplate, scene.canvas)
                       ->GetComponent<LandoraBoardScreen>();
    // The screen gets plain pointers into the scene, so the scene has to outlive its use of them.
    screen->SetServices({&scene.progression, &scene.rewards, &scene.manager});
    // Always answers offline, so the frames do not depend on a network.
    screen->SetOnlineCheck([] { return false; });
    screen->Show(nullptr);
    // Lets the opening finish before the timing starts. The limit of 200 frames, about 3.3 seconds
    // of game time, keeps a screen that stays busy from hanging the benchmark.
    for (int i = 0; i < 200 && screen->busy(); ++i)
        scene.engine.Tick(1.0 / 60);
    std::int64_t frames = 0;
    for (auto _ : state)
    {
        // Starts a new move as soon as the last has ended, so the timed frames fall within moves.
        // The start itself is timed with its first frame.
        if (!screen->busy())
        {
            // The last move may have ended in jail; clearing the flag lets the next roll be played
            // as an ordinary move.
            screen->rules()->m_InJail = false;
            // The same roll each time, 2 and 3, gives moves of the same length.
            screen->OnDiceRolled(2, 3);
        }
        scene.engine.Tick(1.0 / 60);
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_FrameMidMove)->Unit(benchmark::kMicrosecond);
} // namespace
