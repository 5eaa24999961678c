#include "sudoku/GridData.h"

#include <charconv>
#include <climits>
#include <optional>

#include "foundation/M.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/libsud/Puzzle.h"

using Zel::Debugging::M;

namespace Sudoku
{

GridData::GridData(const Data::Puzzle& puzzle) : m_PuzzleHash(puzzle.hash())
{
    const std::vector<std::uint8_t>* bytes = puzzle.data() ? &*puzzle.data() : nullptr;
    for (int i = 0; i < kTot; ++i)
    {
        int value = 0;
        if (bytes && static_cast<std::size_t>(i) < bytes->size())
            value = static_cast<std::int8_t>((*bytes)[static_cast<std::size_t>(i)]);
        m_Data[static_cast<std::size_t>(i)] = CellData(i / kDim, i % kDim, value);
    }
}

void GridData::ForEachCell(const CellAction& action)
{
    for (CellData& cell : m_Data)
        action(cell);
}

void GridData::ForEachCell(const ConstCellAction& action) const
{
    for (const CellData& cell : m_Data)
        action(cell);
}

void GridData::ForEachCellInRow(int row, const CellAction& action)
{
    for (int c = 0; c < kDim; ++c)
        action((*this)(row, c));
}

void GridData::ForEachCellInColumn(int column, const CellAction& action)
{
    for (int r = 0; r < kDim; ++r)
        action((*this)(r, column));
}

void GridData::ForEachCellInBlock(int blockRow, int blockColumn, const CellAction& action)
{
    for (int r = kOrd * blockRow; r < kOrd * blockRow + kOrd; ++r)
        for (int c = kOrd * blockColumn; c < kOrd * blockColumn + kOrd; ++c)
            action((*this)(r, c));
}

void GridData::ForEachBlock(const std::function<void(int, int)>& action)
{
    for (int br = 0; br < kOrd; ++br)
        for (int bc = 0; bc < kOrd; ++bc)
            action(br, bc);
}

void GridData::ForEachRow(const std::function<void(int)>& action)
{
    for (int r = 0; r < kOrd; ++r)
        action(r);
}

void GridData::ForEachColumn(const std::function<void(int)>& action)
{
    for (int c = 0; c < kOrd; ++c)
        action(c);
}

std::vector<CellData*> GridData::ListEmptyCells()
{
    std::vector<CellData*> cells;
    for (CellData& cell : m_Data)
        if (cell.number() == 0)
            cells.push_back(&cell);
    return cells;
}

libsud::Puzzle GridData::ToLibSudPuzzle(const GridData& grid)
{
    libsud::Puzzle puzzle;
    for (int i = 0; i < kTot; ++i)
        puzzle.data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(grid[i].number());
    return puzzle;
}

std::vector<std::uint8_t> GridData::GetData() const
{
    std::vector<std::uint8_t> data(kTot);
    for (int i = 0; i < kTot; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((*this)[i].number());
    return data;
}

std::vector<std::uint16_t> GridData::GetNotes() const
{
    std::vector<std::uint16_t> notes(kTot);
    for (int i = 0; i < kTot; ++i)
    {
        const CellData& cell = (*this)[i];
        notes[static_cast<std::size_t>(i)] =
            cell.number() == 0 ? static_cast<std::uint16_t>(cell.notes()) : 0;
    }
    return notes;
}

void GridData::SetData(std::span<const std::uint8_t> data)
{
    if (data.size() != static_cast<std::size_t>(kTot))
        return;
    for (int i = 0; i < kTot; ++i)
        (*this)[i].SetNumber(data[static_cast<std::size_t>(i)]);
}

void GridData::SetNotes(std::span<const std::uint16_t> notes)
{
    if (notes.size() != static_cast<std::size_t>(kTot))
        return;
    for (int i = 0; i < kTot; ++i)
        (*this)[i].SetNotes(notes[static_cast<std::size_t>(i)]);
}

std::string GridData::StringRepr() const
{
    std::string text;
    for (const CellData& cell : m_Data)
        text += std::to_string(cell.number()) + "," + std::to_string(cell.notes()) + ";";
    return text;
}

namespace
{
template <typename T> std::optional<T> ParseWhole(std::string_view text)
{
    T value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (begin == end || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
} // namespace

void GridData::LoadStringRepr(std::string_view text)
{
    if (text.empty())
        return;
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(';', start)) != std::string_view::npos; start = at + 1)
        entries.push_back(text.substr(start, at - start));
    // 81 entries and an empty rest after the last ";".
    if (entries.size() != static_cast<std::size_t>(kTot) || start != text.size())
    {
        M::LogWarning(kLogChannel, "LoadStringRepr: not a grid text of 81 entries");
        return;
    }
    std::array<std::pair<int, std::uint32_t>, kTot> values{};
    for (int i = 0; i < kTot; ++i)
    {
        std::string_view entry = entries[static_cast<std::size_t>(i)];
        std::size_t comma = entry.find(',');
        std::optional<int> number;
        std::optional<std::uint32_t> notes;
        if (comma != std::string_view::npos)
        {
            number = ParseWhole<int>(entry.substr(0, comma));
            notes = ParseWhole<std::uint32_t>(entry.substr(comma + 1));
        }
        if (!number || !notes || *number < 0 || *number > 9)
        {
            M::LogWarning(kLogChannel,
                          "LoadStringRepr: entry " + std::to_string(i) + " is not \"number,notes\"");
            return;
        }
        values[static_cast<std::size_t>(i)] = {*number, *notes};
    }
    for (int i = 0; i < kTot; ++i)
    {
        (*this)[i].SetNumber(values[static_cast<std::size_t>(i)].first);
        (*this)[i].SetNotes(values[static_cast<std::size_t>(i)].second);
    }
}

int GridData::SaveGame(std::vector<std::int8_t>& grid, std::vector<std::uint16_t>& notes) const
{
    grid.assign(kTot, 0);
    notes.assign(kTot, 0);
    for (int i = 0; i < kTot; ++i)
    {
        const CellData& cell = (*this)[i];
        if (!cell.originallyDynamic())
            continue;
        const int n = cell.number();
        grid[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(cell.dynamic() ? n : -n);
        notes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(cell.notes());
    }
    return 0;
}

int GridData::LoadSave(std::span<const std::int8_t> grid, std::span<const std::uint16_t> notes)
{
    if (grid.empty())
        return 1;
    if (grid.size() < static_cast<std::size_t>(kTot))
    {
        M::LogWarning(kLogChannel, "LoadSave: saved grid has " + std::to_string(grid.size()) +
                                       " entries instead of 81; nothing restored");
        return 1;
    }
    const bool restoreNotes = notes.size() == grid.size();
    int skipped = 0;
    for (int i = 0; i < kTot; ++i)
    {
        CellData& cell = (*this)[i];
        if (!cell.originallyDynamic())
            continue;
        const int v = grid[static_cast<std::size_t>(i)];
        if (v < -9 || v > 9)
        {
            ++skipped;
            continue;
        }
        if (v < 0)
        {
            cell.SetNumber(-v);
            if (cell.dynamic())
                cell.SetSolution(-v);
        }
        else
        {
            cell.SetNumber(v);
        }
        if (restoreNotes)
            cell.SetNotes(notes[static_cast<std::size_t>(i)]);
    }
    if (skipped > 0)
        M::LogWarning(kLogChannel,
                      "LoadSave: " + std::to_string(skipped) +
                          " saved cells held no digit (outside -9..9) and were left as they were");
    return 0;
}

} // namespace Sudoku
