// One full player document (statistics, season-end results, fifty
// friends, the board) read into its stored record, as every login and
// profile request does (target: at most 200 microseconds), and the
// facade's client opening the in-process store.
#include "bench/BenchDataFolder.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "online/AccountSystem.h"
#include "platform/backend/Client.h"
#include "platform/core/Engine.h"
#include "platform/services/Json.h"

#include <benchmark/benchmark.h>

namespace
{
using Platform::Json;

// Only the user id depends on the argument, so two documents built here differ in nothing else and
// their timings can be compared.
Json FullDocument(const std::string& id)
{
    // Holds 1000 to 1004. The same five numbers fill several statistics, and lists repeats them
    // four times for the nested ones.
    Json list = Json::array();
    for (int d = 0; d < 5; ++d)
        list.push_back(1000 + d);
    Json lists = Json::array();
    for (int h = 0; h < 4; ++h)
        lists.push_back(list);
    Json friends = Json::array();
    for (int f = 0; f < 50; ++f)
        friends.push_back({{"ChilliConnectID", "friend-" + std::to_string(f)}});
    Json history = Json::object();
    Json best = Json::object();
    for (int c = 0; c < 8; ++c)
    {
        // Keys run from CHAMP0 to CHAMP7. Each history has two rows, and the best entry repeats
        // the second of them.
        const std::string key = "CHAMP" + std::to_string(c);
        history[key] = Json::array({Json::array({1, 3, 120, 2}), Json::array({2, 1, 300, 3})});
        best[key] = Json::array({2, 1, 300, 3});
    }
    Json seasonEnd = Json::object();
    // Even keys get a result and odd keys null: CHAMP0 holds [3, 10, 250, 2], CHAMP1 holds null.
    // Reading the document thus meets both forms.
    for (int c = 0; c < 8; ++c)
        seasonEnd["CHAMP" + std::to_string(c)] = c % 2 ? Json(nullptr) : Json::array({3, 10, 250, 2});
    return Json{
        {"UserId", id},
        {"UserName", "player12345678"},
        {"DisplayName", "Ann__Lee"},
        {"Data",
         {{"Experience", 123456},
          {"AvgScore", list},
          {"AvgTime", list},
          {"WinStreak", 4},
          {"Token", "27"},
          {"Avatar", "5"},
          {"UnlockedRewards", Json::array({"1", "5", "26", "27", "30"})},
          {"SeasonEndResults", seasonEnd}}},
        {"Friends", {{"UserNameFriends", friends}}},
        {"H2HStats", {{"BestScore", lists}, {"BestTime", lists}, {"Finished", list}, {"Played", list}}},
        {"DailyChallengeStats", {{"Finished", list}}},
        {"ChampionshipStats",
         {{"BestPlace", Json::array({1, 2, 3, 4, 5, 6, 7, 8})},
          {"Badges", lists},
          {"Played", list},
          {"Finished", list},
          {"Best", best},
          {"History", history}}},
        {"LandoraBoard",
         {{"DiceRolls", 3},
          {"InJail", false},
          {"CurrentTileIndex", 12},
          {"DoublesCounter", 1},
          {"DailyMultipliers", Json::array({1, 0, 2, 0})},
          {"ChampionshipMultipliers", Json::array({0, 1, 0, 0, 2, 0, 0, 1})},
          {"LastDailyRollClaimedTime", 1700000000000}}}};
}

// The profile's user is bench-player, so argument 1 reads the player's own document and argument 0
// that of somebody else. An assets folder already set in the environment is kept, because setenv
// is told not to overwrite.
void BM_CreateOrUpdateUser(benchmark::State& state)
{
    ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
    // Declared outside the inner block, so the engine, the account system and the database are
    // gone before the folder object is destroyed.
    Sudoku::Bench::DataFolder folder("landora-online-bench-");
    {
        Platform::Engine engine;
        auto db = std::make_unique<Sudoku::Database>();
        db->Init();
        Sudoku::GamePlayerProfile::Instance()->SetUserId("bench-player");
        Sudoku::AccountSystem account;
        // Both documents are built before the loop, which keeps their construction out of the
        // measured time.
        const Json opponent = FullDocument("bench-opponent");
        const Json mine = FullDocument("bench-player");
        const bool local = state.range(0) != 0;
        for (auto _ : state)
        {
            auto user = account.CreateOrUpdateUser(local ? mine : opponent);
            if (!user)
                state.SkipWithError("the document was refused");
            benchmark::DoNotOptimize(user);
        }
        // Released by hand so that the database goes before the profile. Left to the end of the
        // block, it would go after ResetInstance.
        db.reset();
        Sudoku::GamePlayerProfile::ResetInstance();
    }
}
BENCHMARK(BM_CreateOrUpdateUser)->Arg(0)->Arg(1)->ArgName("local")->Unit(benchmark::kMicrosecond);

// The facade's client made with consent, inside the application root's
// creation hook: the in-process transport opens (or creates) the store
// file then. Each iteration opens the same existing file again.
void BM_ClientOpensTheStore(benchmark::State& state)
{
    // The first client lives in a block of its own: it is closed again before the loop starts, so
    // no iteration has a second client open beside it.
    Sudoku::Bench::DataFolder folder("landora-online-bench-");
    {
        Platform::Backend::Client first; // creates the file
    }
    for (auto _ : state)
    {
        // The client is destroyed at the end of each iteration, so the time includes closing the
        // store as well as opening it.
        Platform::Backend::Client client;
        benchmark::DoNotOptimize(client.isHttp());
    }
}
BENCHMARK(BM_ClientOpensTheStore)->Unit(benchmark::kMillisecond);

} // namespace
