// The board's presentation: the one frame of a notification tile in which
// the chance card turns and hands its reward (extra dice) to the dice
// notification, and building the avatar picker's cells for 20 avatars.
#include "board/ui/BoardTemplates.h"
#include "board/ui/LandoraBoardScreen.h"
#include "board/ui/LandoraTile.h"
#include "board/ui/OutcomeViews.h"
#include "board/ui/UnlockablePickers.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Resources.h"
#include "platform/svg/Svg.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Sudoku;

// Sets up the headless engine, canvas and registered templates that both benchmarks here start
// from. Each benchmark builds its own Scene, instantiates a template under `canvas` and moves time
// on with Frames or a direct Tick; the reveal benchmark times a Tick, the picker benchmark times
// Load.
struct Scene
{
    Scene()
    {
        ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
        // The assets variable set above does not replace one already in the environment (overwrite
        // 0), and it must be set before Resources::Root() is read below.
        Platform::Log::SetEnabled(false);
        Platform::Tween::Init(400);
        Platform::Svg::Install();
        Platform::Sprites::SetAssetsRoot(Platform::Resources::Root());
        Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
        canvas = Platform::CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(engine);
        BoardTemplates::Register(engine);
        engine.Tick(1.0 / 60);
    }
    // Runs n frames of 1/60 s; the benchmarks call it only while timing is paused.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine.Tick(1.0 / 60);
    }
    // Being a member, the engine is constructed before the constructor's body runs, which creates
    // objects and registers templates with it.
    Platform::Engine engine;
    Platform::GameObject* canvas = nullptr;
};

// Times a single frame, so each iteration instantiates a new tile, plays it up to the turn
// untimed, and throws it away afterwards.
void BM_ChanceRevealFrame(benchmark::State& state)
{
    Scene scene;
    LandoraBoardConfig::TileConfig tile;
    tile.Id = "8";
    tile.Type = "Chance";
    OutcomeConfig reward;
    reward.Id = "dice";
    reward.Type = "Chance";
    reward.BackupType = "DiceRoll";
    reward.Amount = 2;
    tile.Outcomes = {reward};
    for (auto _ : state)
    {
        state.PauseTiming();
        Platform::GameObject* object =
            scene.engine.Instantiate(LandoraBoardScreen::kNotificationTemplate, scene.canvas);
        auto* shown = object->GetComponent<LandoraTile>();
        // The tile gets a pointer to the config, which is declared outside the loop and so
        // outlives each iteration's object.
        shown->Init(&tile);
        shown->ShowNotifications({});
        // Up to the frame before the card turns (0.9 s).
        scene.Frames(53);
        // 53 frames reach about 0.883 s, and the timed tick is the 54th, at 0.9 s. A change to the
        // card's delay or to the frame step needs a new count here.
        auto* card = object->GetComponentInChildren<ChanceNotification>(true);
        state.ResumeTiming();
        scene.engine.Tick(1.0 / 60);
        state.PauseTiming();
        // Without this check, a card that turns later than expected would leave an ordinary frame
        // being measured with nothing to show for it.
        if (!card->Revealed())
            state.SkipWithError("the card did not turn in the measured frame");
        // Running tweens are cancelled before their object is destroyed, and one more untimed
        // frame passes so that leftovers do not reach the next iteration's timing.
        Platform::Tween::CancelAll();
        Platform::Destroy(object);
        scene.Frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChanceRevealFrame)->Unit(benchmark::kMicrosecond);

// Stands in for the reward system with a fixed catalogue; only Unlockables() returns data, and the
// other calls do nothing or give an empty result.
class TwentyAvatars final : public IRewardSystem
{
  public:
    TwentyAvatars()
    {
        const char* names[] = {"1", "Fox", "Owl", "Cat", "Bear", "Penguin", "Frog", "Lion", "Koala", "Panda"};
        // Ids run from "1" to "20" while the ten names repeat, so i = 13 gives id "14" with the
        // name "Cat".
        for (int i = 0; i < 20; ++i)
            m_Items.push_back({std::to_string(i + 1), names[i % 10], Unlockable::EType::Avatar});
    }
    void Init() override {}
    const Unlockable* GetUnlockable(const std::string&) const override { return nullptr; }
    void Unlock(const std::shared_ptr<User>&, const std::string&) override {}
    // Returns a reference into this object, which therefore has to live as long as a caller uses
    // the list.
    const std::vector<Unlockable>& Unlockables() const override { return m_Items; }
    std::string UnlockRandomAvatar() override { return ""; }
    std::string UnlockRandomToken() override { return ""; }
    bool SyncPending() const override { return false; }

  private:
    std::vector<Unlockable> m_Items;
};

void BM_AvatarPickerLoad20(benchmark::State& state)
{
    Scene scene;
    TwentyAvatars catalogue;
    auto* picker =
        scene.engine.Instantiate("AvatarSelectionView", scene.canvas)->GetComponent<AvatarSelectionView>();
    picker->SetRewards(&catalogue);
    for (auto _ : state)
    {
        // Only Load is timed. Unload and a frame follow while timing is paused, so the next Load
        // starts from an unloaded picker.
        picker->Load();
        state.PauseTiming();
        benchmark::DoNotOptimize(picker->Elements().size());
        picker->Unload();
        scene.Frames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AvatarPickerLoad20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
