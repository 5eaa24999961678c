#pragma once
// Shared set-up of the foundation tests: a fresh preference store in a
// temporary folder, the data folder pointed there, the logger reset, and a
// capture of the platform log.

#include "foundation/M.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace Platform::Testing
{

class FoundationTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Platform::Files::SetDataFolder(m_Temp.Path());
        Platform::Prefs::UseFile(m_Temp.Path() / "preferences.json");
        Zel::Debugging::M::ResetForTests();
        m_Log.Clear();
    }
    void TearDown() override
    {
        Zel::Debugging::M::ResetForTests();
        Platform::Prefs::UseFile({});
        Platform::Files::SetDataFolder({});
    }

    TempFolder m_Temp;
    Platform::LogCapture m_Log;
};

} // namespace Platform::Testing
