// The runner with a board test scene as scene 0 (tests only): the grid with
// the classic puzzle and the number pad on the 1080 x 1920 canvas, and a
// label "MainCanvas/LastEvent" that shows the last click the views raised
// (by the names the script reads), in place of the game controller.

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
// Shows each click as "<click> <details>": the views' signals and the
// toggles' bus events.
class ClickReporter : public Component
{
  public:
    void Listen(Text* label, GridView& grid, NumPad& pad)
    {
        m_Label = label;
        for (int i = 0; i < 81; ++i)
            if (CellView* cell = grid(i / 9, i % 9))
                cell->Clicked().Connect(*this,
                                        [this](CellView* c) {
                                            Show("GridCellClicked " + std::to_string(c->row()) + " " +
                                                 std::to_string(c->column()));
                                        });
        for (NumPadItem* item : pad.items())
        {
            item->Clicked().Connect(*this, [this](NumPadItem* i)
                                    { Show("NumPadButtonClicked " + std::to_string(i->number())); });
            item->EraserClicked().Connect(*this, [this](NumPadItem*) { Show("EraserClicked"); });
        }
        auto& bus = Zel::Core::EventManager::Instance();
        for (std::string_view name :
             {EventNames::FillModeToggleClicked, EventNames::KeyboardInputModeToggleClicked})
            bus.RegisterListener(name, Zel::Core::EventListener(this, std::string(name),
                                                                [this, name = std::string(name)](
                                                                    const std::any&) { Show(name); }));
    }

  private:
    void Show(const std::string& text) { m_Label->SetText(text); }
    Text* m_Label = nullptr;
};

std::shared_ptr<Game> s_Game;

void BuildBoardScene()
{
    GameObject* canvas = Tests::StartGameTestScene();
    Kit::Node root(canvas);
    root.Child("LastEvent").Place(Kit::Place::Top, {1000, 100}, {0, -60}).Literal("-", Theme::Type::Body);

    const Tests::BoardViews views = Tests::PlaceGridAndPad(canvas);

    s_Game = Tests::MakeClassicGame();
    views.grid->LoadGame(*s_Game);

    canvas->AddComponent<ClickReporter>()->Listen(canvas->FindChild("LastEvent")->GetComponent<Text>(),
                                                  *views.grid, *views.pad);
}
} // namespace

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "game-board-runner";
    app.title = "Board test";
    app.registerScenes = [](Platform::Engine& e)
    {
        Tests::RegisterBoardTemplates(e);
        e.RegisterScene(0, "BoardTest", [](Scene&) { BuildBoardScene(); });
    };
    return Platform::RunApp(argc, argv, app);
}
