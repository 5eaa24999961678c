#pragma once
// A fresh temporary folder per test, removed afterwards.

#include <filesystem>
#include <random>
#include <string>

namespace Platform::Testing
{

class TempFolder
{
  public:
    TempFolder()
    {
        std::random_device rd;
        m_Path = std::filesystem::temp_directory_path() /
                 ("landora-services-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_Path);
    }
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
