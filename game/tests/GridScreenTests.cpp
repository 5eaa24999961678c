// The grid as a player meets it: a headless app with the grid on the
// 1080 x 1920 canvas and a database puzzle loaded as a practice game.
// Paths: MainCanvas/GridView/Cells/Cell[r][c].

#include "GameTestKit.h"

#include "foundation/EventNames.h"
#include "game/GridTemplates.h"
#include "game/tests/GameTestScene.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "sudoku/tests/ShippedPuzzles.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// The first Mild puzzle of the packaged database as a practice game.
std::shared_ptr<Game> DatabaseGame()
{
    // ShippedPuzzle returns an optional. If it holds nothing, value_or puts in a default-built
    // puzzle, so the game still has a puzzle object to hand to the grid.
    auto game = std::make_shared<Game>();
    game->SetPuzzle(std::make_shared<Data::Puzzle>(ShippedPuzzle(0, 0).value_or(Data::Puzzle())));
    game->SetChallengeId(std::string());
    return game;
}

// The order of the members matters, because they are initialised from top to bottom. The scene
// callback given to t reads game and writes grid through this, so both must exist before t. Were
// grid declared after t, its nullptr initialiser could wipe out a pointer the callback had already
// stored. The reference app is bound last, from t.
class GridScreen : public ::testing::Test
{
  protected:
    // Runs as the body of scene 0. Init comes before LoadGame, as the game is loaded into cells
    // that must already be there, and the grid pointer is kept for the tests.
    void BuildScene()
    {
        GameObject* canvas = StartGameTestScene();
        GameObject* object = Engine::Current().Instantiate(GridTemplates::kGridTemplate, canvas);
        Kit::Node(object).Place(Kit::Place::Centre, {1000, 1000});
        grid = object->GetComponent<GridView>();
        grid->Init();
        grid->LoadGame(*game);
    }

    LogCapture log;
    std::shared_ptr<Game> game = DatabaseGame();
    GridView* grid = nullptr;
    Platform::Testing::HeadlessApp t{[this](Engine& e)
                                     {
                                         Kit::RegisterKitTemplates(e);
                                         GridTemplates::Register(e);
                                         e.RegisterScene(0, "GridTest", [this](Scene&) { BuildScene(); });
                                     }};
    AppHarness& app = t.app();
};
} // namespace

TEST_F(GridScreen, TappingACellRaisesOneClickWithThatCell)
{
    ASSERT_NE(grid, nullptr);
    std::vector<CellView*> clicks;
    GameObject* listener = GameObject::Create("Listener");
    // One listener hears all 81 cells, so a tap that reached a wrong cell or several cells would
    // show up in clicks. The index i stands for row i / 9 and column i % 9: 40 gives (4, 4).
    for (int i = 0; i < 81; ++i)
        (*grid)(i / 9, i % 9)->Clicked().Connect(*listener, [&](CellView* cell) { clicks.push_back(cell); });
    std::string why;
    ASSERT_TRUE(app.Tap("MainCanvas/GridView/Cells/Cell[4][4]", &why)) << why;
    // Comparing the whole vector checks two things at once: that there was one click, and that it
    // carried the tapped cell.
    EXPECT_EQ(clicks, std::vector<CellView*>{(*grid)(4, 4)});
}

TEST_F(GridScreen, SelectionsShowAndGivensReadBack)
{
    ASSERT_NE(grid, nullptr);
    // A given's label shows its digit.
    int given = -1;
    // The scan stops at the first cell that can't be edited, which is a given. If none is found,
    // given stays at -1 and the assertion below ends the test before the index is used.
    for (int i = 0; i < 81 && given < 0; ++i)
        if (!(*grid)(i / 9, i % 9)->IsEditable())
            given = i;
    ASSERT_GE(given, 0);
    // For index 4 the path ends in Cell[0][4]/Label.
    const std::string path = "MainCanvas/GridView/Cells/Cell[" + std::to_string(given / 9) + "][" +
                             std::to_string(given % 9) + "]/Label";
    EXPECT_EQ(app.Label(path).value_or(""), std::to_string((*grid)(given / 9, given % 9)->number()));

    grid->ShowSelection((*grid)(given / 9, given % 9));
    app.Step(10);
    EXPECT_TRUE((*grid)(given / 9, given % 9)->HasFlag(CellView::HIGHLIGHTED_REGION));
    EXPECT_TRUE((*grid)(given / 9, given % 9)->HasFlag(CellView::HIGHLIGHTED_NUMBER));
    // The neighbour to the right is in the same row, so it belongs to the region wherever the
    // given lies. The modulo wraps column 8 round to column 0, which keeps the lookup on the
    // board.
    EXPECT_TRUE((*grid)(given / 9, (given % 9 + 1) % 9)->HasFlag(CellView::HIGHLIGHTED_REGION));
}

TEST_F(GridScreen, TheBoardLooksAsItShould)
{
    ASSERT_NE(grid, nullptr);
    // The sample grid replaces the database puzzle that BuildScene loaded, so the golden picture
    // doesn't depend on which puzzle comes first in the database.
    grid->ApplyGridData(GridTemplates::SampleGrid());
    GridTemplates::DecorateSample(*grid);
    app.Step(20);
    auto frame = app.Capture();
    ASSERT_TRUE(frame);
    Platform::Testing::ExpectMatchesGolden(*frame, kGameGoldenDir / "grid-board.png");
}
