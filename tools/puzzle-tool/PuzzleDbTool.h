#pragma once
// The puzzle database commands of puzzle-tool:
//
//   build-db --seed N --per-category K [--threads T] [--iterations I] -o FILE
//   check-db FILE
//   dump-db FILE
//
// build-db makes symmetric puzzles with a unique solution through the grid
// generators, keeps those the hint strategies solve to the end, sorts them
// into the five difficulty categories by the hardest strategy used and the
// number of givens, and writes the database. The same seed and sizes always
// give the same file, whatever the number of threads: every attempt draws
// from its own generator seeded from (seed, attempt number), and attempts are
// taken in attempt order.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Bytes.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/libsud/Puzzle.h"

namespace Sudoku::PuzzleDbTool
{

inline constexpr int kNumCategories = 5;
inline constexpr int kMildMinGivens = 30;

// The seed and size of the packaged assets/puzzle_db.
inline constexpr std::uint64_t kPackagedSeed = 20240611;
inline constexpr int kPackagedPerCategory = 1000;
inline constexpr int kDefaultIterations = 40;
// A hardened puzzle of one of the rare categories (pointing and block-line
// reduction, about 36 attempts in 1000; swordfish and XYZ-wing, about 12) is
// also the start of a walk to at most kWalkNeighbours neighbours of its
// category, in kWalkSteps steps.
inline constexpr bool IsWalkCategory(int category)
{
    return category == 2 || category == 4;
}
inline constexpr int kWalkNeighbours = 16;
inline constexpr int kWalkSteps = 400;

// What the strategies make of a puzzle.
struct Grade
{
    int solveCode = 0; // 1 when the strategies finish it
    int hardest = -1;  // the highest strategy id used
    int givens = 0;
    int category = -1; // -1 when the puzzle does not belong in the database
};

// The category of a puzzle by the hardest strategy and the givens:
// 0 singles only (ids 0-1) with at least 30 givens; 1 singles only with
// fewer, or hardest a subset (2-7); 2 pointing or block-line reduction
// (8-9); 3 X-wing, simple colouring or Y-wing (10-12); 4 swordfish or
// XYZ-wing (13-14); -1 for anything else.
int CategoryFor(int hardest, int givens);

// Solves the record's givens with the strategies of mask and grades it.
Grade GradeRecord(const PuzzleDatabase::Record& record, const libsud::Puzzle::StrategyMask& mask);

struct BuildOptions
{
    std::uint64_t seed = kPackagedSeed;
    int perCategory = kPackagedPerCategory;
    int threads = 1;
    int iterations = kDefaultIterations; // hardening rounds per puzzle
    int batch = 0;                       // attempts made between two merges; 0: 32 per thread
};

struct CategoryStats
{
    int records = 0;
    std::uint64_t found = 0; // attempts that gave a record of this category
    double filledAfter = 0;  // seconds until the category was full
    std::uint64_t attemptsWhenFilled = 0;
};

struct BuildStats
{
    std::uint64_t attempts = 0;
    std::uint64_t stuck = 0;      // the strategies could not finish
    std::uint64_t duplicates = 0; // equal to a kept record under the variator's symmetries
    std::uint64_t neighbours = 0; // records found by the walks (counted in found too)
    double seconds = 0;
    // Time spent in each stage of the attempts taken, summed over threads.
    double hardeningSeconds = 0, gradingSeconds = 0, walkingSeconds = 0;
    std::array<CategoryStats, kNumCategories> categories{};
};

// The records of each category. progress, when given, receives a line now
// and then.
std::vector<std::vector<PuzzleDatabase::Record>> Build(const BuildOptions& options,
                                                       const libsud::Puzzle::StrategyMask& mask,
                                                       BuildStats* stats, std::ostream* progress);

struct CheckReport
{
    std::vector<std::uint32_t> counts;
    std::vector<std::string> errors; // empty when the file passes
    bool ok() const { return errors.empty(); }
};

// Checks a database: format and length, every record full (no zero byte,
// each digit nine times), its solution a valid grid and the only solution of
// its givens, solved by the strategies of mask, in the category the rule
// gives, no two records alike under the variator's symmetries, and at least
// minPerCategory records in each of the five categories.
CheckReport Check(Platform::ByteView database, const libsud::Puzzle::StrategyMask& mask, int threads,
                  std::uint32_t minPerCategory = 1);

// "<category> <81 givens, '.' blank> <81 solution digits>" per record.
std::string Dump(Platform::ByteView database, std::string* error);

// True for the commands this file runs.
bool Handles(const std::string& command);
// Runs one of them; returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string Usage();

} // namespace Sudoku::PuzzleDbTool
