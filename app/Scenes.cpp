#include "app/Scenes.h"

#include "challenges/ChallengeTemplates.h"
#include "challenges/HubTemplates.h"
#include "challenges/ResultsScreen.h"
#include "game/AnnouncementTemplates.h"
#include "game/GameScreenTemplates.h"
#include "game/GridTemplates.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "game/school/SchoolTemplates.h"
#include "platform/ui/UI.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/audio/AudioController.h"
#include "shell/boot/BootScene.h"
#include "shell/consent/ConsentTemplates.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/home/HomeTemplates.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/settings/SettingsTemplates.h"
#include "shell/widgets/WidgetTemplates.h"

namespace Sudoku
{

namespace
{
using namespace Platform;

// Until the main scene is assembled, scene 1 shows the game's name and a
// quit button, so the window, text, input and the frame loop can be seen
// working. Paths: MainCanvas/PlaceholderStart/Title, .../Note, .../Quit.
void BuildPlaceholderStart(GameObject& root)
{
    Kit::Node screen = Kit::Node::Screen(root);
    screen.Child("Title")
        .Place(Kit::Place::Centre, {1000, 160}, {0, 260})
        .Term("Start/Text/Title", Theme::Type::Title);
    screen.Child("Note")
        .Place(Kit::Place::Centre, {900, 200}, {0, 60})
        .Term("Start/Text/Note", Theme::Type::Body);
    screen.Child("Quit")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, -200})
        .ColourButton(Theme::ButtonColour::Red, "Start/Button/Quit", [] { Application::Quit(); });

    struct BackQuits : Component
    {
        void Update() override
        {
            if (Input::backKeyDown())
                Application::Quit();
        }
    };
    root.AddComponent<BackQuits>();
}

void BuildPlaceholderMain()
{
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    GameObject* canvas = CreateCanvas("MainCanvas");
    if (GameObject* start = Engine::Current().Instantiate("PlaceholderStart", canvas))
        Kit::Node(start).Fill();
    // The app's sounds and every button's click (before the first frame).
    BuildAudioController(canvas);
    // Started alone (without the boot scene), the main scene makes its own
    // consent-popup controller, so no feature meets a missing one.
    if (!Zel::GDPR::GDPRPopupController::Instance())
        Zel::GDPR::BuildConsentPopupController();
}
} // namespace

void RegisterGameScenes(Platform::Engine& engine)
{
    Kit::RegisterKitTemplates(engine);
    RegisterConnectivityTemplates(engine);
    RegisterWidgetTemplates(engine);
    RegisterNavigationTemplates(engine);
    RegisterLessonTemplates(engine);
    RegisterProfileTemplates(engine);
    RegisterSettingsTemplates(engine);
    RegisterHomeTemplates(engine);
    GridTemplates::Register(engine);
    PadTemplates::Register(engine);
    AnnouncementTemplates::Register(engine);
    GameScreenTemplates::Register(engine);
    PauseScreen::Register(engine);
    SchoolTemplates::Register(engine);
    ChallengeTemplates::Register(engine);
    RegisterHubTemplates(engine);
    MatchScreen::Register(engine);
    Kit::RegisterTemplate(engine, {"PlaceholderStart", Kit::TemplateKind::Screen}, BuildPlaceholderStart);
    RegisterBootTemplates(engine);
    engine.RegisterScene(0, "Boot", BuildBootScene);
    engine.RegisterScene(1, "Main", [](Platform::Scene&) { BuildPlaceholderMain(); });
}

} // namespace Sudoku
