// Two games against one landora-server on a loopback port, one process
// after the other, each with its own data folder and device id, played
// through the real screens by scripts (app/tests/scripts/two-player/) on
// landora-e2e, the game with a "hook solve" that fills a grid through the
// pad. Between runs the driver reads over HTTP what the next script needs
// (the other player's names); at the end it stops the server and reads the
// result from its file. Each run's log lines come back on its stdout.
//
//   1. B starts, logs in, is registered and connects to the social network.
//   2. A connects too; Match Me finds B; A plays the match and finishes it
//      (the completed popup, its reward, the "Houses" lesson, the level-up,
//      the match screen waiting for B), then nudges B from the hub.
//   3. B (the nudge delivered at login) opens A's challenge, plays and
//      finishes second: the match is complete (the completed popup, then
//      the lost popup over the finished match).
//   4. A sees the result (the won popup, A first) and asks for a rematch,
//      which starts.
//   5. B sees the rematch listed, finds A among its social friends and by
//      user name, and challenges A to a friend match, which starts.
//   Checked in the logs: each result popup shown once for the first match
//   and closed, the win reward claimed once. On the server: the first
//   match complete with A first and A's win credited; one nudge A to B, delivered; the rematch and the friend
//   match open between A and B; A among B's user-name friends; the day's
//   four dailies, each with its puzzle, fetched by both games. Tolerant
//   goldens (app/tests/golden/two-players/) of A's finished match and B's
//   friends screen.

#include "platform/backend/Client.h"
#include "platform/backend/MatchScripts.h"
#include "platform/backend/ServerCore.h"
#include "platform/backend/Sql.h"
#include "platform/services/Files.h"
#include "platform/services/Image.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "testing/ChildProcess.h"
#include "testing/FoundationFixture.h"
#include "testing/Golden.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using Platform::Json;
using Platform::Testing::ChildProcess;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A display name as the backend stores it ("__" for a blank), decoded.
std::string Decoded(std::string display)
{
    for (std::size_t at; (at = display.find("__")) != std::string::npos;)
        display.replace(at, 2, " ");
    return display;
}
// Its first word: what the screens show as the short name.
std::string ShortName(const std::string& display)
{
    const std::string decoded = Decoded(display);
    return decoded.substr(0, decoded.find(' '));
}

class TwoPlayers : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        m_Root = m_Temp.Path();
        m_Server = std::make_unique<ChildProcess>(
            LANDORA_SERVER_EXE,
            std::vector<std::string>{"--port", "0", "--db", (m_Root / "backend.sqlite3").string()});
        std::string line;
        ASSERT_TRUE(m_Server->ReadLine(line, 10)) << m_Server->Stderr();
        const std::string prefix = "landora-server listening on 127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        m_Port = std::stoi(line.substr(prefix.size()));
        ASSERT_GT(m_Port, 0);
    }
    void TearDown() override
    {
        m_Server.reset();
        FoundationTest::TearDown();
    }

    // One game run of a script (its {{KEY}}s filled in); the failing line
    // is named with the player.
    // Answers the run's log lines.
    std::string Play(const std::string& player, const std::string& deviceId, const std::string& scriptName,
                     const std::vector<std::pair<std::string, std::string>>& fill = {})
    {
        const fs::path data = m_Root / player;
        fs::create_directories(data);
        if (!fs::exists(data / "preferences.json"))
            fs::copy_file(fs::path(LANDORA_SOURCE_DIR) / "app/tests/fixtures/consented/preferences.json",
                          data / "preferences.json");
        std::string script =
            ReadText(fs::path(LANDORA_SOURCE_DIR) / "app/tests/scripts/two-player" / scriptName);
        for (const auto& [key, value] : fill)
            for (std::size_t at; (at = script.find("{{" + key + "}}")) != std::string::npos;)
                script.replace(at, key.size() + 4, value);
        const fs::path scriptFile = m_Root / (player + "-" + scriptName);
        std::ofstream(scriptFile) << script;
        const std::string port = std::to_string(m_Port);
        const fs::path shots = fs::path(LANDORA_ARTEFACT_DIR) / "two-players-shots";
        ChildProcess game(LANDORA_GAME_EXE, {"--headless",
                                             "--data-dir",
                                             data.string(),
                                             "--set",
                                             "device.id=" + deviceId,
                                             "--set",
                                             "backend.transport=http",
                                             "--set",
                                             "backend.connectEndpoint=http://127.0.0.1:" + port,
                                             "--set",
                                             "network.reachability=lan",
                                             "--set",
                                             "network.echoTarget=127.0.0.1",
                                             "--set",
                                             "network.echoPort=" + port,
                                             "--set",
                                             "puzzle.seed=7",
                                             "--script",
                                             scriptFile.string(),
                                             "--screenshot-dir",
                                             shots.string()});
        const int status = game.Wait(90);
        EXPECT_EQ(status, 0) << "player " << player << ": " << game.Stderr();
        // Kept beside the screenshots.
        std::ofstream(shots / (player + "-" + fs::path(scriptName).stem().string() + ".log"))
            << game.Stdout();
        return game.Stdout();
    }

    // Every row of a query of that many columns on the server's file (after
    // the server stopped), each column as text.
    using Rows = std::vector<std::vector<std::string>>;
    Rows Query(Platform::Backend::ServerCore& core, const std::string& sql, int columns)
    {
        Rows rows;
        core.Transact(false,
                      [&](Platform::Backend::Sql::Database& db, std::int64_t)
                      {
                          auto st = db.Prepare(sql);
                          while (st.Step())
                          {
                              std::vector<std::string> row;
                              for (int c = 0; c < columns; ++c)
                                  row.push_back(st.IsNull(c) ? std::string() : st.Text(c));
                              rows.push_back(std::move(row));
                          }
                      });
        return rows;
    }

    // A reply of the server to the given device's player, over HTTP.
    Json AsDevice(const std::string& deviceId, const std::string& call)
    {
        Platform::Backend::ClientOptions options;
        options.transport = "http";
        options.connectEndpoint = "http://127.0.0.1:" + std::to_string(m_Port);
        Platform::Backend::Client client(options);
        Json result;
        bool done = false;
        auto wait = [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!done && std::chrono::steady_clock::now() < deadline)
            {
                client.WaitIdle(0.05);
                client.Pump();
            }
            EXPECT_TRUE(done) << call;
        };
        auto fail = [&](const Platform::Backend::Error& e)
        {
            ADD_FAILURE() << call << ": " << e.description;
            done = true;
        };
        client.DeviceLogin(
            deviceId, "ANDROID", false, [&](const Json&) { done = true; }, fail);
        wait();
        done = false;
        client.Call(
            call, Json::object(),
            [&](const Json& r)
            {
                result = r;
                done = true;
            },
            fail);
        wait();
        return result;
    }

    fs::path m_Root;
    std::unique_ptr<ChildProcess> m_Server;
    int m_Port = 0;
};

} // namespace

// How often a text occurs in another.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The dailies a game's log says it fetched with a usable puzzle.
std::set<std::string> DailiesFetched(const std::string& log)
{
    std::set<std::string> ids;
    const std::string before = "[MatchSystem] Daily challenge ", after = " has valid puzzle!";
    for (std::size_t at = log.find(before); at != std::string::npos; at = log.find(before, at + 1))
    {
        const std::size_t from = at + before.size(), to = log.find(after, from);
        if (to != std::string::npos && log.find('\n', from) > to)
            ids.insert(log.substr(from, to - from));
    }
    return ids;
}

// The matches a game's log says the named result popup was shown for, in
// order.
std::vector<std::string> PopupShownFor(const std::string& log, const std::string& popup)
{
    std::vector<std::string> ids;
    const std::string before = "[HeadToHeadPopup] " + popup + " shown for match ";
    for (std::size_t at = log.find(before); at != std::string::npos; at = log.find(before, at + 1))
    {
        const std::size_t from = at + before.size();
        ids.push_back(log.substr(from, log.find('\n', from) - from));
    }
    return ids;
}

// The last experience the game's progression computed: "Raw: R Soft: S".
std::string LastProgress(const std::string& log)
{
    const std::size_t at = log.rfind("-- Raw: ");
    return at == std::string::npos ? std::string() : log.substr(at + 3, log.find(" Diff:", at) - at - 3);
}

TEST_F(TwoPlayers, AMatchIsPlayedToItsEndNudgedAndRematchedAndAFriendChallenged)
{
    // Each run builds on the ones before: the first failure ends the test.
    Play("b", "player-b-0001", "b-register.script");
    ASSERT_FALSE(HasFailure());
    const Json b = AsDevice("player-b-0001", "GetPlayerDetails");
    const std::string bName = Platform::JsonGetString(b, "UserName");
    const std::string bId = Platform::JsonGetString(b, "ChilliConnectID");
    const std::string bDisplay = Platform::JsonGetString(b, "DisplayName");
    ASSERT_FALSE(bName.empty()) << Platform::ToJsonText(b);

    const std::string aFirst =
        Play("a", "player-a-0001", "a-match-me.script", {{"OPPONENT_SHORT_NAME", ShortName(bDisplay)}});
    const Json a = AsDevice("player-a-0001", "GetPlayerDetails");
    const std::string aName = Platform::JsonGetString(a, "UserName");
    const std::string aId = Platform::JsonGetString(a, "ChilliConnectID");
    const std::string aDisplay = Platform::JsonGetString(a, "DisplayName");
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(aId.empty()) << Platform::ToJsonText(a);

    EXPECT_EQ(
        Count(aFirst, "[ChilliConnect/PushNotificationSystem] Successfully ran push notification request."),
        1)
        << "A's nudge went once";
    const std::string bPlay =
        Play("b", "player-b-0001", "b-play.script", {{"OPPONENT_SHORT_NAME", ShortName(aDisplay)}});
    // The nudge waited on the server and was shown when B logged in.
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Count(bPlay, "backend: FetchPushNotifications answered 0"), 1);
    EXPECT_EQ(Count(bPlay, "[LocalNotifications] Delivered notification"), 1);

    const std::string aRematch =
        Play("a", "player-a-0001", "a-rematch.script", {{"OPPONENT_SHORT_NAME", ShortName(bDisplay)}});
    ASSERT_FALSE(HasFailure());
    const std::string bFriend = Play("b", "player-b-0001", "b-friend-match.script",
                                     {{"OPPONENT_NAME", aName},
                                      {"OPPONENT_SOCIAL_NAME", ShortName(aDisplay)},
                                      {"OPPONENT_DISPLAY_NAME", Decoded(aDisplay)}});
    ASSERT_FALSE(HasFailure());

    // Tolerant goldens of A's view of the finished match and of B's friends
    // screen. The players' names, and their social pictures, come from the
    // run's random ids: the social row allows more (its picture), still far
    // less than a row (about 9 % of the screen).
    const fs::path shots = fs::path(LANDORA_ARTEFACT_DIR) / "two-players-shots";
    const std::pair<const char*, double> goldens[] = {
        {"a-complete.png", 0.015}, {"b-friend-found.png", 0.015}, {"b-social-friends.png", 0.03}};
    for (const auto& [name, share] : goldens)
    {
        auto bytes = Platform::Files::ReadBytes(shots / name);
        auto frame = bytes ? Platform::Images::Decode(*bytes) : std::nullopt;
        ASSERT_TRUE(frame) << name;
        Platform::Testing::GoldenTolerance tolerance;
        tolerance.maxDifferentShare = share;
        const auto r = Platform::Testing::CompareWithGolden(
            *frame, fs::path(LANDORA_SOURCE_DIR) / "app/tests/golden/two-players" / name,
            fs::path(LANDORA_ARTEFACT_DIR) / "two-players-golden-failures", tolerance);
        EXPECT_TRUE(r.ok()) << r.message;
    }

    m_Server->Kill(SIGTERM);
    EXPECT_EQ(m_Server->Wait(10), 0) << m_Server->Stderr();
    Platform::Backend::ServerCore::Options options;
    options.database = m_Root / "backend.sqlite3";
    Platform::Backend::ServerCore core(options);
    ASSERT_EQ(core.Open(), Platform::Backend::ServerCore::OpenResult::Ok) << core.openMessage();

    // The head-to-head matches in the order they were made: Match Me (A
    // against B), A's rematch, B's friend match; each of A and B.
    const Rows matches = Query(core,
                               "SELECT m.id, m.state, m.properties, m.outcome_data, "
                               "(SELECT group_concat(player_id) FROM (SELECT player_id FROM match_players "
                               "WHERE match_id = m.id ORDER BY player_id)) FROM matches m "
                               "WHERE m.type = 'H2HCHALLENGE' ORDER BY m.created_ms, m.rowid",
                               5);
    ASSERT_EQ(matches.size(), 3u);
    const std::string both = std::min(aId, bId) + "," + std::max(aId, bId);
    for (const auto& m : matches)
        EXPECT_EQ(m[4], both) << m[0];
    EXPECT_EQ(matches[0][1], "COMPLETED");
    const Json outcome = Platform::ParseJson(matches[0][3]).value_or(Json());
    const Json* results = Platform::JsonFind(outcome, "Results");
    ASSERT_TRUE(results && results->is_array() && results->size() == 2) << matches[0][3];
    std::map<std::string, int> place;
    for (const Json& r : *results)
        place[Platform::JsonGetString(r, "ChilliConnectID")] = Platform::JsonGetInt(r, "Place", -1);
    EXPECT_EQ(place[aId], 0) << "A finished first";
    EXPECT_EQ(place[bId], 1);
    for (std::size_t i : {1u, 2u})
    {
        EXPECT_NE(matches[i][1], "COMPLETED") << "match " << i << " is open";
        EXPECT_EQ(
            Platform::JsonGetString(Platform::ParseJson(matches[i][2]).value_or(Json()), "ChallengedID"),
            i == 1 ? bId : aId)
            << "the rematch challenges B, the friend match A";
    }

    // The result popups, each once and closed: A's finish the completed one
    // (the match screen then waits for B); B's finish, second, the completed
    // one and then, the match complete, the lost one; A's next visit the won
    // one, which claims the win reward the server had credited, once (A's
    // experience then the server's, not more).
    const std::vector<std::string> first{matches[0][0]};
    EXPECT_EQ(PopupShownFor(aFirst, "HeadToHeadCompletedPopup"), first);
    EXPECT_EQ(Count(aFirst, "HeadToHeadCompletedPopup: to the match screen, waiting for the opponent"), 1);
    EXPECT_EQ(PopupShownFor(bPlay, "HeadToHeadCompletedPopup"), first);
    EXPECT_EQ(PopupShownFor(bPlay, "HeadToHeadLosePopup"), first);
    EXPECT_EQ(PopupShownFor(aRematch, "HeadToHeadWonPopup"), first);
    for (const std::string* log : {&aFirst, &bPlay, &aRematch, &bFriend})
    {
        EXPECT_TRUE(PopupShownFor(*log, "HeadToHeadTiePopup").empty());
        for (const char* popup : {"HeadToHeadCompletedPopup", "HeadToHeadWonPopup", "HeadToHeadLosePopup"})
            EXPECT_EQ(Count(*log, std::string("[HeadToHeadPopup] ") + popup + " closed"),
                      static_cast<int>(PopupShownFor(*log, popup).size()))
                << popup;
    }
    EXPECT_TRUE(PopupShownFor(aFirst, "HeadToHeadWonPopup").empty()) << "B had not finished";
    EXPECT_TRUE(PopupShownFor(bFriend, "HeadToHeadLosePopup").empty());
    EXPECT_EQ(Count(aRematch, "[ProgressionSystem] ClaimLocalExpForGame challenge " + matches[0][0]), 1);

    // The winner's reward: both were paid for finishing, A also for winning.
    const Rows players = Query(core,
                               "SELECT id, json_extract(doc, '$.Data.Experience'), "
                               "json_extract(doc, '$.Data.WinStreak'), "
                               "json_extract(doc, '$.Friends.UserNameFriends') FROM players",
                               4);
    std::map<std::string, std::vector<std::string>> player;
    for (const auto& p : players)
        player[p[0]] = p;
    ASSERT_TRUE(player.count(aId) && player.count(bId));
    const Platform::Backend::H2HRules rules;
    EXPECT_EQ(std::stoll(player[aId][1]), rules.reward + rules.winReward);
    EXPECT_EQ(std::stoll(player[bId][1]), rules.reward);
    // Each game's own count agrees: the completion reward at each finish,
    // the server's experience at the next start (B's), the win added by
    // its popup (A's).
    auto progress = [](std::int64_t experience)
    { return "Raw: " + std::to_string(experience) + " Soft: " + std::to_string(experience); };
    EXPECT_EQ(LastProgress(aFirst), progress(rules.reward));
    EXPECT_EQ(LastProgress(bPlay), progress(rules.reward));
    EXPECT_EQ(LastProgress(aRematch), progress(rules.reward + rules.winReward));
    EXPECT_EQ(LastProgress(bFriend), progress(rules.reward));
    EXPECT_EQ(player[aId][2], "1");
    EXPECT_EQ(player[bId][2], "0");
    // B found A by user name: A is among B's user-name friends.
    EXPECT_NE(player[bId][3].find(aId), std::string::npos) << player[bId][3];

    // One nudge, A to B about the first match, delivered.
    const Rows pushes = Query(core, "SELECT sender_id, target_id, match_id, delivered FROM push_outbox", 4);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0], (std::vector<std::string>{aId, bId, matches[0][0], "1"}));

    // The day's four dailies, each its own puzzle, the ones both home
    // screens fetched.
    const Rows dailies =
        Query(core,
              "SELECT id, json_extract(properties, '$.Day'), json_extract(properties, '$.Index'), "
              "json_extract(state_data, '$.Puzzle') FROM matches WHERE type = 'DAILYCHALLENGE'",
              4);
    ASSERT_EQ(dailies.size(), 4u);
    std::set<std::string> ids, indices, puzzles;
    for (const auto& d : dailies)
    {
        EXPECT_EQ(d[1], dailies[0][1]) << "one day";
        EXPECT_FALSE(d[3].empty());
        ids.insert(d[0]);
        indices.insert(d[2]);
        puzzles.insert(d[3]);
    }
    EXPECT_EQ(indices.size(), 4u);
    EXPECT_EQ(puzzles.size(), 4u);
    EXPECT_EQ(DailiesFetched(aFirst), ids);
    EXPECT_EQ(DailiesFetched(bFriend), ids);
}
