#pragma once
// What the path tests share: a near-equality of points, a straight curve
// through points, and an engine with one path object.

#include "paths/ZelPath.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace PathTest
{

using Platform::Vec3;

// Each coordinate within eps.
inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A straight curve through the points with handles a third of the way to
// each neighbour.
inline Zel::Path::BezierCurve Straight(int index, const std::vector<Vec3>& points)
{
    Zel::Path::BezierCurve c(index);
    const std::size_t n = points.size();
    for (std::size_t k = 0; k < n; ++k)
    {
        c.m_Position.push_back(points[k]);
        c.m_Rotation.push_back(Platform::Quaternion::identity());
        c.m_Handle.push_back(k > 0 ? (points[k - 1] - points[k]) / 3 : Vec3{});
        c.m_Handle.push_back(k + 1 < n ? (points[k + 1] - points[k]) / 3 : Vec3{});
    }
    return c;
}

// An engine and one object "Path" with a path of type P.
template <class P = Zel::Path::ZelPath> struct PathFixture
{
    Platform::Engine engine;
    Platform::GameObject* object = Platform::GameObject::Create("Path");
    P* path = object->AddComponent<P>();
};

} // namespace PathTest
