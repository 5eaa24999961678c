/*
 * The concrete consent popups: each turns the common argument record into its own kind in Setup
 * and adds its own rules for the buttons. Awake overrides call PopupOf::Awake first, which
 * registers the live instance and wires the common buttons. Setup runs again on every Show of a
 * live popup, so handlers added there first remove the old ones. The arithmetic question keeps its
 * state between answers and ends in OnSuccess or, through a generic message, OnFailure.
 */
#include "shell/consent/Popups.h"

#include "shell/audio/EAudioFile.h"
#include "shell/consent/GDPRPopupController.h"
#include "shell/consent/Keypad.h"

#include "platform/ui/UI.h"

namespace Zel::GDPR
{

using namespace Platform;

namespace
{
// Shared by all question popups and read once in Awake, so a change affects only popups that wake
// later.
std::optional<std::int64_t> s_QuestionSeed;

// The arguments as the popup's own kind, or null.
template <class A> std::shared_ptr<A> As(const std::shared_ptr<PoupupArgs>& args)
{
    // Shares ownership with the original pointer; the result is null both for no arguments and for
    // a record of another kind, so users of it must test it.
    return std::dynamic_pointer_cast<A>(args);
}
} // namespace

// ---- age gate ----

void AgeGatePopup::SetKeypad(Keypad* keypad)
{
    m_Keypad = Ref<Keypad>(keypad);
}

void AgeGatePopup::Awake()
{
    PopupOf::Awake();
    // Nothing has been entered yet, so confirm stays off until the first digit key.
    if (m_ConfirmButton)
        m_ConfirmButton->SetInteractable(false);
}

void AgeGatePopup::Start()
{
    if (Keypad* keypad = m_Keypad.get())
        keypad->OnKeyPressed = [this](const std::string& key)
        {
            // The delete key clears the whole entry, so confirm goes off with it. m_Age is not
            // cleared: after the keys 1 and 2 it is "12", and it stays "12" after delete until the
            // next digit replaces it.
            if (m_ConfirmButton)
                m_ConfirmButton->SetInteractable(key != Keypad::kDeleteKey);
            if (key != Keypad::kDeleteKey && m_Keypad)
                m_Age = m_Keypad->InputValue();
        };
}

void AgeGatePopup::Setup()
{
    Popup::Setup();
    m_AgeGateArgs = As<AgeGateArgs>(m_Args);
}

// ---- consent, declined consent, parental consent ----

void ConsentPopup::Setup()
{
    Popup::Setup();
    m_ConsentArgs = As<ConsentArgs>(m_Args);
}

void DeclinedConsentPopup::Setup()
{
    Popup::Setup();
    m_ConsentArgs = As<DeclinedConsentArgs>(m_Args);
}

void ParentalConsentPopup::Setup()
{
    Popup::Setup();
    m_ParentalConsentArgs = As<ParentalConsentArgs>(m_Args);
}

// ---- generic message ----

void GenericGDPRPopup::Setup()
{
    Popup::Setup();
    m_GenericArgs = As<GenericGDPRPopupArgs>(m_Args);
    if (!m_ConfirmButton)
        return;
    // This also drops the listener from Popup::Awake, so confirming this kind does not run
    // OnConfirmCallback; the callback in the arguments takes its place.
    m_ConfirmButton->onClick().RemoveAllListeners();
    m_ConfirmButton->onClick().AddListener(
        [this]
        {
            ::Sudoku::Audio::Play(::Sudoku::EAudioFile::SoundButtonPress);
            // The arguments are held locally because Hide closes the popup and the callback may
            // show this kind again with new arguments. Closing first lets the callback open the
            // next popup without this one in the way.
            auto args = m_GenericArgs;
            Hide();
            if (args && args->callback)
                args->callback();
        });
}

// ---- privacy policy ----

void PrivacyPolicyPopup::SetLinkButtons(Button* privacyPolicy, Button* personalDataStatement)
{
    m_PrivacyPolicyButton = Ref<Button>(privacyPolicy);
    m_PersonalDataStatementButton = Ref<Button>(personalDataStatement);
}

void PrivacyPolicyPopup::Awake()
{
    PopupOf::Awake();
    if (m_PrivacyPolicyButton)
        m_PrivacyPolicyButton->onClick().AddListener(
            [this]
            {
                if (auto callback = OnPrivacyPolicyCallback)
                    callback();
            });
    if (m_PersonalDataStatementButton)
        m_PersonalDataStatementButton->onClick().AddListener(
            [this]
            {
                if (auto callback = OnPersonalDataStatementCallback)
                    callback();
            });
}

void PrivacyPolicyPopup::Setup()
{
    Popup::Setup();
    m_PrivacyPolicyArgs = As<PrivacyPolicyArgs>(m_Args);
}

// ---- terms ----

void TermsAndConditionsPopup::SetScrollRect(ScrollRect* scroll)
{
    m_ScrollRect = Ref<ScrollRect>(scroll);
}

void TermsAndConditionsPopup::Setup()
{
    Popup::Setup();
    m_TermsAndConditionsArgs = As<TermsAndConditionsArgs>(m_Args);
    if (!m_ScrollRect)
        return;
    ScrollToTop();
    m_ScrollRect->onValueChanged().RemoveAllListeners();
    m_ScrollRect->onValueChanged().AddListener(
        [this](Vec2 position)
        {
            // The position is 1 at the top and falls towards 0 at the end, so this holds for the
            // last tenth of the way.
            if (position.y <= 0.1f && m_ConfirmButton)
                m_ConfirmButton->SetInteractable(true);
        });
    // Reading to the end is not required: confirm is enabled at once.
    if (m_ConfirmButton)
        m_ConfirmButton->SetInteractable(true);
    // Replaces any Body text from the arguments, and brings the terms back after SetPrivacyPolicy.
    SetTermText(m_BodyLabel.get(), kTermsBody);
}

void TermsAndConditionsPopup::ScrollToTop()
{
    if (!m_ScrollRect)
        return;
    // The layout must be current before the position is set, since a normalised position depends
    // on the content's height. Stopping the movement keeps leftover scrolling from carrying the
    // view away from the top.
    Canvas::ForceUpdateCanvases();
    m_ScrollRect->StopMovement();
    m_ScrollRect->SetVerticalNormalizedPosition(1);
}

void TermsAndConditionsPopup::SetPrivacyPolicy()
{
    SetTermText(m_TitleLabel.get(), kPrivacyHeader);
    SetTermText(m_BodyLabel.get(), kPrivacyBody);
    // The new text is laid out during this frame; go to its top after that.
    StartRoutine(
        [](Ref<TermsAndConditionsPopup> self) -> Routine
        {
            // The reference is a parameter because the coroutine keeps its parameters, while a
            // capture would end with the temporary lambda. It is tested after the wait, as the
            // popup may be destroyed in the meantime.
            co_await WaitEndOfFrame();
            if (self)
                self->ScrollToTop();
        }(Ref<TermsAndConditionsPopup>(this)));
}

// ---- parent needed: the arithmetic question ----

void ParentNeededPopup::SetQuestionParts(Text* challenge, Text* correctOption, Text* incorrectOption,
                                         GameObject* optionButtonsContainer)
{
    m_ChallengeLabel = Ref<Text>(challenge);
    m_CorrectOptionLabel = Ref<Text>(correctOption);
    m_IncorrectOptionLabel = Ref<Text>(incorrectOption);
    m_OptionButtonsContainer = Ref<GameObject>(optionButtonsContainer);
}

void ParentNeededPopup::SeedQuestions(std::optional<std::int64_t> seed)
{
    s_QuestionSeed = seed;
}

void ParentNeededPopup::Awake()
{
    PopupOf::Awake();
    if (s_QuestionSeed)
        m_Random.Seed(*s_QuestionSeed);
}

void ParentNeededPopup::Setup()
{
    Popup::Setup();
    m_ParentalConsentArgs = As<ParentNeededArgs>(m_Args);
    m_Tries = m_ParentalConsentArgs ? m_ParentalConsentArgs->tries : -1;
    m_OptionButtons.clear();
    if (m_OptionButtonsContainer)
        for (Button* button : m_OptionButtonsContainer->GetComponentsInChildren<Button>(true))
        {
            m_OptionButtons.emplace_back(button);
            button->onClick().RemoveAllListeners();
            // The handler holds a reference, not the bare pointer, so that it can tell when the
            // button is gone.
            Ref<Button> ref(button);
            button->onClick().AddListener(
                [this, ref]
                {
                    if (ref)
                        OnOptionSelected(ref.get());
                });
        }
    SetupQuestion();
}

void ParentNeededPopup::SetupQuestion()
{
    // With tries = 3 the first question leaves 2, and two wrong answers bring 1 and 0; the third
    // wrong answer then fails. A start of -1 goes to -2, -3 and so on, away from the 0 that means
    // failure, so questions keep coming.
    m_Tries -= 1;
    const int a = m_Random.Range(50, 400);
    const int b = m_Random.Range(50, 400);
    const int answer = a - b;
    const int c = m_Random.Range(5, 20);
    // The offset is at least 5, so the two options always differ. For a = 120, b = 200 and c = 7
    // the answer is -80 and the wrong option -73 or -87.
    const int wrong = m_Random.Value() > 0.5f ? answer + c : answer - c;
    m_CurrentQuestion = {answer, wrong};
    SetPlainText(m_ChallengeLabel.get(), std::to_string(a) + " - " + std::to_string(b) + " = ?");
    SetPlainText(m_CorrectOptionLabel.get(), std::to_string(answer));
    SetPlainText(m_IncorrectOptionLabel.get(), std::to_string(wrong));
    if (!m_OptionButtons.empty())
    {
        // Moving a randomly chosen button to the front varies which side the right answer is on;
        // the labels stay with their buttons.
        const int chosen = m_Random.Range(0, static_cast<int>(m_OptionButtons.size()));
        if (Button* button = m_OptionButtons[static_cast<size_t>(chosen)].get())
            button->transform()->SetAsFirstSibling();
    }
}

void ParentNeededPopup::OnOptionSelected(Button* button)
{
    Text* label = button ? button->GetComponentInChildren<Text>(true) : nullptr;
    // Compared by the text shown, since a button's place says nothing about whether it is right.
    const bool right = label && m_CorrectOptionLabel && label->text() == m_CorrectOptionLabel->text();
    if (right)
    {
        // The popup is not closed here; what follows a right answer is up to the callback.
        if (auto success = OnSuccess)
            success();
        return;
    }
    if (m_Tries != 0)
    {
        SetupQuestion();
        return;
    }
    // Copied before DismissAll, which may take this popup down; from there on no member is used.
    // The failure callback runs only when the player confirms the message.
    auto failure = OnFailure;
    if (GDPRPopupController* controller = GDPRPopupController::Instance())
        controller->DismissAll();
    auto args = std::make_shared<GenericGDPRPopupArgs>();
    args->callback = [failure]
    {
        if (failure)
            failure();
    };
    GenericGDPRPopup::Show(args);
}

} // namespace Zel::GDPR
