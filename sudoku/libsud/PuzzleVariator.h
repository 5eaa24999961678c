#pragma once
// Disguises a stored puzzle: a number of random symmetry moves of the grid
// (each maps rows, columns and blocks onto rows, columns and blocks), then a
// random relabelling of the digits. The result is a puzzle with the same
// solving path that does not look like the record it came from.
//
// The variator works on full records: 81 signed bytes, +n for a given digit
// n and -n (the byte 256 - n) for a blank cell whose solution is n. Every
// draw comes from the library's shared random source, so the variator must
// not run on two threads at once, nor beside another user of that source.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace libsud
{

class PuzzleVariator
{
  public:
    using Bytes = std::vector<std::uint8_t>;
    // One symmetry move: a new array of 81 cells from an array of 81 cells.
    using Variator = std::function<Bytes(const Bytes&)>;

    static constexpr int kNumMoves = 6;
    static constexpr int kDefaultIterations = 25;

    // Builds the list of moves once (also done on the first Variate).
    static void Init();

    // A new disguised array after `iterations` random moves and a random
    // relabelling; data itself is not changed. Throws std::out_of_range,
    // before any draw or output, when data is not a full record.
    static Bytes Variate(const Bytes& data, int iterations);

    // True when the bytes are a full record: exactly 81 bytes, no zero byte,
    // every magnitude 1 to 9 and each digit exactly nine times. Otherwise
    // false and, when reason is given, why.
    static bool IsFullRecord(const Bytes& data, std::string* reason = nullptr);

    // The moves in draw order: FlipHorizontal, FlipVertical, PointMirror,
    // DiagonalFlip0, DiagonalFlip1 (the same map as the point mirror), Rotate.
    static const std::vector<Variator>& Variators();

    static Bytes FlipHorizontal(const Bytes& d); // new (r, c) takes old (r, 8 - c)
    static Bytes FlipVertical(const Bytes& d);   // new (r, c) takes old (8 - r, c)
    static Bytes PointMirror(const Bytes& d);    // new (r, c) takes old (8 - r, 8 - c)
    static Bytes DiagonalFlip0(const Bytes& d);  // new (r, c) takes old (c, r)
    static Bytes DiagonalFlip1(const Bytes& d);  // new (r, c) takes old (8 - r, 8 - c)
    static Bytes Rotate(const Bytes& d);         // new (r, c) takes old (c, 8 - r)

    // The relabelling step: a uniform random permutation of the nine digits
    // applied to every cell, signs kept. Needs a full record (out_of_range
    // otherwise).
    static Bytes RandomiseSolution(const Bytes& d);

  private:
    static std::vector<Variator> s_Variators;
};

} // namespace libsud
