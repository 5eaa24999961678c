/*
 * Manages the library's start-up state and converts puzzles, strategy sets and ratings to and from
 * plain bytes and text. One mutex guards the variator hook, its done flag and the shared random
 * source, and whichever of Init, SharedRandom or SeedRandom comes first creates that source. Init
 * sets up the solver's strategy table before it takes the mutex.
 */
#include "sudoku/libsud/Puzzle.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "sudoku/libsud/PuzzleSolver.h"
#include "sudoku/libsud/Tables.h"

namespace libsud
{

namespace
{

std::mutex g_InitMutex;
std::function<void()> g_VariatorInit;
bool g_VariatorInitDone = false;
std::unique_ptr<Random> g_Random;

std::uint64_t ClockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

const std::uint8_t (&Puzzle::kIndices)[3][81] = detail::kTables.indices;

const char* Puzzle::UnitTypeName(int t)
{
    switch (t)
    {
    case COLUMN:
        return "COLUMN";
    case ROW:
        return "ROW";
    case BLOCK:
        return "BLOCK";
    case NUM:
        return "NUM";
    default:
        return "?";
    }
}

bool Puzzle::StrategyMask::Contains(int id) const
{
    // Shifting a 32-bit word by 32 or more, or by a negative count, is undefined, so the id is
    // checked before the shift.
    if (id < 0 || id >= 32)
        throw std::out_of_range("StrategyMask: id out of range");
    return ((m[0] >> id) & 1u) != 0;
}

void Puzzle::StrategyMask::SetId(int id, bool on)
{
    if (id < 0 || id >= 32)
        throw std::out_of_range("StrategyMask: id out of range");
    if (on)
        m[0] |= 1u << id;
    else
        m[0] &= ~(1u << id);
}

std::string Puzzle::StrategyMask::ToString() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(m[0]));
    return buf;
}

std::string Puzzle::Rating::ToString() const
{
    return "rating: " + std::to_string(score) + " strategies:" + strategies.ToString();
}

void Puzzle::Init()
{
    PuzzleSolver::Init();
    std::lock_guard<std::mutex> lock(g_InitMutex);
    if (g_VariatorInit && !g_VariatorInitDone)
    {
        // The hook runs with g_InitMutex held, so it must not call Init, SharedRandom or
        // SeedRandom. The flag is set only afterwards, so a hook that throws is tried again by the
        // next Init.
        g_VariatorInit();
        g_VariatorInitDone = true;
    }
    if (!g_Random)
        g_Random = std::make_unique<Random>(ClockSeed());
    // The unit index table is built at compile time; nothing to do for it.
}

void Puzzle::SetVariatorInit(std::function<void()> init)
{
    std::lock_guard<std::mutex> lock(g_InitMutex);
    g_VariatorInit = std::move(init);
    // A newly registered hook counts as not yet run, even if an earlier one was; it waits for the
    // next Init call.
    g_VariatorInitDone = false;
}

Random& Puzzle::SharedRandom()
{
    std::lock_guard<std::mutex> lock(g_InitMutex);
    if (!g_Random)
        g_Random = std::make_unique<Random>(ClockSeed());
    // The lock covers creation only, not what the caller then does with the reference.
    return *g_Random;
}

void Puzzle::SeedRandom(std::uint64_t seed)
{
    std::lock_guard<std::mutex> lock(g_InitMutex);
    // An existing source is reseeded in place, which keeps references handed out by SharedRandom
    // valid.
    if (g_Random)
        g_Random->Seed(seed);
    else
        g_Random = std::make_unique<Random>(seed);
}

Puzzle Puzzle::LoadFromBytes(const std::uint8_t* bytes, std::size_t size)
{
    // Bytes after the first 81 are ignored, and values above 9 are accepted as they are.
    if (bytes == nullptr || size < static_cast<std::size_t>(kTot))
        throw std::out_of_range("Puzzle::LoadFromBytes: fewer than 81 bytes");
    Puzzle p;
    for (int i = 0; i < kTot; ++i)
        p.data[static_cast<std::size_t>(i)] = bytes[i];
    return p;
}

std::string Puzzle::ToString() const
{
    std::string s = "[puzzle data=";
    for (std::uint8_t b : data)
    {
        // The tokens follow each other without a separator, the sign marking each start: the bytes
        // 5, 0, 200 give "+5-0-56".
        if (b >= 128)
            s += std::to_string(static_cast<int>(b) - 256);
        else if (b > 0)
            s += "+" + std::to_string(static_cast<int>(b));
        else
            s += "-0";
    }
    s += "]";
    return s;
}

} // namespace libsud
