/*
 * Checks arc length, walking by distance, closest-point searches and the sorted list Top, against
 * closed-form results or against a second method that must agree. Positions on a curve are pairs:
 * the index of a segment's first control point and a parameter t within that segment. Travel turns
 * a distance into such a pair, and SubCurve cuts between two of them or between two distances. The
 * closest-point searches shown here with known answers report squared distances. GetLength accepts
 * any tolerance, while the walks and the searches given one that is not positive throw.
 */
#include "paths/Bezier.h"
#include "paths/camera/CameraSearch.h"
#include "platform/core/Engine.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

using Platform::Vec2;
using Platform::Vec3;
using Zel::Path::Curves::Bezier;

namespace
{
// The control points are evenly spaced, so x = 3t and the arc length from the start equals x.
const std::vector<Vec3> kStraight = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
// Its speed works out as 3(1 - 2t(1 - t)), whose integral over [0, 1] is 3(1 - 1/3) = 2, so the
// exact length is known without a numerical reference.
const std::vector<Vec3> kArch = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// y = x^2 on [0, 1] with a linear parameter (x = t).
const std::vector<Vec3> kParabola = {{0, 0, 0}, {1.0f / 3, 0, 0}, {2.0f / 3, 1.0f / 3, 0}, {1, 1, 0}};

// A chain of n segments wandering in the ground plane, reproducible from a seed.
std::vector<Vec3> RandomCurve(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-3, 3);
    std::vector<Vec3> p = {{0, 0, 0}};
    Vec3 at{0, 0, 0};
    for (int k = 0; k < n; ++k)
    {
        // Each step adds two handles and an end point, giving 3n + 1 points. The end lies 1 to 7
        // further along x, 4 on average, and handles on either side of a join are independent, so
        // the curve may have kinks there.
        p.push_back(at + Vec3{u(rng), u(rng) * 0.2f, u(rng)});
        at = at + Vec3{4 + u(rng), 0, u(rng)};
        p.push_back(at + Vec3{u(rng), u(rng) * 0.2f, u(rng)});
        p.push_back(at);
    }
    return p;
}

float ArcOfParabola(float x)
{
    // The integral of sqrt(1 + 4x^2) from 0 to x, the arc length of y = x^2. At x = 1 it is
    // (2.236068 + 0.721818) / 2 = 1.478943, the parabola's length in the table below.
    return (x * std::sqrt(1 + 4 * x * x) + std::asinh(2 * x) / 2) / 2;
}
} // namespace

TEST(Length, KnownCurvesNeverExceedTheirTrueLength)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3> p;
        // below and above are separate margins, since the result may fall short of the exact
        // length by more than it may exceed it.
        float exact, below, above;
    };
    std::vector<Case> cases = {
        {"straight", kStraight, 3, 1e-6f, 1e-6f},
        {"arch", kArch, 2, 5e-5f, 1e-6f},
        {"parabola", kParabola, 1.4789429f, 5e-5f, 5e-5f},
        {"wide arch", {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, 5.2683655f, 5e-5f, 5e-5f},
    };
    for (const auto& c : cases)
    {
        // This uses the default tolerance. The exact matches below mean that it already measures
        // as finely as the floor allows.
        float len = Bezier::GetLength(c.p);
        EXPECT_GE(len, c.exact - c.below) << c.name;
        EXPECT_LE(len, c.exact + c.above) << c.name;
        EXPECT_EQ(Bezier::GetSegmentLength(c.p, 0), len) << c.name;
        // Tolerances below the floor (0, negative, NaN) measure as the floor does.
        EXPECT_EQ(Bezier::GetLength(c.p, 0), len) << c.name;
        EXPECT_EQ(Bezier::GetLength(c.p, -1), len) << c.name;
        EXPECT_EQ(Bezier::GetLength(c.p, NAN), len) << c.name;
    }
    // A straight segment is its chord at any tolerance.
    EXPECT_EQ(Bezier::GetLength(kStraight, 10), 3.0f);
    // No points means no segment, and the length is 0 rather than an error.
    EXPECT_EQ(Bezier::GetLength({}), 0.0f);
}

TEST(Length, CacheHoldsSpheresAndLengths)
{
    std::vector<Vec3> p = RandomCurve(3, 1);
    p.push_back({1, 1, 1}); // an unfinished segment is not cached
    // 10 + 1 points hold three full segments, and the extra point starts a fourth that has no end.
    auto cache = Bezier::GenerateCache(p);
    ASSERT_EQ(cache.size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(cache[k].length, Bezier::GetSegmentLength(p, 3 * k));
        // A Bezier segment lies in the convex hull of its control points, so a sphere around all
        // four also holds the curve. The distance to the sphere is then a lower bound that lets a
        // search skip segments.
        for (int j = 0; j < 4; ++j)
            EXPECT_LE((p[3 * k + j] - cache[k].center).Length(), cache[k].radius + 1e-5f);
    }
}

TEST(Travel, AlongAStraightSegment)
{
    // Neither 9 is a possible result, so an output left unwritten would show.
    int seg = 9;
    float t = 9;
    EXPECT_EQ(Bezier::Travel(kStraight, 0, 0, 1.5f, seg, t), Bezier::DONE);
    EXPECT_EQ(seg, 0);
    // x = 3t on this segment, so a distance of 1.5 is t = 0.5.
    EXPECT_NEAR(t, 0.5f, 1e-4f);
    EXPECT_EQ(Bezier::Travel(kStraight, 0, 0, 0, seg, t), Bezier::DONE);
    EXPECT_EQ(seg, 0);
    EXPECT_EQ(t, 0.0f);

    std::vector<Vec3> two = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    // The curve is 6 long, so a walk of 10 stops at its end: the last segment, named 3 by its
    // first control point, at t = 1.
    EXPECT_EQ(Bezier::Travel(two, 0, 0, 10, seg, t), Bezier::END_OF_CURVE);
    EXPECT_EQ(seg, 3);
    EXPECT_EQ(t, 1.0f);
    // From (3, 0.5): the second half of segment 3, reported in its parameter space.
    EXPECT_EQ(Bezier::Travel(two, 3, 0.5f, 0.75f, seg, t), Bezier::DONE);
    EXPECT_EQ(seg, 3);
    // Segment 3 is 3 long, so 0.75 is a quarter of it: 0.5 + 0.25 = 0.75. The result is not
    // rescaled to the remaining half.
    EXPECT_NEAR(t, 0.75f, 1e-4f);
    // TravelCache is the same walk.
    int seg2;
    float t2;
    EXPECT_EQ(Bezier::TravelCache(two, 3, 0.5f, 0.75f, seg2, t2), Bezier::DONE);
    EXPECT_EQ(seg2, seg);
    EXPECT_EQ(t2, t);
}

TEST(Travel, HalfTheParabolaLandsOnTheArcLengthRoot)
{
    // s(x) = L/2 has the root 0.6107387.
    float half = ArcOfParabola(1) / 2;
    int seg;
    float t;
    EXPECT_EQ(Bezier::Travel(kParabola, 0, 0, half, seg, t), Bezier::DONE);
    EXPECT_EQ(seg, 0);
    EXPECT_NEAR(t, 0.6107387f, 2e-4f);
}

TEST(Travel, ChainedWalksAgreeWithArcLengthsOnRandomCurves)
{
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        auto p = RandomCurve(4, seed);
        float total = Bezier::GetLength(p);
        int seg = 0;
        float t = 0;
        float step = total / 7;
        // Each walk starts where the last one ended, so errors add up over six steps. A seventh
        // would aim at the very end, where rounding decides between DONE and END_OF_CURVE.
        for (int k = 1; k < 7; ++k)
        {
            int s;
            float e;
            ASSERT_EQ(Bezier::Travel(p, seg, t, step, s, e), Bezier::DONE) << seed;
            seg = s;
            t = e;
        }
        // The walked position lies where the arc length says.
        auto sub = Bezier::SubCurve(p, 0, 0.0f, seg, t);
        // Measuring the part from the start to the final position checks the walks through
        // GetLength, with 1% of the total length allowed.
        EXPECT_NEAR(Bezier::GetLength(sub), 6 * step, 0.01f * total) << seed;
    }
}

TEST(Travel, SubCurveByArcLengths)
{
    // These bounds are distances along the curve, not parameters: 0.75 and 2.25 out of 3 are t =
    // 0.25 and 0.75.
    auto sub = Bezier::SubCurve(kStraight, 0.75f, 2.25f, 1e-4f);
    ASSERT_TRUE(sub.has_value());
    ASSERT_EQ(sub->size(), 4u);
    EXPECT_NEAR((*sub)[0].x, 0.75f, 1e-3f);
    EXPECT_NEAR((*sub)[3].x, 2.25f, 1e-3f);
    // An end past the curve runs to its end; a start past it gives none.
    auto tail = Bezier::SubCurve(kStraight, 1.5f, 10, 1e-4f);
    ASSERT_TRUE(tail.has_value());
    EXPECT_EQ(tail->back(), kStraight.back());
    // The curve is 3 long, so a start at 5 leaves nothing to cut out.
    EXPECT_FALSE(Bezier::SubCurve(kStraight, 5, 10, 1e-4f).has_value());
}

TEST(ClosestPoint, ParabolaFromItsAxis)
{
    int seg;
    float t, d;
    Vec3 point;
    Bezier::FindClosestPoint(kParabola, {0, 1, 0}, seg, t, d, point, 1e-6f);
    EXPECT_EQ(seg, 0);
    // The squared distance from (0, 1) is t^4 - t^2 + 1, lowest at t^2 = 1/2 with value 1/4 - 1/2
    // + 1 = 0.75. The curve is flat around its minimum, so t is less exact than d and gets the
    // wider margin.
    EXPECT_NEAR(t, 1 / std::sqrt(2.0f), 2e-3f);
    EXPECT_NEAR(d, 0.75f, 1e-5f);
    EXPECT_EQ(point, Bezier::Evaluate(t, kParabola));

    // The check form with the squared distance gives the same; the 2D form too.
    Bezier::CheckDelegate sq = [](Vec3 a, Vec3 b) { return (a - b).sqrMagnitude(); };
    int seg2;
    float t2, d2;
    Vec3 point2;
    Bezier::FindClosestPoint(kParabola, {0, 1, 0}, seg2, t2, d2, point2, sq, 1e-6f);
    EXPECT_EQ(t2, t);
    EXPECT_EQ(d2, d);
    auto flat = Bezier::Project(kParabola); // (x, z): the parabola turned into the x axis
    // The parabola's x and y as a plane curve. The arithmetic is the same as in 3D with z = 0, so
    // the results must be equal, not merely close.
    std::vector<Vec2> plane = {{0, 0}, {1.0f / 3, 0}, {2.0f / 3, 1.0f / 3}, {1, 1}};
    Vec2 p2;
    Bezier::FindClosestPoint2D(plane, {0, 1}, seg2, t2, d2, p2, 1e-6f);
    EXPECT_EQ(t2, t);
    EXPECT_EQ(d2, d);
    (void)flat;
}

TEST(ClosestPoint, SampledSearchNeverReachesOne)
{
    float t, d;
    Vec3 point;
    Bezier::FindClosestPointInSegment(kStraight, 0, {3, 0, 0}, t, d, point, 0.25f);
    // Samples at 0, 0.25, 0.5 and 0.75; the next would be 1, which is left out even though the
    // query lies on the end point.
    EXPECT_EQ(t, 0.75f);
    Bezier::FindClosestPointInSegment(kStraight, 0, {3, 0, 0}, t, d, point, 0.01f);
    // Adding 0.01f a hundred times rounds to just under 1, so one more sample is taken after the
    // one near 0.99.
    EXPECT_EQ(t, 0.99999934f);
    EXPECT_EQ(point, Bezier::Evaluate(t, kStraight));
}

TEST(ClosestPoint, ShortArraysAndTiesAndNonFiniteMeasures)
{
    std::vector<Vec3> three(kStraight.begin(), kStraight.begin() + 3);
    int seg;
    float t, d;
    // Starts as a nonzero point so that the reset to zero on a failed search can be seen.
    Vec3 point{1, 1, 1};
    Bezier::FindClosestPoint(three, {1, 1, 1}, seg, t, d, point, 1e-4f);
    // Without a full segment the distance stays at the largest float and seg at -1, so a caller
    // has to test seg before using the point.
    EXPECT_EQ(seg, -1);
    EXPECT_EQ(d, 3.4028235e38f);
    EXPECT_EQ(point, Vec3{});
    EXPECT_EQ(t, 0.0f);

    // The same segment twice: the earlier one wins.
    std::vector<Vec3> twice = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}};
    Bezier::FindClosestPoint(twice, {1, 1, 0}, seg, t, d, point, 1e-5f);
    EXPECT_EQ(seg, 0);

    // A measure that is never a number ends the search (the window shrinks to nothing).
    Bezier::CheckDelegate nan = [](Vec3, Vec3) { return NAN; };
    Bezier::FindClosestPoint(kStraight, {1, 1, 0}, seg, t, d, point, nan, 1e-4f);
    // No comparison with NaN is true, yet segment 0 is still reported rather than -1.
    EXPECT_EQ(seg, 0);
    std::vector<Vec3> broken = {{0, 0, 0}, {NAN, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    Bezier::FindClosestPoint(broken, {1, 1, 0}, seg, t, d, point, 1e-4f);
    EXPECT_EQ(seg, 0);
}

TEST(ClosestPoint, CacheSearchMatchesTheFullSearch)
{
    auto p = RandomCurve(50, 42);
    auto cache = Bezier::GenerateCache(p);
    std::mt19937 rng(9);
    // Fifty segments reach about x = 200 at 4 each, so the queries fall along the whole curve and
    // a little beyond its usual ends.
    std::uniform_real_distribution<float> ux(-5, 210), uz(-40, 40), uy(-2, 2);
    for (int q = 0; q < 200; ++q)
    {
        Vec3 in{ux(rng), uy(rng), uz(rng)};
        int s1, s2;
        float t1, t2, d1, d2;
        Vec3 p1, p2;
        Bezier::FindClosestPoint(p, in, s1, t1, d1, p1, 1e-4f);
        Bezier::FindClosestPointCache(p, cache, in, s2, t2, d2, p2, 1e-4f);
        // Equality is exact: the cache may only change which segments are skipped, not the
        // distance found. A sphere that failed to hold its segment could hide the nearest one.
        EXPECT_EQ(d2, d1) << q;
        // Where two segments meet, either may hold the point.
        if (s2 == s1)
            EXPECT_EQ(t2, t1) << q;
        else
            EXPECT_LT((p2 - p1).Length(), 1e-3f) << q;
    }
}

TEST(ClosestPoint, CacheKeysOfExactlyZeroEnd)
{
    // Two segments whose spheres the query lies exactly on: both keys are 0,
    // which scaling by 0.999 never separates.
    std::vector<Vec3> p = {{-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}};
    // Filled by hand instead of by GenerateCache so that both keys come out exactly equal.
    std::vector<Bezier::Cache> cache(2);
    for (auto& c : cache)
    {
        c.center = {0, 0, 0};
        c.radius = 1;
    }
    int seg;
    float t, d;
    Vec3 point;
    Bezier::FindClosestPointCache(p, cache, {1, 0, 0}, seg, t, d, point, 1e-4f);
    // (1, 0, 0) is the last point of segment 0 and the first of segment 3, so either is a right
    // answer.
    EXPECT_TRUE(seg == 0 || seg == 3);
    EXPECT_LT(d, 1e-3f);
    // A denormal key is no different.
    cache[0].radius = cache[1].radius = 0;
    Bezier::FindClosestPointCache(p, cache, {1e-23f, 0, 0}, seg, t, d, point, 1e-4f);
    EXPECT_TRUE(seg == 0 || seg == 3);
}

TEST(Tolerance, NotPositiveIsRejectedWhereItWouldLoop)
{
    auto cache = Bezier::GenerateCache(kStraight);
    int seg;
    float t, d, ot = 0, ds = 3.4e38f;
    Vec3 point;
    Vec2 p2;
    auto flat = Bezier::Project(kStraight);
    // The tolerance is what stops the shrinking of a step or window. A positive window never falls
    // below 0 or -1, and NaN cannot be ordered at all, so these calls refuse such values up front,
    // unlike GetLength.
    for (float tol : {0.0f, -1.0f, NAN})
    {
        EXPECT_THROW(Bezier::Travel(kStraight, 0, 0, 1, seg, t, tol), std::invalid_argument);
        EXPECT_THROW(Bezier::TravelCache(kStraight, 0, 0, 1, seg, t, tol), std::invalid_argument);
        EXPECT_THROW(Bezier::SubCurve(kStraight, 0.5f, 1.0f, tol), std::invalid_argument);
        EXPECT_THROW(Bezier::FindClosestPoint(kStraight, {}, seg, t, d, point, tol), std::invalid_argument);
        EXPECT_THROW(Bezier::FindClosestPoint2D(flat, {}, seg, t, d, p2, tol), std::invalid_argument);
        EXPECT_THROW(Bezier::FindClosestPointInSegment(kStraight, 0, {}, t, d, point, tol),
                     std::invalid_argument);
        EXPECT_THROW(Bezier::FindClosestPointCache(kStraight, cache, {}, seg, t, d, point, tol),
                     std::invalid_argument);
        EXPECT_THROW(Bezier::ClosestPoint(kStraight, 0, {}, ot, 1, ds, tol), std::invalid_argument);
    }
}

TEST(ScreenSearch, OrthographicProjection)
{
    // Screen = world scaled by 100 (an orthographic view from -z).
    Bezier::WorldToScreen ortho = [](Vec3 w) { return Vec3{w.x * 100, w.y * 100, 10}; };
    std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}};
    int seg;
    float t, d;
    Vec3 point;
    Bezier::FindClosestPoint2D(p, Vec2{150, 20}, ortho, seg, t, d, point);
    EXPECT_EQ(seg, 0);
    EXPECT_NEAR(t, 0.5f, 0.002f);
    // (1.5, 0, 0) lands on screen at (150, 0), 20 pixels from the query, so d = 20 x 20 = 400:
    // squared pixels, not world units.
    EXPECT_NEAR(d, 400, 1);
    Bezier::FindClosestPoint2D(p, Vec2{320, 250}, ortho, seg, t, d, point);
    EXPECT_EQ(seg, 3);
    // The second segment stands at screen x = 300, so height 250 is world y = 2.5; the returned
    // point is in world space although the search is on screen.
    EXPECT_NEAR(point.y, 2.5f, 0.01f);
    // Sampling stops below u = 1: the last sample is just below the end.
    Bezier::FindClosestPoint2D(std::span<const Vec3>(p.data(), 4), Vec2{1000, 0}, ortho, seg, t, d, point);
    EXPECT_GT(t, 0.99f);
    EXPECT_LT(t, 1.0f);
    std::vector<Vec3> three(p.begin(), p.begin() + 3);
    Bezier::FindClosestPoint2D(three, Vec2{0, 0}, ortho, seg, t, d, point);
    // Three points hold no segment, and the failed search is marked by seg -1 and kNotFound.
    EXPECT_EQ(seg, -1);
    EXPECT_EQ(d, Bezier::kNotFound);
}

TEST(ScreenSearch, UnderAPlatformCamera)
{
    Platform::Engine engine;
    // The camera's projection depends on the screen size, so the screen is put in a known state
    // before anything is projected.
    Platform::Screen::Reset();
    auto* g = Platform::GameObject::Create("Camera");
    g->transform()->SetPosition({0, 0, -10});
    auto* cam = g->AddComponent<Platform::Camera>();
    cam->SetOrthographicSize(5);
    std::vector<Vec3> p = {{-2, 1, 0}, {-1, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    // The expected pixel comes from the same camera, and the query is shifted 30 pixels upwards,
    // so d = 30 x 30 = 900.
    Vec3 target = cam->WorldToScreenPoint({0.5f, 1, 0});
    int seg;
    float t, d;
    Vec3 point;
    Zel::Path::FindClosestPoint2D(p, Vec2{target.x, target.y + 30}, *cam, seg, t, d, point);
    EXPECT_EQ(seg, 0);
    EXPECT_NEAR(point.x, 0.5f, 0.02f);
    EXPECT_NEAR(d, 900, 5);
}

TEST(Top, KeepsTheSmallestKeysInOrder)
{
    Bezier::Top<float, int> top(3);
    int v = 0;
    // At capacity 3 the list becomes 1, 3, 5 after three keys. The second 1 goes in behind the
    // first and pushes 5 out, and 7 is dropped because it would come after the third entry.
    for (float k : {5.0f, 1.0f, 3.0f, 1.0f, 7.0f})
        top.Add(k, v++);
    std::vector<float> keys;
    std::vector<int> values;
    for (const auto& pair : top.values())
    {
        keys.push_back(pair.key);
        values.push_back(pair.value);
    }
    EXPECT_EQ(keys, (std::vector<float>{1, 1, 3}));
    EXPECT_EQ(values, (std::vector<int>{1, 3, 2})); // the later equal key goes after
    // Without a capacity nothing is dropped. Keys added from 10 down to 1 each go in at the front,
    // so the smallest is first.
    Bezier::Top<int, int> unbounded;
    for (int k = 10; k > 0; --k)
        unbounded.Add(k, k);
    EXPECT_EQ(unbounded.values().size(), 10u);
    EXPECT_EQ(unbounded.values().front().key, 1);
}
