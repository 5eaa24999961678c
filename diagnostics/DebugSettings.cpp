/*
 * Runs the debug menu: switches for log handlers, a tree of log channels, a popup that collects
 * arguments for a debug function, and a bug report form. Start fills it from DebugSystemCore once,
 * with only the root channels; unfolding a row adds its direct children beneath it, and folding
 * removes them again. A chosen function waits in m_PendingMethod while DebugFunctionParameterInput
 * rows turn the user's entries into typed values, and it can run only when every row has one.
 * Start must come before ShowFunctionPopup, since it hides the popup.
 */
#include "diagnostics/DebugSettings.h"

#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/DebugUtils.h"
#include "foundation/M.h"
#include "platform/core/Engine.h"
#include "platform/services/Format.h"
#include "platform/services/Unicode.h"
#include "platform/ui/UI.h"
#include "shell/kit/LocalisedText.h"

#include <algorithm>
#include <exception>

namespace Zel::Debugging
{

using namespace Platform;

namespace
{
constexpr float kDarkestSegments = 5;

int SegmentCount(const std::string& channel)
{
    return static_cast<int>(std::count(channel.begin(), channel.end(), '.')) + 1;
}

// The dotted prefixes of a channel, shortest first, itself included.
std::vector<std::string> Prefixes(const std::string& channel)
{
    // For "A.B.C" the loop cuts at each dot and gives "A" and "A.B"; the whole name follows after
    // it, so a name without dots gives just itself.
    std::vector<std::string> prefixes;
    size_t dot = channel.find('.');
    while (dot != std::string::npos)
    {
        prefixes.push_back(channel.substr(0, dot));
        dot = channel.find('.', dot + 1);
    }
    prefixes.push_back(channel);
    return prefixes;
}

Text* RowLabel(GameObject& row)
{
    GameObject* first = row.childCount() > 0 ? row.GetChild(0) : nullptr;
    return first ? first->GetComponent<Text>() : nullptr;
}

template <class Self, class Fn> auto Bind(Self* self, Fn fn)
{
    return [ref = Ref<Self>(self), fn](auto&&... args)
    {
        if (Self* s = ref.get())
            (s->*fn)(std::forward<decltype(args)>(args)...);
    };
}
} // namespace

// ---- DebugFunctionParameterInput ------------------------------------------------

void DebugFunctionParameterInput::SetParts(const Parts& parts)
{
    // Meant to be called once per input, before SetParameter: SetParameter shows and fills the
    // controls kept here, and a second call would add the listeners a second time.
    m_InputField = Ref<InputField>(parts.inputField);
    m_Toggle = Ref<Toggle>(parts.toggle);
    m_Dropdown = Ref<Dropdown>(parts.dropdown);
    m_ParameterName = Ref<Text>(parts.parameterName);
    if (parts.toggle)
        parts.toggle->onValueChanged().AddListener(
            Bind(this, &DebugFunctionParameterInput::OnToggleValueChanged));
    if (parts.dropdown)
        parts.dropdown->onValueChanged().AddListener(
            Bind(this, &DebugFunctionParameterInput::OnDropdownValueChanged));
    if (parts.inputField)
        parts.inputField->onValueChanged().AddListener(
            [ref = Ref<DebugFunctionParameterInput>(this)](const std::string& text)
            {
                if (DebugFunctionParameterInput* self = ref.get())
                    self->OnInputValueChanged(text);
            });
}

// Shows the one control that fits the parameter's kind and hides the other two. The old value is
// dropped first, so nothing from an earlier parameter remains. A toggle shows a choice from the
// start, as does a dropdown with members, so these two kinds store a value at once.
void DebugFunctionParameterInput::SetParameter(const DebugParameter& parameter)
{
    m_Parameter = parameter;
    m_Value.reset();
    if (Text* name = m_ParameterName.get())
        name->SetText(parameter.name);
    auto show = [](auto& ref, bool on)
    {
        if (auto* c = ref.get())
            c->gameObject()->SetActive(on);
    };
    show(m_Toggle, parameter.kind == ParameterKind::Bool);
    show(m_Dropdown, parameter.kind == ParameterKind::Enum);
    show(m_InputField, parameter.kind != ParameterKind::Bool && parameter.kind != ParameterKind::Enum);
    switch (parameter.kind)
    {
    case ParameterKind::Bool:
        if (Toggle* toggle = m_Toggle.get())
        {
            if (parameter.defaultText)
                if (auto v = parameter.Parse(*parameter.defaultText))
                    toggle->SetIsOnWithoutNotify(std::get<bool>(*v));
            m_Value = DebugValue(toggle->isOn());
        }
        return;
    case ParameterKind::Enum:
        if (Dropdown* dropdown = m_Dropdown.get())
        {
            std::vector<std::string> names;
            for (const EnumMember& m : parameter.members)
                names.push_back(m.name);
            dropdown->ClearOptions();
            dropdown->AddOptions(names);
            // Position 0 is used when there is no default or no member has its name.
            int index = 0;
            if (parameter.defaultText)
                for (size_t i = 0; i < parameter.members.size(); ++i)
                    if (parameter.members[i].name == *parameter.defaultText)
                        index = static_cast<int>(i);
            dropdown->SetValueWithoutNotify(index);
            // Called by hand because setting the dropdown without notifying skips the listener
            // that would store the value. With no members the bounds check there leaves the value
            // empty, so the function cannot be run.
            OnDropdownValueChanged(dropdown->value());
        }
        return;
    default:
        break;
    }
    if (InputField* field = m_InputField.get())
    {
        using V = InputField::CharacterValidation;
        if (parameter.kind == ParameterKind::Float || parameter.kind == ParameterKind::Double)
            field->SetCharacterValidation(V::Decimal);
        else if (parameter.kind == ParameterKind::Int)
            field->SetCharacterValidation(V::Integer);
        else if (parameter.kind == ParameterKind::String)
            field->SetCharacterValidation(V::None);
        field->SetTextWithoutNotify(parameter.defaultText.value_or(""));
    }
}

void DebugFunctionParameterInput::OnToggleValueChanged(bool on)
{
    m_Value = DebugValue(on);
}

void DebugFunctionParameterInput::OnDropdownValueChanged(int index)
{
    // The member at the chosen position (members need not be numbered 0, 1, ...).
    if (index >= 0 && index < static_cast<int>(m_Parameter.members.size()))
        m_Value = DebugValue(m_Parameter.members[static_cast<size_t>(index)].value);
}

void DebugFunctionParameterInput::OnInputValueChanged(const std::string& text)
{
    if (auto v = m_Parameter.Parse(text))
        m_Value = std::move(v);
}

// ---- DebugSettings -----------------------------------------------------------------

bool DebugSettings::IsEnabled(const std::string& typeName)
{
    return DebugSystemCore::IsLogHandlerEnabled(typeName);
}

// A function F with an int a and a bool b gives "F( (int) a, (bool) b)": each parameter brings its
// own leading space, so the separator is a bare comma. Without parameters it is "F()".
std::string DebugSettings::FunctionLabel(const DebugFunction& function)
{
    std::string label = function.name + "(";
    for (size_t i = 0; i < function.parameters.size(); ++i)
    {
        if (i > 0)
            label += ",";
        label += " (" + function.parameters[i].typeName + ") " + function.parameters[i].name;
    }
    return label + ")";
}

// Turns a session folder name into a readable option. The part before the first underscore must
// split at its dashes into exactly six pieces: "a-b-c-d-e-f_x" becomes "c/b/a (d:e:f)". Any other
// name comes back unchanged, so it can still be picked.
std::string DebugSettings::SessionOption(const std::string& folder)
{
    const std::string stamp = folder.substr(0, folder.find('_'));
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t dash = stamp.find('-', start);
        parts.push_back(stamp.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    if (parts.size() != 6)
        return folder;
    return Strings::Format("{0}/{1}/{2} ({3}:{4}:{5})", parts[2], parts[1], parts[0], parts[3], parts[4],
                           parts[5]);
}

// Green for an enabled channel, red for a disabled one, and darker the more segments the name has.
// Three segments give t = 3/5 = 0.6, so an enabled channel is (0, 0.4, 0); from five segments on t
// is 1, which is black.
Color DebugSettings::ChannelColour(const std::string& channel)
{
    const Color base = M::ChannelIsEnabled(channel, true) ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
    const float t = std::min(1.0f, static_cast<float>(SegmentCount(channel)) / kDarkestSegments);
    return Color(base.r * (1 - t), base.g * (1 - t), base.b * (1 - t), 1);
}

// DebugButton calls this by hand before it opens the popup; m_Begun keeps a second call from
// doubling the rows and listeners.
void DebugSettings::Start()
{
    if (m_Begun)
        return;
    m_Begun = true;
    DebugSystemCore* core = DebugSystemCore::Instance();
    for (const SettingToggle& setting : m_Parts.toggles)
        if (Toggle* toggle = setting.m_Toggle)
        {
            toggle->SetIsOnWithoutNotify(IsEnabled(setting.m_Identifier));
            toggle->onValueChanged().AddListener(
                [id = setting.m_Identifier](bool on)
                {
                    DebugSystemCore::EnableLogHandler(id, on);
                    DebugSystemCore::Instance()->OnEnabled(id, on);
                });
        }
    if (Button* close = m_Parts.closeButton)
        close->onClick().AddListener(Bind(this, &DebugSettings::Close));

    m_DebugFunctions = core->GetDebugFunctions();
    if (GameObject* panel = m_Parts.debugFunctionsPanel)
        panel->SetActive(!m_DebugFunctions.empty());
    if (GameObject* content = m_Parts.debugFunctionsContent; content && Engine::HasCurrent())
        for (const DebugFunction& function : m_DebugFunctions)
            if (GameObject* row = Engine::Current().Instantiate(kFunctionEntryTemplate, content))
            {
                row->SetName("Function " + function.name);
                const std::string label = FunctionLabel(function);
                if (Text* text = RowLabel(*row))
                    text->SetText(label);
                // The listener carries its own copies of the label and the function, so a click
                // needs nothing from m_DebugFunctions.
                if (auto* button = row->GetComponent<Button>())
                    button->onClick().AddListener(
                        [ref = Ref<DebugSettings>(this), label, function]
                        {
                            if (DebugSettings* self = ref.get())
                                self->ShowFunctionPopup(label, function);
                        });
            }
    // The popup stays closed until a function is chosen; a caller that wants it open must let
    // Start run first.
    if (GameObject* popup = m_Parts.debugFunctionPopup)
        popup->SetActive(false);

    // A reference, so the sort reorders the core's own list; GetNestedChannels walks that list
    // later and gives children in this order too.
    std::vector<std::string>& channels = DebugSystemCore::GetDebugChannels();
    std::stable_sort(channels.begin(), channels.end(),
                     [](const std::string& a, const std::string& b) { return Strings::Compare(a, b) < 0; });
    // Loops over a copy, so a change to the core's list meanwhile cannot invalidate the loop. Only
    // channels with no listed ancestor become rows here: "A.B" is one of them if "A" is not in the
    // list.
    for (const std::string& channel : std::vector<std::string>(channels))
        if (!IsNestedChannel(channel))
            AddChannel(channel, -1);
}

void DebugSettings::Update()
{
    // Checked every frame, as the inputs keep their values to themselves and do not tell the menu
    // of a change. Without a pending function the button is left as it is.
    if (m_PendingMethod)
        if (Button* execute = m_Parts.executeDebugFunctionButton)
            execute->SetInteractable(AllParametersValid());
}

void DebugSettings::Close()
{
    CloseFunctionPopup();
    Platform::Destroy(gameObject());
}

// ---- channels -------------------------------------------------------------------

bool DebugSettings::IsNestedChannel(const std::string& channel) const
{
    // The dot after the prefix matters: "A.B" lies under "A", but "AB" does not. The length test
    // comes first and keeps channel[c.size()] inside the string.
    for (const std::string& c : DebugSystemCore::GetDebugChannels())
        if (c != channel && channel.size() > c.size() && channel.compare(0, c.size(), c) == 0 &&
            channel[c.size()] == '.')
            return true;
    return false;
}

bool DebugSettings::HasNestedChannels(const std::string& channel) const
{
    for (const std::string& c : DebugSystemCore::GetDebugChannels())
        if (c.size() > channel.size() && c.compare(0, channel.size(), channel) == 0 &&
            c[channel.size()] == '.')
            return true;
    return false;
}

// A channel is nested if the given name is one of its dotted prefixes. With "A", "A.B" and "A.B.C"
// listed, asking for "A" gives "A.B", and with allLevels "A.B.C" as well.
std::vector<std::string> DebugSettings::GetNestedChannels(const std::string& channel, bool allLevels) const
{
    std::vector<std::string> nested;
    const int depth = SegmentCount(channel);
    for (const std::string& c : DebugSystemCore::GetDebugChannels())
    {
        if (c == channel)
            continue;
        const std::vector<std::string> prefixes = Prefixes(c);
        if (std::find(prefixes.begin(), prefixes.end(), channel) == prefixes.end())
            continue;
        if (allLevels || SegmentCount(c) == depth + 1)
            nested.push_back(c);
    }
    return nested;
}

Button* DebugSettings::channelButton(const std::string& channel) const
{
    auto it = m_ChannelButtons.find(channel);
    return it == m_ChannelButtons.end() ? nullptr : it->second.get();
}

void DebugSettings::UpdateButtonColor(Button& button, const std::string& channel)
{
    const Color colour = ChannelColour(channel);
    ColorBlock colours = button.colors();
    // One colour for these three states, so pointing at or pressing the button does not hide
    // whether the channel is on.
    colours.normalColor = colour;
    colours.highlightedColor = colour;
    colours.pressedColor = colour;
    button.SetColors(colours);
}

// Reads the state of the channel and its direct children again; a child that is folded away has no
// button and is skipped.
void DebugSettings::RecolourWithChildren(const std::string& channel)
{
    if (Button* b = channelButton(channel))
        UpdateButtonColor(*b, channel);
    for (const std::string& child : GetNestedChannels(channel, false))
        if (Button* b = channelButton(child))
            UpdateButtonColor(*b, child);
}

// A negative siblingIndex leaves the row where Instantiate put it. Once the button is registered
// by name, ToggleExpanded, RemoveChannel and the recolouring can find the row.
void DebugSettings::AddChannel(const std::string& channel, int siblingIndex)
{
    GameObject* parent = m_Parts.debugChannelsParent;
    if (!parent || !Engine::HasCurrent())
        return;
    GameObject* row = Engine::Current().Instantiate(kChannelEntryTemplate, parent);
    if (!row)
        return;
    row->SetName("Channel " + channel);
    if (siblingIndex >= 0)
        row->SetSiblingIndex(siblingIndex);
    if (Text* label = RowLabel(*row))
        label->SetText(channel);
    auto* button = row->GetComponent<Button>();
    if (!button)
        return;
    m_ChannelButtons[channel] = Ref<Button>(button);
    m_ChannelOrder.push_back(channel);
    UpdateButtonColor(*button, channel);
    // Shared by both listeners below in place of a raw pointer, so a click after the menu is gone
    // does nothing.
    Ref<DebugSettings> self(this);
    button->onClick().AddListener(
        [self, channel]
        {
            if (DebugSettings* s = self.get())
            {
                M::EnableChannel(channel, !M::ChannelIsEnabled(channel, true));
                s->RecolourWithChildren(channel);
            }
        });
    GameObject* expand = row->childCount() > 1 ? row->GetChild(1) : nullptr;
    if (expand)
    {
        expand->SetActive(HasNestedChannels(channel));
        if (auto* expandButton = expand->GetComponent<Button>())
            expandButton->onClick().AddListener(
                [self, channel]
                {
                    if (DebugSettings* s = self.get())
                        s->ToggleExpanded(channel);
                });
    }
    // A new row starts folded, also when its parent was folded and opened again: RemoveChannel has
    // erased the old state.
    m_ChannelExpandStates[channel] = false;
}

void DebugSettings::ToggleExpanded(const std::string& channel)
{
    Button* button = channelButton(channel);
    if (!button)
        return;
    GameObject* row = button->gameObject();
    const bool expanded = !m_ChannelExpandStates[channel];
    m_ChannelExpandStates[channel] = expanded;
    GameObject* expand = row->childCount() > 1 ? row->GetChild(1) : nullptr;
    if (expand && expand->childCount() > 0)
        if (auto* label = expand->GetChild(0)->GetComponent<Text>())
            label->SetText(expanded ? "-" : "+");
    const std::vector<std::string> children = GetNestedChannels(channel, false);
    if (expanded)
    {
        // Children are sibling rows, not child objects, placed right after their parent: for a row
        // at index 3 with two children they land at 4 and 5, and the rows below move down.
        const int index = row->GetSiblingIndex();
        for (size_t i = 0; i < children.size(); ++i)
            AddChannel(children[i], index + 1 + static_cast<int>(i));
    }
    else
        for (const std::string& child : children)
            RemoveChannel(child);
}

// Takes down a row and, first, the rows unfolded beneath it; as siblings they would otherwise stay
// behind. The name is still used after the first erase, so it must not be a reference into the
// containers erased from here; ToggleExpanded passes names from its own list.
void DebugSettings::RemoveChannel(const std::string& channel)
{
    for (const std::string& child : GetNestedChannels(channel, false))
        if (m_ChannelButtons.count(child))
            RemoveChannel(child);
    if (Button* button = channelButton(channel))
    {
        GameObject* row = button->gameObject();
        // Hidden and detached before it is destroyed, so sibling indices stop counting the row
        // whenever the destruction itself happens.
        row->SetActive(false);
        row->SetParent(nullptr, false);
        Platform::Destroy(row);
    }
    m_ChannelButtons.erase(channel);
    std::erase(m_ChannelOrder, channel);
    m_ChannelExpandStates.erase(channel);
}

// Gives the channels that have rows one common state, the opposite of the first one's. If the
// first is on and the second off, both end off.
void DebugSettings::ToggleAll()
{
    if (m_ChannelOrder.empty())
        return;
    const bool state = !M::ChannelIsEnabled(m_ChannelOrder.front(), true);
    for (const std::string& channel : std::vector<std::string>(m_ChannelOrder))
        M::EnableChannel(channel, state);
    // A second pass, so that each colour is read after all these channels have their new state.
    for (const std::string& channel : std::vector<std::string>(m_ChannelOrder))
        RecolourWithChildren(channel);
}

// ---- debug functions ------------------------------------------------------------

void DebugSettings::ShowFunctionPopup(const std::string& label, const DebugFunction& function)
{
    // Clears the previous function's rows and m_PendingMethod, so the new function must be stored
    // after it. For the same reason the function passed in must not be a reference to
    // m_PendingMethod's own.
    CloseFunctionPopup();
    if (Text* name = m_Parts.debugFunctionName)
        name->SetText(label);
    m_PendingMethod = function;
    if (GameObject* popup = m_Parts.debugFunctionPopup)
        popup->SetActive(true);
    if (Text* description = m_Parts.debugFunctionDescription; description && !function.description.empty())
    {
        // The function's own words from now on, not the template's term.
        if (auto* term = description->gameObject()->GetComponent<Sudoku::Kit::LocalisedText>())
            term->SetEnabled(false);
        description->SetText(function.description);
    }
    GameObject* parent = m_Parts.debugFunctionParameterParent;
    if (parent)
        parent->SetActive(!function.parameters.empty());
    if (!parent || !Engine::HasCurrent())
        return;
    for (const DebugParameter& parameter : function.parameters)
        if (GameObject* row = Engine::Current().Instantiate(DebugFunctionParameterInput::kTemplate, parent))
        {
            row->SetName(DebugFunctionParameterInput::kTemplate);
            if (auto* input = row->GetComponent<DebugFunctionParameterInput>())
            {
                input->SetParameter(parameter);
                // Kept in parameter order, which is the order in which OnExecuteDebugFunction
                // passes the values.
                m_ParameterInputs.emplace_back(input);
            }
        }
    // Sets the execute button now instead of a frame later; for a function without parameters it
    // is enabled right away.
    Update();
}

bool DebugSettings::AllParametersValid() const
{
    // No inputs count as valid, which lets a function without parameters run. A destroyed input
    // counts as invalid, so after a true result the caller may dereference each one.
    for (const auto& ref : m_ParameterInputs)
    {
        const DebugFunctionParameterInput* input = ref.get();
        if (!input || !input->GetValue())
            return false;
    }
    return true;
}

void DebugSettings::OnExecuteDebugFunction()
{
    // Checked again here, as the button's state dates from the last Update; the dereferences below
    // rely on it.
    if (!m_PendingMethod || !AllParametersValid())
        return;
    std::vector<DebugValue> values;
    std::string texts;
    for (const auto& ref : m_ParameterInputs)
    {
        const DebugFunctionParameterInput* input = ref.get();
        values.push_back(*input->GetValue());
        texts += (texts.empty() ? "" : ", ") + input->parameter().Text(*input->GetValue());
    }
    const std::string description = values.empty() ? std::string() : "with parameters: " + texts;
    M::LogF(kLogChannel, "Invoking debug function '{0}' {1}", m_PendingMethod->name, description);
    try
    {
        m_PendingMethod->invoke(values);
    }
    catch (const std::exception& e)
    {
        // The popup stays open with its values.
        DebugSystemCore::Instance()->OnLogMessageReceived(
            "Debug function '" + m_PendingMethod->name + "' failed: " + e.what(), "", LogType::Exception);
        return;
    }
    // Only after success: this resets m_PendingMethod, which the failure message above still
    // needs.
    CloseFunctionPopup();
}

void DebugSettings::CloseFunctionPopup()
{
    m_PendingMethod.reset();
    for (const auto& ref : m_ParameterInputs)
        if (DebugFunctionParameterInput* input = ref.get())
        {
            GameObject* row = input->gameObject();
            row->SetActive(false);
            row->SetParent(nullptr, false);
            Platform::Destroy(row);
        }
    m_ParameterInputs.clear();
    if (GameObject* popup = m_Parts.debugFunctionPopup)
        popup->SetActive(false);
}

// ---- the bug report ------------------------------------------------------------------

void DebugSettings::OpenReport()
{
    if (GameObject* form = m_Parts.reportForm)
        form->SetActive(true);
    PopulateReportRecipients();
    if (Dropdown* sessions = m_Parts.sessionsDropdown)
    {
        // Kept in the same order as the options, so the dropdown's position leads SendReport back
        // to the folder name, which the option text may no longer show.
        m_SessionNames = Utils::GetSessionDirNames();
        std::vector<std::string> options;
        for (const std::string& name : m_SessionNames)
            options.push_back(SessionOption(name));
        sessions->ClearOptions();
        sessions->AddOptions(options);
        // Picks the last session: of three, index 2. With none this asks for -1; whatever the
        // dropdown makes of it, the bounds check in SendReport leaves the session empty.
        sessions->SetValueWithoutNotify(static_cast<int>(options.size()) - 1);
    }
    // The field may already hold text, so the add button is set for it now, not at the next edit.
    if (InputField* field = m_Parts.addRecipientField)
        RecipientFieldChanged(field->text());
}

// Rows and toggles are cleared together, as SendReport and recipientToggle read the toggles
// without looking at the rows.
void DebugSettings::ClearRecipientRows()
{
    for (const auto& ref : m_RecipientRows)
        if (GameObject* row = ref.get())
        {
            row->SetActive(false);
            row->SetParent(nullptr, false);
            Platform::Destroy(row);
        }
    m_RecipientRows.clear();
    m_RecipientToggles.clear();
}

// Rebuilds the whole list, so it can be called again after an address was added without doubling
// rows.
void DebugSettings::PopulateReportRecipients()
{
    ClearRecipientRows();
    GameObject* parent = m_Parts.reportRecipientsParent;
    if (!parent || !Engine::HasCurrent())
        return;
    for (const std::string& address : DebugSystemCore::GetBugReportRecipients())
        if (GameObject* row = Engine::Current().Instantiate(kRecipientEntryTemplate, parent))
        {
            row->SetName("Recipient " + address);
            m_RecipientRows.emplace_back(row);
            if (auto* toggle = row->GetComponent<Toggle>())
                m_RecipientToggles[address] = Ref<Toggle>(toggle);
            if (auto* label = row->GetComponentInChildren<Text>(true))
                label->SetText(address);
            row->SetActive(true);
        }
}

std::vector<std::string> DebugSettings::recipientRows() const
{
    std::vector<std::string> rows;
    for (const auto& [address, toggle] : m_RecipientToggles)
        rows.push_back(address);
    return rows;
}

Toggle* DebugSettings::recipientToggle(const std::string& address) const
{
    auto it = m_RecipientToggles.find(address);
    return it == m_RecipientToggles.end() ? nullptr : it->second.get();
}

void DebugSettings::RecipientFieldChanged(const std::string& text)
{
    if (Button* add = m_Parts.addRecipientButton)
        add->SetInteractable(Utils::IsValidEmailAddress(text));
}

void DebugSettings::AddRecipientPressed()
{
    InputField* field = m_Parts.addRecipientField;
    if (!field)
        return;
    // Order matters: the text is read before the field is emptied, and the address is added before
    // the rows are rebuilt from the core's list.
    DebugSystemCore::AddBugReportRecipient(field->text());
    field->SetText("");
    PopulateReportRecipients();
}

void DebugSettings::SendReport()
{
    M::LogF(kLogChannel, "Time since startup: {0}s", Time::realtimeSinceStartup());
    std::vector<std::string> selected;
    // Only live, ticked toggles count. With none of them the report is not sent and the form stays
    // open.
    for (const auto& [address, ref] : m_RecipientToggles)
        if (Toggle* toggle = ref.get(); toggle && toggle->isOn())
            selected.push_back(address);
    if (selected.empty())
        return;
    std::string session;
    if (Dropdown* sessions = m_Parts.sessionsDropdown)
    {
        const int index = sessions->value();
        if (index >= 0 && index < static_cast<int>(m_SessionNames.size()))
            session = m_SessionNames[static_cast<size_t>(index)];
    }
    const std::string text = m_Parts.reportText ? m_Parts.reportText->text() : std::string();
    DebugSystemCore::SendBugReport(selected, text, session);
    // Sending closes the whole menu, while CancelReport closes only the form.
    Platform::Destroy(gameObject());
}

void DebugSettings::CancelReport()
{
    if (GameObject* form = m_Parts.reportForm)
        form->SetActive(false);
    ClearRecipientRows();
}

} // namespace Zel::Debugging
