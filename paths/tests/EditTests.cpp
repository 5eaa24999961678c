/*
 * Checks how ZelPathEdit changes a ZelPath and keeps its own point data and the joints in step
 * with it. LoadFromPath fills that data from the path: m_Curves with flags for the points of the
 * curves, and, when a curve index is given, m_Points with an editable copy that UpdatePath writes
 * back. Edits that insert, delete, reverse, split or merge must also renumber joints, since these
 * refer to curves and points by index. Where the shape must survive an edit, the resolved control
 * points are sampled before and after it.
 */
#include "paths/ZelPathEdit.h"
#include "paths/tests/PathFixture.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <vector>

using Platform::Quaternion;
using Platform::Vec3;
using Zel::Path::BezierCurve;
using Zel::Path::BezierJoint;
using Zel::Path::ClosestPoint;
using Zel::Path::PointId;
using Zel::Path::ZelPath;
using Zel::Path::ZelPathEdit;
using Zel::Path::Curves::Bezier;

namespace
{
BezierCurve Curve(int index, std::vector<Vec3> points)
{
    // Handles are stored two per point, relative to it: 2k is the in-handle of point k and 2k + 1
    // its out-handle. The first in-handle and the last out-handle belong to no segment and stay
    // zero, but they still take their slots, so n points need 2n handles.
    BezierCurve c(index);
    const int n = static_cast<int>(points.size());
    for (int k = 0; k < n; ++k)
    {
        c.m_Position.push_back(points[static_cast<size_t>(k)]);
        c.m_Rotation.push_back(Quaternion::identity());
        // Uneven handles so that shapes are not straight lines.
        c.m_Handle.push_back(k > 0 ? Vec3{-2, 1, 0.5f * static_cast<float>(k)} : Vec3{});
        c.m_Handle.push_back(k + 1 < n ? Vec3{3, -1, 1} : Vec3{});
    }
    return c;
}

using PathTest::ExpectNear;

struct Fixture : PathTest::PathFixture<>
{
    ZelPathEdit* edit = object->AddComponent<ZelPathEdit>();
};

std::vector<Vec3> Resolved(const ZelPath& p, int c)
{
    // Gives absolute control points, so segment k starts at index 3k, unlike the relative handles
    // stored in the curve.
    std::vector<Vec3> out;
    p.GetCurve(c, out);
    return out;
}
} // namespace

TEST(Edit, AddPointOnAnEmptyPathThenAppend)
{
    Fixture f;
    // Curve index -1 on an empty path starts curve 0. The next call names curve 0 and appends to
    // it.
    EXPECT_EQ(f.edit->AddPoint(*f.path, -1, {0, 0, 0}), (PointId{0, 0}));
    ASSERT_EQ(f.path->curves.size(), 1u);
    EXPECT_TRUE(f.edit->segments()[0].points[0].selected());
    EXPECT_EQ(f.edit->AddPoint(*f.path, 0, {8, 0, 4}), (PointId{0, 1}));
    const auto& h = f.path->curves[0].m_Handle;
    // With P1 - P0 = (8, 0, 4) the out-handle is (4, 0, 2) and the in-handle (-2, 0, -1).
    ExpectNear(h[1], Vec3{8, 0, 4} / 2);   // (P1 - P0) / 2
    ExpectNear(h[2], Vec3{-8, 0, -4} / 4); // (P0 - P1) / 4
    // Only the newest point stays selected.
    EXPECT_EQ(f.edit->GetSelectedPoints(), (std::vector<PointId>{{0, 1}}));
    EXPECT_TRUE(f.edit->segments()[0].points[0].m_EndEditing);
}

TEST(Edit, AutomaticMiddlePointInThePathAndTheCopy)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}));
    f.edit->LoadFromPath(*f.path);
    // Loading marks the handles as set, so the flags have to be reset before UpdateHandles will
    // compute this point.
    f.edit->m_Curves[0].points[1] = {}; // automatic
    f.edit->UpdateHandles(*f.path, 0);
    ExpectNear(f.path->curves[0].m_Handle[2], {-1, 0, 0});
    ExpectNear(f.path->curves[0].m_Handle[3], {1, 0, 0});
    // The look rotation turns (0, 0, 1) onto the out-handle's direction.
    ExpectNear(f.path->curves[0].m_Rotation[1] * Vec3{0, 0, 1}, {1, 0, 0});

    // Passing a curve index also loads that curve into m_Points, where handles, rotation and flags
    // sit on the point itself.
    f.edit->LoadFromPath(*f.path, 0);
    auto& mid = f.edit->m_Points[1];
    mid.m_HasSetInHandle = mid.m_HasSetOutHandle = mid.m_HasSetRotation = false;
    // Values that cannot be the answer, so handles left untouched by UpdateAutoHandles would show.
    mid.inHandle = mid.outHandle = {5, 5, 5};
    f.edit->UpdateAutoHandles();
    ExpectNear(mid.inHandle, {-1, 0, 0});
    ExpectNear(mid.outHandle, {1, 0, 0});
    ExpectNear(mid.rotation * Vec3{0, 0, 1}, {1, 0, 0});
    // The copy writes back.
    f.edit->m_Points[0].position = {0, 7, 0};
    f.edit->UpdatePath(*f.path);
    ExpectNear(f.path->curves[0].m_Position[0], {0, 7, 0});
}

TEST(Edit, LoadedCurveKeepsItsMiddleHandles)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}));
    // Curve() gives in = (-2, 1, 0.5) and out = (3, -1, 1). The first point's out-handle is then
    // recomputed as half of (3, 0, 0) + in, which is (0.5, 0.5, 0.25).
    Vec3 in = f.path->curves[0].m_Handle[2], out = f.path->curves[0].m_Handle[3];
    f.edit->LoadFromPath(*f.path);
    f.edit->UpdateHandles(*f.path);
    EXPECT_EQ(f.path->curves[0].m_Handle[2], in);
    EXPECT_EQ(f.path->curves[0].m_Handle[3], out);
    // The ends aim halfway at the neighbour's handle point.
    ExpectNear(f.path->curves[0].m_Handle[1], ((Vec3{3, 0, 0} + in) - Vec3{0, 0, 0}) / 2);
}

TEST(Edit, DeletingSelectedPointsRemovesEmptiedCurvesHighestFirst)
{
    Fixture f;
    for (int c = 0; c < 4; ++c)
        f.path->curves.push_back(Curve(c, {{0, 0, 10.0f * c}, {10, 0, 10.0f * c}}));
    // The fields are curve, point, base curve, base point, t: point 0 of curve 2 sits at t = 0.5
    // on the segment of curve 3 that starts at its point 0.
    f.path->joints.push_back({2, 0, 3, 0, 0.5f});
    f.edit->LoadFromPath(*f.path);
    for (int c : {1, 3})
        for (auto& m : f.edit->m_Curves[static_cast<size_t>(c)].points)
            m.SetSelected(true);
    f.edit->m_Curves[2].points[1].SetSelected(true);
    // Curves 1 and 3 are emptied. Removing 3 first keeps index 1 valid, whereas removing 1 first
    // would move old curve 3 to index 2. Old curves 0 and 2 remain as 0 and 1.
    f.edit->DeleteSelectedPoints(*f.path);
    ASSERT_EQ(f.path->curves.size(), 2u);
    EXPECT_EQ(f.edit->m_Curves.size(), 2u);
    EXPECT_EQ(f.path->curves[1].pointCount(), 1u); // old curve 2 lost its point 1
    EXPECT_TRUE(f.path->joints.empty());           // its base curve went away
}

TEST(Edit, InsertAndMoveSelectedPoints)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {10, 0, 0}}));
    f.path->curves.push_back(Curve(1, {{0, 0, 5}, {0, 0, 9}}));
    f.path->joints.push_back({1, 0, 0, 0, 0.8f});
    f.edit->LoadFromPath(*f.path);
    ClosestPoint cp;
    cp.curveIndex = 0;
    cp.pointIndex = 0;
    cp.t = 0.5f;
    f.edit->InsertPoint(*f.path, cp);
    EXPECT_EQ(f.path->curves[0].pointCount(), 3u);
    EXPECT_EQ(f.edit->m_Curves[0].points.size(), 3u);
    EXPECT_TRUE(f.edit->m_Curves[0].points[1].selected());
    // The new point cuts segment 0 at t = 0.5. A base at 0.8 lies past the cut, so it moves to
    // segment 1 at (0.8 - 0.5) / (1 - 0.5) = 0.6.
    EXPECT_EQ(f.path->joints[0].attachPointIndex, 1);
    EXPECT_NEAR(f.path->joints[0].attachT, 0.6f, 1e-6f);
    Vec3 before = f.path->curves[0].m_Position[1];
    // Point {1, 1} is not selected but moves as well because it is named in the call.
    f.edit->AddOffsetToSelectedPoints(*f.path, {0, 2, 0}, {1, 1});
    ExpectNear(f.path->curves[0].m_Position[1], before + Vec3{0, 2, 0});
    ExpectNear(f.path->curves[1].m_Position[1], {0, 2, 9});
    ExpectNear(f.path->curves[0].m_Position[0], {0, 0, 0});
}

TEST(Edit, ReverseMovesALastPointBaseToPointZero)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    f.path->curves.push_back(Curve(1, {{0, 0, 5}, {0, 0, 9}}));
    f.path->joints.push_back({1, 0, 0, 2, 0});
    f.path->joints.push_back({1, 1, 0, 0, 0.25f});
    auto before = Resolved(*f.path, 0);
    // For n = 3 points a base inside segment k moves to segment n - 2 - k at 1 - t, so (0, 0.25)
    // becomes (1, 0.75). The last point begins no segment, and the same rule would give it -1; as
    // a point it maps to n - 1 - 2 = 0 with t = 0.
    f.edit->ReverseCurve(*f.path, 0);
    EXPECT_EQ(f.path->joints[0].attachPointIndex, 0);
    EXPECT_EQ(f.path->joints[0].attachT, 0.0f);
    EXPECT_EQ(f.path->joints[1].attachPointIndex, 1);
    EXPECT_NEAR(f.path->joints[1].attachT, 0.75f, 1e-6f);
    // The same geometry, sampled backwards.
    auto after = Resolved(*f.path, 0);
    for (int s = 0; s <= 20; ++s)
    {
        float u = s / 20.0f;
        ExpectNear(Bezier::Evaluate(u, after, 0), Bezier::Evaluate(1 - u, before, 3), 1e-5f);
        ExpectNear(Bezier::Evaluate(u, after, 3), Bezier::Evaluate(1 - u, before, 0), 1e-5f);
    }
}

TEST(Edit, SplitAtAPointPinsTheNewCurve)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}}));
    f.path->curves.push_back(Curve(1, {{0, 0, 5}, {0, 0, 9}}));
    f.path->joints.push_back({1, 0, 0, 3, 0.5f});
    // The split point ends up in both curves, so 5 points become 3 + 3. The new curve is appended
    // as index 2, leaving curve 1 its number. A base at point 3 becomes point 3 - 2 = 1 there, and
    // an added joint ties the new start to point 2 of curve 0.
    f.edit->SplitCurve(*f.path, PointId{0, 2});
    ASSERT_EQ(f.path->curves.size(), 3u);
    EXPECT_EQ(f.path->curves[0].pointCount(), 3u);
    EXPECT_EQ(f.path->curves[2].pointCount(), 3u);
    EXPECT_EQ(f.path->curves[0].m_Handle.size(), 6u);
    ExpectNear(f.path->curves[2].m_Position[0], {20, 0, 0});
    EXPECT_EQ(f.path->joints[0], (BezierJoint{1, 0, 2, 1, 0.5f}));
    EXPECT_EQ(f.path->joints[1], (BezierJoint{2, 0, 0, 2, 0}));
}

TEST(Edit, SplitAtAJointKeepsTheGeometry)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    f.path->curves.push_back(Curve(1, {{0, 0, 5}, {0, 0, 9}}));
    f.path->curves.push_back(Curve(2, {{5, 0, 5}, {5, 0, 9}}));
    f.path->joints.push_back({1, 0, 0, 1, 0.4f});
    f.path->joints.push_back({2, 0, 0, 1, 0.7f});
    auto before = Resolved(*f.path, 0);
    // Taken as a copy because SplitCurve rewrites and appends to path->joints, which could change
    // or invalidate a reference into that vector.
    const BezierJoint split = f.path->joints[0];
    f.edit->SplitCurve(*f.path, split);
    ASSERT_EQ(f.path->curves.size(), 4u);
    auto first = Resolved(*f.path, 0);
    auto second = Resolved(*f.path, 3);
    for (int s = 0; s <= 20; ++s)
    {
        float u = s / 20.0f;
        ExpectNear(Bezier::Evaluate(u, first, 0), Bezier::Evaluate(u, before, 0), 1e-4f);
        // The cut at 0.4 makes the old segment's first 0.4 a whole segment of curve 0 and the
        // remaining 0.6 the first segment of curve 3.
        ExpectNear(Bezier::Evaluate(u, first, 3), Bezier::Evaluate(0.4f * u, before, 3), 1e-4f);
        ExpectNear(Bezier::Evaluate(u, second, 0), Bezier::Evaluate(0.4f + 0.6f * u, before, 3), 1e-4f);
    }
    // The splitting joint ends at the shortened curve's end, the later one on the new curve.
    EXPECT_EQ(f.path->joints[0], (BezierJoint{1, 0, 0, 2, 0}));
    EXPECT_EQ(f.path->joints[1].attachCurveIndex, 3);
    // The later base lies past the cut: (0.7 - 0.4) / 0.6 = 0.5.
    EXPECT_NEAR(f.path->joints[1].attachT, 0.5f, 1e-6f);
    EXPECT_EQ(f.path->joints[2], (BezierJoint{3, 0, 0, 2, 0}));
}

TEST(Edit, MergeCurvesAtTheirEnds)
{
    {
        Fixture f;
        f.path->curves.push_back(Curve(0, {{0, 0, 0}, {10, 0, 0}}));
        f.path->curves.push_back(Curve(1, {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}));
        f.edit->LoadFromPath(*f.path);
        // The end of curve 0 meets the start of curve 1, so no reversal is needed. The shared
        // point is kept once: 2 + 3 - 1 = 4 points.
        f.edit->MergeCurve(*f.path, {0, 1}, {1, 0});
        ASSERT_EQ(f.path->curves.size(), 1u);
        ASSERT_EQ(f.path->curves[0].pointCount(), 4u);
        ExpectNear(f.path->curves[0].m_Position[3], {30, 0, 0});
        EXPECT_EQ(f.path->curves[0].m_Handle.size(), 8u);
    }
    {
        Fixture f;
        f.path->curves.push_back(Curve(0, {{0, 0, 0}, {-10, 0, 0}}));
        f.path->curves.push_back(Curve(1, {{0, 0, 0}, {20, 0, 0}, {30, 0, 0}}));
        f.path->curves.push_back(Curve(2, {{0, 0, 5}, {0, 0, 9}}));
        f.path->joints.push_back({2, 0, 0, 1, 0});
        f.edit->LoadFromPath(*f.path);
        // Two starts meet, so curve 1 is turned round and placed in front: 30, 20, 0, -10 along x.
        // Old point 1 of curve 0 thereby becomes point 3, and old curve 2 becomes curve 1 once the
        // merged curve is gone.
        f.edit->MergeCurve(*f.path, {0, 0}, {1, 0});
        ASSERT_EQ(f.path->curves.size(), 2u);
        const auto& m = f.path->curves[0].m_Position;
        ASSERT_EQ(m.size(), 4u);
        ExpectNear(m[0], {30, 0, 0});
        ExpectNear(m[2], {0, 0, 0});
        ExpectNear(m[3], {-10, 0, 0});
        // The joint based on old curve 0's last point follows it.
        EXPECT_EQ(f.path->joints[0], (BezierJoint{1, 0, 0, 3, 0}));
    }
}

TEST(Edit, LoopedNetworkStillLoads)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {10, 0, 0}}));
    f.path->curves.push_back(Curve(1, {{0, 0, 5}, {10, 0, 5}}));
    // Each curve is based on the other, so following bases from curve to curve would never reach a
    // free one.
    f.path->joints.push_back({0, 0, 1, 0, 0.5f});
    f.path->joints.push_back({1, 0, 0, 0, 0.5f});
    EXPECT_NO_THROW(f.edit->LoadFromPath(*f.path));
    EXPECT_EQ(f.edit->m_Curves.size(), 2u);
}

TEST(Edit, SelectionStates)
{
    ZelPathEdit::PointMeta m;
    m.SetSelected(true);
    EXPECT_TRUE(m.editing());
    // Deselecting does not go straight back to idle: m_EndEditing stays set until ClearEditing().
    m.SetSelected(false);
    EXPECT_TRUE(m.m_EndEditing);
    m.ClearEditing();
    EXPECT_FALSE(m.editing());
    ZelPathEdit::Point p;
    p.rotation = Quaternion::LookRotation({1, 0, 0});
    p.outHandle = {0, 3, 0};
    p.inHandle = {0, 0, 2};
    // Each handle keeps its length while its direction comes from the rotation: out goes forward
    // along +x with length 3, in goes backward with length 2.
    p.UpdateHandles();
    ExpectNear(p.outHandle, {3, 0, 0});
    ExpectNear(p.inHandle, {-2, 0, 0});
}

TEST(Edit, HandlesFollowARotationAndEndpointsAreKnown)
{
    Fixture f;
    f.path->curves.push_back(Curve(0, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}));
    f.edit->LoadFromPath(*f.path);
    f.path->curves[0].m_Rotation[1] = Quaternion::LookRotation({0, 0, 1});
    // The lengths are read first because the call overwrites both handles; only their directions
    // may change.
    float inLen = f.path->curves[0].m_Handle[2].Length(), outLen = f.path->curves[0].m_Handle[3].Length();
    f.edit->UpdateHandlesAfterRotate(*f.path, {0, 1});
    ExpectNear(f.path->curves[0].m_Handle[3], {0, 0, outLen});
    ExpectNear(f.path->curves[0].m_Handle[2], {0, 0, -inLen});
    EXPECT_TRUE(f.edit->m_Curves[0].points[1].m_HasSetRotation);
    EXPECT_TRUE(f.path->IsEndpoint({0, 0}));
    EXPECT_TRUE(f.path->IsEndpoint({0, 2}));
    EXPECT_FALSE(f.path->IsEndpoint({0, 1}));
    // Writing back without a loaded curve does nothing.
    f.edit->LoadFromPath(*f.path, -1);
    auto before = f.path->curves[0].m_Position;
    f.edit->UpdatePath(*f.path);
    EXPECT_EQ(f.path->curves[0].m_Position, before);
}
