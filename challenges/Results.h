#pragma once
// Results: one player's result panel (avatar, name, level, completion,
// score, time, best score and time, win streak, help used, the won / lost /
// tie / waiting mark, the auto-notes and second-chance marks). The panel
// only formats what it is given; it reads no records.
//
// Every part is wired by the template; the parts marked optional may be
// missing and every operation then skips them. Each value label sits in a
// container (its parent): ToggleUI shows or hides the containers.
//
//   results->SetLabelCompletion(0.5f);      // "50%", counted up when animated
//   results->SetLabelChallengeScore(1234);  // "SCORE" / "1234"
//   results->SetWinStatus(1);               // the won mark and the winner decorations
//
// Status codes: 1 won, 0 tie, -1 lost, -2 waiting; anything else no mark.

#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sudoku
{

class LoadingSpinner;
class NumberAnimator;

class Results : public Platform::Component
{
  public:
    using Sprite = std::shared_ptr<Platform::Sprite>;

    void Clear(const Sprite& sprite);
    void ToggleUI(bool results, bool loadingIcon, bool instructionText);

    void SetCompletion(float completion, bool isPercentage);
    void SetLabelCompletion(float percent) { SetCompletion(percent, true); }
    void SetLabelCompletionBonus() { SetCompletion(1.0f, true); }
    void SetLabelTotalGames(std::int64_t count) { SetCompletion(static_cast<float>(count), false); }

    void SetBestScore(const std::string& caption, std::int64_t score, bool animate);
    void SetLabelChallengeScore(std::int64_t score);
    void SetLabelBestScore(const std::string& difficultyName, std::int64_t score);
    void SetBestTime(const std::string& caption, std::int64_t timeMs);
    void SetLabelChallengeTime(std::int64_t timeMs);
    void SetLabelCompletionTime(std::int64_t timeMs);
    void SetLabelBestTime(const std::string& difficultyName, std::int64_t timeMs);
    void SetTimeString(const std::string& text);

    void SetPlayerName(const std::string& name);
    void SetPlayerLevel(int level);
    void SetDifficulty(const std::string& text);
    void SetAvatar(const Sprite& sprite);
    void SetWinStreak(int streak);
    void SetHelpUsed(int count);

    void SetWinStatus(int status);
    void HideWinStatus();
    void SetAutonotes(bool on);
    void SetSecondChance(bool on);
    void SetBestTrophy(const Sprite& sprite);
    void HideBestTrophy();
    void ToggleCompletionCheck(float completion) { ToggleCompletionCheckOn(completion == 1.0f); }

    void ToggleCompletionCheckOn(bool on);
    void ToggleMrLAndCompliment(bool on);
    void ToggleWinnerObjects(bool on);
    void DisableAllStatusContainers();
    void SetRadialProgress(float fill);

    // The spinner is shown (active in the scene and shown itself).
    bool isMatching() const;

    // The float's default text form: "12", "0.5".
    static std::string FloatText(float value);

    // ---- parts (set by the template; "optional" ones may stay null) ----
    Platform::Ref<Platform::Image> m_Avatar;
    Platform::Ref<Platform::Text> m_Completion;            // optional
    Platform::Ref<Platform::GameObject> m_CompletionCheck; // optional, carries an image
    Platform::Ref<Platform::Text> m_Score;
    Platform::Ref<Platform::Text> m_Time;
    Platform::Ref<Platform::Text> m_WinStreak; // optional
    Platform::Ref<Platform::Text> m_HelpUsed;  // optional
    Platform::Ref<Platform::Text> m_DifficultyLabel;
    Platform::Ref<Platform::Text> m_ScoreLabel;
    Platform::Ref<Platform::Text> m_TimeLabel;
    Platform::Ref<Platform::Text> m_WinStreakLabel; // optional
    Platform::Ref<Platform::Text> m_ComplimentText; // optional
    Platform::Ref<Platform::Image> m_ThumbsUpMrL;   // optional
    Platform::Ref<LoadingSpinner> m_LoadingIcon;    // optional
    Platform::Ref<Platform::Text> m_PlayerName;
    Platform::Ref<Platform::Text> m_PlayerLevel;
    Platform::Ref<Platform::Image> m_BestTrophy;                       // optional
    Platform::Ref<NumberAnimator> m_NumberAnimator;                    // optional
    Platform::Ref<Platform::GameObject> m_AutonotesOn, m_AutonotesOff; // optional as a pair
    Platform::Ref<Platform::GameObject> m_2ndChanceOn, m_2ndChanceOff; // optional as a pair
    Platform::Ref<Platform::GameObject> m_WonParent, m_LostParent, m_TieParent, m_WaitParent; // each optional
    std::vector<Platform::Ref<Platform::GameObject>> m_WinnerObjects;
};

} // namespace Sudoku
