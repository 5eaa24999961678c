#pragma once
// Cubic Bézier maths on control arrays. Stateless: every operation is static,
// takes its inputs read-only and returns new arrays (out-values by reference).
//
// Control array: a piecewise cubic curve of m segments is 3m + 1 points.
// Segment k owns indices 3k .. 3k + 3 (start, start handle, end handle, end)
// and shares its end point with segment k + 1. Operations address a segment by
// its control index i = 3k; a segment exists at i while i + 3 < size. The 2D
// forms use the same layout with 2D points; the ground plane maps (x, y, z) to
// (x, z).
//
// Everything is single precision, evaluated in a fixed order so that results
// are reproducible to the bit. Reading a segment that is not wholly inside the
// array throws std::out_of_range before anything is returned; a tolerance that
// is not > 0 throws std::invalid_argument where a search or walk would never
// end with it. Nothing is logged.
//
//   std::vector<Vec3> p = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
//   Vec3 mid = Bezier::Evaluate(0.5f, p, 0);        // (0.5, 0.75, 0)
//   float len = Bezier::GetLength(p);               // 2.0 (to 5e-5)
//   int seg; float t;
//   Bezier::Travel(p, 0, 0, len / 2, seg, t);       // DONE, seg 0, t 0.5

#include "platform/core/Math.h"

#include <array>
#include <cfloat>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <vector>

namespace Zel::Path::Curves
{

class Bezier
{
  public:
    using Vec2 = Platform::Vec2;
    using Vec3 = Platform::Vec3;
    using Rect = Platform::Rect;

    static constexpr int kMaxLevel = 6;
    static constexpr float kDefaultTolerance = 0.0001f;
    static constexpr int NOT_DONE = 0;
    static constexpr int DONE = 1;
    static constexpr int END_OF_CURVE = 2;
    static constexpr float kIncrediblyLowButStillFunctionableTolerance = 0.0001f;
    static constexpr int kAbsurdlyHigh = 4096;
    // "Not found" distance of the searches.
    static constexpr float kNotFound = FLT_MAX;

    // A point, its unit tangent and two axes across the curve. Nothing fills
    // or reads one yet.
    struct FrenetFrame
    {
        Vec3 p, t, r, n;
    };

    // Per-segment bounding sphere and length, filled by GenerateCache.
    struct Cache
    {
        Vec3 center;
        float radius = 0;
        float length = 0;
    };

    // A distance measure (curve point, query point); smaller is closer.
    using CheckDelegate = std::function<float(Vec3, Vec3)>;
    // World point to screen point (x, y kept).
    using WorldToScreen = std::function<Vec3(Vec3)>;

    // The n pairs with the smallest keys, ascending; n <= 0 is unbounded. A
    // key equal to present ones goes after them.
    template <class K, class V> struct Top
    {
        struct Pair
        {
            K key;
            V value;
        };
        std::list<Pair> list;
        int n = 0;

        Top() = default;
        explicit Top(int capacity) : n(capacity) {}
        const std::list<Pair>& values() const { return list; }
        void Add(K key, V value)
        {
            if (n > 0 && static_cast<int>(list.size()) >= n && !list.empty() && key > list.back().key)
                return;
            auto it = list.begin();
            while (it != list.end() && !(key < it->key))
                ++it;
            list.insert(it, Pair{key, value});
            if (n > 0 && static_cast<int>(list.size()) > n)
                list.pop_back();
        }
    };

    // ---- evaluation ----
    static Vec3 Evaluate(float t, std::span<const Vec3> p, int i);
    static Vec3 Evaluate(std::span<const Vec3> p, int i, float t) { return Evaluate(t, p, i); }
    static Vec3 Evaluate(float t, std::span<const Vec3> p) { return Evaluate(t, p, 0); }
    static Vec2 Evaluate(float t, std::span<const Vec2> p, int i);
    static Vec2 Evaluate(std::span<const Vec2> p, int i, float t) { return Evaluate(t, p, i); }
    static Vec2 Evaluate(float t, std::span<const Vec2> p) { return Evaluate(t, p, 0); }
    static Vec3 Derivative(std::span<const Vec3> p, int i, float t);
    static Vec2 Derivative(std::span<const Vec2> p, int i, float t);
    // [first derivative, second derivative].
    static std::array<Vec3, 2> Derivatives(std::span<const Vec3> p, int i, float t);
    static Vec3 Tangent(std::span<const Vec3> p, int i, float t);

    // ---- splitting and cutting ----
    // l covers [0, t] of segment i, r covers [t, 1] (four points each).
    static void SplitSegment(std::span<const Vec3> p, int i, float t, std::vector<Vec3>& l,
                             std::vector<Vec3>& r);
    static void SplitSegment(std::span<const Vec2> p, int i, float t, std::vector<Vec2>& l,
                             std::vector<Vec2>& r);
    // Segment i cut at ascending parameters below 1: 3n + 4 points. A value
    // after 1 divides by zero and gives non-finite points.
    static std::vector<Vec3> Split(std::span<const Vec3> p, int i, std::span<const float> t);
    static std::vector<Vec2> Split(std::span<const Vec2> p, int i, std::span<const float> t);
    static std::vector<Vec3> GetSegment(std::span<const Vec3> p, int i);
    static std::vector<Vec2> GetSegment(std::span<const Vec2> p, int i);
    // The part between two positions (segments as control indices); the start
    // must not lie after the end.
    static std::vector<Vec3> SubCurve(std::span<const Vec3> p, int startSegment, float startT, int endSegment,
                                      float endT);
    // The part between two arc lengths from the start, or none when arcStart
    // lies past the end (a too large arcEnd runs to the end).
    static std::optional<std::vector<Vec3>> SubCurve(std::span<const Vec3> p, float arcStart, float arcEnd,
                                                     float tolerance);

    // ---- ground plane ----
    static std::vector<Vec2> Project(std::span<const Vec3> curve);
    static std::vector<Vec3> Unproject(std::span<const Vec2> curve, float y);
    // Segment index moved to the origin and turned so that its chord points
    // along -x (a chord shorter than the float epsilon is only moved).
    static std::vector<Vec3> Align(std::span<const Vec3> p, int index);

    // ---- extremes and bounds ----
    // Parameters in [0, 1] where one component's derivative vanishes or turns.
    static std::vector<float> Extremes(float p0, float p1, float p2, float p3);
    static std::vector<float> Extremes(std::span<const Vec3> p, int i = 0, bool sorted = true);
    static std::vector<float> Extremes(std::span<const Vec2> p, int i = 0, bool sorted = true);
    static bool Accept(float t) { return t >= 0 && t <= 1; }
    static void AddIfAccept(float t, std::vector<float>& list);
    static Rect GetBoundingBox(std::span<const Vec2> curve, int i);
    static Rect UpdateRect(Rect r, Vec2 p);

    // ---- length ----
    static float GetLength(std::span<const Vec3> p, float tolerance = kDefaultTolerance);
    static float GetSegmentLength(std::span<const Vec3> p, int i, float tolerance = kDefaultTolerance);
    static float GetSegmentLength(int level, std::span<const Vec3> p, int i,
                                  float tolerance = kDefaultTolerance);
    static std::vector<Cache> GenerateCache(std::span<const Vec3> p, float tolerance = kDefaultTolerance);

    // ---- walking ----
    // Walks distance along p from (i, t); DONE with the end position, or
    // END_OF_CURVE at (last segment, 1). End parameters lie on a grid of step
    // tolerance in parameter space.
    static int Travel(std::span<const Vec3> p, int i, float t, float distance, int& segment, float& endT,
                      float tolerance = kDefaultTolerance);
    static int TravelCache(std::span<const Vec3> p, int i, float t, float distance, int& segment, float& endT,
                           float tolerance = kDefaultTolerance)
    {
        return Travel(p, i, t, distance, segment, endT, tolerance);
    }
    static bool TravelSegment(int level, std::span<const Vec3> p, int i, float& distanceLeft, float& endT,
                              float tolerance = kDefaultTolerance);

    // ---- closest point ----
    // d is the squared distance (or the check measure); fewer than 4 points
    // give segment -1, kNotFound and the zero point.
    static void FindClosestPoint(std::span<const Vec3> p, Vec3 inPoint, int& segment, float& t, float& d,
                                 Vec3& point, float tolerance);
    static void FindClosestPoint(std::span<const Vec3> p, Vec3 inPoint, int& segment, float& t, float& d,
                                 Vec3& point, const CheckDelegate& check, float tolerance);
    static void FindClosestPoint2D(std::span<const Vec2> p, Vec2 inPoint, int& segment, float& t,
                                   float& distance2D, Vec2& point, float tolerance);
    // Closest position to a screen point: 501 samples per segment projected
    // by camera; distance2D is the squared screen distance.
    static void FindClosestPoint2D(std::span<const Vec3> p, Vec2 inPoint, const WorldToScreen& camera,
                                   int& segment, float& t, float& distance2D, Vec3& point);
    static void FindClosestPointInSegment(std::span<const Vec3> p, int segment, Vec3 inPoint, float& t,
                                          float& d, Vec3& point, float tolerance);
    static void FindClosestPointCache(std::span<const Vec3> p, std::span<const Cache> b, Vec3 inPoint,
                                      int& segment, float& t, float& d, Vec3& point, float tolerance);
    // Narrowing search in the window [ot, ot + t] of segment i.
    static void ClosestPoint(std::span<const Vec3> p, int i, Vec3 inPoint, float& ot, float t,
                             float& distanceSqr, float tolerance);
    static void ClosestPoint(std::span<const Vec3> p, int i, Vec3 inPoint, float& ot, float t,
                             float& distanceSqr, const CheckDelegate& check, float tolerance);
    static void ClosestPoint2D(std::span<const Vec2> p, int i, Vec2 inPoint, float& ot, float t,
                               float& distanceSqr, float tolerance);

    // ---- offsets ----
    // The curve shifted sideways by offset (positive to the left seen from
    // above: 3D normals are normalise(d) x (0, 1, 0), not renormalised, so a
    // climbing leg shifts less). Segments are first cut at their extremes.
    static std::vector<Vec3> OffsetCurve(std::span<const Vec3> controlPoints, float offset);
    // The same in 2D (left normals); tolerance keeps cut parameters away from
    // the segment ends, and a piece whose midpoint strays is halved once.
    static std::vector<Vec2> OffsetCurve(std::span<const Vec2> controlPoints, float offset,
                                         float tolerance = kDefaultTolerance);
    static std::vector<Vec3> InternalOffsetRecursive(int level, std::span<const Vec3> splittedCurve,
                                                     float offset, float tolerance);
    static std::vector<Vec2> InternalOffsetRecursive(int level, std::span<const Vec2> splittedCurve,
                                                     float offset, float tolerance);
    static std::vector<Vec3> InternalOffset(std::span<const Vec3> splittedCurve, float offset);
    // A handle point moved along the bisector of n0 and n1 by the miter
    // length offset / cos(theta / 2).
    static Vec3 ControlPointOffset(Vec3 p, Vec3 n0, Vec3 n1, float offset);

    // ---- curvature ----
    // Walks distance from (i, t) as Travel does and reports the largest
    // curvature met (|u1.x - u0.x| / |chord| of the flat pieces) with its
    // position; segment -1 and endT 0 when none above 0 was met.
    static int Curvature(std::span<const Vec3> p, int i, float t, float distance, int& segment, float& endT,
                         float& curvature, float tolerance = kDefaultTolerance);
    static bool CurvatureSegment(int level, std::span<const Vec3> p, int i, float& distanceLeft, float& endT,
                                 float& curveT, float& curvature, float tolerance = kDefaultTolerance);

    // ---- intersections and roots ----
    // Crossings of two 2D curves by bounding-box halving, in the order found
    // (a crossing near a cut can appear more than once).
    static std::vector<Vec2> CurveCurveIntersection(std::span<const Vec2> c0, std::span<const Vec2> c1,
                                                    float tolerance = kDefaultTolerance);
    static void CurveCurveIntersection(std::span<const Vec2> c0, std::span<const Vec2> c1,
                                       std::vector<Vec2>& result, int level, float tolerance);
    // Roots in [0, 1] of the cubic component with control values pa..pd, in
    // the order the closed form yields them (repeats kept).
    static std::vector<float> FindCubicRoots(float pa, float pb, float pc, float pd);
    static float RealCubicRoot(float v);
    // |a - b| below ten times the smallest positive float: an exact-zero test.
    static bool Approximately(float a, float b);
};

} // namespace Zel::Path::Curves
