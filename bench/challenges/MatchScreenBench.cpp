// The practice result of the match screen with a long history: the
// PRACTICEEND fill (result panel and ranking from 300 finished practice
// games) plus one headless frame of the engine.
#include "challenges/ChallengeTemplates.h"
#include "challenges/ResultsScreen.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Files.h"
#include "platform/services/Localisation.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/svg/Svg.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "sudoku/PuzzleGenerator.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
using namespace Platform;
using namespace Sudoku;

// Prepares a clean data folder, the services, 300 finished games and the screen, then times
// showing the same result again and again. The set-up order matters: folders and preferences come
// first, then the services, then the database, and the screen last.
void BM_PracticeEndFill(benchmark::State& state)
{
    // With an error code, is_directory returns false instead of throwing where /dev/shm does not
    // exist. Where it does, the files live in memory, which keeps disk speed out of the numbers.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    const auto folder = base / "landora-match-bench";
    // Games left by an interrupted run would lengthen the history, so the folder is emptied before
    // the database opens.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    Files::SetDataFolder(folder);
    Prefs::UseFile(folder / "preferences.json");
    Resources::SetRoot(LANDORA_ASSETS_DIR);

    Engine engine;
    Tween::Init(200);
    Svg::Install();
    GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    Localisation::SetCurrentLanguage("en-GB", false);
    PuzzleGenerator::Init();
    auto db = std::make_unique<Database>();
    db->Init();
    GamePlayerProfile::Instance()->SetUserId("me");

    auto puzzle = PuzzleGenerator::Generate(2);
    Database::GamePtr last;
    for (int i = 0; puzzle && i < 300; ++i)
    {
        last = db->CreatePracticeGame(*puzzle);
        last->SetGameState("FINISHED");
        // 37 shares no factor with 900, so the 300 scores are all different and lie within 1000 to
        // 1899, in no sorted order: i = 25 gives 925 % 900 = 25, so 1025.
        last->SetScore(1000 + (i * 37) % 900);
        last->SetPlayerCompletion(1.0f);
        db->UpdateGame(last);
    }

    GameObject* canvas = CreateCanvas("MainCanvas");
    Kit::RegisterKitTemplates(engine);
    ChallengeTemplates::Register(engine);
    MatchScreen::Register(engine);
    auto* screen =
        engine.Instantiate(std::string(MatchScreen::kTemplate), canvas)->GetComponent<ResultsScreen>();
    auto args = std::make_shared<ResultsArgs>(ResultsState::PRACTICEEND);
    // The result shown is for the last game created, i = 299, whose score is 1000 + 11063 % 900 =
    // 1263.
    args->game = last;
    args->fromGame = true;
    // One untimed showing takes the costs that arise only the first time out of the loop.
    screen->Show(args);
    engine.Tick(1.0 / 60);

    for (auto _ : state)
    {
        screen->Show(args);
        engine.Tick(1.0 / 60);
    }
    // The database goes before the profile, and the folder is deleted only once the database that
    // used it is gone.
    db.reset();
    GamePlayerProfile::ResetInstance();
    Tween::CancelAll();
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PracticeEndFill)->Unit(benchmark::kMillisecond);

} // namespace
