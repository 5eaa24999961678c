/*
 * Gives a test a ServerCore on storage of its own and clients that reach it either directly or
 * through a loopback HTTP server. Rig chooses the storage, opens the core on it and only then lets
 * clients in; teardown runs the other way. Replies come back through Await, which sends, waits
 * until the client is idle and then pumps it, and AwaitCall and Login are built on that sequence.
 */
#include "BackendTestKit.h"

#include <cstdlib>

#include <fstream>

#include "platform/backend/HttpServer.h"
#include "platform/backend/Sql.h"
#include "platform/services/Crypto.h"

namespace Platform::Backend::Testing
{

TempFolder::TempFolder()
{
    // mkdtemp writes the generated name over the six X characters in this same buffer, so after
    // the call `pattern` holds the real folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "landora-backend-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (!made)
        ADD_FAILURE() << "cannot make a temporary folder";
    m_Path = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

Store DefaultStore()
{
#ifdef LANDORA_PG_STATE_FILE
    return Store::PostgreSQL;
#else
    return Store::SQLite;
#endif
}

namespace
{
// The cluster's connection text to its "postgres" database.
std::string ClusterConninfo()
{
#ifdef LANDORA_PG_STATE_FILE
    // The state file holds a folder on its first line and the connection text on its second. A
    // file that cannot be opened leaves both strings empty, which the check below reports.
    std::ifstream in(LANDORA_PG_STATE_FILE);
    std::string folder, conninfo;
    std::getline(in, folder);
    std::getline(in, conninfo);
    if (conninfo.empty())
        ADD_FAILURE() << "no test PostgreSQL cluster: " << LANDORA_PG_STATE_FILE
                      << " is missing (the ctest fixture backend_postgres_start makes it)";
    return conninfo;
#else
    ADD_FAILURE() << "this test executable has no PostgreSQL cluster";
    return {};
#endif
}
} // namespace

PostgresDatabase::PostgresDatabase()
{
    std::string base = ClusterConninfo();
    // Six random bytes become 12 hex digits, so tests running at the same time get different
    // names, and the name needs no quoting when it is joined into the SQL.
    m_Name = "landora_" + Crypto::ToHex(Crypto::RandomBytes(6));
    Sql::Database admin;
    admin.OpenPostgres(base);
    admin.Exec("CREATE DATABASE " + m_Name);
    std::size_t at = base.find("/postgres?");
    m_Conninfo = base.substr(0, at) + "/" + m_Name + base.substr(at + std::string("/postgres").size());
}

PostgresDatabase::~PostgresDatabase()
{
    try
    {
        Sql::Database admin;
        // Connects to the "postgres" database again, because PostgreSQL refuses to drop the
        // database a session is connected to. FORCE ends sessions that are still open on the
        // dropped one.
        admin.OpenPostgres(ClusterConninfo());
        admin.Exec("DROP DATABASE IF EXISTS " + m_Name + " WITH (FORCE)");
    }
    catch (const std::exception& e)
    {
        ADD_FAILURE() << "cannot drop the test database: " << e.what();
    }
}

// The result becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string TransportName(const ::testing::TestParamInfo<Transport>& info)
{
    return info.param == Transport::Http ? "Http" : "InProcess";
}

Rig::Rig(Transport transport, Json boardConfig, Store store) : m_Transport(transport)
{
    if (store == Store::PostgreSQL)
    {
        m_Postgres = std::make_unique<PostgresDatabase>();
        m_File = m_Postgres->conninfo();
    }
    else
        m_File = m_Folder.path() / "backend.sqlite3";
    ServerCore::Options options;
    options.database = m_File;
    options.gameToken = kToken;
    options.boardConfig = std::move(boardConfig);
    // Tests run side by side on one throwaway cluster: a few connections
    // each keep them well inside its connection limit.
    options.connections = 4;
    m_Core = std::make_shared<ServerCore>(options);
    EXPECT_EQ(m_Core->Open(), ServerCore::OpenResult::Ok) << m_Core->openMessage();
    if (transport == Transport::Http)
    {
        m_Server = std::make_unique<Platform::Testing::LoopbackServer>();
        // Routes are mounted before Start, so no request can arrive at a server that lacks them.
        MountRoutes(m_Server->server(), *m_Core);
        EXPECT_TRUE(m_Server->Start());
        m_Core->SetGraphBase(m_Server->Url("/graph"));
    }
    else
        ServeGraphInProcess(m_Core);
}

Rig::~Rig()
{
    // The mounted routes were given the core by reference, so the server stops before the core is
    // released.
    if (m_Server)
        m_Server->Stop();
    m_Core.reset(); // before its database is dropped
}

std::string Rig::endpoint() const
{
    return m_Server ? m_Server->Url("") : std::string();
}

ClientOptions Rig::Options() const
{
    ClientOptions options;
    options.gameToken = kToken;
    if (m_Transport == Transport::Http)
    {
        options.transport = "http";
        options.connectEndpoint = endpoint();
    }
    else
    {
        options.transport = "inprocess";
        // The client shares ownership of the core. Tests declare the rig before its clients, so
        // the clients are destroyed first and the core really ends with the rig.
        options.core = m_Core;
    }
    return options;
}

std::unique_ptr<Client> Rig::NewClient()
{
    return std::make_unique<Client>(Options());
}

Outcome Await(Client& client, const std::function<void(ResultCallback, ErrorCallback)>& send,
              const std::string& what, double seconds)
{
    // Shared with both callbacks, because after a timeout they may still be held by the client
    // when this function has returned.
    auto outcome = std::make_shared<Outcome>();
    send(
        [outcome](const Json& result)
        {
            outcome->answered = true;
            outcome->code = 0;
            outcome->result = result;
        },
        [outcome](const Error& error)
        {
            outcome->answered = true;
            outcome->code = error.code;
            outcome->error = error;
        });
    // Callbacks may run only from Pump, so nothing can have been answered yet.
    EXPECT_FALSE(outcome->answered) << what << ": a callback ran inside the sending call";
    EXPECT_TRUE(client.WaitIdle(seconds)) << "timed out waiting for the reply to " << what;
    client.Pump();
    EXPECT_TRUE(outcome->answered) << "no reply delivered for " << what;
    return *outcome;
}

Outcome AwaitCall(Client& client, const std::string& name, const Json& params)
{
    return Await(
        client, [&](ResultCallback ok, ErrorCallback err) { client.Call(name, params, ok, err); }, name);
}

std::string Login(Client& client, const std::string& deviceId)
{
    Outcome o = Await(
        client,
        [&](ResultCallback ok, ErrorCallback err) { client.DeviceLogin(deviceId, "ANDROID", true, ok, err); },
        "DeviceLogin");
    EXPECT_EQ(o.code, 0) << o.error.description;
    return JsonGetString(o.result, "ChilliConnectID");
}

std::vector<std::string> KeysOf(const Json& object)
{
    std::vector<std::string> keys;
    if (object.is_object())
        for (auto it = object.begin(); it != object.end(); ++it)
            keys.push_back(it.key());
    return keys;
}

} // namespace Platform::Backend::Testing
