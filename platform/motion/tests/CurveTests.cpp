#include "platform/motion/AnimationCurve.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(AnimationCurve, PresetsEvaluate)
{
    auto lin = AnimationCurve::Linear(0, 2, 2, 6);
    EXPECT_FLOAT_EQ(lin.Evaluate(0), 2);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 3);
    EXPECT_FLOAT_EQ(lin.Evaluate(1), 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(2), 6);

    auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f); // 3s² − 2s³
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.75f), 0.84375f);

    auto flat = AnimationCurve::Constant(0, 3, 7);
    EXPECT_FLOAT_EQ(flat.Evaluate(1.3f), 7);

    EXPECT_EQ(AnimationCurve().Evaluate(5), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(1, 4)}).Evaluate(-9), 4.0f);
}

TEST(AnimationCurve, HermiteUsesTangentsScaledBySegmentLength)
{
    // Segment 0..2 from 0 to 0 with slopes +1 out and +1 in:
    // p(s) = h10·dt·1 + h11·dt·1, at s = 0.5: (0.125 − 0.125)·2 = 0; at s = 0.25:
    // (0.140625 − 0.046875)·2 = 0.1875.
    AnimationCurve c{Keyframe(0, 0, 0, 1), Keyframe(2, 0, 1, 0)};
    EXPECT_NEAR(c.Evaluate(0.5f), 0.1875f, 1e-6);
    EXPECT_NEAR(c.Evaluate(1.0f), 0.0f, 1e-6);
    EXPECT_NEAR(c.Evaluate(1.5f), -0.1875f, 1e-6);
}

TEST(AnimationCurve, StepTangentHoldsUntilNextKey)
{
    AnimationCurve c{Keyframe(0, 1, 0, kStepTangent), Keyframe(1, 5, kStepTangent, 0)};
    EXPECT_EQ(c.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, WrapModes)
{
    auto c = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(c.Evaluate(1.25f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(-0.5f), 0);
    c.postWrapMode = CurveWrap::Loop;
    c.preWrapMode = CurveWrap::Loop;
    EXPECT_FLOAT_EQ(c.Evaluate(1.25f), 0.25f);
    EXPECT_FLOAT_EQ(c.Evaluate(-0.25f), 0.75f);
    c.postWrapMode = CurveWrap::PingPong;
    EXPECT_FLOAT_EQ(c.Evaluate(1.25f), 0.75f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.25f), 0.25f);
}

TEST(AnimationCurve, KeysStaySortedAndUnique)
{
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2, 20), 2);
    EXPECT_EQ(c.AddKey(1, 99), -1); // same time refused
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].value, 10);
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 2);
    EXPECT_EQ(c[0].time, 1);
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 1)), -1);
    c.RemoveKey(5);      // ignored
    c.SmoothTangents(1); // neighbours (1,10) and (3,30): slope 10
    EXPECT_FLOAT_EQ(c[1].inTangent, 10);
    EXPECT_FLOAT_EQ(c[1].outTangent, 10);
}
