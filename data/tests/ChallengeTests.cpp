/*
 * Drives a match record through its setters and getters and checks how it ranks its players, tells
 * whether play is over, expires, saves itself and turns into JSON and back. A test builds a match
 * by hand or through MakeMatch and lets it work against the fixture's fakes: m_Store for records,
 * m_Sync for uploads, m_Clock and SetServerTicks for time, m_Log for messages. The fakes keep
 * their state within a test, so a count of calls is either set back to zero first or read as a
 * running total. Save is the busiest path: the sync type picks the dates to stamp, the flags
 * decide on the write, and a write attempt leads on to the listeners and the upload.
 */
#include "data/Challenge.h"

#include <gtest/gtest.h>

#include "data/tests/MatchTestSupport.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;

class ChallengeRecord : public MatchTest
{
};

TEST_F(ChallengeRecord, WinnerFollowsThePlaceOrderAndTiesHaveNone)
{
    // Puzzle 7 has 40 empty cells, the mark for a filled grid below. The last three arguments of
    // Entry are helps used, score and cells filled, so 40 is a full grid and 39 is one cell short.
    AddPuzzle(7, 40);
    struct Case
    {
        // Streamed into the failure message, because all cases share one assertion.
        const char* name;
        std::vector<std::shared_ptr<ChallengePlayerData>> entries;
        // nullopt means no winner: somebody still plays, the two best are tied, or there are fewer
        // than two entries.
        std::optional<std::string> winner;
    };
    // The keys apply in turn: fewer helps, higher score, filled grid. With 1 help against 3, b
    // wins although it has 100 points against 900. A tie matters only at the top: among three, b
    // and c share 0 helps and 300 points, so nobody wins, while a single point more (301) makes c
    // the winner.
    const std::vector<Case> cases = {
        {"one still playing",
         {Entry("a", "FINISHED", 0, 900, 40), Entry("b", "PLAYING", 0, 100, 10)},
         std::nullopt},
        {"fewer helps beat the score",
         {Entry("a", "FINISHED", 3, 900, 40), Entry("b", "FINISHED", 1, 100, 40)},
         "b"},
        {"equal helps, higher score",
         {Entry("a", "FINISHED", 1, 500, 40), Entry("b", "FINISHED", 1, 700, 40)},
         "b"},
        {"equal helps and score, filled grid first",
         {Entry("a", "FINISHED", 1, 500, 40), Entry("b", "FINISHED", 1, 500, 39)},
         "a"},
        {"full tie", {Entry("a", "FINISHED", 1, 500, 40), Entry("b", "FINISHED", 1, 500, 40)}, std::nullopt},
        {"tie of the two best among three",
         {Entry("a", "FINISHED", 2, 500, 40), Entry("b", "FINISHED", 0, 300, 40),
          Entry("c", "FINISHED", 0, 300, 40)},
         std::nullopt},
        {"best of three",
         {Entry("a", "FINISHED", 2, 500, 40), Entry("b", "FINISHED", 0, 300, 40),
          Entry("c", "FINISHED", 0, 301, 40)},
         "c"},
        {"a single entry", {Entry("a", "FINISHED", 0, 500, 40)}, std::nullopt},
        {"no entries", {}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        auto match = MakeMatch("m", c.entries);
        // The filled-grid step takes its cell count from the puzzle, so the id has to be set
        // before the winner is asked for.
        match->SetPuzzleId(7);
        EXPECT_EQ(match->winningPlayerId(), c.winner) << c.name;
    }

    // Without its puzzle the place order counts 81 empty cells.
    auto match = MakeMatch("m", {Entry("a", "FINISHED", 0, 5, 81), Entry("b", "FINISHED", 0, 5, 40)});
    // The store has no puzzle 999, so only 81 filled cells count as a full grid. Helps and score
    // are equal here; a with 81 cells is full, b with 40 is not, and that alone decides.
    match->SetPuzzleId(999);
    EXPECT_EQ(match->winningPlayerId(), "a");
}

// Keeps two questions apart: isCompleted reads the status text of the match itself, completed asks
// whether every player entry is finished. A timed-out match can be the first without being the
// second.
TEST_F(ChallengeRecord, CompletionStatesAndDates)
{
    auto match = MakeMatch("m", {Entry("a", "PLAYING"), Entry("b", "NEW")});
    match->SetInternalStatus("TIMEOUT");
    EXPECT_TRUE(match->isCompleted());
    EXPECT_FALSE(match->completed());
    // -1 is the answer while some player has not finished, whatever the status of the match says.
    EXPECT_EQ(match->dateCompleted(), -1);
    match->SetInternalStatus("COMPLETED");
    EXPECT_TRUE(match->isCompleted());
    match->SetInternalStatus("IN_PROGRESS");
    EXPECT_FALSE(match->isCompleted());

    // No entries: completed, no winner, the earliest date.
    auto empty = MakeMatch("e", {});
    EXPECT_TRUE(empty->completed());
    // Milliseconds from 1970 back to midnight on 1 January of the year 1, which is 719,162 days of
    // 86,400,000 ms. It is a real date and must not be mixed up with the -1 above.
    EXPECT_EQ(empty->dateCompleted(), -62135596800000);

    auto done = MakeMatch("d", {Entry("a", "FINISHED"), Entry("b", "FINISHED")});
    done->GetPlayerData(0)->SetEndDateRaw(1'700'000'000'000);
    done->GetPlayerData(1)->SetEndDateRaw(1'700'000'500'000);
    // The last player to finish sets the date: the second entry ends 500 seconds after the first.
    EXPECT_EQ(done->dateCompleted(), 1'700'000'500'000);

    // An absent place is not a finished player.
    auto gap = MakeMatch("g", {Entry("a", "FINISHED"), nullptr});
    EXPECT_FALSE(gap->completed());
}

TEST_F(ChallengeRecord, ExpiredReadsTheServerClockElseTheDeviceClock)
{
    auto match = std::make_shared<Challenge>();
    // The device clock of the fixture starts at kBaseTicks, one hour before this expiry.
    const Platform::DateTime expiry{kBaseTicks + Platform::kTicksPerHour, Platform::DateKind::Utc};
    match->SetExpirationDate(expiry);
    EXPECT_EQ(match->expirationDate(), expiry);

    // No backend: the device clock (an hour before expiry, then after).
    EXPECT_FALSE(match->expired());
    // Two hours forward puts the device clock one hour past the expiry.
    m_Clock->Advance(Platform::TimeSpan::FromHours(2));
    EXPECT_TRUE(match->expired());

    // The backend's corrected time wins over the device clock.
    SetServerTicks(kBaseTicks);
    // The device clock still stands past the expiry, so the answer false can only come from the
    // server time.
    EXPECT_FALSE(match->expired());
    SetServerTicks(expiry.ticks);
    EXPECT_FALSE(match->expired()); // not later than the expiry
    // A single tick more is enough, which pins the comparison as strictly later.
    SetServerTicks(expiry.ticks + 1);
    EXPECT_TRUE(match->expired());
}

TEST_F(ChallengeRecord, ChampionshipTypes)
{
    // COUNT doubles as the answer for no type. Index 7 is the last one with a type, so both -1 and
    // 8 fall outside.
    EXPECT_EQ(Challenge::GetChampionshipTypeForIndex(-1), ChampionshipType::COUNT);
    EXPECT_EQ(Challenge::GetChampionshipTypeForIndex(0), ChampionshipType::BROWN);
    EXPECT_EQ(Challenge::GetChampionshipTypeForIndex(7), ChampionshipType::DARK_BLUE);
    EXPECT_EQ(Challenge::GetChampionshipTypeForIndex(8), ChampionshipType::COUNT);

    Challenge match;
    // Without rules there is no type to read, which gives COUNT as well.
    EXPECT_EQ(match.championshipType(), ChampionshipType::COUNT);
    ChampionshipTypeRules rules;
    rules.Type = "PINK";
    match.SetChampionshipRules(rules);
    EXPECT_EQ(match.championshipType(), ChampionshipType::PINK);
    // The text is compared with its case, so the lower-case spelling matches no type.
    rules.Type = "pink";
    match.SetChampionshipRules(rules);
    EXPECT_EQ(match.championshipType(), ChampionshipType::COUNT);
}

// Every combination of the flags, the sync type and the kind of match.
TEST_F(ChallengeRecord, SaveMatrix)
{
    // The three kinds differ only in the upload: daily and completed matches are written locally
    // but not sent.
    struct Kind
    {
        const char* name;
        ChallengeType type;
        const char* status;
    };
    const Kind kinds[] = {{"regular", ChallengeType::REGULAR, "IN_PROGRESS"},
                          {"daily", ChallengeType::DAILY, "IN_PROGRESS"},
                          {"completed", ChallengeType::REGULAR, "COMPLETED"}};
    // The sync types are flags. The combined value must stamp both dates, and NONE must stamp
    // neither even when syncing is on.
    const SyncType types[] = {SyncType::NONE, SyncType::DATA, SyncType::META,
                              SyncType::DATA | SyncType::META};
    // Set off from kBaseTicks, so that a stamp taken from the device clock would not pass for the
    // server time.
    const std::int64_t now = kBaseTicks + 12345;
    SetServerTicks(now);

    // Three flags, four sync types and three kinds make 2 x 2 x 2 x 4 x 3 = 96 saves.
    for (const bool original : {false, true})
        for (const bool instantSave : {false, true})
            for (const bool sync : {false, true})
                for (const SyncType type : types)
                    for (const auto& kind : kinds)
                    {
                        const std::string what =
                            std::string(kind.name) + " original=" + std::to_string(original) +
                            " instantSave=" + std::to_string(instantSave) + " sync=" + std::to_string(sync) +
                            " type=" + std::to_string(static_cast<int>(type));
                        // Each case needs its own match, since stamps and listeners would
                        // otherwise carry over into the next one.
                        auto match = std::make_shared<Challenge>();
                        match->SetChallengeType(kind.type);
                        match->SetInternalStatus(kind.status);
                        // The flags come after the other fields because a setter can save by
                        // itself once both are on, as ListenerMaySaveAgain shows.
                        match->SetOriginal(original);
                        match->SetInstantSave(instantSave);
                        int modified = 0;
                        match->OnModified.Add([&](Challenge&) { ++modified; });
                        // These counters belong to the fixture and run on through the loops, so
                        // they are cleared right before the call being measured.
                        m_Store.updateChallengeCalls = 0;
                        m_Sync.calls = 0;

                        match->Save(type, sync);

                        // Stamping does not depend on instantSave, and writing does not depend on
                        // sync. With original and sync on but instantSave off, a DATA save still
                        // stamps the date, yet nothing is written, announced or uploaded. The
                        // upload needs all three flags and a match that is neither daily nor
                        // completed.
                        const bool stamps = sync && original;
                        const bool writes = original && instantSave;
                        const bool uploads = writes && sync && kind.type != ChallengeType::DAILY &&
                                             std::string(kind.status) != "COMPLETED";
                        // Zero ticks mean that the date was not stamped.
                        EXPECT_EQ(match->lastLocalDataUpdate().ticks,
                                  stamps && HasSyncFlag(type, SyncType::DATA) ? now : 0)
                            << what;
                        EXPECT_EQ(match->lastLocalMetaUpdate().ticks,
                                  stamps && HasSyncFlag(type, SyncType::META) ? now : 0)
                            << what;
                        EXPECT_EQ(m_Store.updateChallengeCalls, writes ? 1 : 0) << what;
                        // Listeners hear of a save only together with a write, once for each.
                        EXPECT_EQ(modified, writes ? 1 : 0) << what;
                        EXPECT_EQ(m_Sync.calls, uploads ? 1 : 0) << what;
                        if (uploads)
                        {
                            // An ordinary save does not force the upload, and it hands over the
                            // very same match object, not a copy.
                            EXPECT_FALSE(m_Sync.lastForce) << what;
                            EXPECT_EQ(m_Sync.lastMatch, match) << what;
                        }
                        // A data stamp leaves the match owing its data to the server. A META stamp
                        // alone does not raise this.
                        EXPECT_EQ(match->serverUpdateDataRequired(),
                                  stamps && HasSyncFlag(type, SyncType::DATA))
                            << what;
                    }
}

TEST_F(ChallengeRecord, FailedWriteRaisesNoModifiedAndMissingServicesAreSafe)
{
    auto match = std::make_shared<Challenge>();
    match->SetOriginal(true);
    match->SetInstantSave(true);
    int modified = 0;
    match->OnModified.Add([&](Challenge&) { ++modified; });

    // The store still counts the call but reports failure, so the attempt shows in the counter
    // while listeners stay silent.
    m_Store.writeSucceeds = false;
    // The second argument is left out and the upload still happens, so syncing is the default.
    match->Save(SyncType::DATA);
    EXPECT_EQ(m_Store.updateChallengeCalls, 1);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(m_Sync.calls, 1); // the upload still carries the progress

    // No sync service: written, nothing asked; no store: logged.
    IChallengeSync::SetInstance(nullptr);
    // Writing works again, so the one notification counted below belongs to the next save and not
    // to the failed one.
    m_Store.writeSucceeds = true;
    match->Save(SyncType::DATA);
    EXPECT_EQ(modified, 1);
    // With the store gone as well, Save has to stop at the log message instead of calling through
    // a null instance.
    IRecordStore::SetInstance(nullptr);
    match->Save(SyncType::DATA);
    EXPECT_TRUE(m_Log.Contains("No local store to save a match"));
}

// A listener may change the match while OnModified is still being raised, so Save has to cope with
// being entered again from inside itself.
TEST_F(ChallengeRecord, ListenerMaySaveAgain)
{
    auto match = std::make_shared<Challenge>();
    match->SetOriginal(true);
    match->SetInstantSave(true);
    int depth = 0;
    match->OnModified.Add(
        [&](Challenge& c)
        {
            // Only the first notification makes a change. Without this check, each nested save
            // could call the listener again without end.
            if (++depth == 1)
                c.SetIsRandomMatch(true);
        });
    // NONE and false keep stamps and uploads out of the picture. The outer save writes and
    // notifies, the setter then saves and notifies again, which makes two writes at depth 2.
    match->Save(SyncType::NONE, false);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(m_Store.updateChallengeCalls, 2);
}

TEST_F(ChallengeRecord, PlayerLookupsAreBoundsChecked)
{
    auto match = std::make_shared<Challenge>();
    match->SetId("m1");
    // Humans come before bots in the joined list: me is 0, you is 1, bot is 2. The same number is
    // the player's position in the player data list, so changing this order would move entries to
    // other players.
    match->SetHumanPlayerIds({"me", "you"});
    match->SetBotPlayerIds({"bot"});
    EXPECT_EQ(match->allPlayerIds(), (std::vector<std::string>{"me", "you", "bot"}));
    EXPECT_EQ(match->totalPlayerCount(), 3);
    EXPECT_EQ(match->GetPlayerIndex("bot"), 2);
    EXPECT_EQ(match->GetPlayerIndex("nobody"), -1);
    EXPECT_TRUE(match->PlayerIsBot("bot"));
    EXPECT_FALSE(match->PlayerIsBot("you"));

    // An empty list: every lookup answers none.
    for (const int position : {-1, 0, 1, 2, 3, 1000})
        EXPECT_EQ(match->GetPlayerData(position), nullptr) << position;
    // The id is known and has index 2, but setting ids creates no entries, so there is still
    // nothing to return.
    EXPECT_EQ(match->GetPlayerData("bot"), nullptr);
    EXPECT_EQ(match->currentPlayerData(), nullptr);
    EXPECT_EQ(match->opponentData(), nullptr);

    // Inserting at a position beyond the list grows it; the gap stays absent.
    auto botEntry = Entry("bot", "PLAYING");
    // The id is turned into index 2, the list grows from 0 to 3 places, and the entry is linked to
    // this match. That link is what the checks on challenge and isBot below look at.
    match->InsertPlayerData("bot", botEntry);
    ASSERT_EQ(match->playerData().size(), 3u);
    EXPECT_EQ(match->playerData()[0], nullptr);
    EXPECT_EQ(match->GetPlayerData("bot"), botEntry);
    EXPECT_EQ(botEntry->challenge(), match);
    EXPECT_TRUE(botEntry->isBot());
    // Position 3 is one past the end.
    EXPECT_EQ(match->GetPlayerData(3), nullptr);

    // An unknown player is logged and changes nothing.
    match->InsertPlayerData("stranger", Entry("stranger", "NEW"));
    EXPECT_TRUE(m_Log.Contains("[Challenge m1]: no entry found for player stranger"));
    EXPECT_EQ(match->playerData().size(), 3u);

    // SetPlayerCount grows, never shrinks.
    match->SetPlayerCount(5);
    EXPECT_EQ(match->playerData().size(), 5u);
    // Shrinking to one place would throw away the bot's entry at position 2.
    match->SetPlayerCount(1);
    EXPECT_EQ(match->playerData().size(), 5u);

    // Of the five places only the bot's is filled. The four absent ones count for no status, not
    // even NEW, although a fresh entry would have that status.
    EXPECT_EQ(match->GetPlayerCountForStatus(Game::Status::PLAYING), 1);
    EXPECT_EQ(match->GetPlayerCountForStatus(Game::Status::NEW), 0);
}

TEST_F(ChallengeRecord, PlayersAndOpponents)
{
    auto me = std::make_shared<User>();
    me->SetId("me");
    // The only user in the store. Looking up any other id gives nullptr, which the checks below
    // rely on.
    m_Store.users["me"] = me;
    auto match = MakeMatch("m", {Entry("me", "PLAYING")});
    match->SetChallengerId("you");
    EXPECT_EQ(match->currentPlayer(), me);
    // With a single entry there is no opponent, and each question about one gets a neutral answer:
    // nullptr, false, 0 or no winner.
    EXPECT_EQ(match->opponent(), nullptr);
    EXPECT_FALSE(match->opponentForfeited());
    EXPECT_EQ(match->opponentCompletion(), 0.0f);
    EXPECT_FALSE(match->winningPlayerId());

    match->SetHumanPlayerIds({"me", "you", "her"});
    match->SetPlayerCount(3);
    // One list leaves out the current player, the other leaves out the challenger. From me, you
    // and her, the first keeps you and her, the second me and her.
    EXPECT_EQ(match->opponentIds(), (std::vector<std::string>{"you", "her"}));
    EXPECT_EQ(match->challengedIds(), (std::vector<std::string>{"me", "her"}));
    const auto players = match->players();
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0], me);
    // An unknown user stays in the list as nullptr, so positions still match the ids. For the same
    // reason opponents has two items although neither user is stored.
    EXPECT_EQ(players[1], nullptr);
    EXPECT_EQ(match->opponents().size(), 2u);
    // The challenger id is set to you, but no such user is stored.
    EXPECT_EQ(match->challenger(), nullptr);
}

// Completion is the share of the puzzle's empty cells that a player has filled. Forfeiting means
// being finished with cells still open, so both answers need the puzzle.
TEST_F(ChallengeRecord, CompletionAndForfeit)
{
    auto match = MakeMatch("m", {Entry("a", "FINISHED", 0, 0, 20), Entry("b", "FINISHED", 0, 0, 40)});
    // No puzzle: 0, and nobody can be said to have forfeited.
    match->SetPuzzleId(1);
    EXPECT_EQ(match->playerCompletion(), 0.0f);
    EXPECT_FALSE(match->playerForfeited());

    // With no empty cells the share would be a division by zero, and the answer is 0 instead.
    AddPuzzle(2, 0);
    match->SetPuzzleId(2);
    match->SetPuzzle(nullptr);
    EXPECT_EQ(match->playerCompletion(), 0.0f); // no empty cells

    match->SetPuzzle(AddPuzzle(3, 40));
    // Entry a filled 20 of 40 cells, which gives 0.5, and entry b filled 40 of 40. Both are
    // finished, so a gave up and b did not.
    EXPECT_FLOAT_EQ(match->playerCompletion(), 0.5f);
    EXPECT_FLOAT_EQ(match->opponentCompletion(), 1.0f);
    EXPECT_TRUE(match->playerForfeited());
    EXPECT_FALSE(match->opponentForfeited());
}

TEST_F(ChallengeRecord, GameAndPuzzleAreLookedUpOnceFound)
{
    auto match = std::make_shared<Challenge>();
    // findGameCalls tells a real lookup from an answer the match already holds.
    match->SetGameId(55);
    EXPECT_EQ(match->game(), nullptr);
    EXPECT_EQ(match->game(), nullptr);
    EXPECT_EQ(m_Store.findGameCalls, 2); // a miss is repeated

    auto game = std::make_shared<Game>();
    m_Store.games[55] = game;
    EXPECT_EQ(match->game(), game);
    EXPECT_EQ(match->game(), game);
    // Two misses and one hit make three lookups; the second call after the hit is answered from
    // the held game.
    EXPECT_EQ(m_Store.findGameCalls, 3);

    auto other = std::make_shared<Game>();
    other->SetId(77);
    // Setting a game replaces the held one and takes over its id, so the earlier id 55 is gone.
    match->SetGame(other);
    EXPECT_EQ(match->gameId(), 77);
    EXPECT_EQ(match->game(), other);
}

TEST_F(ChallengeRecord, TaggedDatesKeepTheMomentAndTheKind)
{
    const Platform::DateTime utc{kBaseTicks, Platform::DateKind::Utc};
    // The number holds the ticks in its lower bits and the kind in its top bits, so one integer
    // carries both.
    const std::int64_t tagged = Challenge::ToTaggedDate(utc);
    // UTC has 01 in the two top bits, which leaves 1 after the shift. The unsigned cast keeps the
    // sign bit from being smeared over the result.
    EXPECT_EQ(static_cast<std::uint64_t>(tagged) >> 62, 1u);
    EXPECT_EQ(Challenge::FromTaggedDate(tagged).ticks, kBaseTicks);
    EXPECT_EQ(Challenge::FromTaggedDate(tagged).kind, Platform::DateKind::Utc);
    const Platform::DateTime local{kBaseTicks, Platform::DateKind::Local};
    // The top bit is also the sign, so a local date is negative as a plain number. Its ticks must
    // be read through FromTaggedDate and not directly.
    EXPECT_LT(Challenge::ToTaggedDate(local), 0); // the top bit
    EXPECT_EQ(Challenge::FromTaggedDate(Challenge::ToTaggedDate(local)).ticks, kBaseTicks);
    EXPECT_EQ(Challenge::FromTaggedDate(0).ticks, 0);
}

TEST_F(ChallengeRecord, NewMatchJsonInKeyOrder)
{
    Challenge match;
    // The whole text is compared, so a renamed, moved or dropped key fails here. It also pins how
    // unset values are written: the write lock as the text "0", absent rules as null and empty
    // lists as [].
    EXPECT_EQ(match.ToJsonText(),
              R"({"m_Id":"","m_InternalStatus":"","m_PuzzleId":0,"m_GameId":0,"m_IssuedByUser":false,)"
              R"("m_EndDate":0,"m_ExpirationDate":0,"m_ChallengerId":"","m_LastNudge":0,"m_Created":0,)"
              R"("m_IsDailyChallenge":false,"m_IsRandomMatch":false,"m_PlayerIds":[],"m_PlayerData":[],)"
              R"("m_BotPlayerIds":[],"m_WriteLock":"0","m_Joined":false,"m_LastServerDataUpdate":0,)"
              R"("m_LastLocalDataUpdate":0,"m_ChallengeType":1,"m_ChallengeRules":null,)"
              R"("m_DailyChallengeRules":null,"m_ShortProfileData":[],"m_ChampionshipRules":null,)"
              R"("m_LastServerMetaUpdate":0,"m_LastLocalMetaUpdate":0})");
}

TEST_F(ChallengeRecord, JsonRoundTripKeepsEveryFieldAndEveryPlace)
{
    auto match = std::make_shared<Challenge>();
    match->SetId("match-1");
    match->SetInternalStatus("IN_PROGRESS");
    match->SetPuzzleId(-5);
    // Too large for a double, which would round it to 638400000000000000. The value survives only
    // if it stays a 64-bit integer on the way out and back.
    match->SetGameId(638400000000000001);
    match->SetIssuedByUser(true);
    match->SetEndDate({kBaseTicks, Platform::DateKind::Utc});
    match->SetExpirationDate({kBaseTicks + 1, Platform::DateKind::Utc});
    match->SetChallengerId("me");
    // The one local date among UTC ones, so a reader that assumed UTC would be noticed.
    match->SetLastNudge({kBaseTicks + 2, Platform::DateKind::Local});
    match->SetDateCreated(1'700'000'000'123);
    match->SetIsDailyChallenge(true);
    match->SetIsRandomMatch(true);
    match->SetHumanPlayerIds({"me", "you"});
    match->SetBotPlayerIds({"bot"});
    match->SetPlayerCount(3);
    auto entry = Entry("you", "FINISHED", 2, 1234, 40);
    // 0.1f has no exact binary form, so it shows whether a float comes back equal after being
    // written as text.
    entry->SetResult(ChallengePlayerResult{1, 99, 2, 0.1f, 3, 7});
    entry->SetHistory(std::vector<ChallengePlayerDataEntry>{{5, 1}, {9, 2}});
    entry->SetSuperHintsEnabled({"Help"});
    match->InsertPlayerData("you", entry);
    // Every entry with a result: an absent one would read back as a new one.
    for (const auto& [id, status] : {std::pair{"me", "PLAYING"}, std::pair{"bot", "FINISHED"}})
    {
        auto other = Entry(id, status, 1, 20, 5);
        other->SetResult(ChallengePlayerResult{});
        // The place follows from the id and not from the order of the calls: me goes to 0 and bot
        // to 2, around the entry already at 1.
        match->InsertPlayerData(id, other);
    }
    match->SetWriteLock("17");
    match->SetJoined(true);
    match->SetLastServerDataUpdate({11, Platform::DateKind::Utc});
    match->SetLastLocalDataUpdate({12, Platform::DateKind::Utc});
    match->SetChallengeType(ChallengeType::CHAMPIONSHIP);
    ChallengeRules rules;
    rules.Hints = std::make_shared<HintList>(HintList{Data::Hint(Data::Hint::EHintType::Help, true, 3, 1)});
    rules.WinReward = 50;
    match->SetChallengeRules(rules);
    DailyChallengeRules daily;
    daily.Id = "17";
    match->SetDailyChallengeRules(daily);
    match->SetShortProfileData(std::vector<ShortProfileData>{{"you", "a3", 1500}});
    ChampionshipTypeRules champ;
    champ.Type = "RED";
    champ.DifficultyOptions = std::vector<std::int32_t>{1, 2};
    match->SetChampionshipRules(champ);
    match->SetLastServerMetaUpdate({13, Platform::DateKind::Utc});
    match->SetLastLocalMetaUpdate({14, Platform::DateKind::Utc});

    const std::string text = match->ToJsonText();
    const auto back = Challenge::FromJsonText(text);
    ASSERT_NE(back, nullptr);
    // Writing the read match again must give the same text. This covers every written field at
    // once, including those without a check of their own below.
    EXPECT_EQ(back->ToJsonText(), text);
    // Neither flag has a key in the JSON. A match that was read back starts with both off, so Save
    // writes nothing until they are set.
    EXPECT_FALSE(back->original());
    EXPECT_FALSE(back->instantSave());
    EXPECT_EQ(back->lastNudge().kind, Platform::DateKind::Local);
    EXPECT_EQ(back->endDate().ticks, kBaseTicks);
    EXPECT_EQ(back->challengeType(), ChallengeType::CHAMPIONSHIP);
    ASSERT_EQ(back->playerData().size(), 3u);
    // The reader links each entry to the new match, not to the one it was written from.
    EXPECT_EQ(back->playerData()[1]->challenge(), back);
    EXPECT_TRUE(back->GetPlayerData("bot")->isBot());
    EXPECT_EQ(back->playerData()[1]->result(), entry->result());
    EXPECT_EQ(back->GetShortProfile("you")->Experience, 1500);
    EXPECT_EQ(back->championshipType(), ChampionshipType::RED);

    // Keys in declaration order.
    const Json json = match->ToJson();
    // The round trip would still pass if the writer used another order, so the order is checked on
    // its own.
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"m_Id",
                                              "m_InternalStatus",
                                              "m_PuzzleId",
                                              "m_GameId",
                                              "m_IssuedByUser",
                                              "m_EndDate",
                                              "m_ExpirationDate",
                                              "m_ChallengerId",
                                              "m_LastNudge",
                                              "m_Created",
                                              "m_IsDailyChallenge",
                                              "m_IsRandomMatch",
                                              "m_PlayerIds",
                                              "m_PlayerData",
                                              "m_BotPlayerIds",
                                              "m_WriteLock",
                                              "m_Joined",
                                              "m_LastServerDataUpdate",
                                              "m_LastLocalDataUpdate",
                                              "m_ChallengeType",
                                              "m_ChallengeRules",
                                              "m_DailyChallengeRules",
                                              "m_ShortProfileData",
                                              "m_ChampionshipRules",
                                              "m_LastServerMetaUpdate",
                                              "m_LastLocalMetaUpdate"}));
}

TEST_F(ChallengeRecord, AbsentPlacesKeepTheirPositions)
{
    auto match = std::make_shared<Challenge>();
    match->SetHumanPlayerIds({"me", "you"});
    match->SetPlayerCount(2);
    // This entry goes to position 1. The empty place before it is written as null, because leaving
    // it out would move you into the place of me.
    match->InsertPlayerData("you", Entry("you", "FINISHED"));
    EXPECT_NE(match->ToJsonText().find(R"("m_PlayerData":[null,{"m_PlayerId":"you")"), std::string::npos);

    // An absent place reads back as a new entry at its position.
    const auto back = Challenge::FromJsonText(match->ToJsonText());
    ASSERT_EQ(back->playerData().size(), 2u);
    ASSERT_NE(back->playerData()[0], nullptr);
    EXPECT_EQ(back->playerData()[0]->gameStatus(), "NEW");
    EXPECT_EQ(back->playerData()[0]->challenge(), back);
    EXPECT_EQ(back->playerData()[1]->playerId(), "you");
}

TEST_F(ChallengeRecord, OldOrDamagedTextsReadWithDefaults)
{
    // Neither null nor 5 describes an entry, yet both keep their place, so the list has two.
    const auto sparse = Challenge::FromJsonText(R"({"m_Id":"x","m_PlayerData":[null, 5]})");
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(sparse->writeLock(), "0");
    EXPECT_EQ(sparse->challengeType(), ChallengeType::REGULAR);
    // A missing key gives rules with default values. That differs from a new match, which has no
    // rules and writes null.
    EXPECT_TRUE(sparse->challengeRules().has_value());
    EXPECT_TRUE(sparse->championshipRules().has_value());
    EXPECT_EQ(sparse->championshipRules()->Type, "COUNT");
    EXPECT_EQ(sparse->playerData().size(), 2u);

    const auto odd = Challenge::FromJsonText(R"({"m_ChallengeType":9})");
    // An unknown number is logged and becomes NONE, while a missing key gives REGULAR. Either way
    // the match is still read.
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->challengeType(), ChallengeType::NONE);
    EXPECT_TRUE(m_Log.Contains("Unknown match kind 9"));

    // Valid JSON that is not an object and text that does not parse both end in nullptr, not in an
    // exception.
    EXPECT_EQ(Challenge::FromJsonText("[1,2]"), nullptr);
    EXPECT_EQ(Challenge::FromJsonText("{nope"), nullptr);
}

TEST_F(ChallengeRecord, EqualityById)
{
    Challenge a, b;
    EXPECT_TRUE(Challenge::Equals(nullptr, nullptr));
    EXPECT_FALSE(Challenge::Equals(&a, nullptr));
    // Two separate new matches are equal, because both still have an empty id.
    EXPECT_TRUE(Challenge::Equals(&a, &b));
    b.SetId("other");
    EXPECT_FALSE(a == b);
}

TEST_F(ChallengeRecord, MatchInfoForTheGameRecord)
{
    auto match = std::make_shared<Challenge>();
    match->SetId("m9");
    match->SetChallengeType(ChallengeType::DAILY);
    match->SetIsDailyChallenge(true);
    match->SetHumanPlayerIds({"me", "you"});
    DailyChallengeRules rules;
    rules.Difficulty = 4;
    match->SetDailyChallengeRules(rules);
    auto info = match->ToMatchInfo();
    EXPECT_EQ(info.id, "m9");
    EXPECT_EQ(info.challengeType, ChallengeType::DAILY);
    EXPECT_TRUE(info.isDailyChallenge);
    EXPECT_EQ(info.opponentIds, (std::vector<std::string>{"you"}));
    // Without a puzzle the difficulty comes from the daily rules.
    EXPECT_EQ(info.difficulty, 4);
    // The last argument is the puzzle's difficulty, 1, which takes precedence over the 4 in the
    // rules.
    match->SetPuzzle(AddPuzzle(1, 30, 1));
    EXPECT_EQ(match->ToMatchInfo().difficulty, 1);

    // A game of the match sees it as a daily challenge through the store.
    m_Store.matches["m9"] = match;
    Game game;
    // The game holds only the id of its match, so the match has to be in the store before the game
    // is asked.
    game.SetChallengeId("m9");
    EXPECT_TRUE(game.isDailyChallengeGame());
}

} // namespace
} // namespace Sudoku::Testing
