// The championship tab with eight running rounds: one headless frame of the
// shown tab (time labels and timers of every card), and the cards' own
// per-frame work alone (target: under 0.2 ms).
#include "championships/ChampionshipListView.h"
#include "championships/ChampionshipTemplates.h"
#include "championships/NewChampionshipEntry.h"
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

// Puts eight championship rounds into the store and binds each to a card of the tab, so that the
// benchmarks can time either a whole engine frame or the cards' updates alone. The engine and
// database come from StoreWorld.
struct TabWorld : Bench::StoreWorld
{
    TabWorld() : StoreWorld("landora-championship-bench")
    {
        GameObject* canvas = CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(engine);
        ChampionshipTemplates::Register(engine);
        GameObject* panel = GameObject::Create("Championships", canvas);
        tab = ChampionshipTemplates::BuildTab(*panel);
        // Called before the cards are set up; each card then gets ShowNoConnection(false) after
        // its own Setup.
        tab->ShowOfflineMode();
        // One index ties everything together: i = 2 gives rule id 2, the championship type with
        // value 2, challenge "c2" and card 2. Raising the count needs both a type and a card for
        // the new index.
        for (int i = 0; i < 8; ++i)
        {
            ChampionshipTypeRules rules;
            rules.Id = i;
            rules.Type = ToString(static_cast<ChampionshipType>(i));
            rules.MaxPlayers = 10;
            rules.TimeLimit = 30;
            const std::string id = "c" + std::to_string(i);
            auto match = db->CreateChallenge(id);
            // Saving waits until the player entry is in, so the round is stored by the one Save
            // below.
            match->SetInstantSave(false);
            match->SetChallengeType(ChallengeType::CHAMPIONSHIP);
            match->SetChampionshipRules(rules);
            match->SetHumanPlayerIds({"me"});
            match->SetExpirationDate(Clock::UtcNow() + TimeSpan::FromHours(2));
            match->SetPuzzleId(77);
            auto entry = std::make_shared<ChallengePlayerData>();
            entry->SetPlayerId("me");
            entry->SetGameStatus("PLAYING");
            // The start is now and the expiry two hours off, so the rounds are still running while
            // they are measured.
            entry->SetStartDate(Clock::UtcNow());
            match->InsertPlayerData("me", entry);
            match->SetInstantSave(true);
            match->Save(SyncType::NONE, false);
            // The lookup by id needs the challenge to be in the database, hence its place after
            // the save.
            GamePtr game = db->CreateChallengeGame(db->FindChallenge(id));
            tab->EntryAt(i)->Setup(game, i);
            tab->EntryAt(i)->ShowNoConnection(false);
        }
        // Two frames pass untimed so that the first work on the new cards does not count.
        engine.Tick(1.0 / 60);
        engine.Tick(1.0 / 60);
    }
    ChampionshipListView* tab = nullptr;
};

void BM_ChampionshipTabFrame(benchmark::State& state)
{
    TabWorld world;
    int ongoing = 0;
    // The comparison adds 1 or 0 per card; a counter below 8 would mean that some cards are not in
    // the running state and the frame is cheaper than intended.
    for (NewChampionshipEntry* card : world.tab->entries())
        ongoing += card->state() == NewChampionshipEntry::State::ON_GOING;
    state.counters["ongoing"] = ongoing;
    for (auto _ : state)
        world.engine.Tick(1.0 / 60);
}
BENCHMARK(BM_ChampionshipTabFrame)->Unit(benchmark::kMillisecond);

void BM_ChampionshipCardsUpdate(benchmark::State& state)
{
    TabWorld world;
    for (auto _ : state)
        for (NewChampionshipEntry* card : world.tab->entries())
            card->Update();
}
BENCHMARK(BM_ChampionshipCardsUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
