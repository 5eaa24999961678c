#pragma once
// The server core over loopback HTTP: `POST /v1/<Call>` with the parameters
// as the JSON body and the headers "X-Game-Token" and
// "Authorization: Bearer <session>". A success answers 200 with the result
// object; a failure a non-2xx status with {"Code","Description","Data"}.
//
// Binds 127.0.0.1 (or ::1) only. Start returns once the listener accepts
// connections (or fails within its bounded wait); Stop lets calls in flight
// finish and never hangs, also when the listener never started.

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
    struct Impl;
    ServerCore& m_Core;
    std::unique_ptr<Impl> m_Impl;
    std::thread m_Thread;
    int m_Port = 0;
    std::string m_Host;
    std::string m_Why;
};

} // namespace Platform::Backend
