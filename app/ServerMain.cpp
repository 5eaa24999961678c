// landora-server: the emulated hosted backend over loopback HTTP, so that
// two games on one machine can play against each other.
//
//   landora-server --port N --db FILE [--db-connections N] [--clock-offset S] [--latency-ms A[-B]]
//                  [--board-config FILE] [--social-seed FILE] [--data-dir DIR] [--set KEY=VALUE]...
//                  [--rules FILE]
//
// Binds 127.0.0.1 only. With --port 0 it takes a free port. Its first line
// on stdout is "landora-server listening on 127.0.0.1:<port>". SIGINT and
// SIGTERM stop it accepting, let calls in flight finish within a few
// seconds, close every connection, then it exits 0. The settings
// "backend.server.maxConnections", "backend.server.maxConnectionsPerPeer",
// "backend.server.requestSeconds" and "backend.server.idleSeconds" bound
// its connections. Bad options, a file
// another server holds, or a file it cannot use: a message, exit status 2,
// the file untouched.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/backend/HttpServer.h"
#include "platform/backend/ServerCore.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"

namespace
{

std::atomic<bool> s_Stop{false};

extern "C" void OnSignal(int)
{
    s_Stop = true;
}

int Usage(const std::string& why)
{
    std::cerr << "landora-server: " << why << "\n"
              << "usage: landora-server --port N --db FILE [--db-connections N] [--clock-offset SECONDS]\n"
              << "                      [--latency-ms A[-B]] [--board-config FILE] [--social-seed FILE]\n"
              << "                      [--data-dir DIR] [--settings-file FILE]\n"
              << "                      [--set KEY=VALUE]... [--rules FILE]\n";
    return 2;
}

bool ParseInt(const std::string& text, long long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    using namespace Platform;
    std::vector<std::string> args = Settings::ApplyCommandLine(argc, argv);

    long long port = -1;
    std::string db;
    long long connections = 0;
    long long clockOffset = 0;
    int latencyMin = 0;
    int latencyMax = 0;
    std::string boardConfigFile;
    std::string rulesFile;
    std::string socialSeedFile;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
        {
            Usage("the emulated backend over loopback HTTP");
            return 0;
        }
        else if (a == "--port")
        {
            if (!value(v) || !ParseInt(v, port) || port < 0 || port > 65535)
                return Usage("--port needs a number from 0 to 65535");
        }
        else if (a == "--db")
        {
            if (!value(db) || db.empty())
                return Usage("--db needs a file");
        }
        else if (a == "--db-connections")
        {
            if (!value(v) || !ParseInt(v, connections) || connections < 1 ||
                connections > Backend::ServerCore::kMaxConnections)
                return Usage("--db-connections needs a number from 1 to " +
                             std::to_string(Backend::ServerCore::kMaxConnections));
        }
        else if (a == "--clock-offset")
        {
            if (!value(v) || !ParseInt(v, clockOffset) || clockOffset < -3153600000LL ||
                clockOffset > 3153600000LL)
                return Usage("--clock-offset needs a whole number of seconds");
        }
        else if (a == "--latency-ms")
        {
            if (!value(v))
                return Usage("--latency-ms needs A or A-B");
            std::size_t dash = v.find('-');
            long long lo = 0, hi = 0;
            if (!ParseInt(v.substr(0, dash), lo) ||
                (dash != std::string::npos && !ParseInt(v.substr(dash + 1), hi)))
                return Usage("--latency-ms needs A or A-B");
            if (dash == std::string::npos)
                hi = lo;
            if (lo < 0 || hi < lo || hi > 60000)
                return Usage("--latency-ms needs 0 <= A <= B <= 60000");
            latencyMin = static_cast<int>(lo);
            latencyMax = static_cast<int>(hi);
        }
        else if (a == "--social-seed")
        {
            if (!value(socialSeedFile))
                return Usage("--social-seed needs a file");
        }
        else if (a == "--board-config")
        {
            if (!value(boardConfigFile))
                return Usage("--board-config needs a file");
        }
        else if (a == "--rules")
        {
            if (!value(rulesFile))
                return Usage("--rules needs a file");
        }
        else
            return Usage("unknown option " + a);
    }
    if (port < 0)
        return Usage("--port is required");
    if (db.empty())
        return Usage("--db is required");

    Backend::ServerCore::Options options;
    options.database = db;
    options.connections = static_cast<int>(connections);
    options.gameToken = Settings::GetString("backend.gameToken");
    if (options.gameToken.empty())
        return Usage("the setting backend.gameToken is empty");
    if (!boardConfigFile.empty())
    {
        auto text = Files::ReadText(boardConfigFile);
        auto config = text ? TryParseJson(*text) : std::nullopt;
        if (!config || !config->is_object())
            return Usage("--board-config " + boardConfigFile + " is not a JSON object");
        options.boardConfig = *config;
    }
    if (!rulesFile.empty())
    {
        // The game rules the scripts apply, instead of the packaged ones.
        auto text = Files::ReadText(rulesFile);
        auto rules = text ? TryParseJson(*text) : std::nullopt;
        if (!rules || !rules->is_object())
            return Usage("--rules " + rulesFile + " is not a JSON object");
        options.rules = *rules;
    }

    options.friendsWithAll = Settings::GetBool("social.server.friendsWithAll", true);
    const double sessionDays = Settings::GetNumber("backend.server.sessionDays", 30);
    if (!(sessionDays > 0) || sessionDays > 36500)
        return Usage("the setting backend.server.sessionDays must be a positive number of days");
    options.sessionLifetimeMs = static_cast<std::int64_t>(sessionDays * 24 * 3600 * 1000);
    Json socialSeed;
    if (!socialSeedFile.empty())
    {
        auto text = Files::ReadText(socialSeedFile);
        auto seed = text ? TryParseJson(*text) : std::nullopt;
        if (!seed || !seed->is_object())
            return Usage("--social-seed " + socialSeedFile + " is not a JSON object");
        socialSeed = *seed;
    }

    Backend::ServerCore core(options);
    core.clock().SetOffsetMs(clockOffset * 1000);
    if (core.Open() != Backend::ServerCore::OpenResult::Ok)
    {
        std::cerr << "landora-server: " << core.openMessage() << "\n";
        return 2;
    }

    if (!socialSeed.is_null())
    {
        std::string why;
        if (!core.LoadSocialSeed(socialSeed, why))
            return Usage("--social-seed " + socialSeedFile + ": " + why);
    }

    Backend::HttpServer server(core);
    Backend::HttpServer::Options serverOptions;
    serverOptions.port = static_cast<int>(port);
    serverOptions.latencyMinMs = latencyMin;
    serverOptions.latencyMaxMs = latencyMax;
    auto count = [](const char* key, int fallback)
    { return static_cast<int>(std::clamp<std::int64_t>(Settings::GetInt(key, fallback), 0, 1 << 20)); };
    serverOptions.maxConnections = count("backend.server.maxConnections", serverOptions.maxConnections);
    serverOptions.maxConnectionsPerPeer =
        count("backend.server.maxConnectionsPerPeer", serverOptions.maxConnectionsPerPeer);
    serverOptions.requestSeconds =
        Settings::GetNumber("backend.server.requestSeconds", serverOptions.requestSeconds);
    serverOptions.idleSeconds = Settings::GetNumber("backend.server.idleSeconds", serverOptions.idleSeconds);
    if (serverOptions.maxConnections < 1 || serverOptions.maxConnectionsPerPeer < 1 ||
        !(serverOptions.requestSeconds > 0) || !(serverOptions.idleSeconds > 0))
        return Usage("the backend.server connection settings must be positive");

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    if (!server.Start(serverOptions))
    {
        std::cerr << "landora-server: " << server.why() << "\n";
        return 2;
    }
    core.SetGraphBase(server.BaseUrl() + "/graph");
    std::cout << "landora-server listening on 127.0.0.1:" << server.port() << std::endl;

    while (!s_Stop.load())
    {
        core.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    server.Stop();
    Log::Info("landora-server: stopped");
    return 0;
}
