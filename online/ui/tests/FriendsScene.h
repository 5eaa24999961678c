#pragma once
// A scene with the friends screen over a local store whose player has no
// friends yet, a connection and a backend that knows one player by user
// name ("ann", displayed "Ann"), for the script test:
// "MainCanvas/FriendsScene/FriendsScreen", and
// "MainCanvas/FriendsScene/Challenged" naming the id a row challenged.

#include "platform/core/Engine.h"

namespace Sudoku::Tests
{
void RegisterFriendsScene(Platform::Engine& engine);
}
