/*
 * Fills a result banner for a throw, shows it over the dice and takes it away again. ShowResult
 * sets up the parts through Init and raises the panel's alpha, which is also how shown() tells
 * whether the banner is up. Each ending runs through Reset, at once from HideUI or after a delay
 * held in m_Wait. Start should run before the first ShowResult, because it hides the panel. Parts
 * may be null, and a missing one is skipped.
 */
#include "board/ui/DiceResultUI.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "shell/kit/LocalisedText.h"

#include <algorithm>

namespace Zel::Board::Utils
{

using namespace Platform;

// Counts outside 1 to 3 get an empty term, so a fourth double has no wording of its own.
std::string DiceResultUI::TermFor(int numDoubles)
{
    switch (numDoubles)
    {
    case 1:
        return "InGameStatus/DiceDouble/RollDouble";
    case 2:
        return "InGameStatus/DiceDouble/RollDouble_Second";
    case 3:
        return "InGameStatus/DiceDouble/RollDouble_Third";
    default:
        return "";
    }
}

void DiceResultUI::Start()
{
    // The flag is set even when no active canvas is found, so a later call does not retry the
    // move.
    if (m_Started)
        return;
    m_Started = true;
    ShowUI(false);
    if (Engine::HasCurrent())
        if (GameObject* canvas = Engine::Current().FindActiveByName(kCanvasName))
        {
            gameObject()->SetParent(canvas, false);
            if (auto* rt = dynamic_cast<RectTransform*>(gameObject()->transform()))
            {
                // Anchors from corner to corner with zero offsets make the banner fill the canvas
                // whatever its size.
                rt->SetAnchors({0, 0}, {1, 1});
                rt->SetOffsetMin({0, 0});
                rt->SetOffsetMax({0, 0});
                rt->SetLocalRotationZ(0);
                rt->SetLocalScale({1, 1, 1});
            }
        }
    CloseWipe();
    if (m_Parts.doublesLabel)
        m_DoublesLabelTxt = m_Parts.doublesLabel->Resolve();
}

bool DiceResultUI::shown() const
{
    return m_Parts.panel && m_Parts.panel->alpha() > 0;
}

void DiceResultUI::ShowUI(bool state)
{
    if (m_Parts.panel)
        m_Parts.panel->SetAlpha(state ? 1 : 0);
}

// Pulls the left and right edges inwards by the full margin and keeps the vertical offsets. This
// is the same position that OnShowUpdateCb gives for 0.
void DiceResultUI::CloseWipe()
{
    if (!m_Parts.maskArea)
        return;
    m_Parts.maskArea->SetOffsetMin({MASK_AREA_MARGIN, m_Parts.maskArea->offsetMin().y});
    m_Parts.maskArea->SetOffsetMax({-MASK_AREA_MARGIN, m_Parts.maskArea->offsetMax().y});
}

void DiceResultUI::ShowResult(int playerId, int numDoubles)
{
    m_PlayerId = playerId;
    Init(numDoubles);
    ShowUI(true);
    // Only a throw without a double starts its own ending here.
    if (!m_IsDouble)
        OnFeedbackComplete();
}

void DiceResultUI::SetGlowRotation(bool on, float step)
{
    // The running turn is cancelled first, so repeated calls never leave two tweens turning the
    // glow. When switching off, step has no effect.
    Tween::Cancel(m_GlowTween);
    if (!on || !m_Parts.rotatingGlow)
        return;
    // Clockwise about the view axis, `step` degrees a frame at 60 frames a second.
    m_GlowTween = Tween::RotateAroundZ(m_Parts.rotatingGlow, -step * 60, 1).SetLoopClamp(-1);
}

void DiceResultUI::Init(int numDoubles)
{
    m_IsDouble = numDoubles > 0;
    if (m_Parts.playerHighlight)
        m_Parts.playerHighlight->SetActive(false);
    if (m_Parts.noDouble)
        m_Parts.noDouble->SetActive(false);
    for (Image* ribbon : {m_Parts.ribbonImage, m_Parts.ribbonPulseImage})
        if (ribbon)
            ribbon->gameObject()->SetActive(m_IsDouble);
    m_TextToFade = m_Parts.doublesLabel ? m_Parts.doublesLabel->gameObject()->GetComponent<Text>() : nullptr;
    if (m_Parts.doublesLabel)
    {
        m_Parts.doublesLabel->SetTerm(TermFor(numDoubles));
        m_Parts.doublesLabel->gameObject()->SetActive(m_IsDouble);
    }
    if (numDoubles == 0)
    {
        if (m_Parts.glowImage)
            m_Parts.glowImage->SetColor({0, 0, 0, 0});
        // Without a double, the plain label replaces the doubles label as the text made
        // transparent below.
        m_TextToFade = m_Parts.noDoubleLabel;
    }
    if (m_TextToFade)
    {
        Color c = m_TextToFade->color();
        c.a = 0;
        m_TextToFade->SetColor(c);
    }
    if (m_Parts.rotatingGlow)
        m_Parts.rotatingGlow->SetActive(m_IsDouble);
    SetGlowRotation(m_IsDouble, 1);

    // Over the dice: their midpoint as a share of the screen.
    DiceController* dice = m_DiceRollManager ? m_DiceRollManager->DiceControllerParent() : nullptr;
    if (dice)
    {
        const Vec3 world = dice->GetDicePosition();
        // The maximum with 1 avoids dividing by zero on a screen without size. For example, x =
        // 540 on a width of 1080 gives an anchor of 0.5.
        const Vec2 view{world.x / std::max(1, Screen::width()), world.y / std::max(1, Screen::height())};
        auto both = [&](GameObject* g)
        {
            if (auto* rt = g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr)
                rt->SetAnchors(view, view);
        };
        auto xOnly = [&](GameObject* g)
        {
            // Moves the part sideways to the dice and leaves its vertical anchors as laid out.
            if (auto* rt = g ? dynamic_cast<RectTransform*>(g->transform()) : nullptr)
                rt->SetAnchors({view.x, rt->anchorMin().y}, {view.x, rt->anchorMax().y});
        };
        both(m_Parts.rotatingGlow);
        both(m_Parts.glowImage ? m_Parts.glowImage->gameObject() : nullptr);
        xOnly(m_Parts.ribbonImage ? m_Parts.ribbonImage->gameObject() : nullptr);
        xOnly(m_Parts.ribbonPulseImage ? m_Parts.ribbonPulseImage->gameObject() : nullptr);
        xOnly(m_Parts.playerHighlight);
    }
    CloseWipe();
}

void DiceResultUI::HideUI()
{
    // A hidden banner is left alone, so a stray call does not touch the dice's result timer
    // through Reset.
    if (shown())
        OnFeedbackCompleteAux(0);
}

void DiceResultUI::OnFeedbackCompleteAux(float overrideDuration)
{
    // A negative override, the default, picks the delay by result: 0.5 seconds for a double, 1.25
    // otherwise. Zero resets at once, without a tween.
    const float d = overrideDuration >= 0 ? overrideDuration : (m_IsDouble ? 0.5f : 1.25f);
    if (d == 0)
    {
        Reset();
        return;
    }
    // The callback holds a Ref and checks it, since the banner may be gone when the delay ends.
    Ref<DiceResultUI> self(this);
    WaitAndCall(d,
                [self]
                {
                    if (DiceResultUI* ui = self.get())
                        ui->Reset();
                });
}

void DiceResultUI::WaitAndCall(float duration, std::function<void()> cb)
{
    // There is one wait at a time: a new call, from outside too, replaces a pending ending.
    Tween::Cancel(m_Wait);
    m_Wait = Tween::DelayedCall(gameObject(), duration, std::move(cb));
}

void DiceResultUI::Reset()
{
    // Drops a pending delayed ending, so hiding early does not cause a second reset during the
    // next result.
    Tween::Cancel(m_Wait);
    SetGlowRotation(false, 90);
    CloseWipe();
    ShowUI(false);
    if (DiceController* dice = m_DiceRollManager ? m_DiceRollManager->DiceControllerParent() : nullptr)
        dice->EndShowDiceResultTimer();
}

void DiceResultUI::OnShowUpdateCb(float dt)
{
    if (!m_Parts.maskArea)
        return;
    // Here dt is progress from 0 to 1, not a time step: 0 gives 1920 (closed), 0.5 gives 960 and 1
    // gives 0 (open).
    const float offset = MASK_AREA_MARGIN + (0 - MASK_AREA_MARGIN) * dt;
    m_Parts.maskArea->SetOffsetMin({offset, m_Parts.maskArea->offsetMin().y});
    m_Parts.maskArea->SetOffsetMax({-offset, m_Parts.maskArea->offsetMax().y});
}

void DiceResultUI::OnPulseUpdateCb(float dt)
{
    Image* pulse = m_Parts.ribbonPulseImage;
    if (!pulse)
        return;
    // Widens and fades the pulse with progress dt: at 0.5 the width is 1759 and the alpha 0.5.
    if (auto* rt = dynamic_cast<RectTransform*>(pulse->gameObject()->transform()))
        rt->SetSizeDelta({1518 + (2000 - 1518) * dt, rt->sizeDelta().y});
    pulse->SetColor({1, 1, 1, 1 - dt});
}

} // namespace Zel::Board::Utils
