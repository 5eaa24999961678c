#pragma once
// A fresh data folder for one benchmark run: a new folder named by a prefix
// and a random number (under the temporary directory unless a base is
// given), with the files' data folder and the preferences file set to it;
// both are reset and the folder removed when it ends.
//
//   Bench::DataFolder folder("landora-online-bench-");
//   { Platform::Engine engine; ... } // everything that uses the store
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace Sudoku::Bench
{
class DataFolder
{
  public:
    explicit DataFolder(const std::string& prefix,
                        const std::filesystem::path& base = std::filesystem::temp_directory_path())
    {
        std::random_device rd;
        m_Path = base / (prefix + std::to_string(rd()));
        std::filesystem::create_directories(m_Path);
        Platform::Files::SetDataFolder(m_Path);
        Platform::Prefs::UseFile(m_Path / "preferences.json");
    }
    ~DataFolder()
    {
        Platform::Prefs::UseFile({});
        Platform::Files::SetDataFolder({});
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return m_Path; }

  private:
    std::filesystem::path m_Path;
};
} // namespace Sudoku::Bench
