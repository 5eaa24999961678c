// The championship work of the emulated backend, in process: entering a
// round (CREATEORFINDCHAMPIONSHIP), the end of a round of 20 seats (places,
// points on both boards, rewards) and a page of a board of 10,000 scores.

#include <atomic>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/backend/BenchCore.h"
#include "platform/backend/SeasonRules.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/core/Log.h"

using namespace Platform;
using namespace Platform::Backend;

namespace
{

using Bench::kToken;

// Runs the season rules through a ServerCore in this process, on a clock that moves only when a
// benchmark moves it. World supplies that clock and new logged-in players. The round benchmarks
// make their players and rows with the timing paused, so only the entry call or the transaction
// that ends the round is measured; the board is filled once before its loop. Each benchmark
// function has its own World, whose database keeps growing over its iterations.
struct World : Bench::BenchCore
{
    // Three days past the computed start of season 200, the season number that the round inserted
    // below also carries.
    std::atomic<std::int64_t> now{SeasonWork::SeasonStartMs(200) + 3 * SeasonWork::kDayMs};
    int players = 0;

    // Only one World may live at a time in a process: the folder is named by prefix and process
    // id, and the base constructor empties it first.
    World() : BenchCore("landora-season-bench-")
    {
        // The lambda keeps a pointer to this World, so the object must stay where it is; the base
        // class forbids copying.
        core->clock().SetSource([this] { return now.load(); });
    }
    // The core reads `now` to its end.
    ~World() { core.reset(); }

    // A new player's session and id.
    std::pair<std::string, std::string> Player()
    {
        // The counter makes each name new: bench-device-100000, then bench-device-100001, and so
        // on.
        std::string device = "bench-device-" + std::to_string(100000 + players++);
        CallReply login = core->Handle(
            {"DeviceLogin", kToken, "",
             ToJsonText(Json{{"DeviceId", device}, {"Platform", "ANDROID"}, {"CreatePlayer", true}})});
        return {JsonGetString(login.result, "SessionToken"), JsonGetString(login.result, "ChilliConnectID")};
    }
};

// The request body for entering a championship. RulesJson and Puzzle are strings that themselves
// hold JSON, so they are encoded twice; passing plain objects would change the request's shape.
std::string EnterBody(int championship)
{
    Json params = {{"RulesJson", ToJsonText(Json{{"Id", championship}})},
                   {"Puzzle", R"({"Id":1,"Difficulty":1})"},
                   {"Version", 2}};
    return ToJsonText(Json{{"Key", "CREATEORFINDCHAMPIONSHIP"}, {"Params", params}});
}

void BM_EnterChampionshipRound(benchmark::State& state)
{
    World w;
    int championship = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A new player for each iteration, so the timed call is a first entry and not a repeated
        // one by somebody already in a round.
        auto [session, id] = w.Player();
        state.ResumeTiming();
        // Cycles through championships 0 to 7: the ninth iteration is back at 0, so entries are
        // spread over eight of them.
        CallReply reply = w.core->Handle({"RunScript", kToken, session, EnterBody(championship++ % 8)});
        benchmark::DoNotOptimize(reply.code);
    }
}
BENCHMARK(BM_EnterChampionshipRound)->Unit(benchmark::kMillisecond);

// A round of 20 seats: 4 humans who finished, 16 bots, ended at its expiry.
void BM_EndRoundOfTwentySeats(benchmark::State& state)
{
    World w;
    // Read once before the loop; both transactions use the same rules.
    const SeasonRules rules = SeasonRules::From(w.core->rules());
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::string> humans;
        for (int i = 0; i < 4; ++i)
            humans.push_back(w.Player().second);
        std::string match;
        w.core->Transact(true,
                         [&](Sql::Database& db, std::int64_t now)
                         {
                             // Each human's own entry is stored under the player's id, next to the
                             // fixed keys Challenger and Bots.
                             Json pd = {{"Challenger", humans[0]}, {"Bots", Json::array()}};
                             // All four have the same score and end time, so the humans are tied
                             // when the places are worked out.
                             for (const auto& h : humans)
                                 pd[h] = Json{{"GameStatus", "FINISHED"}, {"Score", 1000}, {"EndDate", now}};
                             MatchStore::NewMatch m;
                             m.type = "CHAMPIONSHIPCHALLENGE";
                             m.state = "IN_PROGRESS";
                             m.stateData = {{"PublicData", pd}};
                             m.joined = humans;
                             match = MatchStore::Create(db, m, now);
                             // The round row is written directly instead of through the entry
                             // script. Parameter ?2 fills both created_ms and entry_end_ms, so
                             // entry closes at the moment of creation.
                             auto st =
                                 db.Prepare("INSERT INTO championship_rounds(match_id, championship, season, "
                                            "created_ms, entry_end_ms, expiry_ms, seats, humans) "
                                            "VALUES(?1, 7, 200, ?2, ?2, ?3, 20, 4)");
                             // The expiry is 3,600,000 ms, one hour, after creation.
                             st.Bind(1, match).Bind(2, now).Bind(3, now + 60 * 60 * 1000);
                             st.Run();
                             SeasonWork::FillBots(db, rules, now);
                         });
        // Moves the clock by the same hour, up to the expiry. Without this step EndRounds would be
        // timed on a round that is still running.
        w.now += 60 * 60 * 1000;
        state.ResumeTiming();
        w.core->Transact(true,
                         [&](Sql::Database& db, std::int64_t now) { SeasonWork::EndRounds(db, rules, now); });
    }
}
BENCHMARK(BM_EndRoundOfTwentySeats)->Unit(benchmark::kMillisecond);

void BM_BoardPageOfTenThousandScores(benchmark::State& state)
{
    World w;
    // The session serves the reads below; the points go to other, made-up ids.
    auto [session, id] = w.Player();
    w.core->Transact(true,
                     [&](Sql::Database& db, std::int64_t now)
                     {
                         // Scores run from 0 to 996, so each is shared by 10 or 11 entries and the
                         // board has many ties to order.
                         for (int i = 0; i < 10000; ++i)
                             Leaderboards::AddPoints(db, "ALL_TIME_LEADERBOARD", "RED", 0,
                                                     "bench-" + std::to_string(i), i % 997, now);
                     });
    // Built once outside the loop. Page 250 lies far down the board, so the cost of reaching a
    // deep page is measured and not just that of the top.
    const std::string body =
        ToJsonText(Json{{"LeaderboardKey", "ALL_TIME_LEADERBOARD"}, {"Partition", "RED"}, {"Page", 250}});
    for (auto _ : state)
    {
        CallReply reply = w.core->Handle({"GetScores", kToken, session, body});
        benchmark::DoNotOptimize(reply.code);
    }
}
BENCHMARK(BM_BoardPageOfTenThousandScores)->Unit(benchmark::kMillisecond);

} // namespace
