// A test-only entry scene for the match screen: the event bus, a settings
// profile, the local store with its local player, the navigation root with a
// stand-in main menu and the match screen, and a stand-in game controller
// whose echo label names the game it was given.
//
// The stand-in main menu's buttons open the screen: "OpenPracticeStart" in
// PRACTICESTART, "OpenPracticeEnd" in PRACTICEEND for a finished practice
// game (70% complete) after six earlier ones.

#include "challenges/ChallengeTemplates.h"
#include "challenges/ResultsScreen.h"
#include "challenges/tests/EntryBasics.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/ScreenMount.h"
#include "shell/seams/IGameController.h"
#include "sudoku/Data/Puzzle.h"
#include "sudoku/PuzzleGenerator.h"

#include "platform/harness/Runner.h"

namespace Sudoku::Tests
{

using namespace Platform;
using Kit::Node;

namespace
{

class EntryHome : public BaseScreen
{
  public:
    void SpecificShow(const ScreenArgsPtr&) override
    {
        if (panel())
            panel()->SetActive(true);
    }
    void Hide() override
    {
        BaseScreen::Hide();
        if (panel())
            panel()->SetActive(false);
    }
    // Back does nothing here, because home is the scene's main menu and has no screen behind it.
    void BackButtonCallback(const std::any&) override {}
};

// Names each game it is given on the echo label.
class EchoGameController : public IGameController
{
  public:
    Ref<Text> echo;
    GamePtr game;
    GameState gameState() const override
    {
        // The game stays held after EnterGameMode has brought the menus back, so this reports
        // GAME_PLAYING until LeaveGameModeSaveData or a null game clears it.
        return game ? GameState::GAME_PLAYING : GameState::CHALLENGES_MENU;
    }
    // The stand-in game ends at once: the menus come back.
    void EnterGameMode(GamePtr g) override
    {
        // Echo runs before the reset, so the label already describes the game when home is shown
        // again.
        Echo(g);
        if (MenuController* menus = MenuController::Instance())
            menus->ResetToMainMenu();
    }
    void Echo(const GamePtr& g)
    {
        game = g;
        if (!echo)
            return;
        if (!g)
        {
            echo->SetText("no game");
            return;
        }
        std::string hints;
        // Commas go between the types only: two hints A and B give "A,B", and a missing hint list
        // leaves the text empty.
        if (g->gameHints())
            for (const auto& h : *g->gameHints())
                hints += (hints.empty() ? "" : ",") + h.Type;
        auto puzzle = g->puzzle();
        Database* db = Database::Instance();
        // Stored means that the database returns this very object for the id, not an equal copy;
        // without a database the label says unstored.
        const bool stored = db && db->FindGame(g->id()) == g;
        // A missing challenge id and an empty one both count as practice, and difficulty -1 stands
        // for a game without a puzzle.
        echo->SetText(std::string(g->challengeId().value_or("").empty() ? "practice" : "match") + " game" +
                      (stored ? " stored" : " unstored") + " difficulty " +
                      std::to_string(puzzle ? puzzle->difficulty() : -1) + " hints " + hints);
    }
    void LeaveGameModeSaveData(bool) override { game = nullptr; }
    void RegisterBackButton(bool) override {}
    void SwitchInputMode(InputMode) override {}
    GamePtr currentGame() const override { return game; }
};

// Static storage keeps the controller alive after BuildEntry returns, since the seam is given only
// its address.
EchoGameController s_Controller;

void OpenEnd()
{
    Database* db = Database::Instance();
    if (!db)
        return;
    GamePtr last;
    // The last score belongs to the game that is opened: 700 comes third of the seven by score, so
    // it has neighbours on both sides.
    const std::int64_t scores[] = {900, 800, 600, 500, 400, 300, 700};
    for (std::size_t i = 0; i < std::size(scores); ++i)
    {
        // Difficulties run 0, 1, 2, 3, 4, 0, 1. A failed draw gives up the opening, while games
        // stored before it stay.
        auto puzzle = PuzzleGenerator::Generate(static_cast<int>(i % 5));
        if (!puzzle)
            return;
        auto game = db->CreatePracticeGame(*puzzle);
        game->SetGameState("FINISHED");
        game->SetScore(scores[i]);
        game->SetGameTime(60000 + 1000 * static_cast<std::int64_t>(i));
        // Only the last game, where i + 1 is 7, is left at 0.7.
        game->SetPlayerCompletion(i + 1 == std::size(scores) ? 0.7f : 1.0f);
        db->UpdateGame(game);
        last = game;
    }
    auto args = std::make_shared<ResultsArgs>(ResultsState::PRACTICEEND);
    args->fromGame = true;
    args->game = last;
    MenuController::Instance()->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
}

void BuildEntry(Scene&)
{
    Database* db = BuildEntryBasics();
    if (Database::UserPtr me = db->GetUser())
        me->SetDisplayName("Ann__Lee");
    // Set before the screens are mounted and shown, so that a look-up of the controller finds this
    // one.
    IGameController::SetInstance(&s_Controller);

    GameObject* canvas = CreateCanvas("MainCanvas");
    GameObject* root = CreateUIObject("MenuController", canvas);
    Node(root).Fill();

    GameObject* homeObject = CreateUIObject("Home", root);
    Node home = Node::Screen(*homeObject);
    home.Child("Title")
        .Place(Kit::Place::Top, {900, 120}, {0, -80})
        .Term("Match/Button/MainMenu", Theme::Type::Title)
        .BestFit();
    home.Child("OpenPracticeStart")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, 120})
        .ColourButton(Theme::ButtonColour::Red, "Main MenuProfile/Button/GameMode/Practice",
                      []
                      {
                          MenuController::Instance()->GoToGameScreen(
                              GameScreenID::MATCH_SCREEN,
                              std::make_shared<ResultsArgs>(ResultsState::PRACTICESTART), true);
                      });
    home.Child("OpenPracticeEnd")
        .Place(Kit::Place::Centre, Theme::Size::Button, {0, -80})
        .ColourButton(Theme::ButtonColour::Blue, "Match/Button/Stats", [] { OpenEnd(); });
    s_Controller.echo = home.Child("Echo")
                            .Place(Kit::Place::Bottom, {1000, 100}, {0, 100})
                            .Literal("", Theme::Type::Body)
                            .BestFit()
                            .label();
    auto* homeScreen = homeObject->AddComponent<EntryHome>();
    // The home object is its own panel, so hiding the screen also hides the buttons and the echo
    // label.
    homeScreen->SetPanel(homeObject);

    auto* menus = root->AddComponent<MenuController>();
    MountScreen(*root, *menus, GameScreenID::MATCH_SCREEN, MatchScreen::kTemplate,
                ScreenMount().Named("Match"));
    menus->SetScreen(GameScreenID::MAIN_MENU, homeScreen);
    menus->SetCanvas(canvas);
    menus->Init();
    menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
}

} // namespace

void RegisterMatchEntry(Engine& engine)
{
    // The templates go in before the scene, because BuildEntry mounts the match screen from its
    // template.
    Kit::RegisterKitTemplates(engine);
    ChallengeTemplates::Register(engine);
    MatchScreen::Register(engine);
    engine.RegisterScene(0, "MatchEntry", BuildEntry);
}

} // namespace Sudoku::Tests

int main(int argc, char** argv)
{
    Platform::AppDefinition app;
    app.name = "challenges-match-entry";
    app.title = "Match screen";
    app.registerScenes = [](Platform::Engine& e) { Sudoku::Tests::RegisterMatchEntry(e); };
    return Platform::RunApp(argc, argv, app);
}
