#pragma once
// A hanging rope: a chain of point masses joined by springs, simulated on
// each physics step in 100 sub-steps (Solve, then Simulate(dt / 100)).
//
// The chain is built lazily by the first Solve from m_Points: one mass per
// point (the first is a fixed anchor, moved only by Resolve) and a spring
// between neighbours. Gravity (0, -9.81, 0) acts as the same force on every
// free mass, whatever its mass. A spring pulls only while it is stretched
// beyond its rest length, so the rope can go slack but never pushes; its
// damping acts only then. The rope's length, friction, constant and mass are
// copied into the chain every sub-step, so changing them applies at once.
// Moving or removing points later does not rebuild the chain.

#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace Zel::Path
{

class ZelRope : public Platform::Component
{
  public:
    using Vec3 = Platform::Vec3;

    struct Mass
    {
        float m;
        Vec3 p;
        Vec3 v;
        Vec3 f;
        bool fixed_ = false;

        explicit Mass(float mass) : m(mass) {}
        void Init() { f = Vec3{}; }
        void AddForce(Vec3 force) { f += force; }
        // Semi-implicit Euler: the new velocity moves the point.
        void Simulate(float dt);
    };

    struct Spring
    {
        int32_t p0, p1;
        float constant, length, friction;
        Spring(int32_t p0_, int32_t p1_, float constant_, float length_, float friction_)
            : p0(p0_), p1(p1_), constant(constant_), length(length_), friction(friction_)
        {
        }
    };

    std::vector<Vec3> m_Points;
    std::vector<Mass> m_Masses;
    std::vector<Spring> m_Joints;
    float length = 50;
    float friction = 1;
    float constant = 1;
    float mass = 0.05f;

    void FixedUpdate() override;

    // Rebuilds the chain when it has fewer masses or springs than the points
    // need, then computes this sub-step's forces.
    void Solve();
    void Simulate(float dt);
    // Places the anchor (the first mass) at p; throws std::out_of_range on an
    // empty chain.
    void Resolve(Vec3 p);
    void SolveSpring(Spring& spring);
};

} // namespace Zel::Path
