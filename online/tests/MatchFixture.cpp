/*
 * Puts two players and a backend into one process and builds the documents they exchange. SetUp
 * fixes the clock, opens the core and logs in B, then A, before the sync service ties A's store to
 * the facade; TearDown takes this apart from the users down to what they use. No reply arrives by
 * itself: A's requests are answered in the frames that Settle runs, B's when Call pumps the
 * client. The document builders need no core: MakePuzzleData feeds PuzzleText, which feeds
 * H2HDocument.
 */
#include "MatchFixture.h"

#include "data/ServerTime.h"
#include "platform/services/Settings.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku::Testing
{

using Platform::Json;

void OnlineMatchTest::SetUp()
{
    EngineTest::SetUp();
    m_Clock = std::make_unique<Platform::Clock::ScopedManualClock>(Platform::TicksFromEpochMillis(kStartMs));
    // Must be the token the core is opened with below. The facade's client options carry only the
    // core, unlike B's in NewPlayer, so the token goes into the settings before the facade is
    // made.
    Platform::Settings::Set("backend.gameToken", kToken);
    Platform::Settings::Set("device.id", "device-a-0001");
    Platform::Backend::ServerCore::Options options;
    options.database = m_Temp.Path() / "backend.sqlite3";
    options.gameToken = kToken;
    m_Core = std::make_shared<Platform::Backend::ServerCore>(options);
    // A fatal failure here skips the test body but still runs TearDown, which copes because
    // resetting an empty pointer does nothing.
    ASSERT_EQ(m_Core->Open(), Platform::Backend::ServerCore::OpenResult::Ok) << m_Core->openMessage();
    m_Bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
    m_Bus->Init();
    IOnlineHost::Install(&m_Host);
    m_Db = std::make_unique<Database>();
    m_Db->Init();

    // B first: A's device login is the later session, so B is the one a
    // random match of A's finds.
    m_B = NewPlayer("device-b-0002", m_IdB);

    Platform::Backend::ClientOptions client;
    client.core = m_Core;
    m_Facade = std::make_unique<ChilliConnectService>(client);
    m_Facade->Init(nullptr);
    m_Facade->StartInit();
    Settle();
    m_IdA = m_Facade->AccountSystem()->ChilliConnectID();
    ASSERT_FALSE(m_IdA.empty());
    ASSERT_EQ(GamePlayerProfile::Instance()->userId(), m_IdA);

    m_Sync = std::make_unique<SyncManager>();
    m_Sync->Init(m_Db.get(), m_Facade.get());
}

// The sync service goes first, as it was given raw pointers to the store and the facade. The
// installed host points at m_Host, which dies with the fixture, so it is uninstalled here or the
// next test would start with a dangling pointer.
void OnlineMatchTest::TearDown()
{
    m_Sync.reset();
    m_B.reset();
    m_Facade.reset();
    m_Db.reset();
    IOnlineHost::Install(nullptr);
    ServerTime::SetProvider(nullptr);
    m_Core.reset();
    Platform::Settings::ResetForTests();
    m_Clock.reset();
    EngineTest::TearDown();
}

// A callback run by Frame may send a further request, which takes another round to be answered;
// six rounds allow for such chains. The clock stands still meanwhile, so a reply with latency
// stays pending until Advance has been called.
void OnlineMatchTest::Settle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        if (m_Facade && m_Facade->Sdk())
        {
            EXPECT_TRUE(m_Facade->Sdk()->WaitIdle(10));
        }
        if (m_B)
        {
            EXPECT_TRUE(m_B->WaitIdle(10));
        }
        Frame();
    }
}

void OnlineMatchTest::Advance(double seconds)
{
    (*m_Clock)->AdvanceSeconds(seconds);
}

std::unique_ptr<Platform::Backend::Client> OnlineMatchTest::NewPlayer(const std::string& deviceId,
                                                                      std::string& id)
{
    Platform::Backend::ClientOptions options;
    options.core = m_Core;
    options.gameToken = kToken;
    auto client = std::make_unique<Platform::Backend::Client>(options);
    bool done = false;
    client->DeviceLogin(
        deviceId, "ANDROID", true,
        [&](const Json& result)
        {
            done = true;
            id = Platform::JsonGetString(result, "ChilliConnectID");
        },
        [&](const Platform::Backend::Error&) { done = true; });
    EXPECT_TRUE(client->WaitIdle(10));
    // Runs the callbacks while done and id, captured by reference, are still alive. A refused
    // login sets done but leaves id as it was.
    client->Pump();
    EXPECT_TRUE(done);
    EXPECT_TRUE(Script(*client, "REGISTERPLAYER", Json::object()).is_object());
    return client;
}

Json OnlineMatchTest::Call(Platform::Backend::Client& client, const std::string& name, const Json& params)
{
    Json out = nullptr;
    bool done = false;
    client.Call(
        name, params,
        [&](const Json& result)
        {
            done = true;
            out = result;
        },
        [&](const Platform::Backend::Error&) { done = true; });
    EXPECT_TRUE(client.WaitIdle(10));
    client.Pump();
    EXPECT_TRUE(done) << name;
    return out;
}

Json OnlineMatchTest::Script(Platform::Backend::Client& client, const std::string& key, const Json& params)
{
    Json reply = Call(client, "RunScript", Json{{"Key", key}, {"Params", params}});
    // A missing Success reads as null, which is not true, and so counts as a refusal too.
    if (!reply.is_object() || reply["Success"] != true)
        return nullptr;
    return reply["Response"];
}

PuzzleData OnlineMatchTest::MakePuzzleData(int emptyCells, int difficulty)
{
    std::vector<int> cells(81);
    // The first emptyCells values are negative, the rest positive. Row 0 runs 1, 5, 9, 4, 8, 3, 7,
    // 2, 6 and each later row adds one, wrapping after 9, so every row and column has each digit
    // once before the signs.
    for (int i = 0; i < 81; ++i)
        cells[static_cast<std::size_t>(i)] = (i < emptyCells ? -1 : 1) * (1 + (i * 4 + i / 9) % 9);
    return PuzzleData(cells, difficulty, 3);
}

std::string OnlineMatchTest::PuzzleText(int emptyCells, int difficulty)
{
    return Data::Puzzle::SaveToJSON(Data::Puzzle::LoadFromPuzzleData(MakePuzzleData(emptyCells, difficulty)));
}

// The order of the ids sets the roles: (B, A) is an invitation to A, (A, B) a match A issued. Only
// the challenger is put in Players, so a test that needs the challenged to have joined adds that
// player itself. The challenger has 5 cells filled, the challenged none.
Json OnlineMatchTest::H2HDocument(const std::string& matchId, const std::string& challenger,
                                  const std::string& challenged) const
{
    auto entry = [](const char* status, int filled)
    {
        return Json{{"GameStatus", status}, {"Time", 1000}, {"Score", 10},          {"HelpUsed", 0},
                    {"StartDate", 1000},    {"EndDate", 0}, {"CellsFilled", filled}};
    };
    Json pub = Json::object();
    pub["Challenger"] = challenger;
    pub["Challenged"] = challenged;
    pub["EndDate"] = kStartMs + 3600000;
    pub["ExpiryDate"] = kStartMs + 3600000;
    pub["Rules"] = Json{{"Hints", Json::array()}, {"TimeLimit", 0}, {"Reward", 50}, {"WinReward", 100}};
    pub["Puzzle"] = PuzzleText();
    pub[challenger] = entry("PLAYING", 5);
    pub[challenged] = entry("NEW", 0);
    Json doc = Json::object();
    doc["MatchID"] = matchId;
    doc["DateCreated"] = "2026-12-28T11:00:00.000Z";
    doc["MatchTypeKey"] = "H2HCHALLENGE";
    doc["State"] = "WAITING";
    doc["WriteLock"] = "lock1";
    doc["Players"] = Json::array({Json{{"ChilliConnectID", challenger}, {"DisplayName", "Ann__Lee"}}});
    doc["Properties"] = Json{{"ChallengedID", challenged}};
    doc["StateData"] =
        Json{{"PublicData", pub},
             {"ProfileData", Json{{challenger, Json{{"Experience", 300}, {"Avatar", "4"}}},
                                  {challenged, Json{{"Experience", nullptr}, {"Avatar", nullptr}}}}}};
    doc["OutcomeData"] = Json::object();
    return doc;
}

} // namespace Sudoku::Testing
