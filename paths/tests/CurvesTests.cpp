/*
 * Checks offsets, curvature and crossings from Bezier on curves whose answers can be worked out by
 * hand. A curve is a flat list of control points, 3n + 1 for n segments, and a segment is named by
 * the index of its first point (0, 3, 6). Expected values come from circles, straight lines and
 * simple polynomials. A list without a full segment gives an empty crossing result, while a
 * tolerance that is not positive throws std::invalid_argument.
 */
#include "paths/Bezier.h"
#include "paths/tests/PathFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using Platform::Vec2;
using Platform::Vec3;
using Zel::Path::Curves::Bezier;

namespace
{
// 4/3 x (sqrt(2) - 1), the handle length with which one cubic segment follows a quarter of the
// unit circle; other radii scale it.
constexpr float kArc = 0.5522848f;
using PathTest::ExpectNear;

std::vector<Vec3> QuarterCircle(float r)
{
    // In the ground plane, from (r, 0, 0) along +z to (0, 0, r).
    return {{r, 0, 0}, {r, 0, kArc * r}, {kArc * r, 0, r}, {0, 0, r}};
}
} // namespace

TEST(Offset, StraightSegmentsIn3D)
{
    std::vector<Vec3> flat = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // A curve running along +x moves to +z for a positive offset and to -z for a negative one.
    auto out = Bezier::OffsetCurve(flat, 2);
    std::vector<Vec3> expected = {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}};
    ASSERT_EQ(out.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        ExpectNear(out[k], expected[k]);

    // Climbing at 45 degrees: the normal keeps only the horizontal share, so
    // the ends move by 2 x 0.7071. The handles read the shorter normals'
    // dot product 0.5 as a 60 degree corner and move by 2 / cos 30 degrees.
    std::vector<Vec3> climb = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}};
    auto up = Bezier::OffsetCurve(climb, 2);
    ASSERT_EQ(up.size(), 4u);
    ExpectNear(up[0], climb[0] + Vec3{0, 0, 2 * 0.70710677f});
    ExpectNear(up[3], climb[3] + Vec3{0, 0, 2 * 0.70710677f});
    ExpectNear(up[1], climb[1] + Vec3{0, 0, 2 / std::cos(0.5235988f)});
    ExpectNear(up[2], climb[2] + Vec3{0, 0, 2 / std::cos(0.5235988f)});

    // Two segments join in one point (the later piece's start).
    std::vector<Vec3> two = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    auto joined = Bezier::OffsetCurve(two, -1);
    ASSERT_EQ(joined.size(), 7u);
    ExpectNear(joined[3], {3, 0, -1});
}

TEST(Offset, ZeroLengthLegMovesTheHandleAlongTheOtherNormal)
{
    // P0 = P1: the first leg has no normal.
    std::vector<Vec3> p = {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // A zero normal has dot product 0 with (0, 0, 1), just as a right angle would, which matches
    // the factor 1 / cos 45 degrees on the second handle.
    auto q = Bezier::InternalOffset(p, 1);
    ExpectNear(q[0], {0, 0, 0});                      // next to the zero leg: unmoved
    ExpectNear(q[1], {0, 0, std::sqrt(2.0f) * 1.0f}); // sqrt(2) x offset along (0, 0, 1)
    ExpectNear(q[3], {3, 0, 1});
}

TEST(Offset, ControlPointMiterFactor)
{
    struct Case
    {
        Vec3 n0, n1;
        float k;
    };
    const float c120 = std::cos(2.0943952f), s120 = std::sin(2.0943952f);
    // The factor is 1 / cos(half the angle between the normals): 0 degrees gives 1, 90 gives 1 /
    // cos 45 = 1.4142 and 120 gives 1 / cos 60 = 2.
    std::vector<Case> cases = {
        {{1, 0, 0}, {1, 0, 0}, 1},
        {{1, 0, 0}, {0, 0, 1}, std::sqrt(2.0f)},
        {{1, 0, 0}, {c120, 0, s120}, 2},
    };
    for (const auto& c : cases)
    {
        Vec3 moved = Bezier::ControlPointOffset({0, 0, 0}, c.n0, c.n1, 1);
        EXPECT_NEAR(moved.Length(), c.k, 1e-4f);
        ExpectNear(moved.Normalized(), (c.n0 + c.n1).Normalized(), 1e-5f);
    }
}

TEST(Offset, QuarterCircleIn2DStaysOnItsConcentricCircle)
{
    std::vector<Vec2> arc = {{1, 0}, {1, kArc}, {kArc, 1}, {0, 1}};
    for (float d : {0.5f, 0.25f, -0.5f})
    {
        // The centre is on the positive side, so offset 0.5 leaves radius 0.5 and -0.5 gives 1.5.
        // The offset may be cut into several segments, so the count is not fixed at 4.
        auto out = Bezier::OffsetCurve(arc, d);
        ASSERT_GE(out.size(), 4u);
        ASSERT_EQ((out.size() - 1) % 3, 0u);
        for (size_t c = 0; c + 3 < out.size(); c += 3)
            for (int s = 0; s <= 50; ++s)
                EXPECT_NEAR(Bezier::Evaluate(s / 50.0f, out, static_cast<int>(c)).Length(), 1 - d, 0.0125f)
                    << "offset " << d;
    }
}

TEST(Offset, RepeatedCutParametersDoNotPullTheCurveBack)
{
    // x, y and z all turn at t = 0.5: the cuts hold 0.5 three times.
    std::vector<Vec3> p = {{0, 0, 0}, {0, 3, 1}, {1, 3, 1}, {1, 0, 0}};
    auto out = Bezier::OffsetCurve(p, 1);
    // One split gives two segments, 2 x 3 + 1 points. Cutting separately at each of the three
    // equal parameters would give four pieces and 13 points.
    ASSERT_EQ(out.size(), 7u);
    // Every offset point lies away from the original curve.
    for (const Vec3& q : out)
    {
        float nearest = 1e9f;
        for (int s = 0; s <= 200; ++s)
            nearest = std::min(nearest, (Bezier::Evaluate(s / 200.0f, p) - q).Length());
        EXPECT_GT(nearest, 0.3f);
    }
}

TEST(Curvature, StraightSegmentHasNone)
{
    std::vector<Vec3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    int seg;
    float endT, kappa;
    // The outputs are written even when no curvature is found: seg is -1, so a caller must check
    // it before using it as an index.
    EXPECT_EQ(Bezier::Curvature(line, 0, 0, 2, seg, endT, kappa), Bezier::DONE);
    EXPECT_EQ(kappa, 0.0f);
    EXPECT_EQ(seg, -1);
    EXPECT_EQ(endT, 0.0f);
}

TEST(Curvature, QuarterCircleGivesOneOverRadiusAtItsStart)
{
    for (float r : {1.0f, 10.0f})
    {
        auto p = QuarterCircle(r);
        int seg;
        float endT, kappa;
        // The arc is about 1.57 r long, so a walk of 10 r runs off its end, yet seg and endT still
        // name a place near the start.
        EXPECT_EQ(Bezier::Curvature(p, 0, 0, 10 * r, seg, endT, kappa), Bezier::END_OF_CURVE);
        EXPECT_NEAR(kappa, 1 / r, 0.02f / r) << r;
        EXPECT_EQ(seg, 0);
        EXPECT_LT(endT, 0.1f);
    }
    // A shorter walk ends DONE.
    auto p = QuarterCircle(1);
    int seg;
    float endT, kappa;
    EXPECT_EQ(Bezier::Curvature(p, 0, 0, 0.5f, seg, endT, kappa), Bezier::DONE);
    EXPECT_GT(kappa, 0.9f);
}

TEST(Intersection, KnownCrossings)
{
    std::vector<Vec2> up = {{0, 0}, {1.0f / 3, 1.0f / 3}, {2.0f / 3, 2.0f / 3}, {1, 1}};
    std::vector<Vec2> down = {{0, 1}, {1.0f / 3, 2.0f / 3}, {2.0f / 3, 1.0f / 3}, {1, 0}};
    EXPECT_TRUE(Bezier::CurveCurveIntersection(up, down).empty());

    std::vector<Vec2> arch = {{0, 0}, {1, 3}, {2, 3}, {3, 0}};
    std::vector<Vec2> line = {{-1, 2}, {0.5f, 2}, {2.5f, 2}, {4, 2}};
    // The arch is x = 3t, y = 9t(1 - t), so y = 2 at t = 1/3 and 2/3, that is at (1, 2) and (2,
    // 2).
    auto hits = Bezier::CurveCurveIntersection(arch, line);
    ASSERT_FALSE(hits.empty());
    bool left = false, right = false;
    // The number of hits is left open: each must lie on one of the two crossings, and both must
    // turn up.
    for (Vec2 h : hits)
    {
        bool l = (h - Vec2{1, 2}).Length() < 1e-3f, r = (h - Vec2{2, 2}).Length() < 1e-3f;
        EXPECT_TRUE(l || r) << h.x << "," << h.y;
        left |= l;
        right |= r;
    }
    EXPECT_TRUE(left && right);

    std::vector<Vec2> arc = {{1, 0}, {1, kArc}, {kArc, 1}, {0, 1}};
    std::vector<Vec2> ray = {{0, 0}, {1.0f / 3, 1.0f / 6}, {2.0f / 3, 1.0f / 3}, {1, 0.5f}};
    auto cross = Bezier::CurveCurveIntersection(arc, ray);
    ASSERT_FALSE(cross.empty());
    for (Vec2 h : cross)
        EXPECT_LT((h - Vec2{2 / std::sqrt(5.0f), 1 / std::sqrt(5.0f)}).Length(), 1e-3f);
}

TEST(Intersection, ShortCurvesAndBadTolerances)
{
    std::vector<Vec2> arch = {{0, 0}, {1, 3}, {2, 3}, {3, 0}};
    std::vector<Vec2> three(arch.begin(), arch.begin() + 3);
    EXPECT_TRUE(Bezier::CurveCurveIntersection(arch, three).empty());
    EXPECT_TRUE(Bezier::CurveCurveIntersection(three, arch).empty());
    // NaN compares false with everything, so a guard of the form tol <= 0 would let it pass.
    for (float tol : {0.0f, -1.0f, NAN})
    {
        EXPECT_THROW(Bezier::CurveCurveIntersection(arch, arch, tol), std::invalid_argument);
        int seg;
        float t, k;
        auto p = QuarterCircle(1);
        EXPECT_THROW(Bezier::Curvature(p, 0, 0, 1, seg, t, k, tol), std::invalid_argument);
    }
}

TEST(Intersection, OverlappingCurvesEndAtAPositiveTolerance)
{
    // The same curve twice: every sub-pair overlaps down to the tolerance.
    std::vector<Vec2> arch = {{0, 0}, {1, 3}, {2, 3}, {3, 0}};
    auto hits = Bezier::CurveCurveIntersection(arch, arch, 0.01f);
    EXPECT_FALSE(hits.empty());
    // With u = x / 3 the arch is y = 9u(1 - u), so each hit is checked against the curve's height
    // at its own x.
    for (Vec2 h : hits)
        EXPECT_LT(std::fabs(h.y - 9 * (h.x / 3) * (1 - h.x / 3)), 0.05f);
}
