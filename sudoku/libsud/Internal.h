#pragma once
// Inline helpers shared by the solver frame and the strategy routines: the
// edit primitives without call overhead, bit helpers, and the finding
// bookkeeping that every strategy does the same way.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "sudoku/libsud/PuzzleSolver.h"
#include "sudoku/libsud/Tables.h"

namespace libsud::detail
{

using Options = PuzzleSolver::Options;
using Result = PuzzleSolver::Result;
using ResultList = PuzzleSolver::ResultList;
using Action = PuzzleSolver::Action;

inline constexpr int COLUMN = Puzzle::COLUMN;
inline constexpr int ROW = Puzzle::ROW;
inline constexpr int BLOCK = Puzzle::BLOCK;

// Bit counts of 9-bit sets by table: without a popcount instruction in the
// baseline target, std::popcount is a library call.
struct PopcountTable
{
    std::uint8_t v[512];
};
constexpr PopcountTable MakePopcountTable()
{
    PopcountTable t{};
    for (int i = 1; i < 512; ++i)
        t.v[i] = static_cast<std::uint8_t>(t.v[i >> 1] + (i & 1));
    return t;
}
inline constexpr PopcountTable kPopcount9 = MakePopcountTable();

// Bit count of a 9-bit set (digit or position set).
inline int Popcount(std::uint32_t v)
{
    return kPopcount9.v[v & 0x1FF] + (v > 0x1FF ? std::popcount(v >> 9) : 0);
}
// Bit count of a 16-bit set by one lookup: for the subset scans, which
// count unions of digit and position sets many times per unit.
struct PopcountTable16
{
    std::uint8_t v[1u << 16];
};
constexpr PopcountTable16 MakePopcountTable16()
{
    PopcountTable16 t{};
    for (std::uint32_t i = 1; i < (1u << 16); ++i)
        t.v[i] = static_cast<std::uint8_t>(t.v[i >> 1] + (i & 1u));
    return t;
}
inline constexpr PopcountTable16 kPopcount16 = MakePopcountTable16();

inline int Popcount16(std::uint16_t v)
{
    return kPopcount16.v[v];
}

// Bit count of a 27-bit word.
inline int Popcount27(std::uint32_t v)
{
    return kPopcount9.v[v & 0x1FF] + kPopcount9.v[(v >> 9) & 0x1FF] + kPopcount9.v[(v >> 18) & 0x1FF];
}
inline int LowestBit(std::uint32_t v)
{
    return std::countr_zero(v);
} // v != 0

// Every unit, as bits 9t + u: visiting the set bits in order visits the
// columns, then the rows, then the blocks.
inline constexpr std::uint32_t kAllUnits = (1u << 27) - 1u;

// While a solve runs, what each strategy has scanned without a finding
// since the candidates it reads last changed: such a part would give the
// same nothing again, so the next scan skips it. The unit-by-unit
// strategies (ids 0 to 7) read one unit's cells, so they keep clean units
// (bits 9t + u); the strategies that follow one digit across the grid keep
// clean digits per part of their scan (a block, a line, a base unit type),
// since their findings for a digit read only that digit's candidates. Every
// candidate change goes through the edit primitives below, which forget the
// three units of the changed cell and the digits it lost. Outside a solve
// no memo is active and every scan is whole.
struct ScanMemo
{
    static constexpr int kStrategies = 8;
    // Digit slots: pointing per block, block-line reduction per line, the
    // X-wing and the swordfish per base type, the colouring.
    static constexpr int kPointing = 0;
    static constexpr int kLine = 9;
    static constexpr int kXWing = 18;
    static constexpr int kSwordfish = 20;
    static constexpr int kColouring = 22;
    static constexpr int kDigitSlots = 23;

    std::uint32_t clean[kStrategies]{};
    // The clean digits of slot i are bits 16 (i % 4) to 16 (i % 4) + 8 of
    // word i / 4, so that forgetting digits takes six operations.
    std::uint64_t cleanDigits[(kDigitSlots + 3) / 4]{};
    // Units and digits changed since the clean sets were last brought up to date.
    std::uint32_t dirty = 0;
    std::uint16_t dirtyDigits = 0;

    // Each unit's position set per digit (as NumCellMask gives it), kept up
    // to date with every change once loaded. The units that may have a
    // digit in one place (every unit that has one is there: a unit joins
    // when a change leaves one of its digits one place, and leaves only
    // when a look finds none), and the same for the cells that may have one
    // candidate, as bits 9 c + r (column c, row r) in the order the naked
    // singles scan visits them. During a solve filled cells have no
    // candidates, so these are the hidden and the naked singles.
    std::uint16_t positions[27][9]{};
    std::uint32_t hiddenUnits = 0;
    std::uint64_t nakedCells[2]{};

    // Takes the puzzle's candidates (the solve's start).
    void Load(const Puzzle& p);

    // Cell x's candidates went from before to after.
    void Change(int x, std::uint16_t before, std::uint16_t after)
    {
        const std::uint16_t diff = static_cast<std::uint16_t>((before ^ after) & Puzzle::kMask);
        TouchUnits(kTables.unitBits[x], diff);
        Move(x, diff, after);
    }

    void TouchUnits(std::uint32_t units, std::uint16_t digits)
    {
        dirty |= units;
        dirtyDigits |= digits;
    }

    static bool One(std::uint16_t s) { return kPopcount16.v[s] == 1; }

    // The lowest digit with one place in a unit's position sets, or 9.
    static int FirstOnePlace(const std::uint16_t* pos)
    {
        if constexpr (std::endian::native == std::endian::little)
        {
            // Four sets a word: s & (s - 1) per lane (a lane's top bit, set
            // first, stops the borrow), then the lanes where s is not zero
            // and that is.
            constexpr std::uint64_t kTop = 0x8000800080008000ull;
            constexpr std::uint64_t kOne = 0x0001000100010001ull;
            constexpr std::uint64_t kFill = 0x7FFF7FFF7FFF7FFFull;
            for (int w = 0; w < 2; ++w)
            {
                std::uint64_t v;
                std::memcpy(&v, pos + 4 * w, sizeof v);
                const std::uint64_t rest = ((v | kTop) - kOne) & v;
                const std::uint64_t one = (v + kFill) & ~(rest + kFill) & kTop;
                if (one)
                    return 4 * w + std::countr_zero(one) / 16;
            }
            return One(pos[8]) ? 8 : 9;
        }
        int d = 0;
        while (d < 9 && !One(pos[d]))
            ++d;
        return d;
    }

    // Cell x gained or lost the digits diff and now holds after.
    void Move(int x, std::uint16_t diff, std::uint16_t after)
    {
        if (!diff)
            return;
        for (int t = 0; t < 3; ++t)
        {
            const int unit = 9 * t + kTables.unitOf[x][t];
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << kTables.posIn[x][t]);
            std::uint16_t* pos = positions[unit];
            for (std::uint32_t m = diff; m; m &= m - 1u)
            {
                const int d = std::countr_zero(m);
                const std::uint16_t s = static_cast<std::uint16_t>(pos[d] ^ bit);
                pos[d] = s;
                hiddenUnits |= static_cast<std::uint32_t>(One(s)) << unit;
            }
        }
        const int c = kTables.columnOrder[x];
        nakedCells[c >> 6] |=
            static_cast<std::uint64_t>(One(static_cast<std::uint16_t>(after & Puzzle::kMask))) << (c & 63);
    }

    // Peer y of a cell x being filled with digit d lost it and now holds
    // after; the filled cell's own units lose d altogether (see Fill).
    void Lose(int x, int y, int d, std::uint16_t after)
    {
        for (int n = 0; n < 2; ++n)
        {
            const int unit = kTables.crossUnits[x][y][n];
            std::uint16_t& s = positions[unit][d];
            s = static_cast<std::uint16_t>(s & ~(1u << kTables.crossPos[x][y][n]));
            hiddenUnits |= static_cast<std::uint32_t>(One(s)) << unit;
        }
        const int c = kTables.columnOrder[y];
        nakedCells[c >> 6] |= static_cast<std::uint64_t>(One(after)) << (c & 63);
    }

    // Cell x, which held before, is filled with digit d (set in dbit).
    void Fill(int x, int d, std::uint16_t dbit, std::uint16_t before)
    {
        Move(x, static_cast<std::uint16_t>(before & ~dbit & Puzzle::kMask), 0);
        for (int t = 0; t < 3; ++t)
            positions[9 * t + kTables.unitOf[x][t]][d] = 0;
    }

    void Flush()
    {
        if (dirty)
        {
            for (std::uint32_t& c : clean)
                c &= ~dirty;
            dirty = 0;
        }
        if (dirtyDigits)
        {
            const std::uint64_t keep = ~(dirtyDigits * 0x0001000100010001ull);
            for (std::uint64_t& c : cleanDigits)
                c &= keep;
            dirtyDigits = 0;
        }
    }

    std::uint32_t Clean(int strategy)
    {
        Flush();
        return clean[strategy];
    }

    // Makes the memo the active one of this thread while alive.
    class Scope
    {
      public:
        explicit Scope(ScanMemo& memo);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ScanMemo* m_Previous;
    };
};

inline thread_local ScanMemo* t_ScanMemo = nullptr;

inline ScanMemo::Scope::Scope(ScanMemo& memo) : m_Previous(t_ScanMemo)
{
    t_ScanMemo = &memo;
}

inline ScanMemo::Scope::~Scope()
{
    t_ScanMemo = m_Previous;
}

// The active memo's clean units of the strategy, or none.
inline std::uint32_t CleanUnits(int strategy)
{
    return t_ScanMemo ? t_ScanMemo->Clean(strategy) : 0u;
}

// Called right after the scan of the unit found nothing, before any later
// change. A change still pending from before the scan forgets the unit
// again at the next flush, which costs a scan and is never wrong.
inline void MarkClean(int strategy, int t, int u)
{
    if (t_ScanMemo)
        t_ScanMemo->clean[strategy] |= 1u << (9 * t + u);
}

// The active memo's clean digits of a digit slot, or none.
inline std::uint16_t CleanDigits(int slot)
{
    if (!t_ScanMemo)
        return 0;
    t_ScanMemo->Flush();
    return static_cast<std::uint16_t>((t_ScanMemo->cleanDigits[slot / 4] >> (16 * (slot % 4))) &
                                      Puzzle::kMask);
}

// As MarkClean, for one digit of a digit slot.
inline void MarkDigitClean(int slot, int d)
{
    if (t_ScanMemo)
        t_ScanMemo->cleanDigits[slot / 4] |= std::uint64_t{1} << (16 * (slot % 4) + d);
}

// Sets a cell's candidates, telling the active memo.
inline void SetMask(Puzzle& p, int x, std::uint16_t m)
{
    const std::uint16_t before = p.mask[x];
    p.mask[x] = m;
    if (t_ScanMemo)
        t_ScanMemo->Change(x, before, m);
}

inline void Record(Result* r, Action::Type type, int cell, std::uint16_t value)
{
    if (r)
    {
        if (r->actions.empty())
            r->actions.reserve(Result::kActionsDefaultCapacity);
        r->actions.push_back(Action{type, static_cast<std::uint16_t>(cell), value});
    }
}

// Removes the digit set from every cell of the unit outside the skip set.
inline int Exclude(Puzzle& p, Result* r, bool modify, int t, int u, std::uint16_t digits, std::uint16_t skip)
{
    int n = 0;
    for (int k = 0; k < 9; ++k)
    {
        if ((skip >> k) & 1u)
            continue;
        const int x = Cell(t, u, k);
        if (p.mask[x] & digits)
        {
            Record(r, Action::Type::EXCLUDE, x, digits);
            if (modify)
                SetMask(p, x, static_cast<std::uint16_t>(p.mask[x] & ~digits));
            ++n;
        }
    }
    return n;
}

inline int ExcludeInCell(Puzzle& p, Result* r, bool modify, int x, std::uint16_t digits)
{
    if ((p.mask[x] & digits) == 0)
        return 0;
    Record(r, Action::Type::EXCLUDE, x, digits);
    if (modify)
        SetMask(p, x, static_cast<std::uint16_t>(p.mask[x] & ~digits));
    return 1;
}

inline int ApplyInCell(Puzzle& p, Result* r, bool modify, int x, std::uint16_t digits)
{
    if (p.mask[x] == digits)
        return 0;
    Record(r, Action::Type::APPLY, x, digits);
    if (modify)
        SetMask(p, x, static_cast<std::uint16_t>(p.mask[x] & digits));
    return 1;
}

inline int ExcludeOrApply(Puzzle& p, Result* r, bool modify, int t, int u, std::uint16_t digits,
                          std::uint16_t narrow)
{
    int n = 0;
    for (int k = 0; k < 9; ++k)
    {
        const int x = Cell(t, u, k);
        const bool inNarrow = ((narrow >> k) & 1u) != 0;
        const std::uint16_t now = p.mask[x];
        const std::uint16_t next = static_cast<std::uint16_t>(inNarrow ? (now & digits) : (now & ~digits));
        if (next != now)
        {
            Record(r, inNarrow ? Action::Type::APPLY : Action::Type::EXCLUDE, x, digits);
            if (modify)
                SetMask(p, x, next);
            ++n;
        }
    }
    return n;
}

// Places digit index d in cell x and removes it from the cell's peers, unit
// type by unit type.
inline int FillCell(Puzzle& p, Result* r, bool modify, int x, int d)
{
    if (modify && !r)
    {
        // Nothing recorded, so the order of the peers does not matter.
        p.data[x] = static_cast<std::uint8_t>(d + 1);
        const std::uint16_t before = p.mask[x];
        const std::uint16_t lost = static_cast<std::uint16_t>(before | (1u << d));
        p.mask[x] = 0;
        const std::uint16_t keep = static_cast<std::uint16_t>(~(1u << d));
        const std::uint16_t dbit = static_cast<std::uint16_t>(1u << d);
        std::uint32_t units = kTables.unitBits[x];
        ScanMemo* memo = t_ScanMemo;
        if (memo)
        {
            // The peers that hold d are those of its positions in the
            // cell's three units (the block's without the cell's row and
            // column, counted there already).
            for (int t = 0; t < 3; ++t)
            {
                const int u = kTables.unitOf[x][t];
                std::uint32_t s = memo->positions[9 * t + u][d] & ~(1u << kTables.posIn[x][t]);
                if (t == BLOCK)
                    s &= ~static_cast<std::uint32_t>(kTables.lineInBlock[x]);
                for (; s; s &= s - 1u)
                {
                    const int y = Cell(t, u, std::countr_zero(s));
                    const std::uint16_t after = static_cast<std::uint16_t>(p.mask[y] & keep);
                    p.mask[y] = after;
                    units |= kTables.unitBits[y];
                    memo->Lose(x, y, d, after);
                }
            }
            memo->Fill(x, d, dbit, before);
        }
        else
            for (const std::uint8_t y : kTables.peerList[x])
            {
                const std::uint16_t m = p.mask[y];
                if (m & dbit)
                {
                    p.mask[y] = static_cast<std::uint16_t>(m & keep);
                    units |= kTables.unitBits[y];
                }
            }
        if (memo)
            memo->TouchUnits(units, lost);
        return 1;
    }
    if (modify)
    {
        p.data[x] = static_cast<std::uint8_t>(d + 1);
        SetMask(p, x, 0);
    }
    Record(r, Action::Type::FILL, x, static_cast<std::uint16_t>(d));
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << d);
    for (int t = 0; t < 3; ++t)
        Exclude(p, r, modify, t, kTables.unitOf[x][t], bit,
                static_cast<std::uint16_t>(1u << kTables.posIn[x][t]));
    return 1;
}

// For a 9-bit digit set m, digit d's bit of m moved to bit 0 of lane d:
// lanes 0-5 (9 bits each) in lo, lanes 6-8 in hi.
struct Spread
{
    std::uint64_t lo, hi;
};
struct SpreadTable
{
    Spread v[512];
};
constexpr SpreadTable MakeSpreadTable()
{
    SpreadTable t{};
    for (int m = 0; m < 512; ++m)
    {
        for (int d = 0; d < 6; ++d)
            if ((m >> d) & 1)
                t.v[m].lo |= std::uint64_t{1} << (9 * d);
        for (int d = 6; d < 9; ++d)
            if ((m >> d) & 1)
                t.v[m].hi |= std::uint64_t{1} << (9 * (d - 6));
    }
    return t;
}
inline constexpr SpreadTable kSpread = MakeSpreadTable();

// The position set of each digit index in one unit: the unit's nine masks
// transposed, lane by lane, without branches.
inline void NumCellMask(const Puzzle& p, int t, int u, std::uint16_t out[9])
{
    std::uint64_t lo = 0, hi = 0;
    for (int k = 0; k < 9; ++k)
    {
        const Spread& s = kSpread.v[p.mask[Cell(t, u, k)] & Puzzle::kMask];
        lo |= s.lo << k;
        hi |= s.hi << k;
    }
    for (int d = 0; d < 6; ++d)
        out[d] = static_cast<std::uint16_t>((lo >> (9 * d)) & Puzzle::kMask);
    for (int d = 0; d < 3; ++d)
        out[6 + d] = static_cast<std::uint16_t>((hi >> (9 * d)) & Puzzle::kMask);
}

// NumCellMask, from the active memo's copy when the unit has not changed
// since it was taken.
inline void UnitPositions(const Puzzle& p, int t, int u, std::uint16_t out[9])
{
    ScanMemo* memo = t_ScanMemo;
    if (!memo)
    {
        NumCellMask(p, t, u, out);
        return;
    }
    const std::uint16_t* kept = memo->positions[9 * t + u];
    for (int d = 0; d < 9; ++d)
        out[d] = kept[d];
}

inline void ScanMemo::Load(const Puzzle& p)
{
    // Cell by cell, each candidate joins the position sets of the cell's
    // three units (what NumCellMask gives unit by unit).
    for (auto& unit : positions)
        for (std::uint16_t& s : unit)
            s = 0;
    for (int x = 0; x < Puzzle::kTot; ++x)
    {
        std::uint32_t m = p.mask[x] & Puzzle::kMask;
        if (!m)
            continue;
        std::uint16_t* column = positions[9 * COLUMN + kTables.unitOf[x][COLUMN]];
        std::uint16_t* row = positions[9 * ROW + kTables.unitOf[x][ROW]];
        std::uint16_t* block = positions[9 * BLOCK + kTables.unitOf[x][BLOCK]];
        const std::uint16_t inColumn = static_cast<std::uint16_t>(1u << kTables.posIn[x][COLUMN]);
        const std::uint16_t inRow = static_cast<std::uint16_t>(1u << kTables.posIn[x][ROW]);
        const std::uint16_t inBlock = static_cast<std::uint16_t>(1u << kTables.posIn[x][BLOCK]);
        for (; m; m &= m - 1u)
        {
            const int d = std::countr_zero(m);
            column[d] |= inColumn;
            row[d] |= inRow;
            block[d] |= inBlock;
        }
    }
    hiddenUnits = kAllUnits;
    nakedCells[0] = ~std::uint64_t{0};
    nakedCells[1] = (std::uint64_t{1} << (Puzzle::kTot - 64)) - 1u;
}

// Whether the strategies may take their first finding straight from the
// active memo: one finding asked for, none to skip.
inline bool FirstFromMemo(const Options& o)
{
    return t_ScanMemo && !o.allResultsForStrategy && !(o.ignoreResults && !o.ignoreResults->empty());
}

// The position set of one digit in one unit.
inline std::uint16_t DigitPositions(const Puzzle& p, int t, int u, std::uint16_t bit)
{
    std::uint16_t s = 0;
    for (int k = 0; k < 9; ++k)
        if (p.mask[Cell(t, u, k)] & bit)
            s = static_cast<std::uint16_t>(s | (1u << k));
    return s;
}

inline bool Ignored(const Options& o, const Result& r)
{
    return o.ignoreResults && !o.ignoreResults->empty() && PuzzleSolver::IgnoreResult(&o, &r);
}

// Moves a counted finding into the caller's list.
template <class R> inline void Append(ResultList* results, R&& r)
{
    if (results)
        results->push_back(std::make_shared<std::decay_t<R>>(std::forward<R>(r)));
}

inline bool Tracing(const Options& o)
{
    return o.verbose >= 1;
}

} // namespace libsud::detail
