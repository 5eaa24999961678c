// Several servers on one PostgreSQL database: locks that hold across them,
// sessions any server answers, once-only tick work, and a connection that
// goes away and comes back.

#include <atomic>

#include "BackendTestKit.h"
#include "platform/backend/HttpServer.h"
#include "platform/backend/Sql.h"
#include "platform/backend/Stores.h"

namespace Platform::Backend::Testing
{
namespace
{

// Two server cores, each with its own loopback HTTP server and connection,
// on one database.
struct TwoServers
{
    PostgresDatabase database;
    std::shared_ptr<ServerCore> a, b;
    Platform::Testing::LoopbackServer httpA, httpB;

    TwoServers()
    {
        for (auto* core : {&a, &b})
        {
            ServerCore::Options options;
            options.database = database.conninfo();
            options.gameToken = kToken;
            *core = std::make_shared<ServerCore>(options);
            EXPECT_EQ((*core)->Open(), ServerCore::OpenResult::Ok) << (*core)->openMessage();
        }
        MountRoutes(httpA.server(), *a);
        MountRoutes(httpB.server(), *b);
        EXPECT_TRUE(httpA.Start());
        EXPECT_TRUE(httpB.Start());
    }
    ~TwoServers()
    {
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

TEST(PostgresServers, EightClientsRacingOneLockThroughTwoServersOneWins)
{
    TwoServers servers;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i)
    {
        clients.push_back(servers.ClientOf(i % 2 == 0));
        ids.push_back(Login(*clients.back(), "device-pgrace-0" + std::to_string(i)));
    }
    std::string match, lock;
    servers.a->Transact(true,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            MatchStore::NewMatch m;
                            m.type = "H2HCHALLENGE";
                            m.stateData = {{"PublicData", Json::object()}};
                            m.joined = ids;
                            match = MatchStore::Create(db, m, now);
                            lock = (*MatchStore::Get(db, match))["WriteLock"].get<std::string>();
                        });
    std::atomic<int> wins{0}, mismatches{0};
    for (int i = 0; i < 8; ++i)
        clients[i]->UpdateMatch(
            match, lock, {{"PublicData", {{"Winner", i}}}}, false, [&](const Json&) { ++wins; },
            [&](const Error& e)
            {
                if (e.code == 4002)
                    ++mismatches;
            });
    for (auto& c : clients)
        ASSERT_TRUE(c->WaitIdle(15)) << "timed out waiting for the racing updates";
    for (auto& c : clients)
        c->Pump();
    EXPECT_EQ(wins.load(), 1);
    EXPECT_EQ(mismatches.load(), 7);
}

TEST(PostgresServers, ASessionMadeOnOneServerWorksOnTheOther)
{
    TwoServers servers;
    auto onA = servers.ClientOf(true);
    std::string id = Login(*onA, "device-pgsess-001");
    EXPECT_EQ(AwaitCall(*onA, "SetPlayerDetails", Json{{"DisplayName", "Both"}}).code, 0);

    // The same device's session, sent to the other server.
    CallReply login =
        servers.a->Handle({"DeviceLogin", kToken, "",
                           R"({"DeviceId":"device-pgsess-001","Platform":"ANDROID","CreatePlayer":true})"});
    auto onB = servers.ClientOf(false);
    onB->SetSessionForTests(JsonGetString(login.result, "SessionToken"));
    Outcome details = AwaitCall(*onB, "GetPlayerDetails", Json::object());
    ASSERT_EQ(details.code, 0) << details.error.description;
    EXPECT_EQ(details.result["ChilliConnectID"], id);
    EXPECT_EQ(details.result["DisplayName"], "Both");
}

TEST(PostgresServers, OnceOnlyTickWorkRunsOnOneServer)
{
    TwoServers servers;
    std::atomic<std::int64_t> now{1700000000000};
    std::atomic<int> runs{0};
    for (auto* core : {servers.a.get(), servers.b.get()})
    {
        core->clock().SetSource([&] { return now.load(); });
        core->AddTickHook([&](Sql::Database&, std::int64_t) { ++runs; });
    }
    servers.a->Tick();
    servers.b->Tick();
    EXPECT_EQ(runs.load(), 1);
    now += 1000;
    servers.b->Tick();
    servers.a->Tick();
    EXPECT_EQ(runs.load(), 2);
}

TEST(PostgresServers, ALostConnectionAnswers5003AndRecovers)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    Login(*a, "device-pglost-001");
    EXPECT_EQ(AwaitCall(*a, "SetPlayerData", Json{{"Key", "before"}, {"Value", 1}}).code, 0);

    // Every connection to the rig's database is ended from outside.
    {
        Sql::Database admin;
        admin.OpenPostgres(rig.databaseFile().string());
        admin.Exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
            "pid <> pg_backend_pid()");
    }
    Outcome lost = AwaitCall(*a, "GetPlayerDetails", Json::object());
    EXPECT_EQ(lost.code, 5003) << lost.error.description;
    Outcome back = AwaitCall(*a, "GetPlayerDetails", Json::object());
    EXPECT_EQ(back.code, 0) << back.error.description;
    int stored = -1;
    rig.core().Transact(false,
                        [&](Sql::Database& db, std::int64_t)
                        {
                            auto st = db.Prepare("SELECT value FROM player_data WHERE key = 'before'");
                            if (st.Step())
                                stored = static_cast<int>(st.Int(0));
                        });
    EXPECT_EQ(stored, 1);
}

} // namespace
} // namespace Platform::Backend::Testing
