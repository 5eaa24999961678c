// The puzzle-mode hub with 40 rows: one headless frame of the shown hub,
// and one rebuild pass (show, the frame the rebuild runs in, and the
// binding save of every match row).
#include "challenges/HubTemplates.h"
#include "challenges/TopRightScreen.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Localisation.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/svg/Svg.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "sudoku/Data/Puzzle.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
using namespace Platform;
using namespace Sudoku;

struct HubWorld
{
    HubWorld()
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        folder = base / "landora-hub-bench";
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder);
        Files::SetDataFolder(folder);
        Prefs::UseFile(folder / "preferences.json");
        Resources::SetRoot(LANDORA_ASSETS_DIR);
        Tween::Init(200);
        Svg::Install();
        GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
        GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
        Localisation::SetCurrentLanguage("en-GB", false);
        db = std::make_unique<Database>();
        db->Init();
        GamePlayerProfile::Instance()->SetUserId("me");
        Data::Puzzle puzzle;
        puzzle.SetId(77);
        puzzle.SetDifficulty(2);
        puzzle.SetOrder(3);
        puzzle.SetData(Data::Puzzle::Bytes(81, 5));
        db->InsertPuzzle(puzzle);
        const char* states[] = {"NEW", "PLAYING", "FINISHED"};
        for (int i = 0; i < 40; ++i)
        {
            const std::string id = "m" + std::to_string(i);
            auto match = db->CreateChallenge(id);
            match->SetInstantSave(false);
            match->SetChallengeType(ChallengeType::REGULAR);
            match->SetHumanPlayerIds({"me", "o" + std::to_string(i)});
            match->SetPlayerCount(2);
            match->SetExpirationDate(Clock::UtcNow() + TimeSpan::FromHours(2 + i));
            match->SetPuzzleId(77);
            for (const std::string& p : {std::string("me"), "o" + std::to_string(i)})
            {
                auto entry = std::make_shared<ChallengePlayerData>();
                entry->SetPlayerId(p);
                entry->SetGameStatus(p == "me" ? states[i % 3] : "PLAYING");
                match->InsertPlayerData(p, entry);
            }
            match->SetInstantSave(true);
            match->Save(SyncType::NONE, false);
            db->CreateChallengeGame(db->FindChallenge(id));
        }
        GameObject* canvas = CreateCanvas("MainCanvas");
        Kit::RegisterKitTemplates(engine);
        RegisterHubTemplates(engine);
        hub = engine.Instantiate("TopRightScreen", canvas)->GetComponent<TopRightScreen>();
        hub->Show(nullptr);
        engine.Tick(1.0 / 60);
        engine.Tick(1.0 / 60);
    }
    ~HubWorld()
    {
        db.reset();
        GamePlayerProfile::ResetInstance();
        Tween::CancelAll();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    Engine engine;
    std::filesystem::path folder;
    std::unique_ptr<Database> db;
    TopRightScreen* hub = nullptr;
};

void BM_HubFrame(benchmark::State& state)
{
    HubWorld world;
    state.counters["rows"] = static_cast<double>(world.hub->rows().size());
    for (auto _ : state)
        world.engine.Tick(1.0 / 60);
}
BENCHMARK(BM_HubFrame)->Unit(benchmark::kMillisecond);

void BM_HubRebuild(benchmark::State& state)
{
    HubWorld world;
    for (auto _ : state)
    {
        world.hub->Hide();
        world.hub->Show(nullptr);
        world.engine.Tick(1.0 / 60);
    }
}
BENCHMARK(BM_HubRebuild)->Unit(benchmark::kMillisecond);

} // namespace
