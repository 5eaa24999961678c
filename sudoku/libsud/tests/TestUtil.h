#pragma once
// Small helpers for the solver tests: building puzzles from text or from
// explicit candidate sets, digit-set literals and trace capture.

#include <cctype>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sudoku/libsud/Output.h"
#include "sudoku/libsud/Puzzle.h"
#include "sudoku/libsud/PuzzleSolver.h"

namespace libsud::testing
{

using Solver = PuzzleSolver;
using Options = PuzzleSolver::Options;
using ResultList = PuzzleSolver::ResultList;
using Action = PuzzleSolver::Action;
using AType = PuzzleSolver::Action::Type;

// Digit set from digits written 1 to 9: D("47") is 0x048.
inline std::uint16_t D(const std::string& digits)
{
    std::uint16_t m = 0;
    for (char c : digits)
        if (c >= '1' && c <= '9')
            m = static_cast<std::uint16_t>(m | (1u << (c - '1')));
    return m;
}

// Cell index from row and column, both 1 to 9.
constexpr int RC(int row, int col)
{
    return 9 * (row - 1) + (col - 1);
}

// 81 characters, '.' or '0' empty; candidates are not computed.
inline Puzzle FromText(const std::string& text)
{
    Puzzle p;
    for (int i = 0; i < 81; ++i)
    {
        const char ch = text.at(static_cast<std::size_t>(i));
        p.data[i] = (ch >= '1' && ch <= '9') ? static_cast<std::uint8_t>(ch - '0') : 0;
    }
    return p;
}

inline Puzzle WithCandidates(const std::string& text)
{
    Puzzle p = FromText(text);
    PuzzleSolver::FillPuzzleMask(p, 0);
    return p;
}

// A candidate grid as printed by solvers: 81 tokens (separators such as '|',
// '-', '+', '*' and blanks are ignored); a one-digit token is a placed digit,
// a longer one the cell's candidates.
inline Puzzle FromCandidateGrid(const std::string& text)
{
    Puzzle p;
    std::vector<std::string> tokens;
    std::string cur;
    for (char c : text)
    {
        if (c >= '1' && c <= '9')
        {
            cur += c;
        }
        else if (!cur.empty())
        {
            tokens.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty())
        tokens.push_back(cur);
    if (tokens.size() != 81)
        throw std::invalid_argument("candidate grid needs 81 cells, has " + std::to_string(tokens.size()));
    for (int i = 0; i < 81; ++i)
    {
        const std::string& t = tokens[static_cast<std::size_t>(i)];
        if (t.size() == 1)
        {
            p.data[i] = static_cast<std::uint8_t>(t[0] - '0');
            p.mask[i] = 0;
        }
        else
        {
            p.mask[i] = D(t);
        }
    }
    return p;
}

// Every cell empty without candidates, except the listed cells.
inline Puzzle MasksOnly(std::initializer_list<std::pair<int, const char*>> cells)
{
    Puzzle p;
    for (const auto& [cell, digits] : cells)
        p.mask[cell] = D(digits);
    return p;
}

inline Options Opts(bool modify, bool allForStrategy = false, int verbose = 0)
{
    Options o;
    o.modify = modify;
    o.allResultsForStrategy = allForStrategy;
    o.verbose = verbose;
    return o;
}

// Captures the solver's trace lines while alive.
class TraceCapture
{
  public:
    TraceCapture() : m_Prev(SetTraceStream(&m_Out)) {}
    ~TraceCapture() { SetTraceStream(m_Prev); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(m_Out.str());
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

  private:
    std::ostringstream m_Out;
    std::ostream* m_Prev;
};

// Silences the trace while alive.
class TraceSilence
{
  public:
    TraceSilence() : m_Prev(SetTraceStream(nullptr)) {}
    ~TraceSilence() { SetTraceStream(m_Prev); }

  private:
    std::ostream* m_Prev;
};

template <class R> const R* As(const PuzzleSolver::ResultPtr& r)
{
    return dynamic_cast<const R*>(r.get());
}

inline bool HasAction(const PuzzleSolver::Result& r, AType type, int cell, std::uint16_t value)
{
    for (const Action& a : r.actions)
        if (a.type == type && a.index == cell && a.value == value)
            return true;
    return false;
}

} // namespace libsud::testing
