/*
 * Produces a repeatable stream of 64-bit words from four words of state and shapes it into bounded
 * integers and fractions. Each draw goes through NextU64, which advances the state, and the
 * integer draws pass through Below, which may consume several words for one result.
 */
#include "sudoku/libsud/Random.h"

#include <stdexcept>

namespace libsud
{

namespace
{

std::uint64_t SplitMix(std::uint64_t& x)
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

} // namespace

void Random::Seed(std::uint64_t seed)
{
    // SplitMix advances the local seed on each call, so the four words differ and can't all be
    // zero, a state the generator would never leave.
    for (auto& s : m_State)
        s = SplitMix(seed);
}

std::uint64_t Random::NextU64()
{
    const std::uint64_t result = Rotl(m_State[1] * 5, 7) * 9;
    // Saved before the XOR steps below overwrite m_State[1]; their order matters, as each reads
    // words changed by earlier ones.
    const std::uint64_t t = m_State[1] << 17;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 45);
    return result;
}

std::uint64_t Random::Below(std::uint64_t bound)
{
    // Rejection sampling on the top bits keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t v;
    do
    {
        v = NextU64();
    } while (v >= limit);
    return v % bound;
}

int Random::Next()
{
    return static_cast<int>(Below(0x7FFFFFFFull));
}

int Random::Next(int maxExclusive)
{
    if (maxExclusive < 0)
        throw std::out_of_range("Random::Next: negative bound");
    // Answered without a draw, which also keeps a zero bound from reaching the modulo in Below.
    if (maxExclusive == 0)
        return 0;
    return static_cast<int>(Below(static_cast<std::uint64_t>(maxExclusive)));
}

int Random::Next(int minInclusive, int maxExclusive)
{
    if (maxExclusive < minInclusive)
        throw std::out_of_range("Random::Next: max below min");
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    if (span == 0)
        return minInclusive;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(Below(span)));
}

double Random::NextDouble()
{
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 -
    // 2^-53.
    return static_cast<double>(NextU64() >> 11) * 0x1.0p-53;
}

} // namespace libsud
