// The match screen: the sixteen states' layout, the practice set-up and
// start, the practice result with its ranking, leaving the screen, and the
// guards on late replies and reconnections.

#include "ChallengesTestKit.h"

#include "challenges/DifficultyPickers.h"
#include "challenges/ResultsScreen.h"
#include "challenges/ScoreTables.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventNames.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/seams/IGameController.h"
#include "sudoku/PuzzleGenerator.h"

#include <filesystem>

using namespace Sudoku;
using namespace Sudoku::Tests;
using namespace Platform;

namespace
{

class ResultsScreenTest : public ChallengesTest
{
  protected:
    ResultsScreenTest()
    {
        Files::SetDataFolder(m_Temp.Path());
        Prefs::UseFile(m_Temp.Path() / "preferences.json");
        Resources::SetRoot(LANDORA_ASSETS_DIR);
        PuzzleGenerator::Init();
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
        m_Args = args;
        screen->Show(args);
        Frames(1);
    }

    std::vector<std::string> RankingRows() const
    {
        std::vector<std::string> out;
        GameObject* rows = Find(root, "Body/RankingFrame/Rows");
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
         {"Body/ChallengePlayer", "Body/ChallengeOpponent", "Body/Picker", "Buttons/PlayButton"},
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
    Open(ResultsState::PRACTICESTART, nullptr, false, true);
    EXPECT_FALSE(ActiveAt(root, "RightIconContainer"));
    EXPECT_TRUE(ActiveAt(root, "Buttons/PracticeButton"));
    Open(ResultsState::NEW);
    screen->Hide();
    screen->Show(nullptr);
    EXPECT_EQ(screen->state(), ResultsState::NEW);
    EXPECT_TRUE(ActiveAt(root, "Buttons/PlayButton"));
}

TEST_F(ResultsScreenTest, PracticeStartsAGameWithTheChosenDifficultyAndHints)
{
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
    Find(root, "Body/AutoNotesSwitch")->GetComponent<MatchSwitch>()->Toggle();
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
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(m_Db->FindGame(game->id()), game);
}

TEST_F(ResultsScreenTest, PracticeWithoutAPuzzleDatabaseSendsNothing)
{
    Open(ResultsState::PRACTICESTART);
    Platform::Testing::TempFolder empty;
    Resources::SetRoot(empty.Path());
    PuzzleGenerator::Init();
    events.clear();
    screen->OnClickPracticeButton();
    EXPECT_EQ(Sent(EventNames::EnterGameMode), 0);
    EXPECT_TRUE(root->activeSelf());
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
    EXPECT_EQ(RankingRows(), (std::vector<std::string>{"(line)", "300", "200", "100"}));

    for (int s : {90, 80, 70})
        games.push_back(Finished(s));
    auto result = Finished(700, 0.7f);
    Open(ResultsState::PRACTICEEND, result, true);
    Frames(60); // the completion counts up
    EXPECT_EQ(RankingRows(), (std::vector<std::string>{"700", "300", "200", "Line", "100", "90", "80"}));
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/CompletionBox/Value"), "70%");
    EXPECT_EQ(TextAt(root, "Body/PracticeEndPanel/Name"), "Ann"); // decoded "Ann Lee", first name shown

    m_Db = std::make_unique<Database>(); // a later run: the cache is cold
    m_Db->Init();
    Open(ResultsState::PRACTICEEND, games[0], true);
    const auto rows = RankingRows();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Line"), rows.size() >= 5 ? 1 : 0);
}

TEST_F(ResultsScreenTest, ResumeSendsTheGameAndKeepsTheScreen)
{
    auto game = Finished(10, 0.5f);
    Open(ResultsState::PRACTICERESUME, game);
    EXPECT_FALSE(ActiveAt(root, "Body/RankingFrame"));
    events.clear();
    screen->OnClickResumeButton();
    ASSERT_EQ(Sent(EventNames::EnterGameMode), 1);
    EXPECT_EQ(std::any_cast<GamePtr>(events.back().second), game);
    EXPECT_TRUE(root->activeSelf());
}

TEST_F(ResultsScreenTest, BackClearsFromGameAndStatsBackReturns)
{
    Open(ResultsState::PRACTICEEND, Finished(10), true);
    EXPECT_TRUE(screen->EnteredMenuFromGameFinished());
    screen->OnBackClicked();
    EXPECT_FALSE(m_Args->fromGame);

    Open(ResultsState::COMPLETE);
    screen->OnClickStatsButton();
    EXPECT_EQ(screen->state(), ResultsState::STATS);
    EXPECT_TRUE(log.Contains("Missing users"));
    screen->OnBackClicked();
    EXPECT_EQ(screen->state(), ResultsState::COMPLETE);
}

TEST_F(ResultsScreenTest, MatchActionsRefuseWithoutTheService)
{
    Open(ResultsState::CHALLENGE);
    events.clear();
    screen->OnClickPlayButton();
    EXPECT_TRUE(log.Contains("matches are not available yet"));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(screen->state(), ResultsState::CHALLENGE);
}

TEST_F(ResultsScreenTest, LateDetailsAreDroppedWhileHiddenOrForStrangers)
{
    Open(ResultsState::PRACTICESTART);
    auto stranger = std::make_shared<User>();
    stranger->SetId("x");
    stranger->SetDisplayName("Mallory");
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
    EXPECT_EQ(Sent(EventNames::GameScreenStateChanged), 0);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(ResultsScreenTest, NudgeIsUsableOnceTheStoredCooldownHasPassed)
{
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
        EXPECT_FLOAT_EQ(nudge->gameObject()->GetComponent<Image>()->color().a, c.usable ? 1.0f : 0.5f);
    }
    // Offline a press only tells the player a connection is needed.
    screen->OnClickNudgeButton();
    EXPECT_FALSE(screen->nudgePending());
}
