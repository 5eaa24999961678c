#pragma once
// The logical solver: fifteen human strategies tried cheapest first, the
// records of their findings, the edit primitives through which every
// strategy records and applies its eliminations, the solve loops and the
// rating. Digits are digit indices 0 to 8 on this side; digit sets and
// position sets are 9-bit masks.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sudoku/libsud/Puzzle.h"

namespace libsud
{

class PuzzleSolver
{
  public:
    class Result;
    using ResultPtr = std::shared_ptr<Result>;
    using ResultList = std::vector<ResultPtr>;

    // Number of registered strategies (ids 0 to 14).
    static constexpr int kNumStrategies = 15;

    static constexpr std::array<std::uint16_t, 3> kBlockRowPatterns{0x007, 0x038, 0x1C0};
    static constexpr std::array<std::uint16_t, 3> kBlockColumnPatterns{0x049, 0x092, 0x124};

    struct Options
    {
        int verbose = 0;
        // Absent: every strategy may run.
        std::optional<Puzzle::StrategyMask> strategyMask;
        bool modify = true;
        bool allResultsForStrategy = false;
        bool allResults = false;
        // Findings equal to one of these are skipped. Copies of the options
        // share the list.
        std::shared_ptr<ResultList> ignoreResults;
    };

    struct Strategy
    {
        using Func = std::function<int(Puzzle&, ResultList*, const Options&)>;

        int id() const { return m_Id; }
        int rating() const { return m_Rating; }
        const Func& execute() const { return m_Method; }
        const std::string& code() const { return m_Code; }
        // The first alias (the long name) when there is one, else the code.
        const std::string& fullName() const { return m_Aliases.empty() ? m_Code : m_Aliases.front(); }

        int m_Id = 0;
        std::string m_Code;
        std::vector<std::string> m_Aliases;
        int m_Rating = 0;
        Func m_Method;
    };

    // Up to nine cell indices held inline (the largest finding, a swordfish,
    // lists nine), so building a finding never allocates.
    class CellList
    {
      public:
        static constexpr std::size_t kCapacity = 9;
        CellList() = default;
        CellList(std::initializer_list<int> cells);
        CellList(const int* cells, std::size_t count);
        explicit CellList(const std::vector<int>& cells) : CellList(cells.data(), cells.size()) {}

        std::size_t size() const { return m_Size; }
        bool empty() const { return m_Size == 0; }
        std::uint16_t operator[](std::size_t i) const { return m_Cells[i]; }
        const std::uint16_t* begin() const { return m_Cells.data(); }
        const std::uint16_t* end() const { return m_Cells.data() + m_Size; }
        bool operator==(const CellList& o) const;

      private:
        std::array<std::uint16_t, kCapacity> m_Cells{};
        std::uint8_t m_Size = 0;
    };

    class Result
    {
      public:
        static constexpr int kActionsDefaultCapacity = 8;

        struct Action
        {
            enum class Type : int
            {
                FILL = 0,
                EXCLUDE = 1,
                APPLY = 2
            };

            // The mask entry after the action, touching no puzzle: without the
            // set for EXCLUDE, ANDed with it for the other types.
            std::uint16_t Do(std::uint16_t maskEntry) const;
            // Performs the action on the puzzle (modify on, no result).
            void Do(Puzzle& puzzle) const;
            // "cell[c,r]: TYPE: number..."
            std::string ToString() const;
            static const char* TypeName(Type t);

            bool operator==(const Action& o) const
            {
                return type == o.type && index == o.index && value == o.value;
            }

            Type type = Type::FILL;
            std::uint16_t index = 0;
            // FILL: the digit index placed; EXCLUDE: the digit set removed;
            // APPLY: the digit set the cell is narrowed to.
            std::uint16_t value = 0;
        };

        enum class Kind : int
        {
            FILL,
            BASIC,
            POINTING,
            WING,
            CHAIN
        };

        virtual ~Result() = default;

        // True only for a record of the same kind whose compared fields match;
        // the actions take no part.
        virtual bool Equals(const Result& other) const = 0;
        virtual int GetHashCode() const = 0;
        // The strategy's full name; records add their details.
        virtual std::string ToString() const;
        virtual std::vector<int> cells() const = 0;
        virtual std::vector<int> numbers() const = 0;
        virtual ResultPtr Clone() const = 0;

        Kind kind() const { return m_Kind; }
        bool operator==(const Result& o) const { return Equals(o); }

        std::uint16_t strategy;
        std::vector<Action> actions;

      protected:
        Result(std::uint16_t strategyId, Kind kind) : strategy(strategyId), m_Kind(kind) {}
        Result(const Result&) = default;
        Result(Result&&) = default;
        Result& operator=(const Result&) = default;
        Result& operator=(Result&&) = default;

      private:
        Kind m_Kind;
    };
    using Action = Result::Action;

    class FillResult final : public Result
    {
      public:
        FillResult(std::uint16_t strategyId, int cell, int number)
            : Result(strategyId, Kind::FILL), cell(cell), number(number)
        {
        }
        bool Equals(const Result& other) const override;
        int GetHashCode() const override;
        std::vector<int> cells() const override { return {cell}; }
        std::vector<int> numbers() const override { return {number}; }
        ResultPtr Clone() const override { return std::make_shared<FillResult>(*this); }

        int cell;
        int number;
    };

    class BasicResult final : public Result
    {
      public:
        BasicResult(std::uint16_t strategyId, int unitType, int unitIndex, std::uint16_t cellMask,
                    std::uint16_t numMask)
            : Result(strategyId, Kind::BASIC), unitType(static_cast<std::uint16_t>(unitType)),
              unitIndex(static_cast<std::uint16_t>(unitIndex)), cellMask(cellMask), numMask(numMask)
        {
        }
        bool Equals(const Result& other) const override;
        int GetHashCode() const override;
        std::string ToString() const override;
        std::vector<int> cells() const override;
        std::vector<int> numbers() const override;
        ResultPtr Clone() const override { return std::make_shared<BasicResult>(*this); }

        std::uint16_t unitType, unitIndex, cellMask, numMask;
    };

    class PointingResult final : public Result
    {
      public:
        PointingResult(std::uint16_t strategyId, int unitType0, int unitIndex0, int unitType1, int unitIndex1,
                       std::uint16_t cellMask, std::uint16_t numMask)
            : Result(strategyId, Kind::POINTING), unitType0(static_cast<std::uint16_t>(unitType0)),
              unitIndex0(static_cast<std::uint16_t>(unitIndex0)),
              unitType1(static_cast<std::uint16_t>(unitType1)),
              unitIndex1(static_cast<std::uint16_t>(unitIndex1)), cellMask(cellMask), numMask(numMask)
        {
        }
        bool Equals(const Result& other) const override;
        int GetHashCode() const override;
        std::string ToString() const override;
        std::vector<int> cells() const override;
        std::vector<int> numbers() const override;
        ResultPtr Clone() const override { return std::make_shared<PointingResult>(*this); }

        std::uint16_t unitType0, unitIndex0, unitType1, unitIndex1, cellMask, numMask;
    };

    class WingResult final : public Result
    {
      public:
        WingResult(std::uint16_t strategyId, CellList cells, std::uint16_t numMask)
            : Result(strategyId, Kind::WING), cellIndex(cells), numMask(numMask)
        {
        }
        bool Equals(const Result& other) const override;
        int GetHashCode() const override;
        std::string ToString() const override;
        std::vector<int> cells() const override;
        std::vector<int> numbers() const override;
        ResultPtr Clone() const override { return std::make_shared<WingResult>(*this); }

        CellList cellIndex;
        std::uint16_t numMask;
    };

    class ChainResult final : public Result
    {
      public:
        ChainResult(std::uint16_t strategyId, int number, CellList chain)
            : Result(strategyId, Kind::CHAIN), number(static_cast<std::uint16_t>(number)), chain(chain)
        {
        }
        bool Equals(const Result& other) const override;
        int GetHashCode() const override;
        std::string ToString() const override;
        std::vector<int> cells() const override;
        std::vector<int> numbers() const override { return {number}; }
        ResultPtr Clone() const override { return std::make_shared<ChainResult>(*this); }

        std::uint16_t number;
        CellList chain;
    };

    // A set of cells: cell i is bit i % 27 of word i / 27.
    class GridMask
    {
      public:
        GridMask() = default;
        // The cell's 20 peers (its column, row and block without itself).
        explicit GridMask(int cell);
        // Intersection: the cells present in both.
        GridMask Intersect(const GridMask& o) const
        {
            GridMask r;
            for (int w = 0; w < 3; ++w)
                r.m[w] = m[w] & o.m[w];
            return r;
        }
        bool operator[](int cell) const { return ((m[cell / 27] >> (cell % 27)) & 1u) != 0; }

        std::array<std::uint32_t, 3> m{};
    };

    // --- Table and entry points -------------------------------------------

    // Builds the strategy table once.
    static void Init();
    static const Strategy& GetStrategy(int id);
    static const std::vector<Strategy>& Strategies();
    static const std::vector<Strategy>& SortedStrategies();
    static int DefaultRating(int i) { return 1 << i; }

    // Solves and rates; the rating is replaced. Absent mask: every strategy.
    static int Solve(Puzzle& puzzle, Puzzle::Rating& rating, ResultList* results,
                     const std::optional<Puzzle::StrategyMask>& mask = std::nullopt, int verbose = 0);
    // One step; the rating is updated in place (untouched with allResults).
    static int SolveStep(Puzzle& puzzle, Puzzle::Rating& rating, ResultList* results,
                         const Options* options = nullptr);
    // 1 solved, 0 open, -1/-2/-3 a repeated digit in a column/row/block.
    static int CheckPuzzle(const Puzzle& puzzle);
    // Recomputes every candidate mask from the cell values. Always 0.
    static int FillPuzzleMask(Puzzle& puzzle, std::uint16_t unused = 0);
    static Options CheckOptions(const Options* options);
    static bool IgnoreResult(const Options* options, const Result* result);
    static void Print(int level, int verbose, const std::string& format,
                      std::initializer_list<std::string> args);

    // --- Edit primitives ---------------------------------------------------

    static void ResultAddAction(Result* result, const Action& action);
    static int FillCell(Puzzle& puzzle, Result* result, const Options& options, int cell, int digit);
    static int Exclude(Puzzle& puzzle, Result* result, const Options& options, int unitType, int unitIndex,
                       std::uint16_t digits, std::uint16_t skip);
    static int ExcludeInCell(Puzzle& puzzle, Result* result, const Options& options, int cell,
                             std::uint16_t digits);
    static int ApplyInCell(Puzzle& puzzle, Result* result, const Options& options, int cell,
                           std::uint16_t digits);
    static int ExcludeOrApply(Puzzle& puzzle, Result* result, const Options& options, int unitType,
                              int unitIndex, std::uint16_t digits, std::uint16_t narrow);

    // --- Helpers -----------------------------------------------------------

    static int UnitIndices(int cell, int out[3]);
    static int IUnitIndices(int cell, int out[3]);
    static unsigned BitCount(std::uint32_t v);
    static bool IsSingleDigit(std::uint32_t v);
    static int BitNumber(std::uint32_t v);
    static std::vector<int> DigitsOf(std::uint16_t set);
    static std::vector<int> CellsOf(int unitType, int unitIndex, std::uint16_t positions);
    static void FillNumCellMask(const Puzzle& puzzle, int unitType, int unitIndex, std::uint16_t out[9]);

    // --- Text forms --------------------------------------------------------

    static std::string I(int cell);
    static std::string M(std::uint32_t digits);
    static std::string PrettyNumMask(std::uint32_t digits);
    static std::string PrettyCellMask(int unitType, int unitIndex, std::uint32_t positions);
    static std::string PrettyCellList(const CellList& cells);

    // --- Strategies (ids in comments) --------------------------------------

    static int StrategyHiddenSingles(Puzzle& p, ResultList* results, const Options& o);        // 0
    static int StrategyNakedSingles(Puzzle& p, ResultList* results, const Options& o);         // 1
    static int StrategyNakedPairs(Puzzle& p, ResultList* results, const Options& o);           // 2
    static int StrategyNakedTriples(Puzzle& p, ResultList* results, const Options& o);         // 3
    static int StrategyHiddenPairs(Puzzle& p, ResultList* results, const Options& o);          // 4
    static int StrategyHiddenTriples(Puzzle& p, ResultList* results, const Options& o);        // 5
    static int StrategyNakedQuads(Puzzle& p, ResultList* results, const Options& o);           // 6
    static int StrategyHiddenQuads(Puzzle& p, ResultList* results, const Options& o);          // 7
    static int StrategyPointingPairsTriples(Puzzle& p, ResultList* results, const Options& o); // 8
    static int StrategyBlockLineReduction(Puzzle& p, ResultList* results, const Options& o);   // 9
    static int StrategyXWing(Puzzle& p, ResultList* results, const Options& o);                // 10
    static int StrategySimpleColouring(Puzzle& p, ResultList* results, const Options& o);      // 11
    static int StrategyYWing(Puzzle& p, ResultList* results, const Options& o);                // 12
    static int StrategySwordfish(Puzzle& p, ResultList* results, const Options& o);            // 13
    static int StrategyXYZWing(Puzzle& p, ResultList* results, const Options& o);              // 14

  private:
    static void SortStrategies();
};

} // namespace libsud
