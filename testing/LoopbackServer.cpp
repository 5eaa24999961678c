/*
 * Runs an httplib server on a thread of its own and turns its start and end into calls that wait
 * with a deadline. Start() binds on the caller's thread, launches the listener and polls until it
 * runs; Stop() asks it to end and waits for the thread's own report. That report, threadEnded, is
 * guarded by the mutex. The started flag is not, so Start() and Stop() belong on one controlling
 * thread.
 */
#include "testing/LoopbackServer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform::Testing
{

// Shared with the server thread, so that a thread that outlives a failed
// Stop() still has a live server to run on.
struct LoopbackServer::State
{
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool threadEnded = false;
    // True from a successful bind until Stop() is called, even when Start() itself returned false
    // later on.
    bool started = false;
};

LoopbackServer::LoopbackServer() : m_State(std::make_shared<State>()) {}

LoopbackServer::~LoopbackServer()
{
    if (m_State->started)
        Stop();
}

httplib::Server& LoopbackServer::server()
{
    return m_State->server;
}

bool LoopbackServer::Start(std::chrono::milliseconds within)
{
    if (m_State->started)
    {
        ADD_FAILURE() << "LoopbackServer::Start called twice";
        return false;
    }
    // No idle keep-alive connections for the server to wait on at stop.
    m_State->server.set_keep_alive_max_count(1);
    // Binding before the thread exists makes the port known early and lets a failed bind return
    // with nothing to clean up.
    m_Port = m_State->server.bind_to_any_port("127.0.0.1");
    if (m_Port <= 0)
    {
        ADD_FAILURE() << "LoopbackServer: could not bind a port on 127.0.0.1";
        return false;
    }
    // Set before the waiting below, so that after a time-out there the destructor still stops and
    // joins the thread.
    m_State->started = true;
    std::shared_ptr<State> state = m_State;
    m_State->thread = std::thread(
        [state]
        {
            // Blocks for as long as the server runs; the lines after it report the end, whether it
            // came from stop() or from a listener that failed.
            state->server.listen_after_bind();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->threadEnded = true;
            state->ended.notify_all();
        });

    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!m_State->server.is_running())
    {
        {
            // A listener that has already ended would never turn is_running() true, so this check
            // saves waiting out the whole deadline.
            std::lock_guard<std::mutex> lock(m_State->mutex);
            if (m_State->threadEnded)
            {
                ADD_FAILURE() << "LoopbackServer: the server on port " << m_Port << " ended before it ran";
                return false;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ADD_FAILURE() << "LoopbackServer: the server on port " << m_Port << " was not accepting within "
                          << within.count() << " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool LoopbackServer::Stop(std::chrono::milliseconds within)
{
    if (!m_State->started)
        return true;
    // Cleared first, so that after a time-out the destructor does not call Stop() again on a
    // thread that was detached.
    m_State->started = false;
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::unique_lock<std::mutex> lock(m_State->mutex);
    // stop() acts only on a running server and must be called once: Start()
    // waited for it to run, and a thread still on its way in is waited for.
    bool stopSent = false;
    while (!m_State->threadEnded)
    {
        if (!stopSent && m_State->server.is_running())
        {
            // The server thread needs this mutex to report its end, so it is not held during
            // stop().
            lock.unlock();
            m_State->server.stop();
            lock.lock();
            stopSent = true;
        }
        // Waits in slices of 20 ms instead of up to the deadline, because a server that was not
        // yet running above must be looked at again to be sent its stop. The predicate guards
        // against spurious wake-ups.
        if (m_State->ended.wait_for(lock, std::chrono::milliseconds(20),
                                    [this] { return m_State->threadEnded; }))
            break;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            lock.unlock();
            ADD_FAILURE() << "LoopbackServer: the server thread on port " << m_Port << " did not end within "
                          << within.count() << " ms of stop(); left running";
            // Destroying a std::thread that is still joinable ends the whole process, so it is
            // detached; the lambda's own pointer keeps State alive.
            m_State->thread.detach();
            return false;
        }
    }
    lock.unlock();
    m_State->thread.join(); // it has returned from its function
    return true;
}

bool LoopbackServer::IsRunning() const
{
    return m_State->server.is_running();
}

std::string LoopbackServer::HostPort() const
{
    // The port is known only once Start() has bound it; before that the text ends in ":0".
    return "127.0.0.1:" + std::to_string(m_Port);
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return "http://" + HostPort() + path;
}

int LoopbackServer::ClosedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
    {
        ADD_FAILURE() << "LoopbackServer::ClosedPort: no socket";
        return 1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname() then writes back into addr.
    // listen() is never called on the socket.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    {
        ::close(fd);
        ADD_FAILURE() << "LoopbackServer::ClosedPort: could not bind 127.0.0.1";
        return 1;
    }
    ::close(fd);
    // The port is in network byte order; without the conversion 8080 would read as 36895 on a
    // little-endian machine.
    return ntohs(addr.sin_port);
}

} // namespace Platform::Testing
