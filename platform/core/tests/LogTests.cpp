#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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

// A subscriber may go away while other threads write: once Unsubscribe (or
// the capture's destructor) has returned, its handler is never called again.
TEST(Log, NoHandlerRunsAfterItsUnsubscribeReturned)
{
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            while (!stop)
                Log::Info("from another thread");
        });
    std::atomic<int> lateCalls{0};
    for (int round = 0; round < 300; ++round)
    {
        auto gone = std::make_shared<std::atomic<bool>>(false);
        int id = Log::Subscribe(
            [gone, &lateCalls](LogSeverity, const std::string&)
            {
                if (*gone)
                    ++lateCalls;
            },
            true);
        {
            LogCapture capture; // destroyed while the writer runs
            std::this_thread::yield();
        }
        Log::Unsubscribe(id);
        *gone = true;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(lateCalls.load(), 0);
}

// A handler may unsubscribe itself (and log) while it runs.
TEST(Log, AHandlerMayUnsubscribeItself)
{
    LogCapture capture;
    int id = 0;
    int calls = 0;
    id = Log::Subscribe(
        [&](LogSeverity, const std::string& text)
        {
            ++calls;
            if (text == "first")
            {
                Log::Unsubscribe(id);
                Log::Info("logged by the handler");
            }
        });
    Log::Info("first");
    Log::Info("second");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Count("logged by the handler"), 1u);
}
