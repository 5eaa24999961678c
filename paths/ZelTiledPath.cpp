/*
 * Cuts the curves of a road map into ribbon tiles and keeps junction settings attached to their
 * points while the path is edited. Both build methods start from an empty m_Mesh and pass each
 * curve to CreateTiledMesh, which shortens it by its entries in roadOffsets, steps along it by arc
 * length and hands each piece to AddCurve and the recursive AddSegment. The junction offsets must
 * therefore be in roadOffsets before the first road is tiled. The edit hooks call ZelPath first
 * and then renumber or drop entries of m_JunctionSettings.
 */
#include "paths/ZelTiledPath.h"

#include "paths/Geom.h"

#include <algorithm>
#include <cmath>

namespace Zel::Path
{

using Curves::Bezier;
using Platform::Vec3;

const std::array<Platform::Color, 5> ZelTiledPath::curveColours = {
    Platform::Color::FromBytes(252, 255, 87), Platform::Color::FromBytes(232, 171, 83),
    Platform::Color::FromBytes(255, 78, 85), Platform::Color::FromBytes(142, 83, 232),
    Platform::Color::FromBytes(91, 206, 255)};

namespace
{
// The cross product with the up axis has no y part, so a ribbon stays level across its width even
// where the curve climbs. A direction of (1, 0, 0) gives (0, 0, 1).
Vec3 Side(Vec3 d)
{
    return Vec3::Cross(d, Vec3{0, 1, 0}).Normalized();
}
} // namespace

// ---- meshes ----

void ZelTiledPath::CreateMesh()
{
    const RoadMap& map = BuildRoadMap();
    // The list only grows: new roads have tiles 0, which is built as one tile, and entries beyond
    // the last curve keep their values but are not built.
    if (roads.size() < map.curves.size())
        roads.resize(map.curves.size());
    m_Mesh = PathMesh{};
    const size_t count = std::min(roads.size(), map.curves.size());
    for (size_t k = 0; k < count; ++k)
        CreateTiledMesh(static_cast<int>(k), roads[k], map.curves[k]);
}

void ZelTiledPath::CreateJunctionMesh(bool junctions)
{
    const RoadMap& map = BuildRoadMap();
    m_Mesh = PathMesh{};
    OnPreBuildMesh();
    // GetOffset returns the first match, so an offset left from the previous build would hide the
    // new one. OnPreBuildMesh runs before this and still sees the old offsets. With junctions
    // false the list stays empty and the roads run their full length.
    roadOffsets.clear();
    roadsFitted.clear();
    if (roads.size() < map.curves.size())
        roads.resize(map.curves.size());
    if (junctions)
        for (size_t j = 0; j < map.junctions.size(); ++j)
            CreateJunction(static_cast<int>(j), map, map.junctions[j]);
    const size_t count = std::min(roads.size(), map.curves.size());
    for (size_t k = 0; k < count; ++k)
        CreateTiledMesh(static_cast<int>(k), roads[k], map.curves[k]);
    OnPostBuildMesh();
}

void ZelTiledPath::CreateTiledMesh(int index, const Road& road, std::span<const Vec3> resolvedCurve)
{
    const int last = static_cast<int>(resolvedCurve.size()) - 1;
    const float startOffset = GetOffset({index, 0});
    const float endOffset = GetOffset({index, last});
    float length = Bezier::GetLength(resolvedCurve, m_ToleranceLength);

    std::vector<Vec3> curve(resolvedCurve.begin(), resolvedCurve.end());
    std::optional<std::vector<Vec3>> trimmed;
    // Offsets are arc lengths taken off each end. For a length of 100 with offsets 10 and 15, the
    // piece from 10 to 85 remains and length becomes 75.
    if (startOffset != 0 && endOffset != 0)
    {
        trimmed = Bezier::SubCurve(resolvedCurve, startOffset, length - endOffset, m_Tolerance);
        length -= startOffset + endOffset;
    }
    else if (startOffset != 0)
    {
        trimmed = Bezier::SubCurve(resolvedCurve, startOffset, length, m_Tolerance);
        length -= startOffset;
    }
    else if (endOffset != 0)
    {
        trimmed = Bezier::SubCurve(resolvedCurve, 0, length - endOffset, m_Tolerance);
        length = length - endOffset;
    }
    const int n = std::max(road.tiles, 1);
    roadsFitted.push_back(true);
    float tileLength = length / static_cast<float>(n);
    // With the lock on, the evenly divided length is kept only close to m_TileLength: by default
    // within 21 * 0.025 = 0.525. A road of 110 with 5 tiles would give 22, so it is marked as not
    // fitted and gets tiles of 21, which leave 5 units at its end uncovered.
    if (m_LockTileLength && std::fabs(tileLength - m_TileLength) > m_TileLength * m_TileLengthTolerance)
    {
        roadsFitted.back() = false;
        tileLength = m_TileLength;
    }
    RoadMesh mesh;
    const int r = static_cast<int>(m_Mesh.roads.size());
    // Written as !(length > 0) so that a NaN length counts as used up too.
    const bool trimmedAway = (startOffset != 0 || endOffset != 0) && (!trimmed || !(length > 0));
    if (trimmed)
        curve = std::move(*trimmed);
    // A road that its junctions take up completely (or a curve too short for
    // a segment) has no tiles.
    if (trimmedAway || curve.size() < 4)
    {
        // The empty entry keeps m_Mesh.roads in step with the curve indices.
        m_Mesh.roads.push_back(std::move(mesh));
        return;
    }

    int seg = 0;
    float t = 0;
    for (int i = 1;; ++i)
    {
        int s2 = 0;
        float t2 = 0;
        // NOT_DONE yields no tile. A result that is neither NOT_DONE nor DONE still yields the
        // piece up to (s2, t2), but ends the loop below.
        int result = Bezier::Travel(curve, seg, t, tileLength, s2, t2, m_Tolerance);
        if (result == Bezier::NOT_DONE)
            break;
        std::vector<Vec3> tileCurve = Bezier::SubCurve(curve, seg, t, s2, t2);
        float tileArc = Bezier::GetLength(tileCurve, m_ToleranceLength);
        std::optional<std::vector<Vec3>> ribbon;
        if (m_TileSpacing > 0)
        {
            // The spacing comes off both ends, so a tile of 21 with spacing 0.5 keeps 0.5 to 20.5
            // and neighbours lie 1 apart. A tile no longer than twice the spacing is left out.
            if (tileArc - m_TileSpacing > m_TileSpacing)
                ribbon = Bezier::SubCurve(tileCurve, m_TileSpacing, tileArc - m_TileSpacing, m_Tolerance);
        }
        else
        {
            ribbon = tileCurve;
        }
        if (ribbon && ribbon->size() >= 4)
        {
            TileMesh tile;
            AddCurve(*ribbon, tile.points, tile.indices, m_ToleranceFlatten);
            // Counts the tiles kept so far, so a tile that was left out makes no gap in the
            // numbering.
            tile.roadTileIndex = {r, static_cast<int>(mesh.tiles.size())};
            // Taken from the piece before spacing is removed, so the out point of one tile is the
            // cut where the next begins.
            tile.inPoints = {tileCurve.front()};
            tile.outPoints = {tileCurve.back()};
            int cs = 0;
            float ct = 0;
            Vec3 centre;
            if (Bezier::Travel(tileCurve, 0, 0, tileLength / 2, cs, ct, m_Tolerance) == Bezier::DONE)
                centre = Bezier::Evaluate(ct, tileCurve, cs);
            else
                centre = (tileCurve.front() + tileCurve.back()) / 2;
            tile.center = {centre};
            tile.originalCenter = centre;
            mesh.tiles.push_back(std::move(tile));
        }
        if (i >= n || result != Bezier::DONE)
            break;
        seg = s2;
        t = t2;
    }
    m_Mesh.roads.push_back(std::move(mesh));
}

void ZelTiledPath::AddCurve(std::span<const Vec3> curve, std::vector<Vec3>& vertices,
                            std::vector<int32_t>& indices, float tolerance) const
{
    for (size_t k = 0; k + 3 < curve.size(); k += 3)
    {
        Vec3 side = Side(curve[k + 1] - curve[k]);
        vertices.push_back(curve[k] + side * m_PathWidth);
        vertices.push_back(curve[k] - side * m_PathWidth);
        AddSegment(0, curve, static_cast<int>(k), vertices, indices, tolerance);
    }
}

// Halves the segment until both handles lie within tolerance of the chord, or until kMaxLevel,
// which limits a segment to 2^10 = 1024 quads. The pair of vertices at the segment's start must
// already be the last two in the list.
void ZelTiledPath::AddSegment(int level, std::span<const Vec3> p, int i, std::vector<Vec3>& vertices,
                              std::vector<int32_t>& indices, float tolerance) const
{
    auto q = Bezier::GetSegment(p, i);
    float d1 = Geom::DistancePointSegment(q[1], q[0], q[3]);
    float d2 = Geom::DistancePointSegment(q[2], q[0], q[3]);
    if (level >= kMaxLevel || (d1 < tolerance && d2 < tolerance))
    {
        Vec3 side = Side(q[3] - q[2]);
        vertices.push_back(q[3] + side * m_PathWidth);
        vertices.push_back(q[3] - side * m_PathWidth);
        // Joins the previous pair (v - 4, v - 3) to the new one (v - 2, v - 1). The first quad of
        // an empty list has v = 4 and gives 0, 2, 1 and 1, 2, 3; both triangles wind the same way.
        const int32_t v = static_cast<int32_t>(vertices.size());
        indices.insert(indices.end(), {v - 4, v - 2, v - 3, v - 3, v - 2, v - 1});
        return;
    }
    const float half[] = {0.5f};
    auto halves = Bezier::Split(q, 0, half);
    // The first half must be finished before the second, which continues from the last pair it
    // pushed. The halves share point 3 of the seven.
    AddSegment(level + 1, halves, 0, vertices, indices, tolerance);
    AddSegment(level + 1, halves, 3, vertices, indices, tolerance);
}

void ZelTiledPath::AddCurveToMesh(std::span<const Vec3> curve, std::vector<Vec3>& vertices,
                                  std::vector<int32_t>& indices, int direction) const
{
    // A m_Num of zero would otherwise be the divisor of t.
    if (curve.size() < 4 || m_Num <= 0)
        return;
    auto pair = [&](Vec3 position, Vec3 tangent)
    {
        Vec3 side = Side(tangent);
        vertices.push_back(position + side * m_PathWidth);
        vertices.push_back(position - side * m_PathWidth);
    };
    auto quad = [&]
    {
        const int32_t v = static_cast<int32_t>(vertices.size());
        indices.insert(indices.end(), {v - 4, v - 2, v - 3, v - 3, v - 2, v - 1});
    };
    const size_t L = curve.size();
    for (size_t k = 0; k + 3 < L; k += 3)
    {
        const int c = static_cast<int>(k);
        if (direction > 0)
        {
            pair(curve[k], curve[k + 1] - curve[k]);
            for (int s = 1; s <= m_Num; ++s)
            {
                float t = static_cast<float>(s) / static_cast<float>(m_Num);
                pair(Bezier::Evaluate(t, curve, c), Bezier::Derivative(curve, c, t));
                quad();
            }
        }
        else
        {
            pair(curve[L - 1], curve[L - 1] - curve[L - 2]);
            for (int s = m_Num - 1; s >= 1; --s)
            {
                float t = static_cast<float>(s) / static_cast<float>(m_Num);
                pair(Bezier::Evaluate(t, curve, c), Bezier::Derivative(curve, c, t));
                quad();
            }
        }
    }
}

float ZelTiledPath::GetOffset(PointId pointId) const
{
    // A point without an entry gives 0, which CreateTiledMesh takes as an untrimmed end.
    for (const auto& [key, value] : roadOffsets)
        if (key == pointId)
            return value;
    return 0;
}

std::optional<JunctionSettings> ZelTiledPath::GetJunctionSettings(PointId pointId) const
{
    for (const auto& s : m_JunctionSettings)
        if (s.pointId == pointId)
            return s;
    return std::nullopt;
}

void ZelTiledPath::AddJunctionSettings(const JunctionSettings& settings)
{
    // Duplicates are not merged: GetJunctionSettings finds the oldest entry for a point, while
    // OnGatherPointData passes on all of them.
    m_JunctionSettings.push_back(settings);
}

// ---- hooks: junction settings follow the edits ----

void ZelTiledPath::OnGatherPointData(PointId pointId, PointData& data)
{
    ZelPath::OnGatherPointData(pointId, data);
    std::vector<JunctionSettings> mine;
    for (const auto& s : m_JunctionSettings)
        if (s.pointId == pointId)
            mine.push_back(s);
    if (!mine.empty())
        data["junctionSettings"] = mine;
}

void ZelTiledPath::OnAddPoint(PointId pointId)
{
    ZelPath::OnAddPoint(pointId);
    for (auto& s : m_JunctionSettings)
        if (s.pointId.curve == pointId.curve && s.pointId.point >= pointId.point)
            ++s.pointId.point;
}

void ZelTiledPath::OnAddCurve(int curveId)
{
    ZelPath::OnAddCurve(curveId);
    for (auto& s : m_JunctionSettings)
        if (s.pointId.curve >= curveId)
            ++s.pointId.curve;
}

void ZelTiledPath::OnRemovePoint(PointId pointId)
{
    ZelPath::OnRemovePoint(pointId);
    std::vector<size_t> marked;
    for (size_t i = 0; i < m_JunctionSettings.size(); ++i)
    {
        auto& s = m_JunctionSettings[i];
        // Must be tested before the decrement below, or a setting on 4 would become 3 and be
        // dropped along with point 3.
        if (s.pointId == pointId)
            marked.push_back(i);
        if (s.pointId.curve == pointId.curve && s.pointId.point >= pointId.point)
            --s.pointId.point;
    }
    // Erasing from the back keeps the remaining marked indices valid.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        m_JunctionSettings.erase(m_JunctionSettings.begin() + static_cast<std::ptrdiff_t>(*it));
}

void ZelTiledPath::OnRemoveCurve(int curveId)
{
    ZelPath::OnRemoveCurve(curveId);
    std::vector<size_t> marked;
    for (size_t i = 0; i < m_JunctionSettings.size(); ++i)
    {
        auto& s = m_JunctionSettings[i];
        if (s.pointId.curve == curveId)
            marked.push_back(i);
        // Later curves close the gap: when curve 1 goes, settings of curve 2 become those of curve
        // 1. Marked entries shift as well, but are erased below.
        if (s.pointId.curve >= curveId)
            --s.pointId.curve;
    }
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        m_JunctionSettings.erase(m_JunctionSettings.begin() + static_cast<std::ptrdiff_t>(*it));
}

} // namespace Zel::Path
