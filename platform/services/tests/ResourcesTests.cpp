#include "platform/services/Resources.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "testing/TempFolder.h"

using namespace Platform;
using Platform::Testing::TempFolder;

namespace
{
class ResourcesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Files::MakeFolders(m_Tmp / "assets" / "LandoraBoardConfig");
        Files::MakeFolders(m_Tmp / "assets" / "RegionalBoards" / "defs");
        Files::MakeFolders(m_Tmp / "assets2");
        Files::WriteBytes(m_Tmp / "assets" / "puzzle_db.bytes", Bytes{'S', 'U', 'D', 'P', 0});
        Files::WriteText(m_Tmp / "assets" / "LandoraBoardConfig" / "OfflineLandoraBoardConfig.json",
                         R"({"b":1,"a":2})");
        Files::WriteText(m_Tmp / "assets" / "RegionalBoards" / "defs" / "RegionalBoard.America.json", "{}");
        Files::WriteText(m_Tmp / "assets" / "RegionalBoards" / "defs" / "RegionalBoard.Europe.json", "{}");
        Files::WriteText(m_Tmp / "assets" / "RegionalBoards" / "defs" / ".gitkeep", "");
        Files::WriteText(m_Tmp / "assets" / "broken.json", "{");
        Files::WriteText(m_Tmp / "assets2" / "secret.txt", "outside");
        Files::WriteText(m_Tmp / "outside.txt", "outside");
        Resources::SetRoot(m_Tmp / "assets");
    }
    void TearDown() override { Resources::SetRoot({}); }
    TempFolder m_Tmp;
};
} // namespace

TEST_F(ResourcesTest, LoadsByResourcePathWithOrWithoutExtension)
{
    EXPECT_EQ(Resources::LoadBytes("puzzle_db"), (Bytes{'S', 'U', 'D', 'P', 0}));
    EXPECT_EQ(Resources::LoadBytes("puzzle_db.bytes"), (Bytes{'S', 'U', 'D', 'P', 0}));
    std::optional<Json> config = Resources::LoadJson("LandoraBoardConfig/OfflineLandoraBoardConfig");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->begin().key(), "b"); // file order kept
    EXPECT_FALSE(Resources::Exists("missing"));
    EXPECT_EQ(Resources::List("RegionalBoards/defs"),
              (std::vector<std::string>{"RegionalBoard.America", "RegionalBoard.Europe"}));
    LogCapture log;
    EXPECT_FALSE(Resources::LoadJson("broken"));
    EXPECT_TRUE(log.Contains("resource broken"));
}

TEST_F(ResourcesTest, RefusesPathsThatEscapeTheAssetsFolder)
{
    LogCapture log;
    for (const char* bad : {"../outside.txt", "../outside", "../assets2/secret.txt", "/etc/passwd",
                            "RegionalBoards/../../outside.txt", ".."})
    {
        EXPECT_FALSE(Resources::LoadText(bad)) << bad;
        EXPECT_FALSE(Resources::Exists(bad)) << bad;
    }
    EXPECT_TRUE(Resources::List("..").empty());
    EXPECT_TRUE(log.Contains("refusing"));
}

TEST(ResourcesRoot, FindsTheRepositoryAssets)
{
    Resources::SetRoot(LANDORA_ASSETS_DIR);
    EXPECT_TRUE(Resources::LoadJson("config/settings"));
    Resources::SetRoot({});
}
