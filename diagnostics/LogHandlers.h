#pragma once
// The debug system's log handlers: the session's log file and the in-app
// log window.
//
// The log window is the template "LogUI" (a root with its own canvas): the
// button "Open" at its root opens "LogWindow", whose "Close" closes it; the
// lines are "LogEntry" rows under "LogWindow/<first child>/.../Content".
// The open button reads "LOGS (errors) (warnings)" once a line came in.
// Object paths: LogUI/Open, LogUI/LogWindow, LogUI/LogWindow/Close.

#include "diagnostics/LogHandler.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <string>

namespace Platform
{
class Button;
class Text;
} // namespace Platform

namespace Zel::Debugging
{

// Appends every line to "Log_<local yyyyMMddHHmmss>_<product>.txt" in the
// session folder: "[stamp] [TYPE] <line>", then the stack on the lines after.
class FileLogHandler : public ILogHandler
{
  public:
    FileLogHandler();
    void Log(const std::string& log, const std::string& stack, LogType type) override;
    void Log(const std::string& log, const std::string& stack, const std::string& type) override;
    void OnEnabled(const std::string& /*handler*/, bool /*enabled*/) override {}
    void Update() override {}
    void Pause(bool pause) override { m_Paused = pause; }

    const std::string& filename() const { return m_Filename; }
    // The file's path in the current session.
    std::string GetLogFilePath() const;

  private:
    std::string m_Filename;
    bool m_Paused = false;
};

// One row of the log window.
class UILogEntry : public Platform::Component
{
  public:
    static constexpr const char* kTemplate = "LogEntry";
    // Yellow and red, dark enough to read on the row.
    static constexpr Platform::Color kWarningColour = Platform::Color::FromBytes(0xB8, 0x86, 0x0B);
    static constexpr Platform::Color kErrorColour = Platform::Color::FromBytes(0xD0, 0x10, 0x10);

    struct Parts
    {
        Platform::Text* title = nullptr;
        Platform::Text* content = nullptr;
        Platform::Button* button = nullptr;
    };
    void SetParts(const Parts& parts);

    // The line as title (yellow for "Warning", red for "Error" and
    // "Exception"); a trace goes below it, shown and hidden by a tap.
    void Set(const std::string& log, const std::string& type, const std::string& trace);
    void ToggleContent();

    Platform::Text* title() const { return m_Title.get(); }
    Platform::Text* content() const { return m_Content.get(); }
    Platform::Button* button() const { return m_Button.get(); }

  private:
    Platform::Ref<Platform::Text> m_Title;
    Platform::Ref<Platform::Text> m_Content;
    Platform::Ref<Platform::Button> m_Button;
};

// The in-app log window, made when its switch is on, removed when it is
// switched off (the counts stay). It keeps the newest
// "debug.logWindow.maxEntries" rows (500); the counts count every line.
class UILogHandler : public ILogHandler
{
  public:
    static constexpr const char* kTemplate = "LogUI";

    UILogHandler();
    ~UILogHandler() override;
    void Log(const std::string& log, const std::string& stack, LogType type) override;
    void Log(const std::string& log, const std::string& stack, const std::string& type) override;
    void OnEnabled(const std::string& handler, bool enabled) override;
    void Update() override {}
    void Pause(bool pause) override { m_Paused = pause; }

    void Show(bool show);

    int numWarnings() const { return m_NumWarnings; }
    int numErrors() const { return m_NumErrors; }
    Platform::GameObject* logUI() const { return m_LogUI.get(); }
    Platform::GameObject* scrollParent() const { return m_ScrollParent.get(); }
    Platform::Text* openButtonText() const { return m_OpenButtonText.get(); }

    // "LOGS <color='red'>(e)</color> <color='yellow'>(w)</color>"
    static std::string CountsText(int errors, int warnings);

  private:
    void Init();
    void Destroy();

    Platform::Ref<Platform::GameObject> m_LogUI;
    Platform::Ref<Platform::Button> m_OpenButton;
    Platform::Ref<Platform::Text> m_OpenButtonText;
    Platform::Ref<Platform::Button> m_CloseButton;
    Platform::Ref<Platform::GameObject> m_LogWindow;
    Platform::Ref<Platform::GameObject> m_ScrollParent;
    int m_NumWarnings = 0;
    int m_NumErrors = 0;
    bool m_Paused = false;
    size_t m_MaxEntries;
};

} // namespace Zel::Debugging
