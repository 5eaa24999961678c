// A practice game played from its start to the match screen, headless, the
// way a player plays it: the app's in-game pieces assembled in one scene
// (store on a fresh data folder, navigation with the match screen, the
// lessons, the grid and the number pad, the pause screen, the game
// controller), a practice game of a fixed stored puzzle handed over with
// "EnterGameMode", the opening lessons' OK tapped, then a script generated
// from the solution: each digit on the pad, then its cells, with a wrong
// digit that breaks no rule and its undo on the way. The script is kept
// beside the test's build folder (practice-run.script).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "challenges/ChallengeTemplates.h"
#include "challenges/ResultsScreen.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/ServerTime.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "game/CellView.h"
#include "game/GameController.h"
#include "game/GridTemplates.h"
#include "game/GridView.h"
#include "game/IInGameScreen.h"
#include "game/NumPadItem.h"
#include "game/PadTemplates.h"
#include "game/PauseScreen.h"
#include "platform/harness/Script.h"
#include "platform/services/Files.h"
#include "platform/services/Resources.h"
#include "platform/testing/HarnessFixture.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/FTUE.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/WidgetTemplates.h"
#include "sudoku/GridValidators.h"
#include "sudoku/PuzzleDatabase.h"
#include "sudoku/PuzzleGenerator.h"

using namespace Platform;
using namespace Sudoku;

namespace
{

// 2026-12-27 12:00:00 UTC.
constexpr std::int64_t kServerMillis = 1798372800000;

// The in-game screen as far as a practice game needs one: the grid, the
// pad and an undo button; shown and hidden as the navigation asks.
class PlayScreen : public Component, public IInGameScreen, public IGameScreen
{
  public:
    void Use(GridView* grid, GameObject* pad, Sudoku::PauseScreen* pause)
    {
        m_Grid = grid;
        m_Pad = pad;
        m_Pause = pause;
        IInGameScreen::SetCurrent(this);
    }
    void OnDestroy() override
    {
        if (IInGameScreen::Current() == this)
            IInGameScreen::SetCurrent(nullptr);
    }
    // IInGameScreen
    void LayoutGridCanvas() override {}
    GridView* GetGridView() override { return m_Grid; }
    IPauseScreen* PauseScreen() override { return m_Pause; }
    void OnPauseClicked() override
    {
        if (m_Pause)
            m_Pause->Show(true);
    }
    // IGameScreen
    void Init() override {}
    void SetGame(GamePtr) override {}
    void Show(bool show) override
    {
        m_Shown = show;
        if (m_Grid)
            m_Grid->gameObject()->SetActive(show);
        if (m_Pad)
            m_Pad->SetActive(show);
    }
    bool shown() const { return m_Shown; }

  private:
    GridView* m_Grid = nullptr;
    GameObject* m_Pad = nullptr;
    Sudoku::PauseScreen* m_Pause = nullptr;
    bool m_Shown = false;
};

PlayScreen* s_Screen = nullptr;

void BuildPracticeScene()
{
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->SetBackgroundColor(Theme::Palette::Background);
    GameObject::Create("Bus")->AddComponent<Zel::Core::EventManager>()->Init();
    auto* store = GameObject::Create("Database")->AddComponent<Database>();
    store->Init();
    if (GamePlayerProfile* profile = GamePlayerProfile::Instance())
        profile->SetUserId("1");
    store->GetUser(); // the local player, made on a first run
    PuzzleGenerator::Init();

    GameObject* canvas = CreateCanvas("MainCanvas");
    Engine& engine = Engine::Current();
    GameObject* g = engine.Instantiate(GridTemplates::kGridTemplate, canvas);
    Kit::Node(g).Place(Kit::Place::Top, {1000, 1000}, {0, -200});
    auto* grid = g->GetComponent<GridView>();
    grid->Init();
    GameObject* p = engine.Instantiate(PadTemplates::kKeyboardTemplate, canvas);
    Kit::Node(p).Place(Kit::Place::Bottom, {1000, 350}, {0, 260});
    p->GetComponent<NumPad>()->Init();
    for (Sudoku::Button* toggle : p->GetComponentsInChildren<Sudoku::Button>(true))
        toggle->Init();

    GameObject* results = engine.Instantiate(std::string(MatchScreen::kTemplate), canvas);
    Kit::Node(results).Fill();
    GameObject* pauseObject = engine.Instantiate(PauseScreen::kTemplate, canvas);
    auto* pause = pauseObject->GetComponent<PauseScreen>();
    GameObject* lessons = engine.Instantiate("FTUE", canvas);
    Kit::Node(lessons).Fill();
    // The navigation's Init initialises the lessons (their Awake comes with
    // the scene's start, after this builder).
    ILessonController::SetInstance(lessons->GetComponent<FTUE>());
    Platform::CreateUIObject("Popups", canvas)->AddComponent<PopupManager>();

    auto* screen = canvas->AddComponent<PlayScreen>();
    screen->Use(grid, p, pause);
    s_Screen = screen;
    // The undo button a player taps.
    Kit::Node(canvas)
        .Child("Undo")
        .Place(Kit::Place::Bottom, {300, 120}, {0, 60})
        .ColourButton(Theme::ButtonColour::Blue, "Kit/Button/Tap",
                      []
                      {
                          if (GameController* c = GameController::Instance())
                              c->Undo();
                      });

    auto* menus = GameObject::Create("MenuController")->AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MATCH_SCREEN, results->GetComponent<ResultsScreen>());
    menus->SetGameScreens({screen});
    menus->Init();
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->Init();
}

void RegisterPracticeScene(Engine& engine)
{
    Kit::RegisterKitTemplates(engine);
    GridTemplates::Register(engine);
    PadTemplates::Register(engine);
    PauseScreen::Register(engine);
    RegisterWidgetTemplates(engine);
    ChallengeTemplates::Register(engine);
    MatchScreen::Register(engine);
    RegisterLessonTemplates(engine);
    engine.RegisterScene(0, "PracticeRun", [](Scene&) { BuildPracticeScene(); });
}

// A fixed stored puzzle of the packaged database.
std::optional<PuzzleData> FixedPuzzle()
{
    const auto db = Files::ReadBytes(std::filesystem::path(LANDORA_ASSETS_DIR) / "puzzle_db");
    auto header = db ? PuzzleDatabase::ReadHeader(*db) : std::nullopt;
    auto record = header ? PuzzleDatabase::ReadRecord(*db, *header, PuzzleGenerator::EASY, 7) : std::nullopt;
    if (!record)
        return std::nullopt;
    return PuzzleData(std::vector<std::uint8_t>(record->begin(), record->end()), PuzzleGenerator::EASY, 3);
}

std::string CellPath(int r, int c)
{
    return "MainCanvas/GridView/Cells/Cell[" + std::to_string(r) + "][" + std::to_string(c) + "]";
}

// Digit first: each digit, then every blank cell it solves; a legal wrong
// digit and its undo first.
std::string SolveScript(const GridView& grid)
{
    std::ostringstream out;
    out << "# Generated from the solution of the game under way.\n";
    bool wrongDone = false;
    for (int d = 1; d <= 9; ++d)
    {
        out << "tap MainCanvas/NumPadKeyboard/" << d << "\nwait 2\n";
        for (int i = 0; i < 81; ++i)
        {
            const CellView* cell = grid(i / 9, i % 9);
            if (!cell->IsEditable() || cell->number() != 0)
                continue;
            if (!wrongDone && cell->cellData()->solution() != d)
            {
                CellData copy(*cell->cellData());
                copy.SetNumber(d);
                if (GridValidators::ValidateCell(*grid.gridData(), copy, GridValidators::Level::CELL_BASED)
                        .Empty())
                {
                    out << "# a wrong digit that breaks no rule, then its undo\n";
                    out << "tap " << CellPath(i / 9, i % 9) << "\nwait 2\n";
                    out << "assert-text " << CellPath(i / 9, i % 9) << "/Label = " << d << "\n";
                    out << "tap MainCanvas/Undo\nwait 2\n";
                    out << "assert-text " << CellPath(i / 9, i % 9) << "/Label = \n";
                    wrongDone = true;
                }
            }
            if (cell->cellData()->solution() == d)
                out << "tap " << CellPath(i / 9, i % 9) << "\nwait 1\n";
        }
    }
    out << "wait 30\nscreenshot practice-end\n";
    return out.str();
}

TEST(PracticeRun, APracticeGameFromItsStartToTheMatchScreen)
{
    ServerTime::SetProvider([] { return std::optional<DateTime>(DateTime::FromEpochMillis(kServerMillis)); });
    Resources::SetRoot(LANDORA_ASSETS_DIR);
    Testing::TempFolder copy; // the data folder as the game left it
    std::int64_t gameId = 0;
    {
        Testing::HeadlessApp t(RegisterPracticeScene);
        AppHarness& app = t.app();
        auto puzzle = FixedPuzzle();
        ASSERT_TRUE(puzzle);
        GamePtr game = Database::Instance()->CreatePracticeGame(*puzzle);
        ASSERT_TRUE(game);
        gameId = game->id();
        Zel::Core::EventManager::Instance().SendEvent(EventNames::EnterGameMode, game);
        app.Step(30);
        // The opening lessons, each with its OK.
        FTUE* lessons = FTUE::Instance();
        ASSERT_NE(lessons, nullptr);
        EXPECT_EQ(lessons->ActiveLesson, ELesson::HowToPlay);
        for (int i = 0; i < 5 && lessons->ActiveLesson != ELesson::NUM; ++i)
        {
            const std::string ok =
                std::string("MainCanvas/FTUE/Lesson_") + LessonName(lessons->ActiveLesson) + "/Content/OK";
            std::string why;
            ASSERT_TRUE(app.Tap(ok, &why)) << ok << ": " << why;
            app.Step(20);
        }
        ASSERT_EQ(GameController::Instance()->state(), GameState::GAME_PLAYING);

        const std::string script = SolveScript(*IInGameScreen::Current()->GetGridView());
        std::ofstream(std::filesystem::path(LANDORA_ARTEFACT_DIR) / "practice-run.script") << script;
        ScriptRunner runner(app);
        const ScriptResult result = runner.Run(script, "practice-run.script");
        ASSERT_EQ(result.outcome, ScriptResult::Outcome::Passed) << result.line << ": " << result.message;

        EXPECT_EQ(GameController::Instance()->state(), GameState::CHALLENGES_MENU);
        auto* results = MenuController::Instance()->GetGameScreen(GameScreenID::MATCH_SCREEN);
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(results->gameObject()->activeInHierarchy());
        EXPECT_EQ(static_cast<ResultsScreen*>(results)->state(), ResultsState::PRACTICEEND);
        EXPECT_FALSE(s_Screen->shown());
        auto me = Database::Instance()->GetUser();
        ASSERT_TRUE(me && me->practiceStats());
        EXPECT_EQ(me->practiceStats()->GetTotalGames(), 1);
        std::filesystem::copy(Files::DataFolder(), copy.Path(), std::filesystem::copy_options::recursive);
    }
    // A fresh store on the folder reads what the game left.
    Files::SetDataFolder(copy.Path());
    {
        Engine engine;
        auto* store = GameObject::Create("Database")->AddComponent<Database>();
        store->Init();
        GamePtr game = store->FindGame(gameId);
        ASSERT_TRUE(game);
        EXPECT_EQ(game->gameState(), "FINISHED");
        EXPECT_GT(game->score(), 0);
        EXPECT_EQ(game->endDateEpoch(), kServerMillis);
        EXPECT_GT(game->gameTime(), 0);
        auto player = store->FindUser("1");
        ASSERT_TRUE(player && player->practiceStats());
        EXPECT_EQ(player->practiceStats()->GetTotalGames(), 1);
    }
    Files::SetDataFolder({});
    ServerTime::SetProvider(nullptr);
    Resources::SetRoot({});
}

} // namespace
