// Behaviour of the backend beyond the contract table: write locks, one
// player's session never touching another's data, crash safety of the
// server process, two games over loopback, bad input, exact 64-bit values,
// injected latency, and what the log may hold.

#include <atomic>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BackendTestKit.h"
#include "ServerProcess.h"
#include "platform/backend/HttpServer.h"
#include "platform/backend/PushDelivery.h"
#include "platform/backend/Stores.h"
#include "platform/core/Log.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Http.h"
#include "platform/services/Localisation.h"

namespace Platform::Backend::Testing
{
namespace
{

// Carries only the transport parameter. Each TEST_P on it runs once in process and once over HTTP,
// through the instantiation further down.
class BackendTest : public ::testing::TestWithParam<Transport>
{
};

// Puts a match straight into the store in a write transaction, bypassing the client calls and
// their checks. This lets a test choose who has joined and who is merely invited. The id leaves
// the transaction through the captured variable.
std::string SeedMatch(Rig& rig, const std::string& type, const std::vector<std::string>& joined,
                      const std::vector<std::string>& invited, Json properties = Json::object(),
                      Json stateData = Json{{"PublicData", Json::object()}})
{
    std::string id;
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            MatchStore::NewMatch m;
                            m.type = type;
                            m.properties = properties;
                            m.stateData = stateData;
                            m.joined = joined;
                            m.invited = invited;
                            id = MatchStore::Create(db, m, now);
                        });
    return id;
}

// Reads the stored document itself, not what a call would show to a player. The match must exist,
// since the result of Get is dereferenced without a check.
Json StoredMatch(Rig& rig, const std::string& id)
{
    Json doc;
    rig.core().Transact(false, [&](Sql::Database& db, std::int64_t) { doc = *MatchStore::Get(db, id); });
    return doc;
}

// Same direct read for a player, who must exist. Tests compare two of these documents to prove
// that nothing at all changed between them.
Json StoredPlayer(Rig& rig, const std::string& id)
{
    Json doc;
    rig.core().Transact(false, [&](Sql::Database& db, std::int64_t) { doc = *PlayerStore::Get(db, id); });
    return doc;
}

// Checks only that the call itself succeeded. A script that refuses its request still answers code
// 0 and says so in its result, for example with "Success" false, so callers must look there.
Json Script(Client& client, const std::string& key, const Json& params)
{
    Outcome o = AwaitCall(client, "RunScript", Json{{"Key", key}, {"Params", params}});
    EXPECT_EQ(o.code, 0) << key << ": " << o.error.description;
    return o.result;
}

Outcome Update(Client& c, const std::string& match, const std::string& lock, const Json& state)
{
    return AwaitCall(c, "UpdateMatch", Json{{"MatchID", match}, {"WriteLock", lock}, {"StateData", state}});
}

// Walks one match through a good update, a repeat with the used lock, and a malformed state sent
// with the good lock.
TEST_P(BackendTest, StaleWriteLockChangesNothingAndFreshLockWinsWithNewLock)
{
    Rig rig(GetParam());
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-lock-0001");
    std::string match = SeedMatch(rig, "H2HCHALLENGE", {idA}, {});
    std::string lock = StoredMatch(rig, match)["WriteLock"];
    ASSERT_EQ(lock.size(), 32u);

    Outcome fresh = Update(*a, match, lock, {{"PublicData", {{"Turn", 1}}}});
    ASSERT_EQ(fresh.code, 0) << fresh.error.description;
    // A successful update replaces the lock, so the next writer has to use the one from this
    // reply.
    std::string newLock = fresh.result["Match"]["WriteLock"];
    EXPECT_NE(newLock, lock);
    EXPECT_EQ(fresh.result["Match"]["StateData"]["PublicData"]["Turn"], 1);

    // Reuses the lock that the first update has already spent. The turn must stay 1 and not become
    // 99, and the refusal must not replace the lock either.
    Outcome stale = Update(*a, match, lock, {{"PublicData", {{"Turn", 99}}}});
    EXPECT_EQ(stale.code, 4002);
    EXPECT_EQ(stale.error.name, "WriteLockMismatch");
    Json stored = StoredMatch(rig, match);
    EXPECT_EQ(stored["WriteLock"], newLock);
    EXPECT_EQ(stored["StateData"]["PublicData"]["Turn"], 1);

    // No "PublicData" for a head-to-head match: refused, nothing changed.
    EXPECT_EQ(Update(*a, match, newLock, {{"Other", 1}}).code, 1000);
    EXPECT_EQ(StoredMatch(rig, match)["WriteLock"], newLock);
}

TEST_P(BackendTest, OneSessionNeverChangesAnotherPlayer)
{
    Rig rig(GetParam());
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    auto c = rig.NewClient();
    std::string idA = Login(*a, "device-iso-000A");
    std::string idB = Login(*b, "device-iso-000B");
    std::string idC = Login(*c, "device-iso-000C");
    // Snapshot of the whole document, so the later comparison catches a change in whichever field
    // it happens.
    Json before = StoredPlayer(rig, idB);

    EXPECT_EQ(AwaitCall(*a, "SetPlayerDetails", Json{{"DisplayName", "Mallory"}}).code, 0);
    // The call is accepted with code 0 although the experience is not taken over; the stored value
    // is checked further down and is still 0.
    EXPECT_EQ(
        AwaitCall(*a, "SetPlayerData", Json{{"Key", "Data"}, {"Value", {{"Experience", 1000000}}}}).code, 0);
    // Scripts naming B read B but write only the caller.
    Json found = Script(*a, "GETPLAYERDETAILS", {{"ChilliConnectID", idB}, {"AddFriend", true}});
    EXPECT_EQ(found["Response"]["UserId"], idB);
    // The extra "ChilliConnectID" tries to redirect the write to B. The comparison on the next
    // line shows that it does not.
    Script(*a, "UPDATEAVATARANDTOKEN", {{"Avatar", "7"}, {"Token", "8"}, {"ChilliConnectID", idB}});
    EXPECT_EQ(StoredPlayer(rig, idB), before);
    Json friendsOfA = StoredPlayer(rig, idA)["Friends"]["UserNameFriends"];
    ASSERT_EQ(friendsOfA.size(), 1u);
    EXPECT_EQ(friendsOfA[0]["ChilliConnectID"], idB);
    // Asked twice, and for himself: still one entry.
    Script(*a, "GETPLAYERDETAILS", {{"ChilliConnectID", idB}, {"AddFriend", true}});
    Script(*a, "GETPLAYERDETAILS", {{"ChilliConnectID", idA}, {"AddFriend", true}});
    EXPECT_EQ(StoredPlayer(rig, idA)["Friends"]["UserNameFriends"].size(), 1u);
    // A's own "Data" write took nothing but season results marked seen.
    EXPECT_EQ(StoredPlayer(rig, idA)["Data"]["Experience"], 0);

    // B and C's match: A sees nothing of it; invited but not joined, A may
    // read but not write.
    std::string theirs = SeedMatch(rig, "H2HCHALLENGE", {idB}, {idC});
    // The real lock is read from the store, so the refused update below fails on membership and
    // not on a stale lock.
    std::string lock = StoredMatch(rig, theirs)["WriteLock"];
    EXPECT_EQ(AwaitCall(*a, "GetMatch", Json{{"MatchID", theirs}}).code, 4001);
    EXPECT_EQ(Update(*a, theirs, lock, {{"PublicData", Json::object()}}).code, 4001);
    EXPECT_EQ(AwaitCall(*a, "JoinMatch", Json{{"MatchID", theirs}}).code, 4001);
    std::string invitedA = SeedMatch(rig, "H2HCHALLENGE", {idB}, {idA});
    // An invitation is enough to read the match, but the update that follows gets 4003. That
    // differs from the 4001 given for a match the player has no part in.
    EXPECT_EQ(AwaitCall(*a, "GetMatch", Json{{"MatchID", invitedA}}).code, 0);
    EXPECT_EQ(
        Update(*a, invitedA, StoredMatch(rig, invitedA)["WriteLock"], {{"PublicData", Json::object()}}).code,
        4003);
    // A nudge into a match A is not part of.
    Json nudge =
        Script(*a, "PUSHNOTIFICATION",
               {{"JsonData",
                 ToJsonText(Json{
                     {"ChilliConnectID", idC}, {"MatchID", theirs}, {"Title", "t"}, {"Message", "m"}})}});
    // The script call itself succeeds; the refusal is in its result. The unchanged lock then shows
    // that none of the attempts wrote to the match.
    EXPECT_EQ(nudge["Success"], false);
    EXPECT_EQ(StoredMatch(rig, theirs)["WriteLock"], lock);
}

// Eight joined players send an update with the same lock. The first one to commit replaces the
// lock, so the other seven must find a mismatch, whatever order they arrive in.
TEST(BackendRace, EightClientsRacingOneLockOverLoopbackOneWins)
{
    Rig rig(Transport::Http);
    std::vector<std::unique_ptr<Client>> clients;
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i)
    {
        clients.push_back(rig.NewClient());
        ids.push_back(Login(*clients.back(), "device-race-000" + std::to_string(i)));
    }
    std::string match = SeedMatch(rig, "H2HCHALLENGE", ids, {});
    std::string lock = StoredMatch(rig, match)["WriteLock"];
    std::atomic<int> wins{0}, mismatches{0}, answered{0};
    for (int i = 0; i < 8; ++i)
    {
        // Sends without waiting, so that the updates are in flight together; going through Update
        // would finish one before starting the next.
        clients[i]->UpdateMatch(
            match, lock, {{"PublicData", {{"Winner", i}}}}, false,
            [&](const Json&)
            {
                ++wins;
                ++answered;
            },
            [&](const Error& e)
            {
                if (e.code == 4002)
                    ++mismatches;
                ++answered;
            });
    }
    // Waits for the whole group before pumping any client. The callbacks run in Pump, so the
    // counters are complete only after the second loop.
    for (auto& c : clients)
        ASSERT_TRUE(c->WaitIdle(15)) << "timed out waiting for the racing updates";
    for (auto& c : clients)
        c->Pump();
    EXPECT_EQ(answered.load(), 8);
    EXPECT_EQ(wins.load(), 1);
    // Eight updates less the one winner leaves seven, and counting 4002 separately from `answered`
    // shows that no loser failed for another reason.
    EXPECT_EQ(mismatches.load(), 7);
}

// Follows a head-to-head match from invitation to nudge, with a third client trying each stage it
// has no right to.
TEST(BackendLoopback, TwoGamesShareADocumentAnInvitationAndANudge)
{
    Rig rig(Transport::Http);
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    auto c = rig.NewClient();
    std::string idA = Login(*a, "device-two-000A");
    std::string idB = Login(*b, "device-two-000B");
    std::string idC = Login(*c, "device-two-000C");
    Json registered = Script(*a, "REGISTERPLAYER", Json::object());
    std::string nameA = registered["Response"]["UserName"];
    // rfind with position 0 is a prefix test. The name is "player" plus eight more characters, 14
    // in total.
    EXPECT_EQ(nameA.rfind("player", 0), 0u);
    EXPECT_EQ(nameA.size(), 14u);
    // Registered twice: the same name.
    EXPECT_EQ(Script(*a, "REGISTERPLAYER", Json::object())["Response"]["UserName"], nameA);

    // Looks the name up with its prefix in capitals, so the search must ignore case to find the
    // first player.
    Json read =
        Script(*b, "GETPLAYERDETAILS", {{"UserName", "PLAYER" + nameA.substr(6)}, {"AddFriend", false}});
    EXPECT_EQ(read["Response"]["UserId"], idA);

    std::string invitation = SeedMatch(rig, "H2HCHALLENGE", {idA}, {idB}, {{"ChallengedID", idB}},
                                       {{"PublicData", Json::object()}});
    // Only the invited player finds it; a query naming another player finds nothing.
    auto query = [&](Client& who, const std::string& named)
    {
        return AwaitCall(who, "QueryAvailableMatches",
                         Json{{"MatchTypeKey", "H2HCHALLENGE"},
                              {"Query", "Properties.ChallengedID = :playerId"},
                              {"Params", {{"playerId", named}}}})
            .result["Matches"];
    };
    Json offered = query(*b, idB);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]["MatchID"], invitation);
    EXPECT_TRUE(query(*c, idB).empty());
    EXPECT_TRUE(query(*b, idC).empty());

    Outcome joined = AwaitCall(*b, "JoinMatch", Json{{"MatchID", invitation}});
    ASSERT_EQ(joined.code, 0) << joined.error.description;
    // Joining with the second player is what moves this match to IN_PROGRESS.
    EXPECT_EQ(joined.result["Match"]["State"], "IN_PROGRESS");
    EXPECT_EQ(joined.result["Match"]["Players"].size(), 2u);
    EXPECT_EQ(AwaitCall(*c, "JoinMatch", Json{{"MatchID", invitation}}).code, 4001);

    std::string lock = joined.result["Match"]["WriteLock"];
    Outcome byB = Update(*b, invitation, lock, {{"PublicData", {{"B", 1}}}});
    ASSERT_EQ(byB.code, 0);
    // Both players start from the lock in the join reply, but B's update has used it up. A
    // succeeds only with the lock that B's reply carries.
    EXPECT_EQ(Update(*a, invitation, lock, {{"PublicData", {{"A", 1}}}}).code, 4002);
    Outcome byA = Update(*a, invitation, byB.result["Match"]["WriteLock"], {{"PublicData", {{"A", 1}}}});
    ASSERT_EQ(byA.code, 0);

    // Empty title and message are allowed. The three calls below differ in sender and timing only,
    // and just the first is accepted.
    auto nudge = [&](Client& from, const std::string& to)
    {
        return Script(
            from, "PUSHNOTIFICATION",
            {{"JsonData",
              ToJsonText(
                  Json{{"ChilliConnectID", to}, {"MatchID", invitation}, {"Title", ""}, {"Message", ""}})}});
    };
    EXPECT_EQ(nudge(*a, idB)["Success"], true);
    EXPECT_EQ(nudge(*a, idB)["Success"], false); // once per match each 30 minutes
    EXPECT_EQ(nudge(*c, idB)["Success"], false); // a third player
    // Fetching also empties the queue: the one accepted nudge is returned here and the next fetch
    // finds none.
    Json pushes = AwaitCall(*b, "FetchPushNotifications", Json::object()).result["Notifications"];
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["SenderID"], idA);
    EXPECT_EQ(pushes[0]["MatchID"], invitation);
    EXPECT_TRUE(AwaitCall(*b, "FetchPushNotifications", Json::object()).result["Notifications"].empty());
}

// Sends bodies that are broken in different ways and expects the same code 1000 with a
// description, an unchanged player and a server that goes on answering.
TEST_P(BackendTest, BadInputGetsAClearErrorAndChangesNothing)
{
    Rig rig(GetParam());
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-bad-0001");
    Json before = StoredPlayer(rig, idA);

    // Ten thousand nested arrays are well formed JSON, so this has to be refused for its depth or
    // for not being an object, without exhausting the stack.
    std::string deep(10000, '[');
    deep += std::string(10000, ']');
    // The string in the 2 MiB case has 2 << 20 = 2097152 characters before the quotes and key are
    // added. The bytes ff and fe never occur in valid UTF-8, and 1e400 is beyond the largest
    // double, about 1.8e308.
    const std::vector<std::pair<std::string, std::string>> bodies = {
        {"not JSON", "{nope"},
        {"an array", "[1,2]"},
        {"2 MiB", "{\"DisplayName\":\"" + std::string(2 << 20, 'x') + "\"}"},
        {"nesting 10000", deep},
        {"bad UTF-8", "{\"DisplayName\":\"\xff\xfe\"}"},
        {"1e400", "{\"DisplayName\":1e400}"},
    };
    // The session of A, taken from a fresh login on the core itself.
    std::string session;
    {
        // The client does not hand out its session, so a second login with the same device id
        // obtains one. The player comparison at the end also covers this login.
        CallReply r =
            rig.core().Handle({"DeviceLogin", kToken, "",
                               R"({"DeviceId":"device-bad-0001","Platform":"ANDROID","CreatePlayer":true})"});
        session = JsonGetString(r.result, "SessionToken");
    }
    for (const auto& [what, body] : bodies)
    {
        SCOPED_TRACE(what);
        int code = 0;
        std::string description;
        if (GetParam() == Transport::InProcess)
        {
            // The client takes parsed Json and could not send broken text, so the raw body goes
            // straight to the core here and through a handmade request in the HTTP case.
            CallReply r = rig.core().Handle({"SetPlayerDetails", kToken, session, body});
            code = r.code;
            description = r.error.description;
        }
        else
        {
            Http::Request req;
            req.method = "POST";
            req.url = rig.endpoint() + "/v1/SetPlayerDetails";
            req.headers = {{"Content-Type", "application/json"},
                           {"X-Game-Token", kToken},
                           {"Authorization", "Bearer " + session}};
            req.body = ToBytes(body);
            Http::Response res = Http::SendBlocking(req);
            // Over HTTP the failure shows twice: in the status and as a "Code" in a body that must
            // itself be a JSON object.
            EXPECT_EQ(res.status, 400);
            auto parsed = TryParseJson(res.Text());
            ASSERT_TRUE(parsed && parsed->is_object()) << res.Text().substr(0, 200);
            code = JsonGetInt(*parsed, "Code");
            description = JsonGetString(*parsed, "Description");
        }
        EXPECT_EQ(code, 1000);
        EXPECT_FALSE(description.empty());
    }
    // An unknown call name gets the same code as a bad body.
    CallReply unknown = rig.core().Handle({"DropTables", kToken, session, "{}"});
    EXPECT_EQ(unknown.code, 1000);
    EXPECT_EQ(StoredPlayer(rig, idA), before);
    // Still serving.
    Login(*a, "device-bad-0001");
    EXPECT_EQ(AwaitCall(*a, "GetPlayerDetails", Json::object()).code, 0);
}

// Stores two integers that a detour through floating point would damage, then reads them back with
// a separate call.
TEST_P(BackendTest, SixtyFourBitValuesRoundTripExactlyInStateData)
{
    Rig rig(GetParam());
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-big-0001");
    std::string match = SeedMatch(rig, "H2HCHALLENGE", {idA}, {});
    // "Hash" is 2^64 - 1, which does not fit a signed 64-bit integer. "Odd" is 2^53 + 1, which a
    // double would round to 9007199254740992.
    Json state = {
        {"PublicData",
         {{"Hash", std::uint64_t(18446744073709551615ULL)}, {"Odd", std::int64_t(9007199254740993LL)}}}};
    Outcome o = Update(*a, match, StoredMatch(rig, match)["WriteLock"], state);
    ASSERT_EQ(o.code, 0);
    Json got = AwaitCall(*a, "GetMatch", Json{{"MatchID", match}}).result["Match"]["StateData"]["PublicData"];
    EXPECT_EQ(got["Hash"].get<std::uint64_t>(), 18446744073709551615ULL);
    EXPECT_EQ(got["Odd"].get<std::int64_t>(), 9007199254740993LL);
    // Reading with get would also convert a floating-point value, so the stored type is checked as
    // well.
    EXPECT_TRUE(got["Odd"].is_number_integer());
}

TEST_P(BackendTest, NoLogLineHoldsTokenSessionOrDeviceId)
{
    Rig rig(GetParam());
    // Capture starts once the rig is up, so the lines examined come from the calls below.
    LogCapture log;
    auto a = rig.NewClient();
    const std::string device = "device-secret-77";
    std::string idA = Login(*a, device);
    AwaitCall(*a, "SetPlayerDetails", Json{{"DisplayName", "Someone"}});
    Script(*a, "SYNCREWARDS", {{"UnlockedRewards", {"r1"}}});
    // This login goes to the core directly because its reply shows the session token to search
    // for.
    CallReply r =
        rig.core().Handle({"DeviceLogin", kToken, "",
                           R"({"DeviceId":"device-secret-77","Platform":"ANDROID","CreatePlayer":true})"});
    std::string session = JsonGetString(r.result, "SessionToken");
    // An empty session would be found at position 0 of any line and make the loop below report
    // nonsense.
    ASSERT_FALSE(session.empty());
    // More than three lines are required for the four calls made above, so the search cannot pass
    // merely because nothing was logged.
    ASSERT_GT(log.Count("backend: "), 3u);
    for (const auto& line : log.Texts())
    {
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        EXPECT_EQ(line.find(session), std::string::npos) << line;
        EXPECT_EQ(line.find(device), std::string::npos) << line;
        EXPECT_EQ(line.find("Someone"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, BackendTest, ::testing::Values(Transport::InProcess, Transport::Http),
                         TransportName);

// Sends the slow call first and the quick one second, and expects the replies in the opposite
// order once the manual clock passes each delay.
TEST(BackendInProcess, RepliesArriveInLatencyOrderOnTheManualClock)
{
    Clock::ScopedManualClock clock;
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    Login(*a, "device-late-0001");
    FaultRule slow;
    // A rule's target can be a call name, as here, or the key of a script, as in the next rule.
    slow.target = "GetPlayerDetails";
    slow.latencyMinMs = slow.latencyMaxMs = 500;
    FaultRule quick;
    quick.target = "SYNCREWARDS";
    quick.latencyMinMs = 100;
    quick.latencyMaxMs = 200;
    // A fixed seed makes the delay drawn between 100 and 200 ms the same in each run.
    rig.core().faults().Seed(7);
    // The rules are added after the login, which therefore is not delayed.
    rig.core().faults().Add(slow);
    rig.core().faults().Add(quick);
    std::vector<std::string> order;
    a->GetPlayerDetails([&](const Json&) { order.push_back("details"); }, nullptr);
    a->RunScript(
        "SYNCREWARDS", {{"UnlockedRewards", Json::array()}}, [&](const Json&) { order.push_back("rewards"); },
        nullptr);
    // Idle does not mean delivered: the wait succeeds although both replies are still held back,
    // and Pump returns 0 because the manual clock has not moved.
    ASSERT_TRUE(a->WaitIdle(10)) << "timed out waiting for the delayed calls";
    EXPECT_EQ(a->Pump(), 0u);
    // 250 ms is past the quick rule's maximum of 200 and short of the slow rule's 500.
    clock->AdvanceSeconds(0.25);
    a->Pump();
    EXPECT_EQ(order, std::vector<std::string>{"rewards"});
    // The total is now 0.25 + 0.3 = 0.55 seconds, past the 500 ms delay.
    clock->AdvanceSeconds(0.3);
    a->Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"rewards", "details"}));
}

// Covers two ways an upload can go wrong: it is refused, and must leave no trace, or it is applied
// but its reply is lost, and must not count again when repeated.
TEST(BackendInProcess, FailedScriptCommitsNothingAndALostReplyIsNotCountedTwice)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-sync-0001");
    // Builds the upload as text, since the script takes its "Data" as a JSON string. Only the tile
    // and the experience vary between the cases.
    auto progress = [](int tile, int experience)
    {
        return ToJsonText(Json{{"LocalExperience", experience},
                               {"DiceRolls", 2},
                               {"CurrentTileIndex", tile},
                               {"DoublesCounter", 0},
                               {"InJail", false},
                               {"DailyMultipliers", {1, 1, 1, 1}},
                               {"ChampionshipMultipliers", {1, 1, 1, 1, 1, 1, 1, 1}},
                               {"LastDailyRollClaimedTime", 0}});
    };
    Json before = StoredPlayer(rig, idA);
    // Tile 40 is refused while 12 is accepted later. The upload also carries 50 experience, so the
    // comparison below would notice if part of it had been stored.
    Json refused = Script(*a, "SYNCUSEROFFLINEPROGRESS", {{"Data", progress(40, 50)}});
    EXPECT_EQ(refused["Success"], false);
    EXPECT_NE(JsonGetString(refused, "Error").find("CurrentTileIndex"), std::string::npos);
    EXPECT_EQ(StoredPlayer(rig, idA), before);

    // The reply of an applied upload is lost; the repeat with its key adds nothing.
    FaultRule drop;
    drop.target = "SYNCUSEROFFLINEPROGRESS";
    // The server applies the script and then withholds the reply, leaving the client unable to
    // tell whether its upload arrived.
    drop.commitThenDrop = true;
    rig.core().faults().Add(drop);
    bool answered = false;
    a->RunScript(
        "SYNCUSEROFFLINEPROGRESS", {{"Data", progress(12, 50)}, {"SyncKey", "upload-1"}},
        [&](const Json&) { answered = true; }, [&](const Error&) { answered = true; });
    ASSERT_TRUE(a->WaitIdle(10));
    a->Pump();
    // Neither callback has run, not even the one for errors, although the client counts as idle.
    EXPECT_FALSE(answered);
    // The rule has to go before the repeat, or that reply would be dropped too.
    rig.core().faults().Clear();
    EXPECT_EQ(Script(*a, "SYNCUSEROFFLINEPROGRESS",
                     {{"Data", progress(12, 50)}, {"SyncKey", "upload-1"}})["Success"],
              true);
    Json after = StoredPlayer(rig, idA);
    // Two uploads of 50 with the same "SyncKey" leave 50 and not 100.
    EXPECT_EQ(after["Data"]["Experience"], 50);
    EXPECT_EQ(after["LandoraBoard"]["CurrentTileIndex"], 12);
}

// Uploads an outdated copy of the player's data and expects the server to take nothing from it but
// the mark that one season result was seen.
TEST(BackendInProcess, SeasonResultsSeenKeepsEveryOtherField)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-season-01");
    rig.core().Transact(
        true,
        [&](Sql::Database& db, std::int64_t)
        {
            // Changes the stored document directly, because the experience cannot be raised
            // through SetPlayerData.
            Json doc = *PlayerStore::Get(db, idA);
            doc["Data"]["Experience"] = 900;
            doc["Data"]["SeasonEndResults"] = {{"RED", {3, 10, 250, 2}}, {"PINK", {3, 1, 900, 1}}};
            PlayerStore::PutDocument(db, idA, doc);
        });
    // The device's copy is older (experience 100) and marks RED as seen.
    Json copy = {{"Experience", 100}, {"SeasonEndResults", {{"RED", nullptr}, {"PINK", {3, 1, 900, 1}}}}};
    EXPECT_EQ(AwaitCall(*a, "SetPlayerData", Json{{"Key", "Data"}, {"Value", copy}}).code, 0);
    Json data = StoredPlayer(rig, idA)["Data"];
    // The stored 900 wins over the uploaded 100. RED becomes null as the copy asks, while PINK
    // keeps its four values.
    EXPECT_EQ(data["Experience"], 900);
    EXPECT_TRUE(data["SeasonEndResults"]["RED"].is_null());
    EXPECT_EQ(data["SeasonEndResults"]["PINK"], Json({3, 1, 900, 1}));
}

// Fills one season's board with known scores and checks paging, the rows around a player, his own
// rank, and that seasons and partitions stay apart.
TEST(BackendInProcess, LeaderboardRanksPagesAndSeasons)
{
    Clock::ScopedManualClock clock(Clock::UtcNowTicks());
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-board-001");
    // Three full seasons after season zero plus 1000 ms, which is one second into the season with
    // index 3 and clear of the boundary.
    const std::int64_t season3 = Leaderboards::kSeasonZeroMs + 3 * Leaderboards::kSeasonLengthMs + 1000;
    // The core takes its time from here on, so the scores submitted below fall into that season.
    rig.core().clock().SetSource([&] { return season3; });
    rig.core().Transact(
        true,
        [&](Sql::Database& db, std::int64_t now)
        {
            // Thirty players score 1000, 990 and so on down to 1000 - 29 * 10 = 710. Adding 100 to
            // the index keeps the device ids distinct and equally long.
            for (int i = 0; i < 30; ++i)
            {
                std::string id =
                    PlayerStore::Create(db, "device-other-" + std::to_string(100 + i), "ANDROID", now);
                Leaderboards::Submit(db, "SEASON_LEADERBOARD", "RED", id, 1000 - i * 10, now + i);
            }
            // 855 lies between 860 (index 14) and 850 (index 15), so it ties with nobody.
            Leaderboards::Submit(db, "SEASON_LEADERBOARD", "RED", idA, 855, now + 100);
        });
    Json first = AwaitCall(*a, "GetScores",
                           Json{{"LeaderboardKey", "SEASON_LEADERBOARD"}, {"Partition", "RED"}, {"Page", 1}})
                     .result;
    // "Total" counts the whole board, 30 players plus this one, while the page itself holds 20
    // rows.
    EXPECT_EQ(first["Total"], 31);
    EXPECT_EQ(first["Scores"].size(), 20u);
    EXPECT_EQ(first["Scores"][0]["GlobalRank"], 1);
    EXPECT_EQ(first["Scores"][0]["Score"], 1000);
    Json around = AwaitCall(*a, "GetScoresAroundPlayer",
                            Json{{"LeaderboardKey", "SEASON_LEADERBOARD"}, {"Partition", "RED"}})
                      .result;
    // Two rows on either side of the player make five, which puts him at index 2.
    ASSERT_EQ(around["Scores"].size(), 5u);
    EXPECT_EQ(around["Scores"][2]["ChilliConnectID"], idA);
    EXPECT_EQ(around["Scores"][2]["GlobalRank"], 16); // 1000..860 are 15 scores above 855
    Json own =
        AwaitCall(*a, "GetPlayerScore", Json{{"LeaderboardKey", "SEASON_LEADERBOARD"}, {"Partition", "RED"}})
            .result;
    EXPECT_EQ(own["Score"]["GlobalRank"], 16);
    // Another season's period: empty; another partition: no score.
    Json past = AwaitCall(*a, "GetScores",
                          Json{{"LeaderboardKey", "SEASON_LEADERBOARD"},
                               {"Partition", "RED"},
                               {"Page", 1},
                               {"Period", season3 - Leaderboards::kSeasonLengthMs}})
                    .result;
    // The period is a time one season length earlier, which falls into season 2, where nothing was
    // submitted.
    EXPECT_EQ(past["Total"], 0);
    // Having a score in RED gives the player none in PINK, and a missing score is an error with
    // code 3004, not an empty result.
    EXPECT_EQ(
        AwaitCall(*a, "GetPlayerScore", Json{{"LeaderboardKey", "SEASON_LEADERBOARD"}, {"Partition", "PINK"}})
            .code,
        3004);
    EXPECT_EQ(AwaitCall(*a, "GetScores", Json{{"LeaderboardKey", "WEEKLY"}, {"Partition", "RED"}}).code,
              1000);
}

// Holds a write transaction open on a second thread while this thread reads, then lets another
// write queue up behind it.
TEST(BackendInProcess, ReadsGoOnWhileAWriteHoldsTheStoreAndTheNextWriteWaitsItsTurn)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    Login(*a, "device-turns-001");
    // `writing` tells the test that the transaction is open; `readDone` tells the writer that it
    // may finish.
    std::promise<void> writing, readDone;
    auto readFuture = readDone.get_future().share();
    std::thread writer(
        [&]
        {
            rig.core().Transact(true,
                                [&](Sql::Database& db, std::int64_t)
                                {
                                    // A real write comes before the signal, so the transaction has
                                    // already changed something when the read starts.
                                    db.Exec("CREATE TABLE IF NOT EXISTS turns(n INTEGER)");
                                    writing.set_value();
                                    // Held open until the read below is answered (bounded).
                                    readFuture.wait_for(std::chrono::seconds(10));
                                });
        });
    writing.get_future().wait();
    // A read is answered while the write transaction is open.
    EXPECT_EQ(AwaitCall(*a, "GetPlayerDetails", Json::object()).code, 0);
    // A second write waits for the first, then commits.
    std::atomic<int> second{-1};
    // This thread is the only one using the client until it is joined; the main thread merely
    // sleeps and signals meanwhile.
    std::thread next([&] { second = AwaitCall(*a, "SetPlayerData", Json{{"Key", "k"}, {"Value", 1}}).code; });
    // Gives the second write time to reach the core while the first is still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Must come before the joins, since the writer waits for this signal and the second write
    // waits for the writer.
    readDone.set_value();
    writer.join();
    next.join();
    EXPECT_EQ(second.load(), 0);
}

// AvatarOf must give the same answer as parsing the document and looking the field up. The texts
// include avatars at the wrong depth, of the wrong type, under repeated keys and with escapes.
TEST(BackendStores, AvatarOfReadsWhatTheWholeDocumentReads)
{
    // Each text as a leaderboard reads it, against the whole document's
    // reading: "Data"."Avatar" when a string, else "1".
    const char* const docs[] = {
        R"({"Data":{"Avatar":"7","Experience":3}})",
        R"({"Friends":{"Data":{"Avatar":"9"}},"Data":{"Token":"2","Avatar":"12"},"H2HStats":[{"Avatar":"x"}]})",
        R"({"Data":{"Avatar":5}})",
        R"({"Data":{"Avatar":{"Id":"3"}}})",
        R"({"Data":{"Avatar":["3"]}})",
        R"({"Data":{"Inner":{"Avatar":"4"}}})",
        R"({"Data":"Avatar"})",
        R"({"Data":["Avatar","6"]})",
        R"({"Data":{"Avatar":"1"},"Data":{"Avatar":"8"}})",
        R"({"Data":{"Avatar":"8"},"Data":{}})",
        R"({"Data":{"Avatar":"2","Avatar":"11"}})",
        R"({"Avatar":"3"})",
        R"([{"Data":{"Avatar":"3"}}])",
        R"({})",
        R"({"Data":{"Avatar":"\u00e9t\u00e9 \"x\""}})",
    };
    for (const char* doc : docs)
    {
        SCOPED_TRACE(doc);
        // The expected value is computed from the full parse instead of being written out, so for
        // repeated keys it follows whichever one the parser keeps.
        Json whole = *TryParseJson(doc);
        // A root that is an array, or an object without "Data", has nowhere to look and gives the
        // default "1". An avatar of 5 gives "1" too, as it is not a string.
        const Json* data = whole.is_object() ? JsonFind(whole, "Data") : nullptr;
        std::string expected = data ? JsonGetString(*data, "Avatar", "1") : std::string("1");
        EXPECT_EQ(PlayerStore::AvatarOf(doc), expected);
    }
    // Text that is not JSON is refused as the whole document would be.
    for (const char* bad : {"", "{", R"({"Data":{"Avatar":"7"}} trailing)", R"({"Data":{"Avatar":"7"})"})
    {
        SCOPED_TRACE(bad);
        try
        {
            // Two of these texts contain a complete avatar before the point where they break, so
            // the reader may not stop as soon as it has found the value.
            PlayerStore::AvatarOf(bad);
            ADD_FAILURE() << "accepted";
        }
        catch (const CallFailure& f)
        {
            // Only a CallFailure is caught here; another kind of exception would fail the test.
            EXPECT_EQ(f.code, static_cast<int>(ErrorCode::InternalError));
        }
    }
}

// The first player takes a name, then the second tries the same name in other letter case and one
// with forbidden characters.
TEST(BackendInProcess, ChangeUserNameRefusesTakenAndBadNames)
{
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    Login(*a, "device-name-000A");
    std::string idB = Login(*b, "device-name-000B");
    Json ok =
        Script(*a, "CHANGEUSERNAME", {{"UserName", "Ann.Lee"}, {"UpdateDisplayName", true}})["Response"];
    EXPECT_EQ(ok["Result"], true);
    // The name is stored in lower case, which is why "ANN.LEE" below counts as taken.
    EXPECT_EQ(ok["Data"], "ann.lee");
    Json taken =
        Script(*b, "CHANGEUSERNAME", {{"UserName", "ANN.LEE"}, {"UpdateDisplayName", false}})["Response"];
    EXPECT_EQ(taken["Result"], false);
    // The space, quote and semicolons must be refused as an ordinary bad name: the call succeeds
    // and "Result" is false.
    Json bad = Script(*b, "CHANGEUSERNAME", {{"UserName", "a b'; DROP TABLE players;--"}})["Response"];
    EXPECT_EQ(bad["Result"], false);
    // The second player never had a name, so after two refusals it is still empty.
    EXPECT_EQ(StoredPlayer(rig, idB)["UserName"], "");
}

// ---- the server process ---------------------------------------------------

TEST(BackendServerProcess, KilledServerKeepsEveryAcknowledgedWrite)
{
    TempFolder folder;
    std::string db = (folder.path() / "crash.sqlite3").string();
    int acknowledged = 0;
    {
        // Port 0 lets the system choose a free port, and the server's first output line tells
        // which one it got.
        ServerProcess server({"--port", "0", "--db", db});
        int port = PortOf(server.FirstLine());
        ASSERT_GT(port, 0);
        ClientOptions options = ClientOptionsFor(port);
        Client client(options);
        Login(client, "device-crash-001");
        // These 40 writes are each awaited, so the server has acknowledged one before the next is
        // sent.
        for (int i = 0; i < 40; ++i)
        {
            Outcome o =
                AwaitCall(client, "SetPlayerData", Json{{"Key", "k" + std::to_string(i)}, {"Value", i}});
            if (o.code == 0)
                acknowledged = i + 1;
        }
        // More writes in flight when the process dies.
        for (int i = 40; i < 60; ++i)
            client.SetPlayerData("k" + std::to_string(i), i, nullptr, nullptr);
        // SIGKILL cannot be caught, so the process gets no chance to flush or close the database.
        server.Kill(SIGKILL);
        // The results of the writes in flight do not matter here; this only lets the client settle
        // before it is destroyed.
        client.WaitIdle(10);
        client.Pump();
    }
    ASSERT_EQ(acknowledged, 40);
    {
        Sql::Database check;
        check.Open(db, false);
        // Opens the file left behind by the killed process and checks its structure before
        // counting rows.
        EXPECT_EQ(check.QueryText("PRAGMA integrity_check"), "ok");
        // Writes 40 to 59 may or may not have been committed before the kill, so the count is
        // limited to values below 40, which were acknowledged.
        auto st = check.Prepare(
            "SELECT COUNT(*) FROM player_data WHERE key GLOB 'k*' AND CAST(value AS INTEGER) < 40");
        ASSERT_TRUE(st.Step());
        EXPECT_EQ(st.Int(0), 40);
    }
    // It starts again on the same file and stops cleanly on SIGTERM.
    ServerProcess again({"--port", "0", "--db", db});
    // Waiting for the first line makes sure this server is up and holds the file before the second
    // one tries it.
    ASSERT_GT(PortOf(again.FirstLine()), 0);
    // A second server on the same file is refused, the file untouched.
    ServerProcess second({"--port", "0", "--db", db});
    // The refused server ends by itself with exit code 2, while the first keeps running until the
    // SIGTERM below and then exits with 0.
    EXPECT_EQ(second.Wait(), 2);
    EXPECT_NE(second.Stderr().find("in use"), std::string::npos);
    again.Kill(SIGTERM);
    EXPECT_EQ(again.Wait(), 0);
}

// Tries a file that is no database and one with a higher schema version, both through the server
// process or a core, and checks that refusing them does not alter them.
TEST(BackendServerProcess, DamagedOrNewerFilesAreRefusedAndLeftUntouched)
{
    TempFolder folder;
    const std::string garbage = (folder.path() / "garbage.sqlite3").string();
    {
        // The inner scope closes the stream, so the text is on disk before it is read back and
        // before a server opens it.
        std::ofstream f(garbage, std::ios::binary);
        f << "this is not a database, and must stay exactly as it is";
    }
    std::ifstream in(garbage, std::ios::binary);
    // The bytes are kept for the comparison after both the process and the in-process core have
    // tried the file.
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    ServerProcess server({"--port", "0", "--db", garbage});
    EXPECT_EQ(server.Wait(), 2);
    EXPECT_NE(server.Stderr().find("not a database"), std::string::npos);

    // In-process: every call answers 5003 and the file stays as it was.
    auto core = std::make_shared<ServerCore>(ServerCore::Options{garbage, kToken, nullptr, true});
    // The core is still handed to a client after this failed Open, because it has to answer calls
    // with an error and not crash.
    EXPECT_EQ(core->Open(), ServerCore::OpenResult::Damaged);
    ClientOptions options;
    options.gameToken = kToken;
    options.transport = "inprocess";
    options.core = core;
    Client client(options);
    // The failure travels the normal way, as a reply delivered by Pump, so Await can be used
    // unchanged.
    Outcome o = Await(
        client,
        [&](ResultCallback ok, ErrorCallback err)
        { client.DeviceLogin("device-dmg-0001", "ANDROID", true, ok, err); },
        "DeviceLogin");
    EXPECT_EQ(o.code, 5003);
    std::ifstream again(garbage, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              original);

    const std::string newer = (folder.path() / "newer.sqlite3").string();
    {
        Sql::Database db;
        db.Open(newer, true);
        // Version 99 stands for a file written by a later program. The scope closes this
        // connection before the core opens the file.
        db.Exec("CREATE TABLE future(x); PRAGMA user_version = 99;");
    }
    EXPECT_EQ(ServerCore(ServerCore::Options{newer, kToken, nullptr, true}).Open(),
              ServerCore::OpenResult::Newer);
    Sql::Database db;
    db.Open(newer, false);
    // The version is still 99, so the core did not rewrite it to its own.
    EXPECT_EQ(db.QueryInt("PRAGMA user_version"), 99);

    // 99999 is above the highest port, 65535. The connection counts cover zero, a word and 257.
    const std::vector<std::string> badOptions[] = {
        {"--port", "99999"},
        {"--port", "0", "--db-connections", "0"},
        {"--port", "0", "--db-connections", "many"},
        {"--port", "0", "--db-connections", "257"},
    };
    for (const auto& options : badOptions)
    {
        // The last argument is the offending value, so it names the failing case.
        SCOPED_TRACE(options[options.size() - 1]);
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--db", newer});
        ServerProcess bad(args);
        EXPECT_EQ(bad.Wait(), 2);
    }
}

// The listening socket of this process bound to `port`, or -1.
int ListeningSocketOn(int port)
{
    // Linux lists the process's open descriptors here, one entry each, named by number.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int accepting = 0;
        socklen_t flagLength = sizeof accepting;
        // getsockname fails for descriptors that are not sockets, which skips them. Accepted
        // connections share the listener's local port, so SO_ACCEPTCONN is needed to tell the two
        // apart. The port is stored in network byte order, hence ntohs.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port &&
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &flagLength) == 0 && accepting)
            return fd;
    }
    return -1;
}

// Inspects the listening socket from inside the process, then tries to start a second server on
// the port already in use.
TEST(BackendHttpServer, ListenerQueuesManyConnectsAndATakenPortIsRefused)
{
    TempFolder folder;
    ServerCore core(ServerCore::Options{folder.path() / "listen.sqlite3", kToken, nullptr, true});
    ASSERT_EQ(core.Open(), ServerCore::OpenResult::Ok);
    HttpServer server(core);
    ASSERT_TRUE(server.Start({})) << server.why();
    // A listening socket's TCP_INFO holds its backlog in tcpi_sacked: many
    // players connecting at once must not wait on SYN retries.
    int fd = ListeningSocketOn(server.port());
    ASSERT_GE(fd, 0);
    tcp_info info{};
    socklen_t length = sizeof info;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
    // The kernel may cap the backlog at its own limit, and the value read here is the one in
    // force, not the one requested.
    EXPECT_GE(info.tcpi_sacked, 128u);

    // A second server on the same port fails to bind instead of sharing it.
    HttpServer second(core);
    HttpServer::Options taken;
    taken.port = server.port();
    // With address sharing switched on, both servers could bind and connections would be split
    // between them, so the second Start has to fail and give the reason.
    EXPECT_FALSE(second.Start(taken));
    EXPECT_NE(second.why().find("cannot bind"), std::string::npos) << second.why();

    // Still serving after the refusal.
    ClientOptions options;
    options.gameToken = kToken;
    options.transport = "http";
    options.connectEndpoint = server.BaseUrl();
    Client client(options);
    // Login returns the player id, and a non-empty one shows that a full request still reaches the
    // first server.
    EXPECT_FALSE(Login(client, "device-listen-001").empty());
    server.Stop();
}

} // namespace
} // namespace Platform::Backend::Testing

namespace Platform::Backend::Testing
{
namespace
{

// Follows a nudge from the sender's script call through the target's poll to a pending
// notification on the device, with the manual clock deciding when polls and nudges are due.
TEST(BackendPush, NudgeReachesTheTargetsDeviceOnThePollEveryMinute)
{
    Clock::ScopedManualClock clock(Clock::UtcNowTicks());
    TempFolder data;
    // Points file storage at a temporary folder for this test. The last line of the test resets
    // it, because the setting outlives the test.
    Files::SetDataFolder(data.path());
    Notifications::SimulateRestart();
    Localisation::Load();
    Rig rig(Transport::InProcess);
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    std::string idA = Login(*a, "device-push-000A");
    std::string idB = Login(*b, "device-push-000B");
    // The sender's display name is set first because the notification text is expected to contain
    // it.
    EXPECT_EQ(AwaitCall(*a, "SetPlayerDetails", Json{{"DisplayName", "Ann"}}).code, 0);
    std::string match = SeedMatch(rig, "H2HCHALLENGE", {idA}, {idB});
    // Title and message are left empty on purpose, so the text checked below has to be supplied by
    // the program.
    Json sent = Script(
        *a, "PUSHNOTIFICATION",
        {{"JsonData",
          ToJsonText(Json{{"ChilliConnectID", idB}, {"MatchID", match}, {"Title", ""}, {"Message", ""}})}});
    ASSERT_EQ(sent["Success"], true);

    PushDelivery delivery(*b);
    // One round of the game loop: Update may send a poll, WaitIdle waits for its reply, and Pump
    // hands it over. Without the Pump the notification would not be delivered.
    auto step = [&]
    {
        delivery.Update();
        ASSERT_TRUE(b->WaitIdle(10)) << "timed out waiting for the push poll";
        b->Pump();
    };
    step();
    ASSERT_EQ(delivery.delivered(), 1);
    auto pending = Notifications::Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].channelId, PushDelivery::kChannel);
    // The request had no text, yet the body names the sender and the title is filled in.
    EXPECT_NE(pending[0].body.find("Ann"), std::string::npos) << pending[0].body;
    EXPECT_FALSE(pending[0].title.empty());

    // A second nudge waits for the next poll, a minute later.
    clock->AdvanceSeconds(31 * 60);
    ASSERT_EQ(Script(*a, "PUSHNOTIFICATION",
                     {{"JsonData", ToJsonText(Json{{"ChilliConnectID", idB},
                                                   {"MatchID", match},
                                                   {"Title", "Hi"},
                                                   {"Message", "Go"}})}})["Success"],
              true);
    step();
    EXPECT_EQ(delivery.delivered(), 2); // 31 minutes passed: polled again
    // The clock has not moved since the last round, so this one must not deliver anything again.
    step();
    EXPECT_EQ(delivery.delivered(), 2);
    Files::SetDataFolder({});
}

} // namespace
} // namespace Platform::Backend::Testing
