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

// A puzzle line: the first 81 characters, '1'-'9' givens, '.' or '0' empty;
// anything after the 81st character is ignored. Returns nothing and the
// reason when the line is malformed.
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

// Runs the tool; returns the exit status.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace libsud::tool
