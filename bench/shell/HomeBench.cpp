// One frame of the home screen while the board button's tweens run (the
// rays and shine turning, the shine fading, the token hopping, the dice
// pulsing) and the countdown label is rebuilt.
#include "bench/BenchDataFolder.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Clock.h"
#include "platform/services/Settings.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/home/HomeTemplates.h"
#include "shell/home/MainMenu.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Sudoku;

void BM_HomeFrameWithBoardTweens(benchmark::State& state)
{
    ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
    Bench::DataFolder folder("landora-home-bench-");
    Platform::Settings::Set("device.id", "bench-device");
    Platform::Log::SetEnabled(false);
    {
        Platform::Engine engine;
        Platform::Tween::Init(750);
        Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
        Platform::GameObject::Create("AppController")->AddComponent<AppController>();
        Database db;
        db.Init();
        db.LoadGamePlayerProfile();
        if (auto user = db.GetUser())
        {
            User::LandoraBoardData board;
            board.SetDiceRolls(3);
            board.SetLastDailyRollClaimedTime(Platform::Clock::EpochMillisNow());
            user->SetLandoraBoardData(board);
            db.UpdateUser(user);
        }
        RegisterHomeTemplates(engine);
        Platform::GameObject* canvas = Platform::CreateCanvas("MainCanvas");
        auto* menu = engine.Instantiate("MainMenu", canvas)->GetComponent<MainMenu>();
        menu->Init();
        menu->Show(nullptr);
        engine.Tick(1.0 / 60);
        engine.Tick(1.0 / 60);
        if (!menu->raysTweening() || !menu->tokenHopping())
            state.SkipWithError("the board button's tweens are not running");
        for (auto _ : state)
            engine.Tick(1.0 / 60);
        GamePlayerProfile::ResetInstance();
    }
}
BENCHMARK(BM_HomeFrameWithBoardTweens)->Unit(benchmark::kMicrosecond);

} // namespace
