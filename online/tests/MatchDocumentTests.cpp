// The match document parser: how each document enters the local store
// (players, their order, bots, entries, rules, puzzle, game, results,
// profiles) and which documents are refused with nothing changed.

#include "MatchFixture.h"

#include "data/ServerTime.h"

namespace Sudoku::Testing
{
namespace
{

using Platform::Json;

// Both builders return documents the parser accepts as they stand. Championship starts from B's
// head-to-head document and adds A to Players, so two humans come before any bots. Daily has no
// Players and no PublicData: its rules, and later its puzzle, sit directly under StateData.
class MatchDocuments : public OnlineMatchTest
{
  public:
    Json Championship(const std::string& id, const Json& bots) const
    {
        Json doc = H2HDocument(id, m_IdB, m_IdA);
        doc["MatchTypeKey"] = "CHAMPIONSHIPCHALLENGE";
        doc["Players"].push_back(Json{{"ChilliConnectID", m_IdA}, {"DisplayName", "Me"}});
        Json& pub = doc["StateData"]["PublicData"];
        pub["Bots"] = bots;
        pub["Rules"] = Json{{"Id", 3}, {"Type", "RED"}, {"MaxPlayers", 5}};
        return doc;
    }
    Json Daily(const std::string& id) const
    {
        Json doc = Json::object();
        doc["MatchID"] = id;
        doc["DateCreated"] = "2026-12-28T00:00:00Z";
        doc["MatchTypeKey"] = "DAILYCHALLENGE";
        doc["State"] = "IN_PROGRESS";
        doc["StateData"] =
            Json{{"Rules", Json{{"Id", 1}, {"Type", "KESTON_RAILROAD"}, {"Reward", 40}}}, {"DateEnded", 0}};
        return doc;
    }
};

TEST_F(MatchDocuments, AnInvitationListsTheLocalPlayerFirstAndNamesTheChallenger)
{
    std::vector<std::string> players, saves;
    // Only B is in Players, so A is known from Challenged alone. That is enough to list A as a
    // human player but not to count A as joined. The out list has B before A, while humanPlayerIds
    // turns them round.
    ChallengePtr c = Matches().UpdateChallenge(H2HDocument("invite0001", m_IdB, m_IdA), &players, &saves);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->humanPlayerIds(), (std::vector<std::string>{m_IdA, m_IdB}));
    EXPECT_FALSE(c->joined());
    EXPECT_FALSE(c->issuedByUser());
    EXPECT_EQ(c->challengerId(), m_IdB);
    EXPECT_EQ(players, (std::vector<std::string>{m_IdB, m_IdA}));
    EXPECT_TRUE(saves.empty()) << "A has not played it";
    // DateCreated is 11:00 and kStartMs is 12:00, hence the 3,600,000 ms; the expiry lies one hour
    // on the other side of kStartMs.
    EXPECT_EQ(c->dateCreated(), kStartMs - 3600000);
    EXPECT_EQ(c->expirationDate().ticks, Platform::TicksFromEpochMillis(kStartMs + 3600000));
    EXPECT_EQ(c->writeLock(), "lock1");
    ASSERT_TRUE(c->challengeRules());
    EXPECT_EQ(c->challengeRules()->WinReward, 100);
    ASSERT_NE(c->puzzle(), nullptr);
    ASSERT_NE(c->game(), nullptr);
    EXPECT_EQ(c->game()->puzzleId(), c->puzzleId());
    ASSERT_NE(c->opponentData(), nullptr);
    EXPECT_EQ(c->opponentData()->cellsFilled(), 5);
    // The document says Ann__Lee: the double underscore comes out as one space.
    EXPECT_EQ(Db().FindUser(m_IdB)->displayName(), "Ann Lee") << "decoded";
    // Short profiles: the opponent's only.
    ASSERT_TRUE(c->shortProfileData());
    ASSERT_EQ(c->shortProfileData()->size(), 1u);
    EXPECT_EQ((*c->shortProfileData())[0].Id, m_IdB);
    EXPECT_EQ((*c->shortProfileData())[0].Experience, 300);
    EXPECT_EQ((*c->shortProfileData())[0].Avatar, "4");
    // Stored once, as read.
    EXPECT_EQ(Db().FindChallenge("invite0001"), c);

    // Joined later, with A listed second: A still comes first.
    Json joined = H2HDocument("invite0001", m_IdB, m_IdA);
    joined["Players"].push_back(Json{{"ChilliConnectID", m_IdA}, {"DisplayName", "Me"}});
    joined["State"] = "IN_PROGRESS";
    // A changed puzzle in the document never replaces the stored one.
    const std::int64_t puzzleId = c->puzzleId();
    joined["StateData"]["PublicData"]["Puzzle"] = PuzzleText(30, 3);
    ChallengePtr again = Matches().UpdateChallenge(joined);
    // The second document returns the object already stored, so c, taken from the first one, shows
    // the new Players and State below.
    ASSERT_EQ(again, c);
    EXPECT_EQ(c->humanPlayerIds(), (std::vector<std::string>{m_IdA, m_IdB}));
    EXPECT_TRUE(c->joined());
    EXPECT_EQ(c->puzzleId(), puzzleId);
}

TEST_F(MatchDocuments, AChampionshipRoundListsItsBotsAfterTheHumans)
{
    const Json bots = Json::array({Json{{"id", "bot_1"}, {"name", "Ada"}}, Json{{"id", "bot_2"}},
                                   Json{{"id", "bot_3"}, {"name", "Cy"}}, "not an object"});
    std::vector<std::string> players;
    // Four elements go in and three bots come out. bot_2 lacks a name, which is logged once, yet
    // it keeps its place; the string is dropped without that message. With A and B that makes five
    // players, each with an entry of player data.
    ChallengePtr c = Matches().UpdateChallenge(Championship("round0001", bots), &players, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->botPlayerIds(), (std::vector<std::string>{"bot_1", "bot_2", "bot_3"}));
    EXPECT_EQ(c->allPlayerIds().size(), 5u);
    EXPECT_EQ(c->playerData().size(), 5u);
    EXPECT_EQ(Db().FindUser("bot_1")->userName(), "Ada");
    EXPECT_EQ(Db().FindUser("bot_3")->displayName(), "Cy");
    EXPECT_EQ(m_Log.Count("Got unexpected null bot id/name"), 1u);
    EXPECT_EQ(std::count(players.begin(), players.end(), "bot_2"), 1);
    ASSERT_TRUE(c->championshipRules());
    EXPECT_EQ(c->championshipRules()->MaxPlayers, 5);
}

TEST_F(MatchDocuments, OwedProgressIsNeverOverwrittenByAnOlderServerCopy)
{
    Json doc = H2HDocument("owed0001", m_IdA, m_IdB);
    doc["Players"].push_back(Json{{"ChilliConnectID", m_IdB}, {"DisplayName", "B"}});
    ChallengePtr c = Matches().UpdateChallenge(doc);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->currentPlayerData()->cellsFilled(), 5);
    // The stamp is what marks A's progress as owed. The next document says 2 cells for A and 9 for
    // B, and only B's number may get through.
    c->StampLocalUpdate(SyncType::DATA); // a local move not uploaded yet
    c->currentPlayerData()->SetInstantSave(false);
    doc["StateData"]["PublicData"][m_IdA]["CellsFilled"] = 2;
    doc["StateData"]["PublicData"][m_IdB]["CellsFilled"] = 9;
    Matches().UpdateChallenge(doc);
    EXPECT_EQ(c->currentPlayerData()->cellsFilled(), 5) << "A's own entry waits";
    EXPECT_EQ(c->opponentData()->cellsFilled(), 9);

    // Without game data the local game is kept while progress is owed...
    Json bare = doc;
    bare.erase("StateData");
    // Both calls with the bare document return null, so the return value does not tell whether the
    // match is still stored; the lookup after each call does.
    EXPECT_EQ(Matches().UpdateChallenge(bare), nullptr);
    EXPECT_NE(Db().FindChallenge("owed0001"), nullptr);
    EXPECT_TRUE(m_Log.Contains("the local game is kept"));
    // ... and removed once nothing is owed.
    c->SetInstantSave(false);
    // Equal stamps mean nothing is owed. The save that follows passes SyncType::NONE, so that
    // storing the stamps does not itself count as new progress.
    c->SetLastServerDataUpdate(c->lastLocalDataUpdate());
    c->SetInstantSave(true);
    c->Save(SyncType::NONE, false);
    EXPECT_EQ(Matches().UpdateChallenge(bare), nullptr);
    EXPECT_EQ(Db().FindChallenge("owed0001"), nullptr);
}

TEST_F(MatchDocuments, ResultsReachKnownPlayersOnly)
{
    Json doc = H2HDocument("done0001", m_IdA, m_IdB);
    doc["State"] = "COMPLETED";
    // The four elements differ in form: A's has Completion as text, B's is found by Id instead of
    // ChilliConnectID, the third names nobody in the match and the fourth is no object. B is not
    // in Players either; being the Challenged makes B known.
    doc["OutcomeData"] = Json{
        {"Results",
         Json::array({Json{{"ChilliConnectID", m_IdA}, {"Place", 0}, {"Score", 90}, {"Completion", "0.75"}},
                      Json{{"Id", m_IdB},
                           {"Place", 1},
                           {"Score", 20},
                           {"Completion", 0.5},
                           {"CellsRemaining", 7},
                           {"HelpUsed", 2}},
                      Json{{"ChilliConnectID", "stranger"}, {"Place", 2}}, 17})}};
    ChallengePtr c = Matches().UpdateChallenge(doc);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->currentPlayerData()->result());
    EXPECT_FLOAT_EQ(c->currentPlayerData()->result()->m_Completion, 0.75f);
    EXPECT_EQ(c->currentPlayerData()->result()->m_Place, 0);
    ASSERT_TRUE(c->opponentData()->result());
    EXPECT_EQ(c->opponentData()->result()->m_CellsRemaining, 7);
    EXPECT_EQ(c->opponentData()->result()->m_HelpUsed, 2);
    EXPECT_EQ(c->GetPlayerData("stranger"), nullptr);
    // A completed match's game is born seen and hidden.
    EXPECT_TRUE(c->game()->seenResults());
}

TEST_F(MatchDocuments, RefusedDocumentsChangeNothing)
{
    // One refusal per row. The document comes from a function, so the ten thousand bots are built
    // only when their row runs. The logged text ties the refusal to the intended check: a null
    // return alone could come from a different one.
    struct Case
    {
        const char* name;
        std::function<Json(MatchDocuments&)> doc;
        const char* logged;
    };
    const std::string hugePuzzle(2 * 1024 * 1024, ' ');
    const std::vector<Case> cases = {
        {"a match id that names no file",
         [](MatchDocuments& t) { return t.H2HDocument("../x", t.m_IdB, t.m_IdA); },
         "\"MatchID\" is not a match id"},
        {"a player id that names no file",
         [](MatchDocuments& t)
         {
             Json d = t.H2HDocument("badplayer", t.m_IdB, t.m_IdA);
             // B, listed before this one, has a valid id. The row therefore also shows that a good
             // player is neither stored nor reported when a later one is refused.
             d["Players"].push_back(Json{{"ChilliConnectID", "a/b"}});
             return d;
         },
         "a player id is not an id"},
        {"a bad challenger", [](MatchDocuments& t) { return t.H2HDocument("badchallenger", "..", t.m_IdA); },
         "the challenger or the challenged"},
        {"a daily that ended",
         [](MatchDocuments& t)
         {
             Json d = t.Daily("ended0001");
             d["StateData"]["DateEnded"] = 3;
             return d;
         },
         "Skipping potentially invalid daily challenge"},
        {"ten thousand bots",
         [](MatchDocuments& t)
         {
             Json bots = Json::array();
             for (int i = 0; i < 10000; ++i)
                 bots.push_back(Json{{"id", "bot" + std::to_string(i)}, {"name", "Bot"}});
             return t.Championship("manybots", bots);
         },
         "more than 64 players or bots"},
        {"a 2 MiB puzzle",
         [hugePuzzle](MatchDocuments& t)
         {
             Json d = t.H2HDocument("hugepuzzle", t.m_IdB, t.m_IdA);
             d["StateData"]["PublicData"]["Puzzle"] = hugePuzzle;
             return d;
         },
         "the puzzle is missing or cannot be read"},
        {"no PublicData",
         [](MatchDocuments& t)
         {
             Json d = t.H2HDocument("nopublic", t.m_IdB, t.m_IdA);
             d["StateData"].erase("PublicData");
             return d;
         },
         "Missing match PublicData field in match StateData for matchId: nopublic"},
    };
    // Taken once before the loop: the rows share one store, so a player left behind by a row would
    // show in that row's own check.
    const std::size_t users = Db().users().size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A message logged by an earlier row must not satisfy this one.
        m_Log.Clear();
        Json doc = c.doc(*this);
        std::vector<std::string> players;
        EXPECT_EQ(Matches().UpdateChallenge(doc, &players, nullptr), nullptr);
        EXPECT_TRUE(m_Log.Contains(c.logged)) << c.name;
        EXPECT_TRUE(players.empty());
        const std::string id = Platform::JsonGetString(doc, "MatchID");
        // An id such as ../x is not looked up; for that row the null return, the empty list and
        // the user count have to do.
        if (AccountSystem::IsValidBackendId(id))
        {
            EXPECT_EQ(Db().FindChallenge(id), nullptr);
        }
        EXPECT_EQ(Db().users().size(), users) << "no player stored";
    }
}

TEST_F(MatchDocuments, ADailyExpiresADayAfterItsCreationAndTakesItsPuzzleLater)
{
    ChallengePtr c = Matches().UpdateChallenge(Daily("daily0001"));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isDailyChallenge());
    // The document gives no expiry, so it is derived: created at midnight on 28 December, the
    // daily ends at midnight on the 29th.
    EXPECT_EQ(c->expirationDate().ticks - Platform::TicksFromEpochMillis(c->dateCreated()),
              Platform::TimeSpan::FromDays(1).ticks);
    EXPECT_EQ(c->puzzleId(), 0);
    ASSERT_NE(c->game(), nullptr);

    Json withPuzzle = Daily("daily0001");
    withPuzzle["StateData"]["Puzzle"] = PuzzleText();
    ASSERT_EQ(Matches().UpdateChallenge(withPuzzle), c);
    // A puzzle id of 0 is filled in by a later document, whereas one already set stays, as the
    // invitation test shows. The game made with the first document must take the new id too, or it
    // would no longer match its challenge.
    EXPECT_NE(c->puzzleId(), 0);
    EXPECT_EQ(c->game()->puzzleId(), c->puzzleId());
}

} // namespace
} // namespace Sudoku::Testing
