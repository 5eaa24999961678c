// The debug tools' cost on the main thread: 1,000 log lines through the file
// handler and the log window (the disk work is the writer thread's), and one
// frame with the window holding 500 rows.
#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/DebugTemplates.h"
#include "diagnostics/DebugUtils.h"
#include "diagnostics/LogHandlers.h"
#include "foundation/M.h"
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
using namespace Zel::Debugging;

// Gives a benchmark a data folder of its own and points files and preferences at it before an
// engine exists. The two benchmarks then feed lines to the log handlers, one through the M front
// end and one straight into the window, and delete the folder once the engine's scope has ended.
fs::path FreshFolder(const char* name)
{
    ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
    std::random_device rd;
    fs::path root = fs::temp_directory_path() / (std::string(name) + std::to_string(rd()));
    fs::create_directories(root);
    Platform::Files::SetDataFolder(root);
    Platform::Prefs::UseFile(root / "preferences.json");
    Platform::Log::SetEnabled(false);
    return root;
}

void BM_ThousandLinesThroughBothHandlers(benchmark::State& state)
{
    const fs::path root = FreshFolder("landora-diagnostics-bench-");
    {
        Platform::Engine engine;
        Sudoku::Diagnostics::RegisterDebugTemplates(engine);
        M::Init("");
        // Kept in a variable as well as handed to the core, because the check after the loop asks
        // it for the file's path.
        auto file = std::make_shared<FileLogHandler>();
        DebugSystemCore* core = DebugSystemCore::Instance();
        core->Init("Sudoku", {file, std::make_shared<UILogHandler>()});
        int round = 0;
        for (auto _ : state)
        {
            // The round number sets one iteration's lines apart from another's, so the check below
            // can look for those of the last round alone.
            ++round;
            for (int i = 0; i < 1000; ++i)
                M::Log("Bench", "round " + std::to_string(round) + " line " + std::to_string(i));
        }
        // The writer thread may still hold lines when the loop ends; reading the file before this
        // flush could miss some.
        Utils::Flush();
        // Every line in the file, in order.
        const std::string text = Platform::Files::ReadText(file->GetLogFilePath()).value_or("");
        size_t at = 0;
        for (int i = 0; i < 1000 && at != std::string::npos; ++i)
            at = text.find("round " + std::to_string(round) + " line " + std::to_string(i) + "\n", at);
        if (at == std::string::npos)
            state.SkipWithError("the file lacks lines or has them out of order");
        // The core is reset while the engine still lives; M follows after the scope, and the
        // folder goes last.
        DebugSystemCore::ResetForTests();
    }
    M::ResetForTests();
    fs::remove_all(root);
}
BENCHMARK(BM_ThousandLinesThroughBothHandlers)->Unit(benchmark::kMillisecond);

void BM_FrameWithFiveHundredWindowRows(benchmark::State& state)
{
    const fs::path root = FreshFolder("landora-diagnostics-window-bench-");
    {
        Platform::Engine engine;
        Sudoku::Diagnostics::RegisterDebugTemplates(engine);
        UILogHandler window;
        window.Show(true);
        for (int i = 0; i < 500; ++i)
            window.Log("[28/12/2026 07:12:05] [Info] [Bench] line " + std::to_string(i), "", LogType::Log);
        // The first frame after the 500 rows arrive is left untimed, so the loop measures frames
        // in which no row is new.
        engine.Tick(1.0 / 60);
        for (auto _ : state)
            engine.Tick(1.0 / 60);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_FrameWithFiveHundredWindowRows)->Unit(benchmark::kMillisecond);

} // namespace
