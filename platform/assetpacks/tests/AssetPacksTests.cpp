#include "platform/assetpacks/AssetPacks.h"

#include "platform/assetpacks/tests/PackFolder.h"
#include "platform/core/Log.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::AssetPacks;

namespace
{
class AssetPacksTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetStreamingFolder(m_Temp.Path());
        Testing::WriteStreamingFolder(m_Temp.Path(), "Linux",
                                      {{"b", {"d"}}, {"c", {"d", "e"}}, {"d", {}}, {"e", {}}});
    }
    void TearDown() override { SetStreamingFolder({}); }
    std::filesystem::path File(const std::string& name) { return m_Temp.Path() / "Linux" / name; }

    Testing::TempFolder m_Temp;
    LogCapture m_Log;
};
} // namespace

TEST_F(AssetPacksTest, LoadsAPackOnceAndUnloadingWithObjectsMarksItsAssets)
{
    EXPECT_EQ(StreamingFolder(), m_Temp.Path());
    auto b = Pack::LoadFromFile(File("b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "b");
    EXPECT_EQ(b->GetAllAssetNames(), std::vector<std::string>{"b.asset"});
    EXPECT_FALSE(Pack::LoadFromFile(File("b"))) << "a pack file is loaded once at a time";
    EXPECT_TRUE(m_Log.Contains("already loaded"));
    EXPECT_EQ(Pack::LoadedFiles().size(), 1u);

    auto kept = b->LoadAsset("b.asset");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->data()["of"], "b");
    EXPECT_FALSE(b->LoadAsset("missing"));
    b->Unload(true);
    EXPECT_TRUE(kept->isUnloaded());
    EXPECT_FALSE(b->isLoaded());
    EXPECT_TRUE(Pack::LoadedFiles().empty());

    auto again = Pack::LoadFromFile(File("b"));
    ASSERT_TRUE(again);
    auto other = again->LoadAsset("b.asset");
    again->Unload(false);
    EXPECT_FALSE(other->isUnloaded()) << "without its objects, taken assets stay usable";
}

TEST_F(AssetPacksTest, ManifestListsPacksAndDirectDependenciesInOrder)
{
    auto manifestPack = Pack::LoadFromFile(File("Linux"));
    ASSERT_TRUE(manifestPack);
    auto asset = manifestPack->LoadAsset("AssetBundleManifest");
    ASSERT_TRUE(asset);
    auto m = Manifest::FromJson(asset->data(), "Linux");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"b", "c", "d", "e"}));
    EXPECT_EQ(m->GetDirectDependencies("c"), (std::vector<std::string>{"d", "e"}));
    EXPECT_TRUE(m->GetDirectDependencies("zzz").empty());
    EXPECT_FALSE(m->Contains("zzz"));
}

TEST_F(AssetPacksTest, BadFilesAndBadManifestsAreRefusedWithALogLine)
{
    EXPECT_FALSE(Pack::LoadFromFile(File("nope")));
    Files::WriteText(File("broken"), "{\"assets\": [1, 2]}");
    EXPECT_FALSE(Pack::LoadFromFile(File("broken")));
    Files::WriteText(File("garbage"), "not json");
    EXPECT_FALSE(Pack::LoadFromFile(File("garbage")));
    EXPECT_TRUE(Pack::LoadedFiles().empty());

    for (const char* bad :
         {R"({})", R"({"bundles": []})", R"({"bundles": {"a": "b"}})", R"({"bundles": {"a": [1]}})"})
        EXPECT_FALSE(Manifest::FromJson(Json::parse(bad), "test")) << bad;
    EXPECT_TRUE(m_Log.Contains("not a pack manifest"));
}
