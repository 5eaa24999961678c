#pragma once
// The developers' command-line tool over the solver: reads puzzles one per
// line and prints, per line and in input order, a solve or a hint.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "sudoku/libsud/Puzzle.h"
#include "sudoku/libsud/PuzzleSolver.h"

namespace libsud::tool
{

// A puzzle line: exactly 81 characters once blanks (spaces, tabs) and a CR
// around it are trimmed, '1'-'9' givens, '.' or '0' empty. Returns nothing
// and the reason when the line is not exactly one puzzle.
std::optional<Puzzle> ParsePuzzleLine(const std::string& line, std::string* error);

// "step <code> <actions>": FILL as F<cell>=<digit>, EXCLUDE as
// X<cell>-<digits removed>, APPLY as A<cell>=<digits kept>, ';'-separated,
// cells 0-80 row-major, digits 1-9 ascending. The actions are replayed on
// masks (the candidates before the finding, updated in place), so the digits
// shown are those that actually change; an action that changes nothing is
// left out.
std::string FormatStep(const PuzzleSolver::Result& result, std::array<std::uint16_t, 81>& masks);

// The difficulty figure of a rated solve: score^0.4 in single precision when
// solved, else 0.
float PuzzleRating(int solveCode, const Puzzle::Rating& rating);

// Output block of one input line for "solve".
std::string SolveLine(const std::string& line, const Puzzle::StrategyMask& mask, bool steps);
// Output block of one input line for "hint".
std::string HintLine(const std::string& line, const Puzzle::StrategyMask& mask);

// The help text of solve and hint: options, output, result and strategy
// codes, step notation, exit status.
std::string Usage();

// Runs the tool; returns the exit status: 0 every line read, 1 a line that
// is not a puzzle (named on `err`, an "error" line in its place on `out`) or
// an unreadable file, 2 a bad command line. Input is read as a stream of
// lines: memory does not grow with the number of lines. `moreUsage` is added
// to the help (the other commands of the executable).
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const std::string& moreUsage = {});

} // namespace libsud::tool
