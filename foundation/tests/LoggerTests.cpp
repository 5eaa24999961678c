#include "foundation/M.h"
#include "foundation/StringArrayPrefs.h"
#include "platform/services/Crypto.h"
#include "testing/FoundationFixture.h"

#include <thread>

using Platform::LogSeverity;
using Zel::Debugging::M;
using Zel::Debugging::StringArrayPrefs;

namespace
{
using Strings = std::vector<std::string>;

Strings Persisted()
{
    return StringArrayPrefs::GetStringArray("zel_channels");
}

class Logger : public Platform::Testing::FoundationTest
{
  protected:
    // Lines at one severity, in order.
    Strings Lines(LogSeverity severity) const
    {
        Strings out;
        for (const auto& l : m_Log.Lines())
            if (l.severity == severity)
                out.push_back(l.text);
        return out;
    }
};
} // namespace

TEST_F(Logger, NewDottedChannelIsPersistedSelfFirstThenPrefixes)
{
    M::Init("");
    M::Log("A.B", "hello");
    EXPECT_EQ(Lines(LogSeverity::Info), Strings{"[A.B] hello"});
    EXPECT_EQ(Persisted(), (Strings{"A.B:1", "A:1"}));
    // The stored text itself: Base64 of the header {3, 5, 3}, "|", entries.
    const Platform::Bytes header{3, 5, 3};
    EXPECT_EQ(Platform::Prefs::GetString("zel_channels"),
              Platform::Crypto::Base64Encode(Platform::ByteView(header)) + "|A.B:1A:1");
    // A known channel costs no further write.
    M::Log("A.B", "again");
    EXPECT_EQ(Persisted(), (Strings{"A.B:1", "A:1"}));
}

TEST_F(Logger, DisabledParentMutesOnlyInformationLines)
{
    M::Init("");
    M::EnableChannel("A", false);
    M::Log("A.B", "info");
    M::LogWarning("A.B", "warn");
    M::LogError("A.B", "err");
    EXPECT_TRUE(Lines(LogSeverity::Info).empty());
    EXPECT_EQ(Lines(LogSeverity::Warning), Strings{"[A.B] warn"});
    EXPECT_EQ(Lines(LogSeverity::Error), Strings{"[A.B] err"});
    // The muted line still registered its channel.
    EXPECT_EQ(Persisted(), (Strings{"A:0", "A.B:1"}));
}

TEST_F(Logger, DisabledChildDoesNotMuteParent)
{
    M::Init("");
    M::EnableChannel("A.B", false);
    M::Log("A", "parent");
    M::Log("A.B", "child");
    M::Log("A.B.C", "grandchild");
    EXPECT_EQ(Lines(LogSeverity::Info), Strings{"[A] parent"});
    EXPECT_FALSE(M::ChannelIsEnabled("A.B.C", true));
    EXPECT_TRUE(M::ChannelIsEnabled("A.B.C", false));
}

TEST_F(Logger, EmptyChannelWritesBareMessageAndPersistsColonOne)
{
    M::Init("");
    M::Log("", "bare");
    EXPECT_EQ(Lines(LogSeverity::Info), Strings{"bare"});
    EXPECT_EQ(Persisted(), Strings{":1"});
    EXPECT_EQ(M::BuildMessage("m", "Ch"), "[Ch] m");
}

TEST_F(Logger, CallsBeforeInitWarnEachTimeAndInitReloadsStoredFlags)
{
    StringArrayPrefs::SetStringArray("zel_channels", Strings{"Game:0"});
    M::Log("Game", "early one");
    M::Log("Other", "early two");
    EXPECT_EQ(m_Log.Count(M::kNotInitializedWarning), 2u);
    EXPECT_EQ(Lines(LogSeverity::Info), (Strings{"[Game] early one", "[Other] early two"}));
    // Nothing is persisted before Init: no thread is the main thread yet.
    EXPECT_EQ(Persisted(), Strings{"Game:0"});

    m_Log.Clear();
    M::Init("Build-Box");
    EXPECT_EQ(M::BuildMachineName(), "build-box");
    EXPECT_EQ(M::Channels(), (std::vector<std::pair<std::string, bool>>{{"Game", false}}));
    M::Log("Game", "muted now");
    EXPECT_TRUE(Lines(LogSeverity::Info).empty());
    EXPECT_EQ(m_Log.Count(M::kNotInitializedWarning), 0u);
}

TEST_F(Logger, EnableChannelRewritesItsEntryInPlace)
{
    M::Init("");
    M::Log("X", "1");
    M::Log("Y", "2");
    M::EnableChannel("X", false);
    EXPECT_EQ(Persisted(), (Strings{"X:0", "Y:1"}));
    M::EnableChannel("X", true);
    EXPECT_EQ(Persisted(), (Strings{"X:1", "Y:1"}));
}

TEST_F(Logger, ChannelNamesWithColonsAreStoredOnce)
{
    M::Init("");
    M::EnableChannel("Net:Http", false);
    M::Init("");
    EXPECT_FALSE(M::ChannelIsEnabled("Net:Http", false));
    M::EnableChannel("Net:Http", false);
    M::Log("Net:Http", "x");
    EXPECT_EQ(Persisted(), Strings{"Net:Http:0"});
}

TEST_F(Logger, FormattedVariants)
{
    M::Init("");
    M::LogF("Game", "{0} of {1}", 3, 9);
    M::LogWarningF("Game", "{0}", "w");
    M::LogErrorF("Game", "{0:00}", 7);
    M::LogF("Game", "{0}/{1}", std::vector<std::any>{1, std::string("x")});
    EXPECT_EQ(Lines(LogSeverity::Info), (Strings{"[Game] 3 of 9", "[Game] 1/x"}));
    EXPECT_EQ(Lines(LogSeverity::Warning), Strings{"[Game] w"});
    EXPECT_EQ(Lines(LogSeverity::Error), Strings{"[Game] 07"});
}

TEST_F(Logger, OtherThreadsUpdateTheTableButNeverTheStore)
{
    M::Init("");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 200; ++i)
                    M::Log("Worker" + std::to_string(t) + "." + std::to_string(i % 5), "x");
            });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(Platform::Prefs::HasKey("zel_channels"));
    EXPECT_EQ(M::Channels().size(), 4u * 6u);
    EXPECT_EQ(Lines(LogSeverity::Info).size(), 800u);
}

TEST_F(Logger, UnstorableChannelStaysEnabledForTheRun)
{
    M::Init("");
    const std::string longName(254, 'c'); // 256 code units with ":1"
    M::Log(longName, "x");
    EXPECT_TRUE(m_Log.Contains("Strings cannot be longer than 255 characters when setting zel_channels"));
    EXPECT_FALSE(Platform::Prefs::HasKey("zel_channels"));
    EXPECT_TRUE(M::ChannelIsEnabled(longName, true));
}

// ---- the string-array preference form ----

using StringArray = Platform::Testing::FoundationTest;

TEST_F(StringArray, RoundTripCountsUtf16CodeUnits)
{
    // "é" is 1 code unit (2 UTF-8 bytes), "日本" 2 units (6 bytes), the emoji
    // 2 units (a surrogate pair, 4 bytes).
    const Strings values{"Caf\xC3\xA9:1", "\xE6\x97\xA5\xE6\x9C\xAC:0", "\xF0\x9F\x98\x80", "", "plain"};
    ASSERT_TRUE(StringArrayPrefs::SetStringArray("k", values));
    const std::string stored = Platform::Prefs::GetString("k");
    const auto header = Platform::Crypto::Base64Decode(stored.substr(0, stored.find('|')));
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, (Platform::Bytes{3, 6, 4, 2, 0, 5}));
    EXPECT_EQ(StringArrayPrefs::GetStringArray("k"), values);
}

TEST_F(StringArray, WriterRefusesNullAndOverlongEntries)
{
    ASSERT_TRUE(StringArrayPrefs::SetStringArray("k", Strings{"keep"}));
    const std::string before = Platform::Prefs::GetString("k");

    EXPECT_FALSE(
        StringArrayPrefs::SetStringArray("k", std::vector<std::optional<std::string>>{"a", std::nullopt}));
    EXPECT_TRUE(m_Log.Contains("Can't save null entries in the string array when setting k"));

    std::string units255;
    for (int i = 0; i < 85; ++i)
        units255 += "\xE2\x82\xAC"; // euro sign, 1 unit each
    units255 += std::string(170, 'x');
    EXPECT_TRUE(StringArrayPrefs::SetStringArray("ok", Strings{units255}));
    EXPECT_EQ(StringArrayPrefs::GetStringArray("ok"), Strings{units255});
    EXPECT_FALSE(StringArrayPrefs::SetStringArray("k", Strings{units255 + "y"}));
    EXPECT_TRUE(m_Log.Contains("Strings cannot be longer than 255 characters when setting k"));
    EXPECT_EQ(Platform::Prefs::GetString("k"), before);
}

TEST_F(StringArray, DamagedValuesGiveEmptyArrayAndAnError)
{
    const std::string header = Platform::Crypto::Base64Encode(Platform::ByteView(Platform::Bytes{3, 2, 9}));
    const std::string notArray = Platform::Crypto::Base64Encode(Platform::ByteView(Platform::Bytes{2, 1}));
    struct Case
    {
        std::string stored;
        std::string error;
    };
    const std::vector<Case> cases{
        {"AA|xyz", "Corrupt preference file for k"},           // bar at index 2
        {"no bar at all", "Corrupt preference file for k"},    // no bar
        {"!!!!|ab", "Corrupt preference file for k"},          // header not Base64
        {notArray + "|a", "k is not a string array"},          // wrong marker
        {header + "|abcdef", "Corrupt preference file for k"}, // second entry runs past the end
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        Platform::Prefs::SetString("k", c.stored);
        EXPECT_TRUE(StringArrayPrefs::GetStringArray("k").empty()) << c.stored;
        EXPECT_TRUE(m_Log.Contains(c.error)) << c.stored;
    }
    EXPECT_TRUE(StringArrayPrefs::GetStringArray("absent").empty());
}

TEST_F(Logger, DamagedStoreMakesEveryChannelNewAgain)
{
    Platform::Prefs::SetString("zel_channels", "AA|Game:0");
    M::Init("");
    EXPECT_TRUE(m_Log.Contains("Corrupt preference file for zel_channels"));
    M::Log("Game", "on");
    EXPECT_EQ(Lines(LogSeverity::Info), Strings{"[Game] on"});
    EXPECT_EQ(Persisted(), Strings{"Game:1"});
}
