/*
 * Checks how the bundle manager loads bundles with their dependencies and decides which of them
 * may go again. The fixture writes a small folder of packs with a manifest for the platform
 * "Linux", and the tests load and unload by name after calling Init, which reads that manifest.
 * Results are compared from two sides, the manager's own list and the files the platform holds
 * open, so that a bundle forgotten by one but kept by the other is noticed. Manager and streaming
 * folder are shared beyond a single test and are therefore reset around each one.
 */
#include "foundation/AssetBundleManager.h"

#include "platform/assetpacks/tests/PackFolder.h"
#include "testing/EngineFixture.h"

#include <algorithm>

using Zel::AssetBundles::AssetBundleManager;
namespace Packs = Platform::AssetPacks;

namespace
{

using Strings = std::vector<std::string>;

class AssetBundles : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        Zel::Debugging::M::Init("");
        // The reset comes before Instance() is called below, so m_Manager refers to the manager
        // this test uses and not to an earlier one.
        AssetBundleManager::ResetForTests();
        Packs::SetStreamingFolder(m_Streaming.Path());
        // b -> d; c -> d, e; f -> g, h; loop1 <-> loop2; broken -> e (no file).
        Platform::Testing::WriteStreamingFolder(m_Streaming.Path(), "Linux",
                                                {{"b", {"d"}},
                                                 {"c", {"d", "e"}},
                                                 {"d", {}},
                                                 {"e", {}},
                                                 {"f", {"g", "h"}},
                                                 {"g", {}},
                                                 {"h", {}},
                                                 {"loop1", {"loop2"}},
                                                 {"loop2", {"loop1"}},
                                                 {"broken", {"e"}}});
        // Deleted after the manifest was written, so "broken" is still listed with its dependency
        // while its own file cannot be opened.
        Platform::Files::DeleteFile(m_Streaming.Path() / "Linux" / "broken");
        m_Manager = &AssetBundleManager::Instance();
    }
    void TearDown() override
    {
        // Resets the manager while the temporary folder still exists; m_Streaming goes later, with
        // the fixture's members.
        AssetBundleManager::ResetForTests();
        Packs::SetStreamingFolder({});
        FoundationTest::TearDown();
    }

    // Sorted for comparing sets. Where load order matters, tests call GetLoadedAssetBundles
    // directly.
    Strings Loaded() const
    {
        Strings names = m_Manager->GetLoadedAssetBundles();
        std::sort(names.begin(), names.end());
        return names;
    }
    // What the platform has loaded, by pack file name.
    static Strings PlatformLoaded()
    {
        Strings names;
        for (auto& f : Packs::Pack::LoadedFiles())
            names.push_back(f.filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    Platform::Testing::TempFolder m_Streaming;
    AssetBundleManager* m_Manager = nullptr;
};

} // namespace

TEST_F(AssetBundles, LoadBeforeInitReturnsNullAndLoadsNothing)
{
    EXPECT_EQ(m_Manager->LoadBundle("b"), nullptr);
    EXPECT_TRUE(m_Log.Contains(
        "[AssetBundleManager] Trying to load bundle 'b' before Init was called. Returning null"));
    EXPECT_TRUE(PlatformLoaded().empty());

    m_Manager->Init("Linux");
    EXPECT_TRUE(PlatformLoaded().empty()) << "the manifest bundle is unloaded again";
    EXPECT_TRUE(m_Manager->AssetBundleExists("c"));
    // The manifest bundle shares the platform's name but does not count as a loadable bundle.
    EXPECT_FALSE(m_Manager->AssetBundleExists("Linux"));
}

TEST_F(AssetBundles, SharedDependencyStaysLoadedUntilItsLastParentIsUnloaded)
{
    m_Manager->Init("Linux");
    auto b = m_Manager->LoadBundle("b");
    ASSERT_TRUE(b);
    // Holding the asset does not keep it usable: once b is unloaded, the held pointer reports
    // isUnloaded.
    auto asset = b->LoadAsset("b.asset");
    EXPECT_TRUE(m_Log.Contains("[AssetBundleManager] loading bundle b"));
    EXPECT_TRUE(m_Log.Contains("[AssetBundleManager] b has deps: d\n"));
    ASSERT_TRUE(m_Manager->LoadBundle("c"));
    EXPECT_EQ(Loaded(), (Strings{"b", "c", "d", "e"}));
    EXPECT_EQ(m_Manager->GetDependencyParents("d"), (Strings{"b", "c"}));

    m_Manager->UnloadBundle("b");
    EXPECT_TRUE(asset->isUnloaded());
    EXPECT_EQ(Loaded(), (Strings{"c", "d", "e"})) << "c still needs d";
    EXPECT_EQ(PlatformLoaded(), (Strings{"c", "d", "e"}));
    EXPECT_EQ(m_Manager->GetDependencyParents("d"), Strings{"c"});

    // c was the last parent of d and the sole parent of e, so both go with it.
    m_Manager->UnloadBundle("c");
    EXPECT_TRUE(Loaded().empty());
    EXPECT_TRUE(PlatformLoaded().empty());
    EXPECT_FALSE(m_Manager->IsDependencyParentLoaded("d"));
}

TEST_F(AssetBundles, DirectLoadsAreNeverUnloadedByAParent)
{
    m_Manager->Init("Linux");
    // Loading d by its own name pins it. b then uses it as a dependency, and unloading b leaves it
    // in place.
    m_Manager->LoadBundle("d");
    m_Manager->LoadBundle("b");
    m_Manager->UnloadBundle("b");
    EXPECT_EQ(Loaded(), Strings{"d"});

    // Asked for directly after it came in as a dependency: it stays too.
    m_Manager->LoadBundle("c");
    m_Manager->LoadBundle("e");
    m_Manager->UnloadBundle("c");
    EXPECT_EQ(Loaded(), (Strings{"d", "e"}));

    // Unloading everything also takes the bundles that were asked for directly.
    m_Manager->UnloadAllBundles();
    EXPECT_TRUE(Loaded().empty());
    EXPECT_TRUE(PlatformLoaded().empty());
}

TEST_F(AssetBundles, UnloadingABundleUnloadsBothOfItsSoleDependencies)
{
    m_Manager->Init("Linux");
    m_Manager->LoadBundle("f");
    EXPECT_EQ(Loaded(), (Strings{"f", "g", "h"}));
    // Compared unsorted on purpose: g and h have to come before f.
    EXPECT_EQ(m_Manager->GetLoadedAssetBundles(), (Strings{"g", "h", "f"})) << "dependencies load first";
    m_Manager->UnloadBundle("f");
    EXPECT_TRUE(Loaded().empty());
    // With the log cleared, "unloading f" can come only from the second call, made when f is no
    // longer loaded; repeating an unload does no harm here.
    m_Log.Clear();
    m_Manager->UnloadBundle("f");
    EXPECT_TRUE(m_Log.Contains("unloading f"));
}

TEST_F(AssetBundles, UnloadByTagTakesBundlesWithThatCurrentTagAndTheirDependencies)
{
    m_Manager->Init("Linux");
    // Dependencies take the tag of the load that brought them in: g and h get it from f, and d
    // gets it from b in the next line.
    m_Manager->LoadBundle("f", "level1");
    m_Manager->LoadBundle("b", "level1");
    m_Manager->LoadBundle("b", "menu"); // already loaded: only the tag changes
    EXPECT_EQ(m_Manager->GetTag("b"), "menu");
    EXPECT_EQ(m_Manager->GetTag("g"), "level1");
    // Takes f, g and h. d matches too, but b, now tagged "menu", still depends on it.
    m_Manager->UnloadBundlesWithTag("level1");
    EXPECT_EQ(Loaded(), (Strings{"b", "d"})) << "d, tagged level1, is kept while b needs it";
    EXPECT_TRUE(m_Log.Contains("keeping d: still needed by another loaded bundle"));

    m_Log.Clear();
    m_Manager->PrintLoadedBundles();
    // The whole log is compared, so the listing must print nothing else. d precedes b because it
    // was loaded first.
    auto texts = m_Log.Texts();
    EXPECT_EQ(texts, (Strings{"[AssetBundleManager] Loaded bundles:", "[AssetBundleManager] d",
                              "[AssetBundleManager] b"}));
}

TEST_F(AssetBundles, BadManifestsAndNamesNeverLeaveHalfLoadedBundles)
{
    m_Manager->Init("Linux");
    // A loop in the manifest is not followed.
    ASSERT_TRUE(m_Manager->LoadBundle("loop1"));
    EXPECT_TRUE(m_Log.Contains("depends on itself"));
    EXPECT_EQ(Loaded(), (Strings{"loop1", "loop2"}));
    // Each of the two is the other's parent, yet unloading one has to release both.
    m_Manager->UnloadBundle("loop1");
    EXPECT_TRUE(Loaded().empty());

    // A listed bundle whose file is missing: what it pulled in goes again.
    EXPECT_EQ(m_Manager->LoadBundle("broken"), nullptr);
    EXPECT_TRUE(Loaded().empty());
    EXPECT_TRUE(PlatformLoaded().empty());

    // "../Linux2/x" leads to a sibling folder whose path also begins with the text of the Linux
    // folder, so comparing plain path prefixes would not be enough to refuse it.
    for (const char* bad : {"../Linux2/x", "", "../../etc/passwd"})
        EXPECT_EQ(m_Manager->LoadBundle(bad), nullptr) << bad;
    EXPECT_TRUE(m_Log.Contains("leaves the platform's streaming folder"));

    // A platform without a manifest loads bundles without dependencies.
    AssetBundleManager::ResetForTests();
    // Fetched again because the reset came after m_Manager was set; the rest of the test goes
    // through this reference.
    AssetBundleManager& other = AssetBundleManager::Instance();
    other.Init("Android");
    EXPECT_TRUE(m_Log.Contains("No manifest bundle for the platform 'Android'"));
    EXPECT_FALSE(other.AssetBundleExists("b"));
    // The file of b exists under "Linux" alone, so there is nothing to open for this platform.
    EXPECT_EQ(other.LoadBundle("b"), nullptr);
}
