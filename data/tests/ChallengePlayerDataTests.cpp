#include "data/ChallengePlayerData.h"

#include <gtest/gtest.h>

#include "data/tests/MatchTestSupport.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;

class PlayerData : public MatchTest
{
  protected:
    // A stored match of "me" and "you" with an entry for "me".
    std::shared_ptr<ChallengePlayerData> EntryOfStoredMatch(bool matchInstantSave, bool entryInstantSave,
                                                            bool original = true)
    {
        m_Match = MakeMatch("m", {Entry("me", "PLAYING"), nullptr});
        m_Match->SetHumanPlayerIds({"me", "you"});
        m_Match->SetOriginal(original);
        m_Match->SetInstantSave(matchInstantSave);
        auto entry = m_Match->GetPlayerData("me");
        entry->SetInstantSave(entryInstantSave);
        m_Store.updateChallengeCalls = 0;
        m_Sync.calls = 0;
        return entry;
    }

    std::shared_ptr<Challenge> m_Match;
};

TEST_F(PlayerData, NewEntryDefaults)
{
    ChallengePlayerData entry;
    EXPECT_EQ(entry.gameStatus(), "NEW");
    EXPECT_EQ(entry.GetGameStatus(), Game::Status::NEW);
    EXPECT_TRUE(entry.superHintsEnabled().empty());
    EXPECT_FALSE(entry.history());
    EXPECT_FALSE(entry.result());
    EXPECT_FALSE(entry.hasPlayed());
    EXPECT_FALSE(entry.isBot());
    EXPECT_EQ(ChallengePlayerResult{}.place(), -1);
}

TEST_F(PlayerData, StatusTextsNeverThrowAndUnknownIsNotFinished)
{
    const struct
    {
        const char* text;
        std::optional<Game::Status> status;
    } cases[] = {{"finished", Game::Status::FINISHED},
                 {"FINISHED", Game::Status::FINISHED},
                 {"Paused", Game::Status::PAUSED},
                 {"playing", Game::Status::PLAYING},
                 {"WAITING", std::nullopt},
                 {"COMPLETE", std::nullopt},
                 {"", std::nullopt},
                 {"FINISHED ", std::nullopt}};
    for (const auto& c : cases)
    {
        ChallengePlayerData entry;
        entry.SetGameStatus(c.text);
        EXPECT_EQ(entry.GetGameStatus(), c.status) << c.text;
        EXPECT_EQ(entry.gameStatus(), c.text);
    }

    ChallengePlayerData entry;
    entry.SetGameStatus("FINISHED");
    entry.SetTime(500);
    EXPECT_EQ(entry.FindGameStatus(499), Game::Status::PLAYING);
    EXPECT_EQ(entry.FindGameStatus(500), Game::Status::FINISHED);
    EXPECT_EQ(entry.FindGameStatus(ChallengePlayerData::kNoTimeStamp), Game::Status::FINISHED);
}

// Which setter moves which stamp and writes how often, by the two flags.
TEST_F(PlayerData, SettersSaveThroughTheMatch)
{
    const std::int64_t now = kBaseTicks + 777;
    SetServerTicks(now);
    struct Setter
    {
        const char* name;
        bool data; // saves with DATA
        std::function<void(ChallengePlayerData&)> set;
    };
    const std::vector<Setter> setters = {
        {"time", false, [](ChallengePlayerData& e) { e.SetTime(10); }},
        {"score", false, [](ChallengePlayerData& e) { e.SetScore(10); }},
        {"helpUsed", false, [](ChallengePlayerData& e) { e.SetHelpUsed(1); }},
        {"cellsFilled", true, [](ChallengePlayerData& e) { e.SetCellsFilled(3); }},
        {"gameStatus", true, [](ChallengePlayerData& e) { e.SetGameStatus("FINISHED"); }},
        {"startDate", true,
         [](ChallengePlayerData& e) { e.SetStartDate(Platform::DateTime::FromEpochMillis(5)); }},
        {"history", true,
         [](ChallengePlayerData& e) { e.SetHistory(std::vector<ChallengePlayerDataEntry>{}); }},
        {"endDateRaw", false, [](ChallengePlayerData& e) { e.SetEndDateRaw(5); }},
    };
    for (const auto& s : setters)
        for (const bool original : {false, true})
            for (const bool matchInstant : {false, true})
                for (const bool entryInstant : {false, true})
                {
                    const std::string what = std::string(s.name) + " original=" + std::to_string(original) +
                                             " match=" + std::to_string(matchInstant) +
                                             " entry=" + std::to_string(entryInstant);
                    auto entry = EntryOfStoredMatch(matchInstant, entryInstant, original);
                    s.set(*entry);
                    const bool raw = std::string(s.name) == "endDateRaw";
                    // DATA stamps the match even when it is not the store's.
                    EXPECT_EQ(m_Match->lastLocalDataUpdate().ticks, s.data ? now : 0) << what;
                    EXPECT_EQ(m_Match->lastLocalMetaUpdate().ticks, 0) << what;
                    const bool writable = original && matchInstant;
                    const int writes = writable && !raw ? (s.data ? 1 : 0) + (entryInstant ? 1 : 0) : 0;
                    EXPECT_EQ(m_Store.updateChallengeCalls, writes) << what;
                    EXPECT_EQ(m_Sync.calls, writes) << what;
                }

    // META stamps the meta time.
    auto entry = EntryOfStoredMatch(false, false);
    entry->Save(SyncType::META);
    EXPECT_EQ(m_Match->lastLocalMetaUpdate().ticks, now);
    EXPECT_EQ(m_Match->lastLocalDataUpdate().ticks, 0);

    // An entry without its match saves nothing and does not fail.
    ChallengePlayerData loose;
    loose.SetInstantSave(true);
    loose.SetCellsFilled(4);
    EXPECT_EQ(loose.cellsFilled(), 4);
}

TEST_F(PlayerData, LoadFromJsonCopiesTheBackendDocument)
{
    auto match = MakeMatch("m", {Entry("me", "PLAYING"), nullptr});
    match->SetHumanPlayerIds({"me", "you"});
    match->SetOriginal(true);
    match->SetInstantSave(true);
    auto mine = match->GetPlayerData("me");
    mine->SetResetUsed(2);
    mine->SetHistory(std::vector<ChallengePlayerDataEntry>{{1, 2}});
    mine->SetSuperHintsEnabled({"Help"});
    mine->SetResult(ChallengePlayerResult{2, 10, 1, 0.5f, 4, 6});
    m_Store.updateChallengeCalls = 0;
    const auto stampBefore = match->lastLocalDataUpdate();
    SetServerTicks(kBaseTicks + Platform::kTicksPerHour);

    const char* doc = R"({"GameStatus":"FINISHED","Time":61000,"Score":4321,"HelpUsed":2,)"
                      R"("StartDate":1700000000000,"EndDate":1700000061000,"CellsFilled":45})";
    const auto loaded = ChallengePlayerData::LoadFromJSON(doc, "me", match);
    ASSERT_EQ(loaded, mine);
    EXPECT_EQ(loaded->gameStatus(), "FINISHED");
    EXPECT_EQ(loaded->time(), 61000);
    EXPECT_EQ(loaded->score(), 4321);
    EXPECT_EQ(loaded->helpUsed(), 2);
    EXPECT_EQ(loaded->startDateRaw(), 1'700'000'000'000);
    EXPECT_EQ(loaded->endDateRaw(), 1'700'000'061'000);
    EXPECT_EQ(loaded->cellsFilled(), 45);
    EXPECT_EQ(loaded->resetUsed(), 2);
    EXPECT_EQ(loaded->history()->size(), 1u);
    EXPECT_EQ(loaded->superHintsEnabled(), (std::vector<std::string>{"Help"}));
    EXPECT_EQ(loaded->result()->place(), 2);
    EXPECT_EQ(m_Store.updateChallengeCalls, 1);
    EXPECT_EQ(match->lastLocalDataUpdate(), stampBefore); // Save(NONE) moves no stamp

    // A new player: placed at its position; missing keys read as 0 / "".
    const auto theirs = ChallengePlayerData::LoadFromJSON(R"({"Score":7})", "you", match);
    EXPECT_EQ(match->GetPlayerData(1), theirs);
    EXPECT_EQ(theirs->challenge(), match);
    EXPECT_EQ(theirs->score(), 7);
    EXPECT_EQ(theirs->gameStatus(), "");
    EXPECT_FALSE(theirs->GetGameStatus());

    // A player who is not part of the match: logged, filled, returned.
    const auto stranger = ChallengePlayerData::LoadFromJSON(R"({"Score":9})", "stranger", match);
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->score(), 9);
    EXPECT_EQ(stranger->playerId(), "stranger");
    EXPECT_TRUE(m_Log.Contains("[Challenge m]: no entry found for player stranger"));
    EXPECT_EQ(match->playerData().size(), 2u);

    // Text that is not an object changes nothing.
    m_Store.updateChallengeCalls = 0;
    EXPECT_EQ(ChallengePlayerData::LoadFromJSON("[1]", "me", match), mine);
    EXPECT_EQ(ChallengePlayerData::LoadFromJSON("{broken", "nobody", match), nullptr);
    EXPECT_EQ(mine->score(), 4321);
    EXPECT_EQ(m_Store.updateChallengeCalls, 0);
    EXPECT_TRUE(m_Log.Contains("is not a JSON object"));
}

TEST_F(PlayerData, TimeLimitFromTheStartDate)
{
    ChallengePlayerData entry;
    entry.SetStartDateRaw(1'700'000'000'000);
    EXPECT_TRUE(entry.hasPlayed());
    const auto limit = entry.GetPlayerTimeLimitUTC(600000);
    EXPECT_EQ(limit, Platform::DateTime::FromEpochMillis(1'700'000'600'000));
    EXPECT_EQ(limit.kind, Platform::DateKind::Utc);
    EXPECT_EQ(entry.startDate(), Platform::DateTime::FromEpochMillis(1'700'000'000'000));
}

TEST_F(PlayerData, HistoryEntries)
{
    ChallengePlayerData entry;
    EXPECT_FALSE(entry.FindEntry(10));
    EXPECT_FALSE(entry.FindEntry(ChallengePlayerData::kNoTimeStamp));

    entry.SetHistory(std::vector<ChallengePlayerDataEntry>{{30, 3}, {10, 1}, {20, 2}});
    const struct
    {
        std::int64_t stamp;
        std::optional<std::int64_t> found;
    } cases[] = {{25, 20},
                 {20, 20},
                 {9, std::nullopt},
                 {10, 10},
                 {1000, 30},
                 {ChallengePlayerData::kNoTimeStamp, 30},
                 {ChallengePlayerData::kNoTimeStamp + 1, std::nullopt}};
    for (const auto& c : cases)
    {
        const auto found = entry.FindEntry(c.stamp);
        EXPECT_EQ(found ? std::optional<std::int64_t>(found->timeStamp) : std::nullopt, c.found) << c.stamp;
    }
    // The history is left sorted.
    EXPECT_EQ(entry.history()->front().timeStamp, 10);

    // Same stamp: updated in place; a new stamp is appended.
    entry.InsertOrUpdateEntry(20, 7);
    EXPECT_EQ(entry.history()->size(), 3u);
    EXPECT_EQ(entry.FindEntry(20)->cellsFilled, 7);
    entry.InsertOrUpdateEntry(40, 8);
    EXPECT_EQ(entry.history()->size(), 4u);

    ChallengePlayerData fresh;
    fresh.InsertOrUpdateEntry(1, 1);
    ASSERT_TRUE(fresh.history());
    EXPECT_EQ(fresh.history()->size(), 1u);
}

TEST_F(PlayerData, UpdatingAHistoryEntrySavesWithoutDataStamp)
{
    SetServerTicks(kBaseTicks + 5);
    auto entry = EntryOfStoredMatch(true, false);
    entry->InsertOrUpdateEntry(1, 1);
    EXPECT_EQ(m_Match->lastLocalDataUpdate().ticks, kBaseTicks + 5);
    SetServerTicks(kBaseTicks + 9);
    entry->InsertOrUpdateEntry(1, 2);
    EXPECT_EQ(m_Match->lastLocalDataUpdate().ticks, kBaseTicks + 5);
}

TEST_F(PlayerData, EntryComparerOrdersByStamp)
{
    std::vector<ChallengePlayerDataEntry> entries = {{5, 0}, {1, 0}, {3, 0}};
    std::sort(entries.begin(), entries.end(), ChallengePlayerDataEntryComparer{});
    EXPECT_EQ(entries[0].timeStamp, 1);
    EXPECT_EQ(entries[1].timeStamp, 3);
    EXPECT_EQ(entries[2].timeStamp, 5);
    EXPECT_EQ(ChallengePlayerDataEntryComparer::Compare({3, 0}, {3, 9}), 0);
    EXPECT_EQ(ChallengePlayerDataEntryComparer::Compare({4, 0}, {3, 0}), 1);
}

TEST_F(PlayerData, JsonInKeyOrder)
{
    ChallengePlayerData entry;
    EXPECT_EQ(
        Platform::ToJsonText(entry.ToJson()),
        R"({"m_PlayerId":"","m_GameStatus":"NEW","m_Time":0,"m_Score":0,"m_HelpUsed":0,"m_ResetUsed":0,)"
        R"("m_StartDate":0,"m_EndDate":0,"m_CellsFilled":0,"m_History":[],"m_SuperHintsEnabled":[],)"
        R"("m_Result":null})");

    entry.SetPlayerId("p");
    entry.SetHistory(std::vector<ChallengePlayerDataEntry>{{7, 2}});
    entry.SetResult(ChallengePlayerResult{1, 2, 3, 0.25f, 5, 6});
    EXPECT_EQ(
        Platform::ToJsonText(entry.ToJson()),
        R"({"m_PlayerId":"p","m_GameStatus":"NEW","m_Time":0,"m_Score":0,"m_HelpUsed":0,"m_ResetUsed":0,)"
        R"("m_StartDate":0,"m_EndDate":0,"m_CellsFilled":0,"m_History":[{"timeStamp":7,"cellsFilled":2}],)"
        R"("m_SuperHintsEnabled":[],"m_Result":{"m_Place":1,"m_Score":2,"m_HelpUsed":3,)"
        R"("m_Completion":0.25,"m_CellsRemaining":5,"m_RoundPoints":6}})");

    // Read back: absent history and result come back present; a result
    // without "m_Place" has no place.
    const auto back = ChallengePlayerData::FromJson(Json::parse(R"({"m_Result":{}})"));
    EXPECT_TRUE(back->history());
    EXPECT_EQ(back->result()->place(), -1);
    EXPECT_EQ(back->gameStatus(), "NEW");
}

} // namespace
} // namespace Sudoku::Testing
