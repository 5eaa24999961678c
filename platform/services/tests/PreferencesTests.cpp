#include "platform/services/Preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "testing/HostileJson.h"
#include "testing/TempFolder.h"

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

TEST(Preferences, FilesThatCannotBeReadAreSetAsideWithoutBlocking)
{
    TempFolder tmp;
    LogCapture log;
    const auto fifo = tmp / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PreferenceStore fromFifo(fifo); // a FIFO with no writer: must not wait
    EXPECT_TRUE(fromFifo.Keys().empty());
    EXPECT_FALSE(Files::Exists(fifo));
    EXPECT_TRUE(Files::Exists(tmp / "fifo.json.damaged-1"));
    EXPECT_TRUE(log.Contains("not a regular file"));

    const auto large = tmp / "large.json";
    ASSERT_TRUE(Files::WriteText(large, std::string((std::size_t{4} << 20) + 1, ' ')));
    PreferenceStore fromLarge(large);
    EXPECT_TRUE(fromLarge.Keys().empty());
    EXPECT_TRUE(Files::Exists(tmp / "large.json.damaged-1"));
}

TEST(Preferences, OneBadEntryCostsOnlyThatEntry)
{
    TempFolder tmp;
    LogCapture log;
    const auto file = tmp / "p.json";
    ASSERT_TRUE(Files::WriteText(
        file, R"({"format":1,"values":{"runs":{"int":3},"huge":{"float":1e999},"tiny":{"float":-1E+999},)"
              "\"\\u001b[31mred\":{\"int\":[]},\"uid\":{\"string\":\"1e999 in text\"}}}"));
    PreferenceStore store(file);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"runs", "uid"}));
    EXPECT_EQ(store.GetString("uid"), "1e999 in text");
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_TRUE(log.Contains("ignoring the malformed entry 'huge'"));
    // Bytes of the file reach the log escaped, never raw.
    EXPECT_TRUE(log.Contains("ignoring the malformed entry '\\x1b[31mred'"));
    for (const auto& line : log.Texts())
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
}

TEST(Preferences, TheDamageReportQuotesNoBytesOfTheFile)
{
    TempFolder tmp;
    LogCapture log;
    const auto file = tmp / "p.json";
    ASSERT_TRUE(Files::WriteText(file, "{\"format\":1,\x1b]0;title\x07 oops"));
    PreferenceStore store(file);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Contains("is damaged ("));
    for (const auto& line : log.Texts())
    {
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find("oops"), std::string::npos) << line;
    }
}

TEST(Preferences, DeepFilesAreSetAsideAndWideOnesReadInTime)
{
    TempFolder tmp;
    const auto file = tmp / "preferences.json";
    // Nested far too deep, with another entry after it: refused as damage
    // (not a crash at every start), kept aside, the store empty.
    const std::string deep =
        R"({"format":1,"values":{"x":{"string":)" + Testing::NestedArrays(100000) + R"(},"y":{"int":1}}})";
    ASSERT_TRUE(Files::WriteText(file, deep));
    {
        LogCapture log;
        PreferenceStore store(file);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_TRUE(log.Contains("too deep"));
        EXPECT_EQ(Files::ReadText(tmp / "preferences.json.damaged-1"), deep);
    }
    // 100,000 entries: read in time linear in the file, every entry kept.
    std::string wide = R"({"format":1,"values":{)";
    for (int i = 0; i < 100000; ++i)
        wide +=
            std::string(i ? "," : "") + "\"k" + std::to_string(i) + R"(":{"int":)" + std::to_string(i) + "}";
    wide += "}}";
    ASSERT_TRUE(Files::WriteText(file, wide));
    PreferenceStore store(file);
    EXPECT_EQ(store.Keys().size(), 100000u);
    EXPECT_EQ(store.GetInt("k99999"), 99999);
}
