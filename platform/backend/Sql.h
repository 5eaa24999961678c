#pragma once
// The backend's store connection: SQLite (one file, the default) or
// PostgreSQL through libpq (several servers on one database), behind one
// small interface: prepared statements with bound values only (no request
// text ever becomes SQL), rows read by column, transactions. Errors are
// exceptions of one type, so a call's transaction is rolled back whole by
// its caller.
//
// Statements are written once for both: "?N" placeholders (sent to
// PostgreSQL as "$N"), and SQL both understand (upserts with ON CONFLICT).
// Schema text differs and is chosen by kind().
//
// Not thread-safe on its own: the server core serialises every use of one
// connection.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace Platform::Backend::Sql
{

// A failed store call; what() names the step and the store's text. code()
// uses SQLite's primary codes for both stores (10: the store is unreachable
// or failing, 19: a constraint, 5: busy).
class Error : public std::runtime_error
{
  public:
    Error(const std::string& what, int code) : std::runtime_error(what), m_Code(code) {}
    int code() const { return m_Code; }

  private:
    int m_Code;
};

class Database;

class Statement
{
  public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds are 1-based.
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& BindNull(int index);

    // Steps once: true while a row is available.
    bool Step();
    // Steps to the end (for statements without rows).
    void Run();

    std::string Text(int column) const;
    std::int64_t Int(int column) const;
    bool IsNull(int column) const;

  private:
    friend class Database;
    Statement(Database& db, sqlite3_stmt* stmt, bool* inUse);
    Statement(Database& db, std::string name);

    Database& m_Owner;
    // SQLite
    sqlite3_stmt* m_Stmt = nullptr;
    bool* m_InUse = nullptr; // a cached statement; else finalised here
    // PostgreSQL
    std::string m_Name;
    std::vector<std::optional<std::string>> m_Params;
    pg_result* m_Result = nullptr;
    int m_Row = -1;
    bool m_Executed = false;
};

class Database
{
  public:
    enum class Kind
    {
        SQLite,
        PostgreSQL
    };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when `create`) an SQLite file; throws Error.
    void Open(const std::string& file, bool create);
    // Opens an SQLite file for reading only: closing it never checkpoints
    // or removes the file's write-ahead log. Throws Error.
    void OpenReadOnly(const std::string& file);
    // Connects to PostgreSQL ("postgresql://user@host:port/db" or any libpq
    // connection text); throws Error.
    void OpenPostgres(const std::string& conninfo);
    bool IsOpen() const { return m_Db != nullptr || m_Pg != nullptr; }
    Kind kind() const { return m_Kind; }
    void Close();

    void Exec(std::string_view sql);
    // Statements are prepared once per text and reused (a statement already
    // in use is prepared afresh).
    Statement Prepare(std::string_view sql);
    // Rows changed by the last statement.
    std::int64_t Changes() const;
    // A single value of a one-row query.
    std::int64_t QueryInt(std::string_view sql);
    std::string QueryText(std::string_view sql);

    // BEGIN (IMMEDIATE for SQLite writes), COMMIT, ROLLBACK. PostgreSQL's
    // BEGIN is held back and sent with the transaction's first statement in
    // one round trip (libpq's pipeline mode); a transaction that runs no
    // statement sends nothing.
    void Begin(bool write);
    void Commit();
    void Rollback();

  private:
    friend class Statement;
    void OpenWith(const std::string& file, int flags);
    struct Cached
    {
        sqlite3_stmt* stmt = nullptr;
        std::unique_ptr<bool> inUse = std::make_unique<bool>(false);
    };
    // PostgreSQL: reconnects a lost connection (prepared names are lost too).
    void EnsurePostgres();
    // Sends a held-back BEGIN on its own (before a statement that cannot
    // share its round trip).
    void FlushBegin();
    // Runs a prepared statement, with the held-back BEGIN ahead of it in the
    // same round trip when there is one. Answers the statement's result
    // (the caller clears it); a failed BEGIN answers its own failure.
    pg_result* ExecPrepared(const std::string& name, const std::vector<const char*>& values);
    [[noreturn]] void FailPostgres(std::string_view what, pg_result* result);

    Kind m_Kind = Kind::SQLite;
    sqlite3* m_Db = nullptr;
    pg_conn* m_Pg = nullptr;
    std::unordered_map<std::string, Cached> m_Cache;
    std::unordered_map<std::string, std::string> m_PgPrepared; // sql -> name
    int m_PgNextName = 0;
    std::int64_t m_PgChanges = 0;
    bool m_PgBeginHeld = false;
};

// Runs `body` in one transaction; rolls back when it throws.
template <typename Body> auto InTransaction(Database& db, bool write, Body&& body)
{
    db.Begin(write);
    try
    {
        if constexpr (std::is_void_v<decltype(body())>)
        {
            body();
            db.Commit();
        }
        else
        {
            auto result = body();
            db.Commit();
            return result;
        }
    }
    catch (...)
    {
        db.Rollback();
        throw;
    }
}

// "?N" placeholders as PostgreSQL's "$N" (outside quoted text).
std::string ToPostgresPlaceholders(std::string_view sql);

} // namespace Platform::Backend::Sql
