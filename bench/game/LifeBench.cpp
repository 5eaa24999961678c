// Speed of the game controller's save, which runs after every grid change
// (target under 2 ms), for a practice game and for a championship game
// (which also writes the player's match data), and of one per-frame step
// while a championship game is played (timer, countdown, the time-limit
// check against the server clock, the sync pass, the inactivity check;
// target under 50 us). The store writes to a temporary data folder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/motion/Tween.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "sudoku/PuzzleGenerator.h"

#include "GameBenchKit.h"

using namespace Sudoku;

namespace
{
using Screen = Bench::GridOnlyScreen;

// An engine, a store on a fresh folder, a grid and the controller playing
// a practice or a championship game with half its blanks filled.
class Playing
{
  public:
    // The folder name ends in the steady clock's tick count, so each construction gets a folder of
    // its own. That matters because the benchmark library may call a benchmark function several
    // times while it settles the iteration count. The constructor can end early with game still
    // null, so callers test it before use.
    explicit Playing(bool championship)
        : m_Folder(std::filesystem::temp_directory_path() /
                   ("landora-life-bench-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
    {
        std::filesystem::create_directories(m_Folder);
        // Data folder, preferences and asset root are redirected before the Database component is
        // made, so its setup already sees the temporary folder.
        Platform::Files::SetDataFolder(m_Folder);
        Platform::Prefs::UseFile(m_Folder / "preferences.json");
        Platform::Resources::SetRoot(LANDORA_ASSETS_DIR);
        Platform::Tween::Init(750);
        GridTemplates::Register(m_Engine);
        Platform::GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
        // The same id stands first in the human player ids of the championship below, which makes
        // the profile's user one of its two players.
        GamePlayerProfile::Instance()->SetUserId("1");
        PuzzleGenerator::Init();
        store = Platform::GameObject::Create("Database")->AddComponent<Database>();
        store->Init();
        store->GetUser();
        m_Screen.grid = m_Engine.Instantiate(GridTemplates::kGridTemplate)->GetComponent<GridView>();
        m_Screen.grid->Init();
        controller = Platform::GameObject::Create("GameController")->AddComponent<GameController>();
        controller->Init();

        // Generation can come back empty. The constructor then returns before EnterGameMode,
        // leaving game null but store and controller set.
        auto data = PuzzleGenerator::Generate(PuzzleGenerator::MEDIUM);
        if (!data)
            return;
        if (!championship)
            game = store->CreatePracticeGame(*data);
        else
        {
            // The puzzle goes into the store before the match refers to it by id, and the match
            // gets its rules, players and puzzle before it is stored and a game is made from it.
            auto puzzle = std::make_shared<Data::Puzzle>(Data::Puzzle::LoadFromPuzzleData(*data));
            store->InsertPuzzle(*puzzle);
            Database::ChallengePtr match = store->CreateChallenge("bench");
            match->SetChallengeType(ChallengeType::CHAMPIONSHIP);
            match->SetHumanPlayerIds({"1", "2"});
            for (const char* p : {"1", "2"})
            {
                auto entry = std::make_shared<ChallengePlayerData>();
                entry->SetPlayerId(p);
                match->InsertPlayerData(p, entry);
            }
            ChampionshipTypeRules rules;
            rules.TimeLimit = 600;
            match->SetChampionshipRules(rules);
            match->SetPuzzleId(puzzle->id());
            match->SetPuzzle(puzzle);
            store->UpdateChallenge(match);
            game = store->CreateChallengeGame(match);
        }
        controller->EnterGameMode(game);
        int filled = 0;
        // Cells are visited row by row: i = 40 gives row 4, column 4. Given and already filled
        // cells don't count towards the 25. The values come from the solution, and the cap keeps a
        // grid with more than 25 blanks unfinished, which the state check in the benchmarks relies
        // on.
        for (int i = 0; i < 81 && filled < 25; ++i)
        {
            CellView* cell = (*m_Screen.grid)(i / 9, i % 9);
            if (cell->IsEditable() && cell->number() == 0)
            {
                controller->SetCellValue(cell, cell->cellData()->solution());
                ++filled;
            }
        }
    }
    ~Playing()
    {
        GamePlayerProfile::ResetInstance();
        Platform::Resources::SetRoot({});
        Platform::Prefs::UseFile({});
        // The overload taking an error code reports a failed removal through it instead of
        // throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // Members are destroyed in reverse order: the screen unregisters itself while the engine still
    // exists, and the log capture, declared first, outlasts both.
    Platform::LogCapture quiet;
    std::filesystem::path m_Folder;
    Platform::Engine m_Engine;
    Screen m_Screen;
    // Neither pointer is deleted by this class; both are components created in the constructor.
    Database* store = nullptr;
    GameController* controller = nullptr;
    GamePtr game;
};

// Setup stays outside the timed loop. Nothing in the loop changes the grid, so each save handles
// the same position. The null test comes first, so a failed generation is reported as a skipped
// benchmark instead of being dereferenced.
void SaveGame(benchmark::State& state, bool championship)
{
    Playing play(championship);
    if (!play.game || play.controller->gameState() != GameState::GAME_PLAYING)
    {
        state.SkipWithError("no game under way");
        return;
    }
    for (auto _ : state)
        play.controller->SaveGame(Game::Status::PAUSED, false);
}

void BM_SaveGamePractice(benchmark::State& state)
{
    SaveGame(state, false);
}
BENCHMARK(BM_SaveGamePractice)->Unit(benchmark::kMicrosecond);

void BM_SaveGameChampionship(benchmark::State& state)
{
    SaveGame(state, true);
}
BENCHMARK(BM_SaveGameChampionship)->Unit(benchmark::kMicrosecond);

// Update is called directly rather than through an engine tick, so the time covers the controller
// alone and not the grid's views or tweens.
void BM_FrameWhilePlaying(benchmark::State& state)
{
    Playing play(true);
    if (!play.game || play.controller->gameState() != GameState::GAME_PLAYING)
    {
        state.SkipWithError("no game under way");
        return;
    }
    for (auto _ : state)
        play.controller->Update();
}
BENCHMARK(BM_FrameWhilePlaying)->Unit(benchmark::kMicrosecond);
} // namespace
