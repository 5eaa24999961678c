// The debug overlay's cost on the main thread: one frame with the overlay's
// window open and holding 500 log rows (the frame-rate sample, the
// readouts, the layout of the rows).
#include "diagnostics/DebugOverlay.h"
#include "diagnostics/DebugTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace
{
namespace fs = std::filesystem;

// Opens the overlay in an engine of its own, fills it with rows and then times plain frames. Files
// and preferences point at a temporary folder with a random suffix, so runs do not share data.
void BM_FrameWithTheOverlayAndFiveHundredRows(benchmark::State& state)
{
    ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("landora-overlay-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    Platform::Files::SetDataFolder(root);
    Platform::Prefs::UseFile(root / "preferences.json");
    Platform::Log::SetEnabled(false);
    {
        Platform::Engine engine;
        Sudoku::Diagnostics::RegisterDebugTemplates(engine);
        Platform::GameObject* overlay = engine.Instantiate(Sudoku::DebugInfo::kTemplate);
        auto* info = overlay->GetComponent<Sudoku::DebugInfo>();
        engine.Tick(1.0 / 60);
        // This one toggle is what opens the window; a second call would undo it.
        info->ToggleDebug();
        // The rows go straight to the overlay's own log callback, so no log handler takes part.
        for (int i = 0; i < 500; ++i)
            info->OnLogMessageReceived("[28/12/2026 07:12:05] [Info] [Bench] line " + std::to_string(i), "",
                                       Zel::Debugging::LogType::Log);
        engine.Tick(1.0 / 60);
        // Checked before the loop, because an overlay that dropped or merged rows would give a
        // faster but meaningless frame time.
        if (info->rowCount() != 500)
            state.SkipWithError("the overlay does not hold 500 rows");
        for (auto _ : state)
            engine.Tick(1.0 / 60);
    }
    // Runs after the inner scope, when the engine and overlay are already gone.
    fs::remove_all(root);
}
BENCHMARK(BM_FrameWithTheOverlayAndFiveHundredRows)->Unit(benchmark::kMillisecond);

} // namespace
