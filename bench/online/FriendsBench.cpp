// The friends screen shown with 200 players in its user-name list (the rows
// made from the stored players) plus one headless frame (target: 8 ms).
#include "bench/BenchDataFolder.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "online/ui/FriendsScreen.h"
#include "platform/core/Engine.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

namespace
{
// Timed are Show and the frame after it. Hiding the screen and the frame that follows run with the
// clock paused, so each Show starts from a hidden screen.
void BM_FriendsScreenWith200Friends(benchmark::State& state)
{
    ::setenv("LANDORA_ASSETS_DIR", LANDORA_ASSETS_DIR, 0);
    Sudoku::Bench::DataFolder folder("landora-friends-bench-");
    {
        Platform::Engine engine;
        auto* bus = Platform::GameObject::Create("EventManager")->AddComponent<Zel::Core::EventManager>();
        bus->Init();
        auto db = std::make_unique<Sudoku::Database>();
        db->Init();
        Sudoku::GamePlayerProfile::Instance()->SetUserId("bench-player");
        auto me = std::make_shared<Sudoku::User>();
        me->SetId("bench-player");
        // Each friend is stored as a user of its own and also listed by id in the player's record.
        // That record is written after the loop, once it holds all 200 ids.
        for (int i = 0; i < 200; ++i)
        {
            auto friendUser = std::make_shared<Sudoku::User>();
            friendUser->SetId("friend-" + std::to_string(i));
            friendUser->SetDisplayName("Friend " + std::to_string(i));
            db->UpdateUser(friendUser);
            me->AddUserNameFriend(friendUser->id());
        }
        db->UpdateUser(me);
        // The template has to be registered before Instantiate can find it by name.
        Sudoku::FriendsScreen::Register(engine);
        Platform::GameObject* canvas = Platform::CreateCanvas("Canvas");
        Platform::GameObject* g = engine.Instantiate(Sudoku::FriendsScreen::kTemplate, canvas);
        auto* screen = g ? g->GetComponent<Sudoku::FriendsScreen>() : nullptr;
        if (!screen)
            state.SkipWithError("no friends screen");
        else
        {
            screen->SetServices(nullptr, nullptr);
            // One frame runs before timing, which keeps the new screen's first tick out of the
            // results.
            engine.Tick(1.0 / 60);
            for (auto _ : state)
            {
                screen->Show(nullptr);
                engine.Tick(1.0 / 60);
                // Guards the measurement: a list with missing rows would look faster than it is.
                if (screen->userNameFriendsEntries().size() != 200)
                    state.SkipWithError("the list is not whole");
                state.PauseTiming();
                screen->Hide();
                engine.Tick(1.0 / 60);
                state.ResumeTiming();
            }
        }
        // The database is released while the profile instance still exists.
        db.reset();
        Sudoku::GamePlayerProfile::ResetInstance();
    }
}
BENCHMARK(BM_FriendsScreenWith200Friends)->Unit(benchmark::kMillisecond);

} // namespace
