// The runner with a help test scene as scene 0 (tests only): a practice
// game of the classic puzzle played through the real game screen (grid,
// number pad, help and pause buttons, hint animator, in-game school area),
// game controller, help popups, first-time lessons, the Sudoku school
// screen and the pause screen. "MainCanvas/Saves" shows how often the game
// was saved.

#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "game/AnnouncementTemplates.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "game/GameScreenTemplates.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "game/school/HelpPopups.h"
#include "game/school/HintAnimator.h"
#include "game/school/School.h"
#include "game/school/SchoolTemplates.h"
#include "game/tests/GameTestScene.h"
#include "platform/harness/Runner.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/lessons/FTUE.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/WidgetTemplates.h"

#include <string>

using namespace Platform;
using namespace Sudoku;

namespace
{
// Shows the controller's save count.
class SaveCounter : public Component
{
  public:
    void Update() override
    {
        GameController* c = GameController::Instance();
        if (Text* t = gameObject()->GetComponent<Text>(); t && c)
            t->SetText(std::to_string(c->saveCount()));
    }
};

void BuildHelpScene()
{
    GameObject* canvas = Tests::StartGameTestScene();
    // No local store: the lesson flags and settings live in a profile of the run.
    if (!GamePlayerProfile::HasInstance())
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());

    GameScreen* screen = GameScreenTemplates::BuildGameScreen(canvas);
    Kit::Node saves(CreateUIObject("Saves", canvas));
    saves.Place(Kit::Place::BottomRight, {100, 50}, {-60, 6}).Literal("0", Theme::Type::Caption);
    saves.object()->AddComponent<SaveCounter>();

    Kit::Node menusRoot(CreateUIObject("Menus", canvas));
    menusRoot.Fill();
    Kit::Node home = menusRoot.Child("MainMenu");
    home.Fill();
    home.Child("Panel").Fill();
    auto* homeScreen = home.object()->AddComponent<Tests::HomeStandIn>();
    home.object()->SetActive(false);

    // The school's screen; its in-game pages open in the game screen's area.
    GameObject* schoolObject = SchoolTemplates::BuildSchool(menusRoot.object(), nullptr);
    if (auto* school = schoolObject ? schoolObject->GetComponent<SchoolBase>() : nullptr)
        school->SetGameScreen(canvas->GetComponentInChildren<InGameSchool>(true));
    auto* schoolScreen = menusRoot.object()->GetComponentInChildren<SudokuSchoolScreen>(true);
    GameObject* pauseObject = Engine::Current().Instantiate(PauseScreen::kTemplate, menusRoot.object());
    auto* pause = pauseObject->GetComponent<PauseScreen>();
    pause->Hide();
    screen->SetPauseScreen(pause);

    auto* menus = menusRoot.object()->AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MAIN_MENU, homeScreen);
    menus->SetScreen(GameScreenID::SCHOOL, schoolScreen);
    menus->SetCanvas(canvas);
    menus->Init();

    Kit::Node popups(CreateUIObject("Popups", canvas));
    popups.Fill();
    for (const char* name : {HelpHintConfirmPopup::kTemplate, HelpStrategyNamePopup::kTemplate})
        if (GameObject* popup = Engine::Current().Instantiate(name, popups.object()))
            popup->SetActive(false);
    popups.object()->AddComponent<PopupManager>();
    // The lessons draw over everything.
    GameObject* lessonsObject = Engine::Current().Instantiate("FTUE", canvas);
    if (lessonsObject)
        lessonsObject->SetName("FTUE");

    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->Init();
    if (FTUE* lessons = lessonsObject ? lessonsObject->GetComponent<FTUE>() : nullptr;
        lessons && !FTUE::Instance())
        lessons->Init();
    // Only the help's lesson is new to this player.
    if (FTUE* lessons = FTUE::Instance())
        for (int l = 0; l < static_cast<int>(ELesson::NUM); ++l)
            lessons->MarkSeenLesson(static_cast<ELesson>(l), static_cast<ELesson>(l) != ELesson::Help);
    auto game = Tests::MakeClassicGame();
    screen->Show(true);
    screen->SetGame(game);
    controller->EnterGameMode(game);
}
} // namespace

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "game-help-runner";
    app.title = "Help test";
    app.registerScenes = [](Platform::Engine& e)
    {
        Kit::RegisterKitTemplates(e);
        RegisterWidgetTemplates(e);
        RegisterLessonTemplates(e);
        GridTemplates::Register(e);
        PadTemplates::Register(e);
        AnnouncementTemplates::Register(e);
        SchoolTemplates::Register(e);
        GameScreenTemplates::Register(e);
        PauseScreen::Register(e);
        e.RegisterScene(0, "HelpTest", [](Scene&) { BuildHelpScene(); });
    };
    return Platform::RunApp(argc, argv, app);
}
