// The level of 1,000 random 64-bit experiences (the curve must answer any
// backend value at once), and 1,000 seeded board turns, each landing saved
// through the local store on a memory-backed data folder when the system has
// one.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/BoardRandom.h"
#include "board/LandoraBoardManager.h"
#include "board/LandoraBoardRules.h"
#include "board/LevelCurve.h"
#include "board/OfflineBoardServices.h"
#include "board/ProgressionSystem.h"
#include "data/Database.h"
#include "data/User.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"

namespace
{

using namespace Sudoku;
namespace fs = std::filesystem;

// Measures two parts of the board game: the level calculation alone, and whole turns with their
// saves. The first is pure arithmetic over a fixed list of numbers. The second works on the Board
// singleton, which points the process-wide data folder, preferences and settings at a scratch
// folder before the store is initialised. Each pass first puts the stored player back to the same
// state and reseeds both random sources, so all passes play from the same start.
void LevelsOfRandomExperiences(benchmark::State& state)
{
    Platform::Random random(42);
    std::vector<std::int64_t> experiences(1000);
    for (auto& e : experiences)
        e = static_cast<std::int64_t>(random.NextUInt64());
    LevelCurve::ExperienceNeededForLevelup(1); // the runs are built once, outside the timing
    std::int64_t rest = 0;
    LevelCurve::LevelFromTotalExperience(0, rest);
    for (auto _ : state)
    {
        std::uint64_t sum = 0;
        // Both results go into the sum so that neither can be optimised away. The arithmetic is
        // unsigned because it may wrap, which would be undefined for signed values.
        for (std::int64_t e : experiences)
            sum += static_cast<std::uint64_t>(LevelCurve::LevelFromTotalExperience(e, rest)) ^
                   static_cast<std::uint64_t>(rest);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(LevelsOfRandomExperiences)->Unit(benchmark::kMicrosecond);

// The store, the board services and the local player, made once.
class Board
{
  public:
    // Built on first use and kept until the process exits, so the global folder and settings are
    // set only once.
    static Board& Get()
    {
        static Board board;
        return board;
    }

    Database db;
    LandoraBoardManager manager;
    ProgressionSystem progression;
    OfflineRewardSystem rewards;
    // Declared after the three services because its initialiser takes references to them; members
    // are built in the order of declaration.
    LandoraBoardRules rules{progression, rewards, manager};

  private:
    Board()
    {
        ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
        std::error_code ec;
        // The error_code overload makes an absent /dev/shm simply false instead of throwing, and
        // the temporary directory is used. Memory keeps disk speed out of the save times.
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::random_device rd;
        m_Root = base / ("landora-board-bench-" + std::to_string(rd()));
        fs::create_directories(m_Root);
        // Folder, preferences and device id come before the Init calls below, so that those find
        // the scratch data and not the user's own.
        Platform::Files::SetDataFolder(m_Root);
        Platform::Prefs::UseFile(m_Root / "preferences.json");
        Platform::Settings::Set("device.id", "bench-device");
        Platform::Log::SetEnabled(false);
        db.Init();
        manager.Init();
        progression.Init();
    }
    ~Board()
    {
        // With an error_code the removal does not throw, which matters in a destructor run at
        // exit.
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }
    fs::path m_Root;
};

void SeededTurnsWithSaves(benchmark::State& state)
{
    Board& board = Board::Get();
    LandoraBoardRules& rules = board.rules;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Reseeded in each pass; otherwise the second pass would go on where the first left the
        // sequence.
        SetBoardRandom(std::make_shared<Platform::Random>(99));
        auto me = board.db.GetUser();
        me->SetExperience(300);
        me->SetLocalExperience(0);
        User::LandoraBoardData fresh;
        // Two rolls in stock for each of the 1,000 turns.
        fresh.SetDiceRolls(2000);
        me->SetLandoraBoardData(fresh);
        board.db.UpdateUser(me);
        // Has to follow UpdateUser: the rules object outlives a pass and must drop its old state
        // for the player just saved.
        rules.LoadPlayerData();
        rules.UpdatePlayerLevel();
        // A separate source for the dice, so their sequence does not depend on how many numbers
        // the board itself draws.
        Platform::Random dice(7);
        state.ResumeTiming();
        for (int turn = 0; turn < 1000; ++turn)
        {
            // A jailed player first tries to roll out, then the turn is played whatever came of
            // it, so each pass keeps to 1,000 turns.
            if (rules.m_InJail)
                rules.BailWithDiceRoll();
            rules.PlayTurn(dice.Next(1, 7), dice.Next(1, 7));
        }
        benchmark::DoNotOptimize(rules.m_PlayerCurrentIdx);
    }
    // Takes the seeded source away again, so it does not stay installed after this benchmark.
    SetBoardRandom(nullptr);
}
BENCHMARK(SeededTurnsWithSaves)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
