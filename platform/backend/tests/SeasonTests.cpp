// The daily challenges and championships on both transports (and, in the
// PostgreSQL executable, on that store): the contract of the four scripts,
// dailies once a day with one claim each, and a round from its first entry
// through its bots to its end, the boards and the season roll-over.

#include <atomic>
#include <limits>

#include "BackendTestKit.h"
#include "platform/backend/SeasonRules.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/backend/Stores.h"

namespace Platform::Backend::Testing
{
namespace
{

constexpr std::int64_t kMinuteMs = 60 * 1000;

// The packaged rules, as a server core reads them.
const SeasonRules& Packaged()
{
    // Built on the first call and kept for the whole run, so a test may hold references into the
    // rules.
    static const SeasonRules s_Rules = []
    {
        ServerCore core(ServerCore::Options{});
        return SeasonRules::From(core.rules());
    }();
    return s_Rules;
}
constexpr std::int64_t kSeason = 180;

// Three days into a season: championships are open.
std::int64_t MidSeason()
{
    // Three and a half days after the start, well away from the closed stretches at either end of
    // the season that the first test probes.
    return SeasonWork::SeasonStartMs(kSeason) + 3 * SeasonWork::kDayMs + 12 * 3600 * 1000;
}

std::string Puzzle()
{
    // Sent as text inside the parameters, not as nested JSON. The round test expects the same text
    // back unchanged.
    return R"({"Id":7,"Difficulty":1,"Grid":"0"})";
}

Json Script(Client& client, const std::string& key, const Json& params)
{
    // A script's own refusal still arrives with code 0 and Success false. A code other than 0
    // means the call itself failed, which no caller of this helper expects.
    Outcome o = AwaitCall(client, "RunScript", Json{{"Key", key}, {"Params", params}});
    EXPECT_EQ(o.code, 0) << key << ": " << o.error.description;
    return o.result;
}

Json Response(Client& client, const std::string& key, const Json& params)
{
    Json reply = Script(client, key, params);
    EXPECT_EQ(reply["Success"], true) << key << ": " << JsonGetString(reply, "Error");
    // A reply without a Response gives an empty object, so the caller's checks on it fail one by
    // one after the failure recorded above.
    return reply.value("Response", Json::object());
}

std::string Refusal(Client& client, const std::string& key, const Json& params)
{
    Json reply = Script(client, key, params);
    // Returns the error text, so a caller can compare the exact wording or merely check that there
    // is one.
    EXPECT_EQ(reply["Success"], false) << key << " was not refused";
    return JsonGetString(reply, "Error");
}

Json EnterParams(int id)
{
    // Only the id is meant to count. The type and the 1000 seats are made up, so a server that
    // trusted them would show it in the round's rules. RulesJson is JSON text inside a string,
    // hence the extra ToJsonText.
    return Json{{"RulesJson", ToJsonText(Json{{"Id", id}, {"Type", "FORGED"}, {"MaxPlayers", 1000}})},
                {"Puzzle", Puzzle()},
                {"Version", 2}};
}

// The server's clock, moved by hand.
struct ServerTime
{
    ServerTime(Rig& rig, std::int64_t startMs) : now(startMs), m_Rig(rig)
    {
        // The clock source keeps the address of this object. That is why copying is deleted below
        // and why the destructor takes the source away before `now` is gone; declare a ServerTime
        // after its Rig so that it is destroyed first.
        rig.core().clock().SetSource([this] { return now.load(); });
    }
    ~ServerTime() { m_Rig.core().clock().SetSource(nullptr); }
    ServerTime(const ServerTime&) = delete;
    ServerTime& operator=(const ServerTime&) = delete;
    // Tests assign to it directly. It is atomic because the server may read it from another
    // thread.
    std::atomic<std::int64_t> now;

  private:
    Rig& m_Rig;
};

// A player's finished game in a round, as the game-state upload leaves it.
void Finish(Rig& rig, const std::string& matchId, const std::string& playerId, std::int64_t score)
{
    rig.core().Transact(
        true,
        [&](Sql::Database& db, std::int64_t now)
        {
            // Writes the player's entry straight into the match instead of running the upload
            // script, so a test can choose the score freely. Any entry the player already had in
            // the round is replaced.
            SeasonWork::RewriteStateData(
                db, matchId, now,
                [&](Json& data)
                {
                    // The numbers agree with each other: a start 300000 ms before the server's
                    // present time, an end at that time and a Time of 300000, which is a game of
                    // five minutes.
                    data["PublicData"][playerId] = Json{
                        {"GameStatus", "FINISHED"},  {"Time", 300000}, {"Score", score},   {"HelpUsed", 0},
                        {"StartDate", now - 300000}, {"EndDate", now}, {"CellsFilled", 81}};
                });
        });
}

Json Document(Rig& rig, const std::string& playerId)
{
    Json doc;
    // The result of Get is dereferenced without a check, so the player must already have logged in
    // on this rig.
    rig.core().Transact(false,
                        [&](Sql::Database& db, std::int64_t) { doc = *PlayerStore::Get(db, playerId); });
    return doc;
}

// The fixture holds nothing. It only carries the transport parameter, so each test below runs once
// in process and once over HTTP with a rig of its own.
class SeasonTest : public ::testing::TestWithParam<Transport>
{
};

TEST_P(SeasonTest, TheFourScriptsAnswerTheirKeysAndRefuseBadParameters)
{
    Rig rig(GetParam());
    ServerTime time(rig, MidSeason());
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-aaaa-0001");

    // One script call that must succeed. Each parameter in `required` is first left out and then
    // given the wrong type; `keys` lists the reply's keys in the order KeysOf returns them.
    struct Row
    {
        std::string key;
        Json params;
        std::vector<std::string> required;
        std::vector<std::string> keys;
    };
    // Fetched before the table is built, because the claim row needs the id of a daily that
    // exists.
    Json dailies = Response(*a, "GETDAILYCHALLENGES", Json::object());
    ASSERT_EQ(dailies["Matches"].size(), 4u);
    const std::string daily = dailies["Matches"][0]["MatchID"];
    const std::vector<Row> rows = {
        {"GETDAILYCHALLENGES", Json::object(), {}, {"ExpiryDate", "Matches", "Claimed", "ServerTime"}},
        {"CLAIMDAILYCHALLENGEREWARD",
         Json{{"MatchID", daily}},
         {"MatchID"},
         {"Outcome", "Score", "ServerTime"}},
        {"GETCHAMPIONSHIPRULES",
         Json{{"Version", 2}},
         {"Version"},
         {"Season", "Rules", "ExpiryDate", "ServerTime"}},
        {"CREATEORFINDCHAMPIONSHIP",
         EnterParams(3),
         {"RulesJson", "Puzzle", "Version"},
         {"Match", "ServerTime"}},
    };
    // All rows run as the same player, and their effects stay. The last one leaves the player in a
    // round of championship 3, which the limit on open matches below counts on.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        for (const auto& key : row.required)
        {
            Json missing = row.params;
            missing.erase(key);
            EXPECT_FALSE(Refusal(*a, row.key, missing).empty()) << "without " << key;
            Json mistyped = row.params;
            // A string parameter becomes the number 12345 and any other becomes the string "text",
            // so Version 2 is sent as "text".
            mistyped[key] = row.params[key].is_string() ? Json(12345) : Json("text");
            EXPECT_FALSE(Refusal(*a, row.key, mistyped).empty()) << "mistyped " << key;
        }
        // The good call comes after the bad ones, which also shows that the refusals did not use
        // up the claim.
        EXPECT_EQ(KeysOf(Response(*a, row.key, row.params)), row.keys);
    }

    // The rules reply: the season's dates and counter, eight rules.
    Json rules = Response(*a, "GETCHAMPIONSHIPRULES", Json{{"Version", 2}});
    EXPECT_EQ(rules["Season"]["CounterData"]["Counter"], kSeason);
    EXPECT_EQ(rules["Season"]["DatesData"]["StartDate"],
              ServerClock::IsoUtc(SeasonWork::SeasonStartMs(kSeason)));
    // The expiry is a number of milliseconds, while the season's StartDate above is an ISO date in
    // text.
    EXPECT_EQ(rules["ExpiryDate"], SeasonWork::SeasonStartMs(kSeason + 1));
    ASSERT_EQ(rules["Rules"].size(), 8u);
    EXPECT_EQ(rules["Rules"][7]["Type"], "DARK_BLUE");
    // In this reply Difficulty holds the list of choices itself. A round's rules carry -1 there
    // and put the list under DifficultyOptions, as the round test checks.
    EXPECT_TRUE(rules["Rules"][1]["Difficulty"].is_array());

    // A forged id, a puzzle that is not JSON, the closed season, a full
    // list of open matches.
    EXPECT_EQ(Refusal(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(9)),
              "parameter RulesJson names no championship");
    Json badPuzzle = EnterParams(2);
    badPuzzle["Puzzle"] = "not json";
    EXPECT_FALSE(Refusal(*a, "CREATEORFINDCHAMPIONSHIP", badPuzzle).empty());
    // Both times lie inside season 180, ten minutes after its start and ninety minutes before its
    // end. Entry is refused at either, so the open time is shorter than the season on both sides.
    for (std::int64_t at : {SeasonWork::SeasonStartMs(kSeason) + 10 * kMinuteMs,
                            SeasonWork::SeasonStartMs(kSeason + 1) - 90 * kMinuteMs})
    {
        time.now = at;
        EXPECT_EQ(Refusal(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(2)), "the season is closed");
    }
    // Back to an open time. Otherwise the calls below would be refused for the closed season and
    // not for the number of matches.
    time.now = MidSeason();
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t now)
                        {
                            // 19 head-to-head matches and the round entered through the table make
                            // 20, which is the limit named in the refusal below.
                            for (int i = 0; i < 19; ++i)
                            {
                                MatchStore::NewMatch m;
                                m.type = "H2HCHALLENGE";
                                m.state = "IN_PROGRESS";
                                m.stateData = {{"PublicData", Json::object()}};
                                m.joined = {idA};
                                MatchStore::Create(db, m, now);
                            }
                        });
    // 19 matches and the round of championship 3: its own round still
    // comes back, a new championship is refused.
    EXPECT_TRUE(Response(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(3))["Match"].is_object());
    EXPECT_EQ(Refusal(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(4)), "the player has 20 open matches");
}

TEST_P(SeasonTest, DailiesAreMadeOnceADayAndEachIsClaimedOnce)
{
    Rig rig(GetParam());
    // Integer division gives the number of whole days since the clock's zero. The day begins at
    // that number times kDayMs, and the test starts one hour into it.
    std::int64_t day = MidSeason() / SeasonWork::kDayMs;
    ServerTime time(rig, day * SeasonWork::kDayMs + 3600 * 1000);
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    std::string idA = Login(*a, "device-aaaa-0001");
    Login(*b, "device-bbbb-0002");

    Json first = Response(*a, "GETDAILYCHALLENGES", Json::object());
    Json again = Response(*b, "GETDAILYCHALLENGES", Json::object());
    EXPECT_EQ(first["ExpiryDate"], (day + 1) * SeasonWork::kDayMs);
    ASSERT_EQ(first["Matches"].size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const Json& match = first["Matches"][i];
        // B asked second and must get the ids that A got, in the same order.
        EXPECT_EQ(match["MatchID"], again["Matches"][i]["MatchID"]);
        EXPECT_EQ(match["MatchTypeKey"], "DAILYCHALLENGE");
        EXPECT_EQ(match["State"], "IN_PROGRESS");
        EXPECT_FALSE(match["StateData"].contains("Puzzle"));
        EXPECT_EQ(match["StateData"]["DateEnded"], 0);
        // Each of the four places has eight rules of its own and the day picks one. With day % 8
        // equal to 3, the ids are 3, 11, 19 and 27, sent as text.
        EXPECT_EQ(match["StateData"]["Rules"]["Id"], std::to_string(8 * i + day % 8));
    }
    EXPECT_EQ(first["Claimed"], Json::array());

    // The second daily, with A's multiplier 2 for it: reward x 3, once.
    rig.core().Transact(true,
                        [&](Sql::Database& db, std::int64_t)
                        {
                            Json doc = *PlayerStore::Get(db, idA);
                            // The multiplier comes on top of the plain reward: 2 for the second
                            // place pays 1 + 2 = 3 times, so a reward of 50 would give 150. The
                            // zeros leave the other places at the plain reward.
                            doc["LandoraBoard"]["DailyMultipliers"] = Json::array({0, 2, 0, 0});
                            PlayerStore::PutDocument(db, idA, doc);
                        });
    const std::string second = first["Matches"][1]["MatchID"];
    std::int64_t reward = first["Matches"][1]["StateData"]["Rules"]["Reward"];
    Json claim = Response(*a, "CLAIMDAILYCHALLENGEREWARD", Json{{"MatchID", second}});
    EXPECT_EQ(claim["Outcome"], "Success");
    EXPECT_EQ(claim["Score"], reward * 3);
    Json doc = Document(rig, idA);
    // The player is new and had no experience, so the total equals this one claim.
    EXPECT_EQ(doc["Data"]["Experience"], reward * 3);
    EXPECT_EQ(doc["DailyChallengeStats"]["Finished"][1], 1);
    // A repeated claim is not a refusal: the script succeeds, names the outcome and pays 0.
    // Response would record a failure if Success were false.
    Json repeat = Response(*a, "CLAIMDAILYCHALLENGEREWARD", Json{{"MatchID", second}});
    EXPECT_EQ(repeat["Outcome"], "AlreadyClaimed");
    EXPECT_EQ(repeat["Score"], 0);
    EXPECT_EQ(Response(*a, "GETDAILYCHALLENGES", Json::object())["Claimed"], Json::array({second}));
    // An id that matches nothing gets the same outcome as a daily whose day is over.
    EXPECT_EQ(Response(*a, "CLAIMDAILYCHALLENGEREWARD", Json{{"MatchID", "no-such-match"}})["Outcome"],
              "Expired");

    // The next day: new dailies, yesterday's end and can no longer be claimed.
    time.now = (day + 1) * SeasonWork::kDayMs + 60 * 1000;
    Json next = Response(*b, "GETDAILYCHALLENGES", Json::object());
    ASSERT_EQ(next["Matches"].size(), 4u);
    EXPECT_NE(next["Matches"][0]["MatchID"], first["Matches"][0]["MatchID"]);
    EXPECT_EQ(next["Claimed"], Json::array());
    const std::string old = first["Matches"][0]["MatchID"];
    Outcome ended = AwaitCall(*b, "GetMatch", Json{{"MatchID", old}});
    // The end is the day boundary itself, not the moment of the request that came a minute later.
    EXPECT_EQ(ended.result["Match"]["StateData"]["DateEnded"], (day + 1) * SeasonWork::kDayMs);
    EXPECT_EQ(Response(*b, "CLAIMDAILYCHALLENGEREWARD", Json{{"MatchID", old}})["Outcome"], "Expired");
}

TEST_P(SeasonTest, ARoundFillsWithBotsEndsWithPlacesAndPointsAndTheSeasonRollsOver)
{
    Rig rig(GetParam());
    ServerTime time(rig, MidSeason());
    auto a = rig.NewClient();
    auto b = rig.NewClient();
    std::string idA = Login(*a, "device-aaaa-0001");
    std::string idB = Login(*b, "device-bbbb-0002");
    // The reference points into the static rules of Packaged, so it stays good for the whole test.
    // at() throws if there is no championship 7.
    const auto& rules = Packaged().championships.at(7);

    Json round = Response(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(7))["Match"];
    const std::string id = round["MatchID"];
    EXPECT_EQ(round["MatchTypeKey"], "CHAMPIONSHIPCHALLENGE");
    // A reference into `round`, used again much further down for the end date. Do not assign to
    // `round` in between.
    const Json& pd = round["StateData"]["PublicData"];
    EXPECT_EQ(pd["Challenger"], idA);
    EXPECT_EQ(pd["Puzzle"], Puzzle());
    // The end is fixed when the round is made: the entry window plus the full time limit. Someone
    // who enters at the last moment still has the whole time limit to play.
    EXPECT_EQ(pd["EndDate"], MidSeason() + rules.entryTimeMs + rules.timeLimitMs);
    EXPECT_EQ(pd["Rules"]["MaxPlayers"], rules.maxPlayers) << "the server's rules, not the sent ones";
    EXPECT_EQ(pd["Rules"]["Difficulty"], -1);
    EXPECT_EQ(pd["Rules"]["DifficultyOptions"], Json(rules.options));
    // The same player again gets the same round; B takes a seat in it.
    EXPECT_EQ(Response(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(7))["Match"]["MatchID"], id);
    // A minute into the entry window, so B joins the open round instead of starting another.
    time.now += kMinuteMs;
    Json joined = Response(*b, "CREATEORFINDCHAMPIONSHIP", EnterParams(7))["Match"];
    EXPECT_EQ(joined["MatchID"], id);
    EXPECT_EQ(joined["Players"].size(), 2u);
    EXPECT_TRUE(joined["StateData"]["ProfileData"].contains(idB));

    // The entry window closes: bots take the other seats, the same ones for
    // the same round.
    time.now = MidSeason() + rules.entryTimeMs;
    // The clock stands exactly at the end of the window, which already counts as closed: this tick
    // must fill the round.
    rig.core().Tick();
    Json filled = AwaitCall(*a, "GetMatch", Json{{"MatchID", id}}).result["Match"];
    const Json& bots = filled["StateData"]["PublicData"]["Bots"];
    // A and B hold two seats and bots take all the others, so a round that has closed its entry is
    // always full.
    ASSERT_EQ(bots.size(), static_cast<std::size_t>(rules.maxPlayers - 2));
    std::int64_t lastBotEnd = 0;
    for (const auto& bot : bots)
    {
        const std::string botId = bot["id"];
        EXPECT_EQ(botId.size(), 16u);
        // With the total length of 16 checked above, the prefix leaves 12 characters that tell one
        // bot from another.
        EXPECT_EQ(botId.rfind("bot-", 0), 0u);
        EXPECT_FALSE(JsonGetString(bot, "name").empty());
        const Json& entry = filled["StateData"]["PublicData"][botId];
        EXPECT_EQ(entry["GameStatus"], "FINISHED");
        // A bot's end date may lie in the future although its status is already FINISHED, but
        // never after the end of the round.
        EXPECT_LE(entry["EndDate"].get<std::int64_t>(), pd["EndDate"].get<std::int64_t>());
        lastBotEnd = std::max(lastBotEnd, entry["EndDate"].get<std::int64_t>());
    }
    // A seat is no longer offered once the window closed.
    auto c = rig.NewClient();
    std::string idC = Login(*c, "device-cccc-0003");
    // C is therefore alone in a new round with free seats, which A enters later in this test.
    EXPECT_NE(Response(*c, "CREATEORFINDCHAMPIONSHIP", EnterParams(7))["Match"]["MatchID"], id);

    // A and B finish with the two best scores; the round completes once the
    // last bot's end date passed.
    Finish(rig, id, idA, 99999);
    Finish(rig, id, idB, 99998);
    // Bots may have finished inside the entry window already; the round is
    // due at the last bot's end, and a second later at the earliest (a
    // tick runs once a server second).
    const std::int64_t due = std::max(lastBotEnd, time.now.load() + 1000);
    // One second early the round must still be open, although both players have finished.
    time.now = due - 1000;
    rig.core().Tick();
    EXPECT_EQ(AwaitCall(*a, "GetMatch", Json{{"MatchID", id}}).result["Match"]["State"], "IN_PROGRESS");
    time.now = due;
    rig.core().Tick();
    Json done = AwaitCall(*a, "GetMatch", Json{{"MatchID", id}}).result["Match"];
    EXPECT_EQ(done["State"], "COMPLETED");
    const Json& results = done["OutcomeData"]["Results"];
    ASSERT_EQ(results.size(), static_cast<std::size_t>(rules.maxPlayers));
    EXPECT_EQ(results[0]["ChilliConnectID"], idA);
    EXPECT_EQ(results[0]["Place"], 0) << "places count from 0, as in a head-to-head match";
    // Place counts from 0 here, but PointsFor counts from 1, as BestPlace does below. The winner
    // has Place 0, PointsFor(1) and BestPlace 1.
    EXPECT_EQ(results[0]["RoundPoints"], Packaged().PointsFor(1));
    EXPECT_EQ(results[1]["ChilliConnectID"], idB);
    EXPECT_EQ(results[1]["RoundPoints"], Packaged().PointsFor(2));
    Json docA = Document(rig, idA);
    EXPECT_EQ(docA["Data"]["Experience"], rules.reward);
    // These lists are indexed by championship id, so championship 7 is at position 7.
    EXPECT_EQ(docA["ChampionshipStats"]["Played"][7], 1);
    EXPECT_EQ(docA["ChampionshipStats"]["Finished"][7], 1);
    EXPECT_EQ(docA["ChampionshipStats"]["BestPlace"][7], 1);

    // The boards: partition without "_", points on the season and all-time.
    Json page =
        AwaitCall(*b, "GetScores",
                  Json{{"LeaderboardKey", "SEASON_LEADERBOARD"}, {"Partition", "DARKBLUE"}, {"Page", 1}})
            .result;
    // Only A and B are on the board. Bots have places in the round but no scores here.
    ASSERT_EQ(page["Scores"].size(), 2u);
    EXPECT_EQ(page["Scores"][0]["ChilliConnectID"], idA);
    EXPECT_EQ(page["Scores"][0]["Score"], Packaged().PointsFor(1));
    // The level is worked out from the experience, which for A is exactly this round's reward.
    EXPECT_EQ(page["Scores"][0]["Data"]["PlayerLevel"], PlayerLevelOf(rules.reward));
    Json allTime = AwaitCall(*b, "GetPlayerScore",
                             Json{{"LeaderboardKey", "ALL_TIME_LEADERBOARD"}, {"Partition", "DARKBLUE"}})
                       .result;
    EXPECT_EQ(allTime["Score"]["Score"], Packaged().PointsFor(2));

    // A enters again and takes the seat left in C's round; A finishes, C
    // does not: at its expiry the round times out, A first, and A's points
    // add up on the season's board.
    time.now = due + kMinuteMs;
    const std::string second = Response(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(7))["Match"]["MatchID"];
    EXPECT_NE(second, id);
    Finish(rig, second, idA, 99997);

    // The season's end: the roll-over gives A and B their results once.
    time.now = SeasonWork::SeasonStartMs(kSeason + 1) + kMinuteMs;
    // The tick has both a round past its end and a finished season to deal with. The clock moves a
    // full second before the next tick because a second tick in the same server second would do
    // nothing.
    rig.core().Tick();
    time.now += 1000;
    rig.core().Tick();
    Json timedOut = AwaitCall(*c, "GetMatch", Json{{"MatchID", second}}).result["Match"];
    EXPECT_EQ(timedOut["State"], "TIMEOUT");
    EXPECT_EQ(timedOut["OutcomeData"]["Results"][0]["ChilliConnectID"], idA);
    // Two first places in the same season, one in the full round and one in C's round that timed
    // out.
    const int points = 2 * Packaged().PointsFor(1);
    const auto tier = Packaged().TierFor(1);
    Json rolled = Document(rig, idA);
    // The order is season, place, points, badge and reward. The History entry below is the same
    // without the reward.
    EXPECT_EQ(rolled["Data"]["SeasonEndResults"]["DARK_BLUE"],
              Json::array({kSeason, 1, points, tier.badge, tier.reward}));
    // The reward of each of the two rounds plus the reward of the season's tier, which is paid by
    // the roll-over.
    EXPECT_EQ(rolled["Data"]["Experience"], 2 * rules.reward + tier.reward);
    EXPECT_EQ(rolled["ChampionshipStats"]["History"]["DARK_BLUE"],
              Json::array({Json::array({kSeason, 1, points, tier.badge})}));
    // Badges are indexed by the badge number, and each entry lists the seasons in which it was
    // won.
    EXPECT_EQ(rolled["ChampionshipStats"]["Badges"][tier.badge], Json::array({kSeason}));
    EXPECT_EQ(rolled["ChampionshipStats"]["Played"][7], 2);
    EXPECT_EQ(Document(rig, idB)["Data"]["SeasonEndResults"]["DARK_BLUE"][1], 2);
    // C entered a round but never finished it, so there is no season result for C on this board.
    EXPECT_FALSE(Document(rig, idC)["Data"]["SeasonEndResults"].contains("DARK_BLUE"));
    time.now += 1000;
    rig.core().Tick();
    // A third tick a second later must not pay the tier's reward again.
    EXPECT_EQ(Document(rig, idA)["Data"]["Experience"], rolled["Data"]["Experience"]) << "rolled over once";
}

TEST_P(SeasonTest, APlayerUploadsTheGameOfARoundWhichStaysOpenUntilItsEnd)
{
    Rig rig(GetParam());
    ServerTime time(rig, MidSeason());
    auto a = rig.NewClient();
    std::string idA = Login(*a, "device-aaaa-0001");
    Json round = Response(*a, "CREATEORFINDCHAMPIONSHIP", EnterParams(7))["Match"];
    const std::string id = round["MatchID"];

    // The round's only player finishes: the upload is taken, and the round
    // does not close on it (its entry window and bots are still to come).
    Json state = Json{{"timeStamp", 5},         {"gameStatus", "FINISHED"},
                      {"cellsFilled", 40},      {"grid", Json::array()},
                      {"notes", Json::array()}, {"gameHints", Json::array()},
                      {"score", 4000},          {"helpUsed", 0},
                      {"resetUsed", 0},         {"puzzleHash", 0},
                      {"issuedByUser", true},   {"startDate", 1000},
                      {"endDate", 2000},        {"undoCount", 0}};
    // Grid and notes need 81 entries each, one per cell. The first letter of the key tells them
    // apart: grid is filled with 5 and notes with 0.
    for (const char* key : {"grid", "notes"})
        for (int i = 0; i < 81; ++i)
            state[key].push_back(key[0] == 'g' ? 5 : 0);
    Outcome upload = AwaitCall(*a, "RunScript",
                               Json{{"Key", "UPDATEGAMESTATE"},
                                    {"Params", Json{{"MatchID", id}, {"GameState", ToJsonText(state)}}}});
    EXPECT_EQ(upload.code, 0) << upload.error.description;
    Json after = AwaitCall(*a, "GetMatch", Json{{"MatchID", id}}).result["Match"];
    // In this round the only player being done must not end the match, since others may still take
    // a seat.
    EXPECT_EQ(after["State"], "IN_PROGRESS");
    EXPECT_EQ(after["StateData"]["PublicData"][idA]["GameStatus"], "FINISHED");
    EXPECT_EQ(after["StateData"]["PublicData"][idA]["Score"], 4000);
}

INSTANTIATE_TEST_SUITE_P(Transports, SeasonTest, ::testing::Values(Transport::InProcess, Transport::Http),
                         TransportName);

TEST(SeasonRules, ThePackagedRulesAndTheLevelCurve)
{
    const SeasonRules& rules = Packaged();
    ASSERT_TRUE(rules.IsUsable());
    EXPECT_EQ(rules.championships[1].partition, "LIGHTBLUE");
    // Places count from 1, so 0 is no place at all, and 1000 lies beyond the places that earn
    // points. Both give 0 instead of reading outside the table.
    EXPECT_EQ(rules.PointsFor(0), 0);
    EXPECT_EQ(rules.PointsFor(1000), 0);
    // 0 -> 1, 39 -> 1, 40 -> 2, 110 -> 3, 197 -> 3; level 100 starts at 19,555.
    for (auto [experience, level] : std::vector<std::pair<std::int64_t, int>>{
             {-5, 1}, {0, 1}, {39, 1}, {40, 2}, {110, 3}, {197, 3}, {19554, 99}, {19555, 100}})
        EXPECT_EQ(PlayerLevelOf(experience), level) << experience;
    // The largest possible experience must still give a bounded level, without overflow and
    // without an endless climb up the curve.
    EXPECT_LT(PlayerLevelOf(std::numeric_limits<std::int64_t>::max()), 100001);

    SeasonRules parsed;
    std::string why;
    // Parse must refuse an empty list and say why in `why`, not hand back rules with missing
    // dailies.
    Json broken = Json{{"Daily", Json::array()}};
    EXPECT_FALSE(SeasonRules::Parse(broken, parsed, why));
    EXPECT_EQ(why, "Daily must hold four rules");
}

} // namespace
} // namespace Platform::Backend::Testing
