#pragma once
// An open file that text is appended to without a disk sync per call: for
// logs written many times a second. Sync() makes what was appended durable.
//
//   Platform::Files::Appender log(folder / "run.txt");
//   log.Append("a line\n");   // written, not yet synced
//   log.Sync();               // on disk

#include <filesystem>
#include <string_view>

namespace Platform::Files
{

class Appender
{
  public:
    // Opens (creating, mode 0600) the file for appending; a failure is
    // logged and leaves the appender closed (every call then fails).
    explicit Appender(const std::filesystem::path& file);
    ~Appender();
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    bool open() const { return m_Fd >= 0; }
    const std::filesystem::path& path() const { return m_Path; }
    // Writes the whole text at the end of the file (no sync); false (logged)
    // when it cannot.
    bool Append(std::string_view text);
    // Flushes the file to the disk; false (logged) when it cannot.
    bool Sync();

  private:
    std::filesystem::path m_Path;
    int m_Fd = -1;
};

} // namespace Platform::Files
