// Throughput of the emulated backend: a player-details read, a data write
// and a match lock update, in process (straight into the server core, as
// the in-process transport's worker calls it) and over loopback HTTP with
// keep-alive (cpp-httplib's client, one connection).

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "bench/backend/BenchCore.h"
#include "platform/backend/HttpServer.h"
#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/core/Log.h"

using namespace Platform;
using namespace Platform::Backend;

namespace
{

using Bench::kToken;

// One logged-in player and one match that the player has joined, set up before any timing starts.
// The benchmarks take the session and the match id from here.
struct World : Bench::BenchCore
{
    std::string session;
    std::string match;

    World() : BenchCore("landora-backend-bench-")
    {
        // The session argument is empty because this call is the one that yields a session; later
        // calls send the stored one.
        CallReply login =
            core->Handle({"DeviceLogin", kToken, "",
                          R"({"DeviceId":"bench-device-0001","Platform":"ANDROID","CreatePlayer":true})"});
        session = JsonGetString(login.result, "SessionToken");
        std::string player = JsonGetString(login.result, "ChilliConnectID");
        core->Transact(true,
                       [&](Sql::Database& db, std::int64_t now)
                       {
                           MatchStore::NewMatch m;
                           m.type = "H2HCHALLENGE";
                           m.stateData = {{"PublicData", Json::object()}};
                           m.joined = {player};
                           // Kept in the member, as the id is needed after the transaction for
                           // Lock and for the update bodies.
                           match = MatchStore::Create(db, m, now);
                       });
    }
    // Reads the match's present write lock straight from the store. It serves only the first
    // update of a run, and the match must exist, since the result of Get is dereferenced
    // unchecked.
    std::string Lock()
    {
        std::string lock;
        core->Transact(false, [&](Sql::Database& db, std::int64_t)
                       { lock = (*MatchStore::Get(db, match))["WriteLock"].get<std::string>(); });
        return lock;
    }
};

// Builds the JSON for UpdateMatch: for turn 3 the StateData holds PublicData with Turn 3. A
// changing turn makes each update's state differ from the one before.
std::string UpdateBody(const std::string& match, const std::string& lock, std::int64_t turn)
{
    return ToJsonText(
        Json{{"MatchID", match}, {"WriteLock", lock}, {"StateData", {{"PublicData", {{"Turn", turn}}}}}});
}

void BM_InProcessDetailsRead(benchmark::State& state)
{
    World w;
    CallRequest request{"GetPlayerDetails", kToken, w.session, "{}"};
    for (auto _ : state)
        benchmark::DoNotOptimize(w.core->Handle(request));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InProcessDetailsRead)->UseRealTime();

void BM_InProcessDataWrite(benchmark::State& state)
{
    World w;
    // Built once outside the loop, so the timing covers Handle and not the making of the request.
    // Every iteration writes the same key and value.
    CallRequest request{"SetPlayerData", kToken, w.session,
                        R"({"Key":"Prefs","Value":{"Sound":true,"Level":3}})"};
    for (auto _ : state)
        benchmark::DoNotOptimize(w.core->Handle(request));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InProcessDataWrite)->UseRealTime();

// The updates form a chain: the first sends the lock read from the store with Turn 1, the second
// sends the lock from the first reply with Turn 2, and so on. Building the body and reading the
// lock are part of the measured time.
void BM_InProcessLockUpdate(benchmark::State& state)
{
    World w;
    std::string lock = w.Lock();
    std::int64_t turn = 0;
    for (auto _ : state)
    {
        CallReply r = w.core->Handle({"UpdateMatch", kToken, w.session, UpdateBody(w.match, lock, ++turn)});
        lock = r.result["Match"]["WriteLock"].get<std::string>();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InProcessLockUpdate)->UseRealTime();

// Member order matters: the server holds a reference to the world's core, so the world is made
// first and destroyed last.
struct Loopback
{
    World world;
    HttpServer server{*world.core};
    std::unique_ptr<httplib::Client> client;
    httplib::Headers headers;
    Loopback()
    {
        // The server has to be started before its port is read for the client.
        server.Start(HttpServer::Options{});
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_keep_alive(true);
        // Turns off Nagle's algorithm, which can hold back small writes and would add waiting time
        // to these short requests.
        client->set_tcp_nodelay(true);
        headers = {{"X-Game-Token", kToken}, {"Authorization", "Bearer " + world.session}};
    }
};

void BM_LoopbackDetailsRead(benchmark::State& state)
{
    Loopback l;
    for (auto _ : state)
    {
        // The result is false when no response came at all, so it is tested before the status is
        // read.
        auto res = l.client->Post("/v1/GetPlayerDetails", l.headers, "{}", "application/json");
        if (!res || res->status != 200)
            state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}
// Real time is used because the request is served outside the client's thread, whose own CPU time
// would leave that work out.
BENCHMARK(BM_LoopbackDetailsRead)->UseRealTime();

void BM_LoopbackLockUpdate(benchmark::State& state)
{
    Loopback l;
    std::string lock = l.world.Lock();
    std::int64_t turn = 0;
    for (auto _ : state)
    {
        auto res = l.client->Post("/v1/UpdateMatch", l.headers, UpdateBody(l.world.match, lock, ++turn),
                                  "application/json");
        if (!res || res->status != 200)
        {
            state.SkipWithError("request failed");
            // A failed update brings no new lock, so the chain can't go on.
            break;
        }
        // Carries the lock from this reply into the next request, as the in-process version does.
        lock = JsonGetString((*TryParseJson(res->body))["Match"], "WriteLock");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopbackLockUpdate)->UseRealTime();

} // namespace
