/*
 * Evaluates, cuts, measures and searches chains of cubic Bezier segments. A chain is one run of
 * control points in which neighbours share an end point, so n segments take 3n + 1 points, and a
 * segment is named by the index of its first point: 0, 3, 6 and so on. A segment's four points are
 * taken out as a Quad and handed to the Detail helpers for the numeric work, while the code here
 * walks the chain and combines the results. Cutting by arc length first turns each distance into a
 * segment and a t through Travel.
 */
#include "paths/Bezier.h"

#include "paths/BezierDetail.h"
#include "paths/Geom.h"
#include "platform/core/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace Zel::Path::Curves
{

using namespace Detail;
using Platform::Rect;
using Platform::Vec2;
using Platform::Vec3;

// ---- evaluation ----

Vec3 Bezier::Evaluate(float t, std::span<const Vec3> p, int i)
{
    return Eval(Seg(p, i), t);
}

Vec2 Bezier::Evaluate(float t, std::span<const Vec2> p, int i)
{
    return Eval(Seg(p, i), t);
}

namespace
{
// The derivative of a cubic is a quadratic curve whose control points are three times the steps
// between neighbouring points. With 0, 1, 2, 3 on one axis all three steps give 3, so the result
// is 3 at every t.
template <class V> V DerivativeOf(const Quad<V>& q, float t)
{
    float s = 1 - t;
    V d0 = (q[1] - q[0]) * 3.0f;
    V d1 = (q[2] - q[1]) * 3.0f;
    V d2 = (q[3] - q[2]) * 3.0f;
    return d0 * (s * s) + ((d1 * 2.0f) * s) * t + d2 * (t * t);
}
} // namespace

Vec3 Bezier::Derivative(std::span<const Vec3> p, int i, float t)
{
    return DerivativeOf(Seg(p, i), t);
}

Vec2 Bezier::Derivative(std::span<const Vec2> p, int i, float t)
{
    return DerivativeOf(Seg(p, i), t);
}

// Returns the first and then the second derivative. The second repeats the same rule on the
// quadratic: twice the steps between d0, d1 and d2, blended linearly. For 0, 0, 1, 1 on one axis
// at t = 0.5 the first is 1.5 and the second is 0, as the speed peaks there.
std::array<Vec3, 2> Bezier::Derivatives(std::span<const Vec3> p, int i, float t)
{
    Quad<Vec3> q = Seg(p, i);
    float s = 1 - t;
    Vec3 d0 = (q[1] - q[0]) * 3.0f;
    Vec3 d1 = (q[2] - q[1]) * 3.0f;
    Vec3 d2 = (q[3] - q[2]) * 3.0f;
    Vec3 first = d0 * (s * s) + ((d1 * 2.0f) * s) * t + d2 * (t * t);
    Vec3 e0 = (d1 - d0) * 2.0f;
    Vec3 e1 = (d2 - d1) * 2.0f;
    return {first, e0 * s + e1 * t};
}

// Keeps only the direction; the speed at t is dropped with the length.
Vec3 Bezier::Tangent(std::span<const Vec3> p, int i, float t)
{
    return Derivative(p, i, t).Normalized();
}

// ---- splitting and cutting ----

void Bezier::SplitSegment(std::span<const Vec3> p, int i, float t, std::vector<Vec3>& l, std::vector<Vec3>& r)
{
    Quad<Vec3> a, b;
    SplitQuad(Seg(p, i), t, a, b);
    // Replaces whatever the two lists held. Each becomes a whole segment of four points, and the
    // cut point is in both, as the last of l and the first of r.
    l.assign(a.begin(), a.end());
    r.assign(b.begin(), b.end());
}

void Bezier::SplitSegment(std::span<const Vec2> p, int i, float t, std::vector<Vec2>& l, std::vector<Vec2>& r)
{
    Quad<Vec2> a, b;
    SplitQuad(Seg(p, i), t, a, b);
    l.assign(a.begin(), a.end());
    r.assign(b.begin(), b.end());
}

namespace
{
// Cuts one segment at several places by repeatedly taking the left piece off what remains. The t
// values refer to the original segment and have to ascend, and only the last may be 1, since the
// next step divides by 1 - prev. With no values the result is a copy of the segment.
template <class V> std::vector<V> SplitMany(std::span<const V> p, int i, std::span<const float> t)
{
    Quad<V> rest = Seg(p, i);
    size_t n = t.size();
    // n cuts give n + 1 segments, which need 3(n + 1) + 1 points.
    std::vector<V> out(3 * n + 4);
    float prev = 0;
    for (size_t k = 0; k < n; ++k)
    {
        // Moves the cut from the original segment's range to that of the rest. For cuts at 0.25
        // and 0.5, the second is at (0.5 - 0.25) / 0.75, a third of the way along what the first
        // left.
        float local = (t[k] - prev) / (1 - prev);
        Quad<V> l, r;
        SplitQuad(rest, local, l, r);
        // The left piece's fourth point is left out because it is also the first point of the next
        // piece; the loop after this one writes all four of the last.
        out[3 * k] = l[0];
        out[3 * k + 1] = l[1];
        out[3 * k + 2] = l[2];
        rest = r;
        prev = t[k];
    }
    for (size_t j = 0; j < 4; ++j)
        out[3 * n + j] = rest[j];
    return out;
}

template <class V> std::vector<V> SegmentCopy(std::span<const V> p, int i)
{
    Quad<V> q = Seg(p, i);
    return {q.begin(), q.end()};
}
} // namespace

std::vector<Vec3> Bezier::Split(std::span<const Vec3> p, int i, std::span<const float> t)
{
    return SplitMany(p, i, t);
}

std::vector<Vec2> Bezier::Split(std::span<const Vec2> p, int i, std::span<const float> t)
{
    return SplitMany(p, i, t);
}

std::vector<Vec3> Bezier::GetSegment(std::span<const Vec3> p, int i)
{
    return SegmentCopy(p, i);
}

std::vector<Vec2> Bezier::GetSegment(std::span<const Vec2> p, int i)
{
    return SegmentCopy(p, i);
}

std::vector<Vec3> Bezier::SubCurve(std::span<const Vec3> p, int startSegment, float startT, int endSegment,
                                   float endT)
{
    // One whole segment can be written in two ways, ending at t = 1 of itself or at t = 0 of the
    // next. Both return its points as they are, without the rounding of a split.
    if ((startT == 0 && startSegment == endSegment && endT == 1) ||
        (startT == 0 && endSegment == startSegment + 3 && endT == 0))
        return GetSegment(p, startSegment);

    int s = startSegment;
    // t = 1 is the same place as the start of the next segment. Moving there avoids an empty first
    // piece, and a division by zero below when both ends lie in one segment.
    if (startT == 1)
    {
        s = startSegment + 3;
        startT = 0;
    }
    Quad<Vec3> unused, right;
    SplitQuad(Seg(p, s), startT, unused, right);
    // In the same way, an end at t = 0 is the end of the segment before. From segment 0 at t = 1
    // to segment 6 at t = 0 thus becomes segment 3 from 0 to 1.
    if (endT == 0)
    {
        endSegment -= 3;
        endT = 1;
    }
    if (s == endSegment)
    {
        Quad<Vec3> l, r;
        // right already begins at startT, so endT is rescaled to it: from 0.25 to 0.75 means
        // cutting right at 0.5 / 0.75, two thirds of its length in t.
        SplitQuad(right, (endT - startT) / (1 - startT), l, r);
        return {l.begin(), l.end()};
    }
    // Each piece but the last leaves out its fourth point, which the next one brings as its first.
    // The result is again a chain of 3n + 1 points.
    std::vector<Vec3> out(right.begin(), right.begin() + 3);
    // The whole segments strictly between the two ends. With indices in steps of three, the last
    // one taken is endSegment - 3.
    for (int c = s + 3; c < endSegment - 1; c += 3)
    {
        Quad<Vec3> q = Seg(p, c);
        out.insert(out.end(), q.begin(), q.begin() + 3);
    }
    Quad<Vec3> l, r;
    SplitQuad(Seg(p, endSegment), endT, l, r);
    out.insert(out.end(), l.begin(), l.end());
    return out;
}

std::optional<std::vector<Vec3>> Bezier::SubCurve(std::span<const Vec3> p, float arcStart, float arcEnd,
                                                  float tolerance)
{
    int s0 = -1, s1 = -1;
    float t0 = 0, t1 = 0;
    // A start beyond the curve's end leaves nothing to cut out, hence no result.
    if (Travel(p, 0, 0, arcStart, s0, t0, tolerance) != DONE)
        return std::nullopt;
    // The return value is ignored because a distance past the end still gives a usable place, the
    // last segment at t = 1. On a curve of length 10, a cut from 4 to 15 runs from 4 to the end.
    Travel(p, 0, 0, arcEnd, s1, t1, tolerance);
    return SubCurve(p, s0, t0, s1, t1);
}

// ---- ground plane ----

std::vector<Vec2> Bezier::Project(std::span<const Vec3> curve)
{
    std::vector<Vec2> out;
    out.reserve(curve.size());
    // Height is dropped and z becomes the second coordinate. Unproject reverses this but gives
    // every point the one height it is passed, so the original heights are lost.
    for (const Vec3& v : curve)
        out.push_back({v.x, v.z});
    return out;
}

std::vector<Vec3> Bezier::Unproject(std::span<const Vec2> curve, float y)
{
    std::vector<Vec3> out;
    out.reserve(curve.size());
    for (const Vec2& v : curve)
        out.push_back({v.x, y, v.y});
    return out;
}

// Moves the segment so that it starts at the origin and turns it so that its end lies on the
// negative x axis. What remains in y and z is how far the control points stray from the straight
// line between the ends.
std::vector<Vec3> Bezier::Align(std::span<const Vec3> p, int index)
{
    Quad<Vec3> s = Seg(p, index);
    std::vector<Vec3> q(4);
    for (int k = 0; k < 4; ++k)
        q[k] = s[k] - s[0];
    // With the ends nearly in one place there is no direction to turn from, so the points are only
    // moved. The limit applies to the squared distance.
    if (q[3].sqrMagnitude() < 10 * Platform::kFloatEpsilon)
        return q;
    Platform::Quaternion rot = Platform::Quaternion::FromToRotation(q[3], Vec3{-1, 0, 0});
    // Starts at 1 because the first point is the origin, which a rotation leaves in place.
    for (int k = 1; k < 4; ++k)
        q[k] = rot * q[k];
    return q;
}

// ---- extremes and bounds ----

std::vector<float> Bezier::Extremes(float p0, float p1, float p2, float p3)
{
    std::vector<float> out;
    ComponentExtremes(p0, p1, p2, p3, [&](float t) { out.push_back(t); });
    return out;
}

namespace
{
// Gathers the t values of each axis in turn. Unsorted, they stay grouped as x, y, then z, and a
// value found on two axes is in the list twice. The z step is decided at compile time because Vec2
// has no such member.
template <class V, int N> std::vector<float> SegmentExtremes(std::span<const V> p, int i, bool sorted)
{
    Quad<V> q = Seg(p, i);
    std::vector<float> out;
    auto add = [&](float t) { out.push_back(t); };
    ComponentExtremes(q[0].x, q[1].x, q[2].x, q[3].x, add);
    ComponentExtremes(q[0].y, q[1].y, q[2].y, q[3].y, add);
    if constexpr (N == 3)
        ComponentExtremes(q[0].z, q[1].z, q[2].z, q[3].z, add);
    if (sorted)
        std::sort(out.begin(), out.end());
    return out;
}
} // namespace

std::vector<float> Bezier::Extremes(std::span<const Vec3> p, int i, bool sorted)
{
    return SegmentExtremes<Vec3, 3>(p, i, sorted);
}

std::vector<float> Bezier::Extremes(std::span<const Vec2> p, int i, bool sorted)
{
    return SegmentExtremes<Vec2, 2>(p, i, sorted);
}

void Bezier::AddIfAccept(float t, std::vector<float>& list)
{
    if (Accept(t))
        list.push_back(t);
}

Rect Bezier::GetBoundingBox(std::span<const Vec2> curve, int i)
{
    return BoundingBox(Seg(curve, i));
}

// Grows the rectangle just enough to take in p; a point already inside changes nothing. The
// rectangle is passed by value, so the caller has to use the result.
Rect Bezier::UpdateRect(Rect r, Vec2 p)
{
    return Rect::MinMax(std::min(r.xMin(), p.x), std::min(r.yMin(), p.y), std::max(r.xMax(), p.x),
                        std::max(r.yMax(), p.y));
}

// ---- length ----

float Bezier::GetLength(std::span<const Vec3> p, float tolerance)
{
    float tol = FloorTolerance(tolerance);
    float length = 0;
    // Stops once only the shared end point is left: with 7 points the segments at 0 and 3 are
    // measured, and 6 is not a start. An empty curve or a single point has length 0.
    for (size_t i = 0; i + 1 < p.size(); i += 3)
        length += SegmentLength(0, Seg(p, static_cast<int>(i)), tol);
    return length;
}

float Bezier::GetSegmentLength(std::span<const Vec3> p, int i, float tolerance)
{
    return SegmentLength(0, Seg(p, i), FloorTolerance(tolerance));
}

float Bezier::GetSegmentLength(int level, std::span<const Vec3> p, int i, float tolerance)
{
    // The tolerance goes in as given, without the FloorTolerance step of the other length
    // functions.
    return SegmentLength(level, Seg(p, i), tolerance);
}

// Makes one entry per whole segment, in order. FindClosestPointCache relies on entry k describing
// the segment at point 3k.
std::vector<Bezier::Cache> Bezier::GenerateCache(std::span<const Vec3> p, float tolerance)
{
    std::vector<Cache> out;
    // The empty case is separate because size() - 1 would wrap round to a huge unsigned number.
    size_t segments = p.empty() ? 0 : (p.size() - 1) / 3;
    float tol = FloorTolerance(tolerance);
    for (size_t k = 0; k < segments; ++k)
    {
        Quad<Vec3> q = Seg(p, static_cast<int>(3 * k));
        Cache c;
        // A sphere around the average of the four points, reaching out to the farthest. A Bezier
        // curve stays within the hull of its control points, so the whole segment lies inside it.
        c.center = (q[0] + q[1] + q[2] + q[3]) / 4.0f;
        c.radius = 0;
        for (const Vec3& v : q)
            c.radius = std::max(c.radius, (v - c.center).Length());
        c.length = SegmentLength(0, q, tol);
        out.push_back(c);
    }
    return out;
}

// ---- walking ----

int Bezier::Travel(std::span<const Vec3> p, int i, float t, float distance, int& segment, float& endT,
                   float tolerance)
{
    RequirePositive(tolerance, "Travel");
    segment = -1;
    endT = 0;
    float remaining = distance;
    Quad<Vec3> unused, piece;
    // Only the part after t is walked in the first segment; later ones are walked whole.
    SplitQuad(Seg(p, i), t, unused, piece);
    float base = t;
    float share = 1 - t;
    const int last = static_cast<int>(p.size()) - 1;
    while (i < last)
    {
        float e = 0;
        if (TravelQuad(0, piece, remaining, e, tolerance))
        {
            segment = i;
            // Turns a position on the walked piece back into the segment's own t. Starting at 0.25
            // and stopping halfway along the piece gives 0.25 + 0.75 * 0.5 = 0.625.
            endT = base + share * e;
            return DONE;
        }
        // The distance is longer than the curve. The outputs still name a real place, its end, and
        // the return value tells this apart from an exact arrival.
        if (i + 3 >= last)
        {
            segment = i;
            endT = 1;
            return END_OF_CURVE;
        }
        i += 3;
        piece = Seg(p, i);
        base = 0;
        share = 1;
    }
    // Reached only if i is already at or past the last point on entry; segment is then still -1.
    return NOT_DONE;
}

bool Bezier::TravelSegment(int level, std::span<const Vec3> p, int i, float& distanceLeft, float& endT,
                           float tolerance)
{
    RequirePositive(tolerance, "TravelSegment");
    return TravelQuad(level, Seg(p, i), distanceLeft, endT, tolerance);
}

// ---- closest point ----

void Bezier::ClosestPoint(std::span<const Vec3> p, int i, Vec3 inPoint, float& ot, float t,
                          float& distanceSqr, float tolerance)
{
    RequirePositive(tolerance, "ClosestPoint");
    Narrow(Seg(p, i), ot, t, distanceSqr, tolerance, [&](Vec3 c) { return (c - inPoint).sqrMagnitude(); });
}

void Bezier::ClosestPoint(std::span<const Vec3> p, int i, Vec3 inPoint, float& ot, float t,
                          float& distanceSqr, const CheckDelegate& check, float tolerance)
{
    RequirePositive(tolerance, "ClosestPoint");
    // The search minimises whatever check returns, so distanceSqr holds that measure and need not
    // be a squared distance.
    Narrow(Seg(p, i), ot, t, distanceSqr, tolerance, [&](Vec3 c) { return check(c, inPoint); });
}

void Bezier::ClosestPoint2D(std::span<const Vec2> p, int i, Vec2 inPoint, float& ot, float t,
                            float& distanceSqr, float tolerance)
{
    RequirePositive(tolerance, "ClosestPoint2D");
    Narrow(Seg(p, i), ot, t, distanceSqr, tolerance, [&](Vec2 c) { return (c - inPoint).sqrMagnitude(); });
}

namespace
{
// The narrowing search over every whole segment; ties keep the earlier one.
template <class V, class Measure>
void ClosestOverSegments(std::span<const V> p, int& segment, float& t, float& d, V& point, float tolerance,
                         Measure measure)
{
    // Too few points for even one segment. The -1 is how a caller can tell this from a find in
    // segment 0.
    if (p.size() < 4)
    {
        t = 0;
        segment = -1;
        d = Bezier::kNotFound;
        point = V{};
        return;
    }
    float bestD = Bezier::kNotFound;
    int bestSegment = 0;
    float bestT = 0;
    size_t segments = (p.size() - 1) / 3;
    for (size_t k = 0; k < segments; ++k)
    {
        int c = static_cast<int>(3 * k);
        float ot = 0, dist = Bezier::kNotFound;
        Narrow(Seg(p, c), ot, 1.0f, dist, tolerance, measure);
        if (dist < bestD)
        {
            bestD = dist;
            bestSegment = c;
            bestT = ot;
        }
    }
    // If no segment's measure came in below kNotFound, this is the start of the curve and d still
    // holds kNotFound.
    point = Eval(Seg(p, bestSegment), bestT);
    segment = bestSegment;
    t = bestT;
    d = bestD;
}
} // namespace

void Bezier::FindClosestPoint(std::span<const Vec3> p, Vec3 inPoint, int& segment, float& t, float& d,
                              Vec3& point, float tolerance)
{
    RequirePositive(tolerance, "FindClosestPoint");
    ClosestOverSegments(p, segment, t, d, point, tolerance,
                        [&](Vec3 c) { return (c - inPoint).sqrMagnitude(); });
}

void Bezier::FindClosestPoint(std::span<const Vec3> p, Vec3 inPoint, int& segment, float& t, float& d,
                              Vec3& point, const CheckDelegate& check, float tolerance)
{
    RequirePositive(tolerance, "FindClosestPoint");
    ClosestOverSegments(p, segment, t, d, point, tolerance, [&](Vec3 c) { return check(c, inPoint); });
}

void Bezier::FindClosestPoint2D(std::span<const Vec2> p, Vec2 inPoint, int& segment, float& t,
                                float& distance2D, Vec2& point, float tolerance)
{
    RequirePositive(tolerance, "FindClosestPoint2D");
    ClosestOverSegments(p, segment, t, distance2D, point, tolerance,
                        [&](Vec2 c) { return (c - inPoint).sqrMagnitude(); });
}

void Bezier::FindClosestPoint2D(std::span<const Vec3> p, Vec2 inPoint, const WorldToScreen& camera,
                                int& segment, float& t, float& distance2D, Vec3& point)
{
    if (p.size() < 4)
    {
        t = 0;
        segment = -1;
        distance2D = kNotFound;
        point = Vec3{};
        return;
    }
    float best = kNotFound;
    segment = 0;
    t = 0;
    point = Vec3{};
    size_t segments = (p.size() - 1) / 3;
    for (size_t k = 0; k < segments; ++k)
    {
        int c = static_cast<int>(3 * k);
        Quad<Vec3> q = Seg(p, c);
        // Compares positions on the screen, ignoring depth, by sampling in steps of 0.002, about
        // 500 to a segment. The camera is called for every sample, and t is only as fine as the
        // step. Where two segments meet, the shared point is sampled as the start of the later
        // one.
        for (float u = 0; u < 1; u += 0.002f)
        {
            Vec3 world = Eval(q, u);
            Vec3 screen = camera(world);
            float dd = (inPoint - Vec2{screen.x, screen.y}).sqrMagnitude();
            if (dd < best)
            {
                best = dd;
                point = world;
                segment = c;
                t = u;
            }
        }
    }
    distance2D = best;
}

void Bezier::FindClosestPointInSegment(std::span<const Vec3> p, int segment, Vec3 inPoint, float& t, float& d,
                                       Vec3& point, float tolerance)
{
    RequirePositive(tolerance, "FindClosestPointInSegment");
    SampleClosest(Seg(p, segment), inPoint, t, d, point, tolerance);
}

void Bezier::FindClosestPointCache(std::span<const Vec3> p, std::span<const Cache> b, Vec3 inPoint,
                                   int& segment, float& t, float& d, Vec3& point, float tolerance)
{
    RequirePositive(tolerance, "FindClosestPointCache");
    // Keys in ascending order. A key already present is scaled by 0.999
    // until it is free, which puts the later of two equal positive keys
    // first; a key that scaling no longer changes (0, a denormal, infinity)
    // goes before its equals. Without equal keys that is a plain sort, the
    // common case; with them the keys are placed one by one.
    std::vector<std::pair<float, int>> order;
    order.reserve(b.size());
    std::vector<int> inside;
    for (size_t k = 0; k < b.size(); ++k)
    {
        float r = b[k].radius;
        // Squared distance to the sphere's centre less the squared radius, which is negative when
        // the point is inside. With radius 3, a centre 5 away gives 25 - 9 = 16 and one 2 away
        // gives 4 - 9 = -5.
        float key = (b[k].center - inPoint).sqrMagnitude() - r * r;
        // NaN would also break the ordering that std::sort depends on.
        if (std::isnan(key))
            key = INFINITY; // a sphere that cannot be measured is never near
        if (key < 0)
            inside.push_back(static_cast<int>(k));
        order.emplace_back(key, static_cast<int>(k));
    }
    std::vector<std::pair<float, int>> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool equalKeys =
        std::adjacent_find(sorted.begin(), sorted.end(),
                           [](const auto& x, const auto& y) { return x.first == y.first; }) != sorted.end();
    if (equalKeys)
    {
        std::multimap<float, int> byKey;
        for (auto [key, k] : order)
        {
            // For two segments with key 16, the second becomes 15.984 and so comes first. A
            // negative key moves towards 0 instead, and so goes behind its equal.
            while (byKey.count(key) != 0)
            {
                float scaled = key * 0.999f;
                // Without this the loop would never end for a key such as 0, which scaling leaves
                // at 0.
                if (scaled == key)
                    break;
                key = scaled;
            }
            // The hint places the entry in front of its equals; a plain emplace would put it after
            // them.
            byKey.emplace_hint(byKey.lower_bound(key), key, k);
        }
        sorted.assign(byKey.begin(), byKey.end());
    }
    float bestD = kNotFound;
    int bestSegment = 0;
    float bestT = 0;
    auto search = [&](int k)
    {
        // Entry k stands for the segment at point 3k, so b has to be made from this same curve.
        int c = 3 * k;
        float ot = 0, dist = kNotFound;
        Narrow(Seg(p, c), ot, 1.0f, dist, tolerance, [&](Vec3 v) { return (v - inPoint).sqrMagnitude(); });
        if (dist < bestD)
        {
            bestD = dist;
            bestSegment = c;
            bestT = ot;
        }
    };
    // Only the five smallest keys are searched closely, which is what saves time on a long curve.
    // Every sphere that holds the point is searched as well, however many there are. A segment may
    // come up in both loops; the strict comparison in search makes the repeat harmless.
    for (size_t j = 0; j < sorted.size() && j < 5; ++j)
        search(sorted[j].second);
    for (int k : inside)
        search(k);
    // Reads a segment even when b is empty, so p needs at least four points; the result is then
    // the start of the curve with d at kNotFound.
    point = Eval(Seg(p, bestSegment), bestT);
    segment = bestSegment;
    t = bestT;
    d = bestD;
}

} // namespace Zel::Path::Curves
