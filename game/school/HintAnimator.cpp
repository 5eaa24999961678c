/*
 * Plays the visual answers to help requests on the puzzle grid: cell flashes, outlines that grow
 * and then pulse, a traced border with a check mark, a shrinking or growing digit and an icon
 * intro. HintAnimator picks the sequence, and usually a scan runs first, with its end starting the
 * second stage through a callback. Stages are objects held by shared_ptr whose tween closures keep
 * them alive, while components are reached through Ref handles checked at each use. Callbacks are
 * wrapped by CallOnce, because several animations and a timer may share one. The templates for the
 * intro, the reveal digit and the flying icon are built and registered at the end.
 */
#include "game/school/HintAnimator.h"

#include "foundation/M.h"
#include "game/CellView.h"
#include "game/GridFeedback.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Random.h"
#include "platform/ui/UI.h"
#include "shell/kit/Art.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "sudoku/CellData.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Platform;
using Zel::Debugging::M;

namespace Sudoku
{

namespace
{
// Changes only the alpha and keeps the colour. A null graphic is ignored, so tween callbacks can
// pass ref.get() without their own check.
void SetAlpha(Graphic* g, float alpha)
{
    if (!g)
        return;
    Color c = g->color();
    g->SetColor({c.r, c.g, c.b, alpha});
}
} // namespace

// Returns a function that runs fn at most once. Its copies share one slot through the shared_ptr,
// so when a timer and several outlines each hold a copy, the first to fire uses it up for all. An
// empty fn gives a function that does nothing.
std::function<void()> CallOnce(std::function<void()> fn)
{
    auto once = std::make_shared<std::function<void()>>(std::move(fn));
    return [once]
    {
        if (!*once)
            return;
        // The slot is emptied before the call, so a callback that comes back into the same wrapper
        // finds nothing to run. The explicit nullptr is needed because a moved-from std::function
        // is not guaranteed to be empty.
        auto f = std::move(*once);
        *once = nullptr;
        f();
    };
}

// ---- HintStyle ---------------------------------------------------------------

HintStyle HintStyle::Default()
{
    HintStyle style;
    // Fills one slot from a single icon name: the four enabled states and the intro share that
    // picture, and the disabled state is the lock.
    auto slot = [&style](int i, std::string_view icon, Color colour)
    {
        HintSlotStyle& s = style.styles[static_cast<size_t>(i)];
        s.m_NormalState = s.m_PressedState = s.m_SpecialNormalState = s.m_SpecialPressedState =
            Art::IconPath(icon);
        s.m_DisabledState = Art::IconPath("Lock");
        s.m_RaysImage = std::string(Art::Rays);
        s.m_HintIntroIcon = Art::IconPath(icon);
        s.m_HintIntroColor = colour;
    };
    // Slot 0 gets rays but no intro icon. PlayIntro reads icons only from slots 1 to 4.
    style.styles[0].m_RaysImage = std::string(Art::Rays);
    slot(1, "Help", Theme::Palette::Accent);              // focus
    slot(2, "Star", Color::FromBytes(0x3D, 0x7B, 0xD9));  // cheat
    slot(3, "Check", Theme::Palette::Positive);           // validate
    slot(4, "Notes", Color::FromBytes(0xFF, 0xC9, 0x3C)); // automatic notes
    return style;
}

// ---- HintAnimation -----------------------------------------------------------

void HintAnimation::Complete()
{
    // The callback is taken out before it runs, so repeated calls do nothing. CellAnimation
    // depends on this, since it may call Complete on every update.
    auto cb = std::move(m_Callback);
    m_Callback = nullptr;
    if (cb)
        cb();
}

// ---- CellAnimation -----------------------------------------------------------

CellAnimation::CellAnimation(GameObject* target, Type type, float duration, float delay,
                             const AnimationCurve* curve, bool waitAnimationEnd,
                             std::function<void()> callback)
    : m_AnimationCurve(curve ? *curve : HintAnimator::DefaultFlashCurve()), m_Duration(duration),
      m_Delay(delay), m_WaitAnimationEnd(waitAnimationEnd), m_Type(type)
{
    // The target and callback belong to the base class, so they are assigned here and not in the
    // initialiser list.
    m_Target = target;
    m_Callback = std::move(callback);
}

// Runs one flash on the cell's "Flash" image. A call during a running flash is ignored; with the
// target gone, no tween starts and the callback is not run. A cell without a "Flash" image still
// runs its tween, so the timing and the callback hold.
void CellAnimation::Play()
{
    if (m_Playing)
        return;
    GameObject* target = m_Target.get();
    if (!target)
        return;
    m_Playing = true;
    GameObject* flashObject = target->FindChild("Flash");
    Ref<Image> flash(flashObject ? flashObject->GetComponent<Image>() : nullptr);
    // Only the random scan is boosted. The product is capped at 1 in the update, so a boost above
    // 1 widens the time at full alpha and does not exceed it.
    const float boost = m_Type == Type::RANDOM_SCAN ? HintAnimator::kFlashBoost : 1.0f;
    // The closures hold this pointer, so the flash finishes even after HintAnimator has dropped
    // it. The object must therefore be owned by a shared_ptr before Play is called.
    auto self = std::static_pointer_cast<CellAnimation>(shared_from_this());
    m_CurrentTween =
        Tween::Value(target, 0.f, 1.f, m_Duration)
            .SetDelay(std::max(0.0f, m_Delay))
            .SetOnUpdate(
                [self, flash, boost](float v)
                {
                    // Without waiting, the callback goes out on the first update the tween
                    // delivers, and Complete ignores the later ones.
                    if (!self->m_WaitAnimationEnd)
                        self->Complete();
                    SetAlpha(flash.get(), std::min(1.0f, self->m_AnimationCurve.Evaluate(v) * boost));
                })
            .SetOnComplete(
                [self, flash]
                {
                    if (self->m_WaitAnimationEnd)
                        self->Complete();
                    SetAlpha(flash.get(), 0);
                    self->m_Playing = false;
                })
            .id();
}

// ---- OutlineAnimation --------------------------------------------------------

OutlineAnimation::OutlineAnimation(GameObject* target, std::function<void()> callback)
{
    m_Target = target;
    m_Callback = std::move(callback);
    if (target)
        m_LineRenderer = target->GetComponentInChildren<UILineRenderer>(true);
    // The shape and colour are remembered before anything changes them. Play scales from these
    // points and Reset puts them back.
    if (UILineRenderer* line = m_LineRenderer.get())
    {
        m_StartPoints = line->points();
        m_StartColor = line->color();
    }
}

// Grows the outline from its centre to its stored shape, then reports completion and begins the
// pulse. With no line, target or points there is nothing to draw, so it completes at once and
// callers are not left waiting.
void OutlineAnimation::Play()
{
    if (m_Playing)
        return;
    UILineRenderer* line = m_LineRenderer.get();
    GameObject* target = m_Target.get();
    m_Playing = true;
    if (!line || !target || m_StartPoints.empty())
    {
        m_Playing = false;
        Complete();
        return;
    }
    SetAlpha(line, 1);
    // At most six points are scaled. Further points keep their stored place, because each update
    // starts from a copy of m_StartPoints.
    const size_t n = std::min<size_t>(m_StartPoints.size(), 6);
    const Vec2 a = m_StartPoints[0];
    // The centre is the midpoint of points 0 and 2, which are opposite corners when the outline
    // starts as a rectangle. Corners (0,0), (10,0), (10,10) give centre (5,5), and at v = 0.5 the
    // first corner is drawn at (2.5,2.5). With fewer than three points the last one is used.
    const Vec2 b = m_StartPoints[std::min<size_t>(2, m_StartPoints.size() - 1)];
    m_Center = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    for (size_t i = 0; i < n; ++i)
        m_ScaleDirs[i] = {m_StartPoints[i].x - m_Center.x, m_StartPoints[i].y - m_Center.y};
    auto self = std::static_pointer_cast<OutlineAnimation>(shared_from_this());
    m_CurrentTween = Tween::Value(target, 0.f, 1.f, kGrowSeconds)
                         .SetEase(Ease::Spring)
                         .SetOnUpdate(
                             [self, n](float v)
                             {
                                 UILineRenderer* l = self->m_LineRenderer.get();
                                 if (!l)
                                     return;
                                 std::vector<Vec2> points = self->m_StartPoints;
                                 for (size_t i = 0; i < n; ++i)
                                     points[i] = {self->m_Center.x + self->m_ScaleDirs[i].x * v,
                                                  self->m_Center.y + self->m_ScaleDirs[i].y * v};
                                 l->SetPoints(std::move(points));
                             })
                         .SetOnComplete(
                             [self]
                             {
                                 // The callback runs while m_Playing is still true. The flag drops
                                 // before the pulse, so the endless pulse does not block a later
                                 // Play through its guard.
                                 self->Complete();
                                 self->m_Playing = false;
                                 self->StartPulse();
                             })
                         .id();
}

void OutlineAnimation::StartPulse()
{
    // On the outline object: clearing its layer ends the pulse.
    GameObject* target = m_Target.get();
    if (!target)
        return;
    // The pulse holds only a handle to the line, not this object, so an endless loop does not keep
    // the animation alive. Its id replaces that of the finished growth, which lets Stop cancel the
    // pulse too.
    Ref<UILineRenderer> ref = m_LineRenderer;
    m_CurrentTween = Tween::Value(target, 1.f, 0.f, kPulseSeconds)
                         .SetDelay(kPulseDelay)
                         .SetLoopPingPong(-1)
                         .SetOnUpdate([ref](float v) { SetAlpha(ref.get(), v); })
                         .id();
}

// Ends the growth or the pulse, whichever is current, and leaves the line as it was last drawn. It
// does not call Complete itself.
void OutlineAnimation::Stop()
{
    if (m_CurrentTween)
        Tween::Cancel(m_CurrentTween);
    m_CurrentTween = 0;
    m_Playing = false;
}

void OutlineAnimation::Reset()
{
    // The tween is stopped first; otherwise its next update would overwrite the restored points or
    // alpha.
    Stop();
    if (UILineRenderer* line = m_LineRenderer.get())
    {
        line->SetPoints(m_StartPoints);
        line->SetColor(m_StartColor);
    }
}

// ---- ValidationAnimation -----------------------------------------------------

ValidationAnimation::ValidationAnimation(GameObject* target, bool valid, GridValidFeedback* check,
                                         std::function<void()> callback)
    : m_Check(check), m_Valid(valid)
{
    m_Target = target;
    m_Callback = std::move(callback);
}

// Returns the part of a polyline that covers the given fraction of its length. For (0,0), (10,0),
// (10,10) and 0.75, the total is 20 and 15 is to be drawn: the first segment is kept whole, 5
// remain, and the result ends at (10,5). Fewer than two points, or a fraction of 1 or more,
// returns the input unchanged.
std::vector<Vec2> ValidationAnimation::Trace(const std::vector<Vec2>& points, float fraction)
{
    if (points.size() < 2 || fraction >= 1)
        return points;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    // Negative fractions count as 0. The result is then the first point twice, a line of no
    // length.
    float left = std::max(0.0f, fraction) * total;
    std::vector<Vec2> out = {points[0]};
    for (size_t i = 1; i < points.size(); ++i)
    {
        const Vec2 a = points[i - 1], b = points[i];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        if (len >= left)
        {
            // A zero-length segment takes u = 0, which avoids dividing by zero when two
            // neighbouring points coincide.
            const float u = len > 0 ? left / len : 0;
            out.push_back({a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u});
            break;
        }
        out.push_back(b);
        left -= len;
    }
    return out;
}

// Draws the border along its path over kBorderSeconds, then hands over to BorderDone. A missing
// target completes at once; a missing line still lets the tween run, so the callback keeps its
// timing.
void ValidationAnimation::Play()
{
    if (m_Playing)
        return;
    m_Playing = true;
    GameObject* target = m_Target.get();
    if (!target)
    {
        Complete();
        m_Playing = false;
        return;
    }
    m_Border = target->GetComponentInChildren<UILineRenderer>(true);
    if (UILineRenderer* border = m_Border.get())
    {
        // The full path is saved before the line is cut to nothing, because every update traces
        // from m_BorderPoints and not from the line's current points.
        m_BorderPoints = border->points();
        border->SetPoints(Trace(m_BorderPoints, 0));
    }
    auto self = std::static_pointer_cast<ValidationAnimation>(shared_from_this());
    m_CurrentTween = Tween::Value(target, 0.f, 1.f, kBorderSeconds)
                         .SetOnUpdate(
                             [self](float v)
                             {
                                 if (UILineRenderer* b = self->m_Border.get())
                                     b->SetPoints(Trace(self->m_BorderPoints, v));
                             })
                         .SetOnComplete([self] { self->BorderDone(); })
                         .id();
}

// Second stage. A valid result with a check mark pops the mark in and completes when it has grown;
// otherwise the animation completes as soon as the border is drawn.
void ValidationAnimation::BorderDone()
{
    GridValidFeedback* check = m_Check.get();
    if (!m_Valid || !check)
    {
        Complete();
        m_Playing = false;
        return;
    }
    // Scale is set to zero before Show, so the mark does not appear at its earlier size ahead of
    // the growth.
    check->transform()->SetLocalScale({0, 0, 1});
    check->Show(true, kCheckLifetime);
    auto self = std::static_pointer_cast<ValidationAnimation>(shared_from_this());
    m_CurrentTween = Tween::Scale(check->gameObject(), {1, 1, 1}, kCheckSeconds)
                         .SetEase(Ease::Spring)
                         .SetOnComplete(
                             [self]
                             {
                                 self->Complete();
                                 self->m_Playing = false;
                             })
                         .id();
}

// Cancels the current stage, border or check mark, since both store their id in m_CurrentTween.
// The border keeps whatever part was drawn.
void ValidationAnimation::Stop()
{
    if (m_CurrentTween)
        Tween::Cancel(m_CurrentTween);
    m_CurrentTween = 0;
    m_Playing = false;
}

// ---- RevealAnimation ---------------------------------------------------------

RevealAnimation::RevealAnimation(GameObject* target, std::function<void()> callback)
{
    m_Target = target;
    m_Callback = std::move(callback);
}

// Makes the hidden digit visible and runs its font size from the start to the end value, then
// destroys the target object. Without a text it completes at once.
void RevealAnimation::Play()
{
    GameObject* target = m_Target.get();
    m_Playing = true;
    Text* text = target ? target->GetComponentInChildren<Text>(true) : nullptr;
    if (!text)
    {
        Complete();
        Stop();
        return;
    }
    SetAlpha(text, 1);
    Ref<Text> ref(text);
    m_CurrentTween = Tween::Value(target, static_cast<float>(m_StartFontSize),
                                  static_cast<float>(m_EndFontSize), m_Duration)
                         .SetEase(Ease::InExpo)
                         .SetOnUpdate(
                             [ref](float v)
                             {
                                 // Font sizes are whole numbers, so the tween's value is rounded
                                 // to the nearest: 41.6 becomes 42.
                                 if (Text* t = ref.get())
                                     t->SetFontSize(static_cast<int>(std::lround(v)));
                             })
                         .SetOnComplete(
                             [self = shared_from_this()]
                             {
                                 // The callback runs while the digit still exists; only then is
                                 // the object destroyed. The id is cleared before Stop, so Stop
                                 // does not cancel the tween whose completion is running.
                                 auto* r = static_cast<RevealAnimation*>(self.get());
                                 r->Complete();
                                 if (GameObject* g = r->m_Target.get())
                                     Platform::Destroy(g);
                                 r->m_CurrentTween = 0;
                                 r->Stop();
                             })
                         .id();
}

void RevealAnimation::Stop()
{
    if (m_CurrentTween)
        Tween::Cancel(m_CurrentTween);
    m_CurrentTween = 0;
    m_Playing = false;
}

// ---- HintIntro ---------------------------------------------------------------

void HintIntro::Play(const std::string& icon, Color colour, std::function<void()> callback)
{
    // The callback is kept until Finish, after the entry, the pause and the exit have run. Enter,
    // Exit and Finish call each other through tween completions, and the intro object destroys
    // itself at the end.
    m_Callback = std::move(callback);
    if (m_HintTexture)
    {
        m_HintTexture->SetSpriteByPath(icon);
        // An empty path means no icon: the native size is not applied and the icon object is
        // hidden, while rays and glow still show.
        if (!icon.empty())
            m_HintTexture->SetNativeSize();
        m_HintTexture->gameObject()->SetActive(!icon.empty());
    }
    if (m_GlowTexture)
        m_GlowTexture->SetColor(colour);
    m_CurrentTime = 0;
    Enter();
    m_Playing = true;
}

void HintIntro::Enter()
{
    // Starts from nothing in x and y; z stays 1 throughout. The handle captured below means a
    // destroyed intro simply ends the chain.
    transform()->SetLocalScale({0, 0, 1});
    Ref<HintIntro> self(this);
    m_Animation = Tween::Scale(gameObject(), {1, 1, 1}, m_EntryDuration)
                      .SetEase(m_EntryAnimationCurve)
                      .SetOnComplete(
                          [self]
                          {
                              if (HintIntro* i = self.get())
                                  i->Exit();
                          })
                      .id();
}

void HintIntro::Exit()
{
    // SetDelay holds the intro at full size for m_DelayDuration before it shrinks.
    Ref<HintIntro> self(this);
    m_Animation = Tween::Scale(gameObject(), {0, 0, 1}, m_ExitDuration)
                      .SetDelay(m_DelayDuration)
                      .SetEase(m_ExitAnimationCurve)
                      .SetOnComplete(
                          [self]
                          {
                              if (HintIntro* i = self.get())
                                  i->Finish();
                          })
                      .id();
}

void HintIntro::Finish()
{
    // The playing flag and the stored callback are cleared before the call, so the callback sees
    // an intro that has ended. The object is destroyed after it returns.
    m_Playing = false;
    auto cb = std::move(m_Callback);
    m_Callback = nullptr;
    if (cb)
        cb();
    Platform::Destroy(gameObject());
}

void HintIntro::FixedUpdate()
{
    if (!m_Playing)
        return;
    // The value passed is the one from before this step's increase, so the first step passes 0.
    // With a speed of 50 and a step of 0.02 s the calls receive 0, 1, 2 and so on.
    if (m_Rays)
        m_Rays->transform()->Rotate(m_CurrentTime);
    m_CurrentTime += static_cast<float>(Time::fixedDeltaTime()) * m_RotationSpeed;
}

// ---- SaveMeAnimation ---------------------------------------------------------

Vec3 SaveMeAnimation::PathPoint(const std::array<Vec3, 4>& p, float t)
{
    // Evaluates a cubic Bezier curve. From t = 1 on, the end point is returned exactly, without
    // rounding error. With points (0,0), (0,80), (0,80), (100,80) and t = 0.5 the weights are
    // 0.125, 0.375, 0.375 and 0.125, giving (12.5,70).
    if (t >= 1)
        return p[3];
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
            a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z};
}

void SaveMeAnimation::Go(const std::string& icon, Vec3 origin, Vec3 destination,
                         std::function<void()> completion)
{
    // The child name must match the one given in BuildSaveMe. Without it the object still moves
    // and completes, with no picture to set or fade.
    GameObject* iconObject = gameObject()->FindChild("Icon");
    Ref<Image> image(iconObject ? iconObject->GetComponent<Image>() : nullptr);
    if (Image* i = image.get())
        i->SetSpriteByPath(icon);
    transform()->SetLocalPosition(origin);
    // Both inner control points lie at the origin's x and the destination's y, so the path leaves
    // vertically and arrives horizontally. Positions are local, and z ends at 0 whatever the
    // destination's z is.
    m_Points = {origin, Vec3{origin.x, destination.y, 0}, Vec3{origin.x, destination.y, 0},
                Vec3{destination.x, destination.y, 0}};
    Ref<SaveMeAnimation> self(this);
    // The completion is held by a shared_ptr so that it passes through both nested tweens without
    // being copied.
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    m_Transition = Tween::Value(gameObject(), 0.f, 1.f, kMoveSeconds)
                       .SetEase(Ease::InQuad)
                       .SetOnUpdate(
                           [self](float t)
                           {
                               if (SaveMeAnimation* s = self.get())
                                   s->transform()->SetLocalPosition(PathPoint(s->m_Points, t));
                           })
                       .SetOnComplete(
                           [self, image, done]
                           {
                               // If the component is gone by the end of the move, the fade does
                               // not start and the completion is not called.
                               SaveMeAnimation* s = self.get();
                               if (!s)
                                   return;
                               Tween::Cancel(s->m_Transition);
                               s->m_Transition = 0;
                               Tween::Value(s->gameObject(), 0.f, 1.f, kFadeSeconds)
                                   .SetEase(Ease::InQuad)
                                   .SetOnUpdate(
                                       [self, image](float u)
                                       {
                                           // During the fade the icon grows from 1 to 6 times its
                                           // size while its alpha falls from 1 to 0; halfway it is
                                           // at 3.5 times and half alpha.
                                           if (SaveMeAnimation* m = self.get())
                                               m->transform()->SetLocalScale({1 + 5 * u, 1 + 5 * u, 1});
                                           SetAlpha(image.get(), 1 - u);
                                       })
                                   .SetOnComplete(
                                       [self, done]
                                       {
                                           // The completion is called before the object is
                                           // destroyed, and an empty one is skipped.
                                           if (*done)
                                               (*done)();
                                           if (SaveMeAnimation* m = self.get())
                                               Platform::Destroy(m->gameObject());
                                       });
                           })
                       .id();
}

// ---- HintAnimator ------------------------------------------------------------

void HintAnimator::Awake()
{
    s_Instance = this;
}

void HintAnimator::SetGrid(GridView* grid)
{
    m_Grid = grid;
}

GridView* HintAnimator::Grid() const
{
    // A grid set by SetGrid wins while it lives; after that the current screen's grid is used. The
    // result is null when there is no screen, so callers must check it.
    if (GridView* grid = m_Grid.get())
        return grid;
    IInGameScreen* screen = IInGameScreen::Current();
    return screen ? screen->GetGridView() : nullptr;
}

GridValidFeedback* HintAnimator::CheckMark() const
{
    // Same order as Grid: the mark set explicitly first, then the current screen's.
    if (GridValidFeedback* check = m_GridValidFeedback.get())
        return check;
    IInGameScreen* screen = IInGameScreen::Current();
    return screen ? screen->GetGridValidFeedback() : nullptr;
}

void HintAnimator::SetGridValidFeedback(GridValidFeedback* check)
{
    m_GridValidFeedback = check;
}

void HintAnimator::OnDestroy()
{
    // Clears the shared instance only if it is still this one, so destroying an old animator does
    // not unregister a newer one that has already woken.
    if (s_Instance.get() == this)
        s_Instance = nullptr;
}

AnimationCurve HintAnimator::DefaultFlashCurve()
{
    // A quick rise to full in the first fifth, a slower fall to nothing.
    return AnimationCurve(
        {Keyframe(0, 0, 5, 5), Keyframe(0.2f, 1, 5, -1.25f), Keyframe(1, 0, -1.25f, -1.25f)});
}

// Start time of a cell in the row by row sweep. Each row takes a ninth of the scan, each column a
// ninth of that, and the whole is moved three columns earlier. With a scan of 0.9 s, row 1 column
// 3 starts at 0.1 s and row 0 column 0 at about -0.03 s, which CellAnimation::Play raises to 0.
float HintAnimator::GridScanDelay(int row, int column) const
{
    const float d = m_ScanDuration / 9.0f;
    return d * static_cast<float>(row) + (d / 9.0f) * static_cast<float>(column) - 3.0f * (d / 9.0f);
}

bool HintAnimator::scanning() const
{
    return std::any_of(m_CellAnimations.begin(), m_CellAnimations.end(),
                       [](const auto& a) { return a && a->isPlaying(); });
}

// Drops the references without cancelling tweens: stages already running hold themselves and play
// to their end, callbacks included. Emptying the cell slots makes scanning() false, so the next
// PlayGridScan is accepted. The reveal and the focus timer are left alone.
void HintAnimator::ResetAnimations()
{
    m_HintIntro = nullptr;
    m_OutlineAnimations.clear();
    m_CellAnimations = {};
    m_ValidationAnimation.reset();
}

void HintAnimator::CancelFocusTimer()
{
    if (m_FocusTimer)
        Tween::Cancel(m_FocusTimer);
    m_FocusTimer = 0;
}

std::vector<CellView*> HintAnimator::GetEmptyCellList() const
{
    std::vector<CellView*> out;
    GridView* grid = Grid();
    GameObject* layer = grid ? grid->cellsLayer() : nullptr;
    if (!layer)
        return out;
    for (GameObject* child : GridView::LiveChildren(layer))
        if (CellView* cell = child->GetComponent<CellView>(); cell && cell->number() == 0)
            out.push_back(cell);
    return out;
}

// Starts the answer to a help request and returns false, without calling cb, while a validation is
// running. Without grid it plays the full sweep. With grid it plays a random scan, followed by the
// hint outlines when valid or by a traced issue border when not.
bool HintAnimator::PlayFocusAnimation(bool valid, bool grid, std::function<void()> cb)
{
    if (validating())
        return false;
    ResetAnimations();
    // Shared by the animation and the timer below, so cb runs once, at whichever ends first.
    auto once = CallOnce(std::move(cb));
    GridView* view = Grid();
    if (!grid)
        PlayValidateAnimation(valid, once);
    else if (valid)
    {
        // The outlines are collected at the request, so ones added while the scan runs are not
        // played.
        std::vector<GameObject*> outlines =
            view ? GridView::LiveChildren(view->hintsLayer()) : std::vector<GameObject*>{};
        Ref<HintAnimator> self(this);
        PlayGridScan(
            [self, outlines, once]
            {
                if (HintAnimator* a = self.get())
                    a->PlayOutlineAnimations(outlines, once);
            },
            true);
    }
    else
    {
        GameObject* layer = view ? view->actionIssuesLayer() : nullptr;
        Ref<GameObject> outline(layer ? layer->FindChild(GridView::kValidationOutlineTemplate) : nullptr);
        Ref<HintAnimator> self(this);
        PlayGridScan(
            [self, outline, once]
            {
                HintAnimator* a = self.get();
                if (!a)
                    return;
                // Built with valid false, so BorderDone completes right after the border and shows
                // no check mark.
                a->m_ValidationAnimation =
                    std::make_shared<ValidationAnimation>(outline.get(), false, a->CheckMark(), once);
                a->m_ValidationAnimation->Play();
            },
            true);
    }
    // The help's answer: kFocusSeconds after the request, on the animator.
    CancelFocusTimer();
    // The timer bounds the wait: the request is answered after kFocusSeconds even if no outline
    // existed to report completion.
    Ref<HintAnimator> self(this);
    m_FocusTimer = Tween::DelayedCall(gameObject(), kFocusSeconds,
                                      [self, once]
                                      {
                                          // The id is cleared before the callback. A callback that
                                          // requests focus again stores a new id, and clearing
                                          // afterwards would lose it.
                                          if (HintAnimator* a = self.get())
                                              a->m_FocusTimer = 0;
                                          once();
                                      })
                       .id();
    return true;
}

bool HintAnimator::PlayValidateAnimation(bool valid, std::function<void()> cb)
{
    if (validating())
        return false;
    ResetAnimations();
    GridView* view = Grid();
    // Valid grids show the outlines of the hints layer, others those of the validation issues
    // layer. They are collected before the sweep and played when it reports back.
    GameObject* layer = view ? (valid ? view->hintsLayer() : view->validationIssuesLayer()) : nullptr;
    std::vector<GameObject*> outlines = GridView::LiveChildren(layer);
    Ref<HintAnimator> self(this);
    auto once = CallOnce(std::move(cb));
    return PlayGridScan(
        [self, outlines, once]
        {
            if (HintAnimator* a = self.get())
                a->PlayOutlineAnimations(outlines, once);
        },
        false);
}

// Flashes either random empty cells or the whole grid, with the last cell of the plan carrying the
// callback. Returns false, without calling cb, if a scan is still running.
bool HintAnimator::PlayGridScan(std::function<void()> cb, bool random)
{
    if (scanning())
        return false;
    m_CellAnimations = {};
    auto once = CallOnce(std::move(cb));
    std::vector<std::pair<int, CellView*>> plan; // (slot, cell)
    if (random)
    {
        std::vector<CellView*> pool = GetEmptyCellList();
        for (int k = 0; k < m_NumRandomScanCells && !pool.empty(); ++k)
        {
            // Uses the pool's size as the upper bound, which must be exclusive for the index to be
            // valid. The chosen cell is then erased from the pool, so no cell flashes twice; the
            // loop ends early when fewer empty cells than asked for exist.
            const int pick = Uniform::Range(0, static_cast<int>(pool.size()));
            CellView* cell = pool[static_cast<size_t>(pick)];
            pool.erase(pool.begin() + pick);
            // Random cells are stored by grid position, for example row 2, column 5 in slot 23.
            // The sweep below uses the child index instead.
            plan.push_back({cell->row() * 9 + cell->column(), cell});
        }
    }
    else if (GridView* view = Grid(); view && view->cellsLayer())
    {
        const auto& children = view->cellsLayer()->children();
        for (size_t i = 0; i < children.size() && i < 81; ++i)
            if (CellView* cell = children[i]->GetComponent<CellView>();
                cell && !children[i]->IsDestroyRequested())
                plan.push_back({static_cast<int>(i), cell});
    }
    if (plan.empty())
    {
        // With no cell to flash, the callback still arrives after the usual scan time, so the next
        // stage starts as if the scan had run.
        Tween::DelayedCall(gameObject(), m_ScanDuration, once);
        return true;
    }
    for (size_t k = 0; k < plan.size(); ++k)
    {
        const auto [slot, cell] = plan[k];
        const bool carrier = k + 1 == plan.size();
        std::shared_ptr<CellAnimation> flash;
        // Each random flash starts half a fade after the one before, and the callback waits for
        // the last to end. With a fade of 0.4 s and three cells they start at 0, 0.2 and 0.4 s,
        // and the callback runs at 0.8 s. In the sweep it runs as the last cell's flash begins.
        if (random)
            flash = std::make_shared<CellAnimation>(
                cell->gameObject(), CellAnimation::Type::RANDOM_SCAN, m_FlashFadeDuration,
                m_FlashFadeDuration * 0.5f * static_cast<float>(k), &m_CellFlashAnimationCurve, true,
                carrier ? once : std::function<void()>());
        else
            flash = std::make_shared<CellAnimation>(
                cell->gameObject(), CellAnimation::Type::GRID_SCAN, kGridFlashSeconds,
                GridScanDelay(cell->row(), cell->column()), &m_CellFlashAnimationCurve, false,
                carrier ? once : std::function<void()>());
        m_CellAnimations[static_cast<size_t>(slot)] = flash;
        flash->Play();
    }
    return true;
}

// Starts all outlines together; the first to finish growing fires the shared callback. An empty
// list returns true but has nothing to call cb. Returns false while an earlier set is still
// growing.
bool HintAnimator::PlayOutlineAnimations(const std::vector<GameObject*>& outlines, std::function<void()> cb)
{
    if (std::any_of(m_OutlineAnimations.begin(), m_OutlineAnimations.end(),
                    [](const auto& a) { return a && a->isPlaying(); }))
        return false;
    auto once = CallOnce(std::move(cb));
    m_OutlineAnimations.assign(outlines.size(), nullptr);
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        // Entries already destroyed stay empty.
        GameObject* outline = outlines[i];
        if (!outline || outline->IsDestroyRequested())
            continue;
        m_OutlineAnimations[i] = std::make_shared<OutlineAnimation>(outline, once);
        m_OutlineAnimations[i]->Play();
    }
    return true;
}

bool HintAnimator::PlayRevealAnimation(CellView* cell, std::function<void()> cb)
{
    // Refused, without calling cb, when there is no cell or grid or another reveal is under way.
    GridView* view = Grid();
    if (!cell || !view || revealing())
        return false;
    // Also ensures that the scan below is accepted. A refused scan would never run the callback
    // that clears m_RevealPending.
    ResetAnimations();
    // The digit shown is the cell's solution, not its present number; 0 stands in when the cell
    // has no data.
    const int digit = cell->cellData() ? cell->cellData()->solution() : 0;
    GameObject* reveal = Engine::Current().Instantiate(m_RevealTemplate, view->gameObject());
    if (!reveal)
    {
        M::LogWarningF(kLogChannel, "no reveal template \"{0}\"", m_RevealTemplate);
        return false;
    }
    // Over the cell's centre.
    if (auto* rt = dynamic_cast<RectTransform*>(cell->transform()))
    {
        // Corners 0 and 2 are opposite, so their midpoint is the centre: (0,0) and (40,40) give
        // (20,20).
        const auto corners = rt->GetWorldCorners();
        reveal->transform()->SetPosition(
            {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, corners[0].z});
    }
    if (Text* text = reveal->GetComponentInChildren<Text>(true))
    {
        text->SetText(std::to_string(digit));
        // The digit exists from now on but stays invisible during the scan; RevealAnimation::Play
        // sets its alpha to 1.
        SetAlpha(text, 0);
    }
    // The reveal plays once the scan ends; a second reveal meanwhile is refused.
    m_RevealPending = true;
    Ref<HintAnimator> self(this);
    Ref<GameObject> target(reveal);
    auto once = CallOnce(std::move(cb));
    PlayGridScan(
        [self, target, once]
        {
            HintAnimator* a = self.get();
            if (!a)
                return;
            a->m_RevealPending = false;
            a->m_RevealAnimation = std::make_shared<RevealAnimation>(target.get(), once);
            a->m_RevealAnimation->Play();
        },
        true);
    return true;
}

bool HintAnimator::PlayIntro(int slot, std::function<void()> cb)
{
    // Only one intro at a time: a request during a running one returns false and its callback is
    // not called.
    if (HintIntro* current = m_HintIntro.get(); current && current->playing())
        return false;
    std::string icon;
    Color colour = Color::white();
    // Slots outside 1 to 4 play with no icon and a white glow. Slot 0 also logs a warning, but the
    // intro still runs.
    if (slot >= 1 && slot <= 4)
    {
        icon = m_HintStyle.styles[static_cast<size_t>(slot)].m_HintIntroIcon;
        colour = m_HintStyle.styles[static_cast<size_t>(slot)].m_HintIntroColor;
    }
    else if (slot == 0)
        M::LogWarning(kLogChannel, "Invalid hint type!");
    GameObject* object = Engine::Current().Instantiate(m_IntroTemplate, gameObject());
    HintIntro* intro = object ? object->GetComponent<HintIntro>() : nullptr;
    if (!intro)
    {
        // An instance without the HintIntro component is destroyed here, so a wrong template
        // leaves nothing behind.
        M::LogWarningF(kLogChannel, "no intro template \"{0}\"", m_IntroTemplate);
        if (object)
            Platform::Destroy(object);
        return false;
    }
    intro->Play(icon, colour, CallOnce(std::move(cb)));
    m_HintIntro = intro;
    return true;
}

// ---- templates ---------------------------------------------------------------

namespace HintTemplates
{
namespace
{
void BuildIntro(GameObject& root)
{
    Kit::Node node = Kit::Node::Of(root);
    node.rect()->SetSizeDelta({520, 520});
    auto* intro = root.AddComponent<HintIntro>();
    Kit::Node rays = node.Child("Rays");
    rays.Fill().Sprite(std::string(Art::Rays)).PreserveAspect();
    Kit::Node glow = node.Child("Glow");
    glow.Place(Kit::Place::Centre, {420, 420}).Sprite(std::string(Art::Shine)).PreserveAspect();
    Kit::Node icon = node.Child("Icon");
    icon.Place(Kit::Place::Centre, {220, 220}).PreserveAspect();
    // The three pictures take no raycasts, so the intro does not catch touches. GetOrAdd matters
    // for the icon, which is given no sprite here and gets one in HintIntro::Play.
    for (Kit::Node* n : {&rays, &glow, &icon})
        n->GetOrAdd<Image>()->SetRaycastTarget(false);
    intro->m_Rays = rays.object();
    intro->m_GlowTexture = glow.image();
    intro->m_HintTexture = icon.GetOrAdd<Image>();
    // The entry overshoots: scale reaches 1.12 at 70% of the time and settles at 1.
    intro->m_EntryAnimationCurve =
        AnimationCurve({Keyframe(0, 0, 0, 0), Keyframe(0.7f, 1.12f), Keyframe(1, 1)});
    intro->m_ExitAnimationCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
}

void BuildReveal(GameObject& root)
{
    Kit::Node node = Kit::Node::Of(root);
    // The root has no size and the label is centred on it, so placing the root at a cell's centre
    // centres the digit there.
    node.rect()->SetSizeDelta({0, 0});
    Kit::Node label = node.Child("Digit");
    label.Place(Kit::Place::Centre, {400, 400}).Literal("", Theme::Type::GridDigit);
    label.label()->SetColor(Theme::Palette::AccentDark);
    label.label()->SetRaycastTarget(false);
}

void BuildSaveMe(GameObject& root)
{
    Kit::Node node = Kit::Node::Of(root);
    node.rect()->SetSizeDelta({120, 120});
    root.AddComponent<SaveMeAnimation>();
    Kit::Node icon = node.Child("Icon");
    icon.Fill().Icon("Star");
    icon.image()->SetRaycastTarget(false);
}
} // namespace

void Register(Engine& engine)
{
    // Each template is registered with its builder and, for some, named sample looks. The intro's
    // looks set icon and glow directly from slots 1 and 3 of the default style, without Play, so
    // no tween starts and the object does not destroy itself.
    Kit::RegisterTemplate(engine,
                          {HintIntro::kTemplate,
                           Kit::TemplateKind::Widget,
                           {600, 600},
                           {{"focus",
                             [](GameObject& g)
                             {
                                 const HintStyle style = HintStyle::Default();
                                 const auto& s = style.styles[1];
                                 if (auto* intro = g.GetComponent<HintIntro>())
                                 {
                                     intro->m_HintTexture->SetSpriteByPath(s.m_HintIntroIcon);
                                     intro->m_GlowTexture->SetColor(s.m_HintIntroColor);
                                 }
                             }},
                            {"validate",
                             [](GameObject& g)
                             {
                                 const HintStyle style = HintStyle::Default();
                                 const auto& s = style.styles[3];
                                 if (auto* intro = g.GetComponent<HintIntro>())
                                 {
                                     intro->m_HintTexture->SetSpriteByPath(s.m_HintIntroIcon);
                                     intro->m_GlowTexture->SetColor(s.m_HintIntroColor);
                                 }
                             }}}},
                          BuildIntro);
    Kit::RegisterTemplate(engine,
                          {HintAnimator::kRevealTemplate,
                           Kit::TemplateKind::Widget,
                           {400, 400},
                           {{"digit",
                             [](GameObject& g)
                             {
                                 // The builder leaves the label empty, so this look needs a sample
                                 // digit to show anything.
                                 if (Text* t = g.GetComponentInChildren<Text>(true))
                                     t->SetText("7");
                             }}}},
                          BuildReveal);
    Kit::RegisterTemplate(engine, {SaveMeAnimation::kTemplate, Kit::TemplateKind::Widget, {200, 200}},
                          BuildSaveMe);
}
} // namespace HintTemplates

} // namespace Sudoku
