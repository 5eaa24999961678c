// Several servers on one PostgreSQL database: locks that hold across them,
// sessions any server answers, once-only tick work (the day's dailies and a
// season's roll-over among it), and a connection that goes away and comes
// back.

#include <atomic>
#include <functional>
#include <thread>

#include "BackendTestKit.h"
#include "platform/backend/HttpServer.h"
#include "platform/backend/SeasonScripts.h"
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
    // Declared first and therefore destroyed last, after the cores that hold connections to it.
    PostgresDatabase database;
    // Shared pointers, because the cores are created in the constructor body and also handed to
    // the HTTP routes.
    std::shared_ptr<ServerCore> a, b;
    Platform::Testing::LoopbackServer httpA, httpB;

    TwoServers()
    {
        // Loops over the addresses of the two pointers, so the assignment inside fills the members
        // themselves and not copies.
        for (auto* core : {&a, &b})
        {
            ServerCore::Options options;
            options.database = database.conninfo();
            options.gameToken = kToken;
            options.connections = 4; // as the rig's, within the cluster's limit
            *core = std::make_shared<ServerCore>(options);
            // An expectation and not an assertion, because a fatal gtest assertion returns from
            // its function and cannot be used in a constructor.
            EXPECT_EQ((*core)->Open(), ServerCore::OpenResult::Ok) << (*core)->openMessage();
        }
        // The routes are in place before the servers start, so the first request already finds
        // them.
        MountRoutes(httpA.server(), *a);
        MountRoutes(httpB.server(), *b);
        EXPECT_TRUE(httpA.Start());
        EXPECT_TRUE(httpB.Start());
    }
    ~TwoServers()
    {
        // The HTTP servers stop first, so that no request is being served while its core is
        // released. The cores go next and the database last, when the members are destroyed.
        httpA.Stop();
        httpB.Stop();
        a.reset();
        b.reset();
    }

    // The client reaches the chosen server over real HTTP. Declare clients after the TwoServers
    // object, so that they are gone before the servers stop.
    std::unique_ptr<Client> ClientOf(bool onA)
    {
        ClientOptions options;
        options.gameToken = kToken;
        options.transport = "http";
        options.connectEndpoint = (onA ? httpA : httpB).Url("");
        return std::make_unique<Client>(options);
    }
};

// Write locks have to hold in the database and not in one server's memory: with four clients on
// each server, a lock kept per process would let one update win on each side.
TEST(PostgresServers, EightClientsRacingOneLockThroughTwoServersOneWins)
{
    TwoServers servers;
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i)
    {
        clients.push_back(servers.ClientOf(i % 2 == 0));
        // The suffix gives each client its own device and so its own player; all eight become
        // members of the match.
        ids.push_back(Login(*clients.back(), "device-pgrace-0" + std::to_string(i)));
    }
    std::string match, lock;
    // Creates the match directly with all players joined, and reads its lock in the same
    // transaction, before any client can change it.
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
    // All eight send the same lock. The first update to go through uses it up, and the others must
    // then be told of the mismatch with code 4002. The calls do not wait for their answers, so the
    // requests overlap.
    for (int i = 0; i < 8; ++i)
        clients[i]->UpdateMatch(
            match, lock, {{"PublicData", {{"Winner", i}}}}, false, [&](const Json&) { ++wins; },
            [&](const Error& e)
            {
                if (e.code == 4002)
                    ++mismatches;
            });
    // Waits for every client before any is pumped, so the counters are read only after all the
    // answers have arrived.
    for (auto& c : clients)
        ASSERT_TRUE(c->WaitIdle(15)) << "timed out waiting for the racing updates";
    for (auto& c : clients)
        c->Pump();
    EXPECT_EQ(wins.load(), 1);
    // 1 + 7 accounts for all eight calls, so none of them ended with another error.
    EXPECT_EQ(mismatches.load(), 7);
}

// Six servers find an empty database at the same moment and each tries to bring it up to date. All
// must open successfully, and the schema version must be recorded once.
TEST(PostgresServers, ServersStartingTogetherOnAFreshDatabaseAllOpenAndMigrateOnce)
{
    PostgresDatabase database;
    constexpr int kServers = 6;
    std::vector<std::unique_ptr<ServerCore>> cores;
    for (int i = 0; i < kServers; ++i)
    {
        ServerCore::Options options;
        options.database = database.conninfo();
        options.gameToken = kToken;
        // One connection per server keeps the total small with six of them open at once.
        options.connections = 1;
        cores.push_back(std::make_unique<ServerCore>(options));
    }
    std::atomic<bool> go{false};
    // Starts as Unusable, so a thread that never stored its result shows up as a failure. The
    // vector has its full size before the threads start; each writes to its own element and
    // nothing is reallocated.
    std::vector<ServerCore::OpenResult> results(kServers, ServerCore::OpenResult::Unusable);
    std::vector<std::thread> threads;
    for (int i = 0; i < kServers; ++i)
        threads.emplace_back(
            [&, i]
            {
                // Holds the threads back until all have been created; otherwise the first could
                // finish opening before the last one exists.
                while (!go.load())
                    std::this_thread::yield();
                results[static_cast<std::size_t>(i)] = cores[static_cast<std::size_t>(i)]->Open();
            });
    go = true;
    // The results are plain values without a lock, so they may be read only after the threads have
    // been joined.
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < kServers; ++i)
        EXPECT_EQ(results[static_cast<std::size_t>(i)], ServerCore::OpenResult::Ok)
            << i << ": " << cores[static_cast<std::size_t>(i)]->openMessage();
    // A connection apart from the six servers, so the check sees what was really committed.
    Sql::Database check;
    check.OpenPostgres(database.conninfo());
    // The row count shows that the version was recorded once; the next check shows that it is the
    // current one.
    EXPECT_EQ(check.QueryInt("SELECT COUNT(*) FROM schema_version"), 1);
    EXPECT_EQ(check.QueryInt("SELECT version FROM schema_version"), ServerCore::kSchemaVersion);
}

// Both the session and the player's data must come from the shared database: the name is written
// through the first server and read through the second, with a token the second never issued.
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
    // This client has not logged in itself; it has nothing but the token from the other server.
    onB->SetSessionForTests(JsonGetString(login.result, "SessionToken"));
    Outcome details = AwaitCall(*onB, "GetPlayerDetails", Json::object());
    ASSERT_EQ(details.code, 0) << details.error.description;
    EXPECT_EQ(details.result["ChilliConnectID"], id);
    EXPECT_EQ(details.result["DisplayName"], "Both");
}

// Runs `onA` and `onB` at the same moment on two threads.
void AtOnce(const std::function<void()>& onA, const std::function<void()>& onB)
{
    // Counts the threads that have arrived. It lives on this stack frame, which is safe to refer
    // to because both threads are joined before the function returns.
    std::atomic<int> ready{0};
    auto start = [&](const std::function<void()>& body)
    {
        return std::thread(
            [&, body]
            {
                // Each thread reports in and then spins until the count is 2, so neither body
                // starts before both threads are running.
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                body();
            });
    };
    std::thread a = start(onA);
    std::thread b = start(onB);
    // After the joins the caller may read whatever the bodies wrote, without further locking.
    a.join();
    b.join();
}

// In both races the two servers insert a row that may exist only once. The loser must not surface
// a database error: for a device it answers with the winner's player, for a user name it reports
// the name as taken.
TEST(PostgresServers, RacingInsertsOfOneUniqueRowAnswerTheWinnersRowOrTheTakenName)
{
    TwoServers servers;
    auto login = [](ServerCore& core, const std::string& device)
    {
        // The device is pasted into the JSON text without escaping, so it must stay free of quotes
        // and backslashes, as the names built below are.
        return core.Handle({"DeviceLogin", kToken, "",
                            R"({"DeviceId":")" + device + R"(","Platform":"ANDROID","CreatePlayer":true})"});
    };
    // A single attempt may miss the moment where the two overlap, so the race is repeated, with
    // new device and user names each round.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        // One new device logging in on both servers at once: one player.
        const std::string device = "device-race-" + std::to_string(round) + "-pg";
        CallReply onA, onB;
        AtOnce([&] { onA = login(*servers.a, device); }, [&] { onB = login(*servers.b, device); });
        ASSERT_EQ(onA.code, 0) << onA.error.description;
        ASSERT_EQ(onB.code, 0) << onB.error.description;
        // Equal ids mean that one player was made and both servers found it.
        EXPECT_EQ(onA.result["ChilliConnectID"], onB.result["ChilliConnectID"]);

        // Two players taking one user name at once: one has it, the other
        // hears it is taken.
        CallReply first = login(*servers.a, device + "-1");
        CallReply second = login(*servers.b, device + "-2");
        // The round number makes the name new each time, so a loser can only have lost to the
        // other player of this round.
        const std::string name = "RACER" + std::to_string(round);
        // Each player renames through his own session, on the server he logged in to.
        auto rename = [&](ServerCore& core, const CallReply& who)
        {
            return core.Handle(
                {"RunScript", kToken, JsonGetString(who.result, "SessionToken"),
                 ToJsonText(Json{{"Key", "CHANGEUSERNAME"}, {"Params", {{"UserName", name}}}})});
        };
        CallReply renameA, renameB;
        AtOnce([&] { renameA = rename(*servers.a, first); }, [&] { renameB = rename(*servers.b, second); });
        // A taken name is not a failed call: the code is 0 for both, and the outcome is in the
        // Result of the response.
        ASSERT_EQ(renameA.code, 0) << renameA.error.description;
        ASSERT_EQ(renameB.code, 0) << renameB.error.description;
        const Json& a = renameA.result["Response"];
        const Json& b = renameB.result["Response"];
        // The results must differ, so exactly one player got the name; two winners and two losers
        // would both fail here.
        EXPECT_NE(a["Result"], b["Result"]);
        // Picks the loser's reply: if A's result is true the message is read from B, otherwise
        // from A.
        EXPECT_EQ((a["Result"] == true ? b : a)["Data"], "That user name is taken");
    }
}

// The hook counts its runs over both servers. For one moment in time it must run once in total,
// whichever server ticks first.
TEST(PostgresServers, OnceOnlyTickWorkRunsOnOneServer)
{
    TwoServers servers;
    std::atomic<std::int64_t> now{1700000000000};
    std::atomic<int> runs{0};
    for (auto* core : {servers.a.get(), servers.b.get()})
    {
        // Both servers read the same variable, so they agree on the time to the millisecond and it
        // moves only when the test moves it.
        core->clock().SetSource([&] { return now.load(); });
        core->AddTickHook([&](Sql::Database&, std::int64_t) { ++runs; });
    }
    servers.a->Tick();
    servers.b->Tick();
    EXPECT_EQ(runs.load(), 1);
    now += 1000;
    // A second later the work is due again. The order is swapped this time, to show that the work
    // is not tied to one server.
    servers.b->Tick();
    servers.a->Tick();
    EXPECT_EQ(runs.load(), 2);
}

// The first call after a loss may fail, but it must fail with a clear code and leave the server
// able to reconnect. This is checked for a call from a client and then for a write transaction.
TEST(PostgresServers, ALostConnectionAnswers5003AndRecovers)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    Login(*a, "device-pglost-001");
    // Creates the row that the rest of the test reads and updates.
    EXPECT_EQ(AwaitCall(*a, "SetPlayerData", Json{{"Key", "before"}, {"Value", 1}}).code, 0);

    // Every connection to the rig's database is ended from outside.
    auto endEveryConnection = [&]
    {
        Sql::Database admin;
        admin.OpenPostgres(rig.databaseFile().string());
        // Leaves out its own connection, because ending that one would break off the statement
        // itself.
        admin.Exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
            "pid <> pg_backend_pid()");
    };
    endEveryConnection();
    // The first call runs into the dead connection and reports 5003; it is not silently repeated.
    // The next call must work without any help from the test.
    Outcome lost = AwaitCall(*a, "GetPlayerDetails", Json::object());
    EXPECT_EQ(lost.code, 5003) << lost.error.description;
    Outcome back = AwaitCall(*a, "GetPlayerDetails", Json::object());
    EXPECT_EQ(back.code, 0) << back.error.description;
    // Minus one stands for a row that was not found, which keeps it apart from any value the test
    // writes.
    int stored = -1;
    rig.core().Transact(false,
                        [&](Sql::Database& db, std::int64_t)
                        {
                            auto st = db.Prepare("SELECT value FROM player_data WHERE key = 'before'");
                            if (st.Step())
                                stored = static_cast<int>(st.Int(0));
                        });
    EXPECT_EQ(stored, 1);

    // Lost again, now under a transaction's first statement (sent with its
    // BEGIN in one round trip, the statement already prepared on that
    // connection): an error, nothing written, then the next one works.
    auto write = [&](int value)
    {
        rig.core().Transact(true,
                            [&](Sql::Database& db, std::int64_t)
                            {
                                auto st =
                                    db.Prepare("UPDATE player_data SET value = ?1 WHERE key = 'before'");
                                // Values are stored as text, so the number is converted before it
                                // is bound, and read() compares with strings.
                                st.Bind(1, std::to_string(value)).Run();
                            });
    };
    auto read = [&]
    {
        std::string value;
        rig.core().Transact(false, [&](Sql::Database& db, std::int64_t)
                            { value = db.QueryText("SELECT value FROM player_data WHERE key = 'before'"); });
        return value;
    };
    // Besides storing 2, this run leaves the statement prepared on the connection, which is the
    // state the next loss is meant to hit.
    ASSERT_NO_THROW(write(2));
    endEveryConnection();
    EXPECT_THROW(write(3), Sql::Error);
    // Still 2, so the failed write of 3 left nothing behind. This read also has to get a working
    // connection again.
    EXPECT_EQ(read(), "2");
    // The same statement must work on the new connection, where the earlier preparation no longer
    // exists.
    EXPECT_NO_THROW(write(4));
    EXPECT_EQ(read(), "4");
    EXPECT_EQ(AwaitCall(*a, "GetPlayerDetails", Json::object()).code, 0);
}

// Works on the database class alone, without a server, to test the rollback when the first
// statement fails and when a later one does.
TEST(PostgresStore, AStatementFailingRightAfterBeginRollsBackAndTheConnectionGoesOn)
{
    PostgresDatabase database;
    Sql::Database db;
    db.OpenPostgres(database.conninfo());
    // The primary key is what the failing inserts below violate.
    db.Exec("CREATE TABLE t(k TEXT PRIMARY KEY, v BIGINT NOT NULL)");
    // A transaction that runs nothing sends nothing and leaves no trace.
    Sql::InTransaction(db, true, [] {});
    // Commits the row a = 1, which the later inserts collide with and which must survive them
    // unchanged.
    Sql::InTransaction(db, true,
                       [&]
                       {
                           auto st = db.Prepare("INSERT INTO t(k, v) VALUES(?1, ?2)");
                           st.Bind(1, "a").Bind(2, 1).Run();
                       });
    // The first statement breaks a constraint: the whole transaction goes.
    EXPECT_THROW(Sql::InTransaction(db, true,
                                    [&]
                                    {
                                        auto dup = db.Prepare("INSERT INTO t(k, v) VALUES(?1, ?2)");
                                        dup.Bind(1, "a").Bind(2, 2).Run();
                                    }),
                 Sql::Error);
    // A failure after a first statement that worked: rolled back whole.
    EXPECT_THROW(Sql::InTransaction(db, true,
                                    [&]
                                    {
                                        auto add = db.Prepare("INSERT INTO t(k, v) VALUES(?1, ?2)");
                                        // This insert succeeds by itself; the duplicate after it
                                        // must take it back as well.
                                        add.Bind(1, "b").Bind(2, 3).Run();
                                        auto dup = db.Prepare("INSERT INTO t(k, v) VALUES(?1, ?2)");
                                        dup.Bind(1, "a").Bind(2, 4).Run();
                                    }),
                 Sql::Error);
    // A count of 1 shows that b was rolled back; the value 1 shows that neither 2 nor 4 replaced
    // the original.
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM t"), 1);
    EXPECT_EQ(db.QueryInt("SELECT v FROM t WHERE k = 'a'"), 1);
    // The connection goes on serving transactions.
    std::int64_t total = Sql::InTransaction(db, false, [&] { return db.QueryInt("SELECT SUM(v) FROM t"); });
    // Also shows that the value returned by the body comes back out of the transaction.
    EXPECT_EQ(total, 1);
}

// Both servers on one clock, moved by hand.
struct ServerTimeOfBoth
{
    // The clocks read the time through this object, so it must stay at its address while they do.
    // Declare it after the servers, so that it is destroyed before them.
    explicit ServerTimeOfBoth(TwoServers& servers) : m_Servers(servers)
    {
        for (auto* core : {&servers.a, &servers.b})
            (*core)->clock().SetSource([this] { return now.load(); });
    }
    // Takes the source away from both clocks, because it points into this object and would dangle.
    // The check covers a test that has already released one of the cores.
    ~ServerTimeOfBoth()
    {
        for (auto* core : {&m_Servers.a, &m_Servers.b})
            if (*core)
                (*core)->clock().SetSource(nullptr);
    }
    // A copy would have its own time, which the clocks do not read, and its destructor would cut
    // off the original's.
    ServerTimeOfBoth(const ServerTimeOfBoth&) = delete;
    ServerTimeOfBoth& operator=(const ServerTimeOfBoth&) = delete;
    // Begins three days into season 180. Atomic, because the servers may read it on other threads
    // while a test moves it.
    std::atomic<std::int64_t> now{SeasonWork::SeasonStartMs(180) + 3 * SeasonWork::kDayMs};

  private:
    TwoServers& m_Servers;
};

// Six clients, three on each server, ask for the day's challenges at once, before any exist. All
// must get the same four matches, and the database must hold no others.
TEST(PostgresSeasons, TheDaysDailiesAreMadeOnceAcrossServers)
{
    TwoServers servers;
    ServerTimeOfBoth clock(servers);
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 6; ++i)
    {
        clients.push_back(servers.ClientOf(i % 2 == 0));
        Login(*clients.back(), "device-race-000" + std::to_string(i));
    }
    // Sized before the threads start, so that each writes its own element without a lock.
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
        // Stops here if the count is wrong, because the loop below indexes four entries.
        ASSERT_EQ(matches.size(), 4u);
        // The first reply becomes the reference; the others must list the same matches in the same
        // order.
        if (first.is_null())
            first = matches;
        for (std::size_t m = 0; m < 4; ++m)
            EXPECT_EQ(matches[m]["MatchID"], first[m]["MatchID"]);
    }
    std::int64_t dailies = 0;
    servers.a->Transact(
        false, [&](Sql::Database& db, std::int64_t)
        { dailies = db.QueryInt("SELECT COUNT(*) FROM matches WHERE type = 'DAILYCHALLENGE'"); });
    // The replies could agree while a second set lay unused in the table; counting the rows rules
    // that out.
    EXPECT_EQ(dailies, 4);
}

// The player has points from season 180 when the clock moves into 181. Four ticks over two servers
// follow, and his results must be written a single time.
TEST(PostgresSeasons, ASeasonIsRolledOverOnceAcrossServers)
{
    TwoServers servers;
    ServerTimeOfBoth clock(servers);
    auto client = servers.ClientOf(true);
    std::string id = Login(*client, "device-roll-0001");
    // Gives the player 25 points in the season about to end, so that the roll-over has something
    // to record for him.
    servers.a->Transact(true, [&](Sql::Database& db, std::int64_t now)
                        { Leaderboards::AddPoints(db, "SEASON_LEADERBOARD", "RED", 180, id, 25, now); });
    // One minute after the start of season 181, so season 180 is over.
    clock.now = SeasonWork::SeasonStartMs(181) + 60 * 1000;
    // Both servers tick the same second and the next one.
    servers.a->Tick();
    servers.b->Tick();
    clock.now += 1000;
    // The other server goes first this time, so each of them has a chance to repeat the work in a
    // later second.
    servers.b->Tick();
    servers.a->Tick();
    Json doc;
    // Read through the second server; the player's document is shared, so it does not matter which
    // of them did the work.
    servers.b->Transact(false, [&](Sql::Database& db, std::int64_t) { doc = *PlayerStore::Get(db, id); });
    EXPECT_EQ(doc["Data"]["SeasonEndResults"]["RED"][0], 180);
    EXPECT_EQ(doc["Data"]["SeasonEndResults"]["RED"][1], 1);
    // The end results would look the same if they were written twice; the history, with one entry
    // per roll-over, would show it.
    EXPECT_EQ(doc["ChampionshipStats"]["History"]["RED"].size(), 1u) << "rolled over once";
}

} // namespace
} // namespace Platform::Backend::Testing
