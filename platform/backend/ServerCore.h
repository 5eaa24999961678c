#pragma once
// The emulated hosted backend's server core: one SQLite file, the sessions,
// the library calls and the cloud scripts, behind one thread-safe entry
// point (Handle) that both transports use: the in-process runtime of the
// client library and the loopback HTTP server of `landora-server`.
//
// A call, step by step:
//   1. limits before parsing: body at most 1 MiB, nesting at most 64, valid
//      UTF-8; then the body must be a JSON object (else 1000);
//   2. the game token (setting "backend.gameToken") is compared with the
//      caller's (1001); every call but DeviceLogin needs a session (1002),
//      and acts only as that session's player: no write ever takes the
//      actor from a parameter;
//   3. the handler runs inside one transaction (BEGIN IMMEDIATE for writes)
//      that is rolled back whole when it fails; only bound values reach SQL;
//   4. one log line: call (and script key), caller id, code, milliseconds.
//      Tokens, sessions, device ids and parameters are never logged.
//
// Store rules: WAL with synchronous=NORMAL (a killed process loses nothing
// committed), PRAGMA user_version numbers the schema; a damaged file, or one
// written by a newer program, is never rewritten: Open refuses it and every
// call answers 5003 (ServiceUnavailable). JSON is kept as text and never
// touched by SQLite's JSON functions, so 64-bit integers stay exact.
//
// Usage:
//   ServerCore core({.database = "backend.sqlite3", .gameToken = token});
//   if (core.Open() != ServerCore::OpenResult::Ok) ... core.openMessage();
//   CallReply reply = core.Handle({"DeviceLogin", token, "", R"({...})"});

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Errors.h"
#include "platform/backend/Sql.h"
#include "platform/services/Json.h"

namespace Platform::Backend
{

// The server's clock in epoch milliseconds: the device's UTC clock (through
// Platform::Clock, so a ManualClock drives it) plus an offset, or an
// injected function. Thread-safe.
class ServerClock
{
  public:
    std::int64_t NowMs() const;
    void SetOffsetMs(std::int64_t offset) { m_OffsetMs = offset; }
    // Replaces the clock (nullptr goes back to the device's).
    void SetSource(std::function<std::int64_t()> source);

    // "2024-03-01T12:00:00.000Z".
    static std::string IsoUtc(std::int64_t epochMs);

  private:
    std::atomic<std::int64_t> m_OffsetMs{0};
    mutable std::mutex m_Mutex;
    std::function<std::int64_t()> m_Source;
};

// Faults injected into replies, for tests. A rule targets one call name, one
// script key, or every call ("*"); the first matching rule applies.
struct FaultRule
{
    std::string target = "*";
    int latencyMinMs = 0; // a delay drawn in [min, max] from the plan's seed
    int latencyMaxMs = 0;
    int errorCode = 0;           // answer this error without running the call
    bool scriptFailure = false;  // a script answers {"Success": false}
    bool noReply = false;        // nothing runs, nothing is answered
    bool commitThenDrop = false; // the call commits, its reply is lost
};

class FaultPlan
{
  public:
    void Add(FaultRule rule);
    void Clear();
    void Seed(std::uint64_t seed);
    // The rule for a call (and its script key), with its drawn latency.
    std::optional<FaultRule> Match(std::string_view call, std::string_view scriptKey, int& latencyMs);
    bool empty() const;

  private:
    mutable std::mutex m_Mutex;
    std::vector<FaultRule> m_Rules;
    std::mt19937_64 m_Random{1};
};

struct CallRequest
{
    std::string call;      // "DeviceLogin", "RunScript", ...
    std::string gameToken; // X-Game-Token
    std::string session;   // the bearer session, may be empty
    std::string body;      // the parameters as JSON text
};

struct CallReply
{
    int code = 0;         // 0: success
    Json result;          // the result object on success
    Error error;          // else
    int latencyMs = 0;    // a delay the transport adds before delivery
    bool dropped = false; // the reply must never be delivered
    bool Ok() const { return code == 0; }
    // The wire form of an error: {"Code","Description","Data"}.
    Json ErrorBody() const;
};

// Thrown by handlers: an error reply, the transaction rolled back.
struct CallFailure
{
    int code;
    std::string description;
    Json data = nullptr;
};

// Thrown by scripts: {"Success": false, "Error": reason}, rolled back.
struct ScriptFailure
{
    std::string reason;
};

// A text parameter of a script; a ScriptFailure naming the parameter when it
// is missing, not a text ("parameter X is missing or not a text") or longer
// than maxLen bytes ("parameter X is too long").
const std::string& ScriptText(const Json& params, std::string_view name, std::size_t maxLen = 4096);

// What a handler sees of one call.
struct CallContext
{
    Sql::Database& db;
    std::int64_t nowMs;
    std::string playerId; // the session's player ("" for DeviceLogin)
    const Json& params;
};

using ScriptHandler = std::function<Json(CallContext&)>;

class ScriptRegistry
{
  public:
    // `write` chooses BEGIN IMMEDIATE.
    void Register(std::string key, bool write, ScriptHandler handler);
    struct Entry
    {
        bool write = false;
        ScriptHandler handler;
    };
    const Entry* Find(std::string_view key) const;

  private:
    mutable std::mutex m_Mutex;
    std::map<std::string, Entry, std::less<>> m_Entries;
};

class ServerCore
{
  public:
    struct Options
    {
        // An SQLite file, or "postgresql://user@host:port/dbname".
        std::filesystem::path database;
        std::string gameToken;
        // The board configuration GETLANDORABOARDCONFIG answers; null: the
        // packaged asset is read at each call.
        Json boardConfig = nullptr;
        // The game rules the scripts apply (head-to-head hints, rewards,
        // expiry); null: the packaged "config/backend-rules", read once.
        Json rules = nullptr;
        bool create = true; // create a missing file
        // Where the social network's graph and pictures are reached: the
        // in-process host, or "<server address>/graph" over HTTP.
        std::string graphBase = "https://social.emulator.test";
        // The social network's default: every user is every other's friend
        // (a seed file with "Friends" replaces that).
        bool friendsWithAll = true;
        // Store connections calls run on side by side; 0: kSqliteConnections
        // for SQLite (one writer at a time, readers beside it),
        // kPostgresConnections for PostgreSQL.
        int connections = 0;
        // A session ends this long after its login; the game then logs in
        // again as after a restart of the server.
        std::int64_t sessionLifetimeMs = std::int64_t{30} * 24 * 3600 * 1000;
    };

    // A reply of the social network's graph: the status, the content type
    // and the body (JSON, or PNG bytes for pictures).
    struct GraphReply
    {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };

    enum class OpenResult
    {
        Ok,
        InUse,   // another server holds the file
        Damaged, // not a database, or it fails its check
        Newer,   // written by a newer schema
        Unusable // cannot be opened or created
    };

    explicit ServerCore(Options options);
    ~ServerCore();
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    OpenResult Open();
    bool IsOpen() const { return m_Open; }
    // Why Open refused the file (no secrets, the file's path at most).
    const std::string& openMessage() const { return m_OpenMessage; }

    // Thread-safe; never throws.
    CallReply Handle(const CallRequest& request);

    // The social network's graph: GET of `pathAndQuery` ("/me?fields=id",
    // "/me/friends", "/<digits>/picture?type=square&width=W&height=H") with
    // the access token of the Authorization header (may be empty).
    GraphReply Graph(const std::string& pathAndQuery, const std::string& accessToken);
    // Loads test users and friendships ({"Users":[{"Id","FirstName","Name",
    // "Credential"}],"Friends":[[id, id]]}); false (with why) when malformed.
    bool LoadSocialSeed(const Json& seed, std::string& why);
    void SetGraphBase(std::string base);
    std::string graphBase() const;

    ServerClock& clock() { return m_Clock; }
    FaultPlan& faults() { return m_Faults; }
    ScriptRegistry& scripts() { return m_Scripts; }
    // The rules object the scripts apply (an empty object when none loads).
    const Json& rules() const { return m_Rules; }

    // Runs `body` in one transaction on the store (later modules, tests).
    void Transact(bool write, const std::function<void(Sql::Database&, std::int64_t nowMs)>& body);

    // Hooks run once per server second by Tick (time-outs, seasons).
    int AddTickHook(std::function<void(Sql::Database&, std::int64_t nowMs)> hook);
    void RemoveTickHook(int id);
    // Runs the hooks when the server second moved since the last run.
    void Tick();

    static constexpr std::size_t kMaxBodyBytes = 1 << 20;
    static constexpr int kMaxNesting = 64;
    static constexpr int kSchemaVersion = 5;
    static constexpr int kSqliteConnections = 8;
    static constexpr int kPostgresConnections = 16;
    static constexpr int kMaxConnections = 256;

  private:
    bool HasGameToken(const CallRequest& request) const;
    // The advisory lock that keeps a second server off the file; false
    // (with the message) when another holds it.
    bool TakeFileLock();
    CallReply Dispatch(const CallRequest& request, const Json& params, std::string& playerId,
                       std::string& scriptKey);
    void Migrate();
    std::int64_t SchemaVersion();
    void OpenPool();
    // Connections free to lease, and the calls waiting for one, first come
    // first served: a returned connection goes to the longest waiter, never
    // to a call that arrived later (a shared condition variable would let
    // late calls overtake and leave some waiting for many turns).
    struct PoolWaiter
    {
        std::condition_variable cv;
        Sql::Database* granted = nullptr;
    };
    struct Pool
    {
        std::vector<Sql::Database*> free;
        std::deque<PoolWaiter*> waiters;
    };
    // One store connection for one call, waited for (bounded): for SQLite a
    // write gets the one writer connection and a read one of the others;
    // PostgreSQL has one pool for both.
    class Lease
    {
      public:
        Lease(ServerCore& core, bool write);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Sql::Database& db() { return *m_Db; }

      private:
        ServerCore& m_Core;
        Pool* m_Pool = nullptr;
        Sql::Database* m_Db = nullptr;
    };
    using CallHandler = std::function<Json(CallContext&)>;
    // The social calls (they need the core's graph base); false for others.
    bool FindSocialCall(std::string_view name, bool& write, CallHandler& run, std::string& playerOut);
    void RegisterBuiltInScripts();

    Options m_Options;
    Json m_Rules = Json::object();
    ServerClock m_Clock;
    FaultPlan m_Faults;
    ScriptRegistry m_Scripts;
    std::mutex m_Mutex; // opening, tick hooks
    mutable std::mutex m_GraphBaseMutex;
    Sql::Database m_Db; // the first connection; it opens and migrates the store
    std::vector<std::unique_ptr<Sql::Database>> m_Extra;
    // SQLite admits one writer at a time and keeps the others in its busy
    // handler, which sleeps in steps of up to 100 ms: this process's writes
    // queue for one writer connection instead (one server per file), so a
    // write waits only for the writes before it and holds no connection a
    // read could use while it waits. Reads, and every PostgreSQL call, use
    // m_Readers.
    Pool m_Readers;
    Pool m_Writer;
    std::mutex m_PoolMutex;
    int m_LockFd = -1;
    bool m_Open = false;
    std::string m_OpenMessage;
    std::map<int, std::function<void(Sql::Database&, std::int64_t)>> m_TickHooks;
    int m_NextHook = 1;
    std::int64_t m_LastTickSecond = -1;
};

// Checks applied before a body is parsed: size, nesting, UTF-8. Empty when
// the text passes, else why it does not.
std::string CheckRawBody(std::string_view body);

} // namespace Platform::Backend
