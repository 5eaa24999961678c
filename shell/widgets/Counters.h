#pragma once
// Animated counters: a label counting from 0 to a target along a curve.
//
// AnimatedNumber (a plain object): starting it is ignored while it plays;
// each Update shows the value at the curve's point time / duration, then
// advances the time by the frame time; once the time passes the duration it
// shows the target and answers false. The text is the value with group
// separators and "%" for a percentage ("1,234%"), else the rounded value
// without separators, 0 showing as empty text. A duration of 0 or less
// shows the target on the first update and ends.
//
// NumberAnimator (a component): AnimateToValue adds a playing counter; every
// frame each counter advances exactly once, then the finished ones are
// removed.

#include "platform/core/Object.h"
#include "platform/motion/AnimationCurve.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class AnimatedNumber
{
  public:
    AnimatedNumber(bool autoplay, Platform::AnimationCurve curve, Platform::Text* label, float duration,
                   float targetValue, bool isPercent);

    void AnimateToValue(float duration, float targetValue);
    // False once finished.
    bool Update();

    bool playing() const { return m_Playing; }
    float targetValue() const { return m_TargetValue; }
    Platform::Text* label() const { return m_TextComponent.get(); }

    // The text a value shows as.
    static std::string Text(float value, bool isPercent);

  private:
    void Show(float value);
    void Reset() { m_CurrentTime = 0; }

    Platform::Ref<Platform::Text> m_TextComponent;
    Platform::AnimationCurve m_AnimationCurve;
    float m_Duration = 0;
    float m_CurrentTime = 0;
    bool m_Playing = false;
    float m_TargetValue = 0;
    bool m_IsPercent = false;
};

class NumberAnimator : public Platform::Component
{
  public:
    NumberAnimator();

    // A duration of -1 uses the animator's default duration.
    AnimatedNumber* AnimateToValue(Platform::Text* textComponent, float targetValue, bool isPercent,
                                   float duration = -1);
    void Update() override;

    size_t count() const { return m_Elements.size(); }
    void SetDuration(float seconds) { m_Duration = seconds; }
    void SetCurve(Platform::AnimationCurve curve) { m_AnimationCurve = std::move(curve); }

  private:
    Platform::AnimationCurve m_AnimationCurve;
    float m_Duration = 1;
    std::vector<std::unique_ptr<AnimatedNumber>> m_Elements;
};

} // namespace Sudoku
