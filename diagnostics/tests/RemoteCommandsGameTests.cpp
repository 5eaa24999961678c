#include "data/tests/StoreTestSupport.h"
#include "diagnostics/RemoteCommands.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using namespace Sudoku;

class GameDebugFunctions : public Testing::StoreTest
{
  protected:
    int Rolls()
    {
        auto me = Db().GetUser();
        return me && me->landoraBoardData() ? me->landoraBoardData()->diceRolls() : -1;
    }
    void SetRolls(int rolls)
    {
        auto me = Db().GetUser();
        User::LandoraBoardData board;
        board.SetDiceRolls(rolls);
        me->SetLandoraBoardData(board);
        Db().UpdateUser(me);
    }
};

TEST_F(GameDebugFunctions, DiceRollsAreAddedOnlyForAPositiveCountThatFits)
{
    ASSERT_NE(Db().GetUser(), nullptr);
    Db().GetUser()->SetLandoraBoardData(std::nullopt);
    DebugFunctions::GiveDiceRoll(5); // a player without a board block gets one
    EXPECT_EQ(Rolls(), 5);
    Reopen();
    EXPECT_EQ(Rolls(), 5); // saved
    for (int refused : {0, -3, std::numeric_limits<int>::min()})
    {
        m_Log.Clear();
        DebugFunctions::GiveDiceRoll(refused);
        EXPECT_EQ(Rolls(), 5) << refused;
        EXPECT_TRUE(m_Log.Contains("Invalid number of rolls")) << refused;
    }
    SetRolls(std::numeric_limits<int>::max() - 2);
    m_Log.Clear();
    DebugFunctions::GiveDiceRoll(3);
    EXPECT_EQ(Rolls(), std::numeric_limits<int>::max() - 2);
    EXPECT_TRUE(m_Log.Contains("Invalid number of rolls"));
    DebugFunctions::GiveDiceRoll(2);
    EXPECT_EQ(Rolls(), std::numeric_limits<int>::max());
}

TEST_F(GameDebugFunctions, WithoutTheirServicesTheFunctionsDoNothing)
{
    DebugFunctions::SeasonOver();         // no popup manager
    DebugFunctions::RTA();                // no rating prompt
    DebugFunctions::ClearNotifications(); // no push controller in the scene
    m_Db.reset();
    DebugFunctions::GiveDiceRoll(5); // no store
    SUCCEED();
}

} // namespace
