#pragma once
// The look of the game in one place: palette roles, the four colours of the
// themed text button, the type scale, spacing, corner radii and touch sizes.
// Every screen takes its colours, sizes and fonts from here, so changing the
// look means changing this header (and the SVG art under assets/UI/).
//
// Units are reference pixels of the 1080 x 1920 portrait canvas (the canvas
// scaler maps them to the window). Colours are plain sRGB.
//
//   auto& title = Theme::Type::Title;      // size 88, rounded face, bold
//   image->SetColor(Theme::Palette::Accent);
//   rt->SetSizeDelta({Theme::Touch::MinSize, Theme::Touch::MinSize});

#include "platform/core/Math.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace Platform
{
class Font;
}

namespace Sudoku::Theme
{

using Platform::Color;

// Named roles, never raw colours, in screen code.
namespace Palette
{
// Warm light page behind every screen.
inline constexpr Color Background = Color::FromBytes(0xFF, 0xF6, 0xE9);
// Cards, popups, rows.
inline constexpr Color Surface = Color::FromBytes(0xFF, 0xFF, 0xFF);
// A sunken or alternate surface (list stripes, inactive tabs).
inline constexpr Color SurfaceAlt = Color::FromBytes(0xF6, 0xE8, 0xD4);
// Deep navy: text, grid lines, icons.
inline constexpr Color Text = Color::FromBytes(0x1E, 0x2A, 0x4A);
inline constexpr Color MutedText = Color::FromBytes(0x6B, 0x73, 0x90);
// Text on dark or coloured fills.
inline constexpr Color TextOnDark = Color::FromBytes(0xFF, 0xFF, 0xFF);
// The one warm accent: the main action of a screen.
inline constexpr Color Accent = Color::FromBytes(0xF2, 0x8C, 0x28);
inline constexpr Color AccentDark = Color::FromBytes(0xC9, 0x6A, 0x12);
inline constexpr Color Positive = Color::FromBytes(0x3B, 0xAA, 0x5C);
inline constexpr Color Negative = Color::FromBytes(0xE0, 0x48, 0x3E);
inline constexpr Color GridLine = Text;
// Soft drop shadow under cards and buttons.
inline constexpr Color Shadow = Color::FromBytes(0x1E, 0x2A, 0x4A, 0x30);
// Dims the screen behind a popup.
inline constexpr Color Scrim = Color::FromBytes(0x1E, 0x2A, 0x4A, 0x99);
} // namespace Palette

// The four variants of the themed text button, in the order of its variant
// enumeration (BLACK 0, RED 1, YELLOW 2, BLUE 3).
enum class ButtonColour
{
    Black = 0,
    Red = 1,
    Yellow = 2,
    Blue = 3
};
inline constexpr std::array<ButtonColour, 4> kButtonColours = {ButtonColour::Black, ButtonColour::Red,
                                                               ButtonColour::Yellow, ButtonColour::Blue};

struct ButtonColours
{
    Color fill;
    Color pressed;
    // Label colour: dark grey on yellow, white on the others.
    Color label;
};

namespace Buttons
{
inline constexpr Color kDarkLabel = Color(0.17f, 0.17f, 0.17f, 1);
inline constexpr ButtonColours Black = {Color::FromBytes(0x2B, 0x30, 0x3F),
                                        Color::FromBytes(0x17, 0x1A, 0x24), Color::white()};
inline constexpr ButtonColours Red = {Color::FromBytes(0xE0, 0x48, 0x3E), Color::FromBytes(0xB5, 0x31, 0x29),
                                      Color::white()};
inline constexpr ButtonColours Yellow = {Color::FromBytes(0xFF, 0xC9, 0x3C),
                                         Color::FromBytes(0xE0, 0xA5, 0x17), kDarkLabel};
inline constexpr ButtonColours Blue = {Color::FromBytes(0x3D, 0x7B, 0xD9), Color::FromBytes(0x2A, 0x5C, 0xAE),
                                       Color::white()};
// Disabled buttons of every colour.
inline constexpr Color DisabledFill = Color::FromBytes(0xC9, 0xCC, 0xD6);
inline constexpr Color DisabledLabel = Color::FromBytes(0x8A, 0x90, 0xA3);
} // namespace Buttons

constexpr const ButtonColours& ColoursOf(ButtonColour c)
{
    switch (c)
    {
    case ButtonColour::Black:
        return Buttons::Black;
    case ButtonColour::Yellow:
        return Buttons::Yellow;
    case ButtonColour::Blue:
        return Buttons::Blue;
    case ButtonColour::Red:
    default:
        return Buttons::Red;
    }
}

// "Black", "Red", "Yellow", "Blue": the folder of the colour's button art.
std::string_view NameOf(ButtonColour c);

// The three states a button's art comes in.
enum class ButtonState
{
    Off,
    Pressed,
    Disabled
};
// "UI/Buttons/<Colour>/<Off|Pressed|Disabled>".
std::string ButtonSprite(ButtonColour c, ButtonState state);

// Colours the game itself fixes (kept exactly; they carry meaning).
namespace Fixed
{
// Championship colours by championship type index: BROWN, LIGHT_BLUE, PINK,
// ORANGE, RED, YELLOW, GREEN, DARK_BLUE.
inline constexpr std::array<Color, 8> Championship = {
    Color::FromBytes(149, 84, 54),  Color::FromBytes(171, 225, 250), Color::FromBytes(216, 61, 150),
    Color::FromBytes(247, 148, 29), Color::FromBytes(237, 28, 36),   Color::FromBytes(250, 234, 37),
    Color::FromBytes(43, 170, 90),  Color::FromBytes(19, 112, 183)};
// Result popups: the reward label's dark grey, and its red once multiplied.
inline constexpr Color ResultGrey = Color::FromBytes(43, 43, 43);
inline constexpr Color ResultRed = Color::FromBytes(190, 17, 33);
// The grid's lines as created.
inline constexpr Color GridOutline = Color::FromBytes(68, 68, 68);
} // namespace Fixed

// ---- type ----

enum class Face
{
    // Friendly rounded face: titles, headings, buttons, grid digits.
    Rounded,
    // Highly readable face: body text, captions, notes.
    Reading
};

struct TextStyle
{
    int size;
    Face face;
    bool bold;
    Color colour;
};

// Few sizes, used everywhere.
namespace Type
{
inline constexpr TextStyle Title = {88, Face::Rounded, true, Palette::Text};
inline constexpr TextStyle Heading = {64, Face::Rounded, true, Palette::Text};
inline constexpr TextStyle Body = {44, Face::Reading, false, Palette::Text};
inline constexpr TextStyle Caption = {34, Face::Reading, false, Palette::MutedText};
inline constexpr TextStyle Button = {52, Face::Rounded, true, Palette::TextOnDark};
inline constexpr TextStyle GridDigit = {80, Face::Rounded, true, Palette::Text};
inline constexpr TextStyle GridNote = {28, Face::Reading, false, Palette::MutedText};
// Best-fit never shrinks a label below this.
inline constexpr int MinimumSize = 26;
} // namespace Type

// The font of a face: Comfortaa (rounded) and Lato (reading) when installed,
// DejaVu Sans otherwise (the renderer also falls back to DejaVu Sans for
// glyphs a face lacks). Never null.
std::shared_ptr<Platform::Font> FontOf(Face face);

// ---- spacing, radii, sizes ----

namespace Space
{
inline constexpr float XS = 8;
inline constexpr float S = 16;
inline constexpr float M = 24;
inline constexpr float L = 40;
inline constexpr float XL = 64;
inline constexpr float XXL = 96;
// Inner margin of cards and popups; side margin of a screen.
inline constexpr float CardPadding = 48;
inline constexpr float ScreenMargin = 60;
} // namespace Space

namespace Radius
{
inline constexpr float Small = 16;
inline constexpr float Medium = 32;
inline constexpr float Large = 48;
} // namespace Radius

namespace Touch
{
// Smallest tappable area, both ways.
inline constexpr float MinSize = 120;
} // namespace Touch

namespace Size
{
inline constexpr Platform::Vec2 Button = {600, 150};
inline constexpr Platform::Vec2 SmallButton = {360, 130};
inline constexpr Platform::Vec2 IconButton = {140, 140};
inline constexpr float Icon = 96;
inline constexpr float NavigationBar = 200;
inline constexpr float Avatar = 200;
} // namespace Size

// The reference canvas.
inline constexpr Platform::Vec2 kReferenceResolution = {1080, 1920};

} // namespace Sudoku::Theme
