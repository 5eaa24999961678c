// The solver's puzzle record, its tables, the strategy set, the rating and
// the configuration resource.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TestUtil.h"
#include "sudoku/libsud/Config.h"

using namespace libsud;
using namespace libsud::testing;

TEST(PuzzleModel, UnitIndexTable)
{
    // Entry 9 * unit + position of a type's table is a cell number, with type 0 for columns, 1 for
    // rows and 2 for blocks. Block 4 starts at row 3, column 3, so its first cell is 9 * 3 + 3 =
    // 30; column 2 ends in row 8, at 9 * 8 + 2 = 74.
    EXPECT_EQ(Puzzle::kIndices[2][9 * 4 + 0], 30); // block 4, first position
    EXPECT_EQ(Puzzle::kIndices[0][9 * 2 + 8], 74); // column 2, last position
    EXPECT_EQ(Puzzle::kIndices[1][80], 80);
    // Every unit holds nine distinct cells and every cell lies in one unit per type.
    for (int t = 0; t < 3; ++t)
    {
        // A type has 81 entries for 81 cells, so one hit per cell makes the table a permutation.
        // That rules out both a repeated and a forgotten cell.
        int seen[81] = {};
        for (int i = 0; i < 81; ++i)
            ++seen[Puzzle::kIndices[t][i]];
        for (int c = 0; c < 81; ++c)
            EXPECT_EQ(seen[c], 1) << "type " << t << " cell " << c;
    }
    // Results are indexed by unit type. Cell 40 is the centre of the grid and gives 4 everywhere,
    // so it cannot show a mixed-up order; cell 59 = 9 * 6 + 5 can, with column 5, row 6 and block
    // 3 * (6 / 3) + 5 / 3 = 7.
    int units[3], pos[3];
    Solver::UnitIndices(40, units);
    Solver::IUnitIndices(40, pos);
    EXPECT_EQ(units[0], 4);
    EXPECT_EQ(units[1], 4);
    EXPECT_EQ(units[2], 4);
    EXPECT_EQ(pos[2], 4);
    Solver::UnitIndices(59, units); // row 6, column 5
    EXPECT_EQ(units[0], 5);
    EXPECT_EQ(units[1], 6);
    EXPECT_EQ(units[2], 7);
}

TEST(PuzzleModel, StrategyMask)
{
    // ALL sets the full 32 bits, not just those of the 15 strategies in use.
    const Puzzle::StrategyMask all(Puzzle::StrategyMask::Type::ALL);
    for (int id = 0; id < 32; ++id)
        EXPECT_TRUE(all[id]) << id;
    EXPECT_EQ(all.ToString(), "FFFFFFFF");
    Puzzle::StrategyMask empty;
    EXPECT_EQ(empty.ToString(), "0");
    EXPECT_EQ(Puzzle::StrategyMask(Puzzle::StrategyMask::Type::NONE).Get(), 0u);

    // Assigning through the index operator writes a single bit. Ids 0 to 10 give 2^11 - 1 = 0x7FF,
    // and clearing id 3 takes away 8, leaving 0x7F7.
    Puzzle::StrategyMask m;
    for (int id = 0; id <= 10; ++id)
        m[id] = true;
    EXPECT_EQ(m.ToString(), "7FF");
    m[3] = false;
    EXPECT_FALSE(m[3]);
    EXPECT_EQ(m.Get(), 0x7F7u);
    // The copy must not share its bits with m. Set replaces the whole value, and 0x10 is the bit
    // of id 4.
    Puzzle::StrategyMask copy = m.Copy();
    copy.Set(0x10);
    EXPECT_EQ(m.Get(), 0x7F7u);
    EXPECT_TRUE(copy[4]);
    // Ids outside 0 to 31 throw on reading and on writing, instead of shifting by a count that has
    // no bit.
    EXPECT_THROW((void)m.Contains(32), std::out_of_range);
    EXPECT_THROW(m.SetId(-1, true), std::out_of_range);
}

TEST(PuzzleModel, RatingCreationAndText)
{
    Puzzle::Rating r;
    EXPECT_EQ(r.strategyCounts.size(), 15u);
    EXPECT_EQ(r.score, 0u);
    EXPECT_EQ(r.ToString(), "rating: 0 strategies:0");
    r.score = 1030;
    // The text shows the score in decimal and the set in hexadecimal without a prefix or leading
    // zeros.
    r.strategies.Set(0x403);
    EXPECT_EQ(r.ToString(), "rating: 1030 strategies:403");
}

TEST(PuzzleModel, LoadFromBytesAndToString)
{
    // A blank cell stores 256 minus its solution, so 0xFB = 251 stands for 5 and prints as -5. A
    // zero byte also prints with a minus, as -0. Input longer than the grid is accepted, but 80
    // bytes throw.
    std::vector<std::uint8_t> bytes(90, 0);
    bytes[0] = 0xFB; // a blank cell whose solution is 5
    bytes[1] = 3;
    bytes[80] = 9;
    bytes[81] = 7; // beyond the grid: not copied
    const Puzzle p = Puzzle::LoadFromBytes(bytes);
    EXPECT_EQ(p.data[0], 0xFB);
    EXPECT_EQ(p.data[80], 9);
    for (auto m : p.mask)
        EXPECT_EQ(m, 0);
    const std::string s = p.ToString();
    EXPECT_EQ(s.rfind("[puzzle data=-5+3-0", 0), 0u) << s;
    EXPECT_EQ(s.substr(s.size() - 3), "+9]");
    EXPECT_THROW(Puzzle::LoadFromBytes(bytes.data(), 80), std::out_of_range);
}

TEST(PuzzleModel, InitIsIdempotentAndKeepsTheRandomSequence)
{
    // The first call gets any one-time work done before the seed is set. The draws a1 and a2 then
    // lie on either side of a second Init, and replaying the seed without an Init between them
    // must give the same pair.
    Puzzle::Init();
    Puzzle::SeedRandom(1234);
    const int a1 = Puzzle::SharedRandom().Next(0, 1000000);
    const std::string order1 = Solver::SortedStrategies().front().code();
    Puzzle::Init();
    const int a2 = Puzzle::SharedRandom().Next(0, 1000000);
    Puzzle::SeedRandom(1234);
    EXPECT_EQ(Puzzle::SharedRandom().Next(0, 1000000), a1);
    EXPECT_EQ(Puzzle::SharedRandom().Next(0, 1000000), a2); // the second Init did not reseed
    EXPECT_EQ(Solver::SortedStrategies().size(), 15u);
    EXPECT_EQ(Solver::SortedStrategies().front().code(), order1);
}

TEST(PuzzleModel, RandomDraws)
{
    Random r(7);
    for (int i = 0; i < 1000; ++i)
    {
        // The upper bound is exclusive: this can give 3 to 8.
        const int v = r.Next(3, 9);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 9);
        const double d = r.NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // Equal bounds are allowed and return that bound, although the range is empty. Reversed bounds
    // and a negative single bound throw.
    EXPECT_EQ(r.Next(0, 0), 0);
    EXPECT_EQ(r.Next(5, 5), 5);
    EXPECT_THROW(r.Next(5, 4), std::out_of_range);
    EXPECT_THROW(r.Next(-1), std::out_of_range);
}

TEST(PuzzleModel, VariatorInitRunsOnceInsideInit)
{
    int calls = 0;
    // The callback runs in the next Init even if Init has already run in this process, and the
    // Init after that leaves it alone.
    Puzzle::SetVariatorInit([&] { ++calls; });
    Puzzle::Init();
    Puzzle::Init();
    EXPECT_EQ(calls, 1);
    // The callback holds a reference to the local calls, so it has to be removed before the test
    // returns.
    Puzzle::SetVariatorInit(nullptr);
}

// --- Configuration -----------------------------------------------------------

namespace
{

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which the caller
// has to check for.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Takes the hooks out again on every way out of a test, including the early return of a failed
// ASSERT. The hooks capture locals of the test by reference, so they must not outlive it.
struct LoaderReset
{
    ~LoaderReset()
    {
        SetResourceLoader(nullptr);
        SetLogSink(nullptr);
    }
};

} // namespace

TEST(SolverConfig, ShippedResourceMatchesTheBuiltInConfiguration)
{
    const std::string text = ReadFile(std::string(LANDORA_ASSETS_DIR) + "/libsud");
    ASSERT_FALSE(text.empty());
    std::string error;
    const auto cfg = Config::Parse(text, &error);
    ASSERT_TRUE(cfg) << error;
    ASSERT_EQ(cfg->configs.size(), 5u);
    EXPECT_EQ(cfg->configs[4].strategies, 0x7FFFu);
    EXPECT_EQ(cfg->configs[4].strategyMask().ToString(), "7FFF");
    // Pointing and block-line reduction run before colouring in the hint set.
    EXPECT_TRUE(cfg->configs[4].strategyMask()[8]);
    EXPECT_TRUE(cfg->configs[4].strategyMask()[9]);
    ASSERT_EQ(cfg->strategies.size(), 15u);
    // A strategy's place in the list is its id, and its rating doubles from one id to the next: id
    // 0 is rated 1, id 14 is rated 16384.
    for (int id = 0; id < 15; ++id)
    {
        EXPECT_EQ(cfg->strategies[static_cast<std::size_t>(id)].id, id);
        EXPECT_EQ(cfg->strategies[static_cast<std::size_t>(id)].rating, std::int64_t{1} << id);
    }
    // Comparing the parsed documents ignores white space, but ordered_json still compares the
    // order of the keys. A change to the built-in configuration therefore needs the same change in
    // the asset.
    EXPECT_EQ(nlohmann::ordered_json::parse(text), nlohmann::ordered_json::parse(Config::Default().ToJson()));
}

TEST(SolverConfig, MissingFieldsKeepTheirDefaults)
{
    // Five configs must be present, though each may be empty. 2047 is 0x7FF, and the empty counter
    // shows that defaults also apply inside nested lists.
    const auto cfg = Config::Parse(R"({"configs":[{},{},{},{},{"strategies":2047,"counters":[{}]}]})");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->configs[0].strategies, 0u);
    EXPECT_EQ(cfg->configs[0].generator.numIterations, 200);
    EXPECT_TRUE(cfg->configs[0].generator.symmetric);
    EXPECT_EQ(cfg->configs[4].strategyMask().ToString(), "7FF");
    ASSERT_EQ(cfg->configs[4].counters.size(), 1u);
    EXPECT_EQ(cfg->configs[4].counters[0].min, -1);
    EXPECT_EQ(cfg->configs[4].counters[0].max, -1);
    EXPECT_EQ(cfg->configs[4].counters[0].mask, 0u);
    EXPECT_TRUE(cfg->strategies.empty());
}

TEST(SolverConfig, MalformedInputIsRejectedWithAReason)
{
    // The cases go from text that is not JSON, through a wrong top-level type, to wrong contents
    // inside the object. Each must yield both no configuration and a reason.
    const char* cases[] = {
        "not json",
        "[]",
        R"({"configs":[{},{},{},{}]})",                      // fewer than five
        R"({"configs":[{},{},{},{},{"strategies":"all"}]})", // wrong type
        R"({"configs":[{},{},{},{},{"strategies":-1}]})",    // negative set
        R"({"configs":[{},{},{},{},{}],"strategies":[{"allowMultipleResults":1}]})",
    };
    for (const char* c : cases)
    {
        std::string error;
        EXPECT_FALSE(Config::Parse(c, &error)) << c;
        EXPECT_FALSE(error.empty()) << c;
    }
}

TEST(SolverConfig, LoadUsesTheResourceHookAndFallsBackWithALogLine)
{
    LoaderReset reset;
    std::vector<std::string> logged;
    SetLogSink([&](const std::string& l) { logged.push_back(l); });

    std::string asked;
    SetResourceLoader(
        [&](const std::string& name) -> std::optional<std::string>
        {
            asked = name;
            return std::string(R"({"configs":[{},{},{},{},{"strategies":1023}]})");
        });
    // 1023 differs from the built-in 0x7FFF, so this value can only have come from the hook.
    EXPECT_EQ(Config::Load().configs[4].strategies, 1023u);
    EXPECT_EQ(asked, "libsud");
    EXPECT_TRUE(logged.empty());

    SetResourceLoader([](const std::string&) -> std::optional<std::string>
                      { return std::string("{broken"); });
    EXPECT_EQ(Config::Load().configs[4].strategies, 0x7FFFu);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("malformed"), std::string::npos);

    // A resource that is not there takes the same fallback as a broken one and adds a second log
    // line.
    SetResourceLoader([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    EXPECT_EQ(Config::Load().configs[4].strategies, 0x7FFFu);
    EXPECT_EQ(logged.size(), 2u);
}

TEST(SolverConfig, DefaultLoaderReadsTheAssetsFolder)
{
    LoaderReset reset;
    SetResourceLoader(nullptr);
    const auto text = LoadResource("libsud");
    ASSERT_TRUE(text);
    EXPECT_TRUE(Config::Parse(*text));
    // A name that climbs out of the assets folder gives no text, just like an unknown name.
    EXPECT_FALSE(LoadResource("../CMakeLists.txt"));
    EXPECT_FALSE(LoadResource("no-such-resource"));
}
