#pragma once
// The two popups after a claimed daily challenge.
//
// ChallengeResultsPopup (CHALLENGE_RESULTS): shows the game screens with the
// finished grid (the game container's background off), "p%" with the
// estimated share of players completing today's challenge (truncated toward
// zero), plays PlayerWinner, then the base show. Its first argument must be
// the game end's ResultsArgs: without one it logs and stays closed. Confirm
// dismisses it and opens CHALLENGE_COMPLETED with the same arguments (only
// closes when there is none).
//
// ChallengeCompletedPopup (CHALLENGE_COMPLETED): the experience-reward popup
// of a daily challenge: its name, "+" reward, difficulty and allowed hints;
// the daily board multiplier m read at the rules' index. Entrance: rays and
// confetti (0.625 s) at once; the info, completed and experience blocks grow
// (0.25 s out-back) at 0.25, 0.375 and 0.5625 s; the claim at 0.8125 s. The
// game's reward is credited (AddExperienceForGame: reward x m), then the
// used multiplier is set to 0 in the local player (stored through the store
// and marked for the next upload) - only after a credit. Confirm: the
// closing, then the match screen in its daily end with the same arguments.

#include "challenges/ExperienceRewardPopup.h"
#include "shell/navigation/ResultsArgs.h"

#include <memory>

namespace Sudoku
{

class ChallengeResultsPopup : public BasePopup
{
  public:
    static constexpr const char* kLogChannel = "ChallengeResultsPopup";

    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void OnConfirmClick();
    // Binds the confirm button (once); Awake runs it, a builder may run it first.
    void HookConfirm();
    const ResultsArgsPtr& resultsArgs() const { return m_ResultsArgs; }
    // The first argument as the game end's arguments (nullptr when it is not).
    static ResultsArgsPtr ResultsArgsOf(const std::vector<std::any>& args);

    Platform::Ref<Platform::Button> m_ConfirmButton; // optional
    Platform::Ref<Platform::Text> m_ChallengePercentage;

  private:
    ResultsArgsPtr m_ResultsArgs;
    bool m_ConfirmHooked = false;
};

class ChallengeCompletedPopup : public ExperienceRewardPopup
{
  public:
    static constexpr const char* kLogChannel = "ChampionshipCompletedPopup";
    static constexpr float kConfettiDelay = 0.625f;
    static constexpr float kInfoAt = 0.25f;
    static constexpr float kCompletedAt = 0.375f;
    static constexpr float kExpAt = 0.5625f;
    static constexpr float kClaimAt = 0.8125f;

    void Show(std::vector<std::any> args) override;
    void OnConfirmClick() override;
    const ResultsArgsPtr& resultsArgs() const { return m_ResultsArgs; }

    Platform::Ref<Platform::Text> m_ChallengeName;
    Platform::Ref<Platform::Text> m_ChallengeDifficulty;
    Platform::Ref<Platform::GameObject> m_AutonotesOn;
    Platform::Ref<Platform::GameObject> m_AutonotesOff;
    Platform::Ref<Platform::GameObject> m_SecondChanceOn;
    Platform::Ref<Platform::GameObject> m_SecondChanceOff;
    Platform::Ref<Platform::GameObject> m_ChallengeInfoContainer;
    Platform::Ref<Platform::GameObject> m_CompletedLabelContainer;
    Platform::Ref<Platform::GameObject> m_ExpInfoContainer;

  protected:
    int RewardNumber() const override;
    bool CreditExperience() override;
    void AfterCredit() override;

  private:
    void SetupValues(const std::vector<std::any>& args);
    void UpdateHintIcons();
    void Entrance();
    void ConsumeAvailableMultiplier();
    void ReturnToMatchScreen();

    ResultsArgsPtr m_ResultsArgs;
    std::shared_ptr<Challenge> m_Challenge;
    bool m_Credited = false;
    std::vector<Platform::TweenHandle> m_Entrance;
};

} // namespace Sudoku
