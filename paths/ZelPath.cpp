/*
 * Stores curves as points, rotations and relative handles, pins points of curves onto other curves
 * through joints, and answers queries on the result. A pinned point's place is worked out on
 * demand: GetSegment and ResolveJoint follow the joints recursively, and ResolvedCurve, the screen
 * searches, InsertPoint and the road map build on that. ResolveJoints writes the resolved places
 * into the stored positions. Joints name curves and points by index, so they must be renumbered
 * when those lists change; RemovePoint and RemoveCurve do this themselves.
 */
#include "paths/ZelPath.h"

#include "paths/CheckedAt.h"
#include "paths/Geom.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Zel::Path
{

using Curves::Bezier;
using Platform::Quaternion;
using Platform::Vec2;
using Platform::Vec3;

namespace
{
template <class T> void EraseAt(std::vector<T>& v, int i)
{
    // Called for its range check: erase on a position outside the vector is undefined.
    At(v, i);
    v.erase(v.begin() + i);
}

template <class T> void InsertAt(std::vector<T>& v, int i, const T& value)
{
    // i equal to the size is allowed and appends.
    if (i < 0 || static_cast<size_t>(i) > v.size())
        throw std::out_of_range("insert position " + std::to_string(i) + " is outside a list of " +
                                std::to_string(v.size()));
    v.insert(v.begin() + i, value);
}

template <class C> int CompareValues(const C& a, const C& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

// ---- small types ----

std::string PointId::ToString() const
{
    return "[c:" + std::to_string(curve) + " p:" + std::to_string(point);
}

int32_t CurvePoint::GetHashCode() const
{
    uint32_t bits = std::bit_cast<uint32_t>(m_T);
    // Unsigned arithmetic, so that overflow wraps; with signed integers it would be undefined.
    uint32_t h =
        bits + static_cast<uint32_t>(m_CurveIndex) * 12752041u + static_cast<uint32_t>(m_PointIndex) * 3571u;
    return static_cast<int32_t>(h);
}

bool CurvePoint::Equals(const CurvePoint& other) const
{
    return m_CurveIndex == other.m_CurveIndex && m_PointIndex == other.m_PointIndex &&
           std::bit_cast<uint32_t>(m_T) == std::bit_cast<uint32_t>(other.m_T);
}

// Orders joints by the point they pin, then by t on the base. A negative direction reverses the
// order.
int JointComparer::Compare(const BezierJoint& a, const BezierJoint& b) const
{
    int c = CompareValues(a.curveIndex, b.curveIndex);
    if (c == 0)
        c = CompareValues(a.pointIndex, b.pointIndex);
    if (c == 0)
        c = CompareValues(a.attachT, b.attachT);
    return direction < 0 ? -c : c;
}

int AttachedJointComparer::Compare(const BezierJoint& a, const BezierJoint& b) const
{
    int c = CompareValues(a.attachCurveIndex, b.attachCurveIndex);
    if (c == 0)
        c = CompareValues(a.attachPointIndex, b.attachPointIndex);
    if (c == 0)
        c = CompareValues(a.attachT, b.attachT);
    return c;
}

// ---- BezierCurve ----

void BezierCurve::Clear()
{
    // The three lists go together: n positions, n rotations and 2n handles, where point k has its
    // incoming handle at 2k and its outgoing one at 2k + 1. Handles are offsets from their point.
    m_Position.clear();
    m_Rotation.clear();
    m_Handle.clear();
}

bool BezierCurve::GetPoint(int k, Vec3& position, Quaternion& rotation, Vec3& inHandle, Vec3& outHandle) const
{
    // An index past the end leaves the outputs untouched, while a negative one throws in At.
    if (k >= static_cast<int>(m_Position.size()))
        return false;
    position = At(m_Position, k);
    rotation = At(m_Rotation, k);
    inHandle = At(m_Handle, 2 * k);
    outHandle = At(m_Handle, 2 * k + 1);
    return true;
}

// Builds the control list with joints resolved: n points give 3n - 2 controls, so 3 points give 7.
// index must be this curve's own place in path, since the count comes from here and the segments
// from there. Neighbouring segments write their shared point twice with the same value.
std::vector<Vec3> BezierCurve::GetCurve(const ZelPath& path, int index) const
{
    const int n = static_cast<int>(m_Position.size());
    if (n < 2)
        return {};
    std::vector<Vec3> out(static_cast<size_t>(3 * n - 2));
    for (int k = 0; k < n - 1; ++k)
    {
        auto s = path.GetSegment(index, k);
        for (int j = 0; j < 4; ++j)
            out[static_cast<size_t>(3 * k + j)] = s[static_cast<size_t>(j)];
    }
    return out;
}

// Same layout, but from the stored positions, so a pinned point appears where it was last written,
// not where its joint puts it.
std::vector<Vec3> BezierCurve::GetCurve() const
{
    const int n = static_cast<int>(m_Position.size());
    if (n < 2)
        return {};
    std::vector<Vec3> out(static_cast<size_t>(3 * n - 2));
    for (int k = 0; k < n - 1; ++k)
    {
        Vec3 p0 = At(m_Position, k), p3 = At(m_Position, k + 1);
        out[static_cast<size_t>(3 * k)] = p0;
        out[static_cast<size_t>(3 * k + 1)] = p0 + At(m_Handle, 2 * k + 1);
        out[static_cast<size_t>(3 * k + 2)] = p3 + At(m_Handle, 2 * k + 2);
        out[static_cast<size_t>(3 * k + 3)] = p3;
    }
    return out;
}

// Turns absolute controls into points with relative handles: 7 controls become 3 points and 6
// handles. The outer handles of the two ends have no control and are zero, rotations are identity,
// and controls after the last full group of three are ignored.
BezierCurve BezierCurve::FromPoints(std::span<const Vec3> curve)
{
    BezierCurve out(0);
    if (curve.empty())
        return out;
    out.m_Position.push_back(curve[0]);
    out.m_Rotation.push_back(Quaternion::identity());
    out.m_Handle.push_back(Vec3{});
    for (size_t k = 0; k + 3 < curve.size(); k += 3)
    {
        out.m_Handle.push_back(curve[k + 1] - curve[k]);
        out.m_Handle.push_back(curve[k + 2] - curve[k + 3]);
        out.m_Position.push_back(curve[k + 3]);
        out.m_Rotation.push_back(Quaternion::identity());
    }
    out.m_Handle.push_back(Vec3{});
    return out;
}

// ---- queries ----

bool ZelPath::GetPoint(PointId pointId, Vec3& position, Quaternion& rotation, Vec3& inHandle,
                       Vec3& outHandle) const
{
    // Defaults come first, so a caller that gets false still has defined values. The position is
    // the stored one and does not follow joints.
    position = inHandle = outHandle = Vec3{};
    rotation = Quaternion::identity();
    if (pointId.curve >= static_cast<int>(curves.size()))
        return false;
    return At(curves, pointId.curve).GetPoint(pointId.point, position, rotation, inHandle, outHandle);
}

bool ZelPath::GetPoint(PointId pointId, Vec3& position) const
{
    Quaternion r;
    Vec3 in, out;
    return GetPoint(pointId, position, r, in, out);
}

std::vector<BezierJoint> ZelPath::GetJoints(int curve) const
{
    std::vector<BezierJoint> out;
    for (const auto& j : joints)
        if (j.curveIndex == curve)
            out.push_back(j);
    return out;
}

std::vector<BezierJoint> ZelPath::GetJoints(PointId pid) const
{
    std::vector<BezierJoint> out;
    for (const auto& j : joints)
        if (j.IsAttachingPoint(pid))
            out.push_back(j);
    return out;
}

std::vector<BezierJoint> ZelPath::GetJoints(int curve, int point) const
{
    return GetJoints(PointId{curve, point});
}

std::vector<BezierJoint> ZelPath::GetAllJoints(PointId pid) const
{
    std::vector<BezierJoint> out;
    for (const auto& j : joints)
        if (j.IsAttachingPoint(pid) || j.IsBasePoint(pid))
            out.push_back(j);
    return out;
}

// The order is that of the attaching points, not of t along the base; a caller that walks the base
// must sort again.
std::vector<BezierJoint> ZelPath::GetAttachedJoints(PointId point) const
{
    std::vector<BezierJoint> out;
    for (const auto& j : joints)
        if (j.IsBasePoint(point))
            out.push_back(j);
    std::stable_sort(out.begin(), out.end(), JointComparer(1));
    return out;
}

bool ZelPath::IsEndpoint(PointId pointId) const
{
    const auto& c = At(curves, pointId.curve);
    return pointId.point == 0 || pointId.point == static_cast<int>(c.pointCount()) - 1;
}

// If several joints pin one point, the first in the list decides its place during resolution.
int ZelPath::FirstJointAt(int curve, int point) const
{
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].curveIndex == curve && joints[i].pointIndex == point)
            return static_cast<int>(i);
    return -1;
}

// Resolution carries the points on its way: a point met again is a joint
// chain that loops, reported as JointException for the joint that closed it.
Vec3 ZelPath::PointOnWay(int curve, int point, std::vector<PointId>& way) const
{
    const auto& c = At(curves, curve);
    Vec3 p = At(c.m_Position, point);
    int j = FirstJointAt(curve, point);
    // A free point returns before the loop test, so it can be met repeatedly without an error.
    if (j < 0)
        return p;
    PointId pid{curve, point};
    if (std::find(way.begin(), way.end(), pid) != way.end())
        throw JointException(j);
    way.push_back(pid);
    p = BaseOnWay(j, way);
    // way holds the current chain, not every point seen: two branches may both depend on one
    // pinned point without counting as a loop.
    way.pop_back();
    return p;
}

// Handles are added to the resolved ends, so they move along with a pinned point. point must have
// a successor, or At throws.
std::array<Vec3, 4> ZelPath::SegmentOnWay(int curve, int point, std::vector<PointId>& way) const
{
    const auto& c = At(curves, curve);
    Vec3 p0 = PointOnWay(curve, point, way);
    Vec3 p3 = PointOnWay(curve, point + 1, way);
    return {p0, p0 + At(c.m_Handle, 2 * point + 1), p3 + At(c.m_Handle, 2 * point + 2), p3};
}

// No segment starts at a curve's last point, so a base there is the end of the segment before it
// and attachT is ignored. Elsewhere both ends of the base segment are resolved, even at t = 0
// where the far end adds nothing, so a loop through the far end is reported too.
Vec3 ZelPath::BaseOnWay(int jointIndex, std::vector<PointId>& way) const
{
    const BezierJoint& joint = At(joints, jointIndex);
    const auto& base = At(curves, joint.attachCurveIndex);
    const int last = static_cast<int>(base.pointCount()) - 1;
    if (joint.attachPointIndex == last)
    {
        auto s = SegmentOnWay(joint.attachCurveIndex, joint.attachPointIndex - 1, way);
        return Bezier::Evaluate(1.0f, s);
    }
    auto s = SegmentOnWay(joint.attachCurveIndex, joint.attachPointIndex, way);
    return Bezier::Evaluate(joint.attachT, s);
}

std::array<Vec3, 4> ZelPath::GetSegment(int curve, int point) const
{
    std::vector<PointId> way;
    return SegmentOnWay(curve, point, way);
}

Vec3 ZelPath::ResolveJoint(const BezierJoint& joint) const
{
    // The joint's own point starts the way, so a listed joint whose base depends on that point is
    // caught when the chain comes back to it.
    std::vector<PointId> way = {joint.attaching()};
    const auto& base = At(curves, joint.attachCurveIndex);
    const int last = static_cast<int>(base.pointCount()) - 1;
    if (joint.attachPointIndex == last)
        return Bezier::Evaluate(1.0f, SegmentOnWay(joint.attachCurveIndex, joint.attachPointIndex - 1, way));
    return Bezier::Evaluate(joint.attachT, SegmentOnWay(joint.attachCurveIndex, joint.attachPointIndex, way));
}

std::vector<Vec3> ZelPath::ResolvedCurve(int index) const
{
    return At(curves, index).GetCurve(*this, index);
}

// The result is always true; a bad index throws instead.
bool ZelPath::GetCurve(int curveIndex, std::vector<Vec3>& curve) const
{
    curve = ResolvedCurve(curveIndex);
    return true;
}

// Cuts the curves where others are attached, taking the first attached joint of a point for its
// cut. With 4 points and a joint at point 1, t = 0.5, the cut at 1.5 lies between 0 and 3 and
// gives two pieces. Curves without a full segment are skipped, so positions in out do not match
// curve indices.
void ZelPath::GetCurves(std::vector<std::vector<Vec3>>& out) const
{
    out.clear();
    for (int c = 0; c < static_cast<int>(curves.size()); ++c)
    {
        std::vector<Vec3> arr = ResolvedCurve(c);
        if (arr.size() < 4)
            continue;
        const int n = static_cast<int>(curves[static_cast<size_t>(c)].pointCount());
        int startSeg = 0;
        float startT = 0;
        for (int k = 0; k < n; ++k)
        {
            auto attached = GetAttachedJoints({c, k});
            if (attached.empty())
                continue;
            float t = attached.front().attachT;
            // A cut at or before the current start, or at the curve's end,
            // would be an empty piece (and an index error in SubCurve): the
            // curve is cut only strictly inside what is left of it.
            float at = static_cast<float>(k) + t, from = static_cast<float>(startSeg / 3) + startT;
            if (!(at > from) || !(at < static_cast<float>(n - 1)))
                continue;
            out.push_back(Bezier::SubCurve(arr, startSeg, startT, 3 * k, t));
            startSeg = 3 * k;
            startT = t;
        }
        out.push_back(Bezier::SubCurve(arr, startSeg, startT, static_cast<int>(arr.size()) - 4, 1.0f));
    }
}

// Follows the points the joint's base depends on and refuses the joint if one comes up again,
// starting with the point it would pin.
bool ZelPath::CheckJointValid(const BezierJoint& joint) const
{
    std::vector<PointId> visited = {joint.attaching()};
    return CheckSegment(joint.base(), visited);
}

// visited keeps its entries when a branch returns, which makes this stricter than PointOnWay: a
// base segment whose two ends are both pinned to the same point is refused although it has no
// loop. Both ends are followed because both shape the segment.
bool ZelPath::CheckSegment(PointId pid, std::vector<PointId>& visited) const
{
    auto has = [&](PointId p) { return std::find(visited.begin(), visited.end(), p) != visited.end(); };
    if (has(pid))
        return false;
    visited.push_back(pid);
    int j = FirstJointAt(pid.curve, pid.point);
    if (j >= 0 && !CheckSegment(joints[static_cast<size_t>(j)].base(), visited))
        return false;
    if (has({pid.curve, pid.point + 1}))
        return false;
    int next = FirstJointAt(pid.curve, pid.point + 1);
    if (next < 0)
        return true;
    return CheckSegment(joints[static_cast<size_t>(next)].base(), visited);
}

// best is carried from call to call, so a curve replaces the result when it is strictly nearer and
// a tie keeps the earlier one. pointIndex is an index into the resolved control list; indexOffset
// adds back the controls cut off in front of the span.
void ZelPath::SearchScreen(std::span<const Vec3> curve, int curveIndex, int indexOffset, Vec2 screenPoint,
                           const Bezier::WorldToScreen& camera, float& best, ClosestPoint& point) const
{
    int seg;
    float t, d;
    Vec3 pos;
    Bezier::FindClosestPoint2D(curve, screenPoint, camera, seg, t, d, pos);
    if (seg >= 0 && d < best)
    {
        best = d;
        point.curveIndex = curveIndex;
        point.pointIndex = seg + indexOffset;
        point.t = t;
        point.distance = d;
        point.position = pos;
    }
}

void ZelPath::FindClosestPointToScreenPoint(Vec2 screenPoint, const Bezier::WorldToScreen& camera,
                                            ClosestPoint& point) const
{
    point = ClosestPoint{};
    float best = Bezier::kNotFound;
    for (int c = 0; c < static_cast<int>(curves.size()); ++c)
    {
        std::vector<Vec3> arr = ResolvedCurve(c);
        SearchScreen(arr, c, 0, screenPoint, camera, best, point);
    }
}

void ZelPath::FindClosestPointToScreenPointExcludePoint(Vec2 screenPoint, const Bezier::WorldToScreen& camera,
                                                        PointId pointToExclude, ClosestPoint& point) const
{
    point = ClosestPoint{};
    float best = Bezier::kNotFound;
    for (int c = 0; c < static_cast<int>(curves.size()); ++c)
    {
        std::vector<Vec3> arr = ResolvedCurve(c);
        if (c != pointToExclude.curve)
        {
            SearchScreen(arr, c, 0, screenPoint, camera, best, point);
            continue;
        }
        const int k = pointToExclude.point;
        const int P = 3 * k, L = static_cast<int>(arr.size());
        // Leaves out the two segments that touch the excluded point. For k = 2 on a curve of 5
        // points, P is 6 and L is 13: the first 4 controls form segment 0, and the 4 from control
        // 9 on form segment 3. The bounds drop a side that has no full segment.
        if (k >= 2 && P - 2 <= L)
            SearchScreen(std::span<const Vec3>(arr.data(), static_cast<size_t>(P - 2)), c, 0, screenPoint,
                         camera, best, point);
        if (k >= 0 && P + 4 < L)
            SearchScreen(std::span<const Vec3>(arr.data() + P + 3, static_cast<size_t>(L - P - 3)), c, P + 3,
                         screenPoint, camera, best, point);
    }
}

// ---- edits ----

void ZelPath::InsertPoint(int curveId, int i, float t)
{
    // The split works on the resolved curve, so the new point lies on the visible shape even if a
    // neighbour is pinned. The two halves share the new point, l[3] and r[0].
    std::vector<Vec3> arr = ResolvedCurve(curveId);
    std::vector<Vec3> l, r;
    Bezier::SplitSegment(arr, 3 * i, t, l, r);
    BezierCurve& c = At(curves, curveId);
    InsertAt(c.m_Position, i + 1, r[0]);
    Vec3 newIn = l[2] - l[3];
    Vec3 newOut = r[1] - r[0];
    Quaternion rot = Quaternion::LookRotation(newOut);
    // The old handles are rewritten before the inserts shift them. Both inserts use the same
    // position, outgoing first, so the incoming one pushes it back: for i = 0 the list becomes
    // in0, out0, new in, new out, in1, out1.
    At(c.m_Handle, 2 * i + 1) = l[1] - l[0];
    At(c.m_Handle, 2 * i + 2) = r[2] - r[3];
    InsertAt(c.m_Handle, 2 * i + 2, newOut);
    InsertAt(c.m_Handle, 2 * i + 2, newIn);
    InsertAt(c.m_Rotation, i + 1, rot);
    OnAddPoint({curveId, i + 1});
}

void ZelPath::RemovePoint(PointId pointId)
{
    // The hook runs while the point still exists, so an override can read it.
    OnRemovePoint(pointId);
    BezierCurve& c = At(curves, pointId.curve);
    const int k = pointId.point;
    // Positions and handles are checked before anything is erased, so a bad index there does not
    // leave the lists with different lengths.
    At(c.m_Position, k);
    At(c.m_Handle, 2 * k + 1);
    EraseAt(c.m_Position, k);
    EraseAt(c.m_Rotation, k);
    // The outgoing handle goes first; erasing the lower index would shift it.
    EraseAt(c.m_Handle, 2 * k + 1);
    EraseAt(c.m_Handle, 2 * k);
    UpdateJoints(pointId, JointUpdateEvent::REMOVAL, 0);
}

void ZelPath::RemoveCurve(int curveId)
{
    OnRemoveCurve(curveId);
    EraseAt(curves, curveId);
    std::vector<int> marked;
    for (int i = static_cast<int>(joints.size()) - 1; i >= 0; --i)
    {
        BezierJoint& j = joints[static_cast<size_t>(i)];
        if (j.attachCurveIndex == curveId || j.curveIndex == curveId)
        {
            marked.push_back(i);
            continue;
        }
        if (j.attachCurveIndex > curveId)
            --j.attachCurveIndex;
        if (j.curveIndex > curveId)
            --j.curveIndex;
        // Comes after the renumbering, because the curve is already gone and NormaliseJoint looks
        // up the base by its new index.
        NormaliseJoint(*this, j);
    }
    // Walked from the last joint, so marked is highest first.
    for (int i : marked)
        joints.erase(joints.begin() + i);
}

void ZelPath::Sanitise()
{
    std::vector<int> empty;
    for (int c = 0; c < static_cast<int>(curves.size()); ++c)
        if (curves[static_cast<size_t>(c)].pointCount() == 0)
            empty.push_back(c);
    // Highest index first, so that the remaining ones still name the same curves.
    for (auto it = empty.rbegin(); it != empty.rend(); ++it)
        RemoveCurve(*it);
}

// Adapts the joints to a change at point and deletes those that lost an end. The curve must
// already have its new point count, since NormaliseJoint reads it; RemovePoint therefore erases
// first.
void ZelPath::UpdateJoints(PointId point, JointUpdateEvent evt, float insertT)
{
    std::vector<int> marked;
    for (int i = 0; i < static_cast<int>(joints.size()); ++i)
    {
        BezierJoint& j = joints[static_cast<size_t>(i)];
        switch (evt)
        {
        case JointUpdateEvent::MOVE:
            // A point that is moved gives up its pin; joints based on it stay.
            if (j.IsAttachingPoint(point))
                marked.push_back(i);
            break;
        case JointUpdateEvent::REMOVAL:
            if (j.IsAttachingPoint(point))
                marked.push_back(i);
            if (j.curveIndex == point.curve && j.pointIndex > point.point)
                --j.pointIndex;
            // A joint based on the removed point goes, while one on the segment before keeps its
            // index and t and now lies on the longer segment that takes its place.
            if (j.attachCurveIndex == point.curve)
            {
                if (j.attachPointIndex == point.point)
                {
                    // A joint may already be marked for its attaching point; a second mark would
                    // erase another joint as well.
                    if (marked.empty() || marked.back() != i)
                        marked.push_back(i);
                }
                else if (j.attachPointIndex > point.point)
                    --j.attachPointIndex;
            }
            break;
        case JointUpdateEvent::ADDITION:
            if (j.curveIndex == point.curve && j.pointIndex >= point.point)
                ++j.pointIndex;
            if (j.attachCurveIndex == point.curve)
            {
                if (j.attachPointIndex >= point.point)
                    ++j.attachPointIndex;
                else if (j.attachPointIndex == point.point - 1)
                {
                    // The segment before point was split at insertT, so its parameters are
                    // rescaled. For insertT 0.5, t = 0.25 becomes 0.5 on the first half and t =
                    // 0.75 becomes 0.5 on the new point's segment. insertT must be below 1, or the
                    // second division can be by zero.
                    if (j.attachT < insertT)
                        j.attachT = j.attachT / insertT;
                    else
                    {
                        j.attachPointIndex = point.point;
                        j.attachT = (j.attachT - insertT) / (1 - insertT);
                    }
                }
            }
            break;
        }
        NormaliseJoint(*this, j);
    }
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        joints.erase(joints.begin() + *it);
}

// t ~ 1 on one segment and t = 0 on the next are the same place. Using the second form lets
// lookups by base point find joints there. The last point has no next segment and is left alone.
void ZelPath::NormaliseJoint(const ZelPath& path, BezierJoint& joint)
{
    const int last = static_cast<int>(At(path.curves, joint.attachCurveIndex).pointCount()) - 1;
    if (joint.attachPointIndex < last && Geom::CloseEnough(joint.attachT, 1.0f, 1e-6f))
    {
        joint.attachPointIndex += 1;
        joint.attachT = 0;
    }
}

// Writes resolved places into the stored positions. Pinned points on the way are worked out from
// their joints, not from stored positions, so the list order does not delay a chain. Ignored
// points keep their stored position, but chains through them still follow their joints.
void ZelPath::ResolveJoints(std::optional<std::span<const PointId>> pointsToIgnore)
{
    for (auto& j : joints)
        NormaliseJoint(*this, j);
    for (int i = 0; i < static_cast<int>(joints.size()); ++i)
    {
        const BezierJoint j = joints[static_cast<size_t>(i)];
        if (pointsToIgnore &&
            std::find(pointsToIgnore->begin(), pointsToIgnore->end(), j.attaching()) != pointsToIgnore->end())
            continue;
        try
        {
            Vec3 p = ResolveJoint(j);
            At(At(curves, j.curveIndex).m_Position, j.pointIndex) = p;
        }
        catch (const std::exception&)
        {
            // Any failure, a loop or a bad index, is reported as this joint's index; positions
            // written for earlier joints stay.
            throw JointException(i);
        }
    }
}

void ZelPath::SortJoints()
{
    // Joint indices kept from before, such as the one in a JointException, may name other joints
    // afterwards.
    std::stable_sort(joints.begin(), joints.end(), JointComparer(1));
}

// Returns a reference to the member, so the next call replaces what earlier callers hold.
const RoadMap& ZelPath::BuildRoadMap()
{
    RoadmapBuilder builder;
    m_RoadMap = builder.Build(*this);
    return m_RoadMap;
}

// Empty defaults for derived classes. With no data gathered here, AddCurvePointData records
// nothing.
void ZelPath::OnGatherPointData(PointId, PointData&) {}
void ZelPath::OnAddPoint(PointId) {}
void ZelPath::OnAddCurve(int) {}
void ZelPath::OnRemovePoint(PointId) {}
void ZelPath::OnRemoveCurve(int) {}

} // namespace Zel::Path
