/*
 * Slides a knob between two rest positions and tints the background to match. Measure fills the
 * positions that Apply reads, so it has to run first; SetState and Toggle both end in Apply.
 */
#include "shell/settings/ToggleScript.h"

#include "foundation/M.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

void ToggleScript::Awake()
{
    Measure();
}

void ToggleScript::Start()
{
    Apply();
}

void ToggleScript::SetParts(RectTransform* knob, Image* background)
{
    m_Button = knob;
    m_Background = background;
    Measure();
}

void ToggleScript::Measure()
{
    auto* own = dynamic_cast<RectTransform*>(gameObject()->transform());
    RectTransform* knob = m_Button.get();
    if (!own || !knob)
        return;
    m_ToggleWidth = own->rect().width;
    // With a switch 100 wide, a knob 40 wide and 0.7, h is 14, so the knob rests at 36 or -36.
    const float h = knob->rect().width * 0.5f * m_TexSizeCompensation;
    m_ButtonOnPosX = m_ToggleWidth * 0.5f - h;
    m_ButtonOffPosX = h - m_ToggleWidth * 0.5f;
}

void ToggleScript::SetState(bool on)
{
    m_State = on;
    Apply();
}

void ToggleScript::Toggle()
{
    m_State = !m_State;
    Apply();
    // Raised last, so a listener that reads state() already sees the new value.
    m_OnToggleChanged.Invoke(m_ToggleName, m_State);
}

void ToggleScript::Apply()
{
    if (RectTransform* knob = m_Button.get())
    {
        Vec3 p = knob->localPosition();
        knob->SetLocalPosition({m_State ? m_ButtonOnPosX : m_ButtonOffPosX, p.y, 0});
    }
    if (Image* bg = m_Background.get())
        bg->SetColor(m_State ? m_OnColor : m_OffColor);
    else
        M::LogWarning(kLogChannel, gameObject()->name() + "'s bg is null");
}

} // namespace Sudoku
