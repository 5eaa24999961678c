/*
 * Records notable events of a session in memory, in a tracking file and in the log. Init records
 * the start and subscribes to the UI event tracker, whose lines take the same path through
 * LogEvent as direct calls.
 */
#include "diagnostics/TrackingSystem.h"

#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/DebugUtils.h"
#include "foundation/M.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/services/Settings.h"

namespace Zel::Debugging
{

std::string ProductNameForFiles()
{
    std::string name = Platform::Settings::GetString("app.productName", "Landora Sudoku");
    // A colon is not allowed in Windows file names; "Sudoku: Gold" becomes "Sudoku Gold".
    std::erase(name, ':');
    return name;
}

TrackingSystem::TrackingSystem()
    : m_Filename("TrackFile_" + Platform::Strings::FormatDate(Platform::Clock::Now(), "yyyyMMddHHmmss") +
                 "_" + ProductNameForFiles() + ".txt")
{
}

void TrackingSystem::Init()
{
    LogEvent("Application started");
    m_UIEventTracker = std::make_unique<DebugUIEventTracker>();
    // The callback holds this object's address, so the object must not be moved after Init.
    m_UIEventTracker->Subscribe([this](const std::string& text) { LogEvent(text); });
}

void TrackingSystem::Update()
{
    // There is no tracker until Init has run.
    if (m_UIEventTracker)
        m_UIEventTracker->Update();
}

void TrackingSystem::LogEvent(const std::string& eventName)
{
    LogEvent(TrackedEvent{Platform::Clock::UtcNow(), eventName});
}

void TrackingSystem::LogEvent(const TrackedEvent& trackedEvent)
{
    m_TrackedEvents.push_back(trackedEvent);
    const std::string line =
        "[" + Platform::Strings::FormatDate(trackedEvent.time, "G") + "] " + trackedEvent.eventName + "\n";
    Utils::AppendToFile(DebugSystemCore::SessionId(), m_Filename, line, EDebugFileTypes::TrackFile);
    M::Log(kLogChannel, line);
}

} // namespace Zel::Debugging
