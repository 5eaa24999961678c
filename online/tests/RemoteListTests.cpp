// The remote match list refresh: its 60 s timer, the requesting state and
// its event, which matches are parsed and fetched, and the wins handed to
// the progression service.

#include "MatchFixture.h"

#include "data/ServerTime.h"
#include "foundation/EventNames.h"
#include "platform/backend/Stores.h"

#include <any>

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;

// Fixture for the refresh tests: the local facade plays as A, while B acts on the backend through
// scripts. The helpers prepare matches on the server side, then let a refresh discover them.
class RemoteList : public OnlineMatchTest
{
  public:
    // B creates the match and the id in the parameters names A as the invited player. Gives an
    // empty string when the script does not reply with an object.
    std::string MatchFromB()
    {
        Json doc =
            Script(*m_B, "CREATEPRIVATEMATCH",
                   Json{{"ChilliConnectID", m_IdA}, {"Hints", Json::array()}, {"Puzzle", PuzzleText()}});
        return doc.is_object() ? doc["MatchID"].get<std::string>() : std::string();
    }
    // Writes the state straight into the match store, so a test reaches READY or COMPLETED without
    // playing the match there.
    void SetState(const std::string& id, const char* state)
    {
        m_Core->Transact(true, [&](Platform::Backend::Sql::Database& db, std::int64_t)
                         { Platform::Backend::MatchStore::SetState(db, id, state); });
    }
    void Refresh()
    {
        // 61 s is past the one-minute timer; at exactly 60 s the check would still be refused.
        Advance(61);
        m_Facade->CheckRemoteChallengeListUpdate();
        Settle();
    }
};

TEST_F(RemoteList, RefreshesAtMostOncePerMinuteTimedFromTheSend)
{
    // Each refresh that is sent logs one timer reset, so the growth of this count tells whether a
    // check ran or was refused.
    auto sent = [&] { return m_Log.Count("ListChallengeTimer reset to"); };
    m_Facade->CheckRemoteChallengeListUpdate();
    Settle();
    EXPECT_EQ(sent(), 1u) << "the first one always runs";
    // The steps add up: 59.999 s is refused, 60.000 s is still refused, and 60.001 s runs, so the
    // limit must be exceeded. The last step also shows that a refused check does not restart the
    // timer, as it comes only 0.001 s after one.
    const struct
    {
        double after;
        bool runs;
    } steps[] = {{59.999, false}, {0.001, false}, {0.001, true}};
    for (const auto& step : steps)
    {
        Advance(step.after);
        const std::size_t before = sent();
        m_Facade->CheckRemoteChallengeListUpdate();
        Settle();
        EXPECT_EQ(sent(), before + (step.runs ? 1 : 0)) << step.after;
    }
}

TEST_F(RemoteList, ListenersHearTheNewStateBeforeItIsSet)
{
    std::vector<std::pair<bool, bool>> heard; // (argument, state read meanwhile)
    m_Bus->RegisterListener(
        EventNames::CheckRemoteChallengeListUpdate,
        Zel::Core::EventListener::Plain(this, "heard",
                                        [&](const std::any& arg) {
                                            // The state is read from inside the event to catch the
                                            // order. On the start event the argument is true while
                                            // the getter still says false, and the end event is
                                            // the reverse, so a listener must go by the argument.
                                            heard.emplace_back(std::any_cast<bool>(arg),
                                                               m_Facade->IsRequestingRemoteChallengeList());
                                        }));
    m_Facade->CheckRemoteChallengeListUpdate();
    Settle();
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_FALSE(m_Facade->IsRequestingRemoteChallengeList());

    // A failing first query ends the refresh at once.
    heard.clear();
    // Cleared so that the log checks below see only the failing refresh.
    m_Log.Clear();
    Platform::Backend::FaultRule down;
    // The backend error 5003 reaches the game as code -1. The pair of events must still be
    // complete, or the facade would stay in the requesting state.
    down.target = "QueryAvailableMatches";
    down.errorCode = 5003;
    m_Core->faults().Add(down);
    Refresh();
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_TRUE(m_Log.Contains("_OnGetAvailableMatchesRequestComplete with rCode -1"));
    EXPECT_FALSE(m_Log.Contains("_OnPlayerMatchesRequestComplete"));
}

TEST_F(RemoteList, WaitingInvitationsAreParsedAndChangedMatchesFetched)
{
    // Both matches are made the same way and differ only in state, so the READY state alone
    // explains why the second is not parsed.
    const std::string waiting = MatchFromB();
    const std::string ready = MatchFromB();
    SetState(ready, "READY");
    m_Facade->CheckRemoteChallengeListUpdate();
    Settle();
    ChallengePtr invitation = Db().FindChallenge(waiting);
    ASSERT_NE(invitation, nullptr) << "B's private match reached A as new";
    EXPECT_EQ(Db().FindChallenge(ready), nullptr) << "a READY offer is not parsed";
    EXPECT_EQ(invitation->humanPlayerIds(), (std::vector<std::string>{m_IdA, m_IdB}));

    // A joins it; B's progress comes back with a later refresh.
    Answer joined;
    Matches().JoinH2HMatchRequest(waiting, joined.Callback());
    Settle();
    ASSERT_EQ(joined.code, 0);
    // The pointer taken before the join is read here and again after later refreshes, so updates
    // must land in the stored challenge and not in a replacement.
    EXPECT_EQ(invitation->internalStatus(), "IN_PROGRESS");
    Json state = Json::parse(R"({"timeStamp":4000,"gameStatus":"PLAYING","cellsFilled":12})");
    state["grid"] = Json(std::vector<int>(81, 0));
    state["notes"] = Json(std::vector<int>(81, 0));
    state["lastValidGrid"] = Json::array();
    state["lastValidNotes"] = Json::array();
    state["gameHints"] = Json::array();
    state["score"] = 50;
    state["helpUsed"] = 0;
    state["resetUsed"] = 0;
    // B's state carries the hash of the puzzle A received, so both sides refer to the same puzzle.
    state["puzzleHash"] = invitation->puzzle()->hash();
    state["issuedByUser"] = true;
    state["startDate"] = kStartMs;
    state["endDate"] = 0;
    state["undoCount"] = 0;
    // The game state travels as JSON text inside the parameters, not as a nested object. Its 12
    // filled cells are the value expected in the opponent data after the refresh.
    ASSERT_TRUE(
        Script(*m_B, "UPDATEGAMESTATE", Json{{"MatchID", waiting}, {"GameState", state.dump()}}).is_object());
    // Drops what the join logged, so only a fetch made by the coming refresh can satisfy the
    // check.
    m_Log.Clear();
    Refresh();
    EXPECT_TRUE(m_Log.Contains("GetFullPlayerMatchRequest id " + waiting)) << "unseen and not hidden";
    ASSERT_NE(invitation->opponentData(), nullptr);
    EXPECT_EQ(invitation->opponentData()->cellsFilled(), 12);

    // A match the store does not know that is already over is not fetched;
    // a known one that ended is.
    const std::string unknownDone = MatchFromB();
    Answer j2;
    Matches().JoinH2HMatchRequest(unknownDone, j2.Callback());
    Settle();
    // After the join A is a player of this match on the backend, and removing the game makes only
    // the local store forget it. Both matches are then set to COMPLETED, so local knowledge is the
    // one difference the refresh can act on.
    Db().RemoveGame(Db().FindChallenge(unknownDone)->game());
    SetState(unknownDone, "COMPLETED");
    SetState(waiting, "COMPLETED");
    m_Log.Clear();
    Refresh();
    EXPECT_FALSE(m_Log.Contains("GetFullPlayerMatchRequest id " + unknownDone));
    EXPECT_TRUE(m_Log.Contains("GetFullPlayerMatchRequest id " + waiting));
    EXPECT_EQ(invitation->internalStatus(), "COMPLETED");
}

TEST_F(RemoteList, OnlyWinsCompletedBeforeTheLoginAreHandedOver)
{
    Json doc = H2HDocument("won00001", m_IdA, m_IdB);
    doc["Players"].push_back(Json{{"ChilliConnectID", m_IdB}, {"DisplayName", "B"}});
    doc["State"] = "COMPLETED";
    // A reference into the document, so the later score change alters what the second
    // UpdateChallenge parses.
    Json& pub = doc["StateData"]["PublicData"];
    const std::int64_t endedMs = kStartMs - 600000; // ten minutes ago
    for (const std::string& id : {m_IdA, m_IdB})
    {
        pub[id]["GameStatus"] = "FINISHED";
        pub[id]["EndDate"] = endedMs;
        pub[id]["CellsFilled"] = 40;
    }
    // 900 against 100 makes A the winner; lowering A to 10 further down turns the same document
    // into a win for B.
    pub[m_IdA]["Score"] = 900;
    pub[m_IdB]["Score"] = 100;
    ChallengePtr won = Matches().UpdateChallenge(doc);
    ASSERT_NE(won, nullptr);
    ASSERT_EQ(won->winningPlayerId().value_or(""), m_IdA);

    const Platform::DateTime now = Platform::Clock::UtcNow();
    auto& unclaimed = m_Host.progression.unclaimed;
    EXPECT_FALSE(m_Facade->CheckUnclaimedWin(won, std::nullopt)) << "no login time: nothing";
    // The win is ten minutes old. A login an hour ago came before it, so nothing is handed over; a
    // login one minute ago came nine minutes after it, so the win counts as unclaimed.
    EXPECT_FALSE(m_Facade->CheckUnclaimedWin(won, now - Platform::TimeSpan::FromHours(1)))
        << "won after the login";
    EXPECT_TRUE(unclaimed.empty());
    EXPECT_TRUE(m_Facade->CheckUnclaimedWin(won, now - Platform::TimeSpan::FromMinutes(1)));
    ASSERT_EQ(unclaimed.size(), 1u);
    EXPECT_EQ(unclaimed[0], won->game());

    // The opponent's win never is.
    pub[m_IdA]["Score"] = 10;
    // A new id makes this a separate challenge instead of an update of the won one.
    doc["MatchID"] = "lost0001";
    ChallengePtr lost = Matches().UpdateChallenge(doc);
    ASSERT_NE(lost, nullptr);
    // Uses the login time that was accepted above, so only the winner can be the reason for the
    // refusal.
    EXPECT_FALSE(m_Facade->CheckUnclaimedWin(lost, now - Platform::TimeSpan::FromMinutes(1)));
}

} // namespace
} // namespace Sudoku::Testing
