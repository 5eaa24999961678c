#pragma once
// The road map: a path network cut into plain roads.
//
// Every path curve is cut wherever another curve is pinned onto it or one of
// its own points is pinned elsewhere; each piece is a road (a control array of
// its own). Positions are PointIds of (road index, control index in that
// road). The map records where consecutive pieces of one path curve continue
// into each other (continuity), which road ends meet at one place
// (junctions), and the per-point data the path's derived class gathers
// (OnGatherPointData). It is a snapshot: later edits of the path do not
// change it.
//
// Junctions are collected under the master CurvePoint of each meeting place
// and turned into Junctions in the order the keys were first met, so runs are
// reproducible.

#include "paths/PathTypes.h"
#include "platform/core/Math.h"

#include <any>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zel::Path
{

class ZelPath;
struct BezierJoint;

struct CurvePointData
{
    PointId pointId;
    PointId originalPointId;
    std::map<std::string, std::any> data;
};

struct Continuity
{
    PointId a;
    PointId b;
    bool operator==(const Continuity&) const = default;
};

struct Junction
{
    std::optional<std::vector<PointId>> points; // absent until the first AddPoint
    Platform::Vec3 position;
    std::vector<int> pointData;

    void AddPoint(PointId point, int pointDataIndex);
    bool HasPoint(PointId pid) const;
    bool HasCurve(int curve) const;
};

class RoadMap
{
  public:
    std::vector<std::vector<Platform::Vec3>> curves;
    std::vector<CurvePointData> curvePointData;
    std::vector<PointId> endPoints; // never filled
    std::vector<Continuity> continuity;
    std::vector<Junction> junctions;

    bool IsLastPoint(PointId pid) const;
    void AddContinuity(PointId a, PointId b);
    // The first junction holding pid; false and an empty junction when none.
    bool FindJunctions(PointId pid, Junction& junction) const;
    // Every junction holding a point of road curve, in list order.
    bool FindJunctions(int curve, std::vector<Junction>& junctions) const;
    // Merges into the first junction sharing a road end, else appends.
    void AddJunction(Junction junction);
    int GetCurvePointDataIndex(PointId pointId) const;
    // Nothing for empty data or a pointId already recorded.
    void AddCurvePointData(PointId pointId, PointId originalPointId, std::map<std::string, std::any> data);
    void GetAttachedData(int curveIndex, std::vector<CurvePointData>& pointData) const;
    void GetAttachedData(const Junction& junction, std::vector<CurvePointData>& pointData) const;
    // Absent when no id of toAdd is in points; otherwise the ids of toAdd not
    // in points, in order (possibly none).
    static std::optional<std::vector<PointId>> HasOverlaps(const std::vector<PointId>& points,
                                                           const std::vector<PointId>& toAdd);
};

class RoadmapBuilder
{
  public:
    RoadMap Build(ZelPath& path);
    void VisitCurve(ZelPath& path, int curveId);
    // Where a joint's base finally lies: a base at t ~ 0 on a point that is
    // itself pinned is followed to where the pinning ends. A chain that comes
    // back to a joint already followed throws JointException.
    static CurvePoint FindMasterJoint(const ZelPath& path, const BezierJoint& joint, float tolerance);

    // Insertion-ordered: keys in the order first used, each with its road ends.
    std::vector<std::pair<CurvePoint, std::vector<PointId>>> junctionsMap;
    RoadMap roadMap;

  private:
    void Append(const CurvePoint& key, PointId end);
    std::unordered_map<CurvePoint, size_t, CurvePointHash> m_KeyIndex;
};

} // namespace Zel::Path
