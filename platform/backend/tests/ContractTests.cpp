// One contract table for every library call and built-in script, run on
// both transports: good parameters answer exactly the documented keys;
// a missing or mistyped parameter, no session, a forged session and a wrong
// game token are refused with their codes.

#include <functional>
#include <limits>
#include <vector>

#include "BackendTestKit.h"
#include "platform/backend/Stores.h"

namespace Platform::Backend::Testing
{
namespace
{

// Comparisons against this list use whole vectors, so both the set of keys and their order must
// match what KeysOf returns. Two script rows extend it with ServerTime.
const std::vector<std::string> kDocumentKeys = {
    "UserId",      "UserName", "DisplayName",         "Data",
    "Friends",     "H2HStats", "DailyChallengeStats", "ChampionshipStats",
    "LandoraBoard"};

// Takes the list by value, so the shared kDocumentKeys stays unchanged when one row needs an extra
// key at the end.
std::vector<std::string> With(std::vector<std::string> keys, const std::string& extra)
{
    keys.push_back(extra);
    return keys;
}

// State that the rows share. The test fills it once, after both logins, and every row's params
// callback reads ids from it. Rows act on the same match, so one row's effect on it stays visible
// to the next.
struct World
{
    std::unique_ptr<Client> a, b;
    std::string idA, idB;
    std::string invitation; // H2H from A to B
};

// One line of the contract. The loop in the first test derives all refused calls and the one
// accepted call from it, so a new call or script needs only a row in Table().
struct Row
{
    std::string name; // the call, or the script key for scripts
    bool script = false;
    // Sends the call from player B instead of A, for calls that concern the invited or challenged
    // side.
    bool asB = false;
    // Called twice per row: once before the refused calls and again just before the accepted one,
    // so values read from the store are current.
    std::function<Json(Rig&, World&)> params; // call parameters, or a script's "Params"
    // Each name must be a top-level key of what params returns, since the loop erases it and
    // derives the wrong type from its value. Optional parameters stay out of this list.
    std::vector<std::string> required;        // keys whose absence or wrong type is refused
    // Compared for exact equality, so an extra key in an answer fails the row just as a missing
    // one does. An empty list means an empty result object.
    std::vector<std::string> keys;            // the result's (or the script Response's) keys
};

// Picks a value of another type than the one given: a string becomes the number 12345, anything
// else becomes the string "text". So a MatchID turns into a number, and a StateData object into a
// string.
Json Mistyped(const Json& value)
{
    return value.is_string() ? Json(12345) : Json("text");
}

// Returns JSON as text, because the script takes its Data parameter as a string and not as an
// object. The overflow test parses this sample and replaces only LocalExperience.
std::string OfflineProgress()
{
    return R"({"LocalExperience":5,"DiceRolls":3,"CurrentTileIndex":12,"DoublesCounter":1,"InJail":false,)"
           R"("DailyMultipliers":[1,1,2,1],"ChampionshipMultipliers":[1,1,1,1,1,1,1,1],"LastDailyRollClaimedTime":17})";
}

// Rows run in this order against one World. JoinMatch comes before GetMatch and UpdateMatch, so
// those two work on a match that B has already joined.
std::vector<Row> Table()
{
    auto none = [](Rig&, World&) { return Json::object(); };
    // Shared by the three leaderboard rows. RED is the partition where the test submits A's score,
    // so GetPlayerScore has a record to find. Page is sent but not listed as required.
    auto board = [](Rig&, World&) {
        return Json{{"LeaderboardKey", "ALL_TIME_LEADERBOARD"}, {"Partition", "RED"}, {"Page", 1}};
    };
    const std::vector<std::string> page = {"Page", "PageSize", "Total", "Scores"};
    return {
        {"GetPlayerDetails", false, false, none, {}, {"ChilliConnectID", "UserName", "DisplayName"}},
        {"SetPlayerDetails",
         false,
         false,
         [](Rig&, World&) {
             return Json{{"DisplayName", "Ann__Lee"}};
         },
         {"DisplayName"},
         {}},
        {"SetPlayerData",
         false,
         false,
         [](Rig&, World&) {
             // Value is sent but not listed as required, so this row says nothing about a call
             // without it.
             return Json{{"Key", "Prefs"}, {"Value", {{"a", 1}}}};
         },
         {"Key"},
         {}},
        {"QueryCollection",
         false,
         false,
         [](Rig&, World& w)
         {
             // The :playerId placeholder in Query takes its value from the entry of the same name
             // in Params.
             return Json{{"Collection", "PLAYERDB"},
                         {"Query", "Value.ChilliConnectID = :playerId"},
                         {"Params", {{"playerId", w.idB}}}};
         },
         {"Collection", "Query", "Params"},
         {"Objects"}},
        {"QueryAvailableMatches",
         false,
         true,
         [](Rig&, World& w)
         {
             // B asks here, because the seeded match names B as ChallengedID and the query filters
             // on that property.
             return Json{{"MatchTypeKey", "H2HCHALLENGE"},
                         {"Query", "Properties.ChallengedID = :playerId"},
                         {"Params", {{"playerId", w.idB}}},
                         {"Sort", Json::array({{{"Field", "DateCreated"}, {"Direction", "Desc"}}})}};
         },
         {"MatchTypeKey"},
         {"Matches"}},
        {"JoinMatch",
         false,
         true,
         [](Rig&, World& w) {
             return Json{{"MatchID", w.invitation}};
         },
         {"MatchID"},
         {"Match"}},
        {"GetMatch",
         false,
         false,
         [](Rig&, World& w) {
             return Json{{"MatchID", w.invitation}};
         },
         {"MatchID"},
         {"Match"}},
        {"UpdateMatch",
         false,
         false,
         [](Rig& rig, World& w)
         {
             // UpdateMatch needs the match's present WriteLock, so it is read from the store each
             // time the parameters are built. A value fixed when the table is made could be stale
             // by the time this row runs.
             std::string lock;
             rig.core().Transact(
                 false, [&](Sql::Database& db, std::int64_t)
                 { lock = (*MatchStore::Get(db, w.invitation))["WriteLock"].get<std::string>(); });
             return Json{{"MatchID", w.invitation},
                         {"WriteLock", lock},
                         {"StateData", {{"PublicData", {{"Moves", 3}}}}},
                         {"UpdateTimeout", true}};
         },
         {"MatchID", "WriteLock", "StateData"},
         {"Match"}},
        {"GetPlayerMatches",
         false,
         false,
         [](Rig&, World&) {
             // States is optional here: with no required keys, this row checks only session, game
             // token and result keys.
             return Json{{"States", {"WAITING", "IN_PROGRESS"}}};
         },
         {},
         {"Matches"}},
        {"GetScores", false, false, board, {"LeaderboardKey", "Partition"}, page},
        {"GetScoresAroundPlayer", false, false, board, {"LeaderboardKey", "Partition"}, page},
        {"GetPlayerScore", false, false, board, {"LeaderboardKey", "Partition"}, {"Score"}},
        {"FetchPushNotifications", false, true, none, {}, {"Notifications"}},
        {"REGISTERPLAYER", true, false, none, {}, With(kDocumentKeys, "ServerTime")},
        {"GETPLAYERDETAILS",
         true,
         false,
         [](Rig&, World& w) {
             return Json{{"ChilliConnectID", w.idB}};
         },
         {"ChilliConnectID"},
         With(kDocumentKeys, "ServerTime")},
        {"SYNCUSEROFFLINEPROGRESS",
         true,
         false,
         [](Rig&, World&) {
             return Json{{"Data", OfflineProgress()}};
         },
         {"Data"},
         {"ServerTime"}},
        {"SYNCREWARDS",
         true,
         false,
         [](Rig&, World&) {
             return Json{{"UnlockedRewards", {"avatar_3", "token_7"}}};
         },
         {"UnlockedRewards"},
         {"UnlockedRewards", "ServerTime"}},
        {"UPDATEAVATARANDTOKEN",
         true,
         false,
         [](Rig&, World&) {
             return Json{{"Avatar", "4"}, {"Token", "9"}};
         },
         {"Avatar", "Token"},
         {"Avatar", "Token", "ServerTime"}},
        {"CHANGEUSERNAME",
         true,
         false,
         [](Rig&, World&) {
             return Json{{"UserName", "Ann.Lee"}, {"UpdateDisplayName", true}};
         },
         {"UserName"},
         {"Result", "Data", "ServerTime"}},
        {"PUSHNOTIFICATION",
         true,
         false,
         [](Rig&, World& w)
         {
             // The inner object travels as text under JsonData. The loop therefore removes or
             // mistypes only JsonData itself, and never the fields nested inside it.
             Json data = {
                 {"ChilliConnectID", w.idB}, {"MatchID", w.invitation}, {"Title", ""}, {"Message", ""}};
             return Json{{"JsonData", ToJsonText(data)}};
         },
         {"JsonData"},
         {"ServerTime"}},
        {"GETLANDORABOARDCONFIG", true, false, none, {}, {"Tiles", "ServerTime"}},
    };
}

// Carries the transport as its parameter, so each test body builds its own Rig with GetParam() and
// runs once per transport.
class ContractTest : public ::testing::TestWithParam<Transport>
{
};

// Seeds a match and a score, checks DeviceLogin by hand, then drives each table row through bad
// parameters, bad sessions, a wrong token and finally a good call.
TEST_P(ContractTest, EveryCallAndScriptAnswersItsKeysAndRefusesBadCalls)
{
    // The JSON given to the rig holds the Tiles key that the GETLANDORABOARDCONFIG row expects in
    // its response.
    Rig rig(GetParam(), Json{{"Tiles", Json::array()}});
    World w;
    w.a = rig.NewClient();
    w.b = rig.NewClient();
    w.idA = Login(*w.a, "device-aaaa-0001");
    w.idB = Login(*w.b, "device-bbbb-0002");
    // Needs both player ids, so it follows the logins. A has joined and B is only invited, which
    // leaves B free to join in the JoinMatch row.
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            MatchStore::NewMatch m;
                            m.type = "H2HCHALLENGE";
                            m.properties = {{"ChallengedID", w.idB}};
                            m.stateData = {{"PublicData", Json::object()}};
                            m.joined = {w.idA};
                            m.invited = {w.idB};
                            w.invitation = MatchStore::Create(db, m, now);
                            Leaderboards::Submit(db, "ALL_TIME_LEADERBOARD", "RED", w.idA, 120, now);
                        });

    // Device login has no session: its own table row.
    {
        // A separate client keeps these failed logins and token changes away from the sessions of
        // A and B.
        auto fresh = rig.NewClient();
        Outcome bad = AwaitCall(*fresh, "DeviceLogin",
                                Json{{"DeviceId", "short"}, {"Platform", "ANDROID"}, {"CreatePlayer", true}});
        EXPECT_EQ(bad.code, 1000);
        bad =
            AwaitCall(*fresh, "DeviceLogin", Json{{"DeviceId", "device-cccc-0003"}, {"Platform", "ANDROID"}});
        EXPECT_EQ(bad.code, 1000);
        // Code 1003 depends on this device having no player yet, so this must run before the
        // successful login below creates one.
        bad = AwaitCall(
            *fresh, "DeviceLogin",
            Json{{"DeviceId", "device-cccc-0003"}, {"Platform", "ANDROID"}, {"CreatePlayer", false}});
        EXPECT_EQ(bad.code, 1003);
        fresh->SetGameTokenForTests("WrongToken0123456789abcdefghijKL");
        bad = AwaitCall(
            *fresh, "DeviceLogin",
            Json{{"DeviceId", "device-cccc-0003"}, {"Platform", "ANDROID"}, {"CreatePlayer", true}});
        EXPECT_EQ(bad.code, 1001);
        // Puts the right token back, or the good login that follows would be refused with 1001 as
        // well.
        fresh->SetGameTokenForTests(kToken);
        Outcome good = AwaitCall(
            *fresh, "DeviceLogin",
            Json{{"DeviceId", "device-cccc-0003"}, {"Platform", "ANDROID"}, {"CreatePlayer", true}});
        ASSERT_EQ(good.code, 0) << good.error.description;
        EXPECT_EQ(KeysOf(good.result), std::vector<std::string>{"ChilliConnectID"});
        EXPECT_EQ(good.result["ChilliConnectID"].get<std::string>().size(), 32u);
        EXPECT_TRUE(fresh->IsLoggedIn());
    }

    for (const Row& row : Table())
    {
        SCOPED_TRACE(row.name);
        Client& client = row.asB ? *w.b : *w.a;
        // Hides the difference between the two kinds of row: a script goes through RunScript with
        // its name as Key and the parameters nested under Params, while a call is sent under its
        // own name.
        auto send = [&](const Json& p)
        {
            if (row.script)
                return AwaitCall(client, "RunScript", Json{{"Key", row.name}, {"Params", p}});
            return AwaitCall(client, row.name, p);
        };
        // A script that refuses its parameters still answers with code 0 and reports the failure
        // through Success and Error, whereas a direct call fails with 1000. The ASSERT leaves only
        // this lambda, so the remaining checks of the row still run.
        auto expectRefused = [&](const Outcome& o, const std::string& why)
        {
            if (row.script)
            {
                ASSERT_EQ(o.code, 0) << why;
                EXPECT_EQ(o.result["Success"], false) << why;
                EXPECT_FALSE(JsonGetString(o.result, "Error").empty()) << why;
            }
            else
                EXPECT_EQ(o.code, 1000) << why << ": " << o.error.description;
        };
        Json good = row.params(rig, w);
        for (const auto& key : row.required)
        {
            // Works on a copy, so each round changes exactly one key and the others stay valid.
            Json missing = good;
            missing.erase(key);
            expectRefused(send(missing), "without " + key);
            Json mistyped = good;
            mistyped[key] = Mistyped(good[key]);
            expectRefused(send(mistyped), "mistyped " + key);
        }
        std::string session = "";
        // From here the parameters are good, so a refusal can only come from the session or the
        // token.
        client.SetSessionForTests("");
        EXPECT_EQ(send(good).code, 1002) << "no session";
        client.SetSessionForTests(std::string(64, 'f'));
        EXPECT_EQ(send(good).code, 1002) << "forged session";
        client.SetSessionForTests("");
        // Log in again: a device's login replaces its last session.
        Login(client, row.asB ? "device-bbbb-0002" : "device-aaaa-0001");
        // Sent with a fresh, valid session, so that the code is 1001 for the token and not 1002
        // for the session.
        client.SetGameTokenForTests("WrongToken0123456789abcdefghijKL");
        EXPECT_EQ(send(good).code, 1001) << "wrong game token";
        // Later rows reuse this client, so the right token must be back before the accepted call.
        client.SetGameTokenForTests(kToken);

        // Builds the parameters anew, so that the UpdateMatch row sends the lock the match holds
        // now.
        good = row.params(rig, w);
        Outcome ok = send(good);
        // A failure here ends the whole test, not just this row, since the ASSERT returns from the
        // test body. Later rows are then not run.
        ASSERT_EQ(ok.code, 0) << ok.error.description;
        if (row.script)
        {
            EXPECT_EQ(KeysOf(ok.result), (std::vector<std::string>{"Success", "Response"}));
            EXPECT_EQ(ok.result["Success"], true) << JsonGetString(ok.result, "Error");
            EXPECT_EQ(KeysOf(ok.result["Response"]), row.keys);
            // Holds for every script row, as each lists ServerTime among its keys.
            EXPECT_TRUE(ok.result["Response"]["ServerTime"].is_number_integer());
        }
        else
            EXPECT_EQ(KeysOf(ok.result), row.keys);
    }

    // A script not built yet, and an unknown call.
    Outcome missing = AwaitCall(*w.a, "RunScript", Json{{"Key", "NOSUCHSCRIPT"}, {"Params", Json::object()}});
    // An unknown script fails the RunScript call itself, unlike a known script with bad
    // parameters, which answers code 0 with Success false.
    EXPECT_EQ(missing.code, 5001);
    EXPECT_EQ(missing.error.name, "ScriptNotFound");
    EXPECT_EQ(AwaitCall(*w.a, "NoSuchCall", Json::object()).code, 1000);
}

// Three scores cover a full player, a player without names or avatar, and an id without a player
// row. It checks that each record joins the level stored with the score to the names and avatar of
// the player.
TEST_P(ContractTest, LeaderboardRecordsCarryEachPlayersNamesAvatarAndLevel)
{
    Rig rig(GetParam());
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-rank-0001");
    const std::string gone = "0123456789abcdef0123456789abcdef"; // a score without a player row
    std::string idB;
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            PlayerStore::SetUserName(db, idA, "ann.lee");
                            PlayerStore::SetDisplayName(db, idA, "Ann Lee");
                            Json doc = *PlayerStore::Get(db, idA);
                            doc["Data"]["Avatar"] = "7";
                            // The edits above touch only the local copy, so the document has to be
                            // written back.
                            PlayerStore::PutDocument(db, idA, doc);
                            // No names, and a document without an avatar.
                            idB = PlayerStore::Create(db, "device-rank-0002", "ANDROID", now);
                            Json docB = *PlayerStore::Get(db, idB);
                            docB["Data"].erase("Avatar");
                            PlayerStore::PutDocument(db, idB, docB);
                            // Only the level is submitted with the score. The avatar "7" in the
                            // expected record has to come from the player's document.
                            Leaderboards::Submit(db, "ALL_TIME_LEADERBOARD", "PINK", idA, 300, now,
                                                 Json{{"PlayerLevel", 12}});
                            // Submitted without a level, so the record is expected to fall back to
                            // level 1.
                            Leaderboards::Submit(db, "ALL_TIME_LEADERBOARD", "PINK", idB, 200, now);
                            Leaderboards::Submit(db, "ALL_TIME_LEADERBOARD", "PINK", gone, 100, now,
                                                 Json{{"PlayerLevel", 3}});
                        });
    Outcome page =
        AwaitCall(*a, "GetScores",
                  Json{{"LeaderboardKey", "ALL_TIME_LEADERBOARD"}, {"Partition", "PINK"}, {"Page", 1}});
    ASSERT_EQ(page.code, 0) << page.error.description;
    struct Expected
    {
        std::string id, userName, displayName, avatar;
        std::int64_t level;
    };
    // Listed by falling score, 300, 200, 100, because the loop matches records by position. Avatar
    // "1" and level 1 are the fallbacks.
    const Expected expected[] = {
        {idA, "ann.lee", "Ann Lee", "7", 12},
        {idB, "", "", "1", 1},
        {gone, "", "", "1", 3},
    };
    const Json& scores = page.result["Scores"];
    // Stops the test on a size mismatch, which keeps the loop from indexing past the end of
    // expected.
    ASSERT_EQ(scores.size(), std::size(expected));
    for (std::size_t i = 0; i < scores.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(scores[i]["ChilliConnectID"], expected[i].id);
        EXPECT_EQ(scores[i]["UserName"], expected[i].userName);
        EXPECT_EQ(scores[i]["DisplayName"], expected[i].displayName);
        // Ranks start at 1: the record at index 0 has rank 1, the one at index 2 rank 3.
        EXPECT_EQ(scores[i]["GlobalRank"], static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(scores[i]["Data"],
                  (Json{{"PlayerLevel", expected[i].level}, {"Avatar", expected[i].avatar}}));
    }
    // The player's own record reads the same.
    Outcome own = AwaitCall(*a, "GetPlayerScore",
                            Json{{"LeaderboardKey", "ALL_TIME_LEADERBOARD"}, {"Partition", "PINK"}});
    ASSERT_EQ(own.code, 0) << own.error.description;
    EXPECT_EQ(own.result["Score"], scores[0]);
}

// Uploads LocalExperience as a signed change to the stored Experience, and reads the store
// directly after each upload to see what was really applied.
TEST_P(ContractTest, OfflineProgressTakesALossOnceAndRefusesOnlyAnOverflow)
{
    Rig rig(GetParam());
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-loss-0001");
    // Sets the starting value straight in the store, so each case begins from a known sum.
    auto setExperience = [&](std::int64_t experience)
    {
        rig.core().Transact(true,
                            [&](Sql::Database& db, std::int64_t)
                            {
                                Json doc = *PlayerStore::Get(db, idA);
                                doc["Data"]["Experience"] = experience;
                                PlayerStore::PutDocument(db, idA, doc);
                            });
    };
    auto experience = [&]
    {
        Json doc;
        rig.core().Transact(false,
                            [&](Sql::Database& db, std::int64_t) { doc = *PlayerStore::Get(db, idA); });
        return JsonGetInt64(doc["Data"], "Experience", -1);
    };
    // Only a non-empty key is sent as SyncKey, which lets a caller choose between a repeatable
    // upload and one without any key.
    auto upload = [&](std::int64_t local, const std::string& key)
    {
        Json data = *ParseJson(OfflineProgress());
        data["LocalExperience"] = local;
        Json params{{"Data", ToJsonText(data)}};
        if (!key.empty())
            params["SyncKey"] = key;
        return AwaitCall(*a, "RunScript", Json{{"Key", "SYNCUSEROFFLINEPROGRESS"}, {"Params", params}});
    };

    // A house bail left the local experience at -15.
    setExperience(100);
    Outcome first = upload(-15, "loss-1");
    ASSERT_EQ(first.code, 0) << first.error.description;
    EXPECT_EQ(first.result["Success"], true);
    // 100 plus -15 gives 85, so a negative change is subtracted and neither refused nor ignored.
    EXPECT_EQ(experience(), 85);
    // Same key again: the script reports success but must not apply the loss twice, which would
    // leave 70.
    EXPECT_EQ(upload(-15, "loss-1").result["Success"], true);
    EXPECT_EQ(experience(), 85);

    // Each start has the same sign as its change, which pushes the sum past the 64-bit range: -10
    // plus the minimum falls below it, 10 plus the maximum rises above it. From a start of 0 both
    // sums would still fit.
    for (const auto& [start, local] : {std::pair{std::int64_t{-10}, std::numeric_limits<std::int64_t>::min()},
                                       std::pair{std::int64_t{10}, std::numeric_limits<std::int64_t>::max()}})
    {
        setExperience(start);
        Outcome refused = upload(local, "");
        EXPECT_EQ(refused.result["Success"], false) << local;
        EXPECT_NE(JsonGetString(refused.result, "Error").find("overflows"), std::string::npos) << local;
        // A refused upload must leave the stored value as it was.
        EXPECT_EQ(experience(), start);
    }
}

// A session that expired (30 days after its login) is reported once to the
// client's handler and dropped, whatever the transport; the next login
// works again.
TEST_P(ContractTest, AnExpiredSessionIsReportedOnceAndDropped)
{
    Rig rig(GetParam());
    auto a = rig.NewClient();
    const std::string id = Login(*a, "device-expiry-0001");
    int expired = 0;
    // Counts the reports, so the checks below can tell one report from none or two.
    a->SetSessionExpiredHandler([&] { ++expired; });
    EXPECT_EQ(AwaitCall(*a, "GetPlayerDetails", Json::object()).code, 0);
    EXPECT_EQ(expired, 0);

    // Moves the server clock 31 days ahead, one day past the limit. The product is 2,678,400,000
    // ms, more than a 32-bit int holds, so the first factor is already 64-bit.
    rig.core().clock().SetOffsetMs(std::int64_t{31} * 24 * 3600 * 1000);
    EXPECT_EQ(AwaitCall(*a, "GetPlayerDetails", Json::object()).code, 1002);
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(a->IsLoggedIn());
    // The code is 1002 again, but now because the client holds no session. The handler must stay
    // silent, so the count remains 1.
    EXPECT_EQ(AwaitCall(*a, "GetPlayerDetails", Json::object()).code, 1002) << "no session at all";
    EXPECT_EQ(expired, 1);

    // The same device gets the same player back. The clock is still 31 days ahead, so the new
    // session has to be valid at the shifted time.
    EXPECT_EQ(Login(*a, "device-expiry-0001"), id);
    EXPECT_EQ(AwaitCall(*a, "GetPlayerDetails", Json::object()).code, 0);
    EXPECT_EQ(expired, 1);
}

// Runs each ContractTest on both transports, so the four tests become eight. TransportName
// supplies the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Transports, ContractTest, ::testing::Values(Transport::InProcess, Transport::Http),
                         TransportName);

} // namespace
} // namespace Platform::Backend::Testing
