/*
 * Keeps what a log handler is sent in plain containers that a test can read afterwards. The
 * fixture wraps the engine's own set-up and tear-down: the debug core is reset once the engine is
 * up, and again before the engine goes down. A test reaches the core through the fixture and can
 * hand it a recorder.
 */
#pragma once
// What the diagnostics tests share: an engine with the debug tools reset
// around each test, and a handler that records what it is given.

#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/DebugUtils.h"
#include "testing/EngineFixture.h"

#include <string>
#include <thread>
#include <vector>

namespace Zel::Debugging::Testing
{

struct RecordedLine
{
    std::string log;
    std::string stack;
    std::string type;
    std::thread::id thread;
};

class RecordingHandler : public ILogHandler
{
  public:
    void Log(const std::string& log, const std::string& stack, LogType type) override
    {
        // Passes the level on by name, so the pause check and the thread id are dealt with in one
        // overload.
        Log(log, stack, std::string(LogTypeName(type)));
    }
    void Log(const std::string& log, const std::string& stack, const std::string& type) override
    {
        // Lines that come while paused are dropped, not kept for later; switches and updates are
        // still recorded.
        if (!m_Paused)
            lines.push_back({log, stack, type, std::this_thread::get_id()});
    }
    void OnEnabled(const std::string& handler, bool enabled) override
    {
        switches.push_back(handler + (enabled ? " on" : " off"));
    }
    void Update() override { ++updates; }
    void Pause(bool pause) override { m_Paused = pause; }

    // The lines whose text holds the fragment.
    std::vector<RecordedLine> With(const std::string& fragment) const
    {
        // Gives copies in order of arrival; an empty fragment matches every line.
        std::vector<RecordedLine> found;
        for (const RecordedLine& l : lines)
            if (l.log.find(fragment) != std::string::npos)
                found.push_back(l);
        return found;
    }

    std::vector<RecordedLine> lines;
    std::vector<std::string> switches;
    int updates = 0;

  private:
    bool m_Paused = false;
};

class DiagnosticsTest : public Platform::Testing::EngineTest<>
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        DebugSystemCore::ResetForTests();
    }
    void TearDown() override
    {
        DebugSystemCore::ResetForTests();
        EngineTest::TearDown();
    }
    DebugSystemCore& Core() { return *DebugSystemCore::Instance(); }
};

} // namespace Zel::Debugging::Testing
