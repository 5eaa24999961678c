#pragma once
// ExperienceRewardPopup: the one design of the popups that close a game or
// a season that earns experience (the daily, head-to-head and championship
// popups derive from it). One showing:
//
//   set-up        "+" reward, the level and "{0}/{1}" experience as they were,
//                 the bar at progress / span (an empty bar for a span <= 0)
//   multiplier    (members with a board multiplier) the badge scales in
//                 (0.35 s out-back), waits 0.5 s, flies into the house icon
//                 (0.5 s out-quad) while its group fades; on arrival the
//                 reward reads "+" reward x m in red; the bar 0.5 s after the
//                 fade (0.5 s after the claim start for m < 2)
//   credit        the member's experience call (true: the level rose)
//   reward drop   the reward falls to the experience label, shrinking (0.5 s)
//   bar steps     one per level drawn: the start level from its fraction to
//                 full (0.5 + 0.5 (1 - from) s), a full bar (0.75 s) for each
//                 level between, the end level from empty (0.5 + 0.5 to s);
//                 with no level gained one step from -> to. The steps follow
//                 the levels gained; the call's flag decides the celebration.
//   after         the LEVEL_UP popup's celebration (told end - start levels)
//                 when the level rose, else the "Houses" lesson; each runs
//                 the member's continuation when it closes (at once without
//                 a celebration popup or with the lesson already seen)
//   closing       the button sound, the panel scales to 0 (0.25 s in-back),
//                 the rays stop, the popup is dismissed, the member's next
//                 screen opens
//
// A second claim start in one showing only shows the button: experience is
// credited once per showing.

#include "board/IProgressionSystem.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/popups/Popups.h"

#include <functional>
#include <memory>

namespace Sudoku
{

class ConfettiCelebration;
class User;

class ExperienceRewardPopup : public BasePopup
{
  public:
    using SPlayerProgression = IProgressionSystem::SPlayerProgression;
    using Action = std::function<void()>;

    static constexpr Platform::Color kRewardGrey{43 / 255.0f, 43 / 255.0f, 43 / 255.0f, 1};
    static constexpr Platform::Color kRewardRed{190 / 255.0f, 17 / 255.0f, 33 / 255.0f, 1};
    static constexpr float kRaysFadeSeconds = 0.25f;
    static constexpr float kRaysTurnSeconds = 4.0f;
    static constexpr float kBadgeInSeconds = 0.35f;
    static constexpr float kBadgeWaitSeconds = 0.5f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kBarDelaySeconds = 0.5f;
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kFullBarSeconds = 0.75f;
    static constexpr float kButtonSeconds = 0.5f;
    static constexpr float kCloseSeconds = 0.25f;
    static constexpr float kBlockSeconds = 0.25f;

    void Awake() override;
    // Binds the confirm button (once); Awake runs it, a builder may run it first.
    void HookConfirm();

    // The progression service; without one the app's.
    void SetProgressionSystem(IProgressionSystem* progression) { m_Progression = progression; }
    bool claimed() const { return m_Claimed; }
    int multiplier() const { return m_Multiplier; }
    // The levels the bar steps have drawn, in order (what the level label showed).
    const std::vector<int>& drawnLevels() const { return m_DrawnLevels; }

    // Layout elements.
    Platform::Ref<Platform::Button> m_ConfirmButton;
    Platform::Ref<Platform::Text> m_ChallengeReward;
    Platform::Ref<Platform::Text> m_PlayerExp;
    Platform::Ref<Platform::Text> m_PlayerLevel;
    Platform::Ref<Platform::RectTransform> m_ExpBar;
    Platform::Ref<Platform::CanvasGroup> m_RaysParent;
    Platform::Ref<Platform::GameObject> m_Rays;
    Platform::Ref<ConfettiCelebration> m_Confettis;
    Platform::Ref<Platform::CanvasGroup> m_MultiplierParent;
    Platform::Ref<Platform::GameObject> m_Banner;
    Platform::Ref<Platform::GameObject> m_BannerMax;
    Platform::Ref<Platform::Text> m_MultiplierLabel;
    Platform::Ref<Platform::GameObject> m_ExpHouse;

  protected:
    // ---- what a member supplies ----
    // The reward number shown.
    virtual int RewardNumber() const = 0;
    // The member's experience call; true when the level rose.
    virtual bool CreditExperience() = 0;
    // Right after the credit (the daily and championship members consume
    // their multiplier here).
    virtual void AfterCredit() {}
    // The confirm button's action.
    virtual void OnConfirmClick() = 0;
    // Starts the bar sequence once the experience is credited: by default
    // the reward drop, then the sequence.
    virtual void StartBarSequence(Action sequence);
    // After the bar: by default the celebration when the level rose, else
    // the "Houses" lesson, then the confirm button.
    virtual void AfterBar(bool levelledUp);
    // What follows the level-up celebration or the lesson (the confirm
    // button by default).
    virtual void AfterBarSteps() { ShowButton(); }

    // ---- the shared steps ----
    IProgressionSystem* Progression() const;
    // Start progression, bar, labels, "+" reward (grey when asked).
    void SetupProgress(bool greyReward);
    // Puts the reward element back at its start, scale 1 (once it is known).
    void ResetRewardElement();
    void StartRays(float fadeSeconds = kRaysFadeSeconds);
    // Badge, banners and label for the multiplier m.
    void UpdateMultiplier(int m);
    // The claim start.
    void ExpAnimation();
    void MultiplierAnimation();
    void BarAnimation();
    Platform::TweenHandle RewardDropAnimation(Action then);
    Platform::TweenHandle FromToProgressBarAnimation(float from, float to, Action then);
    Platform::TweenHandle FullProgressBarAnimation(Action then);
    void UpdatePlayerProgressValues();
    void UpdateProgressBarLabels(float fraction);
    void LevelUp(Action then);
    void FTUECheck(Action then);
    void ShowButton();
    // The closing, then next.
    void Close(Action next);
    // An entrance block: scale 0, then 1 after `at` seconds (0.25 s
    // out-back); with resetReward the reward element is put back on every
    // step. An empty handle without a block.
    Platform::TweenHandle GrowBlock(const Platform::Ref<Platform::GameObject>& block, float at,
                                    bool resetReward);
    // Stores the player after a used multiplier was cleared, marked for the
    // next upload (the cached player itself is not written by its save).
    static void SaveConsumedMultiplier(const std::shared_ptr<User>& player);
    void SetBar(float fraction);
    // progress / span, 0 for a span <= 0.
    static float Fraction(const SPlayerProgression& p);

    SPlayerProgression m_StartProgression;
    SPlayerProgression m_EndProgression;
    SPlayerProgression m_LevelUpProg;
    int m_PrevLevel = -1;
    int m_LevelUpCount = 0;
    bool m_Claimed = false;
    Platform::Ref<Platform::GameObject> m_ExpContainer;
    Platform::Vec3 m_ChallengeRewardFromPos{};
    Platform::Vec3 m_ChallengeRewardToPos{};
    Platform::Vec3 m_MultiplierStartPos{};
    int m_Multiplier = 0;
    Platform::TweenHandle m_RaysTween;
    std::vector<int> m_DrawnLevels;

  private:
    IProgressionSystem* m_Progression = nullptr;
    bool m_ConfirmHooked = false;
};

} // namespace Sudoku
