/*
 * Builds a small but complete game environment in its constructor and takes it apart in its
 * destructor, so a benchmark only has to keep one StoreWorld in scope. Storage paths are set
 * first, then the services, then the database with its one puzzle. The engine is a member, so it
 * exists before any of those steps and outlives all of the clean-up.
 */
#pragma once
// A headless world with the store for the screen benchmarks: a fresh data
// folder (in /dev/shm where there is one), preferences, the assets, tweens,
// SVG art, the event bus, the player "me" and puzzle 77; all removed again
// when the world ends.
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
#include "sudoku/Data/Puzzle.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace Sudoku::Bench
{
struct StoreWorld
{
    // The name must be a non-empty relative one: an absolute path would replace the base, and
    // whatever the joined path names is deleted before use.
    explicit StoreWorld(const std::string& folderName)
    {
        using namespace Platform;
        std::error_code ec;
        // With the error code a missing /dev/shm gives false instead of throwing, and the
        // temporary directory is used.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        folder = base / folderName;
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
    }
    ~StoreWorld()
    {
        // Released by hand because members outlive the destructor's body, and the folder is
        // removed below.
        db.reset();
        GamePlayerProfile::ResetInstance();
        Platform::Tween::CancelAll();
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of a destructor.
        std::filesystem::remove_all(folder, ec);
    }
    StoreWorld(const StoreWorld&) = delete;
    StoreWorld& operator=(const StoreWorld&) = delete;

    Platform::Engine engine;
    std::filesystem::path folder;
    std::unique_ptr<Database> db;
};
} // namespace Sudoku::Bench
