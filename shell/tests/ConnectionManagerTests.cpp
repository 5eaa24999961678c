/*
 * Drives a connection monitor through probe results and game frames, then checks the state it
 * settles in and the events it sends. A scripted probe answers inside the monitor's own call or
 * keeps the callback until the test runs it, so the order of results is fixed by the test. A
 * recorder on the event bus keeps what was sent, and time passes by running frames at 60 per
 * second. Later tests put the built-in check back in place of the script and steer it through the
 * settings, with a loopback server for the case that needs a real connect.
 */
#include "shell/ConnectionManager.h"

#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "foundation/UILabels.h"
#include "platform/services/Http.h"
#include "platform/services/Localisation.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "shell/OfflineOverlay.h"
#include "shell/tests/ShellTestSupport.h"
#include "testing/LoopbackServer.h"

#include <optional>

using namespace Sudoku;
using Platform::GameObject;

namespace
{

// Answers every probe at once with `answer`, or holds it while unset.
struct ScriptedProbe
{
    // Read at the moment of the probe, so a test can change it between a first probe and its
    // confirmation.
    std::optional<bool> answer;
    int calls = 0;
    // Callbacks stay here after they are run, so an index keeps its meaning: after one
    // confirmation and two manual checks the size is 3, although the first was answered long
    // before.
    std::vector<ConnectionManager::ProbeCallback> held;

    ConnectionManager::Probe Make()
    {
        // The lambda keeps a pointer to this object, so the object must stay in place and outlive
        // the monitor's use of the probe.
        return [this](ConnectionManager::ProbeCallback cb, const std::string&, float)
        {
            ++calls;
            // With an answer set, the callback runs before the probe returns. That is why tests
            // can check the result right after ManualConnectionCheck without running a frame.
            if (answer)
                cb(*answer);
            else
                held.push_back(std::move(cb));
        };
    }
};

class Connectivity : public Testing::ShellTest<ConnectionManager, Zel::UI::MessageBoxController>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Platform::Localisation::SetCurrentLanguage("en-GB", false);
        for (auto name :
             {EventNames::ConnectionUpdate, EventNames::ConnectionUpdateUp, EventNames::ConnectionUpdateDown})
            m_Events.Listen(name);
        m_Monitor = ConnectionManager::Instance();
        ASSERT_NE(m_Monitor, nullptr);
        // The script goes in before any test starts the monitor; until then no check has run and
        // m_Probe.calls is 0.
        m_Monitor->SetProbe(m_Probe.Make());
    }

    // Runs frames until `seconds` of game time have passed.
    void Run(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    // Lists the payloads of ConnectionUpdate in the order sent, leaving out the Up and Down
    // events. The cast throws if a payload is not a bool, so the payload's type is checked along
    // with its value.
    std::vector<std::string> UpdateArgs() const
    {
        std::vector<std::string> out;
        for (auto& s : m_Events.sent())
            if (s.name == EventNames::ConnectionUpdate)
                out.push_back(std::any_cast<bool>(s.arg) ? "true" : "false");
        return out;
    }

    ScriptedProbe m_Probe;
    Testing::EventRecorder m_Events;
    ConnectionManager* m_Monitor = nullptr;
};

} // namespace

// The six transitions of the monitor, each from a fresh monitor prepared
// into its starting state through probe results.
TEST_F(Connectivity, TransitionTable)
{
    // NotConnected has had one false result. ConfirmingAfterDrop adds a true one that still waits
    // for its confirmation. Connected is NotConnected followed by a direct change of status.
    enum class From
    {
        Initial,
        NotConnected,
        ConfirmingAfterDrop,
        Connected
    };
    // One row is a starting state, the result fed in, and the state and event list expected
    // afterwards. Up and Down appear just where the result differs from the previous settled
    // state, which starts as true: a first false gives Down, while a failed confirmation after a
    // drop gives a plain ConnectionUpdate.
    struct Row
    {
        const char* name;
        From from;
        bool result;
        bool connected;
        bool pending;
        std::vector<std::string> events;
    };
    const std::string U = "ConnectionUpdate", Up = "ConnectionUpdateUp", Down = "ConnectionUpdateDown";
    const std::vector<Row> rows = {
        {"first result false", From::Initial, false, false, false, {U, Down}},
        {"not connected, false", From::NotConnected, false, false, false, {U}},
        {"not connected, true", From::NotConnected, true, false, true, {}},
        {"confirming, true", From::ConfirmingAfterDrop, true, true, false, {U, Up}},
        {"confirming, false", From::ConfirmingAfterDrop, false, false, false, {U}},
        {"connected, true", From::Connected, true, true, false, {U}},
        {"connected, false", From::Connected, false, false, false, {U, Down}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto* monitor = GameObject::Create(row.name)->AddComponent<ConnectionManager>();
        ScriptedProbe probe;
        monitor->SetProbe(probe.Make());
        // Initial skips this step because one false result already moves the previous state from
        // true to false, and the next false would then send no Down.
        if (row.from != From::Initial)
        {
            probe.answer = false;
            monitor->ManualConnectionCheck();
        }
        if (row.from == From::ConfirmingAfterDrop)
        {
            probe.answer = true;
            monitor->ManualConnectionCheck();
            ASSERT_TRUE(monitor->onDoubleCheck());
        }
        // Sets the status directly, since a true result from here would start a confirmation and
        // need a second one to connect.
        if (row.from == From::Connected)
            monitor->SetConnectionStatus(true);
        // Preparing the starting state sends events of its own; they must go, or the exact
        // comparison below would include them.
        m_Events.Clear();

        probe.answer = row.result;
        monitor->ManualConnectionCheck();
        EXPECT_EQ(monitor->connected(), row.connected);
        EXPECT_EQ(monitor->onDoubleCheck(), row.pending);
        // Compared with the result for settled rows alone. A pending row passes here whatever its
        // previous state is.
        EXPECT_EQ(monitor->prevState(), row.pending ? monitor->prevState() : row.connected);
        EXPECT_EQ(m_Events.Names(), row.events);
        // The monitor holds a probe that points to the local ScriptedProbe, so it is destroyed at
        // once, before that object leaves scope at the end of the pass.
        m_Engine->DestroyImmediate(monitor->gameObject());
    }
}

// Probes fall at about 0, 10, 20 and 30 s, so 35 s gives four with half an interval to spare. The
// first false moves the previous state to false, and the three that follow find no change to
// announce.
TEST_F(Connectivity, StartingOfflineAnnouncesTheDropOnceThenOnlyUpdates)
{
    m_Probe.answer = false;
    m_Monitor->StartInit();
    EXPECT_FALSE(m_Monitor->connected());
    EXPECT_EQ(m_Events.Count(EventNames::ConnectionUpdateDown), 1u) << "inside the call that asked";
    Run(35);
    EXPECT_EQ(m_Probe.calls, 4) << "the first probe and one every 10 s of fixed time";
    EXPECT_EQ(m_Events.Count(EventNames::ConnectionUpdateDown), 1u);
    EXPECT_EQ(UpdateArgs(), (std::vector<std::string>{"false", "false", "false", "false"}));
}

// One success does not connect: it sets onDoubleCheck and a second probe must agree a second
// later. No Up is sent at the end because the previous state starts as true, so the confirmed
// result is no change.
TEST_F(Connectivity, StartingOnlineConnectsOneSecondAfterTheFirstProbeWithoutAnnouncingIt)
{
    m_Probe.answer = true;
    m_Monitor->StartInit();
    EXPECT_FALSE(m_Monitor->connected());
    EXPECT_FALSE(m_Monitor->DependencyReady());
    EXPECT_TRUE(m_Monitor->onDoubleCheck());
    // 0.95 s is 57 frames and the next 0.1 s adds 6, so the two checks stand at 0.95 s and 1.05 s,
    // on either side of the confirmation.
    Run(0.95);
    EXPECT_FALSE(m_Monitor->connected());
    Run(0.1);
    EXPECT_TRUE(m_Monitor->connected());
    EXPECT_TRUE(m_Monitor->DependencyReady());
    EXPECT_FALSE(m_Monitor->onDoubleCheck());
    EXPECT_EQ(m_Probe.calls, 2);
    EXPECT_EQ(m_Events.Count(EventNames::ConnectionUpdateUp), 0u);
    EXPECT_EQ(UpdateArgs(), (std::vector<std::string>{"true"}));
}

// The confirmation fails at about 1 s, which counts as a drop because the previous state is still
// true. The next probe is then due at about 11 s and its confirmation at about 12 s; the runs stop
// at 11.1 s and 12.2 s, just after each.
TEST_F(Connectivity, ADropBeforeTheConfirmationStaysOfflineAndARegainLaterIsAnnounced)
{
    m_Probe.answer = true;
    m_Monitor->StartInit();
    m_Probe.answer = false;
    Run(1.1);
    EXPECT_FALSE(m_Monitor->connected());
    EXPECT_FALSE(m_Monitor->onDoubleCheck());
    EXPECT_EQ(m_Events.Count(EventNames::ConnectionUpdateDown), 1u);

    m_Probe.answer = true;
    Run(10); // the next periodic probe (10 s after the confirming one) starts the confirmation
    EXPECT_TRUE(m_Monitor->onDoubleCheck());
    EXPECT_FALSE(m_Monitor->connected());
    Run(1.1);
    EXPECT_TRUE(m_Monitor->connected());
    EXPECT_EQ(m_Events.Count(EventNames::ConnectionUpdateUp), 1u);
}

// Results are applied in order of arrival, not in order of asking. A confirmation without an
// answer also holds back the periodic probes: 30 s would otherwise have room for several more.
TEST_F(Connectivity, NoPeriodicProbeWhileAConfirmationIsPendingAndLateResultsStillApply)
{
    m_Probe.answer = true;
    m_Monitor->ManualConnectionCheck(); // confirming
    m_Probe.answer.reset();             // the confirmation never answers
    Run(30);
    EXPECT_EQ(m_Probe.calls, 2) << "the first probe and the confirmation only";
    EXPECT_TRUE(m_Monitor->onDoubleCheck());
    // The one held callback is the confirmation, since the first probe was answered on the spot
    // while the script still said true.
    ASSERT_EQ(m_Probe.held.size(), 1u);
    m_Probe.held[0](true); // it finally answers
    EXPECT_TRUE(m_Monitor->connected());

    // Overlapping probes: an older probe's late false is applied as it arrives.
    m_Monitor->ManualConnectionCheck();
    m_Monitor->ManualConnectionCheck();
    ASSERT_EQ(m_Probe.held.size(), 3u);
    // The newer probe answers first and keeps the monitor connected. The older one then answers
    // false, which drops the connection at once because a drop needs no confirmation.
    m_Probe.held[2](true);
    m_Probe.held[1](false);
    EXPECT_FALSE(m_Monitor->connected());
    EXPECT_EQ(m_Events.Count(EventNames::ConnectionUpdateDown), 1u);
}

// The answer is false so that a single result settles the matter. The count goes from 0 to 1
// within the resume call, with no frames run.
TEST_F(Connectivity, ResumingProbesAndPausingDoesNot)
{
    m_Probe.answer = false;
    m_Engine->SetApplicationPause(true);
    EXPECT_EQ(m_Probe.calls, 0);
    m_Engine->SetApplicationPause(false);
    EXPECT_EQ(m_Probe.calls, 1);
}

// The warning moves the previous state to false by itself. The next true result therefore looks
// like a regain and sends Up, even though the monitor was already connected.
TEST_F(Connectivity, WarnConnectionLostMakesTheNextSuccessAnnounceItself)
{
    m_Monitor->SetConnectionStatus(true);
    m_Monitor->WarnConnectionLost();
    EXPECT_FALSE(m_Monitor->prevState());
    EXPECT_FLOAT_EQ(m_Monitor->cooldown(), m_Monitor->checkInterval());
    m_Events.Clear();
    m_Probe.answer = true;
    m_Monitor->ManualConnectionCheck(); // connected already: applied at once
    EXPECT_EQ(m_Events.Names(), (std::vector<std::string>{"ConnectionUpdate", "ConnectionUpdateUp"}));
}

TEST_F(Connectivity, ListenersSeeTheNewStateBeforeThePreviousStateMoves)
{
    // Both start as the opposite of what is expected, so the checks fail if the listener is never
    // called.
    bool seenConnected = true, seenPrev = false;
    m_Bus->RegisterListener(EventNames::ConnectionUpdateDown,
                            Zel::Core::EventListener::Plain(this, "peek",
                                                            [&](const std::any&)
                                                            {
                                                                seenConnected = m_Monitor->connected();
                                                                seenPrev = m_Monitor->prevState();
                                                            }));
    m_Probe.answer = false;
    m_Monitor->ManualConnectionCheck();
    EXPECT_FALSE(seenConnected);
    EXPECT_TRUE(seenPrev);
    EXPECT_FALSE(m_Monitor->prevState());
}

// The OK button acts on the state at the time of the press: offline it asks the probe once more,
// online it sends ConnectionUpdateUp and leaves the probe alone.
TEST_F(Connectivity, NoInternetBoxOkProbesWhileOfflineAndReannouncesWhileOnline)
{
    namespace Labels = Zel::UI::Labels;
    m_Probe.answer = false;
    m_Monitor->ManualConnectionCheck();
    m_Events.Clear();

    m_Monitor->LostConnectionPopup();
    EXPECT_TRUE(m_Log.Contains("[ConnectionManager] LostConnectionPopup"));
    auto* controller = Zel::UI::MessageBoxController::Instance();
    Zel::UI::MessageBox* box = controller->GetActiveMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "Generic");
    EXPECT_EQ(Labels::GetText(box->titleLabel()),
              Platform::Localisation::Translate("Popups/Text/NoInternet"));
    EXPECT_EQ(Labels::GetText(box->textLabel()),
              Platform::Localisation::Translate("Popups/Text/InternetRequired"));
    // Pins the English words themselves, which comparing two Translate results would not do. It
    // relies on the language chosen in SetUp.
    EXPECT_EQ(Labels::GetText(box->titleLabel()), "No Internet Connection");
    Frame();
    const int probesBefore = m_Probe.calls;
    // Raises the click event directly with another button's name, to show that the handler looks
    // at the name and does not act on any click.
    box->OnButtonClicked().Invoke(box, "NO"); // other buttons do nothing
    EXPECT_EQ(m_Probe.calls, probesBefore);
    box->GetButtonByName("OK")->Press();
    EXPECT_EQ(m_Probe.calls, probesBefore + 1);
    EXPECT_TRUE(m_Events.Count(EventNames::ConnectionUpdateUp) == 0);

    // The status change sends events too, so they are cleared before the popups open; the list
    // checked after the press then holds just what the button caused.
    m_Monitor->SetConnectionStatus(true);
    m_Events.Clear();
    m_Monitor->LostConnectionPopup();
    m_Monitor->LostConnectionPopup();
    EXPECT_EQ(controller->OpenMessageBoxes().size(), 2u) << "a new box per call";
    Frame();
    controller->GetActiveMessageBox()->GetButtonByName("OK")->Press();
    EXPECT_EQ(m_Events.Names(), (std::vector<std::string>{"ConnectionUpdateUp"}));
    EXPECT_EQ(m_Probe.calls, probesBefore + 1);
}

TEST_F(Connectivity, OverlayPulsesWhileOfflineAndHidesWhileOnline)
{
    // The object is made inactive before its components are added, so the test chooses when the
    // overlay is enabled and which connection state it meets then.
    auto makeOverlay = [&](const char* name)
    {
        GameObject* g = Platform::CreateUIObject(name);
        g->SetActive(false);
        auto* image = g->AddComponent<Platform::Image>();
        auto* overlay = g->AddComponent<OfflineOverlay>();
        return std::pair{image, overlay};
    };

    // Enabled before the first result: hidden, and a first success (which
    // announces nothing) keeps it so; the next drop shows it.
    auto [early, earlyOverlay] = makeOverlay("Early");
    early->gameObject()->SetActive(true);
    EXPECT_FALSE(early->enabled());
    m_Probe.answer = true;
    m_Monitor->ManualConnectionCheck();
    // Covers the confirmation one second later. That success sends no Up, so the overlay has to be
    // hidden already and not wait for an event to hide it.
    Run(1.1);
    EXPECT_TRUE(m_Monitor->connected());
    EXPECT_FALSE(early->enabled());
    m_Probe.answer = false;
    m_Monitor->ManualConnectionCheck();
    EXPECT_TRUE(early->enabled());
    EXPECT_TRUE(earlyOverlay->alphaTween().IsTweening());
    early->gameObject()->SetActive(false);

    // Enabled while offline: pulsing at once.
    m_Monitor->SetConnectionStatus(false);
    auto [image, overlay] = makeOverlay("OfflineOverlay");
    image->gameObject()->SetActive(true);
    EXPECT_TRUE(image->enabled());
    EXPECT_FALSE(image->raycastTarget()) << "the overlay must not block the screen";
    EXPECT_TRUE(overlay->alphaTween().IsTweening());
    EXPECT_TRUE(m_Log.Contains("[OfflineOverlay] _OnConnectionStatusDown"));
    Run(0.5);
    // The samples fit a pulse that starts opaque, turns after one second and is opaque again after
    // two: 0.6 at 0.5 s, 0.6 on the way back at 1.5 s, 1.0 at 2 s. On an even fade the tolerance
    // of 0.05 is a little under four frames.
    EXPECT_NEAR(image->color().a, 0.6f, 0.05f);
    Run(1.0);
    EXPECT_NEAR(image->color().a, 0.6f, 0.05f) << "on its way back";
    Run(0.5);
    EXPECT_NEAR(image->color().a, 1.0f, 0.05f);

    // Up: pulse cancelled, opaque white, hidden.
    m_Probe.answer = true;
    m_Monitor->SetConnectionStatus(true);
    // Sent by hand as well, so the checks below do not depend on which events SetConnectionStatus
    // sends.
    m_Bus->SendEvent(EventNames::ConnectionUpdateUp);
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(overlay->alphaTween().IsTweening());
    // An exact comparison: cancelling the pulse must also restore full alpha, or the image would
    // keep the level it had when the pulse stopped.
    EXPECT_EQ(image->color(), Platform::Color::white());

    // Down again through the monitor.
    m_Monitor->SetConnectionStatus(false);
    EXPECT_TRUE(image->enabled());
    EXPECT_TRUE(overlay->alphaTween().IsTweening());

    // Enabled while online: stays hidden; disabled: stops listening.
    auto [image2, overlay2] = makeOverlay("Second");
    m_Monitor->SetConnectionStatus(true);
    image2->gameObject()->SetActive(true);
    EXPECT_FALSE(image2->enabled());
    // Disabled before the drop, so the Down event must not reach it. The image would be enabled
    // and the tween running if it were still listening.
    image2->gameObject()->SetActive(false);
    m_Monitor->SetConnectionStatus(false);
    EXPECT_FALSE(image2->enabled());
    EXPECT_FALSE(overlay2->alphaTween().IsTweening());
}

// ---- the default check: the backend answers, nothing past loopback ----

namespace
{
// Runs the monitor with its built-in check, which picks its route from the settings. These are
// shared between tests, so they are reset both before and after.
class DefaultCheck : public Connectivity
{
  protected:
    void SetUp() override
    {
        Platform::Settings::ResetForTests();
        Connectivity::SetUp();
        // Has to follow the base SetUp, which installs the scripted probe; a null probe gives the
        // built-in check back.
        m_Monitor->SetProbe(nullptr);
    }
    void TearDown() override
    {
        Platform::Settings::ResetForTests();
        Connectivity::TearDown();
    }
    // Frames, each after the HTTP worker has finished what it was given
    // (a bounded wait for the loopback connects).
    void RunWithNetwork(double seconds)
    {
        // Game time moves with frames and not with the clock. Without the wait, the 90 frames of a
        // 1.5 s run could be over before a real connect had finished, and timeouts counted in game
        // time would run out early.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
        {
            Platform::Http::WaitIdle(5.0);
            Frame();
        }
    }
};
} // namespace

TEST_F(DefaultCheck, RouteFollowsTheSettingsAndNeverLeavesLoopback)
{
    using Kind = ConnectionManager::Route::Kind;
    // The settings to apply and the route they must give. The target is host and port alone: a
    // path such as /v1 is dropped, a missing port becomes 80, and brackets around an IPv6 host
    // stay.
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> settings;
        Kind kind;
        std::string target;
    };
    const Case cases[] = {
        {{}, Kind::InProcess, ""},
        {{{"backend.transport", "inprocess"}}, Kind::InProcess, ""},
        {{{"network.reachability", "none"}}, Kind::Offline, ""},
        {{{"backend.transport", "http"}, {"backend.connectEndpoint", "http://127.0.0.1:8787"}},
         Kind::Echo,
         "127.0.0.1:8787"},
        {{{"backend.transport", "http"}, {"backend.connectEndpoint", "http://[::1]:9000/v1"}},
         Kind::Echo,
         "[::1]:9000"},
        {{{"backend.transport", "http"}, {"backend.connectEndpoint", "http://localhost"}},
         Kind::Echo,
         "localhost:80"},
        // An endpoint the client refuses is never probed.
        {{{"backend.transport", "http"}, {"backend.connectEndpoint", "http://192.0.2.1:8787"}},
         Kind::Offline,
         ""},
        // A user's echo target overrides; reachability "none" beats it.
        {{{"network.echoTarget", "127.0.0.1:9"}}, Kind::Echo, "127.0.0.1:9"},
        {{{"network.echoTarget", "127.0.0.1:9"}, {"network.reachability", "none"}}, Kind::Offline, ""},
    };
    for (const Case& c : cases)
    {
        // Clears what the previous case set. An echo target left over, for example, would override
        // the backend of the next case.
        Platform::Settings::ResetForTests();
        std::string trace;
        for (const auto& [key, value] : c.settings)
        {
            Platform::Settings::Set(key, value);
            trace += key + "=" + value + " ";
        }
        SCOPED_TRACE(trace);
        const auto route = ConnectionManager::DefaultRoute();
        EXPECT_EQ(route.kind, c.kind);
        EXPECT_EQ(route.target, c.target);
    }
    // The shipped settings: the in-process backend, no outside echo target.
    Platform::Settings::ResetForTests();
    EXPECT_EQ(ConnectionManager::DefaultRoute().kind, Kind::InProcess);
    EXPECT_EQ(Platform::Settings::GetString("network.echoTarget"), "");
}

TEST_F(DefaultCheck, TheInProcessBackendIsConnectedWithoutAProbe)
{
    // Running plain frames is enough here, as this route hands nothing to the HTTP worker.
    m_Monitor->ManualConnectionCheck();
    EXPECT_EQ(Platform::Http::PendingCount(), 0u) << "nothing sent";
    Run(1.1); // the confirmation, one second later
    EXPECT_TRUE(m_Monitor->connected());
    EXPECT_EQ(m_Events.Count(EventNames::ConnectionUpdateUp), 0u) << "a first success announces nothing";
    EXPECT_TRUE(m_Log.Contains("[ConnectionManager] Connection up through the in-process backend"));
}

TEST_F(DefaultCheck, ReachabilityNoneStaysOffline)
{
    Platform::Settings::Set("network.reachability", "none");
    m_Monitor->ManualConnectionCheck();
    // Long enough for a confirmation, had one been started, and short of the next periodic probe
    // at 10 s, so exactly one false is expected.
    Run(2);
    EXPECT_FALSE(m_Monitor->connected());
    EXPECT_EQ(UpdateArgs(), std::vector<std::string>{"false"});
    EXPECT_EQ(Platform::Http::PendingCount(), 0u);
}

TEST_F(DefaultCheck, TheHttpTransportProbesTheBackendEndpoint)
{
    Platform::Testing::LoopbackServer server;
    ASSERT_TRUE(server.Start());
    Platform::Settings::Set("backend.transport", "http");
    Platform::Settings::Set("backend.connectEndpoint", server.Url(""));
    m_Monitor->ManualConnectionCheck();
    // Leaves time for the first connect, the one-second wait and the confirming connect.
    RunWithNetwork(1.5);
    EXPECT_TRUE(m_Monitor->connected());
    EXPECT_TRUE(m_Log.Contains("Connection up through the backend at " + server.HostPort()));

    // Nothing listens there any more: down once the probe times out.
    Platform::Settings::Set("backend.connectEndpoint",
                            "http://127.0.0.1:" +
                                std::to_string(Platform::Testing::LoopbackServer::ClosedPort()));
    // The check reads the settings again, so the new endpoint counts without installing a probe.
    // The first server is still running, which means the drop comes from the changed endpoint and
    // not from a stopped server.
    m_Monitor->ManualConnectionCheck();
    RunWithNetwork(m_Monitor->hardTimeout() + 0.5);
    EXPECT_FALSE(m_Monitor->connected());
    EXPECT_TRUE(server.Stop());
}
