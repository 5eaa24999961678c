// The puzzle-mode hub with 40 rows: one headless frame of the shown hub,
// and one rebuild pass (show, the frame the rebuild runs in, and the
// binding save of every match row).
#include "challenges/HubTemplates.h"
#include "challenges/TopRightScreen.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "sudoku/Data/Puzzle.h"

#include "bench/StoreBenchWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
using namespace Platform;
using namespace Sudoku;

// Fills the store with 40 two-player matches and shows the hub on them, so both benchmarks start
// from a hub that has already had its first frames. The database and engine used here come from
// StoreWorld.
struct HubWorld : Bench::StoreWorld
{
    HubWorld() : StoreWorld("landora-hub-bench")
    {
        const char* states[] = {"NEW", "PLAYING", "FINISHED"};
        // Match i pits "me" against "o" + i and expires in 2 + i hours. The states rotate: m0 is
        // NEW, m1 PLAYING, m2 FINISHED, which makes 14, 13 and 13 of them over the 40.
        for (int i = 0; i < 40; ++i)
        {
            const std::string id = "m" + std::to_string(i);
            auto match = db->CreateChallenge(id);
            // Instant save is off while the fields and player entries are filled in, and comes
            // back on just before the one explicit Save below.
            match->SetInstantSave(false);
            match->SetChallengeType(ChallengeType::REGULAR);
            match->SetHumanPlayerIds({"me", "o" + std::to_string(i)});
            match->SetPlayerCount(2);
            match->SetExpirationDate(Clock::UtcNow() + TimeSpan::FromHours(2 + i));
            match->SetPuzzleId(77);
            for (const std::string& p : {std::string("me"), "o" + std::to_string(i)})
            {
                auto entry = std::make_shared<ChallengePlayerData>();
                entry->SetPlayerId(p);
                entry->SetGameStatus(p == "me" ? states[i % 3] : "PLAYING");
                match->InsertPlayerData(p, entry);
            }
            match->SetInstantSave(true);
            match->Save(SyncType::NONE, false);
            // The game is made from the challenge as the database finds it by id, so this must
            // come after the save.
            db->CreateChallengeGame(db->FindChallenge(id));
        }
        GameObject* canvas = CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(engine);
        RegisterHubTemplates(engine);
        hub = engine.Instantiate("TopRightScreen", canvas)->GetComponent<TopRightScreen>();
        hub->Show(nullptr);
        // The rebuild runs in a frame after Show, so these frames keep the first build out of
        // BM_HubFrame's timing.
        engine.Tick(1.0 / 60);
        engine.Tick(1.0 / 60);
    }
    TopRightScreen* hub = nullptr;
};

void BM_HubFrame(benchmark::State& state)
{
    HubWorld world;
    state.counters["rows"] = static_cast<double>(world.hub->rows().size());
    for (auto _ : state)
        world.engine.Tick(1.0 / 60);
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMillisecond);

void BM_HubRebuild(benchmark::State& state)
{
    HubWorld world;
    for (auto _ : state)
    {
        // Hiding first makes the following Show a fresh one; the tick belongs to the timing
        // because the rebuild happens in it, not in Show.
        world.hub->Hide();
        world.hub->Show(nullptr);
        world.engine.Tick(1.0 / 60);
    }
}
BENCHMARK(BM_HubRebuild)->Unit(benchmark::kMillisecond);

} // namespace
