// Where a finished game goes, through the in-game controller, the real
// routes and the navigation: each kind's screen or popup, the daily reward
// claim, home after a time-out or a give-up, and home when a popup is
// missing (the fixture of the game's own life tests).

#include "game/tests/LifeFixture.h"

#include "challenges/GameEndRoutes.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/navigation/ResultsArgs.h"

using namespace LifeTesting;

namespace
{

// Makes the real routes the application-wide receiver of finished games and gives them the
// fixture's match system, whose claims and replies the tests control.
class EndRouteTest : public LifeTest
{
  public:
    EndRouteTest()
    {
        routes.SetMatchSystem(&matches);
        IGameEnded::SetInstance(&routes);
    }
    ~EndRouteTest() override
    {
        // routes dies with this fixture, so the global pointer must not outlive it; it is cleared
        // only while it still points here.
        if (IGameEnded::Instance() == &routes)
            IGameEnded::SetInstance(nullptr);
    }
    GameEndRoutes routes;
};

TEST_F(EndRouteTest, DeadlinePerKindFiresOnceAndRoutesHome)
{
    struct Case
    {
        const char* name;
        ChallengeType kind;
        int limit;
        std::int64_t expires;
        const char* resolution;
    };
    // All three deadlines fall at noon plus 60 s, but by different ways: the championship from its
    // limit of 1 minute, the others from the expiration date. The head-to-head's limit of 30 must
    // not count.
    const Case cases[] = {
        {"championship: start plus one minute", ChallengeType::CHAMPIONSHIP, 1, 0, "TimedOut"},
        {"head-to-head: its expiration date", ChallengeType::REGULAR, 30, kNoonMillis + 60000, "Forfeited"},
        {"daily: its expiration date", ChallengeType::DAILY, 0, kNoonMillis + 60000, "Forfeited"},
    };
    int n = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Back to noon before the match is made, since the case before left the clock past its
        // deadline.
        now = kNoonMillis;
        GamePtr game = Match(k.kind, "t" + std::to_string(++n), k.limit, k.expires);
        const int homeShows = home->shows;
        RecordingPopup* timeUp = popups[BasePopup::PopupType::TIME_IS_UP];
        timeUp->shows = 0;
        Enter(game);
        // The player's start date is still 0 before the first save: the
        // game's start date counts.
        auto deadline = MatchDeadline::Deadline(*game);
        ASSERT_TRUE(deadline);
        EXPECT_EQ(deadline->EpochMillis(), kNoonMillis + 60000);
        // One second short of the deadline nothing may happen; one second past it the game
        // expires.
        now = kNoonMillis + 59000;
        Seconds(1);
        EXPECT_FALSE(controller->challengeExpired());
        now = kNoonMillis + 61000;
        Seconds(0.2);
        EXPECT_TRUE(controller->challengeExpired());
        EXPECT_EQ(timeUp->shows, 1);
        EXPECT_TRUE(log.Contains("#expired"));
        // Another second must neither show the popup again nor move the game time.
        const float frozen = controller->gameTime();
        Seconds(1);
        EXPECT_EQ(timeUp->shows, 1);
        EXPECT_FLOAT_EQ(controller->gameTime(), frozen);
        // A solving tap under the popup does nothing.
        FirstBlank()->OnPointerClick();
        EXPECT_NE(controller->gameState(), GameState::GAME_FINISHED);
        // Closing the popup is what ends the game: resolution, stored state and the way home are
        // checked after it.
        timeUp->Dismiss();
        EXPECT_EQ(controller->lastResolution(), k.resolution);
        EXPECT_EQ(home->shows, homeShows + 1);
        EXPECT_FALSE(gameScreen.shown);
        EXPECT_TRUE(background->gameObject()->activeSelf());
        EXPECT_EQ(store->FindGame(game->id())->gameState(), "FINISHED");
        if (k.kind != ChallengeType::DAILY)
        {
            auto player = store->FindChallenge(*game->challengeId())->currentPlayerData();
            EXPECT_EQ(player->gameStatus(), "FINISHED");
        }
        EXPECT_EQ(controller->gameState(), GameState::CHALLENGES_MENU);
        // Set back by hand for the next case, which has to see the screen hidden again.
        gameScreen.shown = true;
    }
    // The expired daily among the cases was never claimed.
    EXPECT_TRUE(matches.claims.empty());
    // Without the popup: a warning and the same end at once.
    popups[BasePopup::PopupType::TIME_IS_UP]->SetPopupType(BasePopup::PopupType::OUT_OF_COINS);
    now = kNoonMillis;
    Enter(Match(ChallengeType::CHAMPIONSHIP, "t9", 1));
    now = kNoonMillis + 61000;
    Seconds(0.2);
    // The popup was given another type, so the search for TIME_IS_UP finds nothing; the game ends
    // without waiting for a Dismiss.
    EXPECT_TRUE(log.Contains("TimeIsUpPopup is null for some reason, triggering early dismiss."));
    EXPECT_EQ(controller->lastResolution(), "TimedOut");
    EXPECT_EQ(controller->gameState(), GameState::CHALLENGES_MENU);
}

// Takes the four kinds in a row on the same controller, so each popup is dismissed before the next
// game is entered.
TEST_F(EndRouteTest, FinishedGamesAreRoutedByKind)
{
    // Practice: counted, the match screen in its practice end.
    GamePtr practice = Practice();
    // Five seconds past noon, so the end date checked below cannot be mistaken for noon itself.
    now = kNoonMillis + 5000;
    Enter(practice);
    Solve();
    ASSERT_TRUE(match->lastArgs);
    auto results = std::dynamic_pointer_cast<ResultsArgs>(match->lastArgs);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->state, ResultsState::PRACTICEEND);
    EXPECT_TRUE(results->fromGame);
    EXPECT_EQ(results->game, practice);
    EXPECT_EQ(store->GetUser()->practiceStats()->GetTotalGames(), 1);
    EXPECT_EQ(store->FindGame(practice->id())->endDateEpoch(), kNoonMillis + 5000);
    EXPECT_EQ(Count(EAudioFile::MusicFrontend), 1);
    EXPECT_FALSE(controller->inGameMode);
    EXPECT_EQ(controller->currentGame(), practice); // the result screens read it

    // Head-to-head: the completed popup waiting for the opponent.
    GamePtr h2h = Match(ChallengeType::REGULAR, "r1", 0, kNoonMillis + 86400000);
    Enter(h2h);
    Solve();
    RecordingPopup* completed = popups[BasePopup::PopupType::H2H_COMPLETED];
    ASSERT_EQ(completed->shows, 1);
    // any_cast needs the exact type, so the popup must be handed a shared pointer to ResultsArgs
    // itself, not to a base class.
    auto h2hArgs = std::any_cast<std::shared_ptr<ResultsArgs>>(completed->args().at(0));
    EXPECT_EQ(h2hArgs->state, ResultsState::WAITINGFROMGAME);
    EXPECT_EQ(h2hArgs->opponentId, kOpponent);
    completed->Dismiss();

    // Championship: its completed popup with the rules and RESULTS.
    Enter(Match(ChallengeType::CHAMPIONSHIP, "c1", 30));
    Solve();
    RecordingPopup* champ = popups[BasePopup::PopupType::CHAMPIONSHP_COMPLETED];
    ASSERT_EQ(champ->shows, 1);
    auto board = std::any_cast<std::shared_ptr<LeaderboardArgs>>(champ->args().at(0));
    EXPECT_EQ(board->state, LeaderboardArgs::State::RESULTS);
    EXPECT_EQ(board->champIdx, static_cast<int>(ChampionshipType::ORANGE));
    champ->Dismiss();

    // Daily: claimed (0) → seen and the results popup; refused (1) → home.
    for (int code : {0, 1})
    {
        SCOPED_TRACE(code);
        matches.claimScore = 100;
        // Answer lets the claim through and Fail refuses it; the claim is sent in both cases, and
        // the reply decides between the results popup and home.
        matches.reply = code == 0 ? Sudoku::Testing::Reply::Answer : Sudoku::Testing::Reply::Fail;
        GamePtr daily = Match(ChallengeType::DAILY, "d" + std::to_string(code), 0, kNoonMillis + 86400000);
        const int homeShows = home->shows;
        Enter(daily);
        Solve();
        ASSERT_EQ(matches.claims.back().first, "d" + std::to_string(code));
        RecordingPopup* dailyPopup = popups[BasePopup::PopupType::CHALLENGE_RESULTS];
        EXPECT_EQ(store->FindGame(daily->id())->seenResults(), code == 0);
        // The popup's counter runs on across both passes: 1 after the claimed match and still 1
        // after the refused one.
        EXPECT_EQ(dailyPopup->shows, code == 0 ? 1 : 1); // shown once in all
        if (code == 1)
        {
            EXPECT_TRUE(log.Contains("Failed to claim daily challenge match"));
            EXPECT_EQ(home->shows, homeShows + 1);
        }
        dailyPopup->Dismiss();
    }

    // Without its popup: a warning and home.
    popups[BasePopup::PopupType::H2H_COMPLETED]->SetPopupType(BasePopup::PopupType::OUT_OF_COINS);
    // Counted afresh, because the refused daily has already gone home once.
    const int homeShows = home->shows;
    Enter(Match(ChallengeType::REGULAR, "r2", 0, kNoonMillis + 86400000));
    Solve();
    EXPECT_EQ(home->shows, homeShows + 1);
    EXPECT_TRUE(log.Contains("going home"));
}

TEST_F(EndRouteTest, GivingUpAHeadToHeadGoesStraightHome)
{
    GamePtr game = Match(ChallengeType::REGULAR, "g1", 0, kNoonMillis + 86400000);
    Enter(game);
    screen.OnPauseClicked();
    ASSERT_TRUE(pause->giveUpButton()->gameObject()->activeSelf());
    pause->giveUpButton()->Press();
    RecordingPopup* forfeit = popups[BasePopup::PopupType::FORFEIT];
    ASSERT_EQ(forfeit->shows, 1);
    // Comes out only as IPauseScreen*, the type it was put in with. The cast below brings pause to
    // the same base, so the two addresses can be compared.
    auto* from = std::any_cast<IPauseScreen*>(forfeit->args().at(0));
    EXPECT_EQ(from, static_cast<IPauseScreen*>(pause));
    // What the forfeit popup does on its confirm.
    const int homeShows = home->shows;
    // The test plays the popup's confirm by hand. The forfeit flag goes up before GameFinished,
    // and the game then skips the completed popup and heads home.
    controller->hasJustForfeited = true;
    controller->GameFinished(GameFinishedFeedback::SHOW_AD);
    from->Hide();
    forfeit->Dismiss();
    EXPECT_EQ(controller->lastResolution(), "Forfeited");
    EXPECT_TRUE(controller->HasJustForfeited());
    EXPECT_EQ(home->shows, homeShows + 1);
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "FINISHED");
    EXPECT_EQ(popups[BasePopup::PopupType::H2H_COMPLETED]->shows, 0);
    EXPECT_TRUE(log.Contains("Player forfeited, exiting directly to Main Menu"));

    // Practice, championship and daily games offer no give up.
    for (GamePtr other : {Practice(), Match(ChallengeType::CHAMPIONSHIP, "g2", 30),
                          Match(ChallengeType::DAILY, "g3", 0, kNoonMillis + 86400000)})
    {
        Enter(other);
        screen.OnPauseClicked();
        EXPECT_FALSE(pause->giveUpButton()->gameObject()->activeSelf());
        // Leaves each game before the next one is entered.
        pause->OnClickResume();
        controller->LeaveGameModeSaveData(false);
    }
}

TEST_F(EndRouteTest, ExpiredChallengeLeavesOnlyItsOwnGame)
{
    // With no game running the event has nothing to end, even though its id is the one used below.
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, std::string("d1")); // outside a game
    EXPECT_EQ(controller->gameState(), GameState::CHALLENGES_MENU);
    GamePtr daily = Match(ChallengeType::DAILY, "d1", 0, kNoonMillis + 3600000);
    Enter(daily);
    // Neither another match's id nor a payload that is no string may end the running game; the
    // second is also logged.
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, std::string("other"));
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, 42);
    EXPECT_TRUE(log.Contains("ExpiredChallenge without a match id"));
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    const int homeShows = home->shows;
    EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, std::string("d1"));
    EXPECT_EQ(controller->gameState(), GameState::CHALLENGES_MENU);
    EXPECT_EQ(store->FindGame(daily->id())->gameState(), "FINISHED");
    EXPECT_GT(home->shows, homeShows);
    EXPECT_FALSE(gameScreen.shown);
    // The expired daily is stored as finished without being claimed and without its results popup.
    EXPECT_TRUE(matches.claims.empty());
    EXPECT_EQ(popups[BasePopup::PopupType::CHALLENGE_RESULTS]->shows, 0);
}

} // namespace
