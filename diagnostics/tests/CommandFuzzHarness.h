#pragma once
// One entry for fuzzing the remote commands: a message goes through the
// parser and the dispatcher of a command socket without a connection, in a
// data folder of its own next to a folder that must stay untouched (a link
// inside points at it). Each message must get at most one answer, exactly
// one unless it is one of the game's own reply kinds, and leave no call
// waiting. Used by the seeded-mutation test and the libFuzzer target.

#include "diagnostics/RemoteCommandSocket.h"
#include "platform/services/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace Zel::Debugging::Remote::Testing
{

inline void FuzzCount(std::int32_t) {}
inline void FuzzSay(std::string) {}
inline void FuzzPick(bool, char, double) {}

class CommandFuzzHarness
{
  public:
    explicit CommandFuzzHarness(const std::filesystem::path& root) : m_Root(root)
    {
        namespace fs = std::filesystem;
        fs::create_directories(root / "data" / "sub" / "dir");
        fs::create_directories(root / "outside");
        Platform::Files::WriteText(root / "data" / "sub" / "f.txt", "inside");
        Platform::Files::WriteText(root / "outside" / "sentinel.txt", "untouched");
        std::error_code ec;
        fs::create_symlink(root / "outside", root / "data" / "link", ec);
        Platform::Files::SetDataFolder(root / "data");
        WebSocketCommandHandler::Init();
        auto remote = DebugMarker::RemoteCommand;
        DebugFunctionRegistry::Register("Fuzz", "Count", "", {{"n"}}, &FuzzCount, remote);
        DebugFunctionRegistry::Register("Fuzz", "Say", "", {{"text"}}, &FuzzSay, remote);
        DebugFunctionRegistry::Register("Fuzz", "Pick", "", {{"b"}, {"c"}, {"d"}}, &FuzzPick, remote);
        RemoteCommandSystem::Init("Fuzz");
        CommandWebSocket::Outbox outbox;
        outbox.text = [this](const std::string&) { ++m_Answers; };
        outbox.binary = [this](const std::vector<std::uint8_t>&) { ++m_Answers; };
        m_Socket = std::make_unique<CommandWebSocket>("00000000", "fuzz", outbox);
    }

    // Feeds one message and runs one frame; answers why it misbehaved ("" when
    // it did not).
    std::string Feed(std::string_view message)
    {
        m_Answers = 0;
        m_Socket->OnCommandSocketMessage(std::string(message));
        m_Socket->Update();
        const std::string command = ParseCommandMessage(message).command;
        const bool ownReply = command == "error" || command == "function_executed";
        if (m_Socket->QueuedCommands() != 0)
            return "a call is still waiting";
        if (m_Answers > 1 || (m_Answers == 0 && !ownReply))
            return std::to_string(m_Answers) + " answers";
        return {};
    }

    // "" when the folder outside is as it was.
    std::string OutsideTouched() const
    {
        namespace fs = std::filesystem;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_Root / "outside"))
            names.push_back(e.path().filename().string());
        if (names != std::vector<std::string>{"sentinel.txt"})
            return "the folder outside holds " + std::to_string(names.size()) + " entries";
        if (Platform::Files::ReadText(m_Root / "outside" / "sentinel.txt") != "untouched")
            return "the sentinel changed";
        size_t rootEntries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_Root))
            ++rootEntries;
        if (rootEntries != 2)
            return "the root holds " + std::to_string(rootEntries) + " entries";
        return {};
    }

  private:
    std::filesystem::path m_Root;
    std::unique_ptr<CommandWebSocket> m_Socket;
    int m_Answers = 0;
};

// Valid messages the mutations start from.
inline const std::vector<std::string>& FuzzSeeds()
{
    static const std::vector<std::string> s_Seeds = {
        R"({"command":"request_directory_listing"})",
        R"({"command":"request_directory_listing","relative_path":"sub"})",
        R"({"command":"request_directory_listing","relative_path":"link"})",
        R"({"command":"request_file","relative_path":"sub/f.txt"})",
        R"({"command":"request_file","relative_path":"../outside/sentinel.txt"})",
        R"({"command":"request_file","relative_path":"link/sentinel.txt"})",
        R"({"command":"create_directory","relative_path":"made/inner"})",
        R"({"command":"create_directory","relative_path":"link/new"})",
        R"({"command":"send_file","relative_path":"sub/up.txt"})",
        R"({"command":"execute_function","functionName":"Count","parameters":["3"]})",
        R"({"command":"execute_function","functionName":"Say","parameters":["h\u00e9llo"]})",
        R"({"command":"execute_function","functionName":"Pick","parameters":["TRUE","x","1.5"]})",
        R"({"command":"error","request":"","message":"echo"})",
    };
    return s_Seeds;
}

// One seeded mutation: one to four of flips, cuts, splices, deep nesting,
// bad UTF-8, NUL bytes and climbing paths.
inline std::string Mutate(std::mt19937& rng)
{
    const auto& seeds = FuzzSeeds();
    auto pick = [&](size_t n)
    { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    std::string m = seeds[pick(seeds.size())];
    static const std::vector<std::string> s_Pieces = {
        std::string(1, '\0'),
        "\xFF",
        "\xC0\xAF",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "../",
        "/",
        "..",
        "\\u0000",
        "\"",
        "{",
        "}",
        "[",
        "]",
        ",",
        ":",
        "null",
        "1e999",
        "-0",
        std::string(40, '['),
        std::string(40, '{') + "\"a\":",
        "link/../..",
        "/etc/passwd",
    };
    const size_t ops = 1 + pick(4);
    for (size_t i = 0; i < ops; ++i)
    {
        switch (pick(6))
        {
        case 0: // flip a bit
            if (!m.empty())
                m[pick(m.size())] ^= static_cast<char>(1u << pick(8));
            break;
        case 1: // cut
            m.resize(pick(m.size() + 1));
            break;
        case 2: // splice another seed's tail
        {
            const std::string& other = seeds[pick(seeds.size())];
            m = m.substr(0, pick(m.size() + 1)) + other.substr(pick(other.size() + 1));
            break;
        }
        case 3: // insert a piece
            m.insert(pick(m.size() + 1), s_Pieces[pick(s_Pieces.size())]);
            break;
        case 4: // delete a range
            if (!m.empty())
            {
                size_t at = pick(m.size());
                m.erase(at, pick(m.size() - at + 1));
            }
            break;
        case 5: // duplicate a range
            if (!m.empty())
            {
                size_t at = pick(m.size());
                m.insert(at, m.substr(at, pick(32)));
            }
            break;
        }
    }
    return m;
}

} // namespace Zel::Debugging::Remote::Testing
