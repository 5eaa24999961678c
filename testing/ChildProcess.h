#pragma once
// A program of the build run as a child process by a test: its arguments
// and extra environment, its stdout read line by line, its exit status
// within a time-out, and a signal sent to its own pid only. The destructor
// kills (SIGKILL) and reaps a child still running. Every wait is bounded.

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform::Testing
{

class ChildProcess
{
  public:
    ChildProcess(std::string exe, std::vector<std::string> args,
                 std::vector<std::pair<std::string, std::string>> environment = {})
    {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        m_Pid = ::fork();
        if (m_Pid == 0)
        {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<char*> argv;
            argv.push_back(exe.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            for (const auto& [key, value] : environment)
                ::setenv(key.c_str(), value.c_str(), 1);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_Out = out[0];
        m_Err = err[0];
        for (int fd : {m_Out, m_Err})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ~ChildProcess()
    {
        Kill(SIGKILL);
        Reap(5);
        if (m_Out >= 0)
            ::close(m_Out);
        if (m_Err >= 0)
            ::close(m_Err);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_Pid > 0 || m_Status >= 0; }
    pid_t pid() const { return m_Pid; }

    // The next stdout line within `seconds`; false on time-out or at the end.
    bool ReadLine(std::string& line, double seconds)
    {
        const auto deadline = Deadline(seconds);
        while (true)
        {
            if (auto nl = m_Buffer.find('\n'); nl != std::string::npos)
            {
                line = m_Buffer.substr(0, nl);
                m_Buffer.erase(0, nl + 1);
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            pollfd p{m_Out, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(m_Out, buf, sizeof buf);
            if (n == 0)
                return false;
            if (n > 0)
            {
                m_Stdout.append(buf, static_cast<std::size_t>(n));
                m_Buffer.append(buf, static_cast<std::size_t>(n));
            }
        }
    }

    // The exit status within `seconds` (a signal: 128 + its number), or -1
    // on time-out (the child is then killed). Output is collected meanwhile.
    int Wait(double seconds)
    {
        const int status = Reap(seconds);
        if (status < 0)
            Kill(SIGKILL);
        return status;
    }

    // Sends a signal to this child only.
    void Kill(int signal)
    {
        if (m_Pid > 0)
            ::kill(m_Pid, signal);
    }

    // What the child wrote so far (stdout, stderr).
    const std::string& Stdout()
    {
        Drain(m_Out, m_Stdout);
        return m_Stdout;
    }
    const std::string& Stderr()
    {
        Drain(m_Err, m_Stderr);
        return m_Stderr;
    }

  private:
    static std::chrono::steady_clock::time_point Deadline(double seconds)
    {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
    }
    static void Drain(int fd, std::string& into)
    {
        if (fd < 0)
            return;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            into.append(buf, static_cast<std::size_t>(n));
    }
    int Reap(double seconds)
    {
        const auto deadline = Deadline(seconds);
        while (m_Pid > 0)
        {
            Drain(m_Out, m_Stdout);
            Drain(m_Err, m_Stderr);
            int status = 0;
            if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid)
            {
                m_Pid = -1;
                m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_Status;
    }

    pid_t m_Pid = -1;
    int m_Status = -1;
    int m_Out = -1;
    int m_Err = -1;
    std::string m_Buffer;
    std::string m_Stdout;
    std::string m_Stderr;
};

} // namespace Platform::Testing
