#pragma once
// The debug tools' websocket connections and the log stream to a
// developer's tool.
//
// `ZelWebSocketNet` adapts the loopback websocket client; `WebSocketController`
// is the facade the handlers use (it connects from construction).
// `WebSocketLogHandler` sends the authentication dictionary once the
// connection is open, then one JSON object per log line
// ({"Log", "Trace", "Type"}) while it stays open.
//
// Remote debugging is allowed only with a "debug.remote.url" that is ws:// on
// loopback and a "debug.remote.token" of 16 characters or more;
// CheckRemoteDebugging decides and logs the one line of a refusal (never a
// value).

#include "diagnostics/LogHandler.h"
#include "platform/websocket/WebSocketClient.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zel::WebSocket
{

using EWebSocketState = Platform::WebSocket::State;

struct WebSocketCallbacks
{
    std::function<void(const std::string&)> onMessage;
    std::function<void()> onOpen;
    std::function<void()> onClose;
    std::function<void(const std::string&)> onError;
    std::function<void(const std::vector<std::uint8_t>&)> onBinaryMessage;
};

class ZelWebSocketNet
{
  public:
    ZelWebSocketNet(Platform::WebSocket::ClientOptions options, WebSocketCallbacks callbacks);
    void Open();
    void Send(const std::string& text);
    void SendBinary(const std::vector<std::uint8_t>& data, size_t offset, size_t length);
    // Closes the client, then calls onClose itself (once).
    void Close();
    EWebSocketState State() const;

  private:
    WebSocketCallbacks m_Callbacks;
    std::unique_ptr<Platform::WebSocket::Client> m_WebSocket;
    std::atomic<bool> m_Closed{false};
};

class WebSocketController
{
  public:
    WebSocketController(Platform::WebSocket::ClientOptions options, WebSocketCallbacks callbacks);
    // Anything but Closed (so also while connecting).
    bool IsConnected() const;
    bool IsOpen() const;
    void Send(const std::string& text);
    void SendBinary(const std::vector<std::uint8_t>& data, size_t offset, size_t length);
    void Close();
    void Update() {}
    const std::string& url() const { return m_Url; }

  private:
    std::string m_Url;
    mutable std::mutex m_Mutex;
    std::unique_ptr<ZelWebSocketNet> m_WebSocket;
};

} // namespace Zel::WebSocket

namespace Zel::Debugging
{

struct WebSocketLogLink;

class WebSocketLogHandler : public ILogHandler
{
  public:
    static constexpr const char* kLogChannel = "WebSocketLogHandler";
    using AuthenticationData = std::vector<std::pair<std::string, std::string>>;

    WebSocketLogHandler(Platform::WebSocket::ClientOptions options, AuthenticationData authenticationData);
    ~WebSocketLogHandler() override;
    void Log(const std::string& log, const std::string& stack, LogType type) override;
    void Log(const std::string& log, const std::string& stack, const std::string& type) override;
    void OnEnabled(const std::string& handler, bool enabled) override;
    void Update() override;
    void Pause(bool pause) override { m_Paused = pause; }

    // Closes the connection (the switch turned off, the application quits).
    void Close();

    Zel::WebSocket::WebSocketController* controller() const { return m_WebSocketController.get(); }
    const std::string& url() const { return m_Url; }

  private:
    void Init();

    Platform::WebSocket::ClientOptions m_Options;
    std::unique_ptr<Zel::WebSocket::WebSocketController> m_WebSocketController;
    AuthenticationData m_AuthenticationData;
    std::string m_Url;
    std::shared_ptr<WebSocketLogLink> m_Link;
    bool m_Paused = false;
};

} // namespace Zel::Debugging

namespace Zel::Debugging::Remote
{

// The channel of the gate's lines.
inline constexpr const char* kCommandChannel = "WebSocketCommandHandler";
inline constexpr size_t kMinTokenLength = 16;

enum class RemoteGate
{
    Off,         // no debug.remote.url
    NotLoopback, // a URL (or the log URL) that is not ws:// on loopback
    ShortToken,  // no token or one shorter than kMinTokenLength
    Allowed
};

// The decision alone: parses the addresses, never connects.
RemoteGate CheckRemoteGate(const std::string& url, const std::string& logUrl, const std::string& token);
// The log line of a refusal ("" when allowed).
const char* RemoteGateLine(RemoteGate gate);

struct RemoteDebugSettings
{
    Platform::WebSocket::ClientOptions command; // "debug.remote.url"
    Platform::WebSocket::ClientOptions log; // "debug.remote.logUrl", or the same host and port with "/log"
    std::string clientId;                   // "debug.remote.clientId"
};

// Reads the settings "debug.remote.*"; logs the gate's line on
// "WebSocketCommandHandler" and answers nothing unless allowed.
std::optional<RemoteDebugSettings> CheckRemoteDebugging();

// "ws://HOST:PORT/log" for a loopback URL.
std::string DefaultLogUrl(const std::string& url);

} // namespace Zel::Debugging::Remote
