// The reward sync end to end on the in-process emulated backend (a fresh
// SQLite file): the sender bound to a logged-in client's "SYNCREWARDS", the
// player's document read back, replies lost or slowed by the backend's fault
// plan, on the test's clock.

#include "board/RewardSystem.h"

#include "data/tests/StoreTestSupport.h"
#include "foundation/EventNames.h"
#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"

using namespace Sudoku;
using Platform::Json;
using namespace Platform::Backend;

namespace
{

// The server and the client are given the same token, so it is kept in one place.
constexpr const char* kGameToken = "RewardsToken0123456789abcdefghij";

// Holds a server core, a client on it and the reward system under test. Replies reach the reward
// system only when Deliver pumps the client, so a test decides when a sync is answered.
class RewardsOnTheBackend : public Sudoku::Testing::StoreTest
{
  protected:
    // The order matters: the core must be open before the client logs in, and the login must be
    // complete before a reward sync can run a script as that player.
    void SetUp() override
    {
        StoreTest::SetUp();
        ServerCore::Options options;
        options.database = m_Temp.Path() / "backend.sqlite3";
        options.gameToken = kGameToken;
        options.connections = 2;
        m_Core = std::make_shared<ServerCore>(options);
        ASSERT_EQ(m_Core->Open(), ServerCore::OpenResult::Ok) << m_Core->openMessage();
        ClientOptions client;
        client.gameToken = kGameToken;
        client.transport = "inprocess";
        client.core = m_Core;
        m_Client = std::make_unique<Client>(client);
        bool loggedIn = false;
        // The login callback writes to a local variable by reference. That holds because Deliver
        // runs the callback before SetUp returns.
        m_Client->DeviceLogin(
            "device-rewards-0001", "ANDROID", true, [&](const Json&) { loggedIn = true; }, nullptr);
        Deliver();
        ASSERT_TRUE(loggedIn);

        // The unlocks are written to a local user, so one must exist for the profile's id.
        Db().EnsureFallbackUser(Profile().userId());
        m_Rewards = std::make_unique<RewardSystem>();
        m_Rewards->SetConsentQuery([] { return true; });
        // Bridges the reward system to the backend. A reply whose "Success" is true becomes 0; a
        // reply without it and a transport error both become -1, which leaves the unlock pending.
        m_Rewards->SetSyncSender(
            [this](const std::vector<std::string>& ids, RewardSystem::SyncDone done)
            {
                ++m_Sent;
                m_Client->RunScript(
                    "SYNCREWARDS", Json{{"UnlockedRewards", ids}},
                    [done](const Json& reply) { done(Platform::JsonGetBool(reply, "Success") ? 0 : -1); },
                    [done](const Error&) { done(-1); });
            });
        m_Rewards->Init();
    }
    // Torn down in reverse: the reward system's sender uses the client, and the client works on
    // the core.
    void TearDown() override
    {
        m_Rewards.reset();
        m_Client.reset();
        m_Core.reset();
        StoreTest::TearDown();
    }

    // Moves the clock, waits (bounded) for the backend's answers and runs
    // the replies that are due.
    void Deliver(double seconds = 0)
    {
        (*m_Clock)->AdvanceSeconds(seconds);
        // Waiting lets the backend finish its work, but the callbacks run only in Pump. Skipping
        // either step would leave a reply undelivered.
        ASSERT_TRUE(m_Client->WaitIdle(10)) << "the backend did not answer";
        m_Client->Pump();
    }
    // The unlocked list of the player's document on the backend.
    Json StoredRewards()
    {
        // Filled by the callback during Deliver. A document without the list yields an empty
        // array, so a comparison fails plainly instead of reading a null pointer.
        Json doc;
        m_Client->RunScript(
            "GETPLAYERDETAILS", Json{{"ChilliConnectID", m_Client->playerId()}},
            [&](const Json& reply) { doc = reply; }, nullptr);
        Deliver();
        const Json* list = Platform::JsonFind(doc["Response"]["Data"], "UnlockedRewards");
        return list ? *list : Json::array();
    }
    // Replaces the whole fault plan with one fixed delay for the sync script; equal minimum and
    // maximum leave nothing to chance.
    void SlowReplies(int ms)
    {
        m_Core->faults().Clear();
        FaultRule slow;
        slow.target = "SYNCREWARDS";
        slow.latencyMinMs = slow.latencyMaxMs = ms;
        m_Core->faults().Add(slow);
    }
    Database::UserPtr Me() { return Db().GetUser(); }
    std::int64_t SyncStamp() { return Profile().GetLong(GamePlayerProfile::kLastRewardSyncKey, 0); }
    std::int64_t UnlockStamp() { return Profile().GetLong(GamePlayerProfile::kLastRewardUnlockKey, 0); }

    std::shared_ptr<ServerCore> m_Core;
    std::unique_ptr<Client> m_Client;
    std::unique_ptr<RewardSystem> m_Rewards;
    int m_Sent = 0;
};

} // namespace

TEST_F(RewardsOnTheBackend, UnlocksReachThePlayersDocumentAndStampTheSync)
{
    m_Rewards->Unlock(Me(), "3");
    (*m_Clock)->AdvanceSeconds(1);
    m_Rewards->Unlock(Me(), "27");
    EXPECT_TRUE(m_Rewards->SyncPending());
    // Both requests are out but no reply has been pumped, so the sync stamp is still at its
    // default of 0.
    EXPECT_EQ(SyncStamp(), 0);
    Deliver();
    EXPECT_EQ(StoredRewards(), (Json{"3", "27"}));
    EXPECT_FALSE(m_Rewards->SyncPending());
    // The sync stamp takes the time of the unlock that was covered, not the time of the reply.
    EXPECT_EQ(SyncStamp(), UnlockStamp());
    EXPECT_EQ(m_Sent, 2);
}

TEST_F(RewardsOnTheBackend, ALostReplyKeepsTheUnlockPendingUntilTheNextAuthentication)
{
    // The script's changes are kept and only its answer is lost, so backend and device disagree
    // about the sync.
    FaultRule lost;
    lost.target = "SYNCREWARDS";
    lost.commitThenDrop = true;
    m_Core->faults().Add(lost);
    m_Rewards->Unlock(Me(), "3");
    Deliver(5);
    // The backend took the list, but the device never heard so.
    EXPECT_EQ(StoredRewards(), Json{"3"});
    // The device goes by replies alone, so it has to treat the unlock as unsent.
    EXPECT_TRUE(m_Rewards->SyncPending());

    m_Core->faults().Clear();
    m_Bus->SendEvent(EventNames::ServiceProviderAuthenticated);
    // One send for the unlock and one for the authentication event, which repeats the list because
    // the unlock is still pending.
    EXPECT_EQ(m_Sent, 2);
    Deliver();
    EXPECT_FALSE(m_Rewards->SyncPending());
    // Sending the same list twice leaves a single "3" in the document, which is what makes the
    // repeat harmless.
    EXPECT_EQ(StoredRewards(), Json{"3"});
}

TEST_F(RewardsOnTheBackend, AnUnlockMadeWhileASlowReplyIsOnItsWayWaitsForItsOwnReply)
{
    // The first reply is due at 0.5 seconds. The second request leaves at 0.1 with a delay of 2,
    // so its reply is due at 2.1.
    SlowReplies(500);
    m_Rewards->Unlock(Me(), "3");
    SlowReplies(2000);
    (*m_Clock)->AdvanceSeconds(0.1);
    m_Rewards->Unlock(Me(), "27");
    // The clock now stands at 0.7 seconds, past the first reply and well short of the second.
    Deliver(0.6); // the first reply: it carried "3" only
    EXPECT_TRUE(m_Rewards->SyncPending());
    // At 2.7 seconds the second reply, which carried both ids, has arrived and clears the pending
    // state.
    Deliver(2.0);
    EXPECT_FALSE(m_Rewards->SyncPending());
    EXPECT_EQ(StoredRewards(), (Json{"3", "27"}));
}
