#include "PuzzleTool.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "sudoku/libsud/Config.h"
#include "sudoku/libsud/Output.h"

namespace libsud::tool
{

namespace
{

using Solver = PuzzleSolver;

std::string Digits(std::uint16_t set)
{
    std::string s;
    for (int d = 0; d < 9; ++d)
        if ((set >> d) & 1u)
            s += static_cast<char>('1' + d);
    return s;
}

std::string Usage()
{
    return "usage: puzzle-tool <command> [options] [FILE...]\n"
           "Reads puzzles one per line (81 characters: 1-9 givens, '.' or '0' empty)\n"
           "from the files given, or from standard input.\n"
           "commands:\n"
           "  solve [--steps] [--mask HEX] [--threads N]\n"
           "      solve and rate each puzzle; with --steps, one 'step' line per finding first\n"
           "  hint [--mask HEX] [--threads N]\n"
           "      the first finding of one solver step on each puzzle, or 'none'\n"
           "The strategy set defaults to the configuration's hint set.\n";
}

bool ParseHex(const std::string& text, std::uint32_t& out)
{
    std::string t = text;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t = t.substr(2);
    if (t.empty())
        return false;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out, 16);
    return ec == std::errc() && ptr == t.data() + t.size();
}

} // namespace

std::optional<Puzzle> ParsePuzzleLine(const std::string& raw, std::string* error)
{
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.size() < 81)
    {
        if (error)
            *error = "line has " + std::to_string(line.size()) + " characters, needs 81";
        return std::nullopt;
    }
    Puzzle p;
    for (int i = 0; i < 81; ++i)
    {
        const char c = line[static_cast<std::size_t>(i)];
        if (c >= '1' && c <= '9')
        {
            p.data[i] = static_cast<std::uint8_t>(c - '0');
        }
        else if (c == '.' || c == '0')
        {
            p.data[i] = 0;
        }
        else
        {
            if (error)
                *error = "bad character at position " + std::to_string(i + 1);
            return std::nullopt;
        }
    }
    return p;
}

std::string FormatStep(const PuzzleSolver::Result& result, std::array<std::uint16_t, 81>& masks)
{
    std::string out = "step " + Solver::GetStrategy(result.strategy).code() + " ";
    bool first = true;
    for (const Solver::Action& a : result.actions)
    {
        std::string item;
        const int x = a.index;
        if (x >= 81)
            continue;
        switch (a.type)
        {
        case Solver::Action::Type::FILL:
            item = "F" + std::to_string(x) + "=" + std::to_string(a.value + 1);
            masks[static_cast<std::size_t>(x)] = 0;
            break;
        case Solver::Action::Type::EXCLUDE:
        {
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
            const std::uint16_t kept = static_cast<std::uint16_t>(before & a.value);
            if (kept == before)
                continue;
            masks[static_cast<std::size_t>(x)] = kept;
            item = "A" + std::to_string(x) + "=" + Digits(kept);
            break;
        }
        }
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
        Puzzle start = p;
        Solver::FillPuzzleMask(start, 0);
        masks = start.mask;
    }
    const int code = Solver::Solve(p, rating, steps ? &results : nullptr, mask, 0);
    std::string out;
    if (steps)
        for (const auto& r : results)
            out += FormatStep(*r, masks) + "\n";
    char ratingText[32];
    const auto res = std::to_chars(ratingText, ratingText + sizeof ratingText, PuzzleRating(code, rating));
    std::string grid(81, '.');
    for (int i = 0; i < 81; ++i)
        if (p.data[i] >= 1 && p.data[i] <= 9)
            grid[static_cast<std::size_t>(i)] = static_cast<char>('0' + p.data[i]);
    out += "result " + std::to_string(code) + " score " + std::to_string(rating.score) + " rating " +
           std::string(ratingText, res.ptr) + " grid " + grid + "\n";
    return out;
}

std::string HintLine(const std::string& line, const Puzzle::StrategyMask& mask)
{
    std::string error;
    std::optional<Puzzle> parsed = ParsePuzzleLine(line, &error);
    if (!parsed)
        return "error " + error + "\n";
    Puzzle p = *parsed;
    Solver::FillPuzzleMask(p, 0);
    Solver::Options o;
    o.strategyMask = mask;
    o.modify = false;
    Puzzle::Rating rating;
    Solver::ResultList results;
    Solver::SolveStep(p, rating, &results, &o);
    if (results.empty())
        return "none\n";
    std::array<std::uint16_t, 81> masks = p.mask;
    return FormatStep(*results.front(), masks) + "\n";
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h")
    {
        (args.empty() ? err : out) << Usage();
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    if (command != "solve" && command != "hint")
    {
        err << "puzzle-tool: unknown command '" << command << "'\n" << Usage();
        return 2;
    }
    bool steps = false;
    int threads = 1;
    std::optional<std::uint32_t> maskWord;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string*
        {
            if (i + 1 >= args.size())
            {
                err << "puzzle-tool: " << name << " needs a value\n";
                return nullptr;
            }
            return &args[++i];
        };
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
            if (ec != std::errc() || ptr != v->data() + v->size() || threads < 1 || threads > 256)
            {
                err << "puzzle-tool: --threads needs a number from 1 to 256\n";
                return 2;
            }
        }
        else if (!a.empty() && a[0] == '-' && a != "-")
        {
            err << "puzzle-tool: unknown option '" << a << "'\n" << Usage();
            return 2;
        }
        else
        {
            files.push_back(a);
        }
    }

    // Read every line first so the output keeps the input order.
    std::vector<std::string> lines;
    auto readAll = [&](std::istream& s)
    {
        for (std::string l; std::getline(s, l);)
            lines.push_back(l);
        return !s.bad();
    };
    if (files.empty())
    {
        if (!readAll(in))
        {
            err << "puzzle-tool: cannot read standard input\n";
            return 1;
        }
    }
    else
    {
        for (const std::string& f : files)
        {
            if (f == "-")
            {
                if (!readAll(in))
                {
                    err << "puzzle-tool: cannot read standard input\n";
                    return 1;
                }
                continue;
            }
            std::ifstream file(f);
            if (!file || !readAll(file))
            {
                err << "puzzle-tool: cannot read '" << f << "'\n";
                return 1;
            }
        }
    }

    Puzzle::Init();
    Puzzle::StrategyMask mask;
    if (maskWord)
        mask.Set(*maskWord);
    else
        mask = Config::Load().configs[Config::HINT_CONFIG_INDEX].strategyMask();

    // The solver's own trace stays off in the tool's output.
    std::ostream* prevTrace = SetTraceStream(nullptr);
    std::vector<std::string> blocks(lines.size());
    auto work = [&](std::size_t i)
    { blocks[i] = command == "solve" ? SolveLine(lines[i], mask, steps) : HintLine(lines[i], mask); };
    if (threads <= 1 || lines.size() < 2)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            work(i);
    }
    else
    {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> pool;
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(threads), lines.size());
        for (std::size_t t = 0; t < n; ++t)
            pool.emplace_back(
                [&]
                {
                    for (std::size_t i; (i = next.fetch_add(1)) < lines.size();)
                        work(i);
                });
        for (auto& th : pool)
            th.join();
    }
    SetTraceStream(prevTrace);
    for (const std::string& b : blocks)
        out << b;
    out.flush();
    return 0;
}

} // namespace libsud::tool
