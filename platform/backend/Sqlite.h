#pragma once
// A thin RAII layer over SQLite for the backend's store: one connection,
// prepared statements with bound values only (no request text ever becomes
// SQL), and errors reported as exceptions of one type so that a call's
// transaction is rolled back whole by its caller.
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

struct sqlite3;
struct sqlite3_stmt;

namespace Platform::Backend::Sqlite
{

// A failed SQLite call; what() names the statement's purpose and SQLite's text.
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
    Statement(sqlite3* db, std::string_view sql);
    // A cached statement of `owner`, handed back (reset) when this ends.
    Statement(sqlite3* db, sqlite3_stmt* cached, bool* inUse);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds are 1-based, as in SQLite.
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
    sqlite3* m_Db;
    sqlite3_stmt* m_Stmt = nullptr;
    bool* m_InUse = nullptr; // set for a cached statement
};

class Database
{
  public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when `create`) the file; throws Error when it cannot.
    void Open(const std::string& file, bool create);
    bool IsOpen() const { return m_Db != nullptr; }
    void Close();

    void Exec(std::string_view sql);
    // Statements are prepared once per text and reused (a statement already
    // in use is prepared afresh).
    Statement Prepare(std::string_view sql);
    std::int64_t Changes() const;
    // A single integer of a one-row query (PRAGMA user_version and the like).
    std::int64_t QueryInt(std::string_view sql);
    std::string QueryText(std::string_view sql);

  private:
    struct Cached
    {
        sqlite3_stmt* stmt = nullptr;
        std::unique_ptr<bool> inUse = std::make_unique<bool>(false);
    };
    sqlite3* m_Db = nullptr;
    std::unordered_map<std::string, Cached> m_Cache;
};

// Runs `body` in one transaction (BEGIN IMMEDIATE for writes, so two writers
// never deadlock on an upgrade); rolls back when it throws.
template <typename Body> auto InTransaction(Database& db, bool write, Body&& body)
{
    db.Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
    try
    {
        if constexpr (std::is_void_v<decltype(body())>)
        {
            body();
            db.Exec("COMMIT");
        }
        else
        {
            auto result = body();
            db.Exec("COMMIT");
            return result;
        }
    }
    catch (...)
    {
        try
        {
            db.Exec("ROLLBACK");
        }
        catch (...)
        {
        }
        throw;
    }
}

} // namespace Platform::Backend::Sqlite
