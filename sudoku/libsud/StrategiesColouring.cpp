// Strategies that reason across several units at once: simple colouring of
// one digit's conjugate pairs, the Y-wing and the XYZ-wing.

#include "sudoku/libsud/Internal.h"

namespace libsud
{

using namespace detail;

namespace
{

using ChainResult = PuzzleSolver::ChainResult;
using WingResult = PuzzleSolver::WingResult;
using CellList = PuzzleSolver::CellList;

// The positions of each unit's cells with two candidates, to visit only
// those. A wing scan that goes on after changing candidates (every finding
// asked for) visits every position instead, reading the cells as they are.
struct TwoCandidateCells
{
    std::uint16_t pos[3][9]{};
    bool live = false;

    TwoCandidateCells(const Puzzle& p, const PuzzleSolver::Options& o)
        : live(o.allResultsForStrategy && o.modify)
    {
        if (live)
            return;
        for (int t = 0; t < 3; ++t)
            for (int u = 0; u < 9; ++u)
            {
                const std::uint8_t* cells = &kTables.indices[t][9 * u];
                std::uint32_t s = 0;
                for (int k = 0; k < 9; ++k)
                    s |= static_cast<std::uint32_t>(kPopcount16.v[p.mask[cells[k]]] == 2) << k;
                pos[t][u] = static_cast<std::uint16_t>(s);
            }
    }

    // The positions of unit u of type t to visit.
    std::uint32_t In(int t, int u) const { return live ? Puzzle::kMask : pos[t][u]; }
};

// A set of cells as three 27-bit words (cell c is bit c % 27 of word c / 27).
struct Cells
{
    std::uint32_t w[3]{};

    static Cells Unit(int t, int u)
    {
        const auto& m = kTables.unitCells[t][u];
        return Cells{{m[0], m[1], m[2]}};
    }
    static Cells Peers(int x)
    {
        const auto& m = kTables.peers[x];
        return Cells{{m[0], m[1], m[2]}};
    }
    bool Test(int c) const { return ((w[c / 27] >> (c % 27)) & 1u) != 0; }
    void Set(int c) { w[c / 27] |= 1u << (c % 27); }
    void Reset(int c) { w[c / 27] &= ~(1u << (c % 27)); }
    bool Any() const { return (w[0] | w[1] | w[2]) != 0; }
    int Count() const { return Popcount27(w[0]) + Popcount27(w[1]) + Popcount27(w[2]); }
    int First() const
    {
        for (int i = 0; i < 3; ++i)
            if (w[i])
                return 27 * i + LowestBit(w[i]);
        return -1;
    }
    Cells operator&(const Cells& o) const { return Cells{{w[0] & o.w[0], w[1] & o.w[1], w[2] & o.w[2]}}; }
    Cells operator|(const Cells& o) const { return Cells{{w[0] | o.w[0], w[1] | o.w[1], w[2] | o.w[2]}}; }
    Cells operator~() const
    {
        constexpr std::uint32_t all = (1u << 27) - 1u;
        return Cells{{~w[0] & all, ~w[1] & all, ~w[2] & all}};
    }
    Cells& operator|=(const Cells& o) { return *this = *this | o; }
    Cells& operator&=(const Cells& o) { return *this = *this & o; }
    template <class F> void ForEach(F f) const
    {
        for (int i = 0; i < 3; ++i)
            for (std::uint32_t b = w[i]; b; b &= b - 1u)
                f(27 * i + LowestBit(b));
    }
};

// The colouring state of one digit. Each field is one bit of the per-cell
// state byte, kept as a cell set: visited by some chain of this digit (kept
// from chain to chain), in the current chain, chain colour 1, seen from the
// chain, colour of the first chain cell that saw it, seen by both colours.
struct Colouring
{
    Colouring(Puzzle& puzzle, const PuzzleSolver::Options& options) : p(puzzle), o(options) {}

    Puzzle& p;
    const PuzzleSolver::Options& o;
    int n = 0;
    std::uint16_t bit = 0;
    Cells digitCells; // cells whose candidates hold the digit
    // Per unit, its two candidate cells when the digit has exactly two there
    // (a conjugate pair), else -1.
    std::int8_t pairCell[3][9][2]{};
    Cells visited, inChain, colour1, seen, seenColour1, seenBoth;
    // 0 while no contradiction is known, else the invalid colour times 4, plus 1.
    std::uint8_t invalid = 0;

    void ClearState() { visited = inChain = colour1 = seen = seenColour1 = seenBoth = Cells{}; }
    void CleanState() { inChain = colour1 = seen = seenColour1 = seenBoth = Cells{}; }

    // Colours the chain from x with colour c, depth first. A unit is a link
    // only when the digit has exactly one candidate cell besides x there (a
    // conjugate pair); a unit holding the digit in two or more other cells
    // is no link, even when one of them is the cell x was reached from.
    void Visit(int x, int c)
    {
        if (inChain.Test(x))
            return;
        visited.Set(x);
        inChain.Set(x);
        if (c)
            colour1.Set(x);
        if (invalid == 0)
        {
            const Cells same = inChain & (c ? colour1 : ~colour1) & Cells::Peers(x);
            if (same.Any())
            {
                if (Tracing(o))
                {
                    for (int t = 0; t < 3; ++t)
                        for (int k = 0; k < 9; ++k)
                        {
                            const int y = Cell(t, kTables.unitOf[x][t], k);
                            if (y != x && same.Test(y))
                                PuzzleSolver::Print(
                                    1, o.verbose,
                                    "[SimpleColouring] Invalid colour:{0}: multiple endpoint with "
                                    "same colour cell[{1}] and cell[{2}",
                                    {std::to_string(c), PuzzleSolver::I(x), PuzzleSolver::I(y)});
                        }
                }
                invalid = static_cast<std::uint8_t>(c * 4 + 1);
            }
        }
        // x holds the digit, so a unit has exactly one other candidate cell
        // when it holds the digit exactly twice.
        bool link[3] = {false, false, false};
        for (int t = 0; t < 3; ++t)
        {
            const auto& pc = pairCell[t][kTables.unitOf[x][t]];
            if (pc[0] < 0)
                continue;
            link[t] = true;
            Visit(pc[0] == x ? pc[1] : pc[0], 1 - c);
        }
        if (invalid != 0)
            return;
        // Sightings from the units that are no link.
        Cells area;
        for (int t = 0; t < 3; ++t)
            if (!link[t])
                area |= Cells::Unit(t, kTables.unitOf[x][t]);
        area = area & digitCells & ~inChain;
        const Cells otherColour = area & seen & (c ? ~seenColour1 : seenColour1);
        seenBoth |= otherColour;
        const Cells first = area & ~otherColour;
        seen |= first;
        if (c)
            seenColour1 |= first;
        else
            seenColour1 &= ~first;
    }

    int CheckState(PuzzleSolver::Result* rec)
    {
        int removed = 0;
        if (invalid != 0)
        {
            // Colour wrap: every chain cell of the invalid colour loses the digit.
            const bool invalid1 = ((invalid - 1) / 4) != 0;
            (inChain & (invalid1 ? colour1 : ~colour1))
                .ForEach([&](int x) { removed += detail::ExcludeInCell(p, rec, o.modify, x, bit); });
            return removed;
        }
        // Colour trap: cells seen by both colours lose the digit.
        (seen & seenBoth)
            .ForEach(
                [&](int x)
                {
                    removed += detail::ExcludeInCell(p, rec, o.modify, x, bit);
                    if (Tracing(o))
                        PuzzleSolver::Print(
                            1, o.verbose,
                            "[SimpleColouring] cell[{0}] visible from multiple endpoints with different "
                            "colours for number {1}",
                            {PuzzleSolver::I(x), std::to_string(n + 1)});
                });
        return removed;
    }
};

// Removes the digits from every cell of the area, in cell order.
int ExcludeInArea(Puzzle& p, PuzzleSolver::Result* rec, bool modify, const PuzzleSolver::GridMask& area,
                  std::uint16_t digits)
{
    int changed = 0;
    for (int w = 0; w < 3; ++w)
    {
        std::uint32_t bits = area.m[static_cast<std::size_t>(w)];
        while (bits)
        {
            const int x = 27 * w + LowestBit(bits);
            bits &= bits - 1u;
            changed += detail::ExcludeInCell(p, rec, modify, x, digits);
        }
    }
    return changed;
}

} // namespace

int PuzzleSolver::StrategySimpleColouring(Puzzle& p, ResultList* results, const Options& o)
{
    const std::uint16_t clean = CleanDigits(ScanMemo::kColouring);
    if (clean == Puzzle::kMask)
        return 0;
    Colouring col(p, o);
    // Nothing changes while the digits are scanned (a counted finding
    // returns at once), so every unit's position sets are taken once.
    std::uint16_t pos[3][9][9];
    for (int t = 0; t < 3; ++t)
        for (int u = 0; u < 9; ++u)
            UnitPositions(p, t, u, pos[t][u]);
    for (int n = 0; n < 9; ++n)
    {
        if ((clean >> n) & 1u)
            continue;
        col.n = n;
        col.bit = static_cast<std::uint16_t>(1u << n);
        col.ClearState();
        col.digitCells = Cells{};
        for (int r = 0; r < 9; ++r)
            col.digitCells.w[r / 3] |= static_cast<std::uint32_t>(pos[ROW][r][n]) << (9 * (r % 3));
        for (int t = 0; t < 3; ++t)
        {
            for (int u = 0; u < 9; ++u)
            {
                const std::uint16_t P = pos[t][u][n];
                auto& pc = col.pairCell[t][u];
                pc[0] = pc[1] = -1;
                if (Popcount16(P) != 2)
                    continue;
                pc[0] = static_cast<std::int8_t>(Cell(t, u, LowestBit(P)));
                pc[1] = static_cast<std::int8_t>(Cell(t, u, LowestBit(P & (P - 1u))));
            }
        }
        for (int t = 0; t < 3; ++t)
        {
            for (int u = 0; u < 9; ++u)
            {
                const auto& pc = col.pairCell[t][u];
                if (pc[0] < 0)
                    continue;
                for (int x : pc)
                {
                    if (col.visited.Test(x))
                        continue;
                    ChainResult res(11, n, CellList{x});
                    col.invalid = 0;
                    col.CleanState();
                    col.Visit(x, 0);
                    if (Ignored(o, res))
                        continue;
                    if (col.CheckState(results ? &res : nullptr) > 0)
                    {
                        Append(results, std::move(res));
                        return 1;
                    }
                }
            }
        }
        MarkDigitClean(ScanMemo::kColouring, n);
    }
    return 0;
}

int PuzzleSolver::StrategyYWing(Puzzle& p, ResultList* results, const Options& o)
{
    int count = 0;
    const TwoCandidateCells two(p, o);
    for (int i = 0; i < 81; ++i)
    {
        if (!((two.In(ROW, i / 9) >> (i % 9)) & 1u) || Popcount16(p.mask[i]) != 2)
            continue;
        for (int t1 = COLUMN; t1 <= ROW; ++t1)
        {
            const int u1 = kTables.unitOf[i][t1];
            for (std::uint32_t s1 = two.In(t1, u1); s1; s1 &= s1 - 1u)
            {
                const int w1 = Cell(t1, u1, std::countr_zero(s1));
                if (w1 == i || Popcount16(p.mask[w1]) != 2 ||
                    Popcount16(static_cast<std::uint16_t>(p.mask[i] | p.mask[w1])) != 3)
                    continue;
                for (int t2 = t1 + 1; t2 <= BLOCK; ++t2)
                {
                    const int u2 = kTables.unitOf[i][t2];
                    for (std::uint32_t s2 = two.In(t2, u2); s2; s2 &= s2 - 1u)
                    {
                        const int w2 = Cell(t2, u2, std::countr_zero(s2));
                        const std::uint16_t pair = static_cast<std::uint16_t>(p.mask[i] ^ p.mask[w1]);
                        if (p.mask[w2] != pair)
                            continue;
                        const GridMask area = GridMask(w1).Intersect(GridMask(w2));
                        WingResult res(12, CellList{i, w1, w2},
                                       static_cast<std::uint16_t>(p.mask[i] | p.mask[w1] | p.mask[w2]));
                        if (Ignored(o, res))
                            continue;
                        const std::uint16_t z = static_cast<std::uint16_t>(pair & p.mask[w1]);
                        if (ExcludeInArea(p, results ? &res : nullptr, o.modify, area, z) == 0)
                            continue;
                        Append(results, std::move(res));
                        if (Tracing(o))
                            Print(1, o.verbose, "[YWing] found cell[{0}], cell[{1}], cell[{2}]",
                                  {I(i), I(w1), I(w2)});
                        ++count;
                        if (!o.allResultsForStrategy)
                            return count;
                    }
                }
            }
        }
    }
    return count;
}

int PuzzleSolver::StrategyXYZWing(Puzzle& p, ResultList* results, const Options& o)
{
    int count = 0;
    const TwoCandidateCells two(p, o);
    for (int pv = 0; pv < 81; ++pv)
    {
        if (Popcount16(p.mask[pv]) != 3)
            continue;
        for (int t1 = COLUMN; t1 <= ROW; ++t1)
        {
            const int u1 = kTables.unitOf[pv][t1];
            for (std::uint32_t s1 = two.In(t1, u1); s1; s1 &= s1 - 1u)
            {
                const int w1 = Cell(t1, u1, std::countr_zero(s1));
                if (w1 == pv || Popcount16(p.mask[w1]) != 2 || (p.mask[w1] & ~p.mask[pv]) != 0)
                    continue;
                for (int t2 = t1 + 1; t2 <= BLOCK; ++t2)
                {
                    const int u2 = kTables.unitOf[pv][t2];
                    for (std::uint32_t s2 = two.In(t2, u2); s2; s2 &= s2 - 1u)
                    {
                        const int w2 = Cell(t2, u2, std::countr_zero(s2));
                        const std::uint16_t y = static_cast<std::uint16_t>(p.mask[pv] ^ p.mask[w1]);
                        if (w2 == pv || Popcount16(p.mask[w2]) != 2 || !(p.mask[w2] & y) ||
                            !(p.mask[w2] & p.mask[w1]))
                            continue;
                        const GridMask area = GridMask(pv).Intersect(GridMask(w1)).Intersect(GridMask(w2));
                        WingResult res(14, CellList{pv, w1, w2},
                                       static_cast<std::uint16_t>(p.mask[pv] | p.mask[w1] | p.mask[w2]));
                        if (Ignored(o, res))
                            continue;
                        const std::uint16_t common = static_cast<std::uint16_t>(p.mask[w1] & p.mask[w2]);
                        if (ExcludeInArea(p, results ? &res : nullptr, o.modify, area, common) == 0)
                            continue;
                        Append(results, std::move(res));
                        if (Tracing(o))
                            Print(1, o.verbose, "[XYZWing] {0} vs {1}: found cell[{2}], cell[{3}], cell[{4}]",
                                  {Puzzle::UnitTypeName(t1), Puzzle::UnitTypeName(t2), I(pv), I(w1), I(w2)});
                        ++count;
                        if (!o.allResultsForStrategy)
                            return count;
                    }
                }
            }
        }
    }
    return count;
}

} // namespace libsud
