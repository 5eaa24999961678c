#pragma once
// The templates of the puzzle-mode hub, built with the kit:
//
//   "TopRightScreen"        the hub (paths in TopRightScreen.h)
//   "ChallengeEntry"        one row (paths in ChallengeEntry.h; samples new,
//                           waiting, unseen, archived, practice)
//   "DeleteChallengePopup"  the removal question ("Panel/Yes", "Panel/No")

#include "platform/core/Engine.h"

namespace Sudoku
{

void RegisterHubTemplates(Platform::Engine& engine);

} // namespace Sudoku
