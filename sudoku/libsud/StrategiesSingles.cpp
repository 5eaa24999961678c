// Strategies that look at one unit at a time: hidden and naked singles, and
// the naked and hidden pairs, triples and quads. Units are scanned column,
// row, block; units 0 to 8; positions 0 to 8.

#include "sudoku/libsud/Internal.h"

namespace libsud
{

using namespace detail;

namespace
{

using BasicResult = PuzzleSolver::BasicResult;
using FillResult = PuzzleSolver::FillResult;

// Digits that an empty cell of the unit can take in exactly one position.
std::uint32_t UnitHiddenSingles(const Puzzle& p, int t, int u)
{
    std::uint32_t once = 0, twice = 0;
    for (int k = 0; k < 9; ++k)
    {
        const int x = Cell(t, u, k);
        if (p.data[x] != 0)
            continue;
        const std::uint32_t m = p.mask[x] & Puzzle::kMask;
        twice |= once & m;
        once |= m;
    }
    return once & ~twice;
}

// The same while a solve runs: filled cells have no candidates there, so
// the values need not be read.
std::uint32_t UnitHiddenSinglesByMasks(const Puzzle& p, int t, int u)
{
    const std::uint8_t* cells = &kTables.indices[t][9 * u];
    std::uint32_t once = 0, twice = 0;
    for (int k = 0; k < 9; ++k)
    {
        const std::uint32_t m = p.mask[cells[k]];
        twice |= once & m;
        once |= m;
    }
    return once & ~twice & Puzzle::kMask;
}

// One member of the subset family: N cells (naked) or N digits (hidden).
template <int N, bool Hidden> struct SubsetScan
{
    Puzzle& p;
    PuzzleSolver::ResultList* results;
    const PuzzleSolver::Options& o;
    int id;
    const char* traceName;

    int t = 0, u = 0;
    // The unit's elements that may join a subset and the index (position or
    // digit) of each.
    std::uint16_t elem[9]{};
    std::uint8_t elemIndex[9]{};
    int numElems = 0;
    int count = 0;
    bool stop = false;

    static int Size(std::uint16_t s) { return kPopcount16.v[s]; }

    static bool UnionPasses(std::uint16_t uni)
    {
        const int size = Size(uni);
        return N == 2 ? size == 2 : size <= N;
    }

    void Found(std::uint16_t uni, std::uint16_t chosen)
    {
        const std::uint16_t cellMask = Hidden ? uni : chosen;
        const std::uint16_t numMask = Hidden ? chosen : uni;
        // Most subsets found were used before and remove nothing now.
        if (!o.ignoreResults && !Removes(cellMask, numMask))
            return;
        BasicResult res(static_cast<std::uint16_t>(id), t, u, cellMask, numMask);
        if (Ignored(o, res))
            return;
        PuzzleSolver::Result* rec = results ? &res : nullptr;
        const int changed = Hidden ? ExcludeOrApply(p, rec, o.modify, t, u, numMask, cellMask)
                                   : Exclude(p, rec, o.modify, t, u, numMask, cellMask);
        if (changed == 0)
            return;
        Append(results, std::move(res));
        if (Tracing(o))
            PuzzleSolver::Print(1, o.verbose, std::string("[") + traceName + "] found {0} for {1}[{2}]",
                                {PuzzleSolver::M(numMask), Puzzle::UnitTypeName(t), std::to_string(u + 1)});
        ++count;
        if (!o.allResultsForStrategy)
            stop = true;
    }

    // Whether the finding removes a candidate (what Exclude and
    // ExcludeOrApply count): hidden, a chosen cell holds another digit (the
    // chosen digits have no other places); naked, another cell holds a
    // chosen digit.
    bool Removes(std::uint16_t cellMask, std::uint16_t numMask) const
    {
        if (Hidden)
        {
            for (std::uint32_t s = cellMask; s; s &= s - 1u)
                if (p.mask[Cell(t, u, LowestBit(s))] & ~numMask)
                    return true;
            return false;
        }
        const ScanMemo* memo = t_ScanMemo;
        if (!memo)
            return true;
        std::uint32_t places = 0;
        for (std::uint32_t s = numMask; s; s &= s - 1u)
            places |= memo->positions[9 * t + u][LowestBit(s)];
        return (places & ~cellMask) != 0;
    }

    std::uint16_t Bit(int e) const { return static_cast<std::uint16_t>(1u << elemIndex[e]); }

    // Combinations of N elements in increasing index order (N is 2 to 4).
    // A partial union that is already too large cannot pass, so its
    // extensions are not tried: each element's set of later elements whose
    // union with it is small enough is taken first, without branches, and
    // a combination takes only elements in the sets of those already chosen.
    // Every element has at most N bits.
    void Combine()
    {
        std::uint16_t fits[9];
        for (int a = 0; a < numElems; ++a)
        {
            std::uint32_t f = 0;
            for (int e = a + 1; e < numElems; ++e)
            {
                const std::uint16_t uni = static_cast<std::uint16_t>(elem[a] | elem[e]);
                f |= static_cast<std::uint32_t>(N == 2 ? UnionPasses(uni) : Size(uni) <= N) << e;
            }
            fits[a] = static_cast<std::uint16_t>(f);
        }
        for (int a = 0; a < numElems && !stop; ++a)
        {
            const std::uint16_t ua = elem[a];
            for (std::uint32_t sb = fits[a]; sb && !stop; sb &= sb - 1u)
            {
                const int b = std::countr_zero(sb);
                const std::uint16_t ub = static_cast<std::uint16_t>(ua | elem[b]);
                if constexpr (N == 2)
                {
                    Found(ub, static_cast<std::uint16_t>(Bit(a) | Bit(b)));
                    continue;
                }
                const std::uint32_t ab = fits[a] & fits[b];
                for (std::uint32_t sc = ab; sc && !stop; sc &= sc - 1u)
                {
                    const int c = std::countr_zero(sc);
                    const std::uint16_t uc = static_cast<std::uint16_t>(ub | elem[c]);
                    if constexpr (N == 3)
                    {
                        if (UnionPasses(uc))
                            Found(uc, static_cast<std::uint16_t>(Bit(a) | Bit(b) | Bit(c)));
                        continue;
                    }
                    if (Size(uc) > N)
                        continue;
                    for (std::uint32_t sd = ab & fits[c]; sd && !stop; sd &= sd - 1u)
                    {
                        const int d = std::countr_zero(sd);
                        const std::uint16_t ud = static_cast<std::uint16_t>(uc | elem[d]);
                        if (UnionPasses(ud))
                            Found(ud, static_cast<std::uint16_t>(Bit(a) | Bit(b) | Bit(c) | Bit(d)));
                    }
                }
            }
        }
    }

    // The unit's elements, without branches on the cells' contents; returns
    // how many cells are open (naked) or digits present (hidden).
    int Gather()
    {
        numElems = 0;
        int present = 0;
        if constexpr (Hidden)
        {
            std::uint16_t pos[9];
            UnitPositions(p, t, u, pos);
            for (int d = 0; d < 9; ++d)
            {
                // A digit with more than N places makes every union it
                // joins too large: it is never chosen.
                const std::uint16_t s = pos[d];
                present += s != 0;
                elem[numElems] = s;
                elemIndex[numElems] = static_cast<std::uint8_t>(d);
                numElems += static_cast<unsigned>(Size(s) - 1) < static_cast<unsigned>(N);
            }
        }
        else
        {
            const std::uint8_t* cells = &kTables.indices[t][9 * u];
            for (int k = 0; k < 9; ++k)
            {
                const std::uint16_t m = p.mask[cells[k]];
                const int size = Size(m);
                present += m != 0;
                elem[numElems] = m;
                elemIndex[numElems] = static_cast<std::uint8_t>(k);
                numElems += N == 2 ? size == 2 : static_cast<unsigned>(size - 1) < static_cast<unsigned>(N);
            }
        }
        return present;
    }

    int Run()
    {
        for (std::uint32_t todo = kAllUnits & ~CleanUnits(id); todo && !stop; todo &= todo - 1u)
        {
            const int unit = LowestBit(todo);
            t = unit / 9;
            u = unit % 9;
            const int before = count;
            // A finding removes candidates from the unit's other cells
            // (naked) or the subset's cells' other digits (hidden): with no
            // more than N open cells or present digits there are none.
            const int present = Gather();
            if (numElems >= N && present > N)
                Combine();
            if (count == before)
                MarkClean(id, t, u);
        }
        return count;
    }
};

template <int N, bool Hidden>
int RunSubsets(Puzzle& p, PuzzleSolver::ResultList* results, const PuzzleSolver::Options& o, int id,
               const char* name)
{
    SubsetScan<N, Hidden> scan{p, results, o, id, name};
    return scan.Run();
}

} // namespace

int PuzzleSolver::StrategyHiddenSingles(Puzzle& p, ResultList* results, const Options& o)
{
    if (FirstFromMemo(o))
    {
        // The first unit with a digit in one place, its lowest such digit:
        // what the scan below finds first.
        ScanMemo& memo = *t_ScanMemo;
        while (memo.hiddenUnits)
        {
            const int unit = LowestBit(memo.hiddenUnits);
            const std::uint16_t* pos = memo.positions[unit];
            const int d = ScanMemo::FirstOnePlace(pos);
            if (d == 9)
            {
                memo.hiddenUnits &= ~(1u << unit);
                continue;
            }
            const int t = unit / 9, u = unit % 9;
            const int k = LowestBit(pos[d]);
            const int x = Cell(t, u, k);
            BasicResult res(0, t, u, static_cast<std::uint16_t>(1u << k),
                            static_cast<std::uint16_t>(1u << d));
            detail::FillCell(p, results ? &res : nullptr, o.modify, x, d);
            Append(results, std::move(res));
            if (Tracing(o))
                Print(1, o.verbose, "[HiddenSingles] found {0} for cell[{1}]", {std::to_string(d + 1), I(x)});
            return 1;
        }
        return 0;
    }
    int count = 0;
    const bool memo = t_ScanMemo != nullptr;
    for (std::uint32_t todo = kAllUnits & ~CleanUnits(0); todo; todo &= todo - 1u)
    {
        const int unit = LowestBit(todo);
        const int t = unit / 9, u = unit % 9;
        std::uint32_t singles = memo ? UnitHiddenSinglesByMasks(p, t, u) : UnitHiddenSingles(p, t, u);
        if (singles == 0)
            MarkClean(0, t, u);
        while (singles)
        {
            const int d = LowestBit(singles);
            const std::uint32_t bit = 1u << d;
            singles &= ~bit;
            int k = 0;
            while (p.data[Cell(t, u, k)] != 0 || !(p.mask[Cell(t, u, k)] & bit))
                ++k;
            const int x = Cell(t, u, k);
            BasicResult res(0, t, u, static_cast<std::uint16_t>(1u << k), static_cast<std::uint16_t>(bit));
            if (Ignored(o, res))
                continue;
            detail::FillCell(p, results ? &res : nullptr, o.modify, x, d);
            Append(results, std::move(res));
            if (Tracing(o))
                Print(1, o.verbose, "[HiddenSingles] found {0} for cell[{1}]", {std::to_string(d + 1), I(x)});
            ++count;
            if (!o.allResultsForStrategy)
                return count;
            // The placing changed the unit: look again, at the later digits only.
            singles = UnitHiddenSingles(p, t, u) & ~((bit << 1) - 1u);
        }
    }
    return count;
}

int PuzzleSolver::StrategyNakedSingles(Puzzle& p, ResultList* results, const Options& o)
{
    if (FirstFromMemo(o))
    {
        // The first cell with one candidate in the scan's order (columns).
        ScanMemo& memo = *t_ScanMemo;
        for (int w = 0; w < 2; ++w)
        {
            while (memo.nakedCells[w])
            {
                const int c = 64 * w + std::countr_zero(memo.nakedCells[w]);
                const int x = 9 * (c % 9) + c / 9;
                const std::uint32_t m = p.mask[x];
                if (m == 0 || (m & (m - 1)) != 0)
                {
                    memo.nakedCells[w] &= memo.nakedCells[w] - 1u;
                    continue;
                }
                const int d = LowestBit(m);
                FillResult res(1, x, d);
                detail::FillCell(p, results ? &res : nullptr, o.modify, x, d);
                if (Tracing(o))
                    Print(1, o.verbose, "[NakedSingles] found {0} for cell[{1}]",
                          {std::to_string(d + 1), I(x)});
                Append(results, std::move(res));
                return 1;
            }
        }
        return 0;
    }
    int count = 0;
    for (int t = 0; t < 3; ++t)
    {
        for (int u = 0; u < 9; ++u)
        {
            for (int k = 0; k < 9; ++k)
            {
                const int x = Cell(t, u, k);
                const std::uint32_t m = p.mask[x];
                if (m == 0 || (m & (m - 1)) != 0)
                    continue;
                const int d = LowestBit(m);
                FillResult res(1, x, d);
                if (Ignored(o, res))
                    continue;
                detail::FillCell(p, results ? &res : nullptr, o.modify, x, d);
                if (Tracing(o))
                    Print(1, o.verbose, "[NakedSingles] found {0} for cell[{1}]",
                          {std::to_string(d + 1), I(x)});
                Append(results, std::move(res));
                ++count;
                if (!o.allResultsForStrategy)
                    return count;
            }
        }
    }
    return count;
}

int PuzzleSolver::StrategyNakedPairs(Puzzle& p, ResultList* results, const Options& o)
{
    return RunSubsets<2, false>(p, results, o, 2, "NakedPairs");
}

int PuzzleSolver::StrategyNakedTriples(Puzzle& p, ResultList* results, const Options& o)
{
    return RunSubsets<3, false>(p, results, o, 3, "NakedTriples");
}

int PuzzleSolver::StrategyHiddenPairs(Puzzle& p, ResultList* results, const Options& o)
{
    return RunSubsets<2, true>(p, results, o, 4, "HiddenPairs");
}

int PuzzleSolver::StrategyHiddenTriples(Puzzle& p, ResultList* results, const Options& o)
{
    return RunSubsets<3, true>(p, results, o, 5, "HiddenTriples");
}

int PuzzleSolver::StrategyNakedQuads(Puzzle& p, ResultList* results, const Options& o)
{
    return RunSubsets<4, false>(p, results, o, 6, "NakedQuads");
}

int PuzzleSolver::StrategyHiddenQuads(Puzzle& p, ResultList* results, const Options& o)
{
    return RunSubsets<4, true>(p, results, o, 7, "HiddenQuads");
}

} // namespace libsud
