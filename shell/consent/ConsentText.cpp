/*
 * Switches a label between following a localisation term and holding a fixed text, through one
 * LocalisedText component that SetTermText adds on first need; both functions ignore a null label.
 */
#include "shell/consent/Popup.h"

#include "platform/ui/Text.h"
#include "shell/kit/LocalisedText.h"

namespace Zel::GDPR
{

using ::Sudoku::Kit::LocalisedText;

void SetTermText(Platform::Text* label, const std::string& term)
{
    if (!label)
        return;
    auto* bound = label->gameObject()->GetComponent<LocalisedText>();
    if (!bound)
        bound = label->gameObject()->AddComponent<LocalisedText>();
    // An earlier SetPlainText may have left the component disabled.
    bound->SetEnabled(true);
    bound->SetTerm(term);
}

void SetPlainText(Platform::Text* label, const std::string& text)
{
    if (!label)
        return;
    // A fixed text: the label stops following its term.
    if (auto* bound = label->gameObject()->GetComponent<LocalisedText>())
        bound->SetEnabled(false);
    label->SetText(text);
}

} // namespace Zel::GDPR
