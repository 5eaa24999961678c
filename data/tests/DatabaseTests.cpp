/*
 * Runs the real Database on a temporary folder and checks that memory, record files and index
 * agree after each operation. A typical test creates records through Db(), calls Reopen() to start
 * a new run on the same folder, and looks the records up again, so that the answers come from the
 * files. Other tests put damaged text, odd ids or a changed device or user id in the way and check
 * what is kept, set aside or wiped. Index events and log texts are collected on the side; they
 * must be taken or cleared before the step they are meant to measure.
 */
#include "data/Database.h"

#include <gtest/gtest.h>

#include <set>

#include "data/tests/StoreTestSupport.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"

namespace Sudoku::Testing
{
namespace
{

namespace Files = Platform::Files;
using Platform::TimeSpan;

class StoreRecords : public StoreTest
{
  protected:
    std::string FileText(const DataCache::Path& path)
    {
        std::optional<std::string> text;
        if (!Db().LoadFile(path, text))
            return "<none>";
        return text.value_or("<null>");
    }
};

TEST_F(StoreRecords, LookupsHandOutOneInstancePerId)
{
    Profile(); // writes the fallback player
    auto game = Db().CreatePracticeGame(MakePuzzleData());
    auto match = StoreMatch("m1", ChallengeType::REGULAR, {{"me", "NEW"}, {"you", "NEW"}});
    // Without a new run the lookups could simply return the objects created above; now the first
    // lookup has to read the file and the second has to find that same object.
    Reopen();
    EXPECT_EQ(Db().FindGame(game->id()), Db().FindGame(game->id()));
    EXPECT_EQ(Db().FindChallenge("m1"), Db().FindChallenge("m1"));
    EXPECT_EQ(Db().FindUser("1"), Db().FindUser("1"));
    EXPECT_TRUE(Db().FindGame(game->id())->original());
    EXPECT_TRUE(Db().FindChallenge("m1")->original());
    EXPECT_FALSE(Db().FindUser("1")->original()); // the store never marks a player
    // The result lines up with the requested ids: an unknown id keeps its place as null instead of
    // shortening the list.
    EXPECT_EQ(Db().FindUsers({"1", "nobody"}),
              (std::vector<std::shared_ptr<User>>{Db().FindUser("1"), nullptr}));
}

TEST_F(StoreRecords, UpdatingWithAFreshObjectWritesItAndKeepsTheCachedInstanceInStep)
{
    auto cached = Db().CreatePracticeGame(MakePuzzleData());
    // The round trip through JSON gives a second object with the same id, which is the case under
    // test: two instances of one record, only one of them known to the store.
    auto fresh = Game::FromJson(cached->ToJson());
    fresh->SetGameState("PAUSED");
    fresh->SetScore(1234);
    fresh->SetGameTime(99000);
    // One value for each of the 81 cells of a 9 by 9 grid.
    fresh->SetGrid(std::vector<std::uint8_t>(81, 3));
    fresh->SetSeenResults(true);
    fresh->SetStartDate(Platform::DateTime::FromEpochMillis(1'700'000'000'000));

    std::vector<Game*> announced;
    const int listener =
        Db().GameUpdated.Add([&](const std::shared_ptr<Game>& g) { announced.push_back(g.get()); });
    EXPECT_TRUE(Db().UpdateGame(fresh));
    // The listener captures a local vector by reference, so it must be gone before the test ends.
    // Removing it here also keeps the later updates out of the list.
    Db().GameUpdated.Remove(listener);

    // Listeners get the object that was passed in, while lookups go on returning the cached one.
    EXPECT_EQ(announced, std::vector<Game*>{fresh.get()});
    EXPECT_EQ(Db().FindGame(cached->id()), cached);
    EXPECT_EQ(FileText(Db().GetGamePath(cached->id())), fresh->ToJsonText());
    // The cached instance took the written fields: saving it later cannot
    // bring the old values back.
    EXPECT_EQ(cached->ToJsonText(), fresh->ToJsonText());
    EXPECT_TRUE(cached->original());

    // The same for players and matches.
    Profile();
    auto player = Db().FindUser("1");
    auto freshPlayer = User::FromJson(player->ToJson());
    freshPlayer->SetExperience(777);
    freshPlayer->AddChallenge("m7");
    EXPECT_TRUE(Db().UpdateUser(freshPlayer));
    EXPECT_EQ(Db().FindUser("1"), player);
    EXPECT_EQ(player->ToJsonText(), freshPlayer->ToJsonText());
    EXPECT_EQ(FileText(*Db().GetUserPath("1")), freshPlayer->ToJsonText());

    auto match = StoreMatch("m1", ChallengeType::REGULAR, {{"me", "NEW"}, {"you", "NEW"}});
    auto freshMatch = Challenge::FromJson(match->ToJson());
    freshMatch->SetInternalStatus("COMPLETED");
    // Changes a value nested in a player's entry, so the comparison below also proves that the
    // copy reaches past the match's top-level fields.
    freshMatch->GetPlayerData("you")->SetScore(50);
    EXPECT_TRUE(Db().UpdateChallenge(freshMatch));
    EXPECT_EQ(Db().FindChallenge("m1"), match);
    EXPECT_EQ(match->ToJsonText(), freshMatch->ToJsonText());
}

// What the cached instance owns survives a written copy: a game's shared
// hint list object and its instantSave, a date that cannot be held, a
// player's memory-only head-to-head bests and the match ids it knows.
TEST_F(StoreRecords, AWrittenCopyLeavesWhatTheCachedInstanceOwns)
{
    auto cached = Db().CreatePracticeGame(MakePuzzleData());
    auto sharedHints = std::make_shared<HintList>(1);
    cached->SetGameHints(sharedHints);
    cached->SetInstantSave(true);
    // Taken before the update, as the value that must still be there after the date in the written
    // copy is refused.
    const auto endDate = cached->endDateEpoch();
    auto written = cached->ToJson();
    written["m_SeenResults"] = true;
    written["m_EndDate"] = 253'402'300'800'000LL; // one millisecond past the year 9999
    written["m_GameHints"] =
        Platform::Json::array({Data::Hint().ToJson(), Data::Hint().ToJson(), Data::Hint().ToJson()});
    EXPECT_TRUE(Db().UpdateGame(Game::FromJson(written)));
    EXPECT_EQ(cached->gameHints(), sharedHints);
    // The three written hints are filled into the existing list object. Replacing the pointer
    // instead would cut off everyone else who holds that list, here sharedHints.
    EXPECT_EQ(sharedHints->size(), 3u);
    EXPECT_TRUE(cached->seenResults());
    EXPECT_TRUE(cached->instantSave());
    EXPECT_TRUE(cached->original());
    EXPECT_EQ(cached->endDateEpoch(), endDate);

    Profile();
    auto player = Db().FindUser("1");
    User::H2HStats h2h;
    h2h.GamesPlayed = {4};
    h2h.BestScore = std::vector<std::vector<std::int64_t>>{{100}};
    player->SetH2HStats(h2h);
    player->AddChallenge("m1");
    player->AddChallenge("m2");
    auto writtenPlayer = player->ToJson();
    // The copy knows only "m1" while the cached player knows "m1" and "m2". Taking the written
    // list as it stands would lose "m2".
    writtenPlayer["m_Challenges"] = Platform::Json::array({"m1"});
    auto freshPlayer = User::FromJson(writtenPlayer);
    // Only GamesPlayed is set on the copy. The cached player must take the 5 over its own 4 and
    // still keep the best score of 100, which the copy does not carry.
    freshPlayer->h2hStats()->GamesPlayed = {5};
    EXPECT_TRUE(Db().UpdateUser(freshPlayer));
    ASSERT_TRUE(player->h2hStats());
    EXPECT_EQ(player->h2hStats()->GamesPlayed, std::vector<std::int64_t>{5});
    EXPECT_EQ(player->h2hStats()->BestScore, h2h.BestScore);
    EXPECT_EQ(player->challenges(), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_FALSE(player->original());
}

TEST_F(StoreRecords, CreatingAMatchGame)
{
    // A match that already has a game gives that game.
    auto game = StoreMatchGame("m1", "NEW");
    // Counted before the second creation call, so an extra game file would show even if the
    // returned pointer were right.
    const auto files = Files::ListFiles(Db().GamesDirectory()).size();
    EXPECT_EQ(Db().CreateChallengeGame(Db().FindChallenge("m1")), game);
    EXPECT_EQ(Files::ListFiles(Db().GamesDirectory()).size(), files);
    EXPECT_EQ(game->challengeId(), std::optional<std::string>("m1"));
    EXPECT_EQ(Db().FindChallenge("m1")->gameId(), game->id());
    EXPECT_FALSE(game->seenResults());

    // The game counts its hints in the rules' own list.
    auto rulesMatch = Db().CreateChallenge("m2");
    // Instant saving is off while the fields are filled in, and the explicit Save below writes the
    // finished match. The game must be created after that, since it takes its hint list from the
    // rules.
    rulesMatch->SetInstantSave(false);
    rulesMatch->SetHumanPlayerIds({"me", "you"});
    rulesMatch->SetPlayerCount(2);
    ChallengeRules rules;
    rules.Hints = std::make_shared<HintList>(1);
    rulesMatch->SetChallengeRules(rules);
    rulesMatch->SetInstantSave(true);
    rulesMatch->Save(SyncType::NONE, false);
    auto withHints = Db().CreateChallengeGame(rulesMatch);
    // Compares the pointers, not the contents: a hint added through the game has to show up in the
    // match's rules and the other way round.
    EXPECT_EQ(withHints->gameHints(), rulesMatch->challengeRules()->Hints);

    // A match the backend has completed: results seen and hidden at once.
    auto done = StoreMatch("m3", ChallengeType::REGULAR, {{"me", "FINISHED"}, {"you", "FINISHED"}},
                           TimeSpan::FromDays(1), "COMPLETED");
    auto doneGame = Db().CreateChallengeGame(done);
    EXPECT_TRUE(doneGame->seenResults());
    EXPECT_TRUE(doneGame->hidden());
    // The two flags were so far seen only in memory; the new run proves that they were also
    // written.
    Reopen();
    auto reread = Db().FindGame(doneGame->id());
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->seenResults());
    EXPECT_TRUE(reread->hidden());
}

TEST_F(StoreRecords, APracticeGameWritesItsPuzzleAndGameAndIsFiled)
{
    // Asks for 30 empty cells and difficulty 2, the values read back from the puzzle file below.
    auto game = Db().CreatePracticeGame(MakePuzzleData(30, 2));
    EXPECT_TRUE(game->original());
    EXPECT_TRUE(game->isPracticeGame());
    EXPECT_EQ(game->gameState(), "NEW");
    EXPECT_TRUE(Files::IsFile(Db().GetGamePath(game->id())));
    EXPECT_TRUE(Files::IsFile(Db().GetPuzzlePath(game->puzzleId())));
    // The exact list matters: creating the game raises one event in all, with no separate one for
    // the puzzle and no modification after the addition.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"AddGame:" + std::to_string(game->id())});
    EXPECT_EQ(Db().dBIndex()->gamesOnGoing(), std::vector<std::int64_t>{game->id()});

    Reopen();
    auto puzzle = Db().FindPuzzle(game->puzzleId());
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(puzzle->difficulty(), 2);
    EXPECT_EQ(puzzle->emptyCells(), 30);
    // The game finds its puzzle through the store's cache, so both routes give one object and not
    // two equal copies.
    EXPECT_EQ(Db().FindGame(game->id())->puzzle(), puzzle);
}

TEST_F(StoreRecords, RapidCreationGivesDistinctIds)
{
    // The clock stands still: four puzzles and several matches in one pass.
    std::set<std::int64_t> ids;
    std::vector<std::shared_ptr<Game>> games;
    for (int i = 0; i < 4; ++i)
        games.push_back(Db().CreatePracticeGame(MakePuzzleData()));
    for (int i = 0; i < 3; ++i)
        games.push_back(StoreMatchGame("m" + std::to_string(i), "NEW"));
    for (const auto& g : games)
    {
        ids.insert(g->id());
        if (g->isPracticeGame())
            ids.insert(g->puzzleId());
    }
    // Four practice games and three match games give 7 game ids, and the practice puzzles add 4
    // more, so 11 distinct ids are expected. Any reuse makes the set smaller.
    EXPECT_EQ(ids.size(), games.size() + 4);
    EXPECT_EQ(Files::ListFiles(Db().GamesDirectory()).size(), games.size());

    // A clock set back (or a new run within the same tick) never reuses an
    // id that is on file.
    const std::int64_t next = *ids.rbegin() + 1;
    Files::WriteText(Db().GetGamePath(next), "{}");
    Files::WriteText(Db().GetGamePath(next + 1), "{}");
    (*m_Clock)->SetUtcTicks(Platform::kUnixEpochTicks);
    const std::int64_t fresh = Db().NewGameId();
    EXPECT_GT(fresh, next + 1);
}

TEST_F(StoreRecords, ADamagedGameFileIsSetAsideOnItsFirstLookup)
{
    auto game = StoreMatchGame("m1", "PLAYING");
    const auto id = game->id();
    Reopen();
    // Written directly, past the store's own saving, after Reopen() has dropped the game from
    // memory. An instance still cached would hide the damage.
    Files::WriteText(Db().GetGamePath(id), "{\"m_Id\": 12, oops");
    m_Log.Clear();
    EXPECT_FALSE(Db().FindGame(id));
    EXPECT_TRUE(m_Log.Contains("failed to parse JSON: "));
    EXPECT_FALSE(Files::Exists(Db().GetGamePath(id)));
    // The set-aside copy holds the damaged text unchanged, so nothing that might be recovered is
    // lost.
    EXPECT_EQ(Files::ReadText(Db().GamesDirectory() / (std::to_string(id) + ".damaged-1")),
              "{\"m_Id\": 12, oops");
    EXPECT_TRUE(Db().dBIndex()->gamesOnGoing().empty());
    // Its match stays (the game was never read) and gets a new game.
    auto match = Db().FindChallenge("m1");
    ASSERT_TRUE(match);
    auto again = Db().CreateChallengeGame(match);
    ASSERT_TRUE(again);
    // The new game must not take the old id, under which the damaged copy is still filed.
    EXPECT_NE(again->id(), id);
    m_Log.Clear();
    // The first lookup moved the file away, so this one finds nothing to parse and stays silent. A
    // damaged file is reported once, not at every lookup.
    EXPECT_FALSE(Db().FindGame(id));
    EXPECT_TRUE(m_Log.Texts().empty());
}

TEST_F(StoreRecords, ParseFailuresByKind)
{
    auto game = StoreMatchGame("m1", "PLAYING");
    Profile();
    struct Case
    {
        // Names the case in failure messages and also selects the lookup below: "player" and
        // "game" are compared exactly, and every other text is looked up as a match.
        const char* kind;
        DataCache::Path path;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"player", *Db().GetUserPath("1"), "not json", "Failed to parse JSON - falling back to null"},
        {"match", *Db().GetChallengeInfoPath("m1"), "[]", "clearing challenge: m1"},
        {"match with too few entries", *Db().GetChallengeInfoPath("m1"),
         R"({"m_Id":"m1","m_PlayerIds":["me","you"],"m_PlayerData":[{}]})", "clearing challenge: m1"},
        {"game", Db().GetGamePath(game->id()), "\"text\"", "failed to parse JSON: \"text\""},
    };
    for (const auto& c : cases)
    {
        // Each case starts a new run, since a record cached by an earlier lookup would be returned
        // without its file being read. The paths worked out above stay valid because the folder
        // does not change.
        Reopen();
        // Saved through the store, so the file deciphers properly and only the parsing of its text
        // can fail.
        ASSERT_TRUE(Db().SaveFile(c.path, c.text));
        m_Log.Clear();
        if (std::string(c.kind) == "player")
            EXPECT_FALSE(Db().FindUser("1"));
        else if (std::string(c.kind) == "game")
            EXPECT_FALSE(Db().FindGame(game->id()));
        else
            EXPECT_FALSE(Db().FindChallenge("m1"));
        EXPECT_TRUE(m_Log.Contains(c.logged)) << c.kind;
        // Never deleted: kept aside, enciphered as it was written.
        EXPECT_FALSE(Files::Exists(c.path)) << c.kind;
        DataCache::Path aside = c.path;
        aside += ".damaged-1";
        std::optional<std::string> text;
        EXPECT_TRUE(Db().LoadFile(aside, text)) << c.kind;
        EXPECT_EQ(text, c.text) << c.kind;
        // Two cases damage the same match file. Removing the copy frees the ".damaged-1" name,
        // which the next case expects again.
        Files::DeleteFile(aside);
    }
}

TEST_F(StoreRecords, UnsafeIdsAreNeverStored)
{
    // Covers path separators, the two dot names, an empty id and a space. Each could otherwise
    // reach a file name, since players and matches are filed under their ids.
    for (const char* id : {"../../etc", "a/b", "..", ".", "", "x y"})
    {
        auto user = std::make_shared<User>();
        user->SetId(id);
        EXPECT_FALSE(Db().UpdateUser(user)) << id;
        EXPECT_FALSE(Db().FindUser(id)) << id;
        auto match = std::make_shared<Challenge>();
        match->SetId(id);
        EXPECT_FALSE(Db().UpdateChallenge(match)) << id;
        EXPECT_FALSE(Db().FindChallenge(id)) << id;
    }
    // Profile() is not called in this test, so no fallback player is on file and the users folder
    // has to be completely empty.
    EXPECT_TRUE(Files::ListFiles(Db().UsersDirectory()).empty());
    EXPECT_TRUE(Files::ListFolders(Db().ChallengesDirectory()).empty());
}

TEST_F(StoreRecords, RemovalLeavesTheSortedListsAndTheIndex)
{
    auto game = StoreMatchGame("m1", "NEW");
    // Removing a match's game takes the match file with it, as the two checks below show. The
    // local pointer keeps the game object alive, so its id and match can still be asked for.
    Db().RemoveGame(game);
    EXPECT_FALSE(Files::Exists(Db().GetGamePath(game->id())));
    EXPECT_FALSE(Files::Exists(*Db().GetChallengeInfoPath("m1")));
    EXPECT_EQ(Db().sortedGames().size(), 1u);
    EXPECT_EQ(Db().dBIndex()->gamesNew().size(), 1u);
    EXPECT_FALSE(Db().FindGame(game->id()));
    EXPECT_TRUE(Db().RemoveChallenge(game->challenge())); // no longer known: nothing to do
}

TEST_F(StoreRecords, NewItems)
{
    EXPECT_TRUE(Database::GetNewItems().empty());
    Database::AddToNewItems(std::string("a"));
    // "a" is already listed and is skipped, while "b" and "c" are appended in order, which gives
    // a, b, c.
    Database::AddToNewItems(std::vector<std::string>{"b", "a", "c"});
    EXPECT_EQ(Platform::Prefs::GetString("new_items"), R"(["a","b","c"])");
    // "zz" is not in the list and is ignored; "b" goes, and the rest keep their order.
    Database::RemoveFromNewItems({"b", "zz"});
    EXPECT_EQ(Database::GetNewItems(), (std::vector<std::optional<std::string>>{"a", "c"}));

    // An id already present leaves the list unchanged but stores it again.
    Platform::Prefs::SetString("new_items", R"(["a", "c"])");
    Database::AddToNewItems(std::string("a"));
    // The stored text had a space after the comma. Its absence now is the proof that the list was
    // written again although nothing was added.
    EXPECT_EQ(Platform::Prefs::GetString("new_items"), R"(["a","c"])");

    // Elements that are not texts read as null; a value that is no array logs.
    Platform::Prefs::SetString("new_items", R"(["x", 3, null])");
    // An unreadable element keeps its position as null, so three stored elements still give three
    // entries.
    EXPECT_EQ(Database::GetNewItems(),
              (std::vector<std::optional<std::string>>{"x", std::nullopt, std::nullopt}));
    Platform::Prefs::SetString("new_items", R"({"a": 1})");
    m_Log.Clear();
    EXPECT_TRUE(Database::GetNewItems().empty());
    EXPECT_TRUE(m_Log.Contains("Something went wrong while parsing newItemsString: "));
    Platform::Prefs::SetString("new_items", "");
    EXPECT_TRUE(Database::GetNewItems().empty());
}

// The whole store on a temporary data folder, across runs.
TEST_F(StoreRecords, IntegrationAcrossRuns)
{
    // First start: folders, index, profile with its switches, player "1".
    GamePlayerProfile::Instance();
    for (const auto& folder :
         {Db().ChallengesDirectory(), Db().PuzzlesDirectory(), Db().GamesDirectory(), Db().UsersDirectory()})
        EXPECT_TRUE(Files::IsFolder(folder));
    EXPECT_TRUE(Files::IsFile(Db().GetDatabaseIndexPath()));
    EXPECT_TRUE(Files::IsFile(Db().GamePlayerProfilePath()));
    EXPECT_TRUE(Files::IsFile(*Db().GetUserPath("1")));
    EXPECT_TRUE(GamePlayerProfile::Instance()->HasKey("Setting_AutoRemoveNotes"));

    // A practice game: puzzle and game files, index events.
    auto game = Db().CreatePracticeGame(MakePuzzleData());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"AddGame:" + std::to_string(game->id())});
    // With instant saving off, the two setters raise no events of their own. The later Save
    // accounts for the single ModifyGame event expected below.
    game->SetInstantSave(false);
    game->SetGameState("PAUSED");
    game->SetScore(10);
    game->SetInstantSave(true);
    game->Save(SyncType::NONE);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ModifyGame:" + std::to_string(game->id())});
    auto broken = StoreMatchGame("m1", "NEW");

    // A new run on the same folder lists the game.
    Reopen();
    std::optional<std::vector<std::shared_ptr<Game>>> daily;
    auto listed = Db().menus().FindAvailableGames(daily);
    ASSERT_EQ(listed.size(), 2u);
    // The match game comes first in the list and the practice game second. The score of 10 shows
    // that the saved state was read, not the state at creation.
    EXPECT_EQ(listed[1]->id(), game->id());
    EXPECT_EQ(listed[1]->score(), 10);
    EXPECT_EQ(GamePlayerProfile::Instance()->userId(), "1");

    // A damaged game file is cleaned once, silently the second time.
    Reopen();
    Files::WriteText(Db().GetGamePath(broken->id()), "garbage");
    m_Log.Clear();
    // Leaves only the practice game: the lookup that fails on the damaged file also drops that
    // game from the list.
    EXPECT_EQ(Db().menus().FindAvailableGames(daily).size(), 1u);
    EXPECT_EQ(m_Log.Count("failed to parse JSON"), 1u);
    m_Log.Clear();
    EXPECT_EQ(Db().menus().FindAvailableGames(daily).size(), 1u);
    EXPECT_FALSE(m_Log.Contains("failed to parse JSON"));

    // A key change (another device id, nothing stored under "uid"): the next
    // start wipes once and is consistent; the profile is written afresh.
    SetDeviceId("another-device");
    // The changed id takes effect when the store starts again, so the wipe is checked only after
    // this call.
    Reopen();
    EXPECT_TRUE(Files::ListFiles(Db().GamesDirectory()).empty());
    EXPECT_TRUE(Db().sortedGames().empty());
    EXPECT_TRUE(Db().dBIndex()->isEmpty());
    EXPECT_FALSE(Platform::Prefs::GetString("uid").empty());
    EXPECT_EQ(GamePlayerProfile::Instance()->userId(), "1");
    EXPECT_TRUE(Files::IsFile(Db().GamePlayerProfilePath()));
    EXPECT_TRUE(Files::IsFile(*Db().GetUserPath("1")));
    auto afterKeyChange = Db().CreatePracticeGame(MakePuzzleData());
    // A second start under the same new device id must find the game; a wipe repeated at each
    // start would lose it.
    Reopen();
    EXPECT_TRUE(Db().FindGame(afterKeyChange->id()));

    // A user-id change wipes the records; a game still held and saved again
    // comes back into the store and the index.
    GamePlayerProfile::Instance()->SetUserId("alice");
    // Moving from "1" to "alice" has to keep the game, since this pointer is used further down
    // without a check. The move from "alice" to "bob" is the one that wipes.
    auto held = Db().FindGame(afterKeyChange->id());
    GamePlayerProfile::Instance()->SetUserId("bob");
    EXPECT_FALSE(Db().FindGame(afterKeyChange->id()));
    EXPECT_TRUE(Db().dBIndex()->isEmpty());
    std::optional<std::string> profileText;
    ASSERT_TRUE(Db().LoadFile(Db().GamePlayerProfilePath(), profileText));
    // The quotes belong to the search, so only a complete JSON text "bob" matches and not a longer
    // name containing it.
    EXPECT_NE(profileText->find("\"bob\""), std::string::npos);
    held->SetInstantSave(true);
    held->Save(SyncType::NONE);
    // The store takes in the held object itself. Reading a second copy from the file would leave
    // two live instances of one game.
    EXPECT_EQ(Db().FindGame(held->id()), held);
    EXPECT_EQ(Db().dBIndex()->gamesOnGoing(), std::vector<std::int64_t>{held->id()});
    // The last new run shows that the user id and the returned game are on disk and not only in
    // memory.
    Reopen();
    EXPECT_EQ(GamePlayerProfile::Instance()->userId(), "bob");
    EXPECT_TRUE(Db().FindGame(held->id()));
}

} // namespace
} // namespace Sudoku::Testing
