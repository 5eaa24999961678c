/*
 * Checks how a path becomes a road map: curves are cut where joints meet them, the pieces become
 * roads, and the cuts yield continuity pairs, junctions and per-point data. A PointId in the map
 * holds a road and a control point index, so the end of a road's first segment is index 3, while
 * originalPointId keeps the path's own numbering. Roads follow curve order, so extra pieces of one
 * curve raise the road numbers of later curves.
 */
#include "paths/ZelPath.h"
#include "paths/tests/PathFixture.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <vector>

using Platform::Quaternion;
using Platform::Vec3;
using Zel::Path::BezierCurve;
using Zel::Path::BezierJoint;
using Zel::Path::Continuity;
using Zel::Path::CurvePoint;
using Zel::Path::JointException;
using Zel::Path::Junction;
using Zel::Path::PointId;
using Zel::Path::RoadMap;
using Zel::Path::RoadmapBuilder;
using Zel::Path::ZelPath;
using Zel::Path::Curves::Bezier;

namespace
{
// Gathers a tag for every point.
class Tagged : public ZelPath
{
  public:
    // Stores the point's own text, so a test can tell from the value which original point the data
    // came from.
    void OnGatherPointData(PointId p, PointData& data) override { data["tag"] = p.ToString(); }
};

using Fixture = PathTest::PathFixture<>;
using PathTest::Straight;

// The road map's points are joined from pieces: near at 1e-4.
void ExpectNear(Vec3 a, Vec3 b)
{
    // The shared ExpectNear isn't imported by a using line, because its default eps would make
    // two-argument calls ambiguous with this one.
    PathTest::ExpectNear(a, b, 1e-4f);
}
} // namespace

TEST(RoadMap, OneStraightCurveIsOneRoad)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}}));
    const RoadMap& map = f.path->BuildRoadMap();
    ASSERT_EQ(map.curves.size(), 1u);
    EXPECT_EQ(map.curves[0], f.path->curves[0].GetCurve());
    EXPECT_TRUE(map.continuity.empty());
    EXPECT_TRUE(map.junctions.empty());
    EXPECT_EQ(&map, &f.path->roadMap());
}

TEST(RoadMap, PinnedPointCutsTheCurveAndFormsAJunction)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {{0, 0, -20}, {0, 0, -10}, {0, 0, 0}, {0, 0, 10}, {0, 0, 20}}));
    f.path->curves.push_back(Straight(1, {{-10, 0, 0}, {10, 0, 0}}));
    f.path->joints.push_back({0, 2, 1, 0, 0.5f});
    const RoadMap& map = f.path->BuildRoadMap();
    // The joint cuts both curves: curve 0 at its own point 2, into two roads of two segments (2 *
    // 3 + 1 = 7 control points), and curve 1 at t 0.5, into two of one segment.
    ASSERT_EQ(map.curves.size(), 4u);
    EXPECT_EQ(map.curves[0].size(), 7u);
    EXPECT_EQ(map.continuity, (std::vector<Continuity>{{{0, 6}, {1, 0}}, {{2, 3}, {3, 0}}}));
    ASSERT_EQ(map.junctions.size(), 1u);
    EXPECT_EQ(*map.junctions[0].points, (std::vector<PointId>{{0, 6}, {1, 0}, {2, 3}, {3, 0}}));
    ExpectNear(map.junctions[0].position, {0, 0, 0});
    Junction j;
    EXPECT_TRUE(map.FindJunctions(PointId{2, 3}, j));
    std::vector<Junction> js;
    EXPECT_TRUE(map.FindJunctions(3, js));
    // The junction holds the four road ends at the origin; {2, 0} is the outer end of curve 1,
    // where nothing meets.
    EXPECT_FALSE(map.FindJunctions(PointId{2, 0}, j));
    EXPECT_TRUE(map.IsLastPoint({0, 6}));
    EXPECT_FALSE(map.IsLastPoint({1, 0}));
    EXPECT_FALSE(map.IsLastPoint({9, 0}));
}

TEST(RoadMap, CutsInParameterOrderWhateverTheJointOrder)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    f.path->curves.push_back(Straight(1, {{0, 0, 5}, {0, 0, 9}}));
    f.path->curves.push_back(Straight(2, {{0, 0, 15}, {0, 0, 19}}));
    // The later cut is listed first: on the segment from x 10 to 20, t 0.7 is x 17 and t 0.3 is x
    // 13.
    f.path->joints.push_back({1, 0, 0, 1, 0.7f});
    f.path->joints.push_back({2, 0, 0, 1, 0.3f});
    const RoadMap& map = f.path->BuildRoadMap();
    ASSERT_EQ(map.curves.size(), 5u); // three pieces of curve 0, then curves 1 and 2
    ExpectNear(map.curves[0].back(), {13, 0, 0});
    ExpectNear(map.curves[1].front(), {13, 0, 0});
    ExpectNear(map.curves[1].back(), {17, 0, 0});
    ExpectNear(map.curves[2].back(), {20, 0, 0});
}

TEST(RoadMap, JointNearASegmentEndLeavesNoSliver)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    f.path->curves.push_back(Straight(1, {{0, 0, 5}, {0, 0, 9}}));
    f.path->curves.push_back(Straight(2, {{0, 0, 15}, {0, 0, 19}}));
    // This lies 5e-6 before the segment's end, so the cut falls on point 1. A literal cut would
    // put an extra segment about 0.00005 long at the head of the second road.
    f.path->joints.push_back({1, 0, 0, 0, 0.999995f});
    // A second joint just as close to the same end cuts nothing more.
    f.path->joints.push_back({2, 0, 0, 0, 0.999997f});
    const RoadMap& map = f.path->BuildRoadMap();
    ASSERT_EQ(map.curves.size(), 4u);
    ASSERT_EQ(map.curves[1].size(), 4u);
    EXPECT_EQ(map.curves[1], Bezier::GetSegment(f.path->curves[0].GetCurve(), 3));
    EXPECT_EQ(map.continuity.size(), 1u);
    // Both joints meet at the one cut: their junctions share (0, 3) and merge.
    ASSERT_EQ(map.junctions.size(), 1u);
    EXPECT_EQ(*map.junctions[0].points, (std::vector<PointId>{{0, 3}, {2, 0}, {1, 0}, {3, 0}}));
}

TEST(RoadMap, PerPointDataStartsAfterAnInnerCut)
{
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("Tagged")->AddComponent<Tagged>();
    path->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    path->curves.push_back(Straight(1, {{0, 0, 5}, {0, 0, 9}}));
    path->joints.push_back({1, 0, 0, 0, 0.5f});
    const RoadMap& map = path->BuildRoadMap();
    std::vector<Zel::Path::CurvePointData> data;
    map.GetAttachedData(1, data);
    ASSERT_EQ(data.size(), 2u);
    // Road 1 starts at the cut, so its control point 0 has no data, and original points 1 and 2
    // sit at indices 3 and 6.
    EXPECT_EQ(data[0].pointId, (PointId{1, 3}));
    EXPECT_EQ(data[0].originalPointId, (PointId{0, 1}));
    EXPECT_EQ(std::any_cast<std::string>(data[0].data.at("tag")), "[c:0 p:1");
    EXPECT_EQ(data[1].pointId, (PointId{1, 6}));
    // The junction carries the data of its road ends.
    ASSERT_EQ(map.junctions.size(), 1u);
    // data still holds two entries here; the call replaces them instead of appending.
    map.GetAttachedData(map.junctions[0], data);
    ASSERT_EQ(data.size(), 1u); // the cut ends lie between points; curve 1's first point has data
    EXPECT_EQ(data[0].originalPointId, (PointId{1, 0}));
}

TEST(RoadMap, PointDataAndJunctionMerging)
{
    RoadMap map;
    map.curves = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}};
    Junction none;
    EXPECT_FALSE(map.FindJunctions(PointId{0, 0}, none));
    EXPECT_FALSE(none.points.has_value());
    map.AddCurvePointData({0, 3}, {0, 1}, {});
    EXPECT_TRUE(map.curvePointData.empty());
    map.AddCurvePointData({0, 3}, {0, 1}, {{"a", 1}});
    // A second call for the same map point adds no entry, and the first original id stays.
    map.AddCurvePointData({0, 3}, {0, 2}, {{"b", 2}});
    ASSERT_EQ(map.curvePointData.size(), 1u);
    EXPECT_EQ(map.curvePointData[0].originalPointId, (PointId{0, 1}));

    Junction a, b;
    a.points = std::vector<PointId>{{0, 3}, {1, 0}};
    b.points = std::vector<PointId>{{1, 3}, {1, 0}, {0, 0}};
    map.AddJunction(a);
    // Both contain {1, 0}, so b merges into a: a's points keep their places and b's new ones
    // follow in b's order. pointData holds the index of the curvePointData entry for {0, 3}.
    map.AddJunction(b);
    ASSERT_EQ(map.junctions.size(), 1u);
    EXPECT_EQ(*map.junctions[0].points, (std::vector<PointId>{{0, 3}, {1, 0}, {1, 3}, {0, 0}}));
    EXPECT_EQ(map.junctions[0].pointData, (std::vector<int>{0}));
    EXPECT_FALSE(RoadMap::HasOverlaps({{0, 0}}, {{1, 1}}).has_value());
    // Identical lists give a value that is an empty list, so a caller has to test has_value() and
    // not emptiness to detect an overlap.
    EXPECT_TRUE(RoadMap::HasOverlaps({{0, 0}}, {{0, 0}})->empty());
}

TEST(RoadMap, JunctionsKeepTheOrderTheirKeysWereFirstMet)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}}));
    f.path->curves.push_back(Straight(1, {{0, 0, 50}, {10, 0, 50}}));
    f.path->curves.push_back(Straight(2, {{9, 0, 5}, {9, 0, 9}}));
    f.path->curves.push_back(Straight(3, {{1, 0, 55}, {1, 0, 59}}));
    f.path->joints.push_back({2, 0, 0, 0, 0.9f});
    f.path->joints.push_back({3, 0, 1, 0, 0.1f});
    // The later key hashes lower: a table ordered by hash would swap them.
    EXPECT_LT(CurvePoint(1, 0, 0.1f).GetHashCode(), CurvePoint(0, 0, 0.9f).GetHashCode());
    const RoadMap& map = f.path->BuildRoadMap();
    ASSERT_EQ(map.junctions.size(), 2u);
    EXPECT_TRUE(map.junctions[0].HasCurve(0));
    // HasCurve takes a road index: curve 0 gives roads 0 and 1, so the first piece of curve 1 is
    // road 2.
    EXPECT_TRUE(map.junctions[1].HasCurve(2));
}

TEST(RoadMap, JointCyclesThrow)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {{0, 0, 0}, {10, 0, 0}}));
    f.path->curves.push_back(Straight(1, {{0, 0, 5}, {10, 0, 5}}));
    f.path->joints.push_back({0, 0, 1, 0, 0});
    f.path->joints.push_back({1, 0, 0, 0, 0});
    // Each joint's base is the very point the other one pins, so following the bases leads back to
    // the start; the exception ends the walk.
    EXPECT_THROW(RoadmapBuilder::FindMasterJoint(*f.path, f.path->joints[0], 1e-5f), JointException);
    EXPECT_THROW(f.path->BuildRoadMap(), JointException);
}
