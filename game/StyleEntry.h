#pragma once
// One look of a state-flag widget: the button style entry of the shell's
// widgets (background tint and sprite, scale, text colour, extra colours),
// shared by the cell, note, number-pad and toggle styles.

#include "shell/widgets/Button.h"

namespace Sudoku
{

using StyleEntry = Button::StyleEntry;

inline bool HasSprite(const StyleEntry& entry)
{
    return entry.Sprite != nullptr;
}

} // namespace Sudoku
