/*
 * Pins down the vector helpers and the quaternion rotations with hand-checkable values and with
 * random directions. Most expectations apply a quaternion to a vector and compare where it lands,
 * so they hold whichever sign the quaternion itself carries. Degenerate input gets its own cases:
 * zero vectors, opposite vectors and a vertical forward.
 */
#include "platform/core/Quaternion.h"

#include <gtest/gtest.h>

#include <random>

using namespace Platform;

namespace
{
// Compares by component with an absolute tolerance, so callers working with longer vectors or
// chained products pass a wider eps than the default.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(VectorHelpers, DotCrossNormalisedAndPerpendicular)
{
    EXPECT_EQ(Vec3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_EQ(Vec3::Cross({1, 0, 0}, {0, 1, 0}), (Vec3{0, 0, 1}));
    EXPECT_EQ((Vec3{3, 4, 0}).sqrMagnitude(), 25.0f);
    ExpectNear(Vec3{0, 3, 4}.Normalized(), {0, 0.6f, 0.8f});
    // A length of 1e-5 already counts as zero: the result is exactly the zero vector, not a unit
    // vector along x.
    EXPECT_EQ((Vec3{1e-5f, 0, 0}).Normalized(), Vec3{});
    EXPECT_EQ((Vec2{1e-5f, 0}).Normalized(), Vec2{});
    // The perpendicular is (-y, x), a quarter turn counter-clockwise: (2, 1) becomes (-1, 2).
    EXPECT_EQ(Vec2::Perpendicular({2, 1}), (Vec2{-1, 2}));
    EXPECT_EQ(Vec2::Dot({1, 2}, {3, 4}), 11.0f);
    EXPECT_EQ(kFloatEpsilon, 1.4e-45f);
}

TEST(Quaternion, FromToRotationOfXOntoYIsAQuarterTurnAboutZ)
{
    Quaternion q = Quaternion::FromToRotation({1, 0, 0}, {0, 1, 0});
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 0, 1e-6f);
    // A quaternion stores half the angle: for 90 degrees, z = sin 45 and w = cos 45, both
    // sqrt(0.5).
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    ExpectNear(q * Vec3{1, 0, 0}, {0, 1, 0});
    ExpectNear(q * Vec3{0, 0, 1}, {0, 0, 1});
}

TEST(Quaternion, OppositeVectorsGiveAFiniteHalfTurn)
{
    // Two of these are not unit length, so the result must not depend on the inputs being
    // normalised.
    for (Vec3 from : {Vec3{1, 0, 0}, Vec3{0, 0, 2}, Vec3{0, -3, 0}})
    {
        Quaternion q = Quaternion::FromToRotation(from, -from);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_NEAR(q.w, 0, 1e-6f);
        // The axis is perpendicular to from.
        EXPECT_NEAR(Vec3::Dot({q.x, q.y, q.z}, from), 0, 1e-6f);
        ExpectNear(q * from, -from);
    }
}

TEST(Quaternion, RotationsKeepLengthsOverRandomDirections)
{
    // The fixed seed gives the same directions on every run with a given library, so a failure can
    // be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-5, 5);
    for (int k = 0; k < 200; ++k)
    {
        Vec3 a{u(rng), u(rng), u(rng)}, b{u(rng), u(rng), u(rng)}, v{u(rng), u(rng), u(rng)};
        Quaternion q = Quaternion::FromToRotation(a, b);
        ExpectNear(q * a.Normalized(), b.Normalized(), 1e-4f);
        EXPECT_NEAR((q * v).Length(), v.Length(), 1e-4f);
        Quaternion look = Quaternion::LookRotation(a);
        ExpectNear(look * Vec3{0, 0, 1}, a.Normalized(), 1e-4f);
        EXPECT_NEAR((look * v).Length(), v.Length(), 1e-4f);
        // Products compose: (p * q) v = p (q v).
        ExpectNear((look * q) * v, look * (q * v), 1e-3f);
    }
}

TEST(Quaternion, LookRotationOfZeroOrVerticalForward)
{
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::identity());
    // Forward is parallel to the world's up here, so up alone cannot fix the sideways axis; the
    // forward axis must still land on the target.
    ExpectNear(Quaternion::LookRotation({0, 2, 0}) * Vec3{0, 0, 1}, {0, 1, 0});
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vec3{0, 1, 0}, {0, 1, 0});
    EXPECT_EQ(Quaternion::FromToRotation({0, 0, 0}, {1, 0, 0}), Quaternion::identity());
}

// Vec3::Slerp: direction and length blend apart; a zero end blends straight.
TEST(Vec3Slerp, BlendsDirectionAndLengthApart)
{
    using Platform::Vec3;
    // The lengths 2 and 4 blend to 3 while the direction covers 45 of the 90 degrees. A straight
    // blend would give (1, 2, 0), of length about 2.24.
    const Vec3 half = Vec3::Slerp({2, 0, 0}, {0, 4, 0}, 0.5f);
    EXPECT_NEAR(half.Length(), 3, 1e-4);
    EXPECT_NEAR(half.x, half.y, 1e-4) << "halfway round: 45 degrees";
    const Vec3 end = Vec3::Slerp({2, 0, 0}, {0, 4, 0}, 1);
    EXPECT_NEAR(end.x, 0, 1e-4);
    EXPECT_NEAR(end.y, 4, 1e-4);
    const Vec3 fromZero = Vec3::Slerp({0, 0, 0}, {0, 10, 0}, 0.25f);
    EXPECT_NEAR(fromZero.y, 2.5f, 1e-5);
    // Parallel ends have no angle between them, so only the length blends: 100 and 300 give 200.
    const Vec3 same = Vec3::Slerp({0, 100, 0}, {0, 300, 0}, 0.5f);
    EXPECT_NEAR(same.y, 200, 1e-3);
    EXPECT_NEAR(same.x, 0, 1e-4);
    const Vec3 opposite = Vec3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(opposite.Length(), 1, 1e-4) << "pointing apart: turns through a perpendicular";
}
