// The head-to-head match scripts on both transports (and, in the PostgreSQL
// executable, on that store): who gets matched, what a match document holds,
// the uploads a match takes or ignores, its end with results and the
// crediting, once.

#include <string>
#include <vector>

#include "BackendTestKit.h"
#include "platform/backend/MatchScripts.h"
#include "platform/backend/Stores.h"

namespace Platform::Backend::Testing
{
namespace
{

constexpr std::uint64_t kHash = 9007199254740993ULL; // 2^53 + 1: exact only as an integer

// The defaults fit the other helpers: 50 empty cells against an upload with 50 cells filled gives
// completion 1.0 and 0 remaining, and difficulty 2 selects index 2 in the per-difficulty
// statistics. The result is JSON text because the scripts take the puzzle as a string.
std::string PuzzleText(std::uint64_t hash = kHash, int emptyCells = 50, int difficulty = 2)
{
    Json p = Json::object();
    p["difficulty"] = difficulty;
    p["order"] = 3;
    p["emptyCells"] = emptyCells;
    p["hash"] = hash;
    // One character for each of the 81 cells, the same count the grids and notes in GameState
    // have.
    p["data"] = std::string(81, '1');
    return ToJsonText(p);
}

// Both arguments are free so that a test can break one rule at a time: 80 entries for a wrong
// length, 10 in a grid or 512 in the notes for a value out of range.
Json Cells(int n, int value)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(value);
    return list;
}

// The 16-field upload record.
Json GameState(std::int64_t time, const std::string& status, int filled, std::int64_t score = 100,
               int help = 0)
{
    Json s = Json::object();
    // The time orders a player's uploads and also comes back as Time in the document and as
    // BestTime in the statistics.
    s["timeStamp"] = time;
    s["gameStatus"] = status;
    s["cellsFilled"] = filled;
    s["grid"] = Cells(81, 5);
    // 511 is nine set bits, the highest note value used here that is accepted; 512 is refused.
    s["notes"] = Cells(81, 511);
    s["lastValidGrid"] = Cells(81, 5);
    s["lastValidNotes"] = Cells(81, 0);
    s["gameHints"] = Json::array();
    s["score"] = score;
    s["helpUsed"] = help;
    s["resetUsed"] = 0;
    // Must equal the hash in the match's puzzle, or the upload is refused; PuzzleText uses the
    // same constant by default.
    s["puzzleHash"] = kHash;
    s["issuedByUser"] = true;
    s["startDate"] = 1000;
    s["endDate"] = status == "FINISHED" ? 2000 : 0;
    s["undoCount"] = 0;
    return s;
}

// The cast of each test: A creates the matches, B is the usual opponent and C the rival or the
// stranger. The clients stay null until Start has run, and the rig is held by reference, so it
// must be declared first and outlive this object.
struct Players
{
    explicit Players(Rig& rig) : rig(rig) {}
    Rig& rig;
    std::unique_ptr<Client> a, b, c;
    std::string idA, idB, idC;

    // Logs in three devices; B and C register (a user name makes a player
    // one the random match may pick). C logs in last.
    void Start(bool registerC = true)
    {
        a = rig.NewClient();
        b = rig.NewClient();
        c = rig.NewClient();
        idA = Login(*a, "device-aaaa-0001");
        // The offsets set the logins a second apart, so the order of last logins is C, B, A
        // however fast the test runs. The offset stays at 2000 afterwards, and the expiry test
        // counts from that value.
        rig.core().clock().SetOffsetMs(1000);
        idB = Login(*b, "device-bbbb-0002");
        rig.core().clock().SetOffsetMs(2000);
        idC = Login(*c, "device-cccc-0003");
        EXPECT_TRUE(Ok(*b, "REGISTERPLAYER", Json::object()).is_object());
        if (registerC)
        {
            EXPECT_TRUE(Ok(*c, "REGISTERPLAYER", Json::object()).is_object());
        }
    }

    // Hands back the raw outcome, which can fail on two levels: a nonzero code means the call
    // itself failed (a bad session gives 1002), while a script's refusal arrives with code 0 and
    // Success false.
    static Outcome Script(Client& client, const std::string& key, const Json& params)
    {
        return AwaitCall(client, "RunScript", Json{{"Key", key}, {"Params", params}});
    }
    // The script's "Response", or null (with a failure) when refused.
    static Json Ok(Client& client, const std::string& key, const Json& params)
    {
        Outcome o = Script(client, key, params);
        EXPECT_EQ(o.code, 0) << key << ": " << o.error.description;
        EXPECT_EQ(o.result["Success"], true) << key << ": " << JsonGetString(o.result, "Error");
        // The outcome is not const, so looking up a missing Response yields null instead of
        // undefined behaviour. The expectations above do not stop the test, so callers that index
        // deeply assert on the document first.
        return o.result["Response"];
    }
    // The refusal text ("" when the script succeeded).
    static std::string Refusal(Client& client, const std::string& key, const Json& params)
    {
        Outcome o = Script(client, key, params);
        // A refusal is still an answered call, so the code must be 0 here; a transport or session
        // error fails the test instead of passing for a refusal.
        EXPECT_EQ(o.code, 0) << key << ": " << o.error.description;
        if (o.result["Success"] == true)
            return "";
        // The fallback text keeps a refusal that lacks an Error apart from the empty string, which
        // stands for success.
        return JsonGetString(o.result, "Error", "(no reason)");
    }
};

// A private match offered to `opponent` with these hints.
Json PrivateParams(const std::string& opponent, Json hints = Json::array())
{
    // The puzzle text is the default one, so states from GameState carry the matching hash.
    return Json{{"ChilliConnectID", opponent}, {"Hints", std::move(hints)}, {"Puzzle", PuzzleText()}};
}

// Enables two of the three hints, so the rules of the created match must show the first and third
// entry on and the second off.
Json RandomParams()
{
    return Json{{"ELO", 0}, {"Hints", Json::array({"Help", "SecondChance"})}, {"Puzzle", PuzzleText()}};
}

Json Upload(const std::string& matchId, const Json& state)
{
    // The state travels as JSON text inside a string, not as a nested object, so the script has to
    // parse it; the refusal test uses this to send "[]" as a state.
    return Json{{"MatchID", matchId}, {"GameState", ToJsonText(state)}};
}

// Holds no state of its own. Each test builds its own Rig from the transport parameter, so players
// and matches do not carry over between tests.
class MatchScripts : public ::testing::TestWithParam<Transport>
{
};

// A is never registered and only challenges. Of the two registered players the later login, C,
// must be chosen first, and the open matches made along the way then use up the candidates.
TEST_P(MatchScripts, RandomMatchPicksTheLatestFreeRegisteredPlayerAndDescribesTheMatch)
{
    Rig rig(GetParam());
    Players p(rig);
    p.Start();

    Json doc = Players::Ok(*p.a, "CREATERANDOMMATCH", RandomParams());
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["MatchTypeKey"], "H2HCHALLENGE");
    EXPECT_EQ(doc["State"], "WAITING");
    // While the match waits, the player list holds the challenger alone; the invited player is
    // named in the properties and the public data until he joins.
    ASSERT_EQ(doc["Players"].size(), 1u);
    EXPECT_EQ(doc["Players"][0]["ChilliConnectID"], p.idA);
    EXPECT_EQ(doc["Properties"]["ChallengedID"], p.idC) << "C logged in last";
    const Json& pub = doc["StateData"]["PublicData"];
    EXPECT_EQ(pub["Challenger"], p.idA);
    EXPECT_EQ(pub["Challenged"], p.idC);
    EXPECT_EQ(pub["ExpiryDate"], pub["EndDate"]);
    // 72 hours are 259,200,000 ms, counted from the server time in the same reply, so the check
    // does not depend on the test machine's clock.
    EXPECT_EQ(pub["ExpiryDate"].get<std::int64_t>() - doc["ServerTime"].get<std::int64_t>(),
              std::int64_t{72} * 3600 * 1000);
    // Compared as text, so the large hash must come back digit for digit, without passing through
    // a floating-point number.
    EXPECT_EQ(pub["Puzzle"], PuzzleText());
    EXPECT_EQ(pub[p.idA]["GameStatus"], "NEW");
    EXPECT_EQ(pub[p.idC]["GameStatus"], "NEW");
    const Json& rules = pub["Rules"];
    EXPECT_EQ(rules["TimeLimit"], 0);
    // The later tests build on these two amounts: a loser ends with 50, a winner with 50 + 100 =
    // 150, and each of two tied players with 50 + 50 = 100.
    EXPECT_EQ(rules["Reward"], 50);
    EXPECT_EQ(rules["WinReward"], 100);
    ASSERT_EQ(rules["Hints"].size(), 3u);
    // Compares the whole object, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(rules["Hints"][0], (Json{{"Type", "Help"}, {"Enabled", true}, {"Count", 3}, {"Used", 0}}));
    EXPECT_EQ(rules["Hints"][1]["Enabled"], false);
    EXPECT_EQ(rules["Hints"][2]["Enabled"], true);
    EXPECT_EQ(doc["StateData"]["ProfileData"][p.idA]["Avatar"], "1");
    EXPECT_TRUE(doc["StateData"]["ProfileData"][p.idC]["Experience"].is_number_integer());

    // C has an open match with A now: B is next; then nobody is left.
    Json second = Players::Ok(*p.a, "CREATERANDOMMATCH", RandomParams());
    // The same parameters give another opponent now, since the choice skips a player who already
    // shares an open match with A.
    EXPECT_EQ(second["Properties"]["ChallengedID"], p.idB);
    EXPECT_EQ(Players::Refusal(*p.a, "CREATERANDOMMATCH", RandomParams()), "no opponent available");

    // The invited player finds it among the matches offered to him.
    Outcome offered =
        AwaitCall(*p.c, "QueryAvailableMatches",
                  Json{{"MatchTypeKey", "H2HCHALLENGE"},
                       {"Query", "Properties.ChallengedID = :playerId"},
                       {"Params", Json{{"playerId", p.idC}}},
                       {"Sort", Json::array({Json{{"Field", "DateCreated"}, {"Direction", "Desc"}}})}});
    ASSERT_EQ(offered.code, 0);
    // The second match names B, so the filter on the challenged player must leave exactly the
    // first one. The assertion also guards the index on the next line.
    ASSERT_EQ(offered.result["Matches"].size(), 1u);
    EXPECT_EQ(offered.result["Matches"][0]["MatchID"], doc["MatchID"]);
}

// One private match from A to B serves all the cases. The bad parameters come first, then the
// players without the needed part in the match, and last the bad session.
TEST_P(MatchScripts, BadParametersForeignSessionsAndStrangersAreRefused)
{
    Rig rig(GetParam());
    Players p(rig);
    p.Start();
    Json doc = Players::Ok(*p.a, "CREATEPRIVATEMATCH", PrivateParams(p.idB));
    const std::string id = doc["MatchID"];
    EXPECT_EQ(doc["Properties"]["ChallengedID"], p.idB);

    struct Case
    {
        std::string script;
        Json params;
    };
    // A valid upload from which the bad ones are derived, so a refusal can be put down to the one
    // field that was changed.
    Json good = GameState(10, "PLAYING", 3);
    // Copies the valid state, replaces one field and wraps the result as an upload; the valid
    // state itself stays intact for the checks after the loop.
    auto with = [&](const char* key, Json value)
    {
        Json s = good;
        s[key] = std::move(value);
        return Upload(id, s);
    };
    // Leaves 15 of the 16 fields, to show that a missing field is refused and not filled in.
    Json noGrid = good;
    noGrid.erase("grid");
    // The hash case sends 2^53, which is what 2^53 + 1 rounds to as a double, so a comparison in
    // floating point would wrongly accept it. The order matters for the last entry: SAVEGAMESTATE
    // is refused because the uploads before it were all refused and stored nothing.
    const std::vector<Case> refused = {
        {"CREATERANDOMMATCH", Json{{"Hints", Json::array()}, {"Puzzle", PuzzleText()}}},
        {"CREATERANDOMMATCH", Json{{"ELO", "0"}, {"Hints", Json::array()}, {"Puzzle", PuzzleText()}}},
        {"CREATERANDOMMATCH", Json{{"ELO", 0}, {"Hints", Json::array({"Cheat"})}, {"Puzzle", PuzzleText()}}},
        {"CREATERANDOMMATCH", Json{{"ELO", 0}, {"Hints", Json::array()}, {"Puzzle", "{}"}}},
        {"CREATERANDOMMATCH", Json{{"ELO", 0}, {"Hints", Json::array()}, {"Puzzle", PuzzleText(kHash, 0)}}},
        {"CREATERANDOMMATCH",
         Json{{"ELO", 0}, {"Hints", Json::array()}, {"Puzzle", std::string(17 * 1024, ' ')}}},
        {"CREATEPRIVATEMATCH",
         Json{{"ChilliConnectID", p.idA}, {"Hints", Json::array()}, {"Puzzle", PuzzleText()}}},
        {"CREATEPRIVATEMATCH", Json{{"ChilliConnectID", "nobody000000000000000000000000000"},
                                    {"Hints", Json::array()},
                                    {"Puzzle", PuzzleText()}}},
        {"CREATEPRIVATEMATCH",
         Json{{"ChilliConnectID", "../x"}, {"Hints", Json::array()}, {"Puzzle", PuzzleText()}}},
        {"GETMATCH", Json::object()},
        {"GETMATCH", Json{{"MatchID", 7}}},
        {"UPDATEGAMESTATE", Json{{"MatchID", id}}},
        {"UPDATEGAMESTATE", Json{{"MatchID", id}, {"GameState", "[]"}}},
        {"UPDATEGAMESTATE", Upload(id, noGrid)},
        {"UPDATEGAMESTATE", with("grid", Cells(80, 1))},
        {"UPDATEGAMESTATE", with("grid", Cells(81, 10))},
        {"UPDATEGAMESTATE", with("notes", Cells(81, 512))},
        {"UPDATEGAMESTATE", with("timeStamp", "10")},
        {"UPDATEGAMESTATE", with("gameStatus", "DONE")},
        {"UPDATEGAMESTATE", with("puzzleHash", kHash - 1)},
        {"UPDATEMATCHVISUALSTATE", Json{{"MatchID", id}, {"Hidden", "yes"}, {"SeenResults", false}}},
        {"SAVEGAMESTATE", Json{{"MatchID", id}}}, // nothing uploaded yet
    };
    for (const auto& c : refused)
    {
        // Cut to 200 characters because one case carries a puzzle of 17 * 1024 spaces.
        SCOPED_TRACE(c.script + " " + ToJsonText(c.params).substr(0, 200));
        // Only demands some refusal, not its wording; Refusal itself checks that the call was
        // answered with code 0.
        EXPECT_NE(Players::Refusal(*p.a, c.script, c.params), "");
    }

    // C takes no part: the match does not exist for him. B is invited but
    // has not joined: he may read it, not upload.
    EXPECT_EQ(Players::Refusal(*p.c, "GETMATCH", Json{{"MatchID", id}}), "no such match");
    // The state is a valid one, so the refusal can only come from who is asking. The answer is the
    // same as for reading, so a stranger does not learn that the match exists.
    EXPECT_EQ(Players::Refusal(*p.c, "UPDATEGAMESTATE", Upload(id, good)), "no such match");
    EXPECT_EQ(Players::Refusal(*p.c, "SAVEGAMESTATE", Json{{"MatchID", id}}), "no such match");
    EXPECT_EQ(Players::Ok(*p.b, "GETMATCH", Json{{"MatchID", id}})["Match"]["Match"]["MatchID"], id);
    // B gets a different text from C, since he may know of the match and only has to join it
    // first.
    EXPECT_EQ(Players::Refusal(*p.b, "UPDATEGAMESTATE", Upload(id, good)), "only joined players may upload");

    // A foreign (forged) session is no session.
    p.a->SetSessionForTests(std::string(64, 'e'));
    // The bad session fails the call itself with 1002 before any script answer. This stays last
    // because A's client keeps the replaced session.
    EXPECT_EQ(Players::Script(*p.a, "GETMATCH", Json{{"MatchID", id}}).code, 1002);
}

// Two separate rules keep an upload from taking effect: its time is older than the stored one, or
// the player has already finished. In both cases the script still succeeds and answers with the
// current document.
TEST_P(MatchScripts, StaleAndLateUploadsChangeNothingAndTheSaveRowHoldsTheLastOne)
{
    Rig rig(GetParam());
    Players p(rig);
    p.Start();
    Json doc = Players::Ok(*p.a, "CREATEPRIVATEMATCH", PrivateParams(p.idB));
    const std::string id = doc["MatchID"];

    Json later = Players::Ok(*p.a, "UPDATEGAMESTATE", Upload(id, GameState(2000, "PLAYING", 10, 300)));
    EXPECT_EQ(later["StateData"]["PublicData"][p.idA]["Time"], 2000);
    EXPECT_EQ(later["StateData"]["PublicData"][p.idA]["CellsFilled"], 10);
    // An older upload whose reply was overtaken: the document stays.
    Json stale = Players::Ok(*p.a, "UPDATEGAMESTATE", Upload(id, GameState(1500, "PLAYING", 4, 100)));
    // Time 1500 is before the stored 2000, so the 4 filled cells are dropped and the 10 remain.
    EXPECT_EQ(stale["StateData"]["PublicData"][p.idA]["CellsFilled"], 10);
    // The call sends no state; it returns what the last accepted upload stored. Time 2000 and
    // score 300 show that the stale upload left this row alone too.
    Json save = Players::Ok(*p.a, "SAVEGAMESTATE", Json{{"MatchID", id}});
    EXPECT_EQ(save["MatchID"], id);
    EXPECT_EQ(save["SaveGame"]["Time"], 2000);
    EXPECT_EQ(save["SaveGame"]["Score"], 300);
    EXPECT_EQ(save["SaveGame"]["Grid"].size(), 81u);
    EXPECT_EQ(save["SaveGame"]["Notes"][0], 511);
    // Grids never reach the shared document.
    EXPECT_FALSE(later["StateData"]["PublicData"][p.idA].contains("Grid"));

    Players::Ok(*p.a, "UPDATEGAMESTATE", Upload(id, GameState(3000, "FINISHED", 50, 900)));
    // Time 4000 is later than 3000, so the time rule alone would let this through; what stops it
    // is that A has already finished.
    Json after = Players::Ok(*p.a, "UPDATEGAMESTATE", Upload(id, GameState(4000, "PLAYING", 1, 1)));
    EXPECT_EQ(after["StateData"]["PublicData"][p.idA]["GameStatus"], "FINISHED");
    EXPECT_EQ(after["State"], "WAITING") << "B has not finished";

    Json seen = Players::Ok(*p.a, "UPDATEMATCHVISUALSTATE",
                            Json{{"MatchID", id}, {"Hidden", true}, {"SeenResults", false}});
    EXPECT_EQ(seen.size(), 1u) << "only the server time";
    // The flags are read back in a separate call because the reply to setting them does not
    // contain the match. They are kept in A's own entry.
    Json read = Players::Ok(*p.a, "GETMATCH", Json{{"MatchID", id}})["Match"]["Match"];
    EXPECT_EQ(read["StateData"]["PublicData"][p.idA]["IsHidden"], true);
    EXPECT_EQ(read["StateData"]["PublicData"][p.idA]["SeenResult"], false);
}

// Follows a match through its whole life: created waiting, in progress once B joins, and completed
// by the upload of the second player to finish. The results and the credited amounts are checked
// after one more upload.
TEST_P(MatchScripts, BothFinishedCompletesTheMatchWithResultsAndCreditsOnce)
{
    Rig rig(GetParam());
    Players p(rig);
    p.Start();
    Json doc =
        Players::Ok(*p.a, "CREATEPRIVATEMATCH", PrivateParams(p.idB, Json::array({"Help", "AutoNotes"})));
    const std::string id = doc["MatchID"];
    // Joining is a plain call and not a script; without it B's uploads would be refused.
    Outcome joined = AwaitCall(*p.b, "JoinMatch", Json{{"MatchID", id}});
    ASSERT_EQ(joined.code, 0);
    EXPECT_EQ(joined.result["Match"]["State"], "IN_PROGRESS");

    // A finishes with the higher score, 800 against 700, but with one help used; B uses none. The
    // placing must therefore look at helps before score.
    Players::Ok(*p.a, "UPDATEGAMESTATE", Upload(id, GameState(90000, "FINISHED", 50, 800, 1)));
    Json done = Players::Ok(*p.b, "UPDATEGAMESTATE", Upload(id, GameState(80000, "FINISHED", 50, 700, 0)));
    EXPECT_EQ(done["State"], "COMPLETED");
    const Json& results = done["OutcomeData"]["Results"];
    ASSERT_EQ(results.size(), 2u);
    // Fewer helps place B first despite the lower score.
    EXPECT_EQ(results[0]["ChilliConnectID"], p.idB);
    // Places count from 0, so 0 is the winner.
    EXPECT_EQ(results[0]["Place"], 0);
    EXPECT_EQ(results[1]["ChilliConnectID"], p.idA);
    EXPECT_EQ(results[1]["Place"], 1);
    // All 50 empty cells are filled: 50 / 50 = 1.0, and 50 - 50 leaves 0 remaining.
    EXPECT_EQ(results[1]["Completion"], 1.0);
    EXPECT_EQ(results[1]["CellsRemaining"], 0);
    EXPECT_EQ(results[1]["HelpUsed"], 1);

    // Another upload after the end changes nothing and credits nothing more.
    Players::Ok(*p.b, "UPDATEGAMESTATE", Upload(id, GameState(99000, "FINISHED", 50, 999, 0)));
    // The stored players are read straight from the database, since the match document does not
    // show what was credited.
    rig.core().Transact(false,
                        [&](Sql::Database& db, std::int64_t)
                        {
                            auto a = PlayerStore::Get(db, p.idA);
                            auto b = PlayerStore::Get(db, p.idB);
                            // A receives the reward of 50 alone, B the 50 and the 100 for winning.
                            // A second crediting through the extra upload would push B past 150.
                            EXPECT_EQ((*a)["Data"]["Experience"], 50);
                            EXPECT_EQ((*b)["Data"]["Experience"], 150);
                            EXPECT_EQ((*b)["Data"]["WinStreak"], 1);
                            EXPECT_EQ((*a)["Data"]["WinStreak"], 0);
                            // Difficulty 2; hints Help + AutoNotes: configuration 1.
                            EXPECT_EQ((*b)["H2HStats"]["Played"], Json::array({0, 0, 1, 0, 0}));
                            EXPECT_EQ((*b)["H2HStats"]["Finished"], Json::array({0, 0, 1, 0, 0}));
                            // The first index is the hint configuration, the second the
                            // difficulty. The late upload with score 999 must not replace 700.
                            EXPECT_EQ((*b)["H2HStats"]["BestScore"][1][2], 700);
                            EXPECT_EQ((*b)["H2HStats"]["BestTime"][1][2], 80000);
                            // A played under the same hints as B, so row 0, which belongs to
                            // another configuration, stays at 0.
                            EXPECT_EQ((*a)["H2HStats"]["BestScore"][0][2], 0);
                        });
}

// Equal helps and equal scores make a tie even though the times differ, 5000 against 6000: time
// does not separate the players.
TEST_P(MatchScripts, TiesShareThePlaceAndEachGetsTheRewardAgain)
{
    Rig rig(GetParam());
    Players p(rig);
    p.Start();
    const std::string id = Players::Ok(*p.a, "CREATEPRIVATEMATCH", PrivateParams(p.idB))["MatchID"];
    ASSERT_EQ(AwaitCall(*p.b, "JoinMatch", Json{{"MatchID", id}}).code, 0);
    Players::Ok(*p.a, "UPDATEGAMESTATE", Upload(id, GameState(5000, "FINISHED", 50, 500)));
    Json done = Players::Ok(*p.b, "UPDATEGAMESTATE", Upload(id, GameState(6000, "FINISHED", 50, 500)));
    ASSERT_EQ(done["State"], "COMPLETED");
    // Both entries have place 0; there is no place 1 when the first place is shared.
    EXPECT_EQ(done["OutcomeData"]["Results"][0]["Place"], 0);
    EXPECT_EQ(done["OutcomeData"]["Results"][1]["Place"], 0);
    rig.core().Transact(false,
                        [&](Sql::Database& db, std::int64_t)
                        {
                            // 50 for taking part plus another 50 for the tie; the win reward of
                            // 100 goes to neither.
                            EXPECT_EQ((*PlayerStore::Get(db, p.idA))["Data"]["Experience"], 100);
                            EXPECT_EQ((*PlayerStore::Get(db, p.idB))["Data"]["Experience"], 100);
                        });
}

// Only A plays; B neither joins nor uploads. The tick must close the match after its 72 hours,
// still list both players in the results and credit A as the winner.
TEST_P(MatchScripts, AnExpiredMatchTimesOutOnTheTickWithTheEntriesPresent)
{
    Rig rig(GetParam());
    Players p(rig);
    p.Start();
    const std::string id = Players::Ok(*p.a, "CREATEPRIVATEMATCH", PrivateParams(p.idB))["MatchID"];
    Players::Ok(*p.a, "UPDATEGAMESTATE", Upload(id, GameState(5000, "FINISHED", 50, 500)));

    // The match was made at offset 2000, so this is one second short of its 72 hours and the tick
    // must leave it open.
    rig.core().clock().SetOffsetMs(2000 + std::int64_t{72} * 3600 * 1000 - 1000);
    rig.core().Tick();
    EXPECT_EQ(Players::Ok(*p.a, "GETMATCH", Json{{"MatchID", id}})["Match"]["Match"]["State"], "WAITING");
    // An hour past the expiry, well clear of the boundary.
    rig.core().clock().SetOffsetMs(2000 + std::int64_t{73} * 3600 * 1000);
    rig.core().Tick();
    Json match = Players::Ok(*p.a, "GETMATCH", Json{{"MatchID", id}})["Match"]["Match"];
    EXPECT_EQ(match["State"], "TIMEOUT");
    const Json& results = match["OutcomeData"]["Results"];
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["ChilliConnectID"], p.idA);
    // B has no upload, yet he is listed, with a completion of 0.0.
    EXPECT_EQ(results[1]["Completion"], 0.0);
    // A further tick after the match has closed must not credit A again.
    rig.core().Tick();
    rig.core().Transact(false,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            // 50 + 100 = 150, the full winner's amount, although there was no
                            // opponent's result to beat.
                            EXPECT_EQ((*PlayerStore::Get(db, p.idA))["Data"]["Experience"], 150);
                            EXPECT_EQ(ExpireMatches(db, now, H2HRules{}), 0) << "closed once";
                        });
}

// Fills A's list of open matches up to the limit directly in the store, since making them through
// the scripts would need that many opponents.
TEST_P(MatchScripts, TwentyOpenMatchesRefuseAnother)
{
    Rig rig(GetParam());
    Players p(rig);
    p.Start();
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            for (int i = 0; i < kMaxOpenMatches; ++i)
                            {
                                MatchStore::NewMatch m;
                                m.type = "H2HCHALLENGE";
                                // Alternates the two open states, so the limit is reached only if
                                // waiting and running matches are counted together.
                                m.state = i % 2 ? "IN_PROGRESS" : "WAITING";
                                m.joined = {p.idA};
                                MatchStore::Create(db, m, now);
                            }
                        });
    Json params = PrivateParams(p.idB);
    // The same parameters succeed at the end of the test, which shows that the refusal comes from
    // the limit and not from the request.
    EXPECT_EQ(Players::Refusal(*p.a, "CREATEPRIVATEMATCH", params), "too many open matches");
    EXPECT_EQ(Players::Refusal(*p.a, "CREATERANDOMMATCH", RandomParams()), "too many open matches");
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t)
                        {
                            // Even loop indexes made waiting matches, so the list is not empty and
                            // front() is valid. Completing a single one brings the count just
                            // below the limit.
                            auto ids = MatchStore::ListForPlayer(db, p.idA, {"WAITING"});
                            MatchStore::SetState(db, ids.front(), "COMPLETED");
                        });
    EXPECT_EQ(Players::Refusal(*p.a, "CREATEPRIVATEMATCH", params), "");
}

// Runs each test once per transport, so both have to give the same answers.
INSTANTIATE_TEST_SUITE_P(backend, MatchScripts, ::testing::Values(Transport::InProcess, Transport::Http),
                         TransportName);

} // namespace
} // namespace Platform::Backend::Testing
