/*
 * Turns puzzle lines into text blocks. Run reads the options, opens the inputs and collects lines
 * into batches; ParsePuzzleLine sorts out the bad ones, SolveLine or HintLine makes a block for
 * each good one, and flush writes the blocks in input order. Both commands render findings through
 * FormatStep, which replays them on a set of candidate masks. Puzzle::Init and the choice of
 * strategy mask must come before the first batch, because the worker threads share that mask and
 * the batch without a lock; each worker writes only the block of the item it took.
 */
#include "PuzzleTool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>

#include "sudoku/libsud/Config.h"
#include "sudoku/libsud/Output.h"

namespace libsud::tool
{

namespace
{

using Solver = PuzzleSolver;

// Bit d stands for the digit d + 1, so 0x005 (bits 0 and 2) gives "13". Bits above 8 are ignored
// and an empty set gives an empty string.
std::string Digits(std::uint16_t set)
{
    std::string s;
    for (int d = 0; d < 9; ++d)
        if ((set >> d) & 1u)
            s += static_cast<char>('1' + d);
    return s;
}

std::string UsageText()
{
    std::string text =
        "usage: puzzle-tool <command> [options] [FILE...]\n"
        "Reads puzzles one per line (81 cells: 1-9 givens, '.' or '0' empty; blanks and a CR\n"
        "around the line are allowed, nothing else) from the files given, or from standard\n"
        "input ('-' for it among the files). Writes one block per input line, in input order.\n"
        "commands:\n"
        "  solve [--steps] [--mask HEX] [--threads N]\n"
        "      solve and rate each puzzle; with --steps, one 'step' line per finding first\n"
        "  hint [--mask HEX] [--threads N]\n"
        "      the first finding of one solver step on each puzzle, or 'none'\n"
        "  help, --help\n"
        "      this text\n"
        "The strategy set defaults to the configuration's hint set.\n"
        "\n"
        "Output of solve:\n"
        "  result CODE score S rating R grid G\n"
        "      CODE 1 solved; 2 stuck (no strategy of the set applies); -1, -2, -3 the\n"
        "      puzzle repeats a digit in a column, row or block. S sums the findings'\n"
        "      ratings, R = S^0.4 when solved (else 0), G the grid reached ('.' open).\n"
        "  step CODE ACTIONS   (with --steps; hint prints one, or 'none')\n"
        "      CODE names the strategy; ACTIONS are ';'-separated, cells 0-80 row by row:\n"
        "      F<cell>=<digit> fills a cell, X<cell>-<digits> removes candidates,\n"
        "      A<cell>=<digits> keeps only these candidates.\n"
        "  error               a line that is not one puzzle; the reason, with the file and\n"
        "                      line number, goes to standard error and the exit status is 1.\n"
        "Strategies (CODE, --mask bit):\n";
    // Run prints the help and returns before it reaches Puzzle::Init, so the solver is initialised
    // here before its strategies are listed.
    PuzzleSolver::Init();
    for (const auto& strategy : PuzzleSolver::Strategies())
    {
        char bit[16];
        // The bit is the strategy's id, so ids must stay below 32. The longest text, "0x" with
        // eight digits and the end mark, takes 11 of the 16 bytes.
        std::snprintf(bit, sizeof bit, "0x%X", 1u << strategy.id());
        // Pads the code to a column of six: "h1" gets four blanks, a code of five or more
        // characters gets one. The min keeps the unsigned subtraction from wrapping on a long
        // code.
        text += "  " + strategy.code() +
                std::string(6 - std::min<std::size_t>(5, strategy.code().size()), ' ') + bit + "\n";
    }
    text += "--mask takes the sum of the bits, e.g. 3 for h1 and n1.\n"
            "Exit status: 0 every line read; 1 a line was not a puzzle, or a file could not be\n"
            "read; 2 a bad command line.\n"
            "The assets (the solver configuration) are found beside the executable in a build\n"
            "or install folder; LANDORA_ASSETS_DIR=DIR points elsewhere.\n";
    return text;
}

bool ParseHex(const std::string& text, std::uint32_t& out)
{
    // std::from_chars does not accept a "0x" prefix, so it is cut off first. A bare "0x" is too
    // short to be cut; parsing then stops at the 'x' and the text is refused.
    std::string t = text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t = t.substr(2);
    if (t.empty())
        return false;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out, 16);
    // The whole text must be used up, so "1G" fails, and a value beyond 32 bits fails through ec.
    return ec == std::errc() && ptr == t.data() + t.size();
}

} // namespace

std::optional<Puzzle> ParsePuzzleLine(const std::string& raw, std::string* error)
{
    std::string_view line = raw;
    while (!line.empty() &&
           (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    // The length counts bytes after trimming, so a character of several bytes counts more than
    // once. A blank inside the line is not trimmed and fails as a bad character below.
    if (line.size() != 81)
    {
        if (error)
            *error = "line has " + std::to_string(line.size()) + " characters, needs 81";
        return std::nullopt;
    }
    // Each character's cell value, or kBad.
    static constexpr std::uint8_t kBad = 0xFF;
    // The table is built at compile time. '.' and '0' both map to 0, and each byte not listed here
    // keeps kBad.
    static constexpr auto kValues = []
    {
        std::array<std::uint8_t, 256> t{};
        t.fill(kBad);
        t['.'] = 0;
        for (int v = 0; v <= 9; ++v)
            t[static_cast<std::size_t>('0' + v)] = static_cast<std::uint8_t>(v);
        return t;
    }();
    Puzzle p;
    std::uint8_t bad = 0;
    for (int i = 0; i < 81; ++i)
    {
        // The cast to unsigned char keeps bytes above 127 from becoming a negative index.
        const std::uint8_t v = kValues[static_cast<unsigned char>(line[static_cast<std::size_t>(i)])];
        bad |= v;
        p.data[i] = v;
    }
    // Values 0 to 9 use only the low four bits and kBad sets all eight, so the OR of the 81 values
    // has a high bit exactly when some character was bad. One test after the loop is enough.
    if (bad & 0xF0)
    {
        int i = 0;
        // The loop needs no bound, because the test above proved that a bad character exists. The
        // position in the message counts from 1.
        while (kValues[static_cast<unsigned char>(line[static_cast<std::size_t>(i)])] != kBad)
            ++i;
        if (error)
            *error = "bad character at position " + std::to_string(i + 1);
        return std::nullopt;
    }
    return p;
}

// To print several findings of one solve, pass the same masks to each call in the order found:
// what an action still changes depends on those before it.
std::string FormatStep(const PuzzleSolver::Result& result, std::array<std::uint16_t, 81>& masks)
{
    std::string out = "step " + Solver::GetStrategy(result.strategy).code() + " ";
    bool first = true;
    for (const Solver::Action& a : result.actions)
    {
        std::string item;
        const int x = a.index;
        // Checked before masks is touched, which has only 81 entries.
        if (x >= 81)
            continue;
        switch (a.type)
        {
        case Solver::Action::Type::FILL:
            // For FILL the value is a digit counted from 0, so 4 prints as 5; for the other two
            // types it is a set of digits.
            item = "F" + std::to_string(x) + "=" + std::to_string(a.value + 1);
            // A filled cell has no candidates left, so a later EXCLUDE or APPLY on it changes
            // nothing and is not printed.
            masks[static_cast<std::size_t>(x)] = 0;
            break;
        case Solver::Action::Type::EXCLUDE:
        {
            // Only candidates still present count as removed: with 1, 2, 3 open (0x007) and a
            // value of 2 and 4 (0x00A), this is 0x002, printed as "-2", and 0x005 stays.
            const std::uint16_t removed =
                static_cast<std::uint16_t>(masks[static_cast<std::size_t>(x)] & a.value);
            if (removed == 0)
                continue;
            masks[static_cast<std::size_t>(x)] =
                static_cast<std::uint16_t>(masks[static_cast<std::size_t>(x)] & ~removed);
            item = "X" + std::to_string(x) + "-" + Digits(removed);
            break;
        }
        case Solver::Action::Type::APPLY:
        {
            const std::uint16_t before = masks[static_cast<std::size_t>(x)];
            // Keeps the overlap of both sets: 0x007 with a value of 0x00A leaves 0x002, printed as
            // "=2".
            const std::uint16_t kept = static_cast<std::uint16_t>(before & a.value);
            if (kept == before)
                continue;
            masks[static_cast<std::size_t>(x)] = kept;
            item = "A" + std::to_string(x) + "=" + Digits(kept);
            break;
        }
        }
        // The flag changes only after an item has been written, and a skipped action leaves the
        // loop body before this point, so it cannot leave a stray ';'. When all are skipped, the
        // text ends after the code and its blank.
        if (!first)
            out += ";";
        out += item;
        first = false;
    }
    return out;
}

float PuzzleRating(int solveCode, const Puzzle::Rating& rating)
{
    if (solveCode != 1)
        return 0.0f;
    // A score of 32 gives 4, as 32 is 2^5 and 5 times 0.4 is 2. Staying in float also decides the
    // printed digits, since SolveLine writes the shortest text that reads back as the same float.
    return std::pow(static_cast<float>(rating.score), 0.4f);
}

std::string SolveLine(const std::string& line, const Puzzle::StrategyMask& mask, bool steps)
{
    std::string error;
    std::optional<Puzzle> parsed = ParsePuzzleLine(line, &error);
    if (!parsed)
        return "error " + error + "\n";
    Puzzle p = *parsed;
    Puzzle::Rating rating;
    Solver::ResultList results;
    std::array<std::uint16_t, 81> masks{};
    if (steps)
    {
        // Solve works on p itself, so the starting candidates are taken from a copy beforehand;
        // the replay below needs the state before the first finding.
        Puzzle start = p;
        Solver::FillPuzzleMask(start, 0);
        masks = start.mask;
    }
    const int code = Solver::Solve(p, rating, steps ? &results : nullptr, mask, 0);
    std::string out;
    // The findings are replayed in solving order on one set of masks, each seeing what the earlier
    // ones left.
    if (steps)
        for (const auto& r : results)
            out += FormatStep(*r, masks) + "\n";
    char ratingText[32];
    // std::to_chars ignores the locale, so the decimal point is the same on every machine.
    const auto res = std::to_chars(ratingText, ratingText + sizeof ratingText, PuzzleRating(code, rating));
    char numbers[32];
    out.reserve(out.size() + 160);
    out += "result ";
    out.append(numbers, std::to_chars(numbers, numbers + sizeof numbers, code).ptr);
    out += " score ";
    out.append(numbers, std::to_chars(numbers, numbers + sizeof numbers, rating.score).ptr);
    out += " rating ";
    out.append(ratingText, res.ptr);
    out += " grid ";
    for (int i = 0; i < 81; ++i)
        out += p.data[i] >= 1 && p.data[i] <= 9 ? static_cast<char>('0' + p.data[i]) : '.';
    out += '\n';
    return out;
}

std::string HintLine(const std::string& line, const Puzzle::StrategyMask& mask)
{
    std::string error;
    std::optional<Puzzle> parsed = ParsePuzzleLine(line, &error);
    if (!parsed)
        return "error " + error + "\n";
    Puzzle p = *parsed;
    // The candidates must be in place before the step, both for the solver and for the replay in
    // FormatStep.
    Solver::FillPuzzleMask(p, 0);
    Solver::Options o;
    o.strategyMask = mask;
    o.modify = false;
    Puzzle::Rating rating;
    Solver::ResultList results;
    Solver::SolveStep(p, rating, &results, &o);
    if (results.empty())
        return "none\n";
    // The masks are read after the step but have to show the candidates before the finding, which
    // is why modify is off above. With it on, the actions could look as if they changed nothing.
    std::array<std::uint16_t, 81> masks = p.mask;
    return FormatStep(*results.front(), masks) + "\n";
}

namespace
{
// Longest line kept; a longer one is read to its end and reported.
constexpr std::size_t kMaxLineBytes = 1024;
// Lines solved together before their blocks are written: memory stays the
// same however long the input is.
constexpr std::size_t kBatchLines = 4096;

// One line of at most kMaxLineBytes into `line` (longer: `tooLong`, the rest
// skipped). False at the end of the stream with nothing read.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    // Bytes come straight from the stream buffer, without the stream's own checks per character,
    // so the end of input has to be recorded on the stream by hand below.
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();)
    {
        any = true;
        if (c == '\n')
            return true;
        // Bytes past the limit are still consumed, so the next call starts at the next line and
        // the line numbers stay right.
        if (line.size() < kMaxLineBytes)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    in.setstate(std::ios::eofbit);
    // A last line without a newline is still returned; only a call that read nothing gives false.
    // Input ending in a newline therefore adds no empty line.
    return any;
}
} // namespace

std::string Usage()
{
    return UsageText();
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::string& moreUsage)
{
    // With no arguments the help is an error message: it goes to err with status 2. Asked for, it
    // goes to out with status 0.
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
    {
        (args.empty() ? err : out) << Usage() << (moreUsage.empty() ? "" : "\n" + moreUsage);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    if (command != "solve" && command != "hint")
    {
        err << "puzzle-tool: unknown command '" << command << "' (puzzle-tool --help lists them)\n";
        return 2;
    }
    bool steps = false;
    int threads = 1;
    // Optional, so that "--mask 0" differs from no --mask at all.
    std::optional<std::uint32_t> maskWord;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option or a file. At the end of the list it reports the fault itself, and callers only
        // return.
        auto value = [&](const char* name) -> const std::string*
        {
            if (i + 1 >= args.size())
            {
                err << "puzzle-tool: " << name << " needs a value\n";
                return nullptr;
            }
            return &args[++i];
        };
        // With hint, --steps falls through to the unknown option branch.
        if (a == "--steps" && command == "solve")
        {
            steps = true;
        }
        else if (a == "--mask")
        {
            const std::string* v = value("--mask");
            std::uint32_t w = 0;
            if (!v || !ParseHex(*v, w))
            {
                if (v)
                    err << "puzzle-tool: --mask needs a hexadecimal strategy set\n";
                return 2;
            }
            maskWord = w;
        }
        else if (a == "--threads")
        {
            const std::string* v = value("--threads");
            if (!v)
                return 2;
            const auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), threads);
            // Refuses "4x" by the pointer, a number too large for an int by ec, and 0 or 257 by
            // the range.
            if (ec != std::errc() || ptr != v->data() + v->size() || threads < 1 || threads > 256)
            {
                err << "puzzle-tool: --threads needs a number from 1 to 256\n";
                return 2;
            }
        }
        else if (!a.empty() && a[0] == '-' && a != "-")
        {
            err << "puzzle-tool: unknown option '" << a << "' (puzzle-tool --help lists them)\n";
            return 2;
        }
        else
        {
            // A lone "-" lands here as well and stands for standard input.
            files.push_back(a);
        }
    }

    // Every file opens before any output.
    std::vector<std::unique_ptr<std::ifstream>> streams;
    for (const std::string& f : files)
    {
        if (f == "-")
        {
            // The empty entry keeps streams in step with files, so one index serves both loops
            // below.
            streams.push_back(nullptr);
            continue;
        }
        std::error_code ec;
        auto file = std::make_unique<std::ifstream>(f, std::ios::binary);
        // On some platforms a folder opens as a stream without an error and only reading it fails,
        // so folders are refused by name.
        if (std::filesystem::is_directory(f, ec) || !*file)
        {
            err << "puzzle-tool: cannot read '" << f << "'\n";
            return 1;
        }
        streams.push_back(std::move(file));
    }

    Puzzle::Init();
    Puzzle::StrategyMask mask;
    // A given mask replaces the configured set as a whole; the configuration is loaded only
    // without one.
    if (maskWord)
        mask.Set(*maskWord);
    else
        mask = Config::Load().configs[Config::kHintConfigIndex].strategyMask();
    // The solver's own trace stays off in the tool's output.
    std::ostream* prevTrace = SetTraceStream(nullptr);
    // Puts the caller's trace stream back on every way out of Run, an exception included.
    struct Restore
    {
        std::ostream* prev;
        ~Restore() { SetTraceStream(prev); }
    } restore{prevTrace};

    // One input line on its way through a batch: either error or line is filled when it is read,
    // and block is filled by work only when there is no error.
    struct Item
    {
        std::size_t lineNo = 0;
        std::string line;
        std::string error;
        std::string block;
    };
    bool anyBad = false;
    std::vector<Item> batch;
    auto flush = [&](const std::string& name)
    {
        auto work = [&](std::size_t i)
        {
            // Each index is handed out once and the batch does not grow while workers run, so this
            // reference stays valid and needs no lock.
            Item& item = batch[i];
            if (item.error.empty())
                item.block =
                    command == "solve" ? SolveLine(item.line, mask, steps) : HintLine(item.line, mask);
        };
        if (threads <= 1 || batch.size() < 2)
        {
            for (std::size_t i = 0; i < batch.size(); ++i)
                work(i);
        }
        else
        {
            // Threads fetch the next index as they become free, so one slow puzzle does not hold
            // up a fixed share of the others.
            std::atomic<std::size_t> next{0};
            std::vector<std::thread> pool;
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(threads), batch.size());
            for (std::size_t t = 0; t < n; ++t)
                pool.emplace_back(
                    [&]
                    {
                        for (std::size_t i; (i = next.fetch_add(1)) < batch.size();)
                            work(i);
                    });
            // All blocks must be finished before the output loop reads them.
            for (auto& th : pool)
                th.join();
        }
        // One write per batch: standard error is not buffered.
        std::string errors;
        for (const Item& item : batch)
        {
            if (!item.error.empty())
            {
                // The line's place in the output is kept; why goes to errors.
                out << "error\n";
                errors +=
                    "puzzle-tool: " + name + ":" + std::to_string(item.lineNo) + ": " + item.error + "\n";
                anyBad = true;
            }
            else
                out << item.block;
        }
        err << errors;
        batch.clear();
    };
    // Reads one source to its end. Line numbers start again at 1 for each source, and the closing
    // flush keeps lines of two sources out of one batch, since a batch is reported under a single
    // name.
    auto process = [&](std::istream& s, const std::string& name) -> bool
    {
        std::size_t lineNo = 0;
        std::string line;
        bool tooLong = false;
        while (ReadLine(s, line, tooLong))
        {
            Item item;
            item.lineNo = ++lineNo;
            std::string why;
            // The line is parsed here only to learn whether and why it is bad; SolveLine or
            // HintLine parses the kept text again on a worker.
            if (tooLong)
                item.error = "line longer than " + std::to_string(kMaxLineBytes) + " characters, needs 81";
            else if (!ParsePuzzleLine(line, &why))
                item.error = why;
            else
                item.line = std::move(line);
            batch.push_back(std::move(item));
            if (batch.size() >= kBatchLines)
                flush(name);
        }
        // Writes what is left below a full batch: 5000 lines go out as 4096 and then 904.
        flush(name);
        return !s.bad();
    };

    if (files.empty())
    {
        if (!process(in, "<stdin>"))
        {
            err << "puzzle-tool: cannot read standard input\n";
            return 1;
        }
    }
    for (std::size_t k = 0; k < files.size(); ++k)
    {
        std::istream& s = streams[k] ? static_cast<std::istream&>(*streams[k]) : in;
        if (!process(s, files[k] == "-" ? "<stdin>" : files[k]))
        {
            err << "puzzle-tool: cannot read '" << files[k] << "'\n";
            return 1;
        }
    }
    out.flush();
    return anyBad ? 1 : 0;
}

} // namespace libsud::tool
