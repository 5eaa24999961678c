/*
 * Turns one full 81-byte record into another grid with the same structure. Variate checks the
 * record, passes it through a series of randomly picked cell rearrangements, then hands the
 * outcome to RandomiseSolution, which swaps the digits' identities. The moves share Remap and
 * differ only in the formula naming the old cell each new cell reads, so bytes travel unchanged
 * and their signs with them. The move choices and the digit shuffle draw from one shared
 * generator, so the order of draws decides the result for a given generator state.
 */
#include "sudoku/libsud/PuzzleVariator.h"

#include <array>
#include <stdexcept>

#include "sudoku/libsud/Output.h"
#include "sudoku/libsud/Puzzle.h"

namespace libsud
{

std::vector<PuzzleVariator::Variator> PuzzleVariator::s_Variators;

namespace
{

constexpr int kCells = Puzzle::kTot;

// The digit of a signed cell byte: n for +n, n for -n (256 - n), 0 for 0 and
// anything outside 1 to 9 in either sign for a byte that is not a digit.
int Magnitude(std::uint8_t b)
{
    // Byte 253 gives 256 - 253 = 3, the same magnitude as byte 3, while 200 gives 56 and so 0.
    const int v = b < 128 ? b : 256 - b;
    return v >= 1 && v <= 9 ? v : 0;
}

// Builds the new grid: cell i = 9r + c takes the byte of old cell from(r, c).
template <class From> PuzzleVariator::Bytes Remap(const PuzzleVariator::Bytes& d, From from)
{
    // The moves can be called directly, without the full record check, so the size is tested here
    // before from(r, c) indexes the old grid.
    if (d.size() != static_cast<std::size_t>(kCells))
        throw std::out_of_range("PuzzleVariator: a puzzle needs 81 cells, got " + std::to_string(d.size()));
    PuzzleVariator::Bytes out(kCells);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            out[static_cast<std::size_t>(9 * r + c)] = d[static_cast<std::size_t>(from(r, c))];
    return out;
}

} // namespace

void PuzzleVariator::Init()
{
    if (!s_Variators.empty())
        return;
    // The position in this list is the number Variate draws: reordering or adding entries changes
    // which grid a given generator state produces.
    s_Variators = {&FlipHorizontal, &FlipVertical, &PointMirror, &DiagonalFlip0, &DiagonalFlip1, &Rotate};
}

const std::vector<PuzzleVariator::Variator>& PuzzleVariator::Variators()
{
    Init();
    return s_Variators;
}

PuzzleVariator::Bytes PuzzleVariator::FlipHorizontal(const Bytes& d)
{
    // Each row is reversed in place: new cell 0 reads old cell 8.
    return Remap(d, [](int r, int c) { return 9 * r + 8 - c; });
}

PuzzleVariator::Bytes PuzzleVariator::FlipVertical(const Bytes& d)
{
    return Remap(d, [](int r, int c) { return 9 * (8 - r) + c; });
}

PuzzleVariator::Bytes PuzzleVariator::PointMirror(const Bytes& d)
{
    return Remap(d, [](int r, int c) { return 80 - (9 * r + c); });
}

PuzzleVariator::Bytes PuzzleVariator::DiagonalFlip0(const Bytes& d)
{
    // Rows become columns: new cell 1 (row 0, column 1) reads old cell 9 (row 1, column 0).
    return Remap(d, [](int r, int c) { return 9 * c + r; });
}

PuzzleVariator::Bytes PuzzleVariator::DiagonalFlip1(const Bytes& d)
{
    // Deliberately the same map as the point mirror (not the anti-diagonal
    // flip), so the point mirror is drawn with probability two in six.
    return Remap(d, [](int r, int c) { return 80 - (9 * r + c); });
}

PuzzleVariator::Bytes PuzzleVariator::Rotate(const Bytes& d)
{
    // A quarter turn anticlockwise: the new top left cell 0 reads the old top right cell 8, and
    // new cell 8 reads old cell 80.
    return Remap(d, [](int r, int c) { return 9 * c + 8 - r; });
}

bool PuzzleVariator::IsFullRecord(const Bytes& data, std::string* reason)
{
    auto fail = [&](std::string why)
    {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    if (data.size() != static_cast<std::size_t>(kCells))
        return fail("a record needs 81 bytes, got " + std::to_string(data.size()));
    std::array<int, 10> counts{};
    for (int i = 0; i < kCells; ++i)
    {
        const std::uint8_t b = data[static_cast<std::size_t>(i)];
        if (b == 0)
            return fail("cell " + std::to_string(i) + " is zero");
        const int v = Magnitude(b);
        if (v == 0)
            return fail("cell " + std::to_string(i) + " holds " + std::to_string(b) + ", not a signed digit");
        // Slot 0 stays unused, because a magnitude of 0 has already been refused.
        ++counts[static_cast<std::size_t>(v)];
    }
    for (int v = 1; v <= 9; ++v)
        if (counts[static_cast<std::size_t>(v)] != 9)
            return fail("digit " + std::to_string(v) + " occurs " +
                        std::to_string(counts[static_cast<std::size_t>(v)]) + " times instead of 9");
    return true;
}

PuzzleVariator::Bytes PuzzleVariator::Variate(const Bytes& data, int iterations)
{
    // A record that is not full would leave cells unlabelled or index past a
    // digit's list: refuse it before anything is drawn or written.
    std::string reason;
    if (!IsFullRecord(data, &reason))
        throw std::out_of_range("PuzzleVariator: not a full record: " + reason);
    const std::vector<Variator>& moves = Variators();
    Random& random = Puzzle::SharedRandom();
    Bytes current = data;
    // Zero or negative iterations skip the moves and leave only the relabelling. A move merely
    // rearranges bytes, so current stays a full record throughout.
    for (int n = 0; n < iterations; ++n)
    {
        const int k = random.Next(static_cast<int>(moves.size()));
        current = moves[static_cast<std::size_t>(k)](current);
    }
    return RandomiseSolution(current);
}

PuzzleVariator::Bytes PuzzleVariator::RandomiseSolution(const Bytes& d)
{
    std::string reason;
    if (!IsFullRecord(d, &reason))
        throw std::out_of_range("PuzzleVariator: not a full record: " + reason);
    WriteTraceLine("RANDOMIZING: " + std::to_string(d.size()) + " bytes");
    std::array<std::vector<int>, 9> lists;
    for (int i = 0; i < kCells; ++i)
    {
        const int v = Magnitude(d[static_cast<std::size_t>(i)]);
        WriteTraceLine("RANDOMIZING: n=" + std::to_string(v));
        // lists[v - 1] collects the cells of digit v in ascending order; the full record check
        // guarantees nine entries in each.
        lists[static_cast<std::size_t>(v - 1)].push_back(i);
    }
    Random& random = Puzzle::SharedRandom();
    // A Fisher-Yates shuffle of whole lists: j comes from k to 8, so a list may stay put, and the
    // ninth needs no draw because only one place remains.
    for (int k = 0; k < 8; ++k)
    {
        const int j = random.Next(k, 9);
        std::swap(lists[static_cast<std::size_t>(k)], lists[static_cast<std::size_t>(j)]);
    }
    Bytes out(kCells, 0);
    for (int k = 0; k < 9; ++k)
    {
        const std::vector<int>& list = lists[static_cast<std::size_t>(k)];
        for (std::size_t n = 0; n < 9; ++n)
        {
            const int cell = list[n];
            WriteTraceLine("j:" + std::to_string(cell));
            // The sign is read from the old cell, the digit from the list's new place. If the list
            // of digit 4 lands at k = 6, a given 4 becomes 7 and a blank's byte 252 becomes 249.
            const bool given = d[static_cast<std::size_t>(cell)] < 128;
            out[static_cast<std::size_t>(cell)] = static_cast<std::uint8_t>(given ? k + 1 : 256 - (k + 1));
        }
    }
    return out;
}

} // namespace libsud
