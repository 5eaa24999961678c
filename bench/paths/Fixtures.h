#pragma once
// Curves shared by the path benchmarks.

#include "platform/core/Math.h"

#include <vector>

namespace PathsBench
{
// n unit quarter-arcs in the ground plane, turning left and right in turn
// (control points (1,0,0), (1,0,k), (k,0,1), (0,0,1) moved and turned).
inline std::vector<Platform::Vec3> Serpentine(int n)
{
    using Platform::Vec3;
    const float k = 0.5522848f;
    std::vector<Vec3> p = {{0, 0, 0}};
    Vec3 pos{0, 0, 0}, heading{0, 0, 1};
    for (int j = 0; j < n; ++j)
    {
        Vec3 side = (j % 2 == 0) ? Vec3{-heading.z, 0, heading.x} : Vec3{heading.z, 0, -heading.x};
        Vec3 end = pos + heading + side;
        p.push_back(pos + heading * k);
        p.push_back(end - side * k);
        p.push_back(end);
        pos = end;
        heading = side;
    }
    return p;
}
} // namespace PathsBench

#include "paths/ZelPath.h"

namespace PathsBench
{
// A 5 x 5 grid: 5 straight east-west curves and 5 north-south curves of 7
// points whose 5 interior points are pinned at the crossings (60 roads, 25
// four-way junctions). Spacing 100.
template <class Path> void FillGrid(Path& path)
{
    using Platform::Quaternion;
    using Platform::Vec3;
    auto add = [&](std::vector<Vec3> pts)
    {
        Zel::Path::BezierCurve c(static_cast<int>(path.curves.size()));
        const int n = static_cast<int>(pts.size());
        for (int k = 0; k < n; ++k)
        {
            c.m_Position.push_back(pts[static_cast<size_t>(k)]);
            c.m_Rotation.push_back(Quaternion::identity());
            c.m_Handle.push_back(k > 0 ? (pts[static_cast<size_t>(k - 1)] - pts[static_cast<size_t>(k)]) / 3
                                       : Vec3{});
            c.m_Handle.push_back(
                k + 1 < n ? (pts[static_cast<size_t>(k + 1)] - pts[static_cast<size_t>(k)]) / 3 : Vec3{});
        }
        path.curves.push_back(c);
    };
    for (int j = 0; j < 5; ++j)
        add({{-100, 0, 100.0f * j}, {500, 0, 100.0f * j}});
    for (int i = 0; i < 5; ++i)
    {
        std::vector<Vec3> pts;
        for (int k = 0; k < 7; ++k)
            pts.push_back({100.0f * i, 0, 100.0f * (k - 1)});
        add(pts);
        for (int k = 1; k <= 5; ++k)
            path.joints.push_back({5 + i, k, k - 1, 0, (100.0f * i + 100) / 600});
    }
}
} // namespace PathsBench
