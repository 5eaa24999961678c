#pragma once
// The small popups and panels of the in-game screen that are not about help.
//
// Popups (BasePopup, found by type under the popup manager):
//   TimeIsUpPopup    TIME_IS_UP 32: Show plays SoundTimeOut; the line grows
//                    (x scale 0 -> 1, 0.25 s after 0.25 s, OutQuad), the
//                    mascot rises from one height below (0.25 s after 0.5 s);
//                    Dismiss is ignored for those 0.75 s, then closes and runs
//                    the stored callback (none: only closes). The main-menu
//                    button dismisses.
//   ForfeitPopup     FORFEIT 1: argument 0 an IPauseScreen* (anything else:
//                    none). Forfeit: the controller's hasJustForfeited,
//                    GameFinished(SHOW_AD), the pause screen hidden, dismissed.
//   NotesReminderPopup NOTES_REMINDER 10: argument 0 a std::function<void()>;
//                    Dismiss runs it and turns "ShowNotesReminder" off.
//   CantUndoPopup    CANT_UNDO 13: once per game (the game's
//                    shownInvalidUndoPopup); its panel moves to the anchor
//                    target.
//   DefaultDifficultyPopup DEFAULT_DIFFICULTY 7: no sound or scale-in; its
//                    buttons "<prefix>_<0..4>" are hooked once; a click stores
//                    "DefaultDifficulty", logs "DefaultDifficultySet" with
//                    "Difficulty" (with consent) and dismisses. A button name
//                    without a whole number after "_" is logged and ignored.
// Panels (plain components):
//   PopupGameCompleted    active iff the state is GAME_FINISHED; the time
//                         label shows the played time as the in-game timer
//                         does, the score label the game's score.
//   FinishedCelebrationScript animator "Show", SoundYouFinished.
//   WinReward             a show asked while inactive waits for the first
//                         frame after activation; confetti particles; the
//                         place label.
//   OpponentProgress      a two-segment bar of the opponent's completion
//                         (checkpoints 25 and 50; widths from the pins).
//   PopupPuzzleDifficulty a slider of five slots naming LABELS, a play
//                         button calling back with the difficulty.
//
// Each takes its template's parts in one Parts struct (SetParts); a part
// left out is skipped where it would be used.
//   PuzzleDifficultyView  "Difficulty: " + the number on "PuzzleLoaded".

#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/IPopupCallback.h"
#include "platform/motion/Animator.h"
#include "shell/popups/Popups.h"

namespace Platform
{
class ParticleEmitter;
class RectTransform;
} // namespace Platform

namespace Sudoku
{

class GameController;
class IPauseScreen;
class SnapableSlider;

class TimeIsUpPopup : public BasePopup, public IPopupCallback
{
  public:
    static constexpr const char* kTemplate = "TimeIsUpPopup";
    static constexpr float kLineDelay = 0.25f;
    static constexpr float kLineSeconds = 0.25f;
    static constexpr float kMascotDelay = 0.5f;
    static constexpr float kMascotSeconds = 0.25f;

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void Dismiss() override;
    void SetCallback(std::function<void()> callback) override { m_Callback = std::move(callback); }
    bool animating() const { return m_Animating; }
    // Ends the reveal at once (the gallery's picture).
    void FinishReveal();

    struct Parts
    {
        Platform::Button* mainMenu = nullptr;
        Platform::GameObject* line = nullptr;
        Platform::GameObject* mascot = nullptr;
    };
    void SetParts(const Parts& parts);

  private:
    Platform::Ref<Platform::Button> m_MainMenuButton;
    Platform::Ref<Platform::GameObject> m_Line;
    Platform::Ref<Platform::GameObject> m_MrLandora;
    Platform::Vec2 m_MascotHome{};
    bool m_HomeKnown = false;
    bool m_Animating = false;
    bool m_Hooked = false;
    std::function<void()> m_Callback;
};

class ForfeitPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "ForfeitPopup";

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnForfeitClick();
    struct Parts
    {
        Platform::Button* forfeit = nullptr;
    };
    void SetParts(const Parts& parts) { m_ForfeitButton = parts.forfeit; }
    IPauseScreen* pauseScreen() const { return m_PauseScreen; }

  private:
    Platform::Ref<Platform::Button> m_ForfeitButton;
    IPauseScreen* m_PauseScreen = nullptr;
    bool m_Hooked = false;
};

class NotesReminderPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "NotesReminderPopup";
    static constexpr const char* kShowNotesReminder = "ShowNotesReminder";

    void Show(std::vector<std::any> args) override;
    void Dismiss() override;
    // Whether the reminder is to be offered for a puzzle of this difficulty
    // (the flag on, difficulty above 0).
    static bool ShouldOffer(int puzzleDifficulty);

  private:
    std::function<void()> m_Callback;
};

class CantUndoPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "CantUndoPopup";

    void Show(std::vector<std::any> args) override;
    struct Parts
    {
        // The framed panel that moves to the anchor.
        Platform::GameObject* panel = nullptr;
    };
    void SetParts(const Parts& parts) { m_Panel = parts.panel; }
    // Where the panel shows (another screen's object, not a part).
    void SetAnchorTarget(Platform::GameObject* target) { m_AnchorTarget = target; }

  private:
    Platform::Ref<Platform::GameObject> m_Panel;
    Platform::Ref<Platform::GameObject> m_AnchorTarget;
};

class DefaultDifficultyPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "DefaultDifficultyPopup";
    static constexpr const char* kLogChannel = "DefaultDifficultyPopup";

    DefaultDifficultyPopup() { m_PopupType = PopupType::DEFAULT_DIFFICULTY; }
    void Show(std::vector<std::any> args) override;
    struct Parts
    {
        // "<prefix>_<difficulty>" each.
        std::vector<Platform::Button*> difficultyButtons;
    };
    void SetParts(const Parts& parts);
    const std::string& analyticsEvent() const { return m_AnalyticsEvent; }

  private:
    void OnDifficultyClicked(const std::string& buttonName);
    void SetDefaultDifficulty(int difficulty);

    std::string m_AnalyticsEvent = "DefaultDifficultySet";
    std::vector<Platform::Ref<Platform::Button>> m_DifficultyButtons;
    bool m_Hooked = false;
};

// ---- panels ----

class PopupGameCompleted : public Platform::Component
{
  public:
    // Wires the panel to the controller (its gameCompletedPopup) and the
    // "GameStateChanged" event; once.
    void Init();
    void OnDestroy() override;
    struct Parts
    {
        Platform::Text* timer = nullptr;
        Platform::Text* score = nullptr;
    };
    void SetParts(const Parts& parts);
    // The played time as the panel writes it.
    static std::string TimeText(float seconds);

  private:
    void HandleGameStateChanged(const std::any& arg);
    Platform::Ref<Platform::Text> m_GameTimerLabel;
    Platform::Ref<Platform::Text> m_GameScoreLabel;
    float m_TimeSpan = 0;
    bool m_Initialised = false;
};

class FinishedCelebrationScript : public Platform::Component
{
  public:
    void Show();
    void Hide();
    void SetFinishedMatchCoins(int coins);
    void SetTimeTaken(const std::string& text);
    void PlayConfetti() {}
    struct Parts
    {
        Platform::Text* time = nullptr;
        Platform::Text* coins = nullptr;
    };
    void SetParts(const Parts& parts);
    int prevCoins = 0;

  private:
    Platform::Ref<Platform::Text> m_TimeText;
    Platform::Ref<Platform::Text> m_FinishedCoinsText;
};

class WinReward : public Platform::Component
{
  public:
    void Show(std::function<void()> onHide, bool playConfetti);
    void Hide();
    void Update() override;
    void PlayConfetti();
    void StopConfetti();
    void SetCoins(int coins);
    void SetPlaceLabel(const std::string& text);
    struct Parts
    {
        Platform::Text* coins = nullptr;
        Platform::Text* place = nullptr;
        // The confetti's object, with its particle emitter.
        Platform::GameObject* confetti = nullptr;
    };
    void SetParts(const Parts& parts);
    int coins() const { return m_Coins; }
    bool shouldShow() const { return m_ShouldShow; }

  private:
    Platform::ParticleEmitter* Confetti() const;
    Platform::Ref<Platform::Text> m_CoinsText;
    Platform::Ref<Platform::Text> m_PlaceText;
    Platform::Ref<Platform::GameObject> m_Confetti;
    int m_Coins = 0;
    bool m_ShouldShow = false;
    std::function<void()> m_OnHideCallback;
    bool m_PlayConfetti = false;
};

class OpponentProgress : public Platform::Component
{
  public:
    void Start() override;
    void SetValue(float fraction);
    void SetValue(int percent);
    int value() const { return m_Value; }
    // Reads the maximum widths from the pins (done on the first frame).
    void MeasurePins();
    struct Parts
    {
        Platform::RectTransform* pin1 = nullptr;
        Platform::RectTransform* bar1 = nullptr;
        Platform::RectTransform* pin2 = nullptr;
        Platform::RectTransform* bar2 = nullptr;
    };
    void SetParts(const Parts& parts);
    void SetCheckpoints(int first, int second);

  private:
    void UpdateBar();
    int m_Value = 0;
    Platform::Ref<Platform::RectTransform> m_Pin1, m_Progress1, m_Pin2, m_Progress2;
    int m_Progress1Checkpoint = 25;
    int m_Progress2Checkpoint = 50;
    float m_Progress1MaxWidth = 0;
    float m_Progress2MaxWidth = 0;
};

class PopupPuzzleDifficulty : public Platform::Component
{
  public:
    using Callback = std::function<void(int difficulty)>;
    static constexpr std::array<const char*, 5> LABELS = {"TRIVIAL", "EASY", "MEDIUM", "HARD", "EXTREME"};

    void Show(Callback callback);
    void Close();
    void SliderChanged();
    void PlayClicked();
    int difficulty() const { return m_Difficulty; }
    struct Parts
    {
        SnapableSlider* slider = nullptr;
        Platform::Text* difficulty = nullptr;
    };
    void SetParts(const Parts& parts);

  private:
    Platform::Ref<Platform::Text> m_DifficultyLabel;
    SnapableSlider* m_Slider = nullptr;
    int m_Difficulty = 0;
    Callback m_Callback;
};

class PuzzleDifficultyView : public Platform::Component
{
  public:
    void Awake() override;
    void Init();
    void OnDestroy() override;

  private:
    void HandlePuzzleLoaded(const std::any& arg);
    Platform::Ref<Platform::Text> m_Label;
    bool m_Listening = false;
};

namespace InGamePopupTemplates
{
void Register(Platform::Engine& engine);
// Instantiates every in-game popup (inactive) under the popup manager's
// object; the time-is-up and can't-undo popups first.
void BuildInto(Platform::GameObject* popupManager);
} // namespace InGamePopupTemplates

} // namespace Sudoku
