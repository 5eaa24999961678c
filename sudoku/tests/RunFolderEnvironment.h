#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/M.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "testing/TempFolder.h"

namespace Sudoku::Tests
{

// A temporary data folder and preference file for the whole run of a test
// program, so the logger's channel bookkeeping never touches the user's files.
// Register one per program with ::testing::AddGlobalTestEnvironment.
class RunFolderEnvironment : public ::testing::Environment
{
  public:
    explicit RunFolderEnvironment(std::string prefix) : m_Prefix(std::move(prefix)) {}

    // The run's folder while the tests run; empty before and after.
    static const std::filesystem::path& Folder() { return s_Folder; }

    void SetUp() override
    {
        s_Folder = Platform::Testing::MakeTempFolder(std::filesystem::temp_directory_path(), m_Prefix);
        Platform::Files::SetDataFolder(s_Folder);
        Platform::Prefs::UseFile(s_Folder / "preferences.json");
        Zel::Debugging::M::Init("");
    }
    void TearDown() override
    {
        Zel::Debugging::M::ResetForTests();
        Platform::Prefs::UseFile({});
        Platform::Files::SetDataFolder({});
        std::error_code ec;
        std::filesystem::remove_all(s_Folder, ec);
        s_Folder.clear();
    }

  private:
    std::string m_Prefix;
    static inline std::filesystem::path s_Folder;
};

} // namespace Sudoku::Tests
