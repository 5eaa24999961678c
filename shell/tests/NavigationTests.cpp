/*
 * Drives the menus with direct calls, bus events, the back key and application pauses, then
 * compares the navigation stack, the active screens and the recorded events. Every test starts
 * from the fixture's state: the stack holds MAIN_MENU, the home screen is shown and the records
 * are empty. Several tests are tables whose rows share one scene, so each row first undoes what
 * the previous one left behind. The fake game's state often decides the outcome, and is therefore
 * set after the moves that prepare a row.
 */
#include "data/Game.h"
#include "foundation/UILabels.h"
#include "platform/services/Localisation.h"
#include "platform/ui/InputField.h"
#include "shell/tests/NavigationTestSupport.h"

using namespace Sudoku;
using namespace Sudoku::Testing;
using ID = GameScreenID;

namespace
{
class Navigation : public NavigationTest
{
  protected:
    // Listed from bottom to top: the last id is the screen on top.
    std::vector<ID> Stack() const { return m_Menus->navigationStack(); }
};
} // namespace

TEST_F(Navigation, StartsOnTheHomeTabThroughTheBar)
{
    EXPECT_EQ(MenuController::Instance(), m_Menus);
    EXPECT_EQ(m_Home.inits, 1);
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::MAIN_MENU}));
    EXPECT_TRUE(Active(ID::MAIN_MENU));
    EXPECT_TRUE(m_Bar->gameObject()->activeSelf());
    EXPECT_EQ(m_Bar->navBarScreen(), m_Screens[ID::MAIN_MENU]);
    EXPECT_EQ(m_Menus->currentGameScreenID(), ID::MAIN_MENU);
}

// Navigation scripts from [MAIN_MENU]: stack, screens shown, announcements.
TEST_F(Navigation, ScriptTable)
{
    // Each row gives a script and the full state expected after it. The active list names all
    // screens that may be visible, so a screen left open by mistake fails the row.
    struct Row
    {
        const char* name;
        std::function<void(MenuController&)> script;
        std::vector<ID> stack;
        std::vector<ID> active;
        bool barShown;
        ID current;
    };
    // Two rows use the same fake, so its calls add up over the table and are checked once at the
    // end.
    FakePause pause;
    // Opening a tab while a tab is on top replaces it: [MAIN_MENU] becomes [PROFILE]. Opening any
    // other screen pushes it: [MAIN_MENU, SETTINGS]. The bar shows with tabs and hides with other
    // screens, and going back shows whatever is then on top.
    const std::vector<Row> rows = {
        {"tab to tab",
         [](MenuController& m) { m.GoToGameScreen(ID::PROFILE, nullptr, true); },
         {ID::PROFILE},
         {ID::PROFILE},
         true,
         ID::PROFILE},
        {"non-tab over a tab",
         [](MenuController& m) { m.GoToGameScreen(ID::SETTINGS, nullptr, true); },
         {ID::MAIN_MENU, ID::SETTINGS},
         {ID::SETTINGS},
         false,
         ID::SETTINGS},
        {"non-tab over a tab and back",
         [](MenuController& m)
         {
             m.GoToGameScreen(ID::SETTINGS, nullptr, true);
             m.GoToPreviousScreen();
         },
         {ID::MAIN_MENU},
         {ID::MAIN_MENU},
         true,
         ID::MAIN_MENU},
        {"tab over a non-tab",
         [](MenuController& m)
         {
             m.GoToGameScreen(ID::SETTINGS, nullptr, true);
             // The screen on top is not a tab here, so PROFILE is pushed and replaces nothing. The
             // stack grows to three entries.
             m.GoToGameScreen(ID::PROFILE, nullptr, true);
         },
         {ID::MAIN_MENU, ID::SETTINGS, ID::PROFILE},
         {ID::PROFILE},
         true,
         ID::PROFILE},
        {"back to a tab under a non-tab",
         [](MenuController& m)
         {
             // Replaces MAIN_MENU, so the stack is [PROFILE]. EDIT_PROFILE_SCREEN is then pushed
             // on it, and going back returns to PROFILE and not to the home screen.
             m.GoToGameScreen(ID::PROFILE, nullptr, true);
             m.GoToGameScreen(ID::EDIT_PROFILE_SCREEN, nullptr, true);
             m.GoToPreviousScreen();
         },
         {ID::PROFILE},
         {ID::PROFILE},
         true,
         ID::PROFILE},
        {"reset to the home screen",
         [](MenuController& m)
         {
             m.GoToGameScreen(ID::SETTINGS, nullptr, true);
             m.GoToGameScreen(ID::PROFILE, nullptr, true);
             // Drops all three entries, whatever their kind, and leaves the home screen as the
             // only one.
             m.ResetToMainMenu();
         },
         {ID::MAIN_MENU},
         {ID::MAIN_MENU},
         true,
         ID::MAIN_MENU},
        {"a pop that empties the stack opens home",
         [](MenuController& m) { m.GoToPreviousScreen(); },
         {ID::MAIN_MENU},
         {ID::MAIN_MENU},
         true,
         ID::MAIN_MENU},
        {"an unmapped id changes nothing",
         [](MenuController& m) { EXPECT_EQ(m.GoToGameScreen(ID::LEADERBOARD, nullptr, true), nullptr); },
         {ID::MAIN_MENU},
         {ID::MAIN_MENU},
         true,
         ID::MAIN_MENU},
        {"pause, settings and back",
         [&pause](MenuController& m)
         {
             m.GoToSettingsFromPause(&pause);
             // Settings leaves the stack but the screen beneath it is not shown, because the pause
             // screen takes over. That is why the row expects no active screen, no bar, and
             // SETTINGS still as the current id.
             m.ReturnToPauseScreenFrom(ID::SETTINGS);
         },
         {ID::MAIN_MENU},
         {},
         false,
         ID::SETTINGS},
        {"pause to school",
         [&pause](MenuController& m) { m.GoToSchoolFromPause(&pause); },
         {ID::MAIN_MENU, ID::SCHOOL},
         {ID::SCHOOL},
         false,
         ID::SCHOOL},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_Menus->ResetToMainMenu();
        // Switched on by hand, so that a row which ends with the bar hidden does not decide how
        // the next one starts.
        m_Bar->gameObject()->SetActive(true);
        m_Journal.clear();
        m_Events.Clear();
        row.script(*m_Menus);
        EXPECT_EQ(Stack(), row.stack);
        for (auto& [id, s] : m_Screens)
        {
            const bool shouldBe = std::find(row.active.begin(), row.active.end(), id) != row.active.end();
            EXPECT_EQ(Active(id), shouldBe) << ToString(id);
        }
        EXPECT_EQ(m_Bar->gameObject()->activeSelf(), row.barShown);
        EXPECT_EQ(m_Menus->currentGameScreenID(), row.current);
    }
    // The first two calls come from the settings row, hidden on leaving and shown on return. The
    // last comes from the school row, which does not return.
    EXPECT_EQ(pause.calls, (std::vector<std::string>{"hide", "show", "hide"}));
}

TEST_F(Navigation, UnmappedIdsAreLoggedAndAnnounceNothing)
{
    m_Journal.clear();
    for (ID id : {ID::LEADERBOARD, ID::FRIENDS_SCREEN, ID::BOARD})
    {
        // The lookup fails before anything is hidden or announced, so the player stays on a
        // working screen and the caller gets null.
        EXPECT_EQ(m_Menus->GoToGameScreen(id, nullptr, true), nullptr);
        EXPECT_TRUE(m_Log.Contains("[MenuController] Value not found for Key: " + ToString(id)));
    }
    EXPECT_TRUE(m_Journal.empty()) << "nothing hidden";
    EXPECT_EQ(m_Events.Count(EventNames::GameScreenChanged), 0u);
    EXPECT_TRUE(Active(ID::MAIN_MENU));
}

TEST_F(Navigation, OpeningTheTopScreenAgainShowsItAgainAndOnePressReachesItOnce)
{
    m_Menus->GoToGameScreen(ID::SETTINGS, nullptr, true);
    // The second call must not push a duplicate. The screen is shown again, with its new
    // arguments, and the stack keeps two entries.
    m_Menus->GoToGameScreen(ID::SETTINGS, nullptr, true);
    EXPECT_TRUE(m_Log.Contains("[MenuController] Target screen is already at the top of the stack."));
    EXPECT_TRUE(m_Log.Contains("[MenuController] Showing top screen"));
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::MAIN_MENU, ID::SETTINGS}));
    EXPECT_EQ(std::count(m_Journal.begin(), m_Journal.end(), "show Settings"), 2);
    BackKey();
    // Showing a screen twice could also register its back handler twice. A single press would then
    // count two here.
    EXPECT_EQ(m_Screens[ID::SETTINGS]->backs, 1) << "one press, one back action";
    EXPECT_EQ(m_Events.Count(EventNames::BackButtonPressed), 1u);
}

TEST_F(Navigation, TabsAnnounceThemselvesTwiceAndTheLogNamesPushesAndPops)
{
    m_Menus->GoToGameScreen(ID::PROFILE, nullptr, true);
    EXPECT_EQ(m_Events.Count(EventNames::GameScreenChanged), 2u);
    EXPECT_EQ(m_Menus->currentGameScreenID(), ID::PROFILE);
    // A tab is announced twice with the same id, so the second announcement moves PROFILE into the
    // previous id as well. MAIN_MENU, the tab left behind, is no longer remembered there.
    EXPECT_EQ(m_Menus->previousGameScreenID(), ID::PROFILE);
    EXPECT_TRUE(m_Log.Contains("[MenuController] Popped MAIN_MENU"));
    EXPECT_TRUE(m_Log.Contains("[MenuController] Pushed PROFILE"));
    m_Menus->ResetToMainMenu();
    // Takes the one remaining entry. The next pop finds an empty stack, returns NONE and logs it,
    // and does not fail.
    m_Menus->PopNavigationStack();
    EXPECT_EQ(m_Menus->PopNavigationStack(), ID::NONE);
    EXPECT_TRUE(m_Log.Contains("[MenuController] No previous screen to pop back to."));
}

TEST_F(Navigation, GamesHideTheMenusAndLeavingReturnsHomeUnlessFinished)
{
    m_Menus->GoToGameScreen(ID::SETTINGS, nullptr, true);
    auto game = std::make_shared<Game>();
    // The game travels as a shared pointer inside the event, and the same object must arrive at
    // the game controller.
    m_Bus->SendEvent(EventNames::EnterGameMode, game);
    EXPECT_EQ(m_Game.calls, (std::vector<std::string>{"enter game"}));
    EXPECT_EQ(m_Game.game, game);
    for (auto& [id, s] : m_Screens)
        EXPECT_FALSE(Active(id)) << ToString(id);
    EXPECT_FALSE(m_Bar->gameObject()->activeSelf());
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::MAIN_MENU, ID::SETTINGS})) << "kept";

    m_Bus->SendEvent(EventNames::LeaveGameMode);
    // Home is pushed on top of SETTINGS, following the rule for a tab over a screen that is not
    // one. The entries from before the game are not removed.
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::MAIN_MENU, ID::SETTINGS, ID::MAIN_MENU}));
    EXPECT_TRUE(Active(ID::MAIN_MENU));
    auto* args = dynamic_cast<MainMenuArgs*>(m_Screens[ID::MAIN_MENU]->lastArgs.get());
    ASSERT_NE(args, nullptr);
    // Asks the home screen to refresh its list after a game.
    EXPECT_TRUE(args->doUpdateList);
    EXPECT_EQ(m_Game.calls.back(), "leave");

    // Finished: the controller routes; nothing opens here.
    m_Bus->SendEvent(EventNames::EnterGameMode, std::string("not a game"));
    EXPECT_EQ(m_Game.calls.back(), "enter null") << "a wrong argument passes null on";
    m_Game.state = GameState::GAME_FINISHED;
    m_Journal.clear();
    // The argument says whether the game has expired. The event sent earlier without one counted
    // as not expired.
    m_Bus->SendEvent(EventNames::LeaveGameMode, true);
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_EQ(m_Game.calls.back(), "leave expired");
}

TEST_F(Navigation, BackKeyReachesExactlyOneOwner)
{
    auto* boxes = Zel::UI::MessageBoxController::Instance();
    // Declared outside the rows so that the keyboard opened by the last row stays alive until the
    // key has been handled.
    std::shared_ptr<Platform::TouchScreenKeyboard> keyboard;
    struct Row
    {
        const char* name;
        std::function<void()> setUp;
        // How many OKs the lesson gets. Together with the other columns this shows that a single
        // owner took the key and the rest were left as they were.
        int lessonOks;
        size_t backEvents;
        bool boxOpen;
        bool popupAActive;
        bool popupBActive;
    };
    // The order of owners becomes visible in pairs. With a lesson and a popup both open, the
    // lesson gets the OK and PopupA stays open. A popup without a dismiss button still keeps the
    // key from the screens.
    const std::vector<Row> rows = {
        {"a lesson, even with a popup open",
         [&]
         {
             m_Lessons.active = true;
             m_PopupA->Show({});
         },
         1, 0, false, true, false},
        {"a message box: closed, nothing sent", [&] { boxes->ShowMessageBox("Generic", "text", "title"); }, 0,
         0, false, false, false},
        {"no popup: the screens hear it", [] {}, 0, 1, false, false, false},
        {"a popup with a dismiss button", [&] { m_PopupA->Show({}); }, 0, 0, false, false, false},
        {"a popup without one swallows it", [&] { m_PopupB->Show({}); }, 0, 0, false, false, true},
        {"two popups: the first in scene order goes",
         [&]
         {
             // PopupB is shown first but PopupA is the one that closes: scene order decides, not
             // the order of opening.
             m_PopupB->Show({});
             m_PopupA->Show({});
         },
         0, 0, false, false, true},
        {"taken by the touch keyboard", [&] { keyboard = Platform::TouchScreenKeyboard::Open(""); }, 0, 0,
         false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The fake lesson does not end itself on OK, so it is switched off here. Otherwise it
        // would take the key in all later rows.
        m_Lessons.active = false;
        m_Lessons.oks = 0;
        m_Manager->DismissAllActivePopups();
        Frame();
        m_Events.Clear();
        row.setUp();
        Frame();
        BackKey();
        EXPECT_EQ(m_Lessons.oks, row.lessonOks);
        EXPECT_EQ(m_Events.Count(EventNames::BackButtonPressed), row.backEvents);
        EXPECT_EQ(boxes->GetActiveMessageBox() != nullptr, row.boxOpen);
        EXPECT_EQ(m_PopupA->IsActive(), row.popupAActive);
        EXPECT_EQ(m_PopupB->IsActive(), row.popupBActive);
        // A keyboard left open would take the back key from whatever comes next.
        Platform::TouchScreenKeyboard::CloseAll();
    }
}

TEST_F(Navigation, ALostConnectionReturnsHomeFromScreensThatNeedTheNetwork)
{
    struct Row
    {
        ID screen;
        // Sent with GameScreenStateChanged before the connection drops. On MATCH_SCREEN it decides
        // the result: 11 and 12 lead home, 3 does not.
        std::int32_t resultsState;
        GameState state;
        bool reset;
    };
    const std::vector<Row> rows = {
        {ID::SETTINGS, 0, GameState::CHALLENGES_MENU, true},
        {ID::PROFILE, 0, GameState::CHALLENGES_MENU, true},
        {ID::TOP_RIGHT, 0, GameState::CHALLENGES_MENU, true},
        {ID::MATCH_SCREEN, 11, GameState::CHALLENGES_MENU, true},
        {ID::MATCH_SCREEN, 12, GameState::CHALLENGES_MENU, true},
        {ID::MATCH_SCREEN, 3, GameState::CHALLENGES_MENU, false},
        {ID::MAIN_MENU, 0, GameState::CHALLENGES_MENU, false},
        {ID::SETTINGS, 0, GameState::GAME_PLAYING, false},
        {ID::PROFILE, 0, GameState::GAME_PAUSED, false},
    };
    auto* boxes = Zel::UI::MessageBoxController::Instance();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(ToString(row.screen) + " state " + std::to_string(row.resultsState) + " game " +
                     std::to_string(static_cast<int>(row.state)));
        // The row is prepared in the menu state. The state under test is set just before the
        // connection event, so it affects that event and not the moves.
        m_Game.state = GameState::CHALLENGES_MENU;
        m_Menus->ResetToMainMenu();
        if (row.screen != ID::MAIN_MENU)
            m_Menus->GoToGameScreen(row.screen, nullptr, true);
        m_Bus->SendEvent(EventNames::GameScreenStateChanged, row.resultsState);
        m_Game.state = row.state;
        // Boxes from an earlier row are removed, so a box found after the event was opened by this
        // event.
        for (auto* b : boxes->OpenMessageBoxes())
            boxes->DestroyMessageBox(b);
        m_Bus->SendEvent(EventNames::ConnectionUpdateDown);
        Zel::UI::MessageBox* box = boxes->GetActiveMessageBox();
        EXPECT_EQ(box != nullptr, row.reset);
        if (row.reset)
        {
            EXPECT_EQ(Stack(), (std::vector<ID>{ID::MAIN_MENU}));
            EXPECT_EQ(box->GetName(), "Generic");
            EXPECT_EQ(Zel::UI::Labels::GetText(box->titleLabel()), "No Internet Connection");
            EXPECT_EQ(Zel::UI::Labels::GetText(box->textLabel()),
                      "An active internet connection is required.");
        }
        else if (row.screen != ID::MAIN_MENU)
        {
            EXPECT_EQ(m_Menus->GetPreviousGameScreenID(), row.screen);
        }
    }
    // The state must arrive as a number. Another type is logged and does not throw.
    m_Bus->SendEvent(EventNames::GameScreenStateChanged, std::string("bad"));
    EXPECT_TRUE(m_Log.Contains("GameScreenStateChanged with an argument that is not a state"));

    // The box speaks the player's language.
    Platform::Localisation::SetCurrentLanguage("de", false);
    // The last row left the game paused, a state in which a lost connection is ignored and no box
    // would open.
    m_Game.state = GameState::CHALLENGES_MENU;
    for (auto* b : boxes->OpenMessageBoxes())
        boxes->DestroyMessageBox(b);
    m_Menus->GoToGameScreen(ID::PROFILE, nullptr, true);
    m_Bus->SendEvent(EventNames::ConnectionUpdateDown);
    Zel::UI::MessageBox* box = boxes->GetActiveMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Zel::UI::Labels::GetText(box->titleLabel()), "Keine Internetverbindung");
    EXPECT_EQ(Zel::UI::Labels::GetText(box->textLabel()), "Eine aktive Internetverbindung ist erforderlich.");
    // The language is shared by the whole program, so it is put back for the tests that follow.
    Platform::Localisation::SetCurrentLanguage("en-GB", false);
}

TEST_F(Navigation, ResumingReturnsHomeOrChecksTheLaunchNotification)
{
    struct Row
    {
        ID screen;
        GameState state;
        bool reset;
        int launchChecks;
    };
    // On resuming, SETTINGS and TOP_RIGHT go back home. The home screen stays and checks the
    // launch notification, EDIT_PROFILE_SCREEN does neither, and a paused game keeps SETTINGS
    // open.
    for (const Row& row : {Row{ID::SETTINGS, GameState::CHALLENGES_MENU, true, 0},
                           Row{ID::TOP_RIGHT, GameState::CHALLENGES_MENU, true, 0},
                           Row{ID::MAIN_MENU, GameState::CHALLENGES_MENU, false, 1},
                           Row{ID::EDIT_PROFILE_SCREEN, GameState::CHALLENGES_MENU, false, 0},
                           Row{ID::SETTINGS, GameState::GAME_PAUSED, false, 0}})
    {
        SCOPED_TRACE(ToString(row.screen));
        m_Game.state = GameState::CHALLENGES_MENU;
        m_Menus->ResetToMainMenu();
        if (row.screen != ID::MAIN_MENU)
            m_Menus->GoToGameScreen(row.screen, nullptr, true);
        m_Game.state = row.state;
        m_Home.launchChecks = 0;
        m_Engine->SetApplicationPause(true);
        EXPECT_EQ(m_Home.launchChecks, 0) << "pausing does nothing";
        m_Engine->SetApplicationPause(false);
        // True when the stack is exactly [MAIN_MENU]. The row that starts at home satisfies this
        // without a reset, hence the second condition on the expected side.
        EXPECT_EQ(Stack().size() == 1 && Stack()[0] == ID::MAIN_MENU,
                  row.reset || row.screen == ID::MAIN_MENU);
        EXPECT_EQ(m_Home.launchChecks, row.launchChecks);
    }
}

TEST_F(Navigation, ShowTabSelectsItsButtonAndShowsItsScreen)
{
    struct Row
    {
        ID tab;
        bool profileParts;
    };
    for (const Row& row : {Row{ID::PROFILE, true}, Row{ID::TOP_RIGHT, false}, Row{ID::MAIN_MENU, false}})
    {
        SCOPED_TRACE(ToString(row.tab));
        // Switched off by hand, so that on PROFILE the bar has to switch it on itself.
        m_Bar->editButton()->gameObject()->SetActive(false);
        m_Events.Clear();
        m_Menus->GoToGameScreen(row.tab, nullptr, true);
        for (ID tab : {ID::MAIN_MENU, ID::PROFILE, ID::TOP_RIGHT})
        {
            const auto& images = m_Bar->images(tab);
            ASSERT_EQ(images.size(), 2u);
            // The plain picture stays on for all tabs. Selecting a tab adds the selected picture
            // and does not swap the two.
            EXPECT_TRUE(images[0]->gameObject()->activeSelf()) << ToString(tab);
            EXPECT_EQ(images[1]->gameObject()->activeSelf(), tab == row.tab) << ToString(tab);
            EXPECT_EQ(Active(tab), tab == row.tab) << ToString(tab);
        }
        EXPECT_EQ(m_Bar->background()->activeSelf(), row.profileParts);
        EXPECT_EQ(m_Bar->playerProfileContainer()->activeSelf(), row.profileParts);
        EXPECT_EQ(m_Bar->editButton()->gameObject()->activeSelf(), row.profileParts);
        EXPECT_EQ(m_Bar->navBarScreen(), m_Screens[row.tab]);
        EXPECT_EQ(m_Events.Count(EventNames::GameScreenChanged), 2u);
    }
}

TEST_F(Navigation, ChampionshipEnterButtonGatesTheTabsWhileTheBarListens)
{
    m_Bus->SendEvent("SetChampionshipEnterButton", false);
    for (auto* b : {m_Bar->mainMenuButton(), m_Bar->championshipButton(), m_Bar->profileButton()})
        EXPECT_FALSE(b->interactable());
    // Pressing a button that is not interactable must not navigate, so the stack stays as it was.
    m_Bar->profileButton()->Press();
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::MAIN_MENU})) << "inert";
    m_Bus->SendEvent("SetChampionshipEnterButton", true);
    m_Bar->profileButton()->Press();
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::PROFILE}));

    m_Menus->GoToGameScreen(ID::SETTINGS, nullptr, true); // the bar is hidden: it stops listening
    m_Bus->SendEvent("SetChampionshipEnterButton", false);
    // The disabling event went unheard, so the buttons keep the enabled state that the last event
    // received had given them.
    EXPECT_TRUE(m_Bar->profileButton()->interactable());
}

TEST_F(Navigation, AvatarOpensEditProfileUnlessAlreadyThere)
{
    m_Menus->GoToGameScreen(ID::PROFILE, nullptr, true);
    m_Bar->AvatarsPressed();
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::PROFILE, ID::EDIT_PROFILE_SCREEN}));
    // The edit button belongs to the profile tab and goes away with the bar's change to the edit
    // screen.
    EXPECT_FALSE(m_Bar->editButton()->gameObject()->activeSelf());
    m_Journal.clear();
    m_Bar->AvatarsPressed();
    EXPECT_EQ(Stack(), (std::vector<ID>{ID::PROFILE, ID::EDIT_PROFILE_SCREEN}));
    // The second press does not even show the screen again, unlike a repeated GoToGameScreen to
    // the top screen.
    EXPECT_TRUE(m_Journal.empty());
}
