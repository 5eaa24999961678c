// The runner with a school test scene as scene 0 (tests only): the
// navigation root with a stand-in home screen ("MainCanvas/Menus/MainMenu",
// its button "OpenSchool" opens the school) and the real school screen, and
// a stand-in game screen ("MainCanvas/Game/Ask") whose button opens the X-Wing
// page in the in-game school area, as the help's learn-more button does, and
// whose button "MainCanvas/Game/Help" opens the strategy popup naming X-Wing
// ("MainCanvas/Popups/HelpStrategyNamePopup").

#include "foundation/EventManager.h"
#include "game/school/HelpPopups.h"
#include "game/school/School.h"
#include "game/school/SchoolTemplates.h"
#include "game/tests/GameTestScene.h"
#include "platform/harness/Runner.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/navigation/MenuController.h"
#include "shell/widgets/WidgetTemplates.h"

#include <memory>

using namespace Platform;
using namespace Sudoku;

namespace
{
void BuildSchoolScene()
{
    GameObject* canvas = Tests::StartGameTestScene();

    Kit::Node game(CreateUIObject("Game", canvas));
    game.Fill();
    game.Child("Ask")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {0, 200})
        .ColourButton(Theme::ButtonColour::Yellow, "SchoolHelp/Text/Help/LearnMore",
                      []
                      {
                          if (SchoolBase* school = SchoolBase::Instance())
                              school->ShowInGameSchool(10);
                      });

    // The strategy popup as the help opens it after finding an X-Wing.
    // (Built under "MainCanvas/Popups", over everything else, at the end.)
    auto strategyPopup = std::make_shared<Ref<HelpStrategyNamePopup>>();
    game.Child("Help")
        .Place(Kit::Place::Bottom, Theme::Size::Button, {0, 400})
        .ColourButton(Theme::ButtonColour::Red, "SchoolHelp/Text/Help/ConfirmTitle",
                      [strategyPopup]
                      {
                          if (HelpStrategyNamePopup* p = strategyPopup->get())
                              p->Show({std::any(10), std::any(0)});
                      });

    Kit::Node menusRoot(CreateUIObject("Menus", canvas));
    menusRoot.Fill();
    Kit::Node home = menusRoot.Child("MainMenu");
    home.Fill();
    home.Child("Panel").Fill();
    home.Child("OpenSchool")
        .Place(Kit::Place::Centre, Theme::Size::Button)
        .ColourButton(Theme::ButtonColour::Red, "SchoolHelp/Text/Screen/Title",
                      []
                      {
                          if (MenuController* menus = MenuController::Instance())
                              menus->GoToGameScreen(GameScreenID::SCHOOL, nullptr, true);
                      });
    auto* homeScreen = home.object()->AddComponent<Tests::HomeStandIn>();

    SchoolTemplates::BuildSchool(menusRoot.object(), game.object());
    auto* schoolScreen = menusRoot.object()->GetComponentInChildren<SudokuSchoolScreen>(true);
    auto* menus = menusRoot.object()->AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MAIN_MENU, homeScreen);
    menus->SetScreen(GameScreenID::SCHOOL, schoolScreen);
    menus->SetCanvas(canvas);
    menus->Init();
    menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);

    Kit::Node popups(CreateUIObject("Popups", canvas));
    popups.Fill();
    GameObject* popup = Engine::Current().Instantiate(HelpStrategyNamePopup::kTemplate, popups.object());
    popup->SetActive(false);
    *strategyPopup = popup->GetComponent<HelpStrategyNamePopup>();
}
} // namespace

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "game-school-runner";
    app.title = "School test";
    app.registerScenes = [](Platform::Engine& e)
    {
        Kit::RegisterKitTemplates(e);
        RegisterWidgetTemplates(e);
        SchoolTemplates::Register(e);
        e.RegisterScene(0, "SchoolTest", [](Scene&) { BuildSchoolScene(); });
    };
    return Platform::RunApp(argc, argv, app);
}
