// The leaderboard screen: a 20-player round table rebuilt with its reveal's
// three set-up frames (target: under 4 ms), and a board page of 20 rows
// created (target: under 3 ms).
#include "championships/ChampionshipTemplates.h"
#include "championships/LeaderboardScreen.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/User.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"

#include "bench/StoreBenchWorld.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace Platform;
using namespace Sudoku;

// Sets the size of the round, its player limit and the number of sample rows on the board page, so
// both benchmarks change together.
constexpr int kPlayers = 20;

// Stores one running championship round and opens the leaderboard on it, leaving `screen` ready
// for both benchmarks. The engine and database come from StoreWorld.
struct LeaderboardWorld : Bench::StoreWorld
{
    LeaderboardWorld() : StoreWorld("landora-leaderboard-bench")
    {
        GameObject* canvas = CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(engine);
        ChampionshipTemplates::Register(engine);
        screen = engine.Instantiate(LeaderboardScreen::kTemplate, canvas)->GetComponent<LeaderboardScreen>();
        ChampionshipTypeRules rules;
        rules.Id = 3;
        rules.Type = "ORANGE";
        rules.MaxPlayers = kPlayers;
        auto match = db->CreateChallenge("round");
        // Instant save stays off until all the entries are in, and the finished round is then
        // written by the single Save below.
        match->SetInstantSave(false);
        match->SetChallengeType(ChallengeType::CHAMPIONSHIP);
        match->SetInternalStatus("IN_PROGRESS");
        match->SetChampionshipRules(rules);
        match->SetExpirationDate(Clock::UtcNow() + TimeSpan::FromHours(2));
        match->SetPuzzleId(77);
        std::vector<std::string> ids;
        // Gives "me", "player-1" and so on up to "player-19"; the entries below use the same index
        // into this list.
        for (int i = 0; i < kPlayers; ++i)
            ids.push_back(i == 0 ? "me" : "player-" + std::to_string(i));
        match->SetHumanPlayerIds(ids);
        match->SetPlayerCount(kPlayers);
        for (int i = 0; i < kPlayers; ++i)
        {
            // Stores a user with a display name for each opponent; index 0, "me", gets none here.
            if (i > 0)
            {
                auto user = std::make_shared<User>();
                user->SetId(ids[static_cast<std::size_t>(i)]);
                user->SetUserName("Player " + std::to_string(i));
                db->UpdateUser(user);
            }
            auto entry = std::make_shared<ChallengePlayerData>();
            entry->SetPlayerId(ids[static_cast<std::size_t>(i)]);
            // Every third player, starting with "me", is still playing: 7 of the 20, against 13
            // finished.
            entry->SetGameStatus(i % 3 == 0 ? "PLAYING" : "FINISHED");
            // Scores fall by 7 from 1000 to 867, so there are no ties and the list order is also
            // the order by score.
            entry->SetScore(1000 - i * 7);
            match->InsertPlayerData(ids[static_cast<std::size_t>(i)], entry);
        }
        match->SetInstantSave(true);
        match->Save(SyncType::NONE, false);
        // The screen is given the round as the database finds it after the save, and the member
        // keeps a share in it for the life of the world.
        round = db->FindChallenge("round");
        screen->Show(std::make_shared<LeaderboardArgs>(LeaderboardArgs::ForBoards(
            rules, 3, LeaderboardArgs::State::LEADERBOARD_FROM_RESULTS, round, -1, std::nullopt)));
        // A second of frames lets the opening of the screen pass before a benchmark starts timing.
        for (int i = 0; i < 60; ++i)
            engine.Tick(1.0 / 60);
    }
    LeaderboardScreen* screen = nullptr;
    std::shared_ptr<Challenge> round;
};

void BM_RoundTableRebuild(benchmark::State& state)
{
    LeaderboardWorld world;
    for (auto _ : state)
    {
        // Cleanup has to come first so that the click builds the table anew; the three ticks are
        // timed because the reveal spreads its set-up over them.
        world.screen->Cleanup();
        world.screen->OnLeaderboardClicked();
        for (int frame = 0; frame < 3; ++frame)
            world.engine.Tick(1.0 / 60);
    }
    // Read after the loop, this is the row count of the last rebuild and shows whether the full
    // table was really built.
    state.counters["rows"] = static_cast<double>(world.screen->roundRows().size());
}
BENCHMARK(BM_RoundTableRebuild)->Unit(benchmark::kMillisecond);

void BM_BoardPageOfTwentyRows(benchmark::State& state)
{
    LeaderboardWorld world;
    for (auto _ : state)
    {
        // Only the creation of the rows is timed; their removal and the frame after it run while
        // the timer is paused.
        world.screen->ShowSample(LeaderboardArgs::State::LEADERBOARD, kPlayers);
        state.PauseTiming();
        // Both lists at index 3 are emptied, so rows from one iteration do not add to the work of
        // the next.
        for (RectTransform* list : {world.screen->parts().seasonContainers[3].get(),
                                    world.screen->parts().seasonContextContainers[3].get()})
            for (const auto& child : list->gameObject()->children())
                Platform::Destroy(child.get());
        world.engine.Tick(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardPageOfTwentyRows)->Unit(benchmark::kMillisecond);
} // namespace
