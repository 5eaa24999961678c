/*
 * Counts labels up from 0 by scaling a target with a curve's value at elapsed time over duration.
 * The animator owns its counters, advances them from its own per-frame Update and drops those
 * whose Update answers false. A counter whose label is gone still runs to its end, since the label
 * is looked up on each show.
 */
#include "shell/widgets/Counters.h"

#include "platform/core/Engine.h"
#include "platform/services/Format.h"

#include <algorithm>
#include <cmath>

namespace Sudoku
{

AnimatedNumber::AnimatedNumber(bool autoplay, Platform::AnimationCurve curve, Platform::Text* label,
                               float duration, float targetValue, bool isPercent)
    : m_TextComponent(label), m_AnimationCurve(std::move(curve)), m_IsPercent(isPercent)
{
    if (autoplay)
        AnimateToValue(duration, targetValue);
    else
    {
        m_Duration = duration;
        m_TargetValue = targetValue;
    }
}

void AnimatedNumber::AnimateToValue(float duration, float targetValue)
{
    if (m_Playing)
        return;
    m_TargetValue = targetValue;
    m_Duration = duration;
    Reset();
    m_Playing = true;
}

std::string AnimatedNumber::Text(float value, bool isPercent)
{
    // "#" shows no digit for zero: a count at zero reads "0" ("0%").
    std::string number = Platform::Strings::Format(isPercent ? "{0:#,#}" : "{0:#}", value);
    if (number.empty())
        number = "0";
    // The value is not scaled for a percentage: 50 reads "50%".
    return isPercent ? number + "%" : number;
}

void AnimatedNumber::Show(float value)
{
    if (Platform::Text* t = m_TextComponent.get())
        t->SetText(Text(value, m_IsPercent));
}

bool AnimatedNumber::Update()
{
    // An idle counter also answers true, so the animator does not take it for a finished one.
    if (!m_Playing)
        return true;
    if (m_Duration <= 0)
    {
        // Nothing to animate: show the target at once and end.
        m_Playing = false;
        Show(m_TargetValue);
        return false;
    }
    const float t = m_AnimationCurve.Evaluate(m_CurrentTime / m_Duration);
    Show(m_TargetValue * t);
    m_CurrentTime += static_cast<float>(Platform::Time::deltaTime());
    // With a duration of 1 and frames of 0.4, the third call shows the curve at 0.8, moves the
    // time to 1.2 and then shows the exact target within the same call.
    if (m_CurrentTime > m_Duration)
    {
        m_Playing = false;
        Show(m_TargetValue);
        return false;
    }
    return true;
}

NumberAnimator::NumberAnimator() : m_AnimationCurve(Platform::AnimationCurve::Linear(0, 0, 1, 1)) {}

AnimatedNumber* NumberAnimator::AnimateToValue(Platform::Text* textComponent, float targetValue,
                                               bool isPercent, float duration)
{
    if (duration == -1)
        duration = m_Duration;
    // The returned pointer survives growth of the vector, because each counter has its own
    // allocation, but it is valid only until the Update that sees the counter finish.
    m_Elements.push_back(std::make_unique<AnimatedNumber>(true, m_AnimationCurve, textComponent, duration,
                                                          targetValue, isPercent));
    return m_Elements.back().get();
}

void NumberAnimator::Update()
{
    // Advance every counter once, then drop the finished ones (never while
    // iterating, so no counter is skipped or advanced twice).
    std::vector<bool> finished(m_Elements.size());
    for (size_t i = 0; i < m_Elements.size(); ++i)
        finished[i] = !m_Elements[i]->Update();
    size_t i = 0;
    std::erase_if(m_Elements, [&](const std::unique_ptr<AnimatedNumber>&) { return finished[i++]; });
}

} // namespace Sudoku
