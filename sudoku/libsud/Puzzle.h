#pragma once
// The solver's own puzzle record: 81 cell values and 81 candidate sets, the
// unit index table every strategy walks, the library's shared random source,
// the strategy-id set and the outcome of a rated solve.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sudoku/libsud/Random.h"

namespace libsud
{

class Puzzle
{
  public:
    static constexpr int kOrd = 3;                // a block is kOrd x kOrd
    static constexpr int kDim = 9;                // cells in a unit, digits in use
    static constexpr int kTot = 81;               // cells in the grid
    static constexpr std::uint16_t kMask = 0x1FF; // every digit

    // Unit types, in the order the solver visits them. CELL shares the value
    // of NUM and marks results that carry no unit.
    enum UnitType : int
    {
        COLUMN = 0,
        ROW = 1,
        BLOCK = 2,
        NUM = 3,
        CELL = 3
    };

    // Name of a unit type as printed in trace lines and result texts.
    static const char* UnitTypeName(int t);

    // A set of strategy ids; id i is bit i % 32 of word i / 32.
    class StrategyMask
    {
      public:
        enum class Type : int
        {
            NONE = 0,
            ALL = 1
        };

        class Ref
        {
          public:
            Ref(StrategyMask& s, int id) : m_Set(s), m_Id(id) {}
            operator bool() const { return m_Set.Contains(m_Id); }
            Ref& operator=(bool on)
            {
                m_Set.SetId(m_Id, on);
                return *this;
            }

          private:
            StrategyMask& m_Set;
            int m_Id;
        };

        StrategyMask() = default;
        explicit StrategyMask(Type type)
        {
            if (type == Type::ALL)
                m[0] = 0xFFFFFFFFu;
        }

        // Read or write the membership of one id (0 to 31; others are out of range).
        bool operator[](int id) const { return Contains(id); }
        Ref operator[](int id) { return Ref(*this, id); }
        bool Contains(int id) const;
        void SetId(int id, bool on);

        void Set(std::uint32_t word) { m[0] = word; }
        std::uint32_t Get() const { return m[0]; }
        StrategyMask Copy() const { return *this; }
        // Upper-case hexadecimal without leading zeros ("7FF", "0").
        std::string ToString() const;

        bool operator==(const StrategyMask& o) const { return m == o.m; }

        std::array<std::uint32_t, 1> m{};
    };

    // The outcome of a rated solve.
    class Rating
    {
      public:
        static constexpr int kNumCounts = 15;
        Rating() : strategyCounts(kNumCounts, 0) {}

        // "rating: <score> strategies:<hex set>"
        std::string ToString() const;

        std::uint32_t score = 0;
        StrategyMask strategies;
        std::vector<std::uint8_t> strategyCounts;
    };

    Puzzle() = default;

    // Prepares the library: the strategy table, the variator's start-up (when
    // one is registered), the shared random source. Calling it again changes
    // nothing and keeps the random sequence.
    static void Init();

    // Hook through which the puzzle variator plugs its own start-up into Init.
    static void SetVariatorInit(std::function<void()> init);

    // A new puzzle whose data is a copy of the first 81 bytes; masks all 0.
    // Fewer than 81 bytes is an out-of-range error.
    static Puzzle LoadFromBytes(const std::uint8_t* bytes, std::size_t size);
    static Puzzle LoadFromBytes(const std::vector<std::uint8_t>& bytes)
    {
        return LoadFromBytes(bytes.data(), bytes.size());
    }

    // "[puzzle data=...]" with one token per cell: bytes of 128 and more as
    // their signed value, 1 to 127 as "+n", 0 as "-0".
    std::string ToString() const;

    // The shared random source (created by Init; also created on first use).
    static Random& SharedRandom();
    // Test hook: reseed the shared random source for a reproducible sequence.
    static void SeedRandom(std::uint64_t seed);

    // kIndices[t][9u + k]: the cell at position k of unit u of type t.
    static const std::uint8_t (&kIndices)[3][81];

    std::array<std::uint8_t, 81> data{};
    std::array<std::uint16_t, 81> mask{};
};

} // namespace libsud
