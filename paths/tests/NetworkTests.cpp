/*
 * Exercises an editable path of bezier curves: identifiers, joints that pin a point of one curve
 * to a place on another, reshaping, screen-space search, edit hooks and renumbering. A joint
 * literal reads attaching curve, attaching point, base curve, base point, then t on the segment
 * that starts at the base point. Straight curves have handles a third of the way to each
 * neighbour, so t maps linearly to position and expected coordinates can be worked out by hand.
 */
#include "paths/ZelPath.h"
#include "paths/tests/PathFixture.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using Platform::Quaternion;
using Platform::Vec2;
using Platform::Vec3;
using Zel::Path::BezierCurve;
using Zel::Path::BezierJoint;
using Zel::Path::ClosestPoint;
using Zel::Path::CurvePoint;
using Zel::Path::JointException;
using Zel::Path::JointUpdateEvent;
using Zel::Path::PointId;
using Zel::Path::ZelPath;
using Zel::Path::Curves::Bezier;

namespace
{
using Fixture = PathTest::PathFixture<>;
using PathTest::ExpectNear;
using PathTest::Straight;

// Projects without perspective: x and y are scaled by 10 and the third component stays 10, so
// world (5, 1, 0) lands at screen (50, 10).
Bezier::WorldToScreen Ortho()
{
    return [](Vec3 w) { return Vec3{w.x * 10, w.y * 10, 10}; };
}

// Logs each hook with the container's size at that moment, so the text shows whether the hook ran
// before or after the edit.
class Recording : public ZelPath
{
  public:
    std::vector<std::string> calls;
    void OnAddPoint(PointId p) override { calls.push_back("add " + p.ToString() + " n=" + Count(p.curve)); }
    void OnRemovePoint(PointId p) override
    {
        calls.push_back("remove " + p.ToString() + " n=" + Count(p.curve));
    }
    void OnRemoveCurve(int c) override
    {
        calls.push_back("remove curve " + std::to_string(c) + " of " + std::to_string(curves.size()));
    }

  private:
    std::string Count(int c) { return std::to_string(curves[static_cast<size_t>(c)].pointCount()); }
};
} // namespace

TEST(SmallTypes, PointIdAndCurvePointHashesAndEquality)
{
    EXPECT_EQ((PointId{1, 2}).GetHashCode(), 65538);
    EXPECT_EQ((PointId{1, 2}).ToString(), "[c:1 p:2");
    EXPECT_NE((PointId{1, 2}), (PointId{2, 1}));
    // With 0.5f stored as bits 1056964608, this is 1 * 3571 * 3571 + 2 * 3571 + 1056964608.
    EXPECT_EQ(CurvePoint(1, 2, 0.5f).GetHashCode(), 1069723791);
    // The sum leaves the signed range: 200 * 12752041 + 1065353216 = 3615761416, which wraps to
    // -679205880.
    EXPECT_EQ(CurvePoint(200, 0, 1.0f).GetHashCode(), -679205880);
    // 3571 ulps above 0.5 collides with the next point at 0.5.
    uint32_t bits;
    float half = 0.5f;
    std::memcpy(&bits, &half, 4);
    bits += 3571;
    float above;
    std::memcpy(&above, &bits, 4);
    CurvePoint a(7, 1, 0.5f), b(7, 0, above);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // Equal hashes don't mean equal points, so a table keyed by CurvePoint still depends on
    // operator== here.
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(CurvePoint(0, 0, 0.0f) == CurvePoint(0, 0, -0.0f));
    EXPECT_TRUE(CurvePoint(3, 4, 0.25f) == CurvePoint(3, 4, 0.25f));
}

TEST(Joints, NormalisationMovesNearEndsToTheNextPoint)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    BezierJoint inner{1, 0, 0, 0, 0.9999995f};
    ZelPath::NormaliseJoint(*f.path, inner);
    EXPECT_EQ(inner.attachPointIndex, 1);
    EXPECT_EQ(inner.attachT, 0.0f);
    // The last segment also moves on, onto the last point (which stands for
    // the curve's end); a base on the last point itself stays.
    BezierJoint lastSegment{1, 0, 0, 1, 1.0f};
    ZelPath::NormaliseJoint(*f.path, lastSegment);
    EXPECT_EQ(lastSegment.attachPointIndex, 2);
    EXPECT_EQ(lastSegment.attachT, 0.0f);
    BezierJoint last{1, 0, 0, 2, 0.9999995f};
    ZelPath::NormaliseJoint(*f.path, last);
    EXPECT_EQ(last.attachPointIndex, 2);
    EXPECT_EQ(last.attachT, 0.9999995f);
}

TEST(Joints, ResolutionFollowsBasesAndChains)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}})); // C
    p.curves.push_back(Straight(1, {{0, 0, 5}, {10, 0, 5}}));             // B on C
    p.curves.push_back(Straight(2, {{0, 0, 9}, {0, 0, 20}}));             // A on B
    p.curves.push_back(Straight(3, {{50, 0, 0}, {60, 0, 0}}));            // on C's last point
    p.joints.push_back({1, 0, 0, 0, 0.5f});
    p.joints.push_back({2, 0, 1, 0, 0.5f});
    p.joints.push_back({3, 0, 0, 2, 0});
    std::vector<Vec3> a;
    // Handles are offsets, so B's first handle moves with its pinned start. Its x controls 5,
    // 8.33, 6.67, 10 give (5 + 25 + 20 + 10) / 8 = 7.5 at t 0.5, and z controls 0, 0, 5, 5 give
    // 2.5.
    p.GetCurve(2, a);
    // B starts at C(0.5) = (5, 0, 0); A starts halfway along B.
    ExpectNear(a[0], {7.5f, 0, 2.5f});
    // A base on a curve's last point is that curve's resolved end.
    std::vector<Vec3> d;
    p.GetCurve(3, d);
    ExpectNear(d[0], {20, 0, 0});
    // Moving C moves B's start, and A follows halfway along B.
    for (auto& v : p.curves[0].m_Position)
        v += Vec3{0, 3, 0};
    // GetCurve works from the current base positions. B's y controls are now 3, 3, 0, 0, so its
    // middle is at (3 + 9) / 8 = 1.5.
    p.GetCurve(2, a);
    ExpectNear(a[0], {7.5f, 1.5f, 2.5f});
    p.ResolveJoints();
    ExpectNear(p.curves[1].m_Position[0], {5, 3, 0});
    ExpectNear(p.curves[2].m_Position[0], {7.5f, 1.5f, 2.5f});
    EXPECT_TRUE(p.CheckJointValid(p.joints[1]));
}

TEST(Joints, LoopsThrowInsteadOfOverflowing)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}}));
    p.curves.push_back(Straight(1, {{0, 0, 5}, {10, 0, 5}}));
    // Each curve's start depends on the middle of the other, so neither can be resolved first.
    p.joints.push_back({0, 0, 1, 0, 0.5f});
    p.joints.push_back({1, 0, 0, 0, 0.5f});
    std::vector<Vec3> out;
    EXPECT_THROW(p.GetCurve(0, out), JointException);
    std::vector<std::vector<Vec3>> all;
    EXPECT_THROW(p.GetCurves(all), JointException);
    try
    {
        p.ResolveJoints();
        FAIL() << "no exception";
    }
    catch (const JointException& e)
    {
        // The message names the joint by index while the joint member stays unset, so a handler
        // has to test has_value() first.
        EXPECT_EQ(e.message, "Something is wrong with Joint[0]");
        EXPECT_FALSE(e.joint.has_value());
    }
    EXPECT_FALSE(p.CheckJointValid(p.joints[0]));
    EXPECT_FALSE(p.CheckJointValid(p.joints[1]));
    ClosestPoint cp;
    EXPECT_THROW(p.FindClosestPointToScreenPoint({0, 0}, Ortho(), cp), JointException);
}

TEST(Joints, UpdateJointsTable)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}));
    p.curves.push_back(Straight(1, {{0, 0, 5}, {0, 0, 9}}));
    p.curves.push_back(Straight(2, {{0, 0, 15}, {0, 0, 19}}));

    // ADDITION at 0.25 on segment 0 (new point 1).
    p.joints = {{1, 0, 0, 0, 0.1f}, {2, 0, 0, 0, 0.5f}, {1, 1, 0, 2, 0.3f}};
    p.curves[0].m_Position.insert(p.curves[0].m_Position.begin() + 1, Vec3{2.5f, 0, 0});
    p.curves[0].m_Rotation.push_back(Quaternion::identity());
    p.curves[0].m_Handle.resize(10);
    // Splitting at 0.25 rescales the bases on that segment: 0.1 becomes 0.1 / 0.25 = 0.4 on the
    // left part, and 0.5 becomes (0.5 - 0.25) / 0.75 = 1/3 on the new segment 1. A base on point 2
    // moves to point 3.
    p.UpdateJoints({0, 1}, JointUpdateEvent::ADDITION, 0.25f);
    ASSERT_EQ(p.joints.size(), 3u);
    EXPECT_EQ(p.joints[0].attachPointIndex, 0);
    EXPECT_NEAR(p.joints[0].attachT, 0.4f, 1e-6f);
    EXPECT_EQ(p.joints[1].attachPointIndex, 1);
    EXPECT_NEAR(p.joints[1].attachT, 1.0f / 3, 1e-6f);
    EXPECT_EQ(p.joints[2].attachPointIndex, 3);

    // REMOVAL of point 0 of curve 0.
    p.joints = {{0, 0, 1, 0, 0.5f}, {1, 0, 0, 0, 0.5f}, {2, 0, 0, 2, 0.5f}, {0, 3, 2, 0, 0.5f}};
    // The first joint pinned the removed point and the second was based on it, so both go; the
    // other two have an index lowered.
    p.UpdateJoints({0, 0}, JointUpdateEvent::REMOVAL, 0);
    ASSERT_EQ(p.joints.size(), 2u);
    EXPECT_EQ(p.joints[0].attachPointIndex, 1); // was based on point 2
    EXPECT_EQ(p.joints[1].pointIndex, 2);       // attaching point 3 lowered

    // MOVE releases the moved point and keeps joints based on it.
    p.joints = {{1, 0, 0, 1, 0.5f}, {0, 1, 2, 0, 0.5f}};
    // The second joint pinned the moved point and would pull it back, so it goes; the first only
    // uses that point as its base.
    p.UpdateJoints({0, 1}, JointUpdateEvent::MOVE, 0);
    ASSERT_EQ(p.joints.size(), 1u);
    EXPECT_EQ(p.joints[0].curveIndex, 1);
}

TEST(Shape, InsertPointKeepsTheResolvedCurve)
{
    Fixture f;
    auto& p = *f.path;
    BezierCurve c(0);
    c.m_Position = {{0, 0, 0}, {10, 0, 0}, {20, 5, 3}};
    c.m_Rotation.assign(3, Quaternion::identity());
    c.m_Handle = {{0, 0, 0}, {3, 4, 0}, {-2, 1, 1}, {3, 0, -2}, {-4, 0, 1}, {0, 0, 0}};
    p.curves.push_back(c);
    std::vector<Vec3> before;
    p.GetCurve(0, before);
    const float t = 0.3f;
    p.InsertPoint(0, 0, t);
    std::vector<Vec3> after;
    p.GetCurve(0, after);
    ASSERT_EQ(after.size(), 10u);
    for (int s = 0; s <= 20; ++s)
    {
        // The old parameter is mapped onto the two new segments: u = 0.15 is 0.15 / 0.3 = 0.5 on
        // the left one, and u = 0.65 is (0.65 - 0.3) / 0.7 = 0.5 on the right one, at control
        // index 3.
        float u = s / 20.0f;
        if (u <= t)
            ExpectNear(Bezier::Evaluate(u / t, after, 0), Bezier::Evaluate(u, before, 0), 1e-4f);
        else
            ExpectNear(Bezier::Evaluate((u - t) / (1 - t), after, 3), Bezier::Evaluate(u, before, 0), 1e-4f);
        ExpectNear(Bezier::Evaluate(u, after, 6), Bezier::Evaluate(u, before, 3), 1e-5f);
    }
    // FromPoints gives back the positions and handles.
    BezierCurve back = BezierCurve::FromPoints(p.curves[0].GetCurve());
    ASSERT_EQ(back.m_Position.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        ExpectNear(back.m_Position[k], p.curves[0].m_Position[k]);
    // Leaves out handles 0 and 7: the outermost ones add no control point, so they can't be
    // recovered from the curve.
    for (size_t k = 1; k + 1 < 8; ++k)
        ExpectNear(back.m_Handle[k], p.curves[0].m_Handle[k], 1e-4f);
}

TEST(Shape, OnePointCurvesAreSkipped)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Straight(0, {{0, 0, 0}}));
    p.curves.push_back(Straight(1, {{0, 0, 0}, {10, 0, 0}}));
    std::vector<Vec3> one;
    p.GetCurve(0, one);
    EXPECT_TRUE(one.empty());
    std::vector<std::vector<Vec3>> all;
    p.GetCurves(all);
    EXPECT_EQ(all.size(), 1u);
    ClosestPoint cp;
    p.FindClosestPointToScreenPoint({0, 0}, Ortho(), cp);
    // A skipped curve still counts in the numbering, so the result is an index into curves.
    EXPECT_EQ(cp.curveIndex, 1);
}

TEST(Shape, GetCurvesCutsAtAttachedJoints)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    p.curves.push_back(Straight(1, {{5, 0, 5}, {5, 0, 10}}));
    p.curves.push_back(Straight(2, {{0, 0, 5}, {0, 0, 10}}));
    p.curves.push_back(Straight(3, {{20, 0, 5}, {20, 0, 10}}));
    p.joints.push_back({1, 0, 0, 0, 0.5f});
    // Joints at the curve's start and end cut nothing.
    p.joints.push_back({2, 0, 0, 0, 0});
    p.joints.push_back({3, 0, 0, 2, 0});
    std::vector<std::vector<Vec3>> all;
    p.GetCurves(all);
    // Only the joint at 0.5 cuts: curve 0 gives two pieces, and the other three curves bring the
    // count to 5.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_NEAR(all[0].back().x, 5, 1e-4f);
    EXPECT_NEAR(all[1].front().x, 5, 1e-4f);
    EXPECT_NEAR(all[1].back().x, 20, 1e-4f);
}

TEST(ScreenSearch, TiesKeepTheEarlierCurveAndExclusionSkips)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Straight(0, {{0, 1, 0}, {10, 1, 0}}));
    p.curves.push_back(Straight(1, {{0, -1, 0}, {10, -1, 0}}));
    ClosestPoint cp;
    p.FindClosestPointToScreenPoint({50, 0}, Ortho(), cp);
    EXPECT_TRUE(cp.found());
    EXPECT_EQ(cp.curveIndex, 0);
    // The distance is squared: both curves pass 10 screen units from (50, 0), which gives 100.
    EXPECT_NEAR(cp.distance, 100, 1e-3f);

    p.curves.push_back(Straight(2, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
    p.FindClosestPointToScreenPoint({50, 0}, Ortho(), cp);
    EXPECT_EQ(cp.curveIndex, 2);
    // Point 1 borders both segments of curve 2, so excluding it rules out the whole curve. cp
    // still holds the closer result of the last call, so the search has to start afresh.
    p.FindClosestPointToScreenPointExcludePoint({50, 0}, Ortho(), {2, 1}, cp);
    EXPECT_EQ(cp.curveIndex, 0);

    // On a longer curve, the suffix reports whole-curve control indices.
    p.curves.push_back(Straight(3, {{0, 0.5f, 0}, {5, 0.5f, 0}, {10, 0.5f, 0}, {15, 0.5f, 0}}));
    // Without point 1 only the segment from point 2 to point 3 remains. Screen (130, 5) is world
    // (13, 0.5), on that segment, which starts at control index 2 * 3 = 6.
    p.FindClosestPointToScreenPointExcludePoint({130, 5}, Ortho(), {3, 1}, cp);
    EXPECT_EQ(cp.curveIndex, 3);
    EXPECT_EQ(cp.pointIndex, 6);
}

TEST(Hooks, SeenInOrderBeforeChanges)
{
    Platform::Engine engine;
    auto* g = Platform::GameObject::Create("Recorded");
    auto* p = g->AddComponent<Recording>();
    p->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}}));
    p->curves.push_back(Straight(1, {{0, 0, 5}, {10, 0, 5}, {20, 0, 5}}));
    p->InsertPoint(0, 0, 0.5f);
    p->RemovePoint({1, 2});
    p->RemoveCurve(0);
    // The add hook already sees 3 points, so it runs with the new point in place; the remove hooks
    // run while the point or curve is still there.
    EXPECT_EQ(p->calls,
              (std::vector<std::string>{"add [c:0 p:1 n=3", "remove [c:1 p:2 n=3", "remove curve 0 of 2"}));
}

TEST(Edits, RemoveCurveAndSanitiseRenumberJoints)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}}));
    p.curves.push_back(BezierCurve(1));
    p.curves.push_back(Straight(2, {{0, 0, 5}, {10, 0, 5}}));
    p.curves.push_back(Straight(3, {{0, 0, 9}, {10, 0, 9}}));
    p.joints = {{3, 0, 2, 0, 0.5f}, {2, 0, 0, 0, 0.25f}};
    // The empty curve 1 goes, so joint {3, 0, 2, 0} becomes {2, 0, 1, 0}: attaching and base curve
    // are both lowered.
    p.Sanitise();
    ASSERT_EQ(p.curves.size(), 3u);
    EXPECT_EQ(p.joints[0].curveIndex, 2);
    EXPECT_EQ(p.joints[0].attachCurveIndex, 1);
    // The joint based on curve 0 goes with it, and the other is lowered again, to {1, 0, 0, 0}.
    p.RemoveCurve(0);
    ASSERT_EQ(p.joints.size(), 1u);
    EXPECT_EQ(p.joints[0].curveIndex, 1);
    EXPECT_THROW(p.RemoveCurve(5), std::out_of_range);
    Vec3 pos;
    // A bad curve or point index makes GetPoint return false, where RemoveCurve throws.
    EXPECT_FALSE(p.GetPoint({9, 0}, pos));
    EXPECT_FALSE(p.GetPoint({0, 9}, pos));
    EXPECT_TRUE(p.GetPoint({0, 1}, pos));
    ExpectNear(pos, {10, 0, 5});
}
