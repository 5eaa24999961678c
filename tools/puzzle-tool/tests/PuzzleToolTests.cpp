// The puzzle tool's line format, its subcommands and their output blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "PuzzleTool.h"

using namespace libsud;
using namespace libsud::tool;

namespace
{

// Most tests run the whole tool in process: RunTool hands Run a command line and string streams
// for input, output and errors, and Lines splits the text that comes back so blocks can be checked
// by position. The others call ParsePuzzleLine and FormatStep directly, which pins down trimming,
// error wording and step notation without a solve. The two strings here belong together, the
// second being the solution of the first. The tests share no mutable state, so they can run in any
// order.
const char* kSingles = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// A full grid is also a valid puzzle line that needs no findings, so it serves as a cheap good
// line with a known output.
const char* kSolution = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

struct RunResult
{
    int status;
    std::string out, err;
};

// The arguments start at the subcommand, without a program name.
RunResult RunTool(const std::vector<std::string>& args, const std::string& input)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = Run(args, in, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline yields no extra entry after a final newline, so the size equals the number of output
    // lines.
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

} // namespace

TEST(PuzzleTool, ParsesPuzzleLines)
{
    std::string error;
    auto p = ParsePuzzleLine(std::string(" \t") + kSingles + "  \r", &error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->data[0], 5);
    EXPECT_EQ(p->data[2], 0);
    std::string zeros(kSingles);
    for (char& c : zeros)
        if (c == '.')
            c = '0';
    // Zeros and dots must parse to the same data, and a CR alone at the end must be trimmed too.
    EXPECT_EQ(ParsePuzzleLine(zeros + "\r", &error)->data, p->data);
    EXPECT_FALSE(ParsePuzzleLine("123", &error));
    EXPECT_EQ(error, "line has 3 characters, needs 81");
    std::string bad(kSingles);
    // The length stays 81, so parsing gets as far as the character check; index 10 is reported as
    // position 11 because positions count from one.
    bad[10] = 'x';
    EXPECT_FALSE(ParsePuzzleLine(bad, &error));
    EXPECT_EQ(error, "bad character at position 11");
    // Exactly one puzzle a line: trailing text or a second puzzle is an error.
    EXPECT_FALSE(ParsePuzzleLine(std::string(kSingles) + "   trailing notes", &error));
    // Only the ends are trimmed, so inner blanks count: 81 + 17 = 98.
    EXPECT_EQ(error, "line has 98 characters, needs 81");
    EXPECT_FALSE(ParsePuzzleLine(std::string(kSingles) + " " + kSolution, &error));
    EXPECT_EQ(error, "line has 163 characters, needs 81");
}

TEST(PuzzleTool, SolveBlocksKeepInputOrderAndReportErrorsInPlace)
{
    const std::string input = std::string(kSingles) + "\nshort\n" + kSolution + "\n";
    const RunResult r = RunTool({"solve", "--mask", "3"}, input);
    // One bad line is enough for status 1, even though the lines around it are solved.
    EXPECT_EQ(r.status, 1);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    // rfind with start 0 can match only at the beginning, which makes it a prefix test.
    EXPECT_EQ(lines[0].rfind("result 1 score ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(std::string(" grid ") + kSolution), std::string::npos);
    EXPECT_EQ(lines[1], "error");
    EXPECT_EQ(r.err, "puzzle-tool: <stdin>:2: line has 5 characters, needs 81\n");
    EXPECT_EQ(lines[2], std::string("result 1 score 0 rating 0 grid ") + kSolution);

    // The same lines on eight threads give the same output.
    std::string many;
    // Bad lines, full grids and real puzzles are mixed so that blocks differ in length and work;
    // threads that wrote as they finished would change the order.
    for (int i = 0; i < 40; ++i)
        many += (i % 3 == 1 ? std::string("bad") : std::string(i % 2 ? kSingles : kSolution)) + "\n";
    EXPECT_EQ(RunTool({"solve", "--threads", "8", "--steps"}, many).out,
              RunTool({"solve", "--steps"}, many).out);
}

TEST(PuzzleTool, StepsReplayToTheSolution)
{
    const RunResult r = RunTool({"solve", "--steps"}, std::string(kSingles) + "\n");
    const auto lines = Lines(r.out);
    ASSERT_GT(lines.size(), 2u);
    // Replaying the FILL actions gives the final grid; every step line is well formed.
    std::string grid(kSingles);
    // The last line is the result, not a step, so the loop stops one short of it.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    {
        const std::string& l = lines[i];
        ASSERT_TRUE(l.rfind("step h1 ", 0) == 0 || l.rfind("step n1 ", 0) == 0) << l;
        // Both accepted prefixes are 8 characters long, so the rest is the ';'-separated action
        // list.
        std::istringstream items(l.substr(8));
        for (std::string item; std::getline(items, item, ';');)
        {
            ASSERT_FALSE(item.empty()) << l;
            ASSERT_TRUE(item[0] == 'F' || item[0] == 'X') << l;
            if (item[0] == 'F')
            {
                const auto eq = item.find('=');
                // For "F54=9", eq is 3: the cell is "54" and the character after '=' is the digit
                // '9', written into the text grid as it is. X items only remove candidates and
                // leave the grid alone.
                grid[static_cast<std::size_t>(std::stoi(item.substr(1, eq - 1)))] = item[eq + 1];
            }
        }
    }
    EXPECT_EQ(grid, kSolution);
    EXPECT_EQ(lines.back().substr(0, 9), "result 1 ");
    // Score 51 findings: 1 per hidden single, 2 per naked single; the rating is score^0.4.
    std::istringstream last(lines.back());
    std::string word, score, rating;
    // Reads "result 1 score S rating R", with word swallowing the labels and the code.
    last >> word >> word >> word >> score >> word >> rating;
    EXPECT_FLOAT_EQ(std::stof(rating), std::pow(std::stof(score), 0.4f));
}

TEST(PuzzleTool, HintShowsTheFirstFindingWithoutApplyingIt)
{
    const RunResult r = RunTool({"hint"}, std::string(kSingles) + "\n" + kSolution + "\n");
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    // Column 0 can take its 9 only in row 6 (cell 54); the FILL and the
    // removals of 9 from the cell's peers follow.
    EXPECT_EQ(lines[0].rfind("step h1 F54=9;", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "none");
    // The hint is the first step of a solve.
    const auto solveLines = Lines(RunTool({"solve", "--steps"}, std::string(kSingles) + "\n").out);
    EXPECT_EQ(lines[0], solveLines[0]);
}

TEST(PuzzleTool, FormatStepShowsTheDigitsThatChange)
{
    // A naked pair removes its set from a cell holding only part of it, and
    // a hidden pair narrows its cells.
    std::array<std::uint16_t, 81> masks{};
    // Bit 0 stands for digit 1, so 0x007 is digits 1, 2 and 3. Excluding 0x003 takes out 1 and 2
    // and leaves 0x004, digit 3.
    masks[43] = 0x007;
    PuzzleSolver::BasicResult pair(2, Puzzle::ROW, 4, 0x022, 0x003);
    pair.actions.push_back({PuzzleSolver::Action::Type::EXCLUDE, 43, 0x003});
    EXPECT_EQ(FormatStep(pair, masks), "step n2 X43-12");
    EXPECT_EQ(masks[43], 0x004);

    // 0x049 is digits 1, 4, 7 and 0x148 is 4, 7, 9. Keeping 0x048 leaves 4 and 7 in both cells,
    // and the step names the digits kept, not those removed.
    masks[32] = 0x049;
    masks[48] = 0x148;
    PuzzleSolver::BasicResult hidden(4, Puzzle::BLOCK, 4, 0x044, 0x048);
    hidden.actions.push_back({PuzzleSolver::Action::Type::APPLY, 32, 0x048});
    hidden.actions.push_back({PuzzleSolver::Action::Type::APPLY, 48, 0x048});
    // This repeat is silent only because the action before it already narrowed masks[48] in place.
    hidden.actions.push_back({PuzzleSolver::Action::Type::APPLY, 48, 0x048}); // no change: left out
    EXPECT_EQ(FormatStep(hidden, masks), "step h2 A32=47;A48=47");
}

TEST(PuzzleTool, UsageAndInputErrors)
{
    EXPECT_EQ(RunTool({}, "").status, 2);
    EXPECT_EQ(RunTool({"frobnicate"}, "").status, 2);
    EXPECT_EQ(RunTool({"solve", "--mask", "xyz"}, "").status, 2);
    EXPECT_EQ(RunTool({"solve", "--threads", "0"}, "").status, 2);
    // An unreadable file gives status 1, whereas the bad command lines above give 2.
    const RunResult missing = RunTool({"solve", "/no/such/file"}, "");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
    EXPECT_EQ(RunTool({"help"}, "").status, 0);
}

TEST(PuzzleTool, BadLinesAreErrorsOnTheirOwnAndTheRestIsSolved)
{
    const std::string good = std::string(kSolution) + "\n";
    struct Case
    {
        const char* name;
        std::string line;
        const char* error; // on standard error, after "<stdin>:2: "
    } cases[] = {
        {"two puzzles", std::string(kSingles) + kSolution, "line has 162 characters, needs 81"},
        {"trailing garbage", std::string(kSingles) + "#x", "line has 83 characters, needs 81"},
        {"a long line", std::string(20000, '1'), "line longer than 1024 characters, needs 81"},
        {"an empty line", "", "line has 0 characters, needs 81"},
        {"a bad character", std::string(80, '.') + "x", "bad character at position 81"},
    };
    for (const auto& c : cases)
    {
        // The bad line sits between two good ones. The overlong one must be consumed up to its
        // newline, or its remainder would show up as further lines and break the count of three.
        const RunResult r = RunTool({"solve", "--mask", "3"}, good + c.line + "\n" + good);
        EXPECT_EQ(r.status, 1) << c.name;
        const auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 3u) << c.name;
        EXPECT_EQ(lines[1], "error") << c.name;
        EXPECT_EQ(lines[0], lines[2]) << c.name;
        EXPECT_EQ(r.err, std::string("puzzle-tool: <stdin>:2: ") + c.error + "\n") << c.name;
    }
    // Blanks and a CR around a puzzle are fine.
    const RunResult ok = RunTool({"solve", "--mask", "3"}, std::string("  ") + kSolution + " \r\n");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
}

TEST(PuzzleTool, ManyLinesAreStreamedInBatchesInOrder)
{
    // More lines than one batch holds, on several threads: order and count
    // are kept across batches.
    std::string input;
    // Indices 999, 1999 up to 8999 are bad, nine in all.
    for (int i = 0; i < 9000; ++i)
        input += (i % 1000 == 999 ? std::string("x") : std::string(kSolution)) + "\n";
    const RunResult r = RunTool({"solve", "--mask", "3", "--threads", "4"}, input);
    EXPECT_EQ(r.status, 1);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 9000u);
    for (int i = 0; i < 9000; ++i)
        ASSERT_EQ(lines[static_cast<std::size_t>(i)] == "error", i % 1000 == 999) << i;
    EXPECT_EQ(Lines(r.err).size(), 9u);
    EXPECT_EQ(Lines(r.err)[8], "puzzle-tool: <stdin>:9000: line has 1 characters, needs 81");
}

TEST(PuzzleTool, HelpListsEveryCommandAndExplainsTheOutput)
{
    const RunResult r = RunTool({"--help"}, "");
    EXPECT_EQ(r.status, 0);
    for (const char* text :
         {"solve", "hint", "result CODE", "2 stuck", "-1, -2, -3", "F<cell>=<digit>", "X<cell>-<digits>",
          "A<cell>=<digits>", "h1    0x1", "xyzw  0x4000", "LANDORA_ASSETS_DIR"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    std::istringstream in;
    std::ostringstream out, err;
    // Run is called directly because RunTool does not pass the additional help text.
    EXPECT_EQ(libsud::tool::Run({"help"}, in, out, err, "puzzle database commands: build-db ..."), 0);
    EXPECT_NE(out.str().find("puzzle database commands: build-db"), std::string::npos);
}

TEST(PuzzleTool, SolvesSwordfishAndXYZWingPuzzlesEndToEnd)
{
    struct Case
    {
        const char* puzzle;
        const char* solution;
        const char* code;
    };
    const Case cases[] = {
        {".46.8.5.2..5.7..8....6.43...8.5........2.....4.2.3.9..5.4..3..61.......9..7.6.2..",
         "746389512935172684218654397689547123351296748472831965524913876163728459897465231", "sf"},
        {".1.....9.6.....4.......4..7....46..89...8.5..82.95...643..9..2.2....7....8.3.....",
         "514872693672539481398164257153246978946783512827951346431698725265417839789325164", "xyzw"},
    };
    for (const Case& c : cases)
    {
        const auto lines = Lines(RunTool({"solve", "--steps"}, std::string(c.puzzle) + "\n").out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("result 1 ", 0), 0u) << lines.back();
        EXPECT_NE(lines.back().find(std::string(" grid ") + c.solution), std::string::npos) << lines.back();
        int uses = 0;
        for (const auto& l : lines)
            uses += l.rfind(std::string("step ") + c.code + " X", 0) == 0;
        EXPECT_GE(uses, 1) << c.code;
    }
    // With the strategy left out of the set, the same puzzle ends stuck.
    const auto stuck = Lines(RunTool({"solve", "--mask", "1FFF"}, std::string(cases[0].puzzle) + "\n").out);
    ASSERT_EQ(stuck.size(), 1u);
    // Code 2 means stuck, and score and rating are then 0 whatever was found on the way.
    EXPECT_EQ(stuck[0].rfind("result 2 score 0 rating 0 grid ", 0), 0u) << stuck[0];
}
