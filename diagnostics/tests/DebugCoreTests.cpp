/*
 * Checks the debug core from log line to handler, along with its settings, session files and
 * device facts. Most tests start a core with a RecordingHandler and compare what that handler
 * collected with m_Log, which also sees lines the handlers never get. Handler switches and
 * recipients are stored through PrefsWrapper, so a test that depends on a stored value writes it
 * before Init. Lines of other threads need an Update before they arrive, and session files need a
 * Flush before they are read back.
 */
#include "diagnostics/tests/DiagnosticsTestKit.h"

#include "diagnostics/LogHandlers.h"
#include "foundation/DebugSystem.h"
#include "foundation/M.h"
#include "foundation/PrefsWrapper.h"
#include "foundation/TypeName.h"
#include "platform/services/Clock.h"
#include "platform/services/DeviceSpecs.h"
#include "platform/services/Files.h"
#include "platform/services/Format.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace Zel::Debugging::Testing
{
namespace
{

using Zel::Utils::PrefsWrapper;

// Init already logs lines of its own, such as the session ID, so the recorder is not empty on
// return. Tests that count lines clear it first.
std::shared_ptr<RecordingHandler> InitWithRecorder(DebugSystemCore& core)
{
    auto handler = std::make_shared<RecordingHandler>();
    core.Init("Sudoku", {handler});
    return handler;
}

// The typeid of a reference to a polymorphic object gives its dynamic type, so the key names the
// concrete handler and not ILogHandler. A type named X.Y gets the key "DebugSettings_X.Y".
std::string SwitchKey(const ILogHandler& handler)
{
    return std::string(DebugSystemCore::kHandlerSwitchPrefix) + Zel::Utils::TypeFullName(typeid(handler));
}

// The channels as written come first, then the prefixes that are still missing: "a.b.c,d" adds "a"
// and "a.b" after "d", while "a.b,a" adds nothing because "a" is already there. Spaces stay part
// of a name, and an empty text gives no channels.
TEST(DebugChannels, DottedPrefixesAreAppendedInWalkOrder)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> channels;
    };
    const Case cases[] = {
        {"a.b.c,d", {"a.b.c", "d", "a", "a.b"}},
        {" a , b.c", {" a ", " b.c", " b"}},
        {"a.b,a", {"a.b", "a"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelsWithPrefixes(c.text), c.channels) << c.text;
}

TEST(DebugHandlerKeys, NameTheHandlersByTheirFullTypeNames)
{
    EXPECT_EQ(Zel::Utils::TypeFullName<FileLogHandler>(), "Zel.Debugging.FileLogHandler");
    EXPECT_EQ(Zel::Utils::TypeFullName<UILogHandler>(), "Zel.Debugging.UILogHandler");
}

// A domain label may start with a digit, as in 1x.co, but the last label may not contain one. A
// closing dot is accepted, and a quoted local part may hold a space but no line break.
TEST(DebugEmail, MatchesTheAddressPattern)
{
    const std::pair<std::string, bool> cases[] = {
        {"a@b.c", true},
        {"A.B@X.ORG", true},
        {"a@1x.co", true},
        {"a@x.co.", true},
        {"\"a b\"@x.io", true},
        {"\xC3\xA9@\xC3\xA9.io", true}, // é@é.io
        {"first.last+tag@mail.example.com", true},
        {"a..b@x.io", false},
        {".a@x.io", false},
        {"a@localhost", false},
        {"a@x.c1", false},
        {"a@x.1c", false},
        {"a@x-.co", false},
        {"\xEF\xB7\x90@x.io", false}, // U+FDD0
        {"a@", false},
        {"@x.io", false},
        {"ab", false},
        {"", false},
        {"\"a\r\nb\"@x.io", false},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(Utils::IsValidEmailAddress(address), valid) << address;
}

// The 2500 labels make a domain of about 5000 characters. The second address fails at its very
// last character and the third has no @ at all, inputs on which a backtracking or recursive
// matcher could stall or exhaust the stack.
TEST(DebugEmail, TenThousandCharactersAtOnce)
{
    std::string labels;
    for (int i = 0; i < 2500; ++i)
        labels += "a.";
    EXPECT_TRUE(Utils::IsValidEmailAddress("x@" + labels + "io"));
    EXPECT_FALSE(Utils::IsValidEmailAddress("x@" + labels + "1"));
    EXPECT_FALSE(Utils::IsValidEmailAddress(std::string(10000, 'a')));
}

TEST(DebugSystemSeam, StartsTheRuntimeOnceAndForwardsEveryFrame)
{
    struct Counting : DebugSystem::Runtime
    {
        void Start() override { ++starts; }
        void Update() override { ++updates; }
        int starts = 0;
        int updates = 0;
    };
    DebugSystem* system = DebugSystem::Instance();
    // This early call must not use up the single start: the runtime installed next still has to be
    // started once by the two calls that follow.
    system->Start(); // without a runtime: nothing
    auto runtime = std::make_shared<Counting>();
    system->InstallRuntime(runtime);
    system->Start();
    system->Start();
    system->Update();
    system->Update();
    // Removing the runtime stops the forwarding, so the third Update is not counted. It also
    // leaves the shared instance empty for later tests.
    system->InstallRuntime(nullptr);
    system->Update();
    EXPECT_EQ(runtime->starts, 1);
    EXPECT_EQ(runtime->updates, 2);
    EXPECT_FALSE(system->hasRuntime());
}

using DebugCoreTest = DiagnosticsTest;

TEST_F(DebugCoreTest, SessionIdIsLocalTimeAndSixteenHexDigits)
{
    // The clock is set in UTC and the offset adds two hours, so 01:49:28 becomes 03:49:28 in the
    // ID. The 36 characters are 19 for the time, one underscore and 16 hex digits.
    Platform::Clock::ScopedManualClock clock(*Platform::TicksFromCivil(2026, 12, 18, 1, 49, 28));
    clock->SetLocalOffset(2 * Platform::kTicksPerHour);
    InitWithRecorder(Core());
    const std::string& id = DebugSystemCore::SessionId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(std::regex_match(id, std::regex(R"(^\d{4}(-\d\d){5}_[0-9a-f]{16}$)"))) << id;
    EXPECT_EQ(id.substr(0, 19), "2026-12-18-03-49-28");
    EXPECT_TRUE(m_Log.Contains("[DebugSystem] Session ID is '" + id + "'"));
}

// Lines and flags raised before Init are not kept for later delivery, so a handler starts with the
// session and sees nothing older.
TEST_F(DebugCoreTest, NothingReachesAHandlerBeforeInit)
{
    auto handler = std::make_shared<RecordingHandler>();
    Core().EmitFlag("early");
    M::Log("Early", "before the session");
    Core().Init("Sudoku", {handler});
    M::Log("Late", "after the session");
    EXPECT_TRUE(handler->With("before the session").empty());
    ASSERT_EQ(handler->With("after the session").size(), 1u);
    EXPECT_NE(handler->With("after the session")[0].log.find("] [Info] [Late] after the session"),
              std::string::npos);
}

// A plain log line loses the stack it was given, a warning that came without one gets one filled
// in, and an error keeps its own.
TEST_F(DebugCoreTest, StackTextByLevel)
{
    auto handler = InitWithRecorder(Core());
    handler->lines.clear();
    Core().OnLogMessageReceived("log line", "s", LogType::Log);
    Core().OnLogMessageReceived("warning line", "", LogType::Warning);
    Core().OnLogMessageReceived("error line", "s", LogType::Error);
    ASSERT_EQ(handler->lines.size(), 3u);
    EXPECT_EQ(handler->lines[0].stack, "");
    EXPECT_FALSE(handler->lines[1].stack.empty());
    EXPECT_EQ(handler->lines[2].stack, "s");
    EXPECT_NE(handler->lines[1].log.find("] [WARNING] warning line"), std::string::npos);
    EXPECT_NE(handler->lines[2].log.find("] [ERROR] error line"), std::string::npos);
}

TEST_F(DebugCoreTest, HandlerSwitchesStopLinesButNotFlags)
{
    // A missing switch counts as on. Of the stored values tried, 1 lets lines through while 0 and
    // 2 both stop them, so the value is not read as zero or non-zero.
    const std::pair<std::optional<int>, bool> cases[] = {
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}};
    for (const auto& [stored, receives] : cases)
    {
        DebugSystemCore::ResetForTests();
        auto handler = std::make_shared<RecordingHandler>();
        PrefsWrapper::DeleteKey(SwitchKey(*handler));
        if (stored)
            PrefsWrapper::SetInt(SwitchKey(*handler), *stored);
        Core().Init("Sudoku", {handler});
        M::Log("Switch", "a line");
        Core().EmitFlag("a flag");
        EXPECT_EQ(handler->With("a line").size(), receives ? 1u : 0u) << stored.value_or(-1);
        ASSERT_EQ(handler->With("a flag").size(), 1u);
        EXPECT_EQ(handler->With("a flag")[0].type, "UserFlag");
        EXPECT_NE(handler->With("a flag")[0].log.find("] [FLAG] a flag"), std::string::npos);
    }
    DebugSystemCore::EnableLogHandler("X.Y", false);
    EXPECT_EQ(PrefsWrapper::GetInt("DebugSettings_X.Y", 1), 0);
    EXPECT_FALSE(DebugSystemCore::IsLogHandlerEnabled("X.Y"));
}

// A handler is never called on the worker's thread here: the line waits in the queue until Update,
// and the recorded thread ID shows who delivered it.
TEST_F(DebugCoreTest, LinesOfOtherThreadsArriveAtUpdateOnTheMainThread)
{
    auto handler = InitWithRecorder(Core());
    std::thread worker([] { M::Log("Worker", "from a thread"); });
    worker.join();
    EXPECT_TRUE(handler->With("from a thread").empty());
    Core().Update();
    ASSERT_EQ(handler->With("from a thread").size(), 1u);
    EXPECT_EQ(handler->With("from a thread")[0].thread, std::this_thread::get_id());
}

// No Update runs while the worker logs, so the queue fills up and the five lines over the limit
// are dropped. The next Update delivers the queued ones and reports the loss as a single line with
// the count.
TEST_F(DebugCoreTest, AFullQueueCountsWhatItDropsInOneLine)
{
    auto handler = InitWithRecorder(Core());
    std::thread worker(
        []
        {
            for (size_t i = 0; i < DebugSystemCore::kMaxQueuedLines + 5; ++i)
                M::Log("Worker", "queued");
        });
    worker.join();
    Core().Update();
    EXPECT_EQ(handler->With("[Worker] queued").size(), DebugSystemCore::kMaxQueuedLines);
    EXPECT_EQ(Core().droppedLines(), 5u);
    EXPECT_EQ(handler->With("5 log lines of other threads were dropped").size(), 1u);
}

// Logs from inside its own Log, as a failing write would.
class EchoHandler : public RecordingHandler
{
  public:
    void Log(const std::string& log, const std::string& stack, const std::string& type) override
    {
        RecordingHandler::Log(log, stack, type);
        // Without a guard in the core this call would come back into the same handler and recurse
        // without end.
        M::LogError("Echo", "could not write");
    }
    using RecordingHandler::Log;
};

// The inner error is withheld from the second handler as well as from the one that raised it, yet
// it still appears in the ordinary log.
TEST_F(DebugCoreTest, ALineRaisedInsideAHandlerReachesNoHandler)
{
    auto echo = std::make_shared<EchoHandler>();
    auto other = std::make_shared<RecordingHandler>();
    Core().Init("Sudoku", {echo, other});
    echo->lines.clear();
    other->lines.clear();
    M::Log("Start", "one line");
    EXPECT_EQ(echo->lines.size(), 1u);
    EXPECT_EQ(other->lines.size(), 1u);
    EXPECT_TRUE(m_Log.Contains("[Echo] could not write"));
}

TEST_F(DebugCoreTest, RecipientsAreKeptOnceAndStored)
{
    InitWithRecorder(Core());
    // The repeated address is stored once and the one without an @ is refused. So is the quoted
    // one with a comma, since the stored list is itself joined with commas. Storage keeps the
    // order of adding, while the getter answers in sorted order.
    DebugSystemCore::AddBugReportRecipients(
        {"qa@landora.example", "qa@landora.example", "no-at-sign", "\"a,b\"@x.io", "beta@landora.example"});
    EXPECT_EQ(DebugSystemCore::GetBugReportRecipients(),
              (std::vector<std::string>{"beta@landora.example", "qa@landora.example"}));
    EXPECT_EQ(PrefsWrapper::GetString(DebugSystemCore::kRecipientsPrefKey),
              "qa@landora.example,beta@landora.example");
}

// Duplicates already in the stored list survive reading, which merely sorts the copy it returns.
// Adding an address that is present leaves the stored text exactly as it was.
TEST_F(DebugCoreTest, StoredRecipientsAreReadAsTheyAre)
{
    PrefsWrapper::SetString(DebugSystemCore::kRecipientsPrefKey, "b@x.io,a@x.io,b@x.io");
    InitWithRecorder(Core());
    EXPECT_EQ(DebugSystemCore::GetBugReportRecipients(),
              (std::vector<std::string>{"a@x.io", "b@x.io", "b@x.io"}));
    DebugSystemCore::AddBugReportRecipient("a@x.io");
    EXPECT_EQ(PrefsWrapper::GetString(DebugSystemCore::kRecipientsPrefKey), "b@x.io,a@x.io,b@x.io");
}

TEST_F(DebugCoreTest, TheSessionFolderHoldsTheTrackingAndLogFilesAndTheReport)
{
    auto file = std::make_shared<FileLogHandler>();
    Core().Init("Sudoku", {file});
    ASSERT_FALSE(DebugSystemCore::GetDebugChannels().empty());
    EXPECT_NE(std::find(DebugSystemCore::GetDebugChannels().begin(),
                        DebugSystemCore::GetDebugChannels().end(), "DebugSystem"),
              DebugSystemCore::GetDebugChannels().end());
    Core().Tracking()->LogEvent("Something happened");
    // The session passed here is just named in the report's text; the file itself is saved in the
    // folder of the running session.
    const std::string report =
        DebugSystemCore::SendBugReport({"qa@landora.example"}, "It broke.", "old-session");
    // The files are read from disk below, so pending writes have to be finished first.
    Utils::Flush();

    const auto folder = Platform::Files::DataFolder() / "sessions" / DebugSystemCore::SessionId();
    const std::string tracking =
        Platform::Files::ReadText(folder / Core().Tracking()->filename()).value_or("");
    EXPECT_NE(tracking.find("] Application started\n"), std::string::npos);
    EXPECT_NE(tracking.find("] Something happened\n"), std::string::npos);
    EXPECT_EQ(Core().Tracking()->filename().find("TrackFile_"), 0u);
    EXPECT_NE(Core().Tracking()->filename().find("_Landora Sudoku.txt"), std::string::npos);

    const std::string log = Platform::Files::ReadText(file->GetLogFilePath()).value_or("");
    EXPECT_NE(log.find("[Info] [DebugSystem] Session ID is '"), std::string::npos);
    const std::string saved = Platform::Files::ReadText(folder / report).value_or("");
    EXPECT_NE(saved.find("Recipients: qa@landora.example\nSession: old-session\n\nIt broke."),
              std::string::npos);
    EXPECT_TRUE(m_Log.Contains("Bug report saved as '" + report + "'"));

    const auto files = Utils::GetFiles("");
    EXPECT_NE(std::find(files.begin(), files.end(), Core().Tracking()->filename()), files.end());
    // The three files are the tracking file, the log and the bug report.
    EXPECT_EQ(Utils::GetFiles(DebugSystemCore::SessionId()).size(), 3u);
    EXPECT_TRUE(Utils::GetFiles("../..").empty());
}

TEST_F(DebugCoreTest, DeviceSpecsShowOnlyAFingerprintOfTheDeviceId)
{
    const std::string specs = DebugSystemCore::PrintDeviceSpecs();
    EXPECT_EQ(specs.find("DEVICE SPECS: \n-------------------\nDevice model: "), 0u);
    // The search starts at the label so that the anchored pattern can require exactly eight hex
    // digits before the line break, which rules out a full device ID.
    const size_t uid = specs.find("Device UID: ");
    ASSERT_NE(uid, std::string::npos);
    EXPECT_TRUE(std::regex_search(specs.substr(uid), std::regex("^Device UID: [0-9a-f]{8}\n")));
    EXPECT_NE(specs.find("Battery status: "), std::string::npos);
}

TEST_F(DebugCoreTest, AFailedSessionWriteReachesNoHandler)
{
    auto handler = InitWithRecorder(Core());
    Utils::Flush();
    // The session folder replaced by a file: every later append fails.
    const auto folder = Platform::Files::DataFolder() / "sessions" / DebugSystemCore::SessionId();
    // A plain file cannot contain a folder, so the append below, whose path leads through it, has
    // to fail.
    ASSERT_TRUE(Platform::Files::WriteText(Platform::Files::DataFolder() / "blocker", "x"));
    Utils::AppendToFile("../blocker/inside", "file.txt", "text", EDebugFileTypes::GameData);
    Utils::Flush();
    // Update would hand over a queued line about the failure, so checking the handler after it
    // proves that the line was held back and not merely late.
    Core().Update();
    EXPECT_TRUE(m_Log.Contains("Files: opening"));
    EXPECT_TRUE(handler->With("Files: opening").empty());
    EXPECT_TRUE(Platform::Files::IsFolder(folder));
}

// The folders imitate the Linux power supply directory, with one subfolder per supply. The mains
// entry has to be passed over, the line breaks trimmed, and the capacity of 57 turned into a level
// of 0.57.
TEST_F(DebugCoreTest, BatteryAndNameComeFromTheDevice)
{
    const auto supplies = m_Temp.Path() / "power";
    Platform::Files::MakeFolders(supplies / "AC");
    Platform::Files::MakeFolders(supplies / "BAT0");
    ASSERT_TRUE(Platform::Files::WriteText(supplies / "AC" / "type", "Mains\n"));
    ASSERT_TRUE(Platform::Files::WriteText(supplies / "BAT0" / "type", "Battery\n"));
    ASSERT_TRUE(Platform::Files::WriteText(supplies / "BAT0" / "status", "Not charging\n"));
    ASSERT_TRUE(Platform::Files::WriteText(supplies / "BAT0" / "capacity", "57\n"));
    Platform::Settings::Set("device.powerSupplyDir", supplies.string());
    Platform::Settings::Set("device.name", "Test bench");
    const Platform::Device::BatteryState battery = Platform::Device::Battery();
    EXPECT_EQ(battery.status, Platform::Device::BatteryStatus::NotCharging);
    EXPECT_FLOAT_EQ(battery.level, 0.57f);
    EXPECT_EQ(Platform::Device::Name(), "Test bench");
    EXPECT_NE(DebugSystemCore::PrintDeviceSpecs().find("Battery status: NotCharging\nBattery level: 0.57\n"),
              std::string::npos);
    // With no supply folder to read, the status is Unknown and the level is -1, which cannot be
    // mistaken for an empty battery.
    Platform::Settings::Set("device.powerSupplyDir", (supplies / "none").string());
    EXPECT_EQ(Platform::Device::Battery().status, Platform::Device::BatteryStatus::Unknown);
    EXPECT_EQ(Platform::Device::Battery().level, -1);
    // Settings outlive the test, so the fake device values are cleared for the next one.
    Platform::Settings::ResetForTests();
}

} // namespace
} // namespace Zel::Debugging::Testing
