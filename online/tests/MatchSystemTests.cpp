// The match client's requests against the emulated backend: what each one
// answers for a good reply, a script failure, a transport error, a reply
// that never comes and a document the parser refuses; and the edge cases of
// matchmaking, the active-match counts, the saved game and the stamps.

#include "MatchFixture.h"

#include "data/ServerTime.h"
#include "platform/backend/MatchScripts.h"
#include "platform/backend/Stores.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;
using Platform::Backend::FaultRule;

// MatchFromB leaves the match on the backend only: A's store hears of it when A joins by id or
// refreshes. JoinedMatch does the join and hands back A's stored match.
class MatchRequests : public OnlineMatchTest
{
  public:
    // A private match B sent A: its id.
    std::string MatchFromB()
    {
        Json doc = Script(
            *m_B, "CREATEPRIVATEMATCH",
            Json{{"ChilliConnectID", m_IdA}, {"Hints", Json::array({"Help"})}, {"Puzzle", PuzzleText()}});
        // Not a fatal assertion, since those need a function returning void. The empty id returned
        // after a failure goes on to the caller.
        EXPECT_TRUE(doc.is_object());
        return doc.is_object() ? doc["MatchID"].get<std::string>() : std::string();
    }
    // The same, joined by A through the match client.
    ChallengePtr JoinedMatch()
    {
        const std::string id = MatchFromB();
        Answer joined;
        Matches().JoinH2HMatchRequest(id, joined.Callback());
        // The callback writes into joined, a local, so the reply has to run before this function
        // returns.
        Settle();
        EXPECT_EQ(joined.code, 0);
        return joined.challenge;
    }
};

// A game that has not been played yet has no grid: an upload sends whole ones.
SyncManager::ChallengeUpdateGameStateParams Whole(SyncManager::ChallengeUpdateGameStateParams p)
{
    // An array of any size other than 81 is replaced by zeros, not padded, so its old values are
    // lost; one of 81 passes unchanged.
    if (p.grid.size() != 81)
        p.grid.assign(81, 0);
    if (p.notes.size() != 81)
        p.notes.assign(81, 0);
    return p;
}

// The trace prints these as numbers, Good being 0 and None 4, so a failure under "reply 3" is an
// unreadable document. Unreadable replies arrive normally and fail only when A reads them.
enum class Reply
{
    Good,
    ScriptFailure,
    TransportError,
    Unreadable,
    None
};

// Seven requests, six of them scripts, meet five kinds of reply. The library call JoinMatch has no
// script to fail or replace and skips two kinds, which leaves 6 x 5 + 3 = 33 cases.
TEST_F(MatchRequests, EveryRequestAnswersOnceWithItsCode)
{
    struct Row
    {
        const char* name;
        const char* target; // script key or library call
        bool script;
        bool joined; // needs a match A has joined
        // Sends the request for the match (none for creations).
        std::function<void(MatchRequests&, const ChallengePtr&, Answer&)> send;
        // 0 stands for two different things: JoinMatch never gets to the unreadable case, and the
        // visual status request succeeds even on an empty object, as it needs no match document
        // back.
        int unreadableCode; // what a refused document answers
        Json unreadable;    // the script's reply for that case
    };
    // The id is what gets this refused: it would lead out of a folder if used as a file name. The
    // last check of the test looks for it in the store.
    const Json badDoc = Json{{"MatchID", "../outside"}, {"MatchTypeKey", "H2HCHALLENGE"}};
    const std::vector<Row> rows = {
        {"CreateRandomMatch", "CREATERANDOMMATCH", true, false,
         [](MatchRequests& t, const ChallengePtr&, Answer& a) {
             t.Matches().CreateRandomMatch(MakePuzzleData(), {0, {Data::Hint::EHintType::Help}},
                                           a.Callback());
         },
         1, badDoc},
        {"CreatePrivateMatch", "CREATEPRIVATEMATCH", true, false,
         [](MatchRequests& t, const ChallengePtr&, Answer& a) {
             t.Matches().CreatePrivateMatch(MakePuzzleData(), {t.m_IdB, {}}, a.Callback());
         },
         1, badDoc},
        {"JoinH2HMatchRequest", "JoinMatch", false, false,
         [](MatchRequests& t, const ChallengePtr&, Answer& a)
         { t.Matches().JoinH2HMatchRequest(t.MatchFromB(), a.Callback()); },
         0, nullptr},
        {"ChallengeInfoRequest", "GETMATCH", true, true,
         [](MatchRequests& t, const ChallengePtr& c, Answer& a)
         { t.Matches().ChallengeInfoRequest(c, a.Callback(), 30); },
         1, Json{{"Match", Json{{"Match", badDoc}}}}},
        {"ChallengeUpdateVisualStatus", "UPDATEMATCHVISUALSTATE", true, true,
         [](MatchRequests& t, const ChallengePtr& c, Answer& a)
         { t.Matches().ChallengeUpdateVisualStatus(c, a.Callback()); },
         0, Json::object()},
        {"ChallengeUpdateGameState", "UPDATEGAMESTATE", true, true,
         [](MatchRequests& t, const ChallengePtr& c, Answer& a)
         {
             auto params = SyncManager::ChallengeUpdateGameStateParams::From(*c);
             params.timeStamp = 500;
             params.gameStatus = "PLAYING";
             t.Matches().ChallengeUpdateGameState(c, Whole(params), a.Callback());
         },
         1, badDoc},
        {"ChallengeSaveGameRequest", "SAVEGAMESTATE", true, true,
         [](MatchRequests& t, const ChallengePtr& c, Answer& a)
         {
             // A's progress is on the server first.
             auto params = SyncManager::ChallengeUpdateGameStateParams::From(*c);
             // This upload goes through UPDATEGAMESTATE, while the row's rule targets
             // SAVEGAMESTATE, so it succeeds for every kind of reply. The Settle after it also
             // lets the callback run before the local uploaded goes out of scope.
             params.timeStamp = 700;
             params.gameStatus = "PLAYING";
             Answer uploaded;
             t.Matches().ChallengeUpdateGameState(c, Whole(params), uploaded.Callback());
             t.Settle();
             t.Matches().ChallengeSaveGameRequest(c->id(), a.Callback());
         },
         1, Json{{"MatchID", "x"}, {"SaveGame", 5}}},
    };
    for (const Row& row : rows)
    {
        // The last row ended with a rule that swallows replies. It has to go before JoinedMatch,
        // which needs working calls; the match made here then serves all replies of the row.
        m_Core->faults().Clear();
        ChallengePtr match = row.joined ? JoinedMatch() : nullptr;
        for (Reply reply :
             {Reply::Good, Reply::ScriptFailure, Reply::TransportError, Reply::Unreadable, Reply::None})
        {
            if (!row.script && (reply == Reply::ScriptFailure || reply == Reply::Unreadable))
                continue;
            SCOPED_TRACE(std::string(row.name) + " reply " + std::to_string(static_cast<int>(reply)));
            m_Core->faults().Clear();
            FaultRule rule;
            rule.target = row.target;
            rule.scriptFailure = reply == Reply::ScriptFailure;
            rule.errorCode = reply == Reply::TransportError ? 5003 : 0;
            rule.noReply = reply == Reply::None;
            // Good and Unreadable add no rule: the first uses the real script, the second swaps
            // the script itself for one that returns the row's document.
            if (reply != Reply::Good && reply != Reply::Unreadable)
                m_Core->faults().Add(rule);
            if (reply == Reply::Unreadable)
                m_Core->scripts().Register(row.target, false,
                                           [doc = row.unreadable](Platform::Backend::CallContext&)
                                           { return doc; });
            Answer a;
            row.send(*this, match, a);
            // Callers may rely on the callback not running before the request returns, whatever
            // the outcome. Even a failure waits for a later frame.
            EXPECT_EQ(a.calls, 0) << "answered inside the call";
            Settle();
            if (reply == Reply::Unreadable)
                Platform::Backend::RegisterMatchScripts(*m_Core); // the real scripts again
            // Scripts answer 1 both for their own failure and for a transport error, so the caller
            // cannot tell them apart; a failed library call answers -1.
            const int failure = row.script ? 1 : -1;
            switch (reply)
            {
            case Reply::Good:
                EXPECT_EQ(a.calls, 1);
                EXPECT_EQ(a.code, 0);
                EXPECT_NE(a.challenge, nullptr);
                break;
            case Reply::ScriptFailure:
            case Reply::TransportError:
                EXPECT_EQ(a.calls, 1);
                EXPECT_EQ(a.code, failure);
                EXPECT_EQ(a.challenge, nullptr);
                break;
            case Reply::Unreadable:
                EXPECT_EQ(a.calls, 1);
                EXPECT_EQ(a.code, row.unreadableCode);
                // A code of 0 comes with a match and any other code without one, so a caller can
                // test either.
                EXPECT_EQ(a.challenge != nullptr, row.unreadableCode == 0);
                break;
            case Reply::None:
                EXPECT_EQ(a.calls, 0) << "a reply that never comes gives no answer";
                break;
            }
        }
    }
    EXPECT_EQ(Db().FindChallenge("../outside"), nullptr);
}

TEST_F(MatchRequests, ARandomMatchWhileAnotherIsMadeIsRefusedAndTheNextIsAccepted)
{
    FaultRule slow;
    slow.target = "CREATERANDOMMATCH";
    // Settle does not move the clock, so the first request stays under way for as long as the test
    // needs; the Advance(1) below gives 1000 ms, past the 500.
    slow.latencyMinMs = 500;
    m_Core->faults().Add(slow);
    Answer first, second;
    Matches().CreateRandomMatch(MakePuzzleData(), {}, first.Callback());
    Matches().CreateRandomMatch(MakePuzzleData(), {}, second.Callback());
    EXPECT_TRUE(m_Log.Contains("[MatchSystem] Matchmaking already in progress."));
    // The refusal is logged inside the call, but its answer comes through a frame like any other.
    // Two rounds deliver it while the first request still waits.
    Settle(2);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(first.calls, 0) << "still on its way";
    EXPECT_TRUE(Matches().isMatchmaking());
    Advance(1);
    Settle();
    ASSERT_EQ(first.calls, 1);
    EXPECT_EQ(first.code, 0);
    ASSERT_NE(first.challenge, nullptr);
    EXPECT_TRUE(first.challenge->isRandomMatch());
    // B is the match found because SetUp logs B in before A.
    EXPECT_EQ(first.challenge->humanPlayerIds(), (std::vector<std::string>{m_IdA, m_IdB}));
    EXPECT_EQ(m_Log.Count("CREATERANDOMMATCH player="), 1u) << "the refused one sent nothing";
    EXPECT_FALSE(Matches().isMatchmaking());

    // The parser refuses the next document: (1, none), the flag is cleared.
    m_Core->faults().Clear();
    m_Core->scripts().Register("CREATERANDOMMATCH", true,
                               [](Platform::Backend::CallContext&) {
                                   return Json{{"MatchID", "a/b"}};
                               });
    Answer refused;
    Matches().CreateRandomMatch(MakePuzzleData(), {}, refused.Callback());
    Settle();
    EXPECT_EQ(refused.code, 1);
    // A refused document must clear the flag as a good one does, or every later random match would
    // be turned away as already in progress.
    EXPECT_FALSE(Matches().isMatchmaking());
}

TEST_F(MatchRequests, ThePlayerMatchQueryCountsTheOpenOnes)
{
    // Writes the matches straight into the backend's store, one per state and A in each, so A's
    // client knows nothing of them until it asks.
    m_Core->Transact(true,
                     [&](Platform::Backend::Sql::Database& db, std::int64_t now)
                     {
                         for (const char* state : {"WAITING", "IN_PROGRESS", "COMPLETED", "TIMEOUT", "READY"})
                         {
                             Platform::Backend::MatchStore::NewMatch m;
                             m.type = "H2HCHALLENGE";
                             m.state = state;
                             m.joined = {m_IdA};
                             Platform::Backend::MatchStore::Create(db, m, now);
                         }
                     });
    // -1 means that no query has been answered yet. An unknown count does not block the player:
    // the limit reads as not reached.
    EXPECT_EQ(Matches().CurrentPlayerActiveMatchCount(), -1);
    EXPECT_FALSE(Matches().ReachedActivePlayerMatchLimit());
    int code = -99;
    Matches().GetPlayerMatchesRequest({"WAITING", "READY", "IN_PROGRESS", "COMPLETED", "TIMEOUT"},
                                      [&](int c, const Json*) { code = c; });
    Settle();
    EXPECT_EQ(code, 0);
    // All five states are asked for, yet three count: WAITING, READY and IN_PROGRESS. The count is
    // made from the states in the reply, not from its length.
    EXPECT_EQ(Matches().CurrentPlayerActiveMatchCount(), 3);
    EXPECT_TRUE(m_Log.Contains("GetPlayerMatchesRequest success. 3 active player matches"));

    FaultRule down;
    down.target = "GetPlayerMatches";
    down.errorCode = 5003;
    m_Core->faults().Add(down);
    Matches().GetPlayerMatchesRequest({}, [&](int c, const Json*) { code = c; });
    Settle();
    // code still held 0 from the first query, so -1 proves that the second one answered. Its
    // failure leaves the last known count in place and does not go back to unknown.
    EXPECT_EQ(code, -1);
    EXPECT_EQ(Matches().CurrentPlayerActiveMatchCount(), 3) << "kept";
}

TEST_F(MatchRequests, JoinedHeadToHeadMatchesAreCountedUntilTheyEnd)
{
    ChallengePtr match = JoinedMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(Matches().CurrentActiveH2HMatches(), 1);
    // A match A has not joined never counts.
    Json doc = H2HDocument("notjoined0001", m_IdB, m_IdA);
    // In this document A is only the challenged and not in Players, so the match is stored but not
    // joined.
    ASSERT_NE(Matches().UpdateChallenge(doc), nullptr);
    EXPECT_EQ(Matches().CurrentActiveH2HMatches(), 1);

    match->SetInstantSave(false);
    match->SetInternalStatus("COMPLETED");
    match->SetInstantSave(true);
    // The state is set with instant save off and stored by this one call. SyncType::NONE fits, as
    // the end of the match is not progress of A's to upload.
    match->Save(SyncType::NONE, false);
    EXPECT_EQ(Matches().CurrentActiveH2HMatches(), 0);
    EXPECT_TRUE(m_Log.Contains("Local outdated H2H active match removed -- 0 active H2H matches."));
}

TEST_F(MatchRequests, ASavedGameRestoresOnlyWholeGrids)
{
    ChallengePtr match = JoinedMatch();
    ASSERT_NE(match, nullptr);
    Json save = Json{{"GameStatus", "PLAYING"},
                     {"Score", 40},
                     {"Time", 9000},
                     {"Grid", Json::array()},
                     {"Notes", Json::array()},
                     {"LastValidGrid", Json::array()},
                     {"LastValidNotes", Json::array()}};
    // 80 values, one short of a grid, for both grids; the notes get the full 81. Each array is
    // judged by itself, so the notes are restored although the grids beside them are not.
    for (int i = 0; i < 80; ++i)
    {
        save["Grid"].push_back(3);
        save["LastValidGrid"].push_back(3);
    }
    for (int i = 0; i < 81; ++i)
    {
        save["Notes"].push_back(7);
        save["LastValidNotes"].push_back(1);
    }
    m_Core->scripts().Register("SAVEGAMESTATE", false,
                               [id = match->id(), save](Platform::Backend::CallContext&) {
                                   return Json{{"MatchID", id}, {"SaveGame", save}};
                               });
    Answer a;
    Matches().ChallengeSaveGameRequest(match->id(), a.Callback());
    Settle();
    ASSERT_EQ(a.code, 0);
    auto game = match->game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->grid(), std::vector<std::uint8_t>(81, 0)) << "80 values: an empty grid";
    EXPECT_TRUE(game->lastValidGrid().empty()) << "80 values: none";
    EXPECT_EQ(game->notes(), std::vector<std::uint16_t>(81, 7));
    EXPECT_EQ(game->lastValidGridNotes(), std::vector<std::uint16_t>(81, 1));
    EXPECT_EQ(game->gameTime(), 9000);
    EXPECT_EQ(game->score(), 40);

    // A local game without a puzzle cannot take the save: it goes, and the
    // caller hears the failure.
    ChallengePtr daily = Matches().UpdateChallenge(Json{{"MatchID", "nopuzzle01"},
                                                        {"MatchTypeKey", "DAILYCHALLENGE"},
                                                        {"State", "IN_PROGRESS"},
                                                        {"StateData", Json{{"Rules", Json::object()}}}});
    // The document has rules but no puzzle, and the parser accepts it, so the save below meets a
    // stored match whose game has none.
    ASSERT_NE(daily, nullptr);
    m_Core->scripts().Register("SAVEGAMESTATE", false,
                               [save](Platform::Backend::CallContext&) {
                                   return Json{{"MatchID", "nopuzzle01"}, {"SaveGame", save}};
                               });
    Answer none;
    Matches().ChallengeSaveGameRequest("nopuzzle01", none.Callback());
    Settle();
    EXPECT_EQ(none.calls, 1);
    EXPECT_EQ(none.code, 1);
    // The failure is not only reported: the local match is removed from the store as well.
    EXPECT_EQ(Db().FindChallenge("nopuzzle01"), nullptr);
}

TEST_F(MatchRequests, AVisualChangeMadeWhileItsUploadTravelsIsSentAgain)
{
    ChallengePtr match = JoinedMatch();
    ASSERT_NE(match, nullptr);
    FaultRule slow;
    slow.target = "UPDATEMATCHVISUALSTATE";
    slow.latencyMinMs = 2000;
    m_Core->faults().Add(slow);
    // Taken just before sending. The clock is manual, so this is exactly the time of the request
    // and can be compared for equality below.
    const Platform::DateTime sentAt = ServerTime::CorrectedNow();
    m_Log.Clear();
    Answer a;
    Matches().ChallengeUpdateVisualStatus(match, a.Callback());
    ASSERT_TRUE(m_Facade->Sdk()->WaitIdle(10)); // handled: its delay runs from now
    Advance(1);
    match->StampLocalUpdate(SyncType::META); // the player hides it at T + 1 s
    // 1 s and 1.5 s make 2.5 s, past the 2 s delay, so the first reply arrives after the change
    // made at T + 1 s.
    Advance(1.5);
    Settle();
    ASSERT_EQ(a.code, 0);
    // The server stamp is the time of sending, T, not of the reply at T + 2.5 s. With the later
    // time, the change at T + 1 s would look uploaded and never be sent.
    EXPECT_EQ(match->lastServerMetaUpdate().ticks, sentAt.ticks);
    EXPECT_GT(match->lastLocalMetaUpdate().ticks, sentAt.ticks);
    EXPECT_TRUE(match->serverUpdateMetaRequired());
    // The reply's save looked at the stamps again and sent it once more.
    Advance(3);
    // The slow rule still holds for the second upload, and the 3 s just added outlast its 2 s.
    // After it the stamps agree, so no third one follows.
    Settle();
    EXPECT_EQ(m_Log.Count("UPDATEMATCHVISUALSTATE player="), 2u) << "sent again";
    EXPECT_FALSE(match->serverUpdateMetaRequired());
}

} // namespace
} // namespace Sudoku::Testing
