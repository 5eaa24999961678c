// The home screen's countdown: the hours and minutes components of the time
// left until the daily reset, "-" at or after the reset and without a match
// client.
#include "shell/home/MainMenu.h"

#include <gtest/gtest.h>

namespace Sudoku
{
namespace
{

class ResetIn : public IMatchSystem
{
  public:
    explicit ResetIn(Platform::TimeSpan left) : m_Left(left) {}
    Platform::DateTime SeasonStartDate() const override { return {}; }
    Platform::DateTime SeasonEndDate() const override { return {}; }
    Platform::TimeSpan DailyChallengeResetTime() const override { return m_Left; }

  private:
    Platform::TimeSpan m_Left;
};

TEST(HomeCountdown, ShowsTheHoursAndMinutesComponentsOrDashes)
{
    using Platform::TimeSpan;
    struct Case
    {
        TimeSpan left;
        const char* hours;
        const char* minutes;
    } cases[] = {
        {TimeSpan::FromMinutes(5 * 60 + 7), "5", "7"},
        {TimeSpan::FromSeconds(59), "0", "0"},
        // The hours component, not the total hours.
        {TimeSpan::FromHours(25.5), "1", "30"},
        {TimeSpan{}, "-", "-"},
        {TimeSpan::FromSeconds(-3), "-", "-"},
    };
    for (const Case& c : cases)
    {
        ResetIn matches(c.left);
        auto [h, m] = MainMenu::CountdownParts(&matches);
        EXPECT_EQ(h, c.hours) << c.left.TotalSeconds();
        EXPECT_EQ(m, c.minutes) << c.left.TotalSeconds();
    }
    auto [h, m] = MainMenu::CountdownParts(nullptr);
    EXPECT_EQ(h, "-");
    EXPECT_EQ(m, "-");
}

TEST(HomeCountdown, AnOfflineMatchClientHasNothingLoaded)
{
    ResetIn matches(Platform::TimeSpan{});
    IMatchSystem& base = matches;
    EXPECT_FALSE(base.DailyChallengesLoaded());
    EXPECT_TRUE(base.DailyChallengesExpired());
    EXPECT_EQ(base.ChampionshipRulesCount(), 0);
    bool called = false;
    base.DailyChallengeListRequest([&](int, const auto&, const auto&) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
} // namespace Sudoku
