/*
 * Keeps one belief about whether the backend answers and reports results on the event bus.
 * FixedUpdate, a resume from pause, StartInit and the message box's "OK" all lead to
 * ConnectionCheck, which starts a probe. The answer returns through OnConnectionCheck, and Apply
 * stores it and sends the events; a success while not connected first goes through DoDoubleCheck,
 * which probes again. These paths share m_Connected, m_PrevState, m_OnDoubleCheck and m_Cooldown.
 * A probe may answer inside the call that started it, so whatever the answer reads must be set
 * beforehand.
 */
#include "shell/ConnectionManager.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "foundation/SudokuUtils.h"
#include "foundation/Web.h"
#include "platform/backend/Client.h"
#include "platform/core/Engine.h"
#include "platform/services/Settings.h"

namespace Sudoku
{

using Zel::Debugging::M;

namespace
{
constexpr const char* kChannel = "ConnectionManager";

// "127.0.0.1:8787" of "http://127.0.0.1:8787/v1"; the port defaults to 80.
std::string HostAndPort(const std::string& endpoint)
{
    std::string rest = endpoint.substr(std::string_view("http://").size());
    rest = rest.substr(0, rest.find('/'));
    // A bracketed IPv6 host has colons of its own, so only text after the ']' counts as a port:
    // "[::1]:8787" is kept, while "[::1]" ends at its bracket and becomes "[::1]:80".
    const bool bracketed = !rest.empty() && rest.front() == '[';
    const size_t close = bracketed ? rest.find(']') : std::string::npos;
    const bool hasPort = bracketed ? (close != std::string::npos && close + 1 < rest.size())
                                   : rest.find(':') != std::string::npos;
    return hasPort ? rest : rest + ":80";
}
} // namespace

// StartProbe calls this for each probe, so a changed setting takes effect with the next one.
ConnectionManager::Route ConnectionManager::DefaultRoute()
{
    using Kind = Route::Kind;
    if (Platform::Settings::GetString("network.reachability", "auto") == "none")
        return {Kind::Offline, "", "network.reachability \"none\""};
    const std::string echo = Platform::Settings::GetString("network.echoTarget");
    if (!echo.empty())
        return {Kind::Echo, echo, "network.echoTarget " + echo};
    if (Platform::Settings::GetString("backend.transport", "inprocess") == "http")
    {
        std::string endpoint = Platform::Settings::GetString("backend.connectEndpoint");
        if (!Platform::Backend::IsLoopbackEndpoint(endpoint))
            return {Kind::Offline, "", "backend.connectEndpoint, which is not a loopback address"};
        const std::string target = HostAndPort(endpoint);
        return {Kind::Echo, target, "the backend at " + target};
    }
    return {Kind::InProcess, "", "the in-process backend"};
}

ConnectionManager* ConnectionManager::Find()
{
    if (!Platform::Engine::HasCurrent())
        return nullptr;
    return Platform::Engine::Current().FindObjectOfType<ConnectionManager>();
}

bool ConnectionManager::IsConnected()
{
    ConnectionManager* monitor = Find();
    return monitor && monitor->connected();
}

bool ConnectionManager::ShowLostConnection()
{
    ConnectionManager* monitor = Find();
    if (monitor)
        monitor->LostConnectionPopup();
    // True says that a monitor exists, not that a box appeared: LostConnectionPopup returns early
    // when the controller or the box is missing.
    return monitor != nullptr;
}

void ConnectionManager::Awake()
{
    // The scene may have changed the interval since construction, so the field's initial 10 is
    // replaced here.
    m_Cooldown = m_CheckInterval;
    m_Init = true;
}

void ConnectionManager::SetEventFlags(bool sendAllChecks, bool sendOnConnUp, bool sendOnConnDown)
{
    m_SendAllChecks = sendAllChecks;
    m_SendOnConnUp = sendOnConnUp;
    m_SendOnConnDown = sendOnConnDown;
}

void ConnectionManager::SetProbe(Probe probe)
{
    m_Probe = std::move(probe);
}

void ConnectionManager::FixedUpdate()
{
    if (ShouldCheck())
        ConnectionCheck(false);
}

void ConnectionManager::OnDisable()
{
    // Routines end with the component; a confirmation that can no longer
    // arrive must not hold back the periodic probes when it is enabled again.
    m_OnDoubleCheck = false;
}

void ConnectionManager::OnApplicationPause(bool paused)
{
    if (!paused)
        ManualConnectionCheck();
}

void ConnectionManager::ManualConnectionCheck()
{
    ConnectionCheck(true);
}

void ConnectionManager::ConnectionCheck(bool force)
{
    // The test is strictly below zero and comes before the countdown. With an interval of 10 and
    // steps of 0.5, the 20th step reaches 0, the 21st reaches -0.5 and the 22nd probes. While a
    // confirmation is pending the count only runs further down; the forced probe resets it.
    if (force || (m_Cooldown < 0 && !m_OnDoubleCheck))
    {
        StartProbe();
        m_Cooldown = m_CheckInterval;
    }
    else
    {
        m_Cooldown -= static_cast<float>(Platform::Time::fixedDeltaTime());
    }
}

void ConnectionManager::StartProbe()
{
    // The callback can arrive after the component is gone, so it holds a Ref and checks it instead
    // of capturing this.
    Platform::Ref<ConnectionManager> self(this);
    ProbeCallback callback = [self](bool result)
    {
        if (ConnectionManager* monitor = self.get())
            monitor->OnConnectionCheck(result);
    };
    const Route route = DefaultRoute();
    // Set before the probe starts, because a synchronous answer reaches the log line in Apply at
    // once. Overlapping probes share this text, so the log names the probe started last.
    m_Checked = m_Probe ? "the probe in use" : route.description;
    if (m_Probe)
        m_Probe(std::move(callback), route.target, m_HardTimeout);
    else if (route.kind == Route::Kind::Echo)
        Zel::Utils::Web::CheckConnection(std::move(callback), route.target, m_HardTimeout);
    else
        callback(route.kind == Route::Kind::InProcess);
}

void ConnectionManager::OnConnectionCheck(bool result)
{
    // Only a success while offline and unconfirmed waits. During the confirmation second any
    // probe's success, a manual one included, is accepted as the confirmation, and a failure is
    // applied at once.
    if (!m_Connected && result && !m_OnDoubleCheck)
    {
        m_DoubleCheck = StartRoutine(DoDoubleCheck());
        return;
    }
    Apply(result);
}

Platform::Routine ConnectionManager::DoDoubleCheck()
{
    m_OnDoubleCheck = true;
    co_await Platform::WaitSeconds(1.0);
    // Must be forced: m_OnDoubleCheck is normally still set here and would hold back an unforced
    // check.
    ConnectionCheck(true);
}

void ConnectionManager::SetConnectionStatus(bool state)
{
    Apply(state);
}

void ConnectionManager::Apply(bool result)
{
    // m_Checked is empty until the first probe, so a state set by hand before then is not logged.
    if (result != m_Connected && !m_Checked.empty())
        M::Log(kChannel, std::string(result ? "Connection up through " : "Connection down: ") + m_Checked);
    m_Connected = result;
    m_OnDoubleCheck = false;
    SendEvents(result);
    // Updated last, since SendEvents compares the old value with the result to find a rise or a
    // drop.
    m_PrevState = result;
}

void ConnectionManager::SendEvents(bool result)
{
    auto& bus = Zel::Core::EventManager::Instance();
    if (m_SendAllChecks)
        bus.SendEvent(EventNames::ConnectionUpdate, result);
    if (m_SendOnConnUp && !m_PrevState && result)
        bus.SendEvent(EventNames::ConnectionUpdateUp);
    if (m_SendOnConnDown && m_PrevState && !result)
        bus.SendEvent(EventNames::ConnectionUpdateDown);
}

void ConnectionManager::WarnConnectionLost()
{
    // m_Connected stays as it is, so while connected the next success goes straight to Apply and
    // counts as a rise. A failure instead sends no "ConnectionUpdateDown", because the previous
    // state is already false.
    m_PrevState = false;
    m_Cooldown = m_CheckInterval;
}

void ConnectionManager::LostConnectionPopup()
{
    M::LogError(kChannel, "LostConnectionPopup");
    auto* controller = Zel::UI::MessageBoxController::Instance();
    if (!controller)
        return;
    Zel::UI::MessageBox* box = controller->ShowMessageBox("Generic", SudokuUtils::GetLocalization(kBodyTerm),
                                                          SudokuUtils::GetLocalization(kTitleTerm), true);
    if (!box)
    {
        M::LogWarning(kChannel, "The \"Generic\" message box is missing");
        return;
    }
    Platform::Ref<ConnectionManager> self(this);
    box->OnButtonClicked().AddListener(
        [self](Zel::UI::MessageBox* mb, std::string name)
        {
            if (ConnectionManager* monitor = self.get())
                monitor->OnMessageBoxButtonClicked(mb, name);
        });
}

void ConnectionManager::OnMessageBoxButtonClicked(Zel::UI::MessageBox* /*box*/, const std::string& buttonName)
{
    if (buttonName != "OK")
        return;
    // The online branch sends the event directly, past m_SendOnConnUp and without touching the
    // stored state.
    if (!m_Connected)
        ManualConnectionCheck();
    else
        Zel::Core::EventManager::Instance().SendEvent(EventNames::ConnectionUpdateUp);
}

} // namespace Sudoku
