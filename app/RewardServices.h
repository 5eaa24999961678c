#pragma once
// The reward service the game runs with: the packaged catalogue of avatars
// and tokens, gated by the player's consent (the consent controller).
//
// MakeRewardSystem() is what the app's service factory answers for the
// reward system. InstallRewardServices() installs, until the app's own
// factory of the real services exists, a factory that makes the offline
// services and this reward system.

#include "board/IRewardSystem.h"

#include <memory>

namespace Sudoku
{

std::shared_ptr<IRewardSystem> MakeRewardSystem();

void InstallRewardServices();

} // namespace Sudoku
