// The pause screen as a player sees it over a practice board (give up
// hidden), a tolerant golden at 540 x 960; its buttons by path.

#include "GameTestKit.h"

#include "game/GridTemplates.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "game/tests/GameTestScene.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// Builds a board, a pad and the pause screen in a headless app, then opens and closes the panel
// and compares one captured frame with a stored image. The scene callback hands the pause screen
// out through a local pointer, which the test body uses once the app has been constructed.
TEST(PauseScreenLook, OverAPracticeBoard)
{
    LogCapture log;
    std::shared_ptr<Game> game = MakeGame();
    PauseScreen* pause = nullptr;
    // The callbacks capture locals by reference, so the game and the pause pointer are declared
    // first and outlive the app.
    Platform::Testing::HeadlessApp t(
        [&](Engine& e)
        {
            RegisterBoardTemplates(e);
            // Registered ahead of the scene, whose callback instantiates the pause screen from
            // this template.
            PauseScreen::Register(e);
            e.RegisterScene(0, "PauseLook",
                            [&](Scene&)
                            {
                                GameObject* canvas = Sudoku::Tests::StartGameTestScene();
                                GameObject* g =
                                    Engine::Current().Instantiate(GridTemplates::kGridTemplate, canvas);
                                Kit::Node(g).Place(Kit::Place::Top, {1000, 1000}, {0, -200});
                                auto* grid = g->GetComponent<GridView>();
                                // The grid is initialised by hand here, before it is given a game.
                                grid->Init();
                                grid->LoadGame(*game);
                                GameObject* p =
                                    Engine::Current().Instantiate(PadTemplates::kKeyboardTemplate, canvas);
                                Kit::Node(p).Place(Kit::Place::Bottom, {1000, 350}, {0, 260});
                                pause = Engine::Current()
                                            .Instantiate(PauseScreen::kTemplate, canvas)
                                            ->GetComponent<PauseScreen>();
                            });
        });
    AppHarness& app = t.app();
    // The pointer is filled only if the scene callback ran, so the test stops here otherwise.
    ASSERT_NE(pause, nullptr);
    // Checks that the panel starts hidden, so finding it active later proves that Show opened it.
    EXPECT_FALSE(app.IsActive("MainCanvas/PauseScreen/Panel"));
    pause->Show(false); // no game under way: nothing paused, no give up
    // Gives the panel time to settle before its buttons are checked and the frame is captured.
    app.Step(20);
    EXPECT_TRUE(app.IsActive("MainCanvas/PauseScreen/Panel/Frame/Buttons/Resume"));
    EXPECT_FALSE(app.IsActive("MainCanvas/PauseScreen/Panel/Frame/Buttons/GiveUp"));
    EXPECT_EQ(app.Label("MainCanvas/PauseScreen/Panel/Frame/Title").value_or(""), "Paused");
    auto frame = app.Capture();
    // The capture can come back empty, and it is dereferenced on the next line.
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, kGameGoldenDir / "pause-screen.png");
    // Resume by path closes the panel.
    ASSERT_TRUE(app.Tap("MainCanvas/PauseScreen/Panel/Frame/Buttons/Resume"));
    // Lets the app process the tap before the panel is expected to be gone.
    app.Step(2);
    EXPECT_FALSE(app.IsActive("MainCanvas/PauseScreen/Panel"));
}
} // namespace
