#pragma once
// What the game's test scenes and runners share: the start of a scene (the
// camera in the look's background colour, the event bus, "MainCanvas"), the
// grid kit's sample puzzle as a game, and the grid and number pad placed as
// the board scenes place them on the 1080 x 1920 canvas, and a home screen
// that the menus can hide.

#include <cstdint>
#include <memory>

#include "data/Game.h"
#include "foundation/EventManager.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Theme.h"
#include "shell/navigation/Screens.h"
#include "shell/widgets/Button.h"

namespace Sudoku::Tests
{

// The kit's, the grid's and the number pad's templates, which the board's
// test scenes instantiate.
inline void RegisterBoardTemplates(Platform::Engine& e)
{
    Kit::RegisterKitTemplates(e);
    GridTemplates::Register(e);
    PadTemplates::Register(e);
}

// The camera, the event bus and the canvas "MainCanvas", which it returns.
inline Platform::GameObject* StartGameTestScene()
{
    Platform::GameObject* cam = Platform::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Platform::Camera>()->SetBackgroundColor(Theme::Palette::Background);
    Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    return Platform::CreateCanvas("MainCanvas");
}

// A game of the sample puzzle: its givens and its solution, nothing played.
inline std::shared_ptr<Game> MakeClassicGame()
{
    auto sample = GridTemplates::SampleGrid();
    auto puzzle = std::make_shared<Data::Puzzle>();
    Data::Puzzle::Bytes bytes(81);
    for (int i = 0; i < 81; ++i)
    {
        const CellData& cell = (*sample)[i];
        // A cell to fill is stored as the negated solution (a signed byte).
        bytes[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(cell.originallyDynamic() ? 256 - cell.solution() : cell.solution());
    }
    puzzle->SetData(bytes);
    auto game = std::make_shared<Game>();
    game->SetPuzzle(puzzle);
    return game;
}

struct BoardViews
{
    GridView* grid = nullptr;
    NumPad* pad = nullptr;
};

// The grid at the top (1000 x 1000, 200 down) and the keyboard pad at the
// bottom (1000 x 350, 260 up), both initialised with their toggles, the
// pad's counters following the grid.
inline BoardViews PlaceGridAndPad(Platform::GameObject* canvas)
{
    BoardViews views;
    Platform::GameObject* g = Platform::Engine::Current().Instantiate(GridTemplates::kGridTemplate, canvas);
    Kit::Node(g).Place(Kit::Place::Top, {1000, 1000}, {0, -200});
    views.grid = g->GetComponent<GridView>();
    views.grid->Init();
    Platform::GameObject* p =
        Platform::Engine::Current().Instantiate(PadTemplates::kKeyboardTemplate, canvas);
    Kit::Node(p).Place(Kit::Place::Bottom, {1000, 350}, {0, 260});
    views.pad = p->GetComponent<NumPad>();
    views.pad->Init();
    views.pad->FollowGrid(*views.grid);
    for (Sudoku::Button* toggle : p->GetComponentsInChildren<Sudoku::Button>(true))
        toggle->Init();
    return views;
}

// The home screen as far as a game's scene needs one: the menus hide it
// when the game opens; it shows nothing and ignores the back key.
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

} // namespace Sudoku::Tests
