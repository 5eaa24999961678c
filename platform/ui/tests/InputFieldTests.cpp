/*
 * Drives a text input field through simulated taps, typed text and key presses, then checks its
 * text, its label and the events it raised. Input is queued on the fixture and takes effect when a
 * frame runs, so the tests call Frame before they look at results. The fixture builds one field
 * with a label and records change and end-of-edit events in two lists. The last test covers the
 * touch screen keyboard, which receives the same input when no field has focus.
 */
#include "testing/UIFixture.h"

#include <cctype>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
class InputFields : public UIFixture
{
  protected:
    InputFields()
    {
        // The field covers (0, 0) to (400, 100), which the tap in Focus relies on. The label's
        // anchors span the whole field with no extra size, so it fills it.
        fieldObject = Panel("Field", nullptr, {0, 0, 400, 100});
        field = fieldObject->AddComponent<InputField>();
        GameObject* labelObject = Make("Text", fieldObject, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        label = labelObject->AddComponent<Text>();
        field->SetTextComponent(label);
        field->onValueChanged().AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit().AddListener([this](const std::string& t) { ends.push_back(t); });
    }
    // The engine outlives these members: the field must not report to them
    // while the engine tears the scene down.
    ~InputFields() override
    {
        field->onValueChanged().RemoveAllListeners();
        field->onEndEdit().RemoveAllListeners();
    }
    // Focus comes from a real tap inside the field, and the frame is needed for the tap to be
    // handled before anything is typed.
    void Focus()
    {
        input().Tap({50, 50});
        Frame();
    }
    GameObject* fieldObject = nullptr;
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> changes, ends;
};

struct ValidationCase
{
    InputField::CharacterValidation validation;
    const char* typed;
    const char* result;
};
} // namespace

TEST_F(InputFields, PerCharacterValidationTable)
{
    using V = InputField::CharacterValidation;
    // Characters that break a rule are dropped and the rest still go in. Integer takes a minus
    // only at the start, Decimal keeps the first point and drops the second and the comma, Name
    // drops a leading space, a doubled space and a second apostrophe, and EmailAddress drops a
    // second @ and a repeated dot.
    const ValidationCase cases[] = {
        {V::None, "any thing!", "any thing!"},
        {V::Integer, "-12a3-4", "-1234"},
        {V::Integer, "1-2", "12"},
        {V::Decimal, "-1.2.3,4", "-1.234"},
        {V::Alphanumeric, "ab c!1_Z", "abc1Z"},
        {V::Name, " jo  h'n o'k", "jo h'n ok"},
        {V::EmailAddress, "a@b@c..d", "a@bc.d"},
    };
    Focus();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Empties the field between cases without raising a change event; focus from the single
        // tap above lasts through the whole loop.
        field->SetTextWithoutNotify("");
        field->SetCharacterValidation(c.validation);
        input().Text(c.typed);
        Frame();
        EXPECT_EQ(field->text(), c.result);
        EXPECT_EQ(label->text(), c.result);
    }
}

TEST_F(InputFields, CharacterLimitCountsCharactersNotBytes)
{
    field->SetCharacterLimit(5);
    Focus();
    ASSERT_TRUE(field->isFocused());
    input().Text("h\xC3\xA9llo world"); // "héllo world"
    Frame();
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    EXPECT_EQ(field->length(), 5);
    ASSERT_EQ(changes.size(), 1u); // one change per typed text
    input().Text("!");
    Frame();
    EXPECT_EQ(changes.size(), 1u); // full: nothing changed

    // Backspace removes one character (two bytes here, after "hé").
    input().KeyPress(KeyCode::Backspace);
    input().KeyPress(KeyCode::Backspace);
    input().KeyPress(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "h\xC3\xA9");
    // The three presses above took o, l and l; this one must take both bytes of the accented
    // letter, or broken UTF-8 would be left.
    input().KeyPress(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "h");

    // Text set in code is cut to the limit but not validated.
    field->SetCharacterValidation(InputField::CharacterValidation::Integer);
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Lowering the limit cuts the text already held, without waiting for the next edit.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFields, ValidationCallbackCanReplaceOrRefuse)
{
    std::vector<int> positions;
    field->SetOnValidateInput(
        [&](const std::string&, int pos, char32_t c) -> char32_t
        {
            positions.push_back(pos);
            // Returning 0 refuses the character, while another value is inserted in place of the
            // typed one.
            if (c >= '0' && c <= '9')
                return 0;
            // toupper is only defined for values that fit an unsigned char, so characters from 128
            // up skip it.
            return c < 128 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c;
        });
    field->SetCharacterLimit(4);
    Focus();
    input().Text("a1b2cde");
    Frame();
    EXPECT_EQ(field->text(), "ABCD");
    // Asked at the insertion point; not asked once the field is full.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST_F(InputFields, TextGoesOnlyToTheFocusedFieldAndEditingEnds)
{
    input().Text("ignored");
    Frame();
    EXPECT_EQ(field->text(), "");

    Focus();
    EXPECT_EQ(events->currentSelectedGameObject(), fieldObject);
    // The text and the Return below are handled in one frame, in the order sent, so the submit
    // event already carries the whole name.
    input().Text("Ann");
    std::vector<std::string> submits;
    field->onSubmit().AddListener([&](const std::string& t) { submits.push_back(t); });
    input().KeyPress(KeyCode::Return);
    Frame();
    EXPECT_EQ(submits, (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));
    EXPECT_FALSE(field->isFocused());
    input().Text("x");
    Frame();
    EXPECT_EQ(field->text(), "Ann");

    // Tapping elsewhere ends editing too.
    Panel("Elsewhere", nullptr, {500, 500, 100, 100});
    Focus();
    input().Text("e");
    // The letter sent before this tap still reaches the field, which is why the second end event
    // reads Anne.
    input().Tap({550, 550});
    Frame();
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann", "Anne"}));
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(InputFields, PasswordFieldsShowStarsAndPlaceholdersShowWhenEmpty)
{
    GameObject* ph = Make("Placeholder", fieldObject, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* placeholder = ph->AddComponent<Text>();
    field->SetPlaceholder(placeholder);
    EXPECT_TRUE(placeholder->enabled());
    field->SetInputType(InputField::InputType::Password);
    field->SetText("secret");
    EXPECT_EQ(label->text(), "******");
    EXPECT_FALSE(placeholder->enabled());
}

TEST_F(InputFields, TouchKeyboardTakesTextWhenNoFieldIsFocused)
{
    // The last argument is the character limit, which cuts the typed text to "A very long dis"
    // before the backspace takes the s.
    auto kb =
        TouchScreenKeyboard::Open("", TouchScreenKeyboard::Type::Default, false, false, false, false, "", 15);
    EXPECT_TRUE(TouchScreenKeyboard::visible());
    input().Text("A very long display name");
    input().KeyPress(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(kb->text(), "A very long di"); // 15 characters, then one erased
    EXPECT_EQ(kb->status(), TouchScreenKeyboard::Status::Visible);
    input().KeyPress(KeyCode::Return);
    Frame();
    EXPECT_EQ(kb->status(), TouchScreenKeyboard::Status::Done);
    EXPECT_FALSE(TouchScreenKeyboard::visible());

    auto second = TouchScreenKeyboard::Open("x");
    input().BackKey();
    Frame();
    EXPECT_EQ(second->status(), TouchScreenKeyboard::Status::Canceled);
    EXPECT_TRUE(Input::backKeyDown()); // the back key is still seen by the app
}
