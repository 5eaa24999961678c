#pragma once
// The library's pseudo-random generator: xoshiro256** seeded through
// splitmix64, with draws that give the same sequence on every platform.

#include <cstdint>

namespace libsud
{

class Random
{
  public:
    explicit Random(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Uniform in [0, 2^31 - 1).
    int Next();
    // Uniform in [0, maxExclusive); 0 when maxExclusive is 0; negative is an
    // out-of-range error.
    int Next(int maxExclusive);
    // Uniform in [minInclusive, maxExclusive); minInclusive when both are
    // equal; maxExclusive < minInclusive is an out-of-range error.
    int Next(int minInclusive, int maxExclusive);
    // Uniform in [0, 1).
    double NextDouble();

    std::uint64_t NextU64();

  private:
    // Uniform in [0, bound) for bound >= 1, without modulo bias.
    std::uint64_t Below(std::uint64_t bound);

    std::uint64_t m_State[4]{};
};

} // namespace libsud
