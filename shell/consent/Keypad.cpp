/*
 * Turns the cells of a grid into a numeric keypad and collects the taps in the input label, whose
 * text is the only store of the value. Awake clears the input, binds the buttons and sizes the
 * cells; after that each tap runs through OnKey, which edits the text before it calls
 * OnKeyPressed. SetParts has to come before Awake, which skips the binding without a container.
 */
#include "shell/consent/Keypad.h"

#include "platform/ui/UI.h"

namespace Zel::GDPR
{

using namespace Platform;

namespace
{
// InputValue returns a reference, so its empty result must outlive the call.
const std::string kEmpty;
}

void Keypad::SetParts(Text* placeholder, Text* inputText, GridLayoutGroup* keysContainer)
{
    m_InputFieldPlaceholder = Ref<Text>(placeholder);
    m_InputFieldText = Ref<Text>(inputText);
    m_KeysContainer = Ref<GridLayoutGroup>(keysContainer);
}

const std::string& Keypad::InputValue() const
{
    return m_InputFieldText ? m_InputFieldText->text() : kEmpty;
}

void Keypad::Awake()
{
    SetInputState(true);
    if (m_KeysContainer)
    {
        SetupKeys();
        UpdateLayout();
    }
}

void Keypad::SetInputState(bool clear)
{
    if (m_InputFieldPlaceholder)
        m_InputFieldPlaceholder->gameObject()->SetActive(clear);
    if (m_InputFieldText)
    {
        m_InputFieldText->gameObject()->SetActive(!clear);
        if (clear)
            m_InputFieldText->SetText("");
    }
}

void Keypad::SetupKeys()
{
    GameObject* container = m_KeysContainer->gameObject();
    const size_t n = container->childCount();
    // The position gives the key: with 12 cells, indices 0 to 8 become 1 to 9, 9 stays empty, 10
    // is 0 and 11 deletes.
    for (size_t i = 0; i < n; ++i)
    {
        if (n >= 3 && i == n - 3)
            continue; // the empty cell
        std::string key;
        if (n >= 2 && i == n - 2)
            key = "0";
        else if (i == n - 1)
            key = kDeleteKey;
        else
            key = std::to_string(i + 1);

        GameObject* child = container->GetChild(i);
        auto* button = child->GetComponent<Button>();
        if (!button)
            continue;
        // Without this, a second setup would make one tap count twice.
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener([this, key] { OnKey(key); });
        if (auto* label = child->GetComponentInChildren<Text>(true))
            label->SetText(key);
        if (key == kDeleteKey)
        {
            m_DeleteKey = Ref<Button>(button);
            button->SetInteractable(false);
        }
    }
}

void Keypad::UpdateLayout()
{
    if (!m_KeysContainer)
        return;
    auto* rt = dynamic_cast<RectTransform*>(m_KeysContainer->transform());
    if (!rt)
        return;
    const Vec2 size = rt->rect().size();
    const Vec2 spacing = m_KeysContainer->spacing();
    // Outer edges count as gaps, hence 4 across and 5 down: a width of 320 with spacing 5 gives
    // (320 - 20) / 3 = 100.
    m_KeysContainer->SetCellSize({(size.x - 4 * spacing.x) / 3, (size.y - 5 * spacing.y) / 4});
}

void Keypad::OnKey(const std::string& key)
{
    // Delete empties the whole value, not just the last digit.
    if (key == kDeleteKey)
        SetInputState(true);
    else
    {
        SetInputState(false);
        // Tests the length before adding: at 2 characters a third still fits, at 3 the digit is
        // ignored.
        if (m_InputFieldText && m_InputFieldText->text().size() <= 2)
            m_InputFieldText->SetText(m_InputFieldText->text() + key);
    }
    if (m_DeleteKey)
        m_DeleteKey->SetInteractable(key != kDeleteKey);
    if (OnKeyPressed)
        OnKeyPressed(key);
}

} // namespace Zel::GDPR
