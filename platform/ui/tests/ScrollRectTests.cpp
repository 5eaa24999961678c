#include "testing/UIFixture.h"

#include <cmath>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
// A 400 x 400 view at the screen's lower-left corner with a 1000-unit tall
// list anchored to its top.
class Scrolling : public UIFixture
{
  protected:
    Scrolling()
    {
        view = Panel("View", nullptr, {0, 0, 400, 400});
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        content = Make("Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}});
        content->AddComponent<Image>();
        scroll->SetContent(RectOf(content));
        scroll->SetHorizontal(false);
        Frame();
    }
    float y() const { return RectOf(content)->anchoredPosition().y; }
    // Presses at the view's centre, moves by `by` in `steps` frames, releases.
    void Drag(Vec2 by, int steps = 4, bool release = true)
    {
        Vec2 p(200, 200);
        input().PointerDown(p);
        Frame();
        for (int i = 1; i <= steps; ++i)
        {
            input().PointerMove(p + by * (static_cast<float>(i) / steps));
            Frame();
        }
        if (release)
        {
            input().PointerUp(p + by);
            input().PointerLeave();
        }
    }
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
};

float Rubber(float over, float view)
{
    return (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view;
}
} // namespace

TEST_F(Scrolling, NormalisedPositionRunsFromTopToBottom)
{
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(y(), 600);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(y(), 300);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);

    std::vector<float> reported;
    scroll->onValueChanged().AddListener([&](Vec2 v) { reported.push_back(v.y); });
    scroll->SetVerticalNormalizedPosition(0.25f);
    Frame();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FLOAT_EQ(reported[0], 0.25f);
    Frame();
    EXPECT_EQ(reported.size(), 1u); // no movement, no report

    // Content shorter than the view stays at the top, whatever is asked.
    scroll->SetVerticalNormalizedPosition(1);
    RectOf(content)->SetSizeDelta({0, 200});
    scroll->SetVerticalNormalizedPosition(0);
    Frame();
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(Scrolling, ElasticOverscrollSpringsBackOnTheVirtualClock)
{
    scroll->SetInertia(false);
    // Pulled down at the top: the rubber band gives less than the pointer
    // moved (150: the drag begins at the first 50-unit step).
    events->SetPixelDragThreshold(0);
    Drag({0, -200}, 4, false);
    float expected = -Rubber(150, 400);
    EXPECT_NEAR(y(), expected, 1e-3);
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_GT(scroll->verticalNormalizedPosition(), 1);

    input().PointerUp({200, 0});
    input().PointerLeave();
    float start = y();
    float prev = start;
    float at100ms = 0;
    for (int frame = 1; frame <= 60; ++frame)
    {
        Frame(1.0 / 60);
        EXPECT_GE(y(), prev - 1e-4f) << "frame " << frame; // straight back, never away
        EXPECT_LE(y(), 0.001f) << "no overshoot past the top";
        prev = y();
        if (frame == 6)
            at100ms = y();
    }
    // A critically damped spring with a 0.1 s smoothing time: about 40 % of
    // the distance is left after 0.1 s; nothing after 1 s.
    EXPECT_NEAR(at100ms / start, 3 * std::exp(-2.0f), 0.08f);
    EXPECT_NEAR(y(), 0, 0.05f);
    EXPECT_EQ(scroll->velocity(), Vec2());
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(Scrolling, PullingPastTheEndGoesBelowZero)
{
    scroll->SetInertia(false);
    events->SetPixelDragThreshold(0);
    Drag({0, 800}, 5, false); // 640 after the first step: 40 past the end
    EXPECT_NEAR(y(), 600 + Rubber(40, 400), 1e-3);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0);
    input().PointerUp({200, 1000});
    for (int i = 0; i < 90; ++i)
        Frame(1.0 / 60);
    EXPECT_NEAR(y(), 600, 0.05f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
}

TEST_F(Scrolling, ClampedStopsAtTheEnds)
{
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    events->SetPixelDragThreshold(0);
    Drag({0, -200});
    EXPECT_FLOAT_EQ(y(), 0);
    Frame();
    Drag({0, 900});
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_EQ(y(), 600);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(Scrolling, InertiaCarriesTheListOnAndDecays)
{
    events->SetPixelDragThreshold(0);
    Drag({0, 200}, 4);
    float released = y();
    Frame(); // the release
    float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 0);
    float prevV = v0;
    for (int i = 0; i < 20; ++i)
    {
        Frame(1.0 / 60);
        EXPECT_LT(scroll->velocity().y, prevV);
        prevV = scroll->velocity().y;
    }
    EXPECT_GT(y(), released);
    // Deceleration 0.135 per second: velocity after 20 frames.
    EXPECT_NEAR(prevV / v0, std::pow(0.135f, 20.0f / 60.0f), 1e-3);
    for (int i = 0; i < 600; ++i)
        Frame(1.0 / 60);
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_LE(y(), 600 + 0.01f);
}

TEST_F(Scrolling, WheelScrollsAndDisabledAxesStayPut)
{
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetScrollSensitivity(10);
    input().Scroll({200, 200}, {3, -5}); // wheel down
    Frame();
    EXPECT_FLOAT_EQ(y(), 50);
    EXPECT_FLOAT_EQ(RectOf(content)->anchoredPosition().x, 0);
}
