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
#include "game/tests/GameTestScene.h"
#include "platform/harness/Runner.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"

using namespace Platform;
using namespace Sudoku;

namespace
{
// The in-game screen as far as the controller needs one: the grid and the pad.
class PlayScreen : public Component, public IInGameScreen
{
  public:
    void Use(const Tests::BoardViews& views)
    {
        m_Views = views;
        SetCurrent(this);
    }
    void OnDestroy() override
    {
        if (Current() == this)
            SetCurrent(nullptr);
    }
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return m_Views.grid; }
    std::vector<NumPad*> NumPads() override { return {m_Views.pad}; }

  private:
    Tests::BoardViews m_Views;
};

void BuildPlayScene()
{
    GameObject* canvas = Tests::StartGameTestScene();

    canvas->AddComponent<PlayScreen>()->Use(Tests::PlaceGridAndPad(canvas));
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->Init();
    controller->EnterGameMode(Tests::MakeClassicGame());
}
} // namespace

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "game-control-runner";
    app.title = "Play test";
    app.registerScenes = [](Platform::Engine& e)
    {
        Tests::RegisterBoardTemplates(e);
        e.RegisterScene(0, "PlayTest", [](Scene&) { BuildPlayScene(); });
    };
    return Platform::RunApp(argc, argv, app);
}
