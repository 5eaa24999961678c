#pragma once
// Popups of the menus and the game: scene objects that stay, inactive,
// under one PopupManager, found by type and shown with an array of
// arguments.
//
// BasePopup::Show stores the arguments, activates the popup, plays its
// sound (Popup by default) and, unless it is DEFAULT_DIFFICULTY, asks the
// manager for the intro: the panel (child 1) scales from 0 to exactly 1 in
// 0.33 s with an ease-out-back curve, once the popup's own object is active.
// Only one intro waits at a time: a popup shown meanwhile keeps its scale.
// A popup dismissed before its intro started ends that intro with its panel
// at scale 1. Dismiss deactivates it; CanDismiss is true with a dismiss
// button (the back key dismisses only such a popup).
//
// GenericPopup: an older message popup cloned from the navigation root's
// template under its canvas, parts at "Panel/Title/Text",
// "Panel/ButtonContainer/LeftButtonContainer/LeftButton",
// "Panel/ButtonContainer/RightButtonContainer/RightButton",
// "Panel/MessageContainer/Message"; a click plays SoundButtonPress and calls
// that side back with the popup, which stays open until Destroy.

#include "platform/core/Routine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/audio/EAudioFile.h"

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Sudoku
{

class BasePopup : public Platform::Component
{
  public:
    enum class PopupType : int
    {
        OUT_OF_COINS = 0,
        FORFEIT = 1,
        DAILY_MATCH_REWARDS = 2,
        RATE_THIS_APP = 3,
        ENJOYING_APP = 4,
        FEEDBACK = 5,
        DELETE_CHALLENGE = 6,
        DEFAULT_DIFFICULTY = 7,
        NO_HINTS_SELECTED = 8,
        BUY_HINTS = 9,
        NOTES_REMINDER = 10,
        OUT_OF_ENERGY = 11,
        INSTANT_HINT = 12,
        CANT_UNDO = 13,
        VALIDATE_CONFIRM = 14,
        LEAVE_CHAMPIONSHIP = 15,
        HELP_HINT_CONFIRM = 16,
        HELP_STRATEGY_NAME = 17,
        DAILY_DICE_ROLL_COLLECT = 18,
        IN_LANDORA_BOARD_JAIL = 19,
        LANGUAGE = 20,
        DAILY_CHALLENGE = 21,
        SEASON_IS_OVER = 22,
        CHALLENGE_COMPLETED = 23,
        CHALLENGE_RESULTS = 24,
        CHAMPIONSHP_COMPLETED = 25,
        LEVEL_UP = 26,
        ROUND_IS_OVER = 27,
        HALL_OF_FAME_POINTS = 28,
        MAX_ACTIVE_MATCHES = 29,
        MAX_INVITES_OPP = 30,
        MAX_INVITES = 31,
        TIME_IS_UP = 32,
        H2H_COMPLETED = 33,
        H2H_WON = 34,
        H2H_LOST = 35,
        H2H_TIE = 36,
        SEASON_POINTS = 37,
        FACEBOOK_LINK = 38
    };

    void Awake() override;

    virtual void Show(std::vector<std::any> args);
    virtual void Dismiss();
    virtual bool IsActive() const;
    virtual bool CanDismiss() const { return static_cast<bool>(m_DismissButton); }

    PopupType popupType() const { return m_PopupType; }
    void SetPopupType(PopupType t) { m_PopupType = t; }
    Platform::Button* DismissButton() const { return m_DismissButton.get(); }
    void SetDismissButton(Platform::Button* b) { m_DismissButton = b; }
    EAudioFile soundEffect() const { return m_SoundEffect; }
    void SetSoundEffect(EAudioFile s) { m_SoundEffect = s; }
    const std::vector<std::any>& args() const { return m_Args; }
    // The panel the intro scales: child 1 (nullptr when there is none).
    Platform::GameObject* Popup() const;
    std::optional<int> TweenId() const { return m_TweenId; }
    void SetTweenId(std::optional<int> id) { m_TweenId = id; }
    // Bumped on every Dismiss (lets a waiting intro see the popup went).
    int dismissals() const { return m_Dismissals; }

  protected:
    PopupType m_PopupType = PopupType::OUT_OF_COINS;
    Platform::Ref<Platform::Button> m_DismissButton;
    std::optional<int> m_TweenId;
    EAudioFile m_SoundEffect = EAudioFile::Popup;
    std::vector<std::any> m_Args;

  private:
    bool m_Hooked = false;
    int m_Dismissals = 0;
};

// What the manager initialises at start in a popup of another part (the
// level-up popup of the board meta-game).
class IManagedPopup
{
  public:
    virtual ~IManagedPopup() = default;
    virtual void Init() = 0;
};

class GenericInfoPopup : public BasePopup
{
  public:
    void Awake() override;
    void SetConfirmButton(Platform::Button* b) { m_ConfirmButton = b; }

  private:
    Platform::Ref<Platform::Button> m_ConfirmButton;
};

class PopupManager : public Platform::Component
{
  public:
    static constexpr float kIntroSeconds = 0.33f;

    static PopupManager* Instance() { return s_Instance.get(); }

    void Awake() override;
    void Start() override;

    BasePopup* FindPopup(BasePopup::PopupType type) const;
    BasePopup* GetActivePopup() const;
    void DismissAllActivePopups();
    void PlayEntry(BasePopup* popup);
    bool introWaiting() const { return m_WaitForGameObjectActiveRoutine.IsRunning(); }
    const std::vector<Platform::Ref<BasePopup>>& popups() const { return m_PopupList; }

  private:
    Platform::Routine WaitForGameObjectActive(Platform::Ref<BasePopup> popup, int dismissals);

    static inline Platform::Ref<PopupManager> s_Instance;
    std::vector<Platform::Ref<BasePopup>> m_PopupList;
    Platform::RoutineHandle m_WaitForGameObjectActiveRoutine;
};

class GenericPopup : public Platform::Component
{
  public:
    using ButtonClickedCallback = std::function<void(GenericPopup*)>;

    static GenericPopup* Show(const std::string& title, const std::string& message,
                              const std::string& buttonText, ButtonClickedCallback callback);
    static GenericPopup* Show(const std::string& title, const std::string& message,
                              const std::string& leftText, ButtonClickedCallback leftCallback,
                              const std::string& rightText, ButtonClickedCallback rightCallback);
    static GenericPopup* ShowNoTitle(const std::string& message, const std::string& buttonText,
                                     ButtonClickedCallback callback);
    static GenericPopup* ShowNoTitle(const std::string& message, const std::string& leftText,
                                     ButtonClickedCallback leftCallback, const std::string& rightText,
                                     ButtonClickedCallback rightCallback);

    void SetMessage(const std::string& text);
    void Destroy();
    bool disabled() const { return !gameObject()->activeSelf(); }
    void SetDisabled(bool d) { gameObject()->SetActive(!d); }

    Platform::Text* title() const { return m_Title.get(); }
    Platform::Text* message() const { return m_Message.get(); }
    Platform::Button* leftButton() const { return m_LeftButton.get(); }
    Platform::Button* rightButton() const { return m_RightButton.get(); }

  private:
    static GenericPopup* Make(const std::string& title, const std::string& message,
                              const std::string& leftText, ButtonClickedCallback leftCallback,
                              const std::string& rightText, ButtonClickedCallback rightCallback);
    void OnLeft();
    void OnRight();

    Platform::Ref<Platform::Text> m_Title;
    Platform::Ref<Platform::Text> m_Message;
    Platform::Ref<Platform::Button> m_LeftButton;
    Platform::Ref<Platform::Button> m_RightButton;
    ButtonClickedCallback m_LeftCallback;
    ButtonClickedCallback m_RightCallback;
};

} // namespace Sudoku
