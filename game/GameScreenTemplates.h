#pragma once
// The templates of the in-game screen and its panels:
//   "GameScreen"            the screen (paths in game/GameScreen.h); gallery
//                           samples "practice", "daily", "championship",
//                           "headToHead" with a sample grid in the placeholder
//   "OpponentProgress"      the opponent's two-segment bar (Bar/Track, Bar/Progress1,
//                           Bar/Pin1, Bar/Progress2, Bar/Pin2)
//   "PopupGameCompleted"    the finished-game panel (Panel/Time/Value,
//                           Panel/Score/Value)
//   "FinishedCelebration"   a celebration (Panel/Time, Panel/Coins)
//   "WinReward"             the reward panel (Panel/Coins, Confetti,
//                           CurrencyCounter/Place)
//   "PopupPuzzleDifficulty" the difficulty slider
//                           (Container/Content/Difficulty, .../Slider, .../Play)
//   "PuzzleDifficultyView"  the difficulty label
// and the screen's start animation: state "Init", bool "Play" to "Start",
// whose clip ends with the event "GameStartAnimationFinished".

#include <memory>

#include "platform/core/Engine.h"
#include "platform/motion/AnimatorController.h"

namespace Sudoku
{

class GameScreen;

namespace GameScreenTemplates
{

inline constexpr const char* kGridCanvas = "GridCanvas";
inline constexpr float kStartClipSeconds = 0.35f;

void Register(Platform::Engine& engine);

std::shared_ptr<const Platform::AnimatorController> StartAnimation();

// Builds the in-game screen into the scene: the "GameScreen" template under
// mainCanvas (inactive until a game is shown) and the grid view under the
// grid canvas (made as "GridCanvas", drawn below mainCanvas, when none is
// given); both canvases' scalers follow the screen. The screen is set up
// (Init) and registered as the in-game screen.
GameScreen* BuildGameScreen(Platform::GameObject* mainCanvas, Platform::GameObject* gridCanvas = nullptr);

} // namespace GameScreenTemplates
} // namespace Sudoku
