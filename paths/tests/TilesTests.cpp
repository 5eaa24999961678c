#include "paths/ZelTiledPath.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Platform::Quaternion;
using Platform::Vec3;
using Zel::Path::BezierCurve;
using Zel::Path::JunctionSettings;
using Zel::Path::PointId;
using Zel::Path::TileMesh;
using Zel::Path::ZelTiledPath;

namespace
{
BezierCurve Curve(int index, std::vector<Vec3> points, std::vector<Vec3> handles)
{
    BezierCurve c(index);
    c.m_Position = std::move(points);
    c.m_Rotation.assign(c.m_Position.size(), Quaternion::identity());
    c.m_Handle = std::move(handles);
    return c;
}

BezierCurve Straight(int index, Vec3 a, Vec3 b)
{
    return Curve(index, {a, b}, {{}, (b - a) / 3, (a - b) / 3, {}});
}

// Area of the triangles in the ground plane.
float Area(const std::vector<Vec3>& v, const std::vector<int32_t>& idx)
{
    float area = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
    {
        Vec3 a = v[static_cast<size_t>(idx[i])], b = v[static_cast<size_t>(idx[i + 1])],
             c = v[static_cast<size_t>(idx[i + 2])];
        area += std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) / 2;
    }
    return area;
}

struct Fixture
{
    Platform::Engine engine;
    ZelTiledPath* path = Platform::GameObject::Create("Tiles")->AddComponent<ZelTiledPath>();
    Fixture()
    {
        path->m_Tolerance = 1e-4f;
        path->m_ToleranceLength = 1e-4f;
    }
};

std::pair<float, float> XRange(const TileMesh& t)
{
    auto [lo, hi] = std::minmax_element(t.points.begin(), t.points.end(),
                                        [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
    return {lo->x, hi->x};
}
} // namespace

TEST(Tiles, StraightRoadInFiveTiles)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {0, 0, 0}, {100, 0, 0}));
    f.path->roads = {{"main", 5}};
    f.path->CreateMesh();
    ASSERT_EQ(f.path->m_Mesh.roads.size(), 1u);
    const auto& tiles = f.path->m_Mesh.roads[0].tiles;
    ASSERT_EQ(tiles.size(), 5u);
    float total = 0;
    for (int i = 0; i < 5; ++i)
    {
        const TileMesh& t = tiles[static_cast<size_t>(i)];
        auto [lo, hi] = XRange(t);
        EXPECT_NEAR(lo, 20.0f * i + 0.5f, 0.01f) << i;
        EXPECT_NEAR(hi, 20.0f * i + 19.5f, 0.01f) << i;
        EXPECT_EQ(t.points.size(), 4u);
        EXPECT_EQ(t.indices, (std::vector<int32_t>{0, 2, 1, 1, 2, 3}));
        for (const Vec3& p : t.points)
            EXPECT_NEAR(std::fabs(p.z), 5, 1e-5f);
        EXPECT_NEAR(t.center[0].x, 20.0f * i + 10, 0.01f);
        EXPECT_EQ(t.roadTileIndex, (PointId{0, i}));
        EXPECT_NEAR(t.inPoints[0].x, 20.0f * i, 0.01f);
        total += Area(t.points, t.indices);
    }
    EXPECT_NEAR(total, 950, 0.5f);
    EXPECT_EQ(f.path->roadsFitted, (std::vector<bool>{true}));
    // Building again appends to roadsFitted.
    f.path->CreateMesh();
    EXPECT_EQ(f.path->roadsFitted.size(), 2u);
}

TEST(Tiles, DefaultToleranceIsCoarseInParameterSpace)
{
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("Coarse")->AddComponent<ZelTiledPath>();
    path->curves.push_back(Straight(0, {0, 0, 0}, {100, 0, 0}));
    path->roads = {{"main", 5}};
    path->CreateMesh();
    const auto& tiles = path->m_Mesh.roads[0].tiles;
    ASSERT_EQ(tiles.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(tiles[static_cast<size_t>(i)].inPoints[0].x, 20.0f * i, 1.0f);
}

TEST(Tiles, LockedTileLength)
{
    Fixture f;
    f.path->curves.push_back(Straight(0, {0, 0, 0}, {100, 0, 0}));
    f.path->roads = {{"main", 5}};
    f.path->m_LockTileLength = true;
    f.path->CreateMesh();
    EXPECT_EQ(f.path->roadsFitted, (std::vector<bool>{false}));
    const auto& tiles = f.path->m_Mesh.roads[0].tiles;
    ASSERT_EQ(tiles.size(), 5u);
    std::vector<float> expected = {21, 21, 21, 21, 16};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(tiles[i].outPoints[0].x - tiles[i].inPoints[0].x, expected[i], 0.01f) << i;

    // A last tile shorter than twice the spacing gets no mesh.
    f.path->m_TileSpacing = 8.5f;
    f.path->CreateMesh();
    const auto& fewer = f.path->m_Mesh.roads[0].tiles;
    ASSERT_EQ(fewer.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fewer[static_cast<size_t>(i)].roadTileIndex.point, i);
}

TEST(Tiles, ZeroOrOneTileSpansTheRoad)
{
    for (int tiles : {0, 1})
    {
        Fixture f;
        f.path->curves.push_back(Straight(0, {0, 0, 0}, {100, 0, 0}));
        f.path->roads = {{"main", tiles}};
        f.path->CreateMesh();
        ASSERT_EQ(f.path->m_Mesh.roads[0].tiles.size(), 1u);
        auto [lo, hi] = XRange(f.path->m_Mesh.roads[0].tiles[0]);
        EXPECT_NEAR(lo, 0.5f, 0.01f);
        EXPECT_NEAR(hi, 99.5f, 0.01f);
    }
    // Roads without an entry are grown with 0 tiles.
    Fixture f;
    f.path->curves.push_back(Straight(0, {0, 0, 0}, {100, 0, 0}));
    f.path->CreateMesh();
    EXPECT_EQ(f.path->roads.size(), 1u);
    EXPECT_EQ(f.path->m_Mesh.roads[0].tiles.size(), 1u);
}

TEST(Tiles, QuarterCircleRibbonArea)
{
    Fixture f;
    const float r = 100, k = 0.5522848f * r;
    f.path->curves.push_back(Curve(0, {{r, 0, 0}, {0, 0, r}}, {{}, {0, 0, k}, {k, 0, 0}, {}}));
    f.path->roads = {{"arc", 1}};
    f.path->m_TileSpacing = 0;
    f.path->CreateMesh();
    const auto& tile = f.path->m_Mesh.roads[0].tiles.at(0);
    EXPECT_NEAR(Area(tile.points, tile.indices), 1571.0f, 1.571f);
    EXPECT_GT(tile.points.size(), 150u);
    EXPECT_LT(tile.points.size(), 250u);
}

TEST(Tiles, JunctionSettingsFollowEdits)
{
    Fixture f;
    auto& p = *f.path;
    p.curves.push_back(Curve(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}},
                             {{}, {3, 0, 0}, {-3, 0, 0}, {3, 0, 0}, {-3, 0, 0}, {}}));
    p.curves.push_back(Straight(1, {0, 0, 5}, {10, 0, 5}));
    p.curves.push_back(Straight(2, {0, 0, 9}, {10, 0, 9}));
    p.AddJunctionSettings({{0, 1}, 30, 0.2f});
    p.AddJunctionSettings({{0, 2}, 10, 0});
    p.AddJunctionSettings({{2, 0}, 12, 0});
    p.InsertPoint(0, 0, 0.5f);
    EXPECT_EQ(p.m_JunctionSettings[0].pointId, (PointId{0, 2}));
    EXPECT_EQ(p.m_JunctionSettings[1].pointId, (PointId{0, 3}));
    p.RemovePoint({0, 2});
    ASSERT_EQ(p.m_JunctionSettings.size(), 2u);
    EXPECT_EQ(p.m_JunctionSettings[0].pointId, (PointId{0, 2}));
    EXPECT_FLOAT_EQ(p.m_JunctionSettings[0].size, 10);
    p.RemoveCurve(1);
    EXPECT_EQ(p.m_JunctionSettings[1].pointId, (PointId{1, 0}));
    p.RemoveCurve(0);
    ASSERT_EQ(p.m_JunctionSettings.size(), 1u);
    EXPECT_EQ(p.m_JunctionSettings[0].pointId, (PointId{0, 0}));
    // Gathered for the road map under "junctionSettings".
    ZelTiledPath::PointData data;
    p.OnGatherPointData({0, 0}, data);
    ASSERT_EQ(data.count("junctionSettings"), 1u);
    auto list = std::any_cast<std::vector<JunctionSettings>>(data.at("junctionSettings"));
    EXPECT_FLOAT_EQ(list.at(0).size, 12);
    EXPECT_EQ(p.GetJunctionSettings({0, 0})->size, 12.0f);
    EXPECT_FALSE(p.GetJunctionSettings({5, 5}).has_value());
}

namespace
{
class Hooked : public ZelTiledPath
{
  public:
    std::vector<std::string> calls;
    void OnPreBuildMesh() override { calls.push_back("pre " + std::to_string(m_Mesh.roads.size())); }
    void OnPostBuildMesh() override { calls.push_back("post " + std::to_string(m_Mesh.roads.size())); }
};
} // namespace

TEST(Tiles, BuildHooksWrapTheJunctionBuildOnly)
{
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("Hooked")->AddComponent<Hooked>();
    path->curves.push_back(Straight(0, {0, 0, 0}, {100, 0, 0}));
    path->CreateMesh();
    EXPECT_TRUE(path->calls.empty());
    path->CreateJunctionMesh(false);
    EXPECT_EQ(path->calls, (std::vector<std::string>{"pre 0", "post 1"}));
    EXPECT_EQ(path->roadsFitted.size(), 1u); // started afresh
}

TEST(Tiles, SampledRibbonHasOneQuadPerSample)
{
    Platform::Engine engine;
    auto* path = Platform::GameObject::Create("Sampled")->AddComponent<ZelTiledPath>();
    std::vector<Vec3> curve = {{0, 0, 0},  {10, 0, 0}, {20, 0, 0}, {30, 0, 0},
                               {40, 0, 5}, {50, 0, 5}, {60, 0, 5}};
    std::vector<Vec3> v;
    std::vector<int32_t> idx;
    path->AddCurveToMesh(curve, v, idx, 1);
    EXPECT_EQ(v.size(), 2u * 2 * (path->m_Num + 1));
    EXPECT_EQ(idx.size(), 2u * 6 * static_cast<size_t>(path->m_Num));
    for (int32_t i : idx)
        EXPECT_LT(static_cast<size_t>(i), v.size());
    // The adaptive ribbon of the straight first segment is one quad.
    std::vector<Vec3> v2;
    std::vector<int32_t> idx2;
    path->AddCurve(std::span<const Vec3>(curve.data(), 4), v2, idx2, 0.01f);
    EXPECT_EQ(v2.size(), 4u);
    EXPECT_EQ(idx2, (std::vector<int32_t>{0, 2, 1, 1, 2, 3}));
}
