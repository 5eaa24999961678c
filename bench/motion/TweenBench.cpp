// Stepping a full tween pool: 750 endless tweens (the app's capacity), a mix
// of value tweens with an update callback and placement tweens on objects.

#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Platform;

namespace
{
// Serves as pool capacity, number of tweens started and items per iteration, so the reported rate
// stays right when it changes.
constexpr int kTweens = 750;

// The callbacks hold sink by reference, so the caller's variable must stay alive for as long as
// the tweens are stepped.
void StartTweens(std::vector<GameObject*>& objects, float& sink)
{
    Tween::Init(kTweens);
    for (int i = 0; i < kTweens; ++i)
    {
        GameObject* g = GameObject::Create("T" + std::to_string(i));
        objects.push_back(g);
        // The remainder splits the 750 tweens into 250 of each kind.
        switch (i % 3)
        {
        case 0:
            // Durations run from 0.5 s at i = 0 to 1.247 s at i = 747, which spreads the turning
            // points over different frames.
            Tween::Value(g, 0.f, 1.f, 0.5f + i * 0.001f)
                .SetEase(Ease::OutBack)
                .SetLoopPingPong()
                .SetOnUpdate([&sink](float v) { sink += v; });
            break;
        case 1:
            Tween::Scale(g, {2, 2, 2}, 0.75f).SetEase(Ease::InOutQuad).SetLoopPingPong();
            break;
        default:
            Tween::RotateZ(g, -359.f, 4.f).SetLoopClamp();
            break;
        }
    }
}
} // namespace

static void BM_StepTweenPool(benchmark::State& state)
{
    Engine engine;
    std::vector<GameObject*> objects;
    float sink = 0;
    StartTweens(objects, sink);
    engine.Tick(1.0 / 60); // sets the frame time every Step below uses
    for (auto _ : state)
    {
        Tween::Step();
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_StepTweenPool);

static void BM_FrameWithTweenPool(benchmark::State& state)
{
    Engine engine;
    std::vector<GameObject*> objects;
    float sink = 0;
    StartTweens(objects, sink);
    for (auto _ : state)
    {
        // The whole engine tick is timed here, not just the tween step.
        engine.Tick(1.0 / 60);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_FrameWithTweenPool);

// Each tween is cancelled in the iteration that starts it, and no step runs between, so the pool
// never fills up.
static void BM_StartAndCancelTween(benchmark::State& state)
{
    Engine engine;
    GameObject* g = GameObject::Create("G");
    Tween::Init(kTweens);
    for (auto _ : state)
    {
        int id = Tween::Value(g, 0.f, 1.f, 1.f).SetEase(Ease::OutQuad).SetOnUpdate([](float) {}).id();
        Tween::Cancel(id);
    }
}
BENCHMARK(BM_StartAndCancelTween);
