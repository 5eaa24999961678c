#pragma once
// The leaderboard screen (LEADERBOARD) and its row.
//
// LeaderboardScreen shows, for one championship, either the round table of
// one round (LEADERBOARD_FROM_RESULTS: its players ranked, revealed by a
// growing mask, polled every 60 s until the round completes, the local
// player's row highlighted 0.75 s after the reveal's last step) or the
// backend boards of that championship (LEADERBOARD: the season board and the
// hall of fame, page by page with a pull past the end, the two rows around
// the player pinned at the bottom, tabs and previous / next championship).
// Boards stay cached per tab and partition until the screen is cleaned up
// (leaving it, or the season-points popup's dismissal); a reply to a request
// made before a clean-up is dropped.
//
// Continue fetches the player's season score and opens the season-points
// popup with before = max(S - R, 0) and after = max(S, R) (0 and R when the
// score is unknown); a round without the player's result counts R = 0.
//
// Object paths (template "LeaderboardScreen"): "Header/Title", "Header/Name",
// "Header/Colour", "Header/Back", "Tabs/Season", "Tabs/HoF", "Boards/Prev",
// "Boards/Next", "Columns/Help|Score|Points", "List" (the scroll view, its
// "Viewport/Round" the round table and "Viewport/Season<i>" /
// "Viewport/HoF<i>" the boards), "Context/Season<i>|HoF<i>",
// "RoundButtons/Continue", "RoundButtons/MainMenu", "Block".

#include "data/AvatarPicture.h"
#include "data/MenuRows.h"
#include "platform/motion/Tween.h"
#include "platform/services/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/navigation/Screens.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
class Mask;
}

namespace Sudoku
{

class LeaderboardEntry : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "LeaderboardEntry";
    static constexpr float kHighlightSeconds = 0.25f;

    struct Parts
    {
        Platform::Ref<Platform::GameObject> placementContainer, avatarContainer, scoreContainer,
            waitingContainer, helpContainer, pointsContainer, level, rankUpIcon, rankDownIcon, highlight;
        Platform::Ref<Platform::Text> rank, playerName, help, score, points, levelLabel;
        Platform::Ref<Platform::Image> playerAvatar;
    };
    void SetParts(Parts parts) { m_Parts = std::move(parts); }
    const Parts& parts() const { return m_Parts; }

    // A round-table row; its points column shows when the round finished.
    void SetupChampionshipRound(const std::string& rank, const std::string& name, int level,
                                const std::string& score, const std::string& help, bool finished, int points);
    // A board row (no help, no points, the highlight off).
    void Setup(const std::string& rank, const std::string& name, int level, const std::string& score,
               bool finished);
    void ShowHighlight(bool show);
    // A null picture leaves the current one.
    void SetAvatarSprite(const AvatarPicturePtr& picture);
    bool highlighted() const;
    bool championshipFinished() const { return m_ChampionshipFinished; }

  private:
    void SetupCommon(const std::string& rank, const std::string& name, int level, const std::string& score,
                     bool finished);
    void PlaceScore(bool inPointsColumn);
    Parts m_Parts;
    bool m_ChampionshipFinished = false;
    std::optional<Platform::Vec2> m_ScoreHome;
};

class LeaderboardScreen : public BaseScreen
{
  public:
    using State = LeaderboardArgs::State;
    using EActiveTab = LeaderboardArgs::EActiveTab;
    static constexpr const char* kTemplate = "LeaderboardScreen";
    static constexpr const char* kLoadingTemplate = "LeaderboardLoading";
    static constexpr const char* kLogChannel = "LeaderboardScreen";
    static constexpr const char* kSeasonKey = "SEASON_LEADERBOARD";
    static constexpr const char* kAllTimeKey = "ALL_TIME_LEADERBOARD";
    static constexpr float kPollSeconds = 60;
    static constexpr float kUnmaskSeconds = 0.5f;
    static constexpr float kHighlightDelay = 0.75f;
    static constexpr float kScrollDone = 0.05f;
    static constexpr int kBoards = 8;

    // One board of one tab and partition.
    struct PagedLeaderboardEntries
    {
        int PageSize = -1;
        int TotalEntries = -1;
        int CurrentPage = 1;
        std::vector<std::vector<Platform::Ref<LeaderboardEntry>>> PagedEntries;
        std::optional<std::vector<Platform::Ref<LeaderboardEntry>>> ContextScoreEntries;
        Platform::Ref<Platform::GameObject> LoadingIcon;
        bool LoadedUserContextScore = false;

        void AddEntries(std::vector<Platform::Ref<LeaderboardEntry>> rows);
        // Always before the first reply; then while rows are missing and the
        // next page lies within the announced total. A reply with no page
        // size or a negative total ends the paging.
        bool CanLoadNextPage() const;
        bool CanLoadContextScores() const { return !ContextScoreEntries.has_value(); }
        void SetContextScoreEntries(std::vector<Platform::Ref<LeaderboardEntry>> rows);
        bool IsLoading() const { return static_cast<bool>(LoadingIcon); }
        int EntriesCount() const { return m_EntriesCount; }
        // Destroys every row and the indicator.
        void Clear();

      private:
        int m_EntriesCount = 0;
    };
    using BoardMap = std::map<std::string, PagedLeaderboardEntries>;

    struct Parts
    {
        Platform::Ref<Platform::Text> headerLabel, leaderboardName;
        Platform::Ref<Platform::Image> leaderboardColor;
        Platform::Ref<Platform::Button> backButton, continueButton, mainMenuButton, seasonBtn, hofBtn,
            leftBoardBtn, rightBoardBtn;
        Platform::Ref<Platform::GameObject> helpContainer, scoreContainer, pointsContainer,
            leaderboardContainer, leaderboardButtonContainer, blockPanel, tabsParent,
            bottomContextScoreContainer;
        std::array<Platform::Ref<Platform::GameObject>, 2> tabsLines, tabsWarnings;
        Platform::Ref<Platform::ScrollRect> scrollRect;
        Platform::Ref<Platform::RectTransform> viewPort, leaderboardContent;
        std::array<Platform::Ref<Platform::RectTransform>, kBoards> seasonContainers, hofContainers,
            seasonContextContainers, hofContextContainers;
    };
    void SetParts(Parts parts);
    const Parts& parts() const { return m_Parts; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void SpecificShow(const ScreenArgsPtr& args) override;
    void Hide() override;
    void BackButtonCallback(const std::any& arg) override;

    void OnBackClicked();
    void OnContinueClicked();
    void OnLeaderboardClicked();
    void OnHOFClicked();
    void OnClickSeasonBtn() { OnClickTab(EActiveTab::Season); }
    void OnClickHoFBtn() { OnClickTab(EActiveTab::HoF); }
    void OnClickPrevLeaderboard() { OnClickBoard(-1); }
    void OnClickNextLeaderboard() { OnClickBoard(1); }
    void SeasonPointsPopup(int updatedSeasonScore, int roundPoints);
    void Cleanup();

    // White for text that is not an index 0 to 7.
    static Platform::Color GetChallengeColor(const std::string& index);
    // (before, after) of the season-points popup; -1: the score is unknown.
    static std::pair<int, int> SeasonPointsOf(int updatedSeasonScore, int roundPoints);

    // ---- what tests and the gallery read ----
    State state() const { return m_State; }
    int activeTab() const { return m_CurrentActiveTab; }
    int champIdx() const { return m_ChampIdx; }
    bool animating() const { return m_Animating; }
    bool loadingPage() const { return m_LoadingPage; }
    bool scrollingToEntry() const { return m_UpdateScrollToEntry; }
    const std::vector<Platform::Ref<LeaderboardEntry>>& roundRows() const { return m_LeaderboardEntries; }
    const std::vector<Platform::Ref<LeaderboardEntry>>& playerRows() const { return m_PlayerEntries; }
    const BoardMap& seasonBoards() const { return m_SeasonLeaderboards; }
    const BoardMap& hofBoards() const { return m_HoFLeaderboards; }
    const std::shared_ptr<Challenge>& championship() const { return m_Championship; }
    // Fills the screen with sample rows (the gallery's look, no requests).
    void ShowSample(State state, int rows);

  private:
    using RowRef = Platform::Ref<LeaderboardEntry>;

    void UpdateUI();
    void ResetLayout();
    void LayoutRoundTable();
    void LayoutBoards();
    void PopulateLeaderboard();
    void CreateLeaderboardEntry(int index, const ChampionshipLeaderboardEntry& row);
    void CheckWinner();
    void FinishChampionship(int place);
    void ScrollToTop();
    void ScrollToEntry(int index);
    void HideEntries(Platform::RectTransform* container);
    void RevealEntries(Platform::RectTransform* container);
    void RevealStep();
    void StopTweens();
    void ClearLeaderboard();
    void GoToPreviousScreen();
    void OnChampionshipUpdated(const std::shared_ptr<Challenge>& match);
    void UpdateScrollToEntry();
    void CheckLoadMore();

    // ---- boards ----
    BoardMap& CurrentMap() { return MapOf(CurrentKey()); }
    BoardMap& MapOf(const std::string& key)
    {
        return key == kSeasonKey ? m_SeasonLeaderboards : m_HoFLeaderboards;
    }
    std::string CurrentKey() const
    {
        return m_CurrentActiveTab == static_cast<int>(EActiveTab::HoF) ? kAllTimeKey : kSeasonKey;
    }
    Platform::RectTransform* RowContainer(const std::string& key) const;
    Platform::RectTransform* ContextContainer(const std::string& key) const;
    bool NoConnection();
    void LoadNextPage(const std::string& partition);
    void OnLeaderboardRequestCompleted(int code, const Platform::Json* reply, const std::string& key,
                                       const std::string& partition);
    void LoadPlayerContextScore(const std::string& partition);
    void OnContextScoresRequestCompleted(int code, const Platform::Json* reply, const std::string& key,
                                         const std::string& partition);
    RowRef CreateSeasonLeaderboardEntry(const Platform::Json& record, Platform::RectTransform* container);
    void TogglePageLoadingIcon(const std::string& partition, bool show);
    void UpdateContainerVisibility();
    void UpdateContextScoresContainerVisibility();
    void HideAllSeasonAndHoF();
    void ToggleTabs(bool enable);
    void ToggleTabWarning(int tab, bool enable);
    void UpdateSelectedLeaderboardTabButton();
    void ToggleBoardButtons(bool enable);
    void OnClickTab(EActiveTab tab);
    void OnClickBoard(int step);
    void Reopen(const ChampionshipTypeRules& rules, int index);
    void ShowColumns(bool help, bool score, bool points);

    Parts m_Parts;
    std::vector<RowRef> m_LeaderboardEntries;
    std::vector<RowRef> m_PlayerEntries;
    BoardMap m_HoFLeaderboards, m_SeasonLeaderboards;
    int m_ChampIdx = 0;
    ChampionshipTypeRules m_ChampionshipRules;
    std::shared_ptr<Challenge> m_Championship;
    State m_State = State::NONE;
    std::shared_ptr<LeaderboardArgs> m_Args;
    bool m_SeeResults = false;
    int m_CurrentActiveTab = static_cast<int>(EActiveTab::Season);
    Platform::Ref<Platform::RectTransform> m_RevealParent;
    Platform::TweenHandle m_UnmaskTween, m_HighlightTween;
    float m_UpdateTimer = 0;
    bool m_IsShowing = false;
    bool m_Animating = false;
    bool m_LoadingPage = false;
    float m_LoadMoreThresholdDuration = 0.25f;
    float m_LoadMoreCurrentDuration = 0;
    bool m_CanLoadMoreTrigger = false;
    bool m_UpdateScrollToEntry = false;
    float m_EntryScrollDelta = 0;
    RowRef m_TargetEntry;
    int m_ChallengeUpdatedId = 0;
    // The reveal's steps (0: none running) and what they remember.
    int m_RevealStep = 0;
    Platform::Vec2 m_RevealPosition{};
    float m_RevealWidth = 0;
    float m_RevealHeight = 0;
    // Bumped by every clean-up: replies of requests made before are dropped.
    int m_Generation = 0;
};

} // namespace Sudoku
