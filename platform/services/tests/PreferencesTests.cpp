#include "platform/services/Preferences.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/testing/TempFolder.h"

using namespace Platform;
using Platform::Testing::TempFolder;

TEST(Preferences, ValuesSurviveAReopenOnceSaved)
{
    TempFolder tmp;
    const auto file = tmp / "preferences.json";
    {
        PreferenceStore store(file);
        store.SetInt("runs", 3);
        store.SetFloat("volume", 0.3f);
        store.SetString("uid", "Zm9v|bar");
        store.SetString("binary", std::string("\xff\x00\x01", 3));
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        EXPECT_TRUE(store.Save());
        store.SetInt("unsaved", 9); // never saved
    }
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("runs"), 3);
    EXPECT_EQ(store.GetFloat("volume"), 0.3f);
    EXPECT_EQ(store.GetString("uid"), "Zm9v|bar");
    EXPECT_EQ(store.GetString("binary"), std::string("\xff\x00\x01", 3));
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_FALSE(store.HasKey("unsaved"));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"runs", "volume", "uid", "binary"}));
}

TEST(Preferences, DefaultsForMissingKeysAndOtherKinds)
{
    TempFolder tmp;
    PreferenceStore store(tmp / "p.json");
    EXPECT_EQ(store.GetInt("none", 7), 7);
    EXPECT_EQ(store.GetString("none", "d"), "d");
    store.SetString("k", "text");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);
    store.SetInt("k", 4); // another kind replaces the value
    EXPECT_EQ(store.GetInt("k"), 4);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(PreferenceStore(tmp / "p.json").Keys().empty());
}

TEST(Preferences, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    TempFolder tmp;
    const auto file = tmp / "preferences.json";
    ASSERT_TRUE(Files::WriteText(file, "{\"format\":1,\"values\":{\"a\":"));
    LogCapture log;
    PreferenceStore store(file);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Contains("is damaged"));
    EXPECT_EQ(Files::ReadText(tmp / "preferences.json.damaged-1"), "{\"format\":1,\"values\":{\"a\":");
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("a"), 1);
}

TEST(Preferences, SharedStoreUsesTheGivenFile)
{
    TempFolder tmp;
    Prefs::UseFile(tmp / "shared.json");
    Prefs::SetString("zel_channels", "x");
    EXPECT_TRUE(Prefs::Save());
    Prefs::UseFile(tmp / "shared.json");
    EXPECT_EQ(Prefs::GetString("zel_channels"), "x");
    Prefs::UseFile(tmp / "other.json");
    EXPECT_FALSE(Prefs::HasKey("zel_channels"));
    Prefs::UseFile({});
}
