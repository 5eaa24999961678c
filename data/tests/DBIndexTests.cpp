#include "data/DBIndex.h"

#include <gtest/gtest.h>

#include "data/tests/StoreTestSupport.h"
#include "platform/services/Files.h"

namespace Sudoku::Testing
{
namespace
{

namespace Files = Platform::Files;
using Platform::TimeSpan;
using Ids = std::vector<std::int64_t>;

constexpr const char* kEmptyIndex =
    R"({"m_GamesNew":[],"m_GamesOnGoing":[],"m_GamesSeeResults":[],)"
    R"("m_GamesArchived":[],"m_DailyChallengeGames":[],"m_ChampionshipGames":[]})";

class IndexTest : public StoreTest
{
  protected:
    DBIndex& Index() { return *Db().dBIndex(); }

    std::string IndexFile()
    {
        std::optional<std::string> text;
        Db().LoadFile(Db().GetDatabaseIndexPath(), text);
        return text.value_or("<none>");
    }

    // A game of a finished head-to-head match against the opponent, results
    // seen: an archived game. Built outside the store, then written, so it
    // enters the archived list directly.
    std::shared_ptr<Game> ArchivedGame(const std::string& matchId, TimeSpan expiresIn,
                                       const std::string& opponent = "you")
    {
        StoreMatch(matchId, ChallengeType::REGULAR, {{"me", "FINISHED"}, {opponent, "FINISHED"}}, expiresIn);
        auto game = std::make_shared<Game>();
        game->SetId(Db().NewGameId());
        game->SetChallengeId(matchId);
        game->SetSeenResults(true);
        game->SetGameState("FINISHED");
        EXPECT_TRUE(Db().UpdateGame(game));
        return Db().FindGame(game->id());
    }

    static std::string Ev(const char* name, const std::shared_ptr<Game>& game)
    {
        return std::string(name) + ":" + std::to_string(game->id());
    }
};

TEST_F(IndexTest, EventTable)
{
    // A head-to-head game going from NEW to RESUME moves lists with a Modify.
    auto h2h = StoreMatchGame("m1", "NEW");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{Ev("AddGame", h2h)}));
    EXPECT_EQ(Index().gamesNew(), Ids{h2h->id()});
    h2h->challenge()->currentPlayerData()->SetGameStatus("PLAYING");
    Db().UpdateGame(h2h);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{Ev("ModifyGame", h2h)}));
    EXPECT_TRUE(Index().gamesNew().empty());
    EXPECT_EQ(Index().gamesOnGoing(), Ids{h2h->id()});

    // Archived games sort by later expiry first; a sixth that sorts last is
    // listed without an event, one that sorts into the first five is added.
    std::vector<std::shared_ptr<Game>> archived;
    for (int i = 0; i < 5; ++i)
        archived.push_back(
            ArchivedGame("a" + std::to_string(i), TimeSpan::FromDays(5 + i), "o" + std::to_string(i)));
    EXPECT_EQ(TakeEvents().size(), 5u);
    auto sixth = ArchivedGame("a5", TimeSpan::FromDays(1), "o5");
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(Index().gamesArchived().back(), sixth->id());
    auto first = ArchivedGame("a6", TimeSpan::FromDays(20), "o6");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{Ev("AddGame", first)}));
    EXPECT_EQ(Index().gamesArchived().front(), first->id());
    EXPECT_EQ(Index().gamesArchived().size(), 7u);

    // A daily game updated twice: listed once, Modify each time.
    auto daily = StoreMatchGame("d1", "NEW", "NEW", TimeSpan::FromDays(1), "you", ChallengeType::DAILY);
    TakeEvents();
    Db().UpdateGame(daily);
    Db().UpdateGame(daily);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{Ev("ModifyGame", daily), Ev("ModifyGame", daily)}));
    EXPECT_EQ(Index().dailyChallengeGames(), Ids{daily->id()});
    EXPECT_TRUE(Index().gamesNew().empty());

    // A hidden game in no list: no event. A listed game that becomes hidden:
    // removed.
    auto finishedPractice = std::make_shared<Game>();
    finishedPractice->SetId(Db().NewGameId());
    finishedPractice->SetChallengeId(std::string());
    finishedPractice->SetGameState("FINISHED");
    Db().UpdateGame(finishedPractice);
    EXPECT_TRUE(TakeEvents().empty());
    h2h->SetHiddenFlag(true);
    Db().UpdateGame(h2h);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{Ev("RemoveGame", h2h)}));
    EXPECT_TRUE(Index().gamesOnGoing().empty());

    // The file follows every change.
    EXPECT_EQ(IndexFile(), Index().ToJsonText());
}

TEST_F(IndexTest, ChampionshipSlots)
{
    auto round1 =
        StoreMatch("c1", ChallengeType::CHAMPIONSHIP, {{"me", "PLAYING"}, {"bot", "PLAYING", 0, 0, 0, true}});
    auto game1 = Db().CreateChallengeGame(round1);
    ASSERT_EQ(Index().championshipGames().size(), 1u);
    EXPECT_EQ(Index().championshipGames()[0], (DBIndex::SerializablePair{"3", game1->id()}));
    EXPECT_TRUE(Index().gamesNew().empty() && Index().gamesOnGoing().empty());

    // A championship game read from its stored form (no match held yet) is
    // still filed into its slot.
    Reopen();
    auto reread = Game::FromJson(game1->ToJson());
    ASSERT_FALSE(reread->hasHeldChallenge());
    Db().UpdateGame(reread);
    EXPECT_EQ(Index().championshipGames().size(), 1u);
    EXPECT_TRUE(Index().gamesOnGoing().empty());

    auto round2 =
        StoreMatch("c2", ChallengeType::CHAMPIONSHIP, {{"me", "NEW"}, {"bot", "NEW", 0, 0, 0, true}});
    auto game2 = Db().CreateChallengeGame(round2);
    ASSERT_EQ(Index().championshipGames().size(), 1u);
    EXPECT_EQ(Index().championshipGames()[0].Value, game2->id());
    EXPECT_EQ(Db().menus().FindChampionshipGame(3), game2);

    Index().RemoveChampionshipGame(game2->id());
    EXPECT_EQ(Index().championshipGames()[0], (DBIndex::SerializablePair{"3", 0}));
    EXPECT_EQ(Db().menus().FindChampionshipGame(3), nullptr);
    EXPECT_EQ(IndexFile(), Index().ToJsonText());
}

TEST_F(IndexTest, VisibleArchivedGamesTakeOnePerOpponent)
{
    auto youLate = ArchivedGame("a1", TimeSpan::FromDays(9), "you");
    auto youEarly = ArchivedGame("a2", TimeSpan::FromDays(8), "you");
    auto zed = ArchivedGame("a3", TimeSpan::FromDays(7), "zed");
    ASSERT_EQ(Index().gamesArchived(), (Ids{youLate->id(), youEarly->id(), zed->id()}));
    EXPECT_EQ(Index().GetVisibleArchivedGames(), (Ids{youLate->id(), zed->id()}));

    // At most five, in list order.
    for (int i = 0; i < 6; ++i)
        ArchivedGame("b" + std::to_string(i), TimeSpan::FromDays(1), "p" + std::to_string(i));
    EXPECT_EQ(Index().GetVisibleArchivedGames().size(), 5u);
}

TEST_F(IndexTest, AMissingOrUnreadableIndexIsRebuiltAndSaved)
{
    EXPECT_EQ(IndexFile(), kEmptyIndex); // first start
    for (const char* text : {"", "{broken", "[]", "{}", kEmptyIndex})
    {
        ASSERT_TRUE(Db().SaveFile(Db().GetDatabaseIndexPath(), text));
        m_Log.Clear();
        Reopen();
        EXPECT_TRUE(m_Log.Contains("CreateDBIndex")) << text;
        EXPECT_EQ(IndexFile(), kEmptyIndex) << text;
    }
    Files::DeleteFile(Db().GetDatabaseIndexPath());
    Reopen();
    EXPECT_EQ(IndexFile(), kEmptyIndex);

    // A replaced index stops listening: one update, one event.
    ASSERT_TRUE(Db().SaveFile(Db().GetDatabaseIndexPath(), "{}"));
    Reopen();
    EXPECT_EQ(Db().GameUpdated.Count(), 1u);
    auto game = StoreMatchGame("m1", "NEW");
    EXPECT_EQ(TakeEvents().size(), 1u);
}

TEST_F(IndexTest, ARebuiltIndexFilesTheGamesOnFile)
{
    auto practice = Db().CreatePracticeGame(MakePuzzleData());
    auto h2h = StoreMatchGame("m1", "PLAYING");
    auto champ = Db().CreateChallengeGame(
        StoreMatch("c1", ChallengeType::CHAMPIONSHIP, {{"me", "NEW"}, {"bot", "NEW", 0, 0, 0, true}}));
    const std::string before = Index().ToJsonText();

    // The index is lost (a torn or foreign file): the next start lists the
    // games again.
    Files::DeleteFile(Db().GetDatabaseIndexPath());
    Reopen();
    EXPECT_EQ(Index().gamesOnGoing().size(), 2u);
    EXPECT_EQ(Index().championshipGames().size(), 1u);
    EXPECT_EQ(Index().ToJsonText(), before);
    EXPECT_EQ(IndexFile(), before);
    (void)practice, (void)h2h, (void)champ;
}

TEST_F(IndexTest, StoredForm)
{
    auto game = StoreMatchGame("m1", "NEW");
    auto champ = Db().CreateChallengeGame(
        StoreMatch("c1", ChallengeType::CHAMPIONSHIP, {{"me", "NEW"}, {"bot", "NEW", 0, 0, 0, true}}));
    const std::string expected = R"({"m_GamesNew":[)" + std::to_string(game->id()) +
                                 R"(],"m_GamesOnGoing":[],"m_GamesSeeResults":[],"m_GamesArchived":[],)"
                                 R"("m_DailyChallengeGames":[],"m_ChampionshipGames":[{"Key":"3","Value":)" +
                                 std::to_string(champ->id()) + "}]}";
    EXPECT_EQ(Index().ToJsonText(), expected);

    // Reading skips what is not an id and keeps the rest; a list of the
    // wrong kind, or an object without any list, is damage.
    EXPECT_FALSE(DBIndex::FromJsonText(Db(), R"({"m_GamesNew":[1],"m_GamesArchived":"no"})"));
    EXPECT_FALSE(DBIndex::FromJsonText(Db(), R"({"m_Id":5})"));
    auto read = DBIndex::FromJsonText(
        Db(),
        R"({"m_GamesNew":[1,"x",2.0,null],"m_GamesArchived":null,"m_ChampionshipGames":[{"Key":"4"},{"Value":3},7]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gamesNew(), (Ids{1, 2}));
    EXPECT_TRUE(read->gamesArchived().empty());
    EXPECT_EQ(read->championshipGames(), (std::vector<DBIndex::SerializablePair>{{"4", 0}}));
    EXPECT_FALSE(DBIndex::FromJsonText(Db(), "[1]"));
}

TEST_F(IndexTest, DamagedGameFilesFoundWhileWalkingTheListsAreCleanedAfterTheWalk)
{
    std::vector<std::shared_ptr<Game>> games;
    for (int i = 0; i < 6; ++i)
        games.push_back(StoreMatchGame("m" + std::to_string(i), "NEW", "NEW", TimeSpan::FromDays(2 + i)));
    const Ids listed = Index().gamesNew();
    ASSERT_EQ(listed.size(), 6u);

    // Two game files break while the app is closed.
    Reopen();
    Files::WriteText(Db().GetGamePath(listed[1]), "{broken");
    Files::WriteText(Db().GetGamePath(listed[4]), "[]");

    // Filing a new game binary-searches the list and meets one of them: it is
    // cleaned once the game is filed.
    auto fresh = StoreMatchGame("m9", "NEW", "NEW", TimeSpan::FromDays(30));
    EXPECT_FALSE(Files::Exists(Db().GetGamePath(listed[1])));
    EXPECT_EQ(Index().gamesNew().size(), 6u);
    EXPECT_EQ(Index().gamesNew().front(), fresh->id());

    // The hub's query walks every list and meets the other.
    m_Log.Clear();
    std::optional<std::vector<std::shared_ptr<Game>>> daily;
    EXPECT_EQ(Db().menus().FindAvailableGames(daily).size(), 5u);
    EXPECT_EQ(m_Log.Count("failed to parse JSON"), 1u);
    EXPECT_FALSE(Files::Exists(Db().GetGamePath(listed[4])));
    const Ids after = Index().gamesNew();
    EXPECT_EQ(after.size(), 5u);
    for (const auto id : after)
        EXPECT_TRUE(Db().FindGame(id));

    // From now on the walks are silent.
    m_Log.Clear();
    EXPECT_EQ(Db().menus().FindAvailableGames(daily).size(), 5u);
    Index().Sanitize();
    EXPECT_FALSE(m_Log.Contains("failed to parse JSON"));
    EXPECT_EQ(Index().gamesNew().size(), 5u);
}

TEST_F(IndexTest, SanitizeDropsIdsOfMissingGames)
{
    auto a = StoreMatchGame("m1", "NEW");
    auto b = StoreMatchGame("m2", "NEW");
    Reopen();
    Files::DeleteFile(Db().GetGamePath(a->id()));
    Files::WriteText(Db().GetGamePath(b->id()), "{broken");
    Index().Sanitize();
    EXPECT_TRUE(Index().gamesNew().empty());
}

} // namespace
} // namespace Sudoku::Testing
