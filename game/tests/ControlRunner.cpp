// The runner with a play test scene as scene 0 (tests only): the grid with
// the classic puzzle, the number pad and the game controller on the
// 1080 x 1920 canvas, a practice game entered at start. A script plays it
// the way a player would.

#include "data/Game.h"
#include "foundation/EventManager.h"
#include "game/GameController.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "platform/harness/Runner.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"

using namespace Platform;
using namespace Sudoku;

namespace
{
// The in-game screen as far as the controller needs one: the grid.
class PlayScreen : public Component, public IInGameScreen
{
  public:
    void Use(GridView* grid)
    {
        m_Grid = grid;
        SetCurrent(this);
    }
    void OnDestroy() override
    {
        if (Current() == this)
            SetCurrent(nullptr);
    }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return m_Grid; }

  private:
    GridView* m_Grid = nullptr;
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

void BuildPlayScene()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    GameObject* canvas = CreateCanvas("MainCanvas");

    GameObject* g = Engine::Current().Instantiate(GridTemplates::kGridTemplate, canvas);
    Kit::Node(g).Place(Kit::Place::Top, {1000, 1000}, {0, -200});
    auto* grid = g->GetComponent<GridView>();
    grid->Init();
    GameObject* p = Engine::Current().Instantiate(PadTemplates::kKeyboardTemplate, canvas);
    Kit::Node(p).Place(Kit::Place::Bottom, {1000, 350}, {0, 260});
    p->GetComponent<NumPad>()->Init();
    for (Sudoku::Button* toggle : p->GetComponentsInChildren<Sudoku::Button>(true))
        toggle->Init();

    canvas->AddComponent<PlayScreen>()->Use(grid);
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->Init();
    controller->EnterGameMode(MakeClassicGame());
}
} // namespace

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "game-control-runner";
    app.title = "Play test";
    app.registerScenes = [](Platform::Engine& e)
    {
        Kit::RegisterKitTemplates(e);
        GridTemplates::Register(e);
        PadTemplates::Register(e);
        e.RegisterScene(0, "PlayTest", [](Scene&) { BuildPlayScene(); });
    };
    return Platform::RunApp(argc, argv, app);
}
