// The played-time and countdown texts and the match deadline.

#include <gtest/gtest.h>

#include "game/GameClock.h"

using namespace Sudoku;
using namespace Sudoku::GameClock;

TEST(GameClock, PlayedTimeTexts)
{
    // 3725 s are 1 x 3600 + 2 x 60 + 5. Hours appear only when needed, and days come without a
    // leading zero.
    EXPECT_EQ(FormatPlayedTime(3725), "01:02:05");
    EXPECT_EQ(FormatPlayedTime(90061), "1:01:01:01");
    EXPECT_EQ(FormatPlayedTime(59), "00:59");
    EXPECT_EQ(FormatPlayedTime(86400 + 300), "1:00:05:00"); // hours written with days
    // A negative time is shown as zero.
    EXPECT_EQ(FormatPlayedTimeMillis(-5), "00:00");
}

TEST(GameClock, CountdownTexts)
{
    // A fixed moment, so the texts do not depend on the real clock.
    const auto now = Platform::DateTime::FromEpochMillis(1'700'000'000'000);
    auto in = [&](std::int64_t seconds)
    { return now + Platform::TimeSpan::FromSeconds(static_cast<double>(seconds)); };
    // Unlike the played time, the countdown writes days with two digits.
    EXPECT_EQ(CountdownText(in(86400 + 3 * 3600 + 4 * 60 + 5), now), "01:03:04:05");
    EXPECT_EQ(CountdownText(in(2 * 3600), now), "02:00:00");
    EXPECT_EQ(CountdownText(in(59), now), "00:59");
    EXPECT_EQ(CountdownText(in(-5), now), "00:00");
}

// All times are in milliseconds and all differ, so each result shows which input it came from.
TEST(GameClock, DeadlineByMatchKind)
{
    DeadlineInputs d;
    d.expirationDate = 5'000'000;
    d.endDate = 7'000'000;
    d.playerStartDate = 1'000'000;
    d.gameStartDate = 2'000'000;
    d.timeLimitMinutes = 10;
    d.kind = ChallengeType::REGULAR;
    EXPECT_EQ(Deadline(d).EpochMillis(), 5'000'000);
    d.kind = ChallengeType::DAILY;
    EXPECT_EQ(Deadline(d).EpochMillis(), 5'000'000);
    d.kind = ChallengeType::CHAMPIONSHIP;
    // The player's start plus the limit: 1,000,000 + 10 x 60,000 = 1,600,000. The expiration date
    // plays no part here.
    EXPECT_EQ(Deadline(d).EpochMillis(), 1'600'000);
    d.playerStartDate = 0; // not started by the player: the game's start
    EXPECT_EQ(Deadline(d).EpochMillis(), 2'600'000);
    d.kind = ChallengeType::NONE;
    EXPECT_EQ(Deadline(d).EpochMillis(), 7'000'000);
}

#include "game/GameScreenRules.h"

TEST(GameScreenRules, ScalerMatchAndSpacer)
{
    using namespace Sudoku::GameScreenRules;
    EXPECT_EQ(ScalerMatch(540, 960), 1.0f); // exactly 0.5625
    EXPECT_EQ(ScalerMatch(540, 1000), 0.0f);
    // A height of 0 must give 0 and not divide by it.
    EXPECT_EQ(ScalerMatch(540, 0), 0.0f);
    EXPECT_TRUE(SpacerShown(ScalerMatch(900, 2100), 900, 2100));
    EXPECT_FALSE(SpacerShown(ScalerMatch(1080, 1920), 1080, 1920));
    // Even narrower than 900 x 2100, yet without a spacer: a tall shape alone is not enough.
    EXPECT_FALSE(SpacerShown(ScalerMatch(800, 1900), 800, 1900));
}
