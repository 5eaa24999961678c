#include "platform/services/Random.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

namespace Platform
{
namespace
{
std::uint64_t SplitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

std::uint64_t ClockSeed()
{
    static std::atomic<std::uint64_t> counter{0};
    const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return wall ^ Rotl(steady, 32) ^ (counter.fetch_add(1) * 0xD1B54A32D192ED03ull);
}
} // namespace

Random::Random()
{
    SeedFromClock();
}

Random::Random(std::int64_t seed)
{
    Seed(seed);
}

void Random::Seed(std::int64_t seed)
{
    std::uint64_t x = static_cast<std::uint64_t>(seed);
    for (auto& w : m_State.words)
        w = SplitMix64(x);
}

void Random::SeedFromClock()
{
    Seed(static_cast<std::int64_t>(ClockSeed()));
}

void Random::SetState(const State& state)
{
    m_State = state;
    // The all-zero state is the generator's one fixed point; never keep it.
    if (m_State.words == std::array<std::uint64_t, 4>{})
        Seed(0);
}

std::uint64_t Random::NextUInt64()
{
    auto& s = m_State.words;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

std::uint32_t Random::NextUInt32()
{
    return static_cast<std::uint32_t>(NextUInt64() >> 32);
}

std::int64_t Random::NextInt64(std::int64_t minInclusive, std::int64_t maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const std::uint64_t range =
        static_cast<std::uint64_t>(maxExclusive) - static_cast<std::uint64_t>(minInclusive);
    // Rejection from the top: the largest multiple of range below 2^64.
    const std::uint64_t limit = range * (UINT64_MAX / range);
    std::uint64_t x;
    do
        x = NextUInt64();
    while (x >= limit);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(minInclusive) + x % range);
}

int Random::Next(int minInclusive, int maxExclusive)
{
    return static_cast<int>(NextInt64(minInclusive, maxExclusive));
}

double Random::NextDouble()
{
    return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53;
}

float Random::Value()
{
    return static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max)
{
    const float u = Value();
    float r = min + (max - min) * u;
    // Rounding may step just past an end; keep the result inside.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return r < lo ? lo : r > hi ? hi : r;
}

namespace Uniform
{
namespace
{
struct Shared
{
    std::mutex mutex;
    Random random;
    Shared()
    {
        if (const char* env = std::getenv("LANDORA_RANDOM_SEED"); env && *env)
        {
            char* end = nullptr;
            long long seed = std::strtoll(env, &end, 10);
            if (end && *end == '\0')
                random.Seed(seed);
        }
    }
};

Shared& Source()
{
    static Shared shared;
    return shared;
}
} // namespace

int Range(int minInclusive, int maxExclusive)
{
    std::lock_guard<std::mutex> lock(Source().mutex);
    return Source().random.Next(minInclusive, maxExclusive);
}

float Range(float min, float max)
{
    std::lock_guard<std::mutex> lock(Source().mutex);
    return Source().random.Range(min, max);
}

float Value()
{
    std::lock_guard<std::mutex> lock(Source().mutex);
    return Source().random.Value();
}

double NextDouble()
{
    std::lock_guard<std::mutex> lock(Source().mutex);
    return Source().random.NextDouble();
}

void Seed(std::int64_t seed)
{
    std::lock_guard<std::mutex> lock(Source().mutex);
    Source().random.Seed(seed);
}

Random::State GetState()
{
    std::lock_guard<std::mutex> lock(Source().mutex);
    return Source().random.GetState();
}

void SetState(const Random::State& state)
{
    std::lock_guard<std::mutex> lock(Source().mutex);
    Source().random.SetState(state);
}
} // namespace Uniform

} // namespace Platform
