/*
 * Forwards audio ids to one shared, replaceable callback.
 */
#include "game/GameSounds.h"

namespace Sudoku::GameSounds
{

namespace
{
Player& Hook()
{
    static Player s_Player;
    return s_Player;
}
} // namespace

void SetPlayer(Player player)
{
    Hook() = std::move(player);
}

void Play(int audioId)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (Hook())
        Hook()(audioId);
}

} // namespace Sudoku::GameSounds
