#pragma once
// Global: app-wide constants and a few lookups (difficulty labels, shared
// event names, settings keys, the economy table and the championship tables).
// Nothing here changes at run time.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Sudoku
{

class Global
{
  public:
    static constexpr float kChampionshipUpdateInterval = 60.0f; // seconds

    static constexpr int kHintCosts[3][5] = {{2, 7, 12, 15, 20}, {8, 15, 25, 30, 40}, {5, 10, 15, 20, 30}};
    static constexpr int kSuperhintCosts[3][5] = {
        {10, 25, 40, 50, 70}, {10, 25, 40, 50, 70}, {8, 20, 35, 45, 60}};
    static constexpr int kHintIncrementCosts[3] = {10, 20, 5};

    static constexpr int kRequestTimeoutSeconds = 10;
    static constexpr int kMaxArchivedGames = 5;
    // An undo is allowed while the undo count is below this.
    static constexpr int kUndoCountLimit = 3;

    // Shared event names.
    struct Event
    {
        static constexpr const char* kGameStateChanged = "GameStateChanged";
        static constexpr const char* kRemoveCurrency = "CurrencyUsed";
        static constexpr const char* kAddCurrency = "CurrencyAdded";
        static constexpr const char* kHintPressed = "HintPressed";
        static constexpr const char* kGameScreenTransition = "GameScreenChanged";
        static constexpr const char* kGameScreenStateChange = "GameScreenStateChanged";
        static constexpr const char* kBackButton = "BackButtonPressed";
        static constexpr const char* kSettingsButton = "SettingsButtonPressed";
        static constexpr const char* kShop = "ShopButtonPressed";
        static constexpr const char* kProfile = "ProfileButtonPressed";
        static constexpr const char* kNewGame = "NewGameButtonPressed";
        static constexpr const char* kConnectionUpdate = "ConnectionUpdate";
        static constexpr const char* kConnectionUpdateUp = "ConnectionUpdateUp";
        static constexpr const char* kConnectionUpdateDown = "ConnectionUpdateDown";
    };

    struct Difficulty
    {
        // Index = difficulty 0 to 4.
        static constexpr std::array<const char*, 5> kDifficultyLabels = {"Mild", "Moderate", "Advanced",
                                                                         "Tough", "Extreme"};
    };

    // Settings-profile keys of the audio and settings screens. The settings
    // profile stores the game-play modifiers under its own key
    // "GamePlayerModifiers"; this constant keeps its own spelling.
    struct Settings
    {
        static constexpr const char* kAudioSfxValue = "SettingsSFXValue";
        static constexpr const char* kAudioMusicValue = "SettingsMusicValue";
        static constexpr const char* kGameplayModifiers = "GamePlayModifiers";
        static constexpr const char* kInputModifiers = "InputModifiers";
    };

    struct Economy
    {
        enum Key
        {
            KOINS_INITIAL_VALUE,
            ENERGY_INITIAL_VALUE,
            ENERGY_CAP,
            ENERGY_CAP_UPGRADED,
            ENERGY_REFILL_THRESHOLD,
            ENERGY_REFILL_VALUE,
            ENERGY_REFILL_FREQUENCY,
            REWARD_COMPLETE_MILD,
            REWARD_COMPLETE_MODERATE,
            REWARD_COMPLETE_ADVANCED,
            REWARD_COMPLETE_TOUGH,
            REWARD_COMPLETE_EXTREME,
            REWARD_WIN_MILD,
            REWARD_WIN_MODERATE,
            REWARD_WIN_ADVANCED,
            REWARD_WIN_TOUGH,
            REWARD_WIN_EXTREME,
            REWARD_FACEBOOK_SIGNIN,
            REWARD_AD,
            REWARD_MOTD,
            COST_ENERGY_REFILL,
            COST_RANDOM_MATCH,
            COUNT
        };

        static const std::map<Key, int>& defaultValues();
        // The key's value; 0 for COUNT (it has no entry).
        static int GetValue(Key k);
    };

    struct Championship
    {
        enum Modifier
        {
            FIRST_PLACE_POT_PERCENT,
            SECOND_PLACE_POT_PERCENT,
            THIRD_PLACE_POT_PERCENT,
            BRONZE_TO_SILVER_MODIFIER,
            SILVER_TO_GOLD_MODIFIER,
            FIRST_PLACE_NEAREST_MULTIPLE,
            SECOND_PLACE_NEAREST_MULTIPLE,
            THIRD_PLACE_NEAREST_MULTIPLE
        };

        struct ChampionshipSettings
        {
            std::vector<int> difficulty;
            std::string type;
            std::string variation;
        };

        static const std::map<std::string, float, std::less<>>& variationMultiples();
        static const std::map<Modifier, float>& ChampionshipModifiers();

        // The twelve settings, built once.
        static const std::vector<ChampionshipSettings>& GetChampionshipSettings();

        // Type and variation in upper case, the variation's blanks as "_".
        // A variation not in the table is logged and answers 0.
        static float GetFirstPlaceMultipleOfEntryFee(std::string_view type, std::string_view variationName);

        static int GetExceptionValue(int place, std::string_view type, std::string_view variationName);

        // Every place is rewarded 0 (the championship card shows "-").
        template <class Rules> static int GetRewardForPlace(int /*place*/, const Rules* /*championshipRules*/)
        {
            return 0;
        }
    };

    static constexpr int kFbLoginReward = 300; // the economy value REWARD_FACEBOOK_SIGNIN

    // Label i, or its localised text (term "Main MenuProfile/Text/Difficulty/"
    // + label). An index outside 0 to 4 is logged and answers "".
    static std::string GetDifficultyName(int i, bool localize);
    // The index of the label (exact, case-sensitive), or -1.
    static int GetDifficultyIdx(std::string_view diffName);

    // REWARD_COMPLETE_* for 0 to 4, else diff × 5 + 10.
    static int GetCompleteMatchReward(int diff);
    // REWARD_WIN_* for 0 to 4, else diff × 5 + 10.
    static int GetWinMatchReward(int diff);
    static int GetMatchCost();
    static int GetChampionshipEnergyCost();
    static int GetEnergyRefillKoinCost();
    static int GetMOTDReward();
};

} // namespace Sudoku
