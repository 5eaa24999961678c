// One headless frame of the kit sample, the screen with the most art
// (buttons, frames, icons, avatars, the navigation bar): the engine's update
// and the software renderer's frame, in a 540 x 960 window and at
// 1080 x 1920. At rest (nothing on the screen changes, the renderer keeps
// the last frame's pixels); with one tween (a badge over the screen moves
// every frame: the pixels under it are kept, the rest is drawn); and with
// every frame drawn whole (the screen's first item changes every frame).
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/kit/Examples.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
using namespace Platform;

enum class Motion
{
    None,
    Badge,
    Backdrop
};

void KitSampleFrames(benchmark::State& state, Motion motion)
{
    Files::SetDataFolder(std::filesystem::temp_directory_path() / "landora-art-bench");
    HarnessOptions o;
    o.width = static_cast<int>(state.range(0));
    o.height = o.width * 16 / 9;
    AppHarness app(o);
    app.Boot(
        [](Engine& e)
        {
            Sudoku::Kit::RegisterKitTemplates(e);
            Sudoku::Kit::RegisterTemplateScene(e, 0, "KitSample");
        });
    app.Step(10); // art drawn, glyphs in the atlas
    Image* moving = nullptr;
    if (motion != Motion::None)
    {
        // A badge on a canvas above the screen, or a backdrop below it.
        GameObject* canvas = CreateCanvas("Bench", motion == Motion::Badge ? 100 : -100);
        UIPlacement place;
        place.size = motion == Motion::Badge ? Vec2(120, 120) : Vec2(4000, 4000);
        moving = CreateUIObject("Moving", canvas, place)->AddComponent<Image>();
        moving->SetColor(Color(0.9f, 0.4f, 0.1f, 0.8f));
        app.Step(1);
        app.renderer().DrawFrame();
    }
    float phase = 0;
    for (auto _ : state)
    {
        if (moving)
        {
            phase += 1;
            moving->rectTransform()->SetAnchoredPosition(
                {static_cast<float>(static_cast<int>(phase) % 40), 0});
        }
        app.Step(1);
        app.renderer().DrawFrame();
    }
    state.counters["reused"] = app.renderer().stats().reused;
    state.counters["meshes"] = app.renderer().stats().meshes;
    app.Shutdown(false);
}

void BM_KitSampleFrame(benchmark::State& state)
{
    KitSampleFrames(state, Motion::None);
}
BENCHMARK(BM_KitSampleFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

void BM_KitSampleFrameOneTween(benchmark::State& state)
{
    KitSampleFrames(state, Motion::Badge);
}
BENCHMARK(BM_KitSampleFrameOneTween)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

void BM_KitSampleFrameDrawnWhole(benchmark::State& state)
{
    KitSampleFrames(state, Motion::Backdrop);
}
BENCHMARK(BM_KitSampleFrameDrawnWhole)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

} // namespace
