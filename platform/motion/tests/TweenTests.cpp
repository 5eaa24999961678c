#include "platform/motion/Tween.h"

#include "MotionTestKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;
using MotionTest::Graphic;
using MotionTest::Group;

namespace
{
struct TweenTest : ::testing::Test
{
    Engine engine;
    GameObject* obj = GameObject::Create("Obj");

    void Frames(int n, double dt = 0.25)
    {
        for (int i = 0; i < n; ++i)
            engine.Tick(dt);
    }
};
} // namespace

TEST_F(TweenTest, ValueTweenReachesItsEndOnTimeAndCompletesOnce)
{
    std::vector<float> seen;
    int completed = 0;
    TweenHandle h = Tween::Value(obj, 0.f, 10.f, 1.f)
                        .SetOnUpdate([&](float v) { seen.push_back(v); })
                        .SetOnComplete([&] { ++completed; });
    EXPECT_TRUE(h.IsTweening());
    Frames(3);
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.f, 7.5f}));
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(seen.back(), 10.f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsTweening());
    Frames(2);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TweenStartedInAFrameFirstMovesInTheNext)
{
    // Started between frames 1 and 2 at time 0.25: it ends in the first frame
    // at or after 0.25 + 0.5 = 0.75, whatever the frame lengths.
    Frames(1);
    bool done = false;
    Tween::Value(obj, 0.f, 1.f, 0.5f).SetOnComplete([&] { done = true; });
    engine.Tick(0.3);
    engine.Tick(0.1);
    EXPECT_FALSE(done); // 0.65
    engine.Tick(0.1);
    EXPECT_TRUE(done); // 0.75
}

namespace
{
// Starts a tween from its Update in its first frame, as screens do.
struct Starter : Component
{
    double startedAt = -1, endedAt = -1;
    void Update() override
    {
        if (startedAt >= 0)
            return;
        startedAt = Time::time();
        Tween::Value(gameObject(), 0.f, 1.f, 0.5f).SetOnComplete([this] { endedAt = Time::time(); });
    }
};
} // namespace

TEST_F(TweenTest, TweenStartedFromUpdateLastsItsDurationFromThen)
{
    auto* s = obj->AddComponent<Starter>();
    Frames(4);
    EXPECT_EQ(s->startedAt, 0.25);
    EXPECT_EQ(s->endedAt, 0.75);
}

TEST_F(TweenTest, EasingShapesTheValue)
{
    float v = -1;
    Tween::Value(obj, 0.f, 100.f, 1.f).SetEase(Ease::OutQuad).SetOnUpdate([&](float x) { v = x; });
    Frames(2);
    EXPECT_FLOAT_EQ(v, 75.f);
    Tween::Value(obj, 0.f, 100.f, 1.f)
        .SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1))
        .SetOnUpdate([&](float x) { v = x; });
    Frames(1);
    EXPECT_FLOAT_EQ(v, 15.625f);
}

TEST_F(TweenTest, DelayThenStartValueIsReadWhenTheTweenStarts)
{
    obj->transform()->SetLocalPosition({0, 0, 0});
    bool started = false;
    Tween::MoveLocal(obj, {10, 0, 0}, 1.f).SetDelay(0.5f).SetOnStart([&] { started = true; });
    Frames(1);
    // Moved by someone else during the delay: the tween starts from there.
    obj->transform()->SetLocalPosition({-10, 0, 0});
    Frames(1);
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().x, -10.f);
    Frames(2);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().x, 0.f);
    Frames(2);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().x, 10.f);
    EXPECT_FALSE(Tween::IsTweening(obj));
}

TEST_F(TweenTest, LeftoverDelayCarriesIntoTheTween)
{
    float v = -1;
    Tween::Value(obj, 0.f, 1.f, 1.f).SetDelay(0.1f).SetOnUpdate([&](float x) { v = x; });
    Frames(1);
    EXPECT_FLOAT_EQ(v, 0.15f);
}

TEST_F(TweenTest, PingPongLegsCountEachWayAndEndAtTheStart)
{
    // Two legs of 0.125 s: up to 200 and back down, as a token hop.
    obj->transform()->SetLocalPosition({0, 0, 0});
    int completed = 0;
    Tween::MoveLocalY(obj, 200.f, 0.125f).SetLoopPingPong(2).SetOnComplete([&] { ++completed; });
    engine.Tick(0.0625);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, 100.f);
    engine.Tick(0.0625);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, 200.f);
    engine.Tick(0.0625);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, 100.f);
    EXPECT_EQ(completed, 0);
    engine.Tick(0.0625);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, 0.f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::IsTweening(obj));
}

TEST_F(TweenTest, ClampLoopRestartsAndEndlessLoopsNeverComplete)
{
    int repeats = 0;
    float v = -1;
    Tween::Value(obj, 0.f, 1.f, 0.5f)
        .SetLoopClamp(3)
        .SetOnUpdate([&](float x) { v = x; })
        .SetOnCompleteOnRepeat()
        .SetOnComplete([&] { ++repeats; });
    Frames(3); // 0.75: second leg, halfway
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_EQ(repeats, 1);
    Frames(3); // 1.5: three legs done
    EXPECT_FLOAT_EQ(v, 1.f);
    EXPECT_EQ(repeats, 3);

    // Endless rotation, 4 s per turn: after 5 s a quarter of the second turn.
    bool completed = false;
    TweenHandle spin =
        Tween::RotateZ(obj, -360.f, 4.f).SetFrom(0.f).SetLoopClamp().SetOnComplete([&] { completed = true; });
    Frames(20);
    EXPECT_NEAR(obj->transform()->localRotationZ(), -90.f, 1e-3);
    EXPECT_TRUE(spin.IsTweening());
    EXPECT_FALSE(completed);

    // Endless ping-pong of 0.5 s: at 1.25 s it is halfway up its third leg.
    float p = -1;
    Tween::Value(obj, 0.f, 1.f, 0.5f).SetLoopPingPong().SetOnUpdate([&](float x) { p = x; });
    Frames(5);
    EXPECT_FLOAT_EQ(p, 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(p, 1.f);
    Frames(1);
    EXPECT_FLOAT_EQ(p, 0.5f);
}

TEST_F(TweenTest, CancelById)
{
    int completed = 0, updates = 0;
    int id = Tween::Value(obj, 0.f, 1.f, 1.f)
                 .SetOnUpdate([&](float) { ++updates; })
                 .SetOnComplete([&] { ++completed; })
                 .id();
    EXPECT_GT(id, 0);
    Frames(1);
    Tween::Cancel(id);
    EXPECT_FALSE(Tween::IsTweening(id));
    Frames(4);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completed, 0);
    Tween::Cancel(id); // ended: ignored
    Tween::Cancel(0);
    Tween::Cancel(987654);

    int id2 = Tween::Value(obj, 0.f, 1.f, 1.f).SetOnComplete([&] { ++completed; }).id();
    EXPECT_NE(id2, id);
    Tween::Cancel(id2, true);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CallbacksMayCancelAndStartTweens)
{
    // A tween cancelling itself from its update, and a completion chaining the
    // next tween, as popup sequences do.
    int selfUpdates = 0;
    int selfId = 0;
    selfId = Tween::Value(obj, 0.f, 1.f, 1.f)
                 .SetOnUpdate(
                     [&](float)
                     {
                         ++selfUpdates;
                         Tween::Cancel(selfId);
                     })
                 .id();
    std::vector<double> ends;
    Tween::Value(obj, 0.f, 1.f, 0.5f)
        .SetOnComplete(
            [&]
            {
                ends.push_back(Time::time());
                Tween::Value(obj, 0.f, 1.f, 0.5f).SetOnComplete([&] { ends.push_back(Time::time()); });
            });
    Frames(6);
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_EQ(ends, (std::vector<double>{0.5, 1.0}));
}

TEST_F(TweenTest, CancelEverythingOnAnObject)
{
    GameObject* other = GameObject::Create("Other");
    int otherUpdates = 0;
    Tween::Scale(obj, {2, 2, 2}, 1.f);
    Tween::Alpha(obj, 0.f, 1.f);
    Tween::Value(other, 0.f, 1.f, 1.f).SetOnUpdate([&](float) { ++otherUpdates; });
    EXPECT_TRUE(Tween::IsTweening(obj));
    Tween::Cancel(obj);
    EXPECT_FALSE(Tween::IsTweening(obj));
    EXPECT_TRUE(Tween::IsTweening(other));
    Frames(1);
    EXPECT_EQ(obj->transform()->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(otherUpdates, 1);
}

TEST_F(TweenTest, DestroyedObjectStopsItsTweensWithoutCallbacks)
{
    int updates = 0, completed = 0, calls = 0;
    Tween::Value(obj, 0.f, 1.f, 1.f)
        .SetOnUpdate([&](float) { ++updates; })
        .SetOnComplete([&] { ++completed; });
    Tween::DelayedCall(obj, 0.5f, [&] { ++calls; });
    int freeCalls = 0;
    Tween::DelayedCall(0.5f, [&] { ++freeCalls; });
    Frames(1);
    EXPECT_EQ(updates, 1);
    Destroy(obj); // takes effect at the end of the frame
    Frames(1);
    EXPECT_EQ(updates, 1); // destruction requested: no call back into it
    Frames(4);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(freeCalls, 1); // object-free calls are unaffected
    EXPECT_EQ(Tween::count(), 0);
    // Cancelling with completion does not reach a destroyed object either.
    GameObject* g = GameObject::Create("G");
    int id = Tween::Value(g, 0.f, 1.f, 1.f).SetOnComplete([&] { ++completed; }).id();
    engine.DestroyImmediate(g);
    Tween::Cancel(id, true);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, PauseHoldsAndResumeGoesOn)
{
    float v = -1;
    TweenHandle h = Tween::Value(obj, 0.f, 1.f, 1.f).SetOnUpdate([&](float x) { v = x; });
    Frames(1);
    h.Pause();
    EXPECT_TRUE(h.IsPaused());
    Frames(2);
    EXPECT_FLOAT_EQ(v, 0.25f);
    Tween::Resume(h.id());
    Frames(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Tween::Pause(obj);
    Frames(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Tween::ResumeAll();
    Frames(2);
    EXPECT_FLOAT_EQ(v, 1.f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale)
{
    float scaled = -1, unscaled = -1;
    Tween::Value(obj, 0.f, 1.f, 1.f).SetOnUpdate([&](float x) { scaled = x; });
    Tween::Value(obj, 0.f, 1.f, 1.f).SetIgnoreTimeScale().SetOnUpdate([&](float x) { unscaled = x; });
    engine.SetTimeScale(0);
    Frames(2);
    EXPECT_FLOAT_EQ(scaled, 0.f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, ColourAlphaAndCanvasAlphaGoThroughTheTargets)
{
    auto* g = obj->AddComponent<Graphic>();
    auto* grp = obj->AddComponent<Group>();
    g->color = Color(1, 0, 0, 1);
    Tween::ColorTo(obj, Color(0, 0, 1, 0), 1.f);
    Frames(2);
    EXPECT_FLOAT_EQ(g->color.r, 0.5f);
    EXPECT_FLOAT_EQ(g->color.b, 0.5f);
    EXPECT_FLOAT_EQ(g->color.a, 0.5f);
    Frames(2);
    EXPECT_EQ(g->color, Color(0, 0, 1, 0));

    g->color = Color(0.2f, 0.4f, 0.6f, 1);
    Tween::Alpha(obj, 0.f, 1.f);
    Tween::CanvasAlpha(obj, 0.2f, 1.f).SetLoopPingPong();
    Frames(2);
    EXPECT_EQ(g->color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FLOAT_EQ(grp->alpha, 0.6f);
    Frames(2);
    EXPECT_FLOAT_EQ(grp->alpha, 0.2f);
    Frames(2);
    EXPECT_FLOAT_EQ(grp->alpha, 0.6f);

    // No target: the tween still times out and completes.
    GameObject* bare = GameObject::Create("Bare");
    bool done = false;
    {
        LogCapture log;
        Tween::Alpha(bare, 0.f, 0.25f).SetOnComplete([&] { done = true; });
        Frames(1);
        EXPECT_TRUE(log.Contains("no colour target"));
    }
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, PlacementTweens)
{
    GameObject* child = GameObject::Create("Child", obj);
    obj->transform()->SetLocalPosition({100, 0, 0});
    Tween::Move(child, {110, 20, 0}, 0.5f);
    Tween::ScaleX(child, 3.f, 0.5f);
    Tween::RotateAroundZ(child, -90.f, 0.5f);
    Frames(2);
    EXPECT_EQ(child->transform()->position(), Vec3(110, 20, 0));
    EXPECT_EQ(child->transform()->localPosition(), Vec3(10, 20, 0));
    EXPECT_EQ(child->transform()->localScale(), Vec3(3, 1, 1));
    EXPECT_FLOAT_EQ(child->transform()->localRotationZ(), -90.f);
}

TEST_F(TweenTest, PunchReturnsToTheStartAndSpringSettlesOnTheEnd)
{
    float punch = -1, spring = -1;
    Tween::Value(obj, 1.f, 1.1f, 0.25f).SetEase(Ease::Punch).SetOnUpdate([&](float x) { punch = x; });
    Tween::Value(obj, 0.f, 1.f, 0.25f).SetEase(Ease::Spring).SetOnUpdate([&](float x) { spring = x; });
    engine.Tick(0.03125); // an eighth: the punch's first swing
    EXPECT_NEAR(punch, 1.1f, 1e-5);
    engine.Tick(0.21875);
    EXPECT_FLOAT_EQ(punch, 1.f);
    EXPECT_FLOAT_EQ(spring, 1.f);
}

TEST_F(TweenTest, PopupIntroRestartsWhenShownAgain)
{
    // The intro of a box: scale 0 -> 1 over 0.33 s, ease-out-back, the id
    // kept so that showing again cancels the running intro.
    GameObject* panel = GameObject::Create("Popup", obj);
    int tweenId = 0;
    int completions = 0;
    auto show = [&]
    {
        if (tweenId)
            Tween::Cancel(tweenId);
        panel->transform()->SetLocalScale({0, 0, 0});
        tweenId = Tween::Value(obj, 0.f, 1.f, 0.33f)
                      .SetEase(Ease::OutBack)
                      .SetOnUpdate(
                          [panel](float v) {
                              panel->transform()->SetLocalScale({v, v, v});
                          })
                      .SetOnComplete(
                          [&, panel]
                          {
                              panel->transform()->SetLocalScale({1, 1, 1});
                              ++completions;
                          })
                      .id();
    };
    show();
    Frames(1, 0.165);
    EXPECT_GT(panel->transform()->localScale().x, 1.0f); // overshooting
    show();
    EXPECT_EQ(panel->transform()->localScale().x, 0.f);
    Frames(2, 0.165);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(panel->transform()->localScale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, FullPoolFinishesNewTweensAtOnceAndSaysSo)
{
    Tween::Init(2);
    LogCapture log;
    float a = -1;
    int done = 0;
    Tween::Value(obj, 0.f, 1.f, 1.f).SetOnUpdate([&](float x) { a = x; });
    Tween::Value(obj, 0.f, 1.f, 1.f);
    EXPECT_EQ(Tween::count(), 2);
    float over = -1;
    TweenHandle h = Tween::Value(obj, 0.f, 5.f, 10.f)
                        .SetDelay(3)
                        .SetOnUpdate([&](float x) { over = x; })
                        .SetOnComplete([&] { ++done; });
    bool endlessUpdated = false;
    Tween::Value(obj, 0.f, 1.f, 1.f).SetLoopPingPong().SetOnUpdate([&](float) { endlessUpdated = true; });
    EXPECT_TRUE(h.IsTweening());
    EXPECT_EQ(Tween::count(), 2);
    EXPECT_EQ(log.Count("pool is full"), 1u);
    Frames(1);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(over, 5.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(endlessUpdated);
    EXPECT_FALSE(h.IsTweening());
    Frames(3);
    EXPECT_EQ(Tween::count(), 0);
    // Slots are free again.
    Tween::Value(obj, 0.f, 1.f, 1.f);
    EXPECT_EQ(Tween::count(), 1);
    EXPECT_EQ(log.Count("pool is full"), 1u);
    Tween::Init(750);
    EXPECT_EQ(Tween::capacity(), 750);
}

TEST(TweenEngines, TweensOfAnEarlierEngineAreDropped)
{
    bool called = false;
    {
        Engine first;
        Tween::DelayedCall(1.f, [&] { called = true; });
        EXPECT_EQ(Tween::count(), 1);
    }
    Engine second;
    EXPECT_EQ(Tween::count(), 0);
    for (int i = 0; i < 8; ++i)
        second.Tick(0.25);
    EXPECT_FALSE(called);
    Tween::DelayedCall(0.5f, [&] { called = true; });
    second.Tick(0.25);
    second.Tick(0.25);
    EXPECT_TRUE(called);
}
