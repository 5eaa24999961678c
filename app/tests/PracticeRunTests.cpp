// Games played headless the way a player plays them, on the app's in-game
// pieces assembled in one scene: the store on a fresh data folder, the
// navigation with a stand-in home screen and the match screen, the lessons,
// the in-game screen with its grid canvas and popups, the pause screen and
// the game controller, with a settable server clock.
//
// - A practice game of a fixed stored puzzle handed over with
//   "EnterGameMode", the opening lessons' OK tapped, then a script
//   generated from the solution (each digit on the pad, then its cells, a
//   wrong digit that breaks no rule and its undo on the way; kept in the
//   build folder as practice-run.script): the solved grid plays its finish
//   (the grid-valid burst, then the celebration, which a tap ends) before
//   the match screen; left alone the finish ends by itself.
// - A championship round with a one-minute limit and a head-to-head match
//   at its expiration date run out of time; a head-to-head game given up
//   from the pause screen; a daily challenge announced expired.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "challenges/ChallengeTemplates.h"
#include "challenges/GameEndRoutes.h"
#include "challenges/HeadToHeadTemplates.h"
#include "challenges/ResultsScreen.h"
#include "data/Challenge.h"
#include "data/ChallengePlayerData.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/ServerTime.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "game/AnnouncementTemplates.h"
#include "game/CellView.h"
#include "game/GameClock.h"
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "game/GameScreenTemplates.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/InGamePopups.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "game/school/SchoolTemplates.h"
#include "platform/harness/Script.h"
#include "platform/services/Files.h"
#include "platform/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/FTUE.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/Button.h"
#include "shell/widgets/WidgetTemplates.h"
#include "sudoku/GridValidators.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/PuzzleGenerator.h"
#include "testing/HarnessFixture.h"
#include "testing/TempFolder.h"

using namespace Platform;
using namespace Sudoku;

namespace
{

// 2026-12-27 12:00:00 UTC.
constexpr std::int64_t kServerMillis = 1798372800000;

// The home screen as far as these runs need one: it counts its shows.
class HomeStandIn : public BaseScreen
{
  public:
    // The count lets a test tell a new show from a home screen that was already up: the time-limit
    // runs note it before the tap on MainMenu and expect it to have grown afterwards.
    void SpecificShow(const ScreenArgsPtr&) override { ++shows; }
    void Hide() override
    {
        // OnHome asks whether this object is active in the hierarchy, so hiding has to switch the
        // object itself off.
        gameObject()->SetActive(false);
        BaseScreen::Hide();
    }
    void BackButtonCallback(const std::any&) override {}
    int shows = 0;
};

// Set by BuildInGameScene to a component of the scene it builds, which this pointer does not own.
// Use it only while the app that booted that scene is alive.
HomeStandIn* s_Home = nullptr;
// The clock's provider adds this at every reading, so a run moves server time just by assigning
// it. It outlives a single test, hence the reset in the fixture's constructor.
std::int64_t s_ServerOffsetMillis = 0;

// Builds the scene from the bottom up: event bus and store, then the screens and popups, then the
// navigation that is given those screens, and last the game controller, whose Init runs with all
// of them in place. The object names chosen here form the paths the tests tap, so renaming one
// breaks those paths.
void BuildInGameScene()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    auto* store = GameObject::Create("Database")->AddComponent<Database>();
    store->Init();
    // The id is set before GetUser makes the local player. Match lists "1" as its first player and
    // the practice run looks up user "1", so all three have to agree.
    if (GamePlayerProfile* profile = GamePlayerProfile::Instance())
        profile->SetUserId("1");
    store->GetUser(); // the local player, made on a first run
    PuzzleGenerator::Init();

    GameObject* canvas = CreateCanvas("MainCanvas");
    Engine& engine = Engine::Current();
    GameObject* home = engine.Instantiate("PlaceholderHome", canvas);
    s_Home = home->GetComponent<HomeStandIn>();
    GameObject* results = engine.Instantiate(std::string(MatchScreen::kTemplate), canvas);
    Kit::Node(results).Fill();
    GameScreen* screen = GameScreenTemplates::BuildGameScreen(canvas);
    GameObject* pauseObject = engine.Instantiate(PauseScreen::kTemplate, canvas);
    // The pause screen is a sibling of the game screen, not its child, which is why its buttons
    // are found under MainCanvas/PauseScreen. The game screen therefore has to be given it
    // explicitly.
    screen->SetPauseScreen(pauseObject->GetComponent<PauseScreen>());
    GameObject* popups = Platform::CreateUIObject("Popups", canvas);
    Kit::Node(popups).Fill();
    InGamePopupTemplates::BuildInto(popups);
    if (GameObject* completed = engine.Instantiate(std::string(HeadToHeadTemplates::kCompletedPopup), popups))
    {
        // The object takes the bare template name because the head-to-head run finds it by path
        // under MainCanvas/Popups. It starts inactive, so a later IsActive means that something
        // showed it.
        completed->SetName(std::string(HeadToHeadTemplates::kCompletedPopup));
        completed->SetActive(false);
    }
    popups->AddComponent<PopupManager>();
    GameObject* lessons = engine.Instantiate("FTUE", canvas);
    Kit::Node(lessons).Fill();
    // The navigation's Init initialises the lessons (their Awake comes with
    // the scene's start, after this builder).
    ILessonController::SetInstance(lessons->GetComponent<FTUE>());

    auto* menus = GameObject::Create("MenuController")->AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MAIN_MENU, s_Home);
    menus->SetScreen(GameScreenID::MATCH_SCREEN, results->GetComponent<ResultsScreen>());
    menus->SetGameScreens({screen});
    menus->Init();
    // SetInstance is given the address, so the routes need a lifetime beyond this builder. Being
    // static, one object serves every scene built in the process.
    static GameEndRoutes s_Routes;
    IGameEnded::SetInstance(&s_Routes);
    GameObject::Create("GameController")->AddComponent<GameController>()->Init();
}

// Handed to HeadlessApp as its set-up step. It registers the templates and the scene builder
// without building anything itself; the templates have to be known by the time the builder
// instantiates them by name.
void RegisterInGameScene(Engine& engine)
{
    Kit::RegisterKitTemplates(engine);
    RegisterWidgetTemplates(engine);
    GridTemplates::Register(engine);
    PadTemplates::Register(engine);
    AnnouncementTemplates::Register(engine);
    SchoolTemplates::Register(engine);
    GameScreenTemplates::Register(engine);
    InGamePopupTemplates::Register(engine);
    PauseScreen::Register(engine);
    ChallengeTemplates::Register(engine);
    HeadToHeadTemplates::Register(engine);
    MatchScreen::Register(engine);
    RegisterLessonTemplates(engine);
    Kit::RegisterTemplate(engine, {"PlaceholderHome", Kit::TemplateKind::Screen},
                          [](GameObject& root)
                          {
                              Kit::Node::Of(root).Fill();
                              Kit::Node::Of(root).Child("Panel").Fill().Block(Theme::Palette::Background);
                              root.AddComponent<HomeStandIn>();
                              // Starts hidden, so OnHome holds only once something has shown the
                              // screen.
                              root.SetActive(false);
                          });
    engine.RegisterScene(0, "InGameRun", [](Scene&) { BuildInGameScene(); });
}

// A fixed stored puzzle of the packaged database.
std::optional<PuzzleData> FixedPuzzle()
{
    const auto db = Files::ReadBytes(std::filesystem::path(LANDORA_ASSETS_DIR) / "puzzle_db");
    // Each step runs only when the one before gave a value. A file that cannot be read, a bad
    // header or an absent record all end as an empty optional, which the tests assert against
    // before making a game.
    auto header = db ? PuzzleDatabase::ReadHeader(*db) : std::nullopt;
    auto record = header ? PuzzleDatabase::ReadRecord(*db, *header, PuzzleGenerator::EASY, 7) : std::nullopt;
    if (!record)
        return std::nullopt;
    // The record's bytes are copied into a vector of their own, so the puzzle does not depend on
    // the file buffer, which ends with this function.
    return PuzzleData(std::vector<std::uint8_t>(record->begin(), record->end()), PuzzleGenerator::EASY, 3);
}

// Ends in a slash so that a digit can be appended directly: for 5 the script taps
// ".../Pad/NumPadKeyboard/5".
constexpr const char* kPad = "MainCanvas/GameScreen/Content/Layout0/Pad/NumPadKeyboard/";
constexpr const char* kUndo = "MainCanvas/GameScreen/Content/Layout0/Tools/Undo";

// Row and column count from zero, so the last cell of the first row is
// "GridCanvas/GridView/Cells/Cell[0][8]". The grid has its own canvas, which is why the path does
// not start at MainCanvas.
std::string CellPath(int r, int c)
{
    return "GridCanvas/GridView/Cells/Cell[" + std::to_string(r) + "][" + std::to_string(c) + "]";
}

// Digit first: each digit, then every blank cell it solves; a legal wrong
// digit and its undo first (unless asked not to).
std::string SolveScript(const GridView& grid, bool wrongDigit = true)
{
    // Nothing is tapped here: the grid is read as it stands at the call and the whole script is
    // written from that state. Call it once the game is under way and before any move is made.
    std::ostringstream out;
    out << "# Generated from the solution of the game under way.\n";
    // Starting as done when no wrong digit is wanted switches the detour off for the whole script.
    bool wrongDone = !wrongDigit;
    for (int d = 1; d <= 9; ++d)
    {
        out << "tap " << kPad << d << "\nwait 2\n";
        // One index walks the grid row by row: 40 gives row 40 / 9 = 4 and column 40 % 9 = 4, the
        // centre cell.
        for (int i = 0; i < 81; ++i)
        {
            const CellView* cell = grid(i / 9, i % 9);
            // Givens and cells that already hold a number are left alone.
            if (!cell->IsEditable() || cell->number() != 0)
                continue;
            if (!wrongDone && cell->cellData()->solution() != d)
            {
                // The trial digit goes into a copy, so the check cannot alter the cell of the
                // running game. An empty result from the validator means that the digit breaks no
                // rule there, although it is not the solution.
                CellData copy(*cell->cellData());
                copy.SetNumber(d);
                if (GridValidators::ValidateCell(*grid.gridData(), copy, GridValidators::Level::CELL_BASED)
                        .Empty())
                {
                    out << "# a wrong digit that breaks no rule, then its undo\n";
                    out << "tap " << CellPath(i / 9, i % 9) << "\nwait 2\n";
                    out << "assert-text " << CellPath(i / 9, i % 9) << "/Label = " << d << "\n";
                    // The pad is not tapped again after the undo, so the rest of this pass relies
                    // on the same digit still being selected.
                    out << "tap " << kUndo << "\nwait 2\n";
                    // Nothing follows the equals sign on purpose: the label has to be empty again.
                    out << "assert-text " << CellPath(i / 9, i % 9) << "/Label = \n";
                    wrongDone = true;
                }
            }
            if (cell->cellData()->solution() == d)
                out << "tap " << CellPath(i / 9, i % 9) << "\nwait 1\n";
        }
    }
    // These 30 frames are about half a second of the finish already spent when the script returns,
    // which the timings in the tests below have to allow for.
    out << "wait 30\nscreenshot solved-grid\n";
    return out.str();
}

// The runs' common set-up: the server clock at kServerMillis plus an offset
// the run moves, the assets, the scene booted.
class InGameRun : public ::testing::Test
{
  protected:
    InGameRun()
    {
        // A test before this one may have left the clock moved, since the offset is static.
        s_ServerOffsetMillis = 0;
        ServerTime::SetProvider(
            [] {
                return std::optional<DateTime>(
                    DateTime::FromEpochMillis(kServerMillis + s_ServerOffsetMillis));
            });
        Resources::SetRoot(LANDORA_ASSETS_DIR);
        // Booting builds the scene at once, so the clock and the asset folder are set before it.
        // The lessons marked next exist only after it.
        m_App = std::make_unique<Testing::HeadlessApp>(RegisterInGameScene);
        // Every lesson seen except those a run wants.
        for (size_t i = 0; i < FTUE::kLessonCount; ++i)
            FTUE::Instance()->MarkSeenLesson(static_cast<ELesson>(i), true);
    }
    ~InGameRun() override
    {
        // Members are destroyed after a destructor's body. Without this reset the scene would be
        // torn down when its clock and asset folder were already withdrawn.
        m_App.reset();
        ServerTime::SetProvider(nullptr);
        Resources::SetRoot({});
    }
    AppHarness& app() { return m_App->app(); }
    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test
    // carries on with its next line.
    void Tap(const std::string& path)
    {
        std::string why;
        ASSERT_TRUE(app().Tap(path, &why)) << path << ": " << why;
    }
    // A match of that kind with the local player first and an opponent.
    GamePtr Match(ChallengeType kind, const std::string& id, int timeLimit, std::int64_t expiresMillis)
    {
        Database* store = Database::Instance();
        auto data = PuzzleGenerator::Generate(PuzzleGenerator::EASY);
        EXPECT_TRUE(data);
        auto puzzle = std::make_shared<Data::Puzzle>(Data::Puzzle::LoadFromPuzzleData(*data));
        // Inserted before the match is given the puzzle's id further down, so that the id refers
        // to a puzzle the store holds.
        store->InsertPuzzle(*puzzle);
        Database::ChallengePtr m = store->CreateChallenge(id);
        m->SetChallengeType(kind);
        m->SetIsDailyChallenge(kind == ChallengeType::DAILY);
        m->SetHumanPlayerIds({"1", "2"});
        // Both players get an entry holding nothing but their id, so neither has played when the
        // game starts.
        for (const char* player : {"1", "2"})
        {
            auto entry = std::make_shared<ChallengePlayerData>();
            entry->SetPlayerId(player);
            m->InsertPlayerData(player, entry);
        }
        // The time limit is in minutes and reaches only the championship and regular rules. A
        // daily match takes the fixed set below and ignores the argument.
        if (kind == ChallengeType::CHAMPIONSHIP)
        {
            ChampionshipTypeRules rules;
            rules.Id = 2;
            rules.Type = "PINK";
            rules.TimeLimit = timeLimit;
            m->SetChampionshipRules(rules);
        }
        else if (kind == ChallengeType::REGULAR)
            m->SetChallengeRules(ChallengeRules{nullptr, timeLimit, 0, 0});
        else
            m->SetDailyChallengeRules(DailyChallengeRules{"8", "KESTON_RAILROAD", 1, nullptr, 0, 10});
        // Zero stands for no expiration date, as in the championship case, where the time limit
        // alone ends the round.
        if (expiresMillis != 0)
            m->SetExpirationDate(DateTime::FromEpochMillis(expiresMillis));
        m->SetPuzzleId(puzzle->id());
        m->SetPuzzle(puzzle);
        // The match is complete, with players, rules, dates and puzzle, before it is written back
        // and a game is made from it.
        store->UpdateChallenge(m);
        return store->CreateChallengeGame(m);
    }
    void Enter(const GamePtr& game)
    {
        Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode, game);
        app().Step(60); // the start animation
        // Expects play to begin with no lesson in the way. The practice run has lessons to dismiss
        // first, so it sends the event itself and checks this state later.
        ASSERT_EQ(GameController::Instance()->gameState(), GameState::GAME_PLAYING);
    }
    bool OnHome() const
    {
        // Both halves are needed: the navigation may name the home screen as current while its
        // object is hidden, or the other way round.
        return MenuController::Instance()->currentGameScreenID() == GameScreenID::MAIN_MENU &&
               s_Home->gameObject()->activeInHierarchy();
    }
    bool OnMatchScreen() const
    {
        auto* results = MenuController::Instance()->GetGameScreen(GameScreenID::MATCH_SCREEN);
        // True only for the end of a practice game. A head-to-head game arrives in another state,
        // so its test checks the screen directly. The cast relies on BuildInGameScene having set a
        // ResultsScreen under this id.
        return results && results->gameObject()->activeInHierarchy() &&
               static_cast<ResultsScreen*>(results)->state() == ResultsState::PRACTICEEND;
    }
    // The game and the local player's match data as a fresh read of the
    // store finds them.
    std::pair<std::string, std::string> Stored(const GamePtr& game)
    {
        GamePtr g = Database::Instance()->FindGame(game->id());
        Database::ChallengePtr m = g ? g->challenge() : nullptr;
        auto player = m ? m->currentPlayerData() : nullptr;
        // The game's state comes first, the local player's status second. Whatever is not found
        // gives an empty string, so a comparison fails with a readable message instead of a crash.
        return {g ? g->gameState() : "", player ? player->gameStatus() : ""};
    }

    // Held by pointer so that a test can end the app midway, as the practice run does. The reset
    // in the destructor then does nothing.
    std::unique_ptr<Testing::HeadlessApp> m_App;
};

TEST_F(InGameRun, APracticeGameFromItsStartToTheMatchScreen)
{
    Testing::TempFolder copy; // the data folder as the game left it
    std::int64_t gameId = 0;
    {
        // The block ends before the app is reset, so the game, the puzzle and the script runner,
        // which all belong to the running app, are gone by then. Only the id and the copied folder
        // go on to the second half.
        FTUE* lessons = FTUE::Instance();
        ASSERT_NE(lessons, nullptr);
        // Takes back the constructor's marking for these three, and has to come before the event
        // that starts the game.
        for (ELesson l : {ELesson::HowToPlay, ELesson::InputMode, ELesson::AutoNotes})
            lessons->MarkSeenLesson(l, false);
        auto puzzle = FixedPuzzle();
        ASSERT_TRUE(puzzle);
        GamePtr game = Database::Instance()->CreatePracticeGame(*puzzle);
        ASSERT_TRUE(game);
        gameId = game->id();
        Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode, game);
        app().Step(60);
        // The opening lessons, each with its OK.
        EXPECT_EQ(lessons->ActiveLesson, ELesson::HowToPlay);
        // NUM means that no lesson is showing. The bound of five keeps a lesson that does not
        // close from looping for ever.
        for (int i = 0; i < 5 && lessons->ActiveLesson != ELesson::NUM; ++i)
        {
            Tap(std::string("MainCanvas/FTUE/Lesson_") + LessonName(lessons->ActiveLesson) + "/Content/OK");
            app().Step(20);
        }
        ASSERT_EQ(GameController::Instance()->gameState(), GameState::GAME_PLAYING);

        const std::string script = SolveScript(*IInGameScreen::Current()->GetGridView());
        // Written before the script runs, so the file is there to read when a step fails. The
        // unnamed stream is closed at the end of this statement.
        std::ofstream(std::filesystem::path(LANDORA_ARTEFACT_DIR) / "practice-run.script") << script;
        ScriptRunner runner(app());
        const ScriptResult result = runner.Run(script, "practice-run.script");
        ASSERT_EQ(result.outcome, ScriptResult::Outcome::Passed) << result.line << ": " << result.message;

        // The finish plays on the solved grid: the burst, then the
        // celebration with the time taken, which a tap ends.
        EXPECT_EQ(GameController::Instance()->gameState(), GameState::GAME_FINISHED);
        EXPECT_TRUE(app().IsActive("MainCanvas/GameScreen"));
        EXPECT_TRUE(app().IsActive("MainCanvas/GameScreen/GridValidFeedback"));
        EXPECT_FALSE(OnMatchScreen());
        // The script's tail has used up half a second of the burst, so stepping its full length
        // lands about half a second into the celebration.
        app().StepSeconds(GameScreen::kFinishBurstSeconds);
        const std::string celebration = "MainCanvas/GameScreen/Celebrations/WithoutCoins";
        EXPECT_FALSE(app().IsActive("MainCanvas/GameScreen/GridValidFeedback"));
        ASSERT_TRUE(app().IsActive(celebration));
        // The expected text comes from the controller's own time through the formatter, so the
        // test fixes no duration.
        EXPECT_EQ(
            app().Label(celebration + "/Panel/Time"),
            std::optional<std::string>(GameClock::FormatPlayedTime(GameController::Instance()->gameTime())));
        EXPECT_FALSE(OnMatchScreen());
        Tap(celebration);
        app().Step(2);
        EXPECT_EQ(GameController::Instance()->gameState(), GameState::CHALLENGES_MENU);
        EXPECT_TRUE(OnMatchScreen());
        auto* results = MenuController::Instance()->GetGameScreen(GameScreenID::MATCH_SCREEN);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(static_cast<ResultsScreen*>(results)->state(), ResultsState::PRACTICEEND);
        EXPECT_FALSE(app().IsActive("MainCanvas/GameScreen"));
        // Copied while the app is still running: what the store has to show later is what the
        // finish itself wrote, not something saved at shutdown.
        std::filesystem::copy(Files::DataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    }
    // A fresh store on the folder reads what the game left.
    m_App.reset();
    Files::SetDataFolder(copy.Path());
    {
        // A bare engine with nothing but the store in it, so the values below can come only from
        // the files.
        Engine engine;
        auto* store = GameObject::Create("Database")->AddComponent<Database>();
        store->Init();
        GamePtr game = store->FindGame(gameId);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->gameState(), "FINISHED");
        EXPECT_GT(game->score(), 0);
        // The server clock never moved in this run, so the end date is exactly the base time, in
        // milliseconds.
        EXPECT_EQ(game->endDateEpoch(), kServerMillis);
        // Played time is above zero although the server clock stood still, so it is not measured
        // by that clock.
        EXPECT_GT(game->gameTime(), 0);
        auto player = store->FindUser("1");
        ASSERT_TRUE(player && player->practiceStats());
        // The data folder started fresh, so a finish recorded twice would show here as 2.
        EXPECT_EQ(player->practiceStats()->GetTotalGames(), 1);
    }
    // Runs after the block has destroyed the second engine and its store, so nothing is still
    // using the copy when the folder setting is cleared.
    Files::SetDataFolder({});
}

TEST_F(InGameRun, ASolvedGridsFinishEndsByItselfOnTheMatchScreen)
{
    auto puzzle = FixedPuzzle();
    ASSERT_TRUE(puzzle);
    GamePtr game = Database::Instance()->CreatePracticeGame(*puzzle);
    ASSERT_TRUE(game);
    Enter(game);
    ScriptRunner runner(app());
    const ScriptResult result = runner.Run(SolveScript(*IInGameScreen::Current()->GetGridView()), "solve");
    ASSERT_EQ(result.outcome, ScriptResult::Outcome::Passed) << result.line << ": " << result.message;
    // Written at once, left after the finish.
    EXPECT_EQ(Database::Instance()->FindGame(game->id())->gameState(), "FINISHED");
    // The script ends half a second after the last digit.
    app().StepSeconds(GameScreen::kFinishBurstSeconds + GameScreen::kFinishCelebrationSeconds - 1.0);
    // Half a second from the script plus the finish less one second leaves about half a second to
    // go, so the game must still be in its finish.
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::GAME_FINISHED);
    EXPECT_FALSE(OnMatchScreen());
    // Now about half a second past the end, with no tap made: the finish has to have closed by
    // itself.
    app().StepSeconds(1.0);
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::CHALLENGES_MENU);
    EXPECT_TRUE(OnMatchScreen());
    EXPECT_FALSE(app().IsActive("MainCanvas/GameScreen/Celebrations/WithoutCoins"));
}

TEST_F(InGameRun, ASolvedHeadToHeadGameEndsOnTheCompletedPopupThenWaitsOnTheMatchScreen)
{
    // No time limit, and an expiration date 86400000 ms, one day, ahead, so neither can end this
    // game.
    GamePtr game = Match(ChallengeType::REGULAR, "h1", 0, kServerMillis + 86400000);
    Enter(game);
    // The opening lessons, each with its OK.
    FTUE* lessons = FTUE::Instance();
    for (int i = 0; i < 5 && lessons && lessons->ActiveLesson != ELesson::NUM; ++i)
    {
        Tap(std::string("MainCanvas/FTUE/Lesson_") + LessonName(lessons->ActiveLesson) + "/Content/OK");
        app().Step(20);
    }
    ScriptRunner runner(app());
    const ScriptResult result =
        runner.Run(SolveScript(*IInGameScreen::Current()->GetGridView(), false), "solve");
    ASSERT_EQ(result.outcome, ScriptResult::Outcome::Passed) << result.line << ": " << result.message;
    // With the script's own half second this is about one second past the end of the finish, so
    // the popup has had time to open.
    app().StepSeconds(GameScreen::kFinishBurstSeconds + GameScreen::kFinishCelebrationSeconds + 0.5);
    const std::string popup = "MainCanvas/Popups/HeadToHeadCompletedPopup";
    ASSERT_TRUE(app().IsActive(popup));
    Tap(popup + "/Panel/Confirm");
    app().StepSeconds(3);
    EXPECT_FALSE(app().IsActive(popup));
    // The cast comes before the null check, which is harmless: a null pointer stays null through
    // static_cast and the ASSERT below still catches it.
    auto* results =
        static_cast<ResultsScreen*>(MenuController::Instance()->GetGameScreen(GameScreenID::MATCH_SCREEN));
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->gameObject()->activeInHierarchy());
    EXPECT_EQ(results->state(), ResultsState::WAITINGFROMGAME);
    EXPECT_EQ(results->challenge(), game->challenge());
    EXPECT_FALSE(app().IsActive("MainCanvas/GameScreen"));
}

TEST_F(InGameRun, TheTimeLimitEndsARoundByItself)
{
    struct Case
    {
        const char* name;
        ChallengeType kind;
        int limit;
        std::int64_t expires;
        const char* resolution;
    };
    // Both cases run out 60 seconds after the base time, so one pair of offsets serves them. The
    // second has a limit of 30 minutes, which leaves the expiration date as the only thing that
    // can end it there.
    const Case cases[] = {
        {"championship round, one minute", ChallengeType::CHAMPIONSHIP, 1, 0, "TimedOut"},
        {"head-to-head at its expiration date", ChallengeType::REGULAR, 30, kServerMillis + 60000,
         "Forfeited"},
    };
    const std::string popup = "MainCanvas/Popups/TimeIsUpPopup";
    int n = 0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // The first case leaves the clock at 61 seconds. Without this the second match, expiring
        // at 60, would already be over when it starts.
        s_ServerOffsetMillis = 0;
        // The counter gives the matches the ids "t1" and "t2", as both live in the same store.
        GamePtr game = Match(k.kind, "t" + std::to_string(++n), k.limit, k.expires);
        Enter(game);
        // One second short of the end. Several frames are stepped so that a round ending early
        // would have the chance to show.
        s_ServerOffsetMillis = 59000;
        app().Step(30);
        EXPECT_FALSE(app().IsActive(popup));
        s_ServerOffsetMillis = 61000;
        app().Step(1);
        ASSERT_TRUE(app().IsActive(popup));
        const int homeShows = s_Home->shows;
        app().StepSeconds(0.3);
        Tap(popup + "/Panel/Buttons/MainMenu"); // still revealing: ignored
        app().Step(1);
        EXPECT_TRUE(app().IsActive(popup));
        // Together with the 0.3 seconds above this makes about 0.8 since the popup opened, by when
        // its buttons answer; the same tap now counts.
        app().StepSeconds(0.5);
        Tap(popup + "/Panel/Buttons/MainMenu");
        app().Step(5);
        EXPECT_FALSE(app().IsActive(popup));
        EXPECT_TRUE(OnHome());
        EXPECT_GT(s_Home->shows, homeShows);
        EXPECT_FALSE(app().IsActive("MainCanvas/GameScreen"));
        // The two ways of running out are told apart here: the time limit gives "TimedOut", the
        // expiration date "Forfeited".
        EXPECT_EQ(GameController::Instance()->lastResolution(), k.resolution);
        EXPECT_EQ(Stored(game), std::make_pair(std::string("FINISHED"), std::string("FINISHED")));
    }
}

TEST_F(InGameRun, GivingUpAHeadToHeadGameGoesHome)
{
    GamePtr game = Match(ChallengeType::REGULAR, "f1", 0, kServerMillis + 86400000);
    Enter(game);
    Tap("MainCanvas/GameScreen/Content/PauseButton");
    app().Step(5);
    ASSERT_TRUE(app().IsActive("MainCanvas/PauseScreen/Panel"));
    Tap("MainCanvas/PauseScreen/Panel/Frame/Buttons/GiveUp");
    app().Step(30);
    ASSERT_TRUE(app().IsActive("MainCanvas/Popups/ForfeitPopup"));
    Tap("MainCanvas/Popups/ForfeitPopup/Panel/Buttons/Forfeit");
    app().Step(5);
    EXPECT_TRUE(OnHome());
    EXPECT_FALSE(app().IsActive("MainCanvas/PauseScreen/Panel"));
    EXPECT_FALSE(app().IsActive("MainCanvas/GameScreen"));
    EXPECT_EQ(GameController::Instance()->lastResolution(), "Forfeited");
    EXPECT_TRUE(GameController::Instance()->HasJustForfeited());
    EXPECT_EQ(Stored(game), std::make_pair(std::string("FINISHED"), std::string("FINISHED")));
    // Giving up must not lead to the popup that a solved head-to-head game ends on. The popup may
    // be absent or merely inactive; both pass.
    BasePopup* completed = PopupManager::Instance()->FindPopup(BasePopup::PopupType::H2H_COMPLETED);
    EXPECT_TRUE(!completed || !completed->IsActive());
}

TEST_F(InGameRun, AnExpiredDailyChallengeGoesHomeWithoutAClaim)
{
    // Expires an hour ahead on a clock that stands still, so the event sent below is what ends the
    // game, not the date.
    GamePtr game = Match(ChallengeType::DAILY, "d1", 0, kServerMillis + 3600000);
    Enter(game);
    // The payload is the match id given to Match above, not the game's own id.
    Zel::Core::EventManager::Instance().SendEvent(EventNames::ExpiredChallenge, std::string("d1"));
    app().Step(5);
    EXPECT_TRUE(OnHome());
    EXPECT_FALSE(app().IsActive("MainCanvas/GameScreen"));
    // Only the game's state is compared here; the player's status in the match is left out.
    EXPECT_EQ(Stored(game).first, "FINISHED");
    EXPECT_FALSE(Database::Instance()->FindGame(game->id())->seenResults()); // nothing claimed
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::CHALLENGES_MENU);
}

} // namespace
