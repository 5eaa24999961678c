/*
 * Cuts the curves of a ZelPath into roads at their joints and groups the road ends that meet.
 * Build visits the curves in turn; VisitCurve appends roads, continuity and point data to roadMap
 * and files road ends in junctionsMap under the place FindMasterJoint gives. After the last curve,
 * Build hands the groups to AddJunction, which reads positions from the finished roads and merges
 * groups that share an end. Junctions refer to roads and point data by index, so those lists must
 * keep their order.
 */
#include "paths/RoadMap.h"

#include "paths/Bezier.h"
#include "paths/Geom.h"
#include "paths/ZelPath.h"

#include <algorithm>
#include <stdexcept>

namespace Zel::Path
{

using Curves::Bezier;

// ---- Junction ----

void Junction::AddPoint(PointId point, int pointDataIndex)
{
    if (!points)
        points.emplace();
    points->push_back(point);
    if (pointDataIndex >= 0)
        pointData.push_back(pointDataIndex);
}

bool Junction::HasPoint(PointId pid) const
{
    return points && std::find(points->begin(), points->end(), pid) != points->end();
}

bool Junction::HasCurve(int curve) const
{
    return points && std::any_of(points->begin(), points->end(), [&](PointId p) { return p.curve == curve; });
}

// ---- RoadMap ----

bool RoadMap::IsLastPoint(PointId pid) const
{
    // A road index past the end answers false, while a negative one throws.
    if (pid.curve >= static_cast<int>(curves.size()))
        return false;
    if (pid.curve < 0)
        throw std::out_of_range("road " + std::to_string(pid.curve) + " is outside the road map");
    return pid.point == static_cast<int>(curves[static_cast<size_t>(pid.curve)].size()) - 1;
}

void RoadMap::AddContinuity(PointId a, PointId b)
{
    continuity.push_back({a, b});
}

bool RoadMap::FindJunctions(PointId pid, Junction& junction) const
{
    for (const auto& j : junctions)
        if (j.HasPoint(pid))
        {
            junction = j;
            return true;
        }
    junction = Junction{};
    return false;
}

bool RoadMap::FindJunctions(int curve, std::vector<Junction>& out) const
{
    out.clear();
    for (const auto& j : junctions)
        if (j.HasCurve(curve))
            out.push_back(j);
    return !out.empty();
}

std::optional<std::vector<PointId>> RoadMap::HasOverlaps(const std::vector<PointId>& points,
                                                         const std::vector<PointId>& toAdd)
{
    bool overlap = false;
    std::vector<PointId> fresh;
    for (const PointId& p : toAdd)
    {
        if (std::find(points.begin(), points.end(), p) != points.end())
            overlap = true;
        else
            fresh.push_back(p);
    }
    if (!overlap)
        return std::nullopt;
    return fresh;
}

// The first point gives the position, so its road must already be in curves, or at() throws. A
// group merges into the first junction it shares an end with, and that junction keeps its
// position: ends (0, 9) and (2, 0) meeting a junction that holds (0, 9) add just (2, 0).
void RoadMap::AddJunction(Junction junction)
{
    const std::vector<PointId> empty;
    const std::vector<PointId>& pts = junction.points ? *junction.points : empty;
    if (!pts.empty())
    {
        const PointId first = pts.front();
        junction.position = curves.at(static_cast<size_t>(first.curve)).at(static_cast<size_t>(first.point));
    }
    for (auto& existing : junctions)
    {
        auto fresh = HasOverlaps(existing.points ? *existing.points : empty, pts);
        if (!fresh)
            continue;
        for (const PointId& id : *fresh)
            existing.AddPoint(id, GetCurvePointDataIndex(id));
        return;
    }
    for (const PointId& p : pts)
    {
        int idx = GetCurvePointDataIndex(p);
        if (idx >= 0)
            junction.pointData.push_back(idx);
    }
    junctions.push_back(std::move(junction));
}

int RoadMap::GetCurvePointDataIndex(PointId pointId) const
{
    for (size_t i = 0; i < curvePointData.size(); ++i)
        if (curvePointData[i].pointId == pointId)
            return static_cast<int>(i);
    return -1;
}

void RoadMap::AddCurvePointData(PointId pointId, PointId originalPointId,
                                std::map<std::string, std::any> data)
{
    if (data.empty() || GetCurvePointDataIndex(pointId) >= 0)
        return;
    curvePointData.push_back({pointId, originalPointId, std::move(data)});
}

void RoadMap::GetAttachedData(int curveIndex, std::vector<CurvePointData>& pointData) const
{
    pointData.clear();
    const auto& road = curves.at(static_cast<size_t>(curveIndex));
    for (int c = 0; c < static_cast<int>(road.size()); ++c)
    {
        int idx = GetCurvePointDataIndex({curveIndex, c});
        if (idx >= 0)
            pointData.push_back(curvePointData[static_cast<size_t>(idx)]);
    }
}

void RoadMap::GetAttachedData(const Junction& junction, std::vector<CurvePointData>& pointData) const
{
    pointData.clear();
    for (int idx : junction.pointData)
        pointData.push_back(curvePointData.at(static_cast<size_t>(idx)));
}

// ---- RoadmapBuilder ----

RoadMap RoadmapBuilder::Build(ZelPath& path)
{
    // Use a fresh builder for each Build, as ZelPath::BuildRoadMap does: junctionsMap and
    // m_KeyIndex are not reset here.
    roadMap = RoadMap{};
    for (int c = 0; c < static_cast<int>(path.curves.size()); ++c)
        VisitCurve(path, c);
    for (const auto& [key, ends] : junctionsMap)
    {
        Junction j;
        j.points = ends;
        roadMap.AddJunction(std::move(j));
    }
    return roadMap;
}

// Keys match by the exact bits of t, so two joints a hair apart on one curve get two groups.
// VisitCurve files the same road end under both, and AddJunction then joins them.
void RoadmapBuilder::Append(const CurvePoint& key, PointId end)
{
    auto it = m_KeyIndex.find(key);
    if (it == m_KeyIndex.end())
    {
        it = m_KeyIndex.emplace(key, junctionsMap.size()).first;
        junctionsMap.emplace_back(key, std::vector<PointId>{});
    }
    junctionsMap[it->second].second.push_back(end);
}

CurvePoint RoadmapBuilder::FindMasterJoint(const ZelPath& path, const BezierJoint& joint, float tolerance)
{
    BezierJoint j = joint;
    std::vector<PointId> followed = {j.attaching()};
    // If point 0 of curve A sits on point 2 of B at t = 0, and that point sits on point 1 of C at
    // t = 0.3, the result is (C, 1, 0.3). A base at larger t lies inside a segment and ends the
    // search.
    while (Geom::CloseEnough(j.attachT, 0.0f, tolerance))
    {
        auto next = path.GetJoints(j.attachCurveIndex, j.attachPointIndex);
        if (next.empty())
            break;
        j = next.front();
        if (std::find(followed.begin(), followed.end(), j.attaching()) != followed.end())
        {
            auto at = std::find(path.joints.begin(), path.joints.end(), j);
            throw JointException(static_cast<int>(at - path.joints.begin()));
        }
        followed.push_back(j.attaching());
    }
    return CurvePoint(j.attachCurveIndex, j.attachPointIndex, j.attachT);
}

// (s, st) is the start of the piece still to be written, as point index and parameter. The loop
// moves it forward along the curve, and emit(k, t) writes the road from there to (k, t). Curves
// without a full segment produce no road.
void RoadmapBuilder::VisitCurve(ZelPath& path, int c)
{
    std::vector<Platform::Vec3> A;
    path.GetCurve(c, A);
    if (A.size() < 4)
        return;
    const int n = static_cast<int>(path.curves[static_cast<size_t>(c)].pointCount());
    int s = 0;
    float st = 0;
    std::optional<PointId> lastPiece;
    std::optional<CurvePoint> startJunction;
    constexpr float kTol = 1e-5f;

    auto emit = [&](int k, float t)
    {
        std::vector<Platform::Vec3> piece = Bezier::SubCurve(A, 3 * s, st, 3 * k, t);
        const int m = static_cast<int>(roadMap.curves.size());
        if (lastPiece)
        {
            // The new road starts where the previous one ended, so its start joins the junction of
            // that cut.
            roadMap.AddContinuity(*lastPiece, {m, 0});
            if (startJunction)
                Append(*startJunction, {m, 0});
        }
        const int last = static_cast<int>(piece.size()) - 1;
        roadMap.curves.push_back(std::move(piece));
        // Control 3 * (j - s) holds path point j. With s = 1, st = 0.5 and k = 3, control 0 is the
        // cut, so point 1 is skipped and points 2 and 3 land on controls 3 and 6.
        for (int j = s + (st > 0 ? 1 : 0); j <= k; ++j)
        {
            ZelPath::PointData data;
            path.OnGatherPointData({c, j}, data);
            roadMap.AddCurvePointData({m, 3 * (j - s)}, {c, j}, std::move(data));
        }
        lastPiece = PointId{m, last};
        return *lastPiece;
    };

    for (int k = 0; k < n; ++k)
    {
        auto own = path.GetJoints(PointId{c, k});
        if (!own.empty())
        {
            CurvePoint key = FindMasterJoint(path, own.front(), kTol);
            if (s < k)
            {
                Append(key, emit(k, 0));
                s = k;
                st = 0;
                startJunction = key;
            }
            else
            {
                // The point is already the start of the coming piece, whose road index will be the
                // next free one.
                Append(key, {static_cast<int>(roadMap.curves.size()), 0});
            }
        }
        auto attached = path.GetAttachedJoints({c, k});
        // GetAttachedJoints sorts by the attaching point; cutting needs rising t along the base,
        // so the joints are sorted again.
        std::stable_sort(attached.begin(), attached.end(), AttachedJointComparer{});
        for (const BezierJoint& J : attached)
        {
            CurvePoint key = FindMasterJoint(path, J, kTol);
            // A base on the last point stands for the curve's end, whatever its t.
            const float jt = k >= n - 1 ? 0.0f : J.attachT;
            // A cut at the current start, or one that would end before it
            // (a second joint at the end of a segment, after the first moved
            // the start on to the next point), cuts nothing.
            bool atStart = s == k && Geom::CloseEnough(jt, st, kTol);
            bool beforeStart = k < s || (k == s && jt < st);
            if (atStart || beforeStart)
                Append(key, lastPiece ? *lastPiece : PointId{static_cast<int>(roadMap.curves.size()), 0});
            else
                Append(key, emit(k, jt));
            // A cut at t ~ 1 lies on the next point, so the next piece starts there with st 0
            // rather than with an empty rest of this segment.
            if (Geom::CloseEnough(jt, 1.0f, kTol))
            {
                s = k + 1;
                st = 0;
            }
            else if (!beforeStart)
            {
                s = k;
                st = jt;
            }
            startJunction = key;
        }
    }
    // Writes what remains after the last cut; a curve without cuts becomes one road here.
    if (st != 0 || s < n - 1)
        emit(n - 1, 0);
}

} // namespace Zel::Path
