// Two games against one landora-server on a loopback port, one process
// after the other, each with its own data folder and device id, played
// through the real screens by scripts. Between runs the driver reads over
// HTTP what the next script needs (the other player's user name); at the
// end it stops the server and reads the result from its file.
//
//   1. B starts, logs in and is registered; quits.
//   2. A starts, Match Me finds B (the match-found panel names B, Play is
//      offered); quits.
//   3. A again: Play a Friend, finds B by user name, challenges the row and
//      creates the friend match; quits.
//   4. B again: the hub lists A's challenges; the first opens with Play.
//   Checked on the server: two head-to-head matches of A and B.

#include "platform/backend/Client.h"
#include "platform/backend/ServerCore.h"
#include "platform/backend/Sql.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "testing/ChildProcess.h"
#include "testing/FoundationFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    void Play(const std::string& player, const std::string& deviceId, const std::string& scriptName,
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
        ChildProcess game(LANDORA_GAME_EXE,
                          {"--headless",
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
                           (fs::path(LANDORA_ARTEFACT_DIR) / "two-players-shots").string()});
        const int status = game.Wait(90);
        EXPECT_EQ(status, 0) << "player " << player << ": " << game.Stdout() << game.Stderr();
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

TEST_F(TwoPlayers, AFriendFoundByUserNameIsChallengedThroughTheScreens)
{
    Play("b", "player-b-0001", "b-register.script");
    const Json b = AsDevice("player-b-0001", "GetPlayerDetails");
    const std::string bName = Platform::JsonGetString(b, "UserName");
    const std::string bId = Platform::JsonGetString(b, "ChilliConnectID");
    ASSERT_FALSE(bName.empty()) << Platform::ToJsonText(b);

    const std::string bDisplay = Platform::JsonGetString(b, "DisplayName");
    const std::string bShort = ShortName(bDisplay);

    Play("a", "player-a-0001", "a-match-me.script", {{"OPPONENT_SHORT_NAME", bShort}});
    Play("a", "player-a-0001", "a-friend-match.script",
         {{"OPPONENT_NAME", bName},
          {"OPPONENT_SOCIAL_NAME", bShort},
          {"OPPONENT_DISPLAY_NAME", Decoded(bDisplay)}});

    const Json a = AsDevice("player-a-0001", "GetPlayerDetails");
    const std::string aId = Platform::JsonGetString(a, "ChilliConnectID");
    ASSERT_FALSE(aId.empty());
    const std::string aDisplay = Platform::JsonGetString(a, "DisplayName");
    Play("b", "player-b-0001", "b-challenges.script", {{"OPPONENT_SHORT_NAME", ShortName(aDisplay)}});

    m_Server->Kill(SIGTERM);
    EXPECT_EQ(m_Server->Wait(10), 0) << m_Server->Stderr();
    Platform::Backend::ServerCore::Options options;
    options.database = m_Root / "backend.sqlite3";
    Platform::Backend::ServerCore core(options);
    ASSERT_EQ(core.Open(), Platform::Backend::ServerCore::OpenResult::Ok) << core.openMessage();
    int shared = 0;
    core.Transact(false,
                  [&](Platform::Backend::Sql::Database& db, std::int64_t)
                  {
                      auto st = db.Prepare(
                          "SELECT COUNT(*) FROM matches m JOIN match_players a ON a.match_id = m.id "
                          "JOIN match_players b ON b.match_id = m.id WHERE m.type = 'H2HCHALLENGE' "
                          "AND a.player_id = ?1 AND b.player_id = ?2");
                      st.Bind(1, aId);
                      st.Bind(2, bId);
                      if (st.Step())
                          shared = static_cast<int>(st.Int(0));
                  });
    EXPECT_EQ(shared, 2) << "the Match Me match and the friend match, both of A and B";
}
