#pragma once
// Keeps one frame hook registered with whichever engine is current. The
// motion systems are process-wide (tweens have static entry points), while
// engines come and go (each test makes its own); a stepper notices that the
// engine it was hooked into is gone and hooks into the new one.

#include "platform/core/Engine.h"

#include <functional>
#include <memory>

namespace Platform
{

class FrameStepper
{
  public:
    FrameStepper(FramePhase phase, int order, std::function<void()> step)
        : m_Phase(phase), m_Order(order), m_Step(std::move(step))
    {
    }

    // Hooks into the current engine when not hooked yet. Returns true when a
    // new hook was made (the engine is new: state from an earlier engine is
    // stale). Returns false without an engine.
    bool Ensure()
    {
        if (!m_Alive.expired() || !Engine::HasCurrent())
            return false;
        auto token = std::make_shared<int>(0);
        m_Alive = token;
        auto step = m_Step;
        Engine::Current().AddFrameHook(
            m_Phase, [token, step] { step(); }, m_Order);
        return true;
    }

    bool hooked() const { return !m_Alive.expired(); }

  private:
    FramePhase m_Phase;
    int m_Order;
    std::function<void()> m_Step;
    // Lives inside the engine's hook; expires with the engine.
    std::weak_ptr<int> m_Alive;
};

} // namespace Platform

#include <algorithm>
#include <vector>

namespace Platform
{

// The enabled components of one kind that step once per frame from a frame
// hook (animators, particle emitters). Components add themselves when
// enabled and remove themselves when disabled; T::StepFrame() is called for
// each one still active and enabled, in the order they were added.
template <class T> class ComponentStepper
{
  public:
    explicit ComponentStepper(int order) : m_Stepper(FramePhase::AfterUpdate, order, [this] { Run(); }) {}

    void Add(T* c)
    {
        if (m_Stepper.Ensure())
            m_Items.clear();
        for (auto& r : m_Items)
            if (r.raw() == c && r)
                return;
        m_Items.emplace_back(c);
    }

    void Remove(T* c)
    {
        m_Items.erase(
            std::remove_if(m_Items.begin(), m_Items.end(), [c](const Ref<T>& r) { return r.raw() == c; }),
            m_Items.end());
    }

  private:
    void Run()
    {
        m_Snapshot = m_Items;
        bool dead = false;
        for (auto& r : m_Snapshot)
        {
            T* c = r.get();
            if (!c)
            {
                dead = true;
                continue;
            }
            if (c->isActiveAndEnabled())
                c->StepFrame();
        }
        if (dead)
            m_Items.erase(std::remove_if(m_Items.begin(), m_Items.end(), [](const Ref<T>& r) { return !r; }),
                          m_Items.end());
    }

    FrameStepper m_Stepper;
    std::vector<Ref<T>> m_Items;
    std::vector<Ref<T>> m_Snapshot;
};

} // namespace Platform
