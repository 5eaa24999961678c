/*
 * Runs the same statements on an SQLite file or a PostgreSQL session, choosing the branch by which
 * handle is set. Prepare looks the SQL text up in a per-connection map and returns a Statement;
 * binds come next, then Step moves row by row and the column readers look at the current row. On
 * SQLite each Step drives the engine, while on PostgreSQL the first Step fetches the whole result
 * and later ones only move an index. The two classes share the cached statement's in-use flag, the
 * change count and the held-back BEGIN. Failures on both sides leave as Error.
 */
#include "platform/backend/Sql.h"

#include <cstdlib>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace Platform::Backend::Sql
{

namespace
{
// Call it before anything else uses the connection, because sqlite3_errmsg describes only the
// latest call. A null handle falls back to the generic text for the code.
[[noreturn]] void Fail(sqlite3* db, std::string_view what, int code)
{
    std::string text(what);
    text += ": ";
    text += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw Error(text, code);
}

// SQLite's primary code for a PostgreSQL failure.
int CodeOf(pg_conn* conn, pg_result* result)
{
    // A dead connection outranks whatever state the result carries, so callers see a store failure
    // and not a fault in their SQL.
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return SQLITE_IOERR;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state)
        return SQLITE_IOERR;
    std::string_view s(state);
    // The first two characters of an SQLSTATE are its class: 23505, a duplicate key, starts with
    // 23 and becomes SQLITE_CONSTRAINT.
    if (s.substr(0, 2) == "23")
        return SQLITE_CONSTRAINT;
    // Serialization failure, deadlock and lock not available: conflicts with other sessions, like
    // SQLite's busy.
    if (s == "40001" || s == "40P01" || s == "55P03")
        return SQLITE_BUSY;
    if (s.substr(0, 2) == "08" || s.substr(0, 2) == "57" || s.substr(0, 2) == "53")
        return SQLITE_IOERR;
    return SQLITE_ERROR;
}
} // namespace

// Copies character by character and swaps ? for $ outside quotes, so a = ?1 AND b = '?' becomes a
// = $1 AND b = '?'. The length never changes, which makes the reserve exact.
std::string ToPostgresPlaceholders(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size());
    char quote = 0;
    for (char c : sql)
    {
        if (quote)
        {
            // Only the character that opened the quote closes it. A doubled quote such as 'it''s'
            // closes and reopens at once, so the text after it still counts as quoted.
            if (c == quote)
                quote = 0;
            out += c;
        }
        else if (c == '\'' || c == '"')
        {
            quote = c;
            out += c;
        }
        else
            out += c == '?' ? '$' : c;
    }
    return out;
}

// ---- statements ------------------------------------------------------------

Statement::Statement(Database& db, sqlite3_stmt* stmt, bool* inUse)
    : m_Owner(db), m_Stmt(stmt), m_InUse(inUse)
{
    if (m_InUse)
        *m_InUse = true;
}

// m_Stmt stays null here, and that is how the other methods recognise a PostgreSQL statement.
Statement::Statement(Database& db, std::string name) : m_Owner(db), m_Name(std::move(name)) {}

Statement::~Statement()
{
    if (m_Result)
        PQclear(m_Result);
    if (!m_Stmt)
        return;
    // A borrowed statement goes back to the cache: the reset ends its read, and clearing the
    // bindings keeps old values from reaching the next user. Without a flag the statement is owned
    // here and finalised.
    if (m_InUse)
    {
        sqlite3_reset(m_Stmt);
        sqlite3_clear_bindings(m_Stmt);
        *m_InUse = false;
    }
    else
        sqlite3_finalize(m_Stmt);
}

Statement& Statement::Bind(int index, std::string_view text)
{
    if (m_Stmt)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need only live for this call.
        int rc =
            sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            Fail(m_Owner.m_Db, "bind", rc);
        return *this;
    }
    if (index < 1)
        throw Error("bind: bad index", SQLITE_RANGE);
    // Grows to the highest index bound so far. Binding 3 first gives three entries, and 1 and 2
    // are sent as NULL unless they are bound later.
    if (m_Params.size() < static_cast<std::size_t>(index))
        m_Params.resize(static_cast<std::size_t>(index));
    m_Params[static_cast<std::size_t>(index - 1)] = std::string(text);
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value)
{
    if (m_Stmt)
    {
        int rc = sqlite3_bind_int64(m_Stmt, index, value);
        if (rc != SQLITE_OK)
            Fail(m_Owner.m_Db, "bind", rc);
        return *this;
    }
    // PostgreSQL parameters travel as text. The temporary string outlives the call, and Bind
    // stores its own copy.
    return Bind(index, std::string_view(std::to_string(value)));
}

Statement& Statement::BindNull(int index)
{
    if (m_Stmt)
    {
        int rc = sqlite3_bind_null(m_Stmt, index);
        if (rc != SQLITE_OK)
            Fail(m_Owner.m_Db, "bind", rc);
        return *this;
    }
    if (m_Params.size() < static_cast<std::size_t>(index))
        m_Params.resize(static_cast<std::size_t>(index));
    m_Params[static_cast<std::size_t>(index - 1)].reset();
    return *this;
}

bool Statement::Step()
{
    if (m_Stmt)
    {
        int rc = sqlite3_step(m_Stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        Fail(m_Owner.m_Db, "step", rc);
    }
    // The query runs once, on the first Step, so every value must be bound before it.
    if (!m_Executed)
    {
        m_Executed = true;
        // These pointers refer to the strings in m_Params, which must not change until
        // ExecPrepared returns.
        std::vector<const char*> values;
        for (const auto& p : m_Params)
            values.push_back(p ? p->c_str() : nullptr);
        m_Result = m_Owner.ExecPrepared(m_Name, values);
        ExecStatusType status = PQresultStatus(m_Result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        {
            // FailPostgres clears the result it is given, so the member is emptied first;
            // otherwise the destructor would clear it again.
            pg_result* failed = m_Result;
            m_Result = nullptr;
            m_Owner.FailPostgres("step", failed);
        }
        // The count arrives as text and is empty for commands that have none, which is stored as
        // 0.
        const char* changed = PQcmdTuples(m_Result);
        m_Owner.m_PgChanges = changed && *changed ? std::atoll(changed) : 0;
        m_Row = -1;
    }
    // Starts from -1: with two rows, the calls reach 0 and 1 and return true, then 2 and return
    // false.
    ++m_Row;
    return m_Row < PQntuples(m_Result);
}

void Statement::Run()
{
    while (Step())
    {
    }
}

std::string Statement::Text(int column) const
{
    if (m_Stmt)
    {
        // Ask for the text before the byte count: fetching the text may convert the value and
        // change its length. NULL reads as an empty string, so use IsNull to tell them apart.
        const unsigned char* text = sqlite3_column_text(m_Stmt, column);
        if (!text)
            return {};
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(m_Stmt, column)));
    }
    if (!m_Result || m_Row < 0 || PQgetisnull(m_Result, m_Row, column))
        return {};
    return std::string(PQgetvalue(m_Result, m_Row, column),
                       static_cast<std::size_t>(PQgetlength(m_Result, m_Row, column)));
}

std::int64_t Statement::Int(int column) const
{
    if (m_Stmt)
        return sqlite3_column_int64(m_Stmt, column);
    // Values come back as text here: "42" gives 42, booleans arrive as "t" or "f", and NULL
    // becomes an empty string and so 0.
    std::string text = Text(column);
    if (text == "t")
        return 1;
    if (text == "f")
        return 0;
    return std::strtoll(text.c_str(), nullptr, 10);
}

bool Statement::IsNull(int column) const
{
    if (m_Stmt)
        return sqlite3_column_type(m_Stmt, column) == SQLITE_NULL;
    return !m_Result || m_Row < 0 || PQgetisnull(m_Result, m_Row, column);
}

// ---- connections -----------------------------------------------------------

Database::~Database()
{
    Close();
}

void Database::Open(const std::string& file, bool create)
{
    // NOMUTEX turns off SQLite's own lock on the connection, so callers must not use it from two
    // threads at once. Without the create flag a missing file is an error.
    OpenWith(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0));
}

void Database::OpenReadOnly(const std::string& file)
{
    OpenWith(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

void Database::OpenWith(const std::string& file, int flags)
{
    Close();
    m_Kind = Kind::SQLite;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
    {
        // A failed open can still hand back a handle. Its message is copied before the close frees
        // it, and m_Db stays null so IsOpen remains false.
        std::string text = std::string("open: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw Error(text, rc);
    }
    m_Db = db;
    sqlite3_extended_result_codes(m_Db, 1);
    // Another process writing the same file: wait a little, never forever.
    sqlite3_busy_timeout(m_Db, 5000);
}

void Database::OpenPostgres(const std::string& conninfo)
{
    Close();
    m_Kind = Kind::PostgreSQL;
    m_Pg = PQconnectdb(conninfo.c_str());
    if (PQstatus(m_Pg) != CONNECTION_OK)
    {
        // The message belongs to the connection, so copy it before PQfinish.
        std::string text = std::string("connect: ") + PQerrorMessage(m_Pg);
        PQfinish(m_Pg);
        m_Pg = nullptr;
        throw Error(text, SQLITE_CANTOPEN);
    }
    // An empty processor stops libpq from printing server notices to stderr.
    PQsetNoticeProcessor(
        m_Pg, [](void*, const char*) {}, nullptr);
}

// Cached statements are finalised and their in-use flags freed here, so a Statement borrowed from
// the cache must be destroyed before this runs. Calling it on a closed connection does nothing
// harmful, and each open relies on that.
void Database::Close()
{
    for (auto& [sql, cached] : m_Cache)
        sqlite3_finalize(cached.stmt);
    m_Cache.clear();
    if (m_Db)
        sqlite3_close_v2(m_Db);
    m_Db = nullptr;
    if (m_Pg)
        PQfinish(m_Pg);
    m_Pg = nullptr;
    m_PgPrepared.clear();
    m_PgBeginHeld = false;
}

void Database::EnsurePostgres()
{
    if (!m_Pg)
        throw Error("database not open", SQLITE_MISUSE);
    if (PQstatus(m_Pg) == CONNECTION_OK)
        return;
    // The reset opens a new session, and prepared statements belong to a session, so the
    // remembered names must go with the old one.
    PQreset(m_Pg);
    m_PgPrepared.clear();
    if (PQstatus(m_Pg) != CONNECTION_OK)
        throw Error(std::string("reconnect: ") + PQerrorMessage(m_Pg), SQLITE_IOERR);
}

// Takes ownership of the result. Text and code are both read before the clear, since they live
// inside it.
void Database::FailPostgres(std::string_view what, pg_result* result)
{
    std::string text(what);
    text += ": ";
    text += result ? PQresultErrorMessage(result) : PQerrorMessage(m_Pg);
    int code = CodeOf(m_Pg, result);
    if (result)
        PQclear(result);
    throw Error(text, code);
}

void Database::FlushBegin()
{
    if (!m_PgBeginHeld)
        return;
    // Cleared first because Exec calls FlushBegin itself; with the flag still set the two would
    // call each other without end.
    m_PgBeginHeld = false;
    Exec("BEGIN");
}

pg_result* Database::ExecPrepared(const std::string& name, const std::vector<const char*>& values)
{
    const int count = static_cast<int>(values.size());
    if (!m_PgBeginHeld)
        return PQexecPrepared(m_Pg, name.c_str(), count, values.data(), nullptr, nullptr, 0);
    m_PgBeginHeld = false;
    // If pipeline mode is refused, BEGIN and the statement go as two separate round trips.
    if (PQenterPipelineMode(m_Pg) != 1)
    {
        Exec("BEGIN");
        return PQexecPrepared(m_Pg, name.c_str(), count, values.data(), nullptr, nullptr, 0);
    }
    // The chain stops at the first send that fails, and the replies are then not read in the loop
    // below.
    bool sent = PQsendQueryParams(m_Pg, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                PQsendQueryPrepared(m_Pg, name.c_str(), count, values.data(), nullptr, nullptr, 0) == 1 &&
                PQpipelineSync(m_Pg) == 1;
    // The replies in order: BEGIN's result, the statement's, each ended by a
    // null, then the sync point. A lost connection ends them early (libpq
    // then answers a failed result or null); at most a few reads either way.
    pg_result* begin = nullptr;
    pg_result* statement = nullptr;
    if (sent)
    {
        // A normal run takes five reads: BEGIN's result, null, the statement's result, null, sync.
        // The limit bounds the loop if the replies never reach the sync point.
        for (int step = 0; step < 16; ++step)
        {
            pg_result* r = PQgetResult(m_Pg);
            if (!r)
            {
                // A null normally just separates two commands' replies; it ends the reading only
                // when the connection is gone.
                if (PQstatus(m_Pg) != CONNECTION_OK)
                    break;
                continue;
            }
            ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC)
            {
                PQclear(r);
                break;
            }
            if (!begin)
                begin = r;
            else if (!statement)
                statement = r;
            else
                PQclear(r);
        }
    }
    // Leaving pipeline mode needs every reply read; on a lost connection
    // PQreset (EnsurePostgres) clears the rest before the next use.
    for (int step = 0; step < 16 && PQexitPipelineMode(m_Pg) != 1 && PQstatus(m_Pg) == CONNECTION_OK; ++step)
        if (pg_result* r = PQgetResult(m_Pg))
            PQclear(r);
    // After a failed BEGIN the server skips the statement, so BEGIN's result is the one that holds
    // the real reason.
    if (begin && PQresultStatus(begin) != PGRES_COMMAND_OK)
    {
        if (statement)
            PQclear(statement);
        return begin;
    }
    if (begin)
        PQclear(begin);
    // Nothing came back: a result that carries libpq's error text.
    return statement ? statement : PQmakeEmptyPGresult(m_Pg, PGRES_FATAL_ERROR);
}

void Database::Exec(std::string_view sql)
{
    if (m_Kind == Kind::PostgreSQL)
    {
        EnsurePostgres();
        // Sends a held BEGIN first, so this SQL runs inside the transaction.
        FlushBegin();
        std::string text(sql);
        pg_result* r = PQexec(m_Pg, text.c_str());
        ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            FailPostgres("exec", r);
        PQclear(r);
        return;
    }
    if (!m_Db)
        throw Error("database not open", SQLITE_MISUSE);
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(m_Db, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
    {
        // SQLite allocated the message, so it is copied and freed before the throw.
        std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error("exec: " + what, rc);
    }
}

Statement Database::Prepare(std::string_view sql)
{
    if (m_Kind == Kind::PostgreSQL)
    {
        EnsurePostgres();
        std::string key(sql);
        auto it = m_PgPrepared.find(key);
        if (it == m_PgPrepared.end())
        {
            // The counter only rises, so a name is not used twice: the first text gets s1, the
            // next s2. A held BEGIN stays held, because preparing belongs to the session and not
            // to the transaction.
            std::string name = "s" + std::to_string(++m_PgNextName);
            std::string text = ToPostgresPlaceholders(sql);
            // No parameter types are given, so the server infers them from the SQL and converts
            // the text values itself.
            pg_result* r = PQprepare(m_Pg, name.c_str(), text.c_str(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                FailPostgres("prepare", r);
            PQclear(r);
            it = m_PgPrepared.emplace(key, name).first;
        }
        return Statement(*this, it->second);
    }
    if (!m_Db)
        throw Error("database not open", SQLITE_MISUSE);
    auto it = m_Cache.find(std::string(sql));
    if (it == m_Cache.end())
    {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(m_Db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
        if (rc != SQLITE_OK)
            Fail(m_Db, "prepare", rc);
        // Stored only after a successful prepare, so a failed text leaves no entry behind.
        it = m_Cache.emplace(std::string(sql), Cached{}).first;
        it->second.stmt = stmt;
    }
    // The same text is already being stepped, for example in an outer loop. Sharing it would
    // disturb that loop's position and bindings, so this caller gets a private statement that its
    // destructor finalises.
    if (*it->second.inUse)
    {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_Db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
        if (rc != SQLITE_OK)
            Fail(m_Db, "prepare", rc);
        return Statement(*this, stmt, nullptr);
    }
    return Statement(*this, it->second.stmt, it->second.inUse.get());
}

std::int64_t Database::Changes() const
{
    if (m_Kind == Kind::PostgreSQL)
        return m_PgChanges;
    return m_Db ? sqlite3_changes64(m_Db) : 0;
}

// Answers 0 when there is no row, which looks the same as a stored 0 or NULL.
std::int64_t Database::QueryInt(std::string_view sql)
{
    auto st = Prepare(sql);
    return st.Step() ? st.Int(0) : 0;
}

std::string Database::QueryText(std::string_view sql)
{
    auto st = Prepare(sql);
    return st.Step() ? st.Text(0) : std::string();
}

void Database::Begin(bool write)
{
    if (m_Kind == Kind::PostgreSQL)
    {
        // Any reconnect happens now, before the transaction starts. The write flag makes no
        // difference on PostgreSQL; on SQLite, IMMEDIATE takes the write lock at the start and not
        // at the first write.
        EnsurePostgres();
        m_PgBeginHeld = true;
    }
    else
        Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

void Database::Commit()
{
    if (m_Kind == Kind::PostgreSQL && m_PgBeginHeld)
    {
        m_PgBeginHeld = false; // nothing ran: nothing to commit
        return;
    }
    Exec("COMMIT");
}

// Throws nothing: InTransaction calls it while handling an error, and a second one would replace
// the first.
void Database::Rollback()
{
    if (m_PgBeginHeld)
    {
        m_PgBeginHeld = false;
        return;
    }
    try
    {
        // Without this check Exec would reconnect just to send ROLLBACK to a session that has no
        // transaction.
        if (m_Kind == Kind::PostgreSQL && (!m_Pg || PQstatus(m_Pg) != CONNECTION_OK))
            return; // the transaction ended with the connection
        Exec("ROLLBACK");
    }
    catch (...)
    {
    }
}

} // namespace Platform::Backend::Sql
