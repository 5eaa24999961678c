// A game from entry to exit on a temporary data folder and the virtual
// clock: the start sequence, the timer, the time limit, the inactivity
// lesson, the back key and the pause screen, saving per kind, the end of a
// game and its hand-over to the route above (LifeFixture.h).

#include "LifeFixture.h"

using namespace LifeTesting;

namespace
{

// The save counter is compared with a baseline read after entry, so whatever entering does to it
// does not matter. A pause raises it by one while the game is playing. From the paused state or
// the start state a pause leaves it as it was.
TEST_F(LifeTest, PauseSavesOnlyWhilePlayingAndResumeWorksFromAnyState)
{
    GamePtr game = Practice();
    Enter(game);
    ASSERT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    const int saves = controller->saveCount();
    controller->PauseClicked();
    EXPECT_EQ(controller->gameState(), GameState::GAME_PAUSED);
    EXPECT_EQ(controller->saveCount(), saves + 1);
    // The stored record must carry the new state too, since a later session starts from the store
    // and not from the controller.
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "PAUSED");
    controller->PauseClicked(); // already paused: nothing saved
    EXPECT_EQ(controller->saveCount(), saves + 1);
    controller->ResumeClicked();
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    EXPECT_TRUE(controller->backButtonRegistered());
    // Resume sets playing even from the start state.
    screen.holdAnimation = true;
    Enter(Practice());
    EXPECT_EQ(controller->gameState(), GameState::GAME_STARTED);
    controller->PauseClicked();
    EXPECT_EQ(controller->saveCount(), saves + 1);
    controller->ResumeClicked();
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
}

// A held animation keeps the game in its start state, so what happens at entry can be checked
// apart from what happens when the sequence ends.
TEST_F(LifeTest, NewGameGetsTheServerStartDateAndShieldResumedGameKeepsBoth)
{
    screen.holdAnimation = true;
    GamePtr fresh = Practice();
    Enter(fresh);
    // The start date comes from the virtual clock, which stands at noon here, so the comparison
    // can be exact.
    EXPECT_EQ(fresh->startDateEpoch(), kNoonMillis);
    EXPECT_TRUE(log.Contains("[GameController] #1 "));
    // The vector records the shield calls in order: raised at entry, and lowered only once the
    // animation ends.
    EXPECT_EQ(screen.shield, std::vector<bool>{true});
    EXPECT_EQ(controller->gameState(), GameState::GAME_STARTED);
    screen.EndAnimation();
    EXPECT_EQ(screen.shield, (std::vector<bool>{true, false}));
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);

    GamePtr resumed = Practice();
    resumed->SetGameState("PAUSED");
    // One hour before noon, a date that entry could not produce itself. If it is still there
    // afterwards, it was kept.
    resumed->SetStartDate(DateTime::FromEpochMillis(kNoonMillis - 3600000));
    // Stored game time is in milliseconds and the controller counts in seconds, so 42000 here must
    // read as 42.0 below.
    resumed->SetGameTime(42000);
    now += 60000;
    screen.shield.clear();
    Enter(resumed);
    screen.EndAnimation();
    EXPECT_EQ(resumed->startDateEpoch(), kNoonMillis - 3600000);
    // The single false is the lowering at the end of the sequence. No true comes before it, so a
    // resumed game never raised the shield.
    EXPECT_EQ(screen.shield, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(controller->gameTime(), 42.0f);
}

// Each row sets up the player's history and the kind of game, enters, and compares the lesson
// shown and the number of announcements. A lesson holds the game in its start state with the back
// key unregistered until OK is pressed; without one, play begins by itself.
TEST_F(LifeTest, StartSequenceLessonsAndAutoNotesTable)
{
    FakeAnnouncement announcement;
    screen.autoNotes = &announcement;
    struct Case
    {
        const char* name;
        bool howToPlaySeen;
        bool finishedBefore;
        bool autoNotes;
        bool resumed;
        ELesson lesson; // NUM: none shown
        int announcements;
    };
    const Case cases[] = {
        {"first game: how to play, then the announcement", false, false, true, false, ELesson::HowToPlay, 1},
        {"how to play seen, none finished: no lesson", true, false, true, false, ELesson::NUM, 1},
        {"how to play seen, one finished: tools", true, true, false, false, ELesson::Tools, 0},
        {"resumed game: no announcement", true, false, true, true, ELesson::NUM, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Marking all lessons seen first leaves just the two set below open, so no other lesson
        // can take their place and no row inherits marks from the one before.
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
            ftue->MarkSeenLesson(static_cast<ELesson>(i), true);
        ftue->MarkSeenLesson(ELesson::HowToPlay, k.howToPlaySeen);
        ftue->MarkSeenLesson(ELesson::Tools, false);
        // Left empty, the optional stands for a player without any statistics. The tools row fills
        // it with one finished game.
        std::optional<User::DailyChallengeStats> stats;
        if (k.finishedBefore)
        {
            stats.emplace();
            stats->GamesFinished = {1};
        }
        me->SetDailyChallengeStats(stats);
        // The announcement object is shared by the rows, so its counter starts again from zero in
        // each.
        announcement.shows = 0;
        GamePtr game = Practice(k.autoNotes);
        if (k.resumed)
        {
            game->SetGameState("PAUSED");
            game->SetGameTime(5000);
        }
        Enter(game);
        EXPECT_EQ(ftue->ActiveLesson, k.lesson);
        if (k.lesson != ELesson::NUM)
        {
            EXPECT_EQ(controller->gameState(), GameState::GAME_STARTED);
            EXPECT_FALSE(controller->backButtonRegistered());
            // Confirming the lesson lets the start sequence go on. The playing state and the
            // announcement count below are therefore checked after it, for rows with and without a
            // lesson alike.
            ftue->OnOKButtonPressed();
        }
        EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
        EXPECT_EQ(announcement.shows, k.announcements);
        EXPECT_TRUE(controller->backButtonRegistered());
        // The game must be left before the next row enters its own, or that row would begin with
        // this one still current.
        controller->LeaveGameModeSaveData(false);
    }
}

// Time is let pass in the start state, in play, while paused and after the end. Only the three
// seconds in play may show on the timer.
TEST_F(LifeTest, TimerStandsStillOutsidePlaying)
{
    screen.holdAnimation = true;
    Enter(Practice());
    Seconds(2);
    EXPECT_FLOAT_EQ(controller->gameTime(), 0.0f);
    screen.EndAnimation();
    Seconds(3);
    // The timer adds up frame times, so the sum is compared with a small tolerance. The checks for
    // a standing timer at the start and after the end are exact.
    EXPECT_NEAR(controller->gameTime(), 3.0f, 0.01f);
    controller->PauseClicked();
    Seconds(2);
    EXPECT_NEAR(controller->gameTime(), 3.0f, 0.01f);
    controller->ResumeClicked();
    Solve();
    EXPECT_EQ(controller->lastResolution(), "Completed");
    // Read after solving, because the frames that solving may take still belong to the game. From
    // here on the value must not move.
    const float end = controller->gameTime();
    Seconds(2);
    EXPECT_FLOAT_EQ(controller->gameTime(), end);
}

// The wait is stepped in half-second frames to find its edge: at 20.0 seconds nothing is shown,
// and one frame later, at 20.5, the lesson appears. Closing it unseen starts the wait again, while
// confirming it ends the asking.
TEST_F(LifeTest, InactivityAsksForTheHelpLessonUntilSeen)
{
    ftue->MarkSeenLesson(ELesson::Help, false);
    Frames(1); // the controller's first frame
    Enter(Practice());
    Seconds(20.0, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
    Seconds(0.5, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::Help);
    ftue->ClearFTUE(); // gone without being seen
    // Half a second short of the wait. If closing the lesson had not restarted the count, it would
    // come back within these frames.
    Seconds(19.5, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
    Seconds(1, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::Help);
    ftue->OnOKButtonPressed(); // seen
    // More than twice the wait, so a lesson that was merely postponed would show up here.
    Seconds(45, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
    // Paused: never asked.
    ftue->MarkSeenLesson(ELesson::Help, false);
    // The lesson is unseen again at this point, so the pause is the one thing left that can hold
    // it back.
    controller->PauseClicked();
    Seconds(45, 0.5);
    EXPECT_EQ(ftue->ActiveLesson, ELesson::NUM);
}

// An active popup takes precedence: the key must neither click pause nor change the state. Without
// one, presses alternate between pausing through the controller's listener and resuming through
// the pause screen's, and the controller's is off while paused so that one press cannot do both.
TEST_F(LifeTest, BackKeyPausesOnceWithoutPopupAndNothingWithOne)
{
    Enter(Practice());
    ASSERT_TRUE(controller->backButtonRegistered());
    popups[BasePopup::PopupType::NOTES_REMINDER]->gameObject()->SetActive(true);
    Back();
    EXPECT_EQ(screen.pauseClicks, 0);
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    popups[BasePopup::PopupType::NOTES_REMINDER]->gameObject()->SetActive(false);
    Back();
    EXPECT_EQ(screen.pauseClicks, 1);
    EXPECT_TRUE(pause->shown());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PAUSED);
    EXPECT_FALSE(controller->backButtonRegistered());
    Back(); // the pause screen's own listener resumes
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    Back(); // and the next press pauses again
    EXPECT_EQ(screen.pauseClicks, 2);
    EXPECT_EQ(controller->gameState(), GameState::GAME_PAUSED);
}

// Each pause and resume adds and removes back key listeners. A listener left behind per cycle
// would make five after the loop, and a single press would then be answered several times.
TEST_F(LifeTest, PauseButtonCyclesKeepOneListenerEach)
{
    Enter(Practice());
    for (int i = 0; i < 5; ++i)
    {
        screen.OnPauseClicked();
        pause->OnClickResume();
    }
    EXPECT_LE(BackListeners(), 1u); // the controller's only
    screen.OnPauseClicked();
    // While paused there may be one more than in play, the pause screen's own.
    EXPECT_LE(BackListeners(), 2u);
    // Two presses follow, one to resume and one to pause, so the click count may rise by two at
    // the most.
    const int clicks = screen.pauseClicks;
    Back();
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    Back();
    EXPECT_TRUE(pause->shown());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PAUSED);
    EXPECT_LE(screen.pauseClicks, clicks + 2);
}

// Solve(n) leaves n cells blank, which gives the expected progress. With 50 cells empty at the
// start, Solve(10) fills 40 and the completion is 1 - 10/50 = 0.8.
TEST_F(LifeTest, SaveWritesTheFieldsOfEachKind)
{
    GamePtr practice = Practice();
    Enter(practice);
    Solve(10);
    GamePtr stored = store->FindGame(practice->id());
    const int empty = stored->puzzle()->emptyCells();
    EXPECT_NEAR(stored->playerCompletion(), 1.0f - 10.0f / static_cast<float>(empty), 1e-5f);
    // The game is still being played, yet its record says paused. A saved game is stored in the
    // state from which it can be resumed.
    EXPECT_EQ(stored->gameState(), "PAUSED");
    EXPECT_GT(stored->score(), 0);
    controller->LeaveGameModeSaveData(false);

    for (ChallengeType kind : {ChallengeType::REGULAR, ChallengeType::CHAMPIONSHIP, ChallengeType::DAILY})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        // The id is built from the kind, so the three matches stay apart in the store. The
        // arguments after it are a limit of 30 minutes and an expiration one hour after noon.
        GamePtr game = Match(kind, "s" + std::to_string(static_cast<int>(kind)), 30, kNoonMillis + 3600000);
        Enter(game);
        Seconds(2);
        // Read after entry, so that requests made while entering do not count against the saves.
        const int requests = sync.requests;
        Solve(7);
        EXPECT_EQ(sync.requests, requests); // saves never ask for an upload
        ChallengePtr m = store->FindChallenge(*game->challengeId());
        auto player = m->currentPlayerData();
        if (kind == ChallengeType::DAILY)
        {
            // A daily game keeps its progress in the game record alone. The match's player data
            // stays at zero cells, unlike in the other two kinds.
            EXPECT_GT(store->FindGame(game->id())->playerCompletion(), 0.5f);
            EXPECT_EQ(player->cellsFilled(), 0);
        }
        else
        {
            EXPECT_EQ(player->cellsFilled(), game->puzzle()->emptyCells() - 7);
            EXPECT_EQ(player->gameStatus(), "PAUSED");
            EXPECT_EQ(player->startDateRaw(), kNoonMillis);
            EXPECT_EQ(player->score(), store->FindGame(game->id())->score());
            // Match time is in milliseconds: two seconds of play give about 2000, and the
            // tolerance covers a few frames more or less.
            EXPECT_NEAR(static_cast<double>(player->time()), 2000.0, 50.0);
        }
        // Pausing sends the state: an upload request for a non-daily match only.
        controller->PauseClicked();
        EXPECT_EQ(sync.requests, requests + (kind == ChallengeType::DAILY ? 0 : 1));
        controller->LeaveGameModeSaveData(false);
    }
}

// A save needs the grid to show the current game's puzzle and the store to still hold that game.
// Each condition is broken in turn, and the pause must then write nothing.
TEST_F(LifeTest, SaveSkipsAnotherPuzzleAndAGameTheStoreLost)
{
    GamePtr game = Practice();
    Enter(game);
    const int saves = controller->saveCount();
    // The grid shows another puzzle.
    GamePtr other = Practice();
    screen.grid->LoadGame(*other);
    controller->PauseClicked();
    EXPECT_EQ(controller->saveCount(), saves);
    // The controller is paused, but the stored state is still the one from before, which shows
    // that the whole write was skipped and not just the counter.
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "NEW");
    controller->ResumeClicked();
    // The right puzzle goes back first, so that the missing store entry is the sole reason for the
    // next skip.
    screen.grid->LoadGame(*game);
    const int before = controller->saveCount();
    store->CleanGame(game->id(), false);
    controller->PauseClicked();
    EXPECT_EQ(controller->saveCount(), before);
    // The pause must not bring the removed game back by storing it again.
    EXPECT_EQ(store->FindGame(game->id()), nullptr);
}

TEST_F(LifeTest, LastValidGridFollowsOnlyACleanGrid)
{
    // With this modifier on, a wrong digit would not be filled in. It is cleared before entry so
    // that the grid can hold a mistake.
    SetModifiers(GamePlayModifiers::DEFAULTS & ~GamePlayModifiers::DONT_FILL_CELL_WHEN_WRONG);
    GamePtr game = Practice();
    Enter(game);
    Solve(20);
    const auto clean = store->FindGame(game->id())->lastValidGrid();
    EXPECT_EQ(clean, store->FindGame(game->id())->grid());
    // A wrong digit that breaks no rule yet: the last valid grid stays.
    CellView* wrong = nullptr;
    // The index runs through the grid row by row, so 40 is row 4, column 4. The search ends at the
    // first blank cell that accepts a digit which is not its solution but clashes with nothing.
    for (int i = 0; i < 81 && !wrong; ++i)
    {
        CellView* c = (*screen.grid)(i / 9, i % 9);
        if (c->number() != 0)
            continue;
        for (int d = 1; d <= 9 && !wrong; ++d)
        {
            // The digit is tried on a copy, so the validator can judge it without the live cell or
            // the store noticing.
            CellData copy(*c->cellData());
            copy.SetNumber(d);
            if (d != c->cellData()->solution() &&
                GridValidators::ValidateCell(*screen.grid->gridData(), copy,
                                             GridValidators::Level::CELL_BASED)
                    .Empty())
            {
                controller->SetCellValue(c, d);
                wrong = c;
            }
        }
    }
    ASSERT_NE(wrong, nullptr);
    // The mistake is saved in the grid but not in the last valid grid, so a grid without rule
    // conflicts is not enough: the digits must match the solution as well.
    EXPECT_EQ(store->FindGame(game->id())->lastValidGrid(), clean);
    EXPECT_NE(store->FindGame(game->id())->grid(), clean);
}

// Game writes and match writes are counted separately, once for a practice game and once for a
// match. The practice run expects no match writes at all, and the match run one per step, except
// for the pause with two.
TEST_F(LifeTest, TheRecorderWritesOncePerMoveOnceAtPauseAndOnceAtTheEnd)
{
    int matchWrites = 0;
    const int listener = store->ChallengeUpdated.Add([&](const ChallengePtr&) { ++matchWrites; });
    for (bool practice : {true, false})
    {
        SCOPED_TRACE(practice ? "practice" : "head-to-head");
        GamePtr game = practice ? Practice() : Match(ChallengeType::REGULAR, "w1", 0, kNoonMillis + 86400000);
        Enter(game);
        const int inMatch = practice ? 0 : 1;
        int games = gameUpdates;
        int matches = matchWrites;
        // Compares the writes since the previous check and then moves both baselines forward, so
        // every step is judged alone and the calls must stay in the order of play.
        auto expectWrites = [&](int gameWrites, int matchWritesMade, const char* what)
        {
            EXPECT_EQ(gameUpdates - games, gameWrites) << what;
            EXPECT_EQ(matchWrites - matches, matchWritesMade) << what;
            games = gameUpdates;
            matches = matchWrites;
        };
        CellView* cell = FirstBlank();
        controller->FillCell(cell, cell->cellData()->solution());
        expectWrites(1, inMatch, "a digit");
        controller->FillCell(cell, kEraserValue);
        expectWrites(1, inMatch, "an erase");
        controller->Undo();
        expectWrites(1, inMatch, "an undo");
        controller->PauseClicked();
        // The pause's state goes to the sync service with the match.
        expectWrites(1, 2 * inMatch, "the pause");
        controller->ResumeClicked();
        Solve(1);
        // Many cells are filled in one go here, but the recorder counts it as a single move and
        // writes once.
        expectWrites(1, inMatch, "every digit but one");
        CellView* last = FirstBlank();
        controller->FillCell(last, last->cellData()->solution());
        // The last digit both makes a move and ends the game. The two share one write, which
        // already stores the finished state.
        expectWrites(1, inMatch, "the end");
        EXPECT_EQ(store->FindGame(game->id())->gameState(), "FINISHED");
        EXPECT_EQ(controller->gameState(), GameState::CHALLENGES_MENU);
    }
    // The listener holds a reference to a local counter, so it must be gone before this function
    // returns.
    store->ChallengeUpdated.Remove(listener);
}

// Each row makes a game and ends it in its own way. The hand-over takes a snapshot of the bus, the
// grid and the store; if these are unchanged after the ending call, nothing was still running when
// the game was handed up.
TEST_F(LifeTest, AnEndedGameIsHandedUpOnceAfterTheCallThatEndedItReturned)
{
    using Resolution = IGameEnded::Resolution;
    struct Case
    {
        const char* name;
        std::function<GamePtr()> make;
        std::function<void()> end;
        Resolution resolution;
    };
    auto solve = [this] { Solve(); };
    auto giveUp = [this]
    {
        // The flag has to be set before the finish call, since it is what turns the resolution
        // into a forfeit. The loop clears it again for each row.
        controller->hasJustForfeited = true;
        controller->GameFinished(GameFinishedFeedback::SHOW_AD);
    };
    auto timeOut = [this]
    {
        // The match has a limit of one minute, so its deadline is noon plus 60000 and this is one
        // second past it. The short run of frames lets the controller notice, and dismissing the
        // popup completes the end.
        now = kNoonMillis + 61000;
        Seconds(0.2);
        popups[BasePopup::PopupType::TIME_IS_UP]->Dismiss();
    };
    const std::vector<Case> cases = {
        {"practice", [this] { return Practice(); }, solve, Resolution::COMPLETED},
        {"daily", [this] { return Match(ChallengeType::DAILY, "e1", 0, kNoonMillis + 86400000); }, solve,
         Resolution::COMPLETED},
        {"head-to-head", [this] { return Match(ChallengeType::REGULAR, "e2", 0, kNoonMillis + 86400000); },
         solve, Resolution::COMPLETED},
        {"championship", [this] { return Match(ChallengeType::CHAMPIONSHIP, "e3", 30); }, solve,
         Resolution::COMPLETED},
        {"given up", [this] { return Match(ChallengeType::REGULAR, "e4", 0, kNoonMillis + 86400000); },
         giveUp, Resolution::FORFEITED},
        {"out of time", [this] { return Match(ChallengeType::CHAMPIONSHIP, "e5", 1); }, timeOut,
         Resolution::TIMED_OUT},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // The clock goes back to noon for each row, because the deadlines in the table are counted
        // from there.
        now = kNoonMillis;
        controller->hasJustForfeited = false;
        stayOnEnd.ended.clear();
        GamePtr game = k.make();
        Enter(game);
        ASSERT_EQ(controller->gameState(), GameState::GAME_PLAYING);
        // What the ending call still does shows on the bus and on the
        // grid: nothing of it may follow the hand-over.
        EventRecorder sends({std::string(EventNames::GameStateChanged)});
        // Sums up the visible grid in one string: the state flags of all 81 cells and the number
        // of live selection children. Any late change to a highlight or a selection makes two
        // strings differ.
        auto shown = [this]
        {
            std::string flags;
            for (int i = 0; i < 81; ++i)
                flags += std::to_string((*screen.grid)(i / 9, i % 9)->stateFlags()) + ",";
            return flags + std::to_string(GridView::LiveChildren(screen.grid->selectionLayer()).size());
        };
        size_t sentAtEnd = 0;
        std::string shownAtEnd;
        std::string storedAtEnd;
        // The callback refers to locals of this loop pass, so it is taken off again at the end of
        // the pass.
        stayOnEnd.onEnded = [&]
        {
            sentAtEnd = sends.sent.size();
            shownAtEnd = shown();
            storedAtEnd = store->FindGame(game->id())->gameState();
        };
        k.end();
        ASSERT_EQ(stayOnEnd.ended.size(), 1u);
        EXPECT_EQ(stayOnEnd.ended[0].first, game);
        EXPECT_EQ(stayOnEnd.ended[0].second, k.resolution);
        EXPECT_EQ(storedAtEnd, "FINISHED");
        EXPECT_EQ(sends.sent.size(), sentAtEnd);
        EXPECT_EQ(shown(), shownAtEnd);
        EXPECT_EQ(controller->gameState(), GameState::CHALLENGES_MENU);
        EXPECT_FALSE(controller->inGameMode);
        // Frames and a second end add nothing.
        Frames(3);
        controller->GameFinished(GameFinishedFeedback::SILENT);
        EXPECT_EQ(stayOnEnd.ended.size(), 1u);
        stayOnEnd.onEnded = nullptr;
    }
}

// Without a grid the finish call logs the missing piece and leaves the state unfinished, so the
// same game can still be ended properly once the grid is back.
TEST_F(LifeTest, GameFinishedNamesTheMissingPieceAndRunsOnce)
{
    GamePtr game = Practice();
    Enter(game);
    GridView* grid = screen.grid;
    screen.grid = nullptr;
    controller->GameFinished(GameFinishedFeedback::SHOW_AD);
    EXPECT_TRUE(log.Contains("griddata null"));
    EXPECT_NE(controller->gameState(), GameState::GAME_FINISHED);
    screen.grid = grid;
    Solve();
    EXPECT_EQ(controller->lastResolution(), "Completed");
    const int updates = gameUpdates;
    controller->GameFinished(GameFinishedFeedback::SILENT); // after the end: nothing
    EXPECT_EQ(controller->lastResolution(), "Completed");
    EXPECT_EQ(gameUpdates, updates);
}

// The button is found and pressed as a player would do it, so the whole route is covered: panel
// and game screen hidden, home shown once, the game stored as paused and dropped by the
// controller.
TEST_F(LifeTest, MainMenuFromThePauseScreenSavesPausedAndClearsTheGame)
{
    GamePtr game = Practice();
    Enter(game);
    Solve(5);
    screen.OnPauseClicked();
    // Cleared here so that the count below covers just the music started by going home.
    sounds.clear();
    const int homeShows = home->shows;
    GameObject* button = pause->gameObject()->FindDeep("MainMenu");
    button->GetComponent<Platform::Button>()->Press();
    EXPECT_FALSE(pause->shown());
    EXPECT_FALSE(gameScreen.shown);
    EXPECT_EQ(home->shows, homeShows + 1);
    EXPECT_EQ(store->FindGame(game->id())->gameState(), "PAUSED");
    EXPECT_EQ(controller->currentGame(), nullptr);
    EXPECT_EQ(controller->gameState(), GameState::CHALLENGES_MENU);
    EXPECT_EQ(Count(EAudioFile::MusicFrontend), 1);
}

TEST_F(LifeTest, ResetConfirmationAndComingBackFromSettings)
{
    // The confirmation is fetched through the controller's instance, so one has to exist before
    // the reset is clicked.
    GameObject::Create("MessageBoxes")->AddComponent<Zel::UI::MessageBoxController>();
    GamePtr game = Practice();
    Enter(game);
    screen.OnPauseClicked();
    // Opens the confirmation and presses the named button. The assertion inside leaves only this
    // lambda when it fails, not the test.
    auto answer = [&](const char* name)
    {
        pause->OnClickResetGrid();
        Zel::UI::MessageBox* box = Zel::UI::MessageBoxController::Instance()->GetActiveMessageBox();
        ASSERT_NE(box, nullptr);
        Frames(1);
        box->GetButtonByName(name)->Press();
        Frames(1);
    };
    answer("NO");
    EXPECT_TRUE(pause->shown());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PAUSED);
    answer("YES");
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
    controller->PauseClicked();
    // The reset count is looked up in the store, after the pause above has saved the game.
    EXPECT_EQ(store->FindGame(game->id())->resetUsed(), 1);
    EXPECT_GE(Count(EAudioFile::SoundButtonPress), 2);

    // Back from the settings: the panel again, no second save.
    controller->ResumeClicked();
    screen.OnPauseClicked();
    // Taken after the pause has made its own save, so any later rise would come from the trip to
    // the other screen.
    const int updates = gameUpdates;
    for (const char* button : {"Settings", "School"})
    {
        SCOPED_TRACE(button);
        pause->gameObject()->FindDeep(button)->GetComponent<Platform::Button>()->Press();
        EXPECT_FALSE(pause->shown()); // the navigation hid it
        menu->ReturnToPauseScreenFrom(std::string(button) == "Settings" ? GameScreenID::SETTINGS
                                                                        : GameScreenID::SCHOOL);
        EXPECT_TRUE(pause->shown());
        EXPECT_EQ(gameUpdates, updates);
        EXPECT_EQ(controller->gameState(), GameState::GAME_PAUSED);
    }
    Back(); // the back key still resumes, once
    EXPECT_FALSE(pause->shown());
    EXPECT_EQ(controller->gameState(), GameState::GAME_PLAYING);
}

// Keeps a copy of each event in order of arrival, so name and parameters can be read after the
// game is over. The other handlers have nothing to do.
class EventLog : public Zel::Analytics::IAnalyticsHandler
{
  public:
    void Initialize(const Zel::Analytics::HandlerOptions*) override {}
    void AddCustomEventHandler(const std::type_info&, Zel::Analytics::EventHandlerFunction) override {}
    void LogEvent(const Zel::Analytics::AnalyticsEvent& e) override { events.push_back(e); }
    void ConsentGiven() override {}
    void ConsentDenied() override {}
    void Destroy() override {}
    std::vector<Zel::Analytics::AnalyticsEvent> events;
};

// The same handler serves both games. Exactly two events at the end therefore also prove that the
// game played without consent added none.
TEST_F(LifeTest, GameStartAndGameCompletedOnlyWithConsent)
{
    auto* consent = GameObject::Create("GDPR")->AddComponent<GDPRController>();
    consent->Init();
    auto handler = std::make_shared<EventLog>();
    auto analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{handler, std::nullopt}});
    consent->SetUserConsent(false);
    Enter(Practice());
    EXPECT_TRUE(handler->events.empty());
    controller->LeaveGameModeSaveData(false);

    consent->SetUserConsent(true);
    // The system is set up anew after consent is given, and before the game is entered, because
    // the start event belongs to the entry.
    analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{handler, std::nullopt}});
    Enter(Match(ChallengeType::CHAMPIONSHIP, "a1", 30));
    Solve();
    ASSERT_EQ(handler->events.size(), 2u);
    std::vector<std::string> start, done;
    // Only the names are collected, in their order. Comparing them as vectors fixes the set of
    // parameters and also their sequence.
    for (const auto& [name, value] : handler->events[0].Parameters)
        start.push_back(name);
    for (const auto& [name, value] : handler->events[1].Parameters)
        done.push_back(name);
    EXPECT_EQ(handler->events[0].Name, "GameStart");
    EXPECT_EQ(start, (std::vector<std::string>{"Mode", "Difficulty", "AutoNotes", "SecondChance", "Token",
                                               "ChampionshipType", "ChallengeType", "Avatar"}));
    EXPECT_EQ(handler->events[1].Name, "GameCompleted");
    EXPECT_EQ(done,
              (std::vector<std::string>{"GameMode", "Difficulty", "Score", "Resolution", "AutoNotes",
                                        "SecondChance", "InputMethodSelected", "SelectionModeSelected",
                                        "NotesHighlightsSelected", "AutoRemoveNotes", "TimesHelpUsed",
                                        "TimesResetUsed", "ChampionshipType", "ChallengeType", "Time"}));
    EXPECT_EQ(std::get<std::string>(handler->events[1].Parameters[0].second), "Championship");
    // The system is shared state beyond this test, so it is reset to keep the handler out of later
    // ones.
    Zel::Analytics::AnalyticsSystem::ResetForTests();
}

// The opponent goes into the store before entry, where the header finds the name. The fallback "?"
// tells a label never set from one set to empty, which is what an unknown opponent must give.
TEST_F(LifeTest, HeaderNamesTheOpponentOnlyWhenKnown)
{
    auto opponent = std::make_shared<User>();
    opponent->SetId(kOpponent);
    opponent->SetDisplayName("Bob");
    store->UpdateUser(opponent);
    Enter(Match(ChallengeType::REGULAR, "h1", 0, kNoonMillis + 86400000));
    EXPECT_EQ(screen.players.playerLevel, "1");
    EXPECT_EQ(screen.players.playerName.value_or("?"), "Ann");
    EXPECT_EQ(screen.players.opponentName.value_or("?"), "Bob");
    controller->LeaveGameModeSaveData(false);
    // A match with an opponent the store does not know: the labels cleared.
    GamePtr game = Match(ChallengeType::REGULAR, "h2", 0, kNoonMillis + 86400000);
    // The ids are replaced before entry, so the header already meets the unknown one when it is
    // filled.
    store->FindChallenge("h2")->SetHumanPlayerIds({kMe, "stranger"});
    Enter(game);
    EXPECT_EQ(screen.players.opponentName.value_or("?"), "");
    EXPECT_EQ(screen.players.opponentLevel.value_or("?"), "");
}

} // namespace

namespace
{
// An empty deadline means that the game cannot run out of time, and -1 minutes means that it has
// no limit. A regular match needs an expiration date even when a limit is given, and a
// championship needs a limit above zero.
TEST_F(LifeTest, DeadlineHelperEdges)
{
    EXPECT_FALSE(MatchDeadline::Deadline(*Practice()));
    EXPECT_EQ(MatchDeadline::TimeLimitMinutes(*Practice()), -1);
    EXPECT_FALSE(MatchDeadline::Deadline(*Match(ChallengeType::REGULAR, "e1", 30, 0)));  // no expiration date
    EXPECT_FALSE(MatchDeadline::Deadline(*Match(ChallengeType::CHAMPIONSHIP, "e2", 0))); // no limit
    EXPECT_EQ(MatchDeadline::TimeLimitMinutes(*Match(ChallengeType::DAILY, "e3", 0, kNoonMillis)), -1);
    // Once saved, the player's own start date counts.
    GamePtr round = Match(ChallengeType::CHAMPIONSHIP, "e4", 2);
    round->challenge()->currentPlayerData()->SetStartDateRaw(kNoonMillis - 30000);
    round->SetStartDate(DateTime::FromEpochMillis(kNoonMillis));
    ASSERT_TRUE(MatchDeadline::Deadline(*round));
    EXPECT_EQ(MatchDeadline::Deadline(*round)->EpochMillis(), kNoonMillis - 30000 + 120000);
}
} // namespace
