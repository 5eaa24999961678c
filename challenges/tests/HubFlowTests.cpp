// The hub as a player meets it, offline with consent given: a test scene
// with the navigation bar, a stand-in home, the hub, the match screen,
// stand-ins for the school, settings and friends screens, the lessons, the
// message boxes and popups, and a stand-in game whose echo label names the
// game it was given. The test drives it through harness scripts and checks
// between them what a script cannot (box texts, stored files, settings).

#include "HubScene.h"

#include "challenges/ChallengeEntry.h"
#include "challenges/ChallengeTemplates.h"
#include "challenges/HubTemplates.h"
#include "challenges/ResultsScreen.h"
#include "challenges/TopRightScreen.h"
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "platform/harness/Script.h"
#include "platform/services/Files.h"
#include "platform/services/Localisation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shell/ConnectionManager.h"
#include "shell/ConnectivityTemplates.h"
#include "shell/consent/GDPRController.h"
#include "shell/kit/Examples.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "shell/lessons/FTUE.h"
#include "shell/lessons/LessonTemplates.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NavigationTemplates.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/navigation/SampleScene.h"
#include "shell/popups/Popups.h"
#include "shell/seams/IGameController.h"
#include "shell/widgets/WidgetTemplates.h"
#include "testing/Golden.h"
#include "testing/HarnessFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace Sudoku::Tests
{
namespace
{

using namespace Platform;
using Kit::Node;

// The navigation bar with the avatar button that stands above it.
constexpr float kBarHeight = 400;

// A screen that only shows and hides its object; Back returns to the
// screen before it.
class StandInScreen : public BaseScreen
{
  public:
    // Works on the screen's own object, whatever the arguments are.
    void SpecificShow(const ScreenArgsPtr&) override { gameObject()->SetActive(true); }
    void Hide() override
    {
        BaseScreen::Hide();
        gameObject()->SetActive(false);
    }
    // Leads to the main menu whichever screen was open before.
    void BackButtonCallback(const std::any&) override
    {
        if (MenuController* menus = MenuController::Instance())
            menus->ResetToMainMenu();
    }
};

// The game stand-in: shows its panel with the game named on the echo
// label; the back key leaves the game for the menus.
class EchoGame : public IGameController
{
  public:
    // Both references are set by BuildFlowScene; EnterGameMode and Leave skip them while they are
    // empty.
    Ref<GameObject> panel;
    Ref<Text> echo;
    GamePtr game;
    GameState gameState() const override
    {
        // The held game is the only state: setting or clearing it is what switches the reported
        // state.
        return game ? GameState::GAME_PLAYING : GameState::CHALLENGES_MENU;
    }
    // Keeps the game, writes its label, shows the panel and takes over the back key. A null game
    // is accepted too: the label then says "no game" and the panel still opens.
    void EnterGameMode(GamePtr g) override
    {
        game = g;
        // Gives text such as "practice game 12". The test builds the same words for its
        // assert-text step, so both must change together.
        if (echo)
            echo->SetText(g ? std::string(g->isPracticeGame() ? "practice" : "match") + " game " +
                                  std::to_string(g->id())
                            : std::string("no game"));
        if (panel)
            panel->SetActive(true);
        // Leave passes a listener with the same owner and name but an empty function, so removal
        // can rest only on those two. Keep the name equal in both places.
        Zel::Core::EventManager::Instance().RegisterListener(
            EventNames::BackButtonPressed,
            Zel::Core::EventListener::Plain(this, "EchoGame.Back", [this](const std::any&) { Leave(); }));
    }
    void Leave()
    {
        // The back key is given up first, so the next press no longer comes to this game.
        Zel::Core::EventManager::Instance().UnregisterListener(
            EventNames::BackButtonPressed, Zel::Core::EventListener::Plain(this, "EchoGame.Back", {}));
        // Cleared before the menus return, so the game no longer reports GAME_PLAYING when the
        // home screen opens.
        game = nullptr;
        if (panel)
            panel->SetActive(false);
        if (MenuController* menus = MenuController::Instance())
            menus->ResetToMainMenu();
    }
    // Only drops the game; hiding the panel and giving up the back key are left to Leave.
    void LeaveGameModeSaveData(bool) override { game = nullptr; }
    void RegisterBackButton(bool) override {}
    void SwitchInputMode(InputMode) override {}
    GamePtr currentGame() const override { return game; }
};
// Lives at file scope because IGameController is given its address; the test takes that address
// away again at its end.
EchoGame s_Game;

// Makes a plain full-size screen with a translated title. The bottom value is the strip left free
// beneath it: kBarHeight keeps the navigation bar in view, 0 covers the whole height. The screen
// starts inactive and is shown by the menus.
StandInScreen* StandIn(Node parent, const std::string& name, const std::string& term, float bottom)
{
    Node screen = parent.Child(name);
    screen.Fill(0, bottom, 0, 0).Block(Theme::Palette::Background);
    screen.Child("Title")
        .Place(Kit::Place::Top, {900, 140}, {0, -120})
        .Term(term, Theme::Type::Title)
        .BestFit();
    auto* s = screen.object()->AddComponent<StandInScreen>();
    s->SetPanel(screen.object());
    screen.Active(false);
    return s;
}

// Builds the services first, then the screens and the game, then the bar, popups and lessons, and
// the MenuController last, because it is handed the screens and the bar. The names given here are
// the paths the scripts use, so renaming an object breaks the test.
void BuildFlowScene(GameObject& root)
{
    Node scene = Node::Screen(root);
    scene.Child("EventManager").object()->AddComponent<Zel::Core::EventManager>()->Init();
    // The rows the test expects, such as Bruno and Ana under the new challenges, come from this
    // seeded store.
    AddSeededStore(*scene.Child("Store").object());
    auto* consent = scene.Child("GDPR").object()->AddComponent<GDPRController>();
    consent->Init();
    consent->SetUserConsent(true);
    auto* connection = scene.Child("Connection").object()->AddComponent<ConnectionManager>();
    // The probe answers "no connection" at once and touches no network, so each check during the
    // test has the same result.
    connection->SetProbe([](ConnectionManager::ProbeCallback cb, const std::string&, float) { cb(false); });
    connection->SetConnectionStatus(false);
    // Created at the root and not under the scene, which is why kBox does not begin with
    // MainCanvas.
    GameObject::Create("MessageBoxController")->AddComponent<Zel::UI::MessageBoxController>();
    IGameController::SetInstance(&s_Game);

    Engine& engine = Engine::Current();
    StandInScreen* home = StandIn(scene, "Home", "Match/Button/MainMenu", kBarHeight);
    GameObject* hub = engine.Instantiate("TopRightScreen", scene.object());
    // The hub leaves the same strip free as Home, so the bar can be tapped from both; the match
    // screen below fills the whole height.
    Node(hub).Fill(0, kBarHeight, 0, 0);
    GameObject* match = engine.Instantiate(std::string(MatchScreen::kTemplate), scene.object());
    // The instance gets a short name because the scripts address it as MainCanvas/HubFlow/Match.
    match->SetName("Match");
    Node(match).Fill();
    StandInScreen* school = StandIn(scene, "School", "Navigation/Text/Hub", 0);
    StandInScreen* settings = StandIn(scene, "Settings", "Navigation/Text/Settings", 0);
    StandInScreen* friends = StandIn(scene, "Friends", "Navigation/Text/Profile", 0);

    Node game = scene.Child("Game");
    game.Fill().Block(Theme::Palette::Background);
    s_Game.echo = game.Child("Echo").Place(Kit::Place::Centre, {1000, 120}).Literal("").BestFit().label();
    s_Game.panel = game.object();
    // Hidden until EnterGameMode activates it.
    game.Active(false);

    GameObject* bar = engine.Instantiate("NewNavBar", scene.object());
    bar->SetName("Bar");
    auto* rt = static_cast<RectTransform*>(bar->transform());
    // Anchors and pivot both at the bottom centre place the bar on the lower edge, in the middle,
    // without stretching it.
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetAnchoredPosition({0, 0});

    Node popups = scene.Child("Popups");
    popups.Fill();
    // The popup is put in place and hidden before the manager is added to its parent.
    if (GameObject* p = engine.Instantiate("DeleteChallengePopup", popups.object()))
        p->SetActive(false);
    popups.object()->AddComponent<PopupManager>();
    if (GameObject* ftue = engine.Instantiate("FTUE", scene.object()))
        ftue->SetName("FTUE");

    auto* menus = root.AddComponent<MenuController>();
    menus->SetScreen(GameScreenID::MAIN_MENU, home);
    // The instantiated hub, match screen and bar are used without a null check, so their templates
    // must be registered before this runs.
    menus->SetScreen(GameScreenID::TOP_RIGHT, hub->GetComponent<TopRightScreen>());
    menus->SetScreen(GameScreenID::MATCH_SCREEN, match->GetComponent<ResultsScreen>());
    menus->SetScreen(GameScreenID::SCHOOL, school);
    menus->SetScreen(GameScreenID::SETTINGS, settings);
    menus->SetScreen(GameScreenID::FRIENDS_SCREEN, friends);
    menus->SetNavbar(bar->GetComponent<NewNavBar>());
    // The scene's root hangs directly under MainCanvas, so its parent is the canvas.
    menus->SetCanvas(root.parent());
    StartAtScreen(root, GameScreenID::MAIN_MENU);
}

// Registers each template set that BuildFlowScene draws on, and then the scene itself as a
// template. The name "HubFlow" becomes part of every path in the scripts.
void RegisterFlowScene(Engine& engine)
{
    Zel::Debugging::M::Init("");
    Kit::RegisterKitTemplates(engine);
    RegisterWidgetTemplates(engine);
    RegisterNavigationTemplates(engine);
    RegisterLessonTemplates(engine);
    RegisterConnectivityTemplates(engine);
    ChallengeTemplates::Register(engine);
    MatchScreen::Register(engine);
    RegisterHubTemplates(engine);
    Kit::RegisterTemplate(engine, {"HubFlow", Kit::TemplateKind::Screen}, BuildFlowScene);
    Kit::RegisterTemplateScene(engine, 0, "HubFlow");
}

constexpr const char* kHub = "MainCanvas/HubFlow/TopRightScreen";
// Ends with a slash, unlike kHub, so a list's name can be appended directly.
constexpr const char* kLists = "MainCanvas/HubFlow/TopRightScreen/Panel/Scroll/Viewport/Content/";
constexpr const char* kBox = "MessageBoxController/MessageBox/Popup/Text";

// Builds the path of a row by its sibling position: "NewChallenges", 1 and "Remove" give kLists
// followed by "NewChallenges/#1/Remove". Without a rest it names the row itself.
std::string ListPath(const std::string& list, int index, const std::string& rest = "")
{
    return std::string(kLists) + list + "/#" + std::to_string(index) + (rest.empty() ? "" : "/" + rest);
}

// The names on the rows of a list, in sibling order.
std::vector<std::string> RowNames(AppHarness& app, const std::string& list)
{
    std::vector<std::string> names;
    GameObject* container = app.Find(std::string(kLists) + list);
    if (!container)
        return names;
    // Starts at 1 because child 0 is the list's header.
    for (std::size_t i = 1; i < container->childCount(); ++i)
        names.push_back(app.Label(ListPath(list, static_cast<int>(i), "Entry/Name")).value_or("<none>"));
    return names;
}

// Scrolls the lists (a drag on the viewport, as a finger would) until the
// object's centre lies well inside the viewport.
bool Reveal(AppHarness& app, const std::string& path)
{
    const std::string viewport = std::string(kHub) + "/Panel/Scroll/Viewport";
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        // Both rectangles are measured again on each pass, since the drag before has moved the
        // list.
        auto target = app.ScreenRect(path);
        auto view = app.ScreenRect(viewport);
        if (!target || !view)
            return false;
        const float y = target->y + target->height / 2;
        // The centre has to lie more than 60 units inside the upper and lower edges, so a tap on
        // the row does not fall on the rim.
        if (y > view->y + 60 && y < view->y + view->height - 60)
            return true;
        // Slowly, so the list does not fly on after the finger lifts.
        const float dy = std::clamp((view->y + view->height / 2) - y, -view->height / 3, view->height / 3);
        // A drag covers at most a third of the viewport. With a viewport from 0 to 900 and a
        // target at 1500, the distance of -1050 is cut to -300, and the target comes to 1200, 900
        // and then 600, where the check above succeeds.
        if (!app.DragPath(viewport, {0, dy}, 90))
            return false;
        // Lets the list come to rest before it is measured again.
        app.Step(90);
    }
    return false;
}

// Collects the paths of the regular files below the folder, leaving out the preferences file. The
// folder must exist, since the iterator throws otherwise.
std::set<std::filesystem::path> StoredFiles(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename() != "preferences.json")
            files.insert(e.path());
    return files;
}

} // namespace

// Plays one long visit in a single app. Each step starts from the state the step before left, so
// the blocks cannot be reordered or run alone. Scripts do the tapping and the waiting, and the C++
// between them reads rows, texts and files.
TEST(HubFlow, AnOfflinePlayerFindsTheListsNudgesRemovesAndResumes)
{
    // Set before the app is built, so the labels made with the scene are in this language;
    // "PRACTICE" below depends on it.
    Localisation::SetCurrentLanguage("en-GB", false);
    Testing::HeadlessApp t([](Engine& e) { RegisterFlowScene(e); });
    AppHarness& app = t.app();
    ScriptRunner runner(app);
    // Runs a piece of script and reports the line within that piece where it failed. It returns
    // the result so that ASSERT_TRUE at the call can end the test; a fatal assertion cannot stand
    // in a lambda that returns a value.
    auto play = [&](const std::string& script)
    {
        ScriptResult r = runner.Run(script, "hub-flow");
        EXPECT_TRUE(r.ok()) << "line " << r.line << ": " << r.message;
        return r.ok();
    };
    const std::string hub = kHub;

    // Home, then the puzzle-mode tab: the lesson first.
    ASSERT_TRUE(play("wait 20\n"
                     "assert-active MainCanvas/HubFlow/Home\n"
                     "tap MainCanvas/HubFlow/Bar/ChampionshipButton\n"
                     "wait 30\n"
                     "assert-active MainCanvas/HubFlow/FTUE/Lesson_PuzzleMode\n"
                     "tap MainCanvas/HubFlow/FTUE/Lesson_PuzzleMode/Content/OK\n"
                     "wait 40\n"
                     "assert-inactive MainCanvas/HubFlow/FTUE/Lesson_PuzzleMode\n"
                     "assert-active " +
                     hub + "/Footer\n"));
    // Taken before anything is removed or resumed, so the check at the end can show that each of
    // these files is still there.
    const auto files = StoredFiles(t.folder().Path() / "data");
    ASSERT_FALSE(files.empty());

    // The lists by sibling position (#0 is each list's header).
    EXPECT_EQ(RowNames(app, "NewChallenges"), (std::vector<std::string>{"Bruno", "Ana"})); // 3 d, then 1 d
    // The positions matter later: 2 and 3 are the practice games, 4 is the waiting match with the
    // Nudge button.
    EXPECT_EQ(
        RowNames(app, "OngoingChallenges"),
        (std::vector<std::string>{"Clara", "PRACTICE", "PRACTICE", "Ana"})); // playing, practice, waiting
    EXPECT_EQ(RowNames(app, "FinishedChallenges"), std::vector<std::string>{"Bruno"});
    // One per opponent, the latest expiry of each: Ana 7 d, Clara 6 d, Bruno 5 d.
    EXPECT_EQ(RowNames(app, "ArchivedChallenges"), (std::vector<std::string>{"Ana", "Clara", "Bruno"}));
    ASSERT_TRUE(play("assert-inactive " + std::string(kLists) + "NewChallengesLabel\n" + "assert-inactive " +
                     kLists + "OngoingChallengesLabel\n" + "assert-inactive " + kLists +
                     "FinishedChallengesLabel\n" + "assert-inactive " + kLists + "ArchivedChallengesLabel\n" +
                     "assert-inactive " + hub + "/Panel/MrLandora\n"));
    // Captured before anything scrolls the lists, so the picture shows them at their starting
    // position.
    const auto shot = app.Capture();
    ASSERT_TRUE(shot);
    Testing::ExpectMatchesGolden(*shot, std::filesystem::path(LANDORA_SOURCE_DIR) /
                                            "challenges/tests/golden/hub-flow/hub.png");

    // Match Me offline: the connection box; the footer stays.
    ASSERT_TRUE(play("tap " + hub + "/Footer/MatchMe\nwait 20\nassert-active " + hub + "/Footer\n"));
    // Compared with the translated term and not with fixed words, so a changed wording does not
    // break the test.
    EXPECT_EQ(app.Label(kBox).value_or("<none>"), Localisation::Translate("Popups/Text/InternetRequired"));
    // Back closes only the box: the hub stays open, and the next step works on its lists.
    ASSERT_TRUE(play("back\nwait 20\nassert-inactive MessageBoxController/MessageBox\n"));

    // Nudge on the waiting row: the same box.
    ASSERT_TRUE(Reveal(app, ListPath("OngoingChallenges", 4)));
    ASSERT_TRUE(play("tap " + ListPath("OngoingChallenges", 4, "Entry/Nudge") + "\nwait 20\n"));
    EXPECT_EQ(app.Label(kBox).value_or("<none>"), Localisation::Translate("Popups/Text/InternetRequired"));
    ASSERT_TRUE(play("back\nwait 20\nassert-inactive MessageBoxController/MessageBox\n"));

    // Swipe the first new row, Remove asks, Yes removes it.
    ASSERT_TRUE(Reveal(app, ListPath("NewChallenges", 1)));
    // The swipe starts on the difficulty and not on a button, and goes 300 units to the left to
    // bring out Remove. Remove is a child of the row beside Entry. The popup must close after Yes.
    ASSERT_TRUE(play("drag " + ListPath("NewChallenges", 1, "Entry/Difficulty") + " by -300 0\nwait 20\n" +
                     "tap " + ListPath("NewChallenges", 1, "Remove") + "\nwait 30\n" +
                     "assert-active MainCanvas/HubFlow/Popups/DeleteChallengePopup\n" +
                     "tap MainCanvas/HubFlow/Popups/DeleteChallengePopup/Panel/Yes\nwait 30\n" +
                     "assert-inactive MainCanvas/HubFlow/Popups/DeleteChallengePopup\n"));
    // Bruno was at position 1 and is gone; Ana has moved up.
    EXPECT_EQ(RowNames(app, "NewChallenges"), std::vector<std::string>{"Ana"});

    // The paused practice game's Resume: the match screen, then the game.
    int paused = 0;
    // Only a paused game shows Resume. Both practice rows are tried, so the test does not depend
    // on which of them comes first.
    for (int i : {2, 3})
        if (app.IsActive(ListPath("OngoingChallenges", i, "Entry/Resume")))
            paused = i;
    ASSERT_NE(paused, 0);
    auto* row = app.Find(ListPath("OngoingChallenges", paused))->GetComponent<ChallengeEntry>();
    ASSERT_TRUE(row && row->game());
    const std::string resumed = "practice game " + std::to_string(row->game()->id());
    ASSERT_TRUE(Reveal(app, ListPath("OngoingChallenges", paused)));
    // Resume on the row only opens the match screen; its own Resume button enters the game. Back
    // then goes through EchoGame::Leave to Home and not to the hub, so the next script has to tap
    // the tab again.
    ASSERT_TRUE(play("tap " + ListPath("OngoingChallenges", paused, "Entry/Resume") + "\nwait 30\n" +
                     "assert-active MainCanvas/HubFlow/Match/Buttons/ResumeButton\n" + "assert-inactive " +
                     hub + "/Panel\n" + "tap MainCanvas/HubFlow/Match/Buttons/ResumeButton\n" + "wait 10\n" +
                     "assert-text MainCanvas/HubFlow/Game/Echo = " + resumed + "\n" +
                     "back\nwait 20\nassert-active MainCanvas/HubFlow/Home\n" +
                     "assert-inactive MainCanvas/HubFlow/Game\n"));

    // The tab again, Practice, back home, the tab once more: the same rows.
    const auto ongoing = RowNames(app, "OngoingChallenges");
    // The lesson must not come up a second time. Back from the practice screen leads to Home, so
    // the tab is tapped once more to show the hub again.
    ASSERT_TRUE(play("tap MainCanvas/HubFlow/Bar/ChampionshipButton\nwait 30\n"
                     "assert-inactive MainCanvas/HubFlow/FTUE/Lesson_PuzzleMode\n"
                     "tap " +
                     hub + "/Footer/Practice\nwait 20\n" +
                     "assert-active MainCanvas/HubFlow/Match/Buttons/PracticeButton\n" +
                     "assert-text MainCanvas/HubFlow/Match/Title = PRACTICE\n" +
                     "back\nwait 20\nassert-active MainCanvas/HubFlow/Home\n" +
                     "tap MainCanvas/HubFlow/Bar/ChampionshipButton\nwait 30\n" + "assert-active " + hub +
                     "/Footer\n"));
    // The earlier rows were read while Home was open; opening the practice screen and returning
    // must neither add nor drop one.
    EXPECT_EQ(RowNames(app, "OngoingChallenges"), ongoing);
    EXPECT_EQ(RowNames(app, "NewChallenges"), std::vector<std::string>{"Ana"});
    EXPECT_EQ(RowNames(app, "ArchivedChallenges"), (std::vector<std::string>{"Ana", "Clara", "Bruno"}));

    // Nothing stored was lost; the confirmation for new games is off for good.
    for (const auto& f : files)
        EXPECT_TRUE(std::filesystem::exists(f)) << f;
    ASSERT_TRUE(GamePlayerProfile::Instance());
    // The default passed is true, so false can only come from a stored value.
    EXPECT_FALSE(GamePlayerProfile::Instance()->GetBool(GamePlayerProfile::kShowPopupDeleteNew, true));
    // s_Game outlives this test, so it is taken out here and later tests in the same process do
    // not meet it.
    IGameController::SetInstance(nullptr);
}

} // namespace Sudoku::Tests
