#pragma once
// The championships' test entry scene: the tab on a page of its own,
// opened at start (offline here: no backend facade, no consent).

namespace Platform
{
class Engine;
}

namespace Sudoku
{
void RegisterChampionshipScene(Platform::Engine& engine);
}
