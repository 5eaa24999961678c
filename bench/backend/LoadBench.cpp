// Load test of the emulated backend over loopback HTTP: 200 simulated
// players (device login, details reads, match reads, lock updates,
// leaderboard pages) against landora-server processes: one on SQLite, one
// on PostgreSQL, two on one PostgreSQL database (the players split between
// the two servers' addresses, and all through one HAProxy address when
// `haproxy` is installed). Reports calls per second, p50 and p99 latency,
// the updates lost (every acknowledged lock update is read back at the end;
// the figure must be 0), the servers' CPU time per call, and the machine's
// load average as each run starts.
//
// The PostgreSQL cluster is a throwaway one (scripts/test-postgres.sh);
// servers bind 127.0.0.1 only and are stopped at the end of each run.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/core/Log.h"

using namespace Platform;
using namespace Platform::Backend;

namespace
{

// Measures the real server executable from outside, with the load generator and the servers in
// separate processes. A run has a fixed order: Seed fills the database in process and closes it,
// Server starts a child on the same database and learns its port, Drive plays the load and checks
// the stored matches, and Report copies the figures into the benchmark's counters. The Player
// records carry sessions and write locks from Seed into Drive, which keeps them current.
// LoadPostgres wraps the same steps in a Cluster and, when asked, puts a Balancer in front of the
// servers.
constexpr const char* kToken = "LoadToken0123456789abcdefghijKLM";
// Also the number of client threads, since Drive gives each player one.
constexpr int kPlayers = 200;
// The span between the start signal and the stop signal; connecting comes before it and is not
// part of it.
constexpr double kSeconds = 5.0;

// One simulated player. During a run only its own thread touches it, so it needs no lock; Drive
// reads it again after the threads have joined. The lock is the one from the latest acknowledged
// update and must go with the next one, and acknowledged equals the turn the stored match should
// show.
struct Player
{
    std::string device;
    std::string id;
    std::string session;
    std::string match;
    std::string lock;
    std::int64_t acknowledged = 0;
};

// Logs the players in, gives each a match of its own and a score.
std::vector<Player> Seed(const std::string& database)
{
    // Local to this function, so the in-process core is gone before the caller starts a server on
    // the same database.
    ServerCore core(ServerCore::Options{database, kToken, nullptr, true});
    if (core.Open() != ServerCore::OpenResult::Ok)
    {
        // The caller gets an empty list when the database does not open.
        std::fprintf(stderr, "load: %s\n", core.openMessage().c_str());
        return {};
    }
    std::vector<Player> players(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
    {
        Player& p = players[static_cast<std::size_t>(i)];
        // Names run from load-device-10000 to load-device-10199. Drive logs in with the same name
        // again, so the name has to be kept.
        p.device = "load-device-" + std::to_string(10000 + i);
        CallReply r = core.Handle(
            {"DeviceLogin", kToken, "",
             ToJsonText(Json{{"DeviceId", p.device}, {"Platform", "ANDROID"}, {"CreatePlayer", true}})});
        p.id = JsonGetString(r.result, "ChilliConnectID");
        p.session = JsonGetString(r.result, "SessionToken");
    }
    // All matches and scores are written in one transaction, with one timestamp for all of them.
    core.Transact(true,
                  [&](Sql::Database& db, std::int64_t now)
                  {
                      for (auto& p : players)
                      {
                          MatchStore::NewMatch m;
                          m.type = "H2HCHALLENGE";
                          // Turn starts at 0, so a match that is never updated still agrees with
                          // an acknowledged count of 0.
                          m.stateData = {{"PublicData", {{"Turn", 0}}}};
                          m.joined = {p.id};
                          p.match = MatchStore::Create(db, m, now);
                          // Create returns only the id, so the match is read back for the write
                          // lock that the first UpdateMatch has to send.
                          p.lock = (*MatchStore::Get(db, p.match))["WriteLock"].get<std::string>();
                          Leaderboards::Submit(db, "ALL_TIME_LEADERBOARD", "RED", p.id, now % 1000 + p.id[0],
                                               now);
                      }
                  });
    return players;
}

// Owns one server process: the constructor starts it and waits for its port, the destructor stops
// and reaps it. After a failed start the port stays 0.
struct Server
{
    pid_t pid = -1;
    int port = 0;

    Server(const std::string& exe, const std::string& database)
    {
        int out[2];
        // Without a pipe nothing is forked; pid stays -1 and the destructor has nothing to stop.
        if (::pipe(out) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2(out[1], 1);
            ::close(out[0]);
            // One log line per call: kept out of the figures' way.
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            ::setenv("LANDORA_SETTING_backend__gameToken", kToken, 1);
            // Port 0 lets the system choose a free port, so several servers can run side by side;
            // the chosen one is read from the child's output below.
            std::vector<std::string> args = {exe, "--port", "0", "--db", database};
            // LANDORA_LOAD_SERVER_ARGS: more options for every server, split
            // at blanks ("--db-connections 32").
            if (const char* extra = std::getenv("LANDORA_LOAD_SERVER_ARGS"))
            {
                std::istringstream words(extra);
                for (std::string word; words >> word;)
                    args.push_back(word);
            }
            // The pointers are taken only after the last push_back, because growing args could
            // move the strings and leave them dangling.
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            // execv needs a null pointer after the last argument. It returns only when it fails,
            // and the child then leaves with 127 without running the parent's exit handlers.
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        // Ten seconds for the whole line. The 50 ms poll below lets the loop look at this limit
        // even while the child prints nothing.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char c;
            // Reads byte by byte up to the first newline. A child that dies early closes the last
            // write end, as the parent has closed its own, so read returns 0 and the wait ends at
            // once.
            if (::read(out[0], &c, 1) != 1 || c == '\n')
                break;
            line += c;
        }
        ::close(out[0]);
        std::size_t colon = line.rfind(':');
        if (colon != std::string::npos)
            port = std::atoi(line.c_str() + colon + 1);
    }
    ~Server()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            // Up to 500 waits of 10 ms, so about five seconds for an orderly end before SIGKILL.
            // The blocking waitpid after that leaves no zombie behind.
            for (int i = 0; i < 500; ++i)
            {
                if (::waitpid(pid, nullptr, WNOHANG) == pid)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// The figures of one run. The lost count starts at -1, which marks a run whose matches have not
// been read back, and becomes 0 or more once they have.
struct Result
{
    double loadBefore = 0; // the machine's one-minute load average as the run starts
    double callsPerSecond = 0;
    double p50 = 0, p99 = 0;
    std::int64_t lost = -1;
    double serverCpuUsPerCall = 0; // the servers' CPU time (user + system) per call
    std::int64_t failed = 0;
    int connected = 0;
};

// A process's CPU time so far (user + system) in microseconds, 0 when unknown.
double CpuMicros(pid_t pid)
{
    // The counters cover the process from its start, so Drive takes the difference of two
    // readings.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')'); // the command name may hold blanks
    if (close == std::string::npos)
        return 0;
    // Skips the closing bracket and the blank after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // Fields 3..15 follow the name; utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::atof(field.c_str());
    // Clock ticks to microseconds: 120 user and 30 system ticks at 100 ticks per second give
    // 1,500,000.
    return ticks * 1e6 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Runs one thread per player in two stages: each connects and waits, then all send calls one after
// another until the stop flag is set. The next call leaves only when the last has been answered,
// so slower servers also receive fewer calls. The players' sessions, locks and counts are changed
// in place. The ports say where calls go and the process ids whose CPU time is counted; the two
// lists differ behind a balancer.
Result Drive(std::vector<Player>& players, const std::vector<int>& ports, const std::vector<pid_t>& servers)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> go{false};
    std::atomic<int> connected{0};
    // Sized before the threads start, so each thread can append to its own inner list without a
    // lock while the outer one stays put.
    std::vector<std::vector<double>> latencies(players.size());
    std::atomic<std::int64_t> failed{0};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < players.size(); ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                Player& p = players[i];
                // Players are dealt out in turn: with two ports, even indexes use the first and
                // odd ones the second, 100 players each.
                httplib::Client client("127.0.0.1", ports[i % ports.size()]);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_read_timeout(10, 0);
                // Seeded with the player's index, so a player draws the same sequence of calls in
                // each run; how far it gets depends on the speed.
                std::mt19937 random(static_cast<unsigned>(i));
                // Built anew for each call because a DeviceLogin during the run replaces the
                // session.
                auto headers = [&] {
                    return httplib::Headers{{"X-Game-Token", kToken},
                                            {"Authorization", "Bearer " + p.session}};
                };
                // Every player connects at once (the listener's backlog takes
                // them all), then all start together.
                for (int attempt = 0; attempt < 20; ++attempt)
                    if (auto r = client.Post("/v1/GetPlayerDetails", headers(), "{}", "application/json"))
                        break;
                ++connected;
                // Also watches the stop flag, so a thread can leave this wait if the run ends
                // first.
                while (!go.load() && !stop.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                while (!stop.load())
                {
                    // Rolls 0 to 99 give the mix: 2% logins, 40% details reads, 25% match reads,
                    // 18% updates and 15% leaderboard pages.
                    int roll = static_cast<int>(random() % 100);
                    std::string call, body;
                    if (roll < 2)
                    {
                        call = "DeviceLogin";
                        body = ToJsonText(
                            Json{{"DeviceId", p.device}, {"Platform", "ANDROID"}, {"CreatePlayer", true}});
                    }
                    else if (roll < 42)
                        call = "GetPlayerDetails", body = "{}";
                    else if (roll < 67)
                        call = "GetMatch", body = ToJsonText(Json{{"MatchID", p.match}});
                    else if (roll < 85)
                        call = "UpdateMatch",
                        body =
                            ToJsonText(Json{{"MatchID", p.match},
                                            {"WriteLock", p.lock},
                                            {"StateData", {{"PublicData", {{"Turn", p.acknowledged + 1}}}}}});
                    else
                        call = "GetScores",
                        body = ToJsonText(Json{
                            {"LeaderboardKey", "ALL_TIME_LEADERBOARD"}, {"Partition", "RED"}, {"Page", 1}});
                    auto t0 = std::chrono::steady_clock::now();
                    auto res = client.Post(("/v1/" + call).c_str(), headers(), body, "application/json");
                    double ms =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                            .count();
                    // Failed calls are timed and counted too, so the rate and the percentiles
                    // cover all calls sent, not just the good ones.
                    latencies[i].push_back(ms);
                    if (!res || res->status != 200)
                    {
                        ++failed;
                        continue;
                    }
                    if (call == "DeviceLogin" || call == "UpdateMatch")
                    {
                        // Only these two replies change what the next request must carry; the
                        // bodies of the other calls are not parsed.
                        auto reply = TryParseJson(res->body);
                        if (!reply)
                            continue;
                        if (call == "DeviceLogin")
                            p.session = JsonGetString(*reply, "SessionToken");
                        else
                        {
                            // The lock and the count move together, and only after a 200. With 7
                            // acknowledged updates the next one writes turn 8.
                            p.lock = JsonGetString((*reply)["Match"], "WriteLock");
                            ++p.acknowledged;
                        }
                    }
                }
            });
    }
    // Waits for all players to connect, but at most 30 seconds. One that comes later finds the
    // start flag already set and joins the running load.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (connected.load() < static_cast<int>(players.size()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Result r;
    double load[1] = {0};
    if (::getloadavg(load, 1) == 1)
        r.loadBefore = load[0];
    // Read just before the start, so the servers' own startup and the connecting calls stay out of
    // the CPU figure.
    double cpuBefore = 0;
    for (pid_t pid : servers)
        cpuBefore += CpuMicros(pid);
    auto started = std::chrono::steady_clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    stop = true;
    // Calls in flight at the stop are finished first. After this the players and latencies can be
    // read without synchronisation.
    for (auto& t : threads)
        t.join();
    // Starts at minus the first reading, so adding the second leaves the difference.
    double cpuUsed = -cpuBefore;
    for (pid_t pid : servers)
        cpuUsed += CpuMicros(pid);
    // Taken after the joins, so the time includes the last calls, just as the count does.
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    r.callsPerSecond = static_cast<double>(all.size()) / elapsed;
    if (!all.empty())
    {
        // Picks from the sorted list: with 1,000 calls, p50 is index 500 and p99 index 990. The
        // min keeps the index inside the list.
        r.p50 = all[all.size() / 2];
        r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    r.failed = failed.load();
    if (!all.empty())
        r.serverCpuUsPerCall = cpuUsed / static_cast<double>(all.size());
    r.connected = connected.load();
    // Read every match back: its turn is the number of acknowledged updates.
    r.lost = 0;
    // Reading all matches through the first address is enough, since the servers share one
    // database.
    httplib::Client check("127.0.0.1", ports[0]);
    for (auto& p : players)
    {
        auto res =
            check.Post("/v1/GetMatch",
                       httplib::Headers{{"X-Game-Token", kToken}, {"Authorization", "Bearer " + p.session}},
                       ToJsonText(Json{{"MatchID", p.match}}), "application/json");
        auto reply = res ? TryParseJson(res->body) : std::nullopt;
        // No reply, or one without a turn, gives -1. That never equals a count of acknowledged
        // updates, so an unreadable match counts as lost.
        std::int64_t turn =
            reply ? JsonGetInt64((*reply)["Match"]["StateData"]["PublicData"], "Turn", -1) : -1;
        // Adds one for each match that disagrees, however far its turn is off.
        if (turn != p.acknowledged)
            ++r.lost;
    }
    return r;
}

// LANDORA_LOAD_SERVER_EXE: another landora-server build to drive (to
// compare two versions on one machine under the same load).
std::string ServerExe()
{
    const char* other = std::getenv("LANDORA_LOAD_SERVER_EXE");
    // A variable that is set but empty counts as unset and gives the server path compiled into the
    // benchmark.
    return other && *other ? other : LANDORA_SERVER_EXE;
}

// Plain counters are shown as given, not divided by time or iterations; each benchmark here runs
// once, so they hold that run's figures.
void Report(benchmark::State& state, const Result& r)
{
    state.counters["calls_per_s"] = r.callsPerSecond;
    state.counters["p50_ms"] = r.p50;
    state.counters["p99_ms"] = r.p99;
    state.counters["lost_updates"] = static_cast<double>(r.lost);
    state.counters["failed_calls"] = static_cast<double>(r.failed);
    state.counters["players"] = r.connected;
    state.counters["load_avg"] = r.loadBefore;
    state.counters["server_cpu_us_per_call"] = r.serverCpuUsPerCall;
}

// A throwaway PostgreSQL cluster for one run.
struct Cluster
{
    // The file through which the script and this struct talk: start leaves the cluster's details
    // in it, and stop gets the same path. The process id keeps concurrent benchmark processes
    // apart.
    std::string state =
        (std::filesystem::temp_directory_path() / ("landora-load-pg-" + std::to_string(::getpid()))).string();
    // Stays empty when the script fails, which is how LoadPostgres knows there is no cluster.
    std::string conninfo;
    Cluster()
    {
        std::string script = std::string(LANDORA_SOURCE_DIR) + "/scripts/test-postgres.sh";
        if (std::system((script + " start " + state + " > /dev/null").c_str()) != 0)
            return;
        std::ifstream in(state);
        std::string folder;
        // The first line, a folder, is read only to reach the connection string on the second.
        std::getline(in, folder);
        std::getline(in, conninfo);
    }
    ~Cluster()
    {
        std::string script = std::string(LANDORA_SOURCE_DIR) + "/scripts/test-postgres.sh";
        if (std::system((script + " stop " + state + " > /dev/null").c_str()) != 0)
            std::fprintf(stderr, "load: the cluster did not stop cleanly\n");
    }
};

void BM_LoadSqliteOneServer(benchmark::State& state)
{
    Log::SetEnabled(false);
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("landora-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string db = (folder / "load.sqlite3").string();
    for (auto _ : state)
    {
        // Seed must return before the server starts: its core is then closed, and the players and
        // matches exist when the first call arrives.
        auto players = Seed(db);
        Server server(ServerExe(), db);
        Result r = Drive(players, {server.port}, {server.pid});
        Report(state, r);
    }
    std::filesystem::remove_all(folder);
}
// One iteration is one complete run of fixed length, so repeating it to reach a minimum time would
// only multiply the wait. The counters hold the results; the time shown also includes seeding,
// startup and the final check.
BENCHMARK(BM_LoadSqliteOneServer)->Iterations(1)->Unit(benchmark::kSecond);

// HAProxy in front of the servers (Debian's `haproxy`), as the README runs
// it: one address for every player, each request to the next server.
struct Balancer
{
    pid_t pid = -1;
    int port = 0;
    std::string config;

    // Writes the configuration, starts HAProxy and returns once it answers HTTP. If it does not,
    // port is set to 0.
    explicit Balancer(const std::vector<int>& servers)
    {
        // Chosen beforehand because both the configuration and the probe below need the number.
        port = FreePort();
        config = (std::filesystem::temp_directory_path() /
                  ("landora-load-lb-" + std::to_string(::getpid()) + ".cfg"))
                     .string();
        std::ofstream out(config);
        // In HTTP mode the round robin works per request, so one player's calls alternate between
        // servers even on a kept-alive connection. A write lock from one server must therefore be
        // good on the other.
        out << "global\n  maxconn 4096\n"
            << "defaults\n  mode http\n  timeout connect 5s\n  timeout client 30s\n  timeout server 30s\n"
            << "  http-reuse always\n"
            << "frontend players\n  bind 127.0.0.1:" << port << "\n  default_backend landora\n"
            << "backend landora\n  balance roundrobin\n";
        for (std::size_t i = 0; i < servers.size(); ++i)
            out << "  server s" << i << " 127.0.0.1:" << servers[i] << "\n";
        out.close();
        pid = ::fork();
        if (pid == 0)
        {
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            // The -db option keeps HAProxy in the foreground, so the forked pid is the process to
            // signal and wait for.
            execlp("haproxy", "haproxy", "-db", "-f", config.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Ready once it accepts (bounded).
        for (int i = 0; i < 500 && port > 0; ++i)
        {
            httplib::Client probe("127.0.0.1", port);
            // 100,000 microseconds, so one attempt to connect takes at most 0.1 s.
            probe.set_connection_timeout(0, 100000);
            // Any HTTP response will do, an error status included: it shows that the frontend
            // accepts and replies.
            if (probe.Get("/"))
                return;
            // A child that has already ended, such as one where haproxy is not installed, stops
            // the wait early.
            if (::waitpid(pid, nullptr, WNOHANG) == pid)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        port = 0;
    }
    ~Balancer()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            bool ended = false;
            for (int i = 0; i < 500 && !ended; ++i)
            {
                ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
                if (!ended)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!ended)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        std::filesystem::remove(config);
    }

    // A loopback port nothing holds (bound once, then closed).
    static int FreePort()
    {
        int sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads the buffer's size from this and writes the address length back, so it
        // must be set beforehand.
        socklen_t length = sizeof address;
        int port = 0;
        // Binding to port 0 makes the system pick one, and getsockname tells which. If either call
        // fails the result is 0.
        if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(sock);
        return port;
    }
};

// The shared body of the PostgreSQL benchmarks. The cluster is declared outside the loop and so
// outlives the servers; inside, the balancer is declared after the servers and is therefore
// stopped before them.
void LoadPostgres(benchmark::State& state, int servers, bool balanced = false)
{
    Log::SetEnabled(false);
    Cluster cluster;
    if (cluster.conninfo.empty())
    {
        state.SkipWithError("no PostgreSQL cluster");
        return;
    }
    for (auto _ : state)
    {
        auto players = Seed(cluster.conninfo);
        // Held by pointer because a Server owns a process: a copy would stop the child when
        // destroyed.
        std::vector<std::unique_ptr<Server>> running;
        std::vector<int> ports;
        for (int i = 0; i < servers; ++i)
        {
            running.push_back(std::make_unique<Server>(ServerExe(), cluster.conninfo));
            ports.push_back(running.back()->port);
        }
        std::unique_ptr<Balancer> balancer;
        if (balanced)
        {
            balancer = std::make_unique<Balancer>(ports);
            if (balancer->port == 0)
            {
                state.SkipWithError("haproxy did not start (apt-get install haproxy)");
                return;
            }
            // Replaces the servers' ports, so all players connect to the balancer. The list of
            // pids below still names the servers alone, which keeps HAProxy's own CPU time out of
            // the figure.
            ports = {balancer->port};
        }
        std::vector<pid_t> pids;
        for (auto& s : running)
            pids.push_back(s->pid);
        Result r = Drive(players, ports, pids);
        Report(state, r);
    }
}

void BM_LoadPostgresOneServer(benchmark::State& state)
{
    LoadPostgres(state, 1);
}
BENCHMARK(BM_LoadPostgresOneServer)->Iterations(1)->Unit(benchmark::kSecond);

// The players split between the servers' own addresses.
void BM_LoadPostgresTwoServers(benchmark::State& state)
{
    LoadPostgres(state, 2);
}
BENCHMARK(BM_LoadPostgresTwoServers)->Iterations(1)->Unit(benchmark::kSecond);

// Every player through one HAProxy address.
void BM_LoadPostgresTwoServersBehindHaproxy(benchmark::State& state)
{
    LoadPostgres(state, 2, true);
}
BENCHMARK(BM_LoadPostgresTwoServersBehindHaproxy)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
