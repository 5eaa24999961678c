#pragma once
// Remote commands from a developer's tool on this machine.
//
// The game dials the tool (a loopback websocket the user configured) and
// announces itself with the commands it offers; the tool then calls them
// with text arguments, lists folders of the data folder, fetches files from
// it and creates folders in it.
//
// Every message from the tool is outside input: it is checked before it is
// read (size, UTF-8, nesting), every request that fails answers one
//   {"command":"error","request":<command or "">,"message":<why>}
// (with "functionName" for a call), and a call, once run, answers
//   {"command":"function_executed","functionName":<name>}.
// A message carrying one of these two commands (a peer echoing the game's
// replies) is not answered, so the two sides never ping-pong. At most
// kMaxQueuedCommands calls wait; more are refused.
// File commands reach only the data folder: a path is joined lexically
// (absolute paths, NUL bytes and climbing ".." refused) and then the real
// path of its deepest existing part must lie in the real data folder, so a
// symbolic link cannot lead out.
//
// Threads: the connection's callbacks run on the websocket thread; they
// touch only the connection, the file system (the file commands), the
// locked queue of calls and an atomic closed flag. Calls run on the main
// thread in Update, one a frame.

#include "diagnostics/DebugFunctions.h"
#include "diagnostics/WebSocketLog.h"
#include "platform/services/Json.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zel::Debugging::Remote
{

struct RemoteCommandParameter
{
    std::string fieldName;
    std::string type;
};

struct RemoteCommandSignature
{
    std::string functionName;
    std::vector<RemoteCommandParameter> parameters;
};

struct RemoteCommand
{
    std::string functionName;
    std::vector<std::string> parameters;
};

class RemoteCommandSystem
{
  public:
    static constexpr const char* kLogChannel = "RemoteCommandSystem";

    // Registers the remote commands of one module (the debug functions
    // carrying the remote-command marker), in registration order.
    static void Init(const std::string& assemblyName);
    static std::vector<RemoteCommandSignature> GetCommandSignatures();
    // The signatures as JSON text ("[]" without commands).
    static std::string SignaturesText();

    struct Result
    {
        int called = 0;    // functions that ran to their end
        std::string error; // why the first refusal or failure happened ("" if none)
    };
    // Runs every registered command of that name whose parameter count
    // matches, converting the texts first. Failures are logged and told in
    // the result; a throwing function never escapes.
    static Result Execute(const RemoteCommand& command);
    static Result Execute(const std::string& functionName, const std::vector<std::string>& parameters);

    // The value a text stands for as a parameter of that type (invariant
    // numbers in range, "true"/"false" in any case, one character, an enum
    // member by exact name or by a member's number), or none with *why set.
    static std::optional<DebugValue> ConvertObjectToType(std::string_view value, const DebugParameter& type,
                                                         std::string* why = nullptr);

    static void ResetForTests();
};

// A request of the tool, checked and read (the file commands and calls).
struct ParsedMessage
{
    std::string command;                     // "" when unreadable
    std::optional<std::string> relativePath; // file commands
    std::optional<RemoteCommand> call;       // "execute_function"
    std::string error;                       // why it is refused ("" when readable)
};

// Reads one text message: at most kMaxMessageBytes, valid UTF-8, nested at
// most 16 levels, an object with a string "command"; the members a command
// needs of the right kinds. Never throws.
ParsedMessage ParseCommandMessage(std::string_view text);

inline constexpr std::size_t kMaxMessageBytes = std::size_t{64} << 10;
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxQueuedCommands = 1000;
inline constexpr std::size_t kLoggedMessageChars = 1000;

class CommandWebSocket
{
  public:
    // Where replies go: the connection, or a test's recorder.
    struct Outbox
    {
        std::function<void(const std::string&)> text;
        std::function<void(const std::vector<std::uint8_t>&)> binary;
    };

    // Dials the tool at once.
    CommandWebSocket(std::string logSocketId, std::string dravikClientSocketId,
                     Platform::WebSocket::ClientOptions options);
    // Without a connection (tests): replies go to the outbox; the tests call
    // the socket's handlers themselves.
    CommandWebSocket(std::string logSocketId, std::string dravikClientSocketId, Outbox outbox);
    ~CommandWebSocket();
    CommandWebSocket(const CommandWebSocket&) = delete;
    CommandWebSocket& operator=(const CommandWebSocket&) = delete;

    // Main thread, once a frame: runs at most one queued call.
    void Update();
    void Close();
    bool IsClosed() const { return m_Closed; }
    size_t QueuedCommands() const;

    // The connection's events.
    void OnCommandSocketOpen();
    void OnCommandSocketClose();
    void OnCommandSocketMessage(const std::string& message);
    void OnCommandSocketBinaryMessage(const std::vector<std::uint8_t>& bytes);
    void OnCommandSocketError(const std::string& error);

    // The announcement sent once open.
    std::string Announcement() const;

  private:
    void Reply(const Platform::Json& message);
    void ReplyError(const std::string& request, const std::string& message,
                    const std::string* functionName = nullptr);
    void HandleFileCommand(const ParsedMessage& message);
    void SendListing(const std::filesystem::path& folder, const Platform::Json& path);

    std::string m_LogSocketId;
    std::string m_DravikClientSocketId;
    std::unique_ptr<Zel::WebSocket::WebSocketController> m_Socket;

    // What the connection's thread and the main thread share.
    struct Link
    {
        std::mutex mutex;
        Zel::WebSocket::WebSocketController* controller = nullptr;
        Outbox outbox;
    };
    std::shared_ptr<Link> m_Link;
    mutable std::mutex m_QueueMutex;
    std::deque<RemoteCommand> m_QueuedCommands;
    std::string m_PendingFileRecv;
    std::atomic<bool> m_Closed{false};
};

class WebSocketCommandHandler
{
  public:
    static constexpr const char* kLogChannel = "WebSocketCommandHandler";
    static WebSocketCommandHandler& Instance();

    // The base folder of the file commands: the data folder and "/".
    static void Init();
    static std::string FsBasePath();

    void OpenRemoteCommandSocket(const std::string& logSocketId, const std::string& dravikClientSocketId,
                                 Platform::WebSocket::ClientOptions options);
    // Each socket's Update in list order; closed sockets are dropped.
    void Update();
    // Closes and drops every socket (the application quits).
    void CloseAll();
    size_t SocketCount() const { return m_CommandSockets.size(); }

    static void ResetForTests();

  private:
    std::vector<std::unique_ptr<CommandWebSocket>> m_CommandSockets;
};

// Resolves a tool's relative path inside the base folder (empty or absent:
// the base folder itself). None, with *why, when the base is not set or the
// path, lexically or through links, leaves the base folder.
std::optional<std::filesystem::path>
ResolveInBase(const std::string& base, const std::optional<std::string>& relativePath, std::string* why);

} // namespace Zel::Debugging::Remote
