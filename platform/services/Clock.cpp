#include "platform/services/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace Platform::Clock
{
namespace
{
class SystemSource : public Source
{
  public:
    std::int64_t UtcNowTicks() override
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        return kUnixEpochTicks + ns / 100;
    }
    std::int64_t SteadyNanos() override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

struct ClockState
{
    std::mutex mutex;
    std::shared_ptr<Source> source = std::make_shared<SystemSource>();
    std::mutex zoneMutex;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t ZoneOffsetAt(std::int64_t utcTicks)
{
    const std::time_t seconds =
        static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
    std::lock_guard<std::mutex> lock(State().zoneMutex);
    ::tzset();
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}
} // namespace

void SetSource(std::shared_ptr<Source> source)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().source = source ? std::move(source) : std::make_shared<SystemSource>();
}

std::shared_ptr<Source> CurrentSource()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().source;
}

std::int64_t UtcNowTicks()
{
    return CurrentSource()->UtcNowTicks();
}
std::int64_t LocalNowTicks()
{
    return UtcToLocal(UtcNowTicks());
}
std::int64_t EpochMillisNow()
{
    return EpochMillisFromTicks(UtcNowTicks());
}
DateTime UtcNow()
{
    return DateTime{UtcNowTicks(), DateKind::Utc};
}
DateTime Now()
{
    return DateTime{LocalNowTicks(), DateKind::Local};
}
std::int64_t SteadyNanos()
{
    return CurrentSource()->SteadyNanos();
}
double SteadySeconds()
{
    return static_cast<double>(SteadyNanos()) / 1e9;
}

std::int64_t LocalOffsetAt(std::int64_t utcTicks)
{
    if (std::optional<std::int64_t> fixed = CurrentSource()->FixedLocalOffset())
        return *fixed;
    return ZoneOffsetAt(utcTicks);
}

std::int64_t UtcToLocal(std::int64_t utcTicks)
{
    return utcTicks + LocalOffsetAt(utcTicks);
}

std::int64_t LocalToUtc(std::int64_t localTicks)
{
    // The offset a day earlier is the one "just before" any change near this
    // time; if the result does not map back, the offset at the guess holds.
    const std::int64_t before = LocalOffsetAt(localTicks - kTicksPerDay);
    const std::int64_t guess = localTicks - before;
    if (guess + LocalOffsetAt(guess) == localTicks)
        return guess;
    const std::int64_t after = LocalOffsetAt(guess);
    const std::int64_t second = localTicks - after;
    if (second + LocalOffsetAt(second) == localTicks)
        return second;
    return guess; // inside a gap: keep the earlier offset
}

DateTime ToLocal(const DateTime& date)
{
    if (date.kind == DateKind::Local)
        return date;
    return DateTime{UtcToLocal(date.ticks), DateKind::Local};
}

DateTime ToUniversal(const DateTime& date)
{
    if (date.kind == DateKind::Utc)
        return date;
    return DateTime{LocalToUtc(date.ticks), DateKind::Utc};
}

std::optional<std::int64_t> ManualClock::FixedLocalOffset()
{
    if (!m_HasOffset.load())
        return std::nullopt;
    return m_Offset.load();
}

void ManualClock::Advance(TimeSpan span)
{
    m_Utc += span.ticks;
    m_Steady += span.ticks * 100;
}

void ManualClock::SetLocalOffset(std::optional<std::int64_t> ticksEastOfUtc)
{
    m_Offset = ticksEastOfUtc.value_or(0);
    m_HasOffset = ticksEastOfUtc.has_value();
}

ScopedManualClock::ScopedManualClock(std::int64_t utcTicks)
    : m_Clock(std::make_shared<ManualClock>(utcTicks)), m_Previous(CurrentSource())
{
    SetSource(m_Clock);
}

ScopedManualClock::~ScopedManualClock()
{
    SetSource(m_Previous);
}

} // namespace Platform::Clock
