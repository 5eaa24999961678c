// The match-found panel's hint marks and counters, and the match bar's split
// and growth on the virtual clock.

#include "ChallengesTestKit.h"

#include "challenges/MatchFound.h"
#include "data/Challenge.h"
#include "data/Game.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;
using Data::Hint;

namespace
{
// Checks the match-found panel and the match bar as made from their templates. Match builds a
// challenge in memory for Setup, and the tests read texts, active flags and counter sprites back
// from the objects; Lit counts the counter images that carry the enabled sprite. The bar tests
// advance the growth with Frames, so what they read depends on the frames run since SetValue.
class MatchFound : public ChallengesTest
{
  protected:
    static std::shared_ptr<Challenge> Match(int difficulty, HintList hints, bool withGame = true)
    {
        auto match = std::make_shared<Challenge>();
        auto puzzle = std::make_shared<Data::Puzzle>();
        puzzle->SetDifficulty(difficulty);
        match->SetPuzzle(puzzle);
        // Without a game the challenge still has its puzzle, so the hint marks and the counters
        // can be tested apart.
        if (withGame)
        {
            auto game = std::make_shared<Game>();
            game->SetGameHints(std::make_shared<HintList>(std::move(hints)));
            match->SetGame(game);
        }
        return match;
    }
    int Lit(MatchFoundController* c) const
    {
        int n = 0;
        for (auto& image : c->m_CounterList)
            n += image->sprite() == c->m_EnabledCounter ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(MatchFound, HintMarksFollowTheGamesHintList)
{
    GameObject* panel = Make(ChallengeTemplates::kMatchFoundPanel);
    auto* c = panel->GetComponent<MatchFoundController>();
    struct Case
    {
        const char* name;
        HintList hints;
        bool notes, chance;
    };
    // The last row is disabled with a count of 0 and still expects ON: the mark follows the
    // presence of an entry in the list, not its flag.
    const std::vector<Case> cases = {
        {"auto-notes only", {Hint(Hint::EHintType::AutoNotes, true, 3)}, true, false},
        {"second chance only", {Hint(Hint::EHintType::SecondChance, true, 1)}, false, true},
        {"both",
         {Hint(Hint::EHintType::AutoNotes, true, 3), Hint(Hint::EHintType::SecondChance, true, 1)},
         true,
         true},
        {"neither", {Hint(Hint::EHintType::Help, true, 3)}, false, false},
        {"a disabled entry counts", {Hint(Hint::EHintType::SecondChance, false, 0)}, false, true}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // One panel serves all rows, so a Setup must also undo the row before: auto-notes go from
        // ON to OFF between the first two.
        c->Setup(Match(1, k.hints));
        EXPECT_EQ(TextAt(panel, "AutoNotes/Value"), k.notes ? "ON" : "OFF");
        EXPECT_EQ(TextAt(panel, "SecondChance/Value"), k.chance ? "ON" : "OFF");
        EXPECT_EQ(ActiveAt(panel, "AutoNotes/On"), k.notes);
        EXPECT_EQ(ActiveAt(panel, "AutoNotes/Off"), !k.notes);
        EXPECT_EQ(ActiveAt(panel, "SecondChance/On"), k.chance);
        EXPECT_EQ(ActiveAt(panel, "SecondChance/Off"), !k.chance);
        // The lit counters are the difficulty plus one: 1 lights two here, and 4 lights five in
        // the next test.
        EXPECT_EQ(Lit(c), 2);
        EXPECT_EQ(TextAt(panel, "Label"), "Moderate");
    }
}

TEST_F(MatchFound, AMatchWithoutGameOrPuzzleShowsNothing)
{
    GameObject* panel = Make(ChallengeTemplates::kMatchFoundPanel);
    auto* c = panel->GetComponent<MatchFoundController>();
    c->Setup(Match(4, {}, false)); // no game held and no store to find it
    EXPECT_EQ(TextAt(panel, "AutoNotes/Value"), "OFF");
    EXPECT_EQ(Lit(c), 5) << "the puzzle is there";
    // Five counters are still lit from the Setup before, so the 0 below shows that they are
    // switched off again.
    c->Setup(std::make_shared<Challenge>()); // neither game nor puzzle
    EXPECT_EQ(TextAt(panel, "Label"), "");
    EXPECT_EQ(Lit(c), 0);
    c->Setup(nullptr);
    EXPECT_EQ(Lit(c), 0);
}

TEST_F(MatchFound, BarSplitsTheMatchesAndGrowsToExactTargets)
{
    GameObject* g = Make(ChallengeTemplates::kMatchBar);
    auto* bar = g->GetComponent<MatchBar>();
    auto* summary = g->GetComponent<MatchSummary>();
    // Half of 7 is 3.5. The player gets 4 and the opponent 3, which keeps the sum at 7; rounding
    // both halves up would give 8.
    summary->UpdateMatches(7, 50);
    EXPECT_EQ(TextAt(g, "PlayerWon"), "4") << "3.5 rounded up";
    EXPECT_EQ(TextAt(g, "OpponentWon"), "3");

    bar->m_DurationScale = 0.5f;
    // A value of 0 aims the player's bar at 0 and the opponent's at 1. With a duration of 0.5 s
    // the growth takes 30 frames.
    bar->SetValue(0);
    EXPECT_EQ(bar->m_PlayerBar->localScale().x, 0);
    Frames(15); // half way
    EXPECT_TRUE(bar->playing());
    EXPECT_GT(bar->m_OpponentBar->localScale().x, 0.3f);
    // Now 35 frames have run, past the 30 needed. The scales are compared exactly, so the bar has
    // to land on its targets and not just near them.
    Frames(20);
    EXPECT_FALSE(bar->playing());
    EXPECT_EQ(bar->m_PlayerBar->localScale(), (Vec3{0, 1, 1}));
    EXPECT_EQ(bar->m_OpponentBar->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(MatchFound, BarKeepsItsLabelsForAnUnreadableTotalAndSettlesWithoutDuration)
{
    GameObject* g = Make(ChallengeTemplates::kMatchBar);
    auto* bar = g->GetComponent<MatchBar>();
    bar->m_PlayerMatchWon->SetText("2");
    bar->m_OpponentMatchWon->SetText("5");
    // The total is read from the label's text: a word, an empty text and a number too large for 32
    // bits. The won labels must keep 2 and 5.
    for (const char* total : {"seven", "", "99999999999"})
    {
        SCOPED_TRACE(total);
        bar->m_NumMatches->SetText(total);
        bar->SetValue(40);
        EXPECT_EQ(TextAt(g, "PlayerWon"), "2");
        EXPECT_EQ(TextAt(g, "OpponentWon"), "5");
    }
    EXPECT_TRUE(bar->playing()) << "the bars still play";
    Frames(120);
    EXPECT_EQ(bar->m_PlayerBar->localScale(), (Vec3{0.4f, 1, 1}));
    EXPECT_EQ(bar->m_OpponentBar->localScale(), (Vec3{0.6f, 1, 1}));

    // A zero or negative duration must not divide or run for ever: one frame settles the bars, and
    // 25 gives 0.25.
    for (float duration : {0.0f, -1.0f})
    {
        bar->m_DurationScale = duration;
        bar->SetValue(25);
        Frames(1);
        EXPECT_FALSE(bar->playing());
        EXPECT_EQ(bar->m_PlayerBar->localScale(), (Vec3{0.25f, 1, 1}));
    }
}
