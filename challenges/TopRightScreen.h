#pragma once
// TopRightScreen: the puzzle-mode hub (the TOP_RIGHT tab). Four lists of
// challenge rows chosen by each game's list status: new (NEW), ongoing
// (RESUME, WAITING), finished (COMPLETE_UNSEEN) and archived
// (COMPLETE_SEEN, at most five, one per opponent). Rows follow the store's
// game-list events ("AddGame", "ModifyGame", "RemoveGame") whether the hub is
// shown or not; each show rebuilds the lists from the store one frame later
// (one pass at a time) and asks the backend for new matches when connected.
//
// Order of a show: the in-game back key is released, panel and footer
// shown, the spinner set, the launch text read, the connection and list
// listeners registered, the remote refresh asked for, the rebuild started,
// the puzzle-mode lesson offered, and last the hub marked showing.
//
// Rows are sorted by data's strict weak order on keys read once per row, with
// a stable sort, so equal rows keep their places.
//
// Object paths (under the screen, for scripts):
//   Panel/Scroll/Viewport/Content/NewChallenges (Header, then rows #1..),
//   .../OngoingChallenges, .../FinishedChallenges, .../ArchivedChallenges,
//   Panel/Scroll/Viewport/Content/<list>Label (the empty-list labels),
//   Panel/MrLandora, Panel/Loading, Panel/Pool,
//   Footer/MatchMe, Footer/PlayAFriend, Footer/Practice, Footer/School,
//   Footer/Settings.
// Log channel "TopRightScreen".

#include "challenges/ChallengeEntry.h"
#include "platform/core/Routine.h"
#include "shell/navigation/Screens.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class LoadingSpinner;

class TopRightScreen : public BaseScreen
{
  public:
    static constexpr const char* kLogChannel = "TopRightScreen";
    static constexpr int kMaxArchivedGames = 5;

    Platform::Ref<ChallengeEntryPool> m_ChallengeEntryPool;
    Platform::Ref<Platform::GameObject> m_Footer;
    Platform::Ref<Platform::ScrollRect> m_ScrollRect;
    Platform::Ref<LoadingSpinner> m_LoadingIcon;
    Platform::Ref<Platform::GameObject> m_LoadingIconContainer;
    Platform::Ref<Platform::GameObject> m_NewGamesMrLandora;
    std::string m_ChallengeEntryTemplate = "ChallengeEntry";
    Platform::Ref<Platform::GameObject> m_NewChallengesContainer, m_OngoingChallengesContainer,
        m_ArchivedChallengesContainer, m_FinishedChallengesContainer;
    Platform::Ref<Platform::GameObject> m_NewChallengesLblParent, m_OngoingChallengesLblParent,
        m_ArchivedChallengesLblParent, m_FinishedChallengesLblParent;

    void Awake() override;
    void OnDestroy() override;
    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;

    // ---- bus handlers ----
    void OnChallengeEntryDeleted(const std::any& arg);
    void OnChallengeEntryModified(const std::any& arg);
    void OnAddGame(const std::any& arg);
    void OnModifyGame(const std::any& arg);
    void OnRemoveGame(const std::any& arg);

    // ---- buttons ----
    void OnClickMatchMe();
    void OnClickPlayAFriend();
    void OnClickPractice();
    void OnClickSchool();
    void OnClickSettings();

    // ---- row bookkeeping ----
    void UpdateChallengesListLocal();
    bool InstantiateOrUpdateEntry(const std::shared_ptr<Game>& game);
    void UpdateEntry(const std::shared_ptr<Game>& game);
    void ConfigureChallengeEntry(const std::shared_ptr<Game>& game, ChallengeEntry* row);
    void DestroyChallengeEntry(const std::shared_ptr<Game>& game, bool removeGameFromDB);
    Platform::GameObject* GetChallengeParentContainer(const std::shared_ptr<Game>& game);
    static bool CanInstantiateGame(const std::shared_ptr<Game>& game);
    static void SortedInsertChallEntry(ChallengeEntry* row);
    void SortChallengeEntryList(Platform::GameObject* container, int limit);
    void SortArchivedGames();
    void DeleteHiddenGames(const std::vector<std::shared_ptr<Game>>& games);
    void SanitizeLocalChallenges(const std::vector<std::shared_ptr<Game>>& games);
    static bool ShouldSanitizeChallenge(const std::shared_ptr<Challenge>& challenge,
                                        const std::vector<std::shared_ptr<Game>>& games);
    void FinishedUpdatingChallenges(const std::vector<std::shared_ptr<Game>>& games);
    void UpdateEmptyElements();
    void ToggleLoadingIcon(bool on);
    void UnsubscribeChallengeEntriesEvents();
    void ClearAllLists();
    void ClearList(Platform::GameObject* container);

    // The challenge id of a launch text "<kind>_<id>" (empty when the text
    // has not exactly two parts or the id is no valid record name).
    static std::string LaunchChallengeId(const std::string& trigger);

    // ---- launch from a notification (idle: the notification controller
    // reports no launch text) ----
    // Acts on the game named by the launch text when its kind fits the
    // game's list status: "challenge_", "nudge_", "challengecreated_" for
    // NEW or RESUME, "gamefinished_" for COMPLETE_UNSEEN or HIDDEN.
    void EnterFromPushNotification(const std::shared_ptr<Game>& game);
    // Spends the launch text and, while shown, taps the game's row.
    void PushNotificationLaunch(const std::shared_ptr<Game>& game);
    // True when the launch id names a stored match whose game has unseen
    // results; otherwise forgets the launch text.
    bool CheckLaunchTriggerValid(const std::string& trigger);
    void SetLaunchTrigger(const std::string& trigger);
    const std::string& launchTrigger() const { return m_LaunchTrigger; }
    const std::string& launchChallengeId() const { return m_LaunchChallengeId; }

    // Sorts the ongoing list and applies the archive rule (no caller).
    void SortChallengeEntries();
    // Asks for the local player's rating once the backend is authenticated
    // (no caller in the app).
    void StartFetchPlayerElo();

    bool isShowing() const { return m_IsShowing; }
    ChallengeEntry* RowOf(const std::shared_ptr<Game>& game) const;
    const std::map<std::shared_ptr<Game>, Platform::Ref<ChallengeEntry>>& rows() const { return m_AllGames; }

  private:
    Platform::Routine UpdateChallengesListLocalRoutine();
    Platform::Routine UpdateEmptyElementsRoutine();
    Platform::Routine FetchPlayerEloRoutine();
    void Listen(bool on);
    void ListenShown(bool on);
    void RemoveRow(const std::shared_ptr<Game>& game);
    static std::shared_ptr<Game> GameOf(const std::any& arg);

    bool m_IsShowing = false;
    std::string m_LaunchTrigger;
    std::string m_LaunchChallengeId;
    std::map<std::shared_ptr<Game>, Platform::Ref<ChallengeEntry>> m_AllGames;
    Platform::RoutineHandle m_FetchPlayerEloRoutine;
    Platform::RoutineHandle m_UpdateChallengesListLocalRoutine;
    bool m_Listening = false, m_ListeningShown = false;
};

} // namespace Sudoku
