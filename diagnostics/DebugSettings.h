#pragma once
// The debug menu (template "DebugSettings", opened by F1 with the debug
// tools on): switches for the log handlers, a collapsible tree of logger
// channels, the debug functions with a popup for their parameters, and a
// bug-report form. The menu removes itself when closed or when a report is
// sent.
//
// Object paths (under DebugSettings/Panel): Close, Handlers/FileLog,
// Handlers/UILog, Functions (rows "Function <name>"), Channels/ToggleAll,
// Channels/List/Viewport/Content (rows "Channel <name>", each with "Label"
// and "Expand"), Report; FunctionPopup/Execute, FunctionPopup/Cancel;
// ReportForm/Text, ReportForm/Sessions, ReportForm/Recipients,
// ReportForm/AddField, ReportForm/Add, ReportForm/Send, ReportForm/Cancel.

#include "diagnostics/DebugFunctions.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{
class Button;
class Dropdown;
class InputField;
class Text;
class Toggle;
} // namespace Platform

namespace Zel::Debugging
{

// A handler switch of the menu: the handler's full type name and its toggle.
struct SettingToggle
{
    std::string m_Identifier;
    Platform::Toggle* m_Toggle = nullptr;
};

// One parameter's input row (template "ParameterInput"): a toggle for a
// bool, a dropdown for an enum (its members by value), else an input field
// (decimal content for float and double, integer content for int).
class DebugFunctionParameterInput : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "ParameterInput";

    struct Parts
    {
        Platform::InputField* inputField = nullptr;
        Platform::Toggle* toggle = nullptr;
        Platform::Dropdown* dropdown = nullptr;
        Platform::Text* parameterName = nullptr;
    };
    void SetParts(const Parts& parts);

    void SetParameter(const DebugParameter& parameter);
    const std::optional<DebugValue>& GetValue() const { return m_Value; }
    const DebugParameter& parameter() const { return m_Parameter; }

    void OnToggleValueChanged(bool on);
    void OnDropdownValueChanged(int index);
    void OnInputValueChanged(const std::string& text);

    Platform::InputField* inputField() const { return m_InputField.get(); }
    Platform::Toggle* toggle() const { return m_Toggle.get(); }
    Platform::Dropdown* dropdown() const { return m_Dropdown.get(); }

  private:
    Platform::Ref<Platform::InputField> m_InputField;
    Platform::Ref<Platform::Toggle> m_Toggle;
    Platform::Ref<Platform::Dropdown> m_Dropdown;
    Platform::Ref<Platform::Text> m_ParameterName;
    DebugParameter m_Parameter;
    std::optional<DebugValue> m_Value;
};

class DebugSettings : public Platform::Component
{
  public:
    static constexpr const char* kLogChannel = "DebugSettings";
    static constexpr const char* kFunctionEntryTemplate = "DebugFunctionEntry";
    static constexpr const char* kChannelEntryTemplate = "DebugChannelEntry";
    static constexpr const char* kRecipientEntryTemplate = "DebugRecipientEntry";

    struct Parts
    {
        Platform::Button* closeButton = nullptr;
        std::vector<SettingToggle> toggles;
        Platform::GameObject* debugFunctionsContent = nullptr;
        Platform::GameObject* debugFunctionsPanel = nullptr;
        Platform::GameObject* debugFunctionPopup = nullptr;
        Platform::Text* debugFunctionName = nullptr;
        Platform::Text* debugFunctionDescription = nullptr;
        Platform::GameObject* debugFunctionParameterParent = nullptr;
        Platform::Button* executeDebugFunctionButton = nullptr;
        Platform::GameObject* debugChannelsParent = nullptr;
        Platform::GameObject* reportForm = nullptr;
        Platform::InputField* reportText = nullptr;
        Platform::GameObject* reportRecipientsParent = nullptr;
        Platform::Dropdown* sessionsDropdown = nullptr;
        Platform::Button* addRecipientButton = nullptr;
        Platform::InputField* addRecipientField = nullptr;
    };
    void SetParts(const Parts& parts) { m_Parts = parts; }

    // The handler switch (absent counts as on).
    static bool IsEnabled(const std::string& typeName);

    void Start() override;
    void Update() override;

    void Close();
    void ToggleAll();
    void OnExecuteDebugFunction();
    void CloseFunctionPopup();
    void OpenReport();
    void SendReport();
    void CancelReport();
    void AddRecipientPressed();
    void RecipientFieldChanged(const std::string& text);

    // Channel rows shown, in the order of their buttons' insertion.
    const std::vector<std::string>& shownChannels() const { return m_ChannelOrder; }
    Platform::Button* channelButton(const std::string& channel) const;
    void ToggleExpanded(const std::string& channel);
    const std::vector<Platform::Ref<DebugFunctionParameterInput>>& parameterInputs() const
    {
        return m_ParameterInputs;
    }
    std::vector<std::string> recipientRows() const;
    Platform::Toggle* recipientToggle(const std::string& address) const;
    const Parts& parts() const { return m_Parts; }

    // The row label of a function: name(" (type) name", ...).
    static std::string FunctionLabel(const DebugFunction& function);
    // "18/12/2026 (01:49:28)" for a session folder
    // "2026-12-18-01-49-28_..."; another name as it is.
    static std::string SessionOption(const std::string& folder);
    // The row colour of a channel: green when it (and its parents) are on,
    // red when not, darkened towards black by segments / 5.
    static Platform::Color ChannelColour(const std::string& channel);

    void ShowFunctionPopup(const std::string& label, const DebugFunction& function);

  private:
    void AddChannel(const std::string& channel, int siblingIndex);
    void RemoveChannel(const std::string& channel);
    std::vector<std::string> GetNestedChannels(const std::string& channel, bool allLevels) const;
    bool HasNestedChannels(const std::string& channel) const;
    bool IsNestedChannel(const std::string& channel) const;
    void UpdateButtonColor(Platform::Button& button, const std::string& channel);
    void RecolourWithChildren(const std::string& channel);
    bool AllParametersValid() const;
    void PopulateReportRecipients();
    void ClearRecipientRows();

    Parts m_Parts;
    std::vector<DebugFunction> m_DebugFunctions;
    std::map<std::string, bool> m_ChannelExpandStates;
    std::map<std::string, Platform::Ref<Platform::Button>> m_ChannelButtons;
    std::vector<std::string> m_ChannelOrder;
    std::map<std::string, Platform::Ref<Platform::Toggle>> m_RecipientToggles;
    std::vector<Platform::Ref<Platform::GameObject>> m_RecipientRows;
    std::optional<DebugFunction> m_PendingMethod;
    std::vector<Platform::Ref<DebugFunctionParameterInput>> m_ParameterInputs;
    std::vector<std::string> m_SessionNames;
    bool m_Begun = false;
};

} // namespace Zel::Debugging
