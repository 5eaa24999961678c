#pragma once
// ResultsScreen: the match screen (MATCH_SCREEN) before and after every
// practice game, head-to-head match and daily challenge, in the sixteen
// states of ResultsState. Each state shows its own group of objects and
// fills the result panels from the local store.
//
//   auto args = std::make_shared<ResultsArgs>(ResultsState::PRACTICESTART);
//   MenuController::Instance()->GoToGameScreen(GameScreenID::MATCH_SCREEN, args, true);
//
// Offline the practice flow is complete: pick a difficulty and hints, start
// a game ("EnterGameMode"), see its result and the practice ranking. Online,
// Find match draws a puzzle, creates a random match, fetches the opponent and
// turns to CHALLENGE; Friend match (and a rematch) creates a private match
// and enters it; Play enters a match of one's own or joins another's; a
// finished match's outcome marks the panels and opens the won, lost or tie
// popup. One request at a time (input blocked until it ends). Creation logs
// go to "ResultScreenFindMatch".
//
// Mended behaviour: a reconnection lays the screen out again only while it
// is shown, on top of the navigation stack and no game is in play; player
// details replies are used only while shown and only for the local player
// or the current opponent; a nudge in flight blocks a second one; panels
// show decoded display names. Log channel "ResultsScreen".

#include "challenges/Results.h"
#include "data/Challenge.h"
#include "data/ChallengeRules.h"
#include "data/Game.h"
#include "data/HintList.h"
#include "data/User.h"
#include "shell/navigation/ResultsArgs.h"
#include "shell/navigation/Screens.h"
#include "shell/settings/ToggleScript.h"
#include "sudoku/PuzzleData.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
class Button;
class Text;
} // namespace Platform

namespace Sudoku
{

class DifficultyController;
class MatchFoundController;
class StatsController;

// The prompts the screen asks other parts for: the game-setup lesson and
// the rating prompt. The default answers as absent parts would: no lesson
// to show, no rating prompt (Back goes straight to the menu).
class IMatchScreenPrompts
{
  public:
    virtual ~IMatchScreenPrompts() = default;
    virtual void CheckGameSetupLesson() {}
    virtual void ShowGameSetupLessonAgain() {}
    // True when a rating prompt exists and took the callback (it runs it).
    virtual bool CheckRatingPrompt(const std::function<void()>& /*then*/) { return false; }
    static IMatchScreenPrompts& Instance();
    static void SetInstance(IMatchScreenPrompts* prompts);
};

class ResultsScreen : public BaseScreen
{
  public:
    using GamePtr = std::shared_ptr<Game>;
    using UserPtr = std::shared_ptr<User>;
    using ChallengePtr = std::shared_ptr<Challenge>;
    using ResultsState = Sudoku::ResultsState;
    static constexpr const char* kLogChannel = "ResultsScreen";
    static constexpr const char* kFindMatchChannel = "ResultScreenFindMatch";

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;

    // Actions bound to the scene's controls.
    void OnClickPracticeButton();
    void OnClickResumeButton();
    void OnClickStatsButton();
    void OnClickRematchButton();
    void OnClickMainMenu();
    void OnBackClicked() { BackButtonCallback({}); }
    void OnClickNudgeButton();
    void ShowSetupInfo();
    void OnClickPlayButton();
    void OnClickFindMatchButton();
    void OnClickFriendMatchButton();

    void ChangeState(ResultsState state);
    bool EnteredMenuFromGameFinished() const;
    void ClearAllInfo();
    void FillRematchScreen();
    static int GetAnimationResult(const ChallengePtr& challenge);
    // The result animation (the scene's animator, when it has one).
    void TriggerAnimations(int result);
    void ResumeMatchResultAnimation();

    void OnRegainConnection();
    void OnUpdateDifficulty();
    void OnFBPictureFetched();
    // The callback of a player details request.
    void FillUserMatchInfo(int code, const UserPtr& user);
    // Whether the nudge may be sent now (the stored cool-down has passed).
    bool CanNudge() const;

    ResultsState state() const { return m_State; }
    ResultsState previousState() const { return m_previousState; }
    const HintList& hints() const { return *m_Hints; }
    const GamePtr& game() const { return m_Game; }
    bool nudgePending() const { return m_NudgePending; }
    bool inputBlocked() const { return m_BlockInput; }
    bool shouldStoreDifficulty() const { return m_ShouldStoreDifficulty; }
    const ChallengePtr& challenge() const { return m_Challenge; }
    const UserPtr& opponent() const { return m_Opponent; }

    // The template's parts, given once by the builder (those marked
    // optional, and the match-found panel, may stay null).
    using Group = std::vector<Platform::Ref<Platform::GameObject>>;
    struct Parts
    {
        Platform::Ref<MatchFoundController> matchFoundController;
        Platform::Ref<Platform::Text> screenTitle;
        Platform::Ref<Results> challengePlayerResults, challengeOpponentResults;
        Platform::Ref<Results> challengeInProgressPlayerResults, challengeInProgressOpponentResults;
        Platform::Ref<Results> challengeEndPlayerResults, challengeEndOpponentResults;
        Platform::Ref<Results> practiceStartResults;
        Platform::Ref<Results> practiceEndResults;
        Platform::Ref<StatsController> statsController;
        Platform::Ref<DifficultyController> bottomDiffCtrl;
        std::string practiceScoreTableEntryTemplate;
        Platform::Ref<Platform::GameObject> practiceScoreTableParent;
        // What each state shows.
        Group waitingStateElements, finishedStateElements, practiceStateElements, practiceEndStateElements,
            statsStateElements, rematchStateElements, challengeStateElements, inProgressStateElements,
            findMatchStateElements, friendsMatchStateElements, waitingGameStateElements, newStateElements,
            practiceResumeStateElements;
        Platform::Ref<Platform::GameObject> blockPanel;
        Platform::Ref<Platform::GameObject> mainMenuButton, rematchButton; // optional
        Platform::Ref<ToggleScript> autoNotesOn, secondChangeToggle;
        Platform::Ref<Platform::Text> difficultyLabel, bestTimeLabel, bestScoreLabel; // optional
        Platform::Ref<Platform::GameObject> autoNotesOffObj, secondChanceOffObj;
    };
    void SetParts(Parts parts) { m_Parts = std::move(parts); }
    const Parts& parts() const { return m_Parts; }

  private:
    const Group* GroupOf(ResultsState state) const;
    void RecalculateLayout();
    void SetupScreenTitle();
    void UpdateDifficultyLabel();
    void UpdateHints();
    void ResetGameResultAnimations(bool immediate);
    void ClearPanels();
    void FetchPlayerInfo(bool forceOpponent);
    void GetPlayerDetails(const std::string& id, const std::function<void(int, UserPtr)>& callback);
    void SetDBPlayerInfo(const UserPtr& user);
    void FillH2HBox(bool isPlayer, const UserPtr& user, Results* panel, bool showInfo);
    void FillResultsTotalMatches(const UserPtr& user, Results* panel);
    void FillPracticeStart(bool resetDiff);
    void FillDailyChallengeStart(bool resetDiff);
    void FillPractice(bool showTable, bool daily);
    void FillPracticeRanking();
    void FillStatsScreen();
    void UpdateNudgeButton();
    void OnNudgeSent(int code, const ChallengePtr& match);
    // Match creation, joining and the outcome (MatchCreation.cpp).
    void SetWinStatus();
    void OnPuzzleGenerated(int code, const std::shared_ptr<PuzzleData>& puzzle);
    void OnFriendPuzzleGenerated(int code, const std::shared_ptr<PuzzleData>& puzzle);
    void ChallengeCreated(int code, const ChallengePtr& match);
    void ChallengeCreatedEnterGame(int code, const ChallengePtr& match);
    void OnOpponentFetched(int code, const UserPtr& user);
    void LeaveAfterFailedCreation();
    void PlayButtonBehaviour();
    void HideArgsRow();
    std::vector<Data::Hint::EHintType> MatchHints() const;
    void EnterGame();
    void GoToMenu();
    void AutoNotesToggle(bool on);
    void SecondChanceToggle(bool on);
    void SetHint(Data::Hint::EHintType type, bool on);
    int GetDifficulty();
    std::shared_ptr<Platform::Sprite> LoadAvatar(const UserPtr& user, bool isLocal);
    bool IsOnTop() const;
    bool Online() const;
    void Listen(bool on);
    // The first step of a match request from the difficulty picker.
    std::optional<int> TakeMatchDifficulty();

    Parts m_Parts;
    ResultsState m_State = ResultsState::COUNT;
    Platform::Ref<Results> m_PlayerResults, m_OpponentResults;
    UserPtr m_Opponent;
    ChallengePtr m_Challenge;
    GamePtr m_Game;
    std::shared_ptr<ChallengeRules> m_ChallengeRules;
    ResultsArgsPtr m_Args;
    ResultsState m_previousState = ResultsState::COUNT;
    bool m_BlockInput = false;
    std::int32_t m_AnimationResult = 0;
    bool m_ShouldStoreDifficulty = true;
    Platform::Ref<Platform::Button> m_NudgeButton;
    UserPtr m_Player;
    bool m_IsAutoNotesOn = true;
    bool m_SecondChanceOn = true;
    SharedHintList m_Hints = std::make_shared<HintList>();
    bool drawLine = false;
    bool m_NudgePending = false;
    bool m_Shown = false;
    bool m_Listening = false;
    bool m_InFill = false;
};

namespace MatchScreen
{
inline constexpr std::string_view kTemplate = "ResultsScreen";
// Registers the screen's template.
void Register(Platform::Engine& engine);
} // namespace MatchScreen

} // namespace Sudoku
