// One headless frame of the kit sample, the screen with the most art
// (buttons, frames, icons, avatars, the navigation bar): the engine's update
// and the software renderer drawing the whole screen, in a 540 x 960 window
// and at 1080 x 1920.
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "shell/kit/Examples.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
using namespace Platform;

void BM_KitSampleFrame(benchmark::State& state)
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
    for (auto _ : state)
    {
        app.Step(1);
        app.renderer().DrawFrame();
    }
    app.Shutdown(false);
}
BENCHMARK(BM_KitSampleFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

} // namespace
