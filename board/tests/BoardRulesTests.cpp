#include "board/BoardRandom.h"
#include "board/LandoraBoardManager.h"
#include "board/LandoraBoardRules.h"
#include "board/ProgressionSystem.h"
#include "board/tests/BoardTestSupport.h"
#include "platform/backend/Stores.h"

using namespace Sudoku;
using namespace Sudoku::Testing;
using Rules = LandoraBoardRules;

namespace
{

OutcomeConfig Drawn(const std::string& type, int amount = 1)
{
    OutcomeConfig c;
    c.Id = "draw_" + type;
    c.Type = type;
    c.Amount = amount;
    return c;
}

class BoardRules : public BoardStoreTest
{
  protected:
    static constexpr int kChanceTile = 7;

    void SetUp() override
    {
        BoardStoreTest::SetUp();
        SetBoardRandom(std::make_shared<Platform::Random>(20240101));
        m_Manager.Init();
        // A fatal failure here keeps the test body from running; SetTable writes through this
        // pointer without a check.
        ASSERT_NE(m_Manager.BoardConfig(), nullptr);
        m_Progression.Init();
    }
    void TearDown() override
    {
        SetBoardRandom(nullptr);
        BoardStoreTest::TearDown();
    }

    // The local player's record with that board block, then a show.
    void Show(std::int64_t experience, std::int64_t local, int rolls, int tile = 0, int doubles = 0)
    {
        auto me = Me();
        me->SetExperience(experience);
        me->SetLocalExperience(local);
        // A new block leaves the jail flag and the multiplier slots at their defaults, so nothing
        // from an earlier Show carries over.
        User::LandoraBoardData board;
        board.SetDiceRolls(rolls);
        board.SetCurrentTileIndex(tile);
        board.SetDoublesCounter(doubles);
        me->SetLandoraBoardData(board);
        Db().UpdateUser(me);
        // DiceRolled ignores a further roll while this is set; clearing it lets each Show open a
        // new turn.
        m_Rules.m_AlreadyRolled = false;
        m_Rules.LoadPlayerData();
        // Takes the level of the shown experience as the baseline for later rises: after a show at
        // level 9, reaching level 10 is worth one roll.
        m_Rules.UpdatePlayerLevel();
    }
    void SetTable(std::vector<LandoraBoardConfig::RandomOutcome> table)
    {
        m_Manager.BoardConfig()->RandomOutcomes = std::move(table);
    }
    // The record holds exactly the working state.
    void ExpectRecordIsWorkingState()
    {
        auto me = Me();
        // A failed ASSERT only leaves this helper, not the calling test, which is why the long run
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(me->landoraBoardData());
        const auto& b = *me->landoraBoardData();
        EXPECT_EQ(me->localExperience(), m_Rules.m_LocalExperience);
        EXPECT_EQ(b.diceRolls(), m_Rules.m_AvailableDiceRolls);
        EXPECT_EQ(b.currentTileIndex(), m_Rules.m_PlayerCurrentIdx);
        EXPECT_EQ(b.inJail(), m_Rules.m_InJail);
        EXPECT_EQ(b.doublesCounter(), m_Rules.m_DoublesCounter);
        EXPECT_EQ(b.dailyMultipliers(), m_Rules.m_DailyMultipliers);
        EXPECT_EQ(b.championshipMultipliers(), m_Rules.m_ChampionshipMultipliers);
    }

    LandoraBoardManager m_Manager;
    ProgressionSystem m_Progression;
    FakeRewards m_Rewards;
    // Declared last because members are built in declaration order and destroyed in reverse: the
    // three services handed over here exist before the rules and outlive them.
    Rules m_Rules{m_Progression, m_Rewards, m_Manager};
};

TEST_F(BoardRules, RollsMoveRoundTheRingAndTheThirdDoubleOnlySpendsTheRoll)
{
    struct Case
    {
        int from, roll1, roll2, to;
    };
    // The ring has 40 tiles: 35 + 5 = 40 lands on 0, and 39 + 12 = 51 lands on 11. A double costs
    // no roll, so 6 and 6 leave all 3, while 1 and 2 leave 2.
    for (const Case& c : {Case{35, 3, 2, 0}, Case{39, 6, 6, 11}, Case{0, 1, 2, 3}})
    {
        Show(0, 0, 3, c.from);
        EXPECT_EQ(m_Rules.DiceRolled(c.roll1, c.roll2), Rules::RollResult::Move);
        EXPECT_EQ(m_Rules.m_PlayerCurrentIdx, c.to);
        EXPECT_EQ(m_Rules.m_AvailableDiceRolls, c.roll1 == c.roll2 ? 3 : 2);
        EXPECT_EQ(m_Rules.DiceRolled(1, 2), Rules::RollResult::Ignored); // one roll per turn
    }

    Show(0, 0, 0, 4);
    EXPECT_EQ(m_Rules.DiceRolled(1, 2), Rules::RollResult::Ignored); // no roll left
    Show(0, 0, 1, 4);
    // Faces outside 1 to 6 are refused without spending the roll.
    EXPECT_EQ(m_Rules.DiceRolled(0, 7), Rules::RollResult::Ignored);
    EXPECT_EQ(m_Rules.m_AvailableDiceRolls, 1);

    // From 38 a five passes Go on its second hop.
    Show(0, 0, 3, 38);
    m_Rules.DiceRolled(2, 3);
    EXPECT_EQ(m_Rules.HopTiles(), (std::vector<int>{39, 0, 1, 2, 3}));

    // Two doubles are already counted, so 4 and 4 make the third: the roll is spent (2 to 1) and
    // the piece stays on 17 instead of moving 8 tiles. Going to jail is a separate call.
    Show(0, 0, 2, 17, 2);
    EXPECT_EQ(m_Rules.DiceRolled(4, 4), Rules::RollResult::ThirdDouble);
    EXPECT_EQ(m_Rules.m_AvailableDiceRolls, 1);
    EXPECT_EQ(m_Rules.m_PlayerCurrentIdx, 17);
    EXPECT_EQ(m_Rules.PresentDoubles().counter, 3);
    ASSERT_TRUE(m_Rules.ThirdDoubleReached());
    EXPECT_TRUE(m_Rules.SendPlayerToJail());
    EXPECT_EQ(m_Rules.m_PlayerCurrentIdx, Rules::kJailIndex);
    EXPECT_EQ(m_Rules.m_DoublesCounter, 0);
    EXPECT_FALSE(m_Rules.SendPlayerToJail());
    EXPECT_TRUE(m_Log.Contains("Already in jail."));
    ExpectRecordIsWorkingState();
}

TEST_F(BoardRules, TheWeightedDrawNeverTakesAFilteredEntry)
{
    const std::vector<LandoraBoardConfig::RandomOutcome> table = {
        {0.5f, Drawn("Houses")}, {0.3f, Drawn("DiceRoll")}, {0.2f, Drawn("Jail")}};
    const std::vector<EOutcomeType> noDice = {EOutcomeType::DiceRoll};
    struct Case
    {
        float r;
        const char* type;
    };
    // The upper bound of a share is inclusive, so 0.5 still takes Houses. 0.51 and 0.7 fall in the
    // filtered share, which ends at 0.8, and pass on to Jail; 0.9 lies in Jail's own share.
    for (const Case& c : {Case{0.5f, "Houses"}, Case{0.51f, "Jail"}, Case{0.7f, "Jail"}, Case{0.9f, "Jail"}})
    {
        float total = 0;
        const auto* entry = Rules::PickWeighted(table, noDice, c.r, total);
        ASSERT_TRUE(entry) << c.r;
        EXPECT_EQ(entry->Outcome.Type, c.type) << c.r;
    }
    float total = 0;
    EXPECT_EQ(Rules::PickWeighted(table, {EOutcomeType::Houses, EOutcomeType::DiceRoll, EOutcomeType::Jail},
                                  0, total),
              nullptr);
    // The last entry filtered: the last open one, never the filtered one.
    EXPECT_EQ(Rules::PickWeighted(table, {EOutcomeType::Jail}, 0.95f, total)->Outcome.Type, "DiceRoll");
}

TEST_F(BoardRules, ADrawWithoutRoomIsDrawnAgainWithoutItsType)
{
    Show(0, 0, 5);
    // All daily slots full: never a daily multiplier.
    SetTable({{0.5f, Drawn("DailyMultiplier")}, {0.5f, Drawn("Houses", 4)}});
    m_Rules.m_DailyMultipliers = {4, 4, 4, 4};
    // Each landing replaces the outcome list, so it holds one entry on every pass. The log line
    // checked below needs the full multiplier to be drawn at least once; twenty even draws would
    // all miss it about once in a million runs.
    for (int i = 0; i < 20; ++i)
    {
        m_Rules.HandlePlayerLandedOnTileIndex(kChanceTile, {});
        ASSERT_EQ(m_Rules.m_TileOutcomes.size(), 1u);
        EXPECT_EQ(m_Rules.m_TileOutcomes[0]->Type, EOutcomeType::Houses);
    }
    EXPECT_TRUE(m_Log.Contains("No valid multiplier found for type: DailyMultiplier"));

    // One slot with room: the drawn multiplier names it.
    m_Rules.m_DailyMultipliers = {4, 4, 3, 4};
    SetTable({{1.0f, Drawn("DailyMultiplier")}});
    m_Rules.HandlePlayerLandedOnTileIndex(kChanceTile, {});
    ASSERT_EQ(m_Rules.m_TileOutcomes.size(), 1u);
    // Challenge ids count from 1, so the slot at index 2 is named 3.
    EXPECT_EQ(dynamic_cast<DailyMultiplierOutcome&>(*m_Rules.m_TileOutcomes[0]).ChallengeId, "3");

    // Nothing left to unlock and nothing else: a landing without an outcome.
    SetTable({{0.6f, Drawn("Avatar")}, {0.4f, Drawn("Token")}});
    m_Rules.HandlePlayerLandedOnTileIndex(kChanceTile, {});
    EXPECT_TRUE(m_Rules.m_TileOutcomes.empty());

    m_Rewards.avatars = {"av_7"};
    SetTable({{1.0f, Drawn("Avatar")}});
    m_Rules.HandlePlayerLandedOnTileIndex(kChanceTile, {});
    ASSERT_EQ(m_Rules.m_TileOutcomes.size(), 1u);
    EXPECT_EQ(m_Rules.m_TileOutcomes[0]->Id, "av_7");
    ASSERT_TRUE(m_Rules.m_TileOutcomesTemp);
    // The card for a drawn outcome has the type Chance and carries the real type in BackupType, so
    // reading Type alone does not tell what was won.
    const OutcomeConfig& card = m_Rules.m_TileOutcomesTemp->at(0);
    EXPECT_EQ(card.Type, "Chance");
    EXPECT_EQ(card.BackupType, "Avatar");
    EXPECT_EQ(card.Id, "av_7");

    // A fixed outcome needs no draw.
    m_Rules.HandlePlayerLandedOnTileIndex(30, {});
    ASSERT_EQ(m_Rules.m_TileOutcomes.size(), 1u);
    EXPECT_EQ(m_Rules.m_TileOutcomes[0]->Type, EOutcomeType::Jail);
    m_Rules.PerformOutcome(*m_Rules.m_TileOutcomes[0]);
    EXPECT_TRUE(m_Rules.SendToJailPending());
}

TEST_F(BoardRules, OutcomesChangeTheWorkingStateWithinTheirLimits)
{
    auto perform = [&](const OutcomeConfig& config)
    { m_Rules.PerformOutcome(*ParseOutcomeFromConfig(config)); };

    // A loss never goes below the start of the level (level 2 starts at 40).
    Show(52, 0, 1);
    // 52 - 30 = 22 would fall below 40, so the loss is cut to 12. From exactly 40 nothing can be
    // taken, and a log line says so.
    perform(Drawn("Houses", -30));
    EXPECT_EQ(m_Rules.m_LocalExperience, -12);
    Show(40, 0, 1);
    perform(Drawn("Houses", -30));
    EXPECT_EQ(m_Rules.m_LocalExperience, 0);
    EXPECT_TRUE(m_Log.Contains("Technically, no houses were lost that day."));

    OutcomeConfig daily = Drawn("DailyMultiplier", 3);
    daily.ChallengeId = "2";
    perform(daily);
    // Id 2 is index 1, and the slot rises by one although the amount is 3. At 4 it is full, and a
    // further multiplier is only logged.
    EXPECT_EQ(m_Rules.m_DailyMultipliers, (std::vector<std::int32_t>{0, 1, 0, 0}));
    m_Rules.m_DailyMultipliers[1] = 4;
    perform(daily);
    EXPECT_EQ(m_Rules.m_DailyMultipliers[1], 4);
    EXPECT_TRUE(m_Log.Contains("Maximum amount of multipliers reached for daily challenge 1."));
    // Championship ids run from 1 to 8; anything else leaves all eight slots alone and logs one
    // line.
    for (const char* bad : {"", "0", "9", "x"})
    {
        OutcomeConfig c = Drawn("ChampionshipMultiplier");
        c.ChampionshipId = bad;
        perform(c);
    }
    EXPECT_EQ(m_Rules.m_ChampionshipMultipliers, std::vector<std::int32_t>(8, 0));
    EXPECT_EQ(m_Log.Count("not a championship slot"), 4u);

    perform(Drawn("DiceRoll", 2));
    EXPECT_EQ(m_Rules.m_AvailableDiceRolls, 3);
    EXPECT_EQ(m_Rules.m_DiceRollsAccum, 2);
}

TEST_F(BoardRules, AHouseBailMayGoBelowZeroAndTheLevelLeavesTheExperienceAlone)
{
    Show(1000, 5, 1, 0);
    m_Rules.m_InJail = true;
    // The bail costs 20 houses, taken from the local experience: 5 - 20 = -15. It also writes the
    // record, as no sync is called here.
    m_Rules.BailWithHouses();
    EXPECT_FALSE(m_Rules.m_InJail);
    EXPECT_EQ(Me()->localExperience(), -15);
    EXPECT_EQ(m_Rules.m_LocalExperience, -15);
    ExpectRecordIsWorkingState();

    // The next show counts the record's local experience once, and never
    // rewrites it.
    Rules shown(m_Progression, m_Rewards, m_Manager);
    shown.LoadPlayerData();
    // 1000 - 15 = 985 is still level 10, which starts at 916, so neither level check reports a
    // rise.
    EXPECT_EQ(shown.BoardTotal(), 985);
    EXPECT_FALSE(shown.UpdatePlayerLevel());
    EXPECT_FALSE(shown.UpdatePlayerLevel());
    EXPECT_EQ(shown.m_LocalExperience, -15);
    EXPECT_EQ(Me()->localExperience(), -15);

    // While below zero a new level waits; it is announced once above.
    Show(916 - 6, -4, 1);
    m_Rules.PerformOutcome(*ParseOutcomeFromConfig(Drawn("Houses", 8))); // 914: still level 9
    EXPECT_FALSE(m_Rules.UpdatePlayerLevel());
    m_Rules.PerformOutcome(*ParseOutcomeFromConfig(Drawn("Houses", 6))); // 920 but local 10 > 0
    EXPECT_TRUE(m_Rules.UpdatePlayerLevel());
    EXPECT_EQ(m_Rules.m_PrevLevel, 10);
    EXPECT_EQ(m_Rules.m_LevelUpRolls, 1);
}

// The record after a bail, uploaded as the offline progress, takes the
// houses off the server's experience.
TEST_F(BoardRules, AHouseBailReachesTheServer)
{
    Show(1000, 5, 1);
    m_Rules.m_InJail = true;
    m_Rules.BailWithHouses();
    auto me = Me();
    const auto& b = *me->landoraBoardData();
    const Platform::Json upload{{"LocalExperience", me->localExperience()},
                                {"DiceRolls", b.diceRolls()},
                                {"CurrentTileIndex", b.currentTileIndex()},
                                {"DoublesCounter", b.doublesCounter()},
                                {"InJail", b.inJail()},
                                {"DailyMultipliers", b.dailyMultipliers()},
                                {"ChampionshipMultipliers", b.championshipMultipliers()},
                                {"LastDailyRollClaimedTime", b.lastDailyRollClaimedTime()}};
    LocalBackend backend;
    auto experience = [&]
    {
        // If the field were missing, both reads would answer -1 and the check for a drop of 15
        // would fail.
        std::int64_t value = -1;
        backend.core().Transact(false,
                                [&](Platform::Backend::Sql::Database& db, std::int64_t)
                                {
                                    auto doc = Platform::Backend::PlayerStore::Get(db, backend.playerId);
                                    value = Platform::JsonGetInt64((*doc)["Data"], "Experience", -1);
                                });
        return value;
    };
    const std::int64_t before = experience();
    auto reply = backend.Script("SYNCUSEROFFLINEPROGRESS", {{"Data", Platform::ToJsonText(upload)}});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(experience(), before - 15);
}

TEST_F(BoardRules, ASaveKeepsWhatOthersWroteMeanwhile)
{
    Show(0, 0, 4);
    m_Rules.PerformOutcome(*ParseOutcomeFromConfig(Drawn("Houses", 5)));
    m_Rules.m_AvailableDiceRolls -= 1;
    // Meanwhile: the daily claim adds a roll, a reconcile moves the local
    // experience into the server's.
    auto me = Me();
    me->landoraBoardData()->SetDiceRolls(me->landoraBoardData()->diceRolls() + 1);
    me->SetExperience(me->experience() + me->localExperience());
    me->SetLocalExperience(0);
    Db().UpdateUser(me);
    // The save applies the changes made since the load instead of overwriting the record: rolls 5
    // - 1 = 4, local experience 0 + 5 = 5. Writing the working value of 3 rolls would lose the
    // claimed one.
    m_Rules.SyncUserProgress();
    EXPECT_EQ(Me()->landoraBoardData()->diceRolls(), 4);
    EXPECT_EQ(Me()->localExperience(), 5);
    EXPECT_EQ(Me()->experience(), 0);
    EXPECT_EQ(m_Rules.m_GlobalExperience, 5);
    ExpectRecordIsWorkingState();

    // A level reached on the board: its rolls land on the record and are
    // read back; the level-up is announced with the levels gained.
    m_Rules.PerformOutcome(*ParseOutcomeFromConfig(Drawn("Houses", 105))); // 110: level 3
    m_Rules.PerformOutcomes();
    // 110 is the start of level 3, two levels above the baseline of 1, so two rolls join the 4 on
    // the record.
    EXPECT_EQ(m_Rules.m_AvailableDiceRolls, 6);
    auto up = m_Rules.TakePendingLevelUp();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->level, 3);
    EXPECT_EQ(up->rolls, 2);
    EXPECT_FALSE(m_Rules.TakePendingLevelUp());
    ExpectRecordIsWorkingState();

    // A damaged record: slot lists of the wrong length count as absent.
    me = Me();
    me->landoraBoardData()->SetDailyMultipliers({1, 2, 3});
    me->landoraBoardData()->SetCurrentTileIndex(77);
    Db().UpdateUser(me);
    // Three entries where four are needed give four zeros, and tile 77, outside 0 to 39, becomes
    // 0.
    m_Rules.LoadPlayerData();
    EXPECT_EQ(m_Rules.m_DailyMultipliers, std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(m_Rules.m_PlayerCurrentIdx, 0);
}

TEST_F(BoardRules, FiveThousandSeededTurnsKeepTheStateSound)
{
    m_Rewards.avatars = {"av_1", "av_2"};
    m_Rewards.tokens = {"tk_1"};
    Show(300, 0, 5);
    // The dice have a generator of their own beside the board's source; both seeds are fixed, so a
    // failing turn can be reproduced.
    Platform::Random dice(7);
    for (int turn = 0; turn < 5000; ++turn)
    {
        if (m_Rules.m_InJail)
        {
            // Houses pay first, a roll only when they cannot. If neither is possible, the block
            // below frees the player through the record.
            if (m_Rules.CanBailWithHouses())
                m_Rules.BailWithHouses();
            else if (m_Rules.CanBailWithDiceRoll())
                m_Rules.BailWithDiceRoll();
        }
        if (m_Rules.m_InJail || m_Rules.m_AvailableDiceRolls == 0)
        {
            // Leave, claim a roll and come back.
            auto me = Me();
            me->landoraBoardData()->SetDiceRolls(me->landoraBoardData()->diceRolls() + 3);
            me->landoraBoardData()->SetInJail(false);
            Db().UpdateUser(me);
            // The edit went to the record and not through the rules, so the working state has to
            // be loaded again before the next turn.
            m_Rules.LoadPlayerData();
            m_Rules.UpdatePlayerLevel();
        }
        m_Rules.PlayTurn(dice.Next(1, 7), dice.Next(1, 7));
        ASSERT_GE(m_Rules.m_PlayerCurrentIdx, 0);
        ASSERT_LT(m_Rules.m_PlayerCurrentIdx, 40);
        ASSERT_GE(m_Rules.m_AvailableDiceRolls, 0);
        for (int v : m_Rules.m_DailyMultipliers)
            ASSERT_TRUE(v >= 0 && v <= 4);
        for (int v : m_Rules.m_ChampionshipMultipliers)
            ASSERT_TRUE(v >= 0 && v <= 4);
        ASSERT_NO_FATAL_FAILURE(ExpectRecordIsWorkingState()) << "turn " << turn;
        // The helper's EXPECT failures are not fatal and pass the line above; without this check
        // one mismatch could repeat for thousands of turns.
        if (HasFailure())
            break;
    }
}

TEST_F(BoardRules, TheDebugDrawCountsEachType)
{
    Show(0, 0, 1);
    m_Rules.DebugDraw();
    EXPECT_TRUE(m_Log.Contains("[LandoraBoard] Draw count per outcome type for 100 draws"));
    EXPECT_TRUE(m_Log.Contains("[LandoraBoard] Total: 100"));
    EXPECT_FALSE(m_Log.Contains("[Avatar]"));
}

} // namespace
