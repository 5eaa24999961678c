/*
 * Keeps a label's text in step with its term. Setting the term or arguments, enabling the
 * component and the language event all lead to Refresh, which writes the result of Resolve to the
 * Text on the same object. The bus registration is held from enabling until disabling or
 * destruction, and m_Listening keeps registering and unregistering paired.
 */
#include "shell/kit/LocalisedText.h"

#include "foundation/EventManager.h"
#include "foundation/EventNames.h"
#include "platform/services/Format.h"
#include "platform/services/Localisation.h"
#include "platform/ui/Text.h"

namespace Sudoku::Kit
{

using Zel::Core::EventListener;
using Zel::Core::EventManager;

namespace
{
// Both registering and unregistering build their listener here, so owner and name agree; the
// unregistering call passes an empty function.
EventListener ListenerOf(LocalisedText* self, std::function<void(const std::any&)> fn)
{
    return EventListener(self, "Sudoku::Kit::LocalisedText::OnLanguageChanged", std::move(fn));
}
} // namespace

void LocalisedText::SetTerm(std::string term)
{
    m_Term = std::move(term);
    Refresh();
}

void LocalisedText::SetArguments(std::vector<std::string> arguments)
{
    m_Arguments = std::move(arguments);
    Refresh();
}

std::string LocalisedText::Resolve() const
{
    if (m_Term.empty())
        return {};
    std::string text = Platform::Localisation::Translate(m_Term);
    // Without arguments the text skips the formatter, so its placeholders stay as written. With
    // "3" and "9", "{0} of {1}" becomes "3 of 9".
    if (m_Arguments.empty())
        return text;
    std::vector<Platform::Strings::FormatArg> args(m_Arguments.begin(), m_Arguments.end());
    return Platform::Strings::FormatV(text, args);
}

void LocalisedText::Refresh()
{
    // A label without a term shows what the code set (a name, a number):
    // showing it again must not blank it.
    if (!gameObject() || m_Term.empty())
        return;
    if (auto* text = gameObject()->GetComponent<Platform::Text>())
        text->SetText(Resolve());
}

void LocalisedText::OnEnable()
{
    Refresh();
    Listen();
}

void LocalisedText::Start()
{
    // The bus may have come up after this label was enabled.
    Listen();
}

void LocalisedText::OnDisable()
{
    StopListening();
}

void LocalisedText::OnDestroy()
{
    StopListening();
}

void LocalisedText::Listen()
{
    // OnEnable and Start both come here, and the flag stops a second registration. With no bus yet
    // the flag stays false, so a later call can still register.
    if (m_Listening || !EventManager::HasInstance())
        return;
    EventManager::Instance().RegisterListener(
        EventNames::LanguageChanged, ListenerOf(this, [this](const std::any& a) { OnLanguageChanged(a); }));
    m_Listening = true;
}

void LocalisedText::StopListening()
{
    if (!m_Listening)
        return;
    // Cleared even when the bus is already gone, so the next enable registers afresh.
    m_Listening = false;
    if (EventManager::HasInstance())
        EventManager::Instance().UnregisterListener(EventNames::LanguageChanged, ListenerOf(this, {}));
}

void LocalisedText::OnLanguageChanged(const std::any&)
{
    Refresh();
}

void ShowTerm(Platform::Text* label, const std::string& term)
{
    if (!label)
        return;
    if (auto* bound = label->gameObject()->GetComponent<LocalisedText>())
        bound->SetTerm(term);
    else
        label->SetText(Platform::Localisation::Translate(term));
}

} // namespace Sudoku::Kit
