#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

namespace Platform
{

Routine Routine::promise_type::get_return_object()
{
    state = std::make_shared<RoutineState>();
    return Routine(Handle::from_promise(*this));
}

void Routine::promise_type::unhandled_exception() noexcept
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    }
    catch (...)
    {
        Log::Error("Routine ended by an unknown exception.");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept
{
    if (this != &o)
    {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = o.m_Handle;
        o.m_Handle = nullptr;
    }
    return *this;
}

Routine::~Routine()
{
    if (m_Handle)
        m_Handle.destroy();
}

bool RoutineHandle::IsRunning() const
{
    return m_State && !m_State->finished;
}

void RoutineHandle::Stop()
{
    if (m_State && Engine::HasCurrent())
        Engine::Current().StopRoutineState(m_State);
}

namespace
{
RoutineState& Prepare(Routine::Handle h, WaitKind kind)
{
    RoutineState& s = *h.promise().state;
    s.wait = kind;
    s.yieldFrame = Engine::Current().time().frameCount;
    s.target = 0;
    return s;
}
} // namespace

void NextFrame::await_suspend(Routine::Handle h) const
{
    Prepare(h, WaitKind::NextFrame);
}

void WaitSeconds::await_suspend(Routine::Handle h) const
{
    Prepare(h, WaitKind::Seconds).target = Engine::Current().time().time + seconds;
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const
{
    Prepare(h, WaitKind::SecondsRealtime).target = Engine::Current().time().unscaledTime + seconds;
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const
{
    Prepare(h, WaitKind::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) const
{
    Prepare(h, WaitKind::Until).predicate = predicate;
}

void WaitWhile::await_suspend(Routine::Handle h) const
{
    Prepare(h, WaitKind::While).predicate = predicate;
}

void WaitForRoutine::await_suspend(Routine::Handle h) const
{
    Prepare(h, WaitKind::Routine).waitOn = other.state();
}

bool NestedRoutineAwaiter::await_suspend(Routine::Handle h)
{
    RoutineState& self = *h.promise().state;
    Component* owner = self.ownerLife.expired() ? nullptr : self.owner;
    RoutineHandle child = Engine::Current().StartRoutine(owner, std::move(this->child));
    if (!child.IsRunning())
        return false; // finished in its first step: go on at once
    RoutineState& s = Prepare(h, WaitKind::Routine);
    s.waitOn = child.state();
    return true;
}

} // namespace Platform
