#pragma once
// The sounds the in-game views ask for, by the app's audio id. The views
// play through one hook that the app's audio controller installs; without
// one nothing is heard. Tests install a recorder.

#include <functional>

namespace Sudoku::GameSounds
{

// The button-press click (the audio id of the shell's table).
inline constexpr int kSoundButtonPress = 2;

using Player = std::function<void(int audioId)>;

// Installs (an empty function: removes) the hook.
void SetPlayer(Player player);
void Play(int audioId);

} // namespace Sudoku::GameSounds
