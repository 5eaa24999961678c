// Two servers on one PostgreSQL database: the day's dailies are made once
// whichever server the players ask, and a season is rolled over once.

#include <atomic>
#include <thread>

#include "BackendTestKit.h"
#include "platform/backend/HttpServer.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/backend/Stores.h"

namespace Platform::Backend::Testing
{
namespace
{

// Two server cores share one PostgreSQL database, and each sits behind its own loopback HTTP
// server. Both read the same hand-set clock, so a test can put them in the same server second and
// see whether work done by one is repeated by the other.
struct SharedDatabase
{
    // Declared first so that it is destroyed last, after the cores and HTTP servers that use it.
    PostgresDatabase database;
    std::shared_ptr<ServerCore> a, b;
    Platform::Testing::LoopbackServer httpA, httpB;
    // Atomic because the cores read it through their clock source while the test thread moves it.
    // It starts three days into season 180.
    std::atomic<std::int64_t> now{SeasonWork::SeasonStartMs(180) + 3 * SeasonWork::kDayMs};

    SharedDatabase()
    {
        // Iterating over the addresses lets the assignment below fill the members a and b
        // themselves rather than copies.
        for (auto* core : {&a, &b})
        {
            ServerCore::Options options;
            options.database = database.conninfo();
            options.gameToken = kToken;
            options.connections = 4;
            *core = std::make_shared<ServerCore>(options);
            EXPECT_EQ((*core)->Open(), ServerCore::OpenResult::Ok) << (*core)->openMessage();
            (*core)->clock().SetSource([this] { return now.load(); });
        }
        MountRoutes(httpA.server(), *a);
        MountRoutes(httpB.server(), *b);
        EXPECT_TRUE(httpA.Start());
        EXPECT_TRUE(httpB.Start());
    }
    ~SharedDatabase()
    {
        // The HTTP servers stop before the cores are released, so no request is still being served
        // while the cores go. Both happen before the database and the clock value are destroyed.
        httpA.Stop();
        httpB.Stop();
        a.reset();
        b.reset();
    }
    std::unique_ptr<Client> ClientOf(bool onA)
    {
        ClientOptions options;
        options.gameToken = kToken;
        options.transport = "http";
        options.connectEndpoint = (onA ? httpA : httpB).Url("");
        return std::make_unique<Client>(options);
    }
};

TEST(PostgresSeasons, TheDaysDailiesAreMadeOnceAcrossServers)
{
    SharedDatabase servers;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 6; ++i)
    {
        // Even indexes go to A and odd ones to B, so three of the six players ask each server.
        clients.push_back(servers.ClientOf(i % 2 == 0));
        Login(*clients.back(), "device-race-000" + std::to_string(i));
    }
    // Sized before the threads start: each thread writes only its own element, and the vector must
    // not grow meanwhile.
    std::vector<Outcome> outcomes(clients.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < clients.size(); ++i)
        threads.emplace_back(
            [&, i]
            {
                outcomes[i] = AwaitCall(*clients[i], "RunScript",
                                        Json{{"Key", "GETDAILYCHALLENGES"}, {"Params", Json::object()}});
            });
    for (auto& t : threads)
        t.join();
    Json first;
    for (const Outcome& o : outcomes)
    {
        ASSERT_EQ(o.code, 0) << o.error.description;
        ASSERT_EQ(o.result["Success"], true) << JsonGetString(o.result, "Error");
        const Json& matches = o.result["Response"]["Matches"];
        ASSERT_EQ(matches.size(), 4u);
        // The first reply becomes the yardstick. Ids are compared position by position, so every
        // player must get the same four in the same order.
        if (first.is_null())
            first = matches;
        for (std::size_t m = 0; m < 4; ++m)
            EXPECT_EQ(matches[m]["MatchID"], first[m]["MatchID"]);
    }
    std::int64_t dailies = 0;
    servers.a->Transact(
        false, [&](Sql::Database& db, std::int64_t)
        { dailies = db.QueryInt("SELECT COUNT(*) FROM matches WHERE type = 'DAILYCHALLENGE'"); });
    // Counting rows also catches a second set that was stored but handed to nobody, which the
    // replies alone would not show.
    EXPECT_EQ(dailies, 4);
}

TEST(PostgresSeasons, ASeasonIsRolledOverOnceAcrossServers)
{
    SharedDatabase servers;
    auto client = servers.ClientOf(true);
    std::string id = Login(*client, "device-roll-0001");
    // The only points of season 180 on this board, so the player must end it in place 1.
    servers.a->Transact(true, [&](Sql::Database& db, std::int64_t now)
                        { Leaderboards::AddPoints(db, "SEASON_LEADERBOARD", "RED", 180, id, 25, now); });
    servers.now = SeasonWork::SeasonStartMs(181) + 60 * 1000;
    // Both servers tick the same second and the next one.
    servers.a->Tick();
    servers.b->Tick();
    servers.now += 1000;
    // The second round of ticks runs in the opposite order, so each server is once the first to
    // tick in a new second.
    servers.b->Tick();
    servers.a->Tick();
    Json doc;
    servers.b->Transact(false, [&](Sql::Database& db, std::int64_t) { doc = *PlayerStore::Get(db, id); });
    EXPECT_EQ(doc["Data"]["SeasonEndResults"]["RED"][0], 180);
    EXPECT_EQ(doc["Data"]["SeasonEndResults"]["RED"][1], 1);
    EXPECT_EQ(doc["ChampionshipStats"]["History"]["RED"].size(), 1u) << "rolled over once";
}

} // namespace
} // namespace Platform::Backend::Testing
