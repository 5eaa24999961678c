/*
 * Exercises how a regional board is chosen, remembered and turned into forty squares. A region and
 * language are matched against a codes table, the name found is kept in the preferences, and the
 * board's JSON table then supplies the squares and the championship and daily names. Some tests
 * write small tables into a temporary assets root to control each row, while others read the
 * packaged assets. The stored preference is the state that matters most: once it holds a name,
 * later look-ups return it whatever the device says, so a test that wants a fresh choice must
 * delete it first.
 */
#include "board/LandoraBoardConfig.h"
#include "board/RegionalBoardManager.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Json.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "testing/FoundationFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Sudoku;
using Platform::Testing::FoundationTest;

namespace
{
// The preference that holds the chosen board name. GetBoard returns a stored name before it looks
// at region or language, so loops over several regions delete this key at the top of each pass.
const char* kKey = "ChosenRegionalBoard000";

// Gives each test a device region and an optional assets folder. Without a call to Assets the
// packaged tables are read, which is what the tests naming real streets rely on.
class RegionalBoards : public FoundationTest
{
  protected:
    // The assets root, the settings and the device are process-wide, so they are put back here;
    // otherwise the next test would read this one's tables or region. The base fixture goes last.
    void TearDown() override
    {
        Platform::Resources::SetRoot({});
        Platform::Settings::ResetForTests();
        Platform::Device::ResetForTests();
        FoundationTest::TearDown();
    }
    // Sets the region and language the device reports. The device is reset after both settings are
    // written, so that the next query sees the new pair.
    void Device(const char* region, const char* language)
    {
        Platform::Settings::Set("device.region", region);
        Platform::Settings::Set("device.language", language);
        Platform::Device::ResetForTests();
    }
    // An assets folder of the test's own with this codes table and, for
    // each board named, a table of `squares` squares.
    void Assets(const std::string& codes, const std::map<std::string, int>& boards)
    {
        // The folder layout mirrors the packaged one: the codes table sits under the theme folder
        // and each board has its own file under defs.
        const auto root = m_Temp.Path() / "assets";
        Platform::Files::MakeFolders(root / "RegionalBoards" / "Theme000");
        Platform::Files::MakeFolders(root / "RegionalBoards" / "defs");
        Platform::Files::WriteText(root / "RegionalBoards" / "Theme000" / "RegionalBoardCodes.csv", codes);
        for (const auto& [name, squares] : boards)
        {
            // Ids count from 1 and card ids from 0, so square 0 has id 1 and card 0. Only square 0
            // is "Go". The name joins board and index with a backslash and the letter n, two
            // characters and not a line break.
            Platform::Json table = {{"m_Purchased", false}, {"m_BoardTiles", Platform::Json::array()}};
            for (int i = 0; i < squares; ++i)
                table["m_BoardTiles"].push_back({{"m_Name", name + "\\n" + std::to_string(i)},
                                                 {"m_NameFormattedForUi", name + " " + std::to_string(i)},
                                                 {"m_Id", i + 1},
                                                 {"m_Type", i == 0 ? "Go" : "Property"},
                                                 {"m_PropertyCardId", i}});
            Platform::Files::WriteText(root / "RegionalBoards" / "defs" / (name + ".json"), table.dump());
        }
        // The root is switched once the files are on disk, so nothing is looked up in a
        // half-written folder.
        Platform::Resources::SetRoot(root);
    }
};
} // namespace

TEST_F(RegionalBoards, WithoutConsentTheDefaultIsStoredAndKeptAfterConsent)
{
    Device("FR", "fr");
    RegionalBoardManager manager;
    // Without consent the device's region is not used: France is set, yet the default board is
    // chosen and stored.
    manager.Init(false);
    EXPECT_EQ(manager.lastBoard(), "RegionalBoard.America");
    EXPECT_EQ(Platform::Prefs::GetString(kKey), "RegionalBoard.America");
    EXPECT_TRUE(
        m_Log.Contains("[RegionalBoardManager] Saving regional board name as: RegionalBoard.America"));
    // Consent given later does not reopen the choice, because the second Init finds the stored
    // name.
    manager.Init(true);
    EXPECT_EQ(manager.lastBoard(), "RegionalBoard.America");
    EXPECT_EQ(manager.LastBoard(), "RegionalBoard.America");
}

TEST_F(RegionalBoards, WithConsentTheDevicesRegionChoosesOnce)
{
    Device("DE", "de");
    RegionalBoardManager manager;
    manager.Init(true);
    EXPECT_EQ(manager.lastBoard(), "RegionalBoard.Germany");
    // The device reported "de" and the log shows "DE": the language is put in upper case before it
    // is compared with the table.
    EXPECT_TRUE(m_Log.Contains("Getting regional board name for region DE and language DE and theme 000"));
    Device("IT", "it");
    manager.Init(true);
    EXPECT_EQ(manager.lastBoard(), "RegionalBoard.Germany");
    // Even a direct call with another region returns the stored board. Only deleting the
    // preference would let Italy be looked up.
    EXPECT_EQ(RegionalBoardManager::GetBoard("IT", "IT"), "RegionalBoard.Germany");
    EXPECT_TRUE(m_Log.Contains("Regional board name already set to: RegionalBoard.Germany"));
}

TEST_F(RegionalBoards, TheLastMatchingRowWinsAndAnEmptyLanguageMatchesAny)
{
    const std::string codes = "Region,Language,Board,City,Localization\n"
                              "GB,,A,City,en\n"
                              "GB,EN,B,City,en\n";
    // Both boards get a full 40 squares, since a shorter table would be replaced by the default
    // board and hide which row had matched.
    Assets(codes, {{"A", 40}, {"B", 40}});
    struct Case
    {
        const char* region;
        const char* language;
        const char* board;
    };
    // GB with EN fits both rows and the later one gives B. GB with FR fits only the row with the
    // empty language and gives A. US fits none and gets the default.
    for (const Case& c :
         {Case{"GB", "EN", "B"}, Case{"GB", "FR", "A"}, Case{"US", "EN", "RegionalBoard.America"}})
    {
        Platform::Prefs::DeleteKey(kKey);
        EXPECT_EQ(RegionalBoardManager::GetBoard(c.region, c.language), c.board) << c.region << c.language;
    }
    EXPECT_TRUE(m_Log.Contains("No regional board for code US was found. Using default board instead."));

    // The same choice through Init: the lower-case "en" must reach the "EN" row, so the answer is
    // B and not A.
    Device("GB", "en");
    Platform::Prefs::DeleteKey(kKey);
    RegionalBoardManager manager;
    manager.Init(true);
    EXPECT_EQ(manager.lastBoard(), "B");
}

TEST_F(RegionalBoards, CodesTableLinesEndingsAndBadLines)
{
    const auto lf = RegionalBoardManager::ParseBoardEntries("R,L,B,C,Loc\nGB,,A,X,en\nGB,EN,B,Y,en\n");
    const auto crlf =
        RegionalBoardManager::ParseBoardEntries("R,L,B,C,Loc\r\nGB,,A,X,en\r\nGB,EN,B,Y,en\r\n");
    // The sizes are asserted first because the loop below indexes both lists.
    ASSERT_EQ(lf.size(), 2u);
    ASSERT_EQ(crlf.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(lf[i].Region, crlf[i].Region);
        EXPECT_EQ(lf[i].Language, crlf[i].Language);
        EXPECT_EQ(lf[i].Board, crlf[i].Board);
        EXPECT_EQ(lf[i].Localization, crlf[i].Localization);
    }
    // Localization is the last column, so a carriage return left over from a CRLF ending would
    // show up here.
    EXPECT_EQ(crlf[1].Localization, "en");
    // The empty last line is line 3.
    EXPECT_TRUE(m_Log.Contains("[RegionalBoardManager] Invalid values length at line 3"));

    m_Log.Clear();
    const auto rows = RegionalBoardManager::ParseBoardEntries("header\nGB,,A\nGB,,A,X,en,extra\nFR,,F,X,fr");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Board, "F");
    EXPECT_TRUE(m_Log.Contains("Invalid values length at line 1"));
    EXPECT_TRUE(m_Log.Contains("Invalid values length at line 2"));
    EXPECT_FALSE(m_Log.Contains("Invalid values length at line 3"));
}

TEST_F(RegionalBoards, ShortOrMissingTablesFallBackToTheDefaultBoard)
{
    const std::string codes = "R,L,B,C,Loc\nGB,,Short,X,en\nFR,,Missing,X,fr\n";
    Assets(codes, {{"RegionalBoard.America", 40}, {"Short", 39}});
    // LoadTileDefinitions reports a 39-square table as a failure, whereas GetTileDefinitions
    // answers the same name with the default board's squares.
    EXPECT_FALSE(RegionalBoardManager::LoadTileDefinitions("Short"));
    EXPECT_TRUE(m_Log.Contains("a table must hold at least 40 squares"));
    const BoardTileDefinitions defs = RegionalBoardManager::GetTileDefinitions("Short");
    ASSERT_EQ(defs.BoardTiles().size(), 40u);
    EXPECT_EQ(defs.BoardTiles()[1].Name(), "RegionalBoard.America\\n1");

    // GB leads to a table that is too short and FR to one that does not exist. Both rows match, so
    // the fallback comes from the table check and not from the region look-up.
    for (const char* region : {"GB", "FR"})
    {
        Platform::Prefs::DeleteKey(kKey);
        Device(region, "en");
        RegionalBoardManager manager;
        manager.Init(true);
        EXPECT_EQ(manager.lastBoard(), "RegionalBoard.America") << region;
        EXPECT_EQ(manager.GetChampNames(manager.LastBoard()).size(), 8u);
    }
}

TEST_F(RegionalBoards, ChampionshipAndDailyNamesComeFromTheirSquares)
{
    RegionalBoardManager manager;
    manager.Init(false);
    const BoardTileDefinitions defs = RegionalBoardManager::GetTileDefinitions("RegionalBoard.America");
    const auto champs = manager.GetChampNames("RegionalBoard.America");
    const auto dailies = manager.GetChallengeNames("RegionalBoard.America");
    ASSERT_EQ(champs.size(), 8u);
    ASSERT_EQ(dailies.size(), 4u);
    // Zero-based positions in the list, not tile ids: position 3 is the square with id 4.
    const int champSquares[] = {3, 9, 14, 19, 24, 29, 34, 39};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(champs[i], defs.BoardTiles()[champSquares[i]].NameFormattedForUi());
    EXPECT_EQ(champs[0], "Cedar Lane");
    EXPECT_EQ(champs[7], "Sapphire Promenade");
    EXPECT_EQ(dailies, (std::vector<std::string>{"Keston Railroad", "Marwick Railroad", "Fendle Railroad",
                                                 "Quarne Line"}));
    // The look-ups of the table.
    EXPECT_EQ(defs.GetBoardTileIdByPropertyCardId(1), 2);
    // An unknown card gives -1 on its own but is left out of a list: cards 1, 99 and 2 give tiles
    // 2 and 4, so the result can be shorter than the input.
    EXPECT_EQ(defs.GetBoardTileIdByPropertyCardId(99), -1);
    EXPECT_EQ(defs.GetBoardTileIdsFromPropertyCardIds({1, 99, 2}), (std::vector<std::int32_t>{2, 4}));
    ASSERT_NE(defs.GetBoardTileDefinitionById(11), nullptr);
    // Id 11 is the square at position 10, as ids start at 1.
    EXPECT_EQ(defs.GetBoardTileDefinitionById(11)->Type(), BoardTileType::VisitingJail);
    EXPECT_EQ(defs.GetTitleDeedIdsByType(BoardTileType::Chance), (std::vector<std::int32_t>{8, 23, 37}));
    // Markup tags are removed and the text between and after them stays, space included.
    EXPECT_EQ(BoardTileDefinition::SanitizeString("<size=0.8>Big</size> Road"), "Big Road");
}

// Every board the codes table names is packaged, holds 40 squares whose
// kinds follow the offline ring, and names its championships and dailies.
TEST_F(RegionalBoards, EveryPackagedBoardFollowsTheRing)
{
    const auto json = Platform::Resources::LoadJson("LandoraBoardConfig/OfflineLandoraBoardConfig");
    ASSERT_TRUE(json);
    const LandoraBoardConfig ring = LandoraBoardConfig::FromJson(*json);
    ASSERT_EQ(ring.Tiles.size(), 40u);
    // Turns the ring's type names into tile kinds. Stations and utilities count as Property. An
    // unlisted name makes at() throw, which fails the test instead of passing a wrong kind.
    auto kind = [](const std::string& type)
    {
        static const std::map<std::string, BoardTileType> kinds = {
            {"Go", BoardTileType::Go},
            {"FreeParking", BoardTileType::FreeParking},
            {"VisitingJail", BoardTileType::VisitingJail},
            {"Property", BoardTileType::Property},
            {"Station", BoardTileType::Property},
            {"Utility", BoardTileType::Property},
            {"Tax", BoardTileType::Tax},
            {"CommunityChest", BoardTileType::CommunityChest},
            {"Chance", BoardTileType::Chance},
            {"GoToJail", BoardTileType::GoToJail},
            {"SuperTax", BoardTileType::SuperTax}};
        return kinds.at(type);
    };
    // The default board is added by hand because it is used even when no row names it; the set
    // drops boards that several rows share.
    std::set<std::string> boards = {"RegionalBoard.America"};
    for (const auto& row : RegionalBoardManager::GetBoardEntries())
        boards.insert(row.Board);
    EXPECT_GE(boards.size(), 6u);
    for (const std::string& board : boards)
    {
        const auto defs = RegionalBoardManager::LoadTileDefinitions(board);
        // Asserted before the pointer is used, so a board without a valid table stops the test
        // with its name.
        ASSERT_TRUE(defs) << board;
        ASSERT_EQ(defs->BoardTiles().size(), 40u) << board;
        for (std::size_t i = 0; i < 40; ++i)
        {
            const BoardTileDefinition& d = defs->BoardTiles()[i];
            EXPECT_EQ(d.Type(), kind(ring.Tiles[i].Type)) << board << " square " << i;
            EXPECT_FALSE(d.Name().empty()) << board << " square " << i;
            // A name that fits a championship card.
            EXPECT_LE(d.NameFormattedForUi().size(), 26u) << board << " " << d.NameFormattedForUi();
        }
        // No Init is needed here, since the board is passed by name and the stored choice plays no
        // part.
        RegionalBoardManager manager;
        for (const auto& name : manager.GetChampNames(board))
            EXPECT_FALSE(name.empty()) << board;
    }
}
