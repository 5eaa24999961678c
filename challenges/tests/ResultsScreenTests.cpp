// The match screen: the sixteen states' layout, the practice set-up and
// start, the practice result with its ranking, leaving the screen, and the
// guards on late replies and reconnections.

#include "ChallengesTestKit.h"
#include "FakeBackend.h"

#include "board/OfflineBoardServices.h"
#include "challenges/DifficultyPickers.h"
#include "challenges/ResultsScreen.h"
#include "challenges/ScoreTables.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/Analytics.h"
#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/NumPadItem.h"
#include "online/OfflineServices.h"
#include "platform/motion/Animator.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/seams/IGameController.h"
#include "shell/settings/ToggleScript.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleGenerator.h"
#include "testing/RecordingAnalytics.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <map>

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{

// Tests the match screen, made from its template, on a local store in a temporary folder, with a
// fake backend where a test needs to be online. The fixture makes the local player and the screen
// and records two events with their arguments. Open, OpenMatch and Go wrap a state in a
// ResultsArgs and show it, Go by way of the menu controller; Finished and StoreMatch supply stored
// games and matches. The tests then call click handlers or answer held requests, and read the
// screen by object path. Numbers that count up need frames before they are read.
class ResultsScreenTest : public ChallengesTest
{
  protected:
    ResultsScreenTest()
    {
        // The data folder and the preferences file move into the temporary folder before the
        // profile and the database are used, so a test starts from an empty store and does not
        // touch files elsewhere.
        Files::SetDataFolder(m_Temp.Path());
        Prefs::UseFile(m_Temp.Path() / "preferences.json");
        Resources::SetRoot(LANDORA_ASSETS_DIR);
        PuzzleGenerator::Init();
        // The user id is set before the database starts, because the store makes its local player
        // on the first run. StoreMatch relies on the same id for the player's own side of a match.
        GamePlayerProfile::Instance()->SetUserId("me");
        m_Db = std::make_unique<Database>();
        m_Db->Init();
        // The store makes the local player on its first run.
        auto me = m_Db->GetUser();
        EXPECT_TRUE(me);
        me->SetUserName("ann");
        me->SetDisplayName("Ann__Lee");
        MatchScreen::Register(engine);
        root = Make(MatchScreen::kTemplate);
        screen = root->GetComponent<ResultsScreen>();
        // Both listeners append to one list, so events keeps the order of sending and back() is
        // the latest one. The arguments stay in a std::any because their types differ: a state
        // change carries an int32, a game entry a GamePtr.
        for (auto name : {EventNames::GameScreenStateChanged, EventNames::EnterGameMode})
            bus->RegisterListener(
                name, Zel::Core::EventListener::Plain(this, std::string(name),
                                                      [this, name](const std::any& arg) {
                                                          events.push_back({std::string(name), arg});
                                                      }));
        Frames(1);
    }
    ~ResultsScreenTest() override
    {
        // The database is closed while its folder still exists. The asset root and the preferences
        // file are global, so they are cleared for whatever runs next.
        m_Db.reset();
        Resources::SetRoot({});
        Prefs::UseFile({});
    }

    // A finished practice game with that score and completion.
    GamePtr Finished(std::int64_t score, float completion = 1.0f, int difficulty = 2)
    {
        auto puzzle = PuzzleGenerator::Generate(difficulty);
        EXPECT_TRUE(puzzle);
        auto game = m_Db->CreatePracticeGame(*puzzle);
        game->SetGameState("FINISHED");
        game->SetScore(score);
        // In milliseconds: the screen shows 90000 as 01:30. Games made here share this time and
        // differ in score, completion and puzzle.
        game->SetGameTime(90000);
        game->SetPlayerCompletion(completion);
        EXPECT_TRUE(m_Db->UpdateGame(game));
        return game;
    }

    void Open(ResultsState state, GamePtr game = nullptr, bool fromGame = false, bool daily = false)
    {
        auto args = std::make_shared<ResultsArgs>(state);
        args->game = std::move(game);
        args->fromGame = fromGame;
        args->isDailyChallenge = daily;
        // Kept because the screen works on this same object: tests look here to see whether
        // leaving has cleared fromGame.
        m_Args = args;
        screen->Show(args);
        Frames(1);
    }

    // A stored head-to-head match against opponent on a 40-gap puzzle:
    // (status, cells filled, time ms, score, help used) for each side.
    // A side's status that leaves its entry out of the match.
    static constexpr const char* kNoEntry = "-";
    struct Side
    {
        std::string status;
        int cells = 0;
        std::int64_t time = 0;
        std::int64_t score = 0;
        int helps = 0;
    };
    ChallengePtr StoreMatch(const std::string& id, const std::string& opponent, Side mine, Side theirs)
    {
        Data::Puzzle puzzle;
        puzzle.SetId(77);
        puzzle.SetDifficulty(2);
        puzzle.SetOrder(3);
        Data::Puzzle::Bytes bytes(81, 5);
        // The first 40 of the 81 cells are gaps. The screen measures the filled cells against
        // these 40, so 20 filled shows as 50% and 40 as 100%.
        for (int i = 0; i < 40; ++i)
            bytes[static_cast<std::size_t>(i)] = 0xF7;
        puzzle.SetData(bytes);
        // The match refers to its puzzle by the id 77 alone, so the puzzle goes into the store
        // first. Matches made later in the same test insert the same puzzle again.
        m_Db->InsertPuzzle(puzzle);
        auto match = m_Db->CreateChallenge(id);
        // Instant save is off while the fields are filled and on again before the one explicit
        // Save, so the match is written once and complete.
        match->SetInstantSave(false);
        match->SetChallengeType(ChallengeType::REGULAR);
        match->SetInternalStatus("IN_PROGRESS");
        match->SetHumanPlayerIds({"me", opponent});
        match->SetPlayerCount(2);
        match->SetExpirationDate(Clock::UtcNow() + TimeSpan::FromDays(2));
        match->SetPuzzleId(77);
        for (const auto& [player, side] : {std::pair{std::string("me"), mine}, std::pair{opponent, theirs}})
        {
            // A skipped side keeps its id among the human players but has no data entry, so the
            // match names a player whose result is unknown.
            if (side.status == kNoEntry)
                continue;
            auto entry = std::make_shared<ChallengePlayerData>();
            entry->SetPlayerId(player);
            entry->SetGameStatus(side.status);
            entry->SetCellsFilled(side.cells);
            entry->SetTime(side.time);
            entry->SetScore(side.score);
            entry->SetHelpUsed(side.helps);
            match->InsertPlayerData(player, entry);
        }
        match->SetInstantSave(true);
        match->Save(SyncType::NONE, false);
        // Made last, when the match has its puzzle id and player entries. The tests then find the
        // game through match->game().
        m_Db->CreateChallengeGame(match);
        return match;
    }
    void StoreOpponent(const std::string& id, const std::string& name, int streak)
    {
        // Makes an opponent that the screen can look up. A match against an id that was not stored
        // this way takes the unknown-opponent path.
        auto user = std::make_shared<User>();
        user->SetId(id);
        user->SetUserName(id);
        user->SetDisplayName(name);
        user->SetWinStreak(streak);
        m_Db->UpdateUser(user);
    }
    void OpenMatch(ResultsState state, const ChallengePtr& match, const std::string& opponent)
    {
        auto args = std::make_shared<ResultsArgs>(state);
        args->challenge = match;
        args->game = match->game();
        args->opponentId = opponent;
        m_Args = args;
        screen->Show(args);
        Frames(1);
    }

    bool CheckShown(const std::string& panel) const
    {
        GameObject* check = Find(root, panel + "/CompletionBox/Check");
        // The check is shown by enabling its image, not by activating its object, so ActiveAt
        // would not do here. A panel without the object counts as not shown.
        return check && check->GetComponent<Image>()->enabled();
    }

    std::vector<std::string> RankingRows() const
    {
        std::vector<std::string> out;
        GameObject* rows = Find(root, "Body/RankingFrame/Rows");
        // Children are read in their order, so the result shows where the divider stands among the
        // scores. A hidden divider becomes "(line)", which tells it apart from a missing one;
        // other children without a score entry are left out.
        for (std::size_t i = 0; i < rows->transform()->childCount(); ++i)
        {
            GameObject* c = rows->transform()->GetChild(i)->gameObject();
            if (c->name() == "Line")
                out.push_back(c->activeSelf() ? "Line" : "(line)");
            else if (auto* e = c->GetComponent<PracticeScoreTableEntry>())
                out.push_back(e->m_ScoreText->text());
        }
        return out;
    }
    int Sent(std::string_view name) const
    {
        int n = 0;
        for (const auto& [e, a] : events)
            n += e == name;
        return n;
    }

    Platform::Testing::TempFolder m_Temp;
    std::unique_ptr<Database> m_Db;
    ResultsArgsPtr m_Args;
    GameObject* root = nullptr;
    ResultsScreen* screen = nullptr;
    std::vector<std::pair<std::string, std::any>> events;
};

// The visible parts of each state, by object path.
struct StateCase
{
    ResultsState state;
    std::vector<std::string> shown;
    std::string title;
};

} // namespace

TEST_F(ResultsScreenTest, EachStateShowsOnlyItsGroupAndAnnouncesItself)
{
    const std::string practice = "PRACTICE", h2h = "HEAD TO HEAD";
    // Each state is checked against this whole list, not only against its own group. The cases run
    // on one screen, so a part left over from the state before makes the test fail.
    const std::vector<std::string> all = {"Body/PracticeStartPanel",
                                          "Body/PracticeEndPanel",
                                          "Body/ChallengePlayer",
                                          "Body/ChallengeOpponent",
                                          "Body/InProgressPlayer",
                                          "Body/InProgressOpponent",
                                          "Body/EndPlayer",
                                          "Body/EndOpponent",
                                          "Body/Stats",
                                          "Body/Picker",
                                          "Body/AutoNotesSwitch",
                                          "Body/RankingFrame",
                                          "Buttons/PracticeButton",
                                          "Buttons/ResumeButton",
                                          "Buttons/PlayButton",
                                          "Buttons/FindMatchButton",
                                          "Buttons/FriendMatchButton",
                                          "Buttons/StatsButton",
                                          "Buttons/RematchButton",
                                          "Buttons/MainMenuButton",
                                          "Buttons/NudgeButtonContainer",
                                          "Buttons/PracticeMainMenuButton",
                                          "RightIconContainer"};
    // The title does not follow the group of panels: the daily states share the practice panels
    // but read HEAD TO HEAD, and only the three practice states read PRACTICE.
    const std::vector<StateCase> cases = {
        {ResultsState::COMPLETE,
         {"Body/EndPlayer", "Body/EndOpponent", "Buttons/StatsButton", "Buttons/MainMenuButton"},
         h2h},
        {ResultsState::PRACTICESTART,
         {"Body/PracticeStartPanel", "Body/Picker", "Body/AutoNotesSwitch", "Buttons/PracticeButton",
          "RightIconContainer"},
         practice},
        {ResultsState::WAITINGFROMMENU,
         {"Body/EndPlayer", "Body/EndOpponent", "Buttons/StatsButton", "Buttons/NudgeButtonContainer"},
         h2h},
        {ResultsState::WAITINGFROMGAME,
         {"Body/EndPlayer", "Body/EndOpponent", "Buttons/StatsButton", "Buttons/NudgeButtonContainer"},
         h2h},
        {ResultsState::STATS, {"Body/Stats"}, h2h},
        {ResultsState::REMATCH,
         {"Body/ChallengePlayer", "Body/ChallengeOpponent", "Body/Picker", "Buttons/FriendMatchButton"},
         h2h},
        {ResultsState::CHALLENGE,
         {"Body/ChallengePlayer", "Body/ChallengeOpponent", "Buttons/PlayButton", "RightIconContainer"},
         h2h},
        {ResultsState::DAILY_CHALLENGE_START,
         {"Body/PracticeStartPanel", "Body/Picker", "Body/AutoNotesSwitch", "Buttons/PracticeButton",
          "RightIconContainer"},
         h2h},
        {ResultsState::DAILY_CHALLENGE_RESUME, {"Body/PracticeEndPanel", "Buttons/ResumeButton"}, h2h},
        {ResultsState::DAILY_CHALLENGE_END,
         {"Body/PracticeEndPanel", "Body/RankingFrame", "Buttons/PracticeMainMenuButton"},
         h2h},
        {ResultsState::INPROGRESS,
         {"Body/InProgressPlayer", "Body/InProgressOpponent", "Buttons/ResumeButton"},
         h2h},
        {ResultsState::FINDMATCH,
         {"Body/ChallengePlayer", "Body/ChallengeOpponent", "Body/Picker", "Body/AutoNotesSwitch",
          "Buttons/FindMatchButton", "RightIconContainer"},
         h2h},
        {ResultsState::CREATEFRIENDMATCH,
         {"Body/ChallengePlayer", "Body/ChallengeOpponent", "Body/Picker", "Buttons/FriendMatchButton"},
         h2h},
        {ResultsState::NEW,
         {"Body/ChallengePlayer", "Body/ChallengeOpponent", "Buttons/PlayButton", "RightIconContainer"},
         h2h},
        {ResultsState::PRACTICEEND,
         {"Body/PracticeEndPanel", "Body/RankingFrame", "Buttons/PracticeMainMenuButton"},
         practice},
        {ResultsState::PRACTICERESUME, {"Body/PracticeEndPanel", "Buttons/ResumeButton"}, practice},
    };
    ASSERT_EQ(cases.size(), 16u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ToString(c.state));
        // Cleared before the show, so that events[0] below is this state's own announcement and
        // the count of one means that no state was announced twice.
        events.clear();
        Open(c.state);
        EXPECT_EQ(screen->state(), c.state);
        // The ranking frame of the daily end is part of its group but hidden by its fill.
        for (const auto& path : all)
        {
            const bool want = std::find(c.shown.begin(), c.shown.end(), path) != c.shown.end() &&
                              !(c.state == ResultsState::DAILY_CHALLENGE_END && path == "Body/RankingFrame");
            EXPECT_EQ(ActiveAt(root, path), want) << path;
        }
        EXPECT_EQ(TextAt(root, "Title"), c.title);
        ASSERT_EQ(Sent(EventNames::GameScreenStateChanged), 1);
        EXPECT_EQ(std::any_cast<std::int32_t>(events[0].second), static_cast<std::int32_t>(c.state));
    }
}

TEST_F(ResultsScreenTest, DailyArgumentsHideTheRightIconAndAReShowKeepsTheState)
{
    // PRACTICESTART normally shows the right icon, as the table above has it. The daily flag in
    // the arguments takes the icon away and leaves the rest of the group alone.
    Open(ResultsState::PRACTICESTART, nullptr, false, true);
    EXPECT_FALSE(ActiveAt(root, "RightIconContainer"));
    EXPECT_TRUE(ActiveAt(root, "Buttons/PracticeButton"));
    Open(ResultsState::NEW);
    screen->Hide();
    // Null arguments do not reset the screen: it comes back in the state it was hidden in, with
    // that state's buttons.
    screen->Show(nullptr);
    EXPECT_EQ(screen->state(), ResultsState::NEW);
    EXPECT_TRUE(ActiveAt(root, "Buttons/PlayButton"));
}

TEST_F(ResultsScreenTest, PracticeStartsAGameWithTheChosenDifficultyAndHints)
{
    // The stored default sets the picker when the screen opens. One step down makes it 2, and the
    // practice button then stores 2 as the new default and draws a puzzle of that difficulty.
    GamePlayerProfile::Instance()->SetInt("DefaultDifficulty", 3);
    Open(ResultsState::PRACTICESTART);
    auto* picker = Find(root, "Body/Picker")->GetComponent<DifficultyController>();
    EXPECT_EQ(picker->GetDifficulty(), 3);
    // Default hints: both on, each once.
    ASSERT_EQ(screen->hints().size(), 2u);
    EXPECT_TRUE(screen->hints()[0].IsType(Data::Hint::EHintType::AutoNotes));
    EXPECT_EQ(screen->hints()[0].Count, 1);
    EXPECT_TRUE(screen->hints()[1].IsType(Data::Hint::EHintType::SecondChance));

    picker->DecrementDifficulty();
    // Auto-notes go off here. The started game's list then holds one entry, the second chance: a
    // hint that is switched off is left out of the list, not kept as a disabled entry.
    Find(root, "Body/AutoNotesSwitch")->GetComponent<ToggleScript>()->Toggle();
    EXPECT_EQ(TextAt(root, "Body/PracticeStartPanel/Name"), "Ann"); // decoded "Ann Lee", first name shown
    events.clear();
    screen->OnClickPracticeButton();

    EXPECT_EQ(GamePlayerProfile::Instance()->GetInt("DefaultDifficulty", -1), 2);
    ASSERT_EQ(Sent(EventNames::EnterGameMode), 1);
    auto game = std::any_cast<GamePtr>(events.back().second);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->puzzle()->difficulty(), 2);
    ASSERT_TRUE(game->gameHints());
    ASSERT_EQ(game->gameHints()->size(), 1u);
    EXPECT_TRUE((*game->gameHints())[0].IsType(Data::Hint::EHintType::SecondChance));
    // A new practice hides the screen at once, while a resumed one leaves it active.
    EXPECT_FALSE(root->activeSelf());
    // The game is already in the store when it is entered, and the store returns the same object.
    EXPECT_EQ(m_Db->FindGame(game->id()), game);
}

TEST_F(ResultsScreenTest, PracticeWithoutAPuzzleDatabaseSendsNothing)
{
    Open(ResultsState::PRACTICESTART);
    Platform::Testing::TempFolder empty;
    // With an empty asset folder Init finds no puzzles, so the draw fails. The root is changed
    // after Open, so only the click meets the missing data.
    Resources::SetRoot(empty.Path());
    PuzzleGenerator::Init();
    events.clear();
    screen->OnClickPracticeButton();
    EXPECT_EQ(Sent(EventNames::EnterGameMode), 0);
    // Without a puzzle there is no game to enter, so the player stays on the set-up screen.
    EXPECT_TRUE(root->activeSelf());
    // The generator keeps its data beyond the test, so it is initialised again. The root comes
    // first, because Init reads from it.
    Resources::SetRoot(LANDORA_ASSETS_DIR);
    PuzzleGenerator::Init();
}

TEST_F(ResultsScreenTest, PracticeEndShowsTheResultAndTheRankingDivider)
{
    // 3 rows: no divider; 6 rows: after the third; 3 again: none.
    std::vector<GamePtr> games;
    for (int s : {300, 200, 100})
        games.push_back(Finished(s));
    Open(ResultsState::PRACTICEEND, games[0], true);
    // The unused divider stays in the tree as a hidden first child.
    EXPECT_EQ(RankingRows(), (std::vector<std::string>{"(line)", "300", "200", "100"}));

    for (int s : {90, 80, 70})
        games.push_back(Finished(s));
    auto result = Finished(700, 0.7f);
    Open(ResultsState::PRACTICEEND, result, true);
    Frames(60); // the completion counts up
    // Seven games are stored but six are listed, so the 70 drops out. The unfinished game with 700
    // still leads, because the rows here run by score, and the divider moves in after the third
    // row.
    EXPECT_EQ(RankingRows(), (std::vector<std::string>{"700", "300", "200", "Line", "100", "90", "80"}));
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/CompletionBox/Value"), "70%");
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/Name"), "Ann"); // decoded "Ann Lee", first name shown

    m_Db = std::make_unique<Database>(); // a later run: the cache is cold
    m_Db->Init();
    Open(ResultsState::PRACTICEEND, games[0], true);
    const auto rows = RankingRows();
    // The number of rows after the restart is left open here. Only the rule is checked: five rows
    // or more have one visible divider, fewer have none.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Line"), rows.size() >= 5 ? 1 : 0);
}

// The practice result says how many helps the game took, and "Perfect
// game!" with the thumbs-up only for a grid solved without help and
// without a second chance spent.
TEST_F(ResultsScreenTest, PracticeEndCountsTheHelpsAndComplimentsOnlyAPerfectGame)
{
    struct Case
    {
        int helps;
        int secondChancesUsed;
        float completion;
        const char* shownHelps;
        bool compliment;
    };
    // Only the first row meets every condition. The others fail by helps, by a spent second
    // chance, by both, or by a half-filled grid. The help box counts helps alone, so the third row
    // shows 0 although a second chance was spent.
    const Case cases[] = {
        {0, 0, 1.0f, "0", true},  {2, 0, 1.0f, "2", false}, {0, 1, 1.0f, "0", false},
        {2, 1, 1.0f, "2", false}, {0, 0, 0.5f, "0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.helps) + " helps, " + std::to_string(c.secondChancesUsed) +
                     " second chances, completion " + std::to_string(c.completion));
        auto game = Finished(500, c.completion);
        game->SetHelpUsed(c.helps);
        auto hints = std::make_shared<HintList>();
        // The last value is the number of second chances already used; the 1 before it is the
        // entry's count and stays the same in all rows.
        hints->emplace_back(Data::Hint::EHintType::SecondChance, true, 1, c.secondChancesUsed);
        game->SetGameHints(hints);
        Open(ResultsState::PRACTICEEND, game, true);
        Frames(60); // the completion counts up
        EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/HelpBox/Value"), c.shownHelps);
        EXPECT_EQ(ActiveAt(root, "Body/PracticeEndPanel/Compliment"), c.compliment);
        EXPECT_EQ(ActiveAt(root, "Body/PracticeEndPanel/ThumbsUp"), c.compliment);
        // The check needs the full grid only. Two helps on a complete grid therefore cost the
        // compliment and the thumbs-up, but not the check.
        EXPECT_EQ(CheckShown("Body/PracticeEndPanel"), c.completion == 1.0f);
    }
    // A head-to-head side with helps: no compliment beside its full grid.
    auto match = StoreMatch("p1", "opp", {"FINISHED", 40, 95000, 1200, 2}, {"FINISHED", 40, 61000, 300, 0});
    StoreOpponent("opp", "Bo__Ek", 3);
    // Both grids are full, and the player has the higher score, 1200 against 300. Only the helps,
    // 2 against 0, decide which panel gets the compliment.
    OpenMatch(ResultsState::WAITINGFROMMENU, match, "opp");
    Frames(60);
    EXPECT_FALSE(ActiveAt(root, "Body/EndPlayer/Compliment"));
    EXPECT_TRUE(ActiveAt(root, "Body/EndOpponent/Compliment"));
}

TEST_F(ResultsScreenTest, ResumeSendsTheGameAndKeepsTheScreen)
{
    auto game = Finished(10, 0.5f);
    Open(ResultsState::PRACTICERESUME, game);
    EXPECT_FALSE(ActiveAt(root, "Body/RankingFrame"));
    events.clear();
    // Resume sends the game from the arguments as it is: the same object goes out and no puzzle is
    // drawn.
    screen->OnClickResumeButton();
    ASSERT_EQ(Sent(EventNames::EnterGameMode), 1);
    EXPECT_EQ(std::any_cast<GamePtr>(events.back().second), game);
    EXPECT_TRUE(root->activeSelf());
}

TEST_F(ResultsScreenTest, BackClearsFromGameAndStatsBackReturns)
{
    Open(ResultsState::PRACTICEEND, Finished(10), true);
    EXPECT_TRUE(screen->EnteredMenuFromGameFinished());
    // Back changes the shared arguments themselves, so showing the screen again with them does not
    // count as coming from a finished game.
    screen->OnBackClicked();
    EXPECT_FALSE(m_Args->fromGame);

    Open(ResultsState::COMPLETE);
    // There is no match in these arguments, so the statistics have no players to compare. They
    // open all the same and leave a line in the log. Back from them returns to the state before,
    // COMPLETE, and does not leave the screen.
    screen->OnClickStatsButton();
    EXPECT_EQ(screen->state(), ResultsState::STATS);
    EXPECT_TRUE(log.Contains("Missing users"));
    screen->OnBackClicked();
    EXPECT_EQ(screen->state(), ResultsState::COMPLETE);
}

TEST_F(ResultsScreenTest, LateDetailsAreDroppedWhileHiddenOrForStrangers)
{
    Open(ResultsState::PRACTICESTART);
    auto stranger = std::make_shared<User>();
    stranger->SetId("x");
    stranger->SetDisplayName("Mallory");
    // Details are used only if they belong to someone on the screen and the screen is shown. This
    // user is neither the local player nor an opponent; further down even the local player's
    // details are dropped, because the screen is hidden.
    screen->FillUserMatchInfo(0, stranger);
    EXPECT_TRUE(log.Contains("for no one shown"));
    screen->Hide();
    auto me = m_Db->GetUser();
    screen->FillUserMatchInfo(0, me);
    EXPECT_TRUE(log.Contains("arrived while hidden"));
}

TEST_F(ResultsScreenTest, ReconnectionDoesNotRelayoutAHiddenScreen)
{
    Open(ResultsState::PRACTICERESUME, Finished(10, 0.5f));
    screen->Hide();
    events.clear();
    bus->SendEvent(EventNames::ConnectionUpdateUp);
    // A new layout would announce its state, so the absence of an event shows that none was made.
    // The screen on top of the navigation behaves the other way and is filled again.
    EXPECT_EQ(Sent(EventNames::GameScreenStateChanged), 0);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(ResultsScreenTest, NudgeIsUsableOnceTheStoredCooldownHasPassed)
{
    // With the clock held still, the test and the screen read the same time, so a difference of 1
    // ms is enough to decide a case.
    Platform::Clock::ScopedManualClock clock(638'396'640'000'000'000);
    auto match = m_Db->CreateChallenge("m1");
    ASSERT_TRUE(match);
    const DateTime now = Platform::Clock::UtcNow();
    struct Case
    {
        const char* name;
        std::optional<DateTime> lastNudge; // none: never nudged
        bool usable;
    };
    // The stored value is compared as the moment from which a nudge is possible again: a minute
    // ahead locks the button and 1 ms past frees it. A match that was never nudged holds a default
    // DateTime, which counts as passed.
    const Case cases[] = {
        {"1 ms past", now - TimeSpan::FromMilliseconds(1), true},
        {"a minute ahead", now + TimeSpan::FromMinutes(1), false},
        {"never", std::nullopt, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        match->SetLastNudge(c.lastNudge.value_or(DateTime{}));
        auto args = std::make_shared<ResultsArgs>(ResultsState::WAITINGFROMMENU);
        args->challenge = match;
        screen->Show(args);
        auto* nudge = Find(root, "Buttons/NudgeButtonContainer/Nudge")->GetComponent<Platform::Button>();
        EXPECT_EQ(screen->CanNudge(), c.usable);
        EXPECT_EQ(nudge->interactable(), c.usable);
        // A locked nudge button stays visible at half opacity.
        EXPECT_FLOAT_EQ(nudge->gameObject()->GetComponent<Image>()->color().a, c.usable ? 1.0f : 0.5f);
    }
    // Offline a press only tells the player a connection is needed.
    screen->OnClickNudgeButton();
    // The last case left the nudge usable, so only the missing connection stops this press.
    // Nothing may stay pending, or a later press online would be refused as a repeat.
    EXPECT_FALSE(screen->nudgePending());
}

TEST_F(ResultsScreenTest, OnlineNudgeSendsOnceAndStoresTheCooldownOnSuccess)
{
    // The scope puts the fake backend in place for the rest of the test. Its push service keeps
    // each request with its callback, so the test decides when a nudge is answered and with which
    // code.
    FakeBackendScope scope;
    FakeBackend& backend = scope.backend();
    auto handler = std::make_shared<Platform::Testing::RecordingAnalytics>();
    handler->textOnly = true;
    auto analytics = Zel::Analytics::AnalyticsSystem::Create();
    analytics->Init({{handler, std::nullopt}});
    analytics->ConsentGiven();

    auto match = m_Db->CreateChallenge("m2");
    // One second before the backend's time, so the cooldown is over and the first press may send.
    match->SetLastNudge(backend.now - TimeSpan::FromSeconds(1));
    auto args = std::make_shared<ResultsArgs>(ResultsState::WAITINGFROMMENU);
    args->challenge = match;
    args->opponentId = "opp";
    screen->Show(args);

    screen->OnClickNudgeButton();
    screen->OnClickNudgeButton(); // still on its way: nothing more is sent
    ASSERT_EQ(backend.push.sent.size(), 1u);
    EXPECT_EQ(backend.push.sent[0].MatchID, "m2");
    EXPECT_EQ(backend.push.sent[0].ChilliConnectID, "opp");

    backend.push.callbacks[0](-1); // refused: nothing changes
    EXPECT_EQ(match->lastNudge(), backend.now - TimeSpan::FromSeconds(1));
    // The refusal has ended the wait without touching the cooldown, so this press goes out as the
    // second request.
    screen->OnClickNudgeButton();
    ASSERT_EQ(backend.push.sent.size(), 2u);
    // Still empty after two requests: the event is logged when a nudge succeeds, not when the
    // button is pressed.
    EXPECT_TRUE(handler->events.empty());
    // Success moves the stored time to 30 minutes after the backend's now, which locks the button
    // until then, and logs one event. The next lines check the match at hand and the one found in
    // the store.
    backend.push.callbacks[1](0);
    EXPECT_EQ(match->lastNudge(), backend.now + TimeSpan::FromMinutes(30));
    EXPECT_EQ(m_Db->FindChallenge("m2")->lastNudge(), backend.now + TimeSpan::FromMinutes(30));
    EXPECT_EQ(handler->events, (std::vector<std::string>{"NudgePressed Location=Main Menu"}));
    EXPECT_FALSE(screen->CanNudge());
    EXPECT_FALSE(
        Find(root, "Buttons/NudgeButtonContainer/Nudge")->GetComponent<Platform::Button>()->interactable());

    // Rematch at the match limit stays put; below it, it sets up the rematch.
    backend.matches.atLimit = true;
    screen->OnClickRematchButton();
    EXPECT_EQ(screen->state(), ResultsState::WAITINGFROMMENU);
    backend.matches.atLimit = false;
    screen->OnClickRematchButton();
    EXPECT_EQ(screen->state(), ResultsState::REMATCH);

    screen->Hide();
    // The analytics system is shared by the whole process, so it is reset to keep this handler out
    // of later tests.
    Zel::Analytics::AnalyticsSystem::ResetForTests();
}

TEST_F(ResultsScreenTest, OfflineWaitingFillsTheMatchBoxAndSkipsAnUnknownOpponent)
{
    StoreOpponent("opp", "Bo__Ek", 3);
    // The values expected below follow from these numbers: 40 of 40 gaps give 100% and 20 of 40
    // give 50%; 95000 ms is 01:35 and 61000 ms is 01:01.
    auto match = StoreMatch("w1", "opp", {"FINISHED", 40, 95000, 1200, 2}, {"PLAYING", 20, 61000, 300, 1});
    OpenMatch(ResultsState::WAITINGFROMMENU, match, "opp");
    Frames(60); // the numbers count up
    EXPECT_EQ(TextAt(root, "Body/EndPlayer/CompletionBox/Value"), "100%");
    EXPECT_TRUE(CheckShown("Body/EndPlayer"));
    EXPECT_EQ(TextAt(root, "Body/EndPlayer/TimeBox/Value"), "01:35");
    EXPECT_EQ(TextAt(root, "Body/EndPlayer/ScoreBox/Value"), "1200");
    EXPECT_EQ(TextAt(root, "Body/EndPlayer/HelpBox/Value"), "2");
    EXPECT_EQ(TextAt(root, "Body/EndPlayer/Name"), "Ann");
    EXPECT_TRUE(ActiveAt(root, "Body/EndPlayer/Wait")); // own status "waiting"
    EXPECT_EQ(TextAt(root, "Body/EndOpponent/CompletionBox/Value"), "50%");
    EXPECT_FALSE(CheckShown("Body/EndOpponent"));
    EXPECT_EQ(TextAt(root, "Body/EndOpponent/TimeBox/Value"), "01:01");
    EXPECT_EQ(TextAt(root, "Body/EndOpponent/ScoreBox/Value"), "300");
    EXPECT_EQ(TextAt(root, "Body/EndOpponent/Name"), "Bo"); // decoded "Bo Ek", first name shown
    EXPECT_EQ(TextAt(root, "Body/EndOpponent/StreakBox/Value"), "3");
    EXPECT_FALSE(TextAt(root, "Body/MatchInfo/Difficulty").empty());

    // An opponent the store does not know is skipped: its panel stays cleared.
    auto other = StoreMatch("w2", "ghost", {"FINISHED", 40, 95000, 1200, 0}, {"PLAYING", 0, 0, 0, 0});
    OpenMatch(ResultsState::WAITINGFROMMENU, other, "ghost");
    // The panel showed Bo from the match before, so the empty text proves that it was cleared. The
    // player's own panel is filled even though the other side is unknown.
    EXPECT_EQ(TextAt(root, "Body/EndOpponent/Name"), "");
    EXPECT_EQ(TextAt(root, "Body/EndPlayer/Name"), "Ann");
}

TEST_F(ResultsScreenTest, HintMarksShowTheMatchGamesSwitchedOffHints)
{
    auto match = StoreMatch("h1", "opp", {"PLAYING", 10, 0, 0, 0}, {"PLAYING", 10, 0, 0, 0});
    auto hints = std::make_shared<HintList>();
    // A mark needs an entry that is present and disabled, so the missing second chance gives none.
    // The match-found panel reads the same list differently: there the presence of an entry is
    // enough for ON.
    hints->emplace_back(Data::Hint::EHintType::AutoNotes, false, 1, 0);
    match->game()->SetGameHints(hints);
    OpenMatch(ResultsState::INPROGRESS, match, "opp");
    EXPECT_TRUE(ActiveAt(root, "Body/MatchInfo/AutoNotesOff"));
    EXPECT_FALSE(ActiveAt(root, "Body/MatchInfo/SecondChanceOff")); // the game has no such entry
    (*hints)[0].Enabled = true;
    // The game holds this same list, so the changes made through the pointer reach the screen at
    // the next show without another SetGameHints.
    hints->emplace_back(Data::Hint::EHintType::SecondChance, false, 1, 0);
    OpenMatch(ResultsState::INPROGRESS, match, "opp");
    EXPECT_FALSE(ActiveAt(root, "Body/MatchInfo/AutoNotesOff"));
    EXPECT_TRUE(ActiveAt(root, "Body/MatchInfo/SecondChanceOff"));
}

TEST_F(ResultsScreenTest, OnlineDetailsFillThePanelsOverTheAccountService)
{
    StoreOpponent("opp", "Bo__Ek", 1);
    auto match = StoreMatch("d1", "opp", {"FINISHED", 40, 95000, 1200, 0}, {"PLAYING", 20, 1000, 10, 0});
    FakeBackendScope backend;

    // A good reply fills the opponent's panel.
    OpenMatch(ResultsState::WAITINGFROMMENU, match, "opp");
    EXPECT_EQ(backend->accounts.asked, (std::vector<std::string>{"opp"})); // the local player has a user name
    EXPECT_EQ(TextAt(root, "Body/EndOpponent/Name"), "Bo");

    // A failed reply, or none, leaves the panel as cleared.
    for (auto mode : {Sudoku::Testing::Reply::Fail, Sudoku::Testing::Reply::Never})
    {
        backend->accounts.reply = mode;
        OpenMatch(ResultsState::WAITINGFROMMENU, match, "opp");
        // The store knows this opponent, yet the name stays empty: online the panel waits for the
        // service's reply and does not fall back on the stored user. The player's own panel does
        // not depend on it.
        EXPECT_EQ(TextAt(root, "Body/EndOpponent/Name"), "");
        EXPECT_EQ(TextAt(root, "Body/EndPlayer/Name"), "Ann");
    }
    // The reply that never came arrives after the screen moved on: dropped.
    screen->Hide();
    backend->accounts.AnswerPending();
    EXPECT_TRUE(log.Contains("arrived while hidden"));

    // Right after the game: a reply whose opponent has finished completes the match.
    backend->accounts.reply = Sudoku::Testing::Reply::Answer;
    // Changed on the match itself before the screen opens, so the reply finds a finished opponent.
    // The screen then moves from WAITINGFROMGAME to COMPLETE, which gives the two announcements
    // counted below, and marks the game's results as seen.
    match->opponentData()->SetGameStatus("FINISHED");
    events.clear();
    OpenMatch(ResultsState::WAITINGFROMGAME, match, "opp");
    EXPECT_EQ(screen->state(), ResultsState::COMPLETE);
    EXPECT_TRUE(match->game()->seenResults());
    EXPECT_TRUE(m_Db->FindGame(match->game()->id())->seenResults());
    EXPECT_EQ(Sent(EventNames::GameScreenStateChanged), 2);

    // Online with a facade that is not initialised: the screen leaves as Back.
    backend->initialised = false;
    OpenMatch(ResultsState::WAITINGFROMMENU, match, "opp");
    EXPECT_TRUE(log.Contains("online without the backend or a local player"));
}

TEST_F(ResultsScreenTest, AGivenUpGameShowsNoTimeOnce)
{
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->Init();
    // The flag works once: the first show reads it, writes the placeholder for the time and clears
    // it. The second show of the same game therefore has the stored 90000 ms again, as 01:30.
    controller->hasJustForfeited = true;
    auto game = Finished(40, 0.4f);
    Open(ResultsState::PRACTICEEND, game, true);
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/TimeBox/Value"), "-:--");
    EXPECT_FALSE(controller->hasJustForfeited);
    Open(ResultsState::PRACTICEEND, game, true);
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/TimeBox/Value"), "01:30");

    // A full grid: 100 % with the check.
    Open(ResultsState::PRACTICEEND, Finished(90, 1.0f), true);
    Frames(60);
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/CompletionBox/Value"), "100%");
    EXPECT_TRUE(CheckShown("Body/PracticeEndPanel"));
}

TEST_F(ResultsScreenTest, RematchNeedsAConnectionAndMainMenuPushesTheMenu)
{
    StoreOpponent("opp", "Bo", 0);
    auto match = StoreMatch("r1", "opp", {"FINISHED", 40, 1, 1, 0}, {"FINISHED", 40, 1, 1, 0});
    OpenMatch(ResultsState::COMPLETE, match, "opp");
    screen->OnClickRematchButton(); // offline
    EXPECT_EQ(screen->state(), ResultsState::COMPLETE);
    EXPECT_TRUE(log.Contains("rematch needs a connection"));

    Open(ResultsState::PRACTICEEND, Finished(10), true);
    // The main menu button clears the flag in the shared arguments, as Back does.
    screen->OnClickMainMenu();
    EXPECT_FALSE(m_Args->fromGame);
}

TEST_F(ResultsScreenTest, ADifficultyChangeOutsidePracticeRefillsTheKnownPlayer)
{
    StoreOpponent("opp", "Bo", 0);
    auto match = StoreMatch("c1", "opp", {"NEW", 0, 0, 0, 0}, {"NEW", 0, 0, 0, 0});
    OpenMatch(ResultsState::CHALLENGE, match, "opp"); // fills m_Player into the challenge pair
    // The daily start's picker reset announces the difficulty, which refills
    // the current pair's player panel with the totals box.
    Open(ResultsState::DAILY_CHALLENGE_START);
    // The daily start keeps this panel hidden, but its texts can still be read, which shows that
    // the refill went to the panel pair of the earlier CHALLENGE state.
    EXPECT_EQ(TextAt(root, "Body/ChallengePlayer/Name"), "Ann");
    EXPECT_EQ(TextAt(root, "Body/ChallengePlayer/CompletionBox/Value"), "0");
    EXPECT_EQ(TextAt(root, "Body/PracticeStartPanel/Name"), "-"); // the daily start writes no name
}

TEST_F(ResultsScreenTest, ADailyPracticeEntersTheReReadMatchsGame)
{
    auto match = StoreMatch("daily1", "opp", {"NEW", 0, 0, 0, 0}, {"NEW", 0, 0, 0, 0});
    match->SetChallengeType(ChallengeType::DAILY);
    match->SetIsDailyChallenge(true);
    m_Db->UpdateChallenge(match);
    // Nothing was set on the game itself: it takes its daily nature from the match, so the match
    // has to be marked and updated before this holds.
    ASSERT_TRUE(match->game()->isDailyChallengeGame());
    auto args = std::make_shared<ResultsArgs>(ResultsState::DAILY_CHALLENGE_START);
    args->challenge = match;
    args->isDailyChallenge = true;
    screen->Show(args);
    events.clear();
    screen->OnClickPracticeButton();
    ASSERT_EQ(Sent(EventNames::EnterGameMode), 1);
    // No practice puzzle is drawn for a daily start. The game sent must be the very object that
    // the store holds for the match.
    EXPECT_EQ(std::any_cast<GamePtr>(events.back().second), m_Db->FindChallenge("daily1")->game());
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(ResultsScreenTest, StatisticsHoldAtMostFiveRowsPerTable)
{
    StoreOpponent("opp", "Bo", 0);
    ChallengePtr first;
    // Seven matches against a limit of five rows. Scores of 100 to 106 and times of 60000 to 60006
    // ms keep the player's results apart.
    for (int i = 0; i < 7; ++i)
    {
        auto m = StoreMatch("s" + std::to_string(i), "opp", {"FINISHED", 40, 60000 + i, 100 + i, 0},
                            {"FINISHED", 40, 70000, 90, 0});
        if (!first)
            first = m;
        // The user is read, extended and stored again in each round, so the list of shared matches
        // grows to seven ids.
        auto opp = m_Db->FindUser("opp"); // the matches shared with that player
        opp->AddChallenge(m->id());
        m_Db->UpdateUser(opp);
    }
    OpenMatch(ResultsState::COMPLETE, first, "opp");
    screen->OnClickStatsButton();
    ASSERT_EQ(screen->state(), ResultsState::STATS);
    auto* stats = Find(root, "Body/Stats")->GetComponent<StatsController>();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->m_ScoreTable->entries().size(), 5u);
    EXPECT_EQ(stats->m_ResultTable->entries().size(), 5u);
    // Here both players are known, in contrast to the statistics opened without a match, which log
    // this line.
    EXPECT_FALSE(log.Contains("Missing users"));
}

namespace
{
// An empty screen whose only task is to cover the match screen in the navigation.
class OtherScreen : public BaseScreen
{
  public:
    void SpecificShow(const ScreenArgsPtr&) override {}
    void BackButtonCallback(const std::any&) override {}
};
} // namespace

TEST_F(ResultsScreenTest, TheSocialPictureIsTakenOnlyWhileTheScreenIsOnTop)
{
    auto* menus = GameObject::Create("Menus")->AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MATCH_SCREEN, screen);
    menus->SetScreen(GameScreenID::SCHOOL, GameObject::Create("School")->AddComponent<OtherScreen>());
    menus->Init();
    auto args = std::make_shared<ResultsArgs>(ResultsState::PRACTICESTART);
    menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
    Frames(1);
    // The dash is the starting point: this state writes no name into the end panel, so a name
    // found there later can only come from the picture event.
    ASSERT_EQ(TextAt(root, "Body/PracticeEndPanel/Name"), "-");
    m_Db->GetUser()->SetDisplayName("Zoe");
    bus->SendEvent(EventNames::FBPictureFetched);
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/Name"), "Zoe");

    // Another screen on top: the picture is not the match screen's business.
    menus->GoToGameScreen(GameScreenID::SCHOOL, nullptr, true);
    // The name is changed again before the second event. The label keeps Zoe, so the event was
    // ignored while the other screen was on top.
    m_Db->GetUser()->SetDisplayName("Yan");
    bus->SendEvent(EventNames::FBPictureFetched);
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/Name"), "Zoe");
}

namespace
{
// A popup that keeps the arguments of its shows.
class KeptPopup : public BasePopup
{
  public:
    std::vector<std::vector<std::any>> shows;
    // The base class's Show is not called, so the popup only records. A test can thus count
    // repeated shows without closing anything in between.
    void Show(std::vector<std::any> args) override { shows.push_back(std::move(args)); }
};
} // namespace

// Extends the fixture with what the online paths need: a menu controller that knows the match
// screen, a stored opponent and a popup manager with one recording popup for each of the three
// outcomes.
class MatchCreationTest : public ResultsScreenTest
{
  protected:
    MatchCreationTest()
    {
        menus = GameObject::Create("Menus")->AddComponent<MenuController>();
        menus->SetScreen(GameScreenID::MATCH_SCREEN, screen);
        menus->Init();
        GameObject* popups = GameObject::Create("Popups");
        for (auto type :
             {BasePopup::PopupType::H2H_WON, BasePopup::PopupType::H2H_LOST, BasePopup::PopupType::H2H_TIE})
        {
            GameObject* p = GameObject::Create("Result");
            p->SetParent(popups, false);
            auto* popup = p->AddComponent<KeptPopup>();
            popup->SetPopupType(type);
            results[type] = popup;
        }
        // Added last, when the three popups are already children of the object and have their
        // types set.
        popups->AddComponent<PopupManager>();
        StoreOpponent("opp", "Bo__Ek", 2);
    }
    void Go(ResultsState state, const std::string& opponent = "", ChallengePtr match = nullptr)
    {
        auto args = std::make_shared<ResultsArgs>(state);
        args->opponentId = opponent;
        args->challenge = match;
        m_Args = args;
        // Going through the menu controller puts the screen on the navigation stack. Open shows it
        // directly, so tests about leaving or being on top use this way.
        menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
        Frames(1);
    }
    MenuController* menus = nullptr;
    std::map<BasePopup::PopupType, KeptPopup*> results;
};

TEST_F(MatchCreationTest, FindMatchCreatesARandomMatchAndTurnsToChallengeWithTheOpponent)
{
    // Offline: only the connection box; input stays free.
    FakeBackendScope backend(false);
    auto& matches = backend->matches;
    Go(ResultsState::FINDMATCH);
    screen->OnClickFindMatchButton();
    EXPECT_TRUE(log.Contains("LostConnectionPopup"));
    EXPECT_FALSE(screen->inputBlocked());
    EXPECT_TRUE(matches.random.empty());
    backend.SetConnected(true);
    Go(ResultsState::FINDMATCH);
    Find(root, "Body/AutoNotesSwitch")->GetComponent<ToggleScript>()->Toggle(); // auto-notes off
    auto* picker = Find(root, "Body/Picker")->GetComponent<DifficultyController>();
    picker->SetDifficulty(4);
    screen->OnClickFindMatchButton();
    screen->OnClickFindMatchButton(); // one request at a time
    ASSERT_EQ(matches.random.size(), 1u);
    EXPECT_TRUE(screen->inputBlocked());
    EXPECT_EQ(GamePlayerProfile::Instance()->GetInt("DefaultDifficulty", -1), 4);
    EXPECT_EQ(matches.random[0].first.ELO, 0);
    // Help is requested although no switch on the screen offers it, and auto-notes are missing
    // because they were switched off. The match's own game later receives only the second chance.
    EXPECT_EQ(matches.random[0].first.EnabledHints,
              (std::vector{Data::Hint::EHintType::Help, Data::Hint::EHintType::SecondChance}));

    auto match = StoreMatch("rm", "opp", {"NEW", 0, 0, 0, 0}, {"NEW", 0, 0, 0, 0});
    // Forgets the look-ups made so far, so the next check sees only the one that the new match
    // causes.
    backend->accounts.asked.clear();
    // This reply starts a chain: the match arrives, the opponent's details are asked for, and only
    // with these does the screen turn to CHALLENGE and release the input. The fake answers at once
    // here; the last part of the test breaks the chain at the details and stays in FINDMATCH,
    // blocked.
    matches.random[0].second(0, match);
    EXPECT_EQ(backend->accounts.asked, std::vector<std::string>{"opp"});
    EXPECT_EQ(screen->state(), ResultsState::CHALLENGE);
    EXPECT_FALSE(screen->inputBlocked());
    EXPECT_EQ(screen->challenge(), match);
    ASSERT_TRUE(match->game()->gameHints());
    ASSERT_EQ(match->game()->gameHints()->size(), 1u);
    EXPECT_TRUE((*match->game()->gameHints())[0].IsType(Data::Hint::EHintType::SecondChance));

    // A failed creation leaves as Back; an opponent that never arrives keeps
    // input blocked.
    Go(ResultsState::FINDMATCH);
    screen->OnClickFindMatchButton();
    ASSERT_EQ(matches.random.size(), 2u);
    matches.random[1].second(1, nullptr);
    EXPECT_TRUE(log.Contains("_ChallengeCreated: 1"));
    Go(ResultsState::FINDMATCH);
    backend->accounts.reply = Sudoku::Testing::Reply::Never;
    screen->OnClickFindMatchButton();
    matches.random[2].second(0, match);
    EXPECT_EQ(screen->state(), ResultsState::FINDMATCH);
    EXPECT_TRUE(screen->inputBlocked());
}

TEST_F(MatchCreationTest, FriendMatchCreatesAPrivateMatchAndPlaysIt)
{
    FakeBackendScope backend;
    auto& matches = backend->matches;
    GamePlayerProfile::Instance()->SetInt("DefaultDifficulty", 1);

    // A rematch keeps the stored default difficulty.
    auto old = StoreMatch("old", "opp", {"FINISHED", 40, 1, 1, 0}, {"FINISHED", 40, 1, 1, 0});
    Go(ResultsState::REMATCH, "opp", old);
    // The two states treat the picker differently. A rematch leaves the stored default alone, so
    // it is still 1 after the request; a friend match stores the picked value, so it becomes 3.
    EXPECT_FALSE(screen->shouldStoreDifficulty());
    screen->OnClickFriendMatchButton();
    ASSERT_EQ(matches.privates.size(), 1u);
    EXPECT_EQ(matches.privates[0].first.OpponentId, "opp");
    EXPECT_EQ(GamePlayerProfile::Instance()->GetInt("DefaultDifficulty", -1), 1);
    matches.privates[0].second(1, nullptr); // refused
    // The refusal leaves this mark in the profile, where it outlasts the screen.
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool("need_challenge_refresh", false));

    // A friend match stores the difficulty and enters the new match's game.
    Go(ResultsState::CREATEFRIENDMATCH, "opp");
    EXPECT_TRUE(screen->shouldStoreDifficulty());
    Find(root, "Body/Picker")->GetComponent<DifficultyController>()->SetDifficulty(3);
    screen->OnClickFriendMatchButton();
    ASSERT_EQ(matches.privates.size(), 2u);
    EXPECT_EQ(GamePlayerProfile::Instance()->GetInt("DefaultDifficulty", -1), 3);
    auto made = StoreMatch("fm", "opp", {"NEW", 0, 0, 0, 0}, {"NEW", 0, 0, 0, 0});
    // Marks the match as the player's own, like one the player has just created, so it can be
    // entered without joining.
    made->SetIssuedByUser(true);
    events.clear();
    // Success goes straight into the game: the event carries the game of the match as the store
    // holds it, and the screen hides.
    matches.privates[1].second(0, made);
    ASSERT_EQ(Sent(EventNames::EnterGameMode), 1);
    EXPECT_EQ(std::any_cast<GamePtr>(events.back().second), m_Db->FindChallenge("fm")->game());
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(MatchCreationTest, PlayEntersOwnMatchesAndJoinsAnotherPlayersFirst)
{
    FakeBackendScope backend;
    auto& matches = backend->matches;
    auto mine = StoreMatch("own", "opp", {"NEW", 0, 0, 0, 0}, {"NEW", 0, 0, 0, 0});
    // This flag decides what Play does. With it the game is entered without a request; the second
    // match lacks it, so a join has to succeed first.
    mine->SetIssuedByUser(true);
    Go(ResultsState::CHALLENGE, "opp", mine);
    events.clear();
    screen->OnClickPlayButton();
    EXPECT_TRUE(matches.joins.empty());
    EXPECT_EQ(Sent(EventNames::EnterGameMode), 1);

    auto theirs = StoreMatch("inv", "opp", {"NEW", 0, 0, 0, 0}, {"PLAYING", 0, 0, 0, 0});
    // Not authenticated: nothing, and input stays blocked.
    backend->authenticated = false;
    Go(ResultsState::NEW, "opp", theirs);
    screen->OnClickPlayButton();
    EXPECT_TRUE(matches.joins.empty());
    EXPECT_TRUE(screen->inputBlocked());

    backend->authenticated = true;
    // The refusal below opens a message box, which needs its templates and a controller; the steps
    // before this do without them.
    RegisterConnectivityTemplates(engine);
    auto* boxes = GameObject::Create("MessageBoxController")->AddComponent<Zel::UI::MessageBoxController>();
    Go(ResultsState::NEW, "opp", theirs);
    events.clear();
    screen->OnClickPlayButton();
    ASSERT_EQ(matches.joins.size(), 1u);
    EXPECT_EQ(matches.joins[0].first, "inv");
    matches.joins[0].second(-1, nullptr); // refused: the fixed texts
    EXPECT_TRUE(log.Contains("Failed to join match inv"));
    ASSERT_NE(boxes->GetActiveMessageBox(), nullptr);
    EXPECT_EQ(TextAt(boxes->GetActiveMessageBox()->gameObject(), "Popup/Title"), "Join Match");
    EXPECT_EQ(Sent(EventNames::EnterGameMode), 0);
    // A refused join does not hand the input back by itself.
    EXPECT_TRUE(screen->inputBlocked());

    // Showing the screen again lifts the block, which is why the next press sends a second join
    // request.
    Go(ResultsState::NEW, "opp", theirs);
    screen->OnClickPlayButton();
    ASSERT_EQ(matches.joins.size(), 2u);
    matches.joins[1].second(0, theirs);
    EXPECT_EQ(Sent(EventNames::EnterGameMode), 1);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(MatchCreationTest, TheOutcomeMarksThePanelsAndOpensItsPopup)
{
    using PT = BasePopup::PopupType;
    struct Case
    {
        const char* name;
        Side mine, theirs;
        PT popup;
        // The player's panel gets a mark for each outcome. The opponent's panel is marked only
        // when the opponent wins, so a win or a tie leaves it bare.
        const char* ownMark;      // Won, Lost or Tie
        const char* opponentMark; // or none
    };
    // The rows show the order of the rules. An unfinished opponent loses even with 900 points to
    // 100 and no helps to 3. Between finished sides fewer helps come first, so 100 points without
    // help beat 900 with two. The score decides only when the helps are equal, 700 over 500.
    const Case cases[] = {
        {"a full tie", {"FINISHED", 40, 9, 500, 1}, {"FINISHED", 40, 9, 500, 1}, PT::H2H_TIE, "Tie", nullptr},
        {"higher score",
         {"FINISHED", 40, 9, 700, 1},
         {"FINISHED", 40, 9, 500, 1},
         PT::H2H_WON,
         "Won",
         nullptr},
        {"fewer helps beat a higher score",
         {"FINISHED", 40, 9, 900, 2},
         {"FINISHED", 40, 9, 100, 0},
         PT::H2H_LOST,
         "Lost",
         "Won"},
        {"the opponent never finished",
         {"FINISHED", 40, 9, 100, 3},
         {"PLAYING", 10, 9, 900, 0},
         PT::H2H_WON,
         "Won",
         nullptr},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (auto& [type, popup] : results)
            popup->shows.clear();
        // The counter gives each match an id of its own, o0, o1 and so on, and runs on into the
        // partial cases, so no case finds the match of another.
        auto match = StoreMatch("o" + std::to_string(n++), "opp", c.mine, c.theirs);
        Go(ResultsState::COMPLETE, "opp", match);
        ASSERT_EQ(results[c.popup]->shows.size(), 1u);
        // The popup gets arguments of its own: they name WAITINGFROMGAME with fromGame set,
        // although the screen was opened with COMPLETE and without that flag. The match and the
        // opponent are passed on unchanged.
        auto args = std::any_cast<ResultsArgsPtr>(results[c.popup]->shows[0].at(0));
        EXPECT_EQ(args->state, ResultsState::WAITINGFROMGAME);
        EXPECT_TRUE(args->fromGame);
        EXPECT_EQ(args->challenge, match);
        EXPECT_EQ(args->opponentId, "opp");
        for (const char* mark : {"Won", "Lost", "Tie"})
        {
            EXPECT_EQ(ActiveAt(root, std::string("Body/EndPlayer/") + mark), std::string(mark) == c.ownMark)
                << mark;
            EXPECT_EQ(ActiveAt(root, std::string("Body/EndOpponent/") + mark),
                      c.opponentMark && std::string(mark) == c.opponentMark)
                << mark;
        }
        // The return from the statistics decides again.
        screen->OnClickStatsButton();
        screen->OnBackClicked();
        // Once for the first show and once for the return to COMPLETE, since the outcome is worked
        // out on each entry into that state.
        EXPECT_EQ(results[c.popup]->shows.size(), 2u);
    }

    // A side without data decides nothing: no mark, no popup (so no credit).
    const std::pair<Side, Side> partial[] = {
        {{"FINISHED", 40, 9, 500, 0}, {kNoEntry}},
        {{kNoEntry}, {"FINISHED", 40, 9, 500, 0}},
    };
    for (const auto& [mine, theirs] : partial)
    {
        SCOPED_TRACE(mine.status == kNoEntry ? "no own entry" : "no opponent");
        for (auto& [type, popup] : results)
            popup->shows.clear();
        auto match = StoreMatch("o" + std::to_string(n++), "opp", mine, theirs);
        Go(ResultsState::COMPLETE, "opp", match);
        for (auto& [type, popup] : results)
            EXPECT_TRUE(popup->shows.empty()) << static_cast<int>(type);
        for (const char* mark : {"Won", "Lost", "Tie"})
        {
            EXPECT_FALSE(ActiveAt(root, std::string("Body/EndPlayer/") + mark)) << mark;
            EXPECT_FALSE(ActiveAt(root, std::string("Body/EndOpponent/") + mark)) << mark;
        }
        // The log keeps the lines of earlier cases, so the match id in the text is what ties this
        // line to the current one.
        EXPECT_TRUE(log.Contains("no outcome for match " + match->id()));
    }
}

TEST_F(MatchCreationTest, ACreationFailureAfterTheScreenWasLeftKeepsTheNavigation)
{
    FakeBackendScope backend;
    auto& matches = backend->matches;
    Go(ResultsState::FINDMATCH);
    screen->OnClickFindMatchButton();
    ASSERT_EQ(matches.random.size(), 1u);
    // A second request can go out while the first is unanswered, because the new show has lifted
    // the block. Two replies are then outstanding, one of each kind.
    Go(ResultsState::REMATCH, "opp",
       StoreMatch("old", "opp", {"FINISHED", 40, 1, 1, 0}, {"FINISHED", 40, 1, 1, 0}));
    screen->OnClickFriendMatchButton();
    ASSERT_EQ(matches.privates.size(), 1u);
    // The player went on (a game covers the screen) before either reply.
    root->SetActive(false);
    // Copied after the screen was covered but before the replies. The match screen is still on the
    // stack, so a failure handled in the usual way would go Back and change it.
    const auto stack = menus->navigationStack();
    matches.random[0].second(1, nullptr);
    EXPECT_EQ(menus->navigationStack(), stack);
    // Only the navigation is skipped for a late failure. The input is still released, and the
    // refused private match still sets the refresh mark.
    EXPECT_FALSE(screen->inputBlocked());
    matches.privates[0].second(1, nullptr);
    EXPECT_EQ(menus->navigationStack(), stack);
    EXPECT_FALSE(screen->inputBlocked());
    EXPECT_TRUE(GamePlayerProfile::Instance()->GetBool("need_challenge_refresh", false));
    EXPECT_TRUE(log.Contains("the match creation failed after the match screen was left; ignored"));
}

TEST_F(MatchCreationTest, TheResultAnimationFollowsTheCodeAndEveryShowResetsIt)
{
    auto* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    screen->TriggerAnimations(1); // no match yet: nothing
    EXPECT_EQ(animator->GetInteger("GameResult"), 0);

    auto match = StoreMatch("a1", "opp", {"FINISHED", 40, 9, 700, 0}, {"FINISHED", 40, 9, 500, 0});
    Go(ResultsState::COMPLETE, "opp", match);
    // The code goes into the animator's GameResult as it is. Code 1 also raises the panel that
    // blocks input, while code 4 at the end leaves it down; code 0 means no result and keeps the
    // value before it.
    screen->TriggerAnimations(1);
    EXPECT_EQ(animator->GetInteger("GameResult"), 1);
    EXPECT_TRUE(ActiveAt(root, "BlockPanel")); // the win holds input while it plays
    // The integer changes at once, but the animator needs frames to move on to the state that
    // belongs to it.
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Result1"));
    screen->TriggerAnimations(0); // no result: unchanged
    EXPECT_EQ(animator->GetInteger("GameResult"), 1);

    Go(ResultsState::COMPLETE, "opp", match); // a show resets it at once
    EXPECT_EQ(animator->GetInteger("GameResult"), 0);
    EXPECT_FALSE(ActiveAt(root, "BlockPanel"));
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Init"));
    screen->TriggerAnimations(4);
    EXPECT_EQ(animator->GetInteger("GameResult"), 4);
    EXPECT_FALSE(ActiveAt(root, "BlockPanel"));
}

TEST_F(MatchCreationTest, AReconnectionRefillsTheScreenOnTop)
{
    auto game = Finished(10, 0.5f);
    auto args = std::make_shared<ResultsArgs>(ResultsState::PRACTICERESUME);
    args->game = game;
    menus->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
    Frames(1);
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/Name"), "Ann");
    // Changing the stored player does not touch the screen by itself, so the new name below can
    // only come from the reconnection. The refill keeps the state and the arguments the screen was
    // opened with.
    m_Db->GetUser()->SetDisplayName("Zed");
    bus->SendEvent(EventNames::ConnectionUpdateUp);
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/Name"), "Zed");
    EXPECT_EQ(screen->state(), ResultsState::PRACTICERESUME);
}
