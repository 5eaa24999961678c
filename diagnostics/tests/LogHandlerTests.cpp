/*
 * Feeds messages to the file, window, on-screen and socket log handlers and checks the text, rows,
 * colours and counts that result. The window and on-screen tests call their object directly, while
 * the file test goes through the core. The fixture registers the debug templates once the engine
 * is up, and resets the settings afterwards because one test lowers the window's row limit.
 */
#include "diagnostics/tests/DiagnosticsTestKit.h"

#include "diagnostics/DebugTemplates.h"
#include "diagnostics/LogHandlers.h"
#include "diagnostics/LogViews.h"
#include "foundation/M.h"
#include "foundation/PrefsWrapper.h"
#include "foundation/TypeName.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

namespace Zel::Debugging::Testing
{
namespace
{

using namespace Platform;

class LogHandlerTest : public DiagnosticsTest
{
  protected:
    void SetUp() override
    {
        DiagnosticsTest::SetUp();
        Sudoku::Diagnostics::RegisterDebugTemplates(*m_Engine);
    }
    void TearDown() override
    {
        Settings::ResetForTests();
        DiagnosticsTest::TearDown();
    }

    std::string FileText(const FileLogHandler& file)
    {
        // Flushed first, so that lines still waiting to be written are in the file. A file that
        // can't be read gives an empty text.
        Utils::Flush();
        return Files::ReadText(file.GetLogFilePath()).value_or("");
    }
};

TEST_F(LogHandlerTest, TheFileCarriesBothStampsAndTags)
{
    Clock::ScopedManualClock clock(*TicksFromCivil(2026, 12, 18, 1, 49, 28));
    // With no local offset the stamps read 01:49:28 whatever the machine's time zone.
    clock->SetLocalOffset(0);
    auto file = std::make_shared<FileLogHandler>();
    EXPECT_EQ(file->filename(), "Log_20261218014928_Landora Sudoku.txt");
    Core().Init("Sudoku", {file});
    const std::string s = "[18/12/2026 01:49:28]";
    // The stack of a plain log line is left out of the file; the warning's two frames below are
    // written.
    Core().OnLogMessageReceived("x", "ignored", LogType::Log);
    Core().OnLogMessageReceived("w", "frame 1\nframe 2", LogType::Warning);
    Core().EmitFlag("f");
    file->Pause(true);
    Core().OnLogMessageReceived("while paused", "", LogType::Log);
    file->Pause(false);
    const std::string text = FileText(*file);
    // One search for the joined text also proves the order and that nothing stands between the
    // lines. Each message has an outer stamp and tag and then an inner pair, such as [LOG] and
    // [Info].
    EXPECT_NE(text.find(s + " [LOG] " + s + " [Info] x\n" + s + " [WARNING] " + s +
                        " [WARNING] w\nframe 1\nframe 2\n" + s + " [USERFLAG] " + s + " [FLAG] f\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("while paused"), std::string::npos);
}

TEST_F(LogHandlerTest, TheWindowCountsErrorsAndWarnings)
{
    auto window = std::make_shared<UILogHandler>();
    ASSERT_NE(window->logUI(), nullptr);
    Frame();
    const std::string templateLabel = window->openButtonText()->text();
    EXPECT_EQ(templateLabel, "LOGS");
    EXPECT_TRUE(window->logUI()->transform()->Find("Open")->gameObject()->activeSelf());
    EXPECT_FALSE(window->logUI()->transform()->Find("LogWindow")->gameObject()->activeSelf());

    // An assert counts as neither error nor warning, but it still replaces the template's label
    // with the counts text.
    window->Log("an assert", "", LogType::Assert);
    EXPECT_EQ(window->openButtonText()->text(), UILogHandler::CountsText(0, 0));
    window->Log("e1", "trace", LogType::Error);
    window->Log("w1", "", LogType::Warning);
    window->Log("e2", "", LogType::Exception);
    // Error and Exception share the red count, so e1 and e2 make 2; w1 alone makes the yellow 1.
    EXPECT_EQ(window->openButtonText()->text(), "LOGS <color='red'>(2)</color> <color='yellow'>(1)</color>");
    Frame();

    std::vector<UILogEntry*> rows;
    for (size_t i = 0; i < window->scrollParent()->childCount(); ++i)
        rows.push_back(window->scrollParent()->GetChild(i)->GetComponent<UILogEntry>());
    ASSERT_EQ(rows.size(), 4u);
    // Row 0 is the assert, which keeps the template's colour and so serves as the reference for
    // the others.
    const Color templateColour = rows[0]->title()->color();
    EXPECT_EQ(rows[1]->title()->color(), UILogEntry::kErrorColour);
    EXPECT_EQ(rows[2]->title()->color(), UILogEntry::kWarningColour);
    EXPECT_NE(templateColour, UILogEntry::kErrorColour);
    EXPECT_NE(templateColour, UILogEntry::kWarningColour);
    // A trace opens and closes with a tap; without one the row takes no taps.
    ASSERT_NE(rows[1]->content(), nullptr);
    EXPECT_EQ(rows[1]->content()->text(), "\ntrace");
    window->Show(true);
    rows[1]->button()->Press();
    EXPECT_TRUE(rows[1]->content()->gameObject()->activeSelf());
    EXPECT_EQ(rows[2]->content(), nullptr);
    EXPECT_FALSE(rows[2]->button()->interactable());

    // Off removes the window; on makes a new one with the same counts.
    const std::string key = Zel::Utils::TypeFullName<UILogHandler>();
    // Another handler's name is ignored; the window answers to its own full type name.
    window->OnEnabled("Zel.Debugging.FileLogHandler", false);
    EXPECT_NE(window->logUI(), nullptr);
    window->OnEnabled(key, false);
    EXPECT_EQ(window->logUI(), nullptr);
    window->Log("while removed", "", LogType::Error);
    Frame();
    window->OnEnabled(key, true);
    ASSERT_NE(window->logUI(), nullptr);
    // The error logged while the window was gone is not counted, so the counts are still 2 and 1.
    // The old rows don't come back.
    EXPECT_EQ(window->openButtonText()->text(), UILogHandler::CountsText(2, 1));
    EXPECT_EQ(window->scrollParent()->childCount(), 0u);
}

TEST_F(LogHandlerTest, TheWindowKeepsTheNewestRows)
{
    // With a limit of 3, five lines leave rows 3, 4 and 5. The error count still covers the
    // dropped ones.
    Settings::Set("debug.logWindow.maxEntries", 3);
    UILogHandler window;
    for (int i = 1; i <= 5; ++i)
        window.Log("line " + std::to_string(i), "", LogType::Error);
    Frame();
    ASSERT_EQ(window.scrollParent()->childCount(), 3u);
    EXPECT_EQ(window.scrollParent()->GetChild(0)->GetComponent<UILogEntry>()->title()->text(), "line 3");
    EXPECT_EQ(window.numErrors(), 5);
}

TEST_F(LogHandlerTest, TheWindowIsQuietWhileTheAppIsNotPlaying)
{
    UILogHandler window;
    m_Engine->SetPlaying(false);
    window.Log("not playing", "", LogType::Error);
    m_Engine->SetPlaying(true);
    // Checked after play resumes, so the line was discarded and not merely put off.
    EXPECT_EQ(window.numErrors(), 0);
    EXPECT_EQ(window.scrollParent()->childCount(), 0u);
}

TEST_F(LogHandlerTest, OnScreenLogKeepsFortyOneLinesAtMost)
{
    GameObject* holder = GameObject::Create("OnScreenLog");
    auto* view = holder->AddComponent<Zel::DebugExtension::OnScreenLog>();
    for (int i = 0; i < 40; ++i)
        view->HandleLog("line " + std::to_string(i), "", LogType::Log);
    view->HandleLog("line 40", "", LogType::Log);
    EXPECT_EQ(std::count(view->text().begin(), view->text().end(), '\n'), 41);
    EXPECT_EQ(view->text().find("\n [Log] : line 0"), 0u);
    view->HandleLog("line 41", "", LogType::Log);
    EXPECT_EQ(std::count(view->text().begin(), view->text().end(), '\n'), 41);
    EXPECT_EQ(view->text().find("line 0\n"), std::string::npos);
    view->HandleLog("boom", "at frame", LogType::Exception);
    EXPECT_NE(view->text().find("\n [Exception] : boom\nat frame"), std::string::npos);
}

TEST(LogSocketHandler, EscapesLineBreaks)
{
    // The real breaks in the input become a backslash and a letter, so the result is a single
    // line.
    EXPECT_EQ(Zel::Logging::LogSocketHandler::EscapeNewlines("a\nb\r\nc"), "a\\nb\\r\\nc");
}

} // namespace
} // namespace Zel::Debugging::Testing
