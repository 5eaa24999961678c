/*
 * Checks that varying a puzzle record only disguises it: the cells move by a symmetry of the
 * square, the digits are renamed, and the puzzle keeps its single solution. A record has one byte
 * per cell, the digit itself for a given and 256 minus the digit for a blank cell, so it carries
 * puzzle and solution together. Small helpers build such records and split them into the grids
 * that the brute-force solver takes. The single moves are tested first on plain cell numbers, then
 * whole calls of Variate on real puzzles. Variate draws from the shared random generator, so tests
 * that need a repeatable result seed it first.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BruteForce.h"
#include "TestUtil.h"
#include "sudoku/libsud/Puzzle.h"
#include "sudoku/libsud/PuzzleVariator.h"

namespace libsud
{
namespace
{

using Bytes = PuzzleVariator::Bytes;
using testing::CountSolutions;
using testing::Grid;
using testing::TraceCapture;
using testing::TraceSilence;

constexpr const char* kSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
// A dot marks a blank cell. The pattern is symmetric about the centre, so a half turn of this
// puzzle shows only in its digits, not in where the givens lie.
constexpr const char* kGivens =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

// The value comes from the solution in both cases; the givens are only searched for dots. With
// solution 4, a dot gives 256 - 4 = 252 and any other character gives 4.
Bytes Record(const std::string& solution, const std::string& givens)
{
    Bytes b(81);
    for (int i = 0; i < 81; ++i)
    {
        const int v = solution[static_cast<std::size_t>(i)] - '0';
        b[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(givens[static_cast<std::size_t>(i)] == '.' ? 256 - v : v);
    }
    return b;
}

Bytes Classic()
{
    return Record(kSolution, kGivens);
}

// Undoes the encoding of a blank cell: 252 gives 4, while a given 4 stays 4.
int Digit(std::uint8_t b)
{
    return b < 128 ? b : 256 - b;
}
// Bytes from 128 up are the negative half of a signed byte, which is where blank cells are stored.
bool Given(std::uint8_t b)
{
    return b < 128;
}

// The eight symmetries of the square that the moves generate, as maps from
// the new cell (r, c) to the old cell.
const std::vector<std::function<int(int, int)>>& Symmetries()
{
    // The first four maps keep rows as rows, mirrored or not; the last four swap rows and columns.
    // Combining any two gives another of the eight, so no sequence of moves leaves this list.
    static const std::vector<std::function<int(int, int)>> s = {
        [](int r, int c) { return 9 * r + c; },       [](int r, int c) { return 9 * r + 8 - c; },
        [](int r, int c) { return 9 * (8 - r) + c; }, [](int r, int c) { return 9 * (8 - r) + 8 - c; },
        [](int r, int c) { return 9 * c + r; },       [](int r, int c) { return 9 * c + 8 - r; },
        [](int r, int c) { return 9 * (8 - c) + r; }, [](int r, int c) { return 9 * (8 - c) + 8 - r; },
    };
    return s;
}

// True when out is in the image of in under one symmetry followed by one
// relabelling of the digits (signs kept): the variator's whole effect.
bool IsDisguiseOf(const Bytes& out, const Bytes& in)
{
    for (const auto& from : Symmetries())
    {
        // Each symmetry starts with an empty relabelling. In map, 0 means that the old digit has
        // not been met yet; used marks the new digits already given away.
        std::array<int, 10> map{};
        std::array<bool, 10> used{};
        bool ok = true;
        for (int r = 0; r < 9 && ok; ++r)
            for (int c = 0; c < 9 && ok; ++c)
            {
                const std::uint8_t o = out[static_cast<std::size_t>(9 * r + c)];
                const std::uint8_t i = in[static_cast<std::size_t>(from(r, c))];
                // Whether a cell is given must travel with the cell, so a mismatch rules out this
                // symmetry whatever the digits are.
                if (Given(o) != Given(i))
                {
                    ok = false;
                    break;
                }
                int& m = map[static_cast<std::size_t>(Digit(i))];
                if (m == 0)
                {
                    // Keeps the relabelling one to one. If old 5 became 8, an old 2 may not become
                    // 8 as well; the else branch below catches the opposite case, an old 5 that
                    // later turns up as 3.
                    if (used[static_cast<std::size_t>(Digit(o))])
                        ok = false;
                    m = Digit(o);
                    used[static_cast<std::size_t>(Digit(o))] = true;
                }
                else if (m != Digit(o))
                {
                    ok = false;
                }
            }
        if (ok)
            return true;
    }
    return false;
}

// Blank cells become 0, so the solver sees only the puzzle and not the solution stored in the
// record.
Grid GivensOf(const Bytes& b)
{
    Grid g{};
    for (int i = 0; i < 81; ++i)
        g[static_cast<std::size_t>(i)] = Given(b[static_cast<std::size_t>(i)])
                                             ? static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)])
                                             : 0;
    return g;
}

// Drops the mark for blank cells and keeps the digit of every cell, which gives the full solution
// grid.
Grid SolutionOf(const Bytes& b)
{
    Grid g{};
    for (int i = 0; i < 81; ++i)
        g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Digit(b[static_cast<std::size_t>(i)]));
    return g;
}

// Bytes 0 to 80 in cell order, to read a move's map off its output.
Bytes Indices()
{
    // This is not a valid puzzle record, so it suits the single moves but not Variate, which
    // refuses such input.
    Bytes b(81);
    for (int i = 0; i < 81; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return b;
}

TEST(PuzzleVariator, MovesTakeTheOldCellsOfTheirMaps)
{
    struct Case
    {
        const char* name;
        Bytes (*move)(const Bytes&);
        // Gives the old cell whose byte ends up at the new row and column, not the place an old
        // cell goes to. For Rotate, new cell (0, 0) takes old cell 8, the top right corner: a
        // quarter turn anticlockwise.
        std::function<int(int, int)> from;
    };
    const std::vector<Case> cases = {
        {"FlipHorizontal", &PuzzleVariator::FlipHorizontal, [](int r, int c) { return 9 * r + 8 - c; }},
        {"FlipVertical", &PuzzleVariator::FlipVertical, [](int r, int c) { return 9 * (8 - r) + c; }},
        {"PointMirror", &PuzzleVariator::PointMirror, [](int r, int c) { return 80 - (9 * r + c); }},
        {"DiagonalFlip0", &PuzzleVariator::DiagonalFlip0, [](int r, int c) { return 9 * c + r; }},
        {"DiagonalFlip1", &PuzzleVariator::DiagonalFlip1, [](int r, int c) { return 80 - (9 * r + c); }},
        {"Rotate", &PuzzleVariator::Rotate, [](int r, int c) { return 9 * c + 8 - r; }},
    };
    const Bytes in = Indices();
    for (const Case& k : cases)
    {
        // Each input byte is its own cell number, so the output at a place names the cell it came
        // from and can be compared with the map directly.
        const Bytes out = k.move(in);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                ASSERT_EQ(out[static_cast<std::size_t>(9 * r + c)], k.from(r, c))
                    << k.name << " at " << r << "," << c;
    }
    // The draw order of the list is the order of the table above.
    const auto& list = PuzzleVariator::Variators();
    ASSERT_EQ(list.size(), 6u);
    for (std::size_t k = 0; k < list.size(); ++k)
        EXPECT_EQ(list[k](in), cases[k].move(in)) << cases[k].name;
}

TEST(PuzzleVariator, RepeatedMovesGiveBackTheInput)
{
    const Bytes in = Classic();
    auto times = [](Bytes b, Bytes (*move)(const Bytes&), int n)
    {
        for (int i = 0; i < n; ++i)
            b = move(b);
        return b;
    };
    EXPECT_EQ(times(in, &PuzzleVariator::Rotate, 4), in);
    // Without this, a Rotate that did nothing or was its own inverse would also pass the check for
    // four turns.
    EXPECT_NE(times(in, &PuzzleVariator::Rotate, 2), in);
    EXPECT_EQ(times(in, &PuzzleVariator::FlipHorizontal, 2), in);
    EXPECT_EQ(times(in, &PuzzleVariator::FlipVertical, 2), in);
    EXPECT_EQ(times(in, &PuzzleVariator::DiagonalFlip0, 2), in);
    // Both take old cell 80 - n for new cell n, which is the half turn that two quarter turns
    // make.
    EXPECT_EQ(PuzzleVariator::PointMirror(in), PuzzleVariator::DiagonalFlip1(in));
    EXPECT_EQ(PuzzleVariator::PointMirror(in), times(in, &PuzzleVariator::Rotate, 2));
}

TEST(PuzzleVariator, VariateKeepsAValidUniquePuzzleThatIsADisguiseOfTheInput)
{
    TraceSilence quiet;
    std::mt19937_64 rng(20240611);
    for (int n = 0; n < 40; ++n)
    {
        // A fresh symmetric puzzle with a unique solution as the record.
        const auto gen = testing::GeneratePuzzle(rng, 28, true);
        Bytes in(81);
        for (int i = 0; i < 81; ++i)
        {
            const int v = gen.solution[static_cast<std::size_t>(i)];
            in[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(gen.puzzle[static_cast<std::size_t>(i)] != 0 ? v : 256 - v);
        }
        const Bytes copy = in;
        // The puzzles come from rng and the variation from the shared generator. A failure
        // reported for n used seed 1000 + n, but its puzzle depends on the rounds before it, so
        // repeating it means running the loop from the start.
        Puzzle::SeedRandom(static_cast<std::uint64_t>(1000 + n));
        const Bytes out = PuzzleVariator::Variate(in, PuzzleVariator::kDefaultIterations);
        ASSERT_EQ(in, copy) << "the input is only read";
        ASSERT_TRUE(PuzzleVariator::IsFullRecord(out));
        ASSERT_TRUE(IsDisguiseOf(out, in)) << "seed " << n;

        Grid solution{};
        // Solves from the givens alone. Since the solution is unique, it can match the record's
        // own digits only if the blank cells were moved and renamed together with the givens.
        ASSERT_EQ(CountSolutions(GivensOf(out), 2, &solution), 1) << "seed " << n;
        EXPECT_EQ(solution, SolutionOf(out)) << "the unique solution is the varied record's own";
        int givensIn = 0, givensOut = 0;
        for (int i = 0; i < 81; ++i)
        {
            givensIn += Given(in[static_cast<std::size_t>(i)]);
            givensOut += Given(out[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(givensIn, givensOut);
    }
}

TEST(PuzzleVariator, SameSeedSameDisguiseAndMovesAreReallyDrawn)
{
    TraceSilence quiet;
    const Bytes in = Classic();
    // The same seed has to be set before each call, because the first call advances the shared
    // generator.
    Puzzle::SeedRandom(7);
    const Bytes a = PuzzleVariator::Variate(in, 25);
    Puzzle::SeedRandom(7);
    const Bytes b = PuzzleVariator::Variate(in, 25);
    EXPECT_EQ(a, b);

    // Over many draws every orientation of the givens shows up: two givens
    // at (0, 0) and (0, 1) have eight distinct images.
    const Bytes corner = Record(kSolution, "55" + std::string(79, '.'));
    // Only the places of the givens are kept, so different relabellings count as one pattern. The
    // images are the two-cell strips leaving each of the four corners along its row or its column;
    // exactly 8 means that all were reached and nothing else appeared.
    std::set<std::vector<bool>> patterns;
    for (int n = 0; n < 200; ++n)
    {
        const Bytes out = PuzzleVariator::Variate(corner, 25);
        std::vector<bool> p(81);
        for (int i = 0; i < 81; ++i)
            p[static_cast<std::size_t>(i)] = Given(out[static_cast<std::size_t>(i)]);
        patterns.insert(p);
    }
    EXPECT_EQ(patterns.size(), 8u);
}

TEST(PuzzleVariator, ZeroIterationsOnlyRelabels)
{
    TraceSilence quiet;
    const Bytes in = Classic();
    for (std::uint64_t seed = 1; seed <= 10; ++seed)
    {
        Puzzle::SeedRandom(seed);
        const Bytes out = PuzzleVariator::Variate(in, 0);
        std::array<int, 10> map{};
        for (int i = 0; i < 81; ++i)
        {
            const std::uint8_t o = out[static_cast<std::size_t>(i)], x = in[static_cast<std::size_t>(i)];
            ASSERT_EQ(Given(o), Given(x)) << "givens stay where they were";
            int& m = map[static_cast<std::size_t>(Digit(x))];
            if (m == 0)
                m = Digit(o);
            ASSERT_EQ(m, Digit(o)) << "one digit maps to one digit";
        }
        // Entry 0 is left out because no cell holds digit 0. Nine different images mean that no
        // two digits were merged, which the loop above does not check.
        std::set<int> image(map.begin() + 1, map.end());
        EXPECT_EQ(image.size(), 9u);
    }
}

TEST(PuzzleVariator, OneCallWrites163TraceLines)
{
    TraceCapture capture;
    Puzzle::SeedRandom(3);
    const Bytes in = Classic();
    const Bytes out = PuzzleVariator::Variate(in, 25);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 163u);
    EXPECT_EQ(lines[0], "RANDOMIZING: 81 bytes");
    EXPECT_EQ(lines[1].rfind("RANDOMIZING: n=", 0), 0u);
    EXPECT_EQ(lines[82].rfind("j:", 0), 0u);
    // The cell lines of each new digit come in ascending cell order.
    for (std::size_t k = 0; k < 9; ++k)
        for (std::size_t n = 1; n < 9; ++n)
            EXPECT_LT(std::stoi(lines[82 + 9 * k + n - 1].substr(2)),
                      std::stoi(lines[82 + 9 * k + n].substr(2)));
}

TEST(PuzzleVariator, RecordsThatAreNotFullAreRefusedBeforeAnything)
{
    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // Each case breaks one rule of a full record: bytes that encode a digit from 1 to 9, every
    // digit nine times, and 81 bytes in all. Changing cell 0 from 5 to 3 leaves eight 5s and ten
    // 3s, so each byte still looks right by itself.
    const std::vector<Case> cases = {
        {"zero byte", [](Bytes& b) { b[40] = 0; }},
        {"a digit eight times (another ten)",
         [](Bytes& b) { b[0] = static_cast<std::uint8_t>(b[0] == 5 ? 3 : 5); }},
        {"not a digit", [](Bytes& b) { b[3] = 12; }},
        {"short", [](Bytes& b) { b.pop_back(); }},
        {"long", [](Bytes& b) { b.push_back(1); }},
    };
    for (const Case& k : cases)
    {
        Bytes bad = Classic();
        k.spoil(bad);
        const Bytes copy = bad;
        std::string reason;
        EXPECT_FALSE(PuzzleVariator::IsFullRecord(bad, &reason)) << k.what;
        EXPECT_FALSE(reason.empty());
        TraceCapture capture;
        // A copy of the generator, not a reference, so it keeps the state from before the calls.
        const Random before = Puzzle::SharedRandom();
        EXPECT_THROW(PuzzleVariator::Variate(bad, 25), std::out_of_range) << k.what;
        EXPECT_THROW(PuzzleVariator::RandomiseSolution(bad), std::out_of_range) << k.what;
        EXPECT_TRUE(capture.Lines().empty()) << k.what;
        EXPECT_EQ(bad, copy);
        // Drawing from copies leaves the shared generator where it is. Equal next values show that
        // both calls threw before their first draw, just as the empty trace shows that they threw
        // before their first line.
        Random after = Puzzle::SharedRandom();
        Random expect = before;
        EXPECT_EQ(after.NextU64(), expect.NextU64()) << "no draw was made for " << k.what;
    }
}

} // namespace
} // namespace libsud
