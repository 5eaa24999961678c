#pragma once
// The board screen's templates: "LandoraTile" (a tile of the strip, one
// gallery sample per face), "LandoraNotificationTile" (the tile that plays
// a landing's notifications) and "LandoraBoardScreen" (the screen, with a
// gallery sample that builds the strip from the offline configuration).

namespace Platform
{
class Engine;
}

namespace Sudoku::BoardTemplates
{

void Register(Platform::Engine& engine);

} // namespace Sudoku::BoardTemplates
