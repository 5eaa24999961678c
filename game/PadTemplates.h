#pragma once
// The templates of the number pad and the feedback widgets:
//   "NumPadItem"      one digit key: "Label", "Counter/CounterLabel",
//                     "NumFrame" (pencil mode)
//   "NumPadKeyboard"  the pad: "1" .. "9", "Eraser" (with "On", "Off",
//                     "Label"), "FillMode" ("Ink", "Pencil", "Label") and
//                     "InputMode" ("CellFirst", "NumberFirst"), six columns
//                     and two rows
//   "GridValidFeedback" the valid-grid burst ("Rays", "Badge"); a tap hides it
//   "Checkmark"       the check mark that pops in
// and the shipped style sets of the keys and toggles.

#include <memory>

#include "game/GameTypes.h"
#include "platform/core/Engine.h"

namespace Sudoku
{

struct NumPadStyle;
class NumPad;

namespace PadTemplates
{

inline constexpr const char* kItemTemplate = "NumPadItem";
inline constexpr const char* kKeyboardTemplate = "NumPadKeyboard";
inline constexpr const char* kFeedbackTemplate = "GridValidFeedback";
inline constexpr const char* kCheckmarkTemplate = "Checkmark";

void Register(Platform::Engine& engine);

struct PadStyles
{
    std::shared_ptr<NumPadStyle> ink, inkCompleted, pencil, pencilCompleted, eraser;
};
const PadStyles& Styles();

// Shows a pad as it looks in a fill mode, at once (the gallery's samples
// and the look tests): counts from `counts` (index = digit), completed at 9.
void ShowSample(NumPad& pad, FillMode mode, const int (&counts)[10]);

} // namespace PadTemplates
} // namespace Sudoku
