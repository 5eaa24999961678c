#include "shell/consent/Popup.h"

#include "platform/services/Localisation.h"
#include "platform/ui/Text.h"

namespace Zel::GDPR
{

void SetTermText(Platform::Text* label, const std::string& term)
{
    if (label)
        label->SetText(Platform::Localisation::Translate(term));
}

void SetPlainText(Platform::Text* label, const std::string& text)
{
    if (label)
        label->SetText(text);
}

} // namespace Zel::GDPR
