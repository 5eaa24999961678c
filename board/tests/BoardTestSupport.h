#pragma once
// Shared set-up of the board services' tests: the real store on a temporary
// folder with the local player's record, an analytics handler that keeps
// every event as "Name key=value ...", and a rewards stand-in whose random
// unlocks answer from a list.

#include "board/OfflineBoardServices.h"
#include "data/User.h"
#include "data/tests/StoreTestSupport.h"
#include "foundation/Analytics.h"
#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"
#include "platform/services/Json.h"
#include "testing/RecordingAnalytics.h"
#include "testing/TempFolder.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku::Testing
{

using Platform::Testing::RecordingAnalytics;

// Random unlocks answer the queued ids, then "".
class FakeRewards final : public IRewardSystem
{
  public:
    void Init() override {}
    const Unlockable* GetUnlockable(const std::string&) const override { return nullptr; }
    void Unlock(const std::shared_ptr<User>&, const std::string&) override {}
    const std::vector<Unlockable>& Unlockables() const override { return m_None; }
    std::string UnlockRandomAvatar() override { return Take(avatars); }
    std::string UnlockRandomToken() override { return Take(tokens); }
    bool SyncPending() const override { return false; }

    std::deque<std::string> avatars, tokens;

  private:
    static std::string Take(std::deque<std::string>& q)
    {
        if (q.empty())
            return "";
        std::string id = q.front();
        q.pop_front();
        return id;
    }
    std::vector<Unlockable> m_None;
};

// The emulated backend in this process on a temporary SQLite file, with one
// logged-in client.
class LocalBackend
{
  public:
    explicit LocalBackend(Platform::Json boardConfig = nullptr)
    {
        Platform::Backend::ServerCore::Options options;
        options.database = m_Folder.Path() / "backend.sqlite3";
        options.gameToken = "board-test-token";
        options.boardConfig = std::move(boardConfig);
        m_Core = std::make_shared<Platform::Backend::ServerCore>(options);
        EXPECT_EQ(m_Core->Open(), Platform::Backend::ServerCore::OpenResult::Ok);
        Platform::Backend::ClientOptions clientOptions;
        clientOptions.gameToken = options.gameToken;
        clientOptions.transport = "inprocess";
        clientOptions.core = m_Core;
        m_Client = std::make_unique<Platform::Backend::Client>(clientOptions);
        m_Client->DeviceLogin(
            "device-board-0001", "ANDROID", true,
            [this](const Platform::Json& r) { playerId = Platform::JsonGetString(r, "ChilliConnectID"); },
            nullptr);
        EXPECT_TRUE(m_Client->WaitIdle(10));
        m_Client->Pump();
        EXPECT_FALSE(playerId.empty());
    }

    // The script's reply ("Response" and the rest); none on an error.
    std::optional<Platform::Json> Script(const std::string& key, const Platform::Json& params)
    {
        std::optional<Platform::Json> reply;
        m_Client->RunScript(
            key, params, [&](const Platform::Json& r) { reply = r; }, nullptr);
        EXPECT_TRUE(m_Client->WaitIdle(10));
        m_Client->Pump();
        return reply;
    }

    Platform::Backend::ServerCore& core() { return *m_Core; }
    std::string playerId;

  private:
    Platform::Testing::TempFolder m_Folder;
    std::shared_ptr<Platform::Backend::ServerCore> m_Core;
    std::unique_ptr<Platform::Backend::Client> m_Client;
};

class BoardStoreTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        m_Analytics = Zel::Analytics::AnalyticsSystem::Create();
        m_Analytics->Init({{m_Recorder, std::nullopt}});
        m_Analytics->ConsentGiven();
    }
    void TearDown() override
    {
        Zel::Analytics::AnalyticsSystem::ResetForTests();
        StoreTest::TearDown();
    }

    std::shared_ptr<User> Me() { return Db().GetUser(); }
    // Sets the local player's experience and local experience and writes it.
    void SetExperience(std::int64_t experience, std::int64_t local = 0)
    {
        auto me = Me();
        me->SetExperience(experience);
        me->SetLocalExperience(local);
        Db().UpdateUser(me);
    }
    int DiceRolls()
    {
        auto me = Me();
        return me && me->landoraBoardData() ? me->landoraBoardData()->diceRolls() : 0;
    }

    std::shared_ptr<RecordingAnalytics> m_Recorder = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<Zel::Analytics::AnalyticsSystem> m_Analytics;
};

} // namespace Sudoku::Testing
