#include "platform/render/System.h"

#include "platform/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <mutex>
#include <thread>

extern char** environ;

namespace Platform
{

namespace
{
std::mutex s_Mutex;
std::function<bool(const std::string&)> s_Launcher;

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// The address up to its query or fragment, for the log.
std::string Shown(std::string_view url)
{
    size_t cut = url.find_first_of("?#");
    std::string out(url.substr(0, cut));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

bool SpawnXdgOpen(const std::string& url)
{
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0)
        return false;
    // Reap it in the background so it leaves no zombie.
    std::thread(
        [pid]
        {
            int status = 0;
            waitpid(pid, &status, 0);
        })
        .detach();
    return true;
}
} // namespace

bool IsWebAddress(std::string_view url)
{
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    if (url.size() > 8192)
        return false;
    for (char c : url)
    {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            return false;
    }
    // The host: up to the first '/', '?' or '#', without user info and port.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (!host.empty() && host.front() == '[')
        return host.find(']') != std::string_view::npos && host.find(']') > 1;
    host = host.substr(0, host.find(':'));
    return !host.empty();
}

bool OpenURL(const std::string& url)
{
    if (!IsWebAddress(url))
    {
        Log::Warning("OpenURL: refused, not a web address: " + Shown(url));
        return false;
    }
    std::function<bool(const std::string&)> launcher;
    {
        std::lock_guard lock(s_Mutex);
        launcher = s_Launcher;
    }
    bool ok = launcher ? launcher(url) : SpawnXdgOpen(url);
    if (!ok)
        Log::Warning("OpenURL: could not start xdg-open for " + Shown(url));
    return ok;
}

void SetUrlLauncherForTests(std::function<bool(const std::string&)> launcher)
{
    std::lock_guard lock(s_Mutex);
    s_Launcher = std::move(launcher);
}

} // namespace Platform
