#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/IOnlineHost.h"
#include "online/tests/OnlineTestKit.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/backend/ServerCore.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "testing/EngineFixture.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>

using namespace Sudoku;
using Platform::Json;

namespace
{

// The facade against an in-process backend on a temporary SQLite file; the
// game token comes from the setting, as in the shipped game. Each test
// calls Init itself.
class Facade : public OnlineTesting::OnlineTest
{
  protected:
    ChilliConnectService& MakeFacade() { return OnlineTest::MakeFacade(false); }

    // Runs one script on the facade's client: the unwrapped reply, or none.
    std::optional<Json> RunScript(const std::string& key, const Json& params)
    {
        std::optional<Json> result;
        bool answered = false;
        m_Facade->Sdk()->RunScript(
            key, params,
            [&](const Json& output)
            {
                answered = true;
                if (const Json* response = m_Facade->HandleRunCloudScriptResult(key, params, &output))
                    result = *response;
            },
            [&](const Platform::Backend::Error&) { answered = true; });
        EXPECT_TRUE(m_Facade->Sdk()->WaitIdle(10));
        Frame();
        EXPECT_TRUE(answered);
        return result;
    }
};

} // namespace

TEST(ChilliConnectHelper, DisplayNamesTravelWithoutSpaces)
{
    struct Case
    {
        const char* name;
        const char* encoded;
        const char* decodedBack;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Ann Lee", "Ann__Lee", "Ann Lee"},
        {"two  spaces", "two____spaces", "two  spaces"},
        {"typed__underscores", "typed__underscores", "typed underscores"},
        {" edge ", "__edge__", " edge "},
        {"a_b", "a_b", "a_b"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ChilliConnectHelper::EncodeDisplayName(c.name), c.encoded) << c.name;
        EXPECT_EQ(ChilliConnectHelper::DecodeDisplayName(c.encoded), c.decodedBack) << c.name;
    }
}

TEST(OnlineHost, WithoutAHostThereIsNoConsentAndNoConnection)
{
    IOnlineHost::Install(nullptr);
    IOnlineHost& host = IOnlineHost::Current();
    bool ran = false;
    EXPECT_FALSE(host.HasUserConsent());
    EXPECT_FALSE(host.IsConnected());
    EXPECT_FALSE(host.ShowLinkPrompt(
        "link?", [&] { ran = true; }, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(host.Progression(), nullptr);
    EXPECT_EQ(host.Rewards(), nullptr);
}

// The reply envelope is outside input: only {"Success": true, "Response":
// {...}} gives a reply; everything else is null, with the script named.
TEST_F(Facade, CloudScriptEnvelope)
{
    ChilliConnectService& facade = MakeFacade();
    const Json params = {{"UserId", "abc"}};
    struct Case
    {
        const char* name;
        std::optional<Json> output; // none: no output at all
        std::optional<Json> expected;
        const char* line; // expected error line fragment; nullptr: none
    };
    const Case cases[] = {
        {"no output", std::nullopt, std::nullopt, nullptr},
        {"null output", Json(nullptr), std::nullopt, nullptr},
        {"success", Json{{"Success", true}, {"Response", {{"Elo", 1200}}}}, Json{{"Elo", 1200}}, nullptr},
        {"script error", Json{{"Success", false}, {"Error", "no player"}}, std::nullopt,
         "CloudScript execution error: no player for script: GETPLAYERDETAILS"},
        {"success not a bool", Json{{"Success", "true"}, {"Response", Json::object()}}, std::nullopt,
         "for script: GETPLAYERDETAILS"},
        {"not an object", Json::array({1, 2}), std::nullopt, "for script: GETPLAYERDETAILS"},
        {"response an array", Json{{"Success", true}, {"Response", Json::array()}}, std::nullopt,
         "for script: GETPLAYERDETAILS"},
        {"response missing", Json{{"Success", true}}, std::nullopt, "for script: GETPLAYERDETAILS"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        const Json* reply = facade.HandleRunCloudScriptResult(
            ChilliConnectHelper::CloudScript::GET_PLAYER_PROFILE_REQUEST_KEY, params,
            c.output ? &*c.output : nullptr);
        ASSERT_EQ(reply != nullptr, c.expected.has_value()) << c.name;
        if (reply)
        {
            EXPECT_EQ(*reply, *c.expected) << c.name;
        }
        const bool hasOutput = c.output && !c.output->is_null();
        EXPECT_EQ(
            m_Log.Contains(
                "RunScript request [Key:GETPLAYERDETAILS -- Params:{\"UserId\":\"abc\"}] returned success."),
            hasOutput)
            << c.name;
        EXPECT_EQ(m_Log.Contains("CloudScript execution error"), c.line != nullptr) << c.name;
        if (c.line)
        {
            EXPECT_TRUE(m_Log.Contains(c.line)) << c.name;
        }
    }
}

// A script answered by the backend itself: its reply unwrapped, its failure
// null, and the server clock taken from the reply.
TEST_F(Facade, CloudScriptRoundTripOnTheBackend)
{
    Platform::Clock::ScopedManualClock clock(Platform::DateTime::FromEpochMillis(1'750'000'000'000).ticks);
    m_Core->scripts().Register("ECHO", false, [](Platform::Backend::CallContext& c) { return c.params; });
    ChilliConnectService& facade = MakeFacade();
    facade.Init(nullptr);
    ASSERT_NE(facade.Sdk(), nullptr);
    bool loggedIn = false;
    facade.Sdk()->DeviceLogin(
        "device-1", "ANDROID", true, [&](const Json&) { loggedIn = true; },
        [](const Platform::Backend::Error&) {});
    ASSERT_TRUE(facade.Sdk()->WaitIdle(10));
    Frame();
    ASSERT_TRUE(loggedIn);

    std::optional<Json> reply = RunScript("ECHO", {{"Value", 7}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(Platform::JsonGetInt(*reply, "Value"), 7);
    facade.SetServerTime(*reply);
    ASSERT_TRUE(facade.serverTimeUTC());
    EXPECT_EQ(facade.serverTimeUTC()->EpochMillis(), 1'750'000'000'000);

    Platform::Backend::FaultRule failure;
    failure.target = "ECHO";
    failure.scriptFailure = true;
    m_Core->faults().Add(failure);
    m_Log.Clear();
    EXPECT_FALSE(RunScript("ECHO", {{"Value", 8}}));
    EXPECT_TRUE(m_Log.Contains("for script: ECHO"));
}

// The server clock moves with the steady clock from the reply on: the
// device's UTC clock before any reply, and never moved by a device clock
// change; a reply without a usable "ServerTime" keeps it.
TEST_F(Facade, CorrectedServerTime)
{
    const std::int64_t deviceStart = 1'750'000'000'000;
    const std::int64_t serverBase = 1'700'000'000'000;
    struct Case
    {
        const char* name;
        std::optional<Json> reply; // none: no reply taken in
        double elapsedSeconds;     // steady time after the reply
        double deviceShiftHours;   // the device clock set by hand after it
        // The corrected server time; none: the device clock as it reads.
        std::optional<std::int64_t> expectedMillis;
    };
    const std::int64_t k63 = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {"no reply", std::nullopt, 3, 0, std::nullopt},
        {"no reply, device clock set back", std::nullopt, 3, -1, std::nullopt},
        {"reply without ServerTime", Json{{"Elo", 1}}, 3, 0, std::nullopt},
        {"ServerTime 0", Json{{"ServerTime", 0}}, 5, 0, 5000},
        {"device clock set back an hour", Json{{"ServerTime", serverBase}}, 2, -1, serverBase + 2000},
        {"device clock set forward a day", Json{{"ServerTime", serverBase}}, 2, 24, serverBase + 2000},
        {"ServerTime a text", Json{{"ServerTime", "1700000000000"}}, 1, 0, std::nullopt},
        {"ServerTime a fraction", Json{{"ServerTime", 1.5}}, 1, 0, std::nullopt},
        {"ServerTime 2^63", Json{{"ServerTime", static_cast<std::uint64_t>(k63) + 1}}, 1, 0, std::nullopt},
        {"ServerTime beyond the calendar", Json{{"ServerTime", k63}}, 1, 0, std::nullopt},
    };
    for (const Case& c : cases)
    {
        Platform::Clock::ScopedManualClock clock(Platform::DateTime::FromEpochMillis(deviceStart).ticks);
        ChilliConnectService& facade = MakeFacade();
        if (c.reply)
            facade.SetServerTime(*c.reply);
        clock->AdvanceSeconds(c.elapsedSeconds);
        clock->SetUtcTicks(clock->UtcNowTicks() +
                           static_cast<std::int64_t>(c.deviceShiftHours * Platform::kTicksPerHour));
        const std::int64_t expected = c.expectedMillis.value_or(Platform::Clock::EpochMillisNow());
        EXPECT_EQ(facade.GetCorrectedServerTime().EpochMillis(), expected) << c.name;
        EXPECT_EQ(facade.GetDateFromServerTime(Platform::TimeSpan::FromSeconds(60)).EpochMillis(),
                  expected + 60000)
            << c.name;
        EXPECT_EQ(facade.serverTimeUTC().has_value(), c.expectedMillis.has_value()) << c.name;
    }
}

// Init builds once, with consent: without it nothing is built and it
// answers -1; a later Init with consent builds; another rebuilds nothing,
// registers nothing twice and answers 0.
TEST_F(Facade, InitBuildsOnceWithConsent)
{
    int initialised = 0;
    m_Bus->RegisterListener(
        EventNames::ServiceProviderInitialised,
        Zel::Core::EventListener::Plain(&initialised, "count", [&](const std::any&) { ++initialised; }));
    ChilliConnectService& facade = MakeFacade();
    std::vector<int> codes;
    auto record = [&](IServiceProvider* service, int code)
    {
        EXPECT_EQ(service, &facade);
        codes.push_back(code);
    };

    m_Host.consent = false;
    facade.Init(record);
    EXPECT_TRUE(codes.empty()) << "answered inside the call";
    Frame();
    EXPECT_EQ(codes, std::vector<int>{-1});
    EXPECT_FALSE(facade.IsInitialized());
    EXPECT_EQ(facade.Sdk(), nullptr);
    facade.StartInit();

    m_Host.consent = true;
    facade.Init(record);
    Frame();
    ASSERT_TRUE(facade.IsInitialized());
    Platform::Backend::Client* client = facade.Sdk();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(initialised, 1);

    facade.Init(record);
    facade.Init(nullptr);
    Frame();
    EXPECT_EQ(codes, (std::vector<int>{-1, 0, 0}));
    EXPECT_EQ(facade.Sdk(), client);
    EXPECT_EQ(initialised, 1);
    EXPECT_FALSE(facade.IsAuthenticated());
    EXPECT_FALSE(facade.DependencyReady());
    EXPECT_NE(facade.AccountSystem(), nullptr);
    EXPECT_NE(facade.MatchSystem(), nullptr);
    EXPECT_NE(facade.CatalogSystem(), nullptr);
    EXPECT_NE(facade.PushNotificationSystem(), nullptr);

    m_Log.Clear();
    m_Host.connected = false;
    m_Bus->SendEvent(EventNames::ConnectionUpdateDown);
    EXPECT_EQ(m_Log.Count("Handling connection status change to"), 1u);
    EXPECT_TRUE(m_Log.Contains("Handling connection status change to False"));

    // Gone: its listeners go with it.
    m_Facade.reset();
    m_Log.Clear();
    m_Bus->SendEvent(EventNames::ConnectionUpdateUp);
    EXPECT_FALSE(m_Log.Contains("Handling connection status change to"));
}

// The login by device: this device's backend player (a new one at first,
// the same one on the next run) becomes the account's id; a refused login
// is logged and leaves the account as it was.
TEST_F(Facade, DeviceLoginTakesThisDevicesPlayer)
{
    Platform::Settings::Set("device.id", "device-a");
    auto login = [&]
    {
        ChilliConnectService& facade = MakeFacade();
        facade.Init(nullptr);
        facade.StartInit();
        EXPECT_TRUE(facade.Sdk()->WaitIdle(10));
        Frame();
        EXPECT_FALSE(facade.IsAuthenticated());
        return facade.AccountSystem()->ChilliConnectID();
    };
    const std::string first = login();
    EXPECT_TRUE(AccountSystem::IsValidBackendId(first)) << first;
    EXPECT_EQ(login(), first);

    Platform::Backend::FaultRule refused;
    refused.target = "DeviceLogin";
    refused.errorCode = static_cast<int>(Platform::Backend::ErrorCode::NotAuthenticated);
    m_Core->faults().Add(refused);
    m_Log.Clear();
    EXPECT_EQ(login(), "");
    EXPECT_TRUE(m_Log.Contains("[ChilliConnectService] injected fault"));
}

// The first login makes the local player record the backend player's and
// takes the offline player's progress into it; with another account's id on
// file the store starts afresh instead.
TEST_F(Facade, FirstLoginCarriesTheOfflinePlayer)
{
    Platform::Settings::Set("device.id", "device-b");
    struct Case
    {
        const char* name;
        const char* idOnFile; // "" for offline play only
        bool carried;
    };
    const Case cases[] = {{"offline play only", "", true},
                          {"another account on file", "someone-else", false}};
    for (const Case& c : cases)
    {
        Platform::Files::SetDataFolder(m_Temp.Path() / c.name);
        auto db = std::make_unique<Database>();
        db->Init();
        if (*c.idOnFile)
            GamePlayerProfile::Instance()->SetUserId(c.idOnFile);
        auto offline = std::make_shared<User>();
        offline->SetId(GamePlayerProfile::kFallbackUserId);
        offline->SetLocalExperience(120);
        offline->SetEquippedAvatar("7");
        offline->SetLastLocalDataUpdate(Platform::DateTime::FromEpochMillis(1'700'000'000'000));
        ASSERT_TRUE(db->UpdateUser(offline)) << c.name;

        ChilliConnectService& facade = MakeFacade();
        facade.Init(nullptr);
        facade.StartInit();
        ASSERT_TRUE(facade.Sdk()->WaitIdle(10));
        Frame();
        const std::string id = facade.AccountSystem()->ChilliConnectID();
        ASSERT_TRUE(AccountSystem::IsValidBackendId(id)) << c.name;
        EXPECT_EQ(GamePlayerProfile::Instance()->userId(), id) << c.name;
        const std::shared_ptr<User> user = db->FindUser(id);
        ASSERT_NE(user, nullptr) << c.name;
        EXPECT_EQ(user->displayName(), id) << c.name;
        EXPECT_EQ(user->localExperience(), c.carried ? 120 : 0) << c.name;
        EXPECT_EQ(user->equippedAvatar(), c.carried ? "7" : "") << c.name;
        EXPECT_EQ(user->needsOfflineProgressReconcile(), c.carried) << c.name;
        m_Facade.reset();
        db.reset();
    }
}

TEST(AccountSystem, BackendIdsThatNameFiles)
{
    for (const char* id :
         {"a", "Player_1-x", "0123456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(AccountSystem::IsValidBackendId(id)) << id;
    for (const char* id : {"", "../x", "a b", "a/b", "a.b",
                           "01234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(AccountSystem::IsValidBackendId(id)) << id;
}
