/*
 * Drives the solving of a puzzle: it registers the strategies, checks the grid, derives
 * candidates, and runs strategies until the grid is full or nothing more is found. Init fills two
 * static tables once, one indexed by strategy id and one sorted by rating, and the solve loops
 * walk the sorted one so that lower-rated strategies are tried first. Solve builds the candidate
 * masks itself, while SolveStep works on the masks its caller has prepared. The edit primitives
 * check their indexes and forward to the shared implementations in detail. The result records at
 * the end supply equality, hashing and text for what the strategies report.
 */
#include "sudoku/libsud/PuzzleSolver.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "sudoku/libsud/Internal.h"
#include "sudoku/libsud/Output.h"

namespace libsud
{

using namespace detail;

namespace
{

// Guards the filling of both tables below. A thread that calls Init while another is filling them
// waits until they are complete.
std::once_flag g_InitOnce;
std::vector<PuzzleSolver::Strategy> s_Strategies;
std::vector<PuzzleSolver::Strategy> s_SortedStrategies;

void CheckCell(int cell)
{
    if (cell < 0 || cell >= Puzzle::kTot)
        throw std::out_of_range("cell index out of range");
}

void CheckUnit(int t, int u)
{
    // Only columns, rows and blocks (0 to 2) count as units here; NUM, which is 3, is rejected.
    if (t < 0 || t > 2 || u < 0 || u > 8)
        throw std::out_of_range("unit out of range");
}

} // namespace

// --- Registration -------------------------------------------------------

void PuzzleSolver::Init()
{
    std::call_once(g_InitOnce,
                   []
                   {
                       struct Entry
                       {
                           const char* code;
                           const char* name;
                           Strategy::Func func;
                       };
                       // The position in this list becomes the strategy's id, which is also its
                       // bit in a StrategyMask and its slot in strategyCounts. Solve relies on the
                       // two singles having ids 0 and 1, so reordering the list changes more than
                       // the search order.
                       const Entry entries[kNumStrategies] = {
                           {"h1", "HiddenSingles", &StrategyHiddenSingles},
                           {"n1", "NakedSingles", &StrategyNakedSingles},
                           {"n2", "NakedPairs", &StrategyNakedPairs},
                           {"n3", "NakedTriples", &StrategyNakedTriples},
                           {"h2", "HiddenPairs", &StrategyHiddenPairs},
                           {"h3", "HiddenTriples", &StrategyHiddenTriples},
                           {"n4", "NakedQuads", &StrategyNakedQuads},
                           {"h4", "HiddenQuads", &StrategyHiddenQuads},
                           {"ppt", "PointingPairsTriples", &StrategyPointingPairsTriples},
                           {"blr", "BlockLineReduction", &StrategyBlockLineReduction},
                           {"xw", "XWing", &StrategyXWing},
                           {"sc", "SimpleColouring", &StrategySimpleColouring},
                           {"yw", "YWing", &StrategyYWing},
                           {"sf", "Swordfish", &StrategySwordfish},
                           {"xyzw", "XYZWing", &StrategyXYZWing},
                       };
                       s_Strategies.reserve(kNumStrategies);
                       for (const Entry& e : entries)
                       {
                           Strategy s;
                           // The size before the push is the index the entry will get, so
                           // s_Strategies[id] has the id it is asked for. GetStrategy depends on
                           // this.
                           s.m_Id = static_cast<int>(s_Strategies.size());
                           s.m_Code = e.code;
                           s.m_Aliases = {e.name};
                           s.m_Rating = DefaultRating(static_cast<int>(s_Strategies.size()));
                           s.m_Method = e.func;
                           s_Strategies.push_back(std::move(s));
                       }
                       // Runs inside the call_once body, so SortStrategies must use the static
                       // vectors directly: going through Strategies() would call Init again and
                       // re-enter the same once flag.
                       SortStrategies();
                   });
}

void PuzzleSolver::SortStrategies()
{
    // Sorting works on a copy because the original must stay in id order. The sort is stable, so
    // strategies of equal rating keep their registration order and the search stays reproducible.
    s_SortedStrategies = s_Strategies;
    std::stable_sort(s_SortedStrategies.begin(), s_SortedStrategies.end(),
                     [](const Strategy& a, const Strategy& b) { return a.m_Rating < b.m_Rating; });
}

const std::vector<PuzzleSolver::Strategy>& PuzzleSolver::Strategies()
{
    Init();
    return s_Strategies;
}

const std::vector<PuzzleSolver::Strategy>& PuzzleSolver::SortedStrategies()
{
    Init();
    return s_SortedStrategies;
}

const PuzzleSolver::Strategy& PuzzleSolver::GetStrategy(int id)
{
    Init();
    if (id < 0 || id >= static_cast<int>(s_Strategies.size()))
        throw std::out_of_range("PuzzleSolver::GetStrategy: no strategy with id " + std::to_string(id));
    return s_Strategies[static_cast<std::size_t>(id)];
}

// --- Check and candidates -------------------------------------------------

namespace
{

// One pass over the cells: each unit's digits (a value above 32 wraps onto
// the low bits, as a 32-bit shift count does), the unit types that repeat
// one, the open cells, and whether every value is 0 to 9.
struct UnitScan
{
    std::uint32_t seen[3][9] = {};
    std::uint32_t repeated[3] = {};
    int empty = 0;
    bool plainValues = true;
};

UnitScan ScanUnits(const Puzzle& puzzle)
{
    UnitScan s;
    for (int i = 0; i < Puzzle::kTot; ++i)
    {
        const unsigned v = puzzle.data[i];
        if (v == 0)
        {
            ++s.empty;
            continue;
        }
        s.plainValues = s.plainValues && v <= 9;
        // An empty cell has already been skipped, so v - 1 cannot wrap below zero. Digit 5 sets
        // bit 4, 10 sets bit 9, and 33 sets bit 0, the same bit as digit 1.
        const std::uint32_t bit = 1u << ((v - 1u) & 31u);
        const std::uint8_t* unit = kTables.unitOf[i];
        std::uint32_t& column = s.seen[0][unit[0]];
        std::uint32_t& row = s.seen[1][unit[1]];
        std::uint32_t& block = s.seen[2][unit[2]];
        // The repeats must be collected before the bit is added to the units below; in the other
        // order every digit would count as a repeat of itself.
        s.repeated[0] |= column & bit;
        s.repeated[1] |= row & bit;
        s.repeated[2] |= block & bit;
        column |= bit;
        row |= bit;
        block |= bit;
    }
    return s;
}

// Units are checked columns first, then rows, then blocks, so the answer is
// -1 when any column repeats a digit, else -2 when any row does, else -3
// when any block does.
int CheckScan(const UnitScan& s)
{
    // The complement turns the unit type into the answer code: ~0 is -1, ~1 is -2 and ~2 is -3.
    for (int t = 0; t < 3; ++t)
        if (s.repeated[t])
            return ~t;
    // With no repeats, a unit is complete exactly when its nine low bits are set and no others. A
    // missing digit gives 0, and so does a stray value such as 10, whose bit 9 makes the set
    // differ from kMask.
    for (int t = 0; t < 3; ++t)
        for (int u = 0; u < 9; ++u)
            if (s.seen[t][u] != Puzzle::kMask)
                return 0;
    return 1;
}

// The candidates from each unit's placed digits; filled cells have none.
void FillMasks(Puzzle& puzzle, const std::uint32_t (&used)[3][9])
{
    for (int i = 0; i < Puzzle::kTot; ++i)
    {
        if (puzzle.data[i] != 0)
        {
            puzzle.mask[i] = 0;
            continue;
        }
        // For a cell whose column holds 1 and 2, row 2 and 5, and block 9, the union is 0x113.
        // Removing it from 0x1FF leaves 0xEC, which is the digits 3, 4, 6, 7 and 8.
        const std::uint32_t taken =
            used[0][kTables.unitOf[i][0]] | used[1][kTables.unitOf[i][1]] | used[2][kTables.unitOf[i][2]];
        puzzle.mask[i] = static_cast<std::uint16_t>(Puzzle::kMask & ~taken);
    }
}

} // namespace

int PuzzleSolver::CheckPuzzle(const Puzzle& puzzle)
{
    return CheckScan(ScanUnits(puzzle));
}

// Rebuilds every mask from the placed digits alone, so candidates that strategies had already
// eliminated come back if this is called in the middle of a solve.
int PuzzleSolver::FillPuzzleMask(Puzzle& puzzle, std::uint16_t /*unused*/)
{
    // Every placed digit leaves the candidates of its column, row and block;
    // a value outside 1 to 9 removes nothing. Filled cells have no candidates.
    std::uint32_t used[3][9] = {};
    for (int i = 0; i < Puzzle::kTot; ++i)
    {
        const unsigned v = puzzle.data[i];
        // A value such as 33 is skipped here, while ScanUnits reads it as digit 1. The two
        // therefore agree only on values 0 to 9, which is why Solve reuses the scan's sets only in
        // that case.
        if (v < 1 || v > 9)
            continue;
        const std::uint32_t bit = 1u << (v - 1);
        for (int t = 0; t < 3; ++t)
            used[t][kTables.unitOf[i][t]] |= bit;
    }
    FillMasks(puzzle, used);
    return 0;
}

// --- Options --------------------------------------------------------------

PuzzleSolver::Options PuzzleSolver::CheckOptions(const Options* options)
{
    // Works on a copy, so the caller's options are not altered, and a null pointer means the
    // defaults. After this the strategy mask is present, which lets SolveStep dereference it
    // without a test.
    Options o = options ? *options : Options{};
    if (!o.strategyMask)
        o.strategyMask = Puzzle::StrategyMask(Puzzle::StrategyMask::Type::ALL);
    return o;
}

bool PuzzleSolver::IgnoreResult(const Options* options, const Result* result)
{
    if (!options || !result || !options->ignoreResults || options->ignoreResults->empty())
        return false;
    for (const ResultPtr& r : *options->ignoreResults)
    {
        // Null entries in the ignore list are passed over. The comparison goes through the
        // virtual-style Equals of the new result, which first compares the kinds.
        if (r && result->Equals(*r))
        {
            // Print tests the level too, but its arguments are built before the call, so this test
            // spares the ToString when nothing would be written.
            if (options->verbose >= 1)
                Print(1, options->verbose, "Ignoring: {0}", {result->ToString()});
            return true;
        }
    }
    return false;
}

void PuzzleSolver::Print(int level, int verbose, const std::string& format,
                         std::initializer_list<std::string> args)
{
    if (verbose >= level)
        WriteTraceLine(FormatText(format, args));
}

// --- Solve loops ------------------------------------------------------------

int PuzzleSolver::SolveStep(Puzzle& puzzle, Puzzle::Rating& rating, ResultList* results,
                            const Options* options)
{
    const UnitScan scan = ScanUnits(puzzle);
    const int r = CheckScan(scan);
    // A grid that is already solved (1) or that repeats a digit (-1 to -3) is returned before any
    // strategy runs, leaving the rating untouched.
    if (r != 0)
        return r;
    Init();
    const Options o = CheckOptions(options);
    const std::uint32_t allowed = o.strategyMask->Get();
    // In this mode each allowed strategy runs once, in rating order, and only the sum of their
    // findings is looked at. The rating is not updated here, unlike in the other branch.
    if (o.allResults)
    {
        int sum = 0;
        for (const Strategy& s : s_SortedStrategies)
            if ((allowed >> s.m_Id) & 1u)
                sum += s.m_Method(puzzle, results, o);
        if (sum == 0)
            return 2;
    }
    else
    {
        bool found = false;
        for (const Strategy& s : s_SortedStrategies)
        {
            if (!((allowed >> s.m_Id) & 1u))
                continue;
            const int n = s.m_Method(puzzle, results, o);
            if (n == 0)
                continue;
            auto& counts = rating.strategyCounts;
            // The count vector is a public member that a caller may have shortened, so it is grown
            // to hold the id: id 12 needs at least 13 entries.
            if (counts.size() <= static_cast<std::size_t>(s.m_Id))
                counts.resize(static_cast<std::size_t>(s.m_Id) + 1, 0);
            // The counts are single bytes and stop at 255: 250 plus 10 findings stays 255 instead
            // of wrapping round to 4.
            counts[static_cast<std::size_t>(s.m_Id)] =
                static_cast<std::uint8_t>(std::min(255, counts[static_cast<std::size_t>(s.m_Id)] + n));
            rating.strategies.SetId(s.m_Id, true);
            found = true;
            // One successful strategy is a whole step; the next call starts again from the lowest
            // rating.
            break;
        }
        if (!found)
            return 2;
    }
    // The strategy may have changed the grid, so it is scanned again. A caller can thus tell 0 (go
    // on), 1 (solved), a negative code (repeated digit) and 2 (nothing found) apart.
    return CheckPuzzle(puzzle);
}

// Returns 1 when the grid is solved, 2 when the strategies get stuck, and -1 to -3 when the given
// grid already repeats a digit. The puzzle is edited in place, so after a 2 it keeps the progress
// made so far.
int PuzzleSolver::Solve(Puzzle& puzzle, Puzzle::Rating& rating, ResultList* results,
                        const std::optional<Puzzle::StrategyMask>& mask, int verbose)
{
    // Reset in place: the caller's count storage is reused, so a solve
    // allocates nothing when no findings are asked for.
    rating.score = 0;
    rating.strategies = Puzzle::StrategyMask();
    rating.strategyCounts.assign(Puzzle::Rating::kNumCounts, 0);
    const UnitScan scan = ScanUnits(puzzle);
    const int r = CheckScan(scan);
    // A grid that is complete on entry returns 1 with a score of 0, since no strategy was needed.
    if (r != 0)
        return r;
    Init();

    // Findings are gathered locally and copied to the rating only on success, so every other
    // return leaves the rating in its reset state.
    std::uint8_t counts[kNumStrategies] = {};
    std::uint32_t used = 0; // the strategies that found, as ids
    const std::uint32_t allowed = mask ? mask->Get() : 0xFFFFFFFFu;
    Options o;
    o.modify = true;
    o.verbose = verbose;
    o.strategyMask = mask ? *mask : Puzzle::StrategyMask(Puzzle::StrategyMask::Type::ALL);

    // With values 0 to 9 only, the units' digits are those FillPuzzleMask
    // takes.
    if (scan.plainValues)
        FillMasks(puzzle, scan.seen);
    else
        FillPuzzleMask(puzzle, 0);
    // The candidates now agree with the placed digits, and every strategy
    // places only a candidate, so no step can repeat a digit: the puzzle is
    // solved when its last empty cell is filled (no check needed), and only
    // the singles fill. A value outside 0 to 9 (which the check reads in its
    // own way) keeps the full check after every step.
    int empty = scan.empty;
    const bool plainValues = scan.plainValues;
    ScanMemo memo;
    memo.Load(puzzle);
    const ScanMemo::Scope memoScope(memo);
    for (;;)
    {
        int n = 0;
        int id = -1;
        // Each round restarts at the lowest rating, so a costly strategy runs only when every
        // allowed one before it found nothing in the current state.
        for (const Strategy& s : s_SortedStrategies)
        {
            if (!((allowed >> s.m_Id) & 1u))
                continue;
            n = s.m_Method(puzzle, results, o);
            if (n != 0)
            {
                id = s.m_Id;
                break;
            }
        }
        // No allowed strategy made progress, and another round would start from the same state, so
        // the solve ends here.
        if (id < 0)
            return 2;
        // Ids 0 and 1 are HiddenSingles and NakedSingles, and their result is taken as the number
        // of cells filled. With 3 cells open and a result of 2, one is left; eliminations by other
        // strategies leave the number as it is.
        if (id <= 1)
            empty -= n;
        // For plain values this yields only 0 or 1: 1 once no cell is open, 0 otherwise. The full
        // scan can also yield a negative code.
        const int check = !plainValues ? CheckPuzzle(puzzle) : empty <= 0 ? 1 : 0;
        counts[id] = static_cast<std::uint8_t>(std::min(255, counts[id] + n));
        used |= 1u << id;
        if (check == 0)
            continue;
        // Reached only with values outside 0 to 9. A repeat that shows up during the solve is
        // reported as 2, not as the negative code used for a bad starting grid.
        if (check < 0)
            return 2;
        break;
    }

    std::uint32_t score = 0;
    // Each strategy adds its rating times its count, so a rating of 10 found 3 times would add 30.
    // Counts that stopped at 255 limit the score as well.
    for (const Strategy& s : s_Strategies)
        score += static_cast<std::uint32_t>(s.m_Rating) * counts[s.m_Id];
    rating.strategyCounts.assign(counts, counts + kNumStrategies);
    rating.strategies.Set(used);
    rating.score = score;
    return 1;
}

// --- Edit primitives --------------------------------------------------------

void PuzzleSolver::ResultAddAction(Result* result, const Action& action)
{
    // A null result means the caller does not want the actions recorded.
    if (result)
        result->actions.push_back(action);
}

int PuzzleSolver::FillCell(Puzzle& puzzle, Result* result, const Options& options, int cell, int digit)
{
    CheckCell(cell);
    // The digit is an index, 0 for digit 1 up to 8 for digit 9, unlike the cell values in the
    // puzzle, which are 1 to 9.
    if (digit < 0 || digit > 8)
        throw std::out_of_range("digit index out of range");
    // The qualification is needed: inside a member function the plain name would find this class's
    // own FillCell, which takes Options where the detail one takes a bool.
    return detail::FillCell(puzzle, result, options.modify, cell, digit);
}

int PuzzleSolver::Exclude(Puzzle& puzzle, Result* result, const Options& options, int unitType, int unitIndex,
                          std::uint16_t digits, std::uint16_t skip)
{
    // The unit is validated before anything is forwarded, so a bad index throws with the puzzle
    // unchanged.
    CheckUnit(unitType, unitIndex);
    return detail::Exclude(puzzle, result, options.modify, unitType, unitIndex, digits, skip);
}

int PuzzleSolver::ExcludeInCell(Puzzle& puzzle, Result* result, const Options& options, int cell,
                                std::uint16_t digits)
{
    CheckCell(cell);
    return detail::ExcludeInCell(puzzle, result, options.modify, cell, digits);
}

int PuzzleSolver::ApplyInCell(Puzzle& puzzle, Result* result, const Options& options, int cell,
                              std::uint16_t digits)
{
    CheckCell(cell);
    return detail::ApplyInCell(puzzle, result, options.modify, cell, digits);
}

int PuzzleSolver::ExcludeOrApply(Puzzle& puzzle, Result* result, const Options& options, int unitType,
                                 int unitIndex, std::uint16_t digits, std::uint16_t narrow)
{
    CheckUnit(unitType, unitIndex);
    return detail::ExcludeOrApply(puzzle, result, options.modify, unitType, unitIndex, digits, narrow);
}

std::uint16_t PuzzleSolver::Result::Action::Do(std::uint16_t maskEntry) const
{
    // For exclusion the value is the set to remove, for APPLY the set to keep. On candidates
    // 0b111, EXCLUDE with 0b010 leaves 0b101 and APPLY with 0b010 leaves 0b010.
    if (type == Type::EXCLUDE)
        return static_cast<std::uint16_t>(maskEntry & ~value & Puzzle::kMask);
    return static_cast<std::uint16_t>(maskEntry & value);
}

void PuzzleSolver::Result::Action::Do(Puzzle& puzzle) const
{
    const Options fresh;
    // The meaning of value depends on the type: a digit index for FILL, a set of digits for the
    // other two. No result is passed on, since the action being replayed is itself the record.
    switch (type)
    {
    case Type::FILL:
        FillCell(puzzle, nullptr, fresh, index, value);
        break;
    case Type::EXCLUDE:
        ExcludeInCell(puzzle, nullptr, fresh, index, value);
        break;
    case Type::APPLY:
        ApplyInCell(puzzle, nullptr, fresh, index, value);
        break;
    }
}

// --- Helpers ----------------------------------------------------------------

int PuzzleSolver::UnitIndices(int cell, int out[3])
{
    CheckCell(cell);
    // Gives the number of the unit that holds the cell, per type; IUnitIndices below gives the
    // cell's position inside that unit instead.
    for (int t = 0; t < 3; ++t)
        out[t] = kTables.unitOf[cell][t];
    return 0;
}

int PuzzleSolver::IUnitIndices(int cell, int out[3])
{
    CheckCell(cell);
    for (int t = 0; t < 3; ++t)
        out[t] = kTables.posIn[cell][t];
    return 0;
}

unsigned PuzzleSolver::BitCount(std::uint32_t v)
{
    return static_cast<unsigned>(std::popcount(v));
}

bool PuzzleSolver::IsSingleDigit(std::uint32_t v)
{
    // An empty set is not a single digit: zero has no bit set and gives false.
    return std::has_single_bit(v);
}

int PuzzleSolver::BitNumber(std::uint32_t v)
{
    // Gives the index of the highest set bit, so 0b1000 gives 3. Zero is caught first because 31 -
    // 32 would give -1; it shares the answer 0 with the set 0b1, so callers who care must test for
    // empty themselves.
    return v <= 1 ? 0 : 31 - std::countl_zero(v);
}

std::vector<int> PuzzleSolver::DigitsOf(std::uint16_t set)
{
    std::vector<int> out;
    // The entries are zero-based digit indexes in rising order: 0b101 gives 0 and 2, standing for
    // the digits 1 and 3.
    for (int i = 0; i < 16; ++i)
        if ((set >> i) & 1u)
            out.push_back(i);
    return out;
}

std::vector<int> PuzzleSolver::CellsOf(int unitType, int unitIndex, std::uint16_t positions)
{
    CheckUnit(unitType, unitIndex);
    std::vector<int> out;
    // Bits above the ninth position are ignored. The result holds grid cell numbers, in the order
    // of the positions within the unit.
    for (int k = 0; k < 9; ++k)
        if ((positions >> k) & 1u)
            out.push_back(Cell(unitType, unitIndex, k));
    return out;
}

void PuzzleSolver::FillNumCellMask(const Puzzle& puzzle, int unitType, int unitIndex, std::uint16_t out[9])
{
    CheckUnit(unitType, unitIndex);
    NumCellMask(puzzle, unitType, unitIndex, out);
}

// --- Text forms ---------------------------------------------------------------

std::string PuzzleSolver::I(int cell)
{
    // Column first, then row, both counted from 1: cell 12 is 12 % 9 + 1 = 4 and 12 / 9 + 1 = 2,
    // so "4,2".
    return std::to_string(cell % 9 + 1) + "," + std::to_string(cell / 9 + 1);
}

std::string PuzzleSolver::M(std::uint32_t digits)
{
    if (digits == 0)
        return "nothing";
    std::string s;
    for (int d = 0; d < 32; ++d)
    {
        if (!((digits >> d) & 1u))
            continue;
        if (!s.empty())
            s += ",";
        // Bit d stands for digit d + 1, so 0b101 reads "1,3".
        s += std::to_string(d + 1);
    }
    return s;
}

std::string PuzzleSolver::PrettyNumMask(std::uint32_t digits)
{
    if (digits == 0)
        return " nothing";
    // The text is appended directly to the word "number", so it brings its own space and, from
    // three digits on, the plural s: 0b11 gives " 1,2" and 0b111 gives "s 1,2,3".
    return (std::popcount(digits) >= 3 ? "s " : " ") + M(digits);
}

std::string PuzzleSolver::PrettyCellMask(int unitType, int unitIndex, std::uint32_t positions)
{
    // The empty set is answered before the unit check, so it is the one case where an invalid unit
    // does not throw.
    if (positions == 0)
        return "[none]";
    CheckUnit(unitType, unitIndex);
    std::string s;
    for (int k = 0; k < 9; ++k)
        if ((positions >> k) & 1u)
            s += I(Cell(unitType, unitIndex, k));
    return (std::popcount(positions) >= 3 ? "s[" : "[") + s + "]";
}

std::string PuzzleSolver::PrettyCellList(const CellList& cells)
{
    if (cells.empty())
        return "[none]";
    std::string s;
    for (std::uint16_t c : cells)
        s += I(c);
    // Here the plural starts at two cells, and a space precedes the bracket, unlike in
    // PrettyCellMask.
    return (cells.size() == 1 ? " [" : "s [") + s + "]";
}

std::string PuzzleSolver::Result::ToString() const
{
    // The name is looked up by id, so a result with an unregistered strategy id throws
    // out_of_range here.
    return GetStrategy(strategy).fullName();
}

const char* PuzzleSolver::Result::Action::TypeName(Type t)
{
    switch (t)
    {
    case Type::FILL:
        return "FILL";
    case Type::EXCLUDE:
        return "EXCLUDE";
    case Type::APPLY:
        return "APPLY";
    }
    return "?";
}

std::string PuzzleSolver::Result::Action::ToString() const
{
    // A FILL stores a digit index and the others a set, so they are printed differently. For cell
    // 12, FILL with value 4 reads "cell[4,2]: FILL: number 5".
    const std::string number = type == Type::FILL ? " " + std::to_string(value + 1) : PrettyNumMask(value);
    return "cell[" + I(index) + "]: " + TypeName(type) + ": number" + number;
}

// --- Cell lists ---------------------------------------------------------------

PuzzleSolver::CellList::CellList(std::initializer_list<int> cells) : CellList(cells.begin(), cells.size()) {}

PuzzleSolver::CellList::CellList(const int* cells, std::size_t count)
{
    // The storage is fixed, so the count is checked before the first write.
    if (count > kCapacity)
        throw std::length_error("CellList: more than nine cells");
    for (std::size_t i = 0; i < count; ++i)
        m_Cells[i] = static_cast<std::uint16_t>(cells[i]);
    m_Size = static_cast<std::uint8_t>(count);
}

bool PuzzleSolver::CellList::operator==(const CellList& o) const
{
    // Order matters: the same cells listed in another order make a different list. Comparing sizes
    // first also keeps std::equal from reading past the shorter list.
    return m_Size == o.m_Size && std::equal(begin(), end(), o.begin());
}

// --- Result records -----------------------------------------------------------

bool PuzzleSolver::FillResult::Equals(const Result& other) const
{
    // The kind must match before the cast below, because static_cast does not check the actual
    // type. The other result types follow the same pattern.
    if (other.kind() != kind())
        return false;
    const auto& o = static_cast<const FillResult&>(other);
    return strategy == o.strategy && cell == o.cell && number == o.number;
}

int PuzzleSolver::FillResult::GetHashCode() const
{
    // Built only from fields that Equals compares, so equal results have equal hashes. Cell 12,
    // strategy 1 and number 4 give 9. A field added to Equals may be left out here, but not the
    // reverse.
    return cell ^ strategy ^ number;
}

bool PuzzleSolver::BasicResult::Equals(const Result& other) const
{
    if (other.kind() != kind())
        return false;
    const auto& o = static_cast<const BasicResult&>(other);
    return strategy == o.strategy && unitType == o.unitType && unitIndex == o.unitIndex &&
           cellMask == o.cellMask && numMask == o.numMask;
}

int PuzzleSolver::BasicResult::GetHashCode() const
{
    return strategy ^ unitType ^ unitIndex ^ cellMask ^ numMask;
}

std::string PuzzleSolver::BasicResult::ToString() const
{
    // Unit indexes are stored from 0 and printed from 1, so row index 3 appears as "ROW[4]".
    return FormatText("{0}: Found number{1} for cell{2} in {3}[{4}]",
                      {Result::ToString(), PrettyNumMask(numMask),
                       PrettyCellMask(unitType, unitIndex, cellMask), Puzzle::UnitTypeName(unitType),
                       std::to_string(unitIndex + 1)});
}

std::vector<int> PuzzleSolver::BasicResult::cells() const
{
    // CellsOf accepts only types 0 to 2, so a record with unit type NUM would throw here.
    return CellsOf(unitType, unitIndex, cellMask);
}

std::vector<int> PuzzleSolver::BasicResult::numbers() const
{
    return DigitsOf(numMask);
}

bool PuzzleSolver::PointingResult::Equals(const Result& other) const
{
    if (other.kind() != kind())
        return false;
    const auto& o = static_cast<const PointingResult&>(other);
    // Both units take part, so the same digits and cells limited to a different second unit count
    // as a different finding.
    return strategy == o.strategy && unitType0 == o.unitType0 && unitIndex0 == o.unitIndex0 &&
           unitType1 == o.unitType1 && unitIndex1 == o.unitIndex1 && cellMask == o.cellMask &&
           numMask == o.numMask;
}

int PuzzleSolver::PointingResult::GetHashCode() const
{
    return strategy ^ unitType0 ^ unitIndex0 ^ unitType1 ^ unitIndex1 ^ cellMask ^ numMask;
}

std::string PuzzleSolver::PointingResult::ToString() const
{
    return FormatText("{0}: Found number{1} for cell{2} in {3}[{4}] limited to {5}[{6}]",
                      {Result::ToString(), PrettyNumMask(numMask),
                       PrettyCellMask(unitType0, unitIndex0, cellMask), Puzzle::UnitTypeName(unitType0),
                       std::to_string(unitIndex0 + 1), Puzzle::UnitTypeName(unitType1),
                       std::to_string(unitIndex1 + 1)});
}

std::vector<int> PuzzleSolver::PointingResult::cells() const
{
    // The mask holds positions within the first unit; reading it against the second would name
    // other cells.
    return CellsOf(unitType0, unitIndex0, cellMask);
}

std::vector<int> PuzzleSolver::PointingResult::numbers() const
{
    return DigitsOf(numMask);
}

bool PuzzleSolver::WingResult::Equals(const Result& other) const
{
    if (other.kind() != kind())
        return false;
    const auto& o = static_cast<const WingResult&>(other);
    return strategy == o.strategy && cellIndex == o.cellIndex && numMask == o.numMask;
}

int PuzzleSolver::WingResult::GetHashCode() const
{
    int h = strategy;
    // XOR ignores order, so reordered cell lists share a hash although Equals tells them apart.
    // That costs only a collision.
    for (std::uint16_t c : cellIndex)
        h ^= c;
    return h ^ numMask;
}

std::string PuzzleSolver::WingResult::ToString() const
{
    return FormatText("{0}: Found number{1} for cell{2}",
                      {Result::ToString(), PrettyNumMask(numMask), PrettyCellList(cellIndex)});
}

std::vector<int> PuzzleSolver::WingResult::cells() const
{
    return {cellIndex.begin(), cellIndex.end()};
}

std::vector<int> PuzzleSolver::WingResult::numbers() const
{
    return DigitsOf(numMask);
}

bool PuzzleSolver::ChainResult::Equals(const Result& other) const
{
    if (other.kind() != kind())
        return false;
    const auto& o = static_cast<const ChainResult&>(other);
    // The chain is compared in sequence, so the same cells in another order are a different
    // result.
    return strategy == o.strategy && chain == o.chain && number == o.number;
}

int PuzzleSolver::ChainResult::GetHashCode() const
{
    int h = strategy;
    for (std::uint16_t c : chain)
        h ^= c;
    return h ^ number;
}

std::string PuzzleSolver::ChainResult::ToString() const
{
    // A chain concerns one digit, stored as an index and printed plus 1, so no digit set is
    // formatted here.
    return Result::ToString() + ": Found number " + std::to_string(number + 1) +
           " for chain starting at cell" + PrettyCellList(chain);
}

std::vector<int> PuzzleSolver::ChainResult::cells() const
{
    return {chain.begin(), chain.end()};
}

// --- Grid masks ---------------------------------------------------------------

PuzzleSolver::GridMask::GridMask(int cell)
{
    // The cell indexes the peer table directly, so it must be checked before the three words are
    // copied.
    CheckCell(cell);
    for (int w = 0; w < 3; ++w)
        m[static_cast<std::size_t>(w)] = kTables.peers[cell][w];
}

} // namespace libsud
