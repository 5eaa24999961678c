#pragma once
// The solver configuration read from the packaged resource "libsud" (JSON
// whose keys are the field names below), and the hook through which the
// library loads that resource.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sudoku/libsud/Puzzle.h"

namespace libsud
{

class Config
{
  public:
    struct Counter
    {
        std::uint32_t mask = 0;
        std::int64_t min = -1;
        std::int64_t max = -1;
    };

    struct Generator
    {
        int numIterations = 200;
        bool symmetric = true;
    };

    struct PuzzleConfig
    {
        std::vector<Counter> counters;
        // A strategy id set: bit i is strategy id i.
        std::uint32_t strategies = 0;
        Generator generator;

        Puzzle::StrategyMask strategyMask() const
        {
            Puzzle::StrategyMask m;
            m.Set(strategies);
            return m;
        }
    };

    struct StrategyConfig
    {
        int id = 0;
        std::int64_t rating = 0;
        bool allowMultipleResults = false;
    };

    std::vector<PuzzleConfig> configs;
    std::vector<StrategyConfig> strategies;

    // The configuration entry whose strategy set is used for hints, rating
    // and auto-solve.
    static constexpr std::size_t kHintConfigIndex = 4;

    // Parses the JSON text; on failure returns nothing and, when error is
    // given, the reason. Missing fields keep their defaults; a field of the
    // wrong type, or fewer than five puzzle configurations, is an error.
    static std::optional<Config> Parse(const std::string& json, std::string* error = nullptr);
    std::string ToJson() const;

    // The built-in configuration, identical to the shipped resource: five
    // puzzle configurations (the fifth allows every strategy) and fifteen
    // strategy configurations rated 1 << id.
    static Config Default();

    // Loads and parses the resource "libsud" through the resource loader.
    // When it is missing or malformed, logs the reason and returns Default().
    static Config Load();
};

using ResourceLoader = std::function<std::optional<std::string>(const std::string& name)>;

// Replaces the resource loader; an empty function restores the default,
// which reads <assets>/<name>, the assets folder being the environment
// variable LANDORA_ASSETS_DIR or, when unset, the source tree's assets folder.
void SetResourceLoader(ResourceLoader loader);
std::optional<std::string> LoadResource(const std::string& name);
// The assets folder the default loader reads.
std::string DefaultAssetsDir();

} // namespace libsud
