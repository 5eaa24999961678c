#include "foundation/Global.h"

#include "foundation/M.h"
#include "foundation/SudokuUtils.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace Sudoku
{
namespace
{
std::string Upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Upper case with blanks as "_": "Full House" is "FULL_HOUSE".
std::string VariationKey(std::string_view variation)
{
    std::string out = Upper(variation);
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

int RewardFor(int diff, Global::Economy::Key first)
{
    if (diff >= 0 && diff <= 4)
        return Global::Economy::GetValue(static_cast<Global::Economy::Key>(first + diff));
    // Saturating, so no value of diff overflows.
    const long long value = static_cast<long long>(diff) * 5 + 10;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
} // namespace

const std::map<Global::Economy::Key, int>& Global::Economy::defaultValues()
{
    static const std::map<Key, int> values{
        {KOINS_INITIAL_VALUE, 300},
        {ENERGY_INITIAL_VALUE, 450},
        {ENERGY_CAP, 450},
        {ENERGY_CAP_UPGRADED, 600},
        {ENERGY_REFILL_THRESHOLD, 450},
        {ENERGY_REFILL_VALUE, 5},
        {ENERGY_REFILL_FREQUENCY, 1},
        {REWARD_COMPLETE_MILD, 5},
        {REWARD_COMPLETE_MODERATE, 15},
        {REWARD_COMPLETE_ADVANCED, 25},
        {REWARD_COMPLETE_TOUGH, 35},
        {REWARD_COMPLETE_EXTREME, 45},
        {REWARD_WIN_MILD, 5},
        {REWARD_WIN_MODERATE, 15},
        {REWARD_WIN_ADVANCED, 25},
        {REWARD_WIN_TOUGH, 35},
        {REWARD_WIN_EXTREME, 45},
        {REWARD_FACEBOOK_SIGNIN, 300},
        {REWARD_AD, 30},
        {REWARD_MOTD, 35},
        {COST_ENERGY_REFILL, 200},
        {COST_RANDOM_MATCH, 100},
    };
    return values;
}

int Global::Economy::GetValue(Key k)
{
    const auto& values = defaultValues();
    auto it = values.find(k);
    return it == values.end() ? 0 : it->second;
}

const std::map<std::string, float, std::less<>>& Global::Championship::variationMultiples()
{
    static const std::map<std::string, float, std::less<>> values{
        {"STANDARD", 6.0f}, {"ELITE", 6.0f}, {"FRANTIC", 5.0f}, {"BULLETPROOF", 6.0f},
        {"STRATEGY", 5.0f}, {"MINI", 3.0f},  {"ROYALE", 8.5f},  {"FULL_HOUSE", 3.0f},
    };
    return values;
}

const std::map<Global::Championship::Modifier, float>& Global::Championship::ChampionshipModifiers()
{
    static const std::map<Modifier, float> values{
        {FIRST_PLACE_POT_PERCENT, 0.33f},       {SECOND_PLACE_POT_PERCENT, 0.08f},
        {THIRD_PLACE_POT_PERCENT, 0.04f},       {BRONZE_TO_SILVER_MODIFIER, 1.5f},
        {SILVER_TO_GOLD_MODIFIER, 2.0f},        {FIRST_PLACE_NEAREST_MULTIPLE, 50.0f},
        {SECOND_PLACE_NEAREST_MULTIPLE, 10.0f}, {THIRD_PLACE_NEAREST_MULTIPLE, 10.0f},
    };
    return values;
}

const std::vector<Global::Championship::ChampionshipSettings>& Global::Championship::GetChampionshipSettings()
{
    static const std::vector<ChampionshipSettings> settings = []
    {
        std::vector<ChampionshipSettings> out;
        const struct
        {
            std::vector<int> difficulty;
            const char* type;
            const char* extra;
        } tiers[] = {{{0, 1}, "BRONZE", "BRONZE_EXTRA"},
                     {{2}, "SILVER", "SILVER_EXTRA"},
                     {{3, 4}, "GOLD", "GOLD_EXTRA"}};
        for (const auto& tier : tiers)
        {
            out.push_back({tier.difficulty, tier.type, "Elite"});
            out.push_back({tier.difficulty, tier.type, "Standard"});
            out.push_back({tier.difficulty, tier.extra, ""});
            out.push_back({tier.difficulty, tier.extra, ""});
        }
        return out;
    }();
    return settings;
}

float Global::Championship::GetFirstPlaceMultipleOfEntryFee(std::string_view type,
                                                            std::string_view variationName)
{
    const std::string t = Upper(type);
    const std::string v = VariationKey(variationName);
    if (t == "GOLD_EXTRA" && v == "FRANTIC")
        return 6.0f;
    const auto& multiples = variationMultiples();
    auto it = multiples.find(v);
    if (it == multiples.end())
    {
        Zel::Debugging::M::LogError("Global",
                                    "Unknown championship variation '" + std::string(variationName) + "'");
        return 0.0f;
    }
    return it->second;
}

int Global::Championship::GetExceptionValue(int place, std::string_view type, std::string_view variationName)
{
    const std::string v = VariationKey(variationName);
    if (type == "BRONZE_EXTRA" && v == "MINI" && place == 0)
        return 60;
    if (place == 1 && (v == "MINI" || v == "FULL_HOUSE"))
    {
        if (type == "BRONZE_EXTRA")
            return 10;
        if (type == "SILVER_EXTRA")
            return 20;
        if (type == "GOLD_EXTRA")
            return 30;
    }
    return -1;
}

std::string Global::GetDifficultyName(int i, bool localize)
{
    if (i < 0 || i >= static_cast<int>(Difficulty::kDifficultyLabels.size()))
    {
        Zel::Debugging::M::LogError("Global", "No difficulty with index " + std::to_string(i));
        return {};
    }
    const std::string label = Difficulty::kDifficultyLabels[static_cast<size_t>(i)];
    if (localize)
        return SudokuUtils::GetLocalization("Main MenuProfile/Text/Difficulty/" + label);
    return label;
}

int Global::GetDifficultyIdx(std::string_view diffName)
{
    for (size_t i = 0; i < Difficulty::kDifficultyLabels.size(); ++i)
        if (diffName == Difficulty::kDifficultyLabels[i])
            return static_cast<int>(i);
    return -1;
}

int Global::GetCompleteMatchReward(int diff)
{
    return RewardFor(diff, Economy::REWARD_COMPLETE_MILD);
}
int Global::GetWinMatchReward(int diff)
{
    return RewardFor(diff, Economy::REWARD_WIN_MILD);
}
int Global::GetMatchCost()
{
    return Economy::GetValue(Economy::COST_RANDOM_MATCH);
}
int Global::GetChampionshipEnergyCost()
{
    return Economy::GetValue(Economy::COST_RANDOM_MATCH);
}
int Global::GetEnergyRefillKoinCost()
{
    return Economy::GetValue(Economy::COST_ENERGY_REFILL);
}
int Global::GetMOTDReward()
{
    return Economy::GetValue(Economy::REWARD_MOTD);
}

} // namespace Sudoku
