// The runner with a help test scene as scene 0 (tests only): a practice
// game of the classic puzzle played through the real grid, number pad, game
// controller and hint animator, with the help popups, the first-time
// lessons, the Sudoku school (its screen and the in-game area) and the
// pause screen. Stand-ins of the in-game screen's header: "MainCanvas/Game/
// Help" (the lesson "Help", then the help-confirm popup, as the screen's help
// button does) and "MainCanvas/Game/Pause" (the pause screen, coming from
// the game). "MainCanvas/Game/Saves" shows how often the game was saved.

#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "game/GameController.h"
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
// The in-game screen as far as the controller and the animator need one.
class HelpScreen : public Component, public IInGameScreen
{
  public:
    void Use(GridView* grid, Sudoku::PauseScreen* pause)
    {
        m_Grid = grid;
        m_Pause = pause;
        SetCurrent(this);
    }
    void OnDestroy() override
    {
        if (Current() == this)
            SetCurrent(nullptr);
    }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return m_Grid; }
    IPauseScreen* PauseScreen() override { return m_Pause; }
    void OnPauseClicked() override
    {
        if (m_Pause)
            m_Pause->Show(true);
    }

  private:
    GridView* m_Grid = nullptr;
    Sudoku::PauseScreen* m_Pause = nullptr;
};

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

class HomeStandIn : public BaseScreen
{
  public:
    void SpecificShow(const ScreenArgsPtr&) override {}
    void Hide() override
    {
        gameObject()->SetActive(false);
        BaseScreen::Hide();
    }
    void BackButtonCallback(const std::any&) override {}
};

std::shared_ptr<Game> MakeClassicGame()
{
    auto sample = GridTemplates::SampleGrid();
    auto game = std::make_shared<Game>();
    auto puzzle = std::make_shared<Data::Puzzle>();
    Data::Puzzle::Bytes bytes(81);
    for (int i = 0; i < 81; ++i)
    {
        const CellData& cell = (*sample)[i];
        bytes[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(cell.originallyDynamic() ? 256 - cell.solution() : cell.solution());
    }
    puzzle->SetData(bytes);
    game->SetPuzzle(puzzle);
    return game;
}

void BuildHelpScene()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    // No local store: the lesson flags and settings live in a profile of the run.
    if (!GamePlayerProfile::HasInstance())
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    GameObject* canvas = CreateCanvas("MainCanvas");

    Kit::Node game(CreateUIObject("Game", canvas));
    game.Fill();
    GameObject* g = Engine::Current().Instantiate(GridTemplates::kGridTemplate, game.object());
    Kit::Node(g).Place(Kit::Place::Top, {1000, 1000}, {0, -260});
    auto* grid = g->GetComponent<GridView>();
    grid->Init();
    GameObject* p = Engine::Current().Instantiate(PadTemplates::kKeyboardTemplate, game.object());
    Kit::Node(p).Place(Kit::Place::Bottom, {1000, 350}, {0, 260});
    p->GetComponent<NumPad>()->Init();
    for (Sudoku::Button* toggle : p->GetComponentsInChildren<Sudoku::Button>(true))
        toggle->Init();
    game.Child("Help")
        .Place(Kit::Place::TopRight, Theme::Size::IconButton, {-80, -110})
        .Icon("Help")
        .OnTap(
            []
            {
                if (FTUE* lessons = FTUE::Instance())
                    lessons->CheckFTUE(ELesson::Help);
                if (PopupManager* popups = PopupManager::Instance())
                    if (BasePopup* confirm = popups->FindPopup(BasePopup::PopupType::HELP_HINT_CONFIRM))
                        confirm->Show({});
            });
    game.Child("Pause")
        .Place(Kit::Place::TopLeft, Theme::Size::IconButton, {80, -110})
        .Icon("Settings")
        .OnTap(
            []
            {
                if (IInGameScreen* screen = IInGameScreen::Current())
                    screen->OnPauseClicked();
            });
    for (const char* name : {"Help", "Pause"})
        game.Find(name).image()->SetRaycastTarget(true);
    game.Child("Saves").Place(Kit::Place::Top, {300, 100}, {0, -110}).Literal("0", Theme::Type::Heading);
    game.Find("Saves").object()->AddComponent<SaveCounter>();
    GameObject::Create("HintAnimator", game.object())->AddComponent<HintAnimator>();

    Kit::Node menusRoot(CreateUIObject("Menus", canvas));
    menusRoot.Fill();
    Kit::Node home = menusRoot.Child("MainMenu");
    home.Fill();
    home.Child("Panel").Fill();
    auto* homeScreen = home.object()->AddComponent<HomeStandIn>();
    home.object()->SetActive(false);

    SchoolTemplates::BuildSchool(menusRoot.object(), game.object());
    auto* schoolScreen = menusRoot.object()->GetComponentInChildren<SudokuSchoolScreen>(true);
    GameObject* pauseObject = Engine::Current().Instantiate(PauseScreen::kTemplate, menusRoot.object());
    auto* pause = pauseObject->GetComponent<PauseScreen>();
    pause->Hide();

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

    canvas->AddComponent<HelpScreen>()->Use(grid, pause);
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->Init();
    if (FTUE* lessons = lessonsObject ? lessonsObject->GetComponent<FTUE>() : nullptr;
        lessons && !FTUE::Instance())
        lessons->Init();
    // Only the help's lesson is new to this player.
    if (FTUE* lessons = FTUE::Instance())
        for (int l = 0; l < static_cast<int>(ELesson::NUM); ++l)
            lessons->MarkSeenLesson(static_cast<ELesson>(l), static_cast<ELesson>(l) != ELesson::Help);
    controller->EnterGameMode(MakeClassicGame());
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
        SchoolTemplates::Register(e);
        PauseScreen::Register(e);
        e.RegisterScene(0, "HelpTest", [](Scene&) { BuildHelpScene(); });
    };
    return Platform::RunApp(argc, argv, app);
}
