// The score tables: row names and stripes, the best-scores and latest-results
// rows, score conversions that never throw, and the statistics panel.

#include "ChallengesTestKit.h"

#include "challenges/ScoreTables.h"
#include "data/User.h"
#include "shell/kit/Theme.h"

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{
// Fixture over one statistics panel that holds both tables. Tests either insert raw rows into a
// table or go through the controller, which turns entry records into rows; the results are read
// back from the row objects.
class ScoreTable : public ChallengesTest
{
  protected:
    ScoreTable()
    {
        stats = Make(ChallengeTemplates::kStatsPanel);
        controller = stats->GetComponent<StatsController>();
        scores = controller->m_ScoreTable.get();
        results = controller->m_ResultTable.get();
    }
    // Makes a user with nothing but a display name set, which is all the row tests read from it.
    static std::shared_ptr<User> Named(const std::string& name)
    {
        auto u = std::make_shared<User>();
        u->SetDisplayName(name);
        return u;
    }
    static Color Background(GameObject* row) { return row->GetComponent<Image>()->color(); }
    // Finds a row by its generated name. Numbering restarts when the table is cleared, so i counts
    // rows since the last Clear.
    GameObject* Row(Table* t, int i) { return t->gameObject()->FindChild("t_entry_" + std::to_string(i)); }
    // The row must have a child of this name carrying a Text.
    static Text* Label(GameObject* row, const char* name)
    {
        return row->FindChild(name)->GetComponent<Text>();
    }

    GameObject* stats = nullptr;
    StatsController* controller = nullptr;
    Table* scores = nullptr;
    Table* results = nullptr;
};

// Builds the four-value row: score, name, difficulty, date. The score stays a std::any so that
// tests can pass any type. The others are explicit std::string values, because a bare literal
// would be stored as const char* and a cast to std::string would fail.
std::vector<std::any> Four(std::any score)
{
    return {std::move(score), std::string("Ada"), std::string("Mild"), std::string("05 Mar 2024")};
}
} // namespace

TEST_F(ScoreTable, RowsAreNamedAndStripedFromZeroAgainAfterClear)
{
    for (int i = 0; i < 3; ++i)
        results->InsertRow(Four(std::string("1")));
    const Color odd = results->m_OddRowColor, even = results->m_EvenRowColor;
    // With equal colours the stripe checks below would pass whatever the table did.
    ASSERT_NE(odd, even);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(Row(results, i), nullptr) << i;
        // Stripes count from one: row 0 is the first and takes the odd colour, row 1 the even one,
        // row 2 the odd one again.
        EXPECT_EQ(Background(Row(results, i)), i % 2 == 0 ? odd : even) << i;
    }
    results->Clear();
    EXPECT_EQ(results->gameObject()->childCount(), 0u) << "doomed rows are detached at once";
    // Inserted in the same frame as the Clear, so the old rows must already be out of the way for
    // the name and stripe to start over.
    results->InsertRow(Four(std::string("1")));
    EXPECT_EQ(results->entries().size(), 1u);
    ASSERT_EQ(results->gameObject()->childCount(), 1u);
    GameObject* first = results->gameObject()->GetChild(0);
    EXPECT_EQ(first->name(), "t_entry_0");
    EXPECT_EQ(Background(first), odd);
    // A frame later the new row must still be there, untouched by whatever remained of clearing
    // the old ones.
    Frames(1);
    EXPECT_EQ(results->gameObject()->childCount(), 1u);
}

TEST_F(ScoreTable, BestRowShowsTheHigherSideAndTheOpponentOnATie)
{
    struct Case
    {
        std::int64_t player, opponent;
        const char* score;
        const char* name;
        bool playerColour;
    };
    // The player's side is shown only for a strictly higher score; at 400 to 400 the opponent's
    // name and colour are used. 4000000000 exceeds the 32-bit signed maximum of 2147483647, so it
    // fails if a score is narrowed on the way. Names are cut to the first word, and a word longer
    // than 15 characters to its first 15 plus three dots.
    for (const Case& c :
         {Case{500, 400, "500", "Alexandrina", true}, Case{400, 400, "400", "Bartholomew-Fea...", false},
          Case{300, 4000000000, "4000000000", "Bartholomew-Fea...", false}})
    {
        SCOPED_TRACE(c.score);
        auto e = std::make_shared<BestScoresTableEntry>();
        e->player = Named("Alexandrina Victoria");
        e->opponent = Named("Bartholomew-Featherstonehaugh Smith");
        e->playerScore = c.player;
        e->opponentScore = c.opponent;
        e->difficulty = 2;
        controller->AddScoreTableEntry(e);
        // The newest row has the highest number. This holds because the table is not cleared
        // during the test.
        GameObject* row = Row(scores, static_cast<int>(scores->entries().size()) - 1);
        auto* entry = row->GetComponent<ScoreTableEntry>();
        EXPECT_EQ(Label(row, "Score")->text(), c.score);
        EXPECT_EQ(Label(row, "Score")->color(),
                  c.playerColour ? entry->m_PlayerWinColor : entry->m_OppWinColor);
        EXPECT_EQ(Label(row, "Name")->text(), c.name);
        EXPECT_EQ(Label(row, "Difficulty")->text(), "Advanced");
        EXPECT_EQ(Label(row, "Position")->text(), "") << "only the five-value form writes the position";
    }
    // A null entry is ignored: the three rows from the cases remain and no blank one is added.
    controller->AddScoreTableEntry(nullptr);
    EXPECT_EQ(scores->entries().size(), 3u);
}

TEST_F(ScoreTable, LatestRowColoursTheHigherScoreAndLeavesATieBlack)
{
    // Adds one result through the controller and returns the row it produced, the last in the
    // table.
    auto add = [&](std::int64_t player, std::int64_t opponent)
    {
        auto e = std::make_shared<LastestScoresTableEntry>();
        e->playerScore = player;
        e->opponentScore = opponent;
        e->difficulty = 0;
        controller->AddResultsTableEntry(e);
        return Row(results, static_cast<int>(results->entries().size()) - 1);
    };
    GameObject* tie = add(700, 700);
    EXPECT_EQ(Label(tie, "PlayerScore")->color(), Color::black());
    EXPECT_EQ(Label(tie, "OpponentScore")->color(), Color::black());
    GameObject* won = add(5000000000, 10);
    auto* entry = won->GetComponent<ResultsTableEntry>();
    EXPECT_EQ(Label(won, "PlayerScore")->text(), "5000000000") << "a 64-bit score is shown in full";
    EXPECT_EQ(Label(won, "PlayerScore")->color(), entry->m_PlayerWinColor);
    // Only the winning side is coloured; the loser keeps the same black as both sides of a tie.
    EXPECT_EQ(Label(won, "OpponentScore")->color(), Color::black());
    EXPECT_EQ(Label(won, "Difficulty")->text(), "Mild");
}

TEST_F(ScoreTable, ScoresConvertWithoutThrowing)
{
    struct Case
    {
        std::any value;
        const char* shown;
    };
    // A string must be a number as a whole: "12a" gives a dash, not 12. A negative score is a
    // valid number here and is shown, unlike on the result panel, where it becomes a dash.
    const std::vector<Case> cases = {
        {std::int32_t{42}, "42"}, {std::string("12a"), "-"}, {std::int64_t{3000000000}, "3000000000"},
        {std::int32_t{-5}, "-5"}, {std::string("-5"), "-5"}, {std::string(""), "-"},
        {std::any(), "-"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        // Emptied for each case, so a message from an earlier bad value cannot count for this one.
        // The message is expected exactly when the dash is shown.
        log.Clear();
        scores->InsertRow(Four(c.value));
        GameObject* row = Row(scores, static_cast<int>(scores->entries().size()) - 1);
        EXPECT_EQ(Label(row, "Score")->text(), c.shown);
        EXPECT_EQ(log.Contains("[ScoreTableEntry]"), std::string(c.shown) == "-");
    }
    // The five-value form puts the position first and moves the score to second place. Here "x" is
    // the score, so it shows a dash while the position is still written.
    scores->InsertRow(
        {std::int32_t{3}, std::string("x"), std::string("Ada"), std::string("Tough"), std::string("d")});
    GameObject* five = Row(scores, static_cast<int>(scores->entries().size()) - 1);
    EXPECT_EQ(Label(five, "Position")->text(), "3");
    EXPECT_EQ(Label(five, "Score")->text(), "-");
    scores->InsertRow({std::string("only"), std::string("two")}); // other counts: nothing written
    EXPECT_EQ(Label(Row(scores, static_cast<int>(scores->entries().size()) - 1), "Score")->text(), "");

    GameObject* ranking = Make(ChallengeTemplates::kPracticeRanking);
    auto* practice = ranking->FindChild("Table")->GetComponent<Table>();
    // Practice rows take another order: date, difficulty, then score. Passing the four-value order
    // here would put values under the wrong labels.
    practice->InsertRow({std::string("05 Mar 2024"), std::string("Mild"), std::int64_t{9000000000}});
    GameObject* row = Row(practice, 0);
    EXPECT_EQ(Label(row, "Score")->text(), "9000000000");
    EXPECT_EQ(Label(row, "Date")->text(), "05 Mar 2024");
    EXPECT_EQ(Background(row), practice->m_OddRowColor) << "the practice row colours its own image";
}

TEST_F(ScoreTable, LabelsNeedBothNames)
{
    // One missing name is enough to reject both: the valid player name is not written either, and
    // both labels keep their dash.
    controller->SetLabels("Alexandrina Victoria", "");
    EXPECT_TRUE(log.Contains("[StatsController] Missing info!"));
    EXPECT_EQ(TextAt(stats, "Player/Name"), "-");
    EXPECT_EQ(TextAt(stats, "Opponent/Name"), "-");
    controller->SetLabels("Alexandrina Victoria", "Bartholomew Smith");
    EXPECT_EQ(TextAt(stats, "Player/Name"), "Alexandrina");
    EXPECT_EQ(TextAt(stats, "Opponent/Name"), "Bartholomew");
    controller->ClearStats();
    EXPECT_EQ(scores->entries().size(), 0u);
}
