/*
 * Turns theme choices into resources: a button colour and state into a sprite path, and a face
 * into a shared font. Font files are looked for at fixed system paths, and a face whose required
 * files are absent logs a warning and uses the default font.
 */
#include "shell/kit/Theme.h"

#include "platform/core/Log.h"
#include "platform/ui/Sprite.h"

#include <filesystem>

namespace Sudoku::Theme
{

std::string_view NameOf(ButtonColour c)
{
    switch (c)
    {
    case ButtonColour::Black:
        return "Black";
    case ButtonColour::Yellow:
        return "Yellow";
    case ButtonColour::Blue:
        return "Blue";
    // Shares its case with default, so a value outside the enum still yields a usable path.
    case ButtonColour::Red:
    default:
        return "Red";
    }
}

std::string ButtonSprite(ButtonColour c, ButtonState state)
{
    // Blue with Pressed gives "UI/Buttons/Blue/Pressed"; a state other than Pressed or Disabled
    // gives "Off".
    const char* s = state == ButtonState::Pressed    ? "Pressed"
                    : state == ButtonState::Disabled ? "Disabled"
                                                     : "Off";
    return "UI/Buttons/" + std::string(NameOf(c)) + "/" + s;
}

namespace
{
namespace fs = std::filesystem;

// The installed file of a face, or "" (the style then uses the regular file).
std::string Installed(const std::string& file)
{
    // With the error code, a failed lookup returns false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(file, ec) ? file : std::string();
}

std::shared_ptr<Platform::Font> MakeRounded()
{
    const std::string dir = "/usr/share/fonts/truetype/comfortaa/";
    std::string regular = Installed(dir + "Comfortaa-Regular.ttf");
    std::string bold = Installed(dir + "Comfortaa-Bold.ttf");
    // Both files are required, because each is used twice below.
    if (regular.empty() || bold.empty())
    {
        Platform::Log::Warning("Theme: Comfortaa not found in " + dir +
                               " (install fonts-comfortaa); using DejaVu Sans");
        return Platform::Font::Default();
    }
    // The regular and bold files also fill the italic and bold italic slots.
    return std::make_shared<Platform::Font>("Comfortaa", regular, bold, regular, bold);
}

std::shared_ptr<Platform::Font> MakeReading()
{
    const std::string dir = "/usr/share/fonts/truetype/lato/";
    std::string regular = Installed(dir + "Lato-Regular.ttf");
    // Only the regular file is required here; another missing one is passed as an empty path.
    if (regular.empty())
    {
        Platform::Log::Warning("Theme: Lato not found in " + dir +
                               " (install fonts-lato); using DejaVu Sans");
        return Platform::Font::Default();
    }
    return std::make_shared<Platform::Font>("Lato", regular, Installed(dir + "Lato-Bold.ttf"),
                                            Installed(dir + "Lato-Italic.ttf"),
                                            Installed(dir + "Lato-BoldItalic.ttf"));
}
} // namespace

std::shared_ptr<Platform::Font> FontOf(Face face)
{
    // The first call builds both fonts, whichever face is asked for. Later calls share them, so
    // each warning appears at most once and fonts installed meanwhile go unnoticed until a
    // restart.
    static const std::shared_ptr<Platform::Font> s_Rounded = MakeRounded();
    static const std::shared_ptr<Platform::Font> s_Reading = MakeReading();
    return face == Face::Rounded ? s_Rounded : s_Reading;
}

} // namespace Sudoku::Theme
