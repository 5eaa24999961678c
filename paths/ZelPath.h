#pragma once
// A network of piecewise cubic bezier curves whose points can be pinned onto
// other curves by joints.
//
// A curve of n points has n positions, n rotations and 2n handles (handle 2k
// the in-handle, 2k + 1 the out-handle of point k, offsets from the point).
// It reads as a control array of 3n - 2 points (see Bezier.h): segment k is
// P(k), P(k) + out(k), P(k + 1) + in(k + 1), P(k + 1).
//
// A joint pins its attaching point (curveIndex, pointIndex) to a base: the
// parameter attachT on the segment of curve attachCurveIndex that starts at
// attachPointIndex (a base on a curve's last point stands for its end).
// Resolved reads (GetCurve, GetCurves, the screen searches, ResolveJoints)
// move pinned points onto their bases first, following chains of pinned
// curves. A chain that comes back to a point already on its way throws
// JointException instead of recursing for ever.
//
// Hooks, all empty here: OnGatherPointData (raised by the road-map builder),
// OnAddPoint (after InsertPoint), OnAddCurve (raised by nothing in this
// library), OnRemovePoint (before RemovePoint changes anything) and
// OnRemoveCurve (before RemoveCurve does).
//
// Index errors (curve, point, handle, joint) throw std::out_of_range; GetPoint
// answers false for a curve or point at or above the count instead.

#include "paths/Bezier.h"
#include "paths/PathTypes.h"
#include "paths/RoadMap.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zel::Path
{

class ZelPath;

// Result of the screen searches; pointIndex is the control index of the
// segment found (3 x its point index).
struct ClosestPoint
{
    int curveIndex = -1;
    int pointIndex = 0;
    float t = 0;
    float distance = 0;
    Platform::Vec3 position;
    bool found() const { return curveIndex >= 0; }
};

enum class JointUpdateEvent
{
    MOVE = 0,
    REMOVAL = 1,
    ADDITION = 2
};

struct BezierJoint
{
    int curveIndex = 0;
    int pointIndex = 0;
    int attachCurveIndex = 0;
    int attachPointIndex = 0;
    float attachT = 0;

    bool IsAttachingPoint(PointId pid) const { return curveIndex == pid.curve && pointIndex == pid.point; }
    bool IsBasePoint(PointId pid) const
    {
        return attachCurveIndex == pid.curve && attachPointIndex == pid.point;
    }
    PointId attaching() const { return {curveIndex, pointIndex}; }
    PointId base() const { return {attachCurveIndex, attachPointIndex}; }
    bool operator==(const BezierJoint&) const = default;
};

// Unused record kept with the network's types.
struct Joint
{
    int m_Index = -1;
    int m_SegmentIndex = -1;
};

class JointException : public std::exception
{
  public:
    explicit JointException(int index)
        : message("Something is wrong with Joint[" + std::to_string(index) + "]")
    {
    }
    const char* what() const noexcept override { return message.c_str(); }
    std::optional<BezierJoint> joint; // left empty by the resolvers
    std::string message;
};

// By curveIndex, pointIndex, attachT: ascending for direction 1, descending
// for -1.
struct JointComparer
{
    int direction = 1;
    explicit JointComparer(int direction_) : direction(direction_) {}
    int Compare(const BezierJoint& a, const BezierJoint& b) const;
    bool operator()(const BezierJoint& a, const BezierJoint& b) const { return Compare(a, b) < 0; }
};

// By attachCurveIndex, attachPointIndex, attachT, ascending.
struct AttachedJointComparer
{
    int Compare(const BezierJoint& a, const BezierJoint& b) const;
    bool operator()(const BezierJoint& a, const BezierJoint& b) const { return Compare(a, b) < 0; }
};

class Segment
{
  public:
    enum class Type : int16_t
    {
        NONE = 0,
        BEZIER_CURVE = 1
    };

    Segment() = default;
    virtual ~Segment() = default;
    Segment(const Segment&) = default;
    Segment& operator=(const Segment&) = default;

    virtual Type type() const { return m_Type; }
    virtual const std::vector<Platform::Vec3>& position() const { return m_Position; }
    virtual const std::vector<Platform::Quaternion>& rotation() const { return m_Rotation; }

    int m_Index = -1;
    Type m_Type = Type::NONE;
    std::vector<Platform::Vec3> m_Position;
    std::vector<Platform::Quaternion> m_Rotation;
    int m_StartPointJoint = -1;
    int m_EndPointJoint = -1;
};

class BezierCurve : public Segment
{
  public:
    BezierCurve() = default;
    explicit BezierCurve(int index)
    {
        m_Index = index;
        m_Type = Type::BEZIER_CURVE;
    }

    const std::vector<Platform::Vec3>& handle() const { return m_Handle; }
    size_t pointCount() const { return m_Position.size(); }

    void Clear();
    // Fills the point's values; false when k is not below the point count.
    bool GetPoint(int k, Platform::Vec3& position, Platform::Quaternion& rotation, Platform::Vec3& inHandle,
                  Platform::Vec3& outHandle) const;
    // The control array with the joints of path resolved (empty for fewer
    // than two points).
    std::vector<Platform::Vec3> GetCurve(const ZelPath& path, int index) const;
    // The control array of the stored positions and handles alone.
    std::vector<Platform::Vec3> GetCurve() const;
    // A curve (index 0, identity rotations) from a control array.
    static BezierCurve FromPoints(std::span<const Platform::Vec3> curve);

    std::vector<Platform::Vec3> m_Handle;
};

class ZelPath : public Platform::Component
{
  public:
    using Vec3 = Platform::Vec3;
    using Quaternion = Platform::Quaternion;
    using PointData = std::map<std::string, std::any>;

    std::vector<BezierCurve> curves;
    std::vector<BezierJoint> joints;
    RoadMap m_RoadMap;

    const RoadMap& roadMap() const { return m_RoadMap; }
    // Cuts the network into roads with a fresh builder; kept in m_RoadMap.
    const RoadMap& BuildRoadMap();

    // ---- queries ----
    bool GetPoint(PointId pointId, Vec3& position, Quaternion& rotation, Vec3& inHandle,
                  Vec3& outHandle) const;
    bool GetPoint(PointId pointId, Vec3& position) const;
    std::vector<BezierJoint> GetJoints(int curve) const;
    std::vector<BezierJoint> GetJoints(PointId pid) const;
    std::vector<BezierJoint> GetJoints(int curve, int point) const;
    std::vector<BezierJoint> GetAllJoints(PointId pid) const;
    // Joints based at point, in JointComparer(1) order.
    std::vector<BezierJoint> GetAttachedJoints(PointId point) const;
    bool IsEndpoint(PointId pointId) const;
    // The four resolved control points of segment point of curve.
    std::array<Vec3, 4> GetSegment(int curve, int point) const;
    bool GetCurve(int curveIndex, std::vector<Vec3>& curve) const;
    // Every curve's resolved control array cut at the joints based on it.
    void GetCurves(std::vector<std::vector<Vec3>>& out) const;
    Vec3 ResolveJoint(const BezierJoint& joint) const;
    bool CheckJointValid(const BezierJoint& joint) const;
    bool CheckSegment(PointId pid, std::vector<PointId>& visited) const;
    void FindClosestPointToScreenPoint(Platform::Vec2 screenPoint,
                                       const Curves::Bezier::WorldToScreen& camera,
                                       ClosestPoint& point) const;
    void FindClosestPointToScreenPointExcludePoint(Platform::Vec2 screenPoint,
                                                   const Curves::Bezier::WorldToScreen& camera,
                                                   PointId pointToExclude, ClosestPoint& point) const;

    // ---- edits ----
    // Splits segment i of curve curveId at t with a new point i + 1 that keeps
    // the shape; joints are left to UpdateJoints(.., ADDITION, t).
    void InsertPoint(int curveId, int i, float t);
    void RemovePoint(PointId pointId);
    void RemoveCurve(int curveId);
    // Removes the curves without points.
    void Sanitise();
    void UpdateJoints(PointId point, JointUpdateEvent evt, float insertT);
    // A base within 1e-6 of the end of a segment that is not the last moves
    // to the start of the next one.
    static void NormaliseJoint(const ZelPath& path, BezierJoint& joint);
    // Writes every joint's base into its attaching point (those in
    // pointsToIgnore excepted); a failure throws JointException with the
    // joint's index, keeping what was written before.
    void ResolveJoints(std::optional<std::span<const PointId>> pointsToIgnore = std::nullopt);
    void SortJoints();

    // ---- hooks ----
    virtual void OnGatherPointData(PointId pointId, PointData& data);
    virtual void OnAddPoint(PointId pointId);
    virtual void OnAddCurve(int curveId);
    virtual void OnRemovePoint(PointId pointId);
    virtual void OnRemoveCurve(int curveId);

  private:
    int FirstJointAt(int curve, int point) const;
    std::array<Vec3, 4> SegmentOnWay(int curve, int point, std::vector<PointId>& way) const;
    Vec3 PointOnWay(int curve, int point, std::vector<PointId>& way) const;
    Vec3 BaseOnWay(int jointIndex, std::vector<PointId>& way) const;
    std::vector<Vec3> ResolvedCurve(int index) const;
    void SearchScreen(std::span<const Vec3> curve, int curveIndex, int indexOffset,
                      Platform::Vec2 screenPoint, const Curves::Bezier::WorldToScreen& camera, float& best,
                      ClosestPoint& point) const;
};

} // namespace Zel::Path
