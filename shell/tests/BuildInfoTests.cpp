/*
 * Checks the texts the app derives from its build values and from the state of a game. The first
 * tests compare the whole metadata report and the version label, where values handed in are mixed
 * with fixed ones such as the changelist. The analytics tests then turn match kind, difficulty,
 * hints and profile settings into parameter strings, mostly by setting up competing conditions and
 * checking which one wins. Each test builds its own data, except that the settings test installs a
 * global player profile and has to take it away again.
 */
#include "shell/info/BuildInfo.h"

#include "platform/core/Engine.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

using namespace Sudoku;

TEST(BuildInfo, ReportHasItsFixedLinesAndTheBuildValues)
{
    // The third value carries its own "ENGINE_VERSION: " label and is printed as it stands. The
    // last one, the app version, does not appear in the report; only the label text below uses it.
    BuildValues v{"builder-7", "10.0.0.5:8811", "ENGINE_VERSION: test 1.2", "0.1"};
    EXPECT_EQ(BuildMetadata::Print(v), "BUILD METADATA: \n"
                                       "-------------------\n"
                                       "PERFORCE_CHANGELIST: 547928\n"
                                       "MULTIPLAYER_VERSION: 1.0.0\n"
                                       "BUILD_MACHINE: builder-7\n"
                                       "BUILD_TIMESTAMP: 2021-02-09_16-51-18\n"
                                       "BUILD_LOG_SERVER: 10.0.0.5:8811\n"
                                       "BUILD_BRANCH: mainline\n"
                                       "ASSETBUNDLE_NAME: android\n"
                                       "ENGINE_VERSION: test 1.2\n"
                                       "-------------------\n");
    EXPECT_EQ(DisplayChangelistNumber::Text(v), "0.1-547928");
    EXPECT_FALSE(BuildValues::Configured().machine.empty());
}

TEST(BuildInfo, ChangelistLabelShowsTheVersion)
{
    Platform::Engine engine;
    Platform::GameObject* g = Platform::CreateUIObject("Version");
    auto* label = g->AddComponent<Platform::Text>();
    // The Text has to be on the object first. No frame runs before the check, so the label is
    // filled in while this component is being added.
    g->AddComponent<DisplayChangelistNumber>();
    EXPECT_EQ(label->text(), BuildValues::Configured().appVersion + "-547928");
}

// ---- analytics parameter values ----

#include "data/Challenge.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "shell/info/AnalyticsUtils.h"

// A game without a challenge id is practice. Otherwise daily is asked first, then championship,
// then random, and a match with none of these is "Friends". The third row sets all three and must
// still give "DailyChallenge".
TEST(AnalyticsUtils, ModeFollowsTheMatchKindInItsOrder)
{
    struct Case
    {
        bool practice, daily, championship, random;
        const char* mode;
    };
    const Case cases[] = {
        {true, false, false, false, "Practice"},     {false, true, false, false, "DailyChallenge"},
        {false, true, true, true, "DailyChallenge"}, {false, false, true, true, "Championship"},
        {false, false, false, true, "RandomMatch"},  {false, false, false, false, "Friends"},
    };
    for (const Case& c : cases)
    {
        Game game;
        if (!c.practice)
        {
            auto match = std::make_shared<Challenge>();
            match->SetId("m-1");
            match->SetIsDailyChallenge(c.daily);
            match->SetChallengeType(c.championship ? ChallengeType::CHAMPIONSHIP : ChallengeType::REGULAR);
            match->SetIsRandomMatch(c.random);
            game.SetChallengeId("m-1");
            game.SetChallenge(match);
            EXPECT_EQ(AnalyticsUtils::GetMode(game), c.mode);
        }
        else
        {
            // Practice is recognised by the missing id alone; no flag on the game says so.
            game.SetChallengeId(std::nullopt);
            EXPECT_EQ(AnalyticsUtils::GetMode(game), c.mode);
        }
    }
}

TEST(AnalyticsUtils, DifficultyHintsAndTheSocialLogin)
{
    Game game;
    auto puzzle = std::make_shared<Data::Puzzle>();
    puzzle->SetDifficulty(3);
    game.SetPuzzle(puzzle);
    EXPECT_EQ(AnalyticsUtils::GetDifficulty(game), "Tough");

    using Type = Data::Hint::EHintType;
    // Being in the list is what counts: the Help hint is stored with false and still reads as
    // enabled, while AutoNotes, which is not listed, does not. A game with no hint list at all
    // answers false.
    game.SetGameHints(std::make_shared<HintList>(HintList{Data::Hint(Type::Help, false, 0)}));
    EXPECT_TRUE(AnalyticsUtils::IsHintEnabled(Type::Help, game)) << "the enabled flag is not read";
    EXPECT_FALSE(AnalyticsUtils::IsHintEnabled(Type::AutoNotes, game));
    Game bare;
    EXPECT_FALSE(AnalyticsUtils::IsHintEnabled(Type::Help, bare));

    EXPECT_EQ(AnalyticsUtils::IsLoggedInToFacebook(), "No") << "offline: no root, no login";
    EXPECT_EQ(AnalyticsUtils::GetTotalGamesPlayed(), 0);
}

TEST(AnalyticsUtils, SettingIsTheFirstOptionSwitchedOn)
{
    // GetSetting reads the global profile, joining the setting name and each option into a key,
    // such as "Setting_InputMode" + "Dynamic". With no option switched on the result is an empty
    // string.
    GamePlayerProfile::SetInstance(std::make_unique<GamePlayerProfile>());
    GamePlayerProfile* profile = GamePlayerProfile::Instance();
    const std::vector<std::string> options = {"DigitFirst", "CellFirst", "Dynamic"};
    EXPECT_EQ(AnalyticsUtils::GetSetting("Setting_InputMode", options), "");
    profile->SetBool("Setting_InputModeDynamic", true);
    EXPECT_EQ(AnalyticsUtils::GetSetting("Setting_InputMode", options), "Dynamic");
    // Now two options are on. CellFirst stands before Dynamic in the list, so it wins although it
    // was switched on later.
    profile->SetBool("Setting_InputModeCellFirst", true);
    EXPECT_EQ(AnalyticsUtils::GetSetting("Setting_InputMode", options), "CellFirst")
        << "the earlier one wins";
    profile->SetBool("Setting_InputModeCellFirst", false);
    profile->SetBool("Setting_InputModeDynamic", false);
    EXPECT_EQ(AnalyticsUtils::GetSetting("Setting_InputMode", options), "");
    // The profile is global, so leaving it in place would let its settings reach later tests.
    GamePlayerProfile::ResetInstance();
}
