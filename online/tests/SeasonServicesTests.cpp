// The daily challenges, championship rules and season window, leaderboard
// reads, nudges and the board configuration, against a server core on a
// temporary SQLite file with a device-logged-in facade, on the manual
// clock; a second player is a raw backend client.

#include "online/CatalogSystem.h"
#include "online/ChampionshipSeason.h"
#include "online/ChilliConnectHelper.h"
#include "online/ChilliConnectService.h"
#include "online/DailyChallenges.h"
#include "online/IOnlineHost.h"
#include "online/LeaderboardRequests.h"
#include "online/PushNotificationSystem.h"

#include "data/Challenge.h"
#include "foundation/EventManager.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/backend/ServerCore.h"
#include "platform/backend/Stores.h"
#include "platform/services/Clock.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "testing/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace Sudoku;
using Platform::DateTime;
using Platform::Json;
namespace Backend = Platform::Backend;

namespace
{

// SetUp puts this one value into both the backend.gameToken setting and the server core's options,
// so the client and server sides hold the same token.
constexpr const char* kToken = "TestGameToken0123456789abcdefABCD";

// Reports consent and a connection at all times, answers a link prompt with false without running
// either action, and gives null for the progression and reward systems.
class TestHost final : public IOnlineHost
{
  public:
    bool HasUserConsent() const override { return true; }
    bool IsConnected() const override { return true; }
    void ShowLostConnection() override {}
    bool ShowLinkPrompt(const std::string&, Action, Action) override { return false; }
    IProgressionSystem* Progression() const override { return nullptr; }
    IRewardSystem* Rewards() const override { return nullptr; }
};

// The result of FromCivil is dereferenced unchecked, so pass real calendar dates. Seconds and
// milliseconds are zero, which lets the tests compare the results exactly.
DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *DateTime::FromCivil(year, month, day, hour, minute, 0, 0, Platform::DateKind::Utc);
}

// Stands in for the match system's parser: the id, the write lock and
// whether the document holds a puzzle.
ChallengePtr ParseForTest(const Json& match)
{
    // Instant saving goes off before the other setters run, so filling in the challenge cannot
    // trigger it.
    auto challenge = std::make_shared<Challenge>();
    challenge->SetInstantSave(false);
    challenge->SetId(Platform::JsonGetString(match, "MatchID"));
    // A match without a lock gets "0". The lock matters here because the puzzle write sends it
    // back, and the race in the daily test depends on it being out of date.
    challenge->SetWriteLock(Platform::JsonGetString(match, "WriteLock", "0"));
    const Json* data = Platform::JsonFind(match, "StateData");
    // Just the presence of the Puzzle key counts and its text is not parsed. The id 1 merely marks
    // the challenge as having a puzzle, as 5 and 6 do in the daily test.
    if (data && data->is_object() && data->contains("Puzzle"))
        challenge->SetPuzzleId(1);
    return challenge;
}

// Runs two players against one server core in the same process: A through the full facade, B
// through a bare client that can read and change shared matches behind A's back. SetUp builds
// clock, settings, core, event bus and host before the facade, because the facade's login already
// needs them. A's replies are delivered by Settle, B's by RawCall.
class SeasonServices : public Platform::Testing::EngineTest<>
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Clock.emplace(Utc(2024, 3, 13, 12).ticks); // mid-season
        Platform::Settings::Set("backend.gameToken", kToken);
        Platform::Settings::Set("device.id", "device-season-a");
        Backend::ServerCore::Options options;
        options.database = m_Temp.Path() / "backend.sqlite3";
        options.gameToken = kToken;
        m_Core = std::make_shared<Backend::ServerCore>(options);
        // A failed ASSERT in SetUp skips the test body but TearDown still runs, so TearDown must
        // cope with members that were never built. Resetting empty pointers does.
        ASSERT_EQ(m_Core->Open(), Backend::ServerCore::OpenResult::Ok) << m_Core->openMessage();
        m_Bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
        m_Bus->Init();
        IOnlineHost::Install(&m_Host);

        Backend::ClientOptions clientOptions;
        clientOptions.core = m_Core;
        m_Facade = std::make_unique<ChilliConnectService>(clientOptions);
        m_Facade->Init(nullptr);
        // The login is only started here. Its reply arrives during Settle, so the player id must
        // not be read before that.
        m_Facade->StartInit();
        Settle();
        m_IdA = m_Facade->AccountSystem()->ChilliConnectID();
        ASSERT_FALSE(m_IdA.empty());

        // B gets the same options and therefore the same core, which is what lets it race A for a
        // match and share a leaderboard with A.
        m_B = std::make_unique<Backend::Client>(clientOptions);
        // Both callbacks are empty because the player id checked below already shows whether the
        // login worked.
        m_B->DeviceLogin(
            "device-season-b", "ANDROID", true, [](const Json&) {}, [](const Backend::Error&) {});
        ASSERT_TRUE(m_B->WaitIdle(10));
        // Settle does not cover B: its replies are waited for and pumped by hand, here and in
        // RawCall.
        m_B->Pump();
        m_IdB = m_B->playerId();
        ASSERT_FALSE(m_IdB.empty());
    }
    // Takes things down in reverse: both clients go before the host and the core they use, and the
    // manual clock goes after them. The base class comes last because the database file lies under
    // its m_Temp.
    void TearDown() override
    {
        m_B.reset();
        m_Facade.reset();
        IOnlineHost::Install(nullptr);
        m_Core.reset();
        Platform::Settings::ResetForTests();
        m_Clock.reset();
        EngineTest::TearDown();
    }

    // Lets every reply in flight arrive and be delivered.
    void Settle()
    {
        // Waiting alone is not enough: the frame that follows is what delivers the callbacks to
        // the test.
        EXPECT_TRUE(m_Facade->Sdk()->WaitIdle(10));
        Frame();
    }

    // Makes one blocking call as B. An error comes back as an object holding just "Code", so
    // callers tell success by the presence of the expected key, such as "Match". The lambdas may
    // write to the local result because the wait and the pump both happen before it is returned.
    Json RawCall(const std::string& name, const Json& params)
    {
        Json out;
        m_B->Call(
            name, params, [&](const Json& r) { out = r; },
            [&](const Backend::Error& e) {
                out = Json{{"Code", e.code}};
            });
        EXPECT_TRUE(m_B->WaitIdle(10));
        m_B->Pump();
        return out;
    }

    // Optional, so that SetUp can start it at a chosen time and a test can replace it with one at
    // an earlier date.
    std::optional<Platform::Clock::ScopedManualClock> m_Clock;
    TestHost m_Host;
    std::shared_ptr<Backend::ServerCore> m_Core;
    Zel::Core::EventManager* m_Bus = nullptr;
    std::unique_ptr<ChilliConnectService> m_Facade;
    std::unique_ptr<Backend::Client> m_B;
    std::string m_IdA, m_IdB;
};

// A complete rule with a single numeric difficulty. Tests change or erase fields of it to get the
// other shapes.
Json Rule(int id)
{
    return Json{{"Id", id},        {"Type", "BROWN"},        {"MaxPlayers", 4},
                {"Difficulty", 1}, {"Hints", Json::array()}, {"TimeLimit", 20},
                {"EntryTime", 60}};
}

// Builds a readable reply for a seven-day season with rule ids 0 to count - 1. The server time is
// the caller's choice, so a test can move through the season without touching the clock. The start
// date has milliseconds and the end date has none, so both ISO forms get read.
Json RulesReply(int count, DateTime now)
{
    Json rules = Json::array();
    for (int i = 0; i < count; ++i)
        rules.push_back(Rule(i));
    return Json{
        {"Season",
         {{"DatesData", {{"StartDate", "2024-03-01T00:00:00.000Z"}, {"EndDate", "2024-03-08T00:00:00Z"}}},
          {"CounterData", {{"Counter", 180}}}}},
        {"Rules", rules},
        {"ExpiryDate", Utc(2024, 3, 8).EpochMillis()},
        {"ServerTime", now.EpochMillis()}};
}

} // namespace

TEST_F(SeasonServices, RulesRepliesAndTheSeasonWindow)
{
    ChampionshipSeason season;
    season.Initialize(m_Facade.get());
    EXPECT_TRUE(season.SeasonClosed()) << "before the first reply";
    EXPECT_TRUE(season.IsSeasonExpired());

    // Seven rules are a readable reply, hence code 0, but not a full set: ChampionshipsLoaded
    // stays false until the eighth rule is there. The code tells nothing about completeness.
    EXPECT_EQ(season.TakeRulesReply(RulesReply(7, Utc(2024, 3, 3, 12))), 0);
    EXPECT_EQ(season.ChampionshipRules().size(), 7u);
    EXPECT_FALSE(season.ChampionshipsLoaded());
    EXPECT_EQ(season.TakeRulesReply(RulesReply(8, Utc(2024, 3, 3, 12))), 0);
    EXPECT_TRUE(season.ChampionshipsLoaded());
    // The length is the end date minus the start date, 8 March - 1 March = 7, so the end day
    // itself is not counted.
    EXPECT_EQ(season.SeasonTotalDays, 7);
    EXPECT_EQ(season.SeasonCounter, 180);

    // The season of 1 to 8 March at several server times.
    struct Moment
    {
        DateTime now;
        int day;
        bool closed, expired;
    };
    // The day is the number of full days since the start plus one, held at the season's length:
    // noon on 3 March is 2.5 days in, so day 3, while 21 March is 20 days in and still day 7.
    // Closed is wider than expired. The season is closed but not expired 20 minutes after its
    // start and 90 minutes before its end, and both once the end has passed.
    const Moment moments[] = {
        {Utc(2024, 3, 1, 0, 20), 1, true, false},  {Utc(2024, 3, 3, 12), 3, false, false},
        {Utc(2024, 3, 7, 22, 30), 7, true, false}, {Utc(2024, 3, 8, 0, 1), 7, true, true},
        {Utc(2024, 3, 21), 7, true, true},
    };
    for (const Moment& m : moments)
    {
        // The window follows the reply's ServerTime. The fixture's clock stands at 13 March
        // throughout, after this season's end, yet the 3 March row must come out open.
        season.TakeRulesReply(RulesReply(8, m.now));
        EXPECT_EQ(season.SeasonDay, m.day) << Platform::ToJsonText(m.now.EpochMillis());
        EXPECT_EQ(season.SeasonClosed(), m.closed) << m.now.EpochMillis();
        EXPECT_EQ(season.IsSeasonExpired(), m.expired) << m.now.EpochMillis();
    }

    // Difficulty a list, a number, absent; absent numbers are -1.
    Json listed = Rule(0);
    listed["Difficulty"] = Json::array({0, 1, 2});
    auto rules = ChampionshipSeason::GetChampionshipTypeRulesFromData(listed);
    ASSERT_TRUE(rules);
    // With a list, the single difficulty becomes -1 and the choices move to DifficultyOptions. A
    // plain number does the reverse and leaves the options empty.
    EXPECT_EQ(rules->Difficulty, -1);
    EXPECT_EQ(rules->DifficultyOptions, (std::vector<std::int32_t>{0, 1, 2}));
    Json plain = Rule(0);
    plain["Difficulty"] = 3;
    plain.erase("TimeLimit");
    rules = ChampionshipSeason::GetChampionshipTypeRulesFromData(plain);
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->Difficulty, 3);
    EXPECT_FALSE(rules->DifficultyOptions);
    EXPECT_EQ(rules->TimeLimit, -1);
    Json bare = Json{{"Type", "PINK"}};
    rules = ChampionshipSeason::GetChampionshipTypeRulesFromData(bare);
    ASSERT_TRUE(rules);
    // Difficulty differs from the other numbers when it is absent: it becomes 0, because -1
    // already goes with a list of options.
    EXPECT_EQ(rules->Difficulty, 0);
    EXPECT_EQ(rules->Id, -1);
    EXPECT_EQ(rules->MaxPlayers, -1);
    EXPECT_EQ(rules->EntryTime, -1);

    // Outside input: logged, code 1, nothing stored.
    const DateTime storedEnd = season.SeasonEndDate;
    struct Bad
    {
        const char* name;
        std::function<void(Json&)> spoil;
    };
    // Each entry damages one field of an otherwise good reply. The value 1e30 is a valid JSON
    // number but far beyond a 64-bit count of milliseconds, which ends near 9.2e18.
    const Bad bad[] = {
        {"a rule of the wrong types", [](Json& r) { r["Rules"][2]["MaxPlayers"] = "four"; }},
        {"rules not a list", [](Json& r) { r["Rules"] = Json::object(); }},
        {"expiry 1e30", [](Json& r) { r["ExpiryDate"] = 1e30; }},
        {"season dates not ISO", [](Json& r) { r["Season"]["DatesData"]["EndDate"] = "next week"; }},
    };
    for (const Bad& b : bad)
    {
        // Three rules and a later end date differ from what is stored, so a reply that was applied
        // in part before being refused would show up as a changed rule count or end date.
        Json reply = RulesReply(3, Utc(2024, 3, 3, 12));
        reply["Season"]["DatesData"]["EndDate"] = "2024-04-01T00:00:00Z";
        b.spoil(reply);
        // Cleared for each case, so that an earlier case's message cannot satisfy the log check
        // below.
        m_Log.Clear();
        EXPECT_EQ(season.TakeRulesReply(reply), 1) << b.name;
        EXPECT_EQ(season.ChampionshipRules().size(), 8u) << b.name;
        EXPECT_EQ(season.SeasonEndDate, storedEnd) << b.name;
        EXPECT_TRUE(m_Log.Contains("[ChilliConnect]")) << b.name;
    }
    season.ClearChampRules();
    EXPECT_FALSE(season.ChampionshipsLoaded());
}

TEST_F(SeasonServices, TheServersRulesAndSeasonPeriods)
{
    // The two dates are 70 days apart for ten seasons, which makes seven days a season.
    EXPECT_EQ(*ChilliConnectHelper::GetPeriodForSeason(0), Utc(2020, 9, 30));
    EXPECT_EQ(*ChilliConnectHelper::GetPeriodForSeason(10), Utc(2020, 12, 9));
    // Three days into season 10, the server answers season 10 of that period.
    m_Clock.reset();
    // This is 12 December 2020. It lies before the fixture's start date, so the clock is replaced
    // and not advanced.
    m_Clock.emplace((*ChilliConnectHelper::GetPeriodForSeason(10) + Platform::TimeSpan::FromDays(3)).ticks);
    ChampionshipSeason season;
    season.Initialize(m_Facade.get());
    std::optional<int> code;
    std::size_t count = 0;
    season.ChampionshipRulesListRequest(
        [&](int c, const std::optional<std::vector<ChampionshipTypeRules>>& rules)
        {
            code = c;
            count = rules ? rules->size() : 0;
        });
    // Callers may rely on the callback not running inside the request; the answer arrives with a
    // later frame.
    EXPECT_FALSE(code) << "never inside the call";
    Settle();
    ASSERT_EQ(code, 0);
    EXPECT_EQ(count, 8u);
    EXPECT_TRUE(season.ChampionshipsLoaded());
    EXPECT_EQ(season.SeasonCounter, 10);
    EXPECT_EQ(season.SeasonStartDate, *ChilliConnectHelper::GetPeriodForSeason(10));
    // Three full days have passed, so this is the fourth day.
    EXPECT_EQ(season.SeasonDay, 4);
    EXPECT_FALSE(season.SeasonClosed());
    // The server's second rule has its difficulty as a list, so this checks the list form on real
    // server data and not just on a hand-built rule.
    EXPECT_EQ(season.ChampionshipRules()[1].Difficulty, -1);
    EXPECT_TRUE(season.ChampionshipRules()[1].DifficultyOptions);
}

TEST_F(SeasonServices, DailyListsPuzzleWritesAndClaims)
{
    DailyChallenges dailies;
    dailies.Initialize(m_Facade.get(), ParseForTest);

    // Replies built here: expired, and without "Claimed".
    const std::int64_t now = Platform::Clock::EpochMillisNow();
    std::vector<ChallengePtr> challenges;
    std::vector<std::string> claimed;
    Json expired = {
        {"ExpiryDate", now - 1}, {"Matches", Json::array()}, {"Claimed", {"x"}}, {"ServerTime", now}};
    // TakeListReply separates two failures: -1 for a list that is readable but already past its
    // expiry, here by one millisecond, and 1 for one it cannot read. Neither touches the output
    // lists, so "x" must not appear in claimed.
    EXPECT_EQ(dailies.TakeListReply(expired, challenges, claimed), -1);
    EXPECT_FALSE(dailies.DailyChallengesLoaded());
    EXPECT_TRUE(claimed.empty());
    Json unclaimed = {
        {"ExpiryDate", now + 1000}, {"Matches", Json::array({Json::object()})}, {"ServerTime", now}};
    EXPECT_EQ(dailies.TakeListReply(unclaimed, challenges, claimed), 1);
    Json notAList = {{"ExpiryDate", now + 1000}, {"Matches", "four"}, {"Claimed", Json::array()}};
    EXPECT_EQ(dailies.TakeListReply(notAList, challenges, claimed), 1);
    // The expiry is out of range here while the lists are fine, so the refusal can come from the
    // date alone.
    Json farExpiry = {{"ExpiryDate", 1e30}, {"Matches", Json::array()}, {"Claimed", Json::array()}};
    EXPECT_EQ(dailies.TakeListReply(farExpiry, challenges, claimed), 1);
    // A reply refused for its lists still leaves its expiry date behind, while the out-of-range
    // date does not replace it. A stored date therefore does not mean that the dailies are loaded.
    EXPECT_EQ(dailies.DailyChallengeExpiryDate().EpochMillis(), now + 1000) << "the last readable one kept";
    EXPECT_TRUE(challenges.empty());
    EXPECT_FALSE(dailies.DailyChallengesLoaded());

    // The server's four dailies.
    std::optional<int> code;
    dailies.DailyChallengeListRequest(
        [&](int c, const std::vector<ChallengePtr>& list, const std::vector<std::string>& ids)
        {
            code = c;
            challenges = list;
            claimed = ids;
        });
    Settle();
    ASSERT_EQ(code, 0);
    ASSERT_EQ(challenges.size(), 4u);
    EXPECT_TRUE(claimed.empty());
    EXPECT_TRUE(dailies.DailyChallengesLoaded());
    EXPECT_FALSE(dailies.DailyChallengesExpired());
    // Integer division drops the time of day and adding one gives the next UTC midnight. From noon
    // on 13 March that is 00:00 on 14 March, so the reset time is exactly twelve hours. The
    // equality holds because the manual clock does not move in between.
    const std::int64_t midnight = (now / Backend::SeasonWork::kDayMs + 1) * Backend::SeasonWork::kDayMs;
    EXPECT_EQ(dailies.DailyChallengeExpiryDate().EpochMillis(), midnight);
    EXPECT_EQ(dailies.DailyChallengeResetTime().ticks, (midnight - now) * Platform::kTicksPerMillisecond);

    // B writes the first daily's puzzle first (the race); two others are
    // marked as having one: A's request writes two, each with its own lock.
    const Json raw = RawCall("GetMatch", Json{{"MatchID", challenges[0]->id()}})["Match"];
    Json stateData = raw["StateData"];
    stateData["Puzzle"] = R"({"Id":1})";
    // B sends the lock it has just read, so this write is accepted. A's copy in challenges[0]
    // keeps the lock from the daily list and is out of date from here on.
    Json written = RawCall(
        "UpdateMatch",
        Json{{"MatchID", challenges[0]->id()}, {"WriteLock", raw["WriteLock"]}, {"StateData", stateData}});
    ASSERT_TRUE(written.contains("Match")) << written;
    // A puzzle id on the local challenge is enough to keep it out of the request, although the
    // server has no puzzle for these two.
    challenges[2]->SetPuzzleId(5);
    challenges[3]->SetPuzzleId(6);
    std::vector<std::pair<int, std::string>> answers;
    // The ids of the dailies being written are returned at once. The callback runs later, once for
    // each of those ids.
    const auto ids = dailies.DailyChallengesGenerateAndSetPuzzleDataRequest(
        challenges,
        [&](int c, const ChallengePtr& daily) { answers.emplace_back(c, daily ? daily->id() : ""); });
    EXPECT_EQ(ids, (std::vector<std::string>{challenges[0]->id(), challenges[1]->id()}));
    Settle();
    ASSERT_EQ(answers.size(), 2u);
    // The two replies may arrive in either order. Sorting puts the lost race first, since -1 is
    // less than 0.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers[0], std::make_pair(-1, challenges[0]->id())) << "lost the race";
    EXPECT_EQ(answers[1], std::make_pair(0, challenges[1]->id()));
    EXPECT_EQ(RawCall("GetMatch", Json{{"MatchID", challenges[0]->id()}})["Match"]["StateData"]["Puzzle"],
              R"({"Id":1})")
        << "exactly one puzzle: the winner's";
    EXPECT_TRUE(
        RawCall("GetMatch", Json{{"MatchID", challenges[1]->id()}})["Match"]["StateData"].contains("Puzzle"));

    // Claims: once, with the multiplier; a repeat; the next day.
    m_Core->Transact(true,
                     [&](Backend::Sql::Database& db, std::int64_t)
                     {
                         // The multiplier is written straight into A's stored document. An entry
                         // of 1 in the first slot is expected to double the first daily's reward;
                         // the zeros leave the others as they are.
                         Json doc = *Backend::PlayerStore::Get(db, m_IdA);
                         doc["LandoraBoard"]["DailyMultipliers"] = Json::array({1, 0, 0, 0});
                         Backend::PlayerStore::PutDocument(db, m_IdA, doc);
                     });
    const std::int64_t reward = raw["StateData"]["Rules"]["Reward"];
    std::vector<std::pair<int, int>> claims;
    // Settles after each request, so the answers land in claims in the order of the calls.
    auto claim = [&](const std::string& id)
    {
        dailies.DailyChallengeClaimRewardRequest(id,
                                                 [&](int c, int score) { claims.emplace_back(c, score); });
        Settle();
    };
    claim(challenges[0]->id());
    claim(challenges[0]->id());
    (*m_Clock)->Advance(Platform::TimeSpan::FromDays(1));
    // This daily was never claimed, so its refusal comes from the date alone: noon on 14 March is
    // past the midnight expiry.
    claim(challenges[1]->id());
    ASSERT_EQ(claims.size(), 3u);
    EXPECT_EQ(claims[0], std::make_pair(0, static_cast<int>(reward * 2)));
    // The callback gets (1, 0) for a repeated claim and for an expired one alike, so a caller
    // cannot tell them apart by these values.
    EXPECT_EQ(claims[1], std::make_pair(1, 0)) << "AlreadyClaimed";
    EXPECT_EQ(claims[2], std::make_pair(1, 0)) << "Expired";
    // No new list has been fetched. The stored expiry is compared with the clock, so the dailies
    // expire by the passing of time.
    EXPECT_TRUE(dailies.DailyChallengesExpired()) << "the next day";

    // Another outcome with a score: not claimed, the score handed on.
    m_Core->scripts().Register("CLAIMDAILYCHALLENGEREWARD", true,
                               [](Backend::CallContext&) {
                                   // Registering under an existing name replaces the server's own
                                   // script for the rest of this test.
                                   return Json{{"Outcome", "Refused"}, {"Score", 120}};
                               });
    claim(challenges[1]->id());
    ASSERT_EQ(claims.size(), 4u);
    // The code alone says whether the reward was claimed. A score of 120 with code 1 must not be
    // paid out.
    EXPECT_EQ(claims[3], std::make_pair(1, 120));
}

TEST_F(SeasonServices, LeaderboardReadsSendThePartitionWithoutUnderscores)
{
    const std::int64_t season10 = ChilliConnectHelper::GetPeriodForSeason(10)->EpochMillis();
    m_Core->Transact(
        true,
        [&](Backend::Sql::Database& db, std::int64_t now)
        {
            // The store is filled under "DARKBLUE" while the requests below say "DARK_BLUE", so
            // finding these rows proves that the underscore was removed. A's two entries add up to
            // 18 + 10 = 28, which puts A ahead of B's 25.
            Backend::Leaderboards::AddPoints(db, "SEASON_LEADERBOARD", "DARKBLUE", 10, m_IdB, 25, now);
            Backend::Leaderboards::AddPoints(db, "SEASON_LEADERBOARD", "DARKBLUE", 10, m_IdA, 18, now);
            Backend::Leaderboards::AddPoints(db, "SEASON_LEADERBOARD", "DARKBLUE", 10, m_IdA, 10, now);
        });
    LeaderboardRequests boards;
    boards.Initialize(m_Facade.get());
    struct Answer
    {
        // None of the expected codes is -99, so this value still being there means that the
        // callback never ran.
        int code = -99;
        std::size_t scores = 0;
        std::int64_t first = 0;
        std::optional<std::string> key, partition;
    };
    // The returned callback holds a reference to its Answer, which must stay alive until the reply
    // is delivered. It reads both reply shapes: a "Scores" list, where the top score is taken, and
    // a single "Score" object with the number inside it.
    auto record = [](Answer& into)
    {
        return [&into](int code, const Json* reply, const std::optional<std::string>& key,
                       const std::optional<std::string>& partition)
        {
            into.code = code;
            into.key = key;
            into.partition = partition;
            if (reply && reply->contains("Scores"))
            {
                into.scores = (*reply)["Scores"].size();
                if (into.scores)
                    into.first = (*reply)["Scores"][0]["Score"];
            }
            if (reply && reply->contains("Score"))
                into.first = (*reply)["Score"]["Score"];
        };
    };
    Answer page, context, noPeriod, own, none, bad;
    // The date selects season 10. The clock stands in 2024, so leaving it out, as the noPeriod
    // request does, reads a different season with no scores in it.
    boards.LeaderboardGetScoresRequest(record(page), ChilliConnectHelper::SEASON_LEADERBOARD_KEY, "DARK_BLUE",
                                       1, DateTime::FromEpochMillis(season10));
    boards.LeaderboardGetContextScoresRequest(record(context), ChilliConnectHelper::SEASON_LEADERBOARD_KEY,
                                              "DARK_BLUE", DateTime::FromEpochMillis(season10));
    boards.LeaderboardGetScoresRequest(record(noPeriod), ChilliConnectHelper::SEASON_LEADERBOARD_KEY,
                                       "DARK_BLUE", 1, std::nullopt);
    // A has no points on this board yet. The server's NoScore error reaches the caller as -1 with
    // no key or partition, whereas the unknown partition below gives 1.
    boards.LeaderboardGetPlayerScoreRequest(record(none), ChilliConnectHelper::HOF_LEADERBOARD_KEY,
                                            "DARK_BLUE");
    boards.LeaderboardGetPlayerScoreRequest(record(bad), ChilliConnectHelper::HOF_LEADERBOARD_KEY, "PURPLE");
    // Cleared after the requests are sent, so the messages checked below were logged while the
    // replies were being handled.
    m_Log.Clear();
    Settle();
    EXPECT_EQ(page.code, 0);
    EXPECT_EQ(page.scores, 2u);
    EXPECT_EQ(page.first, 28) << "points add up";
    // The caller gets back its own spelling of the partition, not the one sent to the server.
    EXPECT_EQ(page.partition, "DARK_BLUE");
    EXPECT_EQ(page.key, "SEASON_LEADERBOARD");
    EXPECT_EQ(context.code, 0);
    EXPECT_EQ(context.scores, 2u);
    EXPECT_EQ(noPeriod.code, 0);
    EXPECT_EQ(noPeriod.scores, 0u) << "no period: the current season";
    EXPECT_EQ(none.code, -1);
    EXPECT_FALSE(none.key);
    EXPECT_EQ(bad.code, 1);
    EXPECT_FALSE(bad.partition);
    EXPECT_TRUE(m_Log.Contains("Retrieved scores for leaderboard type: DARK_BLUE page 1 pageSize 20"));
    EXPECT_TRUE(m_Log.Contains("Error retrieving leaderboard scores: Code NoScore"));

    // The same read that failed above now succeeds, which ties the earlier -1 to the missing score
    // and not to the board or the partition.
    m_Core->Transact(
        true, [&](Backend::Sql::Database& db, std::int64_t now)
        { Backend::Leaderboards::AddPoints(db, "ALL_TIME_LEADERBOARD", "DARKBLUE", 0, m_IdA, 7, now); });
    boards.LeaderboardGetPlayerScoreRequest(record(own), ChilliConnectHelper::HOF_LEADERBOARD_KEY,
                                            "DARK_BLUE");
    Settle();
    EXPECT_EQ(own.code, 0);
    EXPECT_EQ(own.first, 7);
}

TEST_F(SeasonServices, NudgesAndTheBoardConfiguration)
{
    std::string match;
    m_Core->Transact(true,
                     [&](Backend::Sql::Database& db, std::int64_t now)
                     {
                         // Both players are put into a running match directly in the store, so no
                         // matchmaking is needed before a nudge.
                         Backend::MatchStore::NewMatch m;
                         m.type = "H2HCHALLENGE";
                         m.state = "IN_PROGRESS";
                         m.stateData = {{"PublicData", Json::object()}};
                         m.joined = {m_IdA, m_IdB};
                         match = Backend::MatchStore::Create(db, m, now);
                     });
    auto* push = m_Facade->PushNotificationSystem();
    ASSERT_NE(push, nullptr);
    std::vector<int> codes;
    auto nudge = [&]
    {
        push->SendPushNotificationRequest(PushNotificationParams{m_IdB, match, "", ""},
                                          [&](int code) { codes.push_back(code); });
        Settle();
    };
    nudge();
    ASSERT_EQ(codes, std::vector<int>{0});
    // B fetches its notifications from the server, which shows that code 0 meant a delivered nudge
    // and not merely an accepted request.
    Json delivered = RawCall("FetchPushNotifications", Json::object());
    ASSERT_EQ(delivered["Notifications"].size(), 1u) << delivered;
    nudge();
    EXPECT_EQ(codes.back(), -1) << "a second nudge within 30 minutes";
    // The fault makes the push script fail as an unavailable service. The clock then moves 31
    // minutes, past the 30-minute limit, so the next -1 can only come from the fault.
    Backend::FaultRule lost;
    lost.target = "PUSHNOTIFICATION";
    lost.errorCode = static_cast<int>(Backend::ErrorCode::ServiceUnavailable);
    m_Core->faults().Add(lost);
    (*m_Clock)->Advance(Platform::TimeSpan::FromMinutes(31));
    nudge();
    EXPECT_EQ(codes.back(), -1) << "a transport error";
    // Three nudges and three codes: the callback runs once for each, on failure too.
    EXPECT_EQ(codes.size(), 3u);
    m_Core->faults().Clear();

    // The board configuration: the packaged one, with the clock moved.
    auto* catalog = m_Facade->CatalogSystem();
    ASSERT_NE(catalog, nullptr);
    (*m_Clock)->Advance(Platform::TimeSpan::FromHours(2));
    std::optional<int> code;
    std::optional<Json> config;
    catalog->LandoraBoardMetadataRequest(
        [&](int c, const std::optional<Json>& received)
        {
            code = c;
            config = received;
        });
    Settle();
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->contains("Tiles"));
    ASSERT_TRUE(m_Facade->serverTimeUTC());
    // The clock has moved two hours since the last nudge, so equality here means that the server
    // time was taken from this reply and not left over from an earlier one.
    EXPECT_EQ(m_Facade->serverTimeUTC()->EpochMillis(), Platform::Clock::EpochMillisNow());

    // An unreadable one.
    m_Core->scripts().Register("GETLANDORABOARDCONFIG", false,
                               [](Backend::CallContext&) {
                                   return Json{{"Tiles", "none"}};
                               });
    m_Log.Clear();
    // Both code and config still hold the good answer, so the checks below also prove that the
    // callback ran again and passed no configuration.
    catalog->LandoraBoardMetadataRequest(
        [&](int c, const std::optional<Json>& received)
        {
            code = c;
            config = received;
        });
    Settle();
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(config);
    EXPECT_TRUE(m_Log.Contains("[ChilliConnect] Error deserializing board metadata"));
}
