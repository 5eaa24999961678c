#pragma once
// The player's settings as the in-game views read them at each use: the
// game-play switches and the input mode of the settings profile. Before the
// local store has started (the template gallery, tools) the defaults answer.

#include <cstdint>

#include "data/Database.h"
#include "data/GamePlayerProfile.h"

namespace Sudoku::PlayerSettings
{

inline GamePlayerProfile* Profile()
{
    return GamePlayerProfile::HasInstance() || Database::Instance() ? GamePlayerProfile::Instance() : nullptr;
}

inline std::int64_t PlayModifiers()
{
    auto* profile = Profile();
    return profile ? profile->gamePlayModifiers() : GamePlayModifiers::DEFAULTS;
}

inline InputMode CurrentInputMode()
{
    auto* profile = Profile();
    return profile ? profile->inputMode() : InputMode::NUMBER_FIRST;
}

} // namespace Sudoku::PlayerSettings
