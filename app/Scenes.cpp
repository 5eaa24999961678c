#include "app/Scenes.h"

#include "challenges/ChallengeTemplates.h"
#include "challenges/HubTemplates.h"
#include "challenges/ResultsScreen.h"
#include "challenges/TopRightScreen.h"
#include "game/AnnouncementTemplates.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GridTemplates.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/school/School.h"
#include "game/school/SchoolTemplates.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/MainScene.h"
#include "shell/audio/AudioController.h"
#include "shell/boot/BootScene.h"
#include "shell/consent/ConsentTemplates.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/home/HomeTemplates.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/profile/PlayerProfileHeader.h"
#include "shell/widgets/WidgetTemplates.h"

namespace Sudoku
{

namespace
{
using namespace Platform;

// What the main scene needs of the layers above the shell: the in-game
// controller on the root, the puzzle-mode hub (TOP_RIGHT), the match screen
// and the school on the main canvas with their popups.
MainSceneExtensions GameExtensions()
{
    MainSceneExtensions ext;
    ext.root = [](GameObject& root, AppController& app)
    {
        auto* controller = root.AddComponent<GameController>();
        Ref<GameController> ref(controller);
        app.SetGameController(controller,
                              [ref]
                              {
                                  if (GameController* c = ref.get())
                                  {
                                      IGameController::SetInstance(c);
                                      c->Init();
                                  }
                              });
    };
    ext.mainCanvas = [](GameObject& canvas, GameObject& popups, MenuController& menus)
    {
        Engine& engine = Engine::Current();
        if (GameObject* hub = engine.Instantiate("TopRightScreen", &canvas))
        {
            hub->SetName("TopRightScreen");
            Kit::Node(hub).Fill(0, kMainSceneBarHeight, 0, 0);
            hub->SetActive(false);
            menus.SetScreen(GameScreenID::TOP_RIGHT, hub->GetComponent<TopRightScreen>());
        }
        if (GameObject* match = engine.Instantiate(std::string(MatchScreen::kTemplate), &canvas))
        {
            match->SetName("ResultsScreen");
            Kit::Node(match).Fill();
            match->SetActive(false);
            menus.SetScreen(GameScreenID::MATCH_SCREEN, match->GetComponent<ResultsScreen>());
        }
        SchoolTemplates::BuildSchool(&canvas, nullptr);
        if (auto* school = canvas.GetComponentInChildren<SudokuSchoolScreen>(true))
            menus.SetScreen(GameScreenID::SCHOOL, school);
        for (std::string_view name :
             {std::string_view("DeleteChallengePopup"), ChallengeTemplates::kMaxActiveMatchesPopup,
              ChallengeTemplates::kMaxInvitesOppPopup, ChallengeTemplates::kMaxInvitesPopup})
            if (GameObject* p = engine.Instantiate(std::string(name), &popups))
            {
                p->SetName(std::string(name));
                p->SetActive(false);
            }
    };
    return ext;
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
    RegisterHomeTemplates(engine);
    GridTemplates::Register(engine);
    PadTemplates::Register(engine);
    AnnouncementTemplates::Register(engine);
    SchoolTemplates::Register(engine);
    ChallengeTemplates::Register(engine);
    RegisterHubTemplates(engine);
    MatchScreen::Register(engine);
    RegisterBootTemplates(engine);
    engine.RegisterScene(0, "Boot", BuildBootScene);
    engine.RegisterScene(1, "Main", [](Platform::Scene&) { BuildMainScene(GameExtensions()); });
}

} // namespace Sudoku
