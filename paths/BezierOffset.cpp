// Offsets, curvature, curve-curve intersections and cubic roots.

#include "paths/Bezier.h"
#include "paths/BezierDetail.h"
#include "paths/Geom.h"

#include <algorithm>
#include <cmath>

namespace Zel::Path::Curves
{

using namespace Detail;
using Platform::Rect;
using Platform::Vec2;
using Platform::Vec3;

namespace
{
// Ground-plane left normal of a 3D direction, not renormalised.
Vec3 Normal3(Vec3 d)
{
    // The length is the horizontal share of d: (3, 4, 0) normalises to (0.6, 0.8, 0) and gives (0,
    // 0, 0.6), so the end of such a slope moves by 0.6 of the offset.
    return Vec3::Cross(d.Normalized(), Vec3{0, 1, 0});
}

Vec2 Normal2(Vec2 d)
{
    return Vec2::Perpendicular(d).Normalized();
}

// Moves the control polygon rather than the curve: an end point goes along the normal of its own
// leg, an inner point along the mitre of its two legs. This approximates the true offset and fits
// best on pieces that bend little, so OffsetAll cuts at the extremes first.
Quad<Vec3> OffsetPiece(const Quad<Vec3>& p, float offset)
{
    Vec3 n0 = Normal3(p[1] - p[0]);
    Vec3 n1 = Normal3(p[2] - p[1]);
    Vec3 n2 = Normal3(p[3] - p[2]);
    return {p[0] + n0 * offset, Bezier::ControlPointOffset(p[1], n0, n1, offset),
            Bezier::ControlPointOffset(p[2], n1, n2, offset), p[3] + n2 * offset};
}

Quad<Vec2> OffsetPiece(const Quad<Vec2>& p, float offset)
{
    Vec2 n0 = Normal2(p[1] - p[0]);
    Vec2 n1 = Normal2(p[2] - p[1]);
    Vec2 n2 = Normal2(p[3] - p[2]);
    Vec3 q1 = Bezier::ControlPointOffset(Vec3{p[1]}, Vec3{n0}, Vec3{n1}, offset);
    Vec3 q2 = Bezier::ControlPointOffset(Vec3{p[2]}, Vec3{n1}, Vec3{n2}, offset);
    return {p[0] + n0 * offset, q1.xy(), q2.xy(), p[3] + n2 * offset};
}

// The extremes of segment c that are at least keep away from both ends. A
// parameter equal to the previous one is dropped: cutting there would make a
// zero-length piece, whose offset (all its normals zero) is the unshifted
// point and would pull the offset curve back onto the original.
template <class V> std::vector<float> OffsetCuts(std::span<const V> p, int c, float keep)
{
    // With keep 0.01, the extremes 0.004, 0.5, 0.5 and 0.995 leave one cut at 0.5.
    std::vector<float> ts;
    for (float t : Bezier::Extremes(p, c, true))
        if (std::fabs(t) >= keep && std::fabs(t - 1) >= keep && (ts.empty() || ts.back() != t))
            ts.push_back(t);
    return ts;
}

template <class V> std::vector<V> OffsetAll(std::span<const V> controlPoints, float offset, float keep)
{
    std::vector<V> out;
    const int length = static_cast<int>(controlPoints.size());
    for (int c = 0; c < length - 1; c += 3)
    {
        std::vector<float> ts = OffsetCuts(controlPoints, c, keep);
        std::vector<V> pieces = Bezier::Split(controlPoints, c, ts);
        // The 2D overload compares 0.0001 with a squared distance, so it allows a midpoint error
        // of 0.01; the 3D overload ignores it.
        std::vector<V> piece = Bezier::InternalOffsetRecursive(0, pieces, offset, 0.0001f);
        out.insert(out.end(), piece.begin(), piece.end());
        // Neighbouring segments both produce their shared point. The earlier copy is dropped, so
        // at a corner the later segment decides where the joint lies and the list keeps its 3n + 1
        // layout.
        if (c < length - 4 && !out.empty())
            out.pop_back();
    }
    return out;
}
} // namespace

Vec3 Bezier::ControlPointOffset(Vec3 p, Vec3 n0, Vec3 n1, float offset)
{
    // k is 1 / cos(theta / 2), written through the tangent. For unit normals at a right angle, h
    // is 1 and k about 1.414: the point moves 1.414 * offset along the diagonal, which puts it at
    // distance offset from both legs.
    Vec3 m = (n0 + n1).Normalized();
    // Rounding can carry the dot product of two equal unit normals past 1, where acos gives NaN.
    float c = std::clamp(Vec3::Dot(n0, n1), -1.0f, 1.0f);
    float theta = std::acos(c);
    float h = std::tan(theta / 2);
    float k = std::sqrt(1 + h * h);
    return p + m * k * offset;
}

std::vector<Vec3> Bezier::OffsetCurve(std::span<const Vec3> controlPoints, float offset)
{
    return OffsetAll(controlPoints, offset, 0.01f);
}

std::vector<Vec2> Bezier::OffsetCurve(std::span<const Vec2> controlPoints, float offset, float tolerance)
{
    // tolerance acts here as the margin in t near a segment's ends where extremes are not cut. The
    // bound of the midpoint test is the fixed one in OffsetAll.
    return OffsetAll(controlPoints, offset, tolerance);
}

std::vector<Vec3> Bezier::InternalOffsetRecursive(int /*level*/, std::span<const Vec3> splittedCurve,
                                                  float offset, float /*tolerance*/)
{
    std::vector<Vec3> out;
    const int length = static_cast<int>(splittedCurve.size());
    for (int k = 0; k < length - 1; k += 3)
    {
        Quad<Vec3> q = OffsetPiece(Seg(splittedCurve, k), offset);
        out.insert(out.end(), q.begin(), q.begin() + 3);
        if (k >= length - 4)
            out.push_back(q[3]);
    }
    return out;
}

// Compares the middle of the offset piece with the curve's middle moved along its normal, and
// halves the piece if they lie too far apart. The halves run at level 1 and are accepted whatever
// their error. A halved piece adds six points instead of three, so the result can be longer than
// the input.
std::vector<Vec2> Bezier::InternalOffsetRecursive(int level, std::span<const Vec2> splittedCurve,
                                                  float offset, float tolerance)
{
    std::vector<Vec2> out;
    const int length = static_cast<int>(splittedCurve.size());
    for (int k = 0; k < length - 1; k += 3)
    {
        Quad<Vec2> piece = Seg(splittedCurve, k);
        Quad<Vec2> q = OffsetPiece(piece, offset);
        bool last = k >= length - 4;
        Vec2 ideal = Eval(piece, 0.5f) + Normal2(Derivative(splittedCurve, k, 0.5f)) * offset;
        float error = (Eval(q, 0.5f) - ideal).sqrMagnitude();
        if (level <= 0 && error > tolerance)
        {
            Quad<Vec2> h1, h2;
            SplitQuad(piece, 0.5f, h1, h2);
            std::vector<Vec2> first = InternalOffsetRecursive(level + 1, h1, offset, tolerance);
            out.insert(out.end(), first.begin(), first.end());
            // Both halves return the point where they meet; the second half's copy stays.
            out.pop_back();
            std::vector<Vec2> second = InternalOffsetRecursive(level + 1, h2, offset, tolerance);
            out.insert(out.end(), second.begin(), second.end());
            if (!last)
                out.pop_back();
        }
        else
        {
            out.insert(out.end(), q.begin(), q.begin() + 3);
            if (last)
                out.push_back(q[3]);
        }
    }
    return out;
}

// Point k + 3 of one piece is overwritten by the start of the next, so a shared point follows the
// later piece, as in InternalOffsetRecursive.
std::vector<Vec3> Bezier::InternalOffset(std::span<const Vec3> splittedCurve, float offset)
{
    std::vector<Vec3> out(splittedCurve.size());
    for (size_t k = 0; k + 3 < splittedCurve.size(); k += 3)
    {
        Quad<Vec3> q = OffsetPiece(Seg(splittedCurve, static_cast<int>(k)), offset);
        for (size_t j = 0; j < 4; ++j)
            out[k + j] = q[j];
    }
    return out;
}

// ---- curvature ----

namespace
{
// Walks q chord by chord and returns true once the distance is used up. distanceLeft is shared
// through the whole recursion, while endT (where the walk stopped) and curveT (where the largest
// curvature value lies) are parameters of the quad at hand and are rescaled on the way up.
bool CurvatureQuad(int level, const Quad<Vec3>& q, float& distanceLeft, float& endT, float& curveT,
                   float& curvature, float tolerance)
{
    Vec3 chord = q[3] - q[0];
    // Two samples are taken because the middle of an S-shaped piece can lie on its chord and look
    // flat.
    bool flat = Geom::DistancePointSegment(Eval(q, kThird), q[0], q[3]) < tolerance &&
                Geom::DistancePointSegment(Eval(q, kTwoThirds), q[0], q[3]) < tolerance;
    endT = curveT = curvature = 0;
    // Levels 0 to 5 split, so a walk from level 0 meets at most 3^6 = 729 chords.
    if (level <= 5 && !flat)
    {
        auto pieces = SplitThirds(q);
        float base = 0;
        for (const auto& piece : pieces)
        {
            float ct = 0, c = 0;
            bool r = CurvatureQuad(level + 1, piece, distanceLeft, endT, ct, c, tolerance);
            if (c > curvature)
            {
                curvature = c;
                curveT = base + ct / 3;
            }
            if (r)
            {
                // A stop at 0.5 of the third piece becomes 2/3 + 0.5 / 3, about 0.833, of this
                // quad.
                endT = base + endT / 3;
                return true;
            }
            base = base + kThird;
        }
        return false;
    }
    std::span<const Vec3> span(q.data(), 4);
    Vec3 u0 = Bezier::Derivative(span, 0, 0).Normalized();
    Vec3 u1 = Bezier::Derivative(span, 0, 1).Normalized();
    float len = chord.Length();
    float kappa = std::fabs(u1.x - u0.x) / len;
    // The walk ends inside this chord: with 2 left of 8, the point a quarter along the chord is
    // mapped to a curve parameter. An exact fit takes the lines below and ends at endT 1.
    if (distanceLeft < len)
    {
        float d = 0;
        Vec3 point;
        SampleClosest(q, q[0] + chord * (distanceLeft / len), endT, d, point, tolerance);
        distanceLeft = 0;
        curveT = endT;
        curvature = kappa;
        return true;
    }
    distanceLeft = distanceLeft - len;
    endT = 1;
    curveT = 1;
    curvature = kappa;
    return distanceLeft <= 0;
}
} // namespace

// segment and endT report where the largest curvature value was met, not where the walk ended;
// they stay -1 and 0 when no value above 0 turns up. END_OF_CURVE means the curve ran out before
// the distance did.
int Bezier::Curvature(std::span<const Vec3> p, int i, float t, float distance, int& segment, float& endT,
                      float& curvature, float tolerance)
{
    RequirePositive(tolerance, "Curvature");
    segment = -1;
    endT = 0;
    curvature = 0;
    float remaining = distance;
    Quad<Vec3> unused, piece;
    SplitQuad(Seg(p, i), t, unused, piece);
    float base = t;
    float share = 1 - t;
    const int last = static_cast<int>(p.size()) - 1;
    while (i < last)
    {
        float e = 0, ct = 0, c = 0;
        bool r = CurvatureQuad(0, piece, remaining, e, ct, c, tolerance);
        if (c > curvature)
        {
            segment = i;
            // The first piece is the rest of its segment after t. From t = 0.4, a find halfway
            // through that rest lies at 0.4 + 0.6 * 0.5 = 0.7 of the segment.
            endT = base + share * ct;
            curvature = c;
        }
        if (r)
            return DONE;
        i += 3;
        if (i >= last)
            return END_OF_CURVE;
        piece = Seg(p, i);
        base = 0;
        share = 1;
    }
    return END_OF_CURVE;
}

bool Bezier::CurvatureSegment(int level, std::span<const Vec3> p, int i, float& distanceLeft, float& endT,
                              float& curveT, float& curvature, float tolerance)
{
    RequirePositive(tolerance, "CurvatureSegment");
    return CurvatureQuad(level, Seg(p, i), distanceLeft, endT, curveT, curvature, tolerance);
}

// ---- intersections ----

namespace
{
bool BoxesOverlap(const Rect& ra, const Rect& rb)
{
    return rb.xMax() > ra.xMin() && ra.xMax() > rb.xMin() && rb.yMax() > ra.yMin() && ra.yMax() > rb.yMin();
}

// One pair of segments with their boxes already made; the frame holds only
// four-point values, so the 4096-deep cap fits the stack.
void Intersect(const Quad<Vec2>& a, const Rect& ra, const Quad<Vec2>& b, const Rect& rb,
               std::vector<Vec2>& result, int level, float tolerance)
{
    if (!BoxesOverlap(ra, rb))
        return;
    // Both boxes must be small, since the reported point is the mean of their centres. A crossing
    // at a split point can be found by several pairs of halves, so near-duplicates may appear in
    // the result.
    if ((ra.width <= tolerance && ra.height <= tolerance && rb.width <= tolerance &&
         rb.height <= tolerance) ||
        level > Bezier::kAbsurdlyHigh)
    {
        result.push_back((ra.center() + rb.center()) / 2);
        return;
    }
    Quad<Vec2> a1, a2, b1, b2;
    SplitQuad(a, 0.5f, a1, a2);
    SplitQuad(b, 0.5f, b1, b2);
    Rect ra1 = BoundingBox(a1), ra2 = BoundingBox(a2), rb1 = BoundingBox(b1), rb2 = BoundingBox(b2);
    Intersect(a1, ra1, b1, rb1, result, level + 1, tolerance);
    Intersect(a1, ra1, b2, rb2, result, level + 1, tolerance);
    Intersect(a2, ra2, b1, rb1, result, level + 1, tolerance);
    Intersect(a2, ra2, b2, rb2, result, level + 1, tolerance);
}
} // namespace

std::vector<Vec2> Bezier::CurveCurveIntersection(std::span<const Vec2> c0, std::span<const Vec2> c1,
                                                 float tolerance)
{
    RequirePositive(tolerance, "CurveCurveIntersection");
    std::vector<Vec2> result;
    if (c0.size() < 4 || c1.size() < 4)
        return result;
    auto cut = [](std::span<const Vec2> c)
    {
        std::vector<std::pair<Quad<Vec2>, Rect>> segs;
        for (size_t i = 0; i + 3 < c.size(); i += 3)
        {
            Quad<Vec2> q = Seg(c, static_cast<int>(i));
            segs.emplace_back(q, BoundingBox(q));
        }
        return segs;
    };
    auto s0 = cut(c0);
    auto s1 = cut(c1);
    for (const auto& [a, ra] : s0)
        for (const auto& [b, rb] : s1)
            Intersect(a, ra, b, rb, result, 0, tolerance);
    return result;
}

// Looks at the first segment of both curves and appends to result without clearing it.
void Bezier::CurveCurveIntersection(std::span<const Vec2> c0, std::span<const Vec2> c1,
                                    std::vector<Vec2>& result, int level, float tolerance)
{
    RequirePositive(tolerance, "CurveCurveIntersection");
    Quad<Vec2> a = Seg(c0, 0), b = Seg(c1, 0);
    Intersect(a, BoundingBox(a), b, BoundingBox(b), result, level, tolerance);
}

// ---- roots ----

bool Bezier::Approximately(float a, float b)
{
    return std::fabs(a - b) < 10 * Platform::kFloatEpsilon;
}

// pow gives NaN for a negative base with a fractional exponent, so the sign is taken off and put
// back: -8 gives about -2.
float Bezier::RealCubicRoot(float v)
{
    const double third = static_cast<double>(0.33333334f);
    if (v < 0)
        return -static_cast<float>(std::pow(-static_cast<double>(v), third));
    return static_cast<float>(std::pow(static_cast<double>(v), third));
}

// Turns the four control values of a one-dimensional Bezier into A t^3 + B t^2 + C t + D and
// solves for zero. Leading coefficients near 0 lower the degree, as dividing by them would blow
// up. Roots are offered in the order computed, not by size.
std::vector<float> Bezier::FindCubicRoots(float pa, float pb, float pc, float pd)
{
    std::vector<float> out;
    float A = -pa + 3 * pb - 3 * pc + pd;
    float B = 3 * pa - 6 * pb + 3 * pc;
    float C = 3 * pb - 3 * pa;
    float D = pa;
    if (Approximately(A, 0))
    {
        if (Approximately(B, 0))
        {
            // A constant yields no root, even for D = 0 where any t would do.
            if (Approximately(C, 0))
                return out;
            AddIfAccept(-D / C, out);
            return out;
        }
        float q = std::sqrt(C * C - 4 * B * D);
        AddIfAccept((q - C) / (2 * B), out);
        AddIfAccept((-C - q) / (2 * B), out);
        return out;
    }
    float a = B / A;
    float b = C / A;
    float c = D / A;
    // Substituting t = x - a / 3 leaves x^3 + p x + q = 0; the sign of disc tells how many real
    // roots that has.
    float p = (3 * b - a * a) / 3;
    float q = (2 * a * a * a - 9 * a * b + 27 * c) / 27;
    float q2 = q / 2;
    float p3 = p / 3;
    float disc = q2 * q2 + p3 * p3 * p3;
    if (disc < 0)
    {
        // Three real roots, found through angles; disc < 0 forces p below 0, so m is positive. For
        // roots 0, 0.5 and 1, a is -1.5, p is -0.25, q is 0, phi is 90 degrees and t1 about 0.577,
        // which yields 1, 0 and 0.5 in turn.
        float m = -p / 3;
        float r = std::sqrt(m * m * m);
        double cosphi = std::clamp(static_cast<double>(-q / (2 * r)), -1.0, 1.0);
        double phi = std::acos(cosphi);
        float t1 = 2 * RealCubicRoot(r);
        const double pi = 3.14159265358979323846;
        AddIfAccept(t1 * static_cast<float>(std::cos(phi / 3)) - a / 3, out);
        AddIfAccept(t1 * static_cast<float>(std::cos((phi + 2 * pi) / 3)) - a / 3, out);
        AddIfAccept(t1 * static_cast<float>(std::cos((phi + 4 * pi) / 3)) - a / 3, out);
    }
    else if (disc == 0)
    {
        // A double root: p = -3 and q = 2 give u = -1, hence x = -2 and x = 1.
        float u = -RealCubicRoot(q2);
        AddIfAccept(2 * u - a / 3, out);
        AddIfAccept(-u - a / 3, out);
    }
    else
    {
        float s = std::sqrt(disc);
        // One real root by Cardano's formula: p = 0 and q = -8 give s = 4, and x is the cube root
        // of 8 minus that of 0, which is 2.
        AddIfAccept(RealCubicRoot(s - q2) - RealCubicRoot(s + q2) - a / 3, out);
    }
    return out;
}

} // namespace Zel::Path::Curves
