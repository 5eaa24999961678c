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
