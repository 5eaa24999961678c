// Boot to the first frame that shows the home screen: the splash, the
// loading screen and the title (the consent answer is stored, so no popup),
// then the main scene with the application root's start-up, on the virtual
// clock at 60 frames a second with no network and nothing drawn. The second
// benchmark times the root's creation hook alone (its nineteen steps), as
// the root measures it, without building the scene's objects.
#include "app/Scenes.h"
#include "data/GamePlayerProfile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Files.h"
#include "platform/services/Http.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "shell/AppController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace
{
namespace fs = std::filesystem;

// A data folder with the consent answer stored, removed afterwards.
class BootFolder
{
  public:
    BootFolder()
    {
        ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
        std::random_device rd;
        m_Root = fs::temp_directory_path() / ("landora-boot-bench-" + std::to_string(rd()));
        fs::create_directories(m_Root);
        Platform::Files::SetDataFolder(m_Root);
        Platform::Prefs::UseFile(m_Root / "preferences.json");
        Platform::Prefs::SetInt("user_consent", 1);
        Platform::Prefs::Save();
        Platform::Settings::Set("device.id", "bench-device");
        Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::NotReachable);
        Platform::Settings::Set("network.reachability", "none"); // offline, as before
    }
    ~BootFolder()
    {
        Platform::Http::SetReachabilityOverride(std::nullopt);
        Platform::Prefs::UseFile({});
        Platform::Files::SetDataFolder({});
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }

  private:
    fs::path m_Root;
};

bool HomeShown(Platform::Engine& engine)
{
    Platform::GameObject* panel = engine.FindByPath("MainCanvas/MainMenu/Panel");
    return panel && panel->activeInHierarchy();
}

void BM_BootToHomeScreen(benchmark::State& state)
{
    BootFolder folder;
    int frames = 0;
    for (auto _ : state)
    {
        {
            Platform::Engine engine;
            Sudoku::RegisterGameScenes(engine);
            engine.LoadSceneNow(0);
            frames = 0;
            while (!HomeShown(engine) && frames < 60 * 60)
            {
                engine.Tick(1.0 / 60);
                ++frames;
            }
            if (!HomeShown(engine))
                state.SkipWithError("the home screen never showed");
        }
        Platform::Tween::CancelAll();
        Sudoku::GamePlayerProfile::ResetInstance();
        Platform::Log::SetEnabled(true);
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_BootToHomeScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RootCreationHook(benchmark::State& state)
{
    BootFolder folder;
    for (auto _ : state)
    {
        {
            Platform::Engine engine;
            Sudoku::RegisterGameScenes(engine);
            engine.LoadSceneNow(1);
            const Sudoku::AppController* root = Sudoku::AppController::Instance();
            if (!root)
                state.SkipWithError("no application root");
            else
                state.SetIterationTime(root->creationHookSeconds());
        }
        Platform::Tween::CancelAll();
        Sudoku::GamePlayerProfile::ResetInstance();
        Platform::Log::SetEnabled(true);
    }
}
BENCHMARK(BM_RootCreationHook)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
