#pragma once
// The online services against an in-process backend on a temporary SQLite
// file: a host whose consent, connection, link prompt and social wrapper a
// test sets, a social wrapper a test drives, and a fixture that boots the
// facade on a fresh local store and runs frames until the backend is done.

#include "online/AccountSystem.h"
#include "online/ChilliConnectService.h"
#include "online/FacebookController.h"
#include "online/IOnlineHost.h"

#include "board/IRewardSystem.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/backend/ServerCore.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "testing/EngineFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku::OnlineTesting
{

inline constexpr const char* kGameToken = "TestGameToken0123456789abcdefABCD";

class TestHost final : public IOnlineHost
{
  public:
    enum class Answer
    {
        Unshown, // the prompt cannot be shown
        Confirm,
        Decline,
        Keep // shown; the test answers it later
    };
    bool consent = true;
    bool connected = true;
    Answer answer = Answer::Unshown;
    FacebookController* social = nullptr;
    IRewardSystem* rewards = nullptr;
    std::vector<std::string> prompts;
    Action confirm, decline;
    int lostConnection = 0;

    bool HasUserConsent() const override { return consent; }
    bool IsConnected() const override { return connected; }
    void ShowLostConnection() override { ++lostConnection; }
    bool ShowLinkPrompt(const std::string& message, Action onConfirm, Action onDecline) override
    {
        if (answer == Answer::Unshown)
            return false;
        prompts.push_back(message);
        confirm = std::move(onConfirm);
        decline = std::move(onDecline);
        if (answer == Answer::Confirm && confirm)
            confirm();
        if (answer == Answer::Decline && decline)
            decline();
        return true;
    }
    IProgressionSystem* Progression() const override { return nullptr; }
    IRewardSystem* Rewards() const override { return rewards; }
    FacebookController* Social() const override { return social; }
    bool reachable = true;
    int probes = 0;
    void CheckReachability(std::function<void(bool)> callback, float) override
    {
        ++probes;
        callback(reachable);
    }
};

// A social wrapper whose login state and token the test sets; Login answers
// "FBLogin" with `loginSucceeds` (becoming logged in), or reports the
// network unreachable.
class TestSocial final : public FacebookController
{
  public:
    bool loggedIn = false;
    bool loginSucceeds = false;
    bool unreachable = false;
    std::string token;
    int logins = 0;
    int logouts = 0;

    bool IsLoggedIn() const override { return loggedIn; }
    std::optional<std::string> AccessToken() const override
    {
        return loggedIn ? std::optional<std::string>(token) : std::nullopt;
    }
    void Login() override
    {
        ++logins;
        if (unreachable)
        {
            ReportUnreachable();
            return;
        }
        loggedIn = loginSucceeds;
        Zel::Core::EventManager::Instance().SendEvent(EventNames::FBLogin, loginSucceeds);
    }
    void Logout() override
    {
        ++logouts;
        loggedIn = false;
        FacebookController::Logout();
    }
};

class OnlineTest : public Platform::Testing::EngineTest<Zel::Utils::CoroutineExecutor>
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Platform::Settings::Set("backend.gameToken", kGameToken);
        Platform::Backend::ServerCore::Options options;
        options.database = m_Temp.Path() / "backend.sqlite3";
        options.gameToken = kGameToken;
        options.sessionLifetimeMs = m_SessionLifetimeMs;
        m_Core = std::make_shared<Platform::Backend::ServerCore>(options);
        ASSERT_EQ(m_Core->Open(), Platform::Backend::ServerCore::OpenResult::Ok) << m_Core->openMessage();
        m_Bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
        m_Bus->Init();
        m_Bus->RegisterListener(EventNames::ServiceProviderAuthenticated,
                                Zel::Core::EventListener::Plain(this, "OnlineTest.Authenticated",
                                                                [this](const std::any&)
                                                                { ++m_Authenticated; }));
        m_Social = Platform::GameObject::Create("FacebookController")->AddComponent<TestSocial>();
        m_Host.social = m_Social;
        IOnlineHost::Install(&m_Host);
    }
    void TearDown() override
    {
        m_Facade.reset();
        m_Db.reset();
        GamePlayerProfile::ResetInstance();
        IOnlineHost::Install(nullptr);
        m_Core.reset();
        Platform::Settings::ResetForTests();
        Platform::Device::ResetForTests();
        EngineTest::TearDown();
    }

    // A fresh local store in its own folder (a device), its device id.
    void NewDevice(const std::string& name)
    {
        m_Facade.reset();
        m_Db.reset();
        GamePlayerProfile::ResetInstance();
        Platform::Files::SetDataFolder(m_Temp.Path() / name);
        Platform::Settings::Set("device.id", name);
        Platform::Device::ResetForTests();
        m_Db = std::make_unique<Database>();
        m_Db->Init();
    }
    // The facade of this device, initialised unless asked not to; not
    // logged in.
    ChilliConnectService& MakeFacade(bool init = true)
    {
        m_Facade.reset();
        Platform::Backend::ClientOptions options;
        options.core = m_Core;
        m_Facade = std::make_unique<ChilliConnectService>(options);
        if (init)
            m_Facade->Init(nullptr);
        return *m_Facade;
    }
    // The game started again on the same device: a new facade that logs in.
    AccountSystem& Boot()
    {
        ChilliConnectService& facade = MakeFacade();
        facade.StartInit();
        Settle();
        return *facade.AccountSystem();
    }
    // Frames until the backend has answered everything (bounded).
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
        {
            if (m_Facade && m_Facade->Sdk())
            {
                EXPECT_TRUE(m_Facade->Sdk()->WaitIdle(10));
            }
            Frame();
        }
    }
    AccountSystem& MyAccount() { return *m_Facade->AccountSystem(); }
    std::shared_ptr<User> Me() { return m_Db->GetUser(); }

    // A call straight to the backend, outside the game (another device).
    Platform::Json Call(const std::string& call, const Platform::Json& params,
                        const std::string& session = "")
    {
        Platform::Backend::CallReply reply =
            m_Core->Handle({call, kGameToken, session, Platform::ToJsonText(params)});
        EXPECT_TRUE(reply.Ok()) << call << ": " << reply.error.description;
        return reply.result;
    }
    // A social-network user's access token (a new user each time).
    std::string SocialToken()
    {
        return Platform::JsonGetString(Call("SocialAuthorize", {{"Permissions", {"user_friends"}}}),
                                       "AccessToken");
    }
    // The stored player document of a backend player.
    Platform::Json ServerPlayer(const std::string& id, const std::string& session)
    {
        Platform::Json reply =
            Call("RunScript", {{"Key", "GETPLAYERDETAILS"}, {"Params", {{"ChilliConnectID", id}}}}, session);
        return reply["Response"];
    }
    // A session of another device's player.
    std::pair<std::string, std::string> OtherDevice(const std::string& deviceId)
    {
        Platform::Json login =
            Call("DeviceLogin", {{"DeviceId", deviceId}, {"Platform", "ANDROID"}, {"CreatePlayer", true}});
        return {Platform::JsonGetString(login, "ChilliConnectID"),
                Platform::JsonGetString(login, "SessionToken")};
    }

    std::int64_t m_SessionLifetimeMs = std::int64_t{30} * 24 * 3600 * 1000;
    TestHost m_Host;
    TestSocial* m_Social = nullptr;
    std::shared_ptr<Platform::Backend::ServerCore> m_Core;
    Zel::Core::EventManager* m_Bus = nullptr;
    std::unique_ptr<Database> m_Db;
    std::unique_ptr<ChilliConnectService> m_Facade;
    int m_Authenticated = 0;
};

} // namespace Sudoku::OnlineTesting
