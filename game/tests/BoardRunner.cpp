// The runner with a board test scene as scene 0 (tests only): the grid with
// the classic puzzle and the number pad on the 1080 x 1920 canvas, and a
// label "MainCanvas/LastEvent" that shows the last click the views sent, in
// place of the game controller.

#include "data/Game.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "game/CellView.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/tests/GameTestScene.h"
#include "platform/harness/Runner.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"

#include <string>

using namespace Platform;
using namespace Sudoku;

namespace
{
// Shows each click event as "<event> <details>".
class ClickReporter : public Component
{
  public:
    void Listen(Text* label)
    {
        m_Label = label;
        auto& bus = Zel::Core::EventManager::Instance();
        auto on = [this, &bus](std::string_view name, std::function<std::string(const std::any&)> detail)
        {
            bus.RegisterListener(
                name, Zel::Core::EventListener(this, std::string(name),
                                               [this, name = std::string(name), detail](const std::any& arg)
                                               { m_Label->SetText(name + detail(arg)); }));
        };
        on(EventNames::GridCellClicked,
           [](const std::any& a)
           {
               auto* cell = std::any_cast<CellView*>(a);
               return " " + std::to_string(cell->row()) + " " + std::to_string(cell->column());
           });
        on(EventNames::NumPadButtonClicked,
           [](const std::any& a) { return " " + std::to_string(std::any_cast<NumPadItem*>(a)->number()); });
        on(EventNames::EraserClicked, [](const std::any&) { return std::string(); });
        on(EventNames::FillModeToggleClicked, [](const std::any&) { return std::string(); });
        on(EventNames::KeyboardInputModeToggleClicked, [](const std::any&) { return std::string(); });
    }

  private:
    Text* m_Label = nullptr;
};

std::shared_ptr<Game> s_Game;

void BuildBoardScene()
{
    GameObject* canvas = Tests::StartGameTestScene();
    Kit::Node root(canvas);
    root.Child("LastEvent").Place(Kit::Place::Top, {1000, 100}, {0, -60}).Literal("-", Theme::Type::Body);

    GridView* grid = Tests::PlaceGridAndPad(canvas).grid;

    s_Game = Tests::MakeClassicGame();
    grid->LoadGame(*s_Game);

    canvas->AddComponent<ClickReporter>()->Listen(canvas->FindChild("LastEvent")->GetComponent<Text>());
}
} // namespace

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "game-board-runner";
    app.title = "Board test";
    app.registerScenes = [](Platform::Engine& e)
    {
        Kit::RegisterKitTemplates(e);
        GridTemplates::Register(e);
        PadTemplates::Register(e);
        e.RegisterScene(0, "BoardTest", [](Scene&) { BuildBoardScene(); });
    };
    return Platform::RunApp(argc, argv, app);
}
