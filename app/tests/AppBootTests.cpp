// The whole boot of the game, headless and offline, with the consent answer
// stored: the boot scene hands over to the main scene, whose start-up
// registers nothing on a missing bus, and the home screen opens with the
// front-end music.

#include "app/Scenes.h"

#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/motion/Tween.h"
#include "platform/render/Audio.h"
#include "platform/services/Http.h"
#include "platform/testing/FoundationFixture.h"
#include "shell/AppController.h"
#include "shell/navigation/MenuController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class AppBoot : public Platform::Testing::FoundationTest
{
  protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        Platform::Http::SetReachabilityOverride(Platform::Http::Reachability::NotReachable);
        Platform::Prefs::SetInt("user_consent", 1);
        Platform::Audio::ClearPlayed();
    }
    void TearDown() override
    {
        Platform::Tween::CancelAll();
        Sudoku::GamePlayerProfile::ResetInstance();
        Platform::Http::SetReachabilityOverride(std::nullopt);
        Platform::Log::SetEnabled(true);
        FoundationTest::TearDown();
    }
};

} // namespace

TEST_F(AppBoot, BootsToTheHomeScreenWithEveryListenerOnTheLiveBus)
{
    Platform::LogCapture log;
    {
        Platform::Engine engine;
        Sudoku::RegisterGameScenes(engine);
        engine.LoadSceneNow(0);
        int frames = 0;
        auto homeShown = [&engine]
        {
            Platform::GameObject* panel = engine.FindByPath("MainCanvas/MainMenu/Panel");
            return panel && panel->activeInHierarchy();
        };
        while (!homeShown() && frames < 60 * 30)
        {
            engine.Tick(1.0 / 60);
            ++frames;
        }
        ASSERT_TRUE(homeShown());
        // The boot with a stored answer takes its splash, loading screen and
        // title: about twelve seconds.
        EXPECT_GT(frames, 60 * 10);
        ASSERT_NE(Sudoku::AppController::Instance(), nullptr);
        EXPECT_EQ(Sudoku::AppController::Instance()->startupSteps().size(), 22u);
        ASSERT_NE(Sudoku::MenuController::Instance(), nullptr);
        EXPECT_EQ(Sudoku::MenuController::Instance()->navigationStack().back(),
                  Sudoku::GameScreenID::MAIN_MENU);
        engine.Tick(1.0 / 60);
        // Up to here (the engine's own teardown unregisters from a bus that
        // is already gone, which is expected).
        EXPECT_FALSE(log.Contains(Zel::Core::EventManager::kNoBusMessage));
    }
    EXPECT_TRUE(log.Contains("Invoking manual object init for ConnectionManager"));
    const auto played = Platform::Audio::played();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                            [](const Platform::AudioEvent& e) { return e.clip == "Audio/MusicFrontend"; }));
}
