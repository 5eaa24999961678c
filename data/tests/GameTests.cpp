/*
 * Checks when a game record writes itself to the store, how it finds its match, puzzle and players
 * by id, and how it turns into JSON and back. The tests set the answers of the fixture's fake
 * store and read its call counters, so they see each write and match lookup, not just the
 * resulting values. A setter leads to a write when the record is marked both original and
 * instant-save, which is why tests build the game first and clear the counter afterwards. A match
 * found once stays held by the game, and several rules depend on whether it is held yet.
 */
#include "data/Game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/tests/DataTestSupport.h"

namespace Sudoku::Testing
{
namespace
{

using Data::Hint;
using Platform::Json;

class GameRecord : public DataTest
{
  protected:
    // The two flags are set last, after the match id, so building a game causes no write that a
    // test would have to discount. An empty id and no id at all both make a practice game.
    std::shared_ptr<Game> MakeGame(bool original, bool instantSave, std::optional<std::string> matchId = "")
    {
        auto game = std::make_shared<Game>();
        game->SetChallengeId(std::move(matchId));
        game->SetOriginal(original);
        game->SetInstantSave(instantSave);
        return game;
    }
};

TEST_F(GameRecord, OnlyTheStoresInstanceWithInstantSaveWrites)
{
    const struct
    {
        bool original, instantSave;
        int writes;
    } cases[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 1}};
    for (const auto& c : cases)
    {
        m_Store.updateGameCalls = 0;
        auto game = MakeGame(c.original, c.instantSave);
        int modified = 0;
        game->OnModified.Add([&](Game&) { ++modified; });
        game->SetScore(10);
        EXPECT_EQ(m_Store.updateGameCalls, c.writes) << c.original << c.instantSave;
        EXPECT_EQ(modified, c.writes) << c.original << c.instantSave;
    }

    // The batch pattern: nothing is written until the one Save.
    m_Store.updateGameCalls = 0;
    auto game = MakeGame(true, false);
    // With instant save off these changes stay in memory. Switching it on does not write by
    // itself; the one Save below stores both values together.
    game->SetScore(1);
    game->SetGameTime(2);
    game->SetInstantSave(true);
    EXPECT_EQ(m_Store.updateGameCalls, 0);
    game->Save(SyncType::DATA);
    EXPECT_EQ(m_Store.updateGameCalls, 1);

    // A failed write raises no change callback.
    m_Store.writeSucceeds = false;
    int modified = 0;
    game->OnModified.Add([&](Game&) { ++modified; });
    // Listeners are told after a successful write only, so they can take the stored record as up
    // to date.
    game->Save(SyncType::NONE);
    EXPECT_EQ(modified, 0);
}

TEST_F(GameRecord, AListenerMaySaveAgain)
{
    auto game = MakeGame(true, true);
    int modified = 0;
    game->OnModified.Add(
        [&](Game& g)
        {
            // The count stops the recursion after one extra round. SetScore writes first and calls
            // this listener, SetHelpUsed writes a second time and calls both listeners, then the
            // outer round goes on. That makes two writes and two calls for each listener.
            if (++modified == 1)
                g.SetHelpUsed(1); // re-enters Save
        });
    int later = 0;
    game->OnModified.Add([&](Game&) { ++later; });
    game->SetScore(5);
    EXPECT_EQ(m_Store.updateGameCalls, 2);
    EXPECT_EQ(modified, 2);
    EXPECT_EQ(later, 2);
}

// A changed value is written even with instant save off, and instant save is off afterwards, so
// later setters wait for a Save. An unchanged value acts like any other setter: it writes only if
// instant save is on, and leaves it on.
TEST_F(GameRecord, SeenResultsWritesOnChangeAndLeavesInstantSaveOff)
{
    const struct
    {
        bool before, value, instantSave;
        int writes;
        bool instantSaveAfter;
    } cases[] = {
        {false, true, false, 1, false},  {false, true, true, 1, false}, {true, false, false, 1, false},
        {false, false, false, 0, false}, {false, false, true, 1, true}, {true, true, true, 1, true},
    };
    for (const auto& c : cases)
    {
        auto game = MakeGame(true, false);
        game->SetSeenResults(c.before);
        game->SetInstantSave(c.instantSave);
        // Cleared only now, so that preparing the earlier value does not count.
        m_Store.updateGameCalls = 0;
        game->SetSeenResults(c.value);
        EXPECT_EQ(game->seenResults(), c.value);
        EXPECT_EQ(m_Store.updateGameCalls, c.writes) << c.before << c.value << c.instantSave;
        EXPECT_EQ(game->instantSave(), c.instantSaveAfter) << c.before << c.value << c.instantSave;
    }
}

TEST_F(GameRecord, HiddenStaysOffWhileAHeldMatchWaitsToBeSeen)
{
    m_Store.AddMatch("m-1", ChallengeType::REGULAR);
    const struct
    {
        bool holdMatch;
        Game::VisualStatus status;
        bool hidden;
    } cases[] = {{true, Game::VisualStatus::COMPLETE_UNSEEN, false},
                 {false, Game::VisualStatus::COMPLETE_UNSEEN, true},
                 {true, Game::VisualStatus::COMPLETE_SEEN, true},
                 {true, Game::VisualStatus::RESUME, true}};
    for (const auto& c : cases)
    {
        auto game = MakeGame(true, true, "m-1");
        if (c.holdMatch)
        {
            // Reading challenge() makes the game hold its match. In the second case this is left
            // out, and the same unseen status then does not keep the game from being hidden.
            ASSERT_TRUE(game->challenge());
        }
        m_Store.visualStatus = c.status;
        m_Store.updateGameCalls = 0;
        game->SetHidden(true);
        EXPECT_EQ(game->hidden(), c.hidden) << c.holdMatch << static_cast<int>(c.status);
        // One write takes place even when the flag was refused.
        EXPECT_EQ(m_Store.updateGameCalls, 1);
    }

    auto game = MakeGame(true, true, "m-1");
    game->SetHiddenFlag(true);
    m_Store.visualStatus = Game::VisualStatus::COMPLETE_UNSEEN;
    m_Store.updateGameCalls = 0;
    // The flag was set directly and the match was not read beforehand. CheckData still takes the
    // flag off, in memory only.
    game->CheckData();
    EXPECT_FALSE(game->hidden());
    EXPECT_EQ(m_Store.updateGameCalls, 0);
}

TEST_F(GameRecord, FindHintOfTypeUsesTheSharedList)
{
    auto game = MakeGame(false, false);
    EXPECT_EQ(game->FindHintOfType(Hint::EHintType::Help), nullptr);

    auto rules = std::make_shared<HintList>(
        HintList{Hint(Hint::EHintType::AutoNotes, true, 1), Hint(Hint::EHintType::Help, true, 3)});
    game->SetGameHints(rules);
    Hint* help = game->FindHintOfType(Hint::EHintType::Help);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Type, "Help");
    EXPECT_EQ(game->FindHintOfType(Hint::EHintType::SecondChance), nullptr);
    // The pointer leads into the shared list itself, so the change is visible to every holder of
    // that list.
    help->Used = 2;
    EXPECT_EQ((*rules)[1].Used, 2);
}

TEST_F(GameRecord, PracticeGamesAndMatchLookups)
{
    EXPECT_TRUE(MakeGame(false, false, "")->isPracticeGame());
    EXPECT_TRUE(MakeGame(false, false, std::nullopt)->isPracticeGame());
    auto practice = MakeGame(false, false, "");
    EXPECT_EQ(practice->challengeType(), ChallengeType::NONE);
    EXPECT_EQ(practice->challenge(), nullptr);
    // A practice game answers without asking the store.
    EXPECT_EQ(m_Store.findChallengeCalls, 0);

    // A lookup that finds nothing is repeated on the next read.
    auto game = MakeGame(false, false, "m-1");
    EXPECT_FALSE(game->isPracticeGame());
    EXPECT_EQ(game->challenge(), nullptr);
    EXPECT_EQ(game->challenge(), nullptr);
    // One lookup for each challenge() read and none for isPracticeGame(), which needs just the id.
    // Keeping the failed result would hide a match that arrives later.
    EXPECT_EQ(m_Store.findChallengeCalls, 2);
    EXPECT_FALSE(game->isChampionshipGame());
    EXPECT_FALSE(game->GetOpponentId());

    auto match = m_Store.AddMatch("m-1", ChallengeType::REGULAR, false, {"o-1", "o-2"});
    EXPECT_NE(game->challenge(), nullptr);
    const int calls = m_Store.findChallengeCalls;
    EXPECT_NE(game->challenge(), nullptr);
    // Once found, the match is held and further reads cost no lookup.
    EXPECT_EQ(m_Store.findChallengeCalls, calls);
    // With several opponents the first one is given.
    EXPECT_EQ(game->GetOpponentId(), "o-1");

    // The puzzle likewise.
    game->SetPuzzleId(5);
    EXPECT_EQ(game->puzzle(), nullptr);
    auto puzzle = std::make_shared<Data::Puzzle>();
    puzzle->SetId(5);
    m_Store.puzzles[5] = puzzle;
    EXPECT_EQ(game->puzzle(), puzzle);
}

TEST_F(GameRecord, ChampionshipGamesAreRecognisedBeforeTheirMatchIsRead)
{
    m_Store.AddMatch("c-1", ChallengeType::CHAMPIONSHIP);
    // The last argument is the daily flag. Both matches have the type DAILY, but only the flagged
    // one makes its game a daily challenge, as the end of the test shows.
    m_Store.AddMatch("d-1", ChallengeType::DAILY, true);
    m_Store.AddMatch("d-2", ChallengeType::DAILY, false);
    auto stored = MakeGame(true, true, "c-1");
    auto game = Game::FromJsonText(stored->ToJsonText());
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->hasHeldChallenge());
    // This has to come before the next two checks. challengeType() reports only a held match, and
    // their lookups leave the match held, so the same call then gives CHAMPIONSHIP.
    EXPECT_EQ(game->challengeType(), ChallengeType::NONE);
    EXPECT_EQ(game->lookedUpChallengeType(), ChallengeType::CHAMPIONSHIP);
    EXPECT_TRUE(game->isChampionshipGame());
    EXPECT_EQ(game->challengeType(), ChallengeType::CHAMPIONSHIP);
    EXPECT_FALSE(game->isDailyChallengeGame());

    EXPECT_TRUE(MakeGame(false, false, "d-1")->isDailyChallengeGame());
    EXPECT_FALSE(MakeGame(false, false, "d-2")->isDailyChallengeGame());
}

TEST_F(GameRecord, SettingMatchAndPuzzleStoresTheirIds)
{
    auto game = MakeGame(true, true, "");
    auto match = m_Store.AddMatch("m-9", ChallengeType::REGULAR);
    game->SetChallenge(FakeStore::AsChallenge(match));
    EXPECT_EQ(game->challengeId(), "m-9");
    EXPECT_EQ(m_Store.updateGameCalls, 1);
    EXPECT_EQ(game->challengeType(), ChallengeType::REGULAR);
    // Null lets go of the held match but keeps the id, so the game still belongs to "m-9" and
    // nothing is written.
    game->SetChallenge(nullptr);
    EXPECT_FALSE(game->hasHeldChallenge());
    EXPECT_EQ(game->challengeId(), "m-9");
    EXPECT_EQ(m_Store.updateGameCalls, 1);

    auto puzzle = std::make_shared<Data::Puzzle>();
    puzzle->SetId(321);
    game->SetPuzzle(puzzle);
    EXPECT_EQ(game->puzzleId(), 321);
    EXPECT_EQ(m_Store.updateGameCalls, 2);
}

TEST_F(GameRecord, AvatarsOfThePlayers)
{
    auto picture = AvatarPictures::FromImage(Platform::Bitmap{1, 1, Platform::Bytes(4, 0xFF)});
    AvatarPictures::SetDefaultProvider([&] { return picture; });
    auto game = MakeGame(false, false, "m-1");
    EXPECT_EQ(game->GetUserAvatar(), picture);
    // No match is stored yet, so there is no opponent id and the default picture is not used in
    // its place.
    EXPECT_EQ(game->GetOpponentAvatar(), nullptr);

    m_Store.AddMatch("m-1", ChallengeType::REGULAR, false, {"o-1"});
    auto opponent = std::make_shared<User>();
    opponent->SetId("o-1");
    m_Store.users["o-1"] = opponent;
    EXPECT_EQ(game->GetOpponentAvatar(), picture);
    // The provider outlives the test, and its lambda refers to the local picture, so it has to be
    // removed here.
    AvatarPictures::SetDefaultProvider(nullptr);
}

TEST_F(GameRecord, JsonListsEveryFieldInOrder)
{
    Game fresh;
    EXPECT_EQ(fresh.ToJsonText(), ReadFixture("game_new.json"));

    auto game = MakeGame(false, false, "match-7");
    game->SetId(638400000000000001LL);
    game->SetPuzzleId(-42);
    game->SetGameTime(123456);
    game->SetGameState("PLAYING");
    game->SetScore(9000);
    game->SetHelpUsed(2);
    game->SetResetUsed(1);
    // Negative cells are stored as unsigned bytes, 256 added: -3 becomes 253 and -9 becomes 247.
    // ToSavedGrid has to undo exactly this.
    const std::vector<std::int8_t> saved = {5, -3, 0, -9};
    game->SetGrid(Game::ToStoredGrid(saved));
    game->SetNotes({0, 511, 65535});
    game->SetLastValidGrid({5, 253});
    game->SetLastValidGridNotes({1});
    game->SetPlayerCompletion(0.3f);
    game->SetSeenResults(true);
    game->SetHiddenFlag(true);
    game->SetStartDate(Platform::DateTime::FromEpochMillis(1700000000000LL));
    game->SetEndDate(Platform::DateTime::FromEpochMillis(1700000123456LL));
    game->SetUndoCount(70000); // kept as 16 bits
    game->SetGameHints(std::make_shared<HintList>(HintList{Hint(Hint::EHintType::SecondChance, true, 1, 1)}));
    game->SetShownInvalidUndoPopup(true);

    EXPECT_EQ(game->grid(), (std::vector<std::uint8_t>{5, 253, 0, 247}));
    EXPECT_EQ(Game::ToSavedGrid(game->grid()), saved);
    // Only the low 16 bits remain: 70000 - 65536 = 4464.
    EXPECT_EQ(game->undoCount(), 4464);
    EXPECT_EQ(Platform::ToJsonText(game->ToJson(), 2), ReadFixture("game_filled.json"));

    // Read back: every stored field equal, memory-only fields at defaults.
    auto back = Game::FromJsonText(game->ToJsonText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), game->ToJson());
    EXPECT_EQ(back->playerCompletion(), 0.3f);
    EXPECT_EQ(back->startDate().EpochMillis(), 1700000000000LL);
    // The flags are not part of the JSON. A game read from text does not write itself until both
    // are set again.
    EXPECT_FALSE(back->original());
    EXPECT_FALSE(back->instantSave());
    EXPECT_FALSE(back->hasHeldChallenge());

    // Signed bytes written by an older form read as their unsigned value.
    auto older = Game::FromJsonText(R"({"m_Grid":[-3,5],"m_ChallengeId":null})");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->grid(), (std::vector<std::uint8_t>{253, 5}));
    // Null and absent members get usable values: an empty id, the state "NEW" and an empty hint
    // list instead of a null one. Broken text, in contrast, gives no game at all.
    EXPECT_EQ(older->challengeId(), "");
    EXPECT_EQ(older->gameState(), "NEW");
    ASSERT_TRUE(older->gameHints());
    EXPECT_TRUE(older->gameHints()->empty());
    EXPECT_FALSE(Game::FromJsonText("{oops"));
}

TEST_F(GameRecord, StatusNames)
{
    EXPECT_STREQ(Game::StatusName(Game::Status::FINISHED), "FINISHED");
    EXPECT_EQ(Game::StatusFromName("PAUSED"), Game::Status::PAUSED);
    // Names match by exact case, and an unknown one gives no value instead of a default status.
    EXPECT_EQ(Game::StatusFromName("finished"), std::nullopt);
    // The ids must rise strictly even when two are requested back to back.
    const std::int64_t first = Game::NewGameId();
    const std::int64_t second = Game::NewGameId();
    EXPECT_LT(first, second);
}

} // namespace
} // namespace Sudoku::Testing
