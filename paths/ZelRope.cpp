/*
 * Moves the rope by alternating two passes over the chain. Solve clears the forces and sums them
 * afresh from gravity and the springs, then Simulate integrates every mass by one sub-step. The
 * order matters: forces describe only the positions and velocities Solve has just read.
 */
#include "paths/ZelRope.h"

#include "platform/core/Engine.h"

#include <stdexcept>

namespace Zel::Path
{

void ZelRope::Mass::Simulate(float dt)
{
    if (fixed_)
        return;
    v = v + (f / m) * dt;
    p = p + v * dt;
}

void ZelRope::FixedUpdate()
{
    float step = static_cast<float>(Platform::Time::fixedDeltaTime()) / 100;
    for (int k = 0; k < 100; ++k)
    {
        Solve();
        Simulate(step);
    }
}

void ZelRope::Solve()
{
    // Signed counts: with no points, n - 1 is -1, not a huge unsigned value.
    const int64_t n = static_cast<int64_t>(m_Points.size());
    // Three points need three masses and two springs. A rebuild puts every mass back on its point
    // and drops all velocities.
    if (static_cast<int64_t>(m_Joints.size()) < n - 1 || static_cast<int64_t>(m_Masses.size()) < n)
    {
        m_Masses.clear();
        for (int64_t k = 0; k < n; ++k)
        {
            Mass added(mass);
            added.p = m_Points[static_cast<size_t>(k)];
            added.fixed_ = k == 0;
            m_Masses.push_back(added);
        }
        m_Joints.clear();
        for (int64_t k = 1; k < n; ++k)
            m_Joints.emplace_back(static_cast<int32_t>(k - 1), static_cast<int32_t>(k), constant, length,
                                  friction);
    }
    for (Mass& m : m_Masses)
    {
        m.Init();
        m.m = mass;
        m.AddForce(Vec3{0, -9.81f, 0});
    }
    for (Spring& s : m_Joints)
    {
        s.friction = friction;
        s.constant = constant;
        s.length = length;
        SolveSpring(s);
    }
}

void ZelRope::Simulate(float dt)
{
    for (Mass& m : m_Masses)
        m.Simulate(dt);
}

void ZelRope::Resolve(Vec3 p)
{
    if (m_Masses.empty())
        throw std::out_of_range("ZelRope::Resolve: the rope has no masses");
    m_Masses[0].p = p;
}

void ZelRope::SolveSpring(Spring& spring)
{
    Mass& a = m_Masses.at(static_cast<size_t>(spring.p0));
    Mass& b = m_Masses.at(static_cast<size_t>(spring.p1));
    Vec3 d = a.p - b.p;
    float len = d.Length();
    // Coincident ends have no direction and would divide by zero, which a rest length of 0 would
    // otherwise let through.
    if (len < spring.length || len == 0)
        return;
    // Rest length 50, distance 52 and constant 1 give a pull of 2 on a towards b, and b receives
    // the opposite.
    Vec3 force = (-d / len) * (len - spring.length) * spring.constant + (-(a.v - b.v)) * spring.friction;
    a.f += force;
    b.f -= force;
}

} // namespace Zel::Path
