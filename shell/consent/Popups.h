#pragma once
// The eight consent popups. Each is a PopupOf itself with static Show(args)
// and Hide(); Show closes the queue's head first for every kind but the
// declined-consent popup, which is shown over the privacy-policy popup and
// queued behind it.
//
// Object paths the procedures and scripts use, under the controller's object
// "GDPRPopupController" (every popup object is named after its kind):
//   <Kind>/Panel/Title, <Kind>/Panel/Body    the texts
//   <Kind>/Panel/Buttons/Confirm, .../Cancel the two buttons (either may be
//                                            absent)
//   PrivacyPolicyPopup/Panel/Links/PrivacyPolicy, .../PersonalDataStatement
//   TermsAndConditionsPopup/Panel/Scroll     the scroll view of the text
//   ParentNeededPopup/Panel/Challenge, .../Options/OptionA, .../OptionB
//   AgeGatePopup/Panel/Keypad/Keys/Key1 ... Key12, .../Keypad/Input/Text

#include "platform/services/Random.h"
#include "shell/consent/GDPRController.h"
#include "shell/consent/Popup.h"

#include <optional>
#include <vector>

namespace Platform
{
class ScrollRect;
}

namespace Zel::GDPR
{

class Keypad;

class AgeGatePopup : public PopupOf<AgeGatePopup>
{
  public:
    static AgeGatePopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), true);
    }
    static void Hide() { Close(); }

    void SetKeypad(Keypad* keypad);
    Keypad* keypad() const { return m_Keypad.get(); }
    const std::string& Age() const { return m_Age; }

    void Awake() override;
    void Start() override;

  protected:
    void Setup() override;

  private:
    Platform::Ref<Keypad> m_Keypad;
    std::shared_ptr<AgeGateArgs> m_AgeGateArgs;
    std::string m_Age;
};

class ConsentPopup : public PopupOf<ConsentPopup>
{
  public:
    static ConsentPopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), true);
    }
    static void Hide() { Close(); }

  protected:
    void Setup() override;

  private:
    std::shared_ptr<ConsentArgs> m_ConsentArgs;
};

class DeclinedConsentPopup : public PopupOf<DeclinedConsentPopup>
{
  public:
    static DeclinedConsentPopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), false);
    }
    static void Hide() { Close(); }

  protected:
    void Setup() override;

  private:
    std::shared_ptr<DeclinedConsentArgs> m_ConsentArgs;
};

class GenericGDPRPopup : public PopupOf<GenericGDPRPopup>
{
  public:
    static GenericGDPRPopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), true);
    }
    static void Hide() { Close(); }

  protected:
    void Setup() override;

  private:
    std::shared_ptr<GenericGDPRPopupArgs> m_GenericArgs;
};

class ParentNeededPopup : public PopupOf<ParentNeededPopup>
{
  public:
    static ParentNeededPopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), true);
    }
    static void Hide() { Close(); }

    std::function<void()> OnSuccess;
    std::function<void()> OnFailure;

    void SetQuestionParts(Platform::Text* challenge, Platform::Text* correctOption,
                          Platform::Text* incorrectOption, Platform::GameObject* optionButtonsContainer);

    // A new question (one try used).
    void SetupQuestion();
    void OnOptionSelected(Platform::Button* button);

    Platform::Random& RandomSource() { return m_Random; }
    // Popups made from now on seed their questions with this (repeatable
    // questions for tests and the gallery); none: seeded from the clock.
    static void SeedQuestions(std::optional<std::int64_t> seed);
    void Awake() override;
    const ::Sudoku::GDPRController::QuestionsAndAnswer& currentQuestion() const { return m_CurrentQuestion; }
    int tries() const { return m_Tries; }
    Platform::Text* challengeLabel() const { return m_ChallengeLabel.get(); }
    Platform::Text* correctOptionLabel() const { return m_CorrectOptionLabel.get(); }
    Platform::Text* incorrectOptionLabel() const { return m_IncorrectOptionLabel.get(); }
    const std::vector<Platform::Ref<Platform::Button>>& optionButtons() const { return m_OptionButtons; }

  protected:
    void Setup() override;

  private:
    Platform::Ref<Platform::Text> m_ChallengeLabel;
    Platform::Ref<Platform::Text> m_CorrectOptionLabel;
    Platform::Ref<Platform::Text> m_IncorrectOptionLabel;
    Platform::Ref<Platform::GameObject> m_OptionButtonsContainer;
    std::vector<Platform::Ref<Platform::Button>> m_OptionButtons;
    std::shared_ptr<ParentNeededArgs> m_ParentalConsentArgs;
    ::Sudoku::GDPRController::QuestionsAndAnswer m_CurrentQuestion;
    int m_Tries = 0;
    Platform::Random m_Random;
};

class ParentalConsentPopup : public PopupOf<ParentalConsentPopup>
{
  public:
    static ParentalConsentPopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), true);
    }
    static void Hide() { Close(); }

  protected:
    void Setup() override;

  private:
    std::shared_ptr<ParentalConsentArgs> m_ParentalConsentArgs;
};

class PrivacyPolicyPopup : public PopupOf<PrivacyPolicyPopup>
{
  public:
    static PrivacyPolicyPopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), true);
    }
    static void Hide() { Close(); }

    std::function<void()> OnPrivacyPolicyCallback;
    std::function<void()> OnPersonalDataStatementCallback;

    void SetLinkButtons(Platform::Button* privacyPolicy, Platform::Button* personalDataStatement);
    void Awake() override;

  protected:
    void Setup() override;

  private:
    Platform::Ref<Platform::Button> m_PrivacyPolicyButton;
    Platform::Ref<Platform::Button> m_PersonalDataStatementButton;
    std::shared_ptr<PrivacyPolicyArgs> m_PrivacyPolicyArgs;
};

class TermsAndConditionsPopup : public PopupOf<TermsAndConditionsPopup>
{
  public:
    static constexpr const char* kTermsBody = "GDPR/Text/TCDescriptionAll";
    static constexpr const char* kPrivacyHeader = "GDPR/Text/PPHeader";
    static constexpr const char* kPrivacyBody = "GDPR/Text/PPDescription";

    static TermsAndConditionsPopup* Show(std::shared_ptr<PoupupArgs> args = nullptr)
    {
        return Open(std::move(args), true);
    }
    static void Hide() { Close(); }

    void SetScrollRect(Platform::ScrollRect* scroll);
    Platform::ScrollRect* scrollRect() const { return m_ScrollRect.get(); }
    // Shows the privacy-policy texts instead of the terms; the view goes
    // back to the top at the end of the frame.
    void SetPrivacyPolicy();

  protected:
    void Setup() override;

  private:
    void ScrollToTop();
    Platform::Ref<Platform::ScrollRect> m_ScrollRect;
    std::shared_ptr<TermsAndConditionsArgs> m_TermsAndConditionsArgs;
};

} // namespace Zel::GDPR
