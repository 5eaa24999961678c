/*
 * Tests the packaged offline board, the validator's messages and the manager's choice between the
 * offline board and remote ones. Nearly all cases start from the packaged asset and change a
 * version or damage one field, so the asset's layout is part of what they rely on. The manager
 * tests feed replies to HandleRemoteConfig, then look at the adopted version, the pending check
 * and the update events that the fixture records.
 */
#include "board/LandoraBoardConfig.h"
#include "board/LandoraBoardManager.h"
#include "board/tests/BoardTestSupport.h"
#include "foundation/SudokuUtils.h"
#include "platform/services/Json.h"
#include "platform/services/Resources.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

using namespace Sudoku;
using namespace Sudoku::Testing;
using Platform::Json;

namespace
{

// One test below writes a broken asset at this same path with ".json" added, so the two must
// change together.
const char* const kAsset = "LandoraBoardConfig/OfflineLandoraBoardConfig";

// ASSERT cannot be used in a function that returns a value, so a missing asset is recorded as a
// failure and an empty object lets the caller go on.
Json OfflineJson()
{
    auto json = Platform::Resources::LoadJson(kAsset);
    EXPECT_TRUE(json.has_value());
    return json.value_or(Json::object());
}

std::string Hex(const Platform::Color& c)
{
    // Room for "#", six digits and the terminator, which holds as long as each channel lies
    // between 0 and 1. Rounding matters because a channel may come out as 50.9999 where 51 is
    // meant.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return text;
}

TEST(BoardConfig, TheOfflineAssetIsAPlayableBoard)
{
    const LandoraBoardConfig config = LandoraBoardConfig::FromJson(OfflineJson());
    EXPECT_EQ(config.Validate(), std::nullopt);
    ASSERT_EQ(config.Tiles.size(), 40u);
    // Writing the board out and reading it back must give an equal one, which catches a compared
    // field that only one direction handles.
    EXPECT_EQ(LandoraBoardConfig::FromJson(config.ToJson()), config);

    // Zero-based indexes of the squares that end each colour group, the same ones as
    // RegionalBoardManager::kChampSquares; the stations match kChallengeSquares.
    const std::set<int> closing = {3, 9, 14, 19, 24, 29, 34, 39};
    const std::set<int> stations = {5, 15, 25, 35};
    // group counts the groups closed so far and so is also the index of the current one: tile 1 is
    // compared with colour 0, tile 3 closes that group as championship "1", and tile 6 is compared
    // with colour 1.
    int utilities = 0, jails = 0, group = 0, station = 0;
    for (int i = 0; i < 40; ++i)
    {
        const auto& tile = config.Tiles[static_cast<std::size_t>(i)];
        SCOPED_TRACE("tile " + std::to_string(i));
        // Ids count from 1 while indexes count from 0, so tile 12 carries the id "13".
        EXPECT_EQ(tile.Id, std::to_string(i + 1));
        // Dereferenced without a test because a board that passes Validate has a known type on
        // every tile.
        const ETileType type = *tile.TileType();
        for (const auto& o : tile.Outcomes)
        {
            if (o.OutcomeType() == EOutcomeType::Houses)
            {
                EXPECT_NE(o.Amount, 0);
            }
        }
        if (closing.count(i))
        {
            EXPECT_EQ(type, ETileType::Property);
            ASSERT_EQ(tile.Outcomes.size(), 1u);
            EXPECT_EQ(tile.Outcomes[0].OutcomeType(), EOutcomeType::ChampionshipMultiplier);
            EXPECT_EQ(tile.Outcomes[0].ChampionshipId, std::to_string(group + 1));
            EXPECT_EQ(tile.Color, Hex(SudokuUtils::GetChallengeColor(group)));
            ++group;
        }
        else if (stations.count(i))
        {
            EXPECT_EQ(type, ETileType::Station);
            ASSERT_EQ(tile.Outcomes.size(), 1u);
            EXPECT_EQ(tile.Outcomes[0].OutcomeType(), EOutcomeType::DailyMultiplier);
            // The increment comes first, so tiles 5, 15, 25 and 35 must carry the challenges "1"
            // to "4" in that order.
            EXPECT_EQ(tile.Outcomes[0].ChallengeId, std::to_string(++station));
        }
        else if (type == ETileType::Property)
        {
            ASSERT_EQ(tile.Outcomes.size(), 1u);
            EXPECT_EQ(tile.Outcomes[0].OutcomeType(), EOutcomeType::Houses);
            EXPECT_GE(tile.Outcomes[0].Amount, 2);
            EXPECT_LE(tile.Outcomes[0].Amount, 6);
            // An ordinary property has the colour of the championship square that closes its group
            // further on.
            EXPECT_EQ(tile.Color, Hex(SudokuUtils::GetChallengeColor(group)));
        }
        else if (type == ETileType::Tax || type == ETileType::SuperTax)
        {
            ASSERT_EQ(tile.Outcomes.size(), 1u);
            // Tax amounts are negative: a tax square takes between 2 and 5.
            EXPECT_GE(tile.Outcomes[0].Amount, -5);
            EXPECT_LE(tile.Outcomes[0].Amount, -2);
        }
        else if (type == ETileType::Chance || type == ETileType::CommunityChest)
            EXPECT_TRUE(tile.Outcomes.empty());
        else if (type == ETileType::Utility)
            ++utilities;
        else if (type == ETileType::GoToJail)
        {
            ++jails;
            ASSERT_EQ(tile.Outcomes.size(), 1u);
            EXPECT_EQ(tile.Outcomes[0].OutcomeType(), EOutcomeType::Jail);
        }
    }
    EXPECT_EQ(group, 8);
    EXPECT_EQ(utilities, 2);
    EXPECT_EQ(jails, 1);
    EXPECT_EQ(config.Tiles[12].Id, "13");
    EXPECT_EQ(config.Tiles[12].TileType(), ETileType::Utility);

    double sum = 0;
    std::set<std::string> kinds;
    for (const auto& entry : config.RandomOutcomes)
    {
        sum += entry.Chance;
        // The "-" suffix separates draws that take something from draws that give it. Being a set,
        // it checks which kinds occur, not how many entries each has.
        kinds.insert(entry.Outcome.Type + (entry.Outcome.Amount < 0 ? "-" : ""));
    }
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_EQ(kinds, (std::set<std::string>{"Houses", "Houses-", "DiceRoll", "DailyMultiplier",
                                            "ChampionshipMultiplier", "Avatar", "Token", "Jail"}));
}

// FromJson has to accept each damaged board without failing, because the fault is expected from
// Validate.
TEST(BoardConfig, TheValidatorNamesTheFirstFault)
{
    const Json good = OfflineJson();
    struct Case
    {
        const char* what;
        std::function<void(Json&)> damage;
        const char* reason;
    };
    // The indexes follow the asset: tile 5 must have a daily outcome, tile 3 a championship one,
    // and random outcome 3 must give dice rolls. A chance of 0.3 is acceptable by itself and is
    // refused only for the total, while -0.1 and 1e300 are refused as single values.
    const Case cases[] = {
        {"39 tiles", [](Json& j) { j["Tiles"].erase(39); }, "the board has 39 tiles"},
        {"misspelt type", [](Json& j) { j["Tiles"][4]["Type"] = "tax"; }, "tile 4 has the unknown type"},
        {"no jail", [](Json& j) { j["Tiles"][10]["Type"] = "FreeParking"; }, "tile 10 is not VisitingJail"},
        {"no go", [](Json& j) { j["Tiles"][0]["Type"] = "Property"; }, "tile 0 is not Go"},
        {"None outcome", [](Json& j) { j["Tiles"][1]["Outcomes"][0]["Type"] = "None"; }, "gives nothing"},
        {"Chance outcome", [](Json& j) { j["Tiles"][1]["Outcomes"][0]["Type"] = "Chance"; }, "gives nothing"},
        {"bad backup type", [](Json& j) { j["Tiles"][1]["Outcomes"][0]["BackupType"] = "Gold"; },
         "unknown backup type"},
        {"daily slot 9", [](Json& j) { j["Tiles"][5]["Outcomes"][0]["ChallengeId"] = "9"; },
         "daily slot \"9\""},
        {"championship slot empty", [](Json& j) { j["Tiles"][3]["Outcomes"][0]["ChampionshipId"] = ""; },
         "championship slot \"\""},
        {"picture id", [](Json& j) { j["Tiles"][7]["Id"] = "../x"; }, "tile 7 has the id"},
        {"negative chance", [](Json& j) { j["RandomOutcomes"][0]["Chance"] = -0.1; }, "random outcome 0 has"},
        {"infinite chance", [](Json& j) { j["RandomOutcomes"][0]["Chance"] = 1e300; },
         "random outcome 0 has"},
        {"chances above 1", [](Json& j) { j["RandomOutcomes"][0]["Chance"] = 0.3; }, "add up to"},
        {"drawn None", [](Json& j) { j["RandomOutcomes"][1]["Outcome"]["Type"] = "None"; },
         "random outcome 1"},
        {"rolls taken", [](Json& j) { j["RandomOutcomes"][3]["Outcome"]["Amount"] = -1; },
         "takes dice rolls away"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so that earlier damage cannot hide the fault under test.
        Json damaged = good;
        c.damage(damaged);
        const auto reason = LandoraBoardConfig::FromJson(damaged).Validate();
        ASSERT_TRUE(reason.has_value()) << c.what;
        // Only part of the message is compared, so the wording around it may change freely.
        EXPECT_NE(reason->find(c.reason), std::string::npos) << c.what << ": " << *reason;
    }
    // Missing fields keep their defaults; other fields are ignored.
    const LandoraBoardConfig sparse = LandoraBoardConfig::FromJson(
        Json{{"ServerTime", 5}, {"Tiles", {{{"Id", "1"}, {"Outcomes", "none"}}}}, {"Version", "7"}});
    // The version was given as the text "7", and a value of the wrong kind counts as missing. The
    // same goes for the outcomes given as "none".
    EXPECT_EQ(sparse.Version, 0);
    ASSERT_EQ(sparse.Tiles.size(), 1u);
    EXPECT_TRUE(sparse.Tiles[0].Outcomes.empty());
    EXPECT_FALSE(sparse.Tiles[0].TileType().has_value());
}

class BoardManager : public BoardStoreTest
{
  protected:
    void SetUp() override
    {
        // The base class goes first because the registration below needs its event bus.
        BoardStoreTest::SetUp();
        m_Bus->RegisterListener(
            EventNames::LandoraBoardConfigUpdated,
            Zel::Core::EventListener::Plain(this, "updated",
                                            [this](const std::any& arg)
                                            {
                                                // The pointer form of any_cast gives null for
                                                // another type instead of throwing, and the match is
                                                // exact: an event carrying a LandoraBoardManager*
                                                // would be recorded as nullptr and fail the
                                                // comparison with the manager's address.
                                                auto* m = std::any_cast<ILandoraBoardManager*>(&arg);
                                                m_Updates.push_back(m ? *m : nullptr);
                                            }));
    }

    // A valid board apart from its version. ServerTime is an extra member that must not disturb
    // the reading.
    static Json WithVersion(int version)
    {
        Json json = OfflineJson();
        json["Version"] = version;
        json["ServerTime"] = "2026-01-01T00:00:00Z";
        return json;
    }

    LandoraBoardManager m_Manager;
    std::vector<ILandoraBoardManager*> m_Updates;
};

TEST_F(BoardManager, OnlyAHigherValidVersionReplacesTheOfflineBoard)
{
    m_Manager.Init();
    ASSERT_TRUE(m_Manager.Initialised());
    ASSERT_NE(m_Manager.BoardConfig(), nullptr);
    EXPECT_EQ(m_Manager.BoardConfig()->Version, 3);
    EXPECT_TRUE(m_Manager.NeedsBoardUpdateCheck());

    // A failed request changes nothing; the check stays due.
    m_Manager.HandleRemoteConfig(1, std::nullopt);
    EXPECT_TRUE(m_Manager.NeedsBoardUpdateCheck());
    EXPECT_TRUE(m_Log.Contains("[LandoraBoardManager@HandleRemoteConfig] Error code for remote config"));

    // The same version as the offline board: the check is done and its time stored, but nothing is
    // adopted and no event is sent.
    m_Manager.HandleRemoteConfig(0, WithVersion(3));
    EXPECT_FALSE(m_Manager.NeedsBoardUpdateCheck());
    EXPECT_EQ(m_Manager.lastBoardUpdateTime(), Platform::DateTime{kStoreBaseTicks}.EpochMillis());
    EXPECT_TRUE(m_Updates.empty());

    // Version 9 is higher than 3, so only the missing tile, and below it the misspelt type, can be
    // the cause of the refusal.
    Json broken = WithVersion(9);
    broken["Tiles"].erase(39);
    m_Manager.HandleRemoteConfig(0, broken);
    Json misspelt = WithVersion(9);
    misspelt["Tiles"][0]["Type"] = "go";
    m_Manager.HandleRemoteConfig(0, misspelt);
    EXPECT_EQ(m_Manager.BoardConfig()->Version, 3);
    EXPECT_TRUE(m_Updates.empty());

    m_Manager.HandleRemoteConfig(0, WithVersion(4));
    EXPECT_EQ(m_Manager.BoardConfig()->Version, 4);
    // The raw JSON has to move to the new version together with the parsed board.
    EXPECT_EQ(Platform::JsonGetInt(*m_Manager.Configuration(), "Version"), 4);
    // Exactly one event for all the calls above, so the failed, equal and broken replies sent
    // none.
    EXPECT_EQ(m_Updates, std::vector<ILandoraBoardManager*>{&m_Manager});
}

TEST_F(BoardManager, WithoutAnOfflineBoardTheRemoteOneIsAdoptedWithAWarning)
{
    // Init has not run, so there is no version to compare with and even version 1, lower than the
    // packaged 3, is taken.
    m_Manager.HandleRemoteConfig(0, WithVersion(1));
    EXPECT_TRUE(m_Log.Contains("No local config loaded, make sure this is be design!"));
    ASSERT_NE(m_Manager.BoardConfig(), nullptr);
    EXPECT_EQ(m_Manager.BoardConfig()->Version, 1);
    EXPECT_EQ(m_Updates.size(), 1u);

    // A broken asset leaves no configuration.
    const auto root = m_Folder.Data() / "assets";
    std::filesystem::create_directories(root / "LandoraBoardConfig");
    // Readable JSON without tiles, so it is the validation that fails and not the parsing.
    Platform::Files::WriteText(root / "LandoraBoardConfig" / "OfflineLandoraBoardConfig.json",
                               R"({"Version": 3})");
    Platform::Resources::SetRoot(root);
    LandoraBoardManager none;
    none.Init();
    // Restored before the expectations so that later tests read the packaged asset again.
    Platform::Resources::SetRoot({});
    // Initialised says that loading was tried, not that a board was found.
    EXPECT_TRUE(none.Initialised());
    EXPECT_EQ(none.BoardConfig(), nullptr);
    EXPECT_FALSE(none.Configuration().has_value());
    EXPECT_TRUE(m_Log.Contains("the board has 0 tiles"));
}

// The emulated backend's reply, as the home screen hands it over.
TEST_F(BoardManager, TheBackendsBoardReplyIsAdoptedWhenNewer)
{
    // The null JSON marks the round with the broken reply, which must leave the offline version 3
    // in place.
    for (const auto& [served, adopted] : {std::pair{WithVersion(4), 4}, std::pair{Json{}, 3}})
    {
        Json reply = served;
        if (served.is_null())
        {
            // Newer than the offline board, so that the refusal can come only from the erased
            // tile.
            reply = WithVersion(5);
            reply["Tiles"].erase(39);
        }
        LocalBackend backend(reply);
        std::optional<Json> answer = backend.Script("GETLANDORABOARDCONFIG", Json::object());
        ASSERT_TRUE(answer.has_value());
        std::optional<Json> response;
        if (const Json* r = Platform::JsonFind(*answer, "Response"))
            response = *r;
        ASSERT_TRUE(response.has_value());

        // A new manager for each round, since one that had adopted version 4 could not show a
        // return to 3.
        LandoraBoardManager manager;
        manager.Init();
        // Drops the event of the previous round, so the count below belongs to this reply alone.
        m_Updates.clear();
        manager.HandleRemoteConfig(0, response);
        EXPECT_EQ(manager.BoardConfig()->Version, adopted);
        EXPECT_EQ(m_Updates.size(), adopted == 4 ? 1u : 0u);
        // A refused board still completes the check, unlike a request that failed with an error
        // code.
        EXPECT_FALSE(manager.NeedsBoardUpdateCheck());
    }
}

} // namespace
