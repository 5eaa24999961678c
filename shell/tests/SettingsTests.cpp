// The settings screen with fakes of its neighbours: what the first start
// stores, what each choice stores and derives, what hiding logs, the game's
// form of the screen, the social button, the language list and the reset.
#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "foundation/Analytics.h"
#include "foundation/EventNames.h"
#include "foundation/MessageBox.h"
#include "foundation/PushNotificationController.h"
#include "platform/notifications/LocalNotifications.h"
#include "platform/render/System.h"
#include "platform/services/Clock.h"
#include "platform/services/Localisation.h"
#include "platform/services/Settings.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "shell/AppController.h"
#include "shell/ConnectionManager.h"
#include "shell/consent/GDPRController.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/settings/LanguageSelectPopup.h"
#include "shell/settings/SettingsScreen.h"
#include "shell/settings/SettingsTemplates.h"
#include "shell/settings/ToggleScript.h"
#include "shell/tests/StoreShellTest.h"
#include "testing/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Sudoku
{
namespace
{
using namespace Platform;
using Zel::PushNotifications::PushNotificationController;

// The common path prefix that Content() puts before the names of the screen's scrolled parts.
constexpr const char* kContent = "ScreenContent/Content/Scroll View/Viewport/Content/";

using Platform::Testing::RecordingAnalytics;

// Stands in for the running game: a test sets the state it reports, and it records the input modes
// it is told to use. There is never a current game.
class FakeGame : public IGameController
{
  public:
    // A menu state by default; the pause test changes it before it opens the screen.
    GameState state = GameState::CHALLENGES_MENU;
    // Grows through a whole test, so the checks look at the last entry.
    std::vector<InputMode> switched;
    GameState gameState() const override { return state; }
    void EnterGameMode(GamePtr) override {}
    void LeaveGameModeSaveData(bool) override {}
    void RegisterBackButton(bool) override {}
    void SwitchInputMode(InputMode mode) override { switched.push_back(mode); }
    GamePtr currentGame() const override { return nullptr; }
};

// Counts how often it is shown, which tells a test that control came back to the pause.
class FakePause : public IPauseScreen
{
  public:
    int shown = 0;
    void Show(bool) override { ++shown; }
    void Hide() override {}
};

// Builds a canvas with the popups, the menu controller and a settings screen made from the
// registered templates. Tests open the screen through the menu controller, act on its toggles and
// sliders, then check the profile, the fake game, the analytics events or the log.
class SettingsScreenTest
    : public Testing::StoreShellTest<Zel::UI::MessageBoxController, PushNotificationController>
{
  protected:
    void SetUp() override
    {
        StoreShellTest::SetUp();
        Notifications::SimulateRestart();
        Localisation::SetCurrentLanguage("English", false);
        StartAppAndStore();
        m_Consent->SetUserConsent(true);
        m_Analytics = std::make_shared<RecordingAnalytics>();
        Zel::Analytics::AnalyticsSystem::Create()->Init({{m_Analytics, std::nullopt}});
        // The fake is installed before the screen is made. It is a member of the fixture, so
        // TearDown has to clear the pointer.
        IGameController::SetInstance(&m_Game);
        // The templates must be registered first, since the popup and the screen below are
        // instantiated by name.
        RegisterSettingsTemplates(Engine::Current());
        m_Canvas = CreateCanvas("MainCanvas");
        GameObject* popups = CreateUIObject("Popups", m_Canvas);
        m_Language = Engine::Current().Instantiate("LanguageSelectPopup", popups);
        // Hidden before the popup manager is added to its parent, so the popup starts closed.
        m_Language->SetActive(false);
        popups->AddComponent<PopupManager>();
        m_Menus = m_Canvas->AddComponent<MenuController>();
        // Needs m_Menus, because it registers the new screen there, and runs before the menu
        // controller's Init.
        MakeScreen();
        m_Menus->SetCanvas(m_Canvas);
        m_Menus->Init();
    }
    void TearDown() override
    {
        IGameController::SetInstance(nullptr);
        Zel::Analytics::AnalyticsSystem::ResetForTests();
        // One test leaves the language on German, and the language outlives the fixture, so it is
        // set back to English here.
        Localisation::SetCurrentLanguage("English", false);
        Notifications::SimulateRestart();
        StoreShellTest::TearDown();
    }
    // Can be called again after the old root is destroyed. It then replaces m_Root, m_Screen and
    // the registered screen, so toggles fetched earlier must be looked up anew.
    void MakeScreen()
    {
        m_Root = Engine::Current().Instantiate("SettingsScreen", m_Canvas);
        m_Screen = m_Root->GetComponent<SettingsScreen>();
        m_Menus->SetScreen(GameScreenID::SETTINGS, m_Screen);
    }
    // Goes through the menu controller as the game does, then runs two frames so that the screen
    // is set up before the test looks at it.
    void Open(bool fromMenu = true)
    {
        auto args = std::make_shared<SettingsArgs>();
        args->fromMenu = fromMenu;
        m_Menus->GoToGameScreen(GameScreenID::SETTINGS, args, true);
        Frames(2);
    }
    // Gives null for a path that does not exist. OptionNamed relies on that, while the other
    // lookups dereference the result and need a path that is there.
    GameObject* Part(const std::string& path)
    {
        Transform* t = m_Root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    GameObject* Content(const std::string& path) { return Part(kContent + path); }
    Toggle* Option(const std::string& group, const std::string& name)
    {
        return Content(group + "/Options/" + name)->GetComponent<Toggle>();
    }
    // Tries the three option groups in turn and takes the first that has the name, so a test can
    // name an option without its group. Returns null if no group has it.
    Toggle* OptionNamed(const std::string& name)
    {
        for (const char* group : {"InputMode", "SelectionMode", "NotesHighlight"})
            if (GameObject* g = Content(std::string(group) + "/Options/" + name))
                return g->GetComponent<Toggle>();
        return nullptr;
    }
    // A switch sits in a row named after it: "Notifications" is found at
    // Switches/NotificationsRow/Notifications.
    ToggleScript* Switch(const std::string& name)
    {
        return Content("Switches/" + name + "Row/" + name)->GetComponent<ToggleScript>();
    }
    Slider* VolumeSlider(const char* row)
    {
        return Content("Sound/" + std::string(row) + "/Slider")->GetComponent<Slider>();
    }
    // The flexible widths to the left and right of the bubble's arrow, whose ratio places it under
    // the chosen option. For the three input modes they are 1 to 7 for the first, 1 to 1 for the
    // middle one and 7 to 1 for the last.
    std::pair<float, float> Arrow(const std::string& group)
    {
        return {Content(group + "/Arrow/Left")->GetComponent<LayoutElement>()->flexibleWidth(),
                Content(group + "/Arrow/Right")->GetComponent<LayoutElement>()->flexibleWidth()};
    }
    std::string TextOf(GameObject* g) { return g->GetComponent<Text>()->text(); }
    GamePlayerProfile& Profile() { return *GamePlayerProfile::Instance(); }
    Zel::UI::MessageBox* Box() { return Zel::UI::MessageBoxController::Instance()->GetActiveMessageBox(); }

    std::shared_ptr<RecordingAnalytics> m_Analytics;
    FakeGame m_Game;
    GameObject* m_Canvas = nullptr;
    GameObject* m_Language = nullptr;
    GameObject* m_Root = nullptr;
    SettingsScreen* m_Screen = nullptr;
    MenuController* m_Menus = nullptr;
};

// Covers both sources of the initial values: a fresh profile, where opening the screen writes the
// slider defaults, and a filled one, where a new screen must show what is stored.
TEST_F(SettingsScreenTest, TheFirstStartStoresTheSlidersAndReadsTheSwitchesLaterStartsReadTheStore)
{
    // The slider defaults below are only meaningful if nothing was stored before the screen
    // opened.
    ASSERT_FALSE(Profile().HasKey(GamePlayerProfile::kMusicVolume));
    Open();
    EXPECT_TRUE(m_Screen->bound());
    // The fallback of -1 is no valid volume, so a missing key fails the check instead of passing
    // as a default.
    EXPECT_EQ(Profile().GetFloat(GamePlayerProfile::kMusicVolume, -1), 100);
    EXPECT_EQ(Profile().GetFloat(GamePlayerProfile::kEffectsVolume, -1), 50);
    // The ten switches the profile's Load wrote are what the screen shows.
    EXPECT_TRUE(Option("InputMode", "InputModeDigitFirst")->isOn());
    EXPECT_FALSE(Option("InputMode", "InputModeCellFirst")->isOn());
    EXPECT_TRUE(Option("SelectionMode", "SelectionModeKeepSelected")->isOn());
    EXPECT_TRUE(Option("NotesHighlight", "NotesHighlightCell")->isOn());
    EXPECT_TRUE(Switch("AutoRemoveNotes")->state());
    EXPECT_TRUE(Switch("Notifications")->state());
    EXPECT_EQ(Arrow("InputMode"), std::make_pair(1.0f, 7.0f));
    EXPECT_EQ(TextOf(Content("Version")), "CL: 547928");

    // Another start of a screen reads what is stored.
    Profile().SetBool("Setting_InputModeDigitFirst", false);
    Profile().SetBool("Setting_InputModeCellFirst", true);
    Profile().SetBool("Setting_Notifications", false);
    Profile().SetFloat(GamePlayerProfile::kMusicVolume, 30);
    // The old screen is left, destroyed and given a frame before its successor is made, so the
    // values checked next come from the store and not from the earlier screen's state.
    m_Menus->GoToPreviousScreen();
    Platform::Destroy(m_Root);
    Frame();
    MakeScreen();
    Open();
    EXPECT_TRUE(Option("InputMode", "InputModeCellFirst")->isOn());
    EXPECT_FALSE(Option("InputMode", "InputModeDigitFirst")->isOn());
    EXPECT_FALSE(Switch("Notifications")->state());
    EXPECT_EQ(VolumeSlider("MusicSlider")->value(), 30);
    EXPECT_EQ(Arrow("InputMode"), std::make_pair(1.0f, 1.0f));
}

// The input mode is derived from two groups. Auto-deselect wins over whichever input option is
// chosen, yet that option stays selected and its arrow stays put, so going back to keep-selected
// brings its mode back.
TEST_F(SettingsScreenTest, ChoicesStoreTheSwitchesDeriveTheInputModeAndTheModifierBits)
{
    struct Case
    {
        // Option names chosen in this order. The order matters in the last row: cell first, then
        // auto-deselect, then keep-selected must end in CELL_FIRST again.
        std::vector<std::string> taps;
        InputMode mode;
        std::pair<float, float> inputArrow;
        std::pair<float, float> selectionArrow;
    };
    const std::vector<Case> cases = {
        {{"InputModeCellFirst"}, InputMode::CELL_FIRST, {1, 1}, {1, 4}},
        {{"InputModeDynamic"}, InputMode::AUTO_SWITCH, {7, 1}, {1, 4}},
        {{"InputModeDynamic", "InputModeDigitFirst"}, InputMode::NUMBER_FIRST, {1, 7}, {1, 4}},
        {{"SelectionModeAutoDeselect"}, InputMode::AUTO_DESELECT, {1, 7}, {4, 1}},
        {{"InputModeCellFirst", "SelectionModeAutoDeselect"}, InputMode::AUTO_DESELECT, {1, 1}, {4, 1}},
        {{"SelectionModeAutoDeselect", "InputModeDynamic"}, InputMode::AUTO_DESELECT, {7, 1}, {4, 1}},
        {{"InputModeCellFirst", "SelectionModeAutoDeselect", "SelectionModeKeepSelected"},
         InputMode::CELL_FIRST,
         {1, 1},
         {1, 4}},
    };
    Open();
    for (const Case& c : cases)
    {
        // Collects the choices made so far, so a failure names the sequence that led to it.
        std::string trail;
        for (const std::string& tap : c.taps)
        {
            trail += tap + " ";
            OptionNamed(tap)->SetIsOn(true);
        }
        EXPECT_EQ(Profile().inputMode(), c.mode) << trail;
        // The derived mode is checked three times: in the profile's memory, in its store and as
        // the last mode handed to the game.
        EXPECT_EQ(Profile().GetInt("InputMode", -1), static_cast<int>(c.mode)) << trail;
        ASSERT_FALSE(m_Game.switched.empty()) << trail;
        EXPECT_EQ(m_Game.switched.back(), c.mode) << trail;
        EXPECT_EQ(Arrow("InputMode"), c.inputArrow) << trail;
        EXPECT_EQ(Arrow("SelectionMode"), c.selectionArrow) << trail;
        // In each group the stored switches must match the toggles, including those that were
        // turned off because a neighbour was chosen.
        for (const char* name : {"InputModeDigitFirst", "InputModeCellFirst", "InputModeDynamic",
                                 "SelectionModeKeepSelected", "SelectionModeAutoDeselect"})
            EXPECT_EQ(Profile().GetBool(SettingsScreen::SettingKey(name), false), OptionNamed(name)->isOn())
                << trail << name;
        // Back to the defaults for the next case.
        OptionNamed("InputModeDigitFirst")->SetIsOn(true);
        OptionNamed("SelectionModeKeepSelected")->SetIsOn(true);
    }

    // Note highlights: Number after None turns 128 on and 1 off; None
    // clears 128 and keeps 1; auto-remove off clears 32.
    using Bits = GamePlayModifiers;
    OptionNamed("NotesHighlightNone")->SetIsOn(true);
    EXPECT_EQ(Profile().gamePlayModifiers() & Bits::HIGHLIGHT_NOTES, 0);
    // This bit was on through the default Cell option, and None leaves it alone. It has no visible
    // effect to test here, only its stored value.
    EXPECT_NE(Profile().gamePlayModifiers() & Bits::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES, 0);
    EXPECT_EQ(Arrow("NotesHighlight"), std::make_pair(7.0f, 1.0f));
    OptionNamed("NotesHighlightNumber")->SetIsOn(true);
    EXPECT_NE(Profile().gamePlayModifiers() & Bits::HIGHLIGHT_NOTES, 0);
    EXPECT_EQ(Profile().gamePlayModifiers() & Bits::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES, 0);
    OptionNamed("NotesHighlightCell")->SetIsOn(true);
    // Cell needs both bits, so every bit of the mask must be on, also when coming from Number,
    // which had cleared one of them.
    EXPECT_EQ(Profile().gamePlayModifiers() & Bits::HIGHLIGHT_NOTES_MASK, Bits::HIGHLIGHT_NOTES_MASK);
    Switch("AutoRemoveNotes")->Toggle();
    EXPECT_EQ(Profile().gamePlayModifiers() & Bits::AUTO_CLEAR_INVALIDATED_NOTES, 0);
    EXPECT_FALSE(Profile().GetBool("Setting_AutoRemoveNotes", true));
    // The stored number must have followed each change made in memory.
    EXPECT_EQ(Profile().GetLong(GamePlayerProfile::kGameplayModifiers, -1), Profile().gamePlayModifiers());
}

TEST_F(SettingsScreenTest, NotificationsOffCancelsEveryScheduledNotificationOnSchedulesNothing)
{
    auto* notifications = PushNotificationController::Instance();
    notifications->Init({});
    // Three hours ahead, so the notifications are still pending while the test runs.
    const DateTime later{Clock::UtcNow().ticks + TimeSpan::FromHours(3).ticks, DateKind::Utc};
    notifications->ScheduleLocalNotification(1, later, "T", "B");
    notifications->ScheduleLocalNotification(2, later, "T", "B");
    Open();
    Switch("Notifications")->Toggle();
    EXPECT_TRUE(Notifications::Pending().empty());
    EXPECT_FALSE(Profile().GetBool("Setting_Notifications", true));
    // Scheduled directly on the controller while the switch is off. It must be the only one left
    // after switching on, which shows that switching on neither cancels it nor brings back the two
    // cancelled before.
    notifications->ScheduleLocalNotification(3, later, "T", "B");
    Switch("Notifications")->Toggle();
    EXPECT_EQ(Notifications::Pending().size(), 1u);
    EXPECT_TRUE(Profile().GetBool("Setting_Notifications", false));
}

// Events are logged when the screen hides, by comparing with how things stood when it opened.
// Several changes therefore arrive together, and opening and leaving without a change gives none.
TEST_F(SettingsScreenTest, HidingLogsOneEventPerSettingSwitchedOffOrModeChangedAndOnlyWithConsent)
{
    Open();
    // Drops whatever was logged up to here, so only events from hiding are compared.
    m_Analytics->events.clear();
    m_Menus->GoToPreviousScreen(); // no change
    EXPECT_EQ(m_Analytics->events, std::vector<std::string>{});

    Open();
    // This visit exists to store the switch as off, so that the next one can turn it on and show
    // that no event follows.
    Switch("Notifications")->Toggle(); // off
    m_Menus->GoToPreviousScreen();
    Open();
    m_Analytics->events.clear();
    Switch("Notifications")->Toggle(); // on again: no event for that
    // A music volume of zero counts as switching music off and is logged as MusicDisabled.
    VolumeSlider("MusicSlider")->SetValue(0);
    OptionNamed("InputModeCellFirst")->SetIsOn(true);
    OptionNamed("NotesHighlightNone")->SetIsOn(true);
    Switch("AutoRemoveNotes")->Toggle();
    m_Menus->GoToPreviousScreen();
    EXPECT_EQ(
        m_Analytics->events,
        (std::vector<std::string>{"MusicDisabled", "InputModeChanged InputMode=CellFirst",
                                  "NotesHighlightsChanged HighlightMode=None", "AutoRemoveNotesDisabled"}));

    // Without consent nothing is logged.
    Open();
    // Consent is withdrawn while the screen is open, so it has to be checked when the events are
    // sent. The events are cleared afterwards, so nothing caused by the withdrawal itself is
    // counted.
    m_Consent->SetUserConsent(false);
    m_Analytics->events.clear();
    // A real change from cell first, which would be logged if consent were still given.
    OptionNamed("InputModeDynamic")->SetIsOn(true);
    m_Menus->GoToPreviousScreen();
    EXPECT_EQ(m_Analytics->events, std::vector<std::string>{});
}

TEST_F(SettingsScreenTest, FromAGamePauseTheMenuOnlyButtonsHideAndBackReturnsToThePause)
{
    // The state has to be set before the screen opens, because the screen picks its form from it.
    m_Game.state = GameState::GAME_PAUSED;
    FakePause pause;
    m_Menus->GoToSettingsFromPause(&pause);
    Frames(2);
    EXPECT_FALSE(Content("Account/FacebookButton")->activeSelf());
    EXPECT_FALSE(Content("Account/PrivacyPolicyButton")->activeSelf());
    EXPECT_FALSE(Content("Account/ReviewButton")->activeSelf());
    EXPECT_FALSE(Content("Account/EULAButton")->activeSelf());
    EXPECT_FALSE(Content("Account/AppleSignIn")->activeSelf());
    // The reset stays available during a game, unlike the account buttons.
    EXPECT_TRUE(Content("ResetButton")->activeSelf());
    // A social event during a game leaves the button hidden.
    m_Bus->SendEvent(EventNames::FBConnected);
    EXPECT_FALSE(Content("Account/FacebookButton")->activeSelf());

    // The key press is only queued here; the next frame handles it.
    Input::queue().BackKey();
    Frame();
    // Exactly one call, so Back returns to the pause that was passed in and does not show it
    // twice.
    EXPECT_EQ(pause.shown, 1);
    EXPECT_FALSE(Part("ScreenContent")->activeSelf());
}

TEST_F(SettingsScreenTest, TheSocialButtonFollowsTheLoginEventsAndAnOfflineLoginShowsTheBox)
{
    Open();
    GameObject* button = Content("Account/FacebookButton");
    // Finds the label and reads its text on each call, so every check sees the current text.
    auto label = [&] { return TextOf(Content("Account/FacebookButton/Label")); };
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(label(), Localisation::Translate(SettingsScreen::kConnectTerm));
    m_Bus->SendEvent(EventNames::FBConnected);
    EXPECT_EQ(label(), Localisation::Translate(SettingsScreen::kDisconnectTerm));
    // A login event carrying false means the player is not logged in, so the button offers to
    // connect again.
    m_Bus->SendEvent(EventNames::FBLogin, false);
    EXPECT_EQ(label(), Localisation::Translate(SettingsScreen::kConnectTerm));

    // Created only now, so the label checks above run without a connection monitor. With the
    // status set to offline, the click ends in the message box.
    auto* monitor = GameObject::Create("Connection")->AddComponent<ConnectionManager>();
    monitor->SetConnectionStatus(false);
    m_Screen->OnClickFb();
    ASSERT_NE(Box(), nullptr);
    // The box exposes its label by a more general type, so it is cast to Text to read the string.
    // The expected text is the connection manager's own body term.
    EXPECT_EQ(dynamic_cast<Text*>(Box()->textLabel())->text(),
              Localisation::Translate(ConnectionManager::kBodyTerm));
    EXPECT_TRUE(m_Log.Contains("[SettingsScreen] OnClickFb: Login"));
}

TEST_F(SettingsScreenTest, TheLanguageListHasARowPerLanguageAndItsChoiceRedrawsTheScreen)
{
    Open();
    EXPECT_EQ(TextOf(Content("Language/Button/Label")), "English");
    // Listens before the popup opens, so the single event expected below covers the whole visit,
    // including the popup's own initial selection.
    Testing::EventRecorder recorder;
    recorder.Listen(EventNames::LanguageChanged);
    m_Screen->OnClickLanguage();
    Frame();
    auto* popup = m_Language->GetComponent<LanguageSelectPopup>();
    ASSERT_TRUE(m_Language->activeSelf());
    ASSERT_EQ(popup->langLabels().size(), Localisation::Languages().size());
    EXPECT_EQ(popup->langLabels().size(), 5u);
    EXPECT_EQ(popup->languageKey(), "English");
    GameObject* german =
        m_Language->transform()->Find("Panel/LanguageList/Viewport/Languages/German")->gameObject();
    german->GetComponent<Toggle>()->SetIsOn(true);
    // The event is counted after the choice and the closing of the popup, and together they must
    // send just one.
    popup->Dismiss();

    ASSERT_EQ(recorder.Count(EventNames::LanguageChanged), 1u);
    // The cast throws if the event carries another type, so this also fixes that the argument is a
    // std::string holding the language's name and not its code.
    EXPECT_EQ(std::any_cast<std::string>(recorder.sent()[0].arg), "German");
    EXPECT_EQ(Localisation::CurrentLanguage(), "German");
    EXPECT_EQ(TextOf(Content("Language/Button/Label")), "Deutsch");
    EXPECT_EQ(TextOf(Content("InputMode/Bubble/Caption")),
              Localisation::TranslateIn("Settings/Text/DigitFirstInfo", "de"));
    EXPECT_EQ(TextOf(Part("ScreenContent/Header/Title")), "Einstellungen");
    EXPECT_EQ(TextOf(Content("Account/FacebookButton/Label")),
              Localisation::TranslateIn(SettingsScreen::kConnectTerm, "de"));
    // Shown again, the rows are reused and the current language is chosen.
    m_Screen->OnClickLanguage();
    // Opening the list a second time must not add rows: the count stays at five instead of growing
    // to ten.
    EXPECT_EQ(popup->languageKey(), "German");
    EXPECT_EQ(m_Language->transform()->Find("Panel/LanguageList/Viewport/Languages")->childCount(), 5u);
}

// A reset has to reach the store as well as the screen, since the next start reads the store.
// Three settings are moved off their defaults first so that each has something to undo.
TEST_F(SettingsScreenTest, TheResetStoresTheDefaultSwitchesTheInputModeAndTheModifierBits)
{
    Open();
    OptionNamed("InputModeCellFirst")->SetIsOn(true);
    OptionNamed("NotesHighlightNone")->SetIsOn(true);
    Switch("AutoRemoveNotes")->Toggle();
    // Cell first is stored as 0, so the fallback is -1 to tell it from a missing key.
    ASSERT_EQ(Profile().GetInt("InputMode", -1), 0);
    m_Screen->ResetSettings();
    // What a restart would read.
    EXPECT_EQ(Profile().GetInt("InputMode", -1), static_cast<int>(InputMode::NUMBER_FIRST));
    EXPECT_EQ(Profile().GetLong("GamePlayerModifiers", -1), GamePlayModifiers::DEFAULTS);
    EXPECT_TRUE(Profile().GetBool("Setting_InputModeDigitFirst", false));
    EXPECT_TRUE(Option("InputMode", "InputModeDigitFirst")->isOn());
    EXPECT_TRUE(Option("NotesHighlight", "NotesHighlightCell")->isOn());
    EXPECT_TRUE(Switch("AutoRemoveNotes")->state());
    EXPECT_EQ(Arrow("InputMode"), std::make_pair(1.0f, 7.0f));
    // The running game is told about the reset mode too, not only the profile.
    EXPECT_EQ(m_Game.switched.back(), InputMode::NUMBER_FIRST);
}

TEST_F(SettingsScreenTest, TheSwitchKnobRestsAtItsEndsAndAMissingBackgroundIsLogged)
{
    GameObject* g = Engine::Current().Instantiate("ToggleScript", m_Canvas);
    auto* sw = g->GetComponent<ToggleScript>();
    // 200 wide, knob 88: h = 88 x 0.5 x 0.7.
    EXPECT_FLOAT_EQ(sw->buttonOnPosX(), 100 - 30.8f);
    EXPECT_FLOAT_EQ(sw->buttonOffPosX(), 30.8f - 100);
    // The knob must already be at its end when SetState returns; no frame is run before the
    // position is read.
    sw->SetState(false);
    EXPECT_FLOAT_EQ(g->transform()->Find("Knob")->localPosition().x, 30.8f - 100);
    std::vector<std::pair<std::string, bool>> raised;
    sw->OnToggleChanged().AddListener([&](const std::string& n, bool s) { raised.emplace_back(n, s); });
    sw->SetState(true);
    // Setting the state from code is silent, so a screen can show stored values without storing
    // them again. Only Toggle, the player's action, raises the event.
    EXPECT_TRUE(raised.empty());
    sw->Toggle();
    EXPECT_EQ(raised, (std::vector<std::pair<std::string, bool>>{{"Sample", false}}));

    // An object with nothing but the script, so it has no background to find. SetState must log
    // this with the object's name and carry on.
    GameObject* bare = CreateUIObject("Bare", m_Canvas);
    bare->AddComponent<ToggleScript>()->SetState(true);
    EXPECT_TRUE(m_Log.Contains("[ToggleScript] Bare's bg is null"));
}

} // namespace
} // namespace Sudoku

namespace Sudoku
{
namespace
{

TEST_F(SettingsScreenTest, TheDocumentButtonsOpenTheConfiguredWebAddresses)
{
    std::vector<std::string> opened;
    // Takes the place of the system's launcher and reports success, so no browser opens. It writes
    // to a local vector and is removed before that vector goes away.
    Platform::SetUrlLauncherForTests(
        [&](const std::string& url)
        {
            opened.push_back(url);
            return true;
        });
    Open();
    m_Screen->OnClickPrivacyPolicy();
    m_Screen->OnClickDataPrivacyPolicy();
    m_Screen->OnClickEULA();
    m_Screen->OnClickFBLike();
    Platform::SetUrlLauncherForTests(nullptr);
    const std::string privacy = Platform::Settings::GetString(SettingsScreen::kPrivacyPolicySetting);
    // An empty setting would make the two privacy entries below match without showing anything.
    ASSERT_FALSE(privacy.empty());
    // Compared in click order; both privacy buttons lead to the same address.
    EXPECT_EQ(opened,
              (std::vector<std::string>{privacy, privacy,
                                        Platform::Settings::GetString(SettingsScreen::kLicenceTermsSetting),
                                        Platform::Settings::GetString(SettingsScreen::kSocialPageSetting)}));
}

TEST_F(SettingsScreenTest, AnOptionSoundsWhenChosenNotWhenTheScreenFirstShowsIt)
{
    std::vector<EAudioFile> played;
    // The hook writes to a local vector, so it is cleared at the end of the test.
    Audio::SetPlayHook([&](EAudioFile f) { played.push_back(f); });
    Open();
    // Counts just the toggle sound, because opening a screen may play others.
    EXPECT_EQ(std::count(played.begin(), played.end(), EAudioFile::SoundToggle), 0);
    OptionNamed("InputModeCellFirst")->SetIsOn(true);
    // Choosing one option also turns its neighbour off, and the pair must still sound once.
    EXPECT_EQ(std::count(played.begin(), played.end(), EAudioFile::SoundToggle), 1);
    Audio::SetPlayHook(nullptr);
}

TEST_F(SettingsScreenTest, TheLanguageListHasARowForEachEnabledLanguageBeyondFive)
{
    // Six enabled languages and one that is not offered.
    const std::filesystem::path folder = m_Temp.Path() / "six-languages";
    std::filesystem::create_directories(folder);
    {
        // The inner block closes both files, so their contents are on disk before LoadFrom reads
        // them.
        std::ofstream json(folder / "languages.json");
        json
            << R"({"languages":[{"name":"English","code":"en-GB"},{"name":"French","code":"fr"},)"
            << R"({"name":"Italian","code":"it"},{"name":"German","code":"de"},{"name":"Spanish","code":"es"},)"
            << R"({"name":"Dutch","code":"nl"},{"name":"Welsh","code":"cy","enabled":false}]})";
        std::ofstream csv(folder / "terms.csv");
        csv << "Term,en-GB,fr,it,de,es,nl\nSettings/Button/Dutch,Dutch,N,N,N,N,Nederlands\n";
    }
    ASSERT_TRUE(Localisation::LoadFrom(folder));
    // The popup is opened without opening the settings screen first; its rows are built from the
    // languages loaded just above.
    m_Screen->OnClickLanguage();
    auto* popup = m_Language->GetComponent<LanguageSelectPopup>();
    // Seven languages are listed in the file, but Welsh is disabled and gets no row, which leaves
    // six.
    EXPECT_EQ(popup->langLabels().size(), 6u);
    EXPECT_EQ(m_Language->transform()->Find("Panel/LanguageList/Viewport/Languages")->childCount(), 6u);
    // Index 5 is the sixth row, the first beyond five, and follows the order of the file. Its text
    // comes from the Dutch term in the English column.
    ASSERT_NE(popup->langLabels()[5].get(), nullptr);
    EXPECT_EQ(popup->langLabels()[5]->text(), "Dutch");
    popup->Dismiss();
    // The loaded languages are shared by later tests, and TearDown only resets the current one, so
    // the regular set is loaded again here.
    ASSERT_TRUE(Localisation::Load());
}

} // namespace
} // namespace Sudoku
