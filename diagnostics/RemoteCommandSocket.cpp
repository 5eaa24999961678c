/*
 * Lets a remote tool call registered debug functions, list folders and fetch files through JSON
 * messages on a web socket. On opening, a connection announces its ids and the command signatures.
 * ParseCommandMessage checks each incoming text; function calls then wait in a queue from which
 * Update runs one at a time, while file commands are answered directly in the message handler.
 * File paths pass through ResolveInBase, which needs the base folder set by the handler's Init.
 * Replies go out under the link's mutex, to the socket or to an outbox. WebSocketCommandHandler
 * owns the connections, updates them and drops the closed ones.
 */
#include "diagnostics/RemoteCommandSocket.h"

#include "foundation/M.h"
#include "platform/services/Files.h"
#include "platform/services/Format.h"
#include "platform/services/Unicode.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace Zel::Debugging::Remote
{

namespace fs = std::filesystem;
using Platform::Json;

namespace
{

// Guards the list behind Commands(). That function takes no lock itself, so callers must hold this
// one for as long as they use the reference.
std::mutex s_CommandsMutex;
std::vector<DebugFunction>& Commands()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static std::vector<DebugFunction> s_Commands;
    return s_Commands;
}

// Empty until the handler's Init has run; ResolveInBase refuses every path while it is.
std::string s_FsBasePath;
std::mutex s_BaseMutex;

// The words complete the sentence "'abc' is not ..." in ConvertObjectToType, so each must read
// well after "is not".
const char* KindName(ParameterKind kind)
{
    switch (kind)
    {
    case ParameterKind::Bool:
        return "true or false";
    case ParameterKind::Char:
        return "one character";
    case ParameterKind::Int:
        return "a whole number from -2147483648 to 2147483647";
    case ParameterKind::Long:
        return "a 64-bit whole number";
    case ParameterKind::Float:
    case ParameterKind::Double:
        return "a number (a point before the decimals)";
    case ParameterKind::String:
        return "a text";
    case ParameterKind::Enum:
        return "a member's name or number";
    }
    return "a value";
}

// The text as the log shows it: at most kLoggedMessageChars characters.
std::string Shortened(const std::string& text)
{
    // The limit is compared with the size in bytes, so text with multi-byte characters is cut
    // after fewer characters.
    if (text.size() <= kLoggedMessageChars)
        return text;
    size_t cut = kLoggedMessageChars;
    // Bytes of the form 10xxxxxx continue a character. If the limit falls on the second byte of a
    // two-byte character, the cut moves back by one and the whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    // The escape is an ellipsis in UTF-8; the size after it is that of the full text.
    return text.substr(0, cut) + " \xE2\x80\xA6 (" + std::to_string(text.size()) + " bytes)";
}

// A name listed here gets its path read by ParseCommandMessage and must have a branch in
// HandleFileCommand, or the tool would receive no answer.
bool IsFileCommand(const std::string& command)
{
    return command == "request_directory_listing" || command == "request_file" || command == "send_file" ||
           command == "create_directory";
}

} // namespace

// ---- the commands ----------------------------------------------------------------------------

void RemoteCommandSystem::Init(const std::string& assemblyName)
{
    // The new list is gathered without the lock and then swapped in as a whole. Running Init again
    // replaces the earlier list instead of adding to it.
    std::vector<DebugFunction> found;
    for (DebugFunction& f : DebugFunctionRegistry::Functions())
        if (f.module == assemblyName && f.marker == DebugMarker::RemoteCommand)
            found.push_back(std::move(f));
    std::lock_guard lock(s_CommandsMutex);
    Commands() = std::move(found);
}

// Returns copies, so the caller can use them after the lock is released.
std::vector<RemoteCommandSignature> RemoteCommandSystem::GetCommandSignatures()
{
    std::lock_guard lock(s_CommandsMutex);
    std::vector<RemoteCommandSignature> out;
    for (const DebugFunction& f : Commands())
    {
        RemoteCommandSignature s{f.name, {}};
        for (const DebugParameter& p : f.parameters)
            s.parameters.push_back({p.name, p.typeName});
        out.push_back(std::move(s));
    }
    return out;
}

// GetCommandSignatures takes s_CommandsMutex, so this must not be called with that mutex held. A
// command F with one parameter x gives an array with one object: functionName "F" and parameters
// holding one object with fieldName "x" and its type.
std::string RemoteCommandSystem::SignaturesText()
{
    Json list = Json::array();
    for (const RemoteCommandSignature& s : GetCommandSignatures())
    {
        Json parameters = Json::array();
        for (const RemoteCommandParameter& p : s.parameters)
            parameters.push_back({{"fieldName", p.fieldName}, {"type", p.type}});
        list.push_back({{"functionName", s.functionName}, {"parameters", std::move(parameters)}});
    }
    return Platform::ToJsonText(list);
}

std::optional<DebugValue>
RemoteCommandSystem::ConvertObjectToType(std::string_view value, const DebugParameter& type, std::string* why)
{
    // The parameter's own parser goes first. For an enum it refuses, a number is accepted only if
    // a member has that value: with members 0 and 5, "5" gives 5 and "3" is refused.
    std::optional<DebugValue> converted = type.Parse(value);
    if (!converted && type.kind == ParameterKind::Enum)
        if (auto number = Platform::Strings::ParseInt64(value))
            for (const EnumMember& m : type.members)
                if (m.value == *number)
                    converted = DebugValue(m.value);
    // The reason is written only on failure; Execute relies on it staying empty for values that
    // convert.
    if (!converted && why)
        *why = "'" + std::string(value) + "' is not " + KindName(type.kind) + " (" + type.name + ": " +
               type.typeName + ")";
    return converted;
}

RemoteCommandSystem::Result RemoteCommandSystem::Execute(const RemoteCommand& command)
{
    return Execute(command.functionName, command.parameters);
}

RemoteCommandSystem::Result RemoteCommandSystem::Execute(const std::string& functionName,
                                                         const std::vector<std::string>& parameters)
{
    // Every function with the given name is tried, and each refusal is logged, but only the first
    // is kept in the result. With versions taking one and two parameters and two texts given, one
    // is refused and the other runs: called is 1 and error is set too. Callers must therefore
    // judge success by called.
    Result result;
    auto refuse = [&](const std::string& why)
    {
        M::LogError(kLogChannel, why);
        if (result.error.empty())
            result.error = why;
    };
    // The matches are copied so that they run without the lock. A command that asks for the
    // command list would otherwise wait for a mutex its own thread holds.
    std::vector<DebugFunction> named;
    {
        std::lock_guard lock(s_CommandsMutex);
        for (const DebugFunction& f : Commands())
            if (f.name == functionName)
                named.push_back(f);
    }
    if (named.empty())
    {
        refuse("Unable to execute function '" + functionName + "'. No such command.");
        return result;
    }
    for (const DebugFunction& f : named)
    {
        if (f.parameters.size() != parameters.size())
        {
            refuse(Platform::Strings::Format(
                "Unable to execute function '{0}'. {1} parameters given, {2} expected.", functionName,
                static_cast<int>(parameters.size()), static_cast<int>(f.parameters.size())));
            continue;
        }
        std::vector<DebugValue> values;
        std::string why;
        // Stops at the first text that does not convert. If the reason is still empty afterwards,
        // values holds one entry per parameter, in order.
        for (size_t i = 0; i < parameters.size() && why.empty(); ++i)
            if (auto v = ConvertObjectToType(parameters[i], f.parameters[i], &why))
                values.push_back(std::move(*v));
        if (!why.empty())
        {
            refuse("Unable to execute function '" + functionName + "'. " + why);
            continue;
        }
        // An exception ends here as a refusal: it does not reach the update loop, and the
        // remaining functions of that name still get their turn.
        try
        {
            f.invoke(values);
            ++result.called;
        }
        catch (const std::exception& e)
        {
            refuse("Function '" + functionName + "' failed: " + e.what());
        }
        catch (...)
        {
            refuse("Function '" + functionName + "' failed");
        }
    }
    return result;
}

void RemoteCommandSystem::ResetForTests()
{
    std::lock_guard lock(s_CommandsMutex);
    Commands().clear();
}

// ---- reading a message -----------------------------------------------------------------------

ParsedMessage ParseCommandMessage(std::string_view text)
{
    // On failure the error is set along with whatever was read before it, so the reply can name
    // the request.
    ParsedMessage out;
    // The size is checked before the text is scanned or parsed, so an oversized message costs no
    // further work.
    if (text.size() > kMaxMessageBytes)
    {
        out.error = "message larger than 64 KiB";
        return out;
    }
    if (!Platform::Strings::IsValidUtf8(text))
    {
        out.error = "message is not valid UTF-8";
        return out;
    }
    std::string reason;
    auto json = Platform::TryParseJson(text, &reason, Platform::JsonLimits{16, kMaxMessageBytes, 10000});
    if (!json)
    {
        out.error = "message is not valid JSON (" + reason + ")";
        return out;
    }
    // Valid JSON that is not an object, such as an array, is treated like a missing command.
    const Json* command = json->is_object() ? Platform::JsonFind(*json, "command") : nullptr;
    if (!command || !command->is_string())
    {
        out.error = "message has no \"command\" text";
        return out;
    }
    out.command = command->get<std::string>();
    if (out.command == "execute_function")
    {
        const Json* name = Platform::JsonFind(*json, "functionName");
        const Json* parameters = Platform::JsonFind(*json, "parameters");
        if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
        {
            out.error = "execute_function needs a \"functionName\" text";
            return out;
        }
        // Built before the parameters are checked, so that a refusal can carry the function's
        // name.
        RemoteCommand call{name->get<std::string>(), {}};
        if (!parameters || !parameters->is_array())
        {
            out.error = "execute_function needs \"parameters\", an array of texts";
            out.call = std::move(call); // the name is told in the error
            return out;
        }
        // One entry of another type refuses the whole call: ["5", 5] is not accepted. An empty
        // array is fine and means a call without parameters.
        for (const Json& p : *parameters)
        {
            if (!p.is_string())
            {
                out.error = "execute_function needs \"parameters\", an array of texts";
                out.call = std::move(call);
                return out;
            }
            call.parameters.push_back(p.get<std::string>());
        }
        // A call without an error always has this set; OnCommandSocketMessage dereferences it
        // without checking.
        out.call = std::move(call);
    }
    else if (IsFileCommand(out.command))
    {
        // A missing or null path leaves relativePath unset, which ResolveInBase takes as the base
        // folder itself.
        if (const Json* path = Platform::JsonFind(*json, "relative_path"); path && !path->is_null())
        {
            if (!path->is_string())
            {
                out.error = "\"relative_path\" must be a text";
                return out;
            }
            out.relativePath = path->get<std::string>();
        }
    }
    else
    {
        // The command's name stays in the result: the message handler compares it before it looks
        // at the error.
        out.error = "unknown command";
    }
    return out;
}

// ---- the data folder -------------------------------------------------------------------------

std::optional<fs::path> ResolveInBase(const std::string& base, const std::optional<std::string>& relativePath,
                                      std::string* why)
{
    // The path is checked twice: first as text while joining it to the base, then by its real
    // location on disk, since links do not show in the text.
    auto refuse = [&](std::string text) -> std::optional<fs::path>
    {
        if (why)
            *why = std::move(text);
        return std::nullopt;
    };
    if (base.empty())
        return refuse("the file commands have no base folder");
    const fs::path basePath = fs::path(base).lexically_normal();
    fs::path full = basePath;
    if (relativePath && !relativePath->empty())
    {
        auto joined = Platform::Files::JoinConfined(basePath, *relativePath, true);
        if (!joined)
            return refuse("'" + *relativePath + "' is not inside the data folder");
        full = *joined;
    }
    // The real path of the deepest part that exists must lie in the real
    // base folder: a link inside must not lead out.
    std::error_code ec;
    const fs::path realBase = fs::canonical(basePath, ec);
    if (ec)
        return refuse("the data folder cannot be read: " + ec.message());
    // Climbs to the nearest part that exists: with only /data/a on disk, /data/a/b/c ends at
    // /data/a. The status is that of a link itself, so a link whose target is missing counts as
    // existing; canonical then fails and the path is refused.
    fs::path existing = full;
    while (!fs::exists(fs::symlink_status(existing, ec)) && existing.has_relative_path() &&
           existing != existing.parent_path())
        existing = existing.parent_path();
    // canonical resolves links but needs an existing path, hence the climb before it. The base
    // folder itself is allowed as well as anything inside it.
    const fs::path real = fs::canonical(existing, ec);
    if (ec || (real != realBase && !Platform::Files::IsInside(realBase, real)))
        return refuse("'" + relativePath.value_or("") + "' leads outside the data folder");
    // Callers get the resolved path, not the one they asked for. If /data/a links to /data/x and b
    // does not exist yet, a/b becomes /data/x/b.
    if (existing == full)
        return real;
    // What is left below the existing part is joined to its real path.
    return real / full.lexically_relative(existing);
}

// ---- one connection --------------------------------------------------------------------------

CommandWebSocket::CommandWebSocket(std::string logSocketId, std::string dravikClientSocketId,
                                   Platform::WebSocket::ClientOptions options)
    : m_LogSocketId(std::move(logSocketId)), m_DravikClientSocketId(std::move(dravikClientSocketId)),
      m_Link(std::make_shared<Link>())
{
    // The callbacks hold a plain pointer to this object, so the controller has to be closed before
    // the object goes; the destructor sees to it.
    Zel::WebSocket::WebSocketCallbacks callbacks;
    callbacks.onOpen = [this] { OnCommandSocketOpen(); };
    callbacks.onClose = [this] { OnCommandSocketClose(); };
    callbacks.onMessage = [this](const std::string& m) { OnCommandSocketMessage(m); };
    callbacks.onBinaryMessage = [this](const std::vector<std::uint8_t>& b)
    { OnCommandSocketBinaryMessage(b); };
    callbacks.onError = [this](const std::string& e) { OnCommandSocketError(e); };
    // The events wait for the link: none runs before the controller is in it.
    std::lock_guard lock(m_Link->mutex);
    m_Socket =
        std::make_unique<Zel::WebSocket::WebSocketController>(std::move(options), std::move(callbacks));
    // Borrowed: m_Socket owns the controller, and Close clears this pointer before destroying it.
    m_Link->controller = m_Socket.get();
}

CommandWebSocket::CommandWebSocket(std::string logSocketId, std::string dravikClientSocketId, Outbox outbox)
    : m_LogSocketId(std::move(logSocketId)), m_DravikClientSocketId(std::move(dravikClientSocketId)),
      m_Link(std::make_shared<Link>())
{
    // Without a socket, m_Socket stays null and replies go to the functions in the outbox.
    m_Link->outbox = std::move(outbox);
}

CommandWebSocket::~CommandWebSocket()
{
    Close();
}

// The link is emptied first, so a reply from an event still running finds no target and is
// dropped. Only then is the controller closed and destroyed. A second call finds no socket and
// changes nothing, which matters because the destructor calls this again after CloseAll.
void CommandWebSocket::Close()
{
    {
        std::lock_guard lock(m_Link->mutex);
        m_Link->controller = nullptr;
        m_Link->outbox = {};
    }
    // No event runs once the controller's Close returns (and none may wait
    // for the link meanwhile: it is free).
    if (m_Socket)
        m_Socket->Close();
    m_Socket.reset();
    m_Closed = true;
}

size_t CommandWebSocket::QueuedCommands() const
{
    std::lock_guard lock(m_QueueMutex);
    return m_QueuedCommands.size();
}

// The signatures are JSON text stored as a string inside the JSON object, so the receiver has to
// parse that field a second time. The two flags are the text "true", not booleans.
std::string CommandWebSocket::Announcement() const
{
    Json a = Json::object();
    a["remote_command_listener"] = "true";
    a["log_socket_id"] = m_LogSocketId;
    a["dravik_client_socket_id"] = m_DravikClientSocketId;
    a["commands"] = RemoteCommandSystem::SignaturesText();
    a["file_transfer_supported"] = "true";
    return Platform::ToJsonText(a);
}

void CommandWebSocket::Reply(const Json& message)
{
    // The text is built before the lock is taken. The lock is then held through the send, so Close
    // cannot remove the controller between the check and its use.
    const std::string text = Platform::ToJsonText(message);
    std::lock_guard lock(m_Link->mutex);
    if (m_Link->controller)
        m_Link->controller->Send(text);
    else if (m_Link->outbox.text)
        m_Link->outbox.text(text);
}

// The request is an empty text when the message failed before its command was read. The function's
// name is added only if the failure concerns a call.
void CommandWebSocket::ReplyError(const std::string& request, const std::string& message,
                                  const std::string* functionName)
{
    Json reply = Json::object();
    reply["command"] = "error";
    reply["request"] = request;
    reply["message"] = message;
    if (functionName)
        reply["functionName"] = *functionName;
    Reply(reply);
}

void CommandWebSocket::OnCommandSocketOpen()
{
    // Building the announcement takes the lock on the command list, so it is finished before the
    // link is locked and the two are not nested.
    const std::string announcement = Announcement();
    {
        std::lock_guard lock(m_Link->mutex);
        if (m_Link->controller)
            m_Link->controller->Send(announcement);
        else if (m_Link->outbox.text)
            m_Link->outbox.text(announcement);
    }
    M::Log("Debug", "sent auth data: " + announcement);
}

// Only marks the connection. The controller is the one calling here, so it is not destroyed now;
// the handler's Update removes the connection later.
void CommandWebSocket::OnCommandSocketClose()
{
    m_Closed = true;
}

void CommandWebSocket::OnCommandSocketError(const std::string& error)
{
    M::LogErrorF(WebSocketCommandHandler::kLogChannel, "Socket error: {0}", error);
}

void CommandWebSocket::OnCommandSocketBinaryMessage(const std::vector<std::uint8_t>&)
{
    M::Log(WebSocketCommandHandler::kLogChannel, "Binary message received");
}

void CommandWebSocket::OnCommandSocketMessage(const std::string& message)
{
    if (m_Closed)
        return;
    M::Log(WebSocketCommandHandler::kLogChannel, "message received: " + Shortened(message));
    // The parser reports our own reply names as unknown commands, so the test for them has to come
    // before the one for errors. Otherwise an echoed reply would be answered with another error.
    ParsedMessage parsed = ParseCommandMessage(message);
    if (parsed.command == "error" || parsed.command == "function_executed")
        return; // a reply of ours come back (an echoing peer): answering would never end
    if (!parsed.error.empty())
    {
        M::LogWarning(WebSocketCommandHandler::kLogChannel, "Request refused: " + parsed.error);
        ReplyError(parsed.command, parsed.error, parsed.call ? &parsed.call->functionName : nullptr);
        return;
    }
    if (parsed.command == "execute_function")
    {
        // The lock is released before logging and replying, so the queue is not held while the
        // reply waits for the link.
        std::unique_lock lock(m_QueueMutex);
        if (m_QueuedCommands.size() >= kMaxQueuedCommands)
        {
            lock.unlock();
            M::LogWarning(WebSocketCommandHandler::kLogChannel, "Request refused: too many calls waiting");
            ReplyError(parsed.command, "too many calls waiting", &parsed.call->functionName);
            return;
        }
        // Calls wait here instead of running where the message arrives; Update takes them from the
        // front, in order of arrival.
        m_QueuedCommands.push_back(std::move(*parsed.call));
        return;
    }
    HandleFileCommand(parsed);
}

// The path goes back in the form the caller passes: a text, or null when the request named none.
// The folder on disk may differ from it, as links have been resolved.
void CommandWebSocket::SendListing(const fs::path& folder, const Json& path)
{
    Json reply = Json::object();
    reply["basePath"] = WebSocketCommandHandler::FsBasePath();
    reply["path"] = path;
    reply["files"] = Platform::Files::ListFiles(folder);
    reply["subdirectories"] = Platform::Files::ListFolders(folder);
    Reply(reply);
}

void CommandWebSocket::HandleFileCommand(const ParsedMessage& message)
{
    // Logs the reason and sends it to the tool. It returns nothing, so branches can leave with
    // "return fail(...)".
    auto fail = [&](const std::string& why)
    {
        M::LogError("Debug", message.command + " failed: " + why);
        ReplyError(message.command, why);
    };
    std::string why;
    auto full = ResolveInBase(WebSocketCommandHandler::FsBasePath(), message.relativePath, &why);
    if (!full)
    {
        fail(why);
        return;
    }
    const std::string shown = message.relativePath.value_or("");
    if (message.command == "request_directory_listing")
    {
        if (!Platform::Files::IsFolder(*full))
            return fail("'" + shown + "' is not a folder");
        SendListing(*full, message.relativePath ? Json(*message.relativePath) : Json());
    }
    else if (message.command == "request_file")
    {
        M::Log(WebSocketCommandHandler::kLogChannel, "file requested: " + full->string());
        // The file is read before the link is locked, so a slow read does not hold up other
        // replies.
        auto bytes = Platform::Files::ReadBytes(*full, kMaxFileBytes);
        if (!bytes)
        {
            const std::string& reason = Platform::Files::LastReadError();
            return fail("'" + shown + "' cannot be read: " + (reason.empty() ? "no such file" : reason));
        }
        // The content goes out as one bare binary message without a name or a JSON wrapper; a
        // failure comes as a JSON error instead.
        std::lock_guard lock(m_Link->mutex);
        if (m_Link->controller)
            m_Link->controller->SendBinary(*bytes, 0, bytes->size());
        else if (m_Link->outbox.binary)
            m_Link->outbox.binary(*bytes);
    }
    else if (message.command == "send_file")
    {
        {
            std::lock_guard lock(m_QueueMutex);
            m_PendingFileRecv = full->string();
        }
        // Nothing is written: the tool learns it instead of waiting.
        ReplyError(message.command, "receiving files is not supported: nothing is written");
    }
    else if (message.command == "create_directory")
    {
        M::Log("Debug", "Creating new directory at " + full->string());
        // Without a path, ResolveInBase gives the base folder, and creating that would look like a
        // success. The missing path is therefore refused here.
        if (!message.relativePath || message.relativePath->empty())
            return fail("create_directory needs a \"relative_path\"");
        if (!Platform::Files::MakeFolders(*full))
            return fail("'" + shown + "' cannot be created");
        // The parent's listing: the path's last piece replaced by nothing.
        std::string parent = *message.relativePath;
        // Keeps everything up to the last slash: "a/b" gives "a/", while "b" has no slash and
        // gives an empty text, which lists the base folder.
        parent.erase(parent.find_last_of('/') == std::string::npos ? 0 : parent.find_last_of('/') + 1);
        auto parentFolder = ResolveInBase(WebSocketCommandHandler::FsBasePath(), parent, &why);
        if (!parentFolder)
            return fail(why);
        SendListing(*parentFolder, Json(parent));
    }
}

void CommandWebSocket::Update()
{
    if (m_Socket)
        m_Socket->Update();
    // Checked after the socket's update, so once a close has been noted, calls still waiting in
    // the queue are not run.
    if (m_Closed)
        return;
    // One call is taken per update, so three waiting calls need three updates. It runs after the
    // lock is released, which lets new messages join the queue while a slow function works.
    std::optional<RemoteCommand> command;
    {
        std::lock_guard lock(m_QueueMutex);
        if (!m_QueuedCommands.empty())
        {
            command = std::move(m_QueuedCommands.front());
            m_QueuedCommands.pop_front();
        }
    }
    if (!command)
        return;
    RemoteCommandSystem::Result result = RemoteCommandSystem::Execute(*command);
    // One function that ran is enough for a success, even if another of the same name was refused;
    // those refusals appear only in the log.
    if (result.called > 0)
        Reply({{"command", "function_executed"}, {"functionName", command->functionName}});
    else
        ReplyError("execute_function", result.error, &command->functionName);
}

// ---- the handler -----------------------------------------------------------------------------

WebSocketCommandHandler& WebSocketCommandHandler::Instance()
{
    static WebSocketCommandHandler s_Instance;
    return s_Instance;
}

void WebSocketCommandHandler::Init()
{
    // Adds a closing slash, so "/x/data" becomes "/x/data/"; listings report the base in this
    // form. An empty folder stays empty, which keeps the file commands refused instead of pointing
    // them at the root.
    std::string base = Platform::Files::DataFolder().string();
    if (!base.empty() && base.back() != '/')
        base += '/';
    std::lock_guard lock(s_BaseMutex);
    s_FsBasePath = std::move(base);
}

// Returns a copy, as Init or ResetForTests may change the text once the lock is released.
std::string WebSocketCommandHandler::FsBasePath()
{
    std::lock_guard lock(s_BaseMutex);
    return s_FsBasePath;
}

void WebSocketCommandHandler::OpenRemoteCommandSocket(const std::string& logSocketId,
                                                      const std::string& dravikClientSocketId,
                                                      Platform::WebSocket::ClientOptions options)
{
    m_CommandSockets.push_back(
        std::make_unique<CommandWebSocket>(logSocketId, dravikClientSocketId, std::move(options)));
}

void WebSocketCommandHandler::Update()
{
    for (auto& socket : m_CommandSockets)
        socket->Update();
    // Closed connections are removed after the loop, because erasing inside it would upset the
    // iteration. Erasing destroys the connection, and its destructor closes the socket.
    std::erase_if(m_CommandSockets, [](const auto& socket) { return socket->IsClosed(); });
}

void WebSocketCommandHandler::CloseAll()
{
    for (auto& socket : m_CommandSockets)
        socket->Close();
    m_CommandSockets.clear();
}

void WebSocketCommandHandler::ResetForTests()
{
    // The connections are closed before the lock is taken. Closing waits for running events, and
    // one of them may be asking for the base path; with the mutex held here, both would wait
    // forever.
    Instance().CloseAll();
    std::lock_guard lock(s_BaseMutex);
    s_FsBasePath.clear();
}

} // namespace Zel::Debugging::Remote
