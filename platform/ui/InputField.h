#pragma once
// Text entry: the input field widget and a stand-in for the phone's touch
// keyboard. Both are fed by the event system from typed text and editing
// keys (Backspace, Delete, Return, Escape): the selected, focused input
// field takes them first, otherwise the open touch keyboard.
//
// Characters are counted as Unicode code points. Each typed character must
// pass the character limit, then the validation callback (which may replace
// it or return 0 to refuse it) or, without a callback, the content's own
// validation. Text set in code is not validated, only cut to the limit.

#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <memory>

namespace Platform
{

class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ITextInputReceiver
{
  public:
    enum class CharacterValidation
    {
        None,
        Integer,
        Decimal,
        Alphanumeric,
        Name,
        EmailAddress
    };
    enum class LineType
    {
        SingleLine,
        MultiLineSubmit,
        MultiLineNewline
    };
    enum class InputType
    {
        Standard,
        Password
    };
    // Returns the character to insert, or 0 to refuse it.
    using ValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

    const std::string& text() const { return m_Text; }
    // Sets the text (cut to the limit) and raises onValueChanged when it changed.
    void SetText(const std::string& t) { SetTextInternal(t, true); }
    void SetTextWithoutNotify(const std::string& t) { SetTextInternal(t, false); }
    int characterLimit() const { return m_CharacterLimit; }
    // 0: no limit. A shorter limit cuts the current text.
    void SetCharacterLimit(int n);
    CharacterValidation characterValidation() const { return m_Validation; }
    void SetCharacterValidation(CharacterValidation v) { m_Validation = v; }
    const ValidateInput& onValidateInput() const { return m_OnValidateInput; }
    void SetOnValidateInput(ValidateInput fn) { m_OnValidateInput = std::move(fn); }
    LineType lineType() const { return m_LineType; }
    void SetLineType(LineType t) { m_LineType = t; }
    InputType inputType() const { return m_InputType; }
    void SetInputType(InputType t);
    bool readOnly() const { return m_ReadOnly; }
    void SetReadOnly(bool v) { m_ReadOnly = v; }

    // The label that shows the text, and the graphic shown while it is empty.
    Text* textComponent() const { return m_TextComponent.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return m_Placeholder.get(); }
    void SetPlaceholder(Graphic* g);

    UIEvent<const std::string&>& onValueChanged() { return m_OnValueChanged; }
    UIEvent<const std::string&>& onEndEdit() { return m_OnEndEdit; }
    UIEvent<const std::string&>& onSubmit() { return m_OnSubmit; }
    // Raised each time the field is selected (after it takes input).
    UIEvent<>& onSelect() { return m_OnSelect; }

    bool isFocused() const { return m_Focused; }
    // Takes keyboard input (selecting the field when it is not selected).
    void ActivateInputField();
    // Stops taking input and raises onEndEdit.
    void DeactivateInputField();

    // Types text as the keyboard would (validated, limited).
    void AppendText(const std::string& utf8);
    // The length in characters.
    int length() const;

    // ITextInputReceiver
    bool AcceptsTextInput() const override { return m_Focused && !m_ReadOnly && isActiveAndEnabled(); }
    void OnTextInput(const std::u32string& text) override;
    void OnEditKey(KeyCode key) override;

    void OnPointerClick(PointerEventData& d) override;
    void OnSubmit(BaseEventData& d) override;
    void OnSelect(BaseEventData& d) override;
    void OnDeselect(BaseEventData& d) override;
    void OnDisable() override;

    // The built-in validation of one character at a position.
    static char32_t Validate(CharacterValidation v, const std::u32string& text, int pos, char32_t ch);

  private:
    void SetTextInternal(std::string t, bool notify);
    bool Append(char32_t ch);
    void UpdateLabel();
    std::string m_Text;
    int m_CharacterLimit = 0;
    CharacterValidation m_Validation = CharacterValidation::None;
    ValidateInput m_OnValidateInput;
    LineType m_LineType = LineType::SingleLine;
    InputType m_InputType = InputType::Standard;
    bool m_ReadOnly = false;
    bool m_Focused = false;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    UIEvent<const std::string&> m_OnValueChanged;
    UIEvent<const std::string&> m_OnEndEdit;
    UIEvent<const std::string&> m_OnSubmit;
    UIEvent<> m_OnSelect;
};

// The touch keyboard, for screens that open it directly. Typing goes to the
// most recently opened keyboard that is still visible; Return finishes it
// (Done), Escape cancels it.
class TouchScreenKeyboard : public std::enable_shared_from_this<TouchScreenKeyboard>
{
  public:
    enum class Status
    {
        Visible,
        Done,
        Canceled,
        LostFocus
    };
    enum class Type
    {
        Default,
        ASCIICapable,
        NumbersAndPunctuation,
        URL,
        NumberPad,
        PhonePad,
        NamePhonePad,
        EmailAddress
    };

    static std::shared_ptr<TouchScreenKeyboard> Open(const std::string& text, Type type = Type::Default,
                                                     bool autocorrection = true, bool multiline = false,
                                                     bool secure = false, bool alert = false,
                                                     const std::string& placeholder = "",
                                                     int characterLimit = 0);
    // The keyboard typing goes to (null when none is visible).
    static std::shared_ptr<TouchScreenKeyboard> current();
    static bool visible();
    static bool isSupported() { return true; }
    static void CloseAll();

    const std::string& text() const { return m_Text; }
    void SetText(const std::string& t);
    Status status() const { return m_Status; }
    bool active() const { return m_Status == Status::Visible; }
    void SetActive(bool on);
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int n) { m_CharacterLimit = n < 0 ? 0 : n; }
    bool multiline() const { return m_Multiline; }
    bool secure() const { return m_Secure; }
    Type type() const { return m_Type; }
    const std::string& placeholder() const { return m_Placeholder; }

    // Fed by the event system (and tests).
    void FeedText(const std::u32string& chars);
    void FeedKey(KeyCode key);
    // Ends the keyboard: Done, or Canceled / LostFocus.
    void Finish(Status status);

  private:
    std::string m_Text;
    Status m_Status = Status::Visible;
    int m_CharacterLimit = 0;
    bool m_Multiline = false;
    bool m_Secure = false;
    Type m_Type = Type::Default;
    std::string m_Placeholder;
};

} // namespace Platform
