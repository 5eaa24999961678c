// The championship card: its difficulty word, its states from the rules and
// the season, the error state and its recovery, the multiplier badge, the
// enter-button event, and the enter flow's refusals and failures; then the
// main paths against the real client on an in-process backend core.

#include "ChampionshipTestKit.h"

#include "data/ChallengePlayerData.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "online/IServiceProvider.h"
#include "platform/services/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Sudoku::Tests
{
namespace
{

using State = NewChampionshipEntry::State;

// A null object counts as not shown, so a part that was never built makes an EXPECT_TRUE fail
// without crashing the test. Only the object's own activeSelf flag is read.
bool Shown(Platform::GameObject* o)
{
    return o && o->activeSelf();
}

TEST(NewChampionshipEntryWords, DifficultyWordByPosition)
{
    // The rows sit on the edges of each band: 0 and 3 for the first word, 4 and 6 for the second,
    // 7 alone for the third. On either side of 0 to 7, the positions -1 and 8 must both give the
    // Unavailable term.
    const std::vector<std::pair<int, std::string_view>> table = {
        {0, "Championship Menu/Text/Friendly"},    {3, "Championship Menu/Text/Friendly"},
        {4, "Championship Menu/Text/Challenging"}, {6, "Championship Menu/Text/Challenging"},
        {7, "Championship Menu/Text/Lucky"},       {8, "Championship Menu/Text/Unavailable"},
        {-1, "Championship Menu/Text/Unavailable"}};
    for (const auto& [position, term] : table)
        EXPECT_EQ(NewChampionshipEntry::DifficultyTerm(position), term) << position;
}

// Base for the tests that run on the fake backend. Each starts with eight unexpired rules in the
// fake season, and changes single fields of Fake() to reach the case it wants.
class NewChampionshipEntryTest : public ChampionshipTest
{
  public:
    void SetUp() override
    {
        ChampionshipTest::SetUp();
        StartApp();
        Fake().season.rules = EightRules();
        Fake().season.rulesExpired = false;
    }
};

// One card goes through every case. After each change to the season or the result, Setup is called
// again before the state is checked, so the test also shows that a card can leave SEASON_OVER.
TEST_F(NewChampionshipEntryTest, StatesFromTheRulesAndTheSeason)
{
    NewChampionshipEntry* card = MakeCard();
    ASSERT_NE(card, nullptr);
    const auto rules = EightRules()[2];

    card->Setup(rules, 2);
    EXPECT_EQ(card->state(), State::NEW);
    // The time limit is given in minutes, with a prime mark after the number.
    EXPECT_EQ(card->parts().puzzleTotalTime->text(), "30'");
    EXPECT_EQ(card->parts().scoreLabel->text(), "0");
    EXPECT_TRUE(Shown(card->parts().newStateElements[0]));
    EXPECT_FALSE(Shown(card->parts().seasonOverParent));

    // Closed season: calculating, the button off.
    Fake().season.closed = true;
    card->Setup(rules, 2);
    EXPECT_EQ(card->state(), State::SEASON_OVER);
    EXPECT_TRUE(Shown(card->parts().seasonOverParent));
    EXPECT_FALSE(Shown(card->parts().newStateElements[0]));
    // The text ends in the single ellipsis character, not in three dots, so the comparison depends
    // on that exact character.
    EXPECT_EQ(card->parts().seasonOverCollectRewardsLabel->text(), "Calculating…");
    EXPECT_FALSE(card->parts().seasonOverButton->interactable());
    EXPECT_EQ(card->parts().seasonOverInfoLabel->text(), "Season 11 is over");

    // Open again with an unseen result: collect.
    Fake().season.closed = false;
    User::SeasonEndData result;
    // The result carries the type of the rules in use. A season result is looked up by this type,
    // as the collect test below does with FindResultsForChampionship.
    result.Championship = rules.Type;
    result.Season = 11;
    result.Rank = 2;
    result.Points = 120;
    result.Badge = 1;
    result.Reward = 50;
    card->SetUnseenSeasonResults(result);
    ASSERT_TRUE(card->unseenSeasonResults());
    card->Setup(rules, 2);
    EXPECT_EQ(card->state(), State::SEASON_OVER);
    EXPECT_EQ(card->parts().seasonOverCollectRewardsLabel->text(), "Collect rewards!");
    EXPECT_TRUE(card->parts().seasonOverButton->interactable());

    // An invalid record is not kept; without all eight rules never season-over.
    card->SetUnseenSeasonResults(User::SeasonEndData{});
    // A default-built record also drops the valid one that was held until now; the card does not
    // fall back to the earlier result.
    EXPECT_FALSE(card->unseenSeasonResults());
    card->SetUnseenSeasonResults(result);
    Fake().season.closed = true;
    Fake().season.rules.pop_back();
    // Both reasons for SEASON_OVER are now present, a held result and a closed season. With seven
    // rules in place of eight, the card must still come out as NEW.
    card->Setup(rules, 2);
    EXPECT_EQ(card->state(), State::NEW);
}

TEST_F(NewChampionshipEntryTest, AnUnknownTypeIsAnErrorUntilTheNextGoodSetup)
{
    NewChampionshipEntry* card = MakeCard();
    // This is a changeable copy, so the altered type stays local and the next call to EightRules()
    // gives the good rules for the recovery step.
    auto rules = EightRules()[1];
    rules.Type = "PURPLE";
    card->Setup(rules, 1);
    EXPECT_EQ(card->state(), State::ERROR);
    EXPECT_TRUE(Shown(card->parts().errorParent));
    // The label has to name the type it could not place; the rest of its wording is left open.
    EXPECT_NE(card->parts().errorLabel->text().find("PURPLE"), std::string::npos);
    EXPECT_TRUE(m_Log.Contains("[NewChampionshipEntry] Unexpected championship type."));

    card->Setup(EightRules()[1], 1);
    EXPECT_EQ(card->state(), State::NEW);
    EXPECT_FALSE(Shown(card->parts().errorParent));
}

TEST_F(NewChampionshipEntryTest, MultiplierBadgeAtTheRulesId)
{
    std::shared_ptr<User> me = Database::Instance()->GetUser();
    ASSERT_TRUE(me);
    User::LandoraBoardData board;
    // The list is indexed by the rules' Id, and the badge shows the stored value plus one: Id 1
    // holds 1 and reads x2, Id 2 holds 3 and reads x4. Id 0 holds 0, which means no badge at all.
    board.m_ChampionshipMultipliers = {0, 1, 3, 0, 0, 0, 0, 0};
    me->SetLandoraBoardData(board);
    NewChampionshipEntry* card = MakeCard();
    const std::vector<std::pair<int, std::string>> table = {{0, ""}, {1, "x2"}, {2, "x4"}};
    for (const auto& [id, text] : table)
    {
        card->Setup(EightRules()[id], id);
        // An empty text in the table stands for a hidden badge. The label is compared only when
        // the badge is shown, so its text while hidden is not fixed here.
        EXPECT_EQ(Shown(card->parts().multiplierParent), !text.empty()) << id;
        if (!text.empty())
        {
            EXPECT_EQ(card->parts().multiplierLbl->text(), text);
        }
    }
    // A rules id outside the player's list hides it.
    auto rules = EightRules()[3];
    rules.Id = 12;
    // Id 12 lies beyond the eight stored multipliers, so the lookup has to end in a hidden badge
    // and not in a read past the list.
    card->Setup(rules, 3);
    EXPECT_FALSE(Shown(card->parts().multiplierParent));
}

TEST_F(NewChampionshipEntryTest, EnterButtonEventTakesOnlyABool)
{
    NewChampionshipEntry* card = MakeCard();
    card->Setup(EightRules()[0], 0);
    // The order of the three events matters. The string is sent while the buttons are off, so a
    // handler that took any payload as true would switch them on and be noticed.
    m_Bus->SendEvent(EventNames::SetChampionshipEnterButton, false);
    EXPECT_FALSE(card->parts().enterButton->interactable());
    EXPECT_FALSE(card->parts().leaderboardButton->interactable());
    m_Bus->SendEvent(EventNames::SetChampionshipEnterButton, std::string("yes"));
    EXPECT_FALSE(card->parts().enterButton->interactable());
    m_Bus->SendEvent(EventNames::SetChampionshipEnterButton, true);
    EXPECT_TRUE(card->parts().enterButton->interactable());
    EXPECT_TRUE(card->parts().resumeBtn->interactable());
}

TEST_F(NewChampionshipEntryTest, EnterRefusalsAndFailures)
{
    NewChampionshipEntry* card = MakeCard();
    card->Setup(EightRules()[0], 0);

    // Offline: nothing sent.
    SetConnected(false);
    // Each refusal is set up alone and undone afterwards, so only one cause can stop the flow. The
    // empty event list also shows that no enter-button event went out, which means the tab was not
    // disabled.
    card->OnEnterClicked();
    EXPECT_TRUE(m_Events.empty());
    SetConnected(true);

    // At the match limit: nothing sent, no request.
    Fake().season.matchLimit = true;
    card->OnEnterClicked();
    EXPECT_TRUE(m_Events.empty());
    EXPECT_TRUE(Fake().season.championshipEntries.empty());
    Fake().season.matchLimit = false;

    // A failed create-or-find: the error line, the tab enabled again.
    Fake().season.reply = Testing::Reply::Fail;
    card->OnEnterClicked();
    // One frame passes before the outcome of the request is checked. The generator failure at the
    // end of this test is checked without one, because it is logged before OnEnterClicked returns.
    Frame();
    ASSERT_EQ(Fake().season.championshipEntries.size(), 1u);
    const auto sent = Platform::ParseJson(Fake().season.championshipEntries[0]);
    ASSERT_TRUE(sent);
    // The request body is JSON that carries the Id as a number and the Type as a string, both
    // taken from the rules given to Setup.
    EXPECT_EQ((*sent)["Id"], 0);
    EXPECT_EQ((*sent)["Type"], "BROWN");
    EXPECT_TRUE(m_Log.Contains("[NewChampionshipEntry] Error when entering new championship"));
    // The counts cover the whole test so far. One false and one true mean that the failed attempt
    // disabled the tab and enabled it again, and that the two refusals before it sent neither.
    EXPECT_EQ(EnterButtonEvents(false), 1);
    EXPECT_EQ(EnterButtonEvents(true), 1);
    EXPECT_EQ(card->state(), State::NEW);
    EXPECT_TRUE(Events(EventNames::EnterGameMode).empty());

    // Rules the generator cannot draw for end the flow as a failure too.
    auto bad = EightRules()[1];
    bad.Difficulty = -1;
    card->Setup(bad, 1);
    card->OnEnterClicked();
    EXPECT_TRUE(m_Log.Contains("[NewChampionshipEntry] Error when generating championship puzzle"));
    EXPECT_EQ(EnterButtonEvents(true), 2);
    // The count is still the one from the failed attempt: the puzzle is generated before the
    // request, so a generator failure never reaches the backend.
    EXPECT_EQ(Fake().season.championshipEntries.size(), 1u);
}

TEST_F(NewChampionshipEntryTest, CollectMarksTheResultSeenOnlyWhenAuthenticatedAndAnswered)
{
    const auto rules = EightRules()[4];
    User::SeasonEndData result;
    result.Championship = rules.Type;
    result.Season = 11;
    result.Rank = 1;
    result.Points = 300;
    result.Badge = 0;
    result.Reward = 90;
    std::shared_ptr<User> me = Database::Instance()->GetUser();
    ASSERT_TRUE(me);
    // The first slot is left empty on purpose, so the search has to step over it and match the
    // result by championship type. UpdateUser then stores the player, which the checks below read
    // back.
    me->seasonEndData() = {std::nullopt, result};
    ASSERT_TRUE(Database::Instance()->UpdateUser(me));
    // Fetches the player from the database on each call, so it reports what is stored and not what
    // the test's own pointer holds. The local user keeps the list alive while it is searched.
    auto held = [&]
    {
        auto user = Database::Instance()->GetUser();
        return User::SeasonEndData::FindResultsForChampionship(rules.Type, &user->seasonEndData()) != nullptr;
    };
    NewChampionshipEntry* card = MakeCard();
    card->SetUnseenSeasonResults(result);
    card->Setup(rules, 4);
    ASSERT_EQ(card->state(), State::SEASON_OVER);

    // Not authenticated: only the board opens.
    Fake().authenticated = false;
    // The press must send no seen request and must leave the result in the store.
    card->OnSeasonOverPressed();
    EXPECT_TRUE(Fake().seasonAccounts.seen.empty());
    EXPECT_TRUE(held());

    // A failed write keeps the entry.
    Fake().authenticated = true;
    card->OnSeasonOverPressed();
    ASSERT_EQ(Fake().seasonAccounts.seen.size(), 1u);
    EXPECT_EQ(Fake().seasonAccounts.seen[0].first, rules.Type);
    // Each recorded request is a pair of championship type and callback, and the test answers it
    // by hand. A code other than 0 is a failure, so nothing may be cleared.
    Fake().seasonAccounts.seen[0].second(1, nullptr);
    EXPECT_TRUE(m_Log.Contains("[NewChampionshipEntry] Error when updating season results seen state"));
    EXPECT_TRUE(held());

    // Answered: the slot is cleared in the stored player.
    card->OnSeasonOverPressed();
    // The second press sends a new request, so a failed write leaves the player free to try again.
    ASSERT_EQ(Fake().seasonAccounts.seen.size(), 2u);
    Fake().seasonAccounts.seen[1].second(0, nullptr);
    // On code 0 the result goes from both places that held it, the stored player and the card
    // itself.
    EXPECT_FALSE(held());
    EXPECT_FALSE(card->unseenSeasonResults());
}

// ---- the real client on an in-process core ----

class NewChampionshipEntryOnline : public ChampionshipTest
{
  public:
    void SetUp() override
    {
        ChampionshipTest::SetUp();
        StartApp(false);
        // A fatal assertion inside a called function returns from that function only. Without this
        // check, SetUp would go on to use a backend that may not have started.
        if (HasFatalFailure())
            return;
        IMatchSystem* matches = AppController::CurrentBackend()->MatchSystem();
        // The start value is not 0, so a callback that never runs fails the assertion below just
        // as an error code does.
        int code = -99;
        matches->ChampionshipRulesListRequest([&](int c) { code = c; });
        Settle();
        ASSERT_EQ(code, 0);
        ASSERT_TRUE(matches->ChampionshipsLoaded());
    }
    // Lists the games of all EnterGameMode events in the order they were sent, counted from the
    // start of the test. The pointer form of any_cast gives null for another payload type, so such
    // events are skipped without an exception; a null game is kept, and callers check for it.
    std::vector<GamePtr> EnteredGames() const
    {
        std::vector<GamePtr> games;
        for (const auto& [name, arg] : m_Events)
            if (name == EventNames::EnterGameMode)
                if (const GamePtr* g = std::any_cast<GamePtr>(&arg))
                    games.push_back(*g);
        return games;
    }
};

TEST_F(NewChampionshipEntryOnline, EnterOpensARoundAndASecondEnterTheSameOne)
{
    IMatchSystem* matches = AppController::CurrentBackend()->MatchSystem();
    // A copy of the rules, so the test does not depend on the client's list staying unchanged
    // while the flow runs.
    const ChampionshipTypeRules rules = matches->ChampionshipRules()[0];
    NewChampionshipEntry* card = MakeCard();
    card->Setup(rules, 0);
    ASSERT_EQ(card->state(), State::NEW);

    card->OnEnterClicked();
    Settle();
    ASSERT_NE(card->championship(), nullptr) << "no round entered";
    EXPECT_EQ(card->state(), State::ON_GOING);
    auto games = EnteredGames();
    ASSERT_EQ(games.size(), 1u);
    ASSERT_NE(games[0], nullptr);
    EXPECT_NE(GamePlayerProfile::Instance()->lastChampionshipEnteredTime(), 0);
    EXPECT_EQ(EnterButtonEvents(false), 1);
    EXPECT_EQ(EnterButtonEvents(true), 1);
    const std::string round = card->championship()->id();

    // The round is the rules' game in the store: a fresh card set up from
    // it follows the same round, and its Enter enters that game.
    GamePtr stored = Database::Instance()->menus().FindChampionshipGame(rules.Id);
    // The lookup goes by the rules' Id, and it finds a game only if the first Enter put the round
    // into the store.
    ASSERT_NE(stored, nullptr);
    NewChampionshipEntry* again = MakeCard();
    again->Setup(stored, 0);
    EXPECT_EQ(again->state(), State::ON_GOING);
    again->OnEnterClicked();
    Settle();
    games = EnteredGames();
    ASSERT_EQ(games.size(), 2u);
    // Two games were entered in total, and the second belongs to the round whose id was saved
    // above. An Enter that created a new round would show a different id here.
    EXPECT_EQ(games[1]->challenge()->id(), round);

    // The first frame re-reads the match; the time-left label counts down.
    Frame();
    EXPECT_FALSE(again->parts().timeLeft->text().empty());
    EXPECT_LT(again->updateTimer(), 1.0f);
}

// The card has to work out the end of the round from the clock and the player's start date,
// without word from the backend.
TEST_F(NewChampionshipEntryOnline, TimeUpShowsFinishedBeforeTheBackendSaysSo)
{
    IMatchSystem* matches = AppController::CurrentBackend()->MatchSystem();
    const ChampionshipTypeRules rules = matches->ChampionshipRules()[5];
    NewChampionshipEntry* card = MakeCard();
    card->Setup(rules, 5);
    card->OnEnterClicked();
    Settle();
    ASSERT_EQ(card->state(), State::ON_GOING);
    Frame();
    EXPECT_EQ(card->parts().timeLeft->text(), "30:00") << "not started: the whole limit";

    // The player starts: the entry the first upload makes.
    auto mine = std::make_shared<ChallengePlayerData>();
    mine->SetPlayerId(GamePlayerProfile::Instance()->userId());
    mine->SetGameStatus("PLAYING");
    // The start date is taken before the clock is moved, so the steps below count as playing time.
    mine->SetStartDate(Platform::Clock::UtcNow());
    card->championship()->InsertPlayerData(GamePlayerProfile::Instance()->userId(), mine);
    (*m_Clock)->AdvanceSeconds(60);
    // 60 seconds of the 30 minutes are used, which leaves 29:00. The label is brought up to date
    // by the frame, not by the clock step.
    Frame();
    EXPECT_EQ(card->parts().timeLeft->text(), "29:00");

    (*m_Clock)->AdvanceSeconds(rules.TimeLimit * 60.0);
    // The limit is in minutes, hence the factor 60: 1800 seconds on top of the earlier 60 put the
    // clock a full minute past the end. The label must stop at 00:00 and not go negative.
    Frame();
    EXPECT_EQ(card->state(), State::FINISHED);
    EXPECT_EQ(card->parts().timeLeft->text(), "00:00");
    // The round itself is not completed yet, so FINISHED here is the card's own finding, and the
    // waiting elements are shown meanwhile.
    EXPECT_FALSE(card->championship()->isCompleted());
    EXPECT_TRUE(Shown(card->parts().waitingElements));

    // Enter on a finished round: the warning, the tab enabled again, no game.
    const std::size_t entered = EnteredGames().size();
    card->OnEnterClicked();
    EXPECT_TRUE(m_Log.Contains("[NewChampionshipEntry] Hey! Cant enter finished championships!"));
    EXPECT_EQ(EnteredGames().size(), entered);
    // Whatever the number of attempts, each disabling event must be matched by an enabling one, or
    // the tab would stay locked.
    EXPECT_EQ(EnterButtonEvents(false), EnterButtonEvents(true));
}

// The name on the card's coloured band stays readable in every championship
// colour: light blue and yellow as well as the dark ones.
TEST_F(NewChampionshipEntryTest, TheNameStandsOutOnEveryBandColour)
{
    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted, with
    // green counting most. Black gives 0 and white gives 1.
    auto luminance = [](Platform::Color c)
    {
        auto channel = [](float v)
        { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    NewChampionshipEntry* card = MakeCard();
    ASSERT_NE(card, nullptr);
    for (int index = 0; index < 8; ++index)
    {
        card->Setup(EightRules()[index], index);
        // The colours are read after a frame, once the card has been set up for this championship.
        Frame();
        const float band = luminance(card->parts().coloredBg->color());
        const float text = luminance(card->parts().nameLabel->color());
        // The lighter colour goes on top, so the ratio is at least 1 whether the text is lighter
        // or darker than the band. Equal colours give 1, and black on white gives 1.05 / 0.05 =
        // 21.
        const float contrast = (std::max(band, text) + 0.05f) / (std::min(band, text) + 0.05f);
        // A large bold title: at least 4 to 1 everywhere, 4.5 to 1 on the
        // light bands (light blue and yellow).
        EXPECT_GE(contrast, index == 1 || index == 5 ? 4.5f : 4.0f) << index;
    }
}

} // namespace
} // namespace Sudoku::Tests
