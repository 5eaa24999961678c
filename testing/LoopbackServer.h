#pragma once
// A loopback HTTP server for tests that need a peer: it binds 127.0.0.1 on a
// free port, and Start() returns only once the server accepts connections,
// so a test can never reach Stop() before the server runs (a stop that comes
// too early does nothing and leaves the server thread in accept for ever).
// Stop() waits a bounded time for the server thread and fails the test with
// a message naming what it waited for instead of blocking.
//
// Register handlers on server() before Start(). Only loopback addresses are
// ever bound.

#include <chrono>
#include <memory>
#include <string>

#include <httplib.h>

namespace Platform::Testing
{

class LoopbackServer
{
  public:
    LoopbackServer();
    ~LoopbackServer(); // stops, as Stop() does, when still running
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server();

    // Binds a free port and starts the server thread; true once it accepts.
    // False (with a test failure naming the cause) when it cannot bind or is
    // not accepting within `within`.
    bool Start(std::chrono::milliseconds within = std::chrono::seconds(10));

    // Stops the server and joins its thread within `within`; false (with a
    // test failure) when the thread did not end in time, in which case the
    // thread is left to end on its own and the server it uses stays alive.
    bool Stop(std::chrono::milliseconds within = std::chrono::seconds(10));

    bool IsRunning() const;
    int Port() const { return m_Port; }
    // "127.0.0.1:PORT".
    std::string HostPort() const;
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

    // A loopback port nothing listens on (bound once, then closed).
    static int ClosedPort();

  private:
    struct State;
    std::shared_ptr<State> m_State;
    int m_Port = 0;
};

} // namespace Platform::Testing
