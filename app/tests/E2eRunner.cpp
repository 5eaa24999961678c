// The game executable for end-to-end tests: the game's scenes and options
// (see platform/harness/Runner.h), plus script commands a test needs to
// reach a game's end:
//
//   hook solve   fills the grid of the game under way with its solution
//                through the player's input: in number-first mode each
//                digit on the pad, then every empty cell it solves; in
//                cell-first mode each cell, then its digit. Fails when no
//                game is under way or a pad key or cell cannot be tapped.
//
// Every log line, also those the game keeps from its output once it runs,
// goes to stdout as "log: LINE", so that a test can read what the game did.
#include "app/Scenes.h"
#include "game/CellView.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/PlayerSettings.h"
#include "platform/core/Log.h"
#include "platform/harness/AppHarness.h"
#include "platform/harness/Runner.h"
#include "sudoku/CellData.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{

using Platform::AppHarness;
using Platform::GameObject;
using namespace Sudoku;

// The object's slash path from its root.
std::string PathOf(const GameObject* object)
{
    std::string path;
    for (const GameObject* g = object; g; g = g->parent())
        path = path.empty() ? g->name() : g->name() + "/" + path;
    return path;
}

// Taps an object as a script's "tap PATH" does (refused when covered),
// then steps the frames a player's next tap would come after.
bool TapObject(AppHarness& app, const GameObject* object, int frames, std::string& why)
{
    const std::string path = PathOf(object);
    if (app.Find(path) != object)
    {
        why = path + " does not name that object alone";
        return false;
    }
    if (auto cover = app.CoveredBy(path))
    {
        why = path + " is covered by " + *cover;
        return false;
    }
    if (!app.Tap(path, &why))
        return false;
    return app.Step(frames);
}

bool Solve(AppHarness& app, std::string& why)
{
    IInGameScreen* screen = IInGameScreen::Current();
    GridView* grid = screen ? screen->GetGridView() : nullptr;
    if (!grid || !grid->gameObject()->activeInHierarchy())
    {
        why = "no game under way";
        return false;
    }
    NumPadItem* keys[10] = {};
    for (NumPad* pad : screen->NumPads())
        if (pad && pad->gameObject()->activeInHierarchy())
            for (NumPadItem* item : pad->gameObject()->GetComponentsInChildren<NumPadItem>())
                if (item->number() >= 1 && item->number() <= 9 && !keys[item->number()])
                    keys[item->number()] = item;
    for (int d = 1; d <= 9; ++d)
        if (!keys[d])
        {
            why = "no pad key for " + std::to_string(d);
            return false;
        }
    std::vector<CellView*> open[10];
    for (int i = 0; i < 81; ++i)
    {
        CellView* cell = (*grid)(i / 9, i % 9);
        if (cell && cell->IsEditable() && cell->number() == 0 && cell->cellData())
            open[cell->cellData()->solution()].push_back(cell);
    }
    if (!open[0].empty())
    {
        why = "a cell without a solution";
        return false;
    }
    const bool cellFirst = PlayerSettings::CurrentInputMode() == InputMode::CELL_FIRST;
    for (int d = 1; d <= 9; ++d)
    {
        if (!cellFirst && !open[d].empty() && !TapObject(app, keys[d]->gameObject(), 2, why))
            return false;
        for (CellView* cell : open[d])
        {
            if (!TapObject(app, cell->gameObject(), 1, why))
                return false;
            if (cellFirst && !TapObject(app, keys[d]->gameObject(), 1, why))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "landora-e2e";
    app.title = "Landora Sudoku";
    app.registerScenes = Sudoku::RegisterGameScenes;
    app.hooks = {{"solve", Solve}};
    const int logs = Platform::Log::Subscribe(
        [](Platform::LogSeverity, const std::string& line) { std::cout << "log: " << line << '\n'; }, true);
    const int code = Platform::RunApp(argc, argv, app);
    Platform::Log::Unsubscribe(logs);
    std::cout.flush();
    return code;
}
