/*
 * Shared behaviour of the consent popups: the buttons are wired once, when the popup wakes, and
 * the labels are filled each time arguments arrive. SetLabels and SetButtons have to come before
 * Awake, which hooks up only the buttons it finds then. ApplyArgs stores the record before it
 * calls the virtual Setup, so a concrete popup can read m_Args there.
 */
#include "shell/consent/Popup.h"

#include "foundation/M.h"
#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"

namespace Zel::GDPR
{

using namespace Platform;
using Zel::Debugging::M;

void LogPopupError(const std::string& message)
{
    M::LogError(Popup::kLogChannel, message);
}

void Popup::SetLabels(Text* title, Text* body)
{
    m_TitleLabel = Ref<Text>(title);
    m_BodyLabel = Ref<Text>(body);
}

void Popup::SetButtons(Button* confirm, Button* cancel)
{
    m_ConfirmButton = Ref<Button>(confirm);
    m_CancelButton = Ref<Button>(cancel);
}

bool Popup::IsGone() const
{
    return IsDestroyRequested() || !gameObject() || gameObject()->IsDestroyRequested();
}

void Popup::Awake()
{
    if (m_ConfirmButton)
        m_ConfirmButton->onClick().AddListener([this] { OnConfirmClicked(); });
    if (m_CancelButton)
        m_CancelButton->onClick().AddListener([this] { OnCancelClicked(); });
}

void Popup::ApplyArgs(std::shared_ptr<PoupupArgs> args)
{
    m_Args = std::move(args);
    Setup();
}

void Popup::Setup()
{
    if (!m_Args)
        return;
    // An empty text leaves the label alone, so a popup shown again keeps what the label last held.
    if (!m_Args->Title.empty())
        SetPlainText(m_TitleLabel.get(), m_Args->Title);
    if (!m_Args->Body.empty())
        SetPlainText(m_BodyLabel.get(), m_Args->Body);
}

void Popup::OnConfirmClicked()
{
    M::Log(kLogChannel, "Popup confirm");
    if (OnConfirmCallback)
    {
        auto callback = OnConfirmCallback; // the callback may replace itself
        callback();
    }
}

void Popup::OnCancelClicked()
{
    M::Log(kLogChannel, "Popup cancel");
    if (OnCancelCallback)
    {
        // The copy keeps the running function alive if the callback assigns OnCancelCallback.
        auto callback = OnCancelCallback;
        callback();
    }
}

} // namespace Zel::GDPR
