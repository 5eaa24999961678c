#pragma once
// Small widgets of the in-game screen: the valid-grid burst, the grid
// placeholder that asks the screen to fit the grid again, a remaining-cells
// label and a check mark that pops in along a curve.

#include "platform/motion/AnimationCurve.h"
#include "platform/ui/RectTransform.h"

namespace Sudoku
{

// Shown after a successful check; its rays turn once every 2.5 s. With
// auto-hide it hides on the first frame after its lifetime and reports the
// burst seen (once); a tap (Clicked) does the same at once.
class GridValidFeedback : public Platform::Component
{
  public:
    static constexpr float kRaysTurnSeconds = 2.5f;

    void Show(bool autohide, float lifetime);
    void Hide();
    void Clicked();
    void Update() override;

    void SetRays(Platform::Transform* rays) { m_Rays = rays; }
    bool autohide() const { return m_Autohide; }
    bool spinning() const;

  private:
    int m_Animation = 0;
    Platform::Transform* m_Rays = nullptr;
    float m_Lifetime = 2;
    bool m_Autohide = false;
    float m_Counter = 0;
};

// Notes size changes and, on the next frame, asks the in-game screen (when
// one is registered) to lay its grid canvas out: one layout per frame.
class GridPlaceholder : public Platform::UIBehaviour
{
  public:
    void OnRectTransformDimensionsChange() override { m_Changed = true; }
    void Update() override;

  private:
    bool m_Changed = false;
};

class RemainingCellsView : public Platform::Component
{
  public:
    void SetRemainingCellsCount(int count);
};

// Showing a hidden mark resets it and plays its curve over the duration
// (normalised time 0 to 1, the last scale the curve's value at 1); showing it
// again while shown changes nothing.
class CheckmarkController : public Platform::Component
{
  public:
    void Show(bool shown);
    void Update() override;

    void SetCurve(Platform::AnimationCurve curve) { m_AnimationCurve = std::move(curve); }
    void SetDuration(float seconds) { m_Duration = seconds; }
    bool playing() const { return m_Playing; }
    bool showing() const { return m_IsShowing; }
    float currentTime() const { return m_CurrentTime; }

  private:
    Platform::AnimationCurve m_AnimationCurve = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float m_Duration = 0.4f;
    bool m_Playing = false;
    float m_CurrentTime = 0;
    bool m_IsShowing = false;
};

} // namespace Sudoku
