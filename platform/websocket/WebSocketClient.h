#pragma once
// A websocket client for loopback peers only (a developer's tool on this
// machine). Plain ws:// (no TLS), the address checked by ParseLoopbackUrl
// before anything connects; "localhost" is dialled as 127.0.0.1, never
// resolved.
//
// Every client shares one I/O thread; the callbacks run there, each failure
// reports once through onError and then onClose, and none runs once Close
// has returned. Send and SendBinary may be called from any thread: messages
// are queued and written one at a time.
//
// The upgrade request carries the RFC 6455 fields and, with a token,
// "Authorization: Bearer <token>" (no User-Agent). Connecting and the
// upgrade must finish within handshakeSeconds; the connection is dropped
// after 2 x pingSeconds without traffic, a ping going out every pingSeconds.
// A received message over maxMessageBytes closes with 1009; more than
// maxQueuedBytes waiting to be written closes with 1008.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::WebSocket
{

struct LoopbackUrl
{
    std::string host;     // as written, lower case ("127.0.0.1", "[::1]", "localhost")
    std::string dialHost; // the address dialled ("127.0.0.1" for localhost, "::1")
    std::uint16_t port = 0;
    std::string target = "/"; // path and query
};

// Parses "ws://HOST:PORT[/path][?query]" where HOST is a strict dotted IPv4
// literal in 127.0.0.0/8, "[::1]" or "localhost" (any case) and PORT is
// 1-65535. Anything else (wss, user info, a fragment, other hosts) answers
// std::nullopt. Parses only: never resolves nor connects.
std::optional<LoopbackUrl> ParseLoopbackUrl(std::string_view url);

enum class State
{
    None = -1,
    Connecting = 0,
    Open = 1,
    Closing = 2,
    Closed = 3
};

struct ClientOptions
{
    std::string url;
    std::string bearerToken; // empty: no Authorization field
    double handshakeSeconds = 10;
    double pingSeconds = 30;
    std::size_t maxMessageBytes = std::size_t{64} << 10;
    std::size_t maxQueuedBytes = std::size_t{32} << 20;
};

struct ClientCallbacks
{
    std::function<void()> onOpen;
    std::function<void(const std::string&)> onMessage;
    std::function<void(const std::vector<std::uint8_t>&)> onBinaryMessage;
    std::function<void()> onClose;
    std::function<void(const std::string&)> onError;
};

class Client
{
  public:
    Client(ClientOptions options, ClientCallbacks callbacks);
    ~Client(); // closes
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts connecting (once). An address ParseLoopbackUrl refuses reports
    // an error and closes without any connection tried.
    void Open();
    void Send(std::string text);
    // Sends data[offset, offset + length); a range past the data is refused
    // through onError.
    void SendBinary(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length);
    // Closes (a close frame when open); no callback runs after it returns
    // and the state is Closed from then on.
    void Close();
    State GetState() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> m_Impl;
};

// Stops the shared I/O thread (closing every connection) and joins it,
// within a second. A later Open starts it again.
void Shutdown();

} // namespace Platform::WebSocket
