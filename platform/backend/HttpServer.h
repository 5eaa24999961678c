#pragma once
// The server core over loopback HTTP: `POST /v1/<Call>` with the parameters
// as the JSON body and the headers "X-Game-Token" and
// "Authorization: Bearer <session>". A success answers 200 with the result
// object; a failure a non-2xx status with {"Code","Description","Data"}.
//
// Binds 127.0.0.1 (or ::1) only. Start returns once the listener accepts
// connections (or fails within its bounded wait); Stop stops accepting, lets
// calls in flight finish within a bounded grace, then closes every
// connection; it never hangs, also when the listener never started.
//
// Connections do not hold workers: one poller thread reads every
// connection's bytes until a request is whole (its headers and its body,
// which must arrive within `requestSeconds` and stay within the body limit
// whatever its transfer encoding: 413 and the connection closed at the
// limit), and only a whole request goes to a worker. Idle kept-alive
// connections are closed after `idleSeconds`, and first when a cap on the
// connections of one peer address or of all is reached; beyond that a new
// connection is refused with a clear answer.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}

namespace Platform::Backend
{

class ServerCore;

// Registers the backend's routes on a cpp-httplib server (HttpServer does
// this; tests mount them on their own loopback server). `latencyMinMs` to
// `latencyMaxMs` is a real delay added to every reply.
void MountRoutes(httplib::Server& server, ServerCore& core, int latencyMinMs = 0, int latencyMaxMs = 0);

class HttpServer
{
  public:
    struct Options
    {
        std::string host = "127.0.0.1"; // "127.0.0.1" or "::1"
        int port = 0;                   // 0: a free port
        int latencyMinMs = 0;           // a real delay added to every reply
        int latencyMaxMs = 0;
        int maxConnections = 1024;       // open connections in all
        int maxConnectionsPerPeer = 512; // open connections of one peer address
        double requestSeconds = 10;      // to read one request, headers and body
        double idleSeconds = 5;          // a kept-alive connection without a request
        double graceSeconds = 5;         // for calls in flight when stopping
        int workers = 256;               // requests handled at once
    };

    explicit HttpServer(ServerCore& core);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False (with why()) when the address cannot be bound or the listener
    // did not come up within `timeoutSeconds`.
    bool Start(const Options& options, double timeoutSeconds = 5.0);
    void Stop();
    bool IsRunning() const;
    int port() const { return m_Port; }
    const std::string& why() const { return m_Why; }
    // "http://127.0.0.1:<port>".
    std::string BaseUrl() const;

  private:
    class Front;
    struct Impl;
    ServerCore& m_Core;
    std::unique_ptr<Impl> m_Impl;
    std::thread m_Thread;
    int m_Port = 0;
    std::string m_Host;
    std::string m_Why;
};

} // namespace Platform::Backend
