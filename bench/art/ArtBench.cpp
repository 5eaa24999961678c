// The shared art set: drawing every SVG under assets/UI at the 1080 x 1920
// scale from cold (what a first start pays; target: the whole set under
// 200 ms on one core), and one sprite lookup once it is cached (what every
// later image pays).
#include "platform/services/Files.h"
#include "platform/svg/Svg.h"
#include "platform/ui/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Platform;

const fs::path kAssets = LANDORA_ASSETS_DIR;

// The shared set (the kit's folders), or with `all` every SVG under UI/
// (screens' own art included).
std::vector<fs::path> ArtSet(bool all = false)
{
    static const char* kShared[] = {"Avatars", "Buttons", "Effects", "Frames", "Icons", "Mascot", "Tokens"};
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(kAssets / "UI"))
    {
        if (e.path().extension() != ".svg")
            continue;
        const std::string folder = fs::relative(e.path(), kAssets / "UI").begin()->string();
        if (all || std::find(std::begin(kShared), std::end(kShared), folder) != std::end(kShared))
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void RasteriseSet(benchmark::State& state, bool all)
{
    const auto files = ArtSet(all);
    const float scale = static_cast<float>(state.range(0)) / 1080.0f;
    size_t pixels = 0;
    for (auto _ : state)
    {
        for (const fs::path& f : files)
        {
            auto image = Svg::Rasterise(f, scale);
            if (!image)
            {
                state.SkipWithError(("cannot draw " + f.string()).c_str());
                return;
            }
            pixels += image->rgba.size() / 4;
            benchmark::DoNotOptimize(image->rgba.data());
        }
    }
    state.counters["sprites"] = static_cast<double>(files.size());
    state.counters["pixels/set"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}
void BM_RasteriseSharedArtSet(benchmark::State& state)
{
    RasteriseSet(state, false);
}
BENCHMARK(BM_RasteriseSharedArtSet)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

void BM_RasteriseAllArt(benchmark::State& state)
{
    RasteriseSet(state, true);
}
BENCHMARK(BM_RasteriseAllArt)->Arg(1080)->Unit(benchmark::kMillisecond);

// The whole path a screen takes for its art, cold: read, sidecar, draw,
// texture, cache.
void BM_LoadSharedArtSetCold(benchmark::State& state)
{
    const auto files = ArtSet();
    Sprites::SetAssetsRoot(kAssets);
    Svg::Install();
    Svg::SetRasterScale(1);
    for (auto _ : state)
    {
        state.PauseTiming();
        Svg::ClearCache();
        Sprites::ClearCache();
        state.ResumeTiming();
        for (const fs::path& f : files)
        {
            std::string path = fs::relative(f, kAssets).replace_extension("").generic_string();
            benchmark::DoNotOptimize(Sprites::Load(path));
        }
    }
}
BENCHMARK(BM_LoadSharedArtSetCold)->Unit(benchmark::kMillisecond);

void BM_CachedSpriteLookup(benchmark::State& state)
{
    Sprites::SetAssetsRoot(kAssets);
    Svg::Install();
    Svg::SetRasterScale(1);
    if (!Sprites::Load("UI/Icons/Star"))
    {
        state.SkipWithError("no UI/Icons/Star");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Sprites::Load("UI/Icons/Star"));
}
BENCHMARK(BM_CachedSpriteLookup);

} // namespace
