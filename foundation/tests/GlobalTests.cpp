#include "foundation/Global.h"
#include "foundation/tests/LocalisedFixture.h"
#include "platform/services/Localisation.h"
#include "testing/FoundationFixture.h"

using Sudoku::Global;

namespace
{
using GlobalTest = Zel::Testing::LocalisedTest;
} // namespace

TEST_F(GlobalTest, DifficultyNames)
{
    EXPECT_EQ(Global::GetDifficultyName(2, false), "Advanced");
    EXPECT_EQ(Global::GetDifficultyName(2, true), "Advanced");
    ASSERT_TRUE(Platform::Localisation::SetCurrentLanguage("de", false));
    EXPECT_EQ(Global::GetDifficultyName(2, true), "Fortgeschritten"); // looked up, not the label
    EXPECT_EQ(Global::GetDifficultyName(5, false), "");
    EXPECT_TRUE(m_Log.Contains("[Global] No difficulty with index 5"));
    EXPECT_EQ(Global::GetDifficultyIdx("Mild"), 0);
    EXPECT_EQ(Global::GetDifficultyIdx("Extreme"), 4);
    EXPECT_EQ(Global::GetDifficultyIdx("mild"), -1);
}

TEST_F(GlobalTest, RewardsFallBackToFiveTimesDifficultyPlusTen)
{
    const struct
    {
        int diff, complete, win;
    } cases[] = {{0, 5, 5},   {1, 15, 15}, {2, 25, 25}, {3, 35, 35},
                 {4, 45, 45}, {7, 45, 45}, {-1, 5, 5},  {5, 35, 35}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Global::GetCompleteMatchReward(c.diff), c.complete) << c.diff;
        EXPECT_EQ(Global::GetWinMatchReward(c.diff), c.win) << c.diff;
    }
    EXPECT_EQ(Global::GetCompleteMatchReward(INT_MAX), INT_MAX); // saturates instead of overflowing
    EXPECT_EQ(Global::GetMatchCost(), 100);
    EXPECT_EQ(Global::GetChampionshipEnergyCost(), 100);
    EXPECT_EQ(Global::GetEnergyRefillKoinCost(), 200);
    EXPECT_EQ(Global::GetMOTDReward(), 35);
    EXPECT_EQ(Global::Economy::GetValue(Global::Economy::KOINS_INITIAL_VALUE), 300);
    EXPECT_EQ(Global::Economy::GetValue(Global::Economy::REWARD_FACEBOOK_SIGNIN), Global::kFbLoginReward);
    EXPECT_EQ(Global::Economy::defaultValues().size(), static_cast<size_t>(Global::Economy::COUNT));
}

TEST_F(GlobalTest, ChampionshipTables)
{
    using C = Global::Championship;
    EXPECT_EQ(C::GetFirstPlaceMultipleOfEntryFee("gold_extra", "frantic"), 6.0f);
    EXPECT_EQ(C::GetFirstPlaceMultipleOfEntryFee("GOLD", "Frantic"), 5.0f);
    EXPECT_EQ(C::GetFirstPlaceMultipleOfEntryFee("silver", "Full House"), 3.0f);
    EXPECT_EQ(C::GetFirstPlaceMultipleOfEntryFee("bronze", "royale"), 8.5f);
    EXPECT_EQ(C::GetFirstPlaceMultipleOfEntryFee("bronze", "Unknown"), 0.0f);
    EXPECT_TRUE(m_Log.Contains("Unknown championship variation 'Unknown'"));

    const struct
    {
        int place;
        const char* type;
        const char* variation;
        int value;
    } exceptions[] = {
        {0, "BRONZE_EXTRA", "mini", 60},
        {0, "SILVER_EXTRA", "MINI", -1},
        {1, "BRONZE_EXTRA", "Mini", 10},
        {1, "SILVER_EXTRA", "full house", 20},
        {1, "GOLD_EXTRA", "FULL_HOUSE", 30},
        {1, "gold_extra", "MINI", -1},
        {1, "GOLD", "MINI", -1},
        {2, "GOLD_EXTRA", "MINI", -1},
        {1, "BRONZE_EXTRA", "ELITE", -1},
    };
    for (const auto& e : exceptions)
        EXPECT_EQ(C::GetExceptionValue(e.place, e.type, e.variation), e.value)
            << e.type << " " << e.variation;

    const auto& settings = C::GetChampionshipSettings();
    ASSERT_EQ(settings.size(), 12u);
    EXPECT_EQ(&settings, &C::GetChampionshipSettings());
    EXPECT_EQ(settings[0].type, "BRONZE");
    EXPECT_EQ(settings[0].variation, "Elite");
    EXPECT_EQ(settings[1].variation, "Standard");
    EXPECT_EQ(settings[2].type, "BRONZE_EXTRA");
    EXPECT_EQ(settings[3].variation, "");
    EXPECT_EQ(settings[4].difficulty, std::vector<int>{2});
    EXPECT_EQ(settings[6].type, "SILVER_EXTRA");
    EXPECT_EQ(settings[8].difficulty, (std::vector<int>{3, 4}));
    EXPECT_EQ(settings[11].type, "GOLD_EXTRA");
    EXPECT_EQ(C::ChampionshipModifiers().at(C::BRONZE_TO_SILVER_MODIFIER), 1.5f);
    EXPECT_EQ(C::GetRewardForPlace<int>(0, nullptr), 0);
}
