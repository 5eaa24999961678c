#pragma once
// GameScreen: the in-game screen around the grid. It holds the header of
// the game's kind (practice, daily challenge, championship, head-to-head),
// the pad layouts (number pad, eraser, fill-mode and input-mode toggles),
// undo and redo with the invalid-undo overlay, the pause and help buttons,
// the click shield, the ultra-wide top spacer, the in-game school overlay,
// the two announcements and the two finished-game celebrations. The grid
// view lives in its own canvas ("GridCanvas") and is fitted to the screen's
// grid placeholder by LayoutGridCanvas.
//
// Life: Init once (a second call is logged and ignored: the grid view's own
// Init must run once); then per game SetGame, PlayGameStartAnimation(done)
// ... ContinuousUpdate every frame while playing ... Show(false).
//
//   Init        scalers fitted to the screen (match height when
//               width / height >= 0.5625, else width); the listener of
//               "GameStateChanged"; grid, pads, toggles, undo and redo
//               set up; grid-valid feedback and celebrations hidden; the
//               active layout shown.
//   SetGame     exactly the game's header active, its countdown "--:--",
//               start animation reset (animator "Play" false, state
//               "Init"), avatars, difficulty and hint icons filled in.
//   Start       the grid's start clip, then the screen's ("Play" true),
//               whose event "GameStartAnimationFinished" runs done exactly
//               once. An inactive grid or screen animator is skipped, and a
//               watchdog finishes the chain (with a warning) if a clip event
//               never comes, so the click shield always lifts.
//
// Object paths (under the template's root "GameScreen"):
//   Content/TopSpacer                      the ultra-wide spacer
//   Content/Header/{PracticeHeader,ChallengeHeader,ChampionshipHeader,
//                   HeadToHeadHeader}      the four headers (GameScreenHeader)
//   Content/Header/<header>/{Difficulty,Timer,Countdown,Championship,
//                   ChampionshipColor,PlayerName,PlayerLevel,PlayerAvatar,
//                   OpponentName,OpponentLevel,OpponentAvatar,OpponentProgress,
//                   Hints/{AutonotesOn,AutonotesOff,SecondChanceOn,
//                   SecondChanceOff}}      (each present where it applies)
//   Content/GridArea/GridPlaceholder       where the grid is fitted
//   Content/Layout0/Tools/{Undo,Redo,InvalidUndo}
//   Content/Layout0/Pad/NumPadKeyboard     the number pad and its toggles
//   Content/PauseButton, Content/HelpButton the two corner buttons
//   Content/ClickShield                    blocks pads and grid while active
//   GridValidFeedback, SchoolOverlay, AutoNotesView, SecondChanceView,
//   Celebrations/{WithCoins,WithoutCoins}

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/IInGameScreen.h"
#include "platform/motion/Animator.h"
#include "platform/ui/RectTransform.h"
#include "shell/seams/IChampionshipCard.h"
#include "shell/seams/IGameController.h"

namespace Platform
{
class CanvasScaler;
class Image;
class Text;
} // namespace Platform

namespace Sudoku
{

class ButtonWithIcon;
class EraserToggle;
class FillModeToggle;
class FinishedCelebrationScript;
class InGameSchool;
class InputModeToggle;
class NumPad;

// The labels and icons of one header; any part may be absent.
class GameScreenHeader : public Platform::Component
{
  public:
    // Finds the parts by name below the header.
    void Bind();

    Platform::Text* PlayerName() const { return m_PlayerName.get(); }
    Platform::Text* OpponentName() const { return m_OpponentName.get(); }
    Platform::Text* PlayerLevel() const { return m_PlayerLevel.get(); }
    Platform::Text* OpponentLevel() const { return m_OpponentLevel.get(); }
    Platform::Text* Timer() const { return m_Timer.get(); }
    Platform::Text* Countdown() const { return m_Countdown.get(); }
    Platform::Image* PlayerAvatar() const { return m_PlayerAvatar.get(); }
    Platform::Image* OpponentAvatar() const { return m_OpponentAvatar.get(); }
    Platform::Text* Difficulty() const { return m_Difficulty.get(); }
    Platform::Text* Championship() const { return m_Championship.get(); }
    Platform::Image* ChampionshipColor() const { return m_ChampionshipColor.get(); }
    Platform::GameObject* SecondChanceOn() const { return m_SecondChanceOn.get(); }
    Platform::GameObject* SecondChanceOff() const { return m_SecondChanceOff.get(); }
    Platform::GameObject* AutonotesOn() const { return m_AutonotesOn.get(); }
    Platform::GameObject* AutonotesOff() const { return m_AutonotesOff.get(); }

    // Both "on" icons hidden and both "off" shown; then each AutoNotes and
    // SecondChance allowance of the game shows "on" when enabled.
    void UpdateHintIcons(Game& game);

  private:
    Platform::Ref<Platform::Text> m_PlayerName, m_OpponentName, m_PlayerLevel, m_OpponentLevel, m_Timer,
        m_Countdown, m_Difficulty, m_Championship;
    Platform::Ref<Platform::Image> m_PlayerAvatar, m_OpponentAvatar, m_ChampionshipColor;
    Platform::Ref<Platform::GameObject> m_SecondChanceOn, m_SecondChanceOff, m_AutonotesOn, m_AutonotesOff;
};

// Shows the controller's game time on the label of its own object, every
// frame ("00:00" without a controller).
class GameTimer : public Platform::Component
{
  public:
    void Update() override;
};

// Lines a lesson's element up with the first active screen object of the
// same name: world position and size copied; none found, nothing changes.
class GameScreenScaler : public Platform::Component, public IGameScreenScaler
{
  public:
    void ScaleFTUEElement(Platform::GameObject* element) override;
    void OnDestroy() override;
};

class GameScreen : public Platform::Component,
                   public IInGameScreen,
                   public IGameScreen,
                   public Platform::IAnimationEventReceiver
{
  public:
    static constexpr const char* kLogChannel = "GameScreen";
    static constexpr const char* kTemplate = "GameScreen";
    static constexpr const char* kCountdownPlaceholder = "--:--";
    static constexpr const char* kStartEvent = "GameStartAnimationFinished";
    // The start chain is finished by force when its clip events have not
    // come after this long.
    static constexpr float kStartWatchdogSeconds = 3.0f;
    // A solved grid's finish: the grid-valid burst alone, then the
    // celebration until the game is left (a tap on it leaves sooner).
    static constexpr float kFinishBurstSeconds = 1.2f;
    static constexpr float kFinishCelebrationSeconds = 2.8f;

    // The scene's parts (set by the template builder or the scene).
    struct Parts
    {
        GameScreenHeader* practiceHeader = nullptr;
        GameScreenHeader* challengeHeader = nullptr;
        GameScreenHeader* championshipHeader = nullptr;
        GameScreenHeader* headToHeadHeader = nullptr;
        InGameSchool* schoolInGame = nullptr;
        IAnnouncementView* autonotesView = nullptr;
        IAnnouncementView* secondChanceView = nullptr;
        Platform::GameObject* autonotesObject = nullptr;
        Platform::GameObject* secondChanceObject = nullptr;
        Platform::GameObject* clickShield = nullptr;
        Platform::GameObject* ultraWideTopSpacer = nullptr;
        // Everything below the spacer: moved down by the spacer's height
        // while the spacer shows.
        Platform::GameObject* content = nullptr;
        std::vector<Platform::GameObject*> layouts;
        std::vector<InputModeToggle*> inputModeToggles;
        std::vector<EraserToggle*> eraserToggles;
        std::vector<FillModeToggle*> fillModeToggles;
        std::vector<NumPad*> numPads;
        ButtonWithIcon* undo = nullptr;
        ButtonWithIcon* redo = nullptr;
        Platform::GameObject* invalidUndo = nullptr;
        GridValidFeedback* gridValidFeedback = nullptr;
        std::vector<FinishedCelebrationScript*> gameFinishedFeedback; // 0 with coins, 1 without
        Platform::GameObject* gridPlaceholder = nullptr;
    };
    void SetParts(const Parts& parts);
    const Parts& parts() const { return m_Parts; }

    // The grid's canvas and view (the view may start under the screen; it
    // stays where it is until LayoutGridCanvas places it).
    void SetGrid(Platform::GameObject* gridCanvas, GridView* grid);
    // Canvas scalers fitted to the screen's shape at Init.
    void SetAdjustableCanvasScalers(std::vector<Platform::CanvasScaler*> scalers);

    // ---- IGameScreen ----
    void Init() override;
    void SetGame(GamePtr game) override;
    void Show(bool show) override;
    void LayoutGridCanvas() override;

    // ---- IInGameScreen ----
    GridView* GetGridView() override { return m_Grid.get(); }
    std::vector<NumPad*> NumPads() override { return m_Parts.numPads; }
    void ShowFillMode(FillMode mode) override;
    GridValidFeedback* GetGridValidFeedback() override { return m_Parts.gridValidFeedback; }
    void RefreshUndoRedo() override;
    IAnnouncementView* SecondChanceView() override { return m_Parts.secondChanceView; }
    IAnnouncementView* AutoNotesView() override { return m_Parts.autonotesView; }
    void SetClickShieldState(bool shown) override;
    void PlayGameStartAnimation(std::function<void()> done) override;
    void ResetGameStartAnimation() override;
    void PlayFinish(const std::string& timeTaken, std::function<void()> done) override;
    void ContinuousUpdate(const GameController& controller) override;
    void SetPlayersInfo(const HeaderPlayersInfo& info) override;
    IPauseScreen* PauseScreen() override { return m_PauseScreen; }
    void SetPauseScreen(IPauseScreen* pause) override { m_PauseScreen = pause; }
    void OnPauseClicked() override;

    // ---- IAnimationEventReceiver ----
    void OnAnimationEvent(const Platform::AnimationEvent& event) override;

    // ---- the rest of the screen ----
    GameScreenHeader* GetHeader(Game& game) const;
    GameScreenHeader* currentHeader() const { return m_CurrentHeader; }
    const GamePtr& game() const { return m_Game; }
    bool initialised() const { return m_Initialised; }
    bool clickShieldShown() const;
    // Undo interactable iff CanUndo, the overlay shown iff undo is not, redo
    // interactable iff CanRedo.
    void UpdateUI(const GameController& controller);
    void OnHelpClicked();
    void GameFinishedFeedbackClicked();
    FinishedCelebrationScript* GetGameFinishedFeedback(bool withCoinReward) const;
    void ShowInGameSchoolStrat(int strategyId);
    void HideInGameSchool();
    void HintValidateClicked();
    void HintFocusClicked();
    void HintCheatClicked();
    void SwitchActiveLayout();
    void SetActiveLayout(int index);
    int activeLayout() const { return m_ActiveLayout; }
    EraserToggle* eraserToggle() const;
    void GameStartAnimationFinished();

    // A text reading as an integer names that championship; anything else
    // is the "Unavailable" term. The colour: the championship table for 0 to
    // 7, opaque white otherwise.
    static std::string GetChallengeName(std::string_view index);
    static Platform::Color GetChallengeColor(std::string_view index);

    void OnDestroy() override;

  private:
    void HandleGameStateChanged(const std::any& arg);
    void HideCelebrations();
    void RunStartCallback(int serial);
    void ShowFinishCelebration(int serial, const std::string& timeTaken);
    void EndFinish(int serial);

    Parts m_Parts;
    Platform::Ref<Platform::GameObject> m_GridCanvas;
    Platform::Ref<GridView> m_Grid;
    std::vector<Platform::Ref<Platform::CanvasScaler>> m_AdjustableCanvasScalers;
    IPauseScreen* m_PauseScreen = nullptr;
    int m_ActiveLayout = 0;
    bool m_Initialised = false;

    GamePtr m_Game;
    GameScreenHeader* m_CurrentHeader = nullptr;
    std::function<void()> m_GameStartCallback;
    int m_StartSerial = 0;
    bool m_ScreenClipStarted = false;
    std::function<void()> m_FinishDone;
    int m_FinishSerial = 0;
};

} // namespace Sudoku
