/*
 * Converts puzzles between a 9 by 9 array of signed cell values and several outer forms: flat
 * lists, signed bytes, a one-line text and a text with one row per line. Constructors accept lists
 * of any length without complaint, while the text readers check the format and return nullopt
 * after logging the reason. The one-line form written by fullString is read back by
 * FromFullString, which splits it and leaves the cells to DataFromString. LoadFromResource only
 * fetches the text and hands it to LoadFromTextAsset.
 */
#include "sudoku/PuzzleData.h"

#include <charconv>
#include <climits>

#include "foundation/M.h"
#include "platform/services/Resources.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleText.h"

using Zel::Debugging::M;

namespace Sudoku
{

PuzzleData::PuzzleData(const std::vector<int>& cells, int difficultyRating, int order)
    : m_Difficulty(difficultyRating), m_Order(order)
{
    // The list is read row by row: index 10 goes to row 1, column 1. Values past the last cell are
    // ignored, and a shorter list leaves the other cells as they were initialised.
    for (std::size_t i = 0; i < cells.size() && i < kNumGridCells; ++i)
        m_Data[i / kDim][i % kDim] = cells[i];
}

PuzzleData::PuzzleData(const Cells& grid, int difficultyRating, int order)
    : m_Data(grid), m_Difficulty(difficultyRating), m_Order(order)
{
}

PuzzleData::PuzzleData(const std::vector<std::uint8_t>& bytes, int difficultyRating, int order)
    : m_Difficulty(difficultyRating), m_Order(order)
{
    // The cast restores the sign: byte 251 becomes -5. Without it negative cells would turn into
    // large positive numbers.
    for (std::size_t i = 0; i < bytes.size() && i < kNumGridCells; ++i)
        m_Data[i / kDim][i % kDim] = static_cast<std::int8_t>(bytes[i]);
}

PuzzleData::PuzzleData(const Data::Puzzle& puzzle)
    : m_Difficulty(puzzle.difficulty()), m_Order(puzzle.order())
{
    // A record without cell data still gives a puzzle with its difficulty and order.
    if (!puzzle.data())
        return;
    const std::vector<std::uint8_t>& bytes = *puzzle.data();
    for (std::size_t i = 0; i < bytes.size() && i < kNumGridCells; ++i)
        m_Data[i / kDim][i % kDim] = static_cast<std::int8_t>(bytes[i]);
}

std::string PuzzleData::puzzleString() const
{
    std::string text;
    text.reserve(2 * kNumGridCells);
    for (const auto& row : m_Data)
        for (int cell : row)
            text += PuzzleText::FormatSigned(cell);
    return text;
}

std::string PuzzleData::fullString() const
{
    // FromFullString needs these three fields in this order, and it refuses an order other than
    // kOrder.
    return std::to_string(m_Difficulty) + ";" + std::to_string(m_Order) + ";" + puzzleString();
}

std::vector<std::pair<std::string, std::string>> PuzzleData::ToDict() const
{
    return {{"difficulty", std::to_string(m_Difficulty)}, {"order", "3"}, {"puzzle", puzzleString()}};
}

namespace
{
// A decimal int with an optional sign ("+7", "-3", "12").
std::optional<int> ParseDecimal(std::string_view text)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading plus.
    if (begin != end && (*begin == '+' || *begin == '-'))
    {
        negative = *begin == '-';
        ++begin;
    }
    // This also stops a second sign: in "+-3" the rest is "-3", which from_chars would accept.
    if (begin == end || *begin < '0' || *begin > '9')
        return std::nullopt;
    long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(begin, end, magnitude);
    // Text left over after the digits, as in "12a", makes the whole token invalid.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    long long value = negative ? -magnitude : magnitude;
    // The range is tested after the sign is applied, so -2147483648 passes while 2147483648 does
    // not.
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// There is always one part more than there are separators, so empty text gives one empty part and
// doubled separators give empty parts between them. The parts are views into the text and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true)
    {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}
} // namespace

std::optional<std::vector<int>> PuzzleData::DataFromString(int order, std::string_view text)
{
    if (order != kOrder)
        return std::nullopt;
    std::optional<std::vector<int>> tokens = PuzzleText::ParseSignedTokens(text);
    if (!tokens || tokens->size() > static_cast<std::size_t>(kNumGridCells))
        return std::nullopt;
    // Missing cells at the end are filled with 0, so a successful result always has one value per
    // grid cell.
    tokens->resize(kNumGridCells, 0);
    return tokens;
}

std::optional<PuzzleData> PuzzleData::FromFullString(std::string_view text)
{
    std::vector<std::string_view> parts = Split(text, ';');
    std::optional<int> difficulty;
    std::optional<int> order;
    std::optional<std::vector<int>> cells;
    if (parts.size() == 3)
    {
        difficulty = ParseDecimal(parts[0]);
        order = ParseDecimal(parts[1]);
        if (difficulty && order)
            cells = DataFromString(*order, parts[2]);
    }
    // Cells are set only when all three fields were read, so this one test also covers the
    // difficulty and order used below.
    if (!cells)
    {
        M::LogError(kLogChannel, "invalid format");
        return std::nullopt;
    }
    return PuzzleData(*cells, *difficulty, *order);
}

std::optional<PuzzleData> PuzzleData::LoadFromResource(const std::string& resourcePath)
{
    std::optional<std::string> text = Platform::Resources::LoadText(resourcePath);
    if (!text)
    {
        M::LogError(kLogChannel, "invalid " + resourcePath + ": resource not found");
        return std::nullopt;
    }
    return LoadFromTextAsset(*text, resourcePath);
}

std::optional<PuzzleData> PuzzleData::LoadFromTextAsset(std::string_view text, std::string_view id)
{
    std::vector<std::string_view> lines = Split(text, '\n');
    // A text that ends with a line break has no further line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();

    const std::string prefix = "invalid " + std::string(id) + ":";
    Cells cells{};
    for (std::size_t k = 0; k < lines.size(); ++k)
    {
        const std::string where = prefix + std::to_string(k) + ": ";
        // Tested before the line is parsed, so even a blank tenth line is refused. Fewer than nine
        // lines are accepted and leave the remaining rows at 0.
        if (k >= static_cast<std::size_t>(kDim))
        {
            M::LogError(kLogChannel, where + "too many rows detected");
            return std::nullopt;
        }
        std::string_view line = lines[k];
        // Lines ending in a carriage return and line feed keep the carriage return after the
        // split, and it would spoil the last number.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string_view> parts = Split(line, ' ');
        // Columns are parted by exactly one space: a doubled or trailing space adds an empty part
        // and fails this count.
        if (parts.size() != static_cast<std::size_t>(kDim))
        {
            M::LogError(kLogChannel, where + std::to_string(parts.size()) +
                                         " number of columns found while " + std::to_string(kDim) +
                                         " are expected");
            return std::nullopt;
        }
        for (int c = 0; c < kDim; ++c)
        {
            std::optional<int> value = ParseDecimal(parts[c]);
            if (!value)
            {
                M::LogError(kLogChannel,
                            where + "unable to parse token " + std::string(parts[c]) + " to integer");
                return std::nullopt;
            }
            cells[k][c] = *value;
        }
    }
    // The text carries no difficulty, so it is set to 0.
    return PuzzleData(cells, 0, kOrder);
}

} // namespace Sudoku
