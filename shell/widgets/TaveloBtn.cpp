/*
 * Dresses one button in one of four stored sprite pairs and switches its label between fixed text
 * and a localised term. The public calls that touch the parts first run FindParts, so they also
 * work before Awake. SetType records the colour and Apply pushes it to the button and label,
 * whereas SetConfig and UseKitArt only fill the table and show nothing until the next Apply.
 */
#include "shell/widgets/TaveloBtn.h"

#include "platform/ui/Image.h"
#include "shell/kit/LocalisedText.h"
#include "shell/kit/Theme.h"

namespace Sudoku
{

using Platform::Sprites;

namespace
{
// A value outside 0 to 3 falls back to slot 1, RED, so the table is never indexed out of range.
size_t IndexOf(TaveloBtn::ETaveloBtn type)
{
    int i = static_cast<int>(type);
    return i >= 0 && i < 4 ? static_cast<size_t>(i) : 1;
}
} // namespace

void TaveloBtn::Awake()
{
    FindParts();
    Apply();
}

Platform::Button* TaveloBtn::button()
{
    FindParts();
    return m_Btn.get();
}

Platform::Text* TaveloBtn::text()
{
    FindParts();
    return m_Text.get();
}

// Looks up only the parts still empty, so those given to SetParts are kept and a missing one is
// tried again on the next call.
void TaveloBtn::FindParts()
{
    if (!m_Btn)
        m_Btn = GetComponent<Platform::Button>();
    if (!m_Text)
        if (Platform::GameObject* label = gameObject()->FindChild("Label"))
            m_Text = label->GetComponent<Platform::Text>();
    if (!m_DisabledLayer)
        m_DisabledLayer = gameObject()->FindChild("Disabled");
}

void TaveloBtn::SetParts(Platform::Button* button, Platform::Text* text, Platform::GameObject* disabledLayer)
{
    m_Btn = button;
    m_Text = text;
    m_DisabledLayer = disabledLayer;
}

void TaveloBtn::SetConfig(ETaveloBtn type, STaveloBtnColor config)
{
    m_Configs[IndexOf(type)] = std::move(config);
}

const TaveloBtn::STaveloBtnColor& TaveloBtn::config(ETaveloBtn type) const
{
    return m_Configs[IndexOf(type)];
}

void TaveloBtn::UseKitArt()
{
    // The kit colour's number is the table index, so its order has to match ETaveloBtn.
    for (Theme::ButtonColour c : Theme::kButtonColours)
        m_Configs[static_cast<size_t>(c)] = {
            Sprites::Load(Theme::ButtonSprite(c, Theme::ButtonState::Off)),
            Sprites::Load(Theme::ButtonSprite(c, Theme::ButtonState::Pressed))};
}

void TaveloBtn::SetType(ETaveloBtn type)
{
    m_ChosenColor = type;
    Apply();
}

void TaveloBtn::Apply()
{
    FindParts();
    const STaveloBtnColor& c = config(m_ChosenColor);
    if (Platform::Button* b = m_Btn.get())
    {
        if (Platform::Image* image = b->image())
            image->SetSprite(c.off);
        Platform::SpriteState s = b->spriteState();
        s.highlightedSprite = c.pressed;
        s.pressedSprite = c.pressed;
        b->SetSpriteState(s);
    }
    if (Platform::Text* t = m_Text.get())
        t->SetColor(m_ChosenColor == ETaveloBtn::YELLOW ? kDarkLabel : Platform::Color::white());
}

void TaveloBtn::SetText(const std::string& text)
{
    FindParts();
    Platform::Text* t = m_Text.get();
    if (!t)
        return;
    // A fixed text replaces the term the template showed.
    if (auto* term = t->GetComponent<Kit::LocalisedText>())
    {
        // Disabled at once, because a component marked for destruction can still be found on the
        // label.
        term->SetEnabled(false);
        Platform::Destroy(term);
    }
    t->SetText(text);
}

void TaveloBtn::SetTerm(const std::string& term)
{
    FindParts();
    Platform::Text* t = m_Text.get();
    if (!t)
        return;
    auto* localised = t->GetComponent<Kit::LocalisedText>();
    // A term that SetText has marked for destruction is not reused, as the new text would go with
    // it.
    if (!localised || localised->IsDestroyRequested())
        localised = t->gameObject()->AddComponent<Kit::LocalisedText>();
    localised->SetTerm(term);
}

void TaveloBtn::SetInteractable(bool interactable)
{
    FindParts();
    if (Platform::GameObject* layer = m_DisabledLayer.get())
        layer->SetActive(!interactable);
    if (Platform::Button* b = m_Btn.get())
        b->SetInteractable(interactable);
}

} // namespace Sudoku
