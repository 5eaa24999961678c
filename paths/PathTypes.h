#pragma once
// Value types shared by the path network and its road map: a point of a
// curve (PointId) and a position on a curve (CurvePoint).

#include <cstdint>
#include <string>

namespace Zel::Path
{

struct PointId
{
    int32_t curve = 0;
    int32_t point = 0;

    constexpr bool operator==(const PointId&) const = default;
    int32_t GetHashCode() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(point) | (static_cast<uint32_t>(curve) << 16));
    }
    // "[c:1 p:2" (no closing bracket, as stored names and logs have it).
    std::string ToString() const;
};

struct PointIdHash
{
    size_t operator()(const PointId& p) const
    {
        return static_cast<size_t>(static_cast<uint32_t>(p.GetHashCode()));
    }
};

// A position on a curve: point index and parameter. The hash mixes the bits
// of t with the indices; equality compares the fields (t by its bits, so
// -0.0 and +0.0 differ as their hashes do).
class CurvePoint
{
  public:
    CurvePoint(int32_t curveIndex, int32_t pointIndex, float t)
        : m_CurveIndex(curveIndex), m_PointIndex(pointIndex), m_T(t)
    {
    }
    int32_t curveIndex() const { return m_CurveIndex; }
    int32_t pointIndex() const { return m_PointIndex; }
    float t() const { return m_T; }
    int32_t GetHashCode() const;
    bool Equals(const CurvePoint& other) const;
    bool operator==(const CurvePoint& other) const { return Equals(other); }

  private:
    int32_t m_CurveIndex;
    int32_t m_PointIndex;
    float m_T;
};

struct CurvePointHash
{
    size_t operator()(const CurvePoint& c) const
    {
        return static_cast<size_t>(static_cast<uint32_t>(c.GetHashCode()));
    }
};

} // namespace Zel::Path
