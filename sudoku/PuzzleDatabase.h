#pragma once
// The binary form of the packaged puzzle database (all integers
// little-endian):
//
//   offset 0        4 bytes      magic "SUDP"
//   offset 4        4 bytes      version (unsigned; readers accept up to kVersion)
//   offset 8        1 byte       N, the number of categories
//   offset 9        4 x N bytes  count[k], records of category k
//   offset 9 + 4N   81 x sum     the records, category 0 first, then 1, ...
//
// A record is 81 signed puzzle bytes in cell order: +n for a given digit n,
// -n (the byte 256 - n) for a blank cell whose solution is n; never 0.
//
// Reading checks everything a draw relies on (magic, version, the category,
// its count and the length of the file), so a short or damaged file is
// refused with a reason instead of being read past its end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Bytes.h"

namespace Sudoku::PuzzleDatabase
{

inline constexpr char kMagic[4] = {'S', 'U', 'D', 'P'};
inline constexpr std::uint32_t kVersion = 0;
inline constexpr std::size_t kRecordSize = 81;

using Record = std::array<std::uint8_t, kRecordSize>;

struct Header
{
    std::uint32_t version = 0;
    std::vector<std::uint32_t> counts;

    // Where the records start: 9 + 4N.
    std::size_t RecordsOffset() const { return 9 + 4 * counts.size(); }
    // Where record idx of category cat starts.
    std::uint64_t RecordOffset(std::size_t cat, std::uint64_t idx) const;
    std::uint64_t TotalRecords() const;
};

// The header, checked against the data's length. Nothing and a reason when
// the magic differs, the version is newer than kVersion, the header is cut
// short or the data is shorter than the records the counts announce.
std::optional<Header> ReadHeader(Platform::ByteView data, std::string* reason = nullptr);

// Record idx of category cat of data whose header was read by ReadHeader.
// Nothing and a reason when cat or idx is out of range.
std::optional<Record> ReadRecord(Platform::ByteView data, const Header& header, int cat, std::uint64_t idx,
                                 std::string* reason = nullptr);

// Every record of every category, in order.
std::vector<std::vector<Record>> ReadAll(Platform::ByteView data, const Header& header);

// The database bytes for these categories (version kVersion unless given).
Platform::Bytes Write(const std::vector<std::vector<Record>>& categories, std::uint32_t version = kVersion);

// A record from a solution and a givens pattern (true = given); both of 81.
Record MakeRecord(const std::array<int, kRecordSize>& solution, const std::array<bool, kRecordSize>& given);
// A record from a signed puzzle (+n a given, -n a blank whose solution is n,
// as GridGenerators::ToSignedPuzzle makes it).
Record FromSignedPuzzle(const std::array<int, kRecordSize>& signedPuzzle);
// The digit of a record byte (its magnitude) and whether it is a given.
inline int Digit(std::uint8_t b)
{
    return b < 128 ? b : 256 - b;
}
inline bool IsGiven(std::uint8_t b)
{
    return b != 0 && b < 128;
}

// The givens as 81 characters, '.' for a blank; the solution as 81 digits.
std::string GivensText(const Record& record);
std::string SolutionText(const Record& record);

// A form shared by every record the puzzle variator can turn this one into:
// the smallest, over the eight symmetries of the square, of the record with
// its digits renamed in order of first appearance.
std::string CanonicalForm(const Record& record);

} // namespace Sudoku::PuzzleDatabase
