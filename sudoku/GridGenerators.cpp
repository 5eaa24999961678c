/*
 * Grows a full grid, then blanks it while a bounded search confirms that one solution remains.
 * GeneratePuzzle runs the chain: GenerateGrid supplies the solution, harden_puzzle changes pairs
 * of cells and calls Solve after each try, and ToSignedPuzzle merges the result with the solution.
 * Solve and the backtracking fill work on the same kind of candidate sets: FillCandidates derives
 * them from a grid, EliminateCandidates narrows a copy per branch, and an empty set marks a dead
 * end. The mutable state kept between calls is one random source pointer per thread.
 */
#include "sudoku/GridGenerators.h"

#include <cstdint>
#include <stdexcept>

#include "foundation/M.h"
#include "foundation/Timers.h"
#include "platform/services/Clock.h"
#include "platform/services/DateTime.h"
#include "platform/services/Format.h"

namespace Sudoku
{

namespace
{

using Grid = GridGenerators::Grid;
using Grid9 = GridGenerators::Grid9;
using Candidates = GridGenerators::Candidates;

// Null makes Range use the platform's shared source. The pointer is borrowed, so the generator
// named by a ScopedRandom must outlive that scope.
thread_local Platform::Random* t_Random = nullptr;

constexpr std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

// Cell j (0 to 8) of block i, row by row inside the block.
constexpr int BlockCell(int i, int j)
{
    // The first two terms give the block's top left cell, the last two step down a row after every
    // three cells. For i = 4 and j = 5 that is 12 + 18 + 5 + 6 = 41, which is row 4, column 5.
    return 3 * i + 18 * (i / 3) + j + 6 * (j / 3);
}

Grid Flatten(const Grid9& g)
{
    Grid out{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            out[At(9 * r + c)] = g[At(r)][At(c)];
    return out;
}

// The 27 units in the order the place search visits them: column i, row i,
// block i for i from 0 to 8.
struct UnitTable
{
    std::uint8_t cells[27][9];
};
constexpr UnitTable MakeUnitTable()
{
    UnitTable t{};
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 9; ++k)
        {
            // The order of the units affects results: FindDigitPlaces keeps the earlier unit on a
            // tie, so another order could change where Solve branches and thus the score.
            t.cells[3 * i][k] = static_cast<std::uint8_t>(9 * k + i);
            t.cells[3 * i + 1][k] = static_cast<std::uint8_t>(9 * i + k);
            t.cells[3 * i + 2][k] = static_cast<std::uint8_t>(BlockCell(i, k));
        }
    return t;
}
constexpr UnitTable kUnits = MakeUnitTable();

// For a candidate set, a 1 in nibble d - 1 for each digit d it holds: the
// sum over a unit's cells counts each digit's places at once.
struct NibbleTable
{
    // Indexed by the set itself, so a set must be below 512. The set 0x005, digits 1 and 3, maps
    // to 0x101. Nine cells add at most 9 to a nibble, so a sum over a unit cannot carry into the
    // next digit.
    std::uint64_t v[512];
};
constexpr NibbleTable MakeNibbleTable()
{
    NibbleTable t{};
    for (int m = 0; m < 512; ++m)
        for (int d = 0; d < 9; ++d)
            if ((m >> d) & 1)
                t.v[m] |= std::uint64_t{1} << (4 * d);
    return t;
}
constexpr NibbleTable kNibbles = MakeNibbleTable();

// The size of a candidate set, from its nibbles: their sum (at most 9) lands
// in nibble 8 of the product.
int SetSize(unsigned set)
{
    // Each of the nine ones in the factor adds a shifted copy, so nibble 8 collects nibbles 0 to
    // 8. The lower nibbles hold partial sums of at most 8 and send no carry into it.
    return static_cast<int>(((kNibbles.v[set] * 0x111111111ull) >> 32) & 15u);
}

// The place search behind sofa: over the units in order, the
// unplaced digit with the fewest places in its unit (the first such digit
// of the unit, and a later unit only when it has strictly fewer).
struct DigitPlaces
{
    // A size of -1 means no unit with an unplaced digit was seen, while 0 means some digit has no
    // place left. Entries of cells from size onward may be left over from an earlier, larger find.
    std::array<int, 9> cells{};
    int size = -1;
    int value = -1;
};

void FindDigitPlaces(const Grid& grid, const Candidates& candidates, DigitPlaces& best)
{
    for (const auto& unit : kUnits.cells)
    {
        unsigned placed = 0;
        // Filled cells must not add to the counts: EliminateCandidates lets a placed cell keep its
        // own set, and those bits would pass for open places.
        std::uint64_t counts = 0;
        for (const std::uint8_t cell : unit)
        {
            const int g = grid[cell];
            if (g != 0)
                placed |= 1u << (g - 1);
            else
                counts += kNibbles.v[candidates[cell] & 0x1FFu];
        }
        int bestCount = -1;
        int bestDigit = -1;
        for (int d = 1; d <= 9; ++d)
        {
            if (placed & (1u << (d - 1)))
                continue;
            const int n = static_cast<int>((counts >> (4 * (d - 1))) & 15u);
            if (bestCount < 0 || n < bestCount)
            {
                bestCount = n;
                bestDigit = d;
            }
        }
        if (bestDigit < 0 || (best.size >= 0 && bestCount >= best.size))
            continue;
        best.size = 0;
        best.value = bestDigit;
        const unsigned bit = 1u << (bestDigit - 1);
        for (const std::uint8_t cell : unit)
            if (grid[cell] == 0 && (candidates[cell] & bit))
                best.cells[At(best.size++)] = cell;
    }
}

// Digits of a set, ascending.
template <class F> void ForEachDigit(unsigned set, F f)
{
    for (int d = 1; d <= 9; ++d)
        if (set & (1u << (d - 1)))
            f(d);
}

} // namespace

// --- Random source -------------------------------------------------------

GridGenerators::ScopedRandom::ScopedRandom(Platform::Random& rng) : m_Previous(t_Random)
{
    t_Random = &rng;
}

GridGenerators::ScopedRandom::~ScopedRandom()
{
    // Putting back the earlier pointer instead of null lets scopes nest. They must end in reverse
    // order on the thread that opened them.
    t_Random = m_Previous;
}

int GridGenerators::Range(int minInclusive, int maxExclusive)
{
    if (t_Random)
        return t_Random->Range(minInclusive, maxExclusive);
    return Platform::Uniform::Range(minInclusive, maxExclusive);
}

// --- Sets and candidates -------------------------------------------------

int GridGenerators::Count(unsigned set)
{
    int n = 0;
    // Each step clears the lowest set bit, so the loop runs once per digit. Unlike SetSize, this
    // also accepts bits above the nine digits.
    for (; set; set &= set - 1)
        ++n;
    return n;
}

int GridGenerators::PickValue(unsigned set)
{
    const int k = Count(set);
    if (k == 0)
        return 0;
    // n is the rank of the digit to return. For the set {2, 5, 9} and n = 1 the loop passes 2,
    // lowers n to 0 and returns 5.
    int n = Range(0, k);
    for (int d = 1; d <= 9; ++d)
        if (set & (1u << (d - 1)))
        {
            if (n == 0)
                return d;
            --n;
        }
    return 0;
}

int GridGenerators::CellWithLeastCandidates(const Grid& grid, const Candidates& candidates)
{
    int best = -1;
    // Ten exceeds the size of a nine-digit set, so the first empty cell is taken at once. A cell
    // with no candidates beats the others, which lets the searches meet a dead end immediately.
    int bestCount = 10;
    for (int i = 0; i < kNumGridCells; ++i)
    {
        if (grid[At(i)] != 0)
            continue;
        const unsigned set = candidates[At(i)];
        // SetSize reads a 512-entry table, so a set with higher bits has to go through Count.
        const int n = set <= kFullSet ? SetSize(set) : Count(set);
        if (n < bestCount)
        {
            bestCount = n;
            best = i;
        }
    }
    return best;
}

void GridGenerators::EliminateCandidates(Candidates& candidates, int x, int y, int v)
{
    // The loops below also cross (x, y), so its set is saved and put back. Check depends on this:
    // otherwise each placed digit would strike itself out and look like a repeat.
    const unsigned own = candidates[At(9 * y + x)];
    const unsigned keep = ~Flag(static_cast<unsigned>(v));
    for (int i = 0; i < 9; ++i)
    {
        candidates[At(9 * i + x)] &= keep;
        candidates[At(9 * y + i)] &= keep;
    }
    const int bx = 3 * (x / 3), by = 3 * (y / 3);
    for (int r = by; r < by + 3; ++r)
        for (int c = bx; c < bx + 3; ++c)
            candidates[At(9 * r + c)] &= keep;
    candidates[At(9 * y + x)] = own;
}

void GridGenerators::FillCandidates(const Grid& grid, Candidates& candidates)
{
    candidates.fill(kFullSet);
    // When a digit stands twice in a unit, each placement strikes it from the other cell's set,
    // and that is what Check detects.
    for (int i = 0; i < kNumGridCells; ++i)
        if (grid[At(i)] != 0)
            EliminateCandidates(candidates, i % 9, i / 9, grid[At(i)]);
}

int GridGenerators::Check(const Grid& grid, const Candidates& candidates)
{
    for (int i = 0; i < kNumGridCells; ++i)
        if (grid[At(i)] != 0 && (candidates[At(i)] & Flag(static_cast<unsigned>(grid[At(i)]))) == 0)
            return -1;
    return 0;
}

// --- Transform-based solution ---------------------------------------------

const Grid9& GridGenerators::BaseGrid()
{
    static const Grid9 s_BaseGrid = []
    {
        Grid9 g{};
        // Each row is 1 to 9 rotated, by 3 more per row inside a band so that blocks hold no
        // repeats, and by 1 more per band so that columns hold none. Row 4, column 2 gives (3 + 1
        // + 2) % 9 + 1 = 7.
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                g[At(r)][At(c)] = ((3 * (r % 3) + r / 3 + c) % 9) + 1;
        return g;
    }();
    return s_BaseGrid;
}

Grid9 GridGenerators::SwapRows(const Grid9& g, int a, int b)
{
    Grid9 out = g;
    std::swap(out[At(a)], out[At(b)]);
    return out;
}

Grid9 GridGenerators::SwapBlockRows(const Grid9& g, int a, int b)
{
    Grid9 out = g;
    // a and b must be the first rows of two bands, so that whole bands trade places and the blocks
    // stay intact.
    for (int k = 0; k < 3; ++k)
        std::swap(out[At(a + k)], out[At(b + k)]);
    return out;
}

Grid9 GridGenerators::SwapColumns(const Grid9& g, int a, int b)
{
    Grid9 out = g;
    for (int r = 0; r < 9; ++r)
        std::swap(out[At(r)][At(a)], out[At(r)][At(b)]);
    return out;
}

Grid9 GridGenerators::SwapBlockColumns(const Grid9& g, int a, int b)
{
    Grid9 out = g;
    for (int r = 0; r < 9; ++r)
        for (int k = 0; k < 3; ++k)
            std::swap(out[At(r)][At(a + k)], out[At(r)][At(b + k)]);
    return out;
}

Grid9 GridGenerators::Mirror(const Grid9& g, int axis)
{
    Grid9 out{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            out[At(r)][At(c)] = axis == 1 ? g[At(r)][At(8 - c)] : g[At(8 - r)][At(c)];
    return out;
}

Grid9 GridGenerators::Transpose(const Grid9& g, int /*diagonal*/)
{
    Grid9 out{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            out[At(r)][At(c)] = g[At(c)][At(r)];
    return out;
}

Grid9 GridGenerators::TransformSwapRows(const Grid9& g)
{
    // 3 * b + 1 is the middle row of band b, and 3 * b + 2 * a is its first or last. With a = 1
    // and b = 2, rows 7 and 8 trade places. A swap across bands could put repeats into blocks.
    const int a = Range(0, 2);
    const int b = Range(0, 3);
    return SwapRows(g, 3 * b + 1, 3 * b + 2 * a);
}

Grid9 GridGenerators::TransformSwapBlockRows(const Grid9& g)
{
    return SwapBlockRows(g, 3, Range(0, 2) == 0 ? 0 : 6);
}

Grid9 GridGenerators::TransformSwapColumns(const Grid9& g)
{
    const int a = Range(0, 2);
    const int b = Range(0, 3);
    return SwapColumns(g, 3 * b + 1, 3 * b + 2 * a);
}

Grid9 GridGenerators::TransformSwapBlockColumns(const Grid9& g)
{
    return SwapBlockColumns(g, 3, Range(0, 2) == 0 ? 0 : 6);
}

Grid9 GridGenerators::TransformMirror(const Grid9& g)
{
    return Mirror(g, Range(0, 2));
}

Grid9 GridGenerators::TransformTranspose(const Grid9& g)
{
    return Transpose(g, Range(0, 2));
}

const std::vector<GridGenerators::GridTransformer>& GridGenerators::GridTransformers()
{
    // TransformBasedSolution draws a position in this list, so reordering or adding entries
    // changes which grid a given random sequence yields.
    static const std::vector<GridTransformer> s_GridTransformers = {
        &TransformSwapRows,         &TransformSwapBlockRows, &TransformSwapColumns,
        &TransformSwapBlockColumns, &TransformMirror,        &TransformTranspose,
    };
    return s_GridTransformers;
}

Grid GridGenerators::TransformBasedSolution()
{
    Grid9 g = BaseGrid();
    const auto& transformers = GridTransformers();
    // The upper bound is exclusive, so 50 to 99 moves are made. Each move turns a valid grid into
    // a valid grid, which is why no check follows.
    const int count = Range(50, 100);
    for (int n = 0; n < count; ++n)
        g = transformers[At(Range(0, static_cast<int>(transformers.size())))](g);
    return Flatten(g);
}

// --- Backtracking solution ------------------------------------------------

void GridGenerators::FillBlock0(Grid& grid)
{
    unsigned left = kFullSet;
    for (int j = 0; j < 9; ++j)
    {
        const int v = PickValue(left);
        left &= ~Flag(static_cast<unsigned>(v));
        grid[At(BlockCell(0, j))] = v;
    }
}

void GridGenerators::FillBlock1(Grid& grid)
{
    unsigned s[3] = {0, 0, 0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s[r] |= Flag(static_cast<unsigned>(grid[At(9 * r + c)]));
    // Row 0 of block 1 takes three digits of rows 1 and 2 of block 0.
    unsigned pool = s[1] | s[2];
    unsigned t0 = 0;
    for (int k = 0; k < 3; ++k)
    {
        const unsigned f = Flag(static_cast<unsigned>(PickValue(pool)));
        t0 |= f;
        pool &= ~f;
    }
    unsigned p = (s[0] | s[2]) & ~t0; // row 1's pool: not in row 1 of block 0
    unsigned q = (s[0] | s[1]) & ~t0; // row 2's pool: not in row 2 of block 0
    unsigned t1 = 0;
    // Row 2 must end with three digits, so row 1 draws until enough of the digits both could take
    // have left q. With block 0 rows 123, 456, 789 and t0 = {4, 5, 7}, p is {1, 2, 3, 8, 9} and q
    // is {1, 2, 3, 6}. Drawing 8 leaves q alone, then drawing 2 cuts it to {1, 3, 6}.
    while (Count(q) > 3 && p != 0)
    {
        const unsigned f = Flag(static_cast<unsigned>(PickValue(p)));
        t1 |= f;
        p &= ~f;
        q &= ~f;
    }
    // Digits left in p that row 2 cannot take must go to row 1, or the block would lack them. In
    // the example p is now {1, 3, 9}, so 9 joins {2, 8} and both rows have three digits.
    t1 |= p & ~q;
    const unsigned rows[3] = {t0, t1, q};
    for (int r = 0; r < 3; ++r)
    {
        unsigned left = rows[r];
        for (int c = 3; c < 6; ++c)
        {
            const int v = PickValue(left);
            left &= ~Flag(static_cast<unsigned>(v));
            grid[At(9 * r + c)] = v;
        }
    }
}

void GridGenerators::FillBlock2(Grid& grid)
{
    for (int r = 0; r < 3; ++r)
    {
        // Three digits remain per row. Each digit already stands in two different rows of blocks 0
        // and 1, so it falls to the third row here and block 2 gets no repeats.
        unsigned left = kFullSet;
        for (int c = 0; c < 6; ++c)
            left &= ~Flag(static_cast<unsigned>(grid[At(9 * r + c)]));
        for (int c = 6; c < 9; ++c)
        {
            const int v = PickValue(left);
            left &= ~Flag(static_cast<unsigned>(v));
            grid[At(9 * r + c)] = v;
        }
    }
}

void GridGenerators::FillColumn0(Grid& grid)
{
    unsigned left = kFullSet;
    for (int r = 0; r < 3; ++r)
        left &= ~Flag(static_cast<unsigned>(grid[At(9 * r)]));
    // Blocks 3 and 6 are still empty, so the column is the only constraint and its six missing
    // digits can go down in random order.
    for (int r = 3; r < 9; ++r)
    {
        const int v = PickValue(left);
        left &= ~Flag(static_cast<unsigned>(v));
        grid[At(9 * r)] = v;
    }
}

int GridGenerators::FillRemaining(Grid& grid, const Candidates& candidates)
{
    const int cell = CellWithLeastCandidates(grid, candidates);
    if (cell < 0)
        return 0;
    unsigned remaining = candidates[At(cell)];
    while (remaining != 0)
    {
        const int v = PickValue(remaining);
        remaining &= ~Flag(static_cast<unsigned>(v));
        grid[At(cell)] = v;
        // Each digit tried gets its own copy of the sets, so a failed branch has nothing to undo
        // but the grid cell.
        Candidates next = candidates;
        EliminateCandidates(next, cell % 9, cell / 9, v);
        if (FillRemaining(grid, next) == 0)
            return 0;
    }
    // Reached when each candidate has failed or there were none. The cell must be empty again, or
    // the caller's next try would skip it as filled.
    grid[At(cell)] = 0;
    return -1;
}

Grid GridGenerators::RandomSolution()
{
    // The first three blocks and column 0 are drawn directly; the backtracking
    // fill completes the rest. Should a start admit no completion, a grid with
    // empty cells must never be handed out: draw a new start instead.
    for (;;)
    {
        Grid grid{};
        // The order of these calls is fixed: each later step reads digits written before it, and
        // an empty cell there would make Flag shift out of range.
        FillBlock0(grid);
        FillBlock1(grid);
        FillBlock2(grid);
        FillColumn0(grid);
        Candidates candidates{};
        FillCandidates(grid, candidates);
        if (Check(grid, candidates) == 0 && FillRemaining(grid, candidates) == 0)
            return grid;
        Zel::Debugging::M::LogWarning(kLogChannel,
                                      "RandomSolution: the start had no completion, drawing again");
    }
}

const std::vector<GridGenerators::SolutionGenerator>& GridGenerators::SolutionGenerators()
{
    static const std::vector<SolutionGenerator> s_SolutionGenerators = {&TransformBasedSolution,
                                                                        &BacktrackingBasedSolution};
    return s_SolutionGenerators;
}

Grid GridGenerators::GenerateGrid(int generator)
{
    const auto& generators = SolutionGenerators();
    if (generator < 0 || generator >= static_cast<int>(generators.size()))
        throw std::out_of_range("GridGenerators::GenerateGrid: no generator " + std::to_string(generator));
    return generators[At(generator)]();
}

// --- Solution counting -----------------------------------------------------

int GridGenerators::sofa(const Grid& grid, const Candidates& candidates, std::vector<int>& set, int& value)
{
    DigitPlaces best;
    FindDigitPlaces(grid, candidates, best);
    // Sizes -1 and 0 both give an empty set, so the return value is what tells a full grid from a
    // dead end.
    set.assign(best.cells.begin(), best.cells.begin() + (best.size > 0 ? best.size : 0));
    value = best.value;
    return best.size;
}

void GridGenerators::SolveRecursive(SolveContext& context, const Candidates& candidates, int d)
{
    const int cell = CellWithLeastCandidates(context.grid, candidates);
    if (cell < 0)
    {
        // The first solution alone sets the score and is copied out; a second one just raises the
        // count.
        if (context.count == 0)
        {
            context.score = d;
            if (context.solution)
                *context.solution = context.grid;
        }
        ++context.count;
        return;
    }
    const int k = Count(candidates[At(cell)]);
    // A cell with a single candidate is forced, so the place search runs only when the cell would
    // branch.
    if (k > 1)
    {
        // A digit with fewer places in some unit than this cell has candidates
        // branches less.
        DigitPlaces places;
        FindDigitPlaces(context.grid, candidates, places);
        const int a = places.size;
        const int value = places.value;
        if (a >= 0 && a < k)
        {
            // With a = 0 the loop does nothing and the return closes this branch as a dead end.
            for (int i = 0; i < a; ++i)
            {
                const int place = places.cells[At(i)];
                // Two solutions already prove the puzzle ambiguous, so the search unwinds without
                // looking for more.
                if (context.count > 1)
                    break;
                context.grid[At(place)] = value;
                Candidates next = candidates;
                EliminateCandidates(next, place % 9, place / 9, value);
                // A choice among n options adds (n - 1) squared: 0 for a forced move, 1 for two
                // options, 4 for three. d is the sum along the current path, not over the whole
                // search.
                SolveRecursive(context, next, d + (a - 1) * (a - 1));
                context.grid[At(place)] = 0;
            }
            return;
        }
    }
    ForEachDigit(candidates[At(cell)],
                 [&](int v)
                 {
                     if (context.count > 1)
                         return;
                     context.grid[At(cell)] = v;
                     Candidates next = candidates;
                     EliminateCandidates(next, cell % 9, cell / 9, v);
                     SolveRecursive(context, next, d + (k - 1) * (k - 1));
                 });
    // One reset after the loop is enough, since each pass overwrites the cell. With no candidates
    // the loop tries nothing and the count stays as it was.
    context.grid[At(cell)] = 0;
}

int GridGenerators::Solve(const Grid& grid, Grid* solution, int& diff)
{
    diff = -1;
    // Flag shifts by v - 1, so other values must be stopped before FillCandidates. This also turns
    // away the signed form from ToSignedPuzzle once it holds a blank.
    for (int v : grid)
        if (v < 0 || v > 9)
            return -1; // not a grid of digits
    SolveContext context;
    context.grid = grid;
    context.solution = solution;
    Candidates candidates{};
    FillCandidates(context.grid, candidates);
    if (Check(context.grid, candidates) != 0)
        return -1;
    SolveRecursive(context, candidates, 0);
    int empty = 0;
    for (int v : grid)
        empty += v == 0;
    // With 50 blanks and a path that met one two-way and one three-way branch, this is 50 + 100 *
    // (1 + 4) = 550. Without a solution the score is 0 and just the blanks count.
    diff = empty + 100 * context.score;
    return (context.count > 2 ? 2 : context.count) - 1;
}

// --- Hardening -------------------------------------------------------------

int GridGenerators::harden_puzzle(const Grid& solution, Grid& puzzle, int maxIterations, int maxDifficulty,
                                  int difficulty)
{
    int best = 0;
    Solve(puzzle, nullptr, best);
    if (maxIterations < 1)
        return best;
    for (int it = 0; it < maxIterations; ++it)
    {
        // Each round restarts from the best puzzle. Within a round changes pile up even after a
        // rejected try, so work may pass through ambiguous puzzles and become unique again when
        // digits are restored.
        Grid work = puzzle;
        for (int attempt = 0; attempt < 18; ++attempt)
        {
            const int c = Range(0, kNumGridCells);
            const bool restore = Range(0, 2) == 1;
            work[At(c)] = restore ? solution[At(c)] : 0;
            // 80 - c is the cell half a turn about the centre: 12 (row 1, column 3) pairs with 68
            // (row 7, column 5). Cell 40 is its own partner.
            work[At(80 - c)] = restore ? solution[At(80 - c)] : 0;
            int diff = 0;
            // The cap applies only together with a target, that is when difficulty is at least 0
            // and maxDifficulty at least 1.
            if (Solve(work, nullptr, diff) == 0 && diff > best &&
                (difficulty < 0 || maxDifficulty < 1 || diff <= maxDifficulty))
            {
                puzzle = work;
                best = diff;
                if (difficulty >= 0 && diff >= difficulty)
                    return diff;
            }
        }
    }
    return best;
}

Grid GridGenerators::ToSignedPuzzle(const Grid& solution, const Grid& puzzle)
{
    Grid out{};
    for (int i = 0; i < kNumGridCells; ++i)
        out[At(i)] = puzzle[At(i)] != 0 ? solution[At(i)] : -solution[At(i)];
    return out;
}

int GridGenerators::GeneratePuzzle(const PuzzleOptions& options, Grid& puzzle)
{
    Zel::Debug::Timer timer("Generate Puzzle");
    const Grid solution = GenerateGrid(options.gridGenerator);
    // Hardening starts from the full solution, so with maxIterations at its default of 0 the
    // result has no blanks and difficulty 0.
    Grid work = solution;
    const int difficulty =
        harden_puzzle(solution, work, options.maxIterations, options.maxDifficulty, options.difficulty);
    puzzle = ToSignedPuzzle(solution, work);
    timer.Stop();
    return difficulty;
}

// --- Diagnostics -------------------------------------------------------------

void GridGenerators::PrintGrid(const Grid9& grid)
{
    PrintGrid(Flatten(grid));
}

void GridGenerators::PrintGrid(const Grid& grid)
{
    std::string text;
    for (int r = 0; r < 9; ++r)
    {
        for (int c = 0; c < 9; ++c)
            text += std::to_string(grid[At(9 * r + c)]) + " ";
        text += "\n";
    }
    Zel::Debugging::M::Log(kLogChannel, text);
}

int GridGenerators::TestGridGenerators(int iterations)
{
    // Builds the list before the clock starts, so its one-time cost is not charged to the first
    // method.
    GridTransformers();
    std::int64_t nanos[2] = {0, 0};
    for (int n = 0; n < iterations; ++n)
    {
        for (int method = 0; method < 2; ++method)
        {
            const std::int64_t start = Platform::Clock::SteadyNanos();
            const Grid g = method == 0 ? TransformBasedSolution() : BacktrackingBasedSolution();
            // The time is taken before PrintGrid, which keeps logging out of the measurement.
            nanos[method] += Platform::Clock::SteadyNanos() - start;
            PrintGrid(g);
        }
    }
    for (int method = 0; method < 2; ++method)
        Zel::Debugging::M::Log(kLogChannel, "Method " + std::to_string(method) + " took: " +
                                                Platform::Strings::FormatTimeSpan(
                                                    Platform::TimeSpan::FromTicks(nanos[method] / 100), "c") +
                                                " for " + std::to_string(iterations) + " iterations");
    return 0;
}

} // namespace Sudoku
