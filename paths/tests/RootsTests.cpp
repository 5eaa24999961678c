#include "paths/Bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using Zel::Path::Curves::Bezier;

TEST(FindCubicRoots, EveryBranch)
{
    struct Case
    {
        const char* branch;
        float pa, pb, pc, pd;
        std::vector<float> roots;
    };
    std::vector<Case> cases = {
        {"three real, one kept", -1, -1, 1, 1, {0.5f}},
        {"three real", -0.08f, 0.14f, -0.14f, 0.08f, {0.8f, 0.2f, 0.5f}},
        {"triple root (disc exactly 0)", -0.125f, 0.125f, -0.125f, 0.125f, {0.5f, 0.5f}},
        {"one real (t^3 + t - 1)", -1, -2.0f / 3, -1.0f / 3, 1, {0.6823278f}},
        {"quadratic", 0.375f, -0.375f, -0.125f, 1.125f, {0.5f, 0.25f}},
        {"linear", -1, 0, 1, 2, {1.0f / 3}},
        {"linear at 0", 0, 1, 2, 3, {0}},
        {"constant", 1, 1, 1, 1, {}},
    };
    for (const auto& c : cases)
    {
        auto roots = Bezier::FindCubicRoots(c.pa, c.pb, c.pc, c.pd);
        ASSERT_EQ(roots.size(), c.roots.size()) << c.branch;
        for (size_t k = 0; k < roots.size(); ++k)
            EXPECT_NEAR(roots[k], c.roots[k], 1e-5f) << c.branch << " root " << k;
    }
}

TEST(FindCubicRoots, RootsOfRandomComponentsAreZeros)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int k = 0; k < 500; ++k)
    {
        float pa = u(rng), pb = u(rng), pc = u(rng), pd = u(rng);
        for (float t : Bezier::FindCubicRoots(pa, pb, pc, pd))
        {
            ASSERT_GE(t, 0.0f);
            ASSERT_LE(t, 1.0f);
            float s = 1 - t;
            float value = s * s * s * pa + 3 * s * s * t * pb + 3 * s * t * t * pc + t * t * t * pd;
            EXPECT_NEAR(value, 0, 5e-3f) << pa << " " << pb << " " << pc << " " << pd << " t " << t;
        }
    }
}

TEST(FindCubicRoots, HelpersAreExact)
{
    EXPECT_FLOAT_EQ(Bezier::RealCubicRoot(8), 2.0f);
    EXPECT_FLOAT_EQ(Bezier::RealCubicRoot(-27), -3.0f);
    EXPECT_EQ(Bezier::RealCubicRoot(0), 0.0f);
    EXPECT_TRUE(Bezier::Approximately(0, 1e-44f));
    EXPECT_FALSE(Bezier::Approximately(0, 1e-40f));
}
