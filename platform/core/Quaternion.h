#pragma once
// Unit quaternions for 3D rotations (x, y, z the vector part, w the scalar).
//
// The 2D world turns about z only (Transform); the curve library needs full
// 3D turns: the shortest arc from one direction to another and the rotation
// that looks along a direction.
//
//   Quaternion q = Quaternion::FromToRotation({1, 0, 0}, {0, 1, 0}); // 90° about z
//   Vec3 v = q * Vec3{1, 0, 0};                                    // (0, 1, 0)
//
// Every constructor returns a unit quaternion (or the identity for degenerate
// input: zero vectors never give NaN).

#include "platform/core/Math.h"

#include <cmath>

namespace Platform
{

struct Quaternion
{
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // The Hamilton product: rotating by o first, then by this.
    constexpr Quaternion operator*(const Quaternion& o) const
    {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }

    // Rotates v.
    constexpr Vec3 operator*(Vec3 v) const
    {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }

    constexpr Quaternion Conjugate() const { return {-x, -y, -z, w}; }
    constexpr float Dot(const Quaternion& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

    Quaternion Normalized() const
    {
        float len = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(len > 1e-12f) || !std::isfinite(len))
            return identity();
        return {x / len, y / len, z / len, w / len};
    }

    // A turn of angleRadians about axis (normalised here; a zero axis gives the identity).
    static Quaternion AngleAxis(float angleRadians, Vec3 axis)
    {
        Vec3 a = axis.Normalized();
        if (a == Vec3{})
            return identity();
        float h = angleRadians * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }

    // The shortest-arc rotation turning the direction of from onto the
    // direction of to. Opposite directions give a half turn about an axis
    // perpendicular to from (x, else y, crossed with from); a zero vector
    // gives the identity.
    static Quaternion FromToRotation(Vec3 from, Vec3 to)
    {
        Vec3 f = from.Normalized();
        Vec3 t = to.Normalized();
        if (f == Vec3{} || t == Vec3{})
            return identity();
        float d = Vec3::Dot(f, t);
        if (d >= 1.0f - 1e-6f)
            return identity();
        if (d <= -1.0f + 1e-6f)
        {
            Vec3 axis = Vec3::Cross(Vec3{1, 0, 0}, f);
            if (axis.sqrMagnitude() < 1e-6f)
                axis = Vec3::Cross(Vec3{0, 1, 0}, f);
            axis = axis.Normalized();
            return {axis.x, axis.y, axis.z, 0};
        }
        Vec3 c = Vec3::Cross(f, t);
        return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
    }

    // The rotation that turns (0, 0, 1) onto forward and keeps (0, 1, 0) as
    // close to up as it can. A zero forward gives the identity; a forward
    // along up gives the shortest arc from (0, 0, 1).
    static Quaternion LookRotation(Vec3 forward, Vec3 up = Vec3{0, 1, 0})
    {
        Vec3 f = forward.Normalized();
        if (f == Vec3{})
            return identity();
        Vec3 r = Vec3::Cross(up, f).Normalized();
        if (r == Vec3{})
            return FromToRotation(Vec3{0, 0, 1}, f);
        Vec3 u = Vec3::Cross(f, r);
        // Rotation matrix with columns r, u, f.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        float trace = m00 + m11 + m22;
        Quaternion q;
        if (trace > 0)
        {
            float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        }
        else if (m00 > m11 && m00 > m22)
        {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        }
        else if (m11 > m22)
        {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        }
        else
        {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.Normalized();
    }
};

} // namespace Platform
