// Strategies that remove one digit because of how its candidates lie across
// two kinds of unit: pointing pairs and triples, block-line reduction, the
// X-wing and the swordfish.

#include "sudoku/libsud/Internal.h"

namespace libsud
{

using namespace detail;

namespace
{

using PointingResult = PuzzleSolver::PointingResult;
using WingResult = PuzzleSolver::WingResult;
using CellList = PuzzleSolver::CellList;

// Both tables are indexed by 0 to 2 and give three of a unit's nine positions. The code uses the
// row patterns for three neighbouring positions (0x007, 0x038, 0x1C0) and the column patterns for
// three positions spaced by three (0x049, 0x092, 0x124). Along a row or a column, the part that
// crosses one block is three neighbouring positions, so the row patterns serve there too.
constexpr auto kBlockRows = PuzzleSolver::kBlockRowPatterns;
constexpr auto kBlockColumns = PuzzleSolver::kBlockColumnPatterns;

// An empty set passes for every pattern, so callers must rule out a digit without places before
// they ask.
bool Within(std::uint16_t set, std::uint16_t pattern)
{
    return (set & ~pattern) == 0;
}

// Shared tail of pointing and block-line reduction: ignore check, the
// exclusion from the other unit, bookkeeping. Returns true when the caller
// must return (a counted finding with one finding per call).
struct IntersectionScan
{
    Puzzle& p;
    PuzzleSolver::ResultList* results;
    const PuzzleSolver::Options& o;
    int count = 0;
    // Set when a finding changed the masks (modify on), so the caller's
    // position sets must be taken again.
    bool changed = false;

    // Whether removing digit index d from the unit outside the skip set
    // removes anything; while a solve runs the kept positions tell before a
    // result is made, most confined digits having been used before.
    bool Removes(int t, int u, std::uint16_t skip, int d) const
    {
        // With no memo the answer is true and Exclude in Try decides by its count. The test is
        // thus only a shortcut that saves building a result, not a condition for correctness.
        const ScanMemo* memo = t_ScanMemo;
        return !memo || (memo->positions[9 * t + u][d] & ~skip) != 0;
    }

    // Callers read count and changed afterwards, because false covers three outcomes: an ignored
    // result, one that removes nothing, and a counted one while all results are wanted.
    template <class Trace>
    bool Try(PointingResult res, int excludeType, int excludeUnit, std::uint16_t skip, Trace trace)
    {
        // This comes before Exclude so that an ignored finding leaves the candidates alone.
        if (Ignored(o, res))
            return false;
        // Exclude works on the result before it is stored, and gets a null pointer when the caller
        // keeps no list.
        const int n = detail::Exclude(p, results ? &res : nullptr, o.modify, excludeType, excludeUnit,
                                      res.numMask, skip);
        if (n == 0)
            return false;
        changed = o.modify;
        // The result is moved from here, so the trace callables use the digit bit and unit numbers
        // they captured and not the result.
        Append(results, std::move(res));
        if (Tracing(o))
            trace();
        ++count;
        return !o.allResultsForStrategy;
    }
};

} // namespace

// A digit whose places in a block all lie in one row or column of it must be placed there, so it
// can go from the rest of that row or column. Returns the number of findings, at most one unless
// allResultsForStrategy is set.
int PuzzleSolver::StrategyPointingPairsTriples(Puzzle& p, ResultList* results, const Options& o)
{
    IntersectionScan scan{p, results, o};
    for (int b = 0; b < 9; ++b)
    {
        const std::uint16_t clean = CleanDigits(ScanMemo::kPointing + b);
        if (clean == Puzzle::kMask)
            continue;
        // Position sets of every digit in the block, taken again after a change.
        std::uint16_t pos[9];
        UnitPositions(p, BLOCK, b, pos);
        for (int d = 0; d < 9; ++d)
        {
            if ((clean >> d) & 1u)
                continue;
            const int before = scan.count;
            // The sets are renewed only when the next digit starts. The current digit's set stays
            // valid through the loop over j, since its removals skip the cells of this block.
            if (scan.changed)
            {
                UnitPositions(p, BLOCK, b, pos);
                scan.changed = false;
            }
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
            const std::uint16_t P = pos[d];
            const int t = Popcount16(P);
            // Four or more places cannot fit in three cells of one line, and a digit without
            // places has nothing to point with, so both cases are done for this block.
            if (t == 0 || t > 3)
            {
                MarkDigitClean(ScanMemo::kPointing + b, d);
                continue;
            }
            const char* name = t == 2 ? "PointingPairs" : "PointingTriples";
            for (int j = 0; j < 3; ++j)
            {
                // Row j of the block is row r of the grid: for block 4 and j = 1, r = 3 * 1 + 1 =
                // 4. If the digit sits at block positions 3 and 5, P is 0x028, which fits 0x038.
                // It then leaves row 4 except at columns 3 to 5, the skip set for b % 3 = 1.
                const int r = 3 * (b / 3) + j;
                if (Within(P, kBlockRows[static_cast<std::size_t>(j)]) &&
                    scan.Removes(ROW, r, kBlockRows[static_cast<std::size_t>(b % 3)], d))
                {
                    PointingResult res(8, BLOCK, b, ROW, r, P, bit);
                    auto trace = [&]
                    {
                        Print(1, o.verbose, "[{0}] found {1} for {2}[{3}]",
                              {name, M(bit), Puzzle::UnitTypeName(ROW), std::to_string(r + 1)});
                    };
                    if (scan.Try(std::move(res), ROW, r, kBlockRows[static_cast<std::size_t>(b % 3)], trace))
                        return scan.count;
                }
                // A digit with a single place fits both a row and a column, so one j loop can
                // yield findings of both kinds.
                const int c = 3 * (b % 3) + j;
                // The skip set is a row pattern here as well: positions along a column are row
                // numbers, and block b covers the three neighbouring rows starting at 3 * (b / 3).
                if (Within(P, kBlockColumns[static_cast<std::size_t>(j)]) &&
                    scan.Removes(COLUMN, c, kBlockRows[static_cast<std::size_t>(b / 3)], d))
                {
                    PointingResult res(8, BLOCK, b, COLUMN, c, P, bit);
                    auto trace = [&]
                    {
                        Print(1, o.verbose, "[{0}] found {1} for {2}[{3}]",
                              {name, M(bit), Puzzle::UnitTypeName(COLUMN), std::to_string(c + 1)});
                    };
                    if (scan.Try(std::move(res), COLUMN, c, kBlockRows[static_cast<std::size_t>(b / 3)],
                                 trace))
                        return scan.count;
                }
            }
            // An early return above passes this by, so a digit that just gave a finding stays
            // unmarked and is looked at again in a later call.
            if (scan.count == before)
                MarkDigitClean(ScanMemo::kPointing + b, d);
        }
    }
    return scan.count;
}

// The reverse of pointing: when a row or column holds a digit only inside one block, the block's
// other cells lose it. The index a stands for row a and column a in the same pass.
int PuzzleSolver::StrategyBlockLineReduction(Puzzle& p, ResultList* results, const Options& o)
{
    IntersectionScan scan{p, results, o};
    for (int a = 0; a < 9; ++a)
    {
        // One slot covers both row a and column a, so a digit is marked clean below only when
        // neither gave a finding.
        const std::uint16_t clean = CleanDigits(ScanMemo::kLine + a);
        if (clean == Puzzle::kMask)
            continue;
        // Position sets of every digit in row a and column a, taken again
        // after a change; both sets of one digit are taken before its findings.
        std::uint16_t rowPos[9], colPos[9];
        UnitPositions(p, ROW, a, rowPos);
        UnitPositions(p, COLUMN, a, colPos);
        for (int d = 0; d < 9; ++d)
        {
            if ((clean >> d) & 1u)
                continue;
            const int before = scan.count;
            if (scan.changed)
            {
                UnitPositions(p, ROW, a, rowPos);
                UnitPositions(p, COLUMN, a, colPos);
                scan.changed = false;
            }
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
            const std::uint16_t R = rowPos[d];
            const std::uint16_t C = colPos[d];
            // The zero test is needed because an empty set would fit all three patterns and clear
            // the digit from blocks on no evidence.
            if (R != 0 && Popcount16(R) <= 3)
            {
                for (int j = 0; j < 3; ++j)
                {
                    // Row 5 with j = 2 crosses block 3 * 1 + 2 = 5. A digit at columns 6 and 8
                    // gives R = 0x140, within 0x1C0. Row 5 is the block's third row, so the skip
                    // set for a % 3 = 2 keeps block positions 6 to 8.
                    const int B = 3 * (a / 3) + j;
                    if (!Within(R, kBlockRows[static_cast<std::size_t>(j)]) ||
                        !scan.Removes(BLOCK, B, kBlockRows[static_cast<std::size_t>(a % 3)], d))
                        continue;
                    PointingResult res(9, ROW, a, BLOCK, B, R, bit);
                    auto trace = [&]
                    {
                        Print(1, o.verbose, "[BoxLineReduction] found {0} for {1}[{2}]",
                              {M(bit), Puzzle::UnitTypeName(BLOCK), std::to_string(B + 1)});
                    };
                    if (scan.Try(std::move(res), BLOCK, B, kBlockRows[static_cast<std::size_t>(a % 3)],
                                 trace))
                        return scan.count;
                }
            }
            // The row findings above may already have removed this digit from some cells of column
            // a. Removals only shrink the set, so if C fits one block, the places that remain fit
            // it too.
            if (C != 0 && Popcount16(C) <= 3)
            {
                for (int j = 0; j < 3; ++j)
                {
                    // Blocks down a column are three apart: column 5 with j = 2 crosses block 1 +
                    // 6 = 7.
                    const int B = a / 3 + 3 * j;
                    // C is tested against a row pattern because it holds positions along the
                    // column, while the skip set is a column pattern because it holds positions
                    // inside the block. For a = 5 that is 0x124, block positions 2, 5 and 8.
                    if (!Within(C, kBlockRows[static_cast<std::size_t>(j)]) ||
                        !scan.Removes(BLOCK, B, kBlockColumns[static_cast<std::size_t>(a % 3)], d))
                        continue;
                    PointingResult res(9, COLUMN, a, BLOCK, B, C, bit);
                    auto trace = [&]
                    {
                        Print(1, o.verbose, "[BoxLineReduction] found {0} for {1}[{2}]",
                              {M(bit), Puzzle::UnitTypeName(BLOCK), std::to_string(B + 1)});
                    };
                    if (scan.Try(std::move(res), BLOCK, B, kBlockColumns[static_cast<std::size_t>(a % 3)],
                                 trace))
                        return scan.count;
                }
            }
            if (scan.count == before)
                MarkDigitClean(ScanMemo::kLine + a, d);
        }
    }
    return scan.count;
}

// Two base lines that hold a digit in the same two positions use up both crossing lines, so the
// digit can go from the rest of those. Each unordered pair of lines is tried once, first with rows
// as base, then with columns.
int PuzzleSolver::StrategyXWing(Puzzle& p, ResultList* results, const Options& o)
{
    int count = 0;
    const int baseTypes[2] = {ROW, COLUMN};
    for (int base : baseTypes)
    {
        const int cover = base == ROW ? COLUMN : ROW;
        // Rows and columns as base have separate slots, so a digit may be finished in one
        // direction and still open in the other.
        const int slot = ScanMemo::kXWing + (base == ROW ? 0 : 1);
        const std::uint16_t clean = CleanDigits(slot);
        if (clean == Puzzle::kMask)
            continue;
        // T[u][d]: the position set of digit d in base unit u, built once.
        std::uint16_t T[9][9];
        for (int u = 0; u < 9; ++u)
            UnitPositions(p, base, u, T[u]);
        for (int d = 0; d < 9; ++d)
        {
            if ((clean >> d) & 1u)
                continue;
            const int before = count;
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
            for (int i = 0; i < 8; ++i)
            {
                const std::uint16_t si = T[i][d];
                if (Popcount16(si) != 2)
                    continue;
                for (int u = i + 1; u < 9; ++u)
                {
                    // Equal sets are required, which also gives the second line exactly two places
                    // without counting them.
                    if (T[u][d] != si)
                        continue;
                    const int pp = LowestBit(si);
                    // Clearing the lowest bit leaves the second position: for si = 0x044, pp is 2,
                    // and 0x044 & 0x043 = 0x040 gives q = 6.
                    const int q = LowestBit(si & (si - 1u));
                    WingResult res(
                        10,
                        CellList{Cell(base, i, pp), Cell(base, i, q), Cell(base, u, pp), Cell(base, u, q)},
                        bit);
                    if (Ignored(o, res))
                        continue;
                    Result* rec = results ? &res : nullptr;
                    const std::uint16_t skip = static_cast<std::uint16_t>((1u << i) | (1u << u));
                    // Both cover lines are cleared before the sum is tested, so one result carries
                    // the removals of both, and a removal in either is enough to count it.
                    int changed = detail::Exclude(p, rec, o.modify, cover, pp, bit, skip);
                    changed += detail::Exclude(p, rec, o.modify, cover, q, bit, skip);
                    if (changed == 0)
                        continue;
                    Append(results, std::move(res));
                    if (Tracing(o))
                        Print(1, o.verbose, "[XWing] found {0} for {1}[{2}] and {3}[{4}]",
                              {M(bit), Puzzle::UnitTypeName(cover), std::to_string(pp + 1),
                               Puzzle::UnitTypeName(cover), std::to_string(q + 1)});
                    ++count;
                    if (!o.allResultsForStrategy)
                        return count;
                }
            }
            if (count == before)
                MarkDigitClean(slot, d);
        }
    }
    return count;
}

// Three base lines whose places for a digit lie together in three positions use up those three
// cover lines, which lose the digit elsewhere. The loops take lines in increasing order c < k < g,
// so each triple comes up once.
int PuzzleSolver::StrategySwordfish(Puzzle& p, ResultList* results, const Options& o)
{
    int count = 0;
    const int baseTypes[2] = {ROW, COLUMN};
    for (int base : baseTypes)
    {
        const int cover = base == ROW ? COLUMN : ROW;
        // pos[u][d]: the position set of digit d in base unit u; taken again
        // after a change, so each digit's sets are those when its scan starts.
        std::uint16_t pos[9][9];
        // Starting as true makes the first digit still open build the sets; when all nine are
        // marked clean, nothing is built.
        bool stale = true;
        const int slot = ScanMemo::kSwordfish + (base == ROW ? 0 : 1);
        const std::uint16_t clean = CleanDigits(slot);
        for (int d = 0; d < 9; ++d)
        {
            if ((clean >> d) & 1u)
                continue;
            const int before = count;
            if (stale)
            {
                for (int u = 0; u < 9; ++u)
                    UnitPositions(p, base, u, pos[u]);
                stale = false;
            }
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
            // This copy stays fixed while the digit is scanned, even if a finding removes some of
            // its candidates.
            std::uint16_t S[9];
            for (int u = 0; u < 9; ++u)
                S[u] = pos[u][d];
            for (int c = 0; c < 7; ++c)
            {
                // One place is allowed, since a line need not fill all three positions. A line
                // without places is left out here and in the inner loops, as it would add nothing
                // to the union.
                if (S[c] == 0 || Popcount16(S[c]) > 3)
                    continue;
                for (int k = c + 1; k < 8; ++k)
                {
                    if (S[k] == 0)
                        continue;
                    const std::uint16_t ck = static_cast<std::uint16_t>(S[c] | S[k]);
                    // A union can only grow, so a pair that already spans four positions is
                    // dropped before any third line is tried.
                    if (Popcount16(ck) > 3)
                        continue;
                    for (int g = k + 1; g < 9; ++g)
                    {
                        if (S[g] == 0)
                            continue;
                        const std::uint16_t all = static_cast<std::uint16_t>(ck | S[g]);
                        // Places {0,4}, {4,8} and {0,8} give 0x011 | 0x110 | 0x101 = 0x111, three
                        // positions, though no single line holds all of them. A union of fewer
                        // than three is rejected as well.
                        if (Popcount16(all) != 3)
                            continue;
                        const int p0 = LowestBit(all);
                        const int p1 = LowestBit(all & (all - 1u));
                        // The highest bit is the third position: 0x111 has 23 leading zeros in 32
                        // bits, so p2 = 31 - 23 = 8.
                        const int p2 = 31 - std::countl_zero(static_cast<std::uint32_t>(all));
                        // All nine crossings are listed, including those where the digit is not a
                        // candidate.
                        WingResult res(13,
                                       CellList{Cell(base, c, p0), Cell(base, c, p1), Cell(base, c, p2),
                                                Cell(base, k, p0), Cell(base, k, p1), Cell(base, k, p2),
                                                Cell(base, g, p0), Cell(base, g, p1), Cell(base, g, p2)},
                                       bit);
                        if (Ignored(o, res))
                            continue;
                        Result* rec = results ? &res : nullptr;
                        const std::uint16_t skip =
                            static_cast<std::uint16_t>((1u << c) | (1u << k) | (1u << g));
                        int changed = detail::Exclude(p, rec, o.modify, cover, p0, bit, skip);
                        changed += detail::Exclude(p, rec, o.modify, cover, p1, bit, skip);
                        changed += detail::Exclude(p, rec, o.modify, cover, p2, bit, skip);
                        if (changed == 0)
                            continue;
                        // Without modify the masks stay as they were and the sets can serve the
                        // next digit. The flag is kept once set, until the next open digit
                        // rebuilds them.
                        stale = stale || o.modify;
                        Append(results, std::move(res));
                        if (Tracing(o))
                        {
                            const char* bn = Puzzle::UnitTypeName(base);
                            // The message names the three base lines, whereas the X-wing message
                            // names the cover lines; {1} is used three times for the unit type.
                            Print(1, o.verbose, "[Swordfish] found {0} for {1}[{2}] {1}[{3}] {1}[{4}]",
                                  {std::to_string(d + 1), bn, std::to_string(c + 1), std::to_string(k + 1),
                                   std::to_string(g + 1)});
                        }
                        ++count;
                        if (!o.allResultsForStrategy)
                            return count;
                    }
                }
            }
            // Reached only when the scan of this digit ran to its end, so the mark covers all
            // triples in this direction.
            if (count == before)
                MarkDigitClean(slot, d);
        }
    }
    return count;
}

} // namespace libsud
