/*
 * Two decorative effects for buttons, both made of a light bar sliding across and shines
 * travelling round the edge. ButtonHighlight polls in Update whether its background is wholly on
 * the screen, starts when it is and stops when it is not; its single shine begins to move once the
 * bar has arrived. PlayButtonHighlight is started and stopped by its caller, repeats the bar with
 * a delayed call that schedules the next, and has two emitters that spawn short-lived shines.
 * Tweens and delayed calls run outside Update, so each stop has to cancel them as well as clear
 * the flags.
 */
#include "shell/widgets/ButtonHighlight.h"

#include "platform/core/Engine.h"
#include "shell/widgets/Adjusters.h"

#include <algorithm>

namespace Sudoku
{

using namespace Platform;

namespace
{
// A missing image counts as width 0, so the slide positions can still be computed.
float WidthOf(const Image* image)
{
    const RectTransform* rt = image ? image->rectTransform() : nullptr;
    return rt ? rt->rect().width : 0;
}
void SetLocal(Image* image, Vec2 p)
{
    if (image)
        image->transform()->SetLocalPosition({p.x, p.y, 0});
}
void Show(Image* image, bool on)
{
    if (image)
        image->gameObject()->SetActive(on);
}
} // namespace

// ---- ButtonHighlight ----

void ButtonHighlight::SetParts(Image* shine, Image* highlight, Image* background)
{
    m_ShineImage = shine;
    m_HighlightImage = highlight;
    m_BackgroundImage = background;
}

void ButtonHighlight::Update()
{
    if (!m_CanUpdate)
        return;
    // No background counts as not visible. StartAnim relies on this, since it uses the background
    // without a check.
    const RectTransform* bg = m_BackgroundImage ? m_BackgroundImage->rectTransform() : nullptr;
    const bool visible =
        bg && RendererExtensions::IsFullyVisibleFrom(bg, RendererExtensions::CanvasCameraOf(bg));
    // m_ShouldTrigger lets the effect start once per visible spell; StopAnim clears it so that the
    // next spell starts afresh.
    if (visible && !m_ShouldTrigger)
    {
        m_ShouldTrigger = true;
        if (!m_Animating)
            StartAnim();
    }
    if (m_Animating && !visible)
        StopAnim();
    if (m_UpdateShine)
        ShineStep(static_cast<float>(Time::deltaTime()));
}

void ButtonHighlight::StartAnim()
{
    m_Animating = true;
    m_HorMovement = 1;
    m_VertMovement = 0;
    const RectTransform* bg = m_BackgroundImage->rectTransform();
    m_BgWidth = bg->rect().width;
    m_BgHeight = bg->rect().height;
    // The bounds are in local coordinates around a centre of 0. A background of 200 x 80 gives
    // left -100, right 100, top 40 and bottom -40. They are measured only here, so a later resize
    // takes effect at the next start.
    m_TopBound = m_BgHeight / 2;
    m_BotBound = -m_BgHeight / 2;
    m_LeftBound = -m_BgWidth / 2;
    m_RightBound = m_BgWidth / 2;
    Image* shine = m_ShineImage.get();
    Image* bar = m_HighlightImage.get();
    SetLocal(shine, {m_LeftBound, m_TopBound});
    const float barWidth = WidthOf(bar);
    // The bar starts and ends half its own width beyond the edges: with width 200 and a bar of 40
    // it slides from x = -120 to 120.
    SetLocal(bar, {-m_BgWidth / 2 - barWidth / 2, 0});
    if (shine)
    {
        shine->transform()->SetLocalRotationZ(0);
        m_RotTween = Tween::RotateZ(shine->gameObject(), -359, kShineRotDur);
    }
    if (bar)
    {
        Ref<ButtonHighlight> self(this);
        m_SlideTween = Tween::MoveLocalX(bar->gameObject(), m_BgWidth / 2 + barWidth / 2, kHighlightDur)
                           .SetOnComplete(
                               [self]
                               {
                                   // The shine stands still at the top left corner until the slide
                                   // completes. Without a bar there is nothing to wait for, so the
                                   // other branch releases it at once.
                                   if (ButtonHighlight* h = self.get())
                                       h->m_UpdateShine = true;
                               });
    }
    else
    {
        m_UpdateShine = true;
    }
    Show(shine, true);
    Show(bar, true);
}

// Moves the shine along one side per call and turns it at the corners: right, down, left, up, then
// right again. One of the two movement values is 0 at any time, and the other is 1 or -1.
void ButtonHighlight::ShineStep(float dt)
{
    Image* shine = m_ShineImage.get();
    if (!shine)
        return;
    m_TempPos = shine->transform()->localPosition();
    m_TempPos.x += dt * kShineStep * static_cast<float>(m_HorMovement);
    m_TempPos.y += dt * kShineStep * static_cast<float>(m_VertMovement);
    shine->transform()->SetLocalPosition(m_TempPos);
    // The test comes after the move, so the shine may pass a corner by up to one step: from x = 99
    // a step of 3 reaches 102 with the bound at 100, and it goes down from there. The overshoot
    // does not build up, because each side is tested against the fixed bounds.
    if (m_HorMovement < 0 && m_TempPos.x < m_LeftBound)
    {
        m_HorMovement = 0;
        m_VertMovement = 1;
    }
    else if (m_HorMovement > 0 && m_TempPos.x > m_RightBound)
    {
        m_HorMovement = 0;
        m_VertMovement = -1;
    }
    else if (m_VertMovement > 0 && m_TempPos.y > m_TopBound)
    {
        m_HorMovement = 1;
        m_VertMovement = 0;
    }
    else if (m_VertMovement < 0 && m_TempPos.y < m_BotBound)
    {
        m_HorMovement = -1;
        m_VertMovement = 0;
    }
}

void ButtonHighlight::StopAnim()
{
    m_Animating = false;
    m_UpdateShine = false;
    m_ShouldTrigger = false;
    m_RotTween.Cancel();
    // A sweep still sliding would release the shine after the stop.
    m_SlideTween.Cancel();
    Show(m_ShineImage.get(), false);
    Show(m_HighlightImage.get(), false);
}

void ButtonHighlight::Disable()
{
    // With the flag still set, the next Update would start the effect again while the button is
    // visible.
    m_CanUpdate = false;
    StopAnim();
}

void ButtonHighlight::OnDestroy()
{
    // Only tweens and flags are touched here, not the images, unlike in StopAnim.
    m_RotTween.Cancel();
    m_SlideTween.Cancel();
    m_Animating = false;
    m_UpdateShine = false;
}

// ---- PlayButtonHighlight::ShineEmitter ----

PlayButtonHighlight::ShineEmitter::ShineEmitter(Vec2 start, Vec2 mid, Vec2 end, float duration, int maxShines,
                                                float interval, float delay, GameObject* parent,
                                                std::string shineTemplate, Color colour)
    : m_StartPos(start), m_MidPos(mid), m_EndPos(end), m_Duration(duration), m_MaxShines(maxShines),
      m_DeltaAccum(interval - delay), m_ShineInterval(interval), m_ShineParent(parent),
      m_ShinePrefab(std::move(shineTemplate)), m_Clr(colour)
{
}

void PlayButtonHighlight::ShineEmitter::Spawn(float dt)
{
    // The accumulator starts at interval - delay, so the first shine comes after the delay alone:
    // with interval 2 and delay 0.5 it starts at 1.5 and is due 0.5 s later. It keeps growing
    // while the emitter is full, so a freed place is filled at the next due check without a new
    // wait.
    m_DeltaAccum += dt;
    if (m_DeltaAccum < m_ShineInterval || static_cast<int>(m_Shines.size()) >= m_MaxShines)
        return;
    // Reset before the clone is made, so a template that fails is tried again only after a full
    // interval.
    m_DeltaAccum = 0;
    GameObject* clone = Engine::Current().Instantiate(m_ShinePrefab, m_ShineParent.get());
    Image* image = clone ? clone->GetComponentInChildren<Image>(true) : nullptr;
    if (!image)
    {
        if (clone)
            Platform::Destroy(clone);
        return;
    }
    clone->transform()->SetLocalPosition({m_StartPos.x, m_StartPos.y, 0});
    clone->transform()->SetLocalRotationZ(0);
    // The shines, their progress and their tween ids are parallel lists matched by index. They
    // must grow here and shrink in Remove together.
    m_Shines.emplace_back(image);
    m_ShineProgress.push_back(0);
    m_RotTweens.push_back(Tween::RotateZ(clone, -359, 1).id());
    // Activated last, once it stands at the start position.
    clone->SetActive(true);
}

void PlayButtonHighlight::ShineEmitter::Update(float dt)
{
    m_ToRemove.clear();
    for (size_t i = 0; i < m_Shines.size(); ++i)
    {
        Image* shine = m_Shines[i].get();
        float& p = m_ShineProgress[i];
        p += dt / m_Duration;
        // The image may have been destroyed elsewhere; its list entries still have to go.
        if (!shine)
        {
            m_ToRemove.push_back(i);
            continue;
        }
        // The progress is a fraction compared with times: right for the
        // 1 s shines these buttons use.
        if (p <= 0.75f * m_Duration)
        {
            // The first three quarters run from start to mid. With a duration of 1, p = 0.3 gives
            // 0.3 / 0.75 = 0.4 of that leg.
            const Vec2 at = Vec2::Lerp(m_StartPos, m_MidPos, p / 0.75f / m_Duration);
            shine->transform()->SetLocalPosition({at.x, at.y, 0});
        }
        else if (p <= m_Duration)
        {
            // The last quarter runs from mid to end while fading. With a duration of 1, p = 0.9
            // gives t = 0.15 * 4 = 0.6 and alpha 1 - 0.36 = 0.64.
            const float t = (p - 0.75f * m_Duration) * 4 / m_Duration;
            const Vec2 at = Vec2::Lerp(m_MidPos, m_EndPos, t);
            shine->transform()->SetLocalPosition({at.x, at.y, 0});
            Color c = m_Clr;
            c.a = 1 - t * t;
            shine->SetColor(c);
        }
        else
        {
            m_ToRemove.push_back(i);
        }
    }
    // Removal waits until the loop is over because it shifts the lists being walked. The indices
    // were collected in ascending order and are taken from the back, so with 0 and 2 pending,
    // erasing 2 leaves 0 valid.
    for (auto it = m_ToRemove.rbegin(); it != m_ToRemove.rend(); ++it)
        Remove(*it);
}

void PlayButtonHighlight::ShineEmitter::Remove(size_t index)
{
    // The rotation is cancelled before the object it turns is destroyed.
    Tween::Cancel(m_RotTweens[index]);
    if (Image* shine = m_Shines[index].get())
    {
        GameObject* clone = shine->gameObject();
        // The image may sit deeper inside the clone, so this climbs to the object directly below
        // the emitter's parent and destroys the whole clone.
        while (clone->parent() && clone->parent() != m_ShineParent.get())
            clone = clone->parent();
        Platform::Destroy(clone);
    }
    m_RotTweens.erase(m_RotTweens.begin() + static_cast<long>(index));
    m_Shines.erase(m_Shines.begin() + static_cast<long>(index));
    m_ShineProgress.erase(m_ShineProgress.begin() + static_cast<long>(index));
}

void PlayButtonHighlight::ShineEmitter::RemoveAll()
{
    // Taking the last entry each time means that no other entries have to be moved.
    while (!m_Shines.empty())
        Remove(m_Shines.size() - 1);
}

// ---- PlayButtonHighlight ----

void PlayButtonHighlight::SetParts(Image* shine, Image* highlight, Image* background,
                                   std::string shineTemplate)
{
    m_ShineImage = shine;
    m_HighlightImage = highlight;
    m_BackgroundImage = background;
    m_ShineTemplate = std::move(shineTemplate);
}

void PlayButtonHighlight::StartAnimation()
{
    // Has to come first, since Sweep computes its path from the background size measured there.
    SetUp();
    m_CanUpdate = true;
    Sweep();
}

void PlayButtonHighlight::SetUp()
{
    const RectTransform* bg = m_BackgroundImage ? m_BackgroundImage->rectTransform() : nullptr;
    m_BgWidth = bg ? bg->rect().width : 0;
    m_BgHeight = bg ? bg->rect().height : 0;
    const float W = m_BgWidth, H = m_BgHeight;
    // The corners are fractions of the background's size, set by the offset constants, and the
    // emitters copy them. A resize is picked up only by the next StartAnimation.
    m_UpperLeftCorner = {-kLeftOffset * W, kTopOffset * H};
    m_UpperRightCorner = {kRightOffset * W, kTopOffset * H};
    m_LowerLeftCorner = {-kLeftOffset * W, -kBotOffset * H};
    m_LowerRightCorner = {kRightOffset * W, -kBotOffset * H};

    Color colour = Color::white();
    if (Image* shine = m_ShineImage.get())
    {
        // The shine image itself stays hidden here; it only lends its colour to the spawned
        // clones.
        colour = shine->color();
        SetLocal(shine, m_UpperLeftCorner);
        shine->gameObject()->SetActive(false);
    }
    Image* bar = m_HighlightImage.get();
    SetLocal(bar, {-kLeftOffset * W - WidthOf(bar) / 2, 0});

    // A second start without a stop must not leave the first start's shines.
    for (ShineEmitter& e : m_Emitters)
        e.RemoveAll();
    m_Emitters.clear();
    // The first emitter covers the top and right sides, the second the bottom and left. Each
    // begins where the other ends, so together their shines go round the whole outline clockwise.
    m_Emitters.emplace_back(m_UpperLeftCorner, m_UpperRightCorner, m_LowerRightCorner, kShineDur, kMaxShines,
                            kShineInterval, kShineDelay, gameObject(), m_ShineTemplate, colour);
    m_Emitters.emplace_back(m_LowerRightCorner, m_LowerLeftCorner, m_UpperLeftCorner, kShineDur, kMax2Shines,
                            kShineInterval, kShine2Delay, gameObject(), m_ShineTemplate, colour);
    Show(bar, true);
}

// Slides the bar across once and schedules the next call of itself, so one call from
// StartAnimation keeps the sweeps going until m_CanUpdate is cleared or the delayed call is
// cancelled.
void PlayButtonHighlight::Sweep()
{
    Image* bar = m_HighlightImage.get();
    if (bar)
    {
        const float barWidth = WidthOf(bar);
        SetLocal(bar, {-barWidth / 2 - kLeftOffset * m_BgWidth, 0});
        // A slide still running from the previous sweep would compete with the new one for the
        // same x position.
        m_SweepTween.Cancel();
        m_SweepTween = Tween::MoveLocalX(bar->gameObject(), barWidth / 2 + m_BgWidth / 2, kHighlightDur)
                           .SetEase(Ease::OutExpo);
    }
    Ref<PlayButtonHighlight> self(this);
    m_NextSweep = Tween::DelayedCall(gameObject(), kHighlightInterval,
                                     [self]
                                     {
                                         PlayButtonHighlight* h = self.get();
                                         if (h && h->m_CanUpdate)
                                             h->Sweep();
                                     });
}

void PlayButtonHighlight::Update()
{
    if (!m_CanUpdate)
        return;
    const float dt = static_cast<float>(Time::deltaTime());
    for (ShineEmitter& e : m_Emitters)
    {
        // Spawning comes before updating, so a new shine already moves in the frame it appears.
        e.Spawn(dt);
        e.Update(dt);
    }
}

void PlayButtonHighlight::StopAnimation()
{
    m_CanUpdate = false;
    // The emitters stay in the list but are empty; the next SetUp replaces them.
    for (ShineEmitter& e : m_Emitters)
        e.RemoveAll();
    // The delayed sweep would otherwise find the next start's flag and run
    // beside that start's own sweeps.
    m_NextSweep.Cancel();
    m_SweepTween.Cancel();
    Show(m_HighlightImage.get(), false);
}

void PlayButtonHighlight::OnDestroy()
{
    // The shines are children of this object and go with it.
    m_NextSweep.Cancel();
    m_SweepTween.Cancel();
}

} // namespace Sudoku
