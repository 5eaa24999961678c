#pragma once
// The entry to the packaged puzzle database "puzzle_db": draws a random
// puzzle of a difficulty category, disguises it with the puzzle variator and
// hands it out as a PuzzleData. It also loads the solver configuration
// "libsud", answers the strategy set every hint and rating uses
// (GeneratorStrategyMask) and rates a stored puzzle.
//
// Everything runs on the main thread, except the optional background draw
// (GenerateAsync), whose result Update delivers on the main thread. A draw
// uses the solver library's shared random source, which has no lock: while a
// background draw runs nothing else may draw a puzzle.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/Bytes.h"
#include "sudoku/PuzzleData.h"
#include "sudoku/libsud/Config.h"
#include "sudoku/libsud/Puzzle.h"

namespace Sudoku
{

namespace Data
{
class Puzzle;
}

// The solver configuration as packaged under the resource name "libsud".
struct PuzzleConfig
{
    libsud::Config config;
};

class PuzzleGenerator
{
  public:
    // Difficulty categories.
    static constexpr int TRIVIAL = 0;
    static constexpr int EASY = 1;
    static constexpr int MEDIUM = 2;
    static constexpr int HARD = 3;
    static constexpr int EXTREME = 4;
    static constexpr int NUM = 5;

    static constexpr std::string_view kHeader = "SUDP";
    static constexpr int kVersion = 0;
    static constexpr const char* kLogChannel = "PuzzleGenerator";
    static constexpr const char* kResourceName = "puzzle_db";
    static constexpr const char* kConfigResourceName = "libsud";
    static constexpr int kVariatorIterations = 25;

    using PuzzlePtr = std::shared_ptr<PuzzleData>;
    // (returnCode, puzzle): 0 with a puzzle on success, 1 with no puzzle when
    // the draw failed, was refused or was cancelled.
    using Callback = std::function<void(int returnCode, PuzzlePtr puzzle)>;

    // Starts the solver library and loads the configuration "libsud" (a
    // missing or malformed resource is logged and the built-in configuration
    // used). Must run before anything else here.
    static void Init();

    static const libsud::Config& Config();
    // The strategy set of the fifth puzzle configuration.
    static libsud::Puzzle::StrategyMask GeneratorStrategyMask();

    // Draws a puzzle of category min(difficultyLevel, 4). On success calls
    // the callback (when given) with (0, puzzle) before returning that same
    // puzzle. On failure logs why and returns null without calling it.
    static PuzzlePtr Generate(int difficultyLevel, const Callback& callback = nullptr);

    // Draws from the database bytes given instead of the packaged resource.
    static PuzzlePtr GenerateFrom(Platform::ByteView database, int difficultyLevel,
                                  const Callback& callback = nullptr);

    // The difficulty figure of a stored puzzle: the solve score raised to
    // 0.4 (single precision) when the strategies of GeneratorStrategyMask solve it,
    // else 0 (also for a record without 81 bytes).
    static float PuzzleRating(const Data::Puzzle& puzzle);
    static float PuzzleRating(const std::vector<std::uint8_t>& bytes);

    // Championship rounds: the category is rules.Difficulty, or, when that is
    // -1, an entry of rules.DifficultyOptions drawn with a clock-seeded
    // generator of its own. Rules with -1 and no (or an empty) option list
    // log "Invalid rules state for puzzle generation" and return null.
    template <class Rules>
    static PuzzlePtr GeneratePuzzleForChampionship(const Rules& rules, const Callback& callback)
    {
        return GeneratePuzzleForChampionship(rules.Difficulty, OptionList(rules.DifficultyOptions),
                                             std::string(rules.Type), callback);
    }
    static PuzzlePtr GeneratePuzzleForChampionship(int difficulty, const std::vector<int>* difficultyOptions,
                                                   const std::string& championshipType,
                                                   const Callback& callback);

    // Background draw: one at a time; a second request is refused with
    // (1, null). Update (every frame, main thread) delivers the result once
    // the worker has ended and been joined; AbortGenerateAsync cancels it,
    // discards its result and calls the callback with (1, null).
    static void GenerateAsync(int difficultyLevel, Callback callback);
    static void Update();
    static void AbortGenerateAsync();
    static bool IsGenerating();

  private:
    static const std::vector<int>* OptionList(const std::optional<std::vector<int>>& o)
    {
        return o ? &*o : nullptr;
    }
    static const std::vector<int>* OptionList(const std::vector<int>* o) { return o; }
    static const std::vector<int>* OptionList(const std::vector<int>& o) { return &o; }
    template <class P> static const std::vector<int>* OptionList(const std::shared_ptr<P>& o)
    {
        return o.get();
    }

    // The worker body of the background draw.
    static void GeneratePuzzle();

    struct Worker;
    static std::optional<PuzzleConfig> CONFIG;
    static std::unique_ptr<Worker> s_GeneratorThread;
    static int s_ThreadExitCode;
    static int s_DifficultyLevel;
    static PuzzlePtr s_Puzzle;
    static Callback s_Callback;
};

} // namespace Sudoku
