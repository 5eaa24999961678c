#pragma once
// Small value types shared by the whole platform: vectors, colours, rects and
// the 2D affine matrix the transforms use. y grows upward.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Platform
{

struct Vec2
{
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // The unit vector along this one; the zero vector at length 1e-5 or less.
    Vec2 Normalized() const
    {
        float len = Length();
        return len > 1e-5f ? *this / len : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The vector turned a quarter turn anticlockwise: (-y, x).
    static constexpr Vec2 Perpendicular(Vec2 v) { return {-v.y, v.x}; }
};

struct Vec3
{
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vec2() const { return {x, y}; }
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Spherical blend: the direction turns from a's to b's at an even angular
    // rate while the length blends straight from |a| to |b|. With a zero
    // vector at either end there is no direction: a straight blend.
    static Vec3 Slerp(Vec3 a, Vec3 b, float t)
    {
        const float la = a.Length(), lb = b.Length();
        if (la <= 1e-6f || lb <= 1e-6f)
            return Lerp(a, b, t);
        const Vec3 da = a / la, db = b / lb;
        float cosAngle = Dot(da, db);
        cosAngle = cosAngle < -1 ? -1 : (cosAngle > 1 ? 1 : cosAngle);
        const float angle = std::acos(cosAngle) * t;
        Vec3 dir;
        if (std::fabs(cosAngle) > 0.9995f && cosAngle > 0)
            dir = Lerp(da, db, t).Normalized(); // nearly the same direction
        else
        {
            // The unit vector perpendicular to da in the plane of da and db
            // (any perpendicular when they point apart).
            Vec3 ortho = db - da * cosAngle;
            if (ortho.sqrMagnitude() < 1e-12f)
                ortho = std::fabs(da.x) < 0.9f ? Cross(da, {1, 0, 0}) : Cross(da, {0, 1, 0});
            ortho = ortho.Normalized();
            dir = da * std::cos(angle) + ortho * std::sin(angle);
        }
        return dir * (la + (lb - la) * t);
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // The unit vector along this one; the zero vector at length 1e-5 or less.
    Vec3 Normalized() const
    {
        float len = Length();
        return len > 1e-5f ? *this / len : Vec3{};
    }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(Vec3 a, Vec3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
};

struct Vec4
{
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// RGBA, each channel 0..1.
struct Color
{
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color Lerp(Color x, Color y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // From 0..255 bytes.
    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// An axis-aligned rectangle given by its lower-left corner and size.
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr bool Contains(Vec2 p) const
    {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool Overlaps(const Rect& o) const
    {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
    static constexpr Rect MinMax(float x0, float y0, float x1, float y1)
    {
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// The smallest positive single-precision value (a denormal). Not the
// machine epsilon: it is the threshold of "exactly zero" tests in the curve
// maths.
constexpr float kFloatEpsilon = std::numeric_limits<float>::denorm_min();

constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979323846f;

inline float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b)
{
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}

// 2D affine transform [a c tx; b d ty] plus a z offset and z scale carried
// along unrotated (the UI lives in the xy plane).
struct Affine2D
{
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float tz = 0, sz = 1;

    static Affine2D TRS(Vec3 t, float zDegrees, Vec3 s)
    {
        float rad = zDegrees * kDeg2Rad;
        float cs = std::cos(rad), sn = std::sin(rad);
        Affine2D m;
        m.a = cs * s.x;
        m.b = sn * s.x;
        m.c = -sn * s.y;
        m.d = cs * s.y;
        m.tx = t.x;
        m.ty = t.y;
        m.tz = t.z;
        m.sz = s.z;
        return m;
    }
    Affine2D operator*(const Affine2D& o) const
    {
        Affine2D m;
        m.a = a * o.a + c * o.b;
        m.b = b * o.a + d * o.b;
        m.c = a * o.c + c * o.d;
        m.d = b * o.c + d * o.d;
        m.tx = a * o.tx + c * o.ty + tx;
        m.ty = b * o.tx + d * o.ty + ty;
        m.tz = tz + sz * o.tz;
        m.sz = sz * o.sz;
        return m;
    }
    Vec3 MultiplyPoint(Vec3 p) const
    {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, tz + sz * p.z};
    }
    Vec3 MultiplyVector(Vec3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, sz * v.z}; }
    Affine2D Inverse() const
    {
        float det = a * d - b * c;
        Affine2D m;
        if (det == 0)
            return m;
        float id = 1.0f / det;
        m.a = d * id;
        m.b = -b * id;
        m.c = -c * id;
        m.d = a * id;
        m.tx = -(m.a * tx + m.c * ty);
        m.ty = -(m.b * tx + m.d * ty);
        m.sz = sz != 0 ? 1.0f / sz : 1.0f;
        m.tz = -tz * m.sz;
        return m;
    }
};

} // namespace Platform
