#pragma once
// A freshly drawn puzzle: 9 x 9 signed cells (+n a given digit, -n a blank
// whose solution is n, 0 empty), its difficulty category and its order (3).
// The puzzle database hands these out; game and match creation turn them
// into stored puzzle records.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sudoku
{

namespace Data
{
class Puzzle;
}

class PuzzleData
{
  public:
    static constexpr int kOrder = 3;
    static constexpr int kDim = 9;
    static constexpr int kNumGridCells = 81;
    static constexpr const char* kLogChannel = "PuzzleData";

    using Cells = std::array<std::array<int, kDim>, kDim>; // [row][column]

    // From 81 row-major values (missing values stay 0, extra ones are ignored).
    PuzzleData(const std::vector<int>& cells, int difficultyRating, int order);
    // From a 9 x 9 grid.
    PuzzleData(const Cells& grid, int difficultyRating, int order);
    // From 81 puzzle bytes, each sign-extended.
    PuzzleData(const std::vector<std::uint8_t>& bytes, int difficultyRating, int order);
    // From a stored record: cell (r, c) from byte 9r + c; difficulty and order
    // from the record.
    explicit PuzzleData(const Data::Puzzle& puzzle);

    int operator()(int row, int column) const { return m_Data[row][column]; }
    int rating() const { return m_Difficulty; }
    int order() const { return m_Order; }

    // The signed cell text of the 81 cells ("+5-9-1...").
    std::string puzzleString() const;
    // "<difficulty>;<order>;" followed by the signed cell text.
    std::string fullString() const;
    // {"difficulty", "order", "puzzle"} as texts, in that order.
    std::vector<std::pair<std::string, std::string>> ToDict() const;

    // Reads fullString's form. Logs "invalid format" on channel "PuzzleData"
    // and answers std::nullopt unless the text has exactly three parts, two
    // decimal numbers, order 3 and readable cells.
    static std::optional<PuzzleData> FromFullString(std::string_view text);

    // Loads the text resource at that path and reads it with LoadFromTextAsset.
    static std::optional<PuzzleData> LoadFromResource(const std::string& resourcePath);
    // Up to nine lines of nine blank-separated integers, line k filling row k;
    // missing rows stay 0. Difficulty 0, order 3. Errors are logged on channel
    // "PuzzleData" with the id and the zero-based line number.
    static std::optional<PuzzleData> LoadFromTextAsset(std::string_view text, std::string_view id);

  private:
    // The first order^4 values of a cell text (fewer tokens leave zeros);
    // std::nullopt for an unreadable token, more tokens or an order that is
    // not 3.
    static std::optional<std::vector<int>> DataFromString(int order, std::string_view text);

    Cells m_Data{};
    int m_Difficulty = 0;
    int m_Order = kOrder;
};

} // namespace Sudoku
