#pragma once
// landora-server as a child process on a loopback port, for the tests that
// start, kill and attack the real server. LANDORA_SERVER_EXE names the
// executable (set by the build).

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "BackendTestKit.h"

namespace Platform::Backend::Testing
{

// landora-server as a child process, killed and reaped at the end.
class ServerProcess
{
  public:
    ServerProcess(const std::vector<std::string>& args)
    {
        int out[2], err[2];
        EXPECT_EQ(::pipe(out), 0);
        EXPECT_EQ(::pipe(err), 0);
        m_Pid = ::fork();
        if (m_Pid == 0)
        {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<char*> argv;
            std::string exe = LANDORA_SERVER_EXE;
            argv.push_back(exe.data());
            std::vector<std::string> copy = args;
            for (auto& a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::setenv("LANDORA_SETTING_backend__gameToken", kToken, 1);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_Out = out[0];
        m_Err = err[0];
    }
    ~ServerProcess()
    {
        Kill(SIGKILL);
        ::close(m_Out);
        ::close(m_Err);
    }

    // The first stdout line, within `seconds`; "" on time-out or exit.
    std::string FirstLine(double seconds = 10)
    {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            pollfd p{m_Out, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
            {
                char c;
                if (::read(m_Out, &c, 1) != 1)
                    return "";
                if (c == '\n')
                    return line;
                line += c;
            }
        }
        ADD_FAILURE() << "timed out waiting for landora-server's first line";
        return "";
    }

    // The exit status within `seconds`, or -1 (then killed).
    int Wait(double seconds = 10)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_Pid > 0 && std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            pid_t r = ::waitpid(m_Pid, &status, WNOHANG);
            if (r == m_Pid)
            {
                m_Pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "timed out waiting for landora-server to exit";
        Kill(SIGKILL);
        return -1;
    }

    std::string Stderr()
    {
        std::string text;
        char buf[4096];
        int flags = ::fcntl(m_Err, F_GETFL);
        ::fcntl(m_Err, F_SETFL, flags | O_NONBLOCK);
        ssize_t n;
        while ((n = ::read(m_Err, buf, sizeof buf)) > 0)
            text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

    void Kill(int signal)
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, signal);
        if (signal == SIGKILL)
        {
            int status;
            ::waitpid(m_Pid, &status, 0); // SIGKILL cannot be ignored: reaped at once
            m_Pid = -1;
        }
    }

  private:
    pid_t m_Pid = -1;
    int m_Out = -1;
    int m_Err = -1;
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
