/*
 * Checks that an edit gathers several setter calls into one write, done on commit or at the end of
 * its scope. The tests count writes through a store event, then reopen the store to compare the
 * saved values.
 */
#include "data/RecordEdit.h"

#include <gtest/gtest.h>

#include "data/ChallengePlayerData.h"
#include "data/tests/StoreTestSupport.h"

namespace Sudoku::Testing
{
namespace
{

TEST_F(StoreTest, AnEditWritesItsRecordOnceWhenItEnds)
{
    auto game = Db().CreatePracticeGame(MakePuzzleData());
    ASSERT_TRUE(game->original());
    game->SetInstantSave(true);
    int writes = 0;
    const int listener = Db().GameUpdated.Add([&](const std::shared_ptr<Game>&) { ++writes; });
    game->SetScore(1); // outside an edit each setter writes
    EXPECT_EQ(writes, 1);
    {
        RecordEdit<Game> edit = EditGame(game);
        edit->SetScore(2);
        edit->SetGameTime(3000);
        edit->SetHelpUsed(1);
        EXPECT_EQ(writes, 1);
        // The edit works by turning instant save off; the end of the scope must turn it on again.
        EXPECT_FALSE(game->instantSave());
    }
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(game->instantSave());
    {
        RecordEdit<Game> edit = EditGame(game);
        edit->SetResetUsed(4);
        edit.Commit();
        // The second commit and the end of the scope find the edit already empty, so the count
        // rises only from 2 to 3.
        edit.Commit(); // once
        EXPECT_FALSE(edit);
    }
    EXPECT_EQ(writes, 3);
    // The listener refers to a local counter, so it must not outlive the test.
    Db().GameUpdated.Remove(listener);
    Reopen();
    auto stored = Db().FindGame(game->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->score(), 2);
    EXPECT_EQ(stored->gameTime(), 3000);
    EXPECT_EQ(stored->resetUsed(), 4);
}

TEST_F(StoreTest, AMatchEditHoldsItsPlayerEntryAndWritesTheMatchOnce)
{
    auto match = StoreMatch("m1", ChallengeType::REGULAR, {{"1", "NEW"}, {"2", "NEW"}});
    auto player = match->GetChallengePlayerData("1");
    ASSERT_TRUE(player);
    int writes = 0;
    const int listener = Db().ChallengeUpdated.Add([&](const std::shared_ptr<Challenge>&) { ++writes; });
    {
        RecordEdit<Challenge> edit = EditMatch(match, false);
        // Declared after the match edit and so destroyed before it: the entry is finished when the
        // match is written.
        RecordEdit<ChallengePlayerData> entry(player, nullptr);
        entry->SetScore(10);
        entry->SetTime(2000);
        entry->SetGameStatus("PAUSED");
        EXPECT_EQ(writes, 0);
    }
    EXPECT_EQ(writes, 1);
    Db().ChallengeUpdated.Remove(listener);
    Reopen();
    auto stored = Db().FindChallenge("m1");
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->GetChallengePlayerData("1"));
    EXPECT_EQ(stored->GetChallengePlayerData("1")->score(), 10);
    EXPECT_EQ(stored->GetChallengePlayerData("1")->gameStatus(), "PAUSED");
}

} // namespace
} // namespace Sudoku::Testing
