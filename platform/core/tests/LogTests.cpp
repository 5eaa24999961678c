#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Platform;

TEST(Log, CaptureSeesLinesWithSeverity)
{
    LogCapture cap;
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    auto lines = cap.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].severity, LogSeverity::Info);
    EXPECT_EQ(lines[1].text, "careful");
    EXPECT_EQ(lines[2].severity, LogSeverity::Error);
}

TEST(Log, OffSwitchSilencesOrdinarySubscribers)
{
    LogCapture cap;
    int seen = 0;
    int id = Log::Subscribe([&](LogSeverity, const std::string&) { ++seen; });
    Log::SetEnabled(false);
    Log::Info("hidden");
    Log::SetEnabled(true);
    Log::Info("shown");
    Log::Unsubscribe(id);
    Log::Info("after unsubscribe");
    EXPECT_EQ(seen, 1);
    // The capture receives everything, also while the log is off.
    EXPECT_EQ(cap.Count("hidden"), 1u);
}

TEST(Log, ThreadSafeWrites)
{
    LogCapture cap;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 200; ++i)
                    Log::Info("line");
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(cap.Count("line"), 800u);
}
