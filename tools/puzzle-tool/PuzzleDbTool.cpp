/*
 * Command-line code that makes, checks and prints a database of sudoku puzzles sorted by how hard
 * a strategy they need. Run parses the arguments and hands over to Build, Check or Dump. Build
 * computes numbered attempts in parallel batches and merges them one by one in number order, so
 * the seed decides the result and thread timing does not. Check derives each stored claim again
 * from the bytes. Both sort puzzles through GradeRecord and CategoryFor and take the same strategy
 * mask, so a change to the rule there also changes which existing files pass.
 */
#include "PuzzleDbTool.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "platform/services/Files.h"
#include "platform/services/Random.h"
#include "sudoku/GridGenerators.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/Output.h"
#include "sudoku/libsud/PuzzleSolver.h"
#include "sudoku/libsud/PuzzleVariator.h"

namespace Sudoku::PuzzleDbTool
{

namespace
{

namespace DB = PuzzleDatabase;
using Record = DB::Record;
using Grid = GridGenerators::Grid;

// Each step can be undone (an addition, a shifted xor, a multiplication by an odd number, all
// modulo 2^64), so two different inputs never give the same output, while close inputs end up far
// apart.
std::uint64_t SplitMix(std::uint64_t x)
{
    std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The seed of attempt n of a build.
std::int64_t AttemptSeed(std::uint64_t seed, std::uint64_t n)
{
    // The product wraps modulo 2^64. As the multiplier is odd and SplitMix is one-to-one, no two
    // attempts of a build share a seed. Changing either function changes the puzzles a given seed
    // makes.
    return static_cast<std::int64_t>(SplitMix(SplitMix(seed) ^ (n * 0xD1B54A32D192ED03ull)));
}

int CountGivens(const Record& r)
{
    int n = 0;
    for (std::uint8_t b : r)
        n += DB::IsGiven(b);
    return n;
}

// Runs work(i) for i in [0, n) on up to `threads` threads.
template <class F> void ParallelFor(std::size_t n, int threads, F work)
{
    // A thread count below 1 is taken as 1, and there are never more threads than items. With 8
    // threads and 3 items, 3 threads start; with no items the plain loop below does nothing.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), n);
    if (count <= 1)
    {
        for (std::size_t i = 0; i < n; ++i)
            work(i);
        return;
    }
    // fetch_add returns the old value, so each index goes to exactly one thread, and a slow item
    // does not hold up the others. Calls to work overlap: each may write only to what belongs to
    // its own index, and an exception leaving it on a pool thread ends the program.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < count; ++t)
        pool.emplace_back(
            [&]
            {
                for (std::size_t i; (i = next.fetch_add(1)) < n;)
                    work(i);
            });
    // The threads use next, n and work by reference, so they have to finish before this function
    // returns.
    for (auto& th : pool)
        th.join();
}

// One attempt: a hardened symmetric puzzle, its grade, and for a
// singles-only puzzle with too few givens for the first category a variant
// with symmetric pairs of solution digits put back until it has enough; for
// a puzzle of a rare category, its neighbours of the same category.
struct Attempt
{
    Record record{};
    // Belongs to record, not to mild or the neighbours.
    Grade grade;
    // Empty unless the variant was made and graded as category 0.
    std::optional<Record> mild;
    // Found by WalkNeighbours; the starting puzzle is not among them.
    std::vector<Record> neighbours;
    // Seconds spent making the puzzle (grid and hardening), grading it (and
    // its mild variant), and walking.
    double hardening = 0, grading = 0, walking = 0;
};

// Puzzles of the hardest category are rare (about one attempt in a hundred
// makes one) but lie close together: a walk from a found one that moves one
// symmetric pair of givens at a time, keeping the solution unique and the
// category, finds more at the cost of one uniqueness check and one grade a
// step instead of a whole hardening.
std::vector<Record> WalkNeighbours(const Grid& solution, const Grid& start, int category,
                                   const libsud::Puzzle::StrategyMask& mask)
{
    // The start grid is put in visited but not in found, since the caller already holds it as its
    // own record.
    std::vector<Record> found;
    std::set<Grid> visited{start};
    Grid current = start;
    // Rejected moves use up steps too, so the walk ends after kWalkSteps tries even where no
    // neighbour fits.
    for (int step = 0; step < kWalkSteps && static_cast<int>(found.size()) < kWalkNeighbours; ++step)
    {
        // Cell i and cell 80 - i are partners under a half turn, so cells 0 to 40 stand for all
        // pairs; cell 40 is its own partner. Looking at one half is enough because the grid is
        // symmetric at the start and each move keeps it so.
        std::vector<int> givens, blanks;
        for (int i = 0; i <= 40; ++i)
            (current[static_cast<std::size_t>(i)] != 0 ? givens : blanks).push_back(i);
        if (givens.empty() || blanks.empty())
            break;
        const int out =
            givens[static_cast<std::size_t>(GridGenerators::Range(0, static_cast<int>(givens.size())))];
        const int in =
            blanks[static_cast<std::size_t>(GridGenerators::Range(0, static_cast<int>(blanks.size())))];
        // With out = 3 and in = 10, cells 3 and 77 become blank and cells 10 and 70 get their
        // solution digits. The number of givens stays the same unless the centre takes part:
        // moving it out adds one given, moving it in takes one away.
        Grid next = current;
        next[static_cast<std::size_t>(out)] = next[static_cast<std::size_t>(80 - out)] = 0;
        next[static_cast<std::size_t>(in)] = solution[static_cast<std::size_t>(in)];
        next[static_cast<std::size_t>(80 - in)] = solution[static_cast<std::size_t>(80 - in)];
        // Rejected grids are remembered as well, so none is solved or graded twice.
        if (!visited.insert(next).second)
            continue;
        // Solve answers 0 for exactly one solution. This comes before grading because a category
        // means nothing for a puzzle with several solutions.
        int difficulty = 0;
        if (GridGenerators::Solve(next, nullptr, difficulty) != 0)
            continue;
        const Record record = DB::FromSignedPuzzle(GridGenerators::ToSignedPuzzle(solution, next));
        if (GradeRecord(record, mask).category != category)
            continue;
        // The walk moves on only from an accepted grid. After a rejection current is unchanged,
        // and the next step draws another move from the same place.
        found.push_back(record);
        current = next;
    }
    return found;
}

// Apart from the timings, the result follows from the arguments alone, which lets attempts run on
// any thread in any order.
Attempt MakeAttempt(std::uint64_t seed, std::uint64_t n, int iterations,
                    const libsud::Puzzle::StrategyMask& mask)
{
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    // The generator calls below take no random source as an argument; the scope is what gives them
    // this attempt's own, so it has to come before the first of them. One extra draw shifts the
    // later ones and can change what a seed produces.
    Platform::Random rng(AttemptSeed(seed, n));
    GridGenerators::ScopedRandom scope(rng);
    Attempt a;
    auto start = Clock::now();
    const Grid solution = GridGenerators::GenerateGrid(1);
    // Hardening starts from the full solution and works on this copy; the untouched solution is
    // needed later for the record, the walk and the variant.
    Grid puzzle = solution;
    GridGenerators::harden_puzzle(solution, puzzle, iterations, 0, -1);
    a.hardening = since(start);
    start = Clock::now();
    a.record = DB::FromSignedPuzzle(GridGenerators::ToSignedPuzzle(solution, puzzle));
    a.grade = GradeRecord(a.record, mask);
    a.grading = since(start);
    if (IsWalkCategory(a.grade.category))
    {
        start = Clock::now();
        a.neighbours = WalkNeighbours(solution, puzzle, a.grade.category, mask);
        a.walking = since(start);
    }
    start = Clock::now();
    // A singles-only puzzle with this few givens falls in category 1, so adding givens may turn it
    // into one for category 0.
    if (a.grade.solveCode == 1 && a.grade.hardest <= 1 && a.grade.givens < kMildMinGivens)
    {
        // More givens keep the solution unique and singles enough.
        Grid more = puzzle;
        int givens = a.grade.givens;
        // The blanks are listed anew each round because the last one filled some. A pair counts as
        // 2 and the centre as 1, so a puzzle one given short may end one above the minimum.
        while (givens < kMildMinGivens)
        {
            std::vector<int> blanks;
            for (int i = 0; i <= 40; ++i)
                if (more[static_cast<std::size_t>(i)] == 0)
                    blanks.push_back(i);
            const int c =
                blanks[static_cast<std::size_t>(GridGenerators::Range(0, static_cast<int>(blanks.size())))];
            more[static_cast<std::size_t>(c)] = solution[static_cast<std::size_t>(c)];
            more[static_cast<std::size_t>(80 - c)] = solution[static_cast<std::size_t>(80 - c)];
            givens += c == 40 ? 1 : 2;
        }
        const Record variant = DB::FromSignedPuzzle(GridGenerators::ToSignedPuzzle(solution, more));
        // The variant is graded like any other record rather than assumed to fit, so whatever mild
        // holds is category 0.
        if (GradeRecord(variant, mask).category == 0)
            a.mild = variant;
    }
    a.grading += since(start);
    return a;
}

// The whole text must be a number that fits 64 bits: "12" passes, while "", "-1", "+1", "12x" and
// a too large value fail. After a failure value may still have been written, as 12 is for "12x",
// so callers must look at the result first.
bool ParseUnsigned(const std::string& text, std::uint64_t& value)
{
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// Largest puzzle database read.
constexpr std::size_t kMaxDatabaseBytes = std::size_t{256} << 20;

std::optional<Platform::Bytes> ReadFile(const std::string& path, std::ostream& err)
{
    // The size limit is passed to the read itself. On failure the message is already written to
    // err, so the caller has only to return.
    auto bytes = Platform::Files::ReadBytes(path, kMaxDatabaseBytes);
    if (!bytes)
        err << "puzzle-tool: cannot read '" << path << "'"
            << (Platform::Files::LastReadError().empty() ? "" : " (" + Platform::Files::LastReadError() + ")")
            << "\n";
    return bytes;
}

// Why the output file cannot be written, or "" when its folder exists (or
// can be made) and takes a file of that name. Checked before a build runs.
std::string UnwritableOutput(const std::filesystem::path& path)
{
    // The calls that take ec report failure through it instead of throwing.
    std::error_code ec;
    // A path that ends in a separator, such as "out/", has an empty file name.
    if (path.filename().empty())
        return "not a file name";
    if (std::filesystem::is_directory(path, ec))
        return "a folder of that name exists";
    // A bare file name has no parent path and means the current folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // For "a/b/c.db" this looks at "a/b" and then "a", so the message can name the exact part that
    // is a file where a folder is needed.
    for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path())
    {
        if (std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec))
            return "'" + p.string() + "' is not a folder";
        // A root folder is its own parent; without this stop an absolute path would loop forever.
        if (p == p.parent_path())
            break;
    }
    // A folder made here stays, even if the build fails later.
    if (!std::filesystem::exists(folder, ec) && !std::filesystem::create_directories(folder, ec))
        return "its folder cannot be made (" + ec.message() + ")";
    // An existing folder may still refuse new files, which a real write brings out. The probe is
    // removed again, and a failed removal is ignored.
    const std::filesystem::path probe = folder / ".puzzle-tool-write-check";
    if (!Platform::Files::WriteText(probe, "ok"))
        return "its folder takes no new file";
    std::filesystem::remove(probe, ec);
    return {};
}

libsud::Puzzle::StrategyMask LoadMask()
{
    // Init runs before the mask is read. Building and checking both get their mask here, so they
    // grade with the same strategies.
    PuzzleGenerator::Init();
    return PuzzleGenerator::GeneratorStrategyMask();
}

} // namespace

// Maps the number of the hardest strategy to a category. The givens matter only for hardest 0 and
// 1: kMildMinGivens or more give 0, one fewer gives 1. Otherwise 7 gives 1, 8 gives 2, 12 gives 3
// and 13 gives 4. A negative number or one above 14 fits no category and gives -1.
int CategoryFor(int hardest, int givens)
{
    if (hardest < 0)
        return -1;
    if (hardest <= 1)
        return givens >= kMildMinGivens ? 0 : 1;
    if (hardest <= 7)
        return 1;
    if (hardest <= 9)
        return 2;
    if (hardest <= 12)
        return 3;
    if (hardest <= 14)
        return 4;
    return -1;
}

Grade GradeRecord(const Record& record, const libsud::Puzzle::StrategyMask& mask)
{
    Grade g;
    libsud::Puzzle p;
    // The solver sees the givens alone; a blank's stored digit is replaced by 0 so that it cannot
    // help.
    for (std::size_t i = 0; i < record.size(); ++i)
        p.data[i] = DB::IsGiven(record[i]) ? record[i] : 0;
    // Set before solving, so the count is there even when the grade stops early below.
    g.givens = CountGivens(record);
    libsud::Puzzle::Rating rating;
    g.solveCode = libsud::PuzzleSolver::Solve(p, rating, nullptr, mask, 0);
    // Without a finished solve or a recorded strategy, hardest and category keep their initial
    // values. This also means BitNumber never gets an empty mask.
    if (g.solveCode != 1 || rating.strategies.Get() == 0)
        return g;
    g.hardest = libsud::PuzzleSolver::BitNumber(rating.strategies.Get());
    g.category = CategoryFor(g.hardest, g.givens);
    return g;
}

// Runs as many batches as it takes to fill every category. Both stats and progress may be null.
std::vector<std::vector<Record>> Build(const BuildOptions& options, const libsud::Puzzle::StrategyMask& mask,
                                       BuildStats* stats, std::ostream* progress)
{
    BuildStats local;
    BuildStats& s = stats ? *stats : local;
    // Clears counts the caller's object may hold from an earlier build.
    s = BuildStats{};
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&]
    { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    auto lastReport = elapsed();

    std::vector<std::vector<Record>> out(kNumCategories);
    // One set for all categories, so a puzzle and its symmetric or relabelled forms are kept once
    // in the whole database.
    std::unordered_set<std::string> seen;
    // A negative request counts as 0, in which case everything is full at once and no attempt is
    // made.
    const std::size_t want = static_cast<std::size_t>(std::max(options.perCategory, 0));
    auto full = [&](int cat) { return out[static_cast<std::size_t>(cat)].size() >= want; };
    auto allFull = [&]
    {
        for (int k = 0; k < kNumCategories; ++k)
            if (!full(k))
                return false;
        return true;
    };
    auto keep = [&](int cat, const Record& r)
    {
        // Fullness is tested before the form is stored, so a record dropped for lack of room is
        // neither remembered nor counted as a duplicate.
        if (full(cat))
            return false;
        if (!seen.insert(DB::CanonicalForm(r)).second)
        {
            ++s.duplicates;
            return false;
        }
        auto& c = s.categories[static_cast<std::size_t>(cat)];
        out[static_cast<std::size_t>(cat)].push_back(r);
        c.records = static_cast<int>(out[static_cast<std::size_t>(cat)].size());
        // Reached once per category, since the test at the top turns away later records. The merge
        // loop has already counted the current attempt, so attemptsWhenFilled includes it.
        if (full(cat))
        {
            c.filledAfter = elapsed();
            c.attemptsWhenFilled = s.attempts;
        }
        return true;
    };

    // With no batch size given, 4 threads make batches of 128 attempts.
    const std::size_t batch = options.batch > 0 ? static_cast<std::size_t>(options.batch)
                                                : static_cast<std::size_t>(std::max(options.threads, 1)) * 32;
    std::uint64_t next = 0;
    while (!allFull())
    {
        // Sized up front so that each thread assigns to its own element and the vector never moves
        // while they run.
        std::vector<Attempt> attempts(batch);
        const std::uint64_t first = next;
        ParallelFor(batch, options.threads,
                    [&](std::size_t i)
                    { attempts[i] = MakeAttempt(options.seed, first + i, options.iterations, mask); });
        next += batch;
        // Taken in attempt order, so the result does not depend on threads.
        for (const Attempt& a : attempts)
        {
            // Attempts left over once everything is full are dropped uncounted. That is why a
            // larger batch changes neither the records nor the attempt count.
            if (allFull())
                break;
            ++s.attempts;
            s.hardeningSeconds += a.hardening;
            s.gradingSeconds += a.grading;
            s.walkingSeconds += a.walking;
            // Either the strategies did not finish the puzzle or its hardest one fits no category.
            if (a.grade.category < 0)
            {
                ++s.stuck;
                continue;
            }
            // The found counts are about how often puzzles turn up, so they include duplicates and
            // puzzles for full categories. An attempt with a mild variant counts once for category
            // 0 and once for its own category.
            const bool singles = a.grade.hardest <= 1;
            if (singles && a.mild)
                ++s.categories[0].found;
            ++s.categories[static_cast<std::size_t>(a.grade.category)].found;
            // When the variant is kept, the original is skipped, because it is the same puzzle
            // with fewer givens. If category 0 is full or already has the variant, the original
            // gets its turn below.
            if (singles && a.mild && !full(0) && keep(0, *a.mild))
                continue;
            // The answer is ignored: a full category or a duplicate just means the record is not
            // added. The neighbours are offered either way.
            keep(a.grade.category, a.record);
            for (const Record& n : a.neighbours)
            {
                ++s.neighbours;
                ++s.categories[static_cast<std::size_t>(a.grade.category)].found;
                keep(a.grade.category, n);
            }
        }
        // Looked at between batches, so a report comes at least ten seconds after the last one and
        // later if a batch runs long.
        if (progress && elapsed() - lastReport >= 10.0)
        {
            lastReport = elapsed();
            *progress << "build-db: " << s.attempts << " attempts, " << std::fixed << std::setprecision(0)
                      << lastReport << " s, records";
            for (const auto& c : out)
                *progress << ' ' << c.size();
            *progress << '\n' << std::flush;
        }
    }
    s.seconds = elapsed();
    return out;
}

// Collects problems instead of stopping at the first, so one run shows them all; only an
// unreadable header ends it early, as nothing after it can be located.
CheckReport Check(Platform::ByteView database, const libsud::Puzzle::StrategyMask& mask, int threads,
                  std::uint32_t minPerCategory)
{
    CheckReport report;
    std::string reason;
    const auto header = DB::ReadHeader(database, &reason);
    if (!header)
    {
        report.errors.push_back("unreadable: " + reason);
        return report;
    }
    report.counts = header->counts;
    if (header->counts.size() < kNumCategories)
        report.errors.push_back("the file has " + std::to_string(header->counts.size()) +
                                " categories, needs " + std::to_string(kNumCategories));
    // Stops at the shorter of the two counts, because a header with too few categories has already
    // been reported.
    for (std::size_t k = 0; k < header->counts.size() && k < kNumCategories; ++k)
        if (header->counts[k] < minPerCategory)
            report.errors.push_back("category " + std::to_string(k) + " holds " +
                                    std::to_string(header->counts[k]) + " records, needs at least " +
                                    std::to_string(minPerCategory));
    // Catches both a file cut short and one with extra bytes at the end.
    const std::uint64_t expected = header->RecordsOffset() + DB::kRecordSize * header->TotalRecords();
    if (database.size() != expected)
        report.errors.push_back("the file holds " + std::to_string(database.size()) +
                                " bytes, its counts make " + std::to_string(expected));

    struct Item
    {
        int cat;
        std::uint64_t idx;
        Record record;
        std::string error;
        std::string form;
    };
    std::vector<Item> items;
    // A record that cannot be read gets no item and is left out of the tests below.
    for (std::size_t k = 0; k < header->counts.size(); ++k)
        for (std::uint64_t i = 0; i < header->counts[k]; ++i)
            if (auto r = DB::ReadRecord(database, *header, static_cast<int>(k), i))
                items.push_back({static_cast<int>(k), i, *r, {}, {}});

    // Each call writes to its own item and leaves report alone. The errors are gathered afterwards
    // on one thread, which keeps them in file order.
    ParallelFor(items.size(), threads,
                [&](std::size_t n)
                {
                    Item& it = items[n];
                    const std::vector<std::uint8_t> bytes(it.record.begin(), it.record.end());
                    std::string why;
                    // The tests build on each other, and a return ends the work for this record
                    // alone, so each record reports its first failure. The digits are used below
                    // only once the record is known to be full.
                    if (!libsud::PuzzleVariator::IsFullRecord(bytes, &why))
                    {
                        it.error = "not a full record: " + why;
                        return;
                    }
                    Grid givens{}, solution{}, found{};
                    for (std::size_t i = 0; i < 81; ++i)
                    {
                        // A blank also stores its digit, so the solution takes all 81 cells, while
                        // givens holds 0 wherever the record marks a blank.
                        solution[i] = DB::Digit(it.record[i]);
                        givens[i] = DB::IsGiven(it.record[i]) ? solution[i] : 0;
                    }
                    libsud::Puzzle full;
                    for (std::size_t i = 0; i < 81; ++i)
                        full.data[i] = static_cast<std::uint8_t>(solution[i]);
                    if (libsud::PuzzleSolver::CheckPuzzle(full) != 1)
                    {
                        it.error = "the solution is not a valid grid";
                        return;
                    }
                    int diff = 0;
                    // The result is 0 for one solution, positive for several and negative for
                    // none; found is compared only in the first case.
                    const int count = GridGenerators::Solve(givens, &found, diff);
                    if (count != 0)
                    {
                        it.error = count > 0 ? "the givens have more than one solution"
                                             : "the givens have no solution";
                        return;
                    }
                    if (found != solution)
                    {
                        it.error = "the givens' solution differs from the stored one";
                        return;
                    }
                    // Grading comes after the uniqueness test and uses the same function as the
                    // build, so a record passes only in the category the current rule gives it.
                    const Grade g = GradeRecord(it.record, mask);
                    if (g.solveCode != 1)
                    {
                        it.error = "the strategies do not finish it (solve answers " +
                                   std::to_string(g.solveCode) + ")";
                        return;
                    }
                    if (g.category != it.cat)
                    {
                        it.error = "belongs in category " + std::to_string(g.category) +
                                   " (hardest strategy " + std::to_string(g.hardest) + ", " +
                                   std::to_string(g.givens) + " givens)";
                        return;
                    }
                    // Stays empty for a record that failed, which the loop below relies on error
                    // to tell apart.
                    it.form = DB::CanonicalForm(it.record);
                });

    std::unordered_set<std::string> seen;
    for (const Item& it : items)
    {
        const std::string where =
            "record " + std::to_string(it.idx) + " of category " + std::to_string(it.cat) + ": ";
        // A failed record is not put in seen, so a later copy of it is not called a repeat. Among
        // good records the first one stands, and repeats are found across categories too.
        if (!it.error.empty())
            report.errors.push_back(where + it.error);
        else if (!seen.insert(it.form).second)
            report.errors.push_back(where + "repeats an earlier record (up to symmetry and relabelling)");
    }
    return report;
}

// Gives the text of the whole database or nothing. A database without records also gives an empty
// text, so a caller has to look at error to tell failure from success.
std::string Dump(Platform::ByteView database, std::string* error)
{
    const auto header = DB::ReadHeader(database, error);
    if (!header)
        return {};
    std::string out;
    const auto all = DB::ReadAll(database, *header);
    for (std::size_t k = 0; k < all.size(); ++k)
        for (std::size_t n = 0; n < all[k].size(); ++n)
        {
            const Record& r = all[k][n];
            // Every byte a digit 1-9, as a given or a blank.
            for (std::size_t i = 0; i < r.size(); ++i)
            {
                // The digit is tested before the record's text is made, and one bad byte discards
                // the lines gathered so far. In the message the record number counts from 0 and
                // the position from 1.
                const int d = DB::Digit(r[i]);
                if (d < 1 || d > 9)
                {
                    if (error)
                        *error = "record " + std::to_string(n) + " of category " + std::to_string(k) +
                                 " has a byte that is not a cell at position " + std::to_string(i + 1);
                    return {};
                }
            }
            out += std::to_string(k) + " " + DB::GivensText(r) + " " + DB::SolutionText(r) + "\n";
        }
    return out;
}

// Run rejects any command not named here, so a new one has to be added to this list as well.
bool Handles(const std::string& command)
{
    return command == "build-db" || command == "check-db" || command == "dump-db";
}

std::string Usage()
{
    // The iteration count and the packaged build's values come from the constants and follow them.
    // "five categories" and "32 per thread" are plain text and must be edited by hand along with
    // kNumCategories and the default batch in Build.
    std::ostringstream s;
    s << "puzzle database commands:\n"
         "  puzzle-tool build-db --seed N --per-category K -o FILE [--threads T] [--iterations I]\n"
         "      [--batch B]\n"
         "      makes K records for each of the five categories from seed N (the same seed and\n"
         "      sizes give the same file for any T and batch size B); I hardening rounds per\n"
         "      puzzle (default "
      << kDefaultIterations
      << "), B attempts between two merges (default 32 per thread; output unaffected).\n"
         "  puzzle-tool check-db FILE [--threads T] [--min-per-category K]\n"
         "      checks format, records, unique solutions, that the hint strategies finish each\n"
         "      puzzle and the category rule; prints the count per category; exit 1 on a failure.\n"
         "  puzzle-tool dump-db FILE\n"
         "      one line per record: category, 81 givens ('.' blank), 81 solution digits.\n"
         "\n"
         "The packaged assets/puzzle_db is made with:\n"
         "  puzzle-tool build-db --seed "
      << kPackagedSeed << " --per-category " << kPackagedPerCategory << " --iterations " << kDefaultIterations
      << " -o assets/puzzle_db\n";
    return s.str();
}

// Returns 0 on success or for help, 1 when a file cannot be used or a check fails, and 2 for wrong
// arguments.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty() || !Handles(args[0]))
    {
        err << Usage();
        return 2;
    }
    const std::string command = args[0];
    BuildOptions options;
    // hardware_concurrency may answer 0 when the number is unknown, which becomes 1 here; a
    // machine with 16 gets 8. The --threads option can go beyond that, up to 256.
    options.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // Optional, because 0 is a valid seed and must differ from no seed given.
    std::optional<std::uint64_t> seed;
    std::optional<int> perCategory;
    std::string output;
    std::vector<std::string> files;
    std::uint32_t minPerCategory = 1;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
        {
            out << Usage();
            return 0;
        }
        // Reads the argument after the current option. It captures i by reference and moves it on
        // only after success, so the loop does not see the number again as a file name. On failure
        // the message is written and the caller returns 2.
        auto number = [&](const char* name, std::uint64_t lo,
                          std::uint64_t hi) -> std::optional<std::uint64_t>
        {
            std::uint64_t v = 0;
            if (i + 1 >= args.size() || !ParseUnsigned(args[i + 1], v) || v < lo || v > hi)
            {
                err << "puzzle-tool: " << name << " needs a number from " << lo << " to " << hi << "\n";
                return std::nullopt;
            }
            ++i;
            return v;
        };
        std::optional<std::uint64_t> v;
        // Each option is tied to its command. With another command it falls through to the unknown
        // option message instead of being silently ignored.
        if (a == "--seed" && command == "build-db")
        {
            if (!(v = number("--seed", 0, UINT64_MAX)))
                return 2;
            seed = *v;
        }
        else if (a == "--per-category" && command == "build-db")
        {
            if (!(v = number("--per-category", 1, 1000000)))
                return 2;
            perCategory = static_cast<int>(*v);
        }
        else if (a == "--iterations" && command == "build-db")
        {
            if (!(v = number("--iterations", 1, 100000)))
                return 2;
            options.iterations = static_cast<int>(*v);
        }
        else if (a == "--batch" && command == "build-db")
        {
            if (!(v = number("--batch", 1, 1000000)))
                return 2;
            options.batch = static_cast<int>(*v);
        }
        else if (a == "--min-per-category" && command == "check-db")
        {
            if (!(v = number("--min-per-category", 0, UINT32_MAX)))
                return 2;
            minPerCategory = static_cast<std::uint32_t>(*v);
        }
        else if (a == "--threads" && command != "dump-db")
        {
            if (!(v = number("--threads", 1, 256)))
                return 2;
            options.threads = static_cast<int>(*v);
        }
        else if ((a == "-o" || a == "--output") && command == "build-db")
        {
            // The next argument is taken as it stands, even if it starts with a dash.
            if (i + 1 >= args.size())
            {
                err << "puzzle-tool: -o needs a file\n";
                return 2;
            }
            output = args[++i];
        }
        else if (!a.empty() && a[0] == '-')
        {
            err << "puzzle-tool: unknown option '" << a << "' for " << command << "\n" << Usage();
            return 2;
        }
        else
        {
            files.push_back(a);
        }
    }

    // The strategies' trace and the variator's lines stay out of the output.
    std::ostream* prevTrace = libsud::SetTraceStream(nullptr);
    // Puts the previous stream back on every way out of this function, including the early returns
    // below.
    struct Restore
    {
        std::ostream* prev;
        ~Restore() { libsud::SetTraceStream(prev); }
    } restore{prevTrace};

    if (command == "build-db")
    {
        if (!seed || !perCategory || output.empty() || !files.empty())
        {
            err << "puzzle-tool: build-db needs --seed, --per-category and -o, and no other argument\n"
                << Usage();
            return 2;
        }
        // Comes before the build so that a bad path fails at once and not after all the work is
        // done.
        if (const std::string why = UnwritableOutput(output); !why.empty())
        {
            err << "puzzle-tool: cannot write '" << output << "': " << why << "\n";
            return 1;
        }
        options.seed = *seed;
        options.perCategory = *perCategory;
        const auto mask = LoadMask();
        BuildStats stats;
        // Progress goes to err, so out carries just the final summary.
        const auto categories = Build(options, mask, &stats, &err);
        const Platform::Bytes bytes = DB::Write(categories);
        const std::filesystem::path path(output);
        if (!Platform::Files::WriteBytes(path, bytes))
        {
            err << "puzzle-tool: cannot write '" << output << "'\n";
            return 1;
        }
        out << "wrote " << output << ": " << bytes.size() << " bytes, seed " << options.seed << ", "
            << options.perCategory << " per category, " << options.iterations << " hardening rounds\n";
        out << std::fixed << std::setprecision(1);
        out << "attempts " << stats.attempts << ", not finished by the strategies " << stats.stuck
            << ", duplicates " << stats.duplicates << ", from walks " << stats.neighbours << ", "
            << stats.seconds << " s on " << options.threads << " threads\n";
        // These are sums over attempts that ran side by side, so with several threads they can
        // exceed the elapsed seconds printed above.
        out << "thread seconds: hardening " << stats.hardeningSeconds << ", grading " << stats.gradingSeconds
            << ", walking " << stats.walkingSeconds << "\n";
        for (int k = 0; k < kNumCategories; ++k)
        {
            const CategoryStats& c = stats.categories[static_cast<std::size_t>(k)];
            // 3 puzzles found in 300 attempts print as 10 per 1000. The tests against 0 here and
            // below avoid a division by zero.
            const double perAttempt =
                stats.attempts ? 1000.0 * static_cast<double>(c.found) / static_cast<double>(stats.attempts)
                               : 0;
            const double perSecond = stats.seconds > 0 ? static_cast<double>(c.found) / stats.seconds : 0;
            out << "category " << k << ": " << c.records << " records, full after " << c.filledAfter << " s ("
                << c.attemptsWhenFilled << " attempts); found " << c.found << " = " << perAttempt
                << " per 1000 attempts, " << perSecond << " per second\n";
        }
        return 0;
    }

    // From here on the command is check-db or dump-db, and both read one file.
    if (files.size() != 1)
    {
        err << "puzzle-tool: " << command << " needs exactly one FILE\n" << Usage();
        return 2;
    }
    const auto bytes = ReadFile(files[0], err);
    if (!bytes)
        return 1;
    if (command == "dump-db")
    {
        std::string error;
        const std::string text = Dump(*bytes, &error);
        // The error text decides, not the dump, which may rightly be empty.
        if (!error.empty())
        {
            err << "puzzle-tool: " << files[0] << ": " << error << "\n";
            return 1;
        }
        out << text;
        return 0;
    }
    const CheckReport report = Check(*bytes, LoadMask(), options.threads, minPerCategory);
    // The counts are printed even when the check fails; after an unreadable header there are none.
    // Problems go to err, the verdict to out.
    for (std::size_t k = 0; k < report.counts.size(); ++k)
        out << "category " << k << ": " << report.counts[k] << "\n";
    for (const std::string& e : report.errors)
        err << files[0] << ": " << e << "\n";
    out << (report.ok() ? "ok\n" : "FAILED: " + std::to_string(report.errors.size()) + " problems\n");
    return report.ok() ? 0 : 1;
}

} // namespace Sudoku::PuzzleDbTool
