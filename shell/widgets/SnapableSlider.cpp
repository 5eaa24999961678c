/*
 * Overrides the base slider's Set so that a value becomes a slot number, then a multiple of the
 * interval, before Slider::Set receives it. Start must run first, since it computes the interval.
 */
#include "shell/widgets/SnapableSlider.h"

#include "foundation/M.h"

#include <cmath>

namespace Sudoku
{

void SnapableSlider::Start()
{
    // Off until the interval is known; the qualified Slider::Set call also bypasses the override
    // below.
    m_Snapping = false;
    Slider::Set(0, false);
    m_ClosestSnap = 0;
    if (m_SnapSlots < 2)
    {
        Zel::Debugging::M::LogWarning("SnapableSlider", "Fewer than 2 snap slots on " + gameObject()->name() +
                                                            ": the slider does not snap");
        m_Interval = 0;
        return;
    }
    // A maximum of 4 with 5 slots gives 4 / 4 = 1.
    m_Interval = maxValue() / static_cast<float>(m_SnapSlots - 1);
    m_Snapping = true;
}

void SnapableSlider::Set(float input, bool sendCallback)
{
    if (!m_Snapping || m_Interval == 0)
    {
        Slider::Set(input, sendCallback);
        return;
    }
    const float slots = input / m_Interval;
    switch (m_SnapMode)
    {
    case SnapMode::ROUND:
        m_ClosestSnap = static_cast<int>(std::nearbyint(slots));
        break;
    case SnapMode::FLOOR:
        m_ClosestSnap = static_cast<int>(std::floor(slots));
        break;
    case SnapMode::CEIL:
        m_ClosestSnap = static_cast<int>(std::ceil(slots));
        break;
    default:
        break;
    }
    // With interval 1, input 2.5 becomes 2 in ROUND and 3 in CEIL.
    Slider::Set(m_Interval * static_cast<float>(m_ClosestSnap), sendCallback);
}

void SnapableSlider::SetSlotValue(int value)
{
    SetValue(std::nearbyint(m_Interval * static_cast<float>(value)));
}

} // namespace Sudoku
