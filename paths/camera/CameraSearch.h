#pragma once
// The screen-space closest-point search under a platform camera. Kept apart
// from the curve maths so that the maths links no UI.

#include "paths/Bezier.h"
#include "platform/ui/Camera.h"

namespace Zel::Path
{

// The camera's world-to-screen projection as the searches take it.
inline Curves::Bezier::WorldToScreen ScreenProjection(const Platform::Camera& camera)
{
    return [&camera](Platform::Vec3 world) { return camera.WorldToScreenPoint(world); };
}

// Bezier::FindClosestPoint2D for a screen point under camera.
inline void FindClosestPoint2D(std::span<const Platform::Vec3> p, Platform::Vec2 inPoint,
                               const Platform::Camera& camera, int& segment, float& t, float& distance2D,
                               Platform::Vec3& point)
{
    Curves::Bezier::FindClosestPoint2D(p, inPoint, ScreenProjection(camera), segment, t, distance2D, point);
}

} // namespace Zel::Path
