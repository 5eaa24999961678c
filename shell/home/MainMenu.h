#pragma once
// MainMenu: the home screen, the first tab under the navigation bar.
//
// Each time it is shown (and each time the backend login completes) one
// set-up routine runs, at most one at a time:
//   1. it waits until the screen is showing;
//   2. authenticated, initialised and with consent: the daily fetch when the
//      dailies are missing or expired, the championship rules fetch (8
//      fresh records: none), the board configuration once per run, the
//      remote challenge check when connected; otherwise the badge is hidden;
//   3. the "LetsStart" lesson (IHomeLessons), else the daily dice-roll check
//      (at most one claim popup per screen life, after a whole day);
//   4. the championship list, the daily cards from the cached list;
//   5. the player set-up (default avatar "1" and token "26" unlocked and
//      worn) and the board button (token, "x<rolls>", rays and tweens while
//      rolls wait). Without a local player steps 5 is skipped with a warning.
// Every frame: the countdown label ("-" "-" without a match client or at the
// reset), the daily reset while shown and authenticated, the spinner.
// The back key asks before quitting ("TwoButton", "YES" quits).
//
// Object paths (under the screen, for scripts):
//   Panel/Background, Panel/Logo,
//   Panel/BoardBtn (Rays, Shine, Shadow, Token, Dice, RollCount),
//   Panel/Footer/DailyChallengesBtn (Label, NewChallengeIcon,
//     ResetTimerLabel, OfflineIcon, LoadingIcon),
//   Panel/Footer/SchoolBtn, Panel/Footer/SettingsBtn, Panel/Footer/SocialBtn,
//   Panel/Championships (the championship section),
//   Panel/DailyMatches (the cards' parent, hidden), Panel/WelcomeMessage.
// Log channel "MainMenu".

#include "online/IServiceProvider.h"
#include "platform/core/Routine.h"
#include "platform/motion/Tween.h"
#include "shell/home/HomeSeams.h"
#include "shell/navigation/Screens.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class Image;
class Text;
} // namespace Platform

namespace Sudoku
{

class User;
class DailyChallengePopupSlot;

class MainMenu : public BaseScreen, public IHomeScreen
{
  public:
    static constexpr const char* kLogChannel = "MainMenu";
    static constexpr const char* kDefaultAvatar = "1";
    static constexpr const char* kDefaultToken = "26";
    static constexpr const char* kResetTerm = "Main MenuProfile/Text/NewChallenges";
    static constexpr const char* kQuitTerm = "Main MenuProfile/Text/QuitApp";
    static constexpr const char* kInternetRequiredTerm = "Popups/Text/InternetRequired";
    static constexpr const char* kChampionshipTimeout = "Failed to load Championship information.";
    static constexpr const char* kDailiesNotLoaded = "Daily challenges not loaded.";
    static constexpr const char* kSocialPageSetting = "links.socialPage";
    static constexpr int kFreshRulesCount = 8;
    static constexpr float kResetCheckSeconds = 60;

    // The scene objects the screen drives (set by its builder).
    struct Parts
    {
        Platform::GameObject* loadingIcon = nullptr;
        Platform::GameObject* dailyMatchTransform = nullptr;
        Platform::GameObject* dailyMatchOfflineIcon = nullptr;
        Platform::GameObject* newChallengeIcon = nullptr;
        Platform::GameObject* footer = nullptr;
        Platform::Text* dailyChallengeResetTimerLabel = nullptr;
        Platform::GameObject* dailyChallengesBtn = nullptr;
        Platform::Button* boardBtn = nullptr;
        Platform::GameObject* token = nullptr;
        Platform::GameObject* dice = nullptr;
        Platform::GameObject* rays = nullptr;
        Platform::GameObject* shine = nullptr;
        Platform::GameObject* shadow = nullptr;
        Platform::Text* rollCount = nullptr;
    };
    void SetParts(const Parts& parts);

    // IHomeScreen
    void Init() override;
    void OnCheckPushNotificationLaunch() override;

    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;
    void Update() override;
    void OnDestroy() override;

    void Setup();
    // Shows the local player's roll count and token on the board button
    // again (after a claim changed them).
    void RefreshBoardButton();

    // Buttons.
    void OnClickLandoraBoard();
    void OnClickDailyChallenges();
    void OnClickSchool();
    void OnClickSettings();
    void OnClickFacebook();
    void OnClickChampionshipsEntry() {}
    void OpenChampionship(const std::string& id);

    void EnterChallenge(std::int64_t gameId);

    // State, for tests and the gallery.
    bool isShowing() const { return m_IsShowing; }
    bool setupRunning() const { return m_SetupRoutine.IsRunning(); }
    bool dailyFetchRunning() const { return m_DailyChallengeRequestRoutine.IsRunning(); }
    bool resetCheckRunning() const { return m_ActiveDailyChallengeCheckRoutine.IsRunning(); }
    bool rulesFetchRunning() const { return m_ChampionshipRulesRequestRoutine.IsRunning(); }
    bool tokenHopping() const { return m_TokenTween.IsTweening(); }
    bool raysTweening() const { return m_RaysTween.IsTweening(); }
    size_t cardCount() const { return m_DailyChallengeEntries.size(); }
    const std::optional<std::vector<ChallengePtr>>& dailyChallenges() const { return m_DailyChallenges; }
    const std::optional<std::vector<std::string>>& pendingDailyUpdates() const
    {
        return m_PendingDailyChallengeUpdates;
    }
    // The countdown's two values ("-" at the reset or without a client).
    static std::pair<std::string, std::string> CountdownParts(const IMatchSystem* matches);

  private:
    Platform::Routine SetupRoutine();
    Platform::Routine DailyChallengeRequestRoutine();
    Platform::Routine ChampionshipRulesRequestRoutine();
    Platform::Routine ActiveDailyChallengeCheckRoutine();
    void StartDailyFetch();
    void CheckDailyDiceRollCollect();
    void SetupPlayer(const std::shared_ptr<User>& user);
    void SetupBoardButton(const std::shared_ptr<User>& user);
    void TokenHop();
    void DicePulse();
    void CancelBoardTweens();
    void ListenShown(bool on);
    void ListenAuthenticated(bool on);

    void OnAuthenticated(const std::any&);
    void OnToggleDailyQuest(const std::any&) {}
    void OnConnectionUp(const std::any&);
    void OnConnectionDown(const std::any&);
    void OnSetChampionshipEnterButton(const std::any&);

    void OnDailyChallengeRequestComplete(int code, const std::vector<ChallengePtr>& challenges);
    void OnDailyPuzzleGenerated(int code, const ChallengePtr& challenge);
    void OnRetryDailyChallengeRequest(int code, const Platform::Json* match);
    void AddArrivedChallenge(const ChallengePtr& challenge);
    void CompletePending(const std::string& matchId);
    void BuildDailyCards();
    bool InstantiateOrUpdateEntry(const std::shared_ptr<Game>& game);
    void DestroyCards();
    // The cards' parent: the factory's, else the home screen's daily container.
    Platform::GameObject* CardsParent() const;
    void OnChampsFetched();
    void HandleDailyPress();
    void UpdateCountdown();
    void UpdateDailyReset();

    static IServiceProvider* Backend();
    static IMatchSystem* Matches();
    static bool Consent();
    static bool Connected();

    Parts m_Parts;
    std::shared_ptr<MainMenuArgs> m_Args;
    std::map<std::int64_t, Platform::GameObject*> m_AllGames;
    std::vector<IDailyChallengeCard*> m_DailyChallengeEntries;
    std::vector<std::shared_ptr<Game>> m_DailyChallengeGames;
    std::optional<std::vector<ChallengePtr>> m_DailyChallenges;
    std::optional<std::vector<std::string>> m_PendingDailyChallengeUpdates;
    class BasePopup* m_DailyPopup = nullptr;
    class BasePopup* m_DailyDiceRollClaimPopup = nullptr;
    std::string m_DailyResetLocTerm;
    Platform::RoutineHandle m_DailyChallengeRequestRoutine;
    Platform::RoutineHandle m_ActiveDailyChallengeCheckRoutine;
    Platform::RoutineHandle m_SetupRoutine;
    Platform::RoutineHandle m_ChampionshipRulesRequestRoutine;
    Platform::TweenHandle m_RaysTween, m_ShineTween, m_ShineAlphaTween, m_TokenTween, m_DiceTween;
    std::string m_LaunchChallengeId, m_LaunchTrigger;
    bool m_IsShowing = false;
    bool m_AnimatingChallengeBtn = false;
    bool m_ListeningShown = false;
    bool m_ListeningAuthenticated = false;
    bool m_DailyRequestSent = false;
    int m_BoardRequests = 0;
};

} // namespace Sudoku
