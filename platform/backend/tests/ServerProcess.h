#pragma once
// landora-server as a child process on a loopback port, for the tests that
// start, kill and attack the real server. LANDORA_SERVER_EXE names the
// executable (set by the build).

#include <cstdlib>
#include <string>
#include <vector>

#include <signal.h>

#include <gtest/gtest.h>

#include "BackendTestKit.h"
#include "testing/ChildProcess.h"

namespace Platform::Backend::Testing
{

// landora-server as a child process, killed and reaped at the end.
class ServerProcess
{
  public:
    ServerProcess(const std::vector<std::string>& args)
        : m_Child(LANDORA_SERVER_EXE, args, {{"LANDORA_SETTING_backend__gameToken", kToken}})
    {
        EXPECT_TRUE(m_Child.started());
    }

    // The first stdout line, within `seconds`; "" on time-out or exit.
    std::string FirstLine(double seconds = 10)
    {
        std::string line;
        if (m_Child.ReadLine(line, seconds))
            return line;
        ADD_FAILURE() << "timed out waiting for landora-server's first line";
        return "";
    }

    // The exit status within `seconds`, or -1 (then killed).
    int Wait(double seconds = 10)
    {
        const int status = m_Child.Wait(seconds);
        if (status < 0)
            ADD_FAILURE() << "timed out waiting for landora-server to exit";
        return status;
    }

    std::string Stderr() { return m_Child.Stderr(); }

    // Sends a signal to the server only; SIGKILL also reaps it at once.
    void Kill(int signal)
    {
        m_Child.Kill(signal);
        if (signal == SIGKILL)
            m_Child.Wait(5);
    }

  private:
    Platform::Testing::ChildProcess m_Child;
};

inline int PortOf(const std::string& line)
{
    const std::string prefix = "landora-server listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0)
        return 0;
    return std::atoi(line.c_str() + prefix.size());
}

// The options of an HTTP client of the server on 127.0.0.1:`port`.
inline ClientOptions ClientOptionsFor(int port)
{
    ClientOptions options;
    options.gameToken = kToken;
    options.transport = "http";
    options.connectEndpoint = "http://127.0.0.1:" + std::to_string(port);
    return options;
}

} // namespace Platform::Backend::Testing
