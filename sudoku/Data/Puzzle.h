#pragma once
// The stored and shared puzzle record: id, difficulty category, order, the 81
// puzzle bytes in cell-index order (+n a given, -n a blank whose solution is
// n, as signed bytes), the number of blank cells and the puzzle hash.
//
// Three forms travel: the record data text ("+5+247+255...", each byte taken
// as unsigned), the exchange JSON {"difficulty", "order", "emptyCells",
// "hash", "data"} sent to and read from the backend, and the record form of
// the local store {"m_Id", "m_Difficulty", "m_Order", "m_Data",
// "m_EmptyCells", "m_Hash"}.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/JsonFwd.h"

namespace libsud
{
class Puzzle;
}

namespace Sudoku
{
class PuzzleData;
}

namespace Sudoku::Data
{

class Puzzle
{
  public:
    static constexpr int kOrder = 3;
    static constexpr int kDim = 9;
    static constexpr int kNumGridCells = 81;
    static constexpr const char* kLogChannel = "Puzzle";

    using Bytes = std::vector<std::uint8_t>;

    // Every field zero, no data.
    Puzzle() = default;

    std::int64_t id() const { return m_Id; }
    void SetId(std::int64_t id) { m_Id = id; }
    int difficulty() const { return m_Difficulty; }
    void SetDifficulty(int difficulty) { m_Difficulty = difficulty; }
    int order() const { return m_Order; }
    void SetOrder(int order) { m_Order = order; }

    const std::optional<Bytes>& data() const { return m_Data; }
    // Stores the bytes and recomputes emptyCells (the bytes with the sign bit
    // set) and hash; with no bytes both become 0.
    void SetData(std::optional<Bytes> data);

    std::uint64_t hash() const { return m_Hash; }
    int emptyCells() const { return m_EmptyCells; }

    // The puzzle hash (SudokuUtils::Hash): the first 8 bytes of the SHA-1 of
    // the bytes exactly as stored, read as an unsigned 64-bit integer, least
    // significant first.
    static std::uint64_t Hash(std::span<const std::uint8_t> bytes);

    // A new record (new id) of a drawn puzzle: its difficulty, order and the
    // low 8 bits of its 81 cells.
    static Puzzle LoadFromPuzzleData(const PuzzleData& puzzle);
    // A new record (new id) of a solver puzzle: difficulty 0, order 3, its
    // 81 bytes.
    static Puzzle LoadFromLibsudPuzzle(const libsud::Puzzle& puzzle);

    // A new record (new id) from the exchange JSON. Difficulty, order and the
    // data text are read; emptyCells and hash are recomputed from the data.
    // Input from outside: answers std::nullopt, with a logged reason, unless
    // the text is a JSON object of order 3 whose data text holds exactly 81
    // valid cells (+1..+9, -1..-9 or 247..255).
    static std::optional<Puzzle> LoadFromJSON(std::string_view json);
    // The exchange JSON of a record (compact; hash as an exact integer).
    static std::string SaveToJSON(const Puzzle& puzzle);
    static Platform::Json ToExchangeJson(const Puzzle& puzzle);

    // The record data text of the first order^4 bytes.
    static std::string DataToString(int order, std::span<const std::uint8_t> bytes);
    // order^4 bytes from a text in either text form (each token's low 8
    // bits; missing tokens leave 0). std::nullopt for an order that is not 3,
    // an unreadable token, or more than 81 tokens.
    static std::optional<Bytes> DataFromString(int order, std::string_view text);

    // The record form of the local store, fields in declaration order; the
    // bytes as unsigned numbers.
    Platform::Json ToRecordJson() const;
    // Reads the record form field by field without recomputing anything
    // (missing members keep their defaults, a missing data list reads as
    // empty). std::nullopt, logged, for a value that is not an object or a
    // data list holding anything but integers -128..255.
    static std::optional<Puzzle> FromRecordJson(const Platform::Json& json);

  private:
    std::int64_t m_Id = 0;
    int m_Difficulty = 0;
    int m_Order = 0;
    std::optional<Bytes> m_Data;
    int m_EmptyCells = 0;
    std::uint64_t m_Hash = 0;
};

} // namespace Sudoku::Data
