#pragma once
// The connectivity monitor: whether the app can reach its backend.
//
// "Connected" means the backend answers. The default check (DefaultRoute)
// never reaches past this machine: with the in-process backend (the
// default) it is always reachable, so no probe is made; with the "http"
// transport a TCP connect goes to the host and port of
// "backend.connectEndpoint" (loopback only); "network.reachability" "none"
// is offline; a user's "network.echoTarget" replaces the target. A state
// change is logged with what was checked ("Connection up through the
// in-process backend").
//
// It probes at start (the root's first frame calls StartInit), every
// checkInterval seconds of fixed time, on resume from a pause and on
// request; it believes a regained connection only after a second probe one
// second later. States and events (with the three event flags on):
//
//   from            result  to              events
//   not connected   false   not connected   "ConnectionUpdate"(false);
//                                           "ConnectionUpdateDown" if the
//                                           previous state was true (only
//                                           the very first result)
//   not connected   true    confirming      none; forced probe in 1 s
//   confirming      true    connected       "ConnectionUpdate"(true),
//                                           "ConnectionUpdateUp" if the
//                                           previous state was false
//   confirming      false   not connected   as the first row
//   connected       true    connected       "ConnectionUpdate"(true)
//   connected       false   not connected   "ConnectionUpdate"(false),
//                                           "ConnectionUpdateDown"
//
// The previous state starts true, so a first failure announces the drop and
// a first success announces nothing. Listeners run inside the apply step:
// they already see the new connected() while prevState() is still the old
// value. Probes may overlap (periodic, manual, confirmation); each result
// is handled as it arrives. With no network at all the result arrives
// synchronously, inside the call that asked.
//
// As a deferred-start object it is "ConnectionManager": StartInit is
// ManualConnectionCheck; as a dependency it is ready while connected.

#include "foundation/Singleton.h"
#include "online/IInitObject.h"
#include "platform/core/Routine.h"

#include <functional>
#include <string>

namespace Zel::UI
{
class MessageBox;
}

namespace Sudoku
{

class ConnectionManager : public Zel::Utils::Singleton<ConnectionManager>,
                          public IInitObject,
                          public IInitDependency
{
  public:
    static constexpr const char* kInitId = "ConnectionManager";
    static constexpr const char* kBodyTerm = "Popups/Text/InternetRequired";
    static constexpr const char* kTitleTerm = "Popups/Text/NoInternet";

    // A probe: calls back once with the result (possibly inside the call).
    using ProbeCallback = std::function<void(bool)>;
    using Probe = std::function<void(ProbeCallback callback, const std::string& target, float timeout)>;

    // The monitor of the loaded scenes, without making one (nullptr when
    // there is none).
    static ConnectionManager* Find();
    // Whether the loaded scenes' monitor believes the app is online (false
    // without a monitor).
    static bool IsConnected();
    // Shows the monitor's lost-connection box; false without a monitor.
    static bool ShowLostConnection();

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

    // The app's belief that it is online.
    bool connected() const { return m_Connected; }

    // One probe now, whatever the cool-down; the cool-down restarts.
    void ManualConnectionCheck();
    // Logs and shows the no-internet message box.
    void LostConnectionPopup();
    // The box's button handler: "OK" probes again while offline and re-sends
    // "ConnectionUpdateUp" while online.
    void OnMessageBoxButtonClicked(Zel::UI::MessageBox* box, const std::string& buttonName);
    // The next successful result announces "ConnectionUpdateUp".
    void WarnConnectionLost();
    // Applies a state without probing.
    void SetConnectionStatus(bool state);
    bool ShouldCheck() const { return m_Init; }

    // IInitObject / IInitDependency.
    std::string GetInitId() const override { return kInitId; }
    void StartInit() override { ManualConnectionCheck(); }
    void SetDependencies(std::vector<IInitDependency*> /*dependencies*/) override {}
    std::vector<IInitDependency*> GetDependencies() const override { return {}; }
    bool DependencyReady() const override { return m_Connected; }

    // Scene settings (before the component wakes).
    float checkInterval() const { return m_CheckInterval; }
    void SetCheckInterval(float seconds) { m_CheckInterval = seconds; }
    void SetEventFlags(bool sendAllChecks, bool sendOnConnUp, bool sendOnConnDown);
    float hardTimeout() const { return m_HardTimeout; }

    // What the default check asks, from the settings, in this order:
    //   "network.reachability" "none"        Offline: false at once
    //   "network.echoTarget" set             Echo: a TCP connect to it
    //   "backend.transport" "http"           Echo to the host and port of
    //                                        "backend.connectEndpoint";
    //                                        Offline for an address that
    //                                        is not loopback (never probed)
    //   otherwise (in-process)               InProcess: true at once
    struct Route
    {
        enum class Kind
        {
            InProcess,
            Echo,
            Offline
        };
        Kind kind = Kind::InProcess;
        std::string target;      // the echo target ("127.0.0.1:8787")
        std::string description; // what the log line names
    };
    static Route DefaultRoute();

    // The probe; the default answers as DefaultRoute says (an echo through
    // the web helpers). A probe set here replaces the whole check (tests);
    // nullptr restores the default.
    void SetProbe(Probe probe);

    // State, for the overlay and tests.
    bool prevState() const { return m_PrevState; }
    bool onDoubleCheck() const { return m_OnDoubleCheck; }
    float cooldown() const { return m_Cooldown; }

  private:
    void ConnectionCheck(bool force);
    void StartProbe();
    void OnConnectionCheck(bool result);
    void Apply(bool result);
    void SendEvents(bool result);
    Platform::Routine DoDoubleCheck();

    float m_CheckInterval = 10;
    bool m_SendAllChecks = true;
    bool m_SendOnConnUp = true;
    bool m_SendOnConnDown = true;
    float m_Cooldown = 10;
    bool m_PrevState = true;
    bool m_Connected = false;
    bool m_Init = false;
    float m_HardTimeout = 5;
    bool m_OnDoubleCheck = false;
    Probe m_Probe;
    std::string m_Checked; // what the last probe asked
    Platform::RoutineHandle m_DoubleCheck;
};

} // namespace Sudoku
