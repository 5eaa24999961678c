/*
 * Opens the server's store, a SQLite file or a PostgreSQL database, brings its schema up to date
 * and runs calls and timed work on it. The constructor loads the rules and registers the scripts;
 * until Open has succeeded, Handle and Transact answer "unavailable" and Tick does nothing. A
 * request passes the token, raw body and JSON checks, then possibly an injected fault, before it
 * is dispatched. Database work borrows a connection through a Lease and runs in a transaction, so
 * it commits or rolls back as a whole. One mutex serialises opening, ticking and hook changes,
 * another guards the connection pools.
 */
#include "platform/backend/ServerCore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/backend/MatchScripts.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Resources.h"
#include "platform/services/Unicode.h"

namespace Platform::Backend
{

// ---- script parameters ---------------------------------------------------

const std::string& ScriptText(const Json& params, std::string_view name, std::size_t maxLen)
{
    // The returned text is a reference into `params`, so it lives only as long as that object. The
    // limit counts bytes, not characters: an "é" in UTF-8 uses two. An empty text passes; a null
    // or a number is refused like a missing parameter.
    const Json* v = JsonFind(params, name);
    if (!v || !v->is_string())
        throw ScriptFailure{"parameter " + std::string(name) + " is missing or not a text"};
    const std::string& s = v->get_ref<const std::string&>();
    if (s.size() > maxLen)
        throw ScriptFailure{"parameter " + std::string(name) + " is too long"};
    return s;
}

// ---- clock ---------------------------------------------------------------

std::int64_t ServerClock::NowMs() const
{
    std::function<std::int64_t()> source;
    {
        // The source is copied under the lock and called after it is released, so a slow source
        // holds up nobody and one that itself calls SetSource cannot deadlock.
        std::lock_guard lock(m_Mutex);
        source = m_Source;
    }
    std::int64_t base = source ? source() : Clock::EpochMillisNow();
    // The offset is added to a custom source as well as to the real clock, so shifting the time
    // works with both.
    return base + m_OffsetMs.load();
}

void ServerClock::SetSource(std::function<std::int64_t()> source)
{
    std::lock_guard lock(m_Mutex);
    m_Source = std::move(source);
}

std::string ServerClock::IsoUtc(std::int64_t epochMs)
{
    // Rounds down, also before 1970, where plain division would round towards zero. For -1 ms: (-1
    // - 86399999) / 86400000 = -1, so msOfDay is 86399999 and the text is
    // 1969-12-31T23:59:59.999Z.
    std::int64_t days = epochMs >= 0 ? epochMs / 86400000 : (epochMs - 86399999) / 86400000;
    std::int64_t msOfDay = epochMs - days * 86400000;
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
    std::int64_t z = days + 719468;
    // Years are counted from 1 March, which puts the leap day last, in eras of 400 years or 146097
    // days. Day 0 of 1970 gives z = 719468, era 4 and doe 135080.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    // The day within the March-based year. For 1970-01-01, yoe is 369 and doy is 135080 - (134685
    // + 92 - 3) = 306.
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month 0 is March here, and 153 days span five months. With doy 306, mp is 10 and d is 1,
    // which the next lines turn into January.
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the civil year is one higher:
    // 1969 becomes 1970 in the example.
    if (m <= 2)
        ++y;
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
                  static_cast<long long>(msOfDay / 3600000), static_cast<long long>(msOfDay / 60000 % 60),
                  static_cast<long long>(msOfDay / 1000 % 60), static_cast<long long>(msOfDay % 1000));
    return text;
}

// ---- faults --------------------------------------------------------------

void FaultPlan::Add(FaultRule rule)
{
    std::lock_guard lock(m_Mutex);
    m_Rules.push_back(std::move(rule));
}

void FaultPlan::Clear()
{
    std::lock_guard lock(m_Mutex);
    m_Rules.clear();
}

void FaultPlan::Seed(std::uint64_t seed)
{
    std::lock_guard lock(m_Mutex);
    m_Random.seed(seed);
}

bool FaultPlan::empty() const
{
    std::lock_guard lock(m_Mutex);
    return m_Rules.empty();
}

// The first matching rule in the order of Add decides alone, so a "*" rule added early hides the
// ones after it. The rule is returned as a copy, which stays valid if Clear runs meanwhile.
std::optional<FaultRule> FaultPlan::Match(std::string_view call, std::string_view scriptKey, int& latencyMs)
{
    std::lock_guard lock(m_Mutex);
    latencyMs = 0;
    for (const auto& rule : m_Rules)
    {
        // A call without a script key is compared by its call name only; otherwise a rule with an
        // empty target would match each of them.
        if (rule.target == "*" || rule.target == call || (!scriptKey.empty() && rule.target == scriptKey))
        {
            // The distribution needs a minimum not above its maximum, so any other pair means a
            // fixed delay: 50 and 200 draw from 50 to 200 inclusive, while 50 and 0 give 50.
            if (rule.latencyMaxMs > rule.latencyMinMs)
                latencyMs =
                    std::uniform_int_distribution<int>(rule.latencyMinMs, rule.latencyMaxMs)(m_Random);
            else
                latencyMs = rule.latencyMinMs;
            return rule;
        }
    }
    return std::nullopt;
}

// ---- scripts -------------------------------------------------------------

void ScriptRegistry::Register(std::string key, bool write, ScriptHandler handler)
{
    std::lock_guard lock(m_Mutex);
    // Registering a key again replaces its entry, the write flag included.
    m_Entries[std::move(key)] = Entry{write, std::move(handler)};
}

const ScriptRegistry::Entry* ScriptRegistry::Find(std::string_view key) const
{
    // The lock covers the lookup only, while the returned pointer is used after it. Scripts
    // therefore have to be registered before calls run, not replaced under them.
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(key);
    return it == m_Entries.end() ? nullptr : &it->second;
}

// ---- replies -------------------------------------------------------------

Json CallReply::ErrorBody() const
{
    Json body = Json::object();
    body["Code"] = code;
    body["Description"] = error.description;
    body["Data"] = error.data;
    return body;
}

// Returns the reason for a refusal, or an empty text when the body may go to the parser. The size
// is tested first, which bounds the two scans after it.
std::string CheckRawBody(std::string_view body)
{
    if (body.size() > ServerCore::kMaxBodyBytes)
        return "request body larger than 1 MiB";
    if (!Strings::IsValidUtf8(body))
        return "request body is not valid UTF-8";
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : body)
    {
        // Brackets inside a string do not nest: {"a":"[[["} reaches depth 1. Scanning bytes is
        // enough, because no byte of a multi-byte UTF-8 character equals a quote, backslash or
        // bracket.
        if (inString)
        {
            // An escaped character is passed over whatever it is. In "\\" the second backslash
            // clears the flag, so the quote after it closes the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            // Depth 64 still passes and the opening bracket of level 65 is refused, before the
            // parser has built anything. Whether brackets pair up is left to the parser.
            if (++depth > ServerCore::kMaxNesting)
                return "request body nested deeper than 64 levels";
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return {};
}

// ---- core ----------------------------------------------------------------

ServerCore::ServerCore(Options options) : m_Options(std::move(options))
{
    // Rules given in the options win over the file. This must come before the scripts are
    // registered, since the daily and championship scripts read the rules once, at registration.
    if (m_Options.rules.is_object())
        m_Rules = m_Options.rules;
    else if (auto loaded = Resources::LoadJson("config/backend-rules"); loaded && loaded->is_object())
        m_Rules = *loaded;
    else
        Log::Warning("backend: no rules file (config/backend-rules); the scripts use their defaults");
    RegisterBuiltInScripts();
    RegisterMatchScripts(*this);
    RegisterDailyScripts(*this);
    RegisterChampionshipScripts(*this);
}

ServerCore::~ServerCore()
{
    std::lock_guard lock(m_Mutex);
    // The pools hold bare pointers to these connections, so no Lease may be alive any more. The
    // main connection closes after the extra ones.
    m_Extra.clear();
    m_Readers = {};
    m_Writer = {};
    m_Db.Close();
    // Closed last: on POSIX, closing any descriptor of a file drops all fcntl locks the process
    // has on it, which would include SQLite's. It also keeps another server out until the database
    // is closed.
    if (m_LockFd >= 0)
        ::close(m_LockFd);
}

namespace
{
// Held while a PostgreSQL store's schema is read and migrated.
constexpr const char* kMigrationLock = "SELECT pg_advisory_lock(7270001)";
// An advisory lock belongs to the session, so this has to run on the connection that took it and
// with the same number.
constexpr const char* kMigrationUnlock = "SELECT pg_advisory_unlock(7270001)";

bool IsSqliteFile(const std::filesystem::path& file, bool& empty)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    char header[16] = {};
    std::size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    // Set only when the file could be opened, so the caller has to initialise it.
    empty = n == 0;
    // The length is given because the signature ends in a zero byte, which a view made from the
    // bare literal would leave out.
    return n == sizeof header && std::string_view(header, 16) == std::string_view("SQLite format 3\0", 16);
}

std::uint32_t BigEndian32(const unsigned char* p)
{
    // The bytes are widened before the shift, since 0x80 shifted by 24 would overflow a signed
    // int. The bytes 37 7f 06 82 give 0x377f0682.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Continues the write-ahead log's running checksum over `n` bytes (a
// multiple of 8), read as 32-bit words in the log's byte order.
void WalChecksum(bool bigEndian, const unsigned char* p, std::size_t n, std::uint32_t& s0, std::uint32_t& s1)
{
    for (std::size_t i = 0; i + 8 <= n; i += 8)
    {
        auto word = [&](std::size_t at)
        {
            return bigEndian ? BigEndian32(p + at)
                             : (std::uint32_t(p[at + 3]) << 24) | (std::uint32_t(p[at + 2]) << 16) |
                                   (std::uint32_t(p[at + 1]) << 8) | p[at];
        };
        // The order matters: s1 takes in the s0 just updated. From 0, 0 the words 1 and 2 give s0
        // = 1, s1 = 3, and then 3 and 4 give s0 = 7, s1 = 14. Overflow wraps, as the format
        // expects.
        s0 += word(i) + s1;
        s1 += word(i + 4) + s0;
    }
}

// Why the write-ahead log a server left behind would lose commits when
// SQLite reads it, or "" when every frame of its current run is sound.
// SQLite itself drops, without a word, a log whose header fails its
// checksum and every frame from the first that fails its own; frames of an
// earlier run (other salts) after the current ones are normal.
std::string WalDamage(const std::filesystem::path& wal)
{
    std::FILE* f = std::fopen(wal.c_str(), "rb");
    if (!f)
        return "it cannot be read";
    std::vector<unsigned char> log;
    unsigned char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        log.insert(log.end(), buffer, buffer + n);
    std::fclose(f);
    if (log.size() < 32)
        return "its header is cut short";
    const std::uint32_t magic = BigEndian32(log.data());
    if (magic != 0x377f0682 && magic != 0x377f0683)
        return "its header is not a log header";
    // The header fields are big-endian in either case; the lowest bit of the magic number only
    // tells in which order the checksum reads its words.
    const bool bigEndian = magic & 1;
    const std::uint32_t pageSize = BigEndian32(log.data() + 8);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // not. Checking the size here also keeps the frame arithmetic below in range.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return "its page size is not one SQLite writes";
    std::uint32_t s0 = 0, s1 = 0;
    // Covers the header up to its own checksum. The sums are not reset afterwards: each frame
    // continues from the one before, so a frame is sound only if everything ahead of it is.
    WalChecksum(bigEndian, log.data(), 24, s0, s1);
    if (s0 != BigEndian32(log.data() + 24) || s1 != BigEndian32(log.data() + 28))
        return "its header fails its checksum";
    const std::uint32_t salt1 = BigEndian32(log.data() + 16);
    const std::uint32_t salt2 = BigEndian32(log.data() + 20);
    // With 4096-byte pages a frame takes 4120 bytes, so frames start at 32, 4152, 8272 and so on.
    // An incomplete frame at the end of the log stops the loop and is not reported.
    const std::size_t frameSize = 24 + std::size_t(pageSize);
    std::size_t frame = 0;
    for (std::size_t at = 32; at + frameSize <= log.size(); at += frameSize, ++frame)
    {
        const unsigned char* h = log.data() + at;
        if (BigEndian32(h + 8) != salt1 || BigEndian32(h + 12) != salt2)
            break; // a frame of an earlier run: the current run ends here
        // Only the first 8 bytes of the frame header and the page itself enter the sum; the salts
        // were compared directly, and the last 8 bytes hold the expected result.
        WalChecksum(bigEndian, h, 8, s0, s1);
        WalChecksum(bigEndian, h + 24, pageSize, s0, s1);
        if (s0 != BigEndian32(h + 16) || s1 != BigEndian32(h + 20))
            return "frame " + std::to_string(frame + 1) + " fails its checksum";
    }
    return {};
}

// A missing file counts as 0 bytes, so Open treats no log and an empty log alike.
std::uintmax_t SizeOf(const std::filesystem::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}
} // namespace

// The file must exist, because the open does not create it; that is why Open locks a new database
// only after SQLite has made it. The lock is tried without waiting and lasts as long as m_LockFd
// stays open.
bool ServerCore::TakeFileLock()
{
    const auto& file = m_Options.database;
    // Close-on-exec matters because a flock belongs to the open file description: a program
    // started from here would inherit it and keep the file locked after the server ended.
    m_LockFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_LockFd >= 0 && ::flock(m_LockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (m_LockFd >= 0)
        ::close(m_LockFd);
    m_LockFd = -1;
    m_OpenMessage = "database file " + file.string() + " is in use by another server";
    return false;
}

// Tries to bring the store into use and leaves the reason in m_OpenMessage when it cannot. A
// SQLite file is examined read-only before anything may write to it, so a refused one stays as
// evidence or for repair.
ServerCore::OpenResult ServerCore::Open()
{
    std::lock_guard lock(m_Mutex);
    const std::string target = m_Options.database.string();
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0)
    {
        try
        {
            m_Db.OpenPostgres(target);
            // Servers starting together on a fresh database: the first
            // creates the schema, the others wait and find it made (two
            // concurrent CREATE TABLE IF NOT EXISTS can both try to create).
            m_Db.Exec(kMigrationLock);
            std::int64_t version = 0;
            try
            {
                // Reading the version already writes on PostgreSQL, as it creates the version
                // table when missing, so it too has to happen under the lock.
                version = SchemaVersion();
                if (version <= kSchemaVersion)
                    Migrate();
            }
            catch (...)
            {
                // The connection may be what failed, and then unlocking fails as well. That second
                // error is swallowed so that the caller sees the first.
                try
                {
                    m_Db.Exec(kMigrationUnlock);
                }
                catch (const Sql::Error&)
                {
                    // the lock ends with the connection
                }
                throw;
            }
            m_Db.Exec(kMigrationUnlock);
            if (version > kSchemaVersion)
            {
                m_OpenMessage = "the database was written by a newer version (schema " +
                                std::to_string(version) + "); it is left untouched";
                m_Db.Close();
                return OpenResult::Newer;
            }
            OpenPool();
        }
        catch (const Sql::Error& e)
        {
            // The connection text may hold a password: never repeated here.
            m_OpenMessage = std::string("cannot use the PostgreSQL database: ") + e.what();
            m_Db.Close();
            return OpenResult::Unusable;
        }
        m_Open = true;
        m_OpenMessage.clear();
        return OpenResult::Ok;
    }
    const auto& file = m_Options.database;
    std::error_code ec;
    bool exists = std::filesystem::exists(file, ec);
    std::filesystem::path wal = file;
    wal += "-wal";
    std::filesystem::path journal = file;
    journal += "-journal";
    const bool logLeft = std::filesystem::exists(wal, ec) || std::filesystem::exists(journal, ec);
    // The common way out for a damaged SQLite file. It also gives up the file lock if it was
    // already taken, so another attempt can take it again.
    auto damaged = [&](const std::string& why)
    {
        m_OpenMessage = "database file " + file.string() + " " + why + "; it is left untouched";
        if (m_LockFd >= 0)
            ::close(m_LockFd);
        m_LockFd = -1;
        return OpenResult::Damaged;
    };
    // The commits in the log belong to the missing file. Without this test, and with creation
    // allowed, an empty database would be started beside them.
    if (!exists && logLeft)
        return damaged("is missing while its log is there");
    if (!exists && !m_Options.create)
    {
        m_OpenMessage = "database file " + file.string() + " does not exist";
        return OpenResult::Unusable;
    }
    if (exists)
    {
        bool empty = false;
        // SQLite itself accepts a file of 0 bytes as a new database, so a file that lost its
        // content would silently become a fresh start.
        if (!IsSqliteFile(file, empty))
            return damaged(empty ? "is empty (0 bytes), not a database" : "is not a database");
        // One server per file: an advisory lock on the file itself
        // (independent of SQLite's own record locks), released when the
        // process ends; taken before the checks, which read the log.
        if (!TakeFileLock())
            return OpenResult::InUse;
        // A log left behind means the last server did not shut down
        // cleanly: every frame must be sound, or SQLite would drop commits.
        if (SizeOf(wal) > 0)
            if (std::string why = WalDamage(wal); !why.empty())
                return damaged("has a damaged write-ahead log (" + why + ")");
        // The whole check (indexes included) on a connection that only
        // reads: closing it leaves the file and its log byte for byte.
        try
        {
            // Lives only inside this block, so it is closed before the writing connection opens
            // the file.
            Sql::Database check;
            check.OpenReadOnly(file.string());
            // SQLite writes whole pages: a file cut anywhere else, or
            // shorter than its pages without a log to hold the rest, lost
            // data that reads as zeros.
            const auto size = SizeOf(file);
            const auto pageSize = static_cast<std::uintmax_t>(check.QueryInt("PRAGMA page_size"));
            const auto pages = static_cast<std::uintmax_t>(check.QueryInt("PRAGMA page_count"));
            // With 4096-byte pages and a page count of 10, a file of 38912 bytes fails the
            // remainder test. One of 36864 bytes, exactly 9 pages, fails the second test, unless a
            // log is there that may hold the tenth.
            if (pageSize == 0 || size % pageSize != 0 || (SizeOf(wal) == 0 && size < pages * pageSize))
                return damaged("is cut short (" + std::to_string(size) + " bytes)");
            // Version 0 means that no migration has been committed yet, so there are no tables of
            // ours to check. The full check reads the whole database, so opening takes longer as
            // it grows.
            if (check.QueryInt("PRAGMA user_version") > 0)
                if (std::string result = check.QueryText("PRAGMA integrity_check"); result != "ok")
                    return damaged("is damaged (" + result.substr(0, 200) + ")");
        }
        catch (const Sql::Error& e)
        {
            return damaged(std::string("is damaged (") + e.what() + ")");
        }
    }
    else if (file.has_parent_path())
    {
        // An error is not handled here, as the open below then fails and reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    try
    {
        m_Db.Open(file.string(), m_Options.create);
    }
    catch (const Sql::Error& e)
    {
        if (m_LockFd >= 0)
            ::close(m_LockFd);
        m_LockFd = -1;
        m_OpenMessage = "cannot open database file " + file.string() + ": " + e.what();
        return OpenResult::Unusable;
    }
    // True only for a file that was just created. The lock comes before the schema is written, so
    // of two servers creating the same file only one goes on.
    if (m_LockFd < 0 && !TakeFileLock())
    {
        m_Db.Close();
        return OpenResult::InUse;
    }
    try
    {
        std::int64_t version = SchemaVersion();
        if (version > kSchemaVersion)
        {
            m_OpenMessage = "database file " + file.string() + " was written by a newer version (schema " +
                            std::to_string(version) + "); it is left untouched";
            m_Db.Close();
            return OpenResult::Newer;
        }
        // With a write-ahead log readers work beside the one writer, which the split into two
        // pools relies on. The mode is stored in the file, unlike the next two settings, which
        // OpenPool repeats for each connection.
        m_Db.Exec("PRAGMA journal_mode=WAL");
        // In this mode commits are not synced one by one: a power cut can cost the latest ones but
        // does not corrupt the database.
        m_Db.Exec("PRAGMA synchronous=NORMAL");
        // SQLite ignores the REFERENCES clauses of the schema unless a connection asks for them.
        m_Db.Exec("PRAGMA foreign_keys=ON");
        Migrate();
        OpenPool();
    }
    catch (const Sql::Error& e)
    {
        m_OpenMessage =
            "database file " + file.string() + " is damaged (" + e.what() + "); it is left untouched";
        m_Db.Close();
        return OpenResult::Damaged;
    }
    // Set only after the pools are filled, since Handle and Transact take it as leave to borrow a
    // connection.
    m_Open = true;
    m_OpenMessage.clear();
    return OpenResult::Ok;
}

namespace
{

// The schema, one step per version, in SQLite's words; PostgreSQL gets the
// same text with 64-bit integers (PostgresDdl).
struct Migration
{
    int version;
    const char* ddl;
};

// Steps stay in ascending order, and a step that databases already have must not be edited, as
// they skip it; changes go into a new step. kSchemaVersion has to keep up: if it were 4 with a
// step 5 here, the first start would store 5 and the next would refuse the database as newer.
const Migration kMigrations[] = {
    {1, R"SQL(
CREATE TABLE players(
  id TEXT PRIMARY KEY, device_id TEXT UNIQUE, platform TEXT NOT NULL DEFAULT '',
  user_name TEXT UNIQUE, display_name TEXT NOT NULL DEFAULT '', doc TEXT NOT NULL,
  sync_key TEXT NOT NULL DEFAULT '', created_ms INTEGER NOT NULL);
CREATE TABLE player_data(
  player_id TEXT NOT NULL REFERENCES players(id), key TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY(player_id, key));
CREATE TABLE sessions(
  hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), device_id TEXT NOT NULL,
  created_ms INTEGER NOT NULL);
CREATE INDEX sessions_device ON sessions(device_id);
CREATE INDEX sessions_player ON sessions(player_id);
CREATE TABLE matches(
  id TEXT PRIMARY KEY, type TEXT NOT NULL, state TEXT NOT NULL, write_lock TEXT NOT NULL,
  created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL, timeout_ms INTEGER NOT NULL DEFAULT 0,
  properties TEXT NOT NULL, state_data TEXT NOT NULL, outcome_data TEXT NOT NULL);
CREATE INDEX matches_type_state ON matches(type, state);
CREATE TABLE match_players(
  match_id TEXT NOT NULL REFERENCES matches(id), player_id TEXT NOT NULL REFERENCES players(id),
  joined INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(match_id, player_id));
CREATE INDEX match_players_player ON match_players(player_id);
CREATE TABLE scores(
  board TEXT NOT NULL, partition TEXT NOT NULL, season INTEGER NOT NULL, player_id TEXT NOT NULL,
  score INTEGER NOT NULL, submitted_ms INTEGER NOT NULL, data TEXT NOT NULL,
  PRIMARY KEY(board, partition, season, player_id));
CREATE TABLE push_outbox(
  id INTEGER PRIMARY KEY AUTOINCREMENT, target_id TEXT NOT NULL, sender_id TEXT NOT NULL,
  sender_name TEXT NOT NULL, match_id TEXT NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL,
  created_ms INTEGER NOT NULL, delivered INTEGER NOT NULL DEFAULT 0);
CREATE INDEX push_target ON push_outbox(target_id, delivered, id);
CREATE INDEX push_sender ON push_outbox(sender_id, created_ms);
)SQL"},
    {2, R"SQL(
CREATE TABLE social_users(
  id TEXT PRIMARY KEY, first_name TEXT NOT NULL, name TEXT NOT NULL, credential_hash TEXT NOT NULL,
  created_ms INTEGER NOT NULL);
CREATE TABLE social_tokens(
  hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES social_users(id), permissions TEXT NOT NULL,
  expires_ms INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE social_friends(a TEXT NOT NULL, b TEXT NOT NULL, PRIMARY KEY(a, b));
CREATE TABLE social_links(
  social_id TEXT PRIMARY KEY REFERENCES social_users(id), player_id TEXT NOT NULL UNIQUE REFERENCES players(id));
CREATE TABLE social_config(key TEXT PRIMARY KEY, value TEXT NOT NULL);
)SQL"},
    // Work that must happen once per server second across every server on
    // one database claims its second here first.
    {3, R"SQL(
CREATE TABLE tick_claims(second INTEGER PRIMARY KEY);
)SQL"},
    // Head-to-head matches: when a match expires, and each player's last
    // uploaded game (grids and notes stay out of the shared match document).
    {4, R"SQL(
ALTER TABLE matches ADD COLUMN expires_ms INTEGER NOT NULL DEFAULT 0;
CREATE INDEX matches_expiry ON matches(state, expires_ms);
CREATE TABLE match_saves(
  match_id TEXT NOT NULL REFERENCES matches(id), player_id TEXT NOT NULL REFERENCES players(id),
  doc TEXT NOT NULL, updated_ms INTEGER NOT NULL, PRIMARY KEY(match_id, player_id));
)SQL"},
    // The dailies of each UTC day and their claims, the championship rounds
    // and the seasons already closed.
    {5, R"SQL(
CREATE TABLE daily_days(day INTEGER PRIMARY KEY, match_ids TEXT NOT NULL, ended INTEGER NOT NULL DEFAULT 0);
CREATE TABLE daily_claims(
  player_id TEXT NOT NULL REFERENCES players(id), match_id TEXT NOT NULL REFERENCES matches(id),
  day INTEGER NOT NULL, PRIMARY KEY(player_id, match_id));
CREATE TABLE championship_rounds(
  match_id TEXT PRIMARY KEY REFERENCES matches(id), championship INTEGER NOT NULL, season INTEGER NOT NULL,
  created_ms INTEGER NOT NULL, entry_end_ms INTEGER NOT NULL, expiry_ms INTEGER NOT NULL,
  seats INTEGER NOT NULL, humans INTEGER NOT NULL, bots_filled INTEGER NOT NULL DEFAULT 0,
  bots_done_ms INTEGER NOT NULL DEFAULT 0, ended INTEGER NOT NULL DEFAULT 0);
CREATE INDEX championship_rounds_open ON championship_rounds(ended, championship, season);
CREATE TABLE season_rollovers(season INTEGER PRIMARY KEY, done_ms INTEGER NOT NULL);
CREATE INDEX scores_rank ON scores(board, partition, season, score DESC, submitted_ms, player_id);
)SQL"},
};

// 64 bits are needed because PostgreSQL's INTEGER has 32, with a maximum of 2147483647, while
// present-day times in milliseconds are above 1700000000000. The replacement is purely textual and
// would also change a name containing the upper-case word.
std::string PostgresDdl(std::string ddl)
{
    auto replace = [&](const std::string& from, const std::string& to)
    {
        // The search resumes behind the inserted text, so a replacement is never searched again.
        for (std::size_t at = ddl.find(from); at != std::string::npos; at = ddl.find(from, at + to.size()))
            ddl.replace(at, from.size(), to);
    };
    // The longer phrase goes first. After the general replacement it would read "BIGINT PRIMARY
    // KEY AUTOINCREMENT", which this line would no longer find and PostgreSQL does not accept.
    replace("INTEGER PRIMARY KEY AUTOINCREMENT", "BIGSERIAL PRIMARY KEY");
    replace("INTEGER", "BIGINT");
    return ddl;
}

} // namespace

std::int64_t ServerCore::SchemaVersion()
{
    if (m_Db.kind() == Sql::Database::Kind::SQLite)
        return m_Db.QueryInt("PRAGMA user_version");
    m_Db.Exec("CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL)");
    // Keeps the table at a single row, starting at 0, which Migrate then updates in place.
    m_Db.Exec("INSERT INTO schema_version(version) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version)");
    return m_Db.QueryInt("SELECT version FROM schema_version");
}

// PostgreSQL: called under the migration lock (Open), so two servers
// starting at once migrate once.
void ServerCore::Migrate()
{
    bool postgres = m_Db.kind() == Sql::Database::Kind::PostgreSQL;
    std::int64_t version = SchemaVersion();
    for (const Migration& m : kMigrations)
    {
        if (m.version <= version)
            continue;
        // Each step commits together with its version number. If step 4 fails, the database stays
        // whole at version 3 and the next start tries 4 again, without repeating 1 to 3.
        Sql::InTransaction(m_Db, true,
                           [&]
                           {
                               m_Db.Exec(postgres ? PostgresDdl(m.ddl) : std::string(m.ddl));
                               if (postgres)
                                   m_Db.Exec("UPDATE schema_version SET version = " +
                                             std::to_string(m.version));
                               else
                                   m_Db.Exec("PRAGMA user_version = " + std::to_string(m.version));
                           });
    }
}

void ServerCore::OpenPool()
{
    bool postgres = m_Db.kind() == Sql::Database::Kind::PostgreSQL;
    // The number includes m_Db, so 4 means three more connections. Zero or less picks the default
    // of the database kind, and a larger wish is cut to kMaxConnections.
    int wanted = m_Options.connections > 0 ? std::min(m_Options.connections, kMaxConnections)
                 : postgres                ? kPostgresConnections
                                           : kSqliteConnections;
    m_Extra.clear();
    m_Readers = {};
    m_Writer = {};
    // SQLite: the first connection writes, the others read.
    (postgres ? m_Readers : m_Writer).free.push_back(&m_Db);
    for (int i = 1; i < wanted; ++i)
    {
        auto db = std::make_unique<Sql::Database>();
        try
        {
            if (postgres)
                db->OpenPostgres(m_Options.database.string());
            else
            {
                db->Open(m_Options.database.string(), false);
                db->Exec("PRAGMA synchronous=NORMAL");
                db->Exec("PRAGMA foreign_keys=ON");
            }
        }
        catch (const Sql::Error& e)
        {
            Log::Warning(std::string("backend: fewer store connections than asked: ") + e.what());
            // Too few connections are no reason to refuse service: with no extra one, SQLite reads
            // go through the writer and PostgreSQL works with m_Db alone.
            break;
        }
        // The pool only borrows the pointer; m_Extra owns the connection. It is read before the
        // next line moves the owner.
        m_Readers.free.push_back(db.get());
        m_Extra.push_back(std::move(db));
    }
}

ServerCore::Lease::Lease(ServerCore& core, bool write) : m_Core(core)
{
    std::unique_lock lock(core.m_PoolMutex);
    // SQLite writes, and reads when no reader connection could be opened,
    // share the writer connection.
    bool writer = core.m_Db.kind() == Sql::Database::Kind::SQLite && (write || core.m_Extra.empty());
    Pool& pool = writer ? core.m_Writer : core.m_Readers;
    m_Pool = &pool;
    // A free connection is taken directly only when nobody is queued, so a newcomer cannot
    // overtake those waiting.
    if (pool.waiters.empty() && !pool.free.empty())
    {
        m_Db = pool.free.back();
        pool.free.pop_back();
        return;
    }
    // Lives on this thread's stack while the queue holds its address, so it must be out of the
    // queue before this constructor ends: the releasing Lease removes it on a grant, the timeout
    // branch below otherwise.
    PoolWaiter me;
    pool.waiters.push_back(&me);
    // The condition ignores wakeups without a grant. It is tested once more at the deadline under
    // the lock, so a connection granted at the last moment is used, not lost.
    if (!me.cv.wait_for(lock, std::chrono::seconds(10), [&] { return me.granted != nullptr; }))
    {
        pool.waiters.erase(std::find(pool.waiters.begin(), pool.waiters.end(), &me));
        throw Sql::Error("no free store connection within 10 s", 5 /*busy*/);
    }
    m_Db = me.granted;
}

ServerCore::Lease::~Lease()
{
    std::lock_guard lock(m_Core.m_PoolMutex);
    Pool& pool = *m_Pool;
    if (pool.waiters.empty())
    {
        pool.free.push_back(m_Db);
        return;
    }
    // The connection goes straight to the longest waiter without passing through the free list,
    // where another thread could take it first.
    PoolWaiter* next = pool.waiters.front();
    pool.waiters.pop_front();
    next->granted = m_Db;
    // Notified under the lock: the waiter cannot return (and take its
    // condition variable with it) before this call ends.
    next->cv.notify_one();
}

// The body must work on the database it is handed. A nested writing Transact on SQLite would wait
// for the single writer connection its own caller holds, and fail after 10 s.
void ServerCore::Transact(bool write, const std::function<void(Sql::Database&, std::int64_t)>& body)
{
    if (!m_Open)
        throw CallFailure{static_cast<int>(ErrorCode::ServiceUnavailable), "backend store unavailable"};
    Lease lease(*this, write);
    // Read after the connection is obtained, so time spent waiting for it does not make the
    // timestamp old.
    std::int64_t now = m_Clock.NowMs();
    Sql::InTransaction(lease.db(), write, [&] { body(lease.db(), now); });
}

int ServerCore::AddTickHook(std::function<void(Sql::Database&, std::int64_t)> hook)
{
    std::lock_guard lock(m_Mutex);
    int id = m_NextHook++;
    m_TickHooks[id] = std::move(hook);
    return id;
}

void ServerCore::RemoveTickHook(int id)
{
    // Tick holds the same mutex while it runs hooks, so when this returns to another thread the
    // hook is not running and what it refers to may be destroyed.
    std::lock_guard lock(m_Mutex);
    m_TickHooks.erase(id);
}

void ServerCore::Tick()
{
    std::lock_guard lock(m_Mutex);
    if (!m_Open || m_TickHooks.empty())
        return;
    std::int64_t now = m_Clock.NowMs();
    std::int64_t second = now / 1000;
    // Calls at 1500 ms and 1999 ms both fall into second 1, so the later one does nothing. Testing
    // for equality, not order, keeps ticks going after the clock is set back.
    if (second == m_LastTickSecond)
        return;
    // Noted before the work, so a tick that fails below is not tried again by this server within
    // the same second.
    m_LastTickSecond = second;
    // Optional so that only the borrowing sits in the try block while the connection stays
    // borrowed to the end of the function.
    std::optional<Lease> lease;
    try
    {
        lease.emplace(*this, true); // every step below writes
    }
    catch (const Sql::Error& e)
    {
        Log::Error(std::string("backend: tick skipped: ") + e.what());
        return;
    }
    Sql::Database& db = lease->db();
    // Several servers on one database: the first to claim the second runs
    // the hooks, the others skip it.
    try
    {
        bool claimed = Sql::InTransaction(
            db, true,
            [&]
            {
                auto st = db.Prepare("INSERT INTO tick_claims(second) VALUES(?1) ON CONFLICT DO NOTHING");
                st.Bind(1, second);
                st.Run();
                // One row changed means the second was free; 0 means another server has it. This
                // has to be read before the DELETE below, which changes the count.
                bool mine = db.Changes() == 1;
                auto old = db.Prepare("DELETE FROM tick_claims WHERE second < ?1");
                // Claims are kept for an hour so the table stays small: at second 10000 the rows
                // below 6400 go.
                old.Bind(1, second - 3600);
                old.Run();
                return mine;
            });
        // The claim is committed before any hook starts, so a crash midway skips the rest of that
        // second and does not repeat it. Hooks must cope with missed seconds.
        if (!claimed)
            return;
    }
    catch (const Sql::Error& e)
    {
        Log::Error(std::string("backend: tick claim failed: ") + e.what());
        return;
    }
    for (auto& [id, hook] : m_TickHooks)
    {
        try
        {
            // A transaction for each hook: one that fails with an error caught below loses only
            // its own changes, and the others still run. All see the same `now`.
            Sql::InTransaction(db, true, [&] { hook(db, now); });
        }
        catch (const Sql::Error& e)
        {
            Log::Error(std::string("backend: tick job failed: ") + e.what());
        }
        catch (const CallFailure& f)
        {
            Log::Error("backend: tick job failed: " + f.description);
        }
    }
}

CallReply ServerCore::Handle(const CallRequest& request)
{
    auto started = std::chrono::steady_clock::now();
    CallReply reply;
    std::string playerId;
    std::string scriptKey;
    int latency = 0;
    std::optional<FaultRule> fault;

    auto fail = [&](int code, std::string description, Json data = nullptr)
    {
        // Starts from a fresh reply, so nothing of an earlier result remains beside the error.
        reply = CallReply{};
        reply.code = code;
        reply.error = Error::Of(code, std::move(description), std::move(data));
    };

    // The store and the game token are checked before the body is read, so
    // that a caller without the token costs no parsing.
    std::string bad;
    std::optional<Json> params;
    if (!m_Open)
        fail(static_cast<int>(ErrorCode::ServiceUnavailable), "backend store unavailable");
    else if (!HasGameToken(request))
        fail(static_cast<int>(ErrorCode::InvalidGameToken), "invalid game token");
    else if (bad = CheckRawBody(request.body); bad.empty())
    {
        std::string reason;
        // A call without a body counts as one with no parameters.
        params = TryParseJson(request.body.empty() ? std::string_view("{}") : std::string_view(request.body),
                              &reason, JsonKind::kRequest);
        if (!params)
            bad = "request body is not JSON (" + reason + ")";
        else if (!params->is_object())
            bad = "request body is not a JSON object";
    }
    if (!params)
    {
        // `bad` is empty here when the store or token check refused the request; its error is
        // already in the reply and must not be overwritten.
        if (!bad.empty())
            fail(static_cast<int>(ErrorCode::InvalidRequest), bad);
    }
    else
    {
        if (request.call == "RunScript")
            scriptKey = JsonGetString(*params, "Key");
        if (!m_Faults.empty())
            fault = m_Faults.Match(request.call, scriptKey, latency);
        // The effects of a rule are tried in a fixed order and the first one set wins. This one
        // drops the reply without running the call, so nothing is stored.
        if (fault && fault->noReply)
        {
            reply.dropped = true;
        }
        else if (fault && fault->errorCode != 0)
        {
            fail(fault->errorCode, "injected fault");
        }
        else if (fault && fault->scriptFailure && request.call == "RunScript")
        {
            // A failed script is still an answered call: the failure stands in the result, and the
            // reply's code is left as it was.
            reply.result = Json{{"Success", false}, {"Error", "injected script failure"}};
        }
        else
        {
            reply = Dispatch(request, *params, playerId, scriptKey);
            // The call has run by now and only its answer is lost, so a client that sends it again
            // meets work already done.
            if (fault && fault->commitThenDrop)
                reply.dropped = true;
        }
    }
    // Set last, because failing and dispatching both replace the whole reply. The delay is only
    // passed on here, not waited for.
    reply.latencyMs = latency;
    auto ms =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    char elapsed[32];
    // Microseconds shown as milliseconds: 1234 becomes "1.23".
    std::snprintf(elapsed, sizeof elapsed, "%.2f", static_cast<double>(ms) / 1000.0);
    // The name is whatever the request carried, so it is limited to 64 bytes of valid UTF-8 and
    // escaped, which keeps the log at one readable line per call.
    std::string call = request.call.size() <= 64 && Strings::IsValidUtf8(request.call)
                           ? Log::Escaped(request.call)
                           : "(bad call name)";
    std::string line = "backend: " + call;
    if (!scriptKey.empty() && scriptKey.size() <= 64 && Strings::IsValidUtf8(scriptKey))
        line += " " + Log::Escaped(scriptKey);
    line += " player=" + (playerId.empty() ? std::string("-") : playerId);
    line += " code=" + std::to_string(reply.code) + " " + elapsed + " ms";
    Log::Info(line);
    return reply;
}

} // namespace Platform::Backend
