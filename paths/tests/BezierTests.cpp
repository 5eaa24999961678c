/*
 * Checks the Bezier maths against curves worked out by hand and against random ones drawn from
 * fixed seeds. A segment is named by the index of its first control point and shares its end point
 * with the next, so seven points hold segments 0 and 3. EXPECT_EQ marks results that must match
 * exactly, while ExpectNear leaves room for rounding. The last test runs calls with indices that
 * do not fit the array and expects std::out_of_range.
 */
#include "paths/Bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using Platform::Rect;
using Platform::Vec2;
using Platform::Vec3;
using Zel::Path::Curves::Bezier;

namespace
{
// The bound applies to each axis on its own, not to the distance between the points.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The handles reach y = 1 but the curve only 0.75: at t = 0.5, y = 3 * 0.5 - 3 * 0.25.
const std::vector<Vec3> kArch3 = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
} // namespace

TEST(Evaluate, EndPointsExactAndFormsAgree)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-100, 100);
    for (int k = 0; k < 100; ++k)
    {
        std::vector<Vec3> p;
        for (int j = 0; j < 7; ++j)
            p.push_back({u(rng), u(rng), u(rng)});
        // Exact equality at both ends means that neighbouring segments meet without a gap.
        EXPECT_EQ(Bezier::Evaluate(0.0f, p, 3), p[3]);
        EXPECT_EQ(Bezier::Evaluate(1.0f, p, 3), p[6]);
        // The two argument orders must agree to the last bit, not just closely.
        EXPECT_EQ(Bezier::Evaluate(p, 3, 0.3f), Bezier::Evaluate(0.3f, p, 3));
        std::vector<Vec2> q = Bezier::Project(p);
        Vec3 b = Bezier::Evaluate(0.3f, p, 0);
        // The 2D form must give exactly the x and z of the 3D one, since Project drops y.
        EXPECT_EQ(Bezier::Evaluate(0.3f, q), (Vec2{b.x, b.z}));
    }
    ExpectNear(Bezier::Evaluate(0.5f, kArch3), {0.5f, 0.75f, 0});
}

TEST(Evaluate, DerivativesOfTheArch)
{
    // B(t) = (3t^2 - 2t^3, 3t - 3t^2): B' = (6t - 6t^2, 3 - 6t), B'' = (6 - 12t, -6).
    auto d = Bezier::Derivatives(kArch3, 0, 0.25f);
    // At t = 0.25, B' = (1.5 - 0.375, 3 - 1.5) and B'' = (6 - 3, -6).
    ExpectNear(d[0], {1.125f, 1.5f, 0});
    ExpectNear(d[1], {3, -6, 0});
    ExpectNear(Bezier::Derivative(kArch3, 0, 0.25f), d[0]);
    ExpectNear(Bezier::Tangent(kArch3, 0, 0.5f), {1, 0, 0});
    // Four equal points have no direction; Tangent must then return zero and not divide by a zero
    // length.
    std::vector<Vec3> point(4, Vec3{2, 2, 2});
    EXPECT_EQ(Bezier::Tangent(point, 0, 0.5f), Vec3{});
}

TEST(Split, SegmentAtHalfGivesTheKnownPoints)
{
    std::vector<Vec3> l, r;
    Bezier::SplitSegment(kArch3, 0, 0.5f, l, r);
    // Repeated midpoints: (0, 0.5), (0.5, 1), (1, 0.5), then (0.25, 0.75), (0.75, 0.75), then
    // (0.5, 0.75). These are exact in binary, so the test can ask for equality.
    std::vector<Vec3> el = {{0, 0, 0}, {0, 0.5f, 0}, {0.25f, 0.75f, 0}, {0.5f, 0.75f, 0}};
    std::vector<Vec3> er = {{0.5f, 0.75f, 0}, {0.75f, 0.75f, 0}, {1, 0.5f, 0}, {1, 0, 0}};
    EXPECT_EQ(l, el);
    EXPECT_EQ(r, er);
}

TEST(Split, SeveralParametersMeetAtTheCurvePoints)
{
    // The extra first point puts the segment at index 1, which shows that a start need not be a
    // multiple of three.
    std::vector<Vec3> p = {{9, 9, 9}, {0, 0, 0}, {1, 3, 0}, {2, -1, 4}, {5, 2, 1}};
    std::vector<float> ts = {0.25f, 0.5f};
    auto out = Bezier::Split(p, 1, ts);
    // Two cuts give three pieces, so 3 * 3 + 1 = 10 points. ASSERT stops the test here before
    // out[9] could be read out of range.
    ASSERT_EQ(out.size(), 10u);
    ExpectNear(out[3], Bezier::Evaluate(0.25f, p, 1), 1e-5f);
    ExpectNear(out[6], Bezier::Evaluate(0.5f, p, 1), 1e-5f);
    EXPECT_EQ(out[0], p[1]);
    EXPECT_EQ(out[9], p[4]);
    // The middle piece follows the original between the cuts.
    ExpectNear(Bezier::Evaluate(0.5f, out, 3), Bezier::Evaluate(0.375f, p, 1), 1e-5f);
    // Equal values give a piece of zero length; a previous 1 gives non-finite points.
    std::vector<float> equal = {0.5f, 0.5f};
    auto z = Bezier::Split(p, 1, equal);
    EXPECT_EQ(z[3], z[6]);
    std::vector<float> one = {1.0f, 1.0f};
    auto bad = Bezier::Split(p, 1, one);
    EXPECT_FALSE(std::isfinite(bad[4].x));
}

TEST(SubCurve, ByPositions)
{
    std::vector<Vec3> two = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}, {5, -1, 0}, {6, 0, 0}};
    // Position (3, 0) is the same point as (0, 1), so the result must be the first segment alone,
    // with no zero-length piece after it.
    auto first = Bezier::SubCurve(two, 0, 0.0f, 3, 0.0f);
    EXPECT_EQ(first, Bezier::GetSegment(two, 0));
    EXPECT_EQ(Bezier::SubCurve(two, 3, 0.0f, 3, 1.0f), Bezier::GetSegment(two, 3));

    // A straight segment from 0 to 4 with a linear parameter.
    std::vector<Vec3> line = {{0, 0, 0}, {4.0f / 3, 0, 0}, {8.0f / 3, 0, 0}, {4, 0, 0}};
    // Here x = 4t, so the cuts fall at 1 and 3, and the new handles divide that stretch into
    // thirds at 5/3 and 7/3.
    auto mid = Bezier::SubCurve(line, 0, 0.25f, 0, 0.75f);
    ASSERT_EQ(mid.size(), 4u);
    ExpectNear(mid[0], {1, 0, 0}, 1e-5f);
    ExpectNear(mid[1], {5.0f / 3, 0, 0}, 1e-5f);
    ExpectNear(mid[2], {7.0f / 3, 0, 0}, 1e-5f);
    ExpectNear(mid[3], {3, 0, 0}, 1e-5f);

    // Across segments: from (0, 0.5) to (3, 0.5) is 7 points that follow the curve.
    auto across = Bezier::SubCurve(two, 0, 0.5f, 3, 0.5f);
    // Two half segments that share the joint two[3], at index 3.
    ASSERT_EQ(across.size(), 7u);
    ExpectNear(across[0], Bezier::Evaluate(0.5f, two, 0), 1e-5f);
    ExpectNear(across[3], two[3], 1e-5f);
    ExpectNear(across[6], Bezier::Evaluate(0.5f, two, 3), 1e-5f);
    // A start at t = 1 moves to the next segment.
    auto moved = Bezier::SubCurve(two, 0, 1.0f, 3, 0.5f);
    ASSERT_EQ(moved.size(), 4u);
    ExpectNear(moved[0], two[3], 1e-6f);
}

TEST(Project, GroundPlaneRoundTrip)
{
    std::vector<Vec3> p = {{1, 2, 3}, {4, 5, 6}};
    auto q = Bezier::Project(p);
    EXPECT_EQ(q, (std::vector<Vec2>{{1, 3}, {4, 6}}));
    // The original heights 2 and 5 are lost: Unproject gives all points the one height passed in.
    EXPECT_EQ(Bezier::Unproject(q, 7), (std::vector<Vec3>{{1, 7, 3}, {4, 7, 6}}));
}

TEST(Align, ChordEndsOnNegativeXWithHandleLengthsKept)
{
    struct Case
    {
        std::vector<Vec3> p;
    };
    std::vector<Case> cases = {
        {{{5, 1, 1}, {6, 2, 1}, {7, 1, 3}, {8, 1, 1}}},  // chord along +x (a half turn)
        {{{0, 0, 0}, {1, 1, 1}, {0, -1, 2}, {0, 0, 4}}}, // chord along +z
        {{{1, 1, 1}, {2, 3, 4}, {0, 1, 2}, {-2, 5, 3}}}, // any direction
    };
    for (const auto& c : cases)
    {
        // Align moves the first point to the origin and turns the chord. In the first case the
        // chord of length 3 runs along +x and must end at (-3, 0, 0). Opposite directions do not
        // determine a rotation axis, hence the check for finite values below.
        auto q = Bezier::Align(c.p, 0);
        float chord = (c.p[3] - c.p[0]).Length();
        EXPECT_EQ(q[0], Vec3{});
        ExpectNear(q[3], {-chord, 0, 0}, 1e-5f);
        EXPECT_NEAR(q[1].Length(), (c.p[1] - c.p[0]).Length(), 1e-5f);
        EXPECT_NEAR((q[3] - q[2]).Length(), (c.p[3] - c.p[2]).Length(), 1e-5f);
        for (float v : {q[1].x, q[1].y, q[1].z, q[2].x, q[2].y, q[2].z})
            EXPECT_TRUE(std::isfinite(v));
    }
    // A closed segment has a chord of length zero and so no direction to turn. Only the shift
    // remains: (2, 3, 4) - (1, 1, 1) = (1, 2, 3).
    std::vector<Vec3> closed = {{1, 1, 1}, {2, 3, 4}, {0, 5, 2}, {1, 1, 1}};
    auto q = Bezier::Align(closed, 0);
    EXPECT_EQ(q, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}, {-1, 4, 1}, {0, 0, 0}}));
}

TEST(Extremes, OfOneComponent)
{
    // Evenly spaced straight segment: a = b = 0, no candidate.
    EXPECT_TRUE(Bezier::Extremes(0, 1, 2, 3).empty());
    // A quadratic raised to a cubic (a = 0, b != 0): the linear root.
    EXPECT_EQ(Bezier::Extremes(0, 3, 3, 0), std::vector<float>{0.5f});
    EXPECT_EQ(Bezier::Extremes(0, 1, 1, 0), std::vector<float>{0.5f});
    // A full cubic: roots of the derivative and its turning point.
    auto e = Bezier::Extremes(0, 0, 1, 1);
    // The curve is 3t^2 - 2t^3. Its derivative 6t - 6t^2 is zero at 0 and 1, and 6 - 12t is zero
    // at 0.5. The turning point comes last, so this list is not in ascending order.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0], 0.0f);
    EXPECT_EQ(e[1], 1.0f);
    EXPECT_EQ(e[2], 0.5f);
    // Non-finite control values never give a candidate.
    EXPECT_TRUE(Bezier::Extremes(NAN, 1, 2, 3).empty());
    EXPECT_TRUE(Bezier::Extremes(0, INFINITY, 2, 3).empty());
}

TEST(Extremes, OfASegmentSortedOrInComponentOrder)
{
    std::vector<Vec3> p = {{0, 0, 0}, {0, 3, 1}, {1, 3, 1}, {1, 0, 0}};
    auto sorted = Bezier::Extremes(p);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    auto raw = Bezier::Extremes(p, 0, false);
    // Sorting must not merge equal values: 0.5 occurs once for each component and stays three
    // times in both lists.
    EXPECT_EQ(raw.size(), sorted.size());
    // x first: 0, 1, 0.5; then y 0.5; then z 0.5.
    EXPECT_EQ(raw, (std::vector<float>{0.0f, 1.0f, 0.5f, 0.5f, 0.5f}));
}

TEST(BoundingBox, ArchShapedSegmentsAreNotFlat)
{
    struct Case
    {
        std::vector<Vec2> p;
        Rect box;
    };
    std::vector<Case> cases = {
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, Rect::MinMax(0, 0, 1, 0.75f)},
        {{{0, 0}, {1, 3}, {2, 3}, {3, 0}}, Rect::MinMax(0, 0, 3, 2.25f)},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, Rect::MinMax(0, 0, 3, 0)},
        {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}, Rect::MinMax(2, 2, 2, 2)},
    };
    for (const auto& c : cases)
    {
        // The box follows the curve and not its handles. For y values 0, 3, 3, 0 the top is (3 * 3
        // + 3 * 3) / 8 = 2.25. A straight line gives a box of zero height, and four equal points
        // one of zero size.
        Rect r = Bezier::GetBoundingBox(c.p, 0);
        EXPECT_NEAR(r.xMin(), c.box.xMin(), 1e-6f);
        EXPECT_NEAR(r.xMax(), c.box.xMax(), 1e-6f);
        EXPECT_NEAR(r.yMin(), c.box.yMin(), 1e-6f);
        EXPECT_NEAR(r.yMax(), c.box.yMax(), 1e-6f);
    }
    Rect grown = Bezier::UpdateRect(Rect::MinMax(0, 0, 1, 1), {2, -1});
    EXPECT_EQ(grown, Rect::MinMax(0, -1, 2, 1));
}

TEST(BoundingBox, EnclosesSampledPointsOfRandomSegments)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-10, 10);
    for (int k = 0; k < 300; ++k)
    {
        std::vector<Vec2> p = {{u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}, {u(rng), u(rng)}};
        // Every fourth case is a quadratic raised to a cubic.
        if (k % 4 == 0)
        {
            // Placing both handles two thirds of the way to q1 cancels the cubic term except for
            // rounding, so the derivative's leading coefficient is zero or tiny.
            Vec2 q1{u(rng), u(rng)};
            p[1] = p[0] + (q1 - p[0]) * (2.0f / 3);
            p[2] = p[3] + (q1 - p[3]) * (2.0f / 3);
        }
        Rect r = Bezier::GetBoundingBox(p, 0);
        float maxY = -1e9f, maxX = -1e9f;
        // Steps of 0.005 put a sample within 0.0025 of a peak. The second derivative is at most 6
        // * 40 = 240 here, so the sampled maximum falls short by no more than 120 * 0.0025^2 =
        // 0.00075, well inside the 0.01 allowed below.
        for (int s = 0; s <= 200; ++s)
        {
            Vec2 b = Bezier::Evaluate(s / 200.0f, p);
            EXPECT_GE(b.x, r.xMin() - 1e-4f);
            EXPECT_LE(b.x, r.xMax() + 1e-4f);
            EXPECT_GE(b.y, r.yMin() - 1e-4f);
            EXPECT_LE(b.y, r.yMax() + 1e-4f);
            maxX = std::max(maxX, b.x);
            maxY = std::max(maxY, b.y);
        }
        // Tight: the sampled extent reaches the box's top and right edge.
        EXPECT_NEAR(maxY, r.yMax(), 0.01f);
        EXPECT_NEAR(maxX, r.xMax(), 0.01f);
    }
}

TEST(Indices, SegmentsOutsideTheArrayThrow)
{
    std::vector<Vec3> p = kArch3;
    std::vector<Vec2> q = Bezier::Project(p);
    std::vector<float> ts = {0.5f};
    std::vector<Vec3> l, r;
    // Four points hold only segment 0; segment 3 would need points 3 to 6. The SubCurve call that
    // starts at t = 1 moves on to that segment and must throw as well.
    std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"Evaluate", [&] { Bezier::Evaluate(0.5f, p, 3); }},
        {"Evaluate 2D", [&] { Bezier::Evaluate(0.5f, q, 3); }},
        {"Evaluate negative", [&] { Bezier::Evaluate(0.5f, p, -3); }},
        {"Derivative", [&] { Bezier::Derivative(p, 3, 0.5f); }},
        {"Derivatives", [&] { Bezier::Derivatives(p, 3, 0.5f); }},
        {"Tangent", [&] { Bezier::Tangent(p, 3, 0.5f); }},
        {"SplitSegment", [&] { Bezier::SplitSegment(p, 3, 0.5f, l, r); }},
        {"Split", [&] { Bezier::Split(p, 3, ts); }},
        {"GetSegment", [&] { Bezier::GetSegment(p, 3); }},
        {"SubCurve", [&] { Bezier::SubCurve(p, 3, 0.5f, 3, 0.75f); }},
        {"SubCurve start at 1", [&] { Bezier::SubCurve(p, 0, 1.0f, 0, 0.5f); }},
        {"Align", [&] { Bezier::Align(p, 3); }},
        {"Extremes", [&] { Bezier::Extremes(p, 3); }},
        {"BoundingBox", [&] { Bezier::GetBoundingBox(q, 3); }},
        {"GetSegmentLength", [&] { Bezier::GetSegmentLength(p, 3); }},
        {"Travel",
         [&]
         {
             int s;
             float t;
             Bezier::Travel(p, 3, 0, 1, s, t);
         }},
    };
    // EXPECT_THROW lets the loop go on after a failure, and the name tells which call it was.
    for (auto& [name, op] : ops)
        EXPECT_THROW(op(), std::out_of_range) << name;
    std::vector<Vec3> empty;
    // With no segment given, even the first one does not fit an empty array.
    EXPECT_THROW(Bezier::Evaluate(0.5f, empty), std::out_of_range);
}
