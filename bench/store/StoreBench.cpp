// The local store on a data folder of the system's temp folder: opening a
// store that holds 500 games (300 practice games with their puzzles, 200
// match games) and 200 matches, with and without its index, and one game
// save (the game file and the index it refiles the game in).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "data/Challenge.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/M.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "sudoku/PuzzleData.h"

namespace
{

using namespace Sudoku;
namespace fs = std::filesystem;

constexpr int kPracticeGames = 300;
constexpr int kMatches = 200;

Sudoku::PuzzleData Puzzle(int seed)
{
    std::vector<int> cells(81);
    for (int i = 0; i < 81; ++i)
        cells[static_cast<std::size_t>(i)] = (i % 2 ? -1 : 1) * (1 + (i * 4 + i / 9 + seed) % 9);
    return Sudoku::PuzzleData(cells, seed % 5, 3);
}

// One data folder for the whole run, filled once.
class StoreFolder
{
  public:
    static StoreFolder& Get()
    {
        static StoreFolder folder;
        return folder;
    }

    fs::path Data() const { return m_Root / "data"; }

  private:
    StoreFolder()
    {
        ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
        std::random_device rd;
        m_Root = fs::temp_directory_path() / ("landora-store-bench-" + std::to_string(rd()));
        fs::create_directories(Data());
        Platform::Files::SetDataFolder(Data());
        Platform::Prefs::UseFile(Data() / "preferences.json");
        Platform::Settings::Set("device.id", "bench-device");
        Platform::Log::SetEnabled(false);

        Database db;
        db.Init();
        GamePlayerProfile::Instance()->SetUserId("me");
        for (int i = 0; i < kPracticeGames; ++i)
        {
            auto game = db.CreatePracticeGame(Puzzle(i));
            game->SetInstantSave(false);
            game->SetGameState(i % 3 ? "PAUSED" : "FINISHED");
            game->SetScore(1000 + i);
            game->SetGrid(std::vector<std::uint8_t>(81, static_cast<std::uint8_t>(i % 9)));
            game->SetNotes(std::vector<std::uint16_t>(81, 0x1FF));
            game->SetInstantSave(true);
            game->Save(SyncType::NONE);
        }
        for (int i = 0; i < kMatches; ++i)
        {
            auto match = db.CreateChallenge("match" + std::to_string(i));
            match->SetInstantSave(false);
            match->SetInternalStatus("IN_PROGRESS");
            match->SetHumanPlayerIds({"me", "opp" + std::to_string(i % 40)});
            match->SetPlayerCount(2);
            match->SetExpirationDate(Platform::Clock::UtcNow() + Platform::TimeSpan::FromDays(1 + i % 7));
            for (const char* id : {"me", "opp"})
            {
                auto entry = std::make_shared<ChallengePlayerData>();
                entry->SetPlayerId(id == std::string("me") ? "me" : "opp" + std::to_string(i % 40));
                entry->SetGameStatus(i % 4 ? "PLAYING" : "NEW");
                match->InsertPlayerData(entry->playerId(), entry);
            }
            match->SetInstantSave(true);
            match->Save(SyncType::NONE, false);
            db.CreateChallengeGame(match);
        }
        m_SaveGame = db.sortedGames().front()->id();
    }

  public:
    ~StoreFolder()
    {
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }
    std::int64_t saveGameId() const { return m_SaveGame; }

  private:
    fs::path m_Root;
    std::int64_t m_SaveGame = 0;
};

// Start-up: the store opens (key check, folders, index), the settings
// profile loads and the hub asks for the games it lists.
void BM_OpenStore(benchmark::State& state)
{
    StoreFolder::Get();
    std::size_t listed = 0;
    for (auto _ : state)
    {
        Database db;
        db.Init();
        GamePlayerProfile::Instance();
        std::optional<std::vector<std::shared_ptr<Game>>> daily;
        listed = db.menus().FindAvailableGames(daily).size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

// The same after the index was lost: every game file is read and filed.
void BM_OpenStoreRebuildingTheIndex(benchmark::State& state)
{
    auto& folder = StoreFolder::Get();
    const fs::path index = folder.Data() / "DataCache" / "index.dat";
    const fs::path keep = folder.Data() / "index.keep";
    fs::copy_file(index, keep, fs::copy_options::overwrite_existing);
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove(index);
        state.ResumeTiming();
        Database db;
        db.Init();
        benchmark::DoNotOptimize(db.sortedGames().size());
    }
    fs::copy_file(keep, index, fs::copy_options::overwrite_existing);
}
BENCHMARK(BM_OpenStoreRebuildingTheIndex)->Unit(benchmark::kMillisecond);

// One save of a game in play: the game file, then the index refiles it.
void BM_SaveGame(benchmark::State& state)
{
    auto& folder = StoreFolder::Get();
    Database db;
    db.Init();
    auto game = db.FindGame(folder.saveGameId());
    std::int64_t time = 0;
    for (auto _ : state)
    {
        game->SetInstantSave(false);
        game->SetGameTime(++time);
        game->SetGameState("PLAYING");
        game->SetInstantSave(true);
        game->Save(SyncType::NONE);
    }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

} // namespace
