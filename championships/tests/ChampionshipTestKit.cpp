/*
 * Brings up an engine with the app's services for one test and takes it down again. SetUp makes
 * the parts that need no backend, and a test that needs the app then calls StartApp, which chooses
 * the fake facade or the real client on an in-process core. The service factory passes that choice
 * to AppController, while progression, rewards, boards and sync stay offline. The bus listeners
 * collect events for the query methods at the end. The database and the online host live at file
 * level, so TearDown has to clear them or they would reach the next test.
 */
#include "ChampionshipTestKit.h"

#include "board/OfflineBoardServices.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "online/ChilliConnectService.h"
#include "online/IOnlineHost.h"
#include "online/OfflineServices.h"
#include "online/tests/MatchFixture.h"
#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/kit/Examples.h"
#include "sudoku/PuzzleGenerator.h"

namespace Sudoku::Tests
{

using namespace Platform;

namespace
{
// Given to both the client's settings and the backend core, so that the two agree.
constexpr const char* kToken = "TestGameToken0123456789abcdefABCD";

// Hands out the provider it was given, not a new one. With the fake this is the same object as
// m_Fake, so what a test sets there is what the app sees.
class Factory : public IAppServiceFactory
{
  public:
    std::shared_ptr<IServiceProvider> provider;
    std::shared_ptr<IServiceProvider> CreateServiceProvider() override { return provider; }
    std::shared_ptr<IProgressionSystem> CreateProgressionSystem() override
    {
        return std::make_shared<OfflineProgressionSystem>();
    }
    std::shared_ptr<IRewardSystem> CreateRewardSystem() override
    {
        return std::make_shared<OfflineRewardSystem>();
    }
    std::shared_ptr<ILandoraBoardManager> CreateLandoraBoardManager() override
    {
        return std::make_shared<OfflineBoardManager>();
    }
    std::shared_ptr<ISyncManager> CreateSyncManager() override
    {
        return std::make_shared<OfflineSyncManager>();
    }
};

Testing::MatchHost s_Host;
// Made by StartApp and dropped by TearDown after the app root is gone.
std::unique_ptr<Database> s_Db;
} // namespace

// Index, Id and enum value are the same number, so tests pick a championship by position.
// Difficulty repeats after five: rules 5, 6 and 7 get 0, 1 and 2.
std::vector<ChampionshipTypeRules> EightRules()
{
    std::vector<ChampionshipTypeRules> list;
    for (int i = 0; i < 8; ++i)
    {
        ChampionshipTypeRules rules;
        rules.Id = i;
        rules.Type = ToString(static_cast<ChampionshipType>(i));
        rules.MaxPlayers = 10;
        rules.Difficulty = i % 5;
        rules.TimeLimit = 30;
        rules.EntryTime = 60;
        list.push_back(rules);
    }
    return list;
}

void ChampionshipTest::SetUp()
{
    EngineTest::SetUp();
    Resources::SetRoot(LANDORA_ASSETS_DIR);
    PuzzleGenerator::Init();
    m_Bus = GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
    m_Bus->Init();
    // Both events are stored with their argument in order of arrival, for Events and
    // EnterButtonEvents to read.
    for (auto name : {EventNames::SetChampionshipEnterButton, EventNames::EnterGameMode})
        m_Bus->RegisterListener(
            name, Zel::Core::EventListener::Plain(this, "ChampionshipTest." + std::string(name),
                                                  [this, name](const std::any& arg) {
                                                      m_Events.push_back({std::string(name), arg});
                                                  }));
    Kit::RegisterKitTemplates(Engine::Current());
    ChampionshipTemplates::Register(Engine::Current());
    m_Canvas = GameObject::Create("Canvas");
}

void ChampionshipTest::TearDown()
{
    // The root is destroyed first and gets a frame to go while the factory, host and database it
    // uses still exist. A test that did not call StartApp has no root, and the resets below then
    // find nothing to release.
    if (GameObject* root = Engine::Current().FindByPath("AppController"))
        Platform::Destroy(root);
    Frame();
    AppController::SetServiceFactory(nullptr);
    IOnlineHost::Install(nullptr);
    s_Db.reset();
    GamePlayerProfile::ResetInstance();
    m_Fake.reset();
    m_Core.reset();
    Settings::ResetForTests();
    m_Clock.reset();
    Resources::SetRoot({});
    EngineTest::TearDown();
}

// The order matters: consent and the provider come first, then the database, then the factory, and
// the app root last, since it draws on them all. The ASSERT macros in here need a function that
// returns void.
void ChampionshipTest::StartApp(bool fake)
{
    Prefs::SetInt("user_consent", 1);
    auto factory = std::make_shared<Factory>();
    if (fake)
    {
        m_Fake = std::make_shared<SeasonBackend>();
        // Requests stay unanswered until a test sets another reply, so nothing arrives that the
        // test did not ask for.
        m_Fake->matches.reply = Testing::Reply::Never;
        m_Fake->season.reply = Testing::Reply::Never;
        m_Fake->now = DateTime{638'396'640'000'000'000, DateKind::Utc};
        factory->provider = m_Fake;
    }
    else
    {
        // 2026-12-28T12:00:00Z, moved by hand (the backend's time too).
        m_Clock = std::make_unique<Clock::ScopedManualClock>(TicksFromEpochMillis(1798459200000));
        Settings::Set("backend.gameToken", kToken);
        Settings::Set("device.id", "device-champ-0001");
        Backend::ServerCore::Options options;
        options.database = m_Temp.Path() / "backend.sqlite3";
        options.gameToken = kToken;
        m_Core = std::make_shared<Backend::ServerCore>(options);
        ASSERT_EQ(m_Core->Open(), Backend::ServerCore::OpenResult::Ok) << m_Core->openMessage();
        IOnlineHost::Install(&s_Host);
        Backend::ClientOptions client;
        client.core = m_Core;
        factory->provider = std::make_shared<ChilliConnectService>(client);
    }
    s_Db = std::make_unique<Database>();
    s_Db->Init();
    AppController::SetServiceFactory(factory);
    GameObject* root = GameObject::Create("AppController");
    m_Consent = root->AddComponent<GDPRController>();
    root->AddComponent<AppController>();
    // Called once both components are on the root, so consent is set up with AppController already
    // present.
    m_Consent->Init();
    m_Connection = GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
    // The probe reads m_Connected each time it is called, so a later SetConnected also changes
    // what the monitor finds for itself.
    m_Connection->SetProbe([this](ConnectionManager::ProbeCallback cb, const std::string&, float)
                           { cb(m_Connected); });
    SetConnected(true);
    Frame();
    if (!fake)
    {
        auto* facade = dynamic_cast<ChilliConnectService*>(AppController::CurrentBackend());
        ASSERT_NE(facade, nullptr);
        if (!facade->IsAuthenticated())
            facade->StartInit();
        Settle(10);
        ASSERT_TRUE(facade->IsAuthenticated());
    }
}

// Sets what later probes answer and tells the monitor at once. Before StartApp only the flag
// changes, and StartApp then sets it back to true.
void ChampionshipTest::SetConnected(bool on)
{
    m_Connected = on;
    if (m_Connection)
        m_Connection->SetConnectionStatus(on);
}

void ChampionshipTest::SetConsent(bool on)
{
    if (m_Consent)
        m_Consent->SetUserConsent(on);
}

// Waits for the client, then runs a frame for its replies, several times over because a reply may
// send a further request. With the fake facade the cast gives null and this just runs the frames.
void ChampionshipTest::Settle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        if (auto* facade = dynamic_cast<ChilliConnectService*>(AppController::CurrentBackend()))
            if (facade->Sdk())
            {
                EXPECT_TRUE(facade->Sdk()->WaitIdle(10));
            }
        Frame();
    }
}

// Gives null when the template cannot be instantiated. The card hangs under m_Canvas.
NewChampionshipEntry* ChampionshipTest::MakeCard()
{
    GameObject* object = Engine::Current().Instantiate(ChampionshipTemplates::kEntryTemplate, m_Canvas);
    return object ? object->GetComponent<NewChampionshipEntry>() : nullptr;
}

ChampionshipListView* ChampionshipTest::MakeTab()
{
    GameObject* panel = GameObject::Create("Championships", m_Canvas);
    return ChampionshipTemplates::BuildTab(*panel);
}

// Gives one copy of the name for each match, without the arguments, so the size of the result is
// what tells how often the event came.
std::vector<std::string> ChampionshipTest::Events(std::string_view name) const
{
    std::vector<std::string> out;
    for (const auto& [n, arg] : m_Events)
        if (n == name)
            out.push_back(n);
    return out;
}

// The pointer form of any_cast gives null for an argument that is not a bool, so such an event is
// left out instead of throwing. After true, false, true the count for true is 2.
int ChampionshipTest::EnterButtonEvents(bool value) const
{
    int count = 0;
    for (const auto& [n, arg] : m_Events)
        if (n == EventNames::SetChampionshipEnterButton)
            if (const bool* b = std::any_cast<bool>(&arg); b && *b == value)
                ++count;
    return count;
}

} // namespace Sudoku::Tests
