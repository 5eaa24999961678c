/*
 * Runs small feedback widgets whose calls mostly set state that a later Update acts on. The burst
 * counts its lifetime down and leaves through Clicked, the same path a tap takes, so hiding and
 * reporting happen together. The placeholder turns size changes into one layout request, and the
 * check mark steps a normalised time along its curve until it reaches 1.
 */
#include "game/GridFeedback.h"

#include "game/IGridController.h"
#include "game/IInGameScreen.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Format.h"
#include "platform/ui/Text.h"

namespace Sudoku
{

void GridValidFeedback::Show(bool autohide, float lifetime)
{
    m_Counter = m_Lifetime = lifetime;
    m_Autohide = autohide;
    gameObject()->SetActive(true);
    // Show may be called while the rays still turn; the old endless loop has to stop before its id
    // is overwritten.
    Platform::Tween::Cancel(m_Animation);
    m_Animation = Platform::Tween::Value(gameObject(), 0.f, 1.f, kRaysTurnSeconds)
                      .SetLoopClamp(-1)
                      .SetOnUpdate(
                          [this](float t)
                          {
                              if (!m_Rays)
                                  return;
                              const Platform::Vec3 e = m_Rays->localEulerAngles();
                              m_Rays->SetLocalEulerAngles({e.x, e.y, t * 360.0f});
                          })
                      .id();
}

bool GridValidFeedback::spinning() const
{
    return m_Animation != 0 && Platform::Tween::IsTweening(m_Animation);
}

void GridValidFeedback::Update()
{
    if (!m_Autohide)
        return;
    // The test comes before the subtraction: with a lifetime of 1 and frames of 0.4 s the counter
    // goes 0.6, 0.2, -0.2, and the fourth Update hides the burst.
    if (m_Counter < 0)
        Clicked();
    else
        m_Counter -= static_cast<float>(Platform::Time::deltaTime());
}

void GridValidFeedback::Clicked()
{
    m_Autohide = false;
    Hide();
    IGridController::CurrentGridValidFeedbackSeen();
}

void GridValidFeedback::Hide()
{
    gameObject()->SetActive(false);
    Platform::Tween::Cancel(m_Animation);
    m_Animation = 0;
}

void GridPlaceholder::Update()
{
    if (!m_Changed)
        return;
    // Cleared before the layout, so a size change raised by that layout is kept for the next
    // frame.
    m_Changed = false;
    if (auto* screen = IInGameScreen::Current())
        screen->LayoutGridCanvas();
}

void RemainingCellsView::SetRemainingCellsCount(int count)
{
    if (auto* text = GetComponent<Platform::Text>())
        text->SetText(Platform::Strings::Format("{0}", count));
}

void CheckmarkController::Show(bool shown)
{
    if (shown && !m_IsShowing)
    {
        m_IsShowing = true;
        m_CurrentTime = 0;
        transform()->SetLocalScale({0, 0, 1});
        m_Playing = true;
    }
    else
        m_IsShowing = shown;
    gameObject()->SetActive(m_IsShowing);
}

void CheckmarkController::Update()
{
    if (!m_Playing)
        return;
    // The scale is set before time advances, so the curve's value at 1 is applied in the Update
    // that stops the animation.
    const float s = m_AnimationCurve.Evaluate(m_CurrentTime);
    transform()->SetLocalScale({s, s, 1});
    if (m_CurrentTime >= 1)
    {
        m_Playing = false;
        return;
    }
    // Normalised time: the curve runs from 0 to 1 over the duration.
    const float step = m_Duration > 0 ? static_cast<float>(Platform::Time::deltaTime()) / m_Duration : 1;
    m_CurrentTime = std::min(1.0f, m_CurrentTime + step);
}

} // namespace Sudoku
