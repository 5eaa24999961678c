// The result panel: completion, score, time and status as the match screen
// shows them, on the full and the bare panel.

#include "ChallengesTestKit.h"

#include "challenges/Results.h"
#include "data/User.h"
#include "foundation/GameTime.h"
#include "platform/services/Localisation.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/widgets/Counters.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// Fixture for the full panel. googletest constructs it anew for each test, so label texts and
// running counts never carry over. The three pointers are plain views into the instantiated
// object, which the fixture does not delete.
class ResultsPanel : public ChallengesTest
{
  protected:
    ResultsPanel()
    {
        root = Make(ChallengeTemplates::kResultsPanel);
        results = root->GetComponent<Results>();
        animator = root->GetComponent<NumberAnimator>();
    }
    // Reads the Image's enabled flag rather than the object's active state, because the check's
    // object is expected to stay active even while no check is drawn.
    bool CheckOn() const { return Find(root, "CompletionBox/Check")->GetComponent<Image>()->enabled(); }
    GameObject* root = nullptr;
    Results* results = nullptr;
    NumberAnimator* animator = nullptr;
};
} // namespace

TEST_F(ResultsPanel, CompletionFromTheStoresFractionInSinglePrecision)
{
    struct Case
    {
        int solved, cells;
        const char* shown;
        bool full;
    };
    // The store computes the completion as a float k / n; a double product
    // would give 69 and 94 for the second and third.
    for (const Case& c : {Case{1, 2, "50%", false}, Case{7, 10, "70%", false}, Case{19, 20, "95%", false},
                          Case{996, 1000, "99%", false}, Case{1, 1, "100%", true}})
    {
        SCOPED_TRACE(c.shown);
        // Divides as float to reproduce the stored value. The percentage is cut, not rounded: 996
        // / 1000 is 99.6 and must show 99%, so 100% and the decorations are kept for a full grid.
        const float completion = static_cast<float>(c.solved) / static_cast<float>(c.cells);
        results->SetLabelCompletion(completion);
        EXPECT_EQ(animator->count(), c.full ? 0u : 1u) << "a full completion starts no count";
        EXPECT_EQ(CheckOn(), c.full);
        EXPECT_EQ(ActiveAt(root, "Compliment"), c.full);
        EXPECT_EQ(ActiveAt(root, "ThumbsUp"), c.full);
        EXPECT_TRUE(Find(root, "CompletionBox/Check")->activeSelf()) << "the check's object stays";
        Frames(60); // the count (0.6 s) ends on the value
        EXPECT_EQ(TextAt(root, "CompletionBox/Value"), c.shown);
        EXPECT_EQ(animator->count(), 0u);
    }
    // A full grid right after a partial one still running: it ends on 100%.
    results->SetLabelCompletion(0.4f);
    // Two frames leave the count towards 40% unfinished. If the full completion did not end it,
    // its later steps would overwrite 100% during the sixty frames that follow.
    Frames(2);
    results->SetLabelCompletion(1.0f);
    Frames(60);
    EXPECT_EQ(TextAt(root, "CompletionBox/Value"), "100%");
    // The total of games goes into the same label as the completion, without a percent sign. It is
    // read back with no frame in between, so it must be written at once.
    results->SetLabelTotalGames(12);
    EXPECT_EQ(TextAt(root, "CompletionBox/Value"), "12");
}

TEST_F(ResultsPanel, ScoresCountUpOnlyWhenTheShownNumberDiffers)
{
    // Zero and negative scores both mean no score: the label gets a dash and no count starts.
    for (std::int64_t none : {std::int64_t{0}, std::int64_t{-3}})
    {
        results->SetLabelChallengeScore(none);
        EXPECT_EQ(TextAt(root, "ScoreBox/Value"), "-");
        EXPECT_EQ(animator->count(), 0u);
    }
    EXPECT_EQ(TextAt(root, "ScoreBox/Caption"), "SCORE");
    // The label still holds the dash, which differs from 1234, so one count starts and needs
    // frames to arrive at its value.
    results->SetLabelChallengeScore(1234);
    EXPECT_EQ(animator->count(), 1u);
    Frames(60);
    EXPECT_EQ(TextAt(root, "ScoreBox/Value"), "1234");
    results->SetLabelChallengeScore(1234);
    EXPECT_EQ(animator->count(), 0u) << "the same score again is not counted again";

    // Writes the label directly to give it a grouped number. The comparison must read "1 234" as
    // 1234 and start no count, yet the text is still replaced by the plain digits without waiting
    // for a frame.
    results->m_Score->SetText("1 234");
    results->SetLabelChallengeScore(1234);
    EXPECT_EQ(animator->count(), 0u) << "blanks are not part of the number";
    EXPECT_EQ(TextAt(root, "ScoreBox/Value"), "1234");

    // 5678 differs from the shown 1234, which would start a count for a challenge score; a best
    // score must appear at once. The difficulty name is placed inside the caption and upper-cased
    // with it.
    results->SetLabelBestScore("Advanced", 5678); // never animated
    EXPECT_EQ(animator->count(), 0u);
    EXPECT_EQ(TextAt(root, "ScoreBox/Value"), "5678");
    EXPECT_EQ(TextAt(root, "ScoreBox/Caption"), "BEST ADVANCED SCORE");
}

TEST_F(ResultsPanel, TimesLevelsAndNames)
{
    // Zero and negative times share one placeholder, so a caller can pass an unset time without
    // testing it first.
    results->SetLabelChallengeTime(0);
    EXPECT_EQ(TextAt(root, "TimeBox/Value"), "-:--");
    results->SetLabelCompletionTime(-5);
    EXPECT_EQ(TextAt(root, "TimeBox/Value"), "-:--");
    EXPECT_EQ(TextAt(root, "TimeBox/Caption"), "COMPLETION TIME");
    results->SetLabelBestTime("Mild", 754000);
    // Compares with the formatter's own output, so a change of time format does not break this
    // test; only the placeholder is spelled out.
    EXPECT_EQ(TextAt(root, "TimeBox/Value"), GameTime::FormatPretty(754000));
    EXPECT_EQ(TextAt(root, "TimeBox/Caption"), "BEST MILD TIME");
    results->SetLabelBestTime("Mild", User::kNoTime);
    EXPECT_EQ(TextAt(root, "TimeBox/Value"), "-:--") << "a difficulty never finished has no best time";
    // A negative level empties the label, where a missing score or time shows a placeholder
    // instead.
    results->SetPlayerLevel(-1);
    EXPECT_EQ(TextAt(root, "Level"), "");
    results->SetPlayerLevel(12);
    EXPECT_EQ(TextAt(root, "Level"), "Level 12");
    // Only the first word of the player's name is shown.
    results->SetPlayerName("Alexandrina Victoria");
    EXPECT_EQ(TextAt(root, "Name"), "Alexandrina");
    results->SetWinStreak(4);
    EXPECT_EQ(TextAt(root, "StreakBox/Caption"), "Win streak") << "the win streak caption keeps its case";
}

TEST_F(ResultsPanel, AFrenchCaptionComesOutUpperCasedWithItsAccents)
{
    // An assertion rather than an expectation: if French cannot be set, the captions below have
    // nothing to prove.
    ASSERT_TRUE(Localisation::SetCurrentLanguage("fr", false));
    results->SetLabelCompletionTime(1000);
    // An accented letter takes more than one byte in UTF-8, so upper-casing byte by byte would
    // leave "é" small. The second caption checks the same for the difficulty name passed in by the
    // caller.
    EXPECT_EQ(TextAt(root, "TimeBox/Caption"), "DURÉE ÉCOULÉE");
    results->SetLabelBestScore("Avancé", 10);
    EXPECT_EQ(TextAt(root, "ScoreBox/Caption"), "MEILLEUR SCORE AVANCÉ");
}

TEST_F(ResultsPanel, WinStatusShowsOneMarkAndTheWinnersDecorations)
{
    struct Case
    {
        int status;
        const char* mark; // nullptr: none
    };
    // All cases run on one panel, so each status must also switch off the mark left by the one
    // before. The unknown status 5 comes last and has to clear the Wait mark.
    for (const Case& c :
         {Case{1, "Won"}, Case{0, "Tie"}, Case{-1, "Lost"}, Case{-2, "Wait"}, Case{5, nullptr}})
    {
        SCOPED_TRACE(c.status);
        results->SetWinStatus(c.status);
        // Checks all four marks for each status, not just the expected one. For status 5 the null
        // mark ends the condition early, before a std::string could be built from a null pointer.
        for (const char* mark : {"Won", "Tie", "Lost", "Wait"})
            EXPECT_EQ(ActiveAt(root, mark), c.mark && std::string(c.mark) == mark) << mark;
        EXPECT_EQ(ActiveAt(root, "Winner"), c.status == 1);
    }
    // The loop ended with no mark shown, so a win is set again to give HideWinStatus something to
    // hide.
    results->SetWinStatus(1);
    results->HideWinStatus();
    EXPECT_FALSE(ActiveAt(root, "Won"));
    EXPECT_FALSE(ActiveAt(root, "Winner"));
}

TEST_F(ResultsPanel, ClearAndToggleUI)
{
    results->SetLabelCompletionBonus();
    results->Clear(nullptr);
    // Clear puts a dash in the score and time captions too, not only in the values, so captions
    // must be set again after it.
    for (const char* path : {"CompletionBox/Value", "ScoreBox/Value", "TimeBox/Value", "ScoreBox/Caption",
                             "TimeBox/Caption", "HelpBox/Value", "StreakBox/Value"})
        EXPECT_EQ(TextAt(root, path), "-") << path;
    EXPECT_FALSE(CheckOn());
    EXPECT_FALSE(ActiveAt(root, "Compliment"));
    EXPECT_FALSE(ActiveAt(root, "Trophy"));

    // The two calls swap the first two arguments. (false, true, false) hides the boxes and reports
    // matching; (true, false, false) shows the time box and ends matching.
    results->ToggleUI(false, true, false);
    EXPECT_FALSE(ActiveAt(root, "ScoreBox"));
    EXPECT_FALSE(ActiveAt(root, "CompletionBox"));
    EXPECT_TRUE(results->isMatching());
    results->ToggleUI(true, false, false);
    EXPECT_TRUE(ActiveAt(root, "TimeBox"));
    EXPECT_FALSE(results->isMatching());

    // Each hint has an On and an Off object, and exactly one may be active. One hint is tested
    // switched off and the other switched on, covering both directions.
    results->SetAutonotes(false);
    EXPECT_FALSE(ActiveAt(root, "Hints/AutoNotes/On"));
    EXPECT_TRUE(ActiveAt(root, "Hints/AutoNotes/Off"));
    results->SetSecondChance(true);
    EXPECT_TRUE(ActiveAt(root, "Hints/SecondChance/On"));
    EXPECT_FALSE(ActiveAt(root, "Hints/SecondChance/Off"));
}

TEST_F(ResultsPanel, ABarePanelSurvivesEveryOperation)
{
    GameObject* bare = Make(ChallengeTemplates::kResultsPanelBare);
    // The fixture's own results pointer belongs to the full panel, so this test works through a
    // separate pointer to the bare one.
    auto* r = bare->GetComponent<Results>();
    r->Clear(nullptr);
    r->ToggleUI(true, true, true);
    r->SetLabelCompletion(0.5f);
    r->SetLabelCompletionBonus();
    r->SetLabelTotalGames(3);
    r->SetLabelChallengeScore(40);
    r->SetLabelChallengeTime(1000);
    r->SetWinStreak(2);
    r->SetHelpUsed(1);
    r->SetWinStatus(1);
    r->HideWinStatus();
    r->SetAutonotes(true);
    r->SetSecondChance(true);
    r->SetBestTrophy(nullptr);
    r->HideBestTrophy();
    r->ToggleCompletionCheck(1.0f);
    r->SetRadialProgress(0.5f);
    // Stays false although ToggleUI was given true as its second argument above; the bare panel
    // never reports matching here.
    EXPECT_FALSE(r->isMatching());
    EXPECT_EQ(TextAt(bare, "ScoreBox/Value"), "40") << "no animator: the digits at once";
    // Lets per-frame code run on the bare panel after all the calls, not just the setters
    // themselves.
    Frames(2);
}

TEST(ResultsArgsRecord, DefaultsFromTheStateAndOneSharedRecord)
{
    auto args = std::make_shared<ResultsArgs>(ResultsState::WAITINGFROMGAME);
    EXPECT_EQ(args->state, ResultsState::WAITINGFROMGAME);
    EXPECT_TRUE(args->opponentId.empty());
    EXPECT_FALSE(args->fromGame);
    EXPECT_FALSE(args->isDailyChallenge);
    EXPECT_FALSE(args->challengeEntry);
    // The match animation result starts at -1, not 0, so code testing it must not take zero for
    // unset.
    EXPECT_EQ(args->matchAnimationResult, -1);
    EXPECT_EQ(args->challenge, nullptr);
    EXPECT_EQ(args->game, nullptr);
    EXPECT_FALSE(args->giveWinningReward);
    // A popup keeps the record and hands the same one on: the screen's
    // change is seen by every holder.
    ScreenArgsPtr handedOn = args;
    args->fromGame = true;
    // The cast shares ownership and copies nothing, so this write reaches the record that args
    // holds. It does no runtime check: the pointer must really refer to a ResultsArgs.
    std::static_pointer_cast<ResultsArgs>(handedOn)->fromGame = false;
    EXPECT_FALSE(args->fromGame);

    EXPECT_EQ(ToString(ResultsState::COMPLETE), "COMPLETE");
    EXPECT_EQ(ToString(ResultsState::PRACTICERESUME), "PRACTICERESUME");
    // Pins the number of states; adding or removing one has to be reflected here.
    EXPECT_EQ(static_cast<std::int32_t>(ResultsState::COUNT), 16);
    // A value beyond the last state, such as 40 against a count of 16, turns into its digits
    // instead of a name.
    EXPECT_EQ(ToString(static_cast<ResultsState>(40)), "40");
}
