#pragma once
// The shipped puzzle database as the tests and benchmarks read it (once a
// run), and a player who notes every candidate and follows each hint as it
// is given. Header only: the benchmarks include it without a test library.
//
//   auto puzzle = ShippedPuzzle(PuzzleGenerator::EXTREME, 3);
//   ASSERT_TRUE(puzzle);
//   GridData grid(*puzzle);
//   NoteEveryCandidate(grid);
//   while (auto hint = GridHelpers::GetNextStrategyResult(grid))
//       FollowHint(grid, *hint);

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/services/Files.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/GridData.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/libsud/PuzzleSolver.h"

namespace Sudoku::Tests
{

// The bytes and header of assets/puzzle_db; both empty when it cannot be read.
struct ShippedDatabase
{
    std::optional<Platform::Bytes> bytes;
    std::optional<PuzzleDatabase::Header> header;

    // How many difficulty categories it holds (0 when unreadable).
    int Categories() const { return header ? static_cast<int>(header->counts.size()) : 0; }
};

inline const ShippedDatabase& Shipped()
{
    static const ShippedDatabase db = []
    {
        ShippedDatabase d;
        d.bytes = Platform::Files::ReadBytes(std::filesystem::path(LANDORA_ASSETS_DIR) / "puzzle_db");
        if (d.bytes)
            d.header = PuzzleDatabase::ReadHeader(*d.bytes);
        return d;
    }();
    return db;
}

// Record `index` of difficulty `category` as a puzzle; nothing when the
// database or the record cannot be read.
inline std::optional<Data::Puzzle> ShippedPuzzle(int category, std::uint64_t index)
{
    const ShippedDatabase& db = Shipped();
    if (!db.header)
        return std::nullopt;
    auto record = PuzzleDatabase::ReadRecord(*db.bytes, *db.header, category, index);
    if (!record)
        return std::nullopt;
    Data::Puzzle puzzle;
    puzzle.SetData(Data::Puzzle::Bytes(record->begin(), record->end()));
    return puzzle;
}

// Candidates of every empty cell as the player's notes.
inline void NoteEveryCandidate(GridData& grid)
{
    libsud::Puzzle p = GridData::ToLibSudPuzzle(grid);
    libsud::PuzzleSolver::FillPuzzleMask(p);
    for (int i = 0; i < 81; ++i)
        grid[i].SetNotes(grid[i].number() == 0 ? p.mask[static_cast<std::size_t>(i)] : 0);
}

// Applies a hint as a player would: a digit placed and cleared from its
// peers' notes, eliminations applied to the notes.
inline void FollowHint(GridData& grid, const libsud::PuzzleSolver::Result& result)
{
    using Action = libsud::PuzzleSolver::Result::Action;
    for (const Action& a : result.actions)
    {
        CellData& cell = grid[a.index];
        if (a.type != Action::Type::FILL)
        {
            cell.SetNotes(a.Do(static_cast<std::uint16_t>(cell.notes())));
            continue;
        }
        const int digit = a.value + 1;
        cell.SetNumber(digit);
        cell.SetNotes(0);
        for (int i = 0; i < 81; ++i)
        {
            CellData& other = grid[i];
            if (other.row() == cell.row() || other.col() == cell.col() ||
                (other.row() / 3 == cell.row() / 3 && other.col() / 3 == cell.col() / 3))
                other.RemoveNote(digit);
        }
    }
}

} // namespace Sudoku::Tests
