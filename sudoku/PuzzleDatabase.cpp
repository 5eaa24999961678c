/*
 * Turns packed puzzle records into bytes and back, and derives texts from a record. A read starts
 * with ReadHeader, whose counts let RecordOffset locate a record by summing the categories before
 * it; ReadRecord then copies the 81 bytes out, so the result does not depend on the caller's
 * buffer. Refusals go through Fail as a reason text plus an empty optional. The functions keep no
 * state between calls, so a Header must be passed along with the data it was read from.
 */
#include "sudoku/PuzzleDatabase.h"

#include <algorithm>

namespace Sudoku::PuzzleDatabase
{

namespace
{

std::uint32_t ReadU32(Platform::ByteView data, std::size_t at)
{
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513. Widening to unsigned before the shift keeps a top
    // byte of 128 or more out of a signed sign bit. There is no bounds check here: the caller must
    // have at + 4 bytes.
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

void WriteU32(Platform::Bytes& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// A null reason means the caller does not want the text. The readers ignore the returned false and
// return std::nullopt themselves.
bool Fail(std::string* reason, std::string why)
{
    if (reason)
        *reason = std::move(why);
    return false;
}

} // namespace

std::uint64_t Header::RecordOffset(std::size_t cat, std::uint64_t idx) const
{
    // The sum is 64-bit because the 32-bit counts can exceed 32 bits together. With counts {2, 3}
    // the records start at 17, so record 2 of category 1 starts at 17 + 81 * (2 + 2) = 341.
    std::uint64_t before = 0;
    for (std::size_t k = 0; k < cat && k < counts.size(); ++k)
        before += counts[k];
    return RecordsOffset() + kRecordSize * (before + idx);
}

std::uint64_t Header::TotalRecords() const
{
    std::uint64_t total = 0;
    for (std::uint32_t c : counts)
        total += c;
    return total;
}

std::optional<Header> ReadHeader(Platform::ByteView data, std::string* reason)
{
    // Nine bytes cover the magic, the version and the category count, so the fixed reads below
    // stay in bounds.
    if (data.size() < 9)
    {
        Fail(reason, "the header is cut short (" + std::to_string(data.size()) + " bytes)");
        return std::nullopt;
    }
    if (!std::equal(std::begin(kMagic), std::end(kMagic), data.begin()))
    {
        Fail(reason, "the magic is not SUDP");
        return std::nullopt;
    }
    Header header;
    header.version = ReadU32(data, 4);
    if (header.version > kVersion)
    {
        Fail(reason,
             "version " + std::to_string(header.version) + " is newer than " + std::to_string(kVersion));
        return std::nullopt;
    }
    // The count is a single byte, at most 255, so 9 + 4 * n cannot overflow. Five categories need
    // a 29-byte header.
    const std::size_t n = data[8];
    if (data.size() < 9 + 4 * n)
    {
        Fail(reason, "the category counts are cut short");
        return std::nullopt;
    }
    for (std::size_t k = 0; k < n; ++k)
        header.counts.push_back(ReadU32(data, 9 + 4 * k));
    // The counts must be filled in before this, since both terms derive from them. Counts {2, 3}
    // need 17 + 81 * 5 = 422 bytes; extra bytes at the end are accepted.
    const std::uint64_t needed = header.RecordsOffset() + kRecordSize * header.TotalRecords();
    if (data.size() < needed)
    {
        Fail(reason, "the file holds " + std::to_string(data.size()) + " bytes, its counts need " +
                         std::to_string(needed));
        return std::nullopt;
    }
    return header;
}

std::optional<Record> ReadRecord(Platform::ByteView data, const Header& header, int cat, std::uint64_t idx,
                                 std::string* reason)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. This check must
    // also precede the count lookup below.
    if (cat < 0 || static_cast<std::size_t>(cat) >= header.counts.size())
    {
        Fail(reason, "there is no category " + std::to_string(cat) + " (the file has " +
                         std::to_string(header.counts.size()) + ")");
        return std::nullopt;
    }
    if (idx >= header.counts[static_cast<std::size_t>(cat)])
    {
        Fail(reason, "category " + std::to_string(cat) + " holds " +
                         std::to_string(header.counts[static_cast<std::size_t>(cat)]) +
                         " records, asked for record " + std::to_string(idx));
        return std::nullopt;
    }
    const std::uint64_t at = header.RecordOffset(static_cast<std::size_t>(cat), idx);
    // ReadHeader has checked this length for its own data; the test still matters when the header
    // is paired with a shorter view.
    if (at + kRecordSize > data.size())
    {
        Fail(reason, "record " + std::to_string(idx) + " of category " + std::to_string(cat) +
                         " lies past the end of the file");
        return std::nullopt;
    }
    Record record{};
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), kRecordSize, record.begin());
    return record;
}

std::vector<std::vector<Record>> ReadAll(Platform::ByteView data, const Header& header)
{
    // Sized up front so that an empty category keeps its index. A record that cannot be read is
    // left out, which makes its category shorter than its count.
    std::vector<std::vector<Record>> out(header.counts.size());
    for (std::size_t k = 0; k < header.counts.size(); ++k)
        for (std::uint64_t i = 0; i < header.counts[k]; ++i)
            if (auto r = ReadRecord(data, header, static_cast<int>(k), i))
                out[k].push_back(*r);
    return out;
}

Platform::Bytes Write(const std::vector<std::vector<Record>>& categories, std::uint32_t version)
{
    Platform::Bytes out(std::begin(kMagic), std::end(kMagic));
    WriteU32(out, version);
    // The count has one byte, so at most 255 categories can be represented.
    out.push_back(static_cast<std::uint8_t>(categories.size()));
    // The counts of the categories go out before the first record, because a reader needs them to
    // find where a category starts.
    for (const auto& c : categories)
        WriteU32(out, static_cast<std::uint32_t>(c.size()));
    for (const auto& c : categories)
        for (const Record& r : c)
            out.insert(out.end(), r.begin(), r.end());
    return out;
}

Record FromSignedPuzzle(const std::array<int, kRecordSize>& signedPuzzle)
{
    Record r{};
    // A blank of -5 becomes 256 - 5 = 251, which Digit turns back into 5. A zero becomes 256 and
    // wraps to the byte 0.
    for (std::size_t i = 0; i < kRecordSize; ++i)
        r[i] = static_cast<std::uint8_t>(signedPuzzle[i] > 0 ? signedPuzzle[i] : 256 + signedPuzzle[i]);
    return r;
}

Record MakeRecord(const std::array<int, kRecordSize>& solution, const std::array<bool, kRecordSize>& given)
{
    Record r{};
    for (std::size_t i = 0; i < kRecordSize; ++i)
        r[i] = static_cast<std::uint8_t>(given[i] ? solution[i] : 256 - solution[i]);
    return r;
}

std::string GivensText(const Record& record)
{
    std::string s(kRecordSize, '.');
    for (std::size_t i = 0; i < kRecordSize; ++i)
        if (IsGiven(record[i]))
            s[i] = static_cast<char>('0' + Digit(record[i]));
    return s;
}

std::string SolutionText(const Record& record)
{
    std::string s(kRecordSize, '0');
    for (std::size_t i = 0; i < kRecordSize; ++i)
    {
        const int d = Digit(record[i]);
        // A byte whose magnitude is not 1 to 9 shows as '?', so the text keeps 81 characters and
        // its positions still match the cells.
        s[i] = d >= 1 && d <= 9 ? static_cast<char>('0' + d) : '?';
    }
    return s;
}

std::string CanonicalForm(const Record& record)
{
    // New cell (r, c) takes old cell from(r, c), for the eight symmetries.
    static constexpr int (*kFrom[8])(int, int) = {
        [](int r, int c) { return 9 * r + c; },       [](int r, int c) { return 9 * r + 8 - c; },
        [](int r, int c) { return 9 * (8 - r) + c; }, [](int r, int c) { return 80 - (9 * r + c); },
        [](int r, int c) { return 9 * c + r; },       [](int r, int c) { return 9 * c + 8 - r; },
        [](int r, int c) { return 9 * (8 - c) + r; }, [](int r, int c) { return 9 * (8 - c) + 8 - r; },
    };
    std::string best;
    for (auto from : kFrom)
    {
        std::string s(kRecordSize, '\0');
        // The renaming restarts for each symmetry, because the order in which digits first appear
        // depends on the direction the grid is read.
        std::array<char, 10> rename{};
        char next = 1;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
            {
                const std::uint8_t b = record[static_cast<std::size_t>(from(r, c))];
                const int d = Digit(b);
                if (d < 1 || d > 9)
                    return GivensText(record) + SolutionText(record); // not a record: no canonical form
                char& name = rename[static_cast<std::size_t>(d)];
                if (name == 0)
                    name = next++;
                // Givens sort after blanks with the same digit.
                s[static_cast<std::size_t>(9 * r + c)] = static_cast<char>(2 * name + (IsGiven(b) ? 1 : 0));
            }
        if (best.empty() || s < best)
            best = s;
    }
    return best;
}

} // namespace Sudoku::PuzzleDatabase
