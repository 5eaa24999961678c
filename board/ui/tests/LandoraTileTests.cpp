// The strip and its tiles: building from a configuration with the regional
// names, advancing, the tile faces and colours, and the notification chain.

#include "BoardUiTestSupport.h"

#include "board/RegionalBoardManager.h"
#include "board/ui/LandoraBoard.h"
#include "board/ui/LandoraBoardScreen.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Sudoku;
using namespace Sudoku::Testing;
using namespace Platform;

namespace
{

class LandoraTiles : public ::testing::Test, public BoardUi
{
  protected:
    // Inactive children are searched too, so the board is found even while the screen is hidden.
    // The tile count is asserted in the first test because OfflineConfig falls back to an empty
    // configuration when its resource is missing.
    LandoraTiles()
    {
        config = OfflineConfig();
        screen = engine.Instantiate(LandoraBoardScreen::kTemplate, canvas);
        board = screen->GetComponentInChildren<LandoraBoard>(true);
    }

    // Builds a tile without outcomes. The card name is made from the id, so a test can tell that
    // the face shows the name it was given: id 2 must read "Card 2".
    LandoraTile* MakeTile(const std::string& type, const std::string& id, const std::string& colour = "")
    {
        GameObject* g = engine.Instantiate("LandoraTile", canvas);
        auto* tile = g->GetComponent<LandoraTile>();
        LandoraBoardConfig::TileConfig t;
        t.Id = id;
        t.Type = type;
        t.PropertyCard = "Card " + id;
        t.Color = colour;
        tile->Init(&t);
        return tile;
    }

    // As a member it is built before the constructor's body runs, so it is there when the screen
    // and its tiles are created.
    LogCapture log;
    LandoraBoardConfig config;
    GameObject* screen = nullptr;
    LandoraBoard* board = nullptr;
};

} // namespace

TEST_F(LandoraTiles, FortyTilesEachShowOneFaceAndTheirRegionalName)
{
    ASSERT_EQ(config.Tiles.size(), 40u);
    ASSERT_NE(board, nullptr);
    // The region has to be chosen before the tiles are built, since their names are filled in
    // during InitializeWithConfig.
    board->SetRegionalBoard("RegionalBoard.America");
    board->InitializeWithConfig(&config);
    const auto tiles = board->BoardTiles();
    ASSERT_EQ(tiles.size(), 40u);
    EXPECT_EQ(board->StripTiles().size(), 40u);
    const BoardTileDefinitions defs = RegionalBoardManager::GetTileDefinitions("RegionalBoard.America");
    for (std::size_t i = 0; i < 40; ++i)
    {
        int faces = 0;
        // The search includes hidden faces, so the count of active ones shows that all the others
        // were really switched off and not merely missed.
        for (LandoraTileView* face : tiles[i]->gameObject()->GetComponentsInChildren<LandoraTileView>(true))
            faces += face->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(faces, 1) << "tile " << i;
        ASSERT_NE(tiles[i]->ShownFace(), nullptr);
        EXPECT_EQ(tiles[i]->ShownFace()->GetTileType(), tiles[i]->Type());
        std::string name = defs.BoardTiles()[i].Name();
        // The regional table writes a line break as a backslash and the letter n. Each pair
        // becomes one real line break before the comparison; the loop ends because the replacement
        // contains no backslash.
        for (std::size_t at; (at = name.find("\\n")) != std::string::npos;)
            name.replace(at, 2, "\n");
        EXPECT_EQ(tiles[i]->PropertyCard(), name) << "tile " << i;
        // The shared configuration carries the name too.
        EXPECT_EQ(config.Tiles[i].PropertyCard, name);
    }
    EXPECT_EQ(tiles[6]->PropertyCard(), "Harbor\nStreet");
    // The strip grows towards negative x, 10 apart.
    for (std::size_t i = 1; i < 40; ++i)
    {
        // Positions are tile centres, so the distance is half of each width plus the spacing. A
        // tile of 620 next to one of 440 would be 310 + 220 + 10 = 540 apart.
        const float gap = AnchoredOf(tiles[i - 1]->gameObject()).x - AnchoredOf(tiles[i]->gameObject()).x;
        EXPECT_NEAR(gap, tiles[i - 1]->GetWidth() / 2 + tiles[i]->GetWidth() / 2 + LandoraBoard::kTileSpacing,
                    1e-3);
    }
    // The building pictures are found, at their own size.
    for (LandoraTile* tile : tiles)
    {
        ASSERT_NE(tile->BuildingBackground(), nullptr);
        EXPECT_NE(tile->BuildingBackground()->sprite(), nullptr) << tile->Id();
    }
    EXPECT_FALSE(log.Contains("Could not parse tile color"));
}

// Ids count from 1 and indices from 0. After 7 steps the strip reads 8 to 40 and then 1 to 7.
// Three more steps move 8, 9 and 10 to the end, so 11 leads and those three stand at 37 to 39. The
// returned distance is the widths of the passed tiles plus 10 for each.
TEST_F(LandoraTiles, AdvancingPutsThePassedTilesBehindTheLastInOrder)
{
    board->InitializeWithConfig(&config);
    board->AdvancePositions(7);
    auto strip = board->StripTiles();
    ASSERT_EQ(strip[0]->Id(), "8"); // tile 7
    const float widths = strip[0]->GetWidth() + strip[1]->GetWidth() + strip[2]->GetWidth();
    const float answer = board->AdvancePositions(3);
    EXPECT_NEAR(answer, widths + 30, 1e-3);
    strip = board->StripTiles();
    ASSERT_EQ(strip.size(), 40u);
    EXPECT_EQ(strip[0]->Id(), "11");
    EXPECT_EQ(strip[37]->Id(), "8");
    EXPECT_EQ(strip[38]->Id(), "9");
    EXPECT_EQ(strip[39]->Id(), "10");
    // Advancing by nothing moves no tile and returns a distance of 0.
    EXPECT_EQ(board->AdvancePositions(0), 0);
    // Configuration order is kept for the rules.
    EXPECT_EQ(board->BoardTiles()[7]->Id(), "8");
    // Behind the previous last, 10 apart.
    const float gap = AnchoredOf(strip[36]->gameObject()).x - AnchoredOf(strip[37]->gameObject()).x;
    EXPECT_NEAR(gap, strip[36]->GetWidth() / 2 + strip[37]->GetWidth() / 2 + 10, 1e-3);
}

TEST_F(LandoraTiles, ClearingEmptiesTheStripAndAShortRegionalTableKeepsTheConfigurationsNames)
{
    board->InitializeWithConfig(&config);
    // One frame runs after Clear before the lists are read. The parent must also be back at x = 0,
    // or the next strip would start displaced.
    board->Clear();
    Step(1.0 / 60);
    EXPECT_TRUE(board->BoardTiles().empty());
    EXPECT_TRUE(board->StripTiles().empty());
    EXPECT_EQ(AnchoredOf(board->TilesParent()).x, 0);

    // No regional table at all: every tile keeps its configuration name.
    LandoraBoardConfig fresh = OfflineConfig();
    // The fresh configuration is loaded before the root changes, because the empty folder has
    // none; a fresh one is needed since building the board writes regional names into the
    // configuration it is given. The root is restored before the assertions, so a failed one
    // cannot leave later tests without resources.
    Platform::Testing::TempFolder empty;
    Resources::SetRoot(empty.Path());
    board->InitializeWithConfig(&fresh);
    Resources::SetRoot({});
    ASSERT_EQ(board->BoardTiles().size(), 40u);
    EXPECT_EQ(board->BoardTiles()[1]->PropertyCard(), "Brown Street 1");
}

TEST_F(LandoraTiles, PropertyColoursAndUtilityPictures)
{
    struct Case
    {
        const char* colour;
        Color bar;
        bool warned;
    };
    for (const Case& c : {Case{"", Color::white(), false}, Case{"#FF0000", Color(1, 0, 0), false},
                          Case{"nonsense", Color::white(), true}})
    {
        // Each case must be judged on its own messages. An empty colour quietly gives a white bar;
        // an unreadable one also gives white, but with a warning.
        log.Clear();
        LandoraTile* tile = MakeTile("Property", "2", c.colour);
        auto* face = dynamic_cast<PropertyTileView*>(tile->ShownFace());
        ASSERT_NE(face, nullptr) << c.colour;
        EXPECT_EQ(face->ColourBar()->color(), c.bar) << c.colour;
        EXPECT_EQ(log.Contains("[LandoraTile] Could not parse tile color: nonsense"), c.warned) << c.colour;
        EXPECT_EQ(face->gameObject()->FindChild("Name")->GetComponent<Text>()->text(), "Card 2");
    }
    // Both tiles have the type Utility, so the id alone decides the picture: 13 shows the
    // electrical one and 29 the water one.
    LandoraTile* electrical = MakeTile("Utility", "13");
    LandoraTile* water = MakeTile("Utility", "29");
    auto active = [](LandoraTile* t, const char* child)
    { return t->ShownFace()->gameObject()->FindChild(child)->activeSelf(); };
    EXPECT_TRUE(active(electrical, "Electrical"));
    EXPECT_FALSE(active(electrical, "Water"));
    EXPECT_FALSE(active(water, "Electrical"));
    EXPECT_TRUE(active(water, "Water"));
    // Wide tiles.
    EXPECT_FLOAT_EQ(MakeTile("Go", "1")->GetWidth(), 620);
    EXPECT_FLOAT_EQ(MakeTile("Chance", "8")->GetWidth(), 440);
}

TEST_F(LandoraTiles, NotificationsWithoutATakerCompleteAfterOneSecond)
{
    // Houses of amount 0: neither houses notification presents them.
    LandoraBoardConfig::TileConfig t = config.Tiles[1];
    // With an amount of 0 there is neither a gain nor a loss to present, so no view takes the
    // outcome. The tile then completes by its own one-second wait; without it the turn would hang.
    t.Outcomes[0].Amount = 0;
    for (const char* templ : {"LandoraTile", LandoraBoardScreen::kNotificationTemplate})
    {
        auto* tile = engine.Instantiate(templ, canvas)->GetComponent<LandoraTile>();
        tile->Init(&t);
        int done = 0;
        tile->ShowNotifications([&] { ++done; });
        Step(0.95);
        EXPECT_EQ(done, 0) << templ;
        Step(0.1);
        EXPECT_EQ(done, 1) << templ;
        Step(2);
        EXPECT_EQ(done, 1) << templ;
    }
}

TEST_F(LandoraTiles, TwoOutcomesAreChainedToOneFinalCompletion)
{
    LandoraBoardConfig::TileConfig t = config.Tiles[1];
    OutcomeConfig second;
    second.Id = "more_houses";
    second.Type = "Houses";
    second.Amount = 3;
    OutcomeConfig roll;
    roll.Id = "roll";
    roll.Type = "DiceRoll";
    roll.Amount = 1;
    t.Outcomes = {t.Outcomes[0], roll};
    auto* tile =
        engine.Instantiate(LandoraBoardScreen::kNotificationTemplate, canvas)->GetComponent<LandoraTile>();
    // The template's own views are set to None so that they match no outcome and only the
    // recording views below are asked.
    for (LandoraOutcomeView* shipped :
         tile->NotificationParent()->GetComponentsInChildren<LandoraOutcomeView>(true))
        shipped->SetOutcomeType(EOutcomeType::None);
    // Two views take houses, one takes rolls.
    auto add = [&](EOutcomeType type)
    {
        auto* view =
            GameObject::Create("View", tile->NotificationParent())->AddComponent<RecordingOutcomeView>();
        view->SetOutcomeType(type);
        return view;
    };
    RecordingOutcomeView* houses = add(EOutcomeType::Houses);
    RecordingOutcomeView* housesToo = add(EOutcomeType::Houses);
    RecordingOutcomeView* rolls = add(EOutcomeType::DiceRoll);
    tile->Init(&t);
    int done = 0;
    tile->ShowNotifications([&] { ++done; });
    // Both houses views are offered the first outcome, but only one receives a working completion.
    // If both did, the chain would advance twice. The roll waits until the first outcome is
    // finished.
    ASSERT_EQ(houses->shown, (std::vector<std::string>{"houses_2"}));
    ASSERT_EQ(housesToo->shown, (std::vector<std::string>{"houses_2"}));
    EXPECT_TRUE(rolls->shown.empty());
    ASSERT_TRUE(houses->completions[0]);
    EXPECT_FALSE(housesToo->completions[0]); // only the first taker goes on
    // Running the completion hides the view that owned it and offers the next outcome. The tile's
    // own callback comes only after the last outcome has completed.
    houses->completions[0]();
    EXPECT_FALSE(houses->gameObject()->activeSelf());
    ASSERT_EQ(rolls->shown, (std::vector<std::string>{"roll"}));
    EXPECT_EQ(done, 0);
    rolls->completions[0]();
    EXPECT_EQ(done, 1);
    // Waits past the one-second fallback to show that it does not add a second completion when a
    // view has taken the outcome.
    Step(2);
    EXPECT_EQ(done, 1);
}
