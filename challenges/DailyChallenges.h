#pragma once
// The daily challenges on the home screen.
//
// DailyChallenge: one card of the day's four (IDailyChallengeCard). It shows
// the challenge's regional name, its reward, its difficulty, the player's
// daily multiplier for it ("x" m, only for m >= 2; m read at the rules'
// index, the same the completed popup credits), which hints it allows and
// one of three layouts: unopened (NEW), resume (RESUME or COMPLETE_UNSEEN)
// or complete (anything else). Play and Resume hand the game id to the
// resume action (the home screen's EnterChallenge). Binding is repeatable:
// each button keeps one click handler.
//
// DailyChallengePopup (DAILY_CHALLENGE): holds the cards under
// m_ChallengeParent. Show (without the base show: no sound, no intro) sets
// the reset countdown ("Daily Challenge Popup/Text/NewChallenges", {0}
// hours, {1} minutes, "-" for both once the dailies expired; refreshed every
// 60 s of app time) and fades the cards in: card i from alpha 0 to 1 over
// 0.25 s after 0.1 + 0.1 i s, the help icon scales in over 0.3 s after
// 0.1 s. Until the fade completes (0.25 + 0.1 (n - 1) s) the cards' Play and
// Resume buttons are held and Dismiss is refused; then the "Challenges"
// lesson is offered. The help icon always shows that lesson again.
//
// DailyMatchRewardsPopup (DAILY_MATCH_REWARDS): a reward notice, "You
// Received <MOTD reward> Koins!".
//
// DailyCardFactory: the IDailyCardFactory app/ installs; it instantiates the
// "DailyChallenge" template and puts the cards into the daily popup.

#include "platform/core/Object.h"
#include "platform/motion/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shell/home/HomeSeams.h"
#include "shell/popups/Popups.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class Challenge;
class Game;
class IMatchSystem;

class DailyChallenge : public Platform::Component, public IDailyChallengeCard
{
  public:
    enum class ChallengeState : int
    {
        UNOPENED = 0,
        IN_PROGRESS = 1,
        FINISHED = 2
    };

    // IDailyChallengeCard
    void SetProperties(int index, const std::shared_ptr<Game>& game) override;
    void Refresh() override;
    void SetResumeAction(ResumeAction action) override { m_ResumeAction = std::move(action); }
    std::int64_t gameId() const override { return m_GameId; }
    Platform::GameObject* cardObject() const override { return gameObject(); }

    void SetResumeCallback(ResumeAction action) { m_ResumeAction = std::move(action); }
    std::int64_t GameId() const { return m_GameId; }
    Platform::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.get(); }
    Platform::Button* PlayBtn() const { return m_PlayBtn.get(); }
    // Play and, when there is one, Resume.
    void SetButtonsInteractable(bool on);

    void ResumeGame();
    void SetTitle(const std::string& text);
    void SetRewardText(const std::string& text);
    void SetDifficulty(const std::string& text);
    void SetAutonoteState(bool allowed);
    void SetSecondChanceState(bool allowed);
    void SetMultipliers();
    void SetState(int visualStatus);
    void SetState(ChallengeState state);
    void ShowUnopened();
    void ShowResume();
    void ShowComplete();

    // Scene references, set by the template.
    Platform::Ref<Platform::CanvasGroup> m_CanvasGroup;
    Platform::Ref<Platform::Button> m_PlayBtn;
    Platform::Ref<Platform::Text> m_TitleLabel;
    Platform::Ref<Platform::Text> m_RewardLabel;
    Platform::Ref<Platform::Text> m_CompletedLabel;
    Platform::Ref<Platform::Text> m_DifficultyLabel;
    Platform::Ref<Platform::Text> m_MultiplierLabel;
    Platform::Ref<Platform::GameObject> m_DoneBg;
    Platform::Ref<Platform::GameObject> m_ResumeBg;
    Platform::Ref<Platform::GameObject> m_ResumeBtn; // optional
    Platform::Ref<Platform::GameObject> m_AutoNotesOn;
    Platform::Ref<Platform::GameObject> m_SecondChanceOn; // optional
    Platform::Ref<Platform::GameObject> m_AutoNotesOff;
    Platform::Ref<Platform::GameObject> m_SecondChanceOff; // optional
    Platform::Ref<Platform::GameObject> m_RewardsParent;
    Platform::Ref<Platform::GameObject> m_AutonotesParent;
    Platform::Ref<Platform::GameObject> m_MultiplierParent;

  private:
    void BindButton(Platform::Button* button, int& listener);

    std::shared_ptr<Game> m_Game;
    std::int64_t m_GameId = 0;
    int m_ChallengeIndex = 0;
    ResumeAction m_ResumeAction;
    std::shared_ptr<Challenge> m_Challenge;
    int m_PlayListener = -1;
    int m_ResumeListener = -1;
};

class DailyChallengePopup : public BasePopup
{
  public:
    static constexpr const char* kTimeTerm = "Daily Challenge Popup/Text/NewChallenges";
    static constexpr float kRefreshSeconds = 60.0f;
    static constexpr float kCardFadeSeconds = 0.25f;
    static constexpr float kCardDelay = 0.1f;
    static constexpr float kCardStagger = 0.1f;
    static constexpr float kHelpSeconds = 0.3f;
    static constexpr float kHelpDelay = 0.1f;

    void Show(std::vector<std::any> args) override;
    void Dismiss() override;
    void Update() override;
    void ShowChallengeInfo();
    bool animating() const { return m_Animating; }

    // The match client whose reset time the label shows; without one the
    // root's backend facade's.
    void SetMatchSystem(IMatchSystem* matches) { m_MatchSystem = matches; }
    // The active cards under m_ChallengeParent, in child order.
    std::vector<DailyChallenge*> Cards() const;

    Platform::Ref<Platform::Text> m_TimeLabel;
    Platform::Ref<Platform::GameObject> m_ChallengeParent;
    Platform::Ref<Platform::GameObject> m_HelpIcon;

  private:
    void UpdateTimeLabel();
    void FadeInChallenges();
    void FadeComplete();

    float m_LastUpdateTime = 0;
    std::string m_LocTerm;
    bool m_Animating = false;
    IMatchSystem* m_MatchSystem = nullptr;
    std::vector<Platform::TweenHandle> m_Tweens;
};

class DailyMatchRewardsPopup : public BasePopup
{
  public:
    void Awake() override;
    // "You Received <reward> Koins!" on the label, when there is one.
    void ShowReward();

    Platform::Ref<Platform::Text> m_RewardLabel; // optional
};

class DailyCardFactory : public IDailyCardFactory
{
  public:
    IDailyChallengeCard* CreateCard(Platform::GameObject* parent) override;
    // The daily popup's card container (the first DAILY_CHALLENGE popup's).
    Platform::GameObject* CardsParent() override;
};

} // namespace Sudoku
