/*
 * Plays the level-up celebration as a chain of tweens in which each step starts the next:
 * OnLevelUp resets the parts, Reveal brings the cover in, Information times the single reveals,
 * HideStep takes the cover away and Dismiss runs the completions. The tweens and delayed calls
 * hang on the popup's object or its parts, so CancelTweens can stop a run at any point, and a new
 * trigger restarts it that way. Completions wait in a list that only Dismiss empties. A part that
 * is null is skipped, and the timing stays the same.
 */
#include "board/ui/LevelUpPopup.h"

#include "foundation/M.h"
#include "shell/audio/EAudioFile.h"

#include <cmath>
#include <string>
#include <utility>

namespace Sudoku
{

using namespace Platform;
using Zel::Debugging::M;

namespace
{
// Walks the whole subtree, because a tween belongs to the object it was started on and cancelling
// the parent's leaves those of its children running.
void CancelBelow(GameObject* object)
{
    if (!object)
        return;
    Tween::Cancel(object);
    for (const auto& child : object->children())
        CancelBelow(child.get());
}

void SetScale(RectTransform* rt, float s)
{
    if (rt)
        rt->transform()->SetLocalScale({s, s, s});
}

// Takes a Ref because it runs from delayed calls: the object is looked up when the call fires, and
// one that is absent or gone by then is skipped.
void Appear(Ref<GameObject> object)
{
    if (GameObject* g = object.get())
        g->SetActive(true);
}
} // namespace

void LevelUpPopup::Awake()
{
    m_PopupType = PopupType::LEVEL_UP;
    BasePopup::Awake();
}

// Records the rest positions, the cover's in local space and the content's in world space. It has
// to run before the cover first moves, since CoverAway and MoveCover measure from these values;
// OnLevelUp calls it if nobody has yet.
void LevelUpPopup::Init()
{
    m_Initialised = true;
    if (m_Parts.mask)
        m_MaskBasePos = m_Parts.mask->transform()->localPosition();
    if (m_Parts.contentParent)
        m_ContentBasePos = m_Parts.contentParent->transform()->position();
}

void LevelUpPopup::TriggerManualLevelUp(int level, int rolls, std::function<void()> onCompleteCallback)
{
    // A celebration already playing keeps its completion: the new one runs
    // after it.
    if (onCompleteCallback)
        m_OnLevelUpSequenceComplete.push_back(std::move(onCompleteCallback));
    OnLevelUp(level, rolls);
}

void LevelUpPopup::Show(std::vector<std::any> args)
{
    m_Args = std::move(args);
    if (m_Parts.mask)
        m_Parts.mask->gameObject()->SetActive(true);
    gameObject()->SetActive(true);
}

bool LevelUpPopup::IsActive() const
{
    // The cover shown, under a popup that is itself shown.
    return m_Parts.mask && m_Parts.mask->gameObject()->activeInHierarchy();
}

void LevelUpPopup::Dismiss()
{
    M::Log(kLogChannel, "Dismissing LevelUpPopup");
    // Tweens stop before the completions run, so no later step of this run can fire and dismiss a
    // second time.
    CancelTweens();
    if (m_Parts.mask)
        m_Parts.mask->gameObject()->SetActive(false);
    // The list is emptied before the calls, so a completion that triggers another celebration adds
    // to a fresh list and does not disturb the loop.
    std::vector<std::function<void()>> callbacks = std::exchange(m_OnLevelUpSequenceComplete, {});
    for (auto& callback : callbacks)
        if (callback)
            callback();
}

// The handles cover just the loops and the cover's move. The delayed calls and the scale and alpha
// tweens of Information keep no handle, so the walk below the popup is what stops them.
void LevelUpPopup::CancelTweens()
{
    for (TweenHandle* h : {&m_BgLoopTween, &m_RaysLoopTween, &m_MaskTween, &m_MoveTween})
        h->Cancel();
    CancelBelow(gameObject());
}

Vec3 LevelUpPopup::CoverAway() const
{
    const Rect r = m_Parts.mask ? m_Parts.mask->rect() : Rect{};
    // One width to the left and two heights up from rest: a 1000 by 2000 cover resting at (0, 0)
    // waits at (-1000, 4000).
    return {m_MaskBasePos.x - r.width, m_MaskBasePos.y + 2 * r.height, m_MaskBasePos.z};
}

void LevelUpPopup::OnLevelUp(int level, int rolls)
{
    M::Log(kLogChannel, "OnLevelUp LevelUpPopup");
    if (!m_Initialised)
        Init();
    if (m_Parts.levelTxt)
        m_Parts.levelTxt->SetText(std::to_string(level));
    if (m_Parts.numDiceRolls)
        m_Parts.numDiceRolls->SetText("+" + std::to_string(rolls));
    if (m_Parts.hotel)
        m_Parts.hotel->SetAlpha(0);
    for (GameObject* hidden :
         {m_Parts.levelTxt ? m_Parts.levelTxt->gameObject() : nullptr, m_Parts.levelUpLbl, m_Parts.rewardLbl})
        if (hidden)
            hidden->SetActive(false);
    SetScale(m_Parts.glowParent, 0);
    SetScale(m_Parts.diceParent, 0);
    // Ends an earlier run before new tweens start; called after StartLoops or Reveal, it would
    // cancel those too.
    CancelTweens();
    StartLoops();
    Reveal();
    Show({});
    Audio::Play(EAudioFile::SoundLevelUpJingle);
}

void LevelUpPopup::StartLoops()
{
    if (RawImage* background = m_Parts.background)
    {
        Ref<RawImage> bg(background);
        m_BgLoopTween = Tween::Value(background->gameObject(), 0.f, 1.f, 2.0f)
                            .SetLoopClamp(-1)
                            .SetOnUpdate(
                                [bg](float v)
                                {
                                    // Scrolls one tile across and two up per loop. At v = 0.75 the
                                    // offset is (-0.75, 0.5), and at v = 1 it is (-1, 0), a whole
                                    // tile from the start, so a repeating texture shows no jump.
                                    if (RawImage* image = bg.get())
                                        image->SetUVRect({-v, std::fmod(2 * v, 1.f), 2, 3});
                                });
    }
    if (RectTransform* glow = m_Parts.glowParent)
    {
        Ref<RectTransform> rays(glow);
        m_RaysLoopTween = Tween::Value(glow->gameObject(), 0.f, -359.f, 10.0f)
                              .SetLoopClamp(-1)
                              .SetOnUpdate(
                                  [rays](float v)
                                  {
                                      if (RectTransform* rt = rays.get())
                                          rt->transform()->SetLocalRotationZ(v);
                                  });
    }
}

void LevelUpPopup::MoveCover(Vec3 from, Vec3 to, Ease ease, std::function<void()> then)
{
    RectTransform* mask = m_Parts.mask;
    if (!mask)
    {
        // Without a cover, the next step still comes after the same 0.5 + 1.0 = 1.5 seconds.
        Tween::DelayedCall(gameObject(), kRevealDelay + kCoverSeconds, std::move(then));
        return;
    }
    mask->transform()->SetLocalPosition(from);
    m_MaskTween =
        Tween::MoveLocal(mask->gameObject(), to, kCoverSeconds).SetDelay(kRevealDelay).SetEase(ease);
    // The content stays where it is while its cover moves.
    Ref<GameObject> content(m_Parts.contentParent);
    const Vec3 still = m_ContentBasePos;
    // The content is a child of the cover and would travel with it, so this second tween, with the
    // same delay, length and ease, writes its world position back on each update. It also carries
    // the completion that leads to the next step.
    m_MoveTween = Tween::Value(gameObject(), 0.f, 1.f, kCoverSeconds)
                      .SetDelay(kRevealDelay)
                      .SetEase(ease)
                      .SetOnUpdate(
                          [content, still](float)
                          {
                              if (GameObject* c = content.get())
                                  c->transform()->SetPosition(still);
                          })
                      .SetOnComplete(std::move(then));
    // Placing the cover at its start has already moved the content, and the tween does not update
    // it during the delay, so it is put back at once.
    if (GameObject* c = content.get())
        c->transform()->SetPosition(still);
}

void LevelUpPopup::Reveal()
{
    Ref<LevelUpPopup> self(this);
    MoveCover(CoverAway(), Vec3{}, Ease::OutQuad,
              [self]
              {
                  if (LevelUpPopup* p = self.get())
                      p->Information();
              });
}

// The reveals follow one another: the hotel fades from 0.55 to 0.95, when the level number
// appears, and the dice grow from 1.7 to 1.95, which is kInfoSeconds, when HideStep starts.
// Changing one delay means checking its neighbours and that constant.
void LevelUpPopup::Information()
{
    GameObject* self = gameObject();
    Tween::DelayedCall(self, 0.25f, [o = Ref<GameObject>(m_Parts.levelUpLbl)] { Appear(o); });
    if (CanvasGroup* hotel = m_Parts.hotel)
        Tween::CanvasAlpha(hotel->gameObject(), 1, 0.4f).SetDelay(0.55f).SetEase(Ease::OutQuad);
    Tween::DelayedCall(self, 0.95f,
                       [o = Ref<GameObject>(m_Parts.levelTxt ? m_Parts.levelTxt->gameObject() : nullptr)]
                       { Appear(o); });
    Tween::DelayedCall(self, 1.2f, [o = Ref<GameObject>(m_Parts.rewardLbl)] { Appear(o); });
    if (RectTransform* glow = m_Parts.glowParent)
        Tween::Scale(glow->gameObject(), Vec3::one(), 0.25f).SetDelay(1.45f).SetEase(Ease::OutBack);
    if (RectTransform* dice = m_Parts.diceParent)
        Tween::Scale(dice->gameObject(), Vec3::one(), 0.25f).SetDelay(1.7f).SetEase(Ease::OutBack);
    Ref<LevelUpPopup> me(this);
    Tween::DelayedCall(self, kInfoSeconds,
                       [me]
                       {
                           if (LevelUpPopup* p = me.get())
                               p->HideStep();
                       });
}

void LevelUpPopup::HideStep()
{
    m_MaskTween.Cancel();
    m_MoveTween.Cancel();
    Ref<LevelUpPopup> self(this);
    // Starts from where the cover is now, so it leaves without a jump.
    MoveCover(m_Parts.mask ? m_Parts.mask->transform()->localPosition() : Vec3{}, CoverAway(), Ease::InQuad,
              [self]
              {
                  if (LevelUpPopup* p = self.get())
                      p->Dismiss();
              });
}

} // namespace Sudoku
