#include "sudoku/libsud/Config.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "sudoku/libsud/Output.h"

#ifndef LIBSUD_DEFAULT_ASSETS_DIR
#define LIBSUD_DEFAULT_ASSETS_DIR "assets"
#endif

namespace libsud
{

namespace
{

using json = nlohmann::ordered_json;

std::mutex g_LoaderMutex;
ResourceLoader g_Loader;

struct ParseError
{
    std::string what;
};

const json* Field(const json& obj, const char* key)
{
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

template <class T> void ReadInt(const json& obj, const char* key, T& out, const std::string& where)
{
    const json* v = Field(obj, key);
    if (!v)
        return;
    if (!v->is_number_integer())
        throw ParseError{where + "." + key + " is not an integer"};
    if constexpr (std::is_unsigned_v<T>)
    {
        if (v->is_number_unsigned() || v->get<std::int64_t>() >= 0)
        {
            const std::uint64_t u = v->get<std::uint64_t>();
            if (u > std::numeric_limits<T>::max())
                throw ParseError{where + "." + key + " is out of range"};
            out = static_cast<T>(u);
            return;
        }
        throw ParseError{where + "." + key + " is negative"};
    }
    else
    {
        if (v->is_number_unsigned() &&
            v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            throw ParseError{where + "." + key + " is out of range"};
        const std::int64_t s = v->get<std::int64_t>();
        if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
            throw ParseError{where + "." + key + " is out of range"};
        out = static_cast<T>(s);
    }
}

void ReadBool(const json& obj, const char* key, bool& out, const std::string& where)
{
    const json* v = Field(obj, key);
    if (!v)
        return;
    if (!v->is_boolean())
        throw ParseError{where + "." + key + " is not a boolean"};
    out = v->get<bool>();
}

const json* ReadArray(const json& obj, const char* key, const std::string& where)
{
    const json* v = Field(obj, key);
    if (!v)
        return nullptr;
    if (!v->is_array())
        throw ParseError{where + "." + key + " is not an array"};
    return v;
}

void RequireObject(const json& v, const std::string& where)
{
    if (!v.is_object())
        throw ParseError{where + " is not an object"};
}

// Each element of the list `key` of obj (none when it is absent), checked to
// be an object, with its place for error texts: "<prefix><key>[i]".
template <class Each>
void ForEachObject(const json& obj, const char* key, const std::string& where, const std::string& prefix,
                   Each&& each)
{
    const json* arr = ReadArray(obj, key, where);
    if (!arr)
        return;
    for (std::size_t i = 0; i < arr->size(); ++i)
    {
        const std::string place = prefix + key + "[" + std::to_string(i) + "]";
        const json& element = (*arr)[i];
        RequireObject(element, place);
        each(element, place);
    }
}

} // namespace

std::optional<Config> Config::Parse(const std::string& text, std::string* error)
{
    try
    {
        const json root = json::parse(text);
        RequireObject(root, "configuration");
        Config cfg;
        ForEachObject(root, "configs", "configuration", "",
                      [&](const json& pc, const std::string& where)
                      {
                          PuzzleConfig c;
                          ForEachObject(pc, "counters", where, where + ".",
                                        [&](const json& cj, const std::string& cw)
                                        {
                                            Counter counter;
                                            ReadInt(cj, "mask", counter.mask, cw);
                                            ReadInt(cj, "min", counter.min, cw);
                                            ReadInt(cj, "max", counter.max, cw);
                                            c.counters.push_back(counter);
                                        });
                          ReadInt(pc, "strategies", c.strategies, where);
                          if (const json* g = Field(pc, "generator"))
                          {
                              RequireObject(*g, where + ".generator");
                              ReadInt(*g, "numIterations", c.generator.numIterations, where + ".generator");
                              ReadBool(*g, "symmetric", c.generator.symmetric, where + ".generator");
                          }
                          cfg.configs.push_back(std::move(c));
                      });
        ForEachObject(root, "strategies", "configuration", "",
                      [&](const json& sj, const std::string& where)
                      {
                          StrategyConfig s;
                          ReadInt(sj, "id", s.id, where);
                          ReadInt(sj, "rating", s.rating, where);
                          ReadBool(sj, "allowMultipleResults", s.allowMultipleResults, where);
                          cfg.strategies.push_back(s);
                      });
        if (cfg.configs.size() <= kHintConfigIndex)
            throw ParseError{"needs at least " + std::to_string(kHintConfigIndex + 1) +
                             " puzzle configurations, has " + std::to_string(cfg.configs.size())};
        return cfg;
    }
    catch (const ParseError& e)
    {
        if (error)
            *error = e.what;
    }
    catch (const json::exception& e)
    {
        if (error)
            *error = e.what();
    }
    return std::nullopt;
}

std::string Config::ToJson() const
{
    json root = json::object();
    json cfgs = json::array();
    for (const PuzzleConfig& c : configs)
    {
        json cj = json::object();
        json counters = json::array();
        for (const Counter& k : c.counters)
            counters.push_back({{"mask", k.mask}, {"min", k.min}, {"max", k.max}});
        cj["counters"] = counters;
        cj["strategies"] = c.strategies;
        cj["generator"] = {{"numIterations", c.generator.numIterations},
                           {"symmetric", c.generator.symmetric}};
        cfgs.push_back(cj);
    }
    root["configs"] = cfgs;
    json strats = json::array();
    for (const StrategyConfig& s : strategies)
        strats.push_back(
            {{"id", s.id}, {"rating", s.rating}, {"allowMultipleResults", s.allowMultipleResults}});
    root["strategies"] = strats;
    return root.dump(2) + "\n";
}

Config Config::Default()
{
    // Strategy sets of growing difficulty: singles; subsets; intersections;
    // X-wing, colouring and Y-wing; everything.
    const std::uint32_t sets[5] = {0x0003, 0x00FF, 0x03FF, 0x1FFF, 0x7FFF};
    const std::int64_t minCounts[5] = {1, 1, 1, 1, 1};
    Config cfg;
    for (int i = 0; i < 5; ++i)
    {
        PuzzleConfig c;
        c.strategies = sets[i];
        // The hardest strategies of the set must be needed at least once.
        const std::uint32_t prev = i == 0 ? 0u : sets[i - 1];
        c.counters.push_back(Counter{sets[i] & ~prev, minCounts[i], -1});
        c.generator = Generator{200, true};
        cfg.configs.push_back(c);
    }
    for (int id = 0; id < 15; ++id)
        cfg.strategies.push_back(StrategyConfig{id, std::int64_t{1} << id, false});
    return cfg;
}

Config Config::Load()
{
    const std::optional<std::string> text = LoadResource("libsud");
    if (!text)
    {
        LogLine("solver configuration \"libsud\" not found; using the built-in configuration");
        return Default();
    }
    std::string error;
    std::optional<Config> cfg = Parse(*text, &error);
    if (!cfg)
    {
        LogLine("solver configuration \"libsud\" is malformed (" + error +
                "); using the built-in configuration");
        return Default();
    }
    return *cfg;
}

std::string DefaultAssetsDir()
{
    const char* env = std::getenv("LANDORA_ASSETS_DIR");
    if (env && *env)
        return env;
    return LIBSUD_DEFAULT_ASSETS_DIR;
}

void SetResourceLoader(ResourceLoader loader)
{
    std::lock_guard<std::mutex> lock(g_LoaderMutex);
    g_Loader = std::move(loader);
}

std::optional<std::string> LoadResource(const std::string& name)
{
    ResourceLoader loader;
    {
        std::lock_guard<std::mutex> lock(g_LoaderMutex);
        loader = g_Loader;
    }
    if (loader)
        return loader(name);
    // Resource names are plain names inside the assets folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return std::nullopt;
    std::ifstream in(DefaultAssetsDir() + "/" + name, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return ss.str();
}

} // namespace libsud
