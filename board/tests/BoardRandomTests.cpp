/*
 * Checks that the board's shared random source repeats its sequence when it is rebuilt from the
 * same seed setting, and that an injected source replaces it.
 */
#include "board/BoardRandom.h"

#include "platform/services/Settings.h"
#include "testing/FoundationFixture.h"

#include <vector>

using namespace Sudoku;

namespace
{
class BoardRandomTest : public Platform::Testing::FoundationTest
{
  protected:
    void TearDown() override
    {
        SetBoardRandom(nullptr);
        Platform::Settings::ResetForTests();
        FoundationTest::TearDown();
    }
};
} // namespace

TEST_F(BoardRandomTest, TheSeedSettingRepeatsARunAndAnInjectedSourceWins)
{
    Platform::Settings::Set("board.seed", 7);
    SetBoardRandom(nullptr);
    // Elements of a braced list are evaluated left to right, so both arrays draw in the same
    // order; passing null in between starts the seeded sequence over.
    const int first[3] = {BoardRandom().Next(1, 7), BoardRandom().Next(1, 7), BoardRandom().Next(1000)};
    SetBoardRandom(nullptr);
    const int again[3] = {BoardRandom().Next(1, 7), BoardRandom().Next(1, 7), BoardRandom().Next(1000)};
    EXPECT_EQ(std::vector<int>(first, first + 3), std::vector<int>(again, again + 3));

    auto injected = std::make_shared<Platform::Random>(99);
    Platform::Random reference(99);
    SetBoardRandom(injected);
    EXPECT_EQ(&BoardRandom(), injected.get());
    EXPECT_EQ(BoardRandom().NextUInt64(), reference.NextUInt64());
}
