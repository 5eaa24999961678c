#pragma once
// The dice's template data: the animation state machine of the throw and the
// dice object built under a parent (the board screen's "DiceParent").
//
//   Dice                    DiceRollManager, DiceController, Animator,
//                           DiceAnimationControl, DiceDynamicMovement
//   ├─ SwipeArea            DiceRollTouchControl (the lower screen)
//   ├─ Slot1/Shadow, Slot1/Die1   Die, DiceFaceController (the face picture)
//   ├─ Slot2/Shadow, Slot2/Die2
//   ├─ TapArea              DiceTapToRoll (over the dice)
//   └─ Dismisser            DiceDismisser (over everything, while no input)

#include "board/ui/DiceResultUI.h"
#include "board/ui/DiceRollManager.h"
#include "board/ui/DoublesView.h"

#include <memory>

namespace Platform
{
class Engine;
}

namespace Sudoku::Kit
{
class Node;
}

namespace Sudoku::BoardTemplates
{

inline constexpr float kWeakThrowLength = 0.9f;
inline constexpr float kStrongThrowLength = 1.2f;
// Share of a throw after which the drawn faces reach the dice.
inline constexpr float kFacesAt = 0.7f;
inline constexpr float kDieSize = 190;
inline constexpr float kDieSpacing = 115;

// States "Hidden", "Ready", "ThrowWeak", "ThrowStrong", "Result", "Doubles";
// parameters "Show", "Roll", "Strength", "Direction", "Double", "Shake".
std::shared_ptr<const Platform::AnimatorController> DiceAnimatorController();

// Builds the dice under parent; the manager on the "Dice" object.
Zel::Board::Utils::DiceRollManager* BuildDice(Kit::Node& parent, Platform::Vec2 swipeArea);

// Builds the doubles view over parent, inactive until shown.
//   DoublesView/Content            the whole view (dimmed backdrop)
//   ├─ Header/Title, SubHeader/Text, DicePanel/{Rays, Double1..6, Second, Third}
//   ├─ ExtraDice/Plus, AmountParent/{Dice, Caption, Amount}
//   └─ Jail/Card/{RedLight, BlueLight, Text}
Zel::Board::Utils::DoublesView* BuildDoublesView(Kit::Node& parent);

// Builds the dice result banner over parent, closed.
//   DiceResultUI/{Glow, RotatingGlow, Ribbon/{Pulse, Mask/Label}, NoDouble/Label, Highlight}
Zel::Board::Utils::DiceResultUI* BuildDiceResultUI(Kit::Node& parent);

// The gallery's entries "Dice" (ready, thrown) and "DoublesView" (first,
// second, third) and "DiceResultUI" (1, 2, 3): each sample posed as it looks at its moment.
void RegisterDiceTemplates(Platform::Engine& engine);

} // namespace Sudoku::BoardTemplates
