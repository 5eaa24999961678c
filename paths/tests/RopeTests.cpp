#include "paths/ZelRope.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Platform::Vec3;
using Zel::Path::ZelRope;

namespace
{
class Rope : public ::testing::Test
{
  protected:
    ZelRope* Make(std::vector<Vec3> points)
    {
        auto* g = Platform::GameObject::Create("Rope");
        auto* rope = g->AddComponent<ZelRope>();
        rope->m_Points = std::move(points);
        return rope;
    }
    // One frame of one fixed step (0.02 s) on the virtual clock.
    void Steps(int n)
    {
        for (int k = 0; k < n; ++k)
            engine.Tick(0.02);
    }
    Platform::Engine engine;
};
} // namespace

TEST_F(Rope, OnePointNeverMoves)
{
    auto* rope = Make({{1, 2, 3}});
    Steps(5);
    ASSERT_EQ(rope->m_Masses.size(), 1u);
    EXPECT_TRUE(rope->m_Masses[0].fixed_);
    EXPECT_TRUE(rope->m_Joints.empty());
    EXPECT_EQ(rope->m_Masses[0].p, (Vec3{1, 2, 3}));
}

TEST_F(Rope, SlackSpringFallsFreelyForOneStep)
{
    auto* rope = Make({{0, 0, 0}, {10, 0, 0}});
    Steps(1);
    ASSERT_EQ(rope->m_Masses.size(), 2u);
    // a = 9.81 / 0.05 = 196.2 over 100 sub-steps of h = 0.0002.
    EXPECT_NEAR(rope->m_Masses[1].v.y, -3.924f, 1e-4f);
    EXPECT_NEAR(rope->m_Masses[1].p.y, -0.0396324f, 1e-5f);
    EXPECT_EQ(rope->m_Masses[1].p.x, 10.0f);
    EXPECT_EQ(rope->m_Masses[0].p, Vec3{});
}

// Single precision stalls the last approach: once v * h is below half an ulp
// of the position (about 0.009 units short at 60 below the anchor) the mass
// no longer moves, so the equilibrium is met to 0.02.
TEST_F(Rope, SettlesAtHookesEquilibrium)
{
    auto* one = Make({{0, 0, 0}, {0, -1, 0}});
    auto* two = Make({{0, 0, 0}, {0, -1, 0}, {0, -2, 0}});
    Steps(1000); // 20 s
    EXPECT_NEAR(one->m_Masses[1].p.y, -59.81f, 0.02f);
    // The upper spring carries both weights.
    EXPECT_NEAR(two->m_Masses[1].p.y, -69.62f, 0.02f);
    EXPECT_NEAR(two->m_Masses[2].p.y - two->m_Masses[1].p.y, -59.81f, 0.02f);
}

TEST_F(Rope, ResolveDragsTheChainAndSettingsApplyAtOnce)
{
    auto* rope = Make({{0, 0, 0}, {0, -1, 0}});
    Steps(500);
    rope->Resolve({100, 0, 0});
    EXPECT_EQ(rope->m_Masses[0].p, (Vec3{100, 0, 0}));
    Steps(2500);
    EXPECT_GT(rope->m_Masses[1].p.x, 99.0f);
    EXPECT_NEAR((rope->m_Masses[1].p - rope->m_Masses[0].p).Length(), 59.81f, 0.05f);
    EXPECT_EQ(rope->m_Masses[0].p, (Vec3{100, 0, 0}));

    // A stiffer rope: at the next sub-step every spring carries the new constant.
    rope->constant = 2;
    rope->Solve();
    EXPECT_EQ(rope->m_Joints[0].constant, 2.0f);
    Steps(1000);
    EXPECT_NEAR((rope->m_Masses[1].p - rope->m_Masses[0].p).Length(), 50 + 9.81f / 2, 0.05f);
}

TEST_F(Rope, EmptyRopeSolvesNothingAndCannotResolve)
{
    auto* rope = Make({});
    Steps(2);
    rope->Solve();
    EXPECT_TRUE(rope->m_Masses.empty());
    EXPECT_TRUE(rope->m_Joints.empty());
    EXPECT_THROW(rope->Resolve({1, 1, 1}), std::out_of_range);
}

TEST_F(Rope, MovedPointsDoNotRebuildTheChain)
{
    auto* rope = Make({{0, 0, 0}, {10, 0, 0}});
    Steps(1);
    rope->m_Points[1] = {500, 0, 0};
    Steps(1);
    EXPECT_NEAR(rope->m_Masses[1].p.x, 10, 1e-4f);
}
