/*
 * Tests the category rule, the build, the checker, the dump and the command line, mostly on one
 * small database with two records per category. Small() builds it on first use and keeps it for
 * the whole process; tests that need a faulty database damage a copy. Quiet holds the solver's
 * trace off while a test runs. The last test puts the packaged database through the same checker.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "PuzzleDbTool.h"
#include "platform/core/Log.h"
#include "platform/services/Crypto.h"
#include "platform/services/Files.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/Output.h"
#include "sudoku/libsud/PuzzleVariator.h"
#include "sudoku/tests/GeneratorTestSupport.h"

namespace Sudoku::Tests
{
namespace
{

namespace Tool = PuzzleDbTool;
namespace DB = PuzzleDatabase;

// Switches the solver's trace off for its lifetime and then puts back the stream it found, so
// nested objects, as when Small() is first called inside a fixture test, unwind correctly.
class Quiet
{
  public:
    Quiet() : m_Prev(libsud::SetTraceStream(nullptr)) {}
    ~Quiet() { libsud::SetTraceStream(m_Prev); }

  private:
    std::ostream* m_Prev;
};

// A seed whose first attempts already fill every category twice, so a
// complete build stays quick.
constexpr std::uint64_t kSmallSeed = 37;

libsud::Puzzle::StrategyMask Mask()
{
    // The generator is set up before its strategy set is read. Many tests call this in one
    // process, so Init has to bear repeated calls.
    PuzzleGenerator::Init();
    return PuzzleGenerator::GeneratorStrategyMask();
}

// A complete small build (two records per category), made once per process
// on first use.
const std::vector<std::vector<DB::Record>>& Small()
{
    // A local static, so the build runs once even if several threads ask for it, and whichever
    // test comes first pays for it.
    static const std::vector<std::vector<DB::Record>> s_Small = []
    {
        Quiet quiet;
        Tool::BuildOptions options;
        options.seed = kSmallSeed;
        options.perCategory = 2;
        options.threads = 4;
        options.batch = 8;
        return Tool::Build(options, Mask(), nullptr, nullptr);
    }();
    return s_Small;
}

Platform::Bytes SmallDb()
{
    return DB::Write(Small());
}

class PuzzleDbToolTest : public ::testing::Test
{
  protected:
    Quiet m_Quiet;
};

TEST(PuzzleDbToolRule, CategoryFollowsTheHardestStrategyAndTheGivens)
{
    struct Case
    {
        int hardest, givens, category;
    };
    // The cases sit at the edges: singles only give category 0 with 30 givens but 1 with 29, a
    // subset stays in 1 even with 35, and ids 14 and 15 lie on either side of the last category.
    // The -1 is a puzzle for which no strategy was recorded.
    const Case cases[] = {
        {0, 30, 0},  {1, 36, 0},  {1, 29, 1},  {0, 22, 1},   {2, 35, 1},
        {7, 26, 1},  {8, 30, 2},  {9, 24, 2},  {10, 31, 3},  {11, 25, 3},
        {12, 27, 3}, {13, 30, 4}, {14, 24, 4}, {15, 30, -1}, {-1, 30, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Tool::CategoryFor(k.hardest, k.givens), k.category) << k.hardest << "/" << k.givens;
}

TEST_F(PuzzleDbToolTest, BuildIsReproducibleForAnyThreadsAndBatch)
{
    Tool::BuildOptions options;
    options.seed = kSmallSeed;
    options.perCategory = 2;
    options.threads = 3;
    options.batch = 5;
    Tool::BuildStats stats;
    const auto again = Tool::Build(options, Mask(), &stats, nullptr);
    // Small() was built with 4 threads and batches of 8, this one with 3 and 5, so equality shows
    // that neither number affects the records or their order.
    EXPECT_EQ(again, Small());
    for (int k = 0; k < Tool::kNumCategories; ++k)
        EXPECT_EQ(stats.categories[static_cast<std::size_t>(k)].records, 2);
    // The rare categories are topped up by the walks from their finds.
    EXPECT_GT(stats.neighbours, 0u);
    // The bytes of this build are pinned: a change here means the generator
    // now makes different puzzles, and the packaged database can no longer
    // be rebuilt from its recorded seed. Rebuild and recommit it then.
    EXPECT_EQ(Platform::Crypto::ToHex(Platform::Crypto::Sha256(SmallDb())),
              "39a1dc3fcba68bcab23c1b6fae9c8ea97e2c1ed773aef7babe13f16ce23ec9c5");
}

TEST_F(PuzzleDbToolTest, CheckPassesABuiltDatabaseAndFindsEveryKindOfFault)
{
    const auto report = Tool::Check(SmallDb(), Mask(), 4, 2);
    EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
    EXPECT_EQ(report.counts, (std::vector<std::uint32_t>{2, 2, 2, 2, 2}));
    // The place in the outer vector is the category, so grading each record again must give back
    // its index.
    for (std::size_t k = 0; k < Small().size(); ++k)
        for (const DB::Record& r : (Small())[k])
            EXPECT_EQ(Tool::GradeRecord(r, Mask()).category, static_cast<int>(k));

    // Every kind of fault is found.
    struct Case
    {
        const char* name;
        std::function<Platform::Bytes()> make;
        // Text that must occur in one of the reported errors. An empty string is found in any
        // text, so such a case asks only that some error is reported.
        const char* error;
    };
    // Makes a function that damages a fresh copy of Small() at each call, so no case sees the
    // damage of another. The change f is captured by value because the returned function outlives
    // this call.
    auto with = [](std::function<void(std::vector<std::vector<DB::Record>>&)> f)
    {
        return [f]
        {
            auto c = Small();
            f(c);
            return DB::Write(c);
        };
    };
    // A record byte holds a given as the digit itself and a blank as 256 minus the digit, so
    // blanking a 5 stores 251. The case with several solutions blanks a whole record this way: its
    // solution digits remain, but no given is left to make them the only answer.
    const std::vector<Case> cases = {
        {"record in the wrong category", with([](auto& c) { std::swap(c[0][0], c[4][0]); }),
         "belongs in category"},
        {"a disguised copy of another record",
         with(
             [](auto& c)
             {
                 // The fixed seed makes the variator produce the same disguise on each run.
                 libsud::Puzzle::SeedRandom(5);
                 const auto v = libsud::PuzzleVariator::Variate({c[3][0].begin(), c[3][0].end()}, 25);
                 c[3][1] = ToRecord(v);
             }),
         "repeats an earlier record"},
        {"zero byte", with([](auto& c) { c[2][1][17] = 0; }), "not a full record"},
        {"several solutions",
         with(
             [](auto& c)
             {
                 // Blank every given of one record.
                 for (auto& b : c[1][0])
                     if (DB::IsGiven(b))
                         b = static_cast<std::uint8_t>(256 - b);
             }),
         "more than one solution"},
        {"solution not a valid grid", with([](auto& c) { std::swap(c[2][0][0], c[2][0][1]); }), ""},
        {"too few categories", with([](auto& c) { c.pop_back(); }), "categories, needs 5"},
        {"an empty category", with([](auto& c) { c[2].clear(); }), "category 2 holds 0 records"},
        {"cut short",
         []
         {
             // The counts in the file now promise one byte more than it has; the next case does
             // the opposite with one byte too many.
             auto b = SmallDb();
             b.pop_back();
             return b;
         },
         "unreadable"},
        {"trailing bytes",
         []
         {
             auto b = SmallDb();
             b.push_back(1);
             return b;
         },
         "its counts make"},
        {"version 1",
         []
         {
             auto b = SmallDb();
             // Byte 4 set to 1 makes the reader see a version it does not know yet.
             b[4] = 1;
             return b;
         },
         "version 1 is newer"},
    };
    for (const Case& k : cases)
    {
        const auto report = Tool::Check(k.make(), Mask(), 2, 1);
        // Stops the test here when nothing was reported, because the failure message below reads
        // the first error.
        ASSERT_FALSE(report.ok()) << k.name;
        // One fault can cause several errors, as a swap puts two records in the wrong place, so
        // the expected text may be in any of them.
        bool found = false;
        for (const auto& e : report.errors)
            found = found || e.find(k.error) != std::string::npos;
        EXPECT_TRUE(found) << k.name << ": " << report.errors.front();
    }
}

TEST(PuzzleDbTool, DumpWritesCategoryGivensAndSolution)
{
    std::vector<std::vector<DB::Record>> records;
    // Category 2 is left empty on purpose: the dump must print nothing for it and still number the
    // following records 3 and 4.
    const Platform::Bytes db = MakeDatabase({2, 1, 0, 1, 2}, &records, 3);
    std::string error;
    const std::string text = Tool::Dump(db, &error);
    EXPECT_TRUE(error.empty());
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < records.size(); ++k)
        for (const DB::Record& r : records[k])
            expected.push_back(std::to_string(k) + " " + DB::GivensText(r) + " " + DB::SolutionText(r));
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
    ASSERT_FALSE(lines.empty());
    // The category and a blank, 81 givens, a blank, and 81 solution digits: 165 characters.
    EXPECT_EQ(lines[0].size(), 2u + 81 + 1 + 81);
    // The search starts behind the category, which is itself a '0' on this line.
    EXPECT_EQ(lines[0].find_first_of("0", 2), std::string::npos) << "blanks print as '.'";
    Tool::Dump(Platform::Bytes{'X'}, &error);
    EXPECT_FALSE(error.empty());

    // A record byte that is no cell (a digit outside 1-9) fails the dump.
    auto damaged = records;
    // 12 is neither a digit nor 256 minus a digit (247 to 255). Index 5 is reported as position 6,
    // counted from 1.
    damaged[3][0][5] = 12;
    // Removes the message of the failed dump above, so that the text compared below can only come
    // from this one.
    error.clear();
    EXPECT_EQ(Tool::Dump(DB::Write(damaged), &error), "");
    EXPECT_EQ(error, "record 0 of category 3 has a byte that is not a cell at position 6");
}

TEST_F(PuzzleDbToolTest, CommandLineExitCodes)
{
    const auto folder = TempFolder("db-tool-cli");
    const std::string good = (folder / "good").string();
    const std::string bad = (folder / "bad").string();
    ASSERT_TRUE(Platform::Files::WriteBytes(good, SmallDb()));
    auto broken = Small();
    // The file stays well formed and readable; only the categories of two records are wrong, so
    // check-db has to fail on content.
    std::swap(broken[0][0], broken[4][0]);
    ASSERT_TRUE(Platform::Files::WriteBytes(bad, DB::Write(broken)));

    auto run = [](std::vector<std::string> args, std::string* output = nullptr)
    {
        std::ostringstream out, err;
        const int code = Tool::Run(args, out, err);
        // Calls without an output pointer leave the caller's string as it was, which the search
        // for the packaged seed further down depends on.
        if (output)
            *output = out.str();
        return code;
    };
    std::string output;
    EXPECT_EQ(run({"check-db", good, "--min-per-category", "2"}, &output), 0);
    EXPECT_NE(output.find("category 4: 2\nok\n"), std::string::npos) << output;
    EXPECT_EQ(run({"check-db", good, "--min-per-category", "3"}), 1);
    // A failing database and a missing file give 1, a command line that cannot be understood gives
    // 2.
    EXPECT_EQ(run({"check-db", bad}), 1);
    EXPECT_EQ(run({"check-db", (folder / "missing").string()}), 1);
    EXPECT_EQ(run({"check-db"}), 2);
    EXPECT_EQ(run({"dump-db", good}, &output), 0);
    // One line for each of the two records in five categories.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 10);
    EXPECT_EQ(run({"build-db", "--per-category", "2", "-o", bad}), 2) << "no seed";
    EXPECT_EQ(run({"build-db", "--seed", "1", "--per-category", "0", "-o", bad}), 2);
    EXPECT_EQ(run({"build-db", "--seed", "x", "--per-category", "1", "-o", bad}), 2);
    EXPECT_EQ(run({"build-db", "--help"}, &output), 0);
    // An output path that cannot be written is refused before the build.
    std::ostringstream out, err;
    // The parent of the output path is a regular file. With 100000 records per category a build
    // would run very long, so the test is only practical because the path is refused first.
    EXPECT_EQ(
        Tool::Run({"build-db", "--seed", "1", "--per-category", "100000", "-o", good + "/file"}, out, err),
        1);
    EXPECT_NE(err.str().find("cannot write '" + good + "/file': '" + good + "' is not a folder"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(run({"build-db", "--seed", "1", "--per-category", "100000", "-o", folder.string()}), 1);
    auto damaged = Small();
    damaged[1][0][0] = 200;
    ASSERT_TRUE(Platform::Files::WriteBytes(bad, DB::Write(damaged)));
    EXPECT_EQ(run({"dump-db", bad}), 1);
    // The string still holds the help of build-db, the last run that was given it; the help must
    // name the seed and size of the packaged database.
    EXPECT_NE(output.find("--seed 20240611 --per-category 1000"), std::string::npos);

    // The test does not create "sub", so build-db has to make the folder itself.
    const std::string built = (folder / "sub" / "built").string();
    EXPECT_EQ(run({"build-db", "--seed", std::to_string(kSmallSeed), "--per-category", "1", "--threads", "4",
                   "--batch", "4", "-o", built}),
              0);
    // A build of one record per category must equal the start of the larger build from the same
    // seed, here also with another batch size.
    auto first = Small();
    for (auto& c : first)
        c.resize(1);
    EXPECT_EQ(Platform::Files::ReadBytes(built), DB::Write(first)) << "the first record of each category";
}

// The packaged database passes every check with at least 1000 records in each
// category.
TEST(PuzzleDbTool, PackagedDatabasePassesTheCheck)
{
    // This test has no fixture, so it silences the trace itself.
    Quiet quiet;
    const auto bytes = Platform::Files::ReadBytes(std::filesystem::path(LANDORA_ASSETS_DIR) / "puzzle_db");
    // The bytes are dereferenced next, so a missing file has to end the test here.
    ASSERT_TRUE(bytes) << "assets/puzzle_db is missing";
    const auto report = Tool::Check(*bytes, Mask(), 8, 1000);
    EXPECT_TRUE(report.ok()) << report.errors.size()
                             << " problems, first: " << (report.errors.empty() ? "" : report.errors.front());
    // Without this, a report with no counts would pass the loop below unchecked.
    ASSERT_EQ(report.counts.size(), 5u);
    for (std::uint32_t c : report.counts)
        EXPECT_GE(c, 1000u);
}

} // namespace
} // namespace Sudoku::Tests
