#include "platform/ui/Screen.h"

#include <algorithm>

namespace Platform
{
namespace
{
int s_Width = 1080;
int s_Height = 1920;
float s_Dpi = 420;
Rect s_SafeArea{0, 0, 1080, 1920};
} // namespace

int Screen::width()
{
    return s_Width;
}
int Screen::height()
{
    return s_Height;
}
void Screen::SetSize(int width, int height)
{
    s_Width = std::max(1, width);
    s_Height = std::max(1, height);
    s_SafeArea = Rect(0, 0, static_cast<float>(s_Width), static_cast<float>(s_Height));
}
float Screen::dpi()
{
    return s_Dpi;
}
void Screen::SetDpi(float dpi)
{
    s_Dpi = dpi;
}
Rect Screen::safeArea()
{
    return s_SafeArea;
}
void Screen::SetSafeArea(Rect area)
{
    s_SafeArea = area;
}
void Screen::Reset()
{
    SetSize(1080, 1920);
    s_Dpi = 420;
}

} // namespace Platform
