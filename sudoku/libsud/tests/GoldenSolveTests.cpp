// The solver's answers on a fixed corpus of a few hundred puzzles of every
// difficulty, pinned: each line of golden/solves.txt holds a puzzle, its
// result code, score, strategy set and counts, and a hash of everything the
// solver says about it (every finding of the solve with its actions and
// trace lines, the first hint, and the all-findings scans at the start and
// half way). Any change to a step, its order or a rating shows here.
//
// LIBSUD_GOLDEN_WRITE=1 rewrites the file from the current solver.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestUtil.h"

using namespace libsud;
using namespace libsud::testing;

namespace
{

const std::string kGoldenPath = std::string(LANDORA_SOURCE_DIR) + "/sudoku/libsud/tests/golden/solves.txt";

std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text)
    {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

void Describe(const ResultList& results, std::string& out)
{
    for (const auto& r : results)
    {
        out += r->ToString() + " {";
        for (int c : r->cells())
            out += " " + std::to_string(c);
        out += " } {";
        for (int n : r->numbers())
            out += " " + std::to_string(n);
        out += " }";
        for (const Action& a : r->actions)
            out += " | " + a.ToString();
        out += "\n";
    }
}

std::string GridOf(const Puzzle& p)
{
    std::string g(81, '.');
    for (int i = 0; i < 81; ++i)
        if (p.data[i] >= 1 && p.data[i] <= 9)
            g[static_cast<std::size_t>(i)] = static_cast<char>('0' + p.data[i]);
    return g;
}

// Every finding of every strategy on the position, nothing changed.
void ScanAll(const Puzzle& position, std::string& out)
{
    Puzzle p = position;
    Options o = Opts(false, true);
    o.allResults = true;
    Puzzle::Rating rating;
    ResultList results;
    out += "scan " + std::to_string(Solver::SolveStep(p, rating, &results, &o)) + "\n";
    Describe(results, out);
}

struct Answer
{
    std::string line;   // the golden line
    std::string detail; // the text hashed into it
};

Answer AnswerFor(const std::string& text)
{
    std::string detail;
    Puzzle start = FromText(text);

    // The solve with its findings and trace.
    Puzzle p = start;
    Puzzle::Rating rating;
    ResultList steps;
    int code = 0;
    std::string trace;
    {
        TraceCapture capture;
        code = Solver::Solve(p, rating, &steps, std::nullopt, 1);
        for (const std::string& l : capture.Lines())
            trace += l + "\n";
    }
    Describe(steps, detail);
    detail += trace + "grid " + GridOf(p) + "\n";

    // The solve without findings reaches the same grid and rating.
    {
        Puzzle q = start;
        Puzzle::Rating plain;
        const int plainCode = Solver::Solve(q, plain, nullptr);
        detail += "plain " + std::to_string(plainCode) + " " + plain.ToString() + " " + GridOf(q) + "\n";
    }

    // The first hint, and the scans at the start and half way.
    Puzzle h = start;
    Solver::FillPuzzleMask(h);
    {
        Puzzle q = h;
        Options o = Opts(false);
        Puzzle::Rating r;
        ResultList hint;
        detail += "hint " + std::to_string(Solver::SolveStep(q, r, &hint, &o)) + "\n";
        Describe(hint, detail);
    }
    ScanAll(h, detail);
    Puzzle::Rating stepRating;
    for (std::size_t i = 0; i < steps.size() / 2; ++i)
        if (Solver::SolveStep(h, stepRating, nullptr) != 0)
            break;
    ScanAll(h, detail);

    std::string counts;
    for (std::uint8_t c : rating.strategyCounts)
        counts += (counts.empty() ? "" : ",") + std::to_string(c);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(detail)));
    std::string line = text + " " + std::to_string(code) + " " + std::to_string(rating.score) + " " +
                       rating.strategies.ToString() + " " + counts + " " + hash;
    return {line, detail};
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#')
            lines.push_back(l);
    return lines;
}

} // namespace

TEST(GoldenSolves, EveryStepAndRatingIsUnchanged)
{
    const std::vector<std::string> golden = ReadLines(kGoldenPath);
    ASSERT_GE(golden.size(), 200u) << kGoldenPath;
    const bool rewrite = std::getenv("LIBSUD_GOLDEN_WRITE") != nullptr;
    std::ostringstream fresh;
    int failures = 0;
    std::uint32_t usedStrategies = 0;
    for (const std::string& expected : golden)
    {
        ASSERT_GE(expected.size(), 81u);
        const auto answer = AnswerFor(expected.substr(0, 81));
        fresh << answer.line << "\n";
        std::istringstream fields(answer.line.substr(82));
        int code = 0, score = 0;
        std::string set;
        fields >> code >> score >> set;
        usedStrategies |= static_cast<std::uint32_t>(std::stoul(set, nullptr, 16));
        if (rewrite || answer.line == expected)
            continue;
        if (++failures <= 3)
            ADD_FAILURE() << "expected " << expected << "\n     got " << answer.line << "\n" << answer.detail;
    }
    EXPECT_EQ(failures, 0) << "puzzles whose answers changed";
    // The solves use every strategy but the hidden quads, which a cheaper
    // subset almost always forestalls (the scans still list theirs).
    EXPECT_EQ(usedStrategies | (1u << 7), 0x7FFFu);
    if (rewrite)
    {
        std::ofstream out(kGoldenPath);
        out << "# puzzle code score strategies counts hash (see GoldenSolveTests.cpp)\n" << fresh.str();
    }
}
