#pragma once
// Resource paths of the shared art set (SVG under assets/UI/, drawn in one
// friendly style: rounded shapes, navy outlines, flat warm colours, a soft
// shadow). Screens name their art through these, or by path for art of
// their own.

#include <array>
#include <string>
#include <string_view>

namespace Sudoku::Art
{

// Nine-slice frames.
inline constexpr std::string_view Card = "UI/Frames/Card";
inline constexpr std::string_view Popup = "UI/Frames/Popup";
inline constexpr std::string_view NavigationBar = "UI/Frames/NavigationBar";

// Icons, "UI/Icons/<name>".
inline constexpr std::array<std::string_view, 23> kIcons = {
    "Back",          "Close", "Settings",       "Profile",    "School",       "Help",
    "Undo",          "Redo",  "Eraser",         "Pencil",     "Notes",        "Check",
    "Lock",          "Star",  "TrophyPlatinum", "TrophyGold", "TrophySilver", "TrophyBronze",
    "TrophyDefault", "Coin",  "Dice",           "House",      "Clock"};
inline std::string IconPath(std::string_view name)
{
    return "UI/Icons/" + std::string(name);
}

// The mascot, "UI/Mascot/<pose>".
inline constexpr std::array<std::string_view, 3> kMascotPoses = {"Happy", "Wave", "Think"};
inline std::string MascotPath(std::string_view pose)
{
    return "UI/Mascot/" + std::string(pose);
}

// Celebration effects.
inline constexpr std::string_view Rays = "UI/Effects/Rays";
inline constexpr std::string_view Shine = "UI/Effects/Shine";
inline constexpr std::string_view Confetti = "UI/Effects/Confetti";

// Avatars and tokens by id.
inline constexpr std::string_view DefaultAvatar = "UI/Avatars/1";
inline constexpr std::string_view UnknownAvatar = "UI/Avatars/UNKNOWN";
inline constexpr std::string_view RandomAvatar = "UI/Avatars/RANDOM";
inline constexpr std::string_view DefaultToken = "UI/Tokens/26";

} // namespace Sudoku::Art
