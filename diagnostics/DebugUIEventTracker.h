#pragma once
// Turns the player's use of buttons, toggles and dropdowns into one-line
// descriptions with the control's place in the hierarchy, for the tracking
// file:
//   Button '<label>' was pressed.\n<hierarchy>
//   Toggle '<label>' was checked|unchecked\n<hierarchy>
//   Dropdown '<name>' was set to '<option>'\n<hierarchy>
// The hierarchy lists the names from the root down, joined by " -> ". It
// follows the event system's selected control: each Update subscribes to the
// control selected since the last one (one at a time). Controls of an open
// dropdown list are left out (the dropdown's own line names the choice).

#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Zel::Debugging
{

class DebugUIEventTracker
{
  public:
    using UIEventDelegate = std::function<void(const std::string& text)>;

    DebugUIEventTracker() = default;
    ~DebugUIEventTracker();
    DebugUIEventTracker(const DebugUIEventTracker&) = delete;
    DebugUIEventTracker& operator=(const DebugUIEventTracker&) = delete;

    int Subscribe(UIEventDelegate receiver);
    void Unsubscribe(int id);

    // The per-frame step.
    void Update();

    // Whether a control is subscribed (one at most), for tests.
    bool subscribed() const { return static_cast<bool>(m_UnregisterPrevious); }

    // The names from the root down to the object, joined by " -> ".
    static std::string HierarchyText(const Platform::GameObject& object);

  private:
    void OnButtonPressed();
    void OnToggleChanged(bool value);
    void Raise(const std::string& text);

    Platform::Ref<Platform::GameObject> m_PreviousSelected;
    std::function<void()> m_UnregisterPrevious;
    std::vector<std::pair<int, UIEventDelegate>> m_Receivers;
    int m_NextId = 0;
};

} // namespace Zel::Debugging
