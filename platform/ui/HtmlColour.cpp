/*
 * Reads a colour text along one of two separate routes. A leading '#' commits the text to the hex
 * forms, which either parse completely or give no colour; other text is lower-cased and compared
 * with the name table.
 */
#include "platform/ui/HtmlColour.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace Platform
{

namespace
{
int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    // Marks a character that is not a hex digit; the parser tests for it before computing
    // channels.
    return -1;
}
} // namespace

std::optional<Color> ParseHtmlColour(std::string_view text)
{
    if (!text.empty() && text[0] == '#')
    {
        const std::string_view hex = text.substr(1);
        const std::size_t n = hex.size();
        if (n != 3 && n != 4 && n != 6 && n != 8)
            return std::nullopt;
        // Checking all digits first lets channel() use HexDigit without handling -1.
        for (char ch : hex)
            if (HexDigit(ch) < 0)
                return std::nullopt;
        const bool shortForm = n <= 4;
        auto channel = [&](std::size_t i) -> std::uint8_t
        {
            // Times 17 repeats the digit: 'F' gives 255 and '8' gives 136, the same as "88".
            if (shortForm)
                return static_cast<std::uint8_t>(HexDigit(hex[i]) * 17);
            return static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
        };
        const bool alpha = n == 4 || n == 8;
        // Without alpha digits the colour is opaque.
        return Color::FromBytes(channel(0), channel(1), channel(2), alpha ? channel(3) : 255);
    }
    static const std::array<std::pair<std::string_view, Color>, 14> kNames = {{
        {"black", Color(0, 0, 0)},
        {"white", Color(1, 1, 1)},
        {"red", Color(1, 0, 0)},
        {"green", Color(0, 0.5f, 0)},
        {"lime", Color(0, 1, 0)},
        {"blue", Color(0, 0, 1)},
        {"yellow", Color(1, 1, 0)},
        {"cyan", Color(0, 1, 1)},
        {"magenta", Color(1, 0, 1)},
        {"grey", Color(0.5f, 0.5f, 0.5f)},
        {"gray", Color(0.5f, 0.5f, 0.5f)},
        {"orange", Color(1, 0.65f, 0)},
        {"purple", Color(0.5f, 0, 0.5f)},
        {"brown", Color(0.65f, 0.16f, 0.16f)},
    }};
    std::string lower;
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char ch : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    for (const auto& [name, colour] : kNames)
        if (name == lower)
            return colour;
    // Empty text and names with surrounding spaces end here, since the whole text has to match.
    return std::nullopt;
}

} // namespace Platform
