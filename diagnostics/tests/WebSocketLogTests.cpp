#include "diagnostics/LogHandlers.h"
#include "diagnostics/WebSocketLog.h"
#include "diagnostics/tests/DiagnosticsTestKit.h"
#include "foundation/M.h"
#include "foundation/TypeName.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"
#include "platform/websocket/tests/TestServer.h"

#include <gtest/gtest.h>

using namespace Zel::Debugging;
using namespace Zel::Debugging::Testing;
using Platform::WebSocket::Testing::TestServer;

namespace
{

Platform::WebSocket::ClientOptions Options(const std::string& url)
{
    Platform::WebSocket::ClientOptions o;
    o.url = url;
    o.bearerToken = "0123456789abcdef0123";
    return o;
}

const WebSocketLogHandler::AuthenticationData kAuthentication{
    {"app", "Landora Sudoku"}, {"session_id", "2026-12-28-08-00-00_0a1b2c3d"}, {"log_socket_id", "0a1b2c3d"}};
const std::string kDictionary =
    R"({"app":"Landora Sudoku","session_id":"2026-12-28-08-00-00_0a1b2c3d","log_socket_id":"0a1b2c3d"})";

std::string Line(const std::string& log, const std::string& trace, const std::string& type)
{
    Platform::Json j = Platform::Json::object();
    j["Log"] = log;
    j["Trace"] = trace;
    j["Type"] = type;
    return j.dump();
}

class WebSocketLogTest : public DiagnosticsTest
{
  protected:
    void TearDown() override
    {
        Platform::Settings::ResetForTests();
        DiagnosticsTest::TearDown();
    }
    // Waits (bounded) until the handler has told the server its dictionary.
    static bool Streaming(TestServer& server, size_t connection = 1)
    {
        return server.WaitFor(
            [&](const auto& s)
            { return s.connections == int(connection) && s.messages.size() >= connection; });
    }
};

TEST_F(WebSocketLogTest, TheDictionaryGoesFirstThenOneObjectALine)
{
    TestServer server(TestServer::Mode::Echo);
    WebSocketLogHandler handler(Options(server.url("/log")), kAuthentication);
    handler.Log("while connecting", "", LogType::Log); // not sent: not open yet
    ASSERT_TRUE(Streaming(server));
    handler.Log("a warning", "at here", LogType::Warning);
    handler.Log("a flag", "", std::string("UserFlag"));
    handler.Pause(true);
    handler.Log("paused", "", LogType::Error);
    handler.Pause(false);
    handler.Log("bad \xFF text", "", LogType::Error);
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.messages.size() == 4; }));
    auto seen = server.seen();
    EXPECT_EQ(seen.target, "/log");
    EXPECT_EQ(seen.headers["authorization"], "Bearer 0123456789abcdef0123");
    ASSERT_EQ(seen.messages.size(), 4u);
    EXPECT_EQ(seen.messages[0], kDictionary);
    EXPECT_EQ(seen.messages[1], Line("a warning", "at here", "Warning"));
    EXPECT_EQ(seen.messages[2], Line("a flag", "", "UserFlag"));
    EXPECT_EQ(seen.messages[3], Line("bad \xEF\xBF\xBD text", "", "Error"));
}

TEST_F(WebSocketLogTest, ItsOwnSwitchClosesAndReopensOthersLeaveItOpen)
{
    TestServer server(TestServer::Mode::Echo);
    WebSocketLogHandler handler(Options(server.url("/log")), kAuthentication);
    ASSERT_TRUE(Streaming(server));

    handler.OnEnabled(Zel::Utils::TypeFullName<FileLogHandler>(), false);
    handler.Log("still open", "", LogType::Log);
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.messages.size() == 2; }));

    handler.OnEnabled(Zel::Utils::TypeFullName<WebSocketLogHandler>(), false);
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.closeCode != -1; }));
    EXPECT_EQ(server.seen().closeCode, 1000);
    EXPECT_FALSE(handler.controller()->IsConnected());
    handler.Log("off", "", LogType::Log);

    handler.OnEnabled(Zel::Utils::TypeFullName<WebSocketLogHandler>(), true);
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.connections == 2 && s.messages.size() == 3; }));
    handler.Log("again", "", LogType::Log);
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.messages.size() == 4; }));
    auto seen = server.seen();
    EXPECT_EQ(seen.messages[1], Line("still open", "", "Log"));
    EXPECT_EQ(seen.messages[2], kDictionary);
    EXPECT_EQ(seen.messages[3], Line("again", "", "Log"));
}

TEST_F(WebSocketLogTest, ABrokenConnectionIsReportedOnceAndNeverFeedsItself)
{
    TestServer server(TestServer::Mode::Echo);
    auto recorder = std::make_shared<RecordingHandler>();
    Core().Init("Sudoku", {recorder});
    auto handler = std::make_shared<WebSocketLogHandler>(Options(server.url("/log")), kAuthentication);
    Core().AddLogHandler(handler);
    ASSERT_TRUE(Streaming(server));

    server.Break();
    auto deadline = std::chrono::steady_clock::now() + Platform::WebSocket::Testing::kWait;
    while (recorder->With("closed").empty() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        Core().Update();
    }
    ASSERT_EQ(recorder->With("closed").size(), 1u);
    size_t before = recorder->lines.size();
    for (int frame = 0; frame < 100; ++frame)
    {
        M::LogError("Game", "frame " + std::to_string(frame));
        Core().Update();
    }
    EXPECT_EQ(recorder->lines.size(), before + 100) << "only the game's own lines";
    EXPECT_EQ(recorder->With("closed").size(), 1u);
    EXPECT_FALSE(handler->controller()->IsConnected());
}

TEST(RemoteGate, OnlyALoopbackUrlAndALongTokenAllowRemoteDebugging)
{
    using namespace Zel::Debugging::Remote;
    const std::string token = "0123456789abcdef";
    struct Case
    {
        std::string url, logUrl, token;
        RemoteGate gate;
    };
    const Case cases[] = {
        {"", "", token, RemoteGate::Off},
        {"ws://127.0.0.1:47681", "", token, RemoteGate::Allowed},
        {"ws://localhost:47681", "ws://127.0.0.1:47682/log", token, RemoteGate::Allowed},
        {"ws://10.0.0.1:47681", "", token, RemoteGate::NotLoopback},
        {"ws://0.0.0.0:47681", "", token, RemoteGate::NotLoopback},
        {"wss://127.0.0.1:47681", "", token, RemoteGate::NotLoopback},
        {"ws://127.0.0.1:47681", "ws://192.168.1.2:5/log", token, RemoteGate::NotLoopback},
        {"ws://127.0.0.1:47681", "", "", RemoteGate::ShortToken},
        {"ws://127.0.0.1:47681", "", "0123456789abcde", RemoteGate::ShortToken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRemoteGate(c.url, c.logUrl, c.token), c.gate) << c.url << " " << c.logUrl;
    EXPECT_STREQ(RemoteGateLine(RemoteGate::Off), "Remote debugging off: no debug.remote.url");
    EXPECT_STREQ(RemoteGateLine(RemoteGate::NotLoopback),
                 "Remote debugging refused: debug.remote.url is not ws:// on loopback");
    EXPECT_STREQ(RemoteGateLine(RemoteGate::ShortToken),
                 "Remote debugging refused: debug.remote.token is shorter than 16 characters");
    EXPECT_EQ(DefaultLogUrl("ws://LocalHost:5/x?y"), "ws://localhost:5/log");
}

TEST_F(WebSocketLogTest, TheSettingsGiveBothAddressesAndTheTokenNeverComesFromTheCommandLine)
{
    namespace Settings = Platform::Settings;
    const char* argv[] = {"landora-sudoku", "--set", "debug.remote.token=0123456789abcdef0123", "--set",
                          "debug.remote.url=ws://127.0.0.1:47681"};
    std::vector<std::string> errors;
    Settings::ApplyCommandLine(5, argv, &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find("0123456789abcdef"), std::string::npos) << "the value is never repeated";
    EXPECT_FALSE(Settings::Has("debug.remote.token"));
    EXPECT_FALSE(Remote::CheckRemoteDebugging());

    Settings::Set("debug.remote.token", "0123456789abcdef0123");
    auto remote = Remote::CheckRemoteDebugging();
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->command.url, "ws://127.0.0.1:47681");
    EXPECT_EQ(remote->log.url, "ws://127.0.0.1:47681/log");
    EXPECT_EQ(remote->log.bearerToken, "0123456789abcdef0123");
    EXPECT_EQ(remote->command.handshakeSeconds, 10);
    EXPECT_EQ(remote->command.pingSeconds, 30);
}

} // namespace
