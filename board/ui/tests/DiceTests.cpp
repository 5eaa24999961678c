// The dice: the gesture maths, the card deck, the values, the controller
// and its animation on the virtual clock, the manager, the doubles view.

#include "BoardUiTestSupport.h"

#include "board/BoardRandom.h"
#include "board/ui/Dice.h"
#include "board/ui/DiceRollManager.h"
#include "board/ui/DiceTemplates.h"
#include "board/ui/DiceTouch.h"
#include "board/ui/DoublesView.h"
#include "board/ui/TouchPathDirection.h"
#include "foundation/EventManager.h"
#include "platform/services/Settings.h"
#include "shell/kit/Kit.h"

#include <gtest/gtest.h>

#include <map>

using namespace Zel::Board::Utils;
using Platform::Vec2;
using Dir = TouchPathDirection::Direction;
using Str = TouchPathDirection::Strength;

namespace
{

TEST(TouchPath, TheFiveConesSplitOneHundredAndFiftyDegrees)
{
    TouchPathDirection path;
    path.Init(150);
    const std::pair<float, std::optional<Dir>> cases[] = {
        {-75, Dir::Left},       {-45.5f, Dir::Left},      {-45, Dir::StraightLeft}, {-15, Dir::Straight},
        {14.9f, Dir::Straight}, {15, Dir::StraightRight}, {45, Dir::Right},         {74, Dir::Right},
        {-76, std::nullopt},    {75, std::nullopt},       {180, std::nullopt}};
    for (const auto& [angle, want] : cases)
    {
        Dir got = Dir::Left;
        EXPECT_EQ(path.TryFindDirectionFromAngleDegrees(angle, got), want.has_value()) << angle;
        EXPECT_EQ(got, want.value_or(Dir::Straight)) << angle;
    }
}

TEST(TouchPath, AnAngleToTheLeftIsNegative)
{
    EXPECT_NEAR(TouchPathDirection::GetAngleDegrees({0, 1}, {-1, 1}), -45, 1e-3);
    EXPECT_NEAR(TouchPathDirection::GetAngleDegrees({0, 1}, {1, 1}), 45, 1e-3);
    EXPECT_NEAR(TouchPathDirection::GetAngleDegrees({0, 1}, {0, -3}), 180, 1e-3);
}

// A swipe of `samples` equal steps over `seconds` at `speed` px/s along `dir`.
struct Swipe
{
    Vec2 dir;
    float speed;
    float seconds;
    int samples;
    bool throws;
    Str str;
    Dir direction;
};

TEST(TouchPath, TryRollDiceSortsSwipesBySpeedAndDirection)
{
    const float r60 = 0.8660254f;
    const Swipe cases[] = {
        {{0, 1}, 1500, 0.15f, 4, true, Str::Strong, Dir::Straight},
        {{0, 1}, 500, 0.15f, 4, true, Str::Weak, Dir::Straight},
        {{0, 1}, 150, 0.15f, 4, false, Str::Weak, Dir::Straight},
        {{0, -1}, 1500, 0.15f, 4, false, Str::Weak, Dir::Straight},
        {{r60, 0.5f}, 1500, 0.15f, 4, true, Str::Strong, Dir::Right},
        {{0, 1}, 1500, 0.15f, 2, false, Str::Weak, Dir::Straight},
    };
    for (const Swipe& c : cases)
    {
        double now = 0;
        TouchPathDirection path;
        path.SetClock([&now] { return now; });
        path.Init(150);
        path.Start();
        const float step = c.speed * c.seconds / static_cast<float>(c.samples);
        Vec2 pos{500, 300};
        for (int i = 0; i < c.samples; ++i)
        {
            now = c.seconds * (i + 1) / c.samples;
            pos = pos + c.dir * step;
            path.AddNewPathPosition({pos, c.dir * step, now});
        }
        Dir dir = Dir::Left;
        Str str = Str::Strong;
        EXPECT_EQ(path.TryRollDice(2, 200, 1200, dir, str), c.throws) << c.speed << " " << c.samples;
        EXPECT_EQ(str, c.str) << c.speed;
        EXPECT_EQ(dir, c.direction) << c.speed;
    }
}

TEST(TouchPath, ANoDurationDragHasNoSpeedAndTheWindowDropsOldSamples)
{
    double now = 5;
    TouchPathDirection path;
    path.SetClock([&now] { return now; });
    path.Init(150);
    path.Start();
    path.AddNewPathPosition({{0, 0}, {0, 100}, 5});
    EXPECT_EQ(path.DistancePerSecond(), 0);
    path.AddNewPathPosition({{0, 0}, {0, 50}, 5.1});
    path.AddNewPathPosition({{0, 0}, {0, 25}, 5.3});
    now = 5.35;
    path.UpdatePath(0.15f);
    ASSERT_EQ(path.path().size(), 1u);
    EXPECT_FLOAT_EQ(path.DragDistance(), 25);
    // The time runs from the drag's start: a slow start lowers the speed.
    EXPECT_NEAR(path.DistancePerSecond(), 25 / 0.35, 1e-3);
}

TEST(DiceCards, EveryCombinationComesThreeTimesPerDeckThenTheDeckIsReshuffled)
{
    DiceCardGenerator::SetSeed(11);
    DiceCardGenerator deck(2, 6, 3);
    EXPECT_EQ(deck.drawDeck().size(), 108u);
    EXPECT_EQ(deck.lastShuffleSwaps(), 9720);
    std::map<std::pair<int, int>, int> seen;
    for (int i = 0; i < 108; ++i)
    {
        const auto card = deck.DrawCard();
        ASSERT_EQ(card.m_Combo.size(), 2u);
        ++seen[{card.m_Combo[0], card.m_Combo[1]}];
    }
    EXPECT_EQ(seen.size(), 36u);
    for (const auto& [combo, n] : seen)
        EXPECT_EQ(n, 3) << combo.first << "," << combo.second;
    EXPECT_TRUE(deck.drawDeck().empty());
    EXPECT_EQ(deck.discardPile().size(), 108u);
    deck.DrawCard();
    EXPECT_EQ(deck.drawDeck().size(), 107u);
    EXPECT_EQ(deck.discardPile().size(), 1u);
    EXPECT_EQ(deck.lastShuffleSwaps(), 9720);
}

TEST(DiceValues, SeededThrowsAreUniformAndDoublesComeOneInSix)
{
    Sudoku::SetBoardRandom(std::make_shared<Platform::Random>(2024));
    constexpr int kThrows = 60000;
    int faces[2][7] = {};
    int doubles = 0;
    for (int i = 0; i < kThrows; ++i)
    {
        int d1 = 0, d2 = 0;
        DiceNumberGenerator::GetRandomDiceRoll(d1, d2);
        ASSERT_TRUE(d1 >= 1 && d1 <= 6 && d2 >= 1 && d2 <= 6);
        ++faces[0][d1];
        ++faces[1][d2];
        doubles += d1 == d2;
    }
    Sudoku::SetBoardRandom(nullptr);
    for (int die = 0; die < 2; ++die)
        for (int f = 1; f <= 6; ++f)
            EXPECT_NEAR(faces[die][f] / double(kThrows), 1.0 / 6, 0.01) << die << " " << f;
    EXPECT_NEAR(doubles / double(kThrows), 1.0 / 6, 0.01);
}

TEST(DiceMovement, BerpStartsAtTheStartAndEndsAtTheEnd)
{
    EXPECT_FLOAT_EQ(DiceDynamicMovement::Berp(3.0f, 10.0f, 0), 3);
    EXPECT_FLOAT_EQ(DiceDynamicMovement::Berp(3.0f, 10.0f, 1), 10);
    EXPECT_FLOAT_EQ(DiceDynamicMovement::Berp(3.0f, 10.0f, 2), 10);
    // A spring: it overshoots on the way.
    float most = 0;
    for (int i = 0; i <= 100; ++i)
        most = std::max(most, DiceDynamicMovement::Berp(0.0f, 1.0f, i / 100.0f));
    EXPECT_GT(most, 1.0f);
}

} // namespace
