/*
 * Builds a small menu scene in code and puts recording fakes where the menus would reach the game,
 * the lessons and the home screen. SetUp installs the fakes first, then creates screens, bar and
 * popups, adds the two managers once their children exist, and opens the home screen through the
 * controller. The journal and the event counts are cleared last, so a test sees only what it
 * causes itself. All screens write to one journal, which keeps the order of shows and hides across
 * screens. TearDown withdraws the fakes before the base fixture is taken down, because they are
 * members of this fixture.
 */
#pragma once
// A navigation fixture: the event bus, a navigation root with stand-in
// screens that record what is done to them, a navigation bar with three
// tabs, a popup manager, and fakes of the seams to the game and lessons.

#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/UI.h"
#include "shell/navigation/MenuController.h"
#include "shell/navigation/NewNavBar.h"
#include "shell/popups/Popups.h"
#include "shell/tests/ShellTestSupport.h"

#include <map>

namespace Sudoku::Testing
{

class FakeScreen : public BaseScreen
{
  public:
    std::string label;
    // Shared by all screens and not owned. It has to be set before the first show, since the
    // methods below write to it without a check.
    std::vector<std::string>* journal = nullptr;
    ScreenArgsPtr lastArgs;
    int backs = 0;
    void SpecificShow(const ScreenArgsPtr& args) override
    {
        lastArgs = args;
        journal->push_back("show " + label);
    }
    void Hide() override
    {
        // Hiding a screen that is already inactive is not recorded, so the journal lists actual
        // changes and not every call.
        if (gameObject()->activeSelf())
            journal->push_back("hide " + label);
        gameObject()->SetActive(false);
        BaseScreen::Hide();
    }
    void BackButtonCallback(const std::any&) override
    {
        ++backs;
        journal->push_back("back " + label);
    }
};

class FakeGameController : public IGameController
{
  public:
    // The state outside a game. Tests that need a running, paused or finished game change it
    // before sending their event.
    GameState state = GameState::CHALLENGES_MENU;
    std::vector<std::string> calls;
    GamePtr game;
    GameState gameState() const override { return state; }
    void EnterGameMode(GamePtr g) override
    {
        game = g;
        // A null game is recorded under its own name, so a test can tell that the call was made
        // but brought no game.
        calls.push_back(g ? "enter game" : "enter null");
    }
    void LeaveGameModeSaveData(bool expired) override
    {
        calls.push_back(expired ? "leave expired" : "leave");
    }
    void RegisterBackButton(bool) override {}
    void SwitchInputMode(InputMode) override {}
    GamePtr currentGame() const override { return game; }
};

class FakeLessons : public ILessonController
{
  public:
    bool active = false;
    int oks = 0;
    void Init() override {}
    bool HasActiveLesson() const override { return active; }
    // Only counts: active stays true after an OK, so a test has to switch it off itself.
    void OnOKButtonPressed() override { ++oks; }
};

class FakeHome : public IHomeScreen
{
  public:
    int inits = 0, launchChecks = 0;
    void Init() override { ++inits; }
    void OnCheckPushNotificationLaunch() override { ++launchChecks; }
};

class FakePause : public IPauseScreen
{
  public:
    std::vector<std::string> calls;
    void Show(bool fromGame) override { calls.push_back(fromGame ? "show from game" : "show"); }
    void Hide() override { calls.push_back("hide"); }
};

class NavigationTest : public ShellTest<Zel::UI::MessageBoxController>
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        IGameController::SetInstance(&m_Game);
        ILessonController::SetInstance(&m_Lessons);
        IHomeScreen::SetInstance(&m_Home);
        Platform::EventSystem::Ensure();
        m_Canvas = Platform::CreateCanvas("MainCanvas");
        m_Events.Listen(EventNames::GameScreenChanged);
        m_Events.Listen(EventNames::BackButtonPressed);

        Platform::GameObject* root = Platform::CreateUIObject("MenuController", m_Canvas);
        // Seven ids get a screen. Others, such as LEADERBOARD, FRIENDS_SCREEN and BOARD, are left
        // out, and the tests use them as ids without a mapping.
        for (auto [id, name] : std::vector<std::pair<GameScreenID, const char*>>{
                 {GameScreenID::MAIN_MENU, "MainMenu"},
                 {GameScreenID::SETTINGS, "Settings"},
                 {GameScreenID::PROFILE, "Profile"},
                 {GameScreenID::TOP_RIGHT, "Hub"},
                 {GameScreenID::MATCH_SCREEN, "Match"},
                 {GameScreenID::EDIT_PROFILE_SCREEN, "EditProfile"},
                 {GameScreenID::SCHOOL, "School"}})
        {
            Platform::GameObject* g = Platform::CreateUIObject(name, root);
            Platform::CreateUIObject("Panel", g);
            auto* s = g->AddComponent<FakeScreen>();
            s->label = name;
            s->journal = &m_Journal;
            m_Screens[id] = s;
        }
        BuildBar(root);
        Platform::GameObject* popups = Platform::CreateUIObject("PopupManager", m_Canvas);
        // Both popups have the same type. They differ in scene order, PopupA first, and in that
        // PopupA alone has a dismiss button.
        m_PopupA = MakePopup(popups, "PopupA", BasePopup::PopupType::DAILY_CHALLENGE, true);
        m_PopupB = MakePopup(popups, "PopupB", BasePopup::PopupType::DAILY_CHALLENGE, false);
        m_Manager = popups->AddComponent<PopupManager>();

        m_Menus = root->AddComponent<MenuController>();
        for (auto& [id, s] : m_Screens)
            m_Menus->SetScreen(id, s);
        m_Menus->SetNavbar(m_Bar);
        m_Menus->SetCanvas(m_Canvas);
        // Runs after screens, bar and canvas have been handed over, so the controller starts with
        // a complete set.
        m_Menus->Init();
        m_Journal.clear();
        // Starts at home through the normal route, so the stack begins as [MAIN_MENU] and the bar
        // knows its screen.
        m_Menus->GoToGameScreen(GameScreenID::MAIN_MENU, nullptr, true);
        m_Journal.clear();
        m_Events.Clear();
    }
    void TearDown() override
    {
        IGameController::SetInstance(nullptr);
        ILessonController::SetInstance(nullptr);
        IHomeScreen::SetInstance(nullptr);
        ShellTest::TearDown();
    }

    static BasePopup* MakePopup(Platform::GameObject* parent, const char* name, BasePopup::PopupType type,
                                bool withDismiss)
    {
        Platform::GameObject* g = Platform::CreateUIObject(name, parent);
        Platform::CreateUIObject("Blocker", g)->AddComponent<Platform::Image>();
        Platform::GameObject* panel = Platform::CreateUIObject("Panel", g);
        panel->AddComponent<Platform::Image>();
        Platform::Button* dismiss = nullptr;
        if (withDismiss)
        {
            Platform::GameObject* close = Platform::CreateUIObject("Close", panel);
            close->AddComponent<Platform::Image>();
            dismiss = close->AddComponent<Platform::Button>();
        }
        // Switched off before the popup component is added, so each popup starts closed.
        g->SetActive(false);
        auto* p = g->AddComponent<BasePopup>();
        p->SetPopupType(type);
        // Null for a popup without the button: the case in which the back key is swallowed and
        // closes nothing.
        p->SetDismissButton(dismiss);
        return p;
    }

    void BuildBar(Platform::GameObject* parent)
    {
        Platform::GameObject* bar = Platform::CreateUIObject("NewNavBar", parent);
        auto button = [&](const char* name, bool images)
        {
            Platform::GameObject* g = Platform::CreateUIObject(name, bar);
            g->AddComponent<Platform::Image>();
            if (images)
            {
                // The child order counts: the tests read image 0 as the plain picture and image 1
                // as the selected one.
                Platform::CreateUIObject("Plain", g)->AddComponent<Platform::Image>();
                Platform::CreateUIObject("Selected", g)->AddComponent<Platform::Image>();
            }
            return g->AddComponent<Platform::Button>();
        };
        NewNavBar::Parts parts;
        parts.mainMenu = button("MainMenuButton", true);
        parts.championship = button("ChampionshipButton", true);
        parts.profile = button("ProfileButton", true);
        parts.avatar = button("AvatarButton", false);
        parts.edit = button("EditButton", false);
        parts.background = Platform::CreateUIObject("Background", bar);
        parts.playerProfileContainer = Platform::CreateUIObject("PlayerProfileContainer", bar);
        m_Bar = bar->AddComponent<NewNavBar>();
        m_Bar->SetParts(parts);
    }

    // The id must be one of the seven created in SetUp. For another id the map would insert a null
    // pointer, which is then dereferenced.
    bool Active(GameScreenID id) { return m_Screens[id]->gameObject()->activeSelf(); }
    void BackKey()
    {
        Platform::Input::queue().BackKey();
        // The queued key takes effect during this frame.
        Frame();
    }

    Platform::GameObject* m_Canvas = nullptr;
    MenuController* m_Menus = nullptr;
    NewNavBar* m_Bar = nullptr;
    PopupManager* m_Manager = nullptr;
    BasePopup* m_PopupA = nullptr;
    BasePopup* m_PopupB = nullptr;
    std::map<GameScreenID, FakeScreen*> m_Screens;
    std::vector<std::string> m_Journal;
    EventRecorder m_Events;
    FakeGameController m_Game;
    FakeLessons m_Lessons;
    FakeHome m_Home;
};

} // namespace Sudoku::Testing
