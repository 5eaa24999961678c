#pragma once
// Small geometric helpers of the path library: the distance from a point to
// a segment (the flatness test of the curve length and walk operations),
// tolerance comparisons, and triangulations of 2D polygons.

#include "platform/core/Math.h"

#include <vector>

namespace Zel::Path
{

class Geom
{
  public:
    using Vec2 = Platform::Vec2;
    using Vec3 = Platform::Vec3;

    // Distance from p0 to the segment s0-s1. A point behind s0 is measured to
    // s0; a point past s1 by a dot product of at least 1 (not 0: points just
    // past the end are measured to the line) to s1; any other to the line.
    static float DistancePointSegment(Vec3 p0, Vec3 s0, Vec3 s1);

    // |a - b| <= tolerance (inclusive); for points, each component.
    static bool CloseEnough(float a, float b, float tolerance);
    static bool CloseEnough(Vec3 a, Vec3 b, float tolerance);

    // Appends the fan triangles (offset, offset + i + 1, offset + i + 2) of a
    // convex polygon whose first point has index offset in the caller's
    // vertex list. Fewer than 3 points append nothing.
    static void TriangulateConvex(const std::vector<Vec2>& polygon, std::vector<int>& triangles,
                                  int offset = 0);

    // Puts the outline points in Vector2Compare order and appends no
    // triangles (a general triangulation is not implemented). The order is
    // made by an insertion sort, which ends and stays in bounds even though
    // the comparison is not a strict weak order.
    static void Triangulate(std::vector<Vec2>& polygonOutline, std::vector<int>& triangles);
    static void Visit(const std::vector<Vec2>& polygon, int i, bool inside);

    struct Vector2Compare
    {
        // -1 when x.x <= y.x, else -1 when x.y <= y.y, else 1. Never 0.
        int Compare(Vec2 x, Vec2 y) const;
    };
};

} // namespace Zel::Path
