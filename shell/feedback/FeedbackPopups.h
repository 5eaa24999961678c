#pragma once
// The older question flow of the rating prompt: "do you enjoy the app?"
// (ENJOYING_APP), then "rate it" (RATE_THIS_APP) on yes or a short
// feedback choice (FEEDBACK) on no. Answers are ignored during the
// question's reveal. With consent each answer is an analytics event
// ("RateAppEnjoying" Response, "RateAppRate" Action, "RateAppFeedback"
// Answer, the option's English text whatever the interface language).

#include "platform/motion/Tween.h"
#include "shell/popups/Popups.h"

#include <vector>

namespace Sudoku
{

class EnjoyingAppPopup : public BasePopup
{
  public:
    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void Dismiss() override;
    void OnYes();
    void OnNo();
    bool animating() const { return m_Animating; }
    void SetParts(Platform::Button* yes, Platform::Button* no, Platform::RectTransform* line,
                  Platform::RectTransform* mascot);

  private:
    void Answer(const char* response, PopupType next);
    Platform::Ref<Platform::Button> m_YesButton;
    Platform::Ref<Platform::Button> m_NoButton;
    Platform::Ref<Platform::RectTransform> m_Line;
    Platform::Ref<Platform::RectTransform> m_MrLandora;
    bool m_Animating = false;
    bool m_Wired = false;
    Platform::Vec2 m_MascotRest{};
};

class RateThisAppPopup : public BasePopup
{
  public:
    void Awake() override;
    void Show(std::vector<std::any> args) override;
    void Dismiss() override;
    void OnRate();
    void SetParts(Platform::Button* rate, Platform::RectTransform* rays);

  private:
    Platform::Ref<Platform::Button> m_RateButton;
    Platform::Ref<Platform::RectTransform> m_Rays;
    Platform::TweenHandle m_Tween;
    bool m_Wired = false;
};

class FeedbackPopup : public BasePopup
{
  public:
    static constexpr const char* kOptionTerm = "Popups/Button/RateOption{0}";
    void Awake() override;
    void OnAnswer(int option);
    void SetButtonGroup(Platform::GameObject* group) { m_ButtonGroup = group; }
    const std::vector<Platform::Ref<Platform::Button>>& feedbackButtons() const { return m_FeedbackButtons; }

  private:
    Platform::Ref<Platform::GameObject> m_ButtonGroup;
    std::vector<Platform::Ref<Platform::Button>> m_FeedbackButtons;
    bool m_Wired = false;
};

} // namespace Sudoku
