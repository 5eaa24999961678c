/*
 * Wraps SQLite's C interface so that a failed call surfaces as an Error exception and handles are
 * released by destructors. A Database owns the connection and a cache of compiled statements keyed
 * by SQL text; Prepare lends one out as a Statement, which is bound, stepped and read, then
 * returned to the cache or finalized when it goes out of scope. Statements must end before their
 * Database closes, since they point into its connection and cache.
 */
#include "platform/backend/Sqlite.h"

#include <sqlite3.h>

namespace Platform::Backend::Sqlite
{

namespace
{
// The message comes from the connection's latest error, so call this before making another SQLite
// call on the same handle.
[[noreturn]] void Fail(sqlite3* db, std::string_view what, int code)
{
    std::string text(what);
    text += ": ";
    text += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw Error(text, code);
}
} // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : m_Db(db)
{
    if (!db)
        throw Error("database not open", SQLITE_MISUSE);
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_Stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(db, "prepare", rc);
}

Statement::Statement(sqlite3* db, sqlite3_stmt* cached, bool* inUse)
    : m_Db(db), m_Stmt(cached), m_InUse(inUse)
{
    *m_InUse = true;
}

Statement::~Statement()
{
    if (m_InUse)
    {
        // A borrowed statement goes back rewound and with its parameters NULL, so the next
        // borrower inherits neither a half-read result nor old values.
        sqlite3_reset(m_Stmt);
        sqlite3_clear_bindings(m_Stmt);
        *m_InUse = false;
    }
    else
        sqlite3_finalize(m_Stmt);
}

Statement& Statement::Bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary such as a
    // freshly built JSON string may be passed.
    int rc = sqlite3_bind_text(m_Stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        Fail(m_Db, "bind", rc);
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value)
{
    int rc = sqlite3_bind_int64(m_Stmt, index, value);
    if (rc != SQLITE_OK)
        Fail(m_Db, "bind", rc);
    return *this;
}

Statement& Statement::BindNull(int index)
{
    int rc = sqlite3_bind_null(m_Stmt, index);
    if (rc != SQLITE_OK)
        Fail(m_Db, "bind", rc);
    return *this;
}

bool Statement::Step()
{
    int rc = sqlite3_step(m_Stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Fail(m_Db, "step", rc);
}

void Statement::Run()
{
    while (Step())
    {
    }
}

std::string Statement::Text(int column) const
{
    // SQL NULL comes back as an empty string, the same as empty text; IsNull tells them apart and
    // should be asked before the column is converted.
    const unsigned char* text = sqlite3_column_text(m_Stmt, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_Stmt, column)));
}

std::int64_t Statement::Int(int column) const
{
    return sqlite3_column_int64(m_Stmt, column);
}

bool Statement::IsNull(int column) const
{
    return sqlite3_column_type(m_Stmt, column) == SQLITE_NULL;
}

Database::~Database()
{
    Close();
}

void Database::Open(const std::string& file, bool create)
{
    Close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
    {
        std::string text = std::string("open: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite can hand out a handle even when opening fails, and it must still be closed, after
        // its message has been copied.
        sqlite3_close(db);
        throw Error(text, rc);
    }
    m_Db = db;
    sqlite3_extended_result_codes(m_Db, 1);
    // Another process writing the same file: wait a little, never forever.
    sqlite3_busy_timeout(m_Db, 2000);
}

Statement Database::Prepare(std::string_view sql)
{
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
        // Only reached once the SQL compiled, so text that fails to compile leaves no entry
        // behind.
        it = m_Cache.emplace(std::string(sql), Cached{}).first;
        it->second.stmt = stmt;
    }
    // Nested use of the same SQL gets a private statement, because sharing would rewind the outer
    // one in mid-read.
    if (*it->second.inUse)
        return Statement(m_Db, sql);
    return Statement(m_Db, it->second.stmt, it->second.inUse.get());
}

void Database::Close()
{
    // Cached statements are finalized before the connection they belong to is closed.
    for (auto& [sql, cached] : m_Cache)
        sqlite3_finalize(cached.stmt);
    m_Cache.clear();
    if (m_Db)
        sqlite3_close_v2(m_Db);
    m_Db = nullptr;
}

void Database::Exec(std::string_view sql)
{
    if (!m_Db)
        throw Error("database not open", SQLITE_MISUSE);
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(m_Db, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
    {
        // The message is SQLite's own allocation: copy it, then free it before throwing.
        std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error("exec: " + what, rc);
    }
}

std::int64_t Database::Changes() const
{
    return m_Db ? sqlite3_changes64(m_Db) : 0;
}

std::int64_t Database::QueryInt(std::string_view sql)
{
    Statement st(m_Db, sql);
    // A query without rows yields 0, the same as a stored 0.
    return st.Step() ? st.Int(0) : 0;
}

std::string Database::QueryText(std::string_view sql)
{
    Statement st(m_Db, sql);
    return st.Step() ? st.Text(0) : std::string();
}

} // namespace Platform::Backend::Sqlite
