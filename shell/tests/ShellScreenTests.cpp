// The connectivity monitor's box and overlay and the shared widgets as a
// player meets them, through the app harness: taps by object path, texts in
// every language, golden pictures.
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/MessageBox.h"
#include "platform/harness/AppHarness.h"
#include "platform/motion/ParticleEmitter.h"
#include "platform/services/Files.h"
#include "platform/services/Localisation.h"
#include "platform/services/Preferences.h"
#include "platform/ui/UI.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/OfflineOverlay.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/tests/ShellHarness.h"
#include "shell/tests/TemplateChecks.h"
#include "shell/widgets/Effects.h"
#include "shell/widgets/WidgetTemplates.h"
#include "testing/Golden.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Sudoku;

namespace
{
// The reference pictures of these tests (LANDORA_UPDATE_GOLDEN=1 rewrites them).
const std::filesystem::path kGoldenDir =
    std::filesystem::path(LANDORA_SOURCE_DIR) / "shell" / "tests" / "golden";

using Sudoku::Testing::ShellApp;

// Adds a live event manager as well as the visible page, because the connectivity test registers a
// listener through EventManager::Instance().
void Page()
{
    Sudoku::Testing::MakePageCamera();
    GameObject* canvas = CreateCanvas("MainCanvas");
    Kit::Node page = Kit::Node::Screen(*GameObject::Create("Page", canvas));
    page.Child("Title")
        .Place(Kit::Place::Top, {960, 160}, {0, -200})
        .Term("Widgets/Text/SampleTitle", Theme::Type::Title);
    GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>()->Init();
}

// Scene: a page, the monitor with a scripted probe, the overlay and the
// message boxes.
struct Probe
{
    // What the scripted probe reports. The default is offline, so a reset Probe starts a test
    // without a connection.
    bool answer = false;
    // Probes made so far; a test compares it before and after an action to see whether that action
    // probed.
    int calls = 0;
};
// The scene function takes no parameters, so the test steers its probe through this shared object.
// It outlives a single test and has to be reset before the app is made.
Probe s_Probe;

void ConnectivityScene()
{
    Page();
    GameObject::Create("MessageBoxController")->AddComponent<Zel::UI::MessageBoxController>();
    auto* monitor = GameObject::Create("ConnectionManager")->AddComponent<ConnectionManager>();
    // The callback runs inside the probe call itself, so the result is known at once and no
    // network or waiting is involved. The other two arguments are ignored.
    monitor->SetProbe(
        [](ConnectionManager::ProbeCallback cb, const std::string&, float)
        {
            ++s_Probe.calls;
            cb(s_Probe.answer);
        });
    // Made without a parent, which is why the test finds it by a path that starts at
    // "OfflineOverlay".
    Engine::Current().Instantiate("OfflineOverlay");
}

constexpr const char* kBox = "MessageBoxController/MessageBox/Popup/";

} // namespace

// Follows one session from offline to online. The same OK button is pressed in both states:
// offline it must probe again and send nothing, online it must send the event.
TEST(ShellScreens, NoInternetBoxAndOfflineOverlay)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    s_Probe = {};
    ShellApp t(ConnectivityScene);
    ConnectionManager* monitor = ConnectionManager::Instance();
    ASSERT_NE(monitor, nullptr);
    monitor->StartInit(); // offline: down at once
    EXPECT_FALSE(monitor->connected());
    int ups = 0;
    // Registered after StartInit, so only later events are counted. The listener writes to a local
    // variable and is valid only as long as this test body runs.
    Zel::Core::EventManager::Instance().RegisterListener(
        EventNames::ConnectionUpdateUp,
        Zel::Core::EventListener::Plain(&ups, "ups", [&](const std::any&) { ++ups; }));

    // The overlay pulses while offline, and never takes a tap.
    Image* overlay = t.app().Find("OfflineOverlay/Overlay")->GetComponent<Image>();
    EXPECT_TRUE(overlay->enabled());
    t.app().StepSeconds(0.5);
    // Two samples half a second apart show the fade. The first must be below 0.9, and the second
    // may exceed the first by less than 0.01: after 0.60 it must stay under 0.61.
    const float a1 = overlay->color().a;
    t.app().StepSeconds(0.5);
    const float a2 = overlay->color().a;
    EXPECT_LT(a1, 0.9f);
    EXPECT_LT(a2, a1 + 0.01f);
    // It marks the top edge only, above where any screen puts its title.
    auto mark = t.app().ScreenRect("OfflineOverlay/Overlay");
    // On a screen 1920 high the mark may reach down to 19.2 at most.
    ASSERT_TRUE(mark);
    EXPECT_LE(mark->yMax(), 0.01f * static_cast<float>(Screen::height()));

    monitor->LostConnectionPopup();
    t.app().Step(20); // the intro
    EXPECT_EQ(t.Label(std::string(kBox) + "Title"), "No Internet Connection");
    EXPECT_EQ(t.Label(std::string(kBox) + "Text"), Localisation::Translate("Popups/Text/InternetRequired"));
    EXPECT_EQ(t.Label(std::string(kBox) + "OK"), "OK");
    auto frame = t.app().Capture();
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, kGoldenDir / "no-internet-box.png");

    // Taken just before the tap, since probes made earlier must not count towards the one that OK
    // causes.
    const int probes = s_Probe.calls;
    t.Tap(std::string(kBox) + "OK");
    EXPECT_EQ(s_Probe.calls, probes + 1) << "OK while offline probes again";
    EXPECT_EQ(ups, 0);
    t.app().Step(2);
    EXPECT_EQ(t.app().Find("MessageBoxController/MessageBox"), nullptr) << "the box closed";

    // Online: the overlay hides; OK re-sends "ConnectionUpdateUp".
    s_Probe.answer = true;
    // The scripted answer has to change before this check, which reads it. The 1.2 seconds that
    // follow give the monitor and the overlay time to react.
    monitor->ManualConnectionCheck();
    t.app().StepSeconds(1.2);
    EXPECT_TRUE(monitor->connected());
    EXPECT_FALSE(overlay->enabled());
    // Clears whatever going online has counted, so the 1 expected below comes from the OK button
    // alone.
    ups = 0;
    monitor->LostConnectionPopup();
    t.app().Step(20);
    t.Tap(std::string(kBox) + "OK");
    EXPECT_EQ(ups, 1);
}

TEST(ShellScreens, EveryShellTemplateHasItsArtAndTermsAndNoTextOverflows)
{
    ShellApp t([] { Page(); });
    GameObject* canvas = t.app().Find("MainCanvas");
    ASSERT_NE(canvas, nullptr);
    // The list is written by hand: a new template is covered only once its name is added here. The
    // last argument lets the checks advance the app by one frame.
    Sudoku::Testing::CheckTemplates(t.app().engine(), canvas,
                                    {"Generic", "TwoButton", "OfflineOverlay", "TaveloBtn", "ButtonWithIcon",
                                     "PlayButtonHighlight", "ButtonHighlight", "AlertIcon",
                                     "ConfettiCelebration", "RotatingGlow", "RadialProgressBar",
                                     "SnapableSlider", "WidgetSample"},
                                    [&] { t.app().Step(1); });
}

TEST(ShellScreens, WidgetSampleLooksAsItShould)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    ShellApp t([] { Sudoku::Testing::ShowTemplate("WidgetSample"); });
    // The tap comes before the capture, so the reference picture shows the counter at 1.
    t.Tap("MainCanvas/WidgetSample/Tavelo");
    EXPECT_EQ(t.Label("MainCanvas/WidgetSample/TaveloCount"), "Taps: 1");
    // The widgets are moving, so the moment is part of the reference: another step length needs a
    // new picture.
    t.app().StepSeconds(0.4); // the first sweep under way, no shine yet
    auto frame = t.app().Capture();
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, kGoldenDir / "widget-sample.png");
}

TEST(ShellScreens, NavigationBarOnEachTab)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    ShellApp t([] { Sudoku::Testing::ShowTemplate("NavigationSample"); });
    const std::string bar = "MainCanvas/NavigationSample/NewNavBar/";
    // Pairs each button with its picture. The order counts: home is tapped last, and the stack
    // check after the loop relies on that.
    for (auto [button, golden] :
         {std::pair{"ProfileButton", "navbar-profile"}, std::pair{"ChampionshipButton", "navbar-hub"},
          std::pair{"MainMenuButton", "navbar-home"}})
    {
        t.Tap(bar + button);
        t.app().Step(2);
        EXPECT_TRUE(t.app().IsActive(bar + button + "/Selected")) << button;
        auto frame = t.app().Capture();
        ASSERT_TRUE(frame);
        Platform::Testing::ExpectMatchesGolden(*frame, kGoldenDir / (std::string(golden) + ".png"));
    }
    // The visits to the two other tabs must leave no entries behind once the player is home again.
    EXPECT_EQ(MenuController::Instance()->navigationStack(),
              std::vector<GameScreenID>{GameScreenID::MAIN_MENU});
}

// Nothing shows before the celebration plays, during its delay or once the
// last piece has fallen; while it plays both colours show, apart.
TEST(ShellScreens, ConfettiShowsOnlyWhilePlaying)
{
    ShellApp t([] { Sudoku::Testing::ShowTemplate("ConfettiCelebration"); });
    GameObject* root = t.app().Find("MainCanvas/ConfettiCelebration");
    ASSERT_NE(root, nullptr);
    auto* confetti = root->GetComponent<ConfettiCelebration>();
    const std::vector<ParticleEmitter*> emitters = root->GetComponentsInChildren<ParticleEmitter>();
    ASSERT_NE(confetti, nullptr);
    // Fatal, because the checks below index both emitters directly.
    ASSERT_EQ(emitters.size(), 2u);
    // Sums over both emitters; counts cannot be negative, so zero means that neither has a piece.
    auto pieces = [&]
    {
        int n = 0;
        for (ParticleEmitter* e : emitters)
            n += e->particleCount();
        return n;
    };
    // A second without a call to Show proves that the celebration does not start by itself.
    t.app().StepSeconds(1);
    EXPECT_EQ(pieces(), 0) << "at rest";
    // Counted from here, the checks fall at 0.4 s, inside the delay of 0.5 s, then at 0.9 s, which
    // is 0.4 s into the play, and at 5.9 s, when all must be gone.
    confetti->Show(0.5f);
    t.app().StepSeconds(0.4);
    EXPECT_EQ(pieces(), 0) << "during the delay";
    t.app().StepSeconds(0.5);
    // These must be fatal: front() on an empty list of particles is undefined.
    ASSERT_GT(emitters[0]->particleCount(), 0);
    ASSERT_GT(emitters[1]->particleCount(), 0);
    EXPECT_NE(emitters[0]->particles().front().position, emitters[1]->particles().front().position)
        << "a red piece under each yellow one";
    t.app().StepSeconds(5);
    EXPECT_EQ(pieces(), 0) << "after the play";
}
