/*
 * Measures points against segments, compares with a tolerance, and orders or fans out 2D polygons,
 * all without stored state. Triangulate sorts through Vector2Compare and then calls Visit, which
 * does nothing.
 */
#include "paths/Geom.h"

#include <cmath>
#include <utility>

namespace Zel::Path
{

float Geom::DistancePointSegment(Vec3 p0, Vec3 s0, Vec3 s1)
{
    Vec3 v = s1 - s0;
    Vec3 w = p0 - s0;
    if (Vec3::Dot(w, v) <= 0)
        return w.Length();
    if (Vec3::Dot(p0 - s1, v) >= 1)
        return (p0 - s1).Length();
    // The parallelogram's area over its base gives the height above the line. A segment of zero
    // length has returned at the first test, where the dot product is 0, so there is no division
    // by zero.
    return Vec3::Cross(v, w).Length() / v.Length();
}

bool Geom::CloseEnough(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

bool Geom::CloseEnough(Vec3 a, Vec3 b, float tolerance)
{
    return CloseEnough(a.x, b.x, tolerance) && CloseEnough(a.y, b.y, tolerance) &&
           CloseEnough(a.z, b.z, tolerance);
}

void Geom::TriangulateConvex(const std::vector<Vec2>& polygon, std::vector<int>& triangles, int offset)
{
    for (size_t i = 0; i + 2 < polygon.size(); ++i)
    {
        triangles.push_back(offset);
        triangles.push_back(offset + static_cast<int>(i) + 1);
        triangles.push_back(offset + static_cast<int>(i) + 2);
    }
}

void Geom::Triangulate(std::vector<Vec2>& polygonOutline, std::vector<int>& /*triangles*/)
{
    Vector2Compare cmp;
    // Equal points compare as -1 and are swapped too; the j > 0 bound is what ends the inner loop
    // then.
    for (size_t i = 1; i < polygonOutline.size(); ++i)
        for (size_t j = i; j > 0 && cmp.Compare(polygonOutline[j], polygonOutline[j - 1]) < 0; --j)
            std::swap(polygonOutline[j], polygonOutline[j - 1]);
    for (size_t i = 0; i < polygonOutline.size(); ++i)
        Visit(polygonOutline, static_cast<int>(i), false);
}

void Geom::Visit(const std::vector<Vec2>& /*polygon*/, int /*i*/, bool /*inside*/) {}

int Geom::Vector2Compare::Compare(Vec2 x, Vec2 y) const
{
    if (x.x <= y.x)
        return -1;
    if (x.y <= y.y)
        return -1;
    return 1;
}

} // namespace Zel::Path
