// The number pad as a player meets it: the grid and the "NumPadKeyboard" pad
// on the 1080 x 1920 canvas, recording listeners in place of the game
// controller. Paths: MainCanvas/NumPadKeyboard/1 .. 9, .../Eraser,
// .../FillMode, .../InputMode.

#include "GameTestKit.h"

#include "foundation/EventNames.h"
#include "game/GridTemplates.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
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
// Runs the pad inside a headless app, so taps travel by object path through the real scene instead
// of calling handlers directly. The scene callback places the grid and the pad, stores their
// pointers in the fixture and loads a game. The tests then tap buttons and count what the
// listeners receive, or switch the fill mode and compare labels, frames and captured images.
class PadScreen : public ::testing::Test
{
  protected:
    // Runs from the scene callback registered below. The game is loaded last, once both views are
    // in place.
    void BuildScene()
    {
        const auto views = PlaceGridAndPad(StartGameTestScene());
        grid = views.grid;
        pad = views.pad;
        grid->LoadGame(*game);
    }

    LogCapture log;
    FakeGridController controller;
    std::shared_ptr<Game> game = MakeGame();
    GridView* grid = nullptr;
    NumPad* pad = nullptr;
    // Must stay below the members that BuildScene uses. The scene is built while this is
    // constructed, and initialisers placed after it would reset grid and pad to null. Being
    // destroyed earlier than those members, the app also never outlives the controller or the
    // game.
    Platform::Testing::HeadlessApp t{[this](Engine& e)
                                     {
                                         RegisterBoardTemplates(e);
                                         e.RegisterScene(0, "PadTest", [this](Scene&) { BuildScene(); });
                                     }};
    AppHarness& app = t.app();
};
} // namespace

TEST_F(PadScreen, TapsReachTheControllerAsClicks)
{
    // Guards against a scene that was never built, since everything below goes through this
    // pointer.
    ASSERT_NE(pad, nullptr);
    std::vector<int> digits;
    int erasers = 0;
    GameObject* listener = GameObject::Create("Listener");
    for (NumPadItem* item : pad->items())
    {
        item->Clicked().Connect(*listener, [&](NumPadItem* i) { digits.push_back(i->number()); });
        item->EraserClicked().Connect(*listener, [&](NumPadItem*) { ++erasers; });
    }
    EventRecorder recorder({std::string(EventNames::FillModeToggleClicked),
                            std::string(EventNames::KeyboardInputModeToggleClicked)});
    std::string why;
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/5", &why)) << why;
    EXPECT_EQ(digits, std::vector<int>{5});
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/Eraser", &why)) << why;
    EXPECT_EQ(erasers, 1);
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/FillMode", &why)) << why;
    EXPECT_EQ(recorder.Count(EventNames::FillModeToggleClicked), 1u);
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/InputMode", &why)) << why;
    EXPECT_EQ(recorder.Count(EventNames::KeyboardInputModeToggleClicked), 1u);
    // One digit, one eraser and two toggle events make 4, so no tap was also reported as something
    // else.
    EXPECT_EQ(digits.size() + static_cast<std::size_t>(erasers) + recorder.sent.size(), 4u);
}

TEST_F(PadScreen, PencilModeShowsEveryFrameAndNineFivesCountNine)
{
    ASSERT_NE(pad, nullptr);
    // The mode is set before the refresh, because ShowFillMode displays whatever the controller
    // says at that moment.
    controller.mode = FillMode::PENCIL;
    pad->ShowFillMode();
    app.Step(10);
    for (int d = 1; d <= 9; ++d)
        EXPECT_TRUE(app.IsActive("MainCanvas/NumPadKeyboard/" + std::to_string(d) + "/NumFrame")) << d;

    for (int i = 0; i < 81; ++i)
    {
        CellData& cell = (*grid->gridData())[i];
        if (cell.number() == 0 && cell.solution() == 5)
            cell.SetNumber(5);
    }
    grid->GridDataChanged();
    app.Step(10);
    EXPECT_EQ(app.Label("MainCanvas/NumPadKeyboard/5/Counter/CounterLabel").value_or(""), "9");
}

TEST_F(PadScreen, ThePadLooksAsItShouldInInkAndPencil)
{
    ASSERT_NE(pad, nullptr);
    // Lets the look settle before the capture, as the image is compared with a stored one.
    app.Step(20);
    auto ink = app.Capture();
    ASSERT_TRUE(ink);
    Platform::Testing::ExpectMatchesGolden(*ink, kGameGoldenDir / "pad-ink.png");
    controller.mode = FillMode::PENCIL;
    // The same scene is reused, so the fill mode is the only thing this test changes between the
    // two images.
    pad->ShowFillMode();
    app.Step(20);
    auto pencil = app.Capture();
    ASSERT_TRUE(pencil);
    Platform::Testing::ExpectMatchesGolden(*pencil, kGameGoldenDir / "pad-pencil.png");
}
