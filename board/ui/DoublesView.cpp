/*
 * Plays the scene after a double as tweens and delayed calls, nearly all scheduled up front, so
 * the timeline lives in their delays. Show resets the parts and hands over to Animate, which
 * branches into JailScene for a third double; both branches finish in End through a delayed call.
 * Finite tweens and calls collect in m_Steps, which the next Show cancels, while the two endless
 * loops keep handles of their own for End to cancel. Callbacks that run later hold a Ref and test
 * it, since the object may be gone by then.
 */
#include "board/ui/DoublesView.h"

#include "data/Database.h"
#include "data/User.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Zel::Board::Utils
{

using namespace Platform;

namespace
{
void SetActive(GameObject* g, bool on)
{
    if (g)
        g->SetActive(on);
}

void SetScale(GameObject* g, float s)
{
    if (g)
        g->transform()->SetLocalScale({s, s, 1});
}

void SetAlpha(Image* image, float a)
{
    if (!image)
        return;
    Color c = image->color();
    c.a = a;
    image->SetColor(c);
}
} // namespace

// A counter set through SetRollCount wins over the database. Otherwise each link from database to
// user to board data may be null, and a gap anywhere gives 0.
int DoublesView::StoredRolls() const
{
    if (m_RollCount)
        return m_RollCount();
    Sudoku::Database* store = Sudoku::Database::Instance();
    std::shared_ptr<Sudoku::User> player = store ? store->GetUser() : nullptr;
    const Sudoku::User::LandoraBoardData* board = player ? player->landoraBoardData() : nullptr;
    return board ? board->diceRolls() : 0;
}

// The offset takes back rolls already in the stored count, so the label can start low and catch
// up. With 8 stored and an offset of 1 it reads "x7" for add 0 and "x8" for add 1. The store is
// read anew at each call.
void DoublesView::SetAmount(int add)
{
    if (m_Parts.diceAmount)
        m_Parts.diceAmount->SetText("x" + std::to_string(StoredRolls() - m_DiceCountOffset + add));
}

float DoublesView::ViewHeight() const
{
    if (auto* rt = dynamic_cast<RectTransform*>(gameObject()->transform()))
        return rt->rect().height;
    // Used when the root has no RectTransform to measure; JailScene needs some height to push its
    // card down by.
    return 1920;
}

// Starting again while a scene runs replaces the earlier callback without calling it.
void DoublesView::Show(int diceNum, int numDoubles, int diceCountOffset, std::function<void()> callback)
{
    // Steps left from an earlier Show must go first, or its delayed End would close this scene
    // early.
    for (TweenHandle& step : m_Steps)
        Tween::Cancel(step);
    m_Steps.clear();
    m_Callback = std::move(callback);
    m_Running = true;
    gameObject()->SetActive(true);
    SetActive(m_Parts.doublesParent, true);
    const bool jail = numDoubles >= 3;
    SetActive(m_Parts.doublesDiceParent, !jail);
    SetActive(m_Parts.extraDiceAmount ? m_Parts.extraDiceAmount->gameObject() : nullptr, !jail);
    SetActive(m_Parts.jailParent, jail);
    m_DiceCountOffset = diceCountOffset;
    // The extra dice and the canvas group below start hidden because their tweens wait until 1.75
    // s.
    SetScale(m_Parts.extraDiceParent, 0);
    if (m_Parts.doublesDiceParent)
        if (auto* group = m_Parts.doublesDiceParent->GetComponent<CanvasGroup>())
            group->SetAlpha(0);
    SetAmount(0);
    // Slot 0 stands for the second double and slot 1 for the third, so a first double shows
    // neither.
    for (std::size_t i = 0; i < m_Parts.doublesMultipliers.size(); ++i)
        SetActive(m_Parts.doublesMultipliers[i], numDoubles == static_cast<int>(i) + 2);
    // Faces 1 to 6 map to slots 0 to 5; a number outside that range leaves every picture off.
    for (std::size_t i = 0; i < m_Parts.doublesDice.size(); ++i)
        SetActive(m_Parts.doublesDice[i], diceNum == static_cast<int>(i) + 1);
    Animate(jail);
}

void DoublesView::Animate(bool inJail)
{
    GameObject* owner = gameObject();
    auto scaleIn = [&](GameObject* g, float at, Ease ease)
    {
        if (!g)
            return;
        // Set at once, because the delayed tween would otherwise leave the object at its old size
        // until it starts.
        SetScale(g, 0);
        m_Steps.push_back(Tween::Scale(g, {1, 1, 1}, 0.25f).SetDelay(at).SetEase(ease));
    };
    scaleIn(m_Parts.headerParent, 0.25f, Ease::OutBack);
    if (GameObject* strip = m_Parts.subHeaderBackground)
    {
        Transform* t = strip->transform();
        // The rest position is read only on the first run. A later Show can interrupt the slide,
        // and reading it again then would take a halfway point as the rest.
        if (!m_SubHeaderRestKnown)
            m_SubHeaderPos = t->localPosition();
        m_SubHeaderRestKnown = true;
        float h = 0;
        if (auto* rt = dynamic_cast<RectTransform*>(t))
            h = rt->rect().height;
        // Starts one strip height above its rest and slides down; without a RectTransform h stays
        // 0 and the strip does not move.
        t->SetLocalPosition(m_SubHeaderPos + Vec3{0, h, 0});
        m_Steps.push_back(
            Tween::MoveLocal(strip, m_SubHeaderPos, 0.25f).SetDelay(0.75f).SetEase(Ease::OutQuad));
    }
    scaleIn(m_Parts.diceHeader, 1.25f, Ease::OutBack);
    if (inJail)
    {
        JailScene();
        return;
    }
    if (m_Parts.extraDiceParent)
        m_Steps.push_back(
            Tween::Scale(m_Parts.extraDiceParent, {1, 1, 1}, 0.25f).SetDelay(1.75f).SetEase(Ease::OutBounce));
    if (GameObject* rays = m_Parts.raysParent)
    {
        rays->transform()->SetLocalRotationZ(0);
        // Loops without end, so its handle stays out of m_Steps and End stops it.
        m_RaysTween = Tween::RotateZ(rays, -359, 10).SetFrom(0).SetDelay(1.75f).SetLoopClamp(-1);
    }
    if (GameObject* dice = m_Parts.doublesDiceParent)
        m_Steps.push_back(
            Tween::CanvasAlpha(dice, 1, 0.25f).SetFrom(0).SetDelay(1.75f).SetEase(Ease::OutQuad));
    if (Text* label = m_Parts.extraDiceAmount)
    {
        Color white = Color::white();
        // The flight below leaves the label transparent, so full alpha has to be restored for each
        // run.
        label->SetColor(white);
        Transform* t = label->gameObject()->transform();
        m_ExtraLabelPos = t->localPosition();
        const float from = m_ExtraLabelPos.y;
        // The target is the roll count's height in the space of the label's parent, since the
        // tween writes a local position. Without a count holder the label stays at its own height.
        float to = from;
        if (m_Parts.diceAmountParent)
            to = t->parent()
                     ? t->parent()->InverseTransformPoint(m_Parts.diceAmountParent->transform()->position()).y
                     : m_Parts.diceAmountParent->transform()->position().y;
        Ref<Text> ref(label);
        const Vec3 rest = m_ExtraLabelPos;
        m_Steps.push_back(Tween::Value(owner, from, to, 0.25f)
                              .SetDelay(2.25f)
                              .SetEase(Ease::OutQuad)
                              .SetOnUpdate(
                                  [ref, rest, to](float y)
                                  {
                                      Text* l = ref.get();
                                      if (!l)
                                          return;
                                      l->gameObject()->transform()->SetLocalPosition({rest.x, y, rest.z});
                                      Color c = l->color();
                                      // Alpha falls as the label nears its target: with to = 200,
                                      // y = 100 gives 0.5 and y = 200 gives 0. A target of 0 would
                                      // divide by zero, so the label is simply clear then.
                                      c.a = to != 0 ? std::fmax(0.0f, 1 - y / to) : 0;
                                      l->SetColor(c);
                                  })
                              .SetOnComplete(
                                  [ref, rest]
                                  {
                                      // Back to rest once the flight ends at 2.5 s, while the
                                      // label is clear, so the jump is not seen and the next run
                                      // reads the right start.
                                      if (Text* l = ref.get())
                                          l->gameObject()->transform()->SetLocalPosition(rest);
                                  }));
    }
    Ref<DoublesView> self(this);
    m_Steps.push_back(Tween::DelayedCall(owner, kExtraRollAt,
                                         [self]
                                         {
                                             DoublesView* v = self.get();
                                             if (!v)
                                                 return;
                                             // The label landed at 2.5 s; at 2.75 s the count
                                             // rises by one and its holder pulses.
                                             v->SetAmount(1);
                                             if (GameObject* holder = v->m_Parts.diceAmountParent)
                                             {
                                                 v->m_Steps.push_back(
                                                     Tween::Scale(holder, {1.01f, 1.01f, 1}, 0.125f)
                                                         .SetFrom(Vec3{1, 1, 1})
                                                         .SetLoopPingPong(2));
                                             }
                                         }));
    m_Steps.push_back(Tween::DelayedCall(owner, kEndAt,
                                         [self]
                                         {
                                             if (DoublesView* v = self.get())
                                                 v->End();
                                         }));
}

// The card slides in from 0.25 to 0.5 s, rests for a second, and slides out from 1.5 to 2.0 s,
// when End is due.
void DoublesView::JailScene()
{
    GameObject* owner = gameObject();
    SetAlpha(m_Parts.redLight, 0);
    SetAlpha(m_Parts.blueLight, 0);
    const float h = ViewHeight();
    if (GameObject* card = m_Parts.jailPopup)
    {
        m_PopupPos = card->transform()->localPosition();
        // The rest position is saved before this move, as both tweens below are measured from it.
        card->transform()->SetLocalPosition(m_PopupPos - Vec3{0, h, 0});
        m_Steps.push_back(Tween::MoveLocal(card, m_PopupPos, 0.25f).SetDelay(0.25f).SetEase(Ease::OutQuad));
        m_Steps.push_back(
            Tween::MoveLocal(card, m_PopupPos - Vec3{0, h, 0}, 0.5f).SetDelay(1.5f).SetEase(Ease::OutQuad));
    }
    Ref<Image> red(m_Parts.redLight);
    Ref<Image> blue(m_Parts.blueLight);
    m_SirensTween = Tween::Value(owner, 0.5f, 1.0f, 0.25f)
                        .SetDelay(0.5f)
                        .SetLoopPingPong(-1)
                        .SetOnUpdate(
                            [red, blue](float v)
                            {
                                SetAlpha(red.get(), v);
                                // The lights swing against each other: red 0.5 goes with blue 1.0,
                                // and both meet at 0.75. They stay dark until the tween's 0.5 s
                                // delay is over.
                                SetAlpha(blue.get(), 1.5f - v);
                            });
    Ref<DoublesView> self(this);
    m_Steps.push_back(Tween::DelayedCall(owner, kJailEndAt,
                                         [self]
                                         {
                                             if (DoublesView* v = self.get())
                                                 v->End();
                                         }));
}

void DoublesView::End()
{
    // Both loops repeat forever and would keep running behind the hidden view.
    Tween::Cancel(m_SirensTween);
    Tween::Cancel(m_RaysTween);
    // The slide left the card one view height down, and the next JailScene takes the position set
    // here as its rest.
    if (m_Parts.jailPopup)
        m_Parts.jailPopup->transform()->SetLocalPosition({0, 0, 0});
    SetActive(m_Parts.doublesDiceParent, false);
    SetActive(m_Parts.jailParent, false);
    SetActive(m_Parts.doublesParent, false);
    m_Running = false;
    // The callback is moved out and the running flag cleared before the call, so it runs once and
    // may itself call Show with a new callback without that one being wiped.
    std::function<void()> cb = std::move(m_Callback);
    m_Callback = nullptr;
    if (cb)
        cb();
}

} // namespace Zel::Board::Utils
