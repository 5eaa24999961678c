#pragma once
// The popups that close a championship round and a season.
//
// RoundIsOverPopup (ROUND_IS_OVER): [the round]. The player's place as an
// ordinal and "+" the round points (a negative value as it is); "-" and no
// suffix without a round or without the player's result. Entrance to
// 1.75 s (one rays rotation however often shown); the first confirm after a
// show plays the sound, scales the panel out (0.25 s in-back), dismisses,
// stops the rays, runs OnDismissAction once and opens the round table.
// ShareToFacebook posts "Just finished a championship round!" when logged in.
//
// SeasonPointsPopup (SEASON_POINTS): [before, after, rules, round, index].
// The after value in red when it dropped, else green. Confirm runs the
// dismiss callback (the leaderboard screen's clean-up), dismisses and opens
// that championship's season board with the round kept.
//
// HallOfFamePointsPopup (HALL_OF_FAME_POINTS): [before, after, rules]; its
// confirm only dismisses. Nothing opens it.
//
// ChampionshipCompletedPopup (CHAMPIONSHP_COMPLETED): [LeaderboardArgs] at
// the end of a championship game: the championship's name in its colour,
// "+" reward, the multiplier read at the rules' Id; the reward x m credited
// at 1.09375 s, the multiplier consumed only after a credit; confirm opens
// the round table. The up-arrow key replays the entrance.
//
// SeasonIsOverPopup (SEASON_IS_OVER): [rules, season-end data]. Season, place,
// "+" reward, "S" season; confirm (accepted during the entrance) claims
// once: the available experience recomputed, the bar, the level-up or the
// lesson, then the all-time score asked for and the popup closed.
//
// Wrong arguments are logged and the popup is not shown.

#include "challenges/ExperienceRewardPopup.h"
#include "data/ChallengeRules.h"
#include "data/User.h"
#include "shell/navigation/LeaderboardArgs.h"

#include <functional>
#include <memory>
#include <optional>

namespace Sudoku
{

class ConfettiCelebration;

// The entrance of the round-over and season-over popups: the panel scales
// in, the rays fade in and turn, the title grows, the mascot rises, the
// place, reward and buttons groups fade in.
struct CelebrationParts
{
    Platform::Ref<Platform::GameObject> title, mascot, pointsBlock;
    Platform::Ref<Platform::CanvasGroup> raysParent, placeParent, rewardsParent, buttonsParent;
    Platform::Ref<Platform::GameObject> rays;
    Platform::Ref<ConfettiCelebration> confettis;
};

class RoundIsOverPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "RoundIsOverPopup";
    static constexpr const char* kLogChannel = "RoundIsOverPopup";
    static constexpr float kEntranceSeconds = 1.75f;

    std::function<void()> OnDismissAction;

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnConfirmClick();
    void ShareToFacebook();
    bool animating() const { return m_Animating; }

    CelebrationParts m_Parts;
    Platform::Ref<Platform::Button> m_ConfirmButton;
    Platform::Ref<Platform::Text> m_RoundPlace, m_RoundPlaceSuffix, m_SeasonPointsReward;

  private:
    void SetupValues(const std::vector<std::any>& args);
    void Animate();

    std::shared_ptr<Challenge> m_Championship;
    bool m_Animating = false;
    bool m_ConfirmClicked = false;
    bool m_Hooked = false;
    Platform::TweenHandle m_RaysTween;
};

class SeasonPointsPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "SeasonPointsPopup";
    static constexpr const char* kLogChannel = "SeasonPointsPopup";

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void SetDismissCallback(std::function<void()> callback) { m_Callback = std::move(callback); }
    void OnConfirmClick();

    Platform::Ref<Platform::Button> m_ConfirmButton;
    Platform::Ref<Platform::Text> m_SeasonPointsBefore, m_SeasonPointsAfterGreen, m_SeasonPointsAfterRed;
    Platform::Ref<Platform::GameObject> m_GreenContainer, m_RedContainer;

  private:
    std::optional<ChampionshipTypeRules> m_ChampionshipRules;
    std::shared_ptr<Challenge> m_Championship;
    int m_ChampIdx = 0;
    std::function<void()> m_Callback;
    bool m_Hooked = false;
};

class HallOfFamePointsPopup : public BasePopup
{
  public:
    static constexpr const char* kTemplate = "HallOfFamePointsPopup";
    static constexpr const char* kLogChannel = "HallOfFamePointsPopup";

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnConfirmClick() { Dismiss(); }

    Platform::Ref<Platform::Button> m_ConfirmButton;
    Platform::Ref<Platform::Text> m_HoFBefore, m_HoFPointsAfterGreen, m_HoFPointsAfterRed;
    Platform::Ref<Platform::GameObject> m_GreenContainer, m_RedContainer;

  private:
    std::optional<ChampionshipTypeRules> m_ChampionshipRules;
    int m_ChampIdx = 0;
    bool m_Hooked = false;
};

// The before / after labels of the two points popups; false (nothing shown)
// when the arguments are not numbers.
bool ShowPointsChange(const std::vector<std::any>& args, Platform::Text* before, Platform::Text* afterGreen,
                      Platform::Text* afterRed, Platform::GameObject* green, Platform::GameObject* red);

class ChampionshipCompletedPopup : public ExperienceRewardPopup
{
  public:
    static constexpr const char* kTemplate = "ChampionshipCompletedPopup";
    static constexpr const char* kLogChannel = "ChampionshipCompletedPopup";
    static constexpr float kStripAt = 0.25f;
    static constexpr float kTitleAt = 0.375f;
    static constexpr float kCompletedAt = 0.5625f;
    static constexpr float kExpAt = 0.84375f;
    static constexpr float kClaimAt = 1.09375f;

    void Show(std::vector<std::any> args) override;
    void Update() override;
    void OnConfirmClick() override;
    const LeaderboardArgsPtr& leaderboardArgs() const { return m_LeaderboardArgs; }

    Platform::Ref<Platform::Text> m_ChallengeName;
    Platform::Ref<Platform::Image> m_ChallengeColor;
    Platform::Ref<Platform::GameObject> m_TitleLabelContainer, m_CompletedLabelContainer, m_ExpInfoContainer;

  protected:
    int RewardNumber() const override;
    bool CreditExperience() override;
    void AfterCredit() override;

  private:
    void SetupValues(const std::vector<std::any>& args);
    void Animate();
    void ConsumeAvailableMultiplier();

    LeaderboardArgsPtr m_LeaderboardArgs;
    std::shared_ptr<Challenge> m_Challenge;
    bool m_Credited = false;
    std::vector<Platform::TweenHandle> m_Entrance;
};

class SeasonIsOverPopup : public ExperienceRewardPopup
{
  public:
    static constexpr const char* kTemplate = "SeasonIsOverPopup";
    static constexpr const char* kLogChannel = "SeasonIsOverPopup";
    static constexpr const char* kSeasonTerm = "Championship Menu/Text/SeasonNumOver";
    static constexpr float kEntranceSeconds = 1.75f;

    void Show(std::vector<std::any> args) override;
    void OnConfirmClick() override;
    void ShareToFacebook();
    bool animating() const { return m_Animating; }
    const std::optional<User::SeasonEndData>& results() const { return m_ChampionshipResults; }

    CelebrationParts m_Parts;
    Platform::Ref<Platform::Text> m_SeasonText, m_SeasonPlace, m_SeasonPlaceSuffix, m_SeasonNumber;

  protected:
    int RewardNumber() const override;
    bool CreditExperience() override;
    void AfterBarSteps() override;

  private:
    void SetupValues(const std::vector<std::any>& args);
    void Animate();
    void ShowHofPointsPopup();

    std::optional<ChampionshipTypeRules> m_ChampionshipRules;
    std::optional<User::SeasonEndData> m_ChampionshipResults;
    bool m_Animating = false;
};

} // namespace Sudoku
