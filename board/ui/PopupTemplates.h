#pragma once
// The templates of the board's popups: "LevelUpPopup", "InLandoraBoardJailPopup"
// and "DailyDiceRollClaimPopup", with their gallery samples.

#include "platform/core/Engine.h"

namespace Sudoku::BoardTemplates
{

void RegisterPopupTemplates(Platform::Engine& engine);

} // namespace Sudoku::BoardTemplates
