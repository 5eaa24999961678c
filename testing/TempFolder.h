#pragma once
// A fresh temporary folder per test, removed afterwards. Its name carries
// the test process's id, so that folders of a test process that was killed
// (a time-out, a crash) are removed by the next TempFolder made: any
// "landora-services-<pid>-..." whose process no longer runs.

#include <filesystem>
#include <random>
#include <string>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace Platform::Testing
{

// Removes the folders "<prefix><pid>-..." directly in `base` whose process
// no longer runs.
inline void RemoveStaleTempFolders(const std::filesystem::path& base, const std::string& prefix)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::stol(rest.substr(0, dash));
        if (pid <= 0 || pid == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 ||
            errno != ESRCH)
            continue;
        std::error_code removeError;
        std::filesystem::remove_all(it->path(), removeError);
    }
}

// "<prefix><pid>-<random>" in `base`, created; stale ones removed first.
inline std::filesystem::path MakeTempFolder(const std::filesystem::path& base, const std::string& prefix)
{
    RemoveStaleTempFolders(base, prefix);
    std::random_device rd;
    const std::filesystem::path path =
        base / (prefix + std::to_string(::getpid()) + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
    return path;
}

class TempFolder
{
  public:
    TempFolder() : m_Path(MakeTempFolder(std::filesystem::temp_directory_path(), "landora-services-")) {}
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& name) const { return m_Path / name; }

  private:
    std::filesystem::path m_Path;
};

} // namespace Platform::Testing
