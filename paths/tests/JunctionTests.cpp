#include "paths/ZelTiledPath.h"
#include "paths/tests/PathFixture.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

using Platform::Quaternion;
using Platform::Vec2;
using Platform::Vec3;
using Zel::Path::BezierCurve;
using Zel::Path::JunctionSettings;
using Zel::Path::PointId;
using Zel::Path::ZelTiledPath;

namespace
{
using PathTest::Straight;

float Area(const std::vector<Vec3>& v, const std::vector<int32_t>& idx, size_t from = 0, size_t to = SIZE_MAX)
{
    float area = 0;
    for (size_t i = from; i + 2 < std::min(idx.size(), to); i += 3)
    {
        Vec3 a = v[static_cast<size_t>(idx[i])], b = v[static_cast<size_t>(idx[i + 1])],
             c = v[static_cast<size_t>(idx[i + 2])];
        area += std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) / 2;
    }
    return area;
}

// The "+": curve 0 along x through the origin, curve 1 along z whose middle
// point is pinned halfway along curve 0.
struct Plus
{
    Platform::Engine engine;
    ZelTiledPath* path = Platform::GameObject::Create("Plus")->AddComponent<ZelTiledPath>();
    Plus()
    {
        path->m_Tolerance = 1e-4f;
        path->m_ToleranceLength = 1e-4f;
        path->curves.push_back(Straight(0, {{-100, 0, 0}, {100, 0, 0}}));
        path->curves.push_back(Straight(1, {{0, 0, -100}, {0, 0, 0}, {0, 0, 100}}));
        path->joints.push_back({1, 1, 0, 0, 0.5f});
        path->roads.assign(4, {"", 1});
    }
    float Offset(PointId p) const { return path->GetOffset(p); }
};

bool IsCorner(Vec3 p)
{
    return std::fabs(std::fabs(p.x) - 5) < 0.01f && std::fabs(std::fabs(p.z) - 5) < 0.01f;
}
} // namespace

TEST(Junction, PlusRoadMapAndLegOrder)
{
    Plus f;
    const auto& map = f.path->BuildRoadMap();
    ASSERT_EQ(map.curves.size(), 4u);
    EXPECT_EQ(map.continuity.size(), 2u);
    ASSERT_EQ(map.junctions.size(), 1u);
    EXPECT_EQ(*map.junctions[0].points, (std::vector<PointId>{{0, 3}, {1, 0}, {2, 3}, {3, 0}}));
    // Angles from road 0's direction: roads 0, 3, 1, 2 at 0, pi/2, pi, 3 pi/2.
    EXPECT_NEAR(ZelTiledPath::Angle({0, 33}, {-33, 0}), 1.5707964f, 1e-6f);
    EXPECT_NEAR(ZelTiledPath::Angle({33, 0}, {-33, 0}), 3.1415927f, 1e-6f);
    f.path->CreateJunctionMesh(true);
    ASSERT_EQ(f.path->m_Mesh.junctions.size(), 1u);
    const auto& j = f.path->m_Mesh.junctions[0];
    EXPECT_EQ(j.roadTileIndex, (PointId{0, 3}));
    // Outgoing legs (roads 3 and 1) give out points, incoming (0 and 2) in points.
    ASSERT_EQ(j.outPoints.size(), 2u);
    ASSERT_EQ(j.inPoints.size(), 2u);
    EXPECT_NEAR(j.outPoints[0].z, 20.5f, 0.01f); // road 3 first: 5 + 15.5
    EXPECT_NEAR(j.outPoints[1].x, 20.5f, 0.01f);
    EXPECT_NEAR(j.inPoints[0].x, -20.5f, 0.01f);
    EXPECT_NEAR(j.inPoints[1].z, -20.5f, 0.01f);
}

TEST(Junction, PlusPolygonConnectorsAndTiles)
{
    Plus f;
    f.path->CreateJunctionMesh(true);
    const auto& j = f.path->m_Mesh.junctions.at(0);
    // The polygon comes first: every one of its points is a corner (+-5, +-5).
    size_t polygonPoints = 0;
    while (polygonPoints < j.points.size() && IsCorner(j.points[polygonPoints]))
        ++polygonPoints;
    ASSERT_GE(polygonPoints, 4u);
    const size_t fanIndices = 3 * (polygonPoints - 2);
    EXPECT_NEAR(Area(j.points, j.indices, 0, fanIndices), 100, 0.5f);
    // Four connectors of 15.5, each joined to its corners by two triangles.
    EXPECT_NEAR(Area(j.points, j.indices, fanIndices), 4 * 155 + 4 * 0, 4.0f);

    for (PointId e : {PointId{0, 3}, PointId{1, 0}, PointId{2, 3}, PointId{3, 0}})
        EXPECT_NEAR(f.Offset(e), 21, 0.01f) << e.ToString();
    float roads = 0;
    for (const auto& r : f.path->m_Mesh.roads)
    {
        ASSERT_EQ(r.tiles.size(), 1u);
        float a = Area(r.tiles[0].points, r.tiles[0].indices);
        EXPECT_NEAR(a, 780, 1);
        roads += a;
    }
    EXPECT_NEAR(roads + Area(j.points, j.indices), 3840, 5);

    // An OBJ of the fixture for a look, beside the test binary.
    std::ofstream obj("paths_junction_plus.obj");
    auto write = [&](const std::vector<Vec3>& pts, const std::vector<int32_t>& idx, size_t base)
    {
        for (const Vec3& p : pts)
            obj << "v " << p.x << " " << p.y << " " << p.z << "\n";
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            obj << "f " << base + idx[i] + 1 << " " << base + idx[i + 1] + 1 << " " << base + idx[i + 2] + 1
                << "\n";
        return base + pts.size();
    };
    size_t base = write(j.points, j.indices, 0);
    for (const auto& r : f.path->m_Mesh.roads)
        for (const auto& t : r.tiles)
            base = write(t.points, t.indices, base);
}

TEST(Junction, SettingsWeighOutgoingAndIncomingLegs)
{
    Plus f;
    f.path->AddJunctionSettings({{1, 1}, 30, 0.2f});
    f.path->CreateJunctionMesh(true);
    EXPECT_NEAR(f.Offset({1, 0}), 36, 0.01f);
    EXPECT_NEAR(f.Offset({3, 0}), 36, 0.01f);
    EXPECT_NEAR(f.Offset({0, 3}), 24, 0.01f);
    EXPECT_NEAR(f.Offset({2, 3}), 24, 0.01f);
}

TEST(Junction, LongHeadsGiveNoConnector)
{
    Plus f;
    // A junction length below the head (5) plus the spacing: no connector,
    // and the offset is the head's length.
    f.path->m_TileJunctionLength = 5;
    f.path->CreateJunctionMesh(true);
    // (The crossing is placed to about the square root of the search's
    // squared-distance tolerance.)
    EXPECT_NEAR(f.Offset({1, 0}), 5, 0.05f);
    const auto& j = f.path->m_Mesh.junctions.at(0);
    EXPECT_NEAR(j.outPoints[0].z, 5, 0.05f);
    EXPECT_NEAR(Area(j.points, j.indices), 100, 0.5f);
}

TEST(Junction, HelpersAndShortLegs)
{
    // Duplicates within a squared distance of 0.001 are counted once.
    auto unique =
        ZelTiledPath::RemoveDuplicates({{0, 0}, {0.01f, 0}, {5, 5}, {0, 0.02f}, {5, 5.01f}}, 0.001f);
    EXPECT_EQ(unique.size(), 2u);
    // The furthest crossing compares (segment, t) as a pair.
    ZelTiledPath::OutlineIntersection a, b;
    a.paths = b.paths = {0, 1};
    a.curvePoints[0] = {0, 0.9f, {}};
    b.curvePoints[0] = {3, 0.2f, {}};
    std::vector<ZelTiledPath::OutlineIntersection> xs = {a, b};
    std::vector<int> forward = {1, 1}, backward = {-1, 1};
    EXPECT_EQ(ZelTiledPath::GetBiggestIntersection(0, xs, forward)->curvePoints[0].segment, 3);
    EXPECT_EQ(ZelTiledPath::GetBiggestIntersection(0, xs, backward)->curvePoints[0].segment, 0);
    EXPECT_FALSE(ZelTiledPath::GetBiggestIntersection(2, xs, forward).has_value());

    // A leg with no crossing gets nothing; a short road does not crash.
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("T")->AddComponent<ZelTiledPath>();
    path->m_Tolerance = path->m_ToleranceLength = 1e-4f;
    path->curves.push_back(Straight(0, {{-100, 0, 0}, {100, 0, 0}}));
    path->curves.push_back(Straight(1, {{0, 0, 0}, {0, 0, 100}}));
    path->curves.push_back(Straight(2, {{0, 0, 0}, {0, 0, -0.001f}}));
    path->joints.push_back({1, 0, 0, 0, 0.5f});
    path->joints.push_back({2, 0, 0, 0, 0.5f});
    EXPECT_NO_THROW(path->CreateJunctionMesh(true));
    EXPECT_EQ(path->m_Mesh.junctions.size(), 1u);
}

TEST(Junction, EqualAnglesKeepTheJunctionOrder)
{
    Plus f;
    // A second road leaving along +x from the same point as road 1.
    f.path->curves.push_back(Straight(2, {{0, 0, 0}, {50, 0, 0}}));
    f.path->joints.push_back({2, 0, 0, 0, 0.5f});
    f.path->roads.assign(6, {"", 1});
    EXPECT_NO_THROW(f.path->CreateJunctionMesh(true));
    const auto& map = f.path->roadMap();
    ASSERT_EQ(map.junctions.size(), 1u);
    EXPECT_GE(map.junctions[0].points->size(), 5u);
}

TEST(Junction, LegsWithoutCrossingsGetNothing)
{
    // Two collinear roads meeting end to start: their outlines only touch.
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("Line")->AddComponent<ZelTiledPath>();
    path->m_Tolerance = path->m_ToleranceLength = 1e-4f;
    path->curves.push_back(Straight(0, {{0, 0, 0}, {100, 0, 0}}));
    path->curves.push_back(Straight(1, {{100, 0, 0}, {200, 0, 0}}));
    path->joints.push_back({1, 0, 0, 1, 0});
    path->roads.assign(2, {"", 1});
    path->CreateJunctionMesh(true);
    ASSERT_EQ(path->roadMap().junctions.size(), 1u);
    ASSERT_EQ(path->m_Mesh.junctions.size(), 1u);
    const auto& j = path->m_Mesh.junctions[0];
    EXPECT_TRUE(j.points.empty());
    EXPECT_TRUE(j.inPoints.empty());
    EXPECT_TRUE(j.outPoints.empty());
    EXPECT_TRUE(path->roadOffsets.empty());
    // The roads are tiled untrimmed.
    for (const auto& r : path->m_Mesh.roads)
        EXPECT_NEAR(Area(r.tiles.at(0).points, r.tiles.at(0).indices), 990, 1);
}
