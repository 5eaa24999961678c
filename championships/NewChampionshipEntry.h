#pragma once
// The card of one championship on the home screen's championship tab: its
// name, difficulty word and colour, and one of six states (loading, a new
// round to enter, a running round, a finished round, a closed season or
// collectable season rewards, an error). It follows a running round (time
// left on the corrected server time, a re-read of the match every 60 s),
// enters a round (puzzle, create-or-find on the backend, the game), opens
// the round table, the boards and the round-over popup, and collects a
// finished season's rewards. Log channel "NewChampionshipEntry".
//
// Events: listens to and sends "SetChampionshipEnterButton" (bool), sends
// "EnterGameMode" (the round's game); follows Database::ChallengeUpdated.
//
// Object paths of the template ("NewChampionshipEntry"):
//   Frame/ColoredBg, Frame/Name, Frame/Difficulty, Frame/Multiplier/Label,
//   Frame/Info/{New,OnGoing,Finished,Loading}, Frame/Info/New/EnterButton,
//   Frame/Info/OnGoing/ResumeButton, Frame/Info/OnGoing/TimeLeft,
//   Frame/Info/Finished/Waiting/WaitingButton, Frame/Info/Finished/SeeResults,
//   Frame/SeasonOver/Button, Frame/Error/Label, Frame/NoConnection,
//   Frame/LeaderboardButton, NewChampionshipLabel

#include "data/ChallengeRules.h"
#include "data/Game.h"
#include "data/User.h"
#include "platform/core/Object.h"
#include "shell/navigation/LeaderboardArgs.h"
#include "shell/seams/IChampionshipCard.h"

#include <any>
#include <memory>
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

class Challenge;
class ButtonHighlight;
class PuzzleData;

class NewChampionshipEntry : public Platform::Component, public IChampionshipCard
{
  public:
    static constexpr const char* kLogChannel = "NewChampionshipEntry";
    static constexpr const char* kTemplate = "NewChampionshipEntry";
    static constexpr float kUpdateInterval = 60;

    using State = IChampionshipCard::State;

    struct Parts
    {
        Platform::Text* nameLabel = nullptr;
        Platform::Text* difficultyLabel = nullptr;
        Platform::Text* scoreLabel = nullptr;
        Platform::Image* coloredBg = nullptr;
        Platform::GameObject* loadingSpinner = nullptr;
        Platform::Button* enterButton = nullptr;
        Platform::Button* leaderboardButton = nullptr;
        Platform::Text* puzzleTotalTime = nullptr;
        Platform::Button* resumeBtn = nullptr;
        Platform::Button* seeResultsButton = nullptr;
        Platform::GameObject* waitingElements = nullptr;
        Platform::Button* waitingButton = nullptr;
        Platform::Text* waitingPlayersLabel = nullptr;
        std::vector<Platform::GameObject*> loadingStateElements;
        std::vector<Platform::GameObject*> newStateElements;
        std::vector<Platform::GameObject*> ongoingStateElements;
        std::vector<Platform::GameObject*> finishedStateElements;
        Platform::Button* autonotesIconBtn = nullptr;
        Platform::Button* secondChanceIconBtn = nullptr;
        Platform::Text* timeLeft = nullptr;
        Platform::GameObject* multiplierParent = nullptr;
        Platform::Text* multiplierLbl = nullptr;
        Platform::GameObject* infoParent = nullptr;
        Platform::GameObject* noConnectionParent = nullptr;
        Platform::GameObject* seasonOverParent = nullptr;
        ButtonHighlight* seasonOverHighlight = nullptr;
        Platform::Text* seasonOverChampionshipNameLabel = nullptr;
        Platform::Text* seasonOverInfoLabel = nullptr;
        Platform::Text* seasonOverCollectRewardsLabel = nullptr;
        std::vector<Platform::Image*> seasonOverColoredTitleImages;
        Platform::Button* seasonOverButton = nullptr;
        Platform::GameObject* errorParent = nullptr;
        Platform::Text* errorLabel = nullptr;
        Platform::GameObject* newLabel = nullptr;
    };

    NewChampionshipEntry();
    ~NewChampionshipEntry() override;

    void SetParts(Parts parts);
    const Parts& parts() const { return m_Parts; }

    // Set-up from the local game of a running or unseen round.
    void Setup(const std::shared_ptr<Game>& game, int champIdx);
    // Set-up from the rules alone.
    void Setup(const ChampionshipTypeRules& rules, int champIdx);
    // Offline: name, difficulty word and colour only; the state stays.
    void Setup(int champIdx);
    // Kept only when the record is valid.
    void SetUnseenSeasonResults(const std::optional<User::SeasonEndData>& results);
    void ShowNoConnection(bool show);
    void SetChampIdx(int idx) { m_ChampIdx = idx; }
    // As a tap on See results.
    void ClickEntry() { OnSeeResultsClicked(); }
    void SetAsNew();

    // IChampionshipCard.
    State championshipState() const override { return m_ChampionshipState; }
    Platform::RectTransform* enterButton() const override;
    Platform::GameObject* BuildEnterButtonLookalike(Platform::GameObject* parent) override;
    void FTUE_EnterClicked() override { OnEnterClicked(); }

    State state() const { return m_ChampionshipState; }
    ChampionshipType type() const { return m_ChampionshipType; }
    int rulesId() const { return m_RulesId; }
    void SetRulesId(int id) { m_RulesId = id; }
    int champIdx() const { return m_ChampIdx; }
    const std::shared_ptr<Challenge>& championship() const { return m_Championship; }
    const std::optional<ChampionshipTypeRules>& championshipRules() const { return m_ChampionshipRules; }
    const std::optional<User::SeasonEndData>& unseenSeasonResults() const { return m_UnseenSeasonResults; }
    bool isShowing() const { return m_IsShowing; }
    float updateTimer() const { return m_UpdateTimer; }

    // The difficulty word's term at a card position.
    static std::string_view DifficultyTerm(int champIdx);

    void OnEnterClicked();
    void OnSeeResultsClicked();
    void OnLeaderboardPressed(bool fromResults);
    void OnSeasonOverPressed();

    void Update() override;
    void OnDestroy() override;

  private:
    void Subscribe();
    void Unsubscribe();
    void SetupCommon(bool refresh);
    void SetupElements(bool refresh);
    void UpdateEntryStateFromChallenge();
    void SetRules();
    void SetMultipliers();
    void SetStateElements();
    void ResetStateElements();
    void EnableGroup(const std::vector<Platform::GameObject*>& group);
    void SetFinishedObjects();
    void UpdateSeasonOverDetails();
    void ShowError(const std::string& text);
    void ToggleLoadingEnter(bool on);
    void OnSetChampionshipEnterButton(const std::any& arg);
    void OnChampionshipUpdated(const std::shared_ptr<Challenge>& match);
    void OnPuzzleGenerated(int code, const std::shared_ptr<PuzzleData>& puzzle);
    void OnMatchEntered(int code, const std::shared_ptr<Challenge>& match);
    void EnterGame();
    // Opens the leaderboard screen for this card; false when offline.
    bool OpenBoards(LeaderboardArgs::State state, const std::shared_ptr<Challenge>& match, int tab,
                    std::optional<Platform::DateTime> period);

    Parts m_Parts;
    State m_ChampionshipState = State::NEW;
    ChampionshipType m_ChampionshipType = ChampionshipType::COUNT;
    int m_RulesId = 0;
    std::shared_ptr<Challenge> m_Championship;
    std::optional<ChampionshipTypeRules> m_ChampionshipRules;
    std::optional<User::SeasonEndData> m_UnseenSeasonResults;
    float m_UpdateTimer = 0;
    bool m_IsShowing = false;
    std::shared_ptr<Game> m_Game;
    int m_ChampIdx = -1;
    int m_ChallengeUpdatedId = 0;
    bool m_Listening = false;
    bool m_Wired = false;
};

// The pulsing "new" badge of a card: the label breathes (scale 1 ± 0.025 at
// sin 2t) and the glow turns 30 degrees a second.
class NewChampionshipLabel : public Platform::Component
{
  public:
    void SetImages(Platform::Image* glow, Platform::Image* label);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool playing() const { return m_Playing; }

  private:
    Platform::Image* m_Glow = nullptr;
    Platform::Image* m_NewLabel = nullptr;
    bool m_Playing = false;
    Platform::Vec3 m_StartScale{1, 1, 1};
    double m_Time = 0;
};

} // namespace Sudoku
