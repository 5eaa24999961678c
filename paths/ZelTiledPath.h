#pragma once
// A path whose road map becomes mesh data: every road is cut into tiles of
// equal arc length, each tile a flat ribbon of half-width m_PathWidth in the
// horizontal plane, and every junction a flat polygon with short connecting
// ribbons out to its roads (which start their tiles beyond what the junction
// takes: roadOffsets). Plain vertex and index lists only; nothing is drawn.
//
// Build order of CreateJunctionMesh: road map, OnPreBuildMesh, junction
// meshes (filling roadOffsets), the tiles of every road, OnPostBuildMesh.
// CreateMesh tiles the roads alone and leaves roadOffsets and roadsFitted as
// they were.
//
// Per-point junction settings (size and weight of the junction formed at a
// path point) follow point and curve edits through the path's hooks and reach
// the road map under "junctionSettings".
//
// Tolerances: travel ends lie on a grid of step m_Tolerance in parameter
// space, so at the default 0.01 a 100-long segment places tile ends within
// about a unit; set m_Tolerance and m_ToleranceLength lower for exact cuts.

#include "paths/ZelPath.h"
#include "platform/core/Math.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zel::Path
{

struct Road
{
    std::string id;
    int32_t tiles = 0; // below 2 means 1
};

struct JunctionSettings
{
    PointId pointId;
    float size = 0;
    float weight = 0;
};

struct TileMesh
{
    PointId boardTileId;
    PointId roadTileIndex;
    std::vector<Platform::Vec3> points;
    std::vector<int32_t> indices;
    std::vector<Platform::Vec3> inPoints;
    std::vector<Platform::Vec3> outPoints;
    std::vector<Platform::Vec3> center;
    Platform::Vec3 originalCenter;
};

struct JunctionMesh : TileMesh
{
};

struct RoadMesh
{
    std::vector<TileMesh> tiles;
};

struct PathMesh
{
    std::vector<RoadMesh> roads;
    std::vector<JunctionMesh> junctions;
};

class ZelTiledPath : public ZelPath
{
  public:
    using Vec2 = Platform::Vec2;
    using Vec3 = Platform::Vec3;

    static constexpr float kDefaultTolerance = 0.01f;
    static constexpr int kMaxLevel = 10;

    std::string m_Material; // set by scene content; nothing here reads it
    std::vector<Road> roads;
    std::vector<JunctionSettings> m_JunctionSettings;
    float m_Tolerance = 0.01f;
    float m_ToleranceLength = 0.01f;
    float m_ToleranceIntersection = 0.01f;
    float m_ToleranceFlatten = 0.01f;
    float m_TileSpacing = 0.5f;
    float m_PathWidth = 5;
    bool m_LockTileLength = false;
    float m_TileLength = 21;
    float m_TileLengthTolerance = 0.025f;
    float m_TileJunctionLength = 21;
    int m_Num = 20;
    static const std::array<Platform::Color, 5> curveColours;
    std::vector<std::pair<PointId, float>> roadOffsets;
    PathMesh m_Mesh;
    std::vector<bool> roadsFitted;

    float Tolerance() const { return m_Tolerance; }
    float ToleranceLength() const { return m_ToleranceLength; }
    float ToleranceIntersection() const { return m_ToleranceIntersection; }
    float ToleranceFlatten() const { return m_ToleranceFlatten; }

    void CreateMesh();
    void CreateJunctionMesh(bool junctions);
    void CreateTiledMesh(int index, const Road& road, std::span<const Vec3> resolvedCurve);
    // Ribbon of a control array, flattened adaptively (every segment starts
    // its own strip with a fresh pair of vertices).
    void AddCurve(std::span<const Vec3> curve, std::vector<Vec3>& vertices, std::vector<int32_t>& indices,
                  float tolerance) const;
    void AddSegment(int level, std::span<const Vec3> p, int i, std::vector<Vec3>& vertices,
                    std::vector<int32_t>& indices, float tolerance) const;
    // Ribbon sampled m_Num times per segment (nothing calls it).
    void AddCurveToMesh(std::span<const Vec3> curve, std::vector<Vec3>& vertices,
                        std::vector<int32_t>& indices, int direction) const;
    float GetOffset(PointId pointId) const;
    std::optional<JunctionSettings> GetJunctionSettings(PointId pointId) const;
    void AddJunctionSettings(const JunctionSettings& settings);
    static Vec3 Unproject(Vec2 p, float y) { return {p.x, y, p.y}; }
    static Vec3 Vector3(Vec2 p, float y) { return {p.x, y, p.y}; }

    // ---- junctions ----
    struct CurvePoint2D
    {
        int segment = -1;
        float t = 0;
        Vec2 p;
        std::string ToString() const;
    };
    struct OutlineIntersection
    {
        std::array<int, 2> paths{-1, -1};
        std::array<int, 2> direction{0, 0};
        std::array<CurvePoint2D, 2> curvePoints;
        Vec2 point;
        bool IsValid() const { return paths[0] >= 0 && paths[1] >= 0; }
        bool HasPath(int pathId) const { return paths[0] == pathId || paths[1] == pathId; }
        std::optional<CurvePoint2D> GetCurvePointForPath(int pathId) const;
        int GetDirectionForPath(int pathId) const;
    };
    struct JunctionLeg
    {
        Vec3 p, n;
    };

    void CreateJunction(int index, const RoadMap& roadMap, const Junction& junction);
    static float Angle(Vec2 a, Vec2 b);
    static void GetPointAndNormal2D(std::span<const Vec3> curve, int segment, float distance, float tolerance,
                                    Vec2& p, Vec2& n);
    static CurvePoint2D GetCurvePoint(int curveId, Vec2 point, std::span<const Vec2> curve,
                                      std::span<const int> directions, float tolerance);
    static void CheckCurvePoint(int curveId, Vec2 point, std::span<const Vec2> curve,
                                std::span<const int> directions, std::vector<CurvePoint2D>& curvePoints,
                                float tolerance);
    static void CheckCurvePoints(int curveId, std::span<const Vec2> points, std::span<const Vec2> curve,
                                 std::span<const int> directions, std::vector<CurvePoint2D>& curvePoints,
                                 float tolerance);
    static std::vector<OutlineIntersection>
    GetIntersectionsForPath(int pathId, const std::vector<OutlineIntersection>& all);
    // The crossing furthest from the junction along leg pathId: the largest
    // (segment, t) for an outgoing leg, the smallest for an incoming one.
    static std::optional<OutlineIntersection>
    GetBiggestIntersection(int pathId, const std::vector<OutlineIntersection>& all,
                           std::span<const int> directions);
    // Drops points within a squared distance tolerance of an earlier one; the
    // last point moves into each gap, so the order is not kept.
    static std::vector<Vec2> RemoveDuplicates(std::vector<Vec2> array, float tolerance);

    // ---- hooks ----
    void OnGatherPointData(PointId pointId, PointData& data) override;
    void OnAddPoint(PointId pointId) override;
    void OnAddCurve(int curveId) override;
    void OnRemovePoint(PointId pointId) override;
    void OnRemoveCurve(int curveId) override;
    virtual void OnPreBuildMesh() {}
    virtual void OnPostBuildMesh() {}
};

} // namespace Zel::Path
