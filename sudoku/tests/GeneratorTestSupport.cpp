#include "sudoku/tests/GeneratorTestSupport.h"

#include "sudoku/tests/RunFolderEnvironment.h"
#include "testing/TempFolder.h"

#include <random>
#include <set>

#include <gtest/gtest.h>

#include "foundation/M.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Random.h"

namespace Sudoku::Tests
{

namespace
{

const auto* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new RunFolderEnvironment("landora-sudoku-generator-"));

} // namespace

bool IsValidSolution(const GridGenerators::Grid& grid)
{
    for (int u = 0; u < 9; ++u)
    {
        unsigned row = 0, col = 0, block = 0;
        for (int k = 0; k < 9; ++k)
        {
            const int r = grid[static_cast<std::size_t>(9 * u + k)];
            const int c = grid[static_cast<std::size_t>(9 * k + u)];
            const int b = grid[static_cast<std::size_t>(27 * (u / 3) + 3 * (u % 3) + 9 * (k / 3) + k % 3)];
            if (r < 1 || r > 9 || c < 1 || c > 9 || b < 1 || b > 9)
                return false;
            row |= 1u << (r - 1);
            col |= 1u << (c - 1);
            block |= 1u << (b - 1);
        }
        if (row != 0x1FF || col != 0x1FF || block != 0x1FF)
            return false;
    }
    return true;
}

std::vector<PuzzleDatabase::Record> MakeRecords(int n, std::uint64_t seed)
{
    Platform::Random rng(static_cast<std::int64_t>(seed));
    GridGenerators::ScopedRandom scope(rng);
    std::vector<PuzzleDatabase::Record> out;
    std::set<std::string> seen;
    while (static_cast<int>(out.size()) < n)
    {
        const GridGenerators::Grid solution = GridGenerators::GenerateGrid(1);
        GridGenerators::Grid work = solution;
        GridGenerators::harden_puzzle(solution, work, 3, 0, -1);
        const PuzzleDatabase::Record r =
            PuzzleDatabase::FromSignedPuzzle(GridGenerators::ToSignedPuzzle(solution, work));
        if (seen.insert(PuzzleDatabase::CanonicalForm(r)).second)
            out.push_back(r);
    }
    return out;
}

Platform::Bytes MakeDatabase(const std::vector<int>& counts,
                             std::vector<std::vector<PuzzleDatabase::Record>>* records, std::uint64_t seed)
{
    int total = 0;
    for (int c : counts)
        total += c;
    const std::vector<PuzzleDatabase::Record> all = MakeRecords(total, seed);
    std::vector<std::vector<PuzzleDatabase::Record>> categories;
    std::size_t next = 0;
    for (int c : counts)
    {
        categories.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(next),
                                all.begin() +
                                    static_cast<std::ptrdiff_t>(next + static_cast<std::size_t>(c)));
        next += static_cast<std::size_t>(c);
    }
    if (records)
        *records = categories;
    return PuzzleDatabase::Write(categories);
}

PuzzleDatabase::Record ToRecord(const std::vector<std::uint8_t>& bytes)
{
    PuzzleDatabase::Record r{};
    for (std::size_t i = 0; i < r.size() && i < bytes.size(); ++i)
        r[i] = bytes[i];
    return r;
}

std::filesystem::path TempFolder(const std::string& name)
{
    std::filesystem::path base = RunFolderEnvironment::Folder().empty()
                                     ? std::filesystem::temp_directory_path()
                                     : RunFolderEnvironment::Folder();
    std::filesystem::path folder = base / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace Sudoku::Tests
