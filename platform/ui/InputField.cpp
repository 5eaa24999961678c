/*
 * Two receivers of typed text live here: a focused field with validation and callbacks, and a
 * touch keyboard that just holds text and a status for its owner to poll. Both decode their UTF-8
 * text to code points, edit it at the end and encode it again, so limits and deletions count code
 * points, not bytes. In the field, typed characters pass through Append, then the label is
 * refreshed and listeners are told. Losing focus is what ends an edit. Open keyboards are tracked
 * in a list of weak pointers, whose last active entry receives input.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/Text.h"

#include <algorithm>
#include <mutex>

namespace Platform
{
namespace
{
bool IsAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char32_t c)
{
    // Letters beyond ASCII (accented names) count as letters; controls,
    // symbols and punctuation below U+00C0 do not.
    return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}

std::u32string Cut(std::u32string s, int limit)
{
    // A limit of 0 means no limit. With limit 4, "abcdef" becomes "abcd".
    if (limit > 0 && static_cast<int>(s.size()) > limit)
        s.resize(static_cast<size_t>(limit));
    return s;
}
} // namespace

// ---- validation ----

char32_t InputField::Validate(CharacterValidation v, const std::u32string& text, int pos, char32_t ch)
{
    // 0 is the answer for "refused", so it can't be a valid character, and U+FFFD marks input the
    // decoder could not read.
    if (ch == 0 || ch == 0xFFFD)
        return 0;
    switch (v)
    {
    case CharacterValidation::None:
        return ch;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
    {
        // Nothing may go in front of a leading minus: with "-5", a '3' at position 0 is refused,
        // but at position 2 it gives "-53".
        bool dash = !text.empty() && text[0] == '-';
        if (IsDigit(ch))
            return (dash && pos == 0) ? 0 : ch;
        if (ch == '-')
            return (pos == 0 && !dash) ? ch : 0;
        if (v == CharacterValidation::Decimal && (ch == '.' || ch == ','))
        {
            // Point and comma share one slot, so "1.5" refuses both.
            if (text.find(U'.') != std::u32string::npos || text.find(U',') != std::u32string::npos)
                return 0;
            return (dash && pos == 0) ? 0 : ch;
        }
        return 0;
    }
    case CharacterValidation::Alphanumeric:
        return (IsAsciiLetter(ch) || IsDigit(ch)) ? ch : 0;
    case CharacterValidation::Name:
    {
        if (IsLetter(ch))
            return ch;
        // The neighbours of the insertion point, 0 where there is none. Append inserts at the end,
        // so next is 0 for typed text.
        char32_t prev =
            pos > 0 && pos <= static_cast<int>(text.size()) ? text[static_cast<size_t>(pos - 1)] : 0;
        char32_t next = pos < static_cast<int>(text.size()) ? text[static_cast<size_t>(pos)] : 0;
        // Single spaces and apostrophes between letters.
        if (ch == ' ' || ch == '\'')
        {
            if (pos == 0 || prev == ' ' || prev == '\'' || next == ' ' || next == '\'')
                return 0;
            // One apostrophe is allowed in the whole text, not just one in a row.
            if (ch == '\'' && text.find(U'\'') != std::u32string::npos)
                return 0;
            return ch;
        }
        return 0;
    }
    case CharacterValidation::EmailAddress:
    {
        if (IsAsciiLetter(ch) || IsDigit(ch))
            return ch;
        if (ch == '@')
            return text.find(U'@') == std::u32string::npos ? ch : 0;
        static const std::u32string allowed = U"!#$%&'*+-/=?^_`{|}~";
        if (allowed.find(ch) != std::u32string::npos)
            return ch;
        if (ch == '.')
        {
            char32_t prev =
                pos > 0 && pos <= static_cast<int>(text.size()) ? text[static_cast<size_t>(pos - 1)] : 0;
            char32_t next = pos < static_cast<int>(text.size()) ? text[static_cast<size_t>(pos)] : 0;
            return (prev != '.' && next != '.') ? ch : 0;
        }
        return 0;
    }
    }
    return 0;
}

// ---- InputField ----

int InputField::length() const
{
    return static_cast<int>(Utf8ToU32(m_Text).size());
}

void InputField::SetTextInternal(std::string t, bool notify)
{
    std::u32string chars = Cut(Utf8ToU32(t), m_CharacterLimit);
    if (m_LineType == LineType::SingleLine)
        chars.erase(
            std::remove_if(chars.begin(), chars.end(), [](char32_t c) { return c == '\n' || c == '\r'; }),
            chars.end());
    std::string value = U32ToUtf8(chars);
    // Unchanged text stops here, so a listener that sets the same value again does not start a
    // loop.
    if (value == m_Text)
        return;
    m_Text = value;
    UpdateLabel();
    if (notify)
        m_OnValueChanged.Invoke(m_Text);
}

void InputField::SetCharacterLimit(int n)
{
    m_CharacterLimit = std::max(0, n);
    // Running the current text through the setter applies the new limit: "hello" with limit 3
    // becomes "hel" and listeners are told once. Raising the limit changes nothing.
    SetTextInternal(m_Text, true);
}

void InputField::SetInputType(InputType t)
{
    m_InputType = t;
    UpdateLabel();
}

void InputField::SetTextComponent(Text* t)
{
    m_TextComponent = Ref<Text>(t);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g)
{
    m_Placeholder = Ref<Graphic>(g);
    UpdateLabel();
}

void InputField::UpdateLabel()
{
    if (Text* label = m_TextComponent.get())
    {
        // One asterisk per code point, so an accented letter of two bytes still shows as one.
        if (m_InputType == InputType::Password)
            label->SetText(std::string(static_cast<size_t>(length()), '*'));
        else
            label->SetText(m_Text);
    }
    if (Graphic* p = m_Placeholder.get())
        p->SetEnabled(m_Text.empty());
}

bool InputField::Append(char32_t ch)
{
    std::u32string chars = Utf8ToU32(m_Text);
    // Append neither refreshes the label nor notifies. Callers do both after a true result, which
    // lets OnTextInput report a run of characters once.
    if (m_CharacterLimit > 0 && static_cast<int>(chars.size()) >= m_CharacterLimit)
        return false;
    int pos = static_cast<int>(chars.size());
    // A custom validator replaces the built-in rules altogether. Either one may return a different
    // character, which is then stored, or 0 to refuse.
    char32_t c =
        m_OnValidateInput ? m_OnValidateInput(m_Text, pos, ch) : Validate(m_Validation, chars, pos, ch);
    if (c == 0)
        return false;
    chars.push_back(c);
    m_Text = U32ToUtf8(chars);
    return true;
}

void InputField::OnTextInput(const std::u32string& text)
{
    if (!AcceptsTextInput())
        return;
    bool changed = false;
    // Listeners may destroy this field, so self is tested before any member is touched after a
    // submit.
    Ref<InputField> self(this);
    for (char32_t ch : text)
    {
        if (ch == '\n' || ch == '\r')
        {
            // Append stands first so that it still runs when changed is already true.
            if (m_LineType == LineType::MultiLineNewline)
                changed = Append('\n') || changed;
            else
            {
                // Pending text is reported before the submit. On a single-line field "ab\ncd"
                // gives a change to "ab", a submit and an end of edit; "cd" is dropped unless a
                // listener focuses the field again.
                if (changed)
                {
                    UpdateLabel();
                    m_OnValueChanged.Invoke(m_Text);
                    changed = false;
                }
                OnEditKey(KeyCode::Return);
                if (!self || !m_Focused)
                    return;
            }
            continue;
        }
        if (ch < 0x20 || ch == 0x7F)
            continue; // other control characters are never typed
        changed = Append(ch) || changed;
    }
    if (changed)
    {
        UpdateLabel();
        m_OnValueChanged.Invoke(m_Text);
    }
}

void InputField::AppendText(const std::string& utf8)
{
    bool was = m_Focused;
    m_Focused = true;
    OnTextInput(Utf8ToU32(utf8));
    // Focus was only lent for the call. A field that had none goes back to none, and one that lost
    // it on a line break is not focused again.
    m_Focused = was && m_Focused;
}

void InputField::OnEditKey(KeyCode key)
{
    if (!AcceptsTextInput())
        return;
    switch (key)
    {
    case KeyCode::Backspace:
    case KeyCode::Delete:
    {
        // There is no caret, so Backspace and Delete both remove the last code point.
        std::u32string chars = Utf8ToU32(m_Text);
        if (chars.empty())
            return;
        chars.pop_back();
        m_Text = U32ToUtf8(chars);
        UpdateLabel();
        m_OnValueChanged.Invoke(m_Text);
        break;
    }
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
        // Only this line type takes Return as text; the others submit.
        if (m_LineType == LineType::MultiLineNewline)
        {
            if (Append('\n'))
            {
                UpdateLabel();
                m_OnValueChanged.Invoke(m_Text);
            }
            return;
        }
        {
            // A submit listener may destroy the field, so focus is dropped only if it is still
            // there. Submit comes before end of edit.
            Ref<InputField> self(this);
            m_OnSubmit.Invoke(m_Text);
            if (self)
                DeactivateInputField();
        }
        break;
    case KeyCode::Escape:
        // Escape keeps the text typed so far and ends the edit without a submit.
        DeactivateInputField();
        break;
    default:
        break;
    }
}

void InputField::ActivateInputField()
{
    if (m_ReadOnly || !isActiveAndEnabled() || !IsInteractable())
        return;
    // Focus is set before selecting, since OnSelect calls back into this method. The checks below
    // keep it from selecting again when the object is already selected or a selection is under
    // way.
    m_Focused = true;
    if (auto* es = EventSystem::current();
        es && es->currentSelectedGameObject() != gameObject() && !es->alreadySelecting())
        es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField()
{
    // Return, Escape, deselect and disable all end up here, and only the first reports the end of
    // the edit. Focus is cleared before the callback so that a listener which deselects the field
    // does not fire it twice.
    if (!m_Focused)
        return;
    m_Focused = false;
    m_OnEndEdit.Invoke(m_Text);
}

void InputField::OnPointerClick(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&)
{
    // A submit event from the event system only starts editing. The field's own submit callback is
    // fired by OnEditKey.
    if (!m_Focused)
        ActivateInputField();
}

void InputField::OnSelect(BaseEventData& d)
{
    Selectable::OnSelect(d);
    ActivateInputField();
    m_OnSelect.Invoke();
}

void InputField::OnDeselect(BaseEventData& d)
{
    DeactivateInputField();
    Selectable::OnDeselect(d);
}

void InputField::OnDisable()
{
    // Disabling a focused field still reports its end of edit, before the base class does its
    // part.
    DeactivateInputField();
    Selectable::OnDisable();
}

// ---- TouchScreenKeyboard ----

namespace
{
std::vector<std::weak_ptr<TouchScreenKeyboard>>& Keyboards()
{
    // Weak pointers leave ownership with the caller of Open: once it lets go of the keyboard,
    // current() no longer finds it.
    static std::vector<std::weak_ptr<TouchScreenKeyboard>> s_Open;
    return s_Open;
}
} // namespace

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(const std::string& text, Type type, bool,
                                                               bool multiline, bool secure, bool,
                                                               const std::string& placeholder,
                                                               int characterLimit)
{
    auto kb = std::make_shared<TouchScreenKeyboard>();
    kb->m_Type = type;
    kb->m_Multiline = multiline;
    kb->m_Secure = secure;
    kb->m_Placeholder = placeholder;
    kb->m_CharacterLimit = std::max(0, characterLimit);
    // SetText cuts to the limit, so the limit has to be set first.
    kb->SetText(text);
    Keyboards().push_back(kb);
    return kb;
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::current()
{
    auto& list = Keyboards();
    // Finished and destroyed keyboards are dropped on each query. If A and then B are opened and B
    // finishes, A is current again.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::weak_ptr<TouchScreenKeyboard>& w)
                              {
                                  auto k = w.lock();
                                  return !k || !k->active();
                              }),
               list.end());
    return list.empty() ? nullptr : list.back().lock();
}

bool TouchScreenKeyboard::visible()
{
    return current() != nullptr;
}

void TouchScreenKeyboard::CloseAll()
{
    for (auto& w : Keyboards())
        if (auto k = w.lock(); k && k->active())
            k->m_Status = Status::LostFocus;
    Keyboards().clear();
}

void TouchScreenKeyboard::SetText(const std::string& t)
{
    m_Text = U32ToUtf8(Cut(Utf8ToU32(t), m_CharacterLimit));
}

void TouchScreenKeyboard::SetActive(bool on)
{
    if (on)
    {
        if (!active())
        {
            m_Status = Status::Visible;
            // Showing it again puts it at the back of the list, which makes it the current one.
            Keyboards().push_back(weak_from_this());
        }
    }
    else if (active())
        m_Status = Status::LostFocus;
}

void TouchScreenKeyboard::FeedText(const std::u32string& chars)
{
    if (!active())
        return;
    std::u32string cur = Utf8ToU32(m_Text);
    for (char32_t ch : chars)
    {
        if (ch == '\n' || ch == '\r')
        {
            if (m_Multiline)
            {
                if (m_CharacterLimit == 0 || static_cast<int>(cur.size()) < m_CharacterLimit)
                    cur.push_back('\n');
                continue;
            }
            // Store the text before finishing, so the owner finds it complete when it sees Done.
            // Anything after the line break is dropped.
            m_Text = U32ToUtf8(cur);
            Finish(Status::Done);
            return;
        }
        if (ch < 0x20 || ch == 0x7F || ch == 0xFFFD)
            continue;
        // Go on instead of stopping, because a later line break must still finish: with limit 2,
        // "abc\n" ends as "ab" and Done.
        if (m_CharacterLimit > 0 && static_cast<int>(cur.size()) >= m_CharacterLimit)
            continue;
        cur.push_back(ch);
    }
    m_Text = U32ToUtf8(cur);
}

void TouchScreenKeyboard::FeedKey(KeyCode key)
{
    if (!active())
        return;
    switch (key)
    {
    case KeyCode::Backspace:
    case KeyCode::Delete:
    {
        std::u32string cur = Utf8ToU32(m_Text);
        if (!cur.empty())
            cur.pop_back();
        m_Text = U32ToUtf8(cur);
        break;
    }
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
        if (m_Multiline)
            FeedText(U"\n");
        else
            Finish(Status::Done);
        break;
    case KeyCode::Escape:
        // The typed text stays in place on cancel, so the owner has to look at the status to tell
        // it from Done.
        Finish(Status::Canceled);
        break;
    default:
        break;
    }
}

void TouchScreenKeyboard::Finish(Status status)
{
    // The first outcome stands; a keyboard that is already closed keeps its status.
    if (!active())
        return;
    // Visible would leave the keyboard open, so it is turned into Done.
    m_Status = status == Status::Visible ? Status::Done : status;
}

} // namespace Platform
