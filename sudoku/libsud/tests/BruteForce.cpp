/*
 * Counts grid solutions by depth-first search and uses that count to carve puzzles out of a random
 * full grid. Search and the filler in RandomSolution share one State, whose used-digit masks must
 * match its grid, so digits enter and leave through Place and Unplace in pairs. GeneratePuzzle
 * starts from RandomSolution and calls CountSolutions before accepting a removal. Text conversion
 * stands apart from the search.
 */
#include "BruteForce.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace libsud::testing
{

namespace
{

struct State
{
    // Bit d - 1 is set while digit d stands in that unit; the forbidCell default of -1 matches no
    // cell.
    std::uint16_t row[9]{}, col[9]{}, box[9]{};
    Grid g{};
    int forbidCell = -1;
    std::uint16_t forbidBit = 0;
};

// Cell 50 is in row 5, column 5: 50 / 27 = 1 gives 3, and 5 / 3 = 1 makes it block 4.
int BoxOf(int i)
{
    return (i / 27) * 3 + (i % 9) / 3;
}

std::uint16_t Allowed(const State& s, int i)
{
    std::uint16_t a = static_cast<std::uint16_t>(0x1FF & ~(s.row[i / 9] | s.col[i % 9] | s.box[BoxOf(i)]));
    if (i == s.forbidCell)
        a = static_cast<std::uint16_t>(a & ~s.forbidBit);
    return a;
}

void Place(State& s, int i, int d)
{
    const std::uint16_t b = static_cast<std::uint16_t>(1u << (d - 1));
    s.g[i] = static_cast<std::uint8_t>(d);
    s.row[i / 9] |= b;
    s.col[i % 9] |= b;
    s.box[BoxOf(i)] |= b;
}

// Clearing the bits is right only because a digit is placed at most once per unit; with a
// duplicate, the other copy would lose its mark.
void Unplace(State& s, int i, int d)
{
    const std::uint16_t b = static_cast<std::uint16_t>(~(1u << (d - 1)));
    s.g[i] = 0;
    s.row[i / 9] &= b;
    s.col[i % 9] &= b;
    s.box[BoxOf(i)] &= b;
}

void Search(State& s, int limit, int& found, Grid* solution)
{
    // Branches on the empty cell with the fewest candidates to keep the tree small. Starting at 10
    // lets even a cell with all nine candidates be chosen.
    int best = -1, bestCount = 10;
    std::uint16_t bestMask = 0;
    for (int i = 0; i < 81; ++i)
    {
        if (s.g[i])
            continue;
        const std::uint16_t a = Allowed(s, i);
        const int c = std::popcount(a);
        if (c < bestCount)
        {
            best = i;
            bestCount = c;
            bestMask = a;
            // No cell can beat a forced one, and a count of 0 is a dead end: bestMask is then 0,
            // the loop below does not run, and the caller backtracks.
            if (c <= 1)
                break;
        }
    }
    if (best < 0)
    {
        // Must come before the increment, so that later solutions do not overwrite the first.
        if (found == 0 && solution)
            *solution = s.g;
        ++found;
        return;
    }
    while (bestMask && found < limit)
    {
        const int d = std::countr_zero(bestMask) + 1;
        // Drops the lowest set bit: mask 10100 in binary tries digit 3, then 10000 tries digit 5.
        bestMask = static_cast<std::uint16_t>(bestMask & (bestMask - 1));
        Place(s, best, d);
        Search(s, limit, found, solution);
        Unplace(s, best, d);
    }
}

} // namespace

int CountSolutions(const Grid& grid, int limit, Grid* solution, int forbidCell, int forbidDigit)
{
    State s;
    for (int i = 0; i < 81; ++i)
    {
        const int d = grid[i];
        if (d == 0)
            continue;
        if (d > 9)
            return 0;
        const std::uint16_t b = static_cast<std::uint16_t>(1u << (d - 1));
        // Tested before Place, since setting a bit twice would hide the clash. Contradictory
        // givens count as no solution and leave the output grid untouched.
        if ((s.row[i / 9] | s.col[i % 9] | s.box[BoxOf(i)]) & b)
            return 0;
        Place(s, i, d);
    }
    if (forbidCell >= 0 && forbidDigit >= 1 && forbidDigit <= 9)
    {
        s.forbidCell = forbidCell;
        s.forbidBit = static_cast<std::uint16_t>(1u << (forbidDigit - 1));
    }
    int found = 0;
    Search(s, limit, found, solution);
    return found;
}

Grid RandomSolution(std::mt19937_64& rng)
{
    // Fill with random digit order; a fresh grid always completes.
    State s;
    std::vector<int> order(81);
    for (int i = 0; i < 81; ++i)
        order[i] = i;
    struct Filler
    {
        std::mt19937_64& rng;
        State& s;
        // On true the grid stays filled; on false each placement made here has been undone, so the
        // caller can try its next digit.
        bool Fill()
        {
            int best = -1, bestCount = 10;
            for (int i = 0; i < 81; ++i)
            {
                if (s.g[i])
                    continue;
                const int c = std::popcount(Allowed(s, i));
                if (c < bestCount)
                {
                    best = i;
                    bestCount = c;
                }
            }
            if (best < 0)
                return true;
            int digits[9], n = 0;
            const std::uint16_t a = Allowed(s, best);
            for (int d = 1; d <= 9; ++d)
                if (a & (1u << (d - 1)))
                    digits[n++] = d;
            std::shuffle(digits, digits + n, rng);
            for (int j = 0; j < n; ++j)
            {
                Place(s, best, digits[j]);
                if (Fill())
                    return true;
                Unplace(s, best, digits[j]);
            }
            return false;
        }
    } filler{rng, s};
    if (!filler.Fill())
        throw std::logic_error("RandomSolution: could not fill an empty grid");
    return s.g;
}

GeneratedPuzzle GeneratePuzzle(std::mt19937_64& rng, int targetGivens, bool symmetric)
{
    GeneratedPuzzle out;
    out.solution = RandomSolution(rng);
    out.puzzle = out.solution;
    std::vector<int> cells;
    // Symmetric mode lists cells 0 to 40, one from each mirrored pair; cell 40 is its own mirror.
    for (int i = 0; i < 81; ++i)
        if (!symmetric || i <= 80 - i)
            cells.push_back(i);
    std::shuffle(cells.begin(), cells.end(), rng);
    int givens = 81;
    for (int c : cells)
    {
        if (givens <= targetGivens)
            break;
        const int mirror = 80 - c;
        const bool pair = symmetric && mirror != c;
        // The current puzzle has a single solution, so any second solution of the trial must
        // differ in a cell just emptied. Checking those cells alone is enough.
        Grid trial = out.puzzle;
        trial[c] = 0;
        if (pair)
            trial[mirror] = 0;
        // Unique when no solution puts another digit in a removed cell.
        bool unique = CountSolutions(trial, 1, nullptr, c, out.solution[c]) == 0;
        // A second solution may agree at c and differ only at the mirror cell.
        if (unique && pair)
            unique = CountSolutions(trial, 1, nullptr, mirror, out.solution[mirror]) == 0;
        // A rejected cell needs no retry, because emptying more cells can only add solutions.
        if (!unique)
            continue;
        out.puzzle = trial;
        givens -= pair ? 2 : 1;
    }
    return out;
}

// Text past the first 81 characters is ignored, and Sudoku rules are not checked here;
// CountSolutions returns 0 for clashing givens.
Grid ParseGrid(const std::string& text)
{
    if (text.size() < 81)
        throw std::invalid_argument("grid text shorter than 81 characters");
    Grid g{};
    for (int i = 0; i < 81; ++i)
    {
        const char ch = text[static_cast<std::size_t>(i)];
        if (ch >= '1' && ch <= '9')
            g[i] = static_cast<std::uint8_t>(ch - '0');
        else if (ch == '.' || ch == '0')
            g[i] = 0;
        else
            throw std::invalid_argument("bad grid character");
    }
    return g;
}

std::string GridText(const Grid& grid)
{
    std::string s(81, '.');
    for (int i = 0; i < 81; ++i)
        if (grid[i])
            s[static_cast<std::size_t>(i)] = static_cast<char>('0' + grid[i]);
    return s;
}

} // namespace libsud::testing
