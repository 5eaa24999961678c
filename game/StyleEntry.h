#pragma once
// One look of a state-flag widget: the background tint and sprite, the
// scale, the text colour and extra colours (the counter background of a
// number-pad item, the icons of a toggle). Shared by the cell, note,
// number-pad and toggle styles.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Sudoku
{

struct StyleEntry
{
    Platform::Color Tint = Platform::Color::white();
    // Resource path of the background sprite; empty keeps the current one.
    std::string Sprite;
    float Scale = 1;
    Platform::Color TextColour = Platform::Color::black();
    std::vector<Platform::Color> Additional;
};

inline bool HasSprite(const StyleEntry& entry)
{
    return !entry.Sprite.empty();
}

} // namespace Sudoku
