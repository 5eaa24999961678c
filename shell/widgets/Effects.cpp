/*
 * Drives four separate visual components: a repeating tween chain, a one-shot burst, a per-frame
 * rotation and a progress display. The first two leave their later steps to tween callbacks, which
 * hold a Ref to the component and test it before use, because the component may be gone by the
 * time they run. The progress display looks its parts up once and keeps them for all its setters.
 * Images, texts, emitters and the mask are optional, and a missing one is skipped.
 */
#include "shell/widgets/Effects.h"

#include "platform/ui/Screen.h"

#include <cmath>

namespace Sudoku
{

using namespace Platform;

// ---- AlertIcon ----

void AlertIcon::Start()
{
    Begin();
}

void AlertIcon::OnEnable()
{
    // The first enable comes before Start, which begins again: harmless, the
    // loop restarts from its first step.
    if (hasStarted())
        Begin();
}

void AlertIcon::Begin()
{
    // Cancels a chain that is still running; otherwise two chains would drive the same scale and
    // shine.
    StopTweens();
    m_CanPlay = true;
    Loop();
}

void AlertIcon::Loop()
{
    if (!m_CanPlay)
        return;
    // An interrupted cycle can leave the icon partly scaled or the shine partly visible, so each
    // pass restores both before it starts.
    transform()->SetLocalScale({1, 1, 1});
    if (Image* shine = m_Shine.get())
    {
        Color c = shine->color();
        c.a = 0;
        shine->SetColor(c);
    }
    Ref<AlertIcon> self(this);
    // The four legs run 1, 1.2, 1, 1.2, 1 and so end at the resting scale. With the shine's two
    // legs a full cycle lasts 1 + 1 + 0.5 = 2.5 s.
    m_ScaleTween = Tween::Scale(gameObject(), {kScale, kScale, 1}, kLeg)
                       .SetDelay(kDelay)
                       .SetLoopPingPong(4)
                       .SetOnComplete(
                           [self]
                           {
                               AlertIcon* icon = self.get();
                               if (!icon || !icon->m_CanPlay)
                                   return;
                               Image* shine = icon->m_Shine.get();
                               // Without a shine the chain goes straight to its next cycle, which
                               // shortens each one to 2 s.
                               if (!shine)
                               {
                                   icon->Loop();
                                   return;
                               }
                               icon->m_ShineTween = Tween::Alpha(shine->gameObject(), 1, kLeg)
                                                        .SetFrom(0.f)
                                                        .SetLoopPingPong(2)
                                                        .SetOnComplete(
                                                            [self]
                                                            {
                                                                if (AlertIcon* i = self.get())
                                                                    i->Loop();
                                                            });
                           });
}

void AlertIcon::StopTweens()
{
    m_ScaleTween.Cancel();
    m_ShineTween.Cancel();
}

void AlertIcon::OnDisable()
{
    StopTweens();
    m_CanPlay = false;
}

void AlertIcon::OnDestroy()
{
    StopTweens();
    m_CanPlay = false;
}

// ---- ConfettiCelebration ----

void ConfettiCelebration::SetParts(ParticleEmitter* red, ParticleEmitter* yellow, RectTransform* mask)
{
    m_RedParticles = red;
    m_YellowParticles = yellow;
    m_Mask = mask;
}

void ConfettiCelebration::Start()
{
    // Show() sizes the mask from these two, so Start has to run first; until then both are 0 and
    // the mask would not open.
    m_Width = static_cast<float>(Screen::width());
    m_Height = static_cast<float>(Screen::height());
    // On a canvas the emitters' units are the canvas's, not pixels.
    if (auto* own = dynamic_cast<RectTransform*>(transform()); own && own->rect().width > 0)
    {
        m_Width = own->rect().width;
        m_Height = own->rect().height;
    }
    for (ParticleEmitter* e : {m_RedParticles.get(), m_YellowParticles.get()})
        if (e)
            e->settings().shapeSize = {m_Width, m_Height};
    if (RectTransform* mask = m_Mask.get())
        mask->SetSizeDelta({0, 0});
}

void ConfettiCelebration::Show(float delay)
{
    transform()->SetLocalScale({0.9f, 0.9f, 1});
    if (RectTransform* mask = m_Mask.get())
        mask->SetSizeDelta({0, 0});
    Ref<ConfettiCelebration> self(this);
    Tween::Value(gameObject(), 0.f, 1.f, kGrowSeconds)
        .SetDelay(delay)
        .SetEase(Ease::OutQuad)
        .SetOnUpdate(
            [self](float v)
            {
                ConfettiCelebration* c = self.get();
                if (!c)
                    return;
                // The mask ends at twice the area's width and height. For an area of 800 by 600, v
                // = 0.5 gives a mask of 800 by 600 and a scale of 0.95, and v = 1 gives 1600 by
                // 1200 and a scale of 1.
                if (RectTransform* mask = c->m_Mask.get())
                    mask->SetSizeDelta({c->m_Width * v * 2, c->m_Height * v * 2});
                const float s = 0.9f + v * 0.1f;
                c->transform()->SetLocalScale({s, s, 1});
            });
    // The pieces are drawn over every mask: none is emitted before the mask
    // starts to grow.
    for (ParticleEmitter* e : {m_RedParticles.get(), m_YellowParticles.get()})
        if (e)
            e->Stop(true);
    Tween::DelayedCall(
        gameObject(), delay,
        [self]
        {
            if (ConfettiCelebration* c = self.get())
                for (ParticleEmitter* e : {c->m_RedParticles.get(), c->m_YellowParticles.get()})
                    if (e)
                        e->Play();
        });
    // The mask is fully open at delay + 0.5 s, so emission goes on for another half second behind
    // the open mask. Pieces already emitted are left to finish falling.
    Tween::DelayedCall(
        gameObject(), delay + 1,
        [self]
        {
            if (ConfettiCelebration* c = self.get())
                for (ParticleEmitter* e : {c->m_RedParticles.get(), c->m_YellowParticles.get()})
                    if (e)
                        e->Stop();
        });
}

// ---- RotatingGlow ----

void RotatingGlow::ShowUI(bool show)
{
    if (Image* rays = m_Rays.get())
        rays->gameObject()->SetActive(show);
}

void RotatingGlow::SetRotation(bool state, ERotation rotation, float angle)
{
    SetRotation(state, {0, 0, 1}, rotation, angle);
}

void RotatingGlow::SetRotation(bool state, Vec3 axis, ERotation rotation, float angle)
{
    m_Rotate = state;
    m_RotationType = rotation;
    m_AngleDt = angle;
    m_RotationAxis = axis;
}

void RotatingGlow::SetColor(Color colour)
{
    if (Image* rays = m_Rays.get())
        rays->SetColor(colour);
}

void RotatingGlow::Update()
{
    Image* rays = m_Rays.get();
    if (!rays || !m_Rotate || m_AngleDt == 0)
        return;
    // A step per frame, as the glow was tuned (not per second).
    float step = m_RotationType == ERotation::Clockwise ? -m_AngleDt : m_AngleDt;
    // Only the sign of the axis's z counts: an angle of 2 set as Clockwise turns by -2 about (0,
    // 0, 1) and by 2 about (0, 0, -1).
    if (m_RotationAxis.z < 0)
        step = -step;
    rays->transform()->Rotate(step);
}

// ---- RadialProgressBar ----

void RadialProgressBar::Awake()
{
    FindParts();
}

void RadialProgressBar::FindParts()
{
    if (m_Init)
        return;
    // Set whatever the search finds, so it runs only once: radial, label and values must be
    // assigned before the first call, as later assignments are not picked up.
    m_Init = true;
    if (GameObject* r = radial.get())
        m_RadialImage = r->GetComponent<Image>();
    if (GameObject* l = label.get())
        m_LabelText = l->GetComponentInChildren<Text>(true);
    if (GameObject* v = values.get())
        for (Text* t : v->GetComponentsInChildren<Text>(true))
            m_ValuesText.emplace_back(t);
}

void RadialProgressBar::SetProgress(float p)
{
    // Lets the setter work even when it is called before Awake.
    FindParts();
    progress = p;
    // A p of 42.6 shows as "43" while the fill gets 0.426; lround takes halves away from zero, so
    // 42.5 also shows as "43". p is passed on without clamping.
    if (!m_ValuesText.empty())
        if (Text* first = m_ValuesText.front().get())
            first->SetText(std::to_string(static_cast<long>(std::lround(p))));
    if (Image* r = m_RadialImage.get())
        r->SetFillAmount(p / 100);
}

void RadialProgressBar::SetupColors()
{
    // A change to the public colour fields shows only once this runs. Unlike the number, which
    // goes to the first value text, the value colour goes to all of them.
    FindParts();
    if (Image* r = m_RadialImage.get())
        r->SetColor(radialColor);
    if (Text* l = m_LabelText.get())
        l->SetColor(labelColor);
    for (auto& v : m_ValuesText)
        if (Text* t = v.get())
            t->SetColor(valueColor);
}

void RadialProgressBar::SetLabelText()
{
    // Assigning labelText alone changes nothing on screen; this call copies it to the label.
    FindParts();
    if (Text* l = m_LabelText.get())
        l->SetText(labelText);
}

} // namespace Sudoku
