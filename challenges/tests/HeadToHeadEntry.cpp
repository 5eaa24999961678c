// A test-only entry scene for the head-to-head screens: the event bus, a
// settings profile, the local store with its local player and one stored
// match (rules Reward 20, WinReward 30), the app's progression, the
// navigation root with a stand-in main menu and a stand-in match screen
// (its "Echo" names the state and match it was opened with; Back leads
// home), the user-name
// challenge screen, and the popups with the four result popups.
//
// The stand-in main menu's buttons: "OpenNewChallenge" shows the user-name
// screen; "OpenCompleted", "OpenWon", "OpenTie", "OpenLost" show that popup
// for the stored match with the game end's arguments (WAITINGFROMGAME).

#include "challenges/tests/HeadToHeadEntry.h"
#include "challenges/tests/EntryBasics.h"

#include "board/ProgressionSystem.h"
#include "challenges/HeadToHeadPopups.h"
#include "challenges/HeadToHeadTemplates.h"
#include "challenges/NewChallengeScreen.h"
#include "data/Challenge.h"
#include "data/Database.h"
#include "data/Game.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/EventManager.h"
#include "platform/ui/UI.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/popups/Popups.h"
#include "shell/widgets/WidgetTemplates.h"
#include "sudoku/PuzzleGenerator.h"

namespace Sudoku::Tests
{

using namespace Platform;
using Kit::Node;

namespace
{

// A screen whose panel is its own object.
class EntryScreen : public BaseScreen
{
  public:
    // Set on the match screen alone; the home screen leaves it empty, so showing home writes no
    // text.
    Ref<Text> echo;
    void SpecificShow(const ScreenArgsPtr& args) override
    {
        if (panel())
            panel()->SetActive(true);
        // The cast gives null for null arguments and for arguments of another kind; the label then
        // keeps its former text. Home is opened with nullptr and takes this path.
        auto results = std::dynamic_pointer_cast<ResultsArgs>(args);
        if (echo && results)
            echo->SetText(std::string(results->state == ResultsState::WAITINGFROMGAME ? "WAITINGFROMGAME"
                                                                                      : "another state") +
                          " " + (results->challenge ? results->challenge->id() : std::string("-")));
    }
    void Hide() override
    {
        BaseScreen::Hide();
        if (panel())
            panel()->SetActive(false);
    }
    // Back leads home.
    void BackButtonCallback(const std::any&) override
    {
        if (MenuController* menus = MenuController::Instance())
            menus->ResetToMainMenu();
    }
};

// Lives at file scope because the popups are handed its address and must not outlast it.
ProgressionSystem s_Progression;
// Filled by StoreMatch while the scene is built and read by MatchArgs at each tap, so StoreMatch
// has to run before a popup can be shown with a match.
std::shared_ptr<Challenge> s_Match;

// Builds fresh arguments for each showing, so a state changed by one popup does not carry over to
// the next. The challenge and its game are shared, however: what a popup marks on the game is
// still there at the next tap.
ResultsArgsPtr MatchArgs()
{
    auto args = std::make_shared<ResultsArgs>(ResultsState::WAITINGFROMGAME);
    args->fromGame = true;
    args->challenge = s_Match;
    args->game = s_Match ? s_Match->game() : nullptr;
    args->opponentId = "opp";
    return args;
}

// Does nothing when the manager or a popup of this type is missing, so a button without effect
// points to a template that was not instantiated.
void ShowPopup(BasePopup::PopupType type)
{
    if (PopupManager* popups = PopupManager::Instance())
        if (BasePopup* p = popups->FindPopup(type))
            p->Show({MatchArgs()});
}

void StoreMatch(Database& db)
{
    s_Match = db.CreateChallenge("h2h-1");
    s_Match->SetChallengeType(ChallengeType::REGULAR);
    // "opp" is the same id that MatchArgs passes as the opponent; the two must stay equal.
    s_Match->SetHumanPlayerIds({"me", "opp"});
    ChallengeRules rules;
    // The two rewards differ, so the figure on a popup tells which rule it came from: 30 is the
    // win's, 20 the plain reward.
    rules.Reward = 20;
    rules.WinReward = 30;
    s_Match->SetChallengeRules(rules);
    // MatchArgs takes the game from the match, so one is created unless the challenge already has
    // it.
    if (!s_Match->game())
        db.CreateChallengeGame(s_Match);
}

// Adds one button to the home screen, y units from the top edge. The calls step down by 180 (-80,
// -260, -440 and so on), so another button would go at -980. The name is what a script uses to
// find the button.
Button* HomeButton(Node& home, const char* name, Theme::ButtonColour colour, const char* term, float y,
                   std::function<void()> tap)
{
    Node b = home.Child(name);
    b.Place(Kit::Place::Top, Theme::Size::Button, {0, y}).ColourButton(colour, term, std::move(tap));
    return b.Get<Button>();
}

void BuildEntry(Scene&)
{
    // The store must exist before the match is put into it, and the result is used without a null
    // check, so BuildEntryBasics has to return a database.
    Database* db = BuildEntryBasics();
    StoreMatch(*db);
    s_Progression.Init();

    GameObject* canvas = CreateCanvas("MainCanvas");
    GameObject* root = CreateUIObject("MenuController", canvas);
    Node(root).Fill();

    GameObject* homeObject = CreateUIObject("Home", root);
    Node home = Node::Screen(*homeObject);
    using C = Theme::ButtonColour;
    GameObject* newChallenge =
        Engine::Current().Instantiate(std::string(HeadToHeadTemplates::kNewChallengeScreen), root);
    // If the template cannot be instantiated the scene is still built; the button below then finds
    // a null reference and does nothing.
    if (newChallenge)
    {
        newChallenge->SetName("NewChallenge");
        newChallenge->SetActive(false);
        if (auto* s = newChallenge->GetComponent<NewChallengeScreen>())
            s->Init();
    }
    Ref<GameObject> screenObject(newChallenge);
    HomeButton(home, "OpenNewChallenge", C::Red, "New Challenge/Text/Title", -80,
               [screenObject]
               {
                   // Activates the screen directly and not through the MenuController, so the home
                   // screen stays active behind it.
                   if (GameObject* g = screenObject.get())
                       g->SetActive(true);
               });
    using PT = BasePopup::PopupType;
    HomeButton(home, "OpenCompleted", C::Blue, "H2H Completed Popup/Text/Title", -260,
               [] { ShowPopup(PT::H2H_COMPLETED); });
    HomeButton(home, "OpenWon", C::Blue, "H2H Won Popup/Text/Title", -440, [] { ShowPopup(PT::H2H_WON); });
    HomeButton(home, "OpenTie", C::Blue, "H2H Tie Popup/Text/Title", -620, [] { ShowPopup(PT::H2H_TIE); });
    HomeButton(home, "OpenLost", C::Blue, "H2H Lost Popup/Text/Title", -800, [] { ShowPopup(PT::H2H_LOST); });
    auto* homeScreen = homeObject->AddComponent<EntryScreen>();
    // The panel is the screen's own object, so Hide deactivates the whole object, this component's
    // included.
    homeScreen->SetPanel(homeObject);

    GameObject* matchObject = CreateUIObject("Match", root);
    Node match = Node::Screen(*matchObject);
    auto* matchScreen = matchObject->AddComponent<EntryScreen>();
    matchScreen->echo = match.Child("Echo")
                            .Place(Kit::Place::Centre, {1000, 120})
                            .Literal("", Theme::Type::Heading)
                            .BestFit()
                            .label();
    matchScreen->SetPanel(matchObject);
    // Starts hidden; SpecificShow activates it when the menus open MATCH_SCREEN.
    matchObject->SetActive(false);

    GameObject* popups = CreateUIObject("Popups", canvas);
    Node(popups).Fill();
    for (auto name : {HeadToHeadTemplates::kCompletedPopup, HeadToHeadTemplates::kWonPopup,
                      HeadToHeadTemplates::kTiePopup, HeadToHeadTemplates::kLostPopup})
        if (GameObject* p = Engine::Current().Instantiate(std::string(name), popups))
        {
            p->SetName(std::string(name));
            // The progression is handed over while the scene is built, before a button can show
            // the popup.
            if (auto* popup = p->GetComponent<HeadToHeadPopup>())
                popup->SetProgressionSystem(&s_Progression);
            p->SetActive(false);
        }
    // Added after the loop, when the popups are already children of this object.
    popups->AddComponent<PopupManager>();

    auto* menus = root->AddComponent<MenuController>();
    // Both screens and the canvas are set before Init, and the first navigation comes last,
    // because it needs MAIN_MENU to be known.
    menus->SetScreen(GameScreenID::MAIN_MENU, homeScreen);
    menus->SetScreen(GameScreenID::MATCH_SCREEN, matchScreen);
    menus->SetCanvas(canvas);
    menus->Init();
    menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
}

} // namespace

void RegisterHeadToHeadEntry(Engine& engine)
{
    // BuildEntry instantiates templates by name, so each set it draws on has to be registered with
    // the engine before the scene is built.
    Kit::RegisterKitTemplates(engine);
    RegisterWidgetTemplates(engine);
    RegisterNavigationTemplates(engine);
    HeadToHeadTemplates::Register(engine);
    engine.RegisterScene(0, "HeadToHeadEntry", BuildEntry);
}

} // namespace Sudoku::Tests
