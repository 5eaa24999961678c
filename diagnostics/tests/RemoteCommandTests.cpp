#include "diagnostics/RemoteCommandSocket.h"
#include "diagnostics/tests/DiagnosticsTestKit.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/websocket/tests/TestServer.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace Zel::Debugging;
using namespace Zel::Debugging::Remote;
using Platform::Json;
namespace fs = std::filesystem;

namespace
{

enum class Shade
{
    Light = 1,
    Dark = 4
};

std::vector<std::string> s_Calls;

void Count(std::int32_t n)
{
    s_Calls.push_back("Count " + std::to_string(n));
}
void Pair(std::int32_t a, std::int32_t b)
{
    s_Calls.push_back("Pair " + std::to_string(a) + " " + std::to_string(b));
}
void Pick(Shade s)
{
    s_Calls.push_back("Pick " + std::to_string(static_cast<int>(s)));
}
void Everything(bool b, char c, std::int64_t l, double d, std::string s)
{
    s_Calls.push_back("Everything " + std::string(b ? "true" : "false") + " " + c + " " + std::to_string(l) +
                      " " + Platform::Strings::ToText(d) + " " + s);
}
void Fail()
{
    throw std::runtime_error("the board is gone");
}

class RemoteCommandTest : public Testing::DiagnosticsTest
{
  protected:
    void SetUp() override
    {
        DiagnosticsTest::SetUp();
        DebugFunctionRegistry::ClearForTests();
        RemoteCommandSystem::ResetForTests();
        WebSocketCommandHandler::ResetForTests();
        s_Calls.clear();
        DebugFunctionRegistry::RegisterEnum<Shade>("Sudoku.Shade", {{"Light", 1}, {"Dark", 4}});
    }
    void TearDown() override
    {
        WebSocketCommandHandler::ResetForTests();
        RemoteCommandSystem::ResetForTests();
        DebugFunctionRegistry::ClearForTests();
        DiagnosticsTest::TearDown();
    }
    void RegisterAll()
    {
        auto remote = DebugMarker::RemoteCommand;
        DebugFunctionRegistry::Register("Sudoku", "Count", "", {{"n"}}, &Count, remote);
        DebugFunctionRegistry::Register("Sudoku", "Twice", "", {{"n"}}, &Count, remote);
        DebugFunctionRegistry::Register("Sudoku", "Twice", "", {{"a"}, {"b"}}, &Pair, remote);
        DebugFunctionRegistry::Register("Sudoku", "Pick", "", {{"shade"}}, &Pick, remote);
        DebugFunctionRegistry::Register("Sudoku", "Everything", "", {{"b"}, {"c"}, {"l"}, {"d"}, {"s"}},
                                        &Everything, remote);
        DebugFunctionRegistry::Register("Sudoku", "Fail", "", {}, &Fail, remote);
        // Not remote commands: a plain debug function and another module's.
        DebugFunctionRegistry::Register("Sudoku", "MenuOnly", "", {{"n"}}, &Count);
        DebugFunctionRegistry::Register("Other", "Elsewhere", "", {{"n"}}, &Count, remote);
        RemoteCommandSystem::Init("Sudoku");
    }

    // A command socket without a connection: its replies are recorded.
    std::unique_ptr<CommandWebSocket> Socket()
    {
        CommandWebSocket::Outbox outbox;
        outbox.text = [this](const std::string& t) { texts.push_back(t); };
        outbox.binary = [this](const std::vector<std::uint8_t>& b) { files.push_back(Platform::ToText(b)); };
        return std::make_unique<CommandWebSocket>("0a1b2c3d", "tool-7", outbox);
    }
    Json Last() const { return texts.empty() ? Json() : Json::parse(texts.back()); }
    static std::string Call(const std::string& name, const Json& parameters)
    {
        return Json{{"command", "execute_function"}, {"functionName", name}, {"parameters", parameters}}
            .dump();
    }
    static std::string FileRequest(const std::string& command, const std::optional<std::string>& path)
    {
        Json j{{"command", command}};
        if (path)
            j["relative_path"] = *path;
        return j.dump();
    }
    fs::path Data() const { return Platform::Files::DataFolder(); }

    std::vector<std::string> texts;
    std::vector<std::string> files;
};

TEST_F(RemoteCommandTest, WithoutCommandsTheAnnouncementListsNone)
{
    RemoteCommandSystem::Init("Sudoku");
    auto socket = Socket();
    socket->OnCommandSocketOpen();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              R"({"remote_command_listener":"true","log_socket_id":"0a1b2c3d",)"
              R"("dravik_client_socket_id":"tool-7","commands":"[]","file_transfer_supported":"true"})");
}

TEST_F(RemoteCommandTest, TheAnnouncementDescribesTheModulesRemoteCommandsInOrder)
{
    RegisterAll();
    auto signatures = RemoteCommandSystem::GetCommandSignatures();
    ASSERT_EQ(signatures.size(), 6u);
    EXPECT_EQ(Json::parse(RemoteCommandSystem::SignaturesText())[4].dump(),
              R"({"functionName":"Everything","parameters":[{"fieldName":"b","type":"bool"},)"
              R"({"fieldName":"c","type":"char"},{"fieldName":"l","type":"long"},)"
              R"({"fieldName":"d","type":"double"},{"fieldName":"s","type":"string"}]})");
    EXPECT_EQ(signatures[3].parameters[0].type, "Sudoku.Shade");
}

TEST_F(RemoteCommandTest, CallsRunOneAFrameInArrivalOrderAndAreAcknowledged)
{
    RegisterAll();
    auto socket = Socket();
    socket->OnCommandSocketMessage(Call("Count", {"1"}));
    socket->OnCommandSocketMessage(Call("Count", {"2"}));
    EXPECT_TRUE(s_Calls.empty()); // nothing runs on the connection's thread
    socket->Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Count 1"}));
    EXPECT_EQ(Last().dump(), R"({"command":"function_executed","functionName":"Count"})");
    socket->Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Count 1", "Count 2"}));
    socket->Update();
    EXPECT_EQ(texts.size(), 2u);

    // A flood waits no further than its bound: the rest is refused at once.
    texts.clear();
    for (size_t i = 0; i <= kMaxQueuedCommands; ++i)
        socket->OnCommandSocketMessage(Call("Count", {"1"}));
    EXPECT_EQ(socket->QueuedCommands(), kMaxQueuedCommands);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Last()["message"], "too many calls waiting");
}

TEST_F(RemoteCommandTest, EverySameNamedCommandWhoseCountMatchesRuns)
{
    RegisterAll();
    auto socket = Socket();
    socket->OnCommandSocketMessage(Call("Twice", {"3", "4"}));
    socket->Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Pair 3 4"}));
    EXPECT_TRUE(m_Log.Contains("Unable to execute function 'Twice'. 2 parameters given, 1 expected."));
    EXPECT_EQ(Last()["command"], "function_executed");
}

TEST_F(RemoteCommandTest, TextsConvertInvariantlyAndStrictly)
{
    RegisterAll();
    struct Case
    {
        std::string name;
        Json parameters;
        std::string call; // "" when refused
    };
    const std::vector<Case> cases = {
        {"Count", {"2147483647"}, "Count 2147483647"},
        {"Count", {"2147483648"}, ""},
        {"Count", {"1e3"}, ""},
        {"Count", {"-3"}, "Count -3"},
        {"Everything",
         {"TRUE", "x", "-9000000000", "1e3", "any text"},
         "Everything true x -9000000000 1000 any text"},
        {"Everything", {"true", "x", "1", "0,5", ""}, ""},
        {"Everything", {"yes", "x", "1", "1", ""}, ""},
        {"Everything", {"false", "ab", "1", "1", ""}, ""},
        {"Pick", {"Dark"}, "Pick 4"},
        {"Pick", {"1"}, "Pick 1"},
        {"Pick", {"dark"}, ""},
        {"Pick", {"2"}, ""},
        {"Nobody", Json::array(), ""},
        {"MenuOnly", {"1"}, ""},
        {"Elsewhere", {"1"}, ""},
    };
    auto socket = Socket();
    for (const Case& c : cases)
    {
        s_Calls.clear();
        texts.clear();
        socket->OnCommandSocketMessage(Call(c.name, c.parameters));
        socket->Update();
        ASSERT_EQ(texts.size(), 1u) << c.name << " " << c.parameters.dump();
        if (c.call.empty())
        {
            EXPECT_TRUE(s_Calls.empty()) << c.parameters.dump();
            EXPECT_EQ(Last()["command"], "error") << c.parameters.dump();
            EXPECT_EQ(Last()["request"], "execute_function");
            EXPECT_EQ(Last()["functionName"], c.name);
        }
        else
        {
            EXPECT_EQ(s_Calls, std::vector<std::string>{c.call});
            EXPECT_EQ(Last()["command"], "function_executed");
        }
    }
}

TEST_F(RemoteCommandTest, AFailingFunctionAnswersItsErrorAndTheNextRunsNextFrame)
{
    RegisterAll();
    auto socket = Socket();
    socket->OnCommandSocketMessage(Call("Fail", Json::array()));
    socket->OnCommandSocketMessage(Call("Count", {"7"}));
    socket->Update();
    EXPECT_EQ(Last().dump(),
              R"({"command":"error","request":"execute_function",)"
              R"("message":"Function 'Fail' failed: the board is gone","functionName":"Fail"})");
    EXPECT_TRUE(m_Log.Contains("Function 'Fail' failed: the board is gone"));
    socket->Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"Count 7"}));
}

TEST_F(RemoteCommandTest, MalformedMessagesAnswerOneErrorEachAndCrashNothing)
{
    RegisterAll();
    WebSocketCommandHandler::Init();
    auto socket = Socket();
    struct Case
    {
        std::string text;
        std::string request;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"not json", ""},
        {"[1,2]", ""},
        {R"({"command":7})", ""},
        {"{\"command\":\"request_file\",\"relative_path\":\"\xFF\"}", ""},
        {std::string(20, '[') + std::string(20, ']'), ""},
        {R"({"command":"dance"})", "dance"},
        {R"({"command":"execute_function"})", "execute_function"},
        {R"({"command":"execute_function","functionName":"Count"})", "execute_function"},
        {R"({"command":"execute_function","functionName":"Count","parameters":[1]})", "execute_function"},
        {R"({"command":"execute_function","functionName":"Count","parameters":"1"})", "execute_function"},
        {R"({"command":"request_file","relative_path":5})", "request_file"},
        {R"({"command":"request_file","relative_path":"a/b.txt"})", "request_file"},
        {std::string("{\"command\":\"dance\",\"x\":\"") + std::string(70000, 'y') + "\"}", ""},
    };
    for (const Case& c : cases)
    {
        texts.clear();
        socket->OnCommandSocketMessage(c.text);
        socket->Update();
        ASSERT_EQ(texts.size(), 1u) << c.text.substr(0, 80);
        EXPECT_EQ(Last()["command"], "error") << c.text.substr(0, 80);
        EXPECT_EQ(Last()["request"], c.request) << c.text.substr(0, 80);
    }
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(files.empty());
    // The received line is logged shortened.
    EXPECT_TRUE(m_Log.Contains(" \xE2\x80\xA6 (70026 bytes)"));
    // The game's own replies, echoed back, are not answered (no ping-pong).
    texts.clear();
    socket->OnCommandSocketMessage(R"({"command":"error","request":"","message":"x"})");
    socket->OnCommandSocketMessage(R"({"command":"function_executed","functionName":"Count"})");
    EXPECT_TRUE(texts.empty());
}

TEST_F(RemoteCommandTest, ListingsAndNewFoldersStayInTheDataFolder)
{
    WebSocketCommandHandler::Init();
    Platform::Files::MakeFolders(Data() / "logs");
    Platform::Files::WriteText(Data() / "prefs.json", "{}");
    Platform::Files::WriteText(Data() / "logs" / "Log_1.txt", "one");
    auto socket = Socket();

    socket->OnCommandSocketMessage(FileRequest("request_directory_listing", std::nullopt));
    Json listing = Last();
    EXPECT_EQ(listing["basePath"], Data().string() + "/");
    EXPECT_TRUE(listing["path"].is_null());
    EXPECT_EQ(listing["files"], Json({"prefs.json"}));
    EXPECT_EQ(listing["subdirectories"], Json({"logs"}));

    socket->OnCommandSocketMessage(FileRequest("request_directory_listing", "logs"));
    EXPECT_EQ(Last()["path"], "logs");
    EXPECT_EQ(Last()["files"], Json({"Log_1.txt"}));

    socket->OnCommandSocketMessage(FileRequest("create_directory", "new/inner"));
    EXPECT_TRUE(fs::is_directory(Data() / "new" / "inner"));
    EXPECT_EQ(Last()["path"], "new/");
    EXPECT_EQ(Last()["subdirectories"], Json({"inner"}));
    socket->OnCommandSocketMessage(FileRequest("create_directory", "single"));
    EXPECT_EQ(Last()["path"], "");
    EXPECT_EQ(Last()["subdirectories"], Json({"logs", "new", "single"}));
    EXPECT_TRUE(files.empty());
}

TEST_F(RemoteCommandTest, FilesAreSentWholeAndNothingOutsideTheDataFolderIsReached)
{
    Platform::Testing::TempFolder outside;
    Platform::Files::WriteText(outside.Path() / "secret.txt", "secret");
    WebSocketCommandHandler::Init();
    Platform::Files::MakeFolders(Data() / "a");
    Platform::Files::MakeFolders(Data() / "b");
    Platform::Files::WriteText(Data() / "b" / "game.json", "{\"level\":3}");
    fs::create_symlink(outside.Path(), Data() / "out");
    fs::create_symlink(outside.Path() / "secret.txt", Data() / "a" / "secret-link");
    fs::create_symlink(Data() / "b" / "game.json", Data() / "a" / "inner-link");
    ASSERT_EQ(::mkfifo((Data() / "pipe").c_str(), 0600), 0);
    Platform::Files::WriteText(Data() / "big.bin", std::string(kMaxFileBytes + 1, 'z'));
    auto socket = Socket();

    struct Case
    {
        std::string command;
        std::string path;
        std::string bytes; // "" when refused
    };
    const std::vector<Case> cases = {
        {"request_file", "b/game.json", "{\"level\":3}"},
        {"request_file", "a/../b/game.json", "{\"level\":3}"},
        {"request_file", "a/inner-link", "{\"level\":3}"},
        {"request_file", "a/../../x", ""},
        {"request_file", "/etc/passwd", ""},
        {"request_file", std::string("b/game.json\0x", 13), ""},
        {"request_file", "out/secret.txt", ""},
        {"request_file", "a/secret-link", ""},
        {"request_file", "missing.txt", ""},
        {"request_file", "b", ""},
        {"request_file", "pipe", ""},
        {"request_file", "big.bin", ""},
        {"request_directory_listing", "out", ""},
        {"request_directory_listing", "..", ""},
        {"create_directory", "out/new", ""},
        {"create_directory", "../new", ""},
        {"send_file", "b/upload.txt", ""},
    };
    for (const Case& c : cases)
    {
        texts.clear();
        files.clear();
        socket->OnCommandSocketMessage(FileRequest(c.command, c.path));
        if (c.bytes.empty())
        {
            EXPECT_TRUE(files.empty()) << c.path;
            ASSERT_EQ(texts.size(), 1u) << c.path;
            EXPECT_EQ(Last()["command"], "error") << c.path;
            EXPECT_EQ(Last()["request"], c.command);
        }
        else
        {
            EXPECT_EQ(files, std::vector<std::string>{c.bytes}) << c.path;
            EXPECT_TRUE(texts.empty()) << c.path;
        }
    }
    EXPECT_FALSE(fs::exists(outside.Path() / "new"));
    EXPECT_FALSE(fs::exists(Data().parent_path() / "new"));
    EXPECT_FALSE(fs::exists(Data() / "b" / "upload.txt"));

    // A failed request answers its error, so the next file's bytes are not
    // taken for it.
    texts.clear();
    files.clear();
    socket->OnCommandSocketMessage(FileRequest("request_file", "missing.txt"));
    socket->OnCommandSocketMessage(FileRequest("request_file", "b/game.json"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Json::parse(texts[0])["request"], "request_file");
    EXPECT_EQ(files, std::vector<std::string>{"{\"level\":3}"});
}

TEST_F(RemoteCommandTest, WithoutInitFileCommandsAreRefused)
{
    auto socket = Socket();
    socket->OnCommandSocketMessage(FileRequest("request_directory_listing", std::nullopt));
    EXPECT_EQ(Last()["command"], "error");
    EXPECT_EQ(Last()["message"], "the file commands have no base folder");
    EXPECT_TRUE(m_Log.Contains("request_directory_listing failed: the file commands have no base folder"));
}

TEST_F(RemoteCommandTest, TheRealConnectionAnnouncesFirstAndIsDroppedOnceClosed)
{
    using Platform::WebSocket::Testing::TestServer;
    RegisterAll();
    TestServer server(TestServer::Mode::Echo);
    Platform::WebSocket::ClientOptions options;
    options.url = server.url();
    options.bearerToken = "0123456789abcdef0123";
    auto& handler = WebSocketCommandHandler::Instance();
    handler.OpenRemoteCommandSocket("0a1b2c3d", "tool-7", options);
    ASSERT_TRUE(server.WaitFor([](const auto& s) { return s.messages.size() == 1; }));
    auto seen = server.seen();
    EXPECT_EQ(seen.headers["authorization"], "Bearer 0123456789abcdef0123");
    Json announcement = Json::parse(seen.messages[0]);
    EXPECT_EQ(announcement["log_socket_id"], "0a1b2c3d");
    EXPECT_EQ(Json::parse(announcement["commands"].get<std::string>()).size(), 6u);
    handler.Update();
    EXPECT_EQ(handler.SocketCount(), 1u);
    server.Break();
    for (int frame = 0; frame < 500 && handler.SocketCount() > 0; ++frame)
    {
        handler.Update();
        std::this_thread::yield();
        server.WaitFor([](const auto&) { return false; }, std::chrono::milliseconds(10));
    }
    EXPECT_EQ(handler.SocketCount(), 0u);
}

} // namespace
