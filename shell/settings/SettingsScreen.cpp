/*
 * Connects the settings controls with the player profile, which holds the lasting values. Start
 * loads the stored values into the sliders, switches and options and attaches listeners; from then
 * on each change is written to the profile at once and passed on to audio, notifications or the
 * running game. Showing the screen takes a snapshot of the values and reloads the controls, and
 * hiding it compares the two to report what changed. The input mode and the modifier bits are
 * derived from the stored switches, so a switch has to be stored before they are worked out.
 * Social login and language changes arrive as events.
 */
#include "shell/settings/SettingsScreen.h"

#include "data/Database.h"
#include "data/GamePlayerProfile.h"
#include "data/User.h"
#include "foundation/Analytics.h"
#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "foundation/M.h"
#include "foundation/PushNotificationController.h"
#include "online/IServiceProvider.h"
#include "platform/core/Engine.h"
#include "platform/render/System.h"
#include "platform/services/Localisation.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/AppController.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/consent/SocialLogin.h"
#include "shell/info/AnalyticsUtils.h"
#include "shell/kit/LocalisedText.h"
#include "shell/navigation/MenuController.h"
#include "shell/popups/Popups.h"
#include "shell/seams/IGameController.h"
#include "shell/settings/LanguageSelectPopup.h"
#include "shell/settings/ToggleGroupItem.h"
#include "shell/settings/ToggleScript.h"

#include <array>

namespace Sudoku
{

using namespace Platform;
using Zel::Core::EventListener;
using Zel::Core::EventManager;
using Zel::Debugging::M;

namespace
{

GamePlayerProfile* Profile()
{
    return GamePlayerProfile::Instance();
}

// Without the user's consent nothing is logged. A null parameter name sends the event with no
// parameter, and the value is then ignored.
void LogAnalytics(const char* name, const char* parameter = nullptr, const std::string& value = {})
{
    if (!GDPRController::HasUserConsent())
        return;
    if (auto analytics = Zel::Analytics::AnalyticsSystem::Instance())
    {
        Zel::Analytics::AnalyticsEvent e(name);
        if (parameter)
            e.AddParameter(parameter, value);
        analytics->LogEvent(e);
    }
}

// A game that is merely started or already finished does not count here, unlike in OnClickBack,
// which looks for any state other than the menu.
bool InGame()
{
    const GameState s = IGameController::StateOrMenu();
    return s == GameState::GAME_PLAYING || s == GameState::GAME_PAUSED;
}

// The pointer arrow of each option: flexible widths of the spacers left and
// right of it.
struct ArrowPlace
{
    const char* option;
    float left;
    float right;
};
// The spacers share the spare width in proportion: 1 and 7 leave one eighth of it on the left, 1
// and 1 centre the arrow, 4 and 1 leave four fifths on the left. An option missing from this table
// has no arrow to move.
constexpr std::array<ArrowPlace, 8> kArrowPlaces = {{
    {SettingsScreen::KEY_DIGIT_FIRST, 1, 7},
    {SettingsScreen::KEY_CELL_FIRST, 1, 1},
    {SettingsScreen::KEY_DYNAMIC, 7, 1},
    {SettingsScreen::KEY_KEEP_SELECTED, 1, 4},
    {SettingsScreen::KEY_AUTO_DESELECT, 4, 1},
    {SettingsScreen::KEY_NOTE_HIGHLIGHT_CELL, 1, 7},
    {SettingsScreen::KEY_NOTE_HIGHLIGHT_NUMBER, 1, 1},
    {SettingsScreen::KEY_NOTE_HIGHLIGHT_NONE, 7, 1},
}};

// The same lists are used on showing and on hiding, so that the two results can be compared as
// strings.
const std::vector<std::string> kInputOptions = {"DigitFirst", "CellFirst", "Dynamic"};
const std::vector<std::string> kSelectionOptions = {"KeepSelected", "AutoDeselect"};
const std::vector<std::string> kHighlightOptions = {"Cell", "Number", "None"};

} // namespace

std::string SettingsScreen::SettingKey(std::string_view name)
{
    return std::string(kSettingPrefix) + std::string(name);
}

std::string SettingsScreen::LanguageTerm(std::string_view language)
{
    // With no blank in the name, find gives npos and substr then takes the whole of it, so
    // "ENGLISH" stays "ENGLISH".
    const auto blank = language.find(' ');
    return std::string(kLanguageTermPrefix) + std::string(language.substr(0, blank));
}

// ---- life ----

void SettingsScreen::Start()
{
    // A second run would attach every listener again, and each change would then be handled twice.
    if (m_Bound)
        return;
    Kit::ShowTerm(m_Parts.langText.get(), LanguageTerm(Localisation::CurrentLanguage()));
    auto& bus = EventManager::Instance();
    SocialLogin::Listen(bus, this);
    bus.RegisterListener(EventNames::LanguageChanged,
                         EventListener::Bind(this, &SettingsScreen::OnLanguageChanged));
    m_Listening = true;
    BindControls(Pass::Bind);
    m_Bound = true;
    // Reading the stored options raised the group's off-reports before the
    // on-option was listened to: put the arrows back under the choices.
    PlaceChosenArrows();
}

void SettingsScreen::OnDestroy()
{
    // At shutdown the event manager may be gone before this screen; asking first avoids reaching
    // for it then.
    if (m_Listening && EventManager::HasInstance())
    {
        auto& bus = EventManager::Instance();
        SocialLogin::Unlisten(bus, this);
        bus.UnregisterListener(EventNames::LanguageChanged,
                               EventListener::Bind(this, &SettingsScreen::OnLanguageChanged));
    }
    m_Listening = false;
}

// Runs in two ways: Bind loads the values and attaches listeners, Read only loads, so it can be
// repeated without doubling them. In both, a stored value wins over the control, while a key not
// stored yet takes the control's present state as its first value.
void SettingsScreen::BindControls(Pass pass)
{
    GamePlayerProfile* profile = Profile();
    if (!profile)
    {
        M::LogWarning(kLogChannel, "No settings profile: the controls keep their state");
        return;
    }
    Ref<SettingsScreen> self(this);
    for (const Ref<AudioSlider>& part : m_Parts.sliders)
    {
        AudioSlider* slider = part.get();
        if (!slider)
            continue;
        // Any slider type other than MUSIC is treated as the effects volume, here and in
        // OnSliderChanged.
        const char* key = slider->m_AudioSliderType == AudioSlider::Type::MUSIC
                              ? GamePlayerProfile::kMusicVolume
                              : GamePlayerProfile::kEffectsVolume;
        if (pass == Pass::Bind)
            slider->OnSliderChanged = [self](AudioSlider::Type type, float value)
            {
                if (SettingsScreen* s = self.get())
                    s->OnSliderChanged(type, value);
            };
        if (profile->HasKey(key))
            slider->SetValue(profile->GetFloat(key, 0));
        else
            profile->SetFloat(key, slider->value());
    }
    for (const Ref<ToggleScript>& part : m_Parts.switches)
    {
        ToggleScript* toggle = part.get();
        if (!toggle)
            continue;
        const std::string key = SettingKey(toggle->GetToggleName());
        if (profile->HasKey(key))
            toggle->SetState(profile->GetBool(key, false));
        else
            profile->SetBool(key, toggle->state());
        // Attached after the stored state has been loaded, so the first load does not come back as
        // a change made by the player.
        if (pass == Pass::Bind)
            toggle->OnToggleChanged().AddListener(
                [self](const std::string& name, bool state)
                {
                    if (SettingsScreen* s = self.get())
                        s->OnToggleChanged(name, state);
                });
    }
    for (const Ref<ToggleGroupItem>& option : m_Parts.options)
    {
        // The option's own toggle (the item may not be awake yet).
        Toggle* toggle = option ? option->GetComponent<Toggle>() : nullptr;
        if (!toggle)
            continue;
        // The object's name is both the key suffix and the name reported to OnToggleChanged, so
        // renaming the object in the scene cuts it off from its stored value.
        const std::string name = toggle->gameObject()->name();
        const std::string key = SettingKey(name);
        // This load is not silent: on a Read pass the listeners are already attached, so an option
        // that changes here goes through OnToggleChanged like a tap.
        if (profile->HasKey(key))
            toggle->SetIsOn(profile->GetBool(key, false));
        else
            profile->SetBool(key, toggle->isOn());
        if (pass == Pass::Bind)
            toggle->onValueChanged().AddListener(
                [self, name](bool state)
                {
                    if (SettingsScreen* s = self.get())
                        s->OnToggleChanged(name, state);
                });
    }
}

void SettingsScreen::RefreshUI()
{
    BindControls(Pass::Read);
}

// ---- showing and hiding ----

void SettingsScreen::SpecificShow(const ScreenArgsPtr& args)
{
    auto* settingsArgs = dynamic_cast<SettingsArgs*>(args.get());
    // Decides only whether the privacy, review and licence buttons are shown; the rest of the
    // screen does not depend on it.
    const bool fromMenu = settingsArgs ? settingsArgs->fromMenu : true;
    if (!settingsArgs)
        M::LogWarning(kLogChannel, "Shown without settings arguments: taken as opened from a menu");

    LogAnalytics(Zel::Analytics::Events::MenuOpened, "Menu", "Settings");

    // Hide compares against this snapshot. It is taken before PlaceArrows, because reloading the
    // controls can write to the profile. A volume never stored reads as 0 and so counts as off,
    // while the two switches count as on until stored otherwise.
    if (GamePlayerProfile* profile = Profile())
    {
        m_StartMusicOn = profile->GetFloat(GamePlayerProfile::kMusicVolume, 0) != 0;
        m_StartSfxOn = profile->GetFloat(GamePlayerProfile::kEffectsVolume, 0) != 0;
        m_StartNotificationsEnabled = profile->GetBool(GamePlayerProfile::kSettingNotifications, true);
        m_StartAutoRemoveNotesEnabled = profile->GetBool(GamePlayerProfile::kSettingAutoRemoveNotes, true);
    }
    m_StartInputMode = AnalyticsUtils::GetSetting("Setting_InputMode", kInputOptions);
    m_StartSelectionMode = AnalyticsUtils::GetSetting("Setting_SelectionMode", kSelectionOptions);
    m_StartHighlightMode = AnalyticsUtils::GetSetting("Setting_NotesHighlight", kHighlightOptions);
    m_Shown = true;

    PlaceArrows();

    for (auto* button : {m_Parts.privacyPolicyBtn.get(), m_Parts.reviewBtn.get(), m_Parts.eulaBtn.get()})
        if (button)
            button->SetActive(fromMenu);
    if (GameObject* reset = m_Parts.resetBtn.get())
        reset->SetActive(true);
    for (auto* button : {m_Parts.appleSignInButton.get(), m_Parts.enginePrivacyBtn.get()})
        if (button)
            button->SetActive(false);

    if (GameObject* p = panel())
        p->SetActive(true);
    // 1 is the top, so each showing starts there rather than where the last one was left.
    if (ScrollRect* scroll = m_Parts.scrollRect.get())
        scroll->SetVerticalNormalizedPosition(1);

    // During a game the login button is hidden, and the connect and logout handlers return early
    // so that an event cannot bring it back.
    if (InGame())
    {
        if (GameObject* fb = m_Parts.fbLoginButton.get())
            fb->SetActive(false);
    }
    else
    {
        Sudoku::FacebookController* social = AppController::CurrentSocial();
        ToggleFBButtons(social && social->IsLoggedIn());
    }
    if (Text* version = m_Parts.versionLabel.get())
        version->SetText(kVersionText);
}

void SettingsScreen::Hide()
{
    BaseScreen::Hide();
    // One comparison per showing: a further Hide, or one with no showing before it, has no valid
    // snapshot and reports nothing.
    if (m_Shown)
    {
        m_Shown = false;
        if (GamePlayerProfile* profile = Profile())
        {
            // Only going from on to off is reported. Music at 0.8 on showing and 0 on hiding logs
            // the event; 0.8 to 0.1 does not, nor does 0 to 0.8.
            if (m_StartMusicOn && profile->GetFloat(GamePlayerProfile::kMusicVolume, 0) == 0)
                LogAnalytics("MusicDisabled");
            if (m_StartSfxOn && profile->GetFloat(GamePlayerProfile::kEffectsVolume, 0) == 0)
                LogAnalytics("SfxDisabled");
            const std::string input = AnalyticsUtils::GetSetting("Setting_InputMode", kInputOptions);
            // The modes are reported on any difference, with the new value. Switching away and
            // back again during one showing leaves no trace.
            if (input != m_StartInputMode)
                LogAnalytics("InputModeChanged", "InputMode", input);
            const std::string selection =
                AnalyticsUtils::GetSetting("Setting_SelectionMode", kSelectionOptions);
            if (selection != m_StartSelectionMode)
                LogAnalytics("SelectionModeChanged", "SelectionMode", selection);
            const std::string highlight =
                AnalyticsUtils::GetSetting("Setting_NotesHighlight", kHighlightOptions);
            if (highlight != m_StartHighlightMode)
                LogAnalytics("NotesHighlightsChanged", "HighlightMode", highlight);
            if (m_StartNotificationsEnabled &&
                !profile->GetBool(GamePlayerProfile::kSettingNotifications, true))
                LogAnalytics("NotificationsDisabled");
            if (m_StartAutoRemoveNotesEnabled &&
                !profile->GetBool(GamePlayerProfile::kSettingAutoRemoveNotes, true))
                LogAnalytics("AutoRemoveNotesDisabled");
        }
    }
    if (GameObject* p = panel())
        p->SetActive(false);
}

void SettingsScreen::BackButtonCallback(const std::any&)
{
    OnClickBack();
}

void SettingsScreen::OnClickBack()
{
    MenuController* menus = MenuController::Instance();
    if (!menus)
        return;
    // With any game state but the menu, started and finished included, the way back is the pause
    // screen; the previous-screen history is used only outside a game.
    if (IGameController::StateOrMenu() != GameState::CHALLENGES_MENU)
        menus->ReturnToPauseScreenFrom(GameScreenID::SETTINGS);
    else
        menus->GoToPreviousScreen();
}

// ---- choices ----

ToggleGroupItem* SettingsScreen::Option(std::string_view name) const
{
    // Matches on the scene object's name, so those names must equal the KEY constants. The result
    // is null when no option has the name.
    for (const Ref<ToggleGroupItem>& item : m_Parts.options)
        if (item && item->gameObject()->name() == name)
            return item.get();
    return nullptr;
}

void SettingsScreen::PlaceArrow(std::string_view option)
{
    // OnToggleChanged passes every name it gets, plain switches included; those not in the table
    // fall through without effect.
    for (const ArrowPlace& place : kArrowPlaces)
        if (option == place.option)
        {
            ToggleGroupItem* item = Option(option);
            if (!item)
                return;
            if (LayoutElement* left = item->UpArrowLeft())
                left->SetFlexibleWidth(place.left);
            if (LayoutElement* right = item->UpArrowRight())
                right->SetFlexibleWidth(place.right);
            return;
        }
}

void SettingsScreen::PlaceArrows()
{
    PlaceChosenArrows();
    // Also reloads every control from the profile. ResetSettings counts on this to make the
    // restored defaults visible.
    RefreshUI();
}

void SettingsScreen::PlaceChosenArrows()
{
    if (GamePlayerProfile* p = Profile())
    {
        auto on = [p](const char* key, bool fallback) { return p->GetBool(key, fallback); };
        // In each group the first option found on wins, and the fallbacks choose for an empty
        // profile: digit first, keep selected and highlight by cell.
        if (on(GamePlayerProfile::kSettingInputDigitFirst, true))
            PlaceArrow(KEY_DIGIT_FIRST);
        else if (on(GamePlayerProfile::kSettingInputCellFirst, false))
            PlaceArrow(KEY_CELL_FIRST);
        else if (on(GamePlayerProfile::kSettingInputDynamic, false))
            PlaceArrow(KEY_DYNAMIC);
        // Tested before keep-selected, whose fallback is true: with auto-deselect stored as on and
        // the other key not stored, the reverse order would point at the wrong option.
        // UpdateInputMode gives auto-deselect the same precedence.
        if (on(GamePlayerProfile::kSettingSelectionAutoDeselect, false))
            PlaceArrow(KEY_AUTO_DESELECT);
        else if (on(GamePlayerProfile::kSettingSelectionKeep, true))
            PlaceArrow(KEY_KEEP_SELECTED);
        if (on(GamePlayerProfile::kSettingNotesHighlightCell, true))
            PlaceArrow(KEY_NOTE_HIGHLIGHT_CELL);
        else if (on(GamePlayerProfile::kSettingNotesHighlightNumber, false))
            PlaceArrow(KEY_NOTE_HIGHLIGHT_NUMBER);
        else if (on(GamePlayerProfile::kSettingNotesHighlightNone, false))
            PlaceArrow(KEY_NOTE_HIGHLIGHT_NONE);
    }
}

// Handles both plain switches and grouped options, and runs for turning off as well as on.
// Choosing another option in a group therefore brings two calls, one for the option left and one
// for the option taken.
void SettingsScreen::OnToggleChanged(const std::string& name, bool state)
{
    // Off reports move the arrow too, so the report of the option turning on has to come last for
    // the arrow to end under it.
    PlaceArrow(name);
    GamePlayerProfile* profile = Profile();
    if (!profile)
        return;
    // Must come before UpdateInputMode, which reads the stored switches back rather than taking
    // the new state as an argument.
    profile->SetBool(SettingKey(name), state);
    // Turning the switch off drops the local notifications already scheduled; turning it on only
    // stores the choice.
    if (name == KEY_PUSH_NOTIFICATIONS && !state)
        if (auto* notifications = Zel::PushNotifications::PushNotificationController::Instance())
            notifications->CancelAllLocalNotifications();
    if (name == KEY_DIGIT_FIRST || name == KEY_CELL_FIRST || name == KEY_DYNAMIC ||
        name == KEY_KEEP_SELECTED || name == KEY_AUTO_DESELECT)
        UpdateInputMode();
    std::int64_t bits = profile->gamePlayModifiers();
    const std::int64_t before = bits;
    // Only the option turning on sets bits; the off report of its neighbour must not undo them.
    // Cell sets both highlight bits, Number sets the first and clears the entire-cell bit, and
    // None clears the first and leaves the entire-cell bit as it was.
    if (state)
    {
        if (name == KEY_NOTE_HIGHLIGHT_CELL)
            bits |= GamePlayModifiers::HIGHLIGHT_NOTES | GamePlayModifiers::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES;
        else if (name == KEY_NOTE_HIGHLIGHT_NUMBER)
            bits = (bits | GamePlayModifiers::HIGHLIGHT_NOTES) &
                   ~GamePlayModifiers::HIGHLIGHT_ENTIRE_CELL_FOR_NOTES;
        else if (name == KEY_NOTE_HIGHLIGHT_NONE)
            bits &= ~GamePlayModifiers::HIGHLIGHT_NOTES;
    }
    // A switch of its own rather than one of a group, so both its states have to be written.
    if (name == KEY_AUTOCLEAR_NOTES)
        bits = state ? bits | GamePlayModifiers::AUTO_CLEAR_INVALIDATED_NOTES
                     : bits & ~GamePlayModifiers::AUTO_CLEAR_INVALIDATED_NOTES;
    if (bits != before)
        profile->SetGamePlayModifiers(bits);
}

// Folds two groups into one mode. Auto-deselect overrides the input order: with cell-first and
// auto-deselect both on the mode is AUTO_DESELECT, and going back to keep-selected gives
// CELL_FIRST again, since that switch stayed stored.
void SettingsScreen::UpdateInputMode()
{
    GamePlayerProfile* profile = Profile();
    if (!profile)
        return;
    const bool digitFirst = profile->GetBool(GamePlayerProfile::kSettingInputDigitFirst, true);
    const bool cellFirst = profile->GetBool(GamePlayerProfile::kSettingInputCellFirst, false);
    const bool dynamic = profile->GetBool(GamePlayerProfile::kSettingInputDynamic, false);
    if (profile->GetBool(GamePlayerProfile::kSettingSelectionAutoDeselect, false))
        profile->SetInputMode(InputMode::AUTO_DESELECT);
    else if (digitFirst || cellFirst || dynamic)
        profile->SetInputMode(digitFirst  ? InputMode::NUMBER_FIRST
                              : cellFirst ? InputMode::CELL_FIRST
                                          : InputMode::AUTO_SWITCH);
    // A running game does not wait for the screen to close: it gets the mode on every call,
    // changed or not.
    if (IGameController* game = IGameController::Instance())
        game->SwitchInputMode(profile->inputMode());
}

void SettingsScreen::OnSliderChanged(AudioSlider::Type type, float value)
{
    if (GamePlayerProfile* profile = Profile())
        profile->SetFloat(type == AudioSlider::Type::MUSIC ? GamePlayerProfile::kMusicVolume
                                                           : GamePlayerProfile::kEffectsVolume,
                          value);
    // OnVolumeChanged is given no value, so the new volume has to be in the profile before this
    // call.
    if (Engine::HasCurrent())
        if (auto* audio = Engine::Current().FindObjectOfType<AudioController>())
            audio->OnVolumeChanged();
}

void SettingsScreen::ResetSettings()
{
    GamePlayerProfile* profile = Profile();
    if (!profile)
        return;
    profile->ResetSettings();
    // The profile's reset sets the input mode and the modifier bits in memory
    // only: store them too, so a restart does not bring the old ones back
    // under the default switches.
    profile->SetInputMode(profile->inputMode());
    profile->SetGamePlayModifiers(profile->gamePlayModifiers());
    PlaceArrows();
    // Comes after PlaceArrows, because reloading the controls can store switches; the mode is then
    // worked out from their final values and passed to the game.
    UpdateInputMode();
}

// ---- social network ----

void SettingsScreen::SetFBLabel(bool loggedIn)
{
    Kit::ShowTerm(m_Parts.fbLabel.get(), loggedIn ? kDisconnectTerm : kConnectTerm);
}

// The button is shown in both states; only its label tells connecting from disconnecting.
void SettingsScreen::ToggleFBButtons(bool isLoggedIn)
{
    SetFBLabel(isLoggedIn);
    if (GameObject* button = m_Parts.fbLoginButton.get())
        button->SetActive(true);
}

void SettingsScreen::OnClickFb()
{
    Sudoku::FacebookController* social = AppController::CurrentSocial();
    if (social && social->IsLoggedIn())
    {
        M::Log(kLogChannel, "OnClickFb: Logout");
        FBLogout();
    }
    else
    {
        M::Log(kLogChannel, "OnClickFb: Login");
        FBLogin();
    }
}

void SettingsScreen::FBLogin()
{
    SocialLogin::Login(this);
}

void SettingsScreen::FBLogout()
{
    // The label changes only when the logout reports success.
    if (SocialLogin::Logout())
        SetFBLabel(false);
}

void SettingsScreen::OnFBConnected(const std::any& arg)
{
    if (InGame())
        return;
    const bool* result = std::any_cast<bool>(&arg);
    // An event that carries no bool counts as connected; one carrying false sets the label back to
    // connect.
    ToggleFBButtons(result ? *result : true);
}

void SettingsScreen::OnFBLogout(const std::any&)
{
    if (InGame())
        return;
    ToggleFBButtons(false);
}

void SettingsScreen::OnClickAppleSignIn()
{
    IServiceProvider* backend = AppController::CurrentBackend();
    IAccountSystem* account = backend ? backend->AccountSystem() : nullptr;
    if (!backend || !backend->IsInitialized() || !backend->IsAuthenticated() || !account)
    {
        M::LogWarning(kLogChannel, "The backend service is not ready: no sign-in");
        return;
    }
    const std::string name = "Hey Apple";
    account->UpdateDisplayNameRequest(
        name,
        [name]
        {
            M::Log(kLogChannel, "Updated display name successfully to apple display name: " + name);
            Database* db = Database::Instance();
            Database::UserPtr user = db ? db->GetUser() : nullptr;
            if (!user)
                return;
            user->SetDisplayName(name);
            Prefs::SetString("apple_id", "apple_id_placeholder");
            db->UpdateUser(user);
        },
        {}, true);
}

// ---- language, links, consent ----

void SettingsScreen::OnClickLanguage()
{
    PopupManager* popups = PopupManager::Instance();
    // A missing popup manager, a missing popup and a popup of another class all give null here,
    // and the tap then does nothing.
    if (auto* popup = dynamic_cast<LanguageSelectPopup*>(
            popups ? popups->FindPopup(BasePopup::PopupType::LANGUAGE) : nullptr))
        popup->Show({});
}

void SettingsScreen::RefreshCaption(ToggleGroup* group)
{
    // Without this check a null group would match any option whose toggle belongs to no group.
    if (!group)
        return;
    for (const Ref<ToggleGroupItem>& item : m_Parts.options)
        if (Toggle* t = item ? item->GetComponent<Toggle>() : nullptr; t && t->group() == group && t->isOn())
        {
            item->Refresh();
            return;
        }
}

void SettingsScreen::OnLanguageChanged(const std::any& arg)
{
    const std::string* key = std::any_cast<std::string>(&arg);
    if (!key)
    {
        M::LogWarning(kLogChannel, "LanguageChanged without a language");
        return;
    }
    // Set before any text is shown, so the terms below are read in the new language even when the
    // sender has not set it.
    Localisation::SetCurrentLanguage(*key);
    Kit::ShowTerm(m_Parts.langText.get(), LanguageTerm(*key));
    // Each group's caption comes from its chosen option, so refreshing that one option is enough
    // to redraw it in the new language.
    RefreshCaption(m_Parts.inputModeToggle.get());
    RefreshCaption(m_Parts.selectModeToggle.get());
    RefreshCaption(m_Parts.notesHighlightToggle.get());
}

// The argument names a setting, not an address. When that setting is empty, the tap leaves only a
// warning in the log and nothing is opened.
void SettingsScreen::OpenSetting(const char* setting)
{
    const std::string url = Settings::GetString(setting);
    if (url.empty())
        M::LogWarning(kLogChannel, std::string("No address set (") + setting + ")");
    else
        OpenURL(url);
}

void SettingsScreen::OnClickPrivacyPolicy()
{
    OpenSetting(kPrivacyPolicySetting);
}

void SettingsScreen::OnClickDataPrivacyPolicy()
{
    OpenSetting(kPrivacyPolicySetting);
}

void SettingsScreen::OnClickEULA()
{
    OpenSetting(kLicenceTermsSetting);
}

void SettingsScreen::OnClickFBLike()
{
    OpenSetting(kSocialPageSetting);
}

void SettingsScreen::OnReviewDataConsent()
{
    if (auto* review = Zel::GDPR::GDPRPopupController::Instance())
        review->StartReviewProcedure(false, {}, {});
}

} // namespace Sudoku
