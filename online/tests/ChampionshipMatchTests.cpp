// Championship rounds and daily puzzles through the match client: A enters
// a round with the season's rules, B takes a seat in it, bots fill the
// rest, the round ends with places and round points that the boards show;
// a daily whose puzzle B wrote first is re-read with B's puzzle.

#include "MatchFixture.h"

#include "data/User.h"
#include "online/ChilliConnectHelper.h"
#include "platform/backend/SeasonScripts.h"
#include "platform/backend/Stores.h"
#include "sudoku/Data/Puzzle.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;

// Plays two backend players against one backend: A through the match client, B through raw calls
// and scripts. Client requests answer through callbacks that run during Settle, so results are
// read after it, and the locals the callbacks capture must outlive it. Time passes in two steps:
// Advance moves the clock, then Tick lets the backend act on it, and A sees the outcome after a
// fresh read. Finish skips the client and writes a player's final state straight into the stored
// round.
class ChampionshipMatch : public OnlineMatchTest
{
  public:
    // A player's finished game in a round, as its last upload leaves it.
    void Finish(const std::string& matchId, const std::string& playerId, std::int64_t score)
    {
        // The rewrite runs inside one backend transaction and takes its time from there, so the
        // dates written below agree with the backend's clock and not with a time read earlier by
        // the test.
        m_Core->Transact(true,
                         [&](Platform::Backend::Sql::Database& db, std::int64_t now)
                         {
                             Platform::Backend::SeasonWork::RewriteStateData(
                                 db, matchId, now,
                                 [&](Json& data)
                                 {
                                     // Assigning the whole object replaces whatever the player had
                                     // stored. The fields agree with one another: a Time of 300000
                                     // ms is five minutes, StartDate lies the same 300000 ms
                                     // before EndDate, and 81 filled cells are the full 9 by 9
                                     // grid.
                                     data["PublicData"][playerId] = Json{{"GameStatus", "FINISHED"},
                                                                         {"Time", 300000},
                                                                         {"Score", score},
                                                                         {"HelpUsed", 0},
                                                                         {"StartDate", now - 300000},
                                                                         {"EndDate", now},
                                                                         {"CellsFilled", 81}};
                                 });
                         });
    }
};

TEST_F(ChampionshipMatch, ARoundFromEntryToTheBoards)
{
    // -99 is a code the test never expects from a request, so a callback that did not run can't
    // pass for success (0) or a refusal (-1).
    int rulesCode = -99;
    Matches().ChampionshipRulesListRequest([&](int code) { rulesCode = code; });
    Settle();
    ASSERT_EQ(rulesCode, 0);
    ASSERT_TRUE(Matches().ChampionshipsLoaded());
    ASSERT_FALSE(Matches().SeasonClosed());
    // The index depends on the order of the rules list, while the board and season checks below
    // spell out DARK_BLUE. If the list is reordered, the Type check fails first and points here.
    const ChampionshipTypeRules rules = Matches().ChampionshipRules()[7];
    EXPECT_EQ(rules.Type, "DARK_BLUE");

    Answer entered;
    // Cleared so that the "Found championship" line checked below can come from this request
    // alone.
    m_Log.Clear();
    Matches().CreateOrFindChampionshipMatch(
        FindChampionshipParams{Platform::ToJsonText(rules.ToJson()), MakePuzzleData()}, entered.Callback());
    EXPECT_EQ(entered.calls, 0) << "never inside the call";
    Settle();
    ASSERT_EQ(entered.code, 0);
    ASSERT_NE(entered.challenge, nullptr);
    const std::string id = entered.challenge->id();
    EXPECT_TRUE(m_Log.Contains("[ChilliConnect] Found championship with id: " + id));
    EXPECT_EQ(entered.challenge->challengeType(), ChallengeType::CHAMPIONSHIP);

    // B takes a seat in the same round.
    Json params = {
        {"RulesJson", Platform::ToJsonText(rules.ToJson())}, {"Puzzle", PuzzleText()}, {"Version", 2}};
    // B sends the same rules text as A. The call may create a round or find one, and the equal
    // MatchID shows that it found A's.
    Json joined = Script(*m_B, "CREATEORFINDCHAMPIONSHIP", params);
    ASSERT_TRUE(joined.is_object()) << "B refused";
    EXPECT_EQ(joined["Match"]["MatchID"], id);

    // The entry window closes: bots take the free seats; A's re-read lists them.
    Advance(rules.EntryTime * 60.0);
    // Must follow the Advance: the bots have to be seated before A reads the round again. With two
    // people in it they take MaxPlayers - 2 seats, so a limit of 5 would give 3 bots.
    m_Core->Tick();
    Answer reread;
    Matches().ChallengeInfoRequest(entered.challenge, reread.Callback(), 30);
    Settle();
    ASSERT_EQ(reread.code, 0);
    EXPECT_EQ(reread.challenge->humanPlayerIds().size(), 2u);
    EXPECT_EQ(reread.challenge->botPlayerIds().size(), static_cast<std::size_t>(rules.MaxPlayers - 2));

    // Both finish; once the bots' end dates passed the round is completed.
    Finish(id, m_IdA, 99999);
    // One point less than A, which settles their order. Place 0 for A further down also needs that
    // no bot does better than 99999.
    Finish(id, m_IdB, 99998);
    Advance(rules.TimeLimit * 60.0);
    m_Core->Tick();
    Matches().ChallengeInfoRequest(entered.challenge, reread.Callback(), 30);
    Settle();
    ASSERT_EQ(reread.code, 0);
    auto mine = reread.challenge->GetPlayerData(m_IdA);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->result());
    EXPECT_EQ(mine->result()->place(), 0) << "the first place, counted from 0";
    EXPECT_GT(mine->result()->roundPoints(), 0);
    // Kept because this is A's first and sole round: the all-time score and the season's points
    // must both equal this one result.
    const int points = mine->result()->roundPoints();

    // The season's board of DARK_BLUE, and the player's own all-time score.
    const auto period = ChilliConnectHelper::GetPeriodForSeason(Matches().SeasonCounter());
    int pageCode = -99, ownCode = -99;
    std::optional<std::string> partition;
    std::vector<std::string> order;
    std::int64_t own = 0;
    // Both board requests are sent before a single Settle, so they record separate codes. A reply
    // can be null, in which case the order stays empty and the comparison below fails.
    Matches().LeaderboardGetScoresRequest(
        [&](int code, const Json* reply, const std::optional<std::string>&,
            const std::optional<std::string>& p)
        {
            pageCode = code;
            partition = p;
            if (reply)
                for (const Json& score : (*reply)["Scores"])
                    order.push_back(score["ChilliConnectID"]);
        },
        ChilliConnectHelper::SEASON_LEADERBOARD_KEY, "DARK_BLUE", 1, period);
    Matches().LeaderboardGetPlayerScoreRequest(
        [&](int code, const Json* reply, const std::optional<std::string>&, const std::optional<std::string>&)
        {
            ownCode = code;
            if (reply)
                own = (*reply)["Score"]["Score"];
        },
        ChilliConnectHelper::HOF_LEADERBOARD_KEY, "DARK_BLUE");
    Settle();
    EXPECT_EQ(pageCode, 0);
    EXPECT_EQ(partition, "DARK_BLUE");
    // The comparison is exact: the bots that played in the round must not show up on the board's
    // page, and B follows A.
    EXPECT_EQ(order, (std::vector<std::string>{m_IdA, m_IdB}));
    EXPECT_EQ(ownCode, 0);
    EXPECT_EQ(own, points);

    // The season's end: A's results in the document, in the shapes the
    // player reader takes; marked seen, they are cleared.
    const std::int64_t nextSeason =
        ChilliConnectHelper::GetPeriodForSeason(Matches().SeasonCounter() + 1)->EpochMillis();
    // The difference is in milliseconds and Advance takes seconds; the extra 60 lands a minute
    // past the boundary. If the next season were 90,000,000 ms away, the clock would move 90,060
    // s.
    Advance(static_cast<double>(nextSeason - Platform::Clock::EpochMillisNow()) / 1000.0 + 60);
    m_Core->Tick();
    // B asks for A's document by id, so the check reads what the backend stored and not what A's
    // client holds.
    Json doc = Script(*m_B, "GETPLAYERDETAILS", Json{{"ChilliConnectID", m_IdA}});
    ASSERT_TRUE(doc.is_object());
    const User::SeasonEndData end =
        User::SeasonEndData::ParseFromCCData("DARK_BLUE", doc["Data"]["SeasonEndResults"]["DARK_BLUE"]);
    EXPECT_TRUE(end.IsValid());
    EXPECT_EQ(end.Season, Matches().SeasonCounter());
    // Rank counts from 1, unlike the round's place, which counts from 0: A leads in both, as place
    // 0 there and rank 1 here.
    EXPECT_EQ(end.Rank, 1);
    EXPECT_EQ(end.Points, points);
    const auto stats = User::ChampionshipStats::FromCCData(&doc["ChampionshipStats"]);
    ASSERT_TRUE(stats);
    const auto* history = stats->GetChampionshipHistory("DARK_BLUE");
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->History.size(), 1u);
    EXPECT_EQ(history->History[0].Rank, 1);
    bool cleared = false;
    // Writing null under the division's key is what marks the result as seen. The error callback
    // does nothing, so a refused write shows up as cleared staying false.
    m_Facade->Sdk()->SetPlayerData(
        "Data", Json{{"SeasonEndResults", {{"DARK_BLUE", nullptr}}}}, [&](const Json&) { cleared = true; },
        [](const Platform::Backend::Error&) {});
    Settle();
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(Script(*m_B, "GETPLAYERDETAILS",
                       Json{{"ChilliConnectID", m_IdA}})["Data"]["SeasonEndResults"]["DARK_BLUE"]
                    .is_null());

    // A lost connection empties the rules, so the home screen asks again.
    Matches().OnConnectionStatusChanged(false);
    EXPECT_FALSE(Matches().ChampionshipsLoaded());
}

TEST_F(ChampionshipMatch, ADailyWhosePuzzleAnotherDeviceWroteIsReReadWithThatPuzzle)
{
    int listCode = -99;
    std::vector<ChallengePtr> dailies;
    Matches().DailyChallengeListRequest(
        [&](int code, const std::vector<ChallengePtr>& list, const std::vector<std::string>&)
        {
            listCode = code;
            dailies = list;
        });
    Settle();
    ASSERT_EQ(listCode, 0);
    ASSERT_EQ(dailies.size(), 4u);
    EXPECT_TRUE(Matches().DailyChallengesLoaded());

    // B writes the first daily's puzzle before A does.
    const std::string id = dailies[0]->id();
    // B needs a read of its own first: the update has to carry the WriteLock that belongs to the
    // state being changed.
    Json raw = Call(*m_B, "GetMatch", Json{{"MatchID", id}})["Match"];
    Json stateData = raw["StateData"];
    const std::string puzzleB = PuzzleText(30, 0);
    // Only the puzzle changes in the copied state; the other fields go back as they were read.
    stateData["Puzzle"] = puzzleB;
    ASSERT_TRUE(Call(*m_B, "UpdateMatch",
                     Json{{"MatchID", id}, {"WriteLock", raw["WriteLock"]}, {"StateData", stateData}})
                    .is_object());

    std::vector<std::pair<int, ChallengePtr>> written;
    // The ids come back at once and name the dailies being written, while the outcome arrives in
    // the callback during Settle. A listed this daily before B's write, so its own write comes too
    // late and gets -1.
    const auto ids = Matches().DailyChallengesGenerateAndSetPuzzleDataRequest(
        {dailies[0]}, [&](int code, const ChallengePtr& daily) { written.emplace_back(code, daily); });
    ASSERT_EQ(ids, std::vector<std::string>{id});
    Settle();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, -1) << "lost the race";
    // A lost write hands back the same challenge object A passed in; B's puzzle arrives with the
    // full read below.
    EXPECT_EQ(written[0].second, dailies[0]);

    // The home screen's retry: the full match, parsed.
    int readCode = -99;
    ChallengePtr parsed;
    Matches().GetFullPlayerMatchRequest(id,
                                        [&](int code, const Json* match)
                                        {
                                            readCode = code;
                                            if (match)
                                                parsed = Matches().UpdateChallenge(*match);
                                        });
    Settle();
    ASSERT_EQ(readCode, 0);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->id(), id);
    ASSERT_NE(parsed->puzzle(), nullptr);
    // Parsed from the very text B wrote, so the hashes compare the puzzles themselves and not how
    // their JSON is laid out.
    const auto expected = Data::Puzzle::LoadFromJSON(puzzleB);
    ASSERT_TRUE(expected);
    EXPECT_EQ(parsed->puzzle()->hash(), expected->hash());
    ASSERT_NE(parsed->game(), nullptr);
    ASSERT_NE(parsed->game()->puzzle(), nullptr);
    // The challenge and its game each give access to a puzzle, and both must be B's; otherwise A
    // could play a different grid from the one the match holds.
    EXPECT_EQ(parsed->game()->puzzle()->hash(), expected->hash());
}

} // namespace
} // namespace Sudoku::Testing
