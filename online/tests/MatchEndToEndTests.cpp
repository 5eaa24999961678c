// One head-to-head match from both sides: A plays through the real services
// and store (the match client, the sync service, the refresh), B is a raw
// backend client. The match is found, joined, played, uploaded out of order,
// finished and credited once; an unanswered one times out.

#include "MatchFixture.h"

#include "data/ServerTime.h"
#include "platform/backend/Stores.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;

class MatchEndToEnd : public OnlineMatchTest
{
  public:
    // A's move: one save of the match (the game's grid, the entry's
    // progress), which asks the sync service for an upload.
    void SaveA(const ChallengePtr& c, std::int64_t time, int filled, const char* status, std::int64_t score)
    {
        auto game = c->game();
        ASSERT_NE(game, nullptr);
        std::vector<std::uint8_t> grid(81, 0);
        for (int i = 0; i < filled; ++i)
            grid[static_cast<std::size_t>(i)] = 5;
        game->SetGrid(grid);
        game->SetNotes(std::vector<std::uint16_t>(81, 0));
        c->SetInstantSave(false);
        auto me = c->currentPlayerData();
        ASSERT_NE(me, nullptr);
        me->SetTime(time);
        me->SetCellsFilled(filled);
        me->SetScore(score);
        me->SetGameStatus(status);
        me->SetStartDateRaw(kStartMs);
        c->SetInstantSave(true);
        c->Save(SyncType::DATA, true);
    }
    Json BState(std::int64_t time, int filled, const char* status, std::int64_t score, std::uint64_t hash)
    {
        Json s = Json::object();
        s["timeStamp"] = time;
        s["gameStatus"] = status;
        s["cellsFilled"] = filled;
        s["grid"] = Json(std::vector<int>(81, 1));
        s["notes"] = Json(std::vector<int>(81, 0));
        s["lastValidGrid"] = Json::array();
        s["lastValidNotes"] = Json::array();
        s["gameHints"] = Json::array();
        s["score"] = score;
        s["helpUsed"] = 0;
        s["resetUsed"] = 0;
        s["puzzleHash"] = hash;
        s["issuedByUser"] = false;
        s["startDate"] = kStartMs;
        s["endDate"] = std::string(status) == "FINISHED" ? kStartMs + time : 0;
        s["undoCount"] = 0;
        return s;
    }
    std::int64_t ExperienceOf(const std::string& id)
    {
        std::int64_t xp = -1;
        m_Core->Transact(false,
                         [&](Platform::Backend::Sql::Database& db, std::int64_t)
                         {
                             if (auto doc = Platform::Backend::PlayerStore::Get(db, id))
                                 xp = Platform::JsonGetInt64((*doc)["Data"], "Experience", -1);
                         });
        return xp;
    }
};

TEST_F(MatchEndToEnd, ARandomMatchIsFoundJoinedPlayedAndCompletedOnBothSides)
{
    // A asks for a random match: B is the one found.
    Answer created;
    Matches().CreateRandomMatch(MakePuzzleData(), {0, {Data::Hint::EHintType::Help}}, created.Callback());
    Settle();
    ASSERT_EQ(created.code, 0);
    ChallengePtr match = created.challenge;
    ASSERT_NE(match, nullptr);
    const std::string id = match->id();
    EXPECT_EQ(match->humanPlayerIds(), (std::vector<std::string>{m_IdA, m_IdB}));
    EXPECT_TRUE(match->joined());
    EXPECT_TRUE(match->issuedByUser());
    const std::uint64_t hash = match->puzzle()->hash();

    // B finds it among the offers, joins and plays.
    Json offers = Call(*m_B, "QueryAvailableMatches",
                       Json{{"MatchTypeKey", "H2HCHALLENGE"},
                            {"Query", "Properties.ChallengedID = :playerId"},
                            {"Params", Json{{"playerId", m_IdB}}},
                            {"Sort", Json::array({Json{{"Field", "DateCreated"}, {"Direction", "Desc"}}})}});
    ASSERT_EQ(offers["Matches"].size(), 1u);
    EXPECT_EQ(offers["Matches"][0]["MatchID"], id);
    ASSERT_TRUE(Call(*m_B, "JoinMatch", Json{{"MatchID", id}}).is_object());
    ASSERT_TRUE(Script(*m_B, "UPDATEGAMESTATE",
                       Json{{"MatchID", id}, {"GameState", BState(3000, 10, "PLAYING", 0, hash).dump()}})
                    .is_object());

    // A's two saves 10 ms apart; the first reply is slow and arrives last.
    Platform::Backend::FaultRule slow;
    slow.target = "UPDATEGAMESTATE";
    slow.latencyMinMs = 2000;
    m_Core->faults().Add(slow);
    m_Log.Clear();
    SaveA(match, 1000, 3, "PLAYING", 0);
    ASSERT_TRUE(m_Facade->Sdk()->WaitIdle(10)); // handled with its delay
    m_Core->faults().Clear();
    Advance(0.01);
    SaveA(match, 2000, 6, "PLAYING", 0);
    Settle();
    Advance(3);
    Settle();
    EXPECT_EQ(m_Log.Count("UPDATEGAMESTATE player=" + m_IdA), 2u) << "two uploads, no third";
    EXPECT_FALSE(match->serverUpdateDataRequired());
    EXPECT_EQ(match->currentPlayerData()->cellsFilled(), 6) << "the late old reply changed nothing";
    Json onServer = Script(*m_B, "GETMATCH", Json{{"MatchID", id}});
    EXPECT_EQ(onServer["Match"]["Match"]["StateData"]["PublicData"][m_IdA]["CellsFilled"], 6);

    // A's refresh brings B's progress.
    m_Facade->CheckRemoteChallengeListUpdate();
    Settle();
    ASSERT_NE(match->opponentData(), nullptr);
    EXPECT_EQ(match->opponentData()->cellsFilled(), 10);
    EXPECT_EQ(match->internalStatus(), "IN_PROGRESS");

    // Both finish: the backend closes the match and A's store has it all.
    ASSERT_TRUE(Script(*m_B, "UPDATEGAMESTATE",
                       Json{{"MatchID", id}, {"GameState", BState(90000, 40, "FINISHED", 100, hash).dump()}})
                    .is_object());
    SaveA(match, 80000, 40, "FINISHED", 900);
    Settle();
    EXPECT_EQ(match->internalStatus(), "COMPLETED");
    EXPECT_TRUE(match->isCompleted());
    ASSERT_TRUE(match->currentPlayerData()->result());
    EXPECT_EQ(match->currentPlayerData()->result()->m_Place, 0);
    EXPECT_EQ(match->opponentData()->result()->m_Place, 1);
    EXPECT_EQ(match->winningPlayerId().value_or(""), m_IdA);
    EXPECT_EQ(ExperienceOf(m_IdA), 150);
    EXPECT_EQ(ExperienceOf(m_IdB), 50);
    // A further save uploads nothing (the match is closed) and credits nothing.
    SaveA(match, 81000, 40, "FINISHED", 900);
    Settle();
    EXPECT_EQ(ExperienceOf(m_IdA), 150);
    EXPECT_EQ(Matches().CurrentActiveH2HMatches(), 0);
}

TEST_F(MatchEndToEnd, BsPrivateMatchReachesAAsNewAndTimesOutUnanswered)
{
    Json doc = Script(*m_B, "CREATEPRIVATEMATCH",
                      Json{{"ChilliConnectID", m_IdA},
                           {"Hints", Json::array({"Help", "AutoNotes"})},
                           {"Puzzle", PuzzleText()}});
    ASSERT_TRUE(doc.is_object());
    const std::string id = doc["MatchID"];
    m_Facade->CheckRemoteChallengeListUpdate();
    Settle();
    ChallengePtr invitation = Db().FindChallenge(id);
    ASSERT_NE(invitation, nullptr);
    EXPECT_FALSE(invitation->joined());
    ASSERT_NE(invitation->game(), nullptr);
    EXPECT_EQ(invitation->game()->visualStatus(), Game::VisualStatus::NEW);

    Answer joined;
    Matches().JoinH2HMatchRequest(id, joined.Callback());
    Settle();
    ASSERT_EQ(joined.code, 0);
    EXPECT_TRUE(invitation->joined());
    EXPECT_EQ(Matches().CurrentActiveH2HMatches(), 1);

    // Nobody plays: past its expiry the backend times it out.
    Advance(73.0 * 3600);
    m_Core->Tick();
    Answer read;
    Matches().ChallengeInfoRequest(invitation, read.Callback(), -1);
    Settle();
    ASSERT_EQ(read.code, 0);
    EXPECT_EQ(invitation->internalStatus(), "TIMEOUT");
    EXPECT_EQ(Matches().CurrentActiveH2HMatches(), 0);
}

} // namespace
} // namespace Sudoku::Testing
