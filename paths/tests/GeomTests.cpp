#include "paths/Geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using Platform::Vec2;
using Platform::Vec3;
using Zel::Path::Geom;

TEST(DistancePointSegment, KnownCases)
{
    struct Case
    {
        Vec3 p, s0, s1;
        float expected;
    };
    std::vector<Case> cases = {
        {{1, 5, 0}, {0, 0, 0}, {2, 0, 0}, 5},                       // perpendicular
        {{-3, 4, 0}, {0, 0, 0}, {2, 0, 0}, 5},                      // behind s0
        {{10.05f, 1, 0}, {0, 0, 0}, {10, 0, 0}, 1},                 // just past s1: the line, not 1.0012
        {{13, 4, 0}, {0, 0, 0}, {10, 0, 0}, 5},                     // well past s1
        {{3, 4, 0}, {1, 1, 1}, {1, 1, 1}, std::sqrt(4.0f + 9 + 1)}, // zero-length segment: |w|
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Geom::DistancePointSegment(c.p, c.s0, c.s1), c.expected, 1e-5f);
}

TEST(CloseEnough, InclusiveForFloatsAndPoints)
{
    EXPECT_TRUE(Geom::CloseEnough(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(Geom::CloseEnough(1.0f, 1.5f, 0.49f));
    EXPECT_TRUE(Geom::CloseEnough(Vec3{1, 2, 3}, Vec3{1.5f, 2, 2.5f}, 0.5f));
    EXPECT_FALSE(Geom::CloseEnough(Vec3{1, 2, 3}, Vec3{1, 2, 3.6f}, 0.5f));
    EXPECT_FALSE(Geom::CloseEnough(NAN, NAN, 1.0f));
}

TEST(TriangulateConvex, FanFromTheFirstPoint)
{
    std::vector<int> tris = {9};
    Geom::TriangulateConvex({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, tris, 4);
    EXPECT_EQ(tris, (std::vector<int>{9, 4, 5, 6, 4, 6, 7}));
    std::vector<int> none;
    Geom::TriangulateConvex({{0, 0}, {1, 0}}, none);
    Geom::TriangulateConvex({}, none);
    EXPECT_TRUE(none.empty());
}

TEST(Triangulate, SortsWithTheInconsistentOrderSafely)
{
    Geom::Vector2Compare cmp;
    // Compare answers -1 both ways for these two points.
    EXPECT_EQ(cmp.Compare({1, 0}, {0, 1}), -1);
    EXPECT_EQ(cmp.Compare({0, 1}, {1, 0}), -1);
    EXPECT_EQ(cmp.Compare({2, 2}, {1, 1}), 1);

    std::vector<Vec2> outline = {{0, 1}, {1, 0}, {1, 1}, {0, 0}};
    std::vector<int> tris = {1, 2, 3};
    Geom::Triangulate(outline, tris);
    EXPECT_EQ(tris, (std::vector<int>{1, 2, 3}));
    // The same input always gives the same order, a permutation of the input.
    std::vector<Vec2> again = {{0, 1}, {1, 0}, {1, 1}, {0, 0}};
    Geom::Triangulate(again, tris);
    EXPECT_EQ(outline, again);
    EXPECT_EQ(outline.size(), 4u);

    // Large random outlines (which would make std::sort read out of bounds) end cleanly.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> u(0, 3);
    std::vector<Vec2> big;
    for (int k = 0; k < 2000; ++k)
        big.push_back({static_cast<float>(u(rng)), static_cast<float>(u(rng))});
    Geom::Triangulate(big, tris);
    EXPECT_EQ(big.size(), 2000u);
}
