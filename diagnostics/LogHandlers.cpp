/*
 * Turns the debug system's fan-out into two outputs: text appended to a session file and rows in
 * an on-screen window. In both handlers the LogType overload only turns the level into its name
 * and calls the string overload, which does the work, so "UserFlag" lines take the same path as
 * levels. The window handler lives independently of its objects: Init builds them from the
 * template and Destroy drops them as the switch changes, while the counts stay in the handler. The
 * objects are held through Refs and fetched again at each use.
 */
#include "diagnostics/LogHandlers.h"

#include "diagnostics/DebugSystemCore.h"
#include "diagnostics/DebugUtils.h"
#include "foundation/TypeName.h"
#include "platform/core/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Format.h"
#include "platform/services/Settings.h"
#include "platform/ui/UI.h"
#include "shell/kit/LocalisedText.h"

#include <algorithm>

namespace Zel::Debugging
{

using namespace Platform;

namespace
{
constexpr std::int64_t kDefaultMaxEntries = 500;

// Changes ASCII letters only, so other bytes, such as those of UTF-8 text, pass unchanged:
// "Warning" becomes "WARNING".
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}
} // namespace

// ---- FileLogHandler ------------------------------------------------------------

FileLogHandler::FileLogHandler()
    : m_Filename("Log_" + Strings::FormatDate(Clock::Now(), "yyyyMMddHHmmss") + "_" + ProductNameForFiles() +
                 ".txt")
{
}

void FileLogHandler::Log(const std::string& log, const std::string& stack, LogType type)
{
    Log(log, stack, std::string(LogTypeName(type)));
}

void FileLogHandler::Log(const std::string& log, const std::string& stack, const std::string& type)
{
    // Lines that come in during a pause are dropped, not kept for later.
    if (m_Paused)
        return;
    std::string text = LogStamp() + "[" + Upper(type) + "] " + log + "\n";
    if (!stack.empty())
        text += stack + "\n";
    // The session id is asked for on each line, so lines follow a change of session, while the
    // file name stays as fixed at construction.
    Utils::AppendToFile(DebugSystemCore::SessionId(), m_Filename, text, EDebugFileTypes::DeviceLog);
}

std::string FileLogHandler::GetLogFilePath() const
{
    return Utils::GetFilePath(DebugSystemCore::SessionId(), m_Filename);
}

// ---- UILogEntry ----------------------------------------------------------------

void UILogEntry::SetParts(const Parts& parts)
{
    m_Title = Ref<Text>(parts.title);
    m_Content = Ref<Text>(parts.content);
    m_Button = Ref<Button>(parts.button);
}

// Meant for a fresh row: it appends to the content's text and adds a tap listener, so a second
// call with a trace would make one tap toggle twice. Types without a branch, such as "Assert" and
// "UserFlag", keep the template's colour.
void UILogEntry::Set(const std::string& log, const std::string& type, const std::string& trace)
{
    if (Text* title = m_Title.get())
    {
        title->SetText(log);
        if (type == "Warning")
            title->SetColor(kWarningColour);
        else if (type == "Error" || type == "Exception")
            title->SetColor(kErrorColour);
    }
    Text* content = m_Content.get();
    if (!trace.empty() && content)
    {
        content->SetText(content->text() + "\n" + trace);
        // The listener holds a Ref and not a bare pointer, because rows are destroyed as newer
        // lines push them out.
        if (Button* button = m_Button.get())
            button->onClick().AddListener(
                [self = Ref<UILogEntry>(this)]
                {
                    if (UILogEntry* entry = self.get())
                        entry->ToggleContent();
                });
        return;
    }
    // Reached with an empty trace or without a content label. There is nothing to unfold, so the
    // label goes and the button stops reacting; clearing m_Content makes a later ToggleContent do
    // nothing, whenever the destruction takes effect.
    if (content)
        Platform::Destroy(content->gameObject());
    m_Content = nullptr;
    if (Button* button = m_Button.get())
        button->SetInteractable(false);
}

void UILogEntry::ToggleContent()
{
    if (Text* content = m_Content.get())
        content->gameObject()->SetActive(!content->gameObject()->activeSelf());
}

// ---- UILogHandler --------------------------------------------------------------

UILogHandler::UILogHandler()
    : m_MaxEntries(static_cast<size_t>(
          std::max<std::int64_t>(1, Settings::GetInt("debug.logWindow.maxEntries", kDefaultMaxEntries))))
{
    // OnEnabled reports changes only, so a switch that is already on has to be picked up here.
    if (DebugSystemCore::IsLogHandlerEnabled(Zel::Utils::TypeFullName(typeid(UILogHandler))))
        Init();
}

UILogHandler::~UILogHandler()
{
    Destroy();
}

std::string UILogHandler::CountsText(int errors, int warnings)
{
    return "LOGS <color='red'>(" + Strings::ToText(errors) + ")</color> <color='yellow'>(" +
           Strings::ToText(warnings) + ")</color>";
}

void UILogHandler::Init()
{
    // An existing window is kept. If no engine is there or the template fails, m_LogUI stays null
    // and the next switch to on tries again.
    if (m_LogUI || !Engine::HasCurrent())
        return;
    Engine& engine = Engine::Current();
    GameObject* ui = engine.Instantiate(kTemplate);
    if (!ui)
        return;
    ui->SetName(kTemplate);
    m_LogUI = Ref<GameObject>(ui);
    Transform* root = ui->transform();
    auto find = [](Transform* from, std::string_view path) -> GameObject*
    {
        Transform* t = from ? from->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    };
    GameObject* window = find(root, "LogWindow");
    GameObject* open = find(root, "Open");
    GameObject* close = window ? find(window->transform(), "Close") : nullptr;
    GameObject* first = window && window->childCount() > 0 ? window->GetChild(0) : nullptr;
    GameObject* content = nullptr;
    if (first)
        if (Transform* t = first->transform()->Find("Content"))
            content = t->gameObject();
    // The direct child is tried first; otherwise the first object named "Content" at any depth is
    // taken.
    if (first && !content)
        for (auto* rt : first->GetComponentsInChildren<RectTransform>(true))
            if (rt->gameObject()->name() == "Content")
            {
                content = rt->gameObject();
                break;
            }
    m_LogWindow = Ref<GameObject>(window);
    m_ScrollParent = Ref<GameObject>(content);
    m_OpenButton = Ref<Button>(open ? open->GetComponent<Button>() : nullptr);
    m_CloseButton = Ref<Button>(close ? close->GetComponent<Button>() : nullptr);
    m_OpenButtonText =
        Ref<Text>(open && open->childCount() > 0 ? open->GetChild(0)->GetComponent<Text>() : nullptr);
    // The counts outlive the window, so a rebuilt one starts with the earlier totals. With both at
    // zero the button keeps its template text.
    if (m_NumErrors > 0 || m_NumWarnings > 0)
        if (Text* label = m_OpenButtonText.get())
        {
            if (auto* localised = label->gameObject()->GetComponent<Sudoku::Kit::LocalisedText>())
                localised->SetEnabled(false);
            label->SetText(CountsText(m_NumErrors, m_NumWarnings));
        }
    // The listeners hold a bare this, so the window must not outlive the handler; the destructor
    // removes it.
    if (Button* b = m_OpenButton.get())
        b->onClick().AddListener([this] { Show(true); });
    if (Button* b = m_CloseButton.get())
        b->onClick().AddListener([this] { Show(false); });
    Show(false);
    engine.DontDestroyOnLoad(ui);
}

void UILogHandler::Destroy()
{
    if (GameObject* ui = m_LogUI.get())
    {
        // Hidden first, so the window leaves the screen whenever the destruction itself takes
        // effect.
        ui->SetActive(false);
        Platform::Destroy(ui);
    }
    m_LogUI = nullptr;
    m_LogWindow = nullptr;
    m_ScrollParent = nullptr;
    m_OpenButton = nullptr;
    m_CloseButton = nullptr;
    m_OpenButtonText = nullptr;
}

// The window and the open button exclude each other: showing one hides the other.
void UILogHandler::Show(bool show)
{
    if (GameObject* window = m_LogWindow.get())
        window->SetActive(show);
    if (Button* open = m_OpenButton.get())
        open->gameObject()->SetActive(!show);
}

void UILogHandler::OnEnabled(const std::string& handler, bool enabled)
{
    if (handler != Zel::Utils::TypeFullName(typeid(UILogHandler)))
        return;
    if (enabled)
        Init();
    else
        Destroy();
}

void UILogHandler::Log(const std::string& log, const std::string& stack, LogType type)
{
    Log(log, stack, std::string(LogTypeName(type)));
}

void UILogHandler::Log(const std::string& log, const std::string& stack, const std::string& type)
{
    GameObject* parent = m_ScrollParent.get();
    // A line turned away here is not counted either. After Destroy the scroll parent is null, so
    // this also covers the switched-off state.
    if (m_Paused || !Application::isPlaying() || !parent || !Engine::HasCurrent())
        return;
    // Other types, "Assert" among them, get a row but raise neither count.
    if (type == "Warning")
        ++m_NumWarnings;
    else if (type == "Error" || type == "Exception")
        ++m_NumErrors;
    // The newest rows only: the oldest go first.
    while (parent->childCount() >= m_MaxEntries)
    {
        GameObject* oldest = parent->GetChild(0);
        oldest->SetActive(false);
        // The loop ends only when childCount falls, so the row is detached here and not left to
        // Destroy alone. With a limit of 500 and 500 rows, one goes and the new row makes 500
        // again. The constructor's floor of 1 means there is a child to take.
        oldest->SetParent(nullptr, false);
        Platform::Destroy(oldest);
    }
    if (GameObject* row = Engine::Current().Instantiate(UILogEntry::kTemplate, parent))
        if (auto* entry = row->GetComponent<UILogEntry>())
            entry->Set(log, type, stack);
    if (Text* label = m_OpenButtonText.get())
    {
        if (auto* localised = label->gameObject()->GetComponent<Sudoku::Kit::LocalisedText>())
            localised->SetEnabled(false);
        // The totals can exceed the rows: after 600 errors with a limit of 500 the label still
        // reads 600.
        label->SetText(CountsText(m_NumErrors, m_NumWarnings));
    }
}

} // namespace Zel::Debugging
