#pragma once
// Internal helpers of the curve maths: one segment as a four-point value, so
// that the recursive operations (length, walk, intersection) split on the
// stack instead of allocating per step. The public operations in Bezier.h
// forward here; both give the same bits.

#include "paths/Geom.h"
#include "platform/core/Math.h"

#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

namespace Zel::Path::Curves::Detail
{

template <class V> using Quad = std::array<V, 4>;

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

[[noreturn]] inline void ThrowSegment(int i, size_t size)
{
    throw std::out_of_range("segment at control index " + std::to_string(i) +
                            " is outside a control array of " + std::to_string(size) + " points");
}

// Segment i of p, checked: i must be >= 0 with i + 3 inside the array.
template <class V> Quad<V> Seg(std::span<const V> p, int i)
{
    if (i < 0 || static_cast<size_t>(i) + 3 >= p.size())
        ThrowSegment(i, p.size());
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

inline void RequirePositive(float tolerance, const char* what)
{
    if (!(tolerance > 0))
        throw std::invalid_argument(std::string(what) + ": the tolerance must be greater than 0, got " +
                                    std::to_string(tolerance));
}

// The arc-length floor 0.0001; NaN also falls to the floor.
inline float FloorTolerance(float tolerance)
{
    return tolerance > 0.0001f ? tolerance : 0.0001f;
}

template <class V> V Eval(const Quad<V>& q, float t)
{
    float s = 1 - t;
    float w0 = s * (s * s);
    float w1 = s * s * 3 * t;
    float w2 = t * t * (s * 3);
    float w3 = t * t * t;
    return q[0] * w0 + q[1] * w1 + q[2] * w2 + q[3] * w3;
}

// de Casteljau at t: l covers [0, t], r covers [t, 1].
template <class V> void SplitQuad(const Quad<V>& q, float t, Quad<V>& l, Quad<V>& r)
{
    float s = 1 - t;
    V a = q[0] * s + q[1] * t;
    V m = q[1] * s + q[2] * t;
    V c = q[2] * s + q[3] * t;
    V ab = a * s + m * t;
    V bc = m * s + c * t;
    V x = ab * s + bc * t;
    l = {q[0], a, ab, x};
    r = {x, bc, c, q[3]};
}

// The three pieces of q cut at 1/3 and 2/3, as the general multi-split makes them.
template <class V> std::array<Quad<V>, 3> SplitThirds(const Quad<V>& q)
{
    std::array<Quad<V>, 3> out;
    Quad<V> l, r;
    SplitQuad(q, (kThird - 0.0f) / (1 - 0.0f), l, r);
    out[0] = l;
    Quad<V> rest = r;
    SplitQuad(rest, (kTwoThirds - kThird) / (1 - kThird), l, r);
    out[1] = l;
    out[2] = r;
    return out;
}

// Candidate parameters of one component's extremes, passed to add in order.
// The derivative is a t^2 + b t + c. A quadratic derivative gives its roots
// and its turning point; a linear one (a = 0, a quadratic raised to a cubic)
// its root -c/b; a constant one none. Only finite values in [0, 1] are passed.
template <class Add> void ComponentExtremes(float p0, float p1, float p2, float p3, Add add)
{
    float a = 3 * (3 * p1 - p0 - 3 * p2 + p3);
    float b = 6 * (p0 - 2 * p1 + p2);
    float c = 3 * (p1 - p0);
    auto take = [&](float t)
    {
        if (std::isfinite(t) && t >= 0 && t <= 1)
            add(t);
    };
    if (a != 0)
    {
        float d = b * b - 4 * a * c;
        float r = std::sqrt(d);
        // The roots (r - b) / 2a and (-b - r) / 2a, in that order, by the
        // form that does not cancel: when a is nearly 0 the textbook form
        // subtracts two nearly equal numbers and loses every digit.
        float q = b >= 0 ? -(b + r) / 2 : (r - b) / 2;
        float plus = b >= 0 ? c / q : q / a;
        float minus = b >= 0 ? q / a : c / q;
        take(plus);
        take(minus);
        take(-b / (2 * a));
    }
    else if (b != 0)
    {
        take(-c / b);
    }
}

// Bounding box of a 2D segment from its end points and extremes.
inline Platform::Rect BoundingBox(const Quad<Platform::Vec2>& q)
{
    float t[6];
    int n = 0;
    auto add = [&](float v) { t[n++] = v; };
    ComponentExtremes(q[0].x, q[1].x, q[2].x, q[3].x, add);
    ComponentExtremes(q[0].y, q[1].y, q[2].y, q[3].y, add);
    // Sorted as the general form sorts them (the box does not depend on it).
    for (int k = 1; k < n; ++k)
        for (int j = k; j > 0 && t[j] < t[j - 1]; --j)
            std::swap(t[j], t[j - 1]);
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    auto grow = [&](Platform::Vec2 v)
    {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    };
    for (int k = 0; k < n; ++k)
        grow(Eval(q, t[k]));
    grow(q[3]);
    return Platform::Rect::MinMax(x0, y0, x1, y1);
}

// Arc length by thirds: a piece counts as its chord when both handle points
// lie within tolerance of the chord, or at depth kMaxLevel (6).
inline float SegmentLength(int level, const Quad<Platform::Vec3>& q, float tolerance)
{
    float chord = (q[3] - q[0]).Length();
    if (level >= 6)
        return chord;
    // Flat when both handle points lie within tolerance of the chord (the
    // second is measured only when the first passes).
    if (Geom::DistancePointSegment(q[1], q[0], q[3]) < tolerance &&
        Geom::DistancePointSegment(q[2], q[0], q[3]) < tolerance)
        return chord;
    auto pieces = SplitThirds(q);
    float child = FloorTolerance(tolerance);
    return SegmentLength(level + 1, pieces[0], child) + SegmentLength(level + 1, pieces[1], child) +
           SegmentLength(level + 1, pieces[2], child);
}

// Sampled closest position: u = 0, tolerance, 2 tolerance, ... below 1 (the
// step added in single precision). Stops early if the step no longer moves u.
inline void SampleClosest(const Quad<Platform::Vec3>& q, Platform::Vec3 inPoint, float& t, float& d,
                          Platform::Vec3& point, float tolerance)
{
    point = {};
    float best = 3.4028235e38f;
    t = 0;
    for (float u = 0; u < 1;)
    {
        Platform::Vec3 b = Eval(q, u);
        float dd = (inPoint - b).sqrMagnitude();
        if (dd < best)
        {
            best = dd;
            t = u;
            point = b;
        }
        float next = u + tolerance;
        if (!(next > u))
            break;
        u = next;
    }
    d = best;
}

// One step of the walk: true when the distance ran out inside q.
inline bool TravelQuad(int level, const Quad<Platform::Vec3>& q, float& distanceLeft, float& endT,
                       float tolerance)
{
    using Platform::Vec3;
    Vec3 chord = q[3] - q[0];
    endT = 0;
    bool flat = Geom::DistancePointSegment(Eval(q, kThird), q[0], q[3]) < tolerance &&
                Geom::DistancePointSegment(Eval(q, kTwoThirds), q[0], q[3]) < tolerance;
    if (level <= 5 && !flat)
    {
        auto pieces = SplitThirds(q);
        float base = 0;
        for (const auto& piece : pieces)
        {
            float e = 0;
            if (TravelQuad(level + 1, piece, distanceLeft, e, tolerance))
            {
                endT = base + e / 3;
                return true;
            }
            base = base + kThird;
        }
        return false;
    }
    float len = chord.Length();
    if (distanceLeft < len)
    {
        Vec3 target = q[0] + chord * (distanceLeft / len);
        float d = 0;
        Vec3 point;
        SampleClosest(q, target, endT, d, point, tolerance);
        distanceLeft = 0;
        return true;
    }
    distanceLeft = distanceLeft - len;
    if (distanceLeft <= 0)
    {
        endT = 1;
        return true;
    }
    return false;
}

// The narrowing search in the window [ot, ot + t]: keeps the better third
// until a pass improves the measure by less than tolerance. A window that has
// shrunk to nothing also ends it (a NaN measure would otherwise loop).
template <class V, class Measure>
void Narrow(const Quad<V>& q, float& ot, float t, float& distanceSqr, float tolerance, Measure measure)
{
    for (;;)
    {
        float a = t * kThird;
        float b = t * kTwoThirds;
        float d1 = measure(Eval(q, ot + a));
        float d2 = measure(Eval(q, ot + b));
        float prev = distanceSqr;
        if (d1 <= d2)
        {
            distanceSqr = d1;
            if (std::fabs(prev - d1) < tolerance)
            {
                ot = ot + a;
                return;
            }
        }
        else
        {
            distanceSqr = d2;
            if (std::fabs(prev - d2) < tolerance)
            {
                ot = ot + b;
                return;
            }
            ot = ot + a;
        }
        // The window stops shrinking at the smallest denormal.
        if (!(b < t))
            return;
        t = b;
    }
}

} // namespace Zel::Path::Curves::Detail
