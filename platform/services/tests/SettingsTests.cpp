#include "platform/services/Settings.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Resources.h"
#include "testing/HostileJson.h"
#include "testing/TempFolder.h"

using namespace Platform;
using Platform::Testing::TempFolder;

namespace
{
class SettingsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Files::SetDataFolder(m_Tmp / "data");
        Files::DataFolder(); // created, as at start-up
        Resources::SetRoot(LANDORA_ASSETS_DIR);
        Settings::ResetForTests();
        Device::ResetForTests();
    }
    void TearDown() override
    {
        for (const char* v : m_Env)
            ::unsetenv(v);
        Settings::ResetForTests();
        Device::ResetForTests();
        Files::SetDataFolder({});
    }
    void SetEnv(const char* name, const char* value)
    {
        ::setenv(name, value, 1);
        m_Env.push_back(name);
    }
    TempFolder m_Tmp;
    std::vector<const char*> m_Env;
};
} // namespace

TEST_F(SettingsTest, BuiltInValuesComeFromTheAssetsFile)
{
    EXPECT_EQ(Settings::GetString("secureStorage.key"), "41972630158429360715824903617295");
    EXPECT_EQ(Settings::GetString("sudokuUtils.encryptKey"), "20731846295037618420957316482059");
    EXPECT_EQ(Settings::GetInt("device.screenWidth"), 1080);
    EXPECT_FALSE(Settings::Has("no.such.key"));
    EXPECT_EQ(Settings::GetInt("no.such.key", 5), 5);
}

TEST_F(SettingsTest, UserFileEnvironmentAndSetOverrideInOrder)
{
    ASSERT_TRUE(Files::WriteText(m_Tmp / "data" / "settings.json",
                                 R"({"device":{"screenWidth":800,"language":"fr"},"extra":{"flag":true}})"));
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("device.screenWidth"), 800);
    EXPECT_EQ(Settings::GetInt("device.screenHeight"), 1920); // untouched members stay
    EXPECT_TRUE(Settings::GetBool("extra.flag"));

    SetEnv("LANDORA_SETTING_device__screenWidth", "640");
    SetEnv("LANDORA_SETTING_network__timeoutSeconds", "2.5");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("device.screenWidth"), 640);
    EXPECT_EQ(Settings::GetNumber("network.timeoutSeconds"), 2.5);

    Settings::Set("device.screenWidth", 320);
    EXPECT_EQ(Settings::GetInt("device.screenWidth"), 320);
    Settings::Reload(); // Set() survives a reload
    EXPECT_EQ(Settings::GetInt("device.screenWidth"), 320);
    EXPECT_EQ(Settings::Get("device")->at("screenWidth"), 320);

    LogCapture log;
    Settings::Set("bad.int", "twelve");
    EXPECT_EQ(Settings::GetInt("bad.int", 7), 7);
    EXPECT_TRUE(log.Contains("bad.int"));
    EXPECT_FALSE(log.Contains("twelve")); // values are never logged
}

TEST_F(SettingsTest, DamagedUserFileIsIgnoredWithAWarning)
{
    ASSERT_TRUE(Files::WriteText(m_Tmp / "data" / "settings.json", "{oops"));
    LogCapture log;
    Settings::Reload();
    EXPECT_TRUE(log.Contains("invalid JSON"));
    EXPECT_EQ(Settings::GetInt("device.screenWidth"), 1080);
}

TEST_F(SettingsTest, CommandLineOptions)
{
    const std::string dataDir = (m_Tmp / "cli-data").string();
    const char* argv[] = {"landora",
                          "--data-dir",
                          dataDir.c_str(),
                          "--set",
                          "device.language=it-IT",
                          "--level=3",
                          "--set=device.region=ch",
                          "puzzle",
                          "--set"};
    std::vector<std::string> rest = Settings::ApplyCommandLine(9, argv);
    EXPECT_EQ(rest, (std::vector<std::string>{"--level=3", "puzzle"}));
    EXPECT_EQ(Files::DataFolder(), m_Tmp / "cli-data");
    EXPECT_EQ(Device::LanguageCode(), "it");
    EXPECT_EQ(Device::RegionCode(), "CH");
    EXPECT_EQ(Device::LanguageName(), "Italian");
}

TEST_F(SettingsTest, DeviceLanguageFromTheEnvironment)
{
    SetEnv("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(Device::LanguageCode(), "de");
    EXPECT_EQ(Device::RegionCode(), "DE");
    EXPECT_EQ(Device::LanguageName(), "German");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(Device::LanguageCode(), "en");
    EXPECT_EQ(Device::RegionCode(), "");
}

TEST_F(SettingsTest, DeviceIdIsStableAndOverridable)
{
    ASSERT_TRUE(Files::WriteText(m_Tmp / "machine-id", "0123456789abcdef0123456789abcdef\n"));
    Settings::Set("device.machineIdFile", (m_Tmp / "machine-id").string());
    const std::string id = Device::UniqueId();
    EXPECT_EQ(id.size(), 32u);
    Device::ResetForTests();
    EXPECT_EQ(Device::UniqueId(), id);

    // No machine id: a generated id, kept in the data folder.
    Settings::Set("device.machineIdFile", (m_Tmp / "none").string());
    Device::ResetForTests();
    const std::string generated = Device::UniqueId();
    EXPECT_NE(generated, id);
    EXPECT_TRUE(Files::IsFile(m_Tmp / "data" / "device-id"));
    Device::ResetForTests();
    EXPECT_EQ(Device::UniqueId(), generated);

    Settings::Set("device.id", "fixed-id");
    Device::ResetForTests();
    EXPECT_EQ(Device::UniqueId(), "fixed-id");

    EXPECT_EQ(Device::Screen().width, 1080);
    Device::SetScreenSize(1280, 720);
    EXPECT_EQ(Device::Screen().height, 720);
    EXPECT_FALSE(Device::Model().empty());
    EXPECT_FALSE(Device::OperatingSystem().empty());
}

TEST_F(SettingsTest, DeepOrWideUserFilesAreIgnoredWithAWarning)
{
    for (const std::string& text :
         {Platform::Testing::DeepMember("device", 100000), Platform::Testing::WideObject(20000)})
    {
        ASSERT_TRUE(Files::WriteText(m_Tmp / "data" / "settings.json", text));
        LogCapture log;
        Settings::Reload();
        EXPECT_TRUE(log.Contains("invalid JSON: too")) << text.substr(0, 20);
        EXPECT_EQ(Settings::GetInt("device.screenWidth"), 1080);
    }
}
