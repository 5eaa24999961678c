/*
 * Streams log lines as JSON to a developer's tool over a websocket, and decides from the settings
 * whether remote debugging may connect at all. ZelWebSocketNet relays the client's events,
 * WebSocketController opens the connection as it is constructed, and WebSocketLogHandler builds a
 * new controller for each connection. Once open, the handler's authentication dictionary goes out
 * first, and only then do log lines pass. The client's thread and the handler share a
 * WebSocketLogLink, whose mutex guards the controller pointer. CheckRemoteDebugging produces the
 * options for both the command and the log socket, or none.
 */
#include "diagnostics/WebSocketLog.h"

#include "foundation/M.h"
#include "foundation/TypeName.h"
#include "platform/services/Json.h"
#include "platform/services/Settings.h"

namespace Zel::WebSocket
{

// The relays capture this object's address, so it must stay in place while the client can still
// raise events. Each relay tests its callback first, because calling an empty std::function
// throws.
ZelWebSocketNet::ZelWebSocketNet(Platform::WebSocket::ClientOptions options, WebSocketCallbacks callbacks)
    : m_Callbacks(std::move(callbacks))
{
    // The events are relayed; the close is reported once, by the client or
    // by Close.
    Platform::WebSocket::ClientCallbacks relay;
    relay.onOpen = [this]
    {
        if (m_Callbacks.onOpen)
            m_Callbacks.onOpen();
    };
    relay.onMessage = [this](const std::string& text)
    {
        if (m_Callbacks.onMessage)
            m_Callbacks.onMessage(text);
    };
    relay.onBinaryMessage = [this](const std::vector<std::uint8_t>& bytes)
    {
        if (m_Callbacks.onBinaryMessage)
            m_Callbacks.onBinaryMessage(bytes);
    };
    relay.onError = [this](const std::string& error)
    {
        if (m_Callbacks.onError)
            m_Callbacks.onError(error);
    };
    relay.onClose = [this]
    {
        // exchange returns the previous value, so just the first caller sees false and reports. If
        // the peer drops the connection, this relay reports it and a later Close stays silent.
        if (!m_Closed.exchange(true) && m_Callbacks.onClose)
            m_Callbacks.onClose();
    };
    m_WebSocket = std::make_unique<Platform::WebSocket::Client>(std::move(options), std::move(relay));
}

void ZelWebSocketNet::Open()
{
    m_WebSocket->Open();
}

void ZelWebSocketNet::Send(const std::string& text)
{
    m_WebSocket->Send(text);
}

void ZelWebSocketNet::SendBinary(const std::vector<std::uint8_t>& data, size_t offset, size_t length)
{
    m_WebSocket->SendBinary(data, offset, length);
}

void ZelWebSocketNet::Close()
{
    m_WebSocket->Close(); // no event of the client after this
    if (!m_Closed.exchange(true) && m_Callbacks.onClose)
        m_Callbacks.onClose();
}

EWebSocketState ZelWebSocketNet::State() const
{
    return m_WebSocket->GetState();
}

WebSocketController::WebSocketController(Platform::WebSocket::ClientOptions options,
                                         WebSocketCallbacks callbacks)
    : m_Url(options.url)
{
    // The options are moved away here, which is why m_Url was copied in the initializer list.
    m_WebSocket = std::make_unique<ZelWebSocketNet>(std::move(options), std::move(callbacks));
    std::lock_guard lock(m_Mutex);
    EWebSocketState state = m_WebSocket->State();
    if (state != EWebSocketState::Connecting && state != EWebSocketState::Open)
        m_WebSocket->Open();
}

// A connection still being set up counts as connected here; IsOpen is the test to make before
// sending.
bool WebSocketController::IsConnected() const
{
    return m_WebSocket->State() != EWebSocketState::Closed;
}

bool WebSocketController::IsOpen() const
{
    return m_WebSocket->State() == EWebSocketState::Open;
}

void WebSocketController::Send(const std::string& text)
{
    m_WebSocket->Send(text);
}

void WebSocketController::SendBinary(const std::vector<std::uint8_t>& data, size_t offset, size_t length)
{
    m_WebSocket->SendBinary(data, offset, length);
}

void WebSocketController::Close()
{
    m_WebSocket->Close();
}

} // namespace Zel::WebSocket

namespace Zel::Debugging
{

// What the connection's callbacks share with the handler: they run on the
// client's thread and only send or log.
struct WebSocketLogLink
{
    std::mutex mutex;
    // Null while no connection is in use, which makes a late onOpen return without sending.
    Zel::WebSocket::WebSocketController* controller = nullptr;
    std::string authentication;
    std::atomic<bool> streaming{false}; // the dictionary went out
};

// m_Url reads m_Options because the parameter has already been moved from, so m_Options must be
// declared before m_Url in the class.
WebSocketLogHandler::WebSocketLogHandler(Platform::WebSocket::ClientOptions options,
                                         AuthenticationData authenticationData)
    : m_Options(std::move(options)), m_AuthenticationData(std::move(authenticationData)),
      m_Url(m_Options.url), m_Link(std::make_shared<WebSocketLogLink>())
{
    Init();
}

WebSocketLogHandler::~WebSocketLogHandler()
{
    auto link = m_Link;
    {
        // The lock covers only the clearing and is released before Close, so an onOpen waiting for
        // it can get in, find no controller and return. Holding it across Close could leave the
        // two threads waiting for each other.
        std::lock_guard lock(link->mutex);
        link->controller = nullptr;
        link->streaming = false;
    }
    if (m_WebSocketController)
        m_WebSocketController->Close();
    m_WebSocketController.reset();
}

// Dials a new connection with the stored options. It serves both the constructor and OnEnabled, so
// it must cope with a controller that is already there. The callbacks capture the shared link and
// not the handler, so they keep the link alive and never touch the handler itself.
void WebSocketLogHandler::Init()
{
    auto link = m_Link;
    Platform::Json dictionary = Platform::Json::object();
    for (const auto& [key, value] : m_AuthenticationData)
        dictionary[key] = value;

    Zel::WebSocket::WebSocketCallbacks callbacks;
    callbacks.onOpen = [link]
    {
        std::lock_guard lock(link->mutex);
        if (!link->controller)
            return;
        link->controller->Send(link->authentication);
        // Set only after the dictionary was handed to Send, so no log line can get ahead of the
        // authentication.
        link->streaming = true;
    };
    callbacks.onClose = [link]
    {
        // Cleared before logging, since the error line may itself arrive in Log and must be
        // dropped there.
        link->streaming = false;
        M::LogError(kLogChannel, "closed");
    };
    callbacks.onError = [link](const std::string& error)
    {
        link->streaming = false;
        M::LogError(kLogChannel, error);
    };
    // Text and binary messages are ignored.

    // The previous connection goes first (switched on again: a new one).
    Close();
    // Old and new connections share one link, so the old one has to be finished first; its late
    // close would otherwise switch off streaming for the new one.
    m_WebSocketController.reset();

    // Held until the controller pointer is stored. The constructor below already opens the
    // connection, and an onOpen arriving early must wait here; otherwise it would find a null
    // pointer and never send the authentication.
    std::lock_guard lock(link->mutex);
    link->authentication = dictionary.dump();
    m_WebSocketController =
        std::make_unique<Zel::WebSocket::WebSocketController>(m_Options, std::move(callbacks));
    link->controller = m_WebSocketController.get();
}

void WebSocketLogHandler::Log(const std::string& log, const std::string& stack, LogType type)
{
    Log(log, stack, std::string(LogTypeName(type)));
}

void WebSocketLogHandler::Log(const std::string& log, const std::string& stack, const std::string& type)
{
    // Only while open and after the dictionary: a line sent while the
    // connection is still opening (or gone) would fail and come back here
    // as an error line.
    if (m_Paused || !m_WebSocketController || !m_WebSocketController->IsOpen() || !m_Link->streaming)
        return;
    Platform::Json line = Platform::Json::object();
    line["Log"] = log;
    line["Trace"] = stack;
    line["Type"] = type;
    // Log text can hold bytes that are not valid UTF-8. The replace handler substitutes them,
    // where the default one would throw out of the logging call. The indent of -1 keeps the JSON
    // on one line.
    m_WebSocketController->Send(line.dump(-1, ' ', false, Platform::Json::error_handler_t::replace));
}

void WebSocketLogHandler::OnEnabled(const std::string& handler, bool enabled)
{
    // The switch names a handler by its full type name, so changes meant for other handlers are
    // ignored.
    if (handler != Zel::Utils::TypeFullName<WebSocketLogHandler>())
        return;
    if (enabled)
        Init();
    else
        Close();
}

void WebSocketLogHandler::Close()
{
    auto link = m_Link;
    {
        std::lock_guard lock(link->mutex);
        link->controller = nullptr;
        link->streaming = false;
    }
    if (m_WebSocketController)
        m_WebSocketController->Close();
}

void WebSocketLogHandler::Update()
{
    if (m_WebSocketController)
        m_WebSocketController->Update();
}

} // namespace Zel::Debugging

namespace Zel::Debugging::Remote
{

// The order of the tests decides which reason is given: a bad address together with a short token
// yields NotLoopback. An empty logUrl is accepted because a default is derived from url later.
RemoteGate CheckRemoteGate(const std::string& url, const std::string& logUrl, const std::string& token)
{
    if (url.empty())
        return RemoteGate::Off;
    if (!Platform::WebSocket::ParseLoopbackUrl(url) ||
        (!logUrl.empty() && !Platform::WebSocket::ParseLoopbackUrl(logUrl)))
        return RemoteGate::NotLoopback;
    if (token.size() < kMinTokenLength)
        return RemoteGate::ShortToken;
    return RemoteGate::Allowed;
}

const char* RemoteGateLine(RemoteGate gate)
{
    switch (gate)
    {
    case RemoteGate::Off:
        return "Remote debugging off: no debug.remote.url";
    case RemoteGate::NotLoopback:
        return "Remote debugging refused: debug.remote.url is not ws:// on loopback";
    case RemoteGate::ShortToken:
        return "Remote debugging refused: debug.remote.token is shorter than 16 characters";
    case RemoteGate::Allowed:
        break;
    }
    return "";
}

std::string DefaultLogUrl(const std::string& url)
{
    auto parsed = Platform::WebSocket::ParseLoopbackUrl(url);
    if (!parsed)
        return {};
    // Keeps host and port and replaces the path: a url on port 9000 gives the same host with
    // ":9000/log".
    return "ws://" + parsed->host + ":" + std::to_string(parsed->port) + "/log";
}

std::optional<RemoteDebugSettings> CheckRemoteDebugging()
{
    namespace Settings = Platform::Settings;
    const std::string url = Settings::GetString("debug.remote.url");
    const std::string logUrl = Settings::GetString("debug.remote.logUrl");
    std::string token = Settings::GetString("debug.remote.token");
    RemoteGate gate = CheckRemoteGate(url, logUrl, token);
    if (gate == RemoteGate::Off)
    {
        M::Log(kCommandChannel, RemoteGateLine(gate));
        return std::nullopt;
    }
    if (gate != RemoteGate::Allowed)
    {
        M::LogWarning(kCommandChannel, RemoteGateLine(gate));
        return std::nullopt;
    }
    RemoteDebugSettings out;
    out.command.url = url;
    out.command.bearerToken = token;
    out.command.handshakeSeconds = Settings::GetNumber("debug.remote.handshakeSeconds", 10);
    out.command.pingSeconds = Settings::GetNumber("debug.remote.pingSeconds", 30);
    // Zero and negative values fall back to the default, so -3 becomes 10. Written this way the
    // test also catches NaN, which "<= 0" would let through.
    if (!(out.command.handshakeSeconds > 0))
        out.command.handshakeSeconds = 10;
    if (!(out.command.pingSeconds > 0))
        out.command.pingSeconds = 30;
    // Copied after the corrections above, so both sockets share the token and the corrected times
    // and differ only in their url.
    out.log = out.command;
    // The gate has already parsed url, so the derived address cannot be empty here.
    out.log.url = logUrl.empty() ? DefaultLogUrl(url) : logUrl;
    out.clientId = Settings::GetString("debug.remote.clientId");
    return out;
}

} // namespace Zel::Debugging::Remote
