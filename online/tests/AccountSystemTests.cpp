// The login chain and the player's data against the emulated backend.

#include "online/tests/OnlineTestKit.h"

#include "online/ChilliConnectHelper.h"
#include "platform/services/Clock.h"

#include <limits>

using namespace Sudoku;
using namespace Sudoku::OnlineTesting;
using Platform::Json;

namespace
{

// Adds two helpers to the online fixture: PlayOffline puts progress into the local database, and
// MyServerDocument reads what the backend holds. Comparing the server's document with the local
// record shows whether progress really arrived or was merely changed on the device.
class Account : public OnlineTest
{
  protected:
    // An offline player record "1" with experience earned offline.
    void PlayOffline(std::int64_t localExperience)
    {
        // Written straight to the database, with no request to the backend, so it has to run
        // before Boot if the login is to find progress to send.
        auto offline = std::make_shared<User>();
        offline->SetId(GamePlayerProfile::kFallbackUserId);
        offline->SetLocalExperience(localExperience);
        offline->SetLastLocalDataUpdate(Platform::DateTime::FromEpochMillis(1'700'000'000'000));
        User::LandoraBoardData board;
        board.SetDiceRolls(4);
        board.SetCurrentTileIndex(9);
        offline->SetLandoraBoardData(board);
        // A failed ASSERT returns from this helper but not from the test that called it: the
        // failure is recorded and the test goes on.
        ASSERT_TRUE(m_Db->UpdateUser(offline));
    }
    std::string Session() { return ""; }
    // The backend's document of this device's player, read as another
    // device would.
    Json MyServerDocument()
    {
        // The second device supplies just the session; the id looked up is this device's own. The
        // account must therefore have logged in before the call, or there is no player id to ask
        // for.
        auto [id, session] = OtherDevice("reader-device");
        (void)id;
        return ServerPlayer(MyAccount().ChilliConnectID(), session);
    }
};

// A player document the backend would send, with the required keys.
Json Document(const std::string& id)
{
    // The values are picked for the checks: "Ann__Lee" has to arrive as "Ann Lee" and Experience
    // 500 as 500. Data holds no Token and no Avatar, so a case that adds neither exercises the
    // defaults "26" and "1". The empty objects keep their keys present, since a missing one makes
    // the document unusable.
    return Json{{"UserId", id},
                {"UserName", "ann"},
                {"DisplayName", "Ann__Lee"},
                {"Data", {{"Experience", 500}}},
                {"Friends", Json::object()},
                {"H2HStats", Json::object()},
                {"DailyChallengeStats", Json::object()},
                {"ChampionshipStats", Json::object()}};
}

// A reward system that knows no rewards and ignores unlocks. Its SyncPending answer is the public
// flag, which lets a case choose whether a rewards upload counts as outstanding while a player
// document is read.
class PendingRewards final : public IRewardSystem
{
  public:
    bool pending = false;
    void Init() override {}
    const Unlockable* GetUnlockable(const std::string&) const override { return nullptr; }
    void Unlock(const std::shared_ptr<User>&, const std::string&) override {}
    const std::vector<Unlockable>& Unlockables() const override { return m_None; }
    std::string UnlockRandomAvatar() override { return {}; }
    std::string UnlockRandomToken() override { return {}; }
    bool SyncPending() const override { return pending; }

  private:
    // Has to be a member, because Unlockables returns a reference that would dangle if it named a
    // local vector.
    std::vector<Unlockable> m_None;
};

} // namespace

// A new device: login, details, registration, authenticated once, without a
// login time; the next start fetches the details and the document and
// stamps the login time. The backend player has a user name and is the
// profile's player.
TEST_F(Account, NewDeviceRegistersThenLogsInWithItsPlayer)
{
    NewDevice("device-new-1");
    AccountSystem& first = Boot();
    EXPECT_TRUE(first.IsAuthenticated());
    EXPECT_EQ(m_Authenticated, 1);
    EXPECT_TRUE(m_Log.Contains("[_RegisterPlayer]"));
    EXPECT_EQ(first.LoginTime().ticks, 0) << "registration does not stamp the login";
    // Copied into a string before the second Boot, so the comparison at the end does not depend on
    // the first account object still being there.
    const std::string id = first.ChilliConnectID();
    EXPECT_EQ(GamePlayerProfile::Instance()->userId(), id);
    EXPECT_FALSE(first.ChilliConnectUserName().empty());
    EXPECT_EQ(Me()->userName(), first.ChilliConnectUserName());
    EXPECT_EQ(MyServerDocument()["UserName"], first.ChilliConnectUserName());

    // Without this the registration line from the first start would still be in the log, and the
    // check that the second start does not register would fail.
    m_Log.Clear();
    AccountSystem& second = Boot();
    EXPECT_TRUE(second.IsAuthenticated());
    // The counter runs on across both starts: 1 after the first, 2 after the second, so one
    // authentication each.
    EXPECT_EQ(m_Authenticated, 2);
    EXPECT_FALSE(m_Log.Contains("[_RegisterPlayer]"));
    EXPECT_TRUE(m_Log.Contains("_UpdateOrRegisterPlayer: No offline progress reconcile needed"));
    EXPECT_NE(second.LoginTime().ticks, 0);
    EXPECT_EQ(second.ChilliConnectID(), id);
}

// The first login sends the offline progress before it counts as logged in;
// a reconcile whose reply was lost is sent again with the same key and
// counted once.
TEST_F(Account, OfflineProgressIsReconciledOnce)
{
    NewDevice("device-offline");
    PlayOffline(120);
    AccountSystem& account = Boot();
    ASSERT_TRUE(account.IsAuthenticated());
    EXPECT_TRUE(m_Log.Contains("Successfully reconciled offline progress"));
    // The 120 points have moved from localExperience to experience, and the local count is back at
    // 0. Were it left at 120, a later reconcile could add the same points again.
    EXPECT_EQ(Me()->experience(), 120);
    EXPECT_EQ(Me()->localExperience(), 0);
    EXPECT_FALSE(Me()->needsOfflineProgressReconcile());
    Json doc = MyServerDocument();
    EXPECT_EQ(doc["Data"]["Experience"], 120);
    EXPECT_EQ(doc["LandoraBoard"]["DiceRolls"], 4);
    EXPECT_EQ(doc["LandoraBoard"]["CurrentTileIndex"], 9);

    // More offline progress; the reply of its upload is lost once.
    std::shared_ptr<User> me = Me();
    me->SetLocalExperience(30);
    me->SetLastLocalDataUpdate(Platform::Clock::UtcNow() + Platform::TimeSpan::FromSeconds(5));
    m_Db->UpdateUser(me);
    Platform::Backend::FaultRule drop;
    drop.target = "SYNCUSEROFFLINEPROGRESS";
    // The backend carries out the script and then loses the reply. The server has counted the
    // progress while the client has heard nothing, which is the state a retry must cope with.
    drop.commitThenDrop = true;
    m_Core->faults().Add(drop);
    int answers = 0;
    auto reconcile = [&]
    {
        // Both calls build their parameters from the same record. No answer came back from the
        // first to settle it, so the second call repeats an upload and does not report new
        // progress.
        account.UserReconcileOfflineProgress(me, UserReconcileOfflineProgressParams::FromUser(*me),
                                             [&](int code, const std::shared_ptr<User>&)
                                             {
                                                 EXPECT_EQ(code, 0);
                                                 ++answers;
                                             });
        Settle();
    };
    reconcile();
    EXPECT_EQ(answers, 0) << "the reply was lost";
    // 120 from the first login plus the 30 set above: the upload was committed although no answer
    // arrived.
    EXPECT_EQ(MyServerDocument()["Data"]["Experience"], 150);
    m_Core->faults().Clear();
    reconcile();
    EXPECT_EQ(answers, 1);
    // A retry taken for new progress would give 180 here. The answer does arrive this time, and it
    // brings the local record to the server's 150 as well.
    EXPECT_EQ(MyServerDocument()["Data"]["Experience"], 150) << "counted once";
    EXPECT_EQ(Me()->experience(), 150);
}

// A failed reconcile does not stop the login, and the document read after
// it keeps the device's board and stamps, so the progress is sent later.
TEST_F(Account, FailedReconcileKeepsTheLocalProgress)
{
    NewDevice("device-keep-1");
    // The first start creates the player with no fault rule in place, so the failure below hits
    // the reconcile of a known player and not a registration.
    Boot();
    std::shared_ptr<User> me = Me();
    me->SetLocalExperience(40);
    User::LandoraBoardData board;
    board.SetDiceRolls(7);
    me->SetLandoraBoardData(board);
    // Five seconds ahead of the clock puts the local change after anything the first start
    // stamped. The record then owes a reconcile, which the check after the second Boot relies on.
    me->SetLastLocalDataUpdate(Platform::Clock::UtcNow() + Platform::TimeSpan::FromSeconds(5));
    m_Db->UpdateUser(me);
    Platform::Backend::FaultRule failure;
    failure.target = "SYNCUSEROFFLINEPROGRESS";
    // Here the script itself reports failure, unlike a lost reply, so the backend has not taken
    // the progress and the third Boot still has all of it to send.
    failure.scriptFailure = true;
    m_Core->faults().Add(failure);

    AccountSystem& account = Boot();
    EXPECT_TRUE(account.IsAuthenticated());
    EXPECT_EQ(m_Authenticated, 2);
    EXPECT_TRUE(Me()->needsOfflineProgressReconcile());
    ASSERT_NE(Me()->landoraBoardData(), nullptr);
    // The backend never received these 7 rolls, so reading its document could have wiped them. For
    // a record that owes nothing, a document without a board does reset the rolls to 0, as the "no
    // board" case of the next test shows.
    EXPECT_EQ(Me()->landoraBoardData()->diceRolls(), 7);
    EXPECT_EQ(Me()->localExperience(), 40);

    // With the rule gone, a plain restart is enough to send what is owed: 40 local points become
    // 40 experience, and the 7 rolls reach the server's document.
    m_Core->faults().Clear();
    Boot();
    EXPECT_FALSE(Me()->needsOfflineProgressReconcile());
    EXPECT_EQ(MyServerDocument()["LandoraBoard"]["DiceRolls"], 7);
    EXPECT_EQ(Me()->experience(), 40);
}

// The player document into the record, case by case.
TEST_F(Account, CreateOrUpdateUserReadsThePlayerDocument)
{
    NewDevice("device-doc-1");
    // The facade is made but not started, so no login runs and the documents below go straight
    // into CreateOrUpdateUser.
    ChilliConnectService& facade = MakeFacade();
    AccountSystem& account = *facade.AccountSystem();
    PendingRewards rewards;
    // The host keeps a pointer to a local object, so it has to be cleared before this test
    // returns; the last line does that.
    m_Host.rewards = &rewards;
    // Sets by hand who the local player is. The loop below then runs each case for "me", the local
    // player, and for "opponent", who is somebody else.
    GamePlayerProfile::Instance()->SetUserId("me");
    const std::int64_t stampBefore = 5;

    // For one case, before prepares the stored record, edit changes the document, and check looks
    // at the record that comes back. before may be null and is tested for that; edit and check are
    // called without a test, so a new case must supply both.
    struct Case
    {
        const char* name;
        std::function<void(Json&)> edit;
        std::function<void(User&)> before; // the stored record first
        bool rewardsPending = false;
        std::function<void(User&)> check;
    };
    const Case cases[] = {
        {"no token: 26", [](Json&) {}, nullptr, false,
         [](User& u)
         {
             EXPECT_EQ(u.equippedToken(), "26");
             EXPECT_EQ(u.equippedAvatar(), "1");
             EXPECT_EQ(u.displayName(), "Ann Lee");
             EXPECT_EQ(u.experience(), 500);
         }},
        {"a token kept", [](Json& d) { d["Data"]["Token"] = "30"; },
         [](User& u)
         {
             // The document names token "30", yet the stored "27" has to survive: a token or
             // avatar the record already has wins over what the server sends.
             u.SetEquippedToken("27");
             u.SetEquippedAvatar("5");
         },
         false,
         [](User& u)
         {
             EXPECT_EQ(u.equippedToken(), "27");
             EXPECT_EQ(u.equippedAvatar(), "5");
         }},
        {"unlocked rewards absent", [](Json&) {},
         [](User& u) {
             // With no upload pending the server's document decides, and one without
             // UnlockedRewards empties the stored list. The next case has the same stored list but
             // a pending upload, so there the document's "9" must not replace it.
             u.SetUnlockedTokens({"1", "3"});
         },
         false, [](User& u) { EXPECT_TRUE(u.unlockedTokens().empty()); }},
        {"unlocked rewards while an upload is pending", [](Json& d) { d["Data"]["UnlockedRewards"] = {"9"}; },
         [](User& u) {
             u.SetUnlockedTokens({"1", "3"});
         },
         true,
         [](User& u) {
             EXPECT_EQ(u.unlockedTokens(), (std::vector<std::string>{"1", "3"}));
         }},
        {"season-end results",
         [](Json& d) {
             // The array is read by position: season 3, rank 10, points 250, badge 2. A fifth
             // entry would be the reward; it is absent here, so Reward is -1. "B" is null and
             // gives no entry, which is why one result is expected and not two.
             d["Data"]["SeasonEndResults"] = {{"A", {3, 10, 250, 2}}, {"B", nullptr}};
         },
         nullptr, false,
         [](User& u)
         {
             ASSERT_EQ(u.seasonEndData().size(), 1u);
             const User::SeasonEndData& s = *u.seasonEndData()[0];
             EXPECT_EQ(s.Championship, "A");
             EXPECT_EQ(s.Season, 3);
             EXPECT_EQ(s.Rank, 10);
             EXPECT_EQ(s.Points, 250);
             EXPECT_EQ(s.Badge, 2);
             EXPECT_EQ(s.Reward, -1);
         }},
        {"no board: a fresh one", [](Json&) {},
         [](User& u)
         {
             // The stored 6 rolls must be gone afterwards: a document without a board replaces the
             // old board with a fresh one at 0 rolls and does not leave it as it was.
             User::LandoraBoardData b;
             b.SetDiceRolls(6);
             u.SetLandoraBoardData(b);
         },
         false,
         [](User& u)
         {
             ASSERT_NE(u.landoraBoardData(), nullptr);
             EXPECT_EQ(u.landoraBoardData()->diceRolls(), 0);
         }},
        {"friends in order",
         [](Json& d) {
             // "f2" comes first on purpose. Sorting the friends by id would swap the two, so the
             // check proves that the document's order is kept.
             d["Friends"]["UserNameFriends"] = {{{"ChilliConnectID", "f2"}}, {{"ChilliConnectID", "f1"}}};
         },
         nullptr, false,
         [](User& u) {
             EXPECT_EQ(u.userNameFriends(), (std::vector<std::string>{"f2", "f1"}));
         }},
    };
    for (const Case& c : cases)
    {
        for (const char* id : {"me", "opponent"})
        {
            // A new record under the same id for each run, so nothing an earlier case stored
            // carries over. Its server stamp of 5 ticks is far from any current time, which makes
            // a moved stamp easy to tell.
            auto stored = std::make_shared<User>();
            stored->SetId(id);
            stored->SetLastServerDataUpdate(Platform::DateTime{stampBefore});
            if (c.before)
                c.before(*stored);
            m_Db->UpdateUser(stored);
            rewards.pending = c.rewardsPending;
            Json doc = Document(id);
            c.edit(doc);
            const std::shared_ptr<User> user = account.CreateOrUpdateUser(doc);
            ASSERT_NE(user, nullptr) << c.name;
            c.check(*user);
            EXPECT_EQ(user->userName(), "ann") << c.name;
            // Only the local player's document moves its server stamp.
            EXPECT_EQ(user->lastServerDataUpdate().ticks != stampBefore, std::string(id) == "me")
                << c.name << id;
        }
    }
    // The last document read was the one for "opponent". Finding "me" here shows that another
    // player's document does not replace the one kept for the local player.
    EXPECT_EQ(account.CCPlayerData()["UserId"], "me");
    m_Host.rewards = nullptr;
}

// Outside input: a document that cannot be used changes no record and
// answers none.
TEST_F(Account, UnusablePlayerDocumentsChangeNothing)
{
    NewDevice("device-bad-1");
    AccountSystem& account = *MakeFacade().AccountSystem();
    // The stored name and experience differ from the "ann" and 500 that Document supplies, so even
    // a partial write from a refused document would show in the checks.
    auto stored = std::make_shared<User>();
    stored->SetId("p1");
    stored->SetUserName("before");
    stored->SetExperience(7);
    m_Db->UpdateUser(stored);
    // Each id is well formed on its own, so the length of the list is the one thing that can get
    // this document refused.
    Json tooManyFriends = Json::array();
    for (int i = 0; i < 10'000; ++i)
        tooManyFriends.push_back({{"ChilliConnectID", "f" + std::to_string(i)}});
    struct Case
    {
        const char* name;
        std::function<void(Json&)> edit;
        const char* line;
    };
    // Each case spoils one thing in a document that is otherwise usable, and line is the text the
    // refusal must log. 2^63 is one more than the largest signed 64-bit value,
    // 9223372036854775807, so it cannot be held as experience. The cast comes before the shift
    // because shifting a plain int that far is undefined.
    const Case cases[] = {
        {"missing Friends", [](Json& d) { d.erase("Friends"); },
         "Missing key Friends from player data request"},
        {"missing UserName", [](Json& d) { d.erase("UserName"); },
         "Missing key UserName from player data request"},
        {"a UserId naming a path", [](Json& d) { d["UserId"] = "../p1"; }, "names no usable player id"},
        {"experience 2^63", [](Json& d) { d["Data"]["Experience"] = static_cast<std::uint64_t>(1) << 63; },
         "Experience"},
        {"a user name that is a number", [](Json& d) { d["UserName"] = 5; }, "UserName"},
        {"10,000 friends", [&](Json& d) { d["Friends"]["UserNameFriends"] = tooManyFriends; }, "Friends"},
        {"a friend id naming a path",
         [](Json& d) {
             d["Friends"]["UserNameFriends"] = {{{"ChilliConnectID", "a/b"}}};
         },
         "Friends"},
    };
    for (const Case& c : cases)
    {
        // Some expected texts are as short as "Friends", which the first case's message already
        // contains. An uncleared log would let a later case pass on an earlier line.
        m_Log.Clear();
        Json doc = Document("p1");
        c.edit(doc);
        EXPECT_EQ(account.CreateOrUpdateUser(doc), nullptr) << c.name;
        EXPECT_TRUE(m_Log.Contains(c.line)) << c.name;
        EXPECT_EQ(m_Db->FindUser("p1")->userName(), "before") << c.name;
        EXPECT_EQ(m_Db->FindUser("p1")->experience(), 7) << c.name;
    }
    // "f1" is among the 10,000 ids of the oversized list, so its absence shows that the refusal
    // came before any record was made for that friend.
    EXPECT_EQ(m_Db->FindUser("f1"), nullptr);
}

// Profile requests answer (0, record), and -1 for a script failure, a
// transport error and a facade without a client.
TEST_F(Account, ProfileRequestsAnswerTheirCode)
{
    NewDevice("device-prof-1");
    AccountSystem& account = Boot();
    auto [otherId, otherSession] = OtherDevice("other-device-1");
    // Registers the second player from its own session, so that the requests below have a player
    // to find and a user name to search for.
    Call("RunScript", {{"Key", "REGISTERPLAYER"}}, otherSession);
    struct Case
    {
        const char* name;
        std::optional<Platform::Backend::FaultRule> fault;
        int code;
    };
    Platform::Backend::FaultRule scriptFailure;
    scriptFailure.target = "GETPLAYERDETAILS";
    scriptFailure.scriptFailure = true;
    Platform::Backend::FaultRule transport;
    // This rule names the call that carries the scripts, while the one above names a single
    // script. The first makes the request itself fail, the second lets it through and has the
    // script refuse; the caller must see -1 for both.
    transport.target = "RunScript";
    transport.errorCode = static_cast<int>(Platform::Backend::ErrorCode::ServiceUnavailable);
    const Case cases[] = {{"found", std::nullopt, 0},
                          {"script failure", scriptFailure, -1},
                          {"transport error", transport, -1}};
    for (const Case& c : cases)
    {
        m_Core->faults().Clear();
        if (c.fault)
            m_Core->faults().Add(*c.fault);
        // Collected in a list and not a single int, so the comparison also fails when the callback
        // does not run or runs twice.
        std::vector<int> codes;
        account.PlayerProfileByIDRequest(otherId,
                                         [&](int code, const std::shared_ptr<User>& user)
                                         {
                                             codes.push_back(code);
                                             EXPECT_EQ(user != nullptr, code == 0) << c.name;
                                         });
        Settle();
        EXPECT_EQ(codes, std::vector<int>{c.code}) << c.name;
    }
    m_Core->faults().Clear();
    // By user name, adding the player to the friends.
    const std::string otherName = ServerPlayer(otherId, otherSession)["UserName"];
    // Starts at a value the request is not expected to give, so a callback that never runs cannot
    // pass for success. The codes in the next tests start the same way.
    int code = 1;
    account.PlayerProfileByUserNameRequest(otherName, true,
                                           [&](int c, const std::shared_ptr<User>&) { code = c; });
    Settle();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(MyServerDocument()["Friends"]["UserNameFriends"][0]["ChilliConnectID"], otherId);
}

// Rewards, avatar and token, names: each request against the backend, and
// the guard that sends nothing without a connection.
TEST_F(Account, PlayerDataRequests)
{
    NewDevice("device-req-1");
    AccountSystem& account = Boot();
    ASSERT_TRUE(account.IsAuthenticated());

    std::vector<std::string> merged;
    // This request and the two after it are sent before the one Settle, so they are in flight
    // together and each must still get its own answer.
    account.SyncRewardsStateRequest({"1", "26", "5"},
                                    [&](int code, const std::vector<std::string>& ids)
                                    {
                                        EXPECT_EQ(code, 0);
                                        merged = ids;
                                    });
    int avatarCode = 1;
    account.UpdateEquippedAvatarAndTokenRequest("5", "27", [&](int code) { avatarCode = code; });
    bool named = false;
    account.UpdateDisplayNameRequest(
        "Ann Lee", [&] { named = true; }, nullptr, true);
    Settle();
    EXPECT_EQ(merged, (std::vector<std::string>{"1", "26", "5"}));
    EXPECT_EQ(avatarCode, 0);
    EXPECT_TRUE(named);
    Json doc = MyServerDocument();
    EXPECT_EQ(doc["Data"]["Avatar"], "5");
    EXPECT_EQ(doc["DisplayName"], "Ann__Lee") << "a space travels as a double underscore";

    // The user name: taken, refused, accepted.
    struct NameCase
    {
        const char* name;
        int code;
    };
    // "x" is refused with code 1 and "annlee_7" accepted with 0. The accepted name comes last
    // because the check after the loop expects the account to have taken it over.
    for (const NameCase& c : {NameCase{"x", 1}, NameCase{"annlee_7", 0}})
    {
        int code = -2;
        std::string data;
        account.ChangeUserNameRequest(c.name,
                                      [&](int got, const std::string& d)
                                      {
                                          code = got;
                                          data = d;
                                      });
        Settle();
        EXPECT_EQ(code, c.code) << c.name;
    }
    EXPECT_EQ(account.ChilliConnectUserName(), "annlee_7");

    // Bad words: refused before anything is sent.
    bool failed = false;
    account.UpdateDisplayNameRequest(
        "shit happens", [] { ADD_FAILURE() << "sent"; }, [&] { failed = true; }, true);
    // Checked without a Settle in between: the refusal has to reach the failure callback before
    // the call returns.
    EXPECT_TRUE(failed);

    // The guard.
    m_Host.connected = false;
    m_Log.Clear();
    account.SyncRewardsStateRequest({"1"}, [](int, const std::vector<std::string>&) { ADD_FAILURE(); });
    account.UpdateEquippedAvatarAndTokenRequest("1", "26", [](int) { ADD_FAILURE(); });
    account.GetFBFriends([](int, const std::vector<IAccountSystem::SFBFriendData>&) { ADD_FAILURE(); });
    // Gives a request that slipped past the guard time to answer, which would trip an ADD_FAILURE.
    // The three calls must leave three log lines and no callback.
    Settle();
    EXPECT_EQ(m_Log.Count("Not connected."), 3u);
    m_Host.connected = true;

    // Season-end results: nothing known to mark.
    EXPECT_EQ(account.SeasonEndResultsSeenRequest("", nullptr), -1);
    EXPECT_EQ(account.SeasonEndResultsSeenRequest("A", nullptr), 0) << "the document holds an empty object";
    Settle();

    // The rating: the backend's first object.
    float elo = -5;
    // elo starts at -5, so the 0 checked below has to come from the callback.
    account.FetchPlayerElo(account.ChilliConnectID(), [&](const std::string&, float e) { elo = e; });
    Settle();
    EXPECT_EQ(elo, 0.0f);
}

// A session the backend no longer knows (30 days on) logs in again rather
// than leaving every request failing.
TEST_F(Account, AnExpiredSessionLogsInAgain)
{
    // The manual clock has to be in place before the login, so that the session's age is counted
    // from a time the test controls. It lasts until the end of this scope.
    Platform::Clock::ScopedManualClock clock(Platform::DateTime::FromEpochMillis(1'750'000'000'000).ticks);
    NewDevice("device-expire");
    AccountSystem& account = Boot();
    ASSERT_TRUE(account.IsAuthenticated());
    // 31 days is one day past the 30 a session lasts. The clock moves while the account still
    // believes it is logged in, so the next request is what discovers the expiry.
    clock->SetUtcTicks(clock->UtcNowTicks() + 31 * Platform::kTicksPerDay);
    m_Log.Clear();
    int code = 0;
    account.PlayerProfileByIDRequest(account.ChilliConnectID(),
                                     [&](int c, const std::shared_ptr<User>&) { code = c; });
    // A second request on the same dead session, with no callback. Both run into the expiry, yet
    // one log line and one further login are expected: the second must not start a login of its
    // own.
    account.PlayerProfileByIDRequest(account.ChilliConnectID(), nullptr);
    Settle();
    // The request that met the expiry is answered with -1 and not repeated after the new login;
    // the caller has to ask again, as the next request does.
    EXPECT_EQ(code, -1);
    EXPECT_EQ(m_Log.Count("The backend session has expired: logging in again"), 1u);
    EXPECT_EQ(m_Authenticated, 2);
    code = -1;
    account.PlayerProfileByIDRequest(account.ChilliConnectID(),
                                     [&](int c, const std::shared_ptr<User>&) { code = c; });
    Settle();
    EXPECT_EQ(code, 0);
}

// The login decision and the social login: consent, the player's social
// choice, the wrapper's state and the backend's answer give the calls, the
// prompt, the flags and one "ServiceProviderAuthenticated".
TEST_F(Account, SocialLoginDecisions)
{
    enum class Token
    {
        None,     // the wrapper is not logged in
        Own,      // linked to this device's player
        Other,    // linked to another player
        Unlinked, // linked to nobody
        Invalid,  // refused by the social network (2002)
    };
    struct Case
    {
        const char* name;
        bool consent;
        bool isFbLogin;
        Token token;
        bool loginSucceeds; // the wrapper's own login
        TestHost::Answer answer;
        bool authenticatedFirst; // a device login completed before
        // Expected:
        int prompts;
        bool isFbLoginAfter;
        bool linkedToMe; // the social account ends on this device's player
        int authenticated;
    };
    // In "another player's, confirmed", for example, the device has logged in before and the token
    // belongs to someone else: one prompt is shown, the social choice stays on, and the account
    // ends on this device's player. Declining the same prompt turns the choice off and moves
    // nothing. Without consent there is no prompt and the stored choice is left alone.
    const Case cases[] = {
        {"no consent", false, true, Token::Own, false, TestHost::Answer::Unshown, true, 0, true, true, 1},
        {"device choice", true, false, Token::None, false, TestHost::Answer::Unshown, false, 0, false, false,
         1},
        {"social choice, wrapper login refused", true, true, Token::None, false, TestHost::Answer::Unshown,
         false, 0, false, false, 1},
        {"own account", true, true, Token::Own, false, TestHost::Answer::Unshown, true, 0, true, true, 1},
        {"another player's, confirmed", true, true, Token::Other, false, TestHost::Answer::Confirm, true, 1,
         true, true, 1},
        {"another player's, declined", true, true, Token::Other, false, TestHost::Answer::Decline, true, 1,
         false, false, 1},
        {"another player's, no prompt", true, true, Token::Other, false, TestHost::Answer::Unshown, true, 0,
         false, false, 1},
        {"not linked, not authenticated", true, true, Token::Unlinked, false, TestHost::Answer::Unshown,
         false, 0, false, false, 1},
        {"invalid token", true, true, Token::Invalid, false, TestHost::Answer::Unshown, true, 0, false, false,
         1},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // A new device name per case, with the same number in the other player's device name,
        // keeps the links made in one case from deciding the next.
        NewDevice("device-social-" + std::to_string(++n));
        // The preparing Boot below needs consent whatever the case says; the case's own value is
        // set just before the start under test.
        m_Host.consent = true;
        m_Host.answer = TestHost::Answer::Unshown;
        m_Social->loggedIn = false;
        m_Social->logins = 0;
        m_Social->token.clear();
        std::string myId;
        if (c.authenticatedFirst)
        {
            // Creates this device's player ahead of the case and remembers its id. Dropping the
            // facade afterwards makes the next start a fresh one for a player the backend already
            // knows.
            myId = Boot().ChilliConnectID();
            m_Facade.reset();
        }
        const std::string token = SocialToken();
        // The link is made with direct backend calls, so the game's own social code is not
        // involved. Logging in under the same device id gives a session of this device's player.
        if (c.token == Token::Own)
            Call("LinkSocialAccount", {{"AccessToken", token}},
                 Platform::JsonGetString(
                     Call("DeviceLogin", {{"DeviceId", "device-social-" + std::to_string(n)},
                                          {"Platform", "ANDROID"},
                                          {"CreatePlayer", true}}),
                     "SessionToken"));
        if (c.token == Token::Other)
            Call("LinkSocialAccount", {{"AccessToken", token}},
                 OtherDevice("other-social-" + std::to_string(n)).second);
        // An unlinked token gets no link above but is still presented by the wrapper, so the
        // network accepts it while the backend knows no player for it.
        if (c.token != Token::None)
        {
            m_Social->loggedIn = true;
            m_Social->token = c.token == Token::Invalid ? "not-a-token" : token;
        }
        m_Social->loginSucceeds = c.loginSucceeds;
        // Set after the preparing Boot and before StartInit, so that the login decision sees the
        // case's choice and not one left by the earlier login.
        GamePlayerProfile::Instance()->SetBool(GamePlayerProfile::kIsFbLogin, c.isFbLogin);
        m_Host.answer = c.answer;
        m_Host.prompts.clear();
        // Drops the count from the preparing Boot, so the expected 1 covers the start under test
        // alone.
        m_Authenticated = 0;
        ChilliConnectService& facade = MakeFacade();
        m_Host.consent = c.consent;
        facade.StartInit();
        Settle();
        m_Host.consent = true;
        EXPECT_TRUE(MyAccount().IsAuthenticated()) << c.name;
        EXPECT_EQ(static_cast<int>(m_Host.prompts.size()), c.prompts) << c.name;
        EXPECT_EQ(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kIsFbLogin, false),
                  c.isFbLoginAfter)
            << c.name;
        EXPECT_EQ(m_Authenticated, c.authenticated) << c.name;
        if (!myId.empty())
        {
            // Holds for the confirmed prompt too: the social account moves to this device's
            // player, and the device does not change over to the other player.
            EXPECT_EQ(MyAccount().ChilliConnectID(), myId) << c.name;
        }
        if (c.linkedToMe)
        {
            // The social login now finds this device's player.
            Json login = Call("SocialLogin", {{"AccessToken", token}});
            EXPECT_EQ(login["ChilliConnectID"], MyAccount().ChilliConnectID()) << c.name;
        }
    }
}

// A social login whose account is linked to nobody, for a player already
// logged in, links it; the link's own refusals ask before they move an
// account.
TEST_F(Account, LinkingTheSocialAccount)
{
    NewDevice("device-link-1");
    AccountSystem& account = Boot();
    ASSERT_TRUE(account.IsAuthenticated());
    // The wrapper is logged in only after Boot, so the player comes from a device login and the
    // social account has yet to be linked.
    m_Social->loggedIn = true;
    m_Social->token = SocialToken();
    m_Social->loginSucceeds = true;
    // The settings screen's login: "FBLogin" true.
    m_Bus->SendEvent(EventNames::FBLogin, true);
    Settle();
    EXPECT_TRUE(m_Log.Contains("No previous FB login found for provided credentials."));
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kIsFbLogin, false));
    EXPECT_EQ(Call("SocialLogin", {{"AccessToken", m_Social->token}})["ChilliConnectID"],
              account.ChilliConnectID());

    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        const char* warning;
        const char* term;
        bool failCalled;
    };
    // Forces the "linked to another player" error without naming that player. The warning then has
    // "-" where the id would stand, and the prompt must appear all the same.
    Platform::Backend::FaultRule noData;
    noData.target = "LinkSocialAccount";
    noData.errorCode = static_cast<int>(Platform::Backend::ErrorCode::SocialAccountLinkedToOtherPlayer);
    Platform::Backend::FaultRule other;
    other.target = "LinkSocialAccount";
    other.errorCode = static_cast<int>(Platform::Backend::ErrorCode::ServiceUnavailable);
    const std::string mine = m_Social->token;
    const Case cases[] = {
        {"2004 with the other player's id",
         [&]
         {
             m_Social->token = SocialToken();
             Call("LinkSocialAccount", {{"AccessToken", m_Social->token}},
                  OtherDevice("other-link-1").second);
         },
         "Trying to link FB account linked to ChilliConnectID ", AccountSystem::kTermDeviceLink, false},
        {"2004 without data", [&] { m_Core->faults().Add(noData); },
         "Trying to link FB account linked to ChilliConnectID - with new device.",
         AccountSystem::kTermDeviceLink, false},
        {"2003: this player has another social account", [&] { m_Social->token = SocialToken(); },
         "Device already linked to FB account ", AccountSystem::kTermNewAccountLink, false},
        {"another error", [&] { m_Core->faults().Add(other); }, nullptr, nullptr, true},
    };
    for (const Case& c : cases)
    {
        m_Core->faults().Clear();
        // Each case starts from the account first linked to this player; arrange then changes
        // either the token or the fault rules. In the 2003 case a new token alone is enough, as
        // the player already holds a link to a different account.
        m_Social->token = mine;
        c.arrange();
        // Keep leaves the prompt unanswered and its confirm action in m_Host.confirm, so the test
        // can check the state before the player has agreed to anything.
        m_Host.answer = TestHost::Answer::Keep;
        m_Host.prompts.clear();
        m_Log.Clear();
        bool failed = false;
        account.LinkFacebookAccount(false, false, nullptr, [&] { failed = true; });
        Settle();
        // A refusal that leads to a prompt is not reported as a failure; the fail callback is
        // expected just for the error that asks nothing.
        EXPECT_EQ(failed, c.failCalled) << c.name;
        EXPECT_EQ(m_Host.prompts.size(), c.term ? 1u : 0u) << c.name;
        if (c.warning)
        {
            EXPECT_TRUE(m_Log.Contains(c.warning)) << c.name;
        }
        // A forced error still in place would refuse the link again after the confirmation, and
        // the account could never move.
        m_Core->faults().Clear();
        if (c.term)
        {
            // Confirmed (and the next prompt too, should moving the account
            // need this player's own link replaced): it ends on this player.
            for (int i = 0; i < 3 && m_Host.confirm; ++i)
            {
                // Moved out and cleared before the call, because confirming may store the next
                // prompt's action in the same place; clearing it afterwards would lose that
                // prompt. If none follows, the null ends the loop, and the limit of three stops
                // prompts that keep coming back.
                TestHost::Action confirm = std::move(m_Host.confirm);
                m_Host.confirm = nullptr;
                confirm();
                Settle();
            }
            EXPECT_EQ(Call("SocialLogin", {{"AccessToken", m_Social->token}})["ChilliConnectID"],
                      account.ChilliConnectID())
                << c.name;
        }
    }
}

// Init twice (the consent review calls it again), then a social logout:
// one device login, not two, and the name and avatar reset.
TEST_F(Account, ASocialLogoutAfterTwoInitsLogsInOnce)
{
    NewDevice("device-logout");
    ChilliConnectService& facade = MakeFacade();
    facade.Init(nullptr);
    facade.StartInit();
    Settle();
    ASSERT_TRUE(MyAccount().IsAuthenticated());
    std::shared_ptr<User> me = Me();
    // Avatar and name are set to something other than their reset values, "1" and the user name,
    // so the checks below can tell that the logout changed them.
    me->SetEquippedAvatar("7");
    me->SetDisplayName("Someone");
    m_Db->UpdateUser(me);
    m_Authenticated = 0;
    m_Log.Clear();
    m_Bus->SendEvent(EventNames::FBLogout);
    Settle();
    // If the second Init had added a second logout handler, the one event would start two logins
    // and this count would be 2.
    EXPECT_EQ(m_Log.Count("[_InitPlayerData]"), 1u);
    EXPECT_EQ(m_Authenticated, 1);
    EXPECT_TRUE(m_Log.Contains("Successfully reset avatar"));
    EXPECT_TRUE(m_Log.Contains("Successfully reset username"));
    EXPECT_EQ(Me()->equippedAvatar(), "1");
    EXPECT_EQ(Me()->displayName(), MyAccount().ChilliConnectUserName());
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kIsFirstFbPicture, false));
}

// The wrapper cannot reach the network: no "FBLogin", a device login
// instead, and the player keeps the social choice.
TEST_F(Account, AnUnreachableSocialNetworkLogsInByDevice)
{
    NewDevice("device-unreach");
    GamePlayerProfile::Instance()->SetBool(GamePlayerProfile::kIsFbLogin, true);
    m_Social->unreachable = true;
    AccountSystem& account = Boot();
    m_Social->unreachable = false;
    // The wrapper's login was tried once before the device login took over, and the social choice
    // is still on afterwards for a later start.
    EXPECT_EQ(m_Social->logins, 1);
    EXPECT_TRUE(account.IsAuthenticated());
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kIsFbLogin, false));

    // A login that ended ("FBLogin") leaves no handler behind: the settings
    // screen's later login without a network starts nothing.
    m_Authenticated = 0;
    // The network is reachable again but the login is refused, so "FBLogin" does arrive, with
    // false. That completes one device login and must also take away the handler waiting for the
    // wrapper.
    m_Social->loginSucceeds = false;
    m_Social->Login(); // "FBLogin" false: back to the device choice
    Settle();
    EXPECT_EQ(m_Authenticated, 1);
    m_Social->unreachable = true;
    m_Log.Clear();
    m_Social->Login();
    Settle();
    // With the network gone once more, a handler left over from the earlier login would take this
    // failure for its own and log in again by device, raising the count to 2.
    EXPECT_FALSE(m_Log.Contains("[_InitPlayerData]"));
    EXPECT_EQ(m_Authenticated, 1);
    m_Social->unreachable = false;
}

// Consent given while offline (the consent review starts the facade at
// once): nothing logs in until a connection is up.
TEST_F(Account, NoLoginWithoutAConnection)
{
    NewDevice("device-offline-start");
    m_Host.connected = false;
    AccountSystem& account = Boot();
    EXPECT_FALSE(account.IsAuthenticated());
    EXPECT_TRUE(m_Log.Contains("No connection: the login waits for one"));
    EXPECT_FALSE(m_Log.Contains("[_InitPlayerData]"));
    m_Host.connected = true;
    // Starts the same facade again instead of booting a new one, so the account reference taken
    // above still names the object that now logs in.
    m_Facade->StartInit();
    Settle();
    EXPECT_TRUE(account.IsAuthenticated());
}
