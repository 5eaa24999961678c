#pragma once
// Fixtures for the backend's tests: a temporary folder, a server core on a
// fresh database, the same core over a loopback HTTP server, clients of
// either transport, and a bounded wait for one call's reply.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"
#include "testing/LoopbackServer.h"

namespace Platform::Backend::Testing
{

inline constexpr const char* kToken = "TestToken0123456789abcdefghijKLM";

// A folder under the system's temporary folder, removed at the end.
class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_Path; }

  private:
    std::filesystem::path m_Path;
};

// The store a rig's core runs on: SQLite, or PostgreSQL when the test
// executable was built for the throwaway cluster (LANDORA_PG_STATE_FILE).
enum class Store
{
    SQLite,
    PostgreSQL
};
Store DefaultStore();

// A fresh database on the test cluster, dropped with the object.
class PostgresDatabase
{
  public:
    PostgresDatabase();
    ~PostgresDatabase();
    const std::string& conninfo() const { return m_Conninfo; }

  private:
    std::string m_Name;
    std::string m_Conninfo;
};

enum class Transport
{
    InProcess,
    Http
};

std::string TransportName(const ::testing::TestParamInfo<Transport>& info);

// What one call answered.
struct Outcome
{
    bool answered = false;
    int code = -1;
    Json result;
    Error error;
};

// A core on a fresh file; with Http also a loopback server mounting it.
class Rig
{
  public:
    explicit Rig(Transport transport, Json boardConfig = nullptr, Store store = DefaultStore());
    ~Rig();

    ServerCore& core() { return *m_Core; }
    std::shared_ptr<ServerCore> sharedCore() { return m_Core; }
    Transport transport() const { return m_Transport; }
    std::unique_ptr<Client> NewClient();
    // The options of a client of this rig.
    ClientOptions Options() const;
    const std::filesystem::path& databaseFile() const { return m_File; }
    std::string endpoint() const;

  private:
    Transport m_Transport;
    TempFolder m_Folder;
    std::unique_ptr<PostgresDatabase> m_Postgres;
    std::filesystem::path m_File;
    std::shared_ptr<ServerCore> m_Core;
    std::unique_ptr<Platform::Testing::LoopbackServer> m_Server;
};

// Sends one call through `send` and waits (bounded) for its reply.
Outcome Await(Client& client, const std::function<void(ResultCallback, ErrorCallback)>& send,
              const std::string& what, double seconds = 10.0);
Outcome AwaitCall(Client& client, const std::string& name, const Json& params);
// Device login; answers the player id (fails the test when refused).
std::string Login(Client& client, const std::string& deviceId);
// An object's keys in their written order (none for anything else), for
// checking that a reply holds exactly the documented keys.
std::vector<std::string> KeysOf(const Json& object);

} // namespace Platform::Backend::Testing
