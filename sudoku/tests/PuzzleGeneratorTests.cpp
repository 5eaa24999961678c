/*
 * Checks how puzzles are drawn from a binary database of 81-byte records, rated, and handed to
 * callbacks. One database is built for the whole suite and passed either as bytes or through a
 * temporary resource folder. A drawn puzzle is a disguised record, so the tests turn it back into
 * bytes and compare canonical forms to learn its source category. A failed direct draw returns
 * null and leaves the callback alone, while a failed, refused or aborted background draw calls it
 * with code 1. A finished background draw waits until the test calls Update.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/Resources.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/GridGenerators.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/PuzzleGenerator.h"
#include "sudoku/libsud/Output.h"
#include "sudoku/libsud/PuzzleSolver.h"
#include "sudoku/libsud/PuzzleVariator.h"
#include "sudoku/tests/GeneratorTestSupport.h"

namespace Sudoku::Tests
{
namespace
{

using PG = PuzzleGenerator;
namespace DB = PuzzleDatabase;

// The bytes of a drawn puzzle, as signed record bytes.
std::vector<std::uint8_t> BytesOf(const PuzzleData& p)
{
    std::vector<std::uint8_t> b(81);
    // The mask keeps the low byte of a negative cell: a given 7 stays 7, while a blank whose
    // solution is 7 is -7 and becomes 249, the same 256 - d form used for the hand-made record
    // further down.
    for (int i = 0; i < 81; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(p(i / 9, i % 9) & 0xFF);
    return b;
}

// Silences the variator's and the reader's standard-output lines.
class Quiet
{
  public:
    // SetTraceStream hands back the stream it replaces, which the destructor puts back. The
    // pointer is borrowed, so the former stream must outlive this object.
    Quiet() : m_Prev(libsud::SetTraceStream(nullptr)) {}
    ~Quiet() { libsud::SetTraceStream(m_Prev); }

  private:
    std::ostream* m_Prev;
};

// Fixture whose static database is shared by its tests, so a test that needs damaged bytes must
// work on a copy. The Quiet member spans SetUp, the test body and TearDown, but not
// SetUpTestSuite, which runs before any fixture object exists.
class PuzzleGeneratorTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        PG::Init();
        // The sizes differ so that a wrong category shifts the offsets visibly. Category 3 has
        // exactly one record, which lets a test know the source of a draw from it without
        // searching.
        s_Counts = {3, 2, 4, 1, 5};
        s_Db = MakeDatabase(s_Counts, &s_Records, 42);
    }
    // Reseeding before each test keeps libsud's random sequence from depending on which tests ran
    // earlier.
    void SetUp() override { libsud::Puzzle::SeedRandom(2024); }
    void TearDown() override
    {
        // Only one background draw can be pending at a time, so one left over would make the next
        // test's request be refused. It is ended before the resource root is reset.
        PG::AbortGenerateAsync();
        Platform::Resources::SetRoot({});
    }

    // A resource folder holding this database as "puzzle_db".
    static void UseDatabaseResource(const Platform::Bytes& db, const std::string& name)
    {
        const auto folder = TempFolder(name);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before SetRoot makes the folder current.
        std::ofstream(folder / "puzzle_db", std::ios::binary)
            .write(reinterpret_cast<const char*>(db.data()), static_cast<std::streamsize>(db.size()));
        std::filesystem::create_directories(folder / "config");
        std::ofstream(folder / "config" / "settings.json") << "{}";
        Platform::Resources::SetRoot(folder);
    }

    // The category whose records include the one the puzzle was varied from.
    static int SourceCategory(const PuzzleData& p)
    {
        // Two records count as the same puzzle when their canonical forms match, which undoes the
        // disguise. The first matching category wins, so the result is meaningful only while no
        // two categories hold equivalent records. No match gives -1, which equals no category and
        // so fails the callers' comparisons.
        const std::string form = DB::CanonicalForm(ToRecord(BytesOf(p)));
        for (std::size_t k = 0; k < s_Records.size(); ++k)
            for (const DB::Record& r : s_Records[k])
                if (DB::CanonicalForm(r) == form)
                    return static_cast<int>(k);
        return -1;
    }

    static std::vector<int> s_Counts;
    static std::vector<std::vector<DB::Record>> s_Records;
    static Platform::Bytes s_Db;
    Quiet m_Quiet;
};

std::vector<int> PuzzleGeneratorTest::s_Counts;
std::vector<std::vector<DB::Record>> PuzzleGeneratorTest::s_Records;
Platform::Bytes PuzzleGeneratorTest::s_Db;

TEST_F(PuzzleGeneratorTest, RecordsSitWhereTheCountsSay)
{
    std::string reason;
    const auto header = DB::ReadHeader(s_Db, &reason);
    ASSERT_TRUE(header) << reason;
    EXPECT_EQ(header->counts, (std::vector<std::uint32_t>{3, 2, 4, 1, 5}));
    for (std::uint64_t idx = 0; idx < 4; ++idx)
    {
        // Categories 0 and 1 hold 3 + 2 = 5 records, so category 2 starts at 29 header bytes + 5 *
        // 81 = 434. Its last record, idx 3, starts at 434 + 243 = 677.
        EXPECT_EQ(header->RecordOffset(2, idx), 434 + 81 * idx);
        const auto record = DB::ReadRecord(s_Db, *header, 2, idx);
        ASSERT_TRUE(record);
        EXPECT_EQ(*record, s_Records[2][idx]);
        // Comparing with the raw database bytes as well shows that a record is stored unpacked,
        // one byte per cell.
        EXPECT_TRUE(std::equal(record->begin(), record->end(),
                               s_Db.begin() + static_cast<std::ptrdiff_t>(434 + 81 * idx)));
    }
}

TEST_F(PuzzleGeneratorTest, GenerateDrawsFromTheCategoryAndDisguisesTheRecord)
{
    struct Case
    {
        int level;
        int category;
    };
    // Level 7 lies past the last category and is expected to draw from category 4. A negative
    // level is not clamped in this way but refused, as the table of unreadable databases shows.
    for (const Case k : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{7, 4}})
    {
        std::set<int> drawnForms;
        for (int n = 0; n < 12; ++n)
        {
            const auto p = PG::GenerateFrom(s_Db, k.level);
            ASSERT_TRUE(p) << "level " << k.level;
            EXPECT_EQ(p->rating(), k.category);
            EXPECT_EQ(p->order(), 3);
            ASSERT_EQ(SourceCategory(*p), k.category) << "level " << k.level;

            // A valid puzzle whose unique solution is the varied record's own.
            const auto bytes = BytesOf(*p);
            ASSERT_TRUE(libsud::PuzzleVariator::IsFullRecord(bytes));
            GridGenerators::Grid givens{}, solution{}, found{};
            for (std::size_t i = 0; i < 81; ++i)
            {
                // The solver gets the givens alone, with blanks as 0, while solution takes the
                // digit of every cell. Equality with found then proves that the digits hidden in
                // the blanks survived the disguise consistently.
                givens[i] = DB::IsGiven(bytes[i]) ? DB::Digit(bytes[i]) : 0;
                solution[i] = DB::Digit(bytes[i]);
            }
            int diff = 0;
            ASSERT_EQ(GridGenerators::Solve(givens, &found, diff), 0);
            EXPECT_EQ(found, solution);
            // Since canonical forms ignore the disguise, two different values here mean two
            // different source records, not two variations of one.
            drawnForms.insert(static_cast<int>(std::hash<std::string>{}(DB::CanonicalForm(ToRecord(bytes)))));
        }
        // Category 3 is skipped because its single record can yield only one form.
        if (s_Counts[static_cast<std::size_t>(k.category)] > 1)
        {
            EXPECT_GT(drawnForms.size(), 1u) << "the record is drawn at random";
        }
    }
    // Givens keep their count through the disguise.
    const auto p = PG::GenerateFrom(s_Db, 3);
    ASSERT_TRUE(p);
    int givensOut = 0, givensIn = 0;
    for (std::uint8_t b : BytesOf(*p))
        givensOut += DB::IsGiven(b);
    // Category 3 has no other record, so this must be the one p was varied from and the counts can
    // be compared directly.
    for (std::uint8_t b : s_Records[3][0])
        givensIn += DB::IsGiven(b);
    EXPECT_EQ(givensOut, givensIn);
}

TEST_F(PuzzleGeneratorTest, SuccessCallsTheCallbackWithTheReturnedPuzzleInsideTheCall)
{
    UseDatabaseResource(s_Db, "db-ok");
    int calls = 0;
    PG::PuzzlePtr seen;
    bool returned = false;
    const auto p = PG::Generate(2,
                                [&](int code, PG::PuzzlePtr puzzle)
                                {
                                    ++calls;
                                    EXPECT_EQ(code, 0);
                                    // The flag is set only after Generate has returned, so a late
                                    // callback would find it true and fail here.
                                    EXPECT_FALSE(returned);
                                    seen = puzzle;
                                });
    // Set only after Generate has returned, so a late callback would find it true and fail its
    // check.
    returned = true;
    ASSERT_TRUE(p);
    EXPECT_EQ(calls, 1);
    // Pointer equality: the callback and the caller share one object, not two equal copies.
    EXPECT_EQ(seen.get(), p.get());
}

TEST_F(PuzzleGeneratorTest, UnreadableDatabasesAreRefusedWithoutCallback)
{
    struct Case
    {
        const char* name;
        std::function<Platform::Bytes()> make;
        int level;
        const char* error;
    };
    // Wraps an edit as a maker that copies s_Db when it is called, leaving the shared database
    // intact. The edit is captured by value because the returned lambda outlives this call.
    auto patched = [](std::function<void(Platform::Bytes&)> f)
    {
        return [f]
        {
            Platform::Bytes b = s_Db;
            f(b);
            return b;
        };
    };
    const std::vector<Case> cases = {
        {"wrong magic", patched([](Platform::Bytes& b) { b[3] = 'Q'; }), 0, "unable to read puzzle database"},
        {"version 1", patched([](Platform::Bytes& b) { b[4] = 1; }), 0, "unable to read puzzle database"},
        {"empty category",
         [] {
             return MakeDatabase({2, 0, 1, 1, 1}, nullptr, 5);
         },
         1, "unable to read puzzle database"},
        {"too few categories",
         [] {
             return MakeDatabase({1, 1, 1}, nullptr, 6);
         },
         4, "unable to read puzzle database"},
        {"cut short", patched([](Platform::Bytes& b) { b.resize(b.size() - 40); }), 0,
         "unable to read puzzle database"},
        {"header cut short", patched([](Platform::Bytes& b) { b.resize(11); }), 0,
         "unable to read puzzle database"},
        {"nothing at all", [] { return Platform::Bytes{}; }, 0, "unable to read puzzle database"},
        {"negative level", [] { return s_Db; }, -1, "unable to read puzzle database"},
        {"zero byte in the record",
         [] {
             return MakeDatabase({1, 1, 1, 1, 1}, nullptr, 8);
         },
         2, "unable to read puzzle database"},
    };
    for (const Case& k : cases)
    {
        Platform::Bytes db = k.make();
        // Offset 9 + 20 is the end of the header, 81 * 2 skips the single records of categories 0
        // and 1, and 40 is the middle cell (4, 4) of category 2's record. The patch is made here
        // because that case builds its own database.
        if (std::string(k.name) == "zero byte in the record")
            db[9 + 20 + 81 * 2 + 40] = 0;
        // A fresh capture for each case, so a message logged by an earlier one cannot satisfy the
        // check.
        Platform::LogCapture log;
        bool called = false;
        const auto p = PG::GenerateFrom(db, k.level, [&](int, PG::PuzzlePtr) { called = true; });
        EXPECT_FALSE(p) << k.name;
        EXPECT_FALSE(called) << k.name;
        EXPECT_TRUE(log.Contains(std::string("[PuzzleGenerator] ") + k.error)) << k.name;
    }

    // The packaged resource is missing.
    const auto folder = TempFolder("db-none");
    // The folder matches the one UseDatabaseResource makes except for puzzle_db, so the missing
    // database is the only difference. The message is also distinct from the one for unreadable
    // bytes.
    std::filesystem::create_directories(folder / "config");
    std::ofstream(folder / "config" / "settings.json") << "{}";
    Platform::Resources::SetRoot(folder);
    Platform::LogCapture log;
    bool called = false;
    EXPECT_FALSE(PG::Generate(0, [&](int, PG::PuzzlePtr) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("[PuzzleGenerator] Could not find PuzzleDB"));
}

TEST_F(PuzzleGeneratorTest, ReaderWritesTheCategoryCountsToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(PG::GenerateFrom(s_Db, 1));
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The fixture's Quiet is in force here, so these lines are expected on standard output even
    // with the trace stream set to null. The exact match also rules out any extra output.
    EXPECT_EQ(out, "category 0: 3\ncategory 1: 2\ncategory 2: 4\ncategory 3: 1\ncategory 4: 5\n");
}

TEST_F(PuzzleGeneratorTest, StrategyMaskIsTheFifthConfigurationsSet)
{
    EXPECT_EQ(PG::GeneratorStrategyMask().Get(), PG::Config().configs[4].strategies);
    // 0x7FFF has its fifteen lowest bits set, one for each strategy.
    EXPECT_EQ(PG::GeneratorStrategyMask().Get(), 0x7FFFu)
        << "the packaged configuration allows every strategy";
}

TEST_F(PuzzleGeneratorTest, PuzzleRatingIsTheScoreToThePowerPointFourOrZero)
{
    // A stored record: rating from the solver's own score.
    const DB::Record& r = s_Records[0][0];
    const std::vector<std::uint8_t> bytes(r.begin(), r.end());
    libsud::Puzzle p = libsud::Puzzle::LoadFromBytes(bytes);
    // Bytes from 128 up are blanks that carry their solution digit, for example 250 for a 6. They
    // must become 0, or the solver would not see those cells as open.
    for (auto& b : p.data)
        if (b >= 128)
            b = 0;
    libsud::Puzzle::Rating rating;
    const int solved = libsud::PuzzleSolver::Solve(p, rating, nullptr, PG::GeneratorStrategyMask(), 0);
    // Result 1 means solved; anything else rates 0, such as the 2 expected for the stuck puzzle
    // below.
    const float expected = solved == 1 ? std::pow(static_cast<float>(rating.score), 0.4f) : 0.0f;
    Data::Puzzle record;
    record.SetData(bytes);
    EXPECT_EQ(PG::PuzzleRating(record), expected);
    // Checks the formula alone, without the generator: 1024 is 2 to the 10th, and 10 * 0.4 = 4
    // gives 16.
    EXPECT_NEAR(std::pow(1024.0f, 0.4f), 16.0f, 1e-4f);

    // A puzzle beyond the fifteen strategies rates 0.
    const std::string hard =
        "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..";
    const std::string hardSolution =
        "162857493534129678789643521475312986913586742628794135356478219241935867897261354";
    std::vector<std::uint8_t> stuck(81);
    for (std::size_t i = 0; i < 81; ++i)
    {
        const int d = hardSolution[i] - '0';
        // The first cell is a given 1 and stays 1; the second is '.' with solution 6 and becomes
        // 250.
        stuck[i] = static_cast<std::uint8_t>(hard[i] == '.' ? 256 - d : d);
    }
    libsud::Puzzle q = libsud::Puzzle::LoadFromBytes(stuck);
    for (auto& b : q.data)
        if (b >= 128)
            b = 0;
    ASSERT_EQ(libsud::PuzzleSolver::Solve(q, rating, nullptr, PG::GeneratorStrategyMask(), 0), 2)
        << "fixture is stuck";
    // Rates the untouched record bytes, not q, whose blanks were zeroed for the solver check
    // above.
    EXPECT_EQ(PG::PuzzleRating(stuck), 0.0f);

    // A record without data rates 0 instead of failing.
    Platform::LogCapture log;
    EXPECT_EQ(PG::PuzzleRating(Data::Puzzle{}), 0.0f);
}

// --- Background draw ----------------------------------------------------------

// Calls Update until the draw is delivered (a few milliseconds).
void PumpUntilDelivered(const bool& delivered)
{
    // Gives up after 5000 rounds, at least five seconds of waiting, without reporting a failure,
    // so callers must check the flag themselves. A plain bool is enough because the callback runs
    // inside Update, on this same thread.
    for (int n = 0; n < 5000 && !delivered; ++n)
    {
        PG::Update();
        if (!delivered)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(PuzzleGeneratorTest, BackgroundDrawIsDeliveredByUpdateAfterTheWorkerEnded)
{
    UseDatabaseResource(s_Db, "db-async");
    bool delivered = false;
    int code = -1;
    PG::PuzzlePtr result;
    PG::GenerateAsync(3,
                      [&](int c, PG::PuzzlePtr p)
                      {
                          delivered = true;
                          code = c;
                          result = p;
                          EXPECT_FALSE(PG::IsGenerating()) << "the worker is gone before the callback";
                      });
    EXPECT_FALSE(delivered) << "nothing is delivered inside GenerateAsync";

    // A second request while one is recorded is refused at once.
    Platform::LogCapture log;
    // Both variables start with values the refusal must overwrite, so a callback that never ran
    // would fail the checks.
    int refusedCode = -1;
    bool refusedWithPuzzle = true;
    PG::GenerateAsync(1,
                      [&](int c, PG::PuzzlePtr p)
                      {
                          refusedCode = c;
                          refusedWithPuzzle = p != nullptr;
                      });
    EXPECT_EQ(refusedCode, 1);
    EXPECT_FALSE(refusedWithPuzzle);
    EXPECT_TRUE(log.Contains("[PuzzleGenerator] Another Generator Thread is already running..."));

    PumpUntilDelivered(delivered);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rating(), 3);
    // The refused request asked for level 1, so category 3 here shows that it did not disturb the
    // pending draw.
    EXPECT_EQ(SourceCategory(*result), 3);
    PG::Update(); // nothing more to deliver
}

TEST_F(PuzzleGeneratorTest, FailedBackgroundDrawReportsFailure)
{
    // Category 1 is empty, so the draw at level 1 fails on the worker. Unlike Generate, which just
    // returns null, the background path has to tell its caller through the callback.
    UseDatabaseResource(MakeDatabase({1, 0, 1, 1, 1}, nullptr, 9), "db-async-fail");
    bool delivered = false;
    int code = -1;
    PG::PuzzlePtr result;
    Platform::LogCapture log;
    PG::GenerateAsync(1,
                      [&](int c, PG::PuzzlePtr p)
                      {
                          delivered = true;
                          code = c;
                          result = p;
                      });
    PumpUntilDelivered(delivered);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(result);
}

TEST_F(PuzzleGeneratorTest, AbortDiscardsTheDrawAndReportsCancelled)
{
    // With nothing running, abort does nothing.
    PG::AbortGenerateAsync();

    UseDatabaseResource(s_Db, "db-abort");
    int calls = 0;
    int code = -1;
    PG::PuzzlePtr result;
    PG::GenerateAsync(2,
                      [&](int c, PG::PuzzlePtr p)
                      {
                          ++calls;
                          code = c;
                          result = p;
                      });
    PG::AbortGenerateAsync();
    // Checked before any Update, so the cancel callback must have run inside AbortGenerateAsync
    // itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(PG::IsGenerating());
    PG::Update();
    EXPECT_EQ(calls, 1) << "the discarded draw is never delivered";

    // A new draw can start afterwards.
    bool delivered = false;
    PG::GenerateAsync(0,
                      [&](int c, PG::PuzzlePtr p)
                      {
                          delivered = true;
                          EXPECT_EQ(c, 0);
                          EXPECT_TRUE(p);
                      });
    PumpUntilDelivered(delivered);
    EXPECT_TRUE(delivered);
}

// --- Championship rounds --------------------------------------------------------

struct StubRules
{
    std::string Type = "COUNT";
    int Difficulty = 0;
    // Optional, so that a missing list and an empty one are separate cases; both are refused when
    // Difficulty is -1.
    std::optional<std::vector<int>> DifficultyOptions;
};

TEST_F(PuzzleGeneratorTest, ChampionshipUsesTheFixedDifficultyOrDrawsAnOption)
{
    UseDatabaseResource(s_Db, "db-champ");
    {
        StubRules rules;
        rules.Type = "Purple";
        rules.Difficulty = 2;
        // Names a category other than Difficulty, so drawing from the list would show up as 4
        // instead of 2.
        rules.DifficultyOptions = std::vector<int>{4};
        Platform::LogCapture log;
        int code = -1;
        const auto p = PG::GeneratePuzzleForChampionship(rules, [&](int c, PG::PuzzlePtr) { code = c; });
        ASSERT_TRUE(p);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(SourceCategory(*p), 2) << "the option list is not used";
        EXPECT_TRUE(log.Contains("[PuzzleGenerator] Championship rules for type Purple resolved to index 2"));
    }
    {
        StubRules rules;
        // With -1 there is no fixed difficulty and the category comes from the options.
        rules.Difficulty = -1;
        rules.DifficultyOptions = std::vector<int>{1, 3};
        std::set<int> categories;
        // Forty draws make it very unlikely that an even choice between two options misses one of
        // them.
        for (int n = 0; n < 40; ++n)
        {
            const auto p = PG::GeneratePuzzleForChampionship(rules, nullptr);
            ASSERT_TRUE(p);
            ASSERT_TRUE(p->rating() == 1 || p->rating() == 3) << p->rating();
            EXPECT_EQ(SourceCategory(*p), p->rating());
            categories.insert(p->rating());
        }
        EXPECT_EQ(categories, (std::set<int>{1, 3}));
    }
    for (const bool empty : {false, true})
    {
        StubRules rules;
        rules.Difficulty = -1;
        if (empty)
            rules.DifficultyOptions = std::vector<int>{};
        Platform::LogCapture log;
        bool called = false;
        EXPECT_FALSE(PG::GeneratePuzzleForChampionship(rules, [&](int, PG::PuzzlePtr) { called = true; }));
        EXPECT_FALSE(called);
        EXPECT_TRUE(log.Contains("[PuzzleGenerator] Invalid rules state for puzzle generation")) << empty;
    }
}

} // namespace
} // namespace Sudoku::Tests
