#pragma once
// The HTML colour texts the UI toolkit reads (rich-text colour tags, tile
// colours of the board configuration): "#RGB", "#RGBA", "#RRGGBB",
// "#RRGGBBAA" (hex digits of either case) and fourteen names (black, white,
// red, green, lime, blue, yellow, cyan, magenta, grey, gray, orange, purple,
// brown; any case).

#include "platform/core/Math.h"

#include <optional>
#include <string_view>

namespace Platform
{

// The colour, or none when the text is not one of the forms above.
std::optional<Color> ParseHtmlColour(std::string_view text);

} // namespace Platform
