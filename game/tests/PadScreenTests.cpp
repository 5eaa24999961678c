// The number pad as a player meets it: the grid and the "NumPadKeyboard" pad
// on the 1080 x 1920 canvas, a recording listener in place of the game
// controller. Paths: MainCanvas/NumPadKeyboard/1 .. 9, .../Eraser,
// .../FillMode, .../InputMode.

#include "GameTestKit.h"

#include "foundation/EventNames.h"
#include "game/GridTemplates.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/tests/GameTestScene.h"
#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "testing/Golden.h"
#include "testing/TempFolder.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// The reference pictures of these tests (LANDORA_UPDATE_GOLDEN=1 rewrites them).
const std::filesystem::path kGoldenDir =
    std::filesystem::path(LANDORA_SOURCE_DIR) / "game" / "tests" / "golden";
} // namespace
using Zel::Core::EventManager;

namespace
{
class PadScreen : public ::testing::Test
{
  protected:
    PadScreen() : app(Options(folder.Path() / "shots"))
    {
        Files::SetDataFolder(folder.Path() / "data");
        EXPECT_TRUE(app.ok()) << app.error();
        EXPECT_TRUE(app.Boot(
            [this](Engine& e)
            {
                Kit::RegisterKitTemplates(e);
                GridTemplates::Register(e);
                PadTemplates::Register(e);
                e.RegisterScene(0, "PadTest", [this](Scene&) { BuildScene(); });
            }));
        app.Step(2);
    }
    ~PadScreen() override
    {
        app.Shutdown(false);
        Files::SetDataFolder({});
    }
    void BuildScene()
    {
        const auto views = PlaceGridAndPad(StartGameTestScene());
        grid = views.grid;
        pad = views.pad;
        grid->LoadGame(*game);
    }
    static HarnessOptions Options(const std::filesystem::path& shots)
    {
        HarnessOptions o;
        o.screenshotDir = shots;
        return o;
    }
    void Send(std::string_view name) { EventManager::Instance().SendEvent(name, {}); }

    LogCapture log;
    FakeGridController controller;
    Testing::TempFolder folder;
    std::shared_ptr<Game> game = MakeGame();
    GridView* grid = nullptr;
    NumPad* pad = nullptr;
    AppHarness app;
};
} // namespace

TEST_F(PadScreen, TapsReachTheControllerAsClicks)
{
    ASSERT_NE(pad, nullptr);
    EventRecorder recorder({std::string(EventNames::NumPadButtonClicked),
                            std::string(EventNames::EraserClicked),
                            std::string(EventNames::FillModeToggleClicked),
                            std::string(EventNames::KeyboardInputModeToggleClicked)});
    std::string why;
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/5", &why)) << why;
    ASSERT_EQ(recorder.Count(EventNames::NumPadButtonClicked), 1u);
    EXPECT_EQ(std::any_cast<NumPadItem*>(recorder.sent[0].arg)->number(), 5);
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/Eraser", &why)) << why;
    EXPECT_EQ(recorder.Count(EventNames::EraserClicked), 1u);
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/FillMode", &why)) << why;
    EXPECT_EQ(recorder.Count(EventNames::FillModeToggleClicked), 1u);
    ASSERT_TRUE(app.Tap("MainCanvas/NumPadKeyboard/InputMode", &why)) << why;
    EXPECT_EQ(recorder.Count(EventNames::KeyboardInputModeToggleClicked), 1u);
    EXPECT_EQ(recorder.sent.size(), 4u);
}

TEST_F(PadScreen, PencilModeShowsEveryFrameAndNineFivesCountNine)
{
    ASSERT_NE(pad, nullptr);
    controller.mode = FillMode::PENCIL;
    Send(EventNames::FillModeChanged);
    app.Step(10);
    for (int d = 1; d <= 9; ++d)
        EXPECT_TRUE(app.IsActive("MainCanvas/NumPadKeyboard/" + std::to_string(d) + "/NumFrame")) << d;

    for (int i = 0; i < 81; ++i)
    {
        CellData& cell = (*grid->gridData())[i];
        if (cell.number() == 0 && cell.solution() == 5)
            cell.SetNumber(5);
    }
    Send(EventNames::GridCellValueChanged);
    app.Step(10);
    EXPECT_EQ(app.Label("MainCanvas/NumPadKeyboard/5/Counter/CounterLabel").value_or(""), "9");
}

TEST_F(PadScreen, ThePadLooksAsItShouldInInkAndPencil)
{
    ASSERT_NE(pad, nullptr);
    app.Step(20);
    auto ink = app.Capture();
    ASSERT_TRUE(ink);
    Platform::Testing::ExpectMatchesGolden(*ink, kGoldenDir / "pad-ink.png");
    controller.mode = FillMode::PENCIL;
    Send(EventNames::FillModeChanged);
    app.Step(20);
    auto pencil = app.Capture();
    ASSERT_TRUE(pencil);
    Platform::Testing::ExpectMatchesGolden(*pencil, kGoldenDir / "pad-pencil.png");
}
