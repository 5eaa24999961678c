#pragma once
// The templates of the profile editor's pickers: "AvatarElement" (a cell),
// "AvatarSelectionView" and "TokenSelectionView" (the grids).

#include "platform/core/Engine.h"

namespace Sudoku::BoardTemplates
{

void RegisterPickerTemplates(Platform::Engine& engine);

} // namespace Sudoku::BoardTemplates
