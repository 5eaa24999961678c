#include "foundation/Timers.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"

namespace Zel::Utils
{

void Timer::StartTimer(float duration)
{
    if (m_TimerStarted)
    {
        Platform::Log::Error("[Timer] - StartTimer -> Timer Already Started");
        return;
    }
    m_TimerStarted = true;
    m_TimerDuration = duration;
}

void Timer::Update()
{
    if (!Platform::Engine::HasCurrent())
        return;
    Update(static_cast<float>(Platform::Time::deltaTime()));
}

void Timer::Update(float deltaTime)
{
    if (m_TimerStarted && m_TimerDuration >= 0.0f)
        m_TimerDuration -= deltaTime;
}

void Timer::ResetTimer()
{
    m_TimerStarted = false;
    m_TimerDuration = 0.0f;
}

} // namespace Zel::Utils

namespace Zel::Debug
{

Timer::Timer(std::string description) : m_Description(std::move(description))
{
    Start();
}

void Timer::Start()
{
    if (m_Running)
        return;
    m_StartedAt = Platform::Clock::SteadyNanos();
    m_Running = true;
}

void Timer::Stop()
{
    if (m_Running)
    {
        m_AccumulatedNanos += Platform::Clock::SteadyNanos() - m_StartedAt;
        m_Running = false;
    }
    Platform::Log::Info(Describe(m_Description, Elapsed()));
}

void Timer::Reset()
{
    m_Running = false;
    m_AccumulatedNanos = 0;
}

Platform::TimeSpan Timer::Elapsed() const
{
    std::int64_t nanos = m_AccumulatedNanos;
    if (m_Running)
        nanos += Platform::Clock::SteadyNanos() - m_StartedAt;
    return Platform::TimeSpan::FromTicks(nanos / 100);
}

std::string Timer::Describe(const std::string& description, const Platform::TimeSpan& elapsed)
{
    return Platform::Strings::Format("{0} took: {1}", description,
                                     Platform::Strings::FormatTimeSpan(elapsed, "c"));
}

} // namespace Zel::Debug
