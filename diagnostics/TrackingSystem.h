#pragma once
// The tracking file of a session: notable events, one line each,
// "[<UTC time, general format>] <event>", in the session file
// "TrackFile_<local yyyyMMddHHmmss>_<product name>.txt". The UI event
// tracker's lines (what the player pressed) are tracked too.

#include "diagnostics/DebugUIEventTracker.h"
#include "diagnostics/LogHandler.h"

#include <memory>
#include <string>
#include <vector>

namespace Zel::Debugging
{

class TrackingSystem
{
  public:
    static constexpr const char* kLogChannel = "TrackingSystem";

    // Fixes the file name from the local time.
    TrackingSystem();
    // Tracks "Application started" and starts following the UI.
    void Init();
    // The UI event tracker's per-frame step.
    void Update();
    void LogEvent(const std::string& eventName);
    void LogEvent(const TrackedEvent& trackedEvent);

    const std::string& filename() const { return m_Filename; }
    const std::vector<TrackedEvent>& trackedEvents() const { return m_TrackedEvents; }
    DebugUIEventTracker* uiEventTracker() const { return m_UIEventTracker.get(); }

  private:
    std::vector<TrackedEvent> m_TrackedEvents;
    std::string m_Filename;
    std::unique_ptr<DebugUIEventTracker> m_UIEventTracker;
};

// The product name as file names carry it (the setting "app.productName"
// with every ":" removed).
std::string ProductNameForFiles();

} // namespace Zel::Debugging
