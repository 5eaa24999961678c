/*
 * Draws a random record from the puzzle database, varies it and wraps it as a PuzzleData, either
 * directly or on one worker thread. Generate, the championship draw and the worker all end in
 * GenerateFrom, which validates the data before using it. GenerateAsync prepares the shared
 * statics and starts the worker; Update or AbortGenerateAsync joins it and then calls the callback
 * on the calling thread. The statics have no lock, so they rely on that order: written before the
 * start, touched by the worker, read after the join.
 */
#include "sudoku/PuzzleGenerator.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "foundation/M.h"
#include "platform/services/Random.h"
#include "platform/services/Resources.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/libsud/PuzzleSolver.h"
#include "sudoku/libsud/PuzzleVariator.h"

namespace Sudoku
{

namespace
{

using M = Zel::Debugging::M;

constexpr const char* kUnreadable = "unable to read puzzle database";

void Unreadable(const std::string& reason)
{
    M::LogError(PuzzleGenerator::kLogChannel, std::string(kUnreadable) + ": " + reason);
}

// Set by the worker when it has finished writing its result; cleared when a
// new worker starts.
std::atomic<bool> s_WorkerDone{false};
// Set by AbortGenerateAsync: the worker then leaves its result unwritten.
std::atomic<bool> s_CancelRequested{false};

} // namespace

// Owns the background thread. Joining in the destructor makes resetting s_GeneratorThread the way
// to wait for the worker; destroying a std::thread that is still joinable would end the program
// through std::terminate.
struct PuzzleGenerator::Worker
{
    std::thread thread;
    ~Worker()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::optional<PuzzleConfig> PuzzleGenerator::CONFIG;
std::unique_ptr<PuzzleGenerator::Worker> PuzzleGenerator::s_GeneratorThread;
// The exit code, level and puzzle are plain statics shared with the worker. Starting and joining
// the thread orders the accesses, so nothing else may touch them in between.
int PuzzleGenerator::s_ThreadExitCode = 0;
int PuzzleGenerator::s_DifficultyLevel = 0;
PuzzleGenerator::PuzzlePtr PuzzleGenerator::s_Puzzle;
PuzzleGenerator::Callback PuzzleGenerator::s_Callback;

// --- Configuration ---------------------------------------------------------

void PuzzleGenerator::Init()
{
    libsud::Puzzle::SetVariatorInit(&libsud::PuzzleVariator::Init);
    libsud::Puzzle::Init();
    PuzzleConfig loaded;
    // A missing resource and a parse failure both leave parsed empty with a text in error, so one
    // fallback handles the two. CONFIG is therefore set on either path.
    const std::optional<std::string> text = Platform::Resources::LoadText(kConfigResourceName);
    std::string error;
    std::optional<libsud::Config> parsed;
    if (!text)
        error = "the resource is missing";
    else
        parsed = libsud::Config::Parse(*text, &error);
    if (parsed)
    {
        loaded.config = std::move(*parsed);
    }
    else
    {
        M::LogError(kLogChannel, "Could not load the solver configuration \"libsud\" (" + error +
                                     "); using the built-in configuration");
        loaded.config = libsud::Config::Default();
    }
    CONFIG = std::move(loaded);
}

const libsud::Config& PuzzleGenerator::Config()
{
    if (!CONFIG)
    {
        // Only reachable when Init was skipped: answer the built-in set rather
        // than read an empty configuration.
        static const libsud::Config s_Default = libsud::Config::Default();
        return s_Default;
    }
    return CONFIG->config;
}

libsud::Puzzle::StrategyMask PuzzleGenerator::GeneratorStrategyMask()
{
    const libsud::Config& config = Config();
    // A loaded configuration may hold too few entries for this index; the built-in set then
    // supplies the mask instead of a read past the end.
    if (config.configs.size() <= libsud::Config::kHintConfigIndex)
        return libsud::Config::Default().configs[libsud::Config::kHintConfigIndex].strategyMask();
    return config.configs[libsud::Config::kHintConfigIndex].strategyMask();
}

// --- Drawing ---------------------------------------------------------------

PuzzleGenerator::PuzzlePtr PuzzleGenerator::Generate(int difficultyLevel, const Callback& callback)
{
    // The database is loaded anew for this draw and stays alive in bytes until GenerateFrom
    // returns, which is as long as the view passed to it is used.
    const std::optional<Platform::Bytes> bytes = Platform::Resources::LoadBytes(kResourceName);
    if (!bytes)
    {
        M::LogError(kLogChannel, "Could not find PuzzleDB");
        return nullptr;
    }
    return GenerateFrom(*bytes, difficultyLevel, callback);
}

PuzzleGenerator::PuzzlePtr PuzzleGenerator::GenerateFrom(Platform::ByteView database, int difficultyLevel,
                                                         const Callback& callback)
{
    if (difficultyLevel < 0)
    {
        Unreadable("no category for difficulty level " + std::to_string(difficultyLevel));
        return nullptr;
    }
    // Levels above the last category are clamped, so 7 draws from category 4, while negative ones
    // were refused above. The file may still have fewer categories, which is checked once the
    // header is read.
    const int cat = std::min(difficultyLevel, EXTREME);
    std::string reason;
    const std::optional<PuzzleDatabase::Header> header = PuzzleDatabase::ReadHeader(database, &reason);
    if (!header)
    {
        Unreadable(reason);
        return nullptr;
    }
    for (std::size_t k = 0; k < header->counts.size(); ++k)
        std::cout << ("category " + std::to_string(k) + ": " + std::to_string(header->counts[k]) + "\n");
    std::cout.flush();
    // The size test must come first, as it guards the index in the second test. Refusing a zero
    // count also keeps the random range below from being empty.
    if (static_cast<std::size_t>(cat) >= header->counts.size() ||
        header->counts[static_cast<std::size_t>(cat)] == 0)
    {
        Unreadable("category " + std::to_string(cat) + " holds no records");
        return nullptr;
    }
    const std::uint32_t count = header->counts[static_cast<std::size_t>(cat)];
    // Counts above the int range cannot be drawn in one step; no real file
    // comes near them.
    const int bound = count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(count);
    const int idx = libsud::Puzzle::SharedRandom().Next(0, bound);
    const std::optional<PuzzleDatabase::Record> record =
        PuzzleDatabase::ReadRecord(database, *header, cat, idx, &reason);
    if (!record)
    {
        Unreadable(reason);
        return nullptr;
    }
    // The variator takes a vector, so the fixed-size record is copied into one; the database bytes
    // themselves are not changed.
    const std::vector<std::uint8_t> stored(record->begin(), record->end());
    std::vector<std::uint8_t> varied;
    try
    {
        varied = libsud::PuzzleVariator::Variate(stored, kVariatorIterations);
    }
    catch (const std::out_of_range& e)
    {
        Unreadable("record " + std::to_string(idx) + " of category " + std::to_string(cat) + " is damaged (" +
                   e.what() + ")");
        return nullptr;
    }
    auto puzzle = std::make_shared<PuzzleData>(varied, cat, PuzzleData::kOrder);
    if (callback)
        callback(0, puzzle);
    return puzzle;
}

// --- Rating ----------------------------------------------------------------

float PuzzleGenerator::PuzzleRating(const Data::Puzzle& puzzle)
{
    // An empty vector takes the too-short path of the other overload, so a puzzle without data
    // gets the same warning and the rating 0.
    if (!puzzle.data())
        return PuzzleRating(std::vector<std::uint8_t>{});
    return PuzzleRating(*puzzle.data());
}

float PuzzleGenerator::PuzzleRating(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < static_cast<std::size_t>(libsud::Puzzle::kTot))
    {
        M::LogWarning(kLogChannel, "PuzzleRating: the puzzle has " + std::to_string(bytes.size()) +
                                       " bytes instead of 81; rated 0");
        return 0.0f;
    }
    libsud::Puzzle p = libsud::Puzzle::LoadFromBytes(bytes);
    // Bytes from 128 up are blanks that carry their solution. They are cleared in the local copy
    // so that the solver starts from the givens alone.
    for (std::uint8_t& b : p.data)
        if (b >= 128)
            b = 0;
    libsud::Puzzle::Rating rating;
    const int r = libsud::PuzzleSolver::Solve(p, rating, nullptr, GeneratorStrategyMask(), 0);
    // A result other than 1 rates 0, whatever score was gathered on the way. On success the power
    // flattens large scores: 100000 becomes 100.
    if (r != 1)
        return 0.0f;
    return std::pow(static_cast<float>(rating.score), 0.4f);
}

// --- Championship rounds -----------------------------------------------------

PuzzleGenerator::PuzzlePtr
PuzzleGenerator::GeneratePuzzleForChampionship(int difficulty, const std::vector<int>* difficultyOptions,
                                               const std::string& championshipType, const Callback& callback)
{
    int category = difficulty;
    // -1 asks for a draw from the options; with {1, 3} index 0 or 1 is picked. The value drawn is
    // not checked here: Generate refuses a negative one and clamps one above 4.
    if (category == -1)
    {
        // An empty list has nothing to draw from, like a missing one.
        if (!difficultyOptions || difficultyOptions->empty())
        {
            M::LogError(kLogChannel, "Invalid rules state for puzzle generation");
            return nullptr;
        }
        Platform::Random random; // clock-seeded, not the shared source
        category = (*difficultyOptions)[static_cast<std::size_t>(
            random.Next(0, static_cast<int>(difficultyOptions->size())))];
    }
    M::Log(kLogChannel, "Championship rules for type " + championshipType + " resolved to index " +
                            std::to_string(category));
    return Generate(category, callback);
}

// --- Background draw -----------------------------------------------------------

void PuzzleGenerator::GeneratePuzzle()
{
    // No callback is passed, since it would run on this worker thread. Update hands over the
    // result instead.
    PuzzlePtr puzzle = Generate(s_DifficultyLevel, nullptr);
    // When cancelled, the statics keep what GenerateAsync put there: no puzzle and code 1.
    if (!s_CancelRequested.load())
    {
        s_Puzzle = std::move(puzzle);
        // A draw that failed is not a success.
        s_ThreadExitCode = s_Puzzle ? 0 : 1;
    }
    // This must stay the last step, because Update takes the flag as the sign that the result is
    // complete.
    s_WorkerDone.store(true);
}

void PuzzleGenerator::GenerateAsync(int difficultyLevel, Callback callback)
{
    // The worker object exists until Update or AbortGenerateAsync resets it, so a finished draw
    // that has not been delivered also blocks a new one. The refusal calls the callback at once,
    // within this call.
    if (s_GeneratorThread)
    {
        M::LogError(kLogChannel, "Another Generator Thread is already running...");
        if (callback)
            callback(1, nullptr);
        return;
    }
    s_DifficultyLevel = difficultyLevel;
    s_Callback = std::move(callback);
    // The statics and flags are reset before the thread starts. Doing it afterwards could erase
    // the result of a quick worker or its done flag.
    s_Puzzle = nullptr;
    s_ThreadExitCode = 1;
    s_WorkerDone.store(false);
    s_CancelRequested.store(false);
    s_GeneratorThread = std::make_unique<Worker>();
    s_GeneratorThread->thread = std::thread(&PuzzleGenerator::GeneratePuzzle);
}

void PuzzleGenerator::Update()
{
    if (!s_GeneratorThread)
        return;
    // The result is read only once the worker has ended and been joined.
    if (!s_WorkerDone.load())
        return;
    // Resetting joins the thread, which makes the worker's writes visible here. It also frees the
    // slot, so the callback may call GenerateAsync again.
    s_GeneratorThread.reset();
    // The callback and the puzzle move to locals before the call, so a draw started from inside
    // the callback does not have its new state overwritten.
    Callback callback = std::move(s_Callback);
    s_Callback = nullptr;
    PuzzlePtr puzzle = std::move(s_Puzzle);
    s_Puzzle = nullptr;
    if (callback)
        callback(s_ThreadExitCode, std::move(puzzle));
}

void PuzzleGenerator::AbortGenerateAsync()
{
    if (!s_GeneratorThread)
        return;
    // A thread cannot be stopped from outside: ask it to drop its result and
    // wait for it (a draw takes milliseconds).
    s_CancelRequested.store(true);
    // This blocks until the worker has ended. A worker that passed its cancel check earlier may
    // have stored a puzzle, which is why s_Puzzle is cleared after the join.
    s_GeneratorThread.reset();
    s_Puzzle = nullptr;
    Callback callback = std::move(s_Callback);
    s_Callback = nullptr;
    if (callback)
        callback(1, nullptr);
}

bool PuzzleGenerator::IsGenerating()
{
    return s_GeneratorThread != nullptr;
}

} // namespace Sudoku
