#pragma once
// The settings screen (SETTINGS): volumes, input, selection and note
// highlight modes, automatic note removal, notifications, language, the
// social-network login, consent review, the two documents, a reset and the
// build label. Every choice goes into the settings profile at once, under
// "Setting_" + the control's name ("SettingsMusicValue" / "SettingsSFXValue"
// for the sliders); the game reads "InputMode" and "GamePlayerModifiers".
//
// First start (once): the language label, the bus listeners ("FBConnected",
// "FBLogin", "FBLogout", "LanguageChanged"), then every control under the
// screen is bound in this order: volume sliders, switches (ToggleScript),
// option toggles. A stored value sets the control, else the control's own
// state is stored (sliders start at 100 and 50, so those are stored).
//
// Showing takes a snapshot (volumes on, the three mode names, notifications
// and auto-remove); hiding a shown screen compares and, with consent, logs
// one event per setting switched off or mode changed ("MusicDisabled",
// "SfxDisabled", "InputModeChanged", "SelectionModeChanged",
// "NotesHighlightsChanged", "NotificationsDisabled",
// "AutoRemoveNotesDisabled"). A hide of a screen not shown logs nothing.
//
// Option toggles are named exactly as the KEY_ constants; a change moves the
// group's pointer arrow (its two flexible spacers, table in the .cpp),
// stores the switch, and: input or selection options derive "InputMode"
// (AUTO_DESELECT 3 when auto-deselect is on, else NUMBER_FIRST 1, CELL_FIRST
// 0 or AUTO_SWITCH 2) and tell the game; note highlights set bits 128 and 1;
// AutoRemoveNotes bit 32; Notifications off cancels every local
// notification.
//
// The reset stores the profile's default switches and also its input mode
// and modifier bits (so a restart finds the same settings the screen shows),
// then re-reads every control and tells the game the input mode.
//
// Object paths of the template "SettingsScreen" (all under ScreenContent):
//   Header/Back, Header/Title,
//   Content/Scroll View (the scroll view; its Viewport/Content holds):
//     Sound/MusicSlider, Sound/EffectsSlider,
//     InputMode/Options/{InputModeDigitFirst,InputModeCellFirst,InputModeDynamic},
//     SelectionMode/Options/{SelectionModeKeepSelected,SelectionModeAutoDeselect},
//     NotesHighlight/Options/{NotesHighlightCell,NotesHighlightNumber,NotesHighlightNone},
//       each option with Default and Selected images, each group with
//       Arrow/{Left,Pointer,Right} and Caption,
//     Switches/AutoRemoveNotes, Switches/Notifications (ToggleScript),
//     Language/Button (Language/Button/Label: the current language),
//     Account/FacebookButton (Label), Account/AppleSignIn, Account/ReviewButton,
//     Account/PrivacyPolicyButton, Account/EnginePrivacyButton, Account/EULAButton,
//     ResetButton, Version.
// Log channel "SettingsScreen".

#include "shell/audio/AudioController.h"
#include "shell/navigation/Screens.h"

#include <any>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
class GameObject;
class ScrollRect;
class Text;
class ToggleGroup;
} // namespace Platform

namespace Sudoku
{

class ToggleGroupItem;
class ToggleScript;

class SettingsScreen : public BaseScreen
{
  public:
    static constexpr const char* kLogChannel = "SettingsScreen";
    static constexpr const char* KEY_AUTOCLEAR_NOTES = "AutoRemoveNotes";
    static constexpr const char* KEY_PUSH_NOTIFICATIONS = "Notifications";
    static constexpr const char* KEY_DIGIT_FIRST = "InputModeDigitFirst";
    static constexpr const char* KEY_CELL_FIRST = "InputModeCellFirst";
    static constexpr const char* KEY_DYNAMIC = "InputModeDynamic";
    static constexpr const char* KEY_KEEP_SELECTED = "SelectionModeKeepSelected";
    static constexpr const char* KEY_AUTO_DESELECT = "SelectionModeAutoDeselect";
    static constexpr const char* KEY_NOTE_HIGHLIGHT_CELL = "NotesHighlightCell";
    static constexpr const char* KEY_NOTE_HIGHLIGHT_NUMBER = "NotesHighlightNumber";
    static constexpr const char* KEY_NOTE_HIGHLIGHT_NONE = "NotesHighlightNone";
    static constexpr const char* kSettingPrefix = "Setting_";
    static constexpr const char* kVersionText = "CL: 547928";
    static constexpr const char* kLanguageTermPrefix = "Settings/Button/";
    static constexpr const char* kConnectTerm = "Facebook/Button/ConnecttoFacebook";
    static constexpr const char* kDisconnectTerm = "Facebook/Button/DisconnecttoFacebook";
    static constexpr const char* kPrivacyPolicySetting = "links.privacyPolicy";
    static constexpr const char* kLicenceTermsSetting = "links.licenceTerms";
    static constexpr const char* kSocialPageSetting = "links.socialPage";

    void Start() override;
    void OnDestroy() override;

    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;
    void OnClickBack();

    void OnToggleChanged(const std::string& name, bool state);
    void OnSliderChanged(AudioSlider::Type type, float value);
    void UpdateInputMode();
    void RefreshUI();
    void ResetSettings();

    void OnClickFb();
    void FBLogin();
    void FBLogout();
    void ToggleFBButtons(bool isLoggedIn);
    void OnClickLanguage();
    void OnClickPrivacyPolicy();
    void OnClickDataPrivacyPolicy();
    void OnClickEULA();
    void OnClickFBLike();
    void OnReviewDataConsent();
    void OnClickAppleSignIn();

    void OnFBConnected(const std::any& arg);
    void OnFBLogout(const std::any& arg);
    void OnLanguageChanged(const std::any& arg);

    // "Setting_" + name.
    static std::string SettingKey(std::string_view name);
    // "Settings/Button/" + the first word of a language name.
    static std::string LanguageTerm(std::string_view language);

    // The template's parts, given once by the builder (any may stay null;
    // the controls in the order the screen binds them).
    struct Parts
    {
        Platform::Ref<Platform::GameObject> fbLoginButton;
        Platform::Ref<Platform::Text> fbLabel;
        Platform::Ref<Platform::Text> langText;
        Platform::Ref<Platform::Text> versionLabel;
        Platform::Ref<Platform::GameObject> privacyPolicyBtn, enginePrivacyBtn, eulaBtn, reviewBtn, resetBtn,
            appleSignInButton;
        Platform::Ref<Platform::ToggleGroup> inputModeToggle, selectModeToggle, notesHighlightToggle;
        Platform::Ref<Platform::ScrollRect> scrollRect;
        std::vector<Platform::Ref<AudioSlider>> sliders;     // music, effects
        std::vector<Platform::Ref<ToggleScript>> switches;   // AutoRemoveNotes, Notifications
        std::vector<Platform::Ref<ToggleGroupItem>> options; // every option of the three groups
    };
    void SetParts(Parts parts) { m_Parts = std::move(parts); }
    const Parts& parts() const { return m_Parts; }
    bool bound() const { return m_Bound; }

  private:
    enum class Pass
    {
        Bind,
        Read
    };
    void BindControls(Pass pass);
    void PlaceArrow(std::string_view option);
    void PlaceArrows();
    void PlaceChosenArrows();
    void SetFBLabel(bool loggedIn);
    void OpenSetting(const char* setting);
    ToggleGroupItem* Option(std::string_view name) const;
    void RefreshCaption(Platform::ToggleGroup* group);

    Parts m_Parts;

    bool m_StartMusicOn = false;
    bool m_StartSfxOn = false;
    std::string m_StartInputMode;
    std::string m_StartSelectionMode;
    std::string m_StartHighlightMode;
    bool m_StartNotificationsEnabled = false;
    bool m_StartAutoRemoveNotesEnabled = false;
    bool m_Shown = false;
    bool m_Bound = false;
    bool m_Listening = false;
};

} // namespace Sudoku
