/*
 * Edits a ZelPath through two separate stores. m_Curves holds flags for the points and is indexed
 * by the path's own curve and point numbers, so it has to be loaded from the path before flags are
 * looked up. m_Points is a working copy of the single curve m_Segment, which reaches the path only
 * through UpdatePath. Automatic handles are computed for either store and leave alone whatever the
 * flags mark as set. Split, reverse and merge rebuild curves and then renumber the joints to fit.
 */
#include "paths/ZelPathEdit.h"

#include "paths/CheckedAt.h"

#include <algorithm>

namespace Zel::Path
{

using Curves::Bezier;
using Platform::Quaternion;
using Platform::Vec3;

namespace
{
// setByHand covers the rotation and both handles together; while those flags are true, the
// automatic handle passes leave the values unchanged.
ZelPathEdit::PointMeta NewMeta(bool setByHand, bool selectedAndEditing)
{
    ZelPathEdit::PointMeta m;
    m.m_HasSetRotation = m.m_HasSetInHandle = m.m_HasSetOutHandle = setByHand;
    m.m_Selected = m.m_Editing = selectedAndEditing;
    return m;
}

// False for both ends, so a curve of one or two points has no interior; with n = 4 only points 1
// and 2 qualify.
bool Interior(int k, int n)
{
    return k > 0 && k < n - 1;
}
} // namespace

// ---- per-point state ----

void ZelPathEdit::Point::UpdateHandles()
{
    // Both handles keep their length and are laid on the rotation's local z axis, out-handle
    // forward and in-handle backward, which makes the curve smooth through the point.
    Vec3 forward = rotation * Vec3{0, 0, 1};
    outHandle = forward * outHandle.Length();
    inHandle = -forward * inHandle.Length();
}

// Deselecting does not stop editing at once: it sets m_EndEditing, and the next ClearEditing drops
// both flags. Selecting again before that cancels the pending end.
void ZelPathEdit::PointMeta::SetSelected(bool selected)
{
    m_Selected = selected;
    if (selected)
    {
        m_Editing = true;
        m_EndEditing = false;
    }
    else if (m_Editing)
    {
        m_EndEditing = true;
    }
}

void ZelPathEdit::PointMeta::ClearEditing()
{
    if (m_EndEditing)
        m_Editing = m_EndEditing = false;
}

// ---- loading and writing back ----

void ZelPathEdit::LoadFromPath(ZelPath& path)
{
    try
    {
        // Pinned points are written onto their bases first; after a failure, the points written
        // before the broken joint keep their new positions.
        path.ResolveJoints();
    }
    catch (const JointException&)
    {
        // A broken joint must not keep the network from loading.
    }
    m_Curves.clear();
    for (const auto& c : path.curves)
    {
        SegmentMeta meta;
        const int n = static_cast<int>(c.pointCount());
        // Interior points count as set by hand, so loading does not let the automatic pass reshape
        // them. The two ends stay automatic: of 5 points, 1 to 3 are kept and 0 and 4 may be
        // recomputed.
        for (int k = 0; k < n; ++k)
            meta.points.push_back(NewMeta(Interior(k, n), false));
        m_Curves.push_back(std::move(meta));
    }
}

// Copies one curve into m_Points. A negative segment leaves the copy empty and turns a later
// UpdatePath into a no-op.
void ZelPathEdit::LoadFromPath(const ZelPath& path, int segment)
{
    m_Segment = segment;
    m_Points.clear();
    if (segment < 0)
        return;
    const BezierCurve& c = At(path.curves, segment);
    const int n = static_cast<int>(c.pointCount());
    for (int k = 0; k < n; ++k)
    {
        Point p;
        p.position = At(c.m_Position, k);
        p.rotation = At(c.m_Rotation, k);
        p.inHandle = At(c.m_Handle, 2 * k);
        p.outHandle = At(c.m_Handle, 2 * k + 1);
        p.m_HasSetRotation = p.m_HasSetInHandle = p.m_HasSetOutHandle = Interior(k, n);
        m_Points.push_back(p);
    }
}

// Replaces the curve's three arrays as a whole, so the point count may differ from the one loaded.
// Joints are not renumbered here.
void ZelPathEdit::UpdatePath(ZelPath& path) const
{
    if (m_Segment < 0 || m_Segment >= static_cast<int>(path.curves.size()))
        return;
    std::vector<Vec3> positions, handles;
    std::vector<Quaternion> rotations;
    for (const Point& p : m_Points)
    {
        positions.push_back(p.position);
        rotations.push_back(p.rotation);
        handles.push_back(p.inHandle);
        handles.push_back(p.outHandle);
    }
    BezierCurve& c = path.curves[static_cast<size_t>(m_Segment)];
    c.Clear();
    c.m_Position = std::move(positions);
    c.m_Rotation = std::move(rotations);
    c.m_Handle = std::move(handles);
}

// ---- automatic handles ----

void ZelPathEdit::UpdateHandles(ZelPath& path, int segment, int /*startPoint*/, int /*endPoint*/)
{
    // A negative segment stands for the whole network.
    if (segment >= 0)
    {
        UpdateCurveHandles(path, segment);
        return;
    }
    for (int c = 0; c < static_cast<int>(path.curves.size()); ++c)
        UpdateCurveHandles(path, c);
}

void ZelPathEdit::UpdateCurveHandles(ZelPath& path, int segment)
{
    BezierCurve& c = At(path.curves, segment);
    const std::vector<PointMeta>& M = At(m_Curves, segment).points;
    auto& P = c.m_Position;
    auto& H = c.m_Handle;
    auto& R = c.m_Rotation;
    const int n = static_cast<int>(P.size());
    if (n < 2)
        return;
    // Interior points go first because the end handles below are derived from the handles of their
    // neighbours.
    for (int k = 1; k < n - 1; ++k)
    {
        // The tangent is parallel to the line between the two neighbours, and each handle is a
        // third of the distance on its own side. For points (0,0,0), (3,0,0), (3,0,4) the
        // direction is (0.6,0,0.8), the in-handle has length 1 and the out-handle 4/3.
        Vec3 dir = (At(P, k + 1) - At(P, k - 1)).Normalized();
        const PointMeta& m = At(M, k);
        if (!m.m_HasSetInHandle)
            At(H, 2 * k) = -dir * (At(P, k) - At(P, k - 1)).Length() / 3;
        if (!m.m_HasSetOutHandle)
            At(H, 2 * k + 1) = dir * (At(P, k + 1) - At(P, k)).Length() / 3;
        // Runs after the out-handle is settled, since the rotation looks along it.
        if (!m.m_HasSetRotation)
            At(R, k) = Quaternion::LookRotation(At(H, 2 * k + 1));
    }
    // The end handle goes halfway to the neighbour's facing control point. On a two-point curve
    // from 0 to 8 with zero handles, the out-handle becomes 4 and the in-handle below, which reads
    // it, becomes (0 + 4 - 8) / 2 = -2.
    if (!At(M, 0).m_HasSetOutHandle)
    {
        At(H, 1) = ((At(P, 1) + At(H, 2)) - At(P, 0)) / 2;
        if (!At(M, 0).m_HasSetRotation)
            At(R, 0) = Quaternion::LookRotation(At(H, 1));
    }
    if (!At(M, n - 1).m_HasSetInHandle)
    {
        At(H, 2 * n - 2) = ((At(P, n - 2) + At(H, 2 * n - 3)) - At(P, n - 1)) / 2;
        // The in-handle points back along the curve, so it is negated to make the rotation face
        // the direction of travel.
        if (!At(M, n - 1).m_HasSetRotation)
            At(R, n - 1) = Quaternion::LookRotation(-At(H, 2 * n - 2));
    }
}

void ZelPathEdit::UpdateAutoHandles()
{
    UpdateHandles();
}

// Applies the same rules as UpdateCurveHandles to the working copy, in the same order; a change to
// one needs the same change in the other.
void ZelPathEdit::UpdateHandles()
{
    const int n = static_cast<int>(m_Points.size());
    if (n < 2)
        return;
    for (int k = 1; k < n - 1; ++k)
    {
        Point& p = m_Points[static_cast<size_t>(k)];
        const Point& prev = m_Points[static_cast<size_t>(k - 1)];
        const Point& next = m_Points[static_cast<size_t>(k + 1)];
        Vec3 dir = (next.position - prev.position).Normalized();
        if (!p.m_HasSetInHandle)
            p.inHandle = -dir * (p.position - prev.position).Length() / 3;
        if (!p.m_HasSetOutHandle)
            p.outHandle = dir * (next.position - p.position).Length() / 3;
        if (!p.m_HasSetRotation)
            p.rotation = Quaternion::LookRotation(p.outHandle);
    }
    Point& first = m_Points.front();
    if (!first.m_HasSetOutHandle)
    {
        first.outHandle = ((m_Points[1].position + m_Points[1].inHandle) - first.position) / 2;
        if (!first.m_HasSetRotation)
            first.rotation = Quaternion::LookRotation(first.outHandle);
    }
    Point& last = m_Points.back();
    const Point& before = m_Points[static_cast<size_t>(n - 2)];
    if (!last.m_HasSetInHandle)
    {
        last.inHandle = ((before.position + before.outHandle) - last.position) / 2;
        if (!last.m_HasSetRotation)
            last.rotation = Quaternion::LookRotation(-last.inHandle);
    }
}

// Expects the new rotation to be stored in the path already. The handles are turned to it with
// their lengths kept, and the rotation is then marked as set so that the automatic pass does not
// replace it.
void ZelPathEdit::UpdateHandlesAfterRotate(ZelPath& path, PointId pid)
{
    BezierCurve& c = At(path.curves, pid.curve);
    const int k = pid.point;
    Vec3 forward = At(c.m_Rotation, k) * Vec3{0, 0, 1};
    At(c.m_Handle, 2 * k) = -forward * At(c.m_Handle, 2 * k).Length();
    At(c.m_Handle, 2 * k + 1) = forward * At(c.m_Handle, 2 * k + 1).Length();
    At(At(m_Curves, pid.curve).points, k).m_HasSetRotation = true;
}

// ---- points ----

PointId ZelPathEdit::AddPoint(ZelPath& path, int segment, Vec3 point)
{
    // The added point becomes the only selected one. A negative segment starts a new curve with
    // it.
    ClearAllSelected();
    if (segment < 0)
    {
        BezierCurve c(static_cast<int>(path.curves.size()));
        c.m_Position.push_back(point);
        c.m_Handle.push_back(Vec3{});
        c.m_Handle.push_back(Vec3{});
        c.m_Rotation.push_back(Quaternion::identity());
        path.curves.push_back(std::move(c));
        SegmentMeta meta;
        meta.points.push_back(NewMeta(false, true));
        m_Curves.push_back(std::move(meta));
        // Taken from m_Curves but used as a path index, so both lists must have had the same
        // length before the call.
        int index = static_cast<int>(m_Curves.size()) - 1;
        path.UpdateJoints({index, 0}, JointUpdateEvent::ADDITION, 0);
        UpdateHandles(path, index);
        return {index, 0};
    }
    BezierCurve& c = At(path.curves, segment);
    c.m_Position.push_back(point);
    c.m_Handle.push_back(Vec3{});
    c.m_Handle.push_back(Vec3{});
    c.m_Rotation.push_back(Quaternion::identity());
    // The flags must be added before UpdateHandles, which looks them up for the curve's points. A
    // former end point that was still automatic now gets interior handles.
    At(m_Curves, segment).points.push_back(NewMeta(false, true));
    UpdateHandles(path, segment);
    const int n = static_cast<int>(c.pointCount());
    path.UpdateJoints({segment, n - 1}, JointUpdateEvent::ADDITION, 0);
    return {segment, n - 1};
}

void ZelPathEdit::InsertPoint(ZelPath& path, const ClosestPoint& closestPoint)
{
    const int c = closestPoint.curveIndex;
    // Converts a control index to a point index: 6 gives segment 2, and the new point becomes
    // point 3.
    const int k = closestPoint.pointIndex / 3;
    const float t = closestPoint.t;
    path.InsertPoint(c, k, t);
    auto& points = At(m_Curves, c).points;
    // Guards the iterator arithmetic below, as a position past the end of the list would be
    // undefined behaviour.
    if (k + 1 > static_cast<int>(points.size()))
        throw std::out_of_range("point metadata out of step with curve " + std::to_string(c));
    // Marked as set by hand because the split handles keep the curve's shape, which automatic ones
    // would alter. Unlike AddPoint, this leaves the existing selection as it is.
    points.insert(points.begin() + k + 1, NewMeta(true, true));
    path.UpdateJoints({c, k + 1}, JointUpdateEvent::ADDITION, t);
}

void ZelPathEdit::DeleteSelectedPoints(ZelPath& path)
{
    std::vector<int> emptied;
    for (int c = 0; c < static_cast<int>(m_Curves.size()); ++c)
    {
        auto& points = m_Curves[static_cast<size_t>(c)].points;
        // Going backwards keeps the indices still to be visited valid: with 1 and 3 selected,
        // removing 3 leaves 1 where it was.
        for (int k = static_cast<int>(points.size()) - 1; k >= 0; --k)
        {
            if (!points[static_cast<size_t>(k)].m_Selected)
                continue;
            points.erase(points.begin() + k);
            path.RemovePoint({c, k});
        }
        // Emptied curves are only noted here, since deleting one inside the loop would shift the
        // curves after it. Curves that had no points to begin with are noted too.
        if (At(path.curves, c).pointCount() == 0)
            emptied.push_back(c);
    }
    // The highest index goes first so that the remaining ones still name the right curves.
    for (auto it = emptied.rbegin(); it != emptied.rend(); ++it)
        DeleteCurve(path, *it);
}

void ZelPathEdit::DeleteCurve(ZelPath& path, int curve)
{
    // Called only for its bounds check, before the erase below forms an iterator from the index.
    At(m_Curves, curve);
    m_Curves.erase(m_Curves.begin() + curve);
    path.RemoveCurve(curve);
}

// Moves the selected points and also force, selected or not, but once only if it is both. Handles
// are offsets from their point, so they travel with it unchanged.
void ZelPathEdit::AddOffsetToSelectedPoints(ZelPath& path, Vec3 offset, PointId force)
{
    for (int i = 0; i < static_cast<int>(path.curves.size()); ++i)
    {
        BezierCurve& c = path.curves[static_cast<size_t>(i)];
        for (int k = 0; k < static_cast<int>(c.pointCount()); ++k)
            if (At(At(m_Curves, i).points, k).m_Selected || PointId{i, k} == force)
                c.m_Position[static_cast<size_t>(k)] += offset;
    }
}

std::vector<PointId> ZelPathEdit::GetSelectedPoints() const
{
    std::vector<PointId> out;
    for (int c = 0; c < static_cast<int>(m_Curves.size()); ++c)
        for (int k = 0; k < static_cast<int>(m_Curves[static_cast<size_t>(c)].points.size()); ++k)
            if (m_Curves[static_cast<size_t>(c)].points[static_cast<size_t>(k)].m_Selected)
                out.push_back({c, k});
    return out;
}

// Has the same effect as SetSelected(false) on each point, so editing lasts until ClearEditing.
void ZelPathEdit::ClearAllSelected()
{
    for (auto& c : m_Curves)
        for (auto& p : c.points)
        {
            p.m_Selected = false;
            if (p.m_Editing)
                p.m_EndEditing = true;
        }
}

// ---- curves ----

void ZelPathEdit::SplitCurve(ZelPath& path, PointId pointId)
{
    const int c = pointId.curve, k = pointId.point;
    const BezierCurve& old = At(path.curves, c);
    const int n = static_cast<int>(old.pointCount());
    // Called only for its bounds check, before k is used in iterator arithmetic.
    At(old.m_Position, k);
    const int m = static_cast<int>(path.curves.size());
    BezierCurve tail(m);
    // Point k goes to both halves: with n = 5 and k = 2, the head keeps points 0 to 2 and the tail
    // gets 2 to 4 as its 0 to 2.
    tail.m_Position.assign(old.m_Position.begin() + k, old.m_Position.end());
    tail.m_Rotation.assign(old.m_Rotation.begin() + k, old.m_Rotation.begin() + n);
    tail.m_Handle.assign(old.m_Handle.begin() + 2 * k, old.m_Handle.begin() + 2 * n);
    path.curves.push_back(std::move(tail));
    // Looked up again because the push_back may have moved the curves, leaving old dangling.
    BezierCurve& head = path.curves[static_cast<size_t>(c)];
    head.m_Position.resize(static_cast<size_t>(k + 1));
    head.m_Rotation.resize(static_cast<size_t>(k + 1));
    head.m_Handle.resize(static_cast<size_t>(2 * k + 2));
    for (auto& j : path.joints)
    {
        // Joints at the cut point itself go to the tail, where k becomes 0.
        if (j.curveIndex == c && j.pointIndex >= k)
        {
            j.curveIndex = m;
            j.pointIndex -= k;
        }
        if (j.attachCurveIndex == c && j.attachPointIndex >= k)
        {
            j.attachCurveIndex = m;
            j.attachPointIndex -= k;
        }
        ZelPath::NormaliseJoint(path, j);
    }
    // Pins the tail's start to the head's last point so the halves stay together. It is added
    // after the loop, which would otherwise move its base onto the tail itself.
    BezierJoint pin{m, 0, c, k, 0};
    ZelPath::NormaliseJoint(path, pin);
    path.joints.push_back(pin);
}

void ZelPathEdit::SplitCurve(ZelPath& path, const BezierJoint& joint)
{
    // Copied out first because joint may refer to an element of path.joints, which the loop below
    // rewrites and the push_back may relocate.
    const int c = joint.attachCurveIndex, k = joint.attachPointIndex;
    const float t = joint.attachT;
    std::vector<Vec3> arr;
    path.GetCurve(c, arr);
    std::vector<Vec3> first = Bezier::SubCurve(arr, 0, 0.0f, 3 * k, t);
    // The last segment starts 4 controls before the end: 4 points give 10 controls, so it starts
    // at 6.
    std::vector<Vec3> second = Bezier::SubCurve(arr, 3 * k, t, static_cast<int>(arr.size()) - 4, 1.0f);
    const int m = static_cast<int>(path.curves.size());
    BezierCurve head = BezierCurve::FromPoints(first);
    head.m_Index = c;
    BezierCurve tail = BezierCurve::FromPoints(second);
    tail.m_Index = m;
    At(path.curves, c) = std::move(head);
    path.curves.push_back(std::move(tail));
    for (auto& j : path.joints)
    {
        // Strictly above k, because the cut creates a new point inside segment k and point k stays
        // in the head. The old point k + 1 becomes point 1 of the tail, after the cut point.
        if (j.curveIndex == c && j.pointIndex > k)
        {
            j.curveIndex = m;
            j.pointIndex -= k;
        }
        if (j.attachCurveIndex == c)
        {
            if (j.attachPointIndex > k)
            {
                j.attachCurveIndex = m;
                j.attachPointIndex -= k;
            }
            else if (j.attachPointIndex == k)
            {
                // The cut segment is now two segments, so the parameter is rescaled to its part.
                // With t = 0.25, a base at 0.5 moves to 1/3 on the tail's first segment, and one
                // at 0.1 becomes 0.4 on the head.
                if (j.attachT > t)
                {
                    j.attachCurveIndex = m;
                    j.attachPointIndex = 0;
                    j.attachT = (j.attachT - t) / (1 - t);
                }
                else
                {
                    j.attachT = j.attachT / t;
                }
            }
        }
        ZelPath::NormaliseJoint(path, j);
    }
    // The base is the end of head segment k, which is the cut point. It too is added after the
    // loop, where its parameter of 1 would count as lying beyond the cut.
    BezierJoint pin{m, 0, c, k, 1};
    ZelPath::NormaliseJoint(path, pin);
    path.joints.push_back(pin);
}

void ZelPathEdit::ReverseCurve(ZelPath& path, int curveId)
{
    BezierCurve& c = At(path.curves, curveId);
    const int n = static_cast<int>(c.pointCount());
    std::reverse(c.m_Position.begin(), c.m_Position.end());
    std::reverse(c.m_Rotation.begin(), c.m_Rotation.end());
    // Reversing the flat array also swaps each point's in-handle and out-handle, as the new
    // direction requires: in0, out0, in1, out1 becomes out1, in1, out0, in0. The offsets
    // themselves need no change of sign.
    std::reverse(c.m_Handle.begin(), c.m_Handle.end());
    for (auto& j : path.joints)
    {
        if (j.curveIndex == curveId)
            j.pointIndex = n - 1 - j.pointIndex;
        if (j.attachCurveIndex == curveId)
        {
            // Bases name segments, of which there are n - 1, hence n - 2 here against n - 1 for
            // points. With n = 4, segment 0 at 0.25 becomes segment 2 at 0.75.
            j.attachPointIndex = n - 2 - j.attachPointIndex;
            j.attachT = 1 - j.attachT;
        }
    }
    for (auto& j : path.joints)
        ZelPath::NormaliseJoint(path, j);
}

// Joins two different curves at the given end points. The result takes the lower index, so
// deleting the higher curve afterwards does not renumber it.
void ZelPathEdit::MergeCurve(ZelPath& path, PointId a, PointId b)
{
    const bool aHigh = a.curve > b.curve;
    const PointId eHi = aHigh ? a : b, eLo = aHigh ? b : a;
    const int hi = eHi.curve, lo = eLo.curve;
    const int nHi = static_cast<int>(At(path.curves, hi).pointCount());
    const int nLo = static_cast<int>(At(path.curves, lo).pointCount());
    bool hiExtended;
    int base, shift;
    if (eLo.point == 0)
    {
        // hi has to end where lo starts. Reversing also updates the joints, so the renumbering
        // below can work with the turned curve.
        if (eHi.point == 0)
            ReverseCurve(path, hi);
        hiExtended = true;
        base = 0;
        // lo follows hi and shares one point with it: with 3 points in hi, point 0 of lo becomes
        // 2.
        shift = nHi - 1;
    }
    else if (eLo.point == nLo - 1)
    {
        // Here hi has to start where lo ends, and its points are the ones that shift, by nLo - 1.
        if (eHi.point == nHi - 1)
            ReverseCurve(path, hi);
        hiExtended = false;
        base = nLo - 1;
        shift = 0;
    }
    else
    {
        return; // not an end point of lo: nothing to merge
    }
    BezierCurve& X = path.curves[static_cast<size_t>(hiExtended ? hi : lo)];
    const BezierCurve Y = path.curves[static_cast<size_t>(hiExtended ? lo : hi)];
    const int j = static_cast<int>(X.pointCount()) - 1;
    // The shared point keeps its position, rotation and in-handle from X and takes only the
    // out-handle from Y. The loop therefore starts at 1, and Y's own first position is dropped.
    At(X.m_Handle, 2 * j + 1) = At(Y.m_Handle, 1);
    for (int y = 1; y < static_cast<int>(Y.pointCount()); ++y)
    {
        X.m_Position.push_back(Y.m_Position[static_cast<size_t>(y)]);
        X.m_Rotation.push_back(At(Y.m_Rotation, y));
        X.m_Handle.push_back(At(Y.m_Handle, 2 * y));
        X.m_Handle.push_back(At(Y.m_Handle, 2 * y + 1));
    }
    if (hiExtended)
    {
        BezierCurve moved = X;
        moved.m_Index = lo;
        path.curves[static_cast<size_t>(lo)] = std::move(moved);
    }
    std::vector<int> invalid;
    for (int i = 0; i < static_cast<int>(path.joints.size()); ++i)
    {
        BezierJoint& jt = path.joints[static_cast<size_t>(i)];
        const BezierJoint before = jt;
        if (before.curveIndex == lo)
            jt.pointIndex = before.pointIndex + shift;
        else if (before.curveIndex == hi)
        {
            jt.curveIndex = lo;
            jt.pointIndex = before.pointIndex + base;
        }
        if (before.attachCurveIndex == lo)
            jt.attachPointIndex = before.attachPointIndex + shift;
        else if (before.attachCurveIndex == hi)
        {
            jt.attachCurveIndex = lo;
            jt.attachPointIndex = before.attachPointIndex + base;
        }
        // The old end of lo may now be an interior point, so a base at parameter 1 there has to
        // move to the next segment's start. A joint that pinned the two merged ends can now have
        // its base on its own attaching point, hence the validity check.
        ZelPath::NormaliseJoint(path, jt);
        if (!path.CheckJointValid(jt))
            invalid.push_back(i);
    }
    // Erased from the back so that the collected indices stay valid.
    for (auto it = invalid.rbegin(); it != invalid.rend(); ++it)
        path.joints.erase(path.joints.begin() + *it);
    // Comes last: hi is needed as a source until here, and the joints that named it now name lo.
    DeleteCurve(path, hi);
}

} // namespace Zel::Path
