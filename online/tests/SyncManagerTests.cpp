// The sync service: when an upload is owed and sent, the championship pass
// on the steady clock, the offline-progress reconcile, and the upload's
// JSON form.

#include "MatchFixture.h"

#include "data/ServerTime.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;

// Takes the place of the service's network side and notes what it was asked to send. It calls no
// callback, so the tests see which requests go out and not how an answer is handled.
class RecordingHandler final : public SyncManager::ISyncHandler
{
  public:
    std::vector<std::string> data, meta;
    int reconciles = 0;
    int UserReconcileOfflineProgress(const std::shared_ptr<User>&,
                                     SyncManager::PlayerProfileRequestCallback) override
    {
        ++reconciles;
        return 0;
    }
    int ChallengeUpdateGameState(const ChallengePtr& c, const SyncManager::ChallengeUpdateGameStateParams&,
                                 SyncManager::ChallengeCallback) override
    {
        data.push_back(c->id());
        return 0;
    }
    int ChallengeUpdateVisualStatus(const ChallengePtr& c, SyncManager::ChallengeCallback) override
    {
        meta.push_back(c->id());
        return 0;
    }
};

class Sync : public OnlineMatchTest
{
  public:
    // Feeds a championship document for both players through the match manager, then stamps the
    // round as changed locally for data and meta. With an upload owed either way, state and expiry
    // decide whether the pass sends it.
    ChallengePtr Round(const std::string& id, int rulesId, const char* state, std::int64_t expiryMs)
    {
        Json doc = H2HDocument(id, m_IdB, m_IdA);
        doc["MatchTypeKey"] = "CHAMPIONSHIPCHALLENGE";
        doc["State"] = state;
        doc["Players"].push_back(Json{{"ChilliConnectID", m_IdA}, {"DisplayName", "Me"}});
        doc["StateData"]["PublicData"]["Rules"] = Json{{"Id", rulesId}, {"Type", "RED"}, {"MaxPlayers", 2}};
        doc["StateData"]["PublicData"]["ExpiryDate"] = expiryMs;
        ChallengePtr c = Matches().UpdateChallenge(doc);
        EXPECT_NE(c, nullptr) << id;
        // The check above is an EXPECT because gtest's ASSERT macros need a void function. It does
        // not stop on null, hence this test.
        if (c)
            c->StampLocalUpdate(SyncType::DATA | SyncType::META); // owed
        return c;
    }
};

TEST_F(Sync, ThePassRunsAtTheFirstUpdateThenEverySixtySecondsForOpenRoundsOnly)
{
    RecordingHandler handler;
    m_Sync->SetSyncHandlerForTests(&handler);
    ChallengePtr open = Round("open0001", 1, "IN_PROGRESS", kStartMs + 3600000);
    // Still in progress, but its expiry lies two hours back (7200000 ms).
    Round("expired001", 2, "IN_PROGRESS", kStartMs - 7200000);
    // The opposite case: an hour left to run, but already closed.
    Round("completed1", 3, "COMPLETED", kStartMs + 3600000);
    // All three rounds are listed, so those the handler does not see were passed over by the pass
    // and not lost earlier.
    ASSERT_EQ(Db().menus().GetChampionshipGames().size(), 3u);

    m_Sync->Update();
    EXPECT_EQ(handler.data, (std::vector<std::string>{"open0001"}));
    EXPECT_EQ(handler.meta, (std::vector<std::string>{"open0001"}));
    m_Sync->Update();
    EXPECT_EQ(handler.data.size(), 1u) << "not due yet";
    Advance(59.9);
    m_Sync->Update();
    EXPECT_EQ(handler.data.size(), 1u);
    // The device clock going back an hour does not stall the pass.
    (*m_Clock)->SetUtcTicks((*m_Clock)->UtcNowTicks() - Platform::TimeSpan::FromHours(1).ticks);
    // 59.9 + 0.1 reaches the sixty seconds, counted from the first pass. The handler answered
    // nothing then, and the same open round goes out again.
    Advance(0.1);
    m_Sync->Update();
    EXPECT_EQ(handler.data.size(), 2u);
}

TEST_F(Sync, SavesAskForUploadsOnlyForMatchesStillPlayed)
{
    RecordingHandler handler;
    m_Sync->SetSyncHandlerForTests(&handler);
    ASSERT_EQ(IChallengeSync::Instance(), m_Sync.get());
    ASSERT_EQ(ISyncManager::Instance(), m_Sync.get());

    Json doc = H2HDocument("h2h00001", m_IdB, m_IdA);
    ChallengePtr h2h = Matches().UpdateChallenge(doc);
    ASSERT_NE(h2h, nullptr);
    // The upload reaches the handler from within Save; no Update() is needed.
    h2h->Save(SyncType::DATA, true);
    EXPECT_EQ(handler.data.size(), 1u);
    // Equal stamps: nothing owed, unless forced.
    h2h->SetInstantSave(false);
    h2h->SetLastServerDataUpdate(h2h->lastLocalDataUpdate());
    h2h->SetInstantSave(true);
    m_Sync->SyncChallengeData(h2h, false);
    EXPECT_EQ(handler.data.size(), 1u);
    m_Sync->SyncChallengeData(h2h, true);
    EXPECT_EQ(handler.data.size(), 2u);

    doc["State"] = "COMPLETED";
    // The result is dropped on purpose: the test goes on with the h2h it already holds, whose next
    // Save must respect the closed state.
    Matches().UpdateChallenge(doc);
    h2h->Save(SyncType::DATA, true);
    EXPECT_EQ(handler.data.size(), 2u) << "the backend closed it";

    // In progress like the first match, so the match type is what keeps it from being uploaded.
    Json daily = {{"MatchID", "daily0001"},
                  {"MatchTypeKey", "DAILYCHALLENGE"},
                  {"State", "IN_PROGRESS"},
                  {"StateData", Json{{"Rules", Json::object()}}}};
    ChallengePtr d = Matches().UpdateChallenge(daily);
    ASSERT_NE(d, nullptr);
    d->Save(SyncType::DATA, true);
    EXPECT_EQ(handler.data.size(), 2u) << "dailies are never uploaded";

    // Destroying the service must clear both instance pointers, or a later save would reach a dead
    // object.
    m_Sync.reset();
    EXPECT_EQ(IChallengeSync::Instance(), nullptr);
    EXPECT_EQ(ISyncManager::Instance(), nullptr);
}

TEST_F(Sync, NothingToReconcileAnswersOnALaterFrame)
{
    RecordingHandler handler;
    m_Sync->SetSyncHandlerForTests(&handler);
    auto user = Db().FindUser(m_IdA);
    ASSERT_NE(user, nullptr);
    user->SetLastServerDataUpdate(user->lastLocalDataUpdate());
    // -99 is a start value that differs from the expected code, so a callback that never ran
    // cannot pass for a right answer.
    int code = -99, calls = 0;
    m_Sync->SyncUserOfflineProgress(user,
                                    [&](int c, const std::shared_ptr<User>&)
                                    {
                                        ++calls;
                                        code = c;
                                    });
    // The answer may not come from inside the call; the caller gets it with the next frame.
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, SyncManager::kNothingToReconcile);
    EXPECT_EQ(handler.reconciles, 0);

    // Now the local stamp differs from the server's, so the handler is asked at once, and a null
    // callback is accepted.
    user->SetLastLocalDataUpdate(Platform::DateTime::FromEpochMillis(kStartMs + 5));
    m_Sync->SyncUserOfflineProgress(user, nullptr);
    EXPECT_EQ(handler.reconciles, 1);
    m_Sync->SyncUserOfflineProgress(nullptr, [&](int, const std::shared_ptr<User>&) { ++calls; });
    Frame();
    EXPECT_EQ(calls, 1) << "no user: no answer";
}

TEST_F(Sync, TheUploadKeepsItsFieldOrderAndAnExactHash)
{
    SyncManager::ChallengeUpdateGameStateParams p;
    p.timeStamp = 12;
    p.gameStatus = "PLAYING";
    p.grid.assign(81, 9);
    p.notes.assign(81, 511);
    // 2^64 - 59, too large for a signed 64-bit integer. Through a double it would turn into
    // 18446744073709551616.
    p.puzzleHash = 18446744073709551557ULL;
    p.undoCount = -2;
    const std::string text = p.ToJsonText();
    auto parsed = Platform::TryParseJson(text);
    ASSERT_TRUE(parsed);
    std::vector<std::string> keys;
    // Walks the keys in document order. Six fields were set above but sixteen must appear, so
    // fields left at their defaults are written too.
    for (auto it = parsed->begin(); it != parsed->end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"timeStamp", "gameStatus", "cellsFilled", "grid", "notes",
                                              "lastValidGrid", "lastValidNotes", "gameHints", "score",
                                              "helpUsed", "resetUsed", "puzzleHash", "issuedByUser",
                                              "startDate", "endDate", "undoCount"}));
    // Searched in the raw text, so that number handling in the parser cannot hide a rounded hash.
    EXPECT_NE(text.find("\"puzzleHash\":18446744073709551557"), std::string::npos);
    // Index 80 is the last of the 81 entries, so the array was not cut short.
    EXPECT_EQ((*parsed)["notes"][80], 511);
    EXPECT_EQ((*parsed)["undoCount"], -2);
}

} // namespace
} // namespace Sudoku::Testing
