#pragma once
// The four popups that close a head-to-head match, on the experience-reward
// design (ExperienceRewardPopup). Each Show takes one ResultsArgs (state
// WAITINGFROMGAME, fromGame, game, challenge, opponentId); without one it
// logs on "HeadToHeadPopup" and stays closed.
//
// HeadToHeadCompletedPopup (H2H_COMPLETED): opened by the game's end when
//   the player finished their own game. "+" Reward; the rays fade in
//   (0.33 s) and turn. Confirm (once): AddExperienceForGame, the reward drop,
//   the "Houses" lesson (the bar waits for its OK), the bar, the celebration
//   when the level rose, then the match screen in WAITINGFROMGAME with the
//   same arguments (pushed, game screens hidden). No closing animation.
// HeadToHeadWonPopup (H2H_WON): opened by the match screen's outcome.
//   "+" WinReward. Entrance: content and backdrop in (0.25 s), rays, title
//   at 0.25 s, mascot up at 0.5 s, season points and experience at 1 s,
//   confetti from 0.75 s; at 1.25 s the claim (AddExperienceForWonGame, the
//   drop after 0.1 s, the bar, the celebration), then the buttons fade in
//   (0.25 s). Confirm is ignored until then; it fades the backdrop, shrinks
//   the content (0.25 s) and dismisses: the match screen stays.
// HeadToHeadTiePopup (H2H_TIE): "+" Reward; the line grows (0.25 s after
//   0.25 s), the mascot rises (0.25 s after 0.5 s); taps before 0.75 s are
//   ignored. Confirm (once): AddExperienceForGame, drop, bar, celebration,
//   dismissed.
// HeadToHeadLosePopup (H2H_LOST): the same reveal; confirm dismisses it.
//   Nothing is credited; the label shows the completion reward of earlier.
//
// The won and tie rewards are credited once per match: the credit sets and
// saves the game's resultRewardClaimed flag, and a later showing (the popup
// opens at every COMPLETE fill) draws the bar unchanged.

#include "challenges/ExperienceRewardPopup.h"
#include "shell/navigation/ResultsArgs.h"

#include <memory>
#include <optional>

namespace Sudoku
{

class Challenge;

// What the four share: the arguments, the mascot and line reveal.
class HeadToHeadPopup : public ExperienceRewardPopup
{
  public:
    static constexpr const char* kLogChannel = "HeadToHeadPopup";
    static constexpr float kRevealDelay = 0.25f;
    static constexpr float kRevealSeconds = 0.25f;
    static constexpr float kMascotDelay = 0.5f;

    void Show(std::vector<std::any> args) override;
    // Logs "<name> closed" on the channel, then the base dismiss.
    void Dismiss() override;
    const ResultsArgsPtr& resultsArgs() const { return m_ResultsArgs; }
    bool animating() const { return m_Animating; }

    Platform::Ref<Platform::GameObject> m_MrLandora;
    Platform::Ref<Platform::GameObject> m_Line; // tie and lost

  protected:
    // The popup's name in log lines.
    virtual const char* Name() const = 0;
    // After the base show.
    virtual void Entrance() = 0;
    int RewardNumber() const override;
    // AddExperienceForGame on the match's game.
    bool CreditExperience() override;
    // The won and tie credit: once per match (the game's flag), through
    // the given call.
    bool CreditResultReward(bool (IProgressionSystem::*call)(const std::shared_ptr<Game>&));
    std::shared_ptr<Game> MatchGame() const;
    // The line grows and the mascot rises; m_Animating until it arrives.
    void RevealAnim();
    // The mascot moved down by its own height (its place remembered).
    void LowerMascot();
    Platform::TweenHandle RaiseMascot(float delay);
    void LevelUpAnd(bool levelledUp, Action then);

    ResultsArgsPtr m_ResultsArgs;
    std::shared_ptr<Challenge> m_Challenge;
    bool m_Animating = false;

  private:
    std::optional<Platform::Vec3> m_MascotHome;
};

class HeadToHeadCompletedPopup : public HeadToHeadPopup
{
  public:
    static constexpr float kRaysFadeIn = 0.33f;
    void OnConfirmClick() override;

  protected:
    const char* Name() const override { return "HeadToHeadCompletedPopup"; }
    void Entrance() override;
    void StartBarSequence(Action sequence) override;
    void AfterBar(bool levelledUp) override;

  private:
    void GoToResultsScreen();
    Action m_OnCompleteCallback;
};

class HeadToHeadWonPopup : public HeadToHeadPopup
{
  public:
    static constexpr float kInSeconds = 0.25f;
    static constexpr float kTitleAt = 0.25f;
    static constexpr float kMascotAt = 0.5f;
    static constexpr float kConfettiDelay = 0.75f;
    static constexpr float kPointsAt = 1.0f;
    static constexpr float kClaimAt = 1.25f;
    static constexpr float kDropDelay = 0.1f;

    void OnConfirmClick() override;

    Platform::Ref<Platform::CanvasGroup> m_Bg;
    Platform::Ref<Platform::GameObject> m_ContentParent;
    Platform::Ref<Platform::GameObject> m_TitleObj;
    Platform::Ref<Platform::GameObject> m_SeasonPoints;
    Platform::Ref<Platform::CanvasGroup> m_ExpCanvasGroup;
    Platform::Ref<Platform::CanvasGroup> m_ButtonsParent;

  protected:
    const char* Name() const override { return "HeadToHeadWonPopup"; }
    int RewardNumber() const override;
    bool CreditExperience() override;
    void Entrance() override;
    void StartBarSequence(Action sequence) override;
    void AfterBar(bool levelledUp) override;

  private:
    void FadeInButtons();
    std::vector<Platform::TweenHandle> m_EntranceTweens;
};

class HeadToHeadTiePopup : public HeadToHeadPopup
{
  public:
    void OnConfirmClick() override;

  protected:
    const char* Name() const override { return "HeadToHeadTiePopup"; }
    bool CreditExperience() override;
    void Entrance() override { RevealAnim(); }
    void AfterBar(bool levelledUp) override;
};

class HeadToHeadLosePopup : public HeadToHeadPopup
{
  public:
    void OnConfirmClick() override;

  protected:
    const char* Name() const override { return "HeadToHeadLosePopup"; }
    bool CreditExperience() override { return false; }
    void Entrance() override { RevealAnim(); }
};

} // namespace Sudoku
