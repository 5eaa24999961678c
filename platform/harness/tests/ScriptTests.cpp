#include "HarnessKit.h"

#include "platform/core/Log.h"
#include "platform/harness/Runner.h"
#include "platform/harness/Script.h"
#include "platform/services/Preferences.h"
#include "platform/services/Resources.h"
#include "platform/services/Settings.h"
#include "platform/ui/UI.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

using namespace Platform;
using namespace HarnessTest;

namespace
{
using Scripts = GalleryFixture;

ScriptResult ParseOnly(const std::string& text)
{
    std::vector<ScriptCommand> commands;
    return ScriptRunner::Parse(text, "t.script", commands);
}
} // namespace

TEST(ScriptParsing, EveryLineIsCheckedBeforeAnythingRuns)
{
    struct Case
    {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"wait 2\nfly away", 2, "t.script:2: unknown command \"fly\""},
        {"# comment\n\nwait", 3, "t.script:3: wait needs a number"},
        {"wait 1.5", 1, "t.script:1: wait: frames are whole numbers"},
        {"wait -1s", 1, "t.script:1: wait needs a number"},
        {"tap", 1, "t.script:1: tap needs a point"},
        {"drag 1 2 3", 1, "t.script:1: drag needs X1 Y1 X2 Y2 [FRAMES]"},
        {"drag 1 2 3 4 0", 1, "t.script:1: drag: frames must be a whole number between"},
        {"drag 1 2 3 4 1e10", 1, "t.script:1: drag: \"1e10\" is out of range"},
        {"drag 1 2 3 4 2.5", 1, "t.script:1: drag: frames must be a whole number between"},
        {"drag Gallery/List by 0 10 1e12", 1, "t.script:1: drag: \"1e12\" is out of range"},
        {"wait 1e10", 1, "t.script:1: wait: at most 10000000 frames"},
        {"wait 3e9", 1, "t.script:1: wait: at most 10000000 frames"},
        {"wait 1e6s", 1, "t.script:1: wait: at most 100000 seconds"},
        {"wait 3 0", 1, "t.script:1: wait takes one number, not \"3 0\""},
        {"wait 1.5 s s", 1, "t.script:1: wait takes one number"},
        {"tap 1e9 5", 1, "t.script:1: tap: a point within 100000 pixels"},
        {"quit now", 1, "t.script:1: quit takes nothing"},
        {"drag Gallery/List 0 -100", 1, "t.script:1: drag needs X1 Y1 X2 Y2 or PATH by DX DY"},
        {"drag Gallery/List by 0 x", 1, "t.script:1: drag: \"x\" is not a number"},
        {"key Hyper", 1, "t.script:1: key: unknown key \"Hyper\""},
        {"type", 1, "t.script:1: type needs a text"},
        {"type \"bad \\q\"", 1, "t.script:1: type: a bad escape"},
        {"assert-text Gallery/Status Ready", 1, "t.script:1: assert-text needs PATH = VALUE"},
        {"assert-active", 1, "t.script:1: assert-active needs a path"},
        {"back now", 1, "t.script:1: back takes nothing"},
    };
    for (auto& c : cases)
    {
        ScriptResult r = ParseOnly(c.text);
        EXPECT_EQ(r.outcome, ScriptResult::Outcome::SyntaxError) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << c.text << " -> " << r.message;
    }

    std::vector<ScriptCommand> cmds;
    ScriptResult ok = ScriptRunner::Parse("  wait 3\nwait 0.25 s\ntap 10 20\ntap List/Row 3\n"
                                          "drag List/Row 3 by 0 -50 4\ntype \"a \\\"b\\\"\\n\"\n"
                                          "assert-text Echo = \"  spaced \"\nassert-text Echo =\nkey f5\n",
                                          "t.script", cmds);
    ASSERT_TRUE(ok.ok()) << ok.message;
    ASSERT_EQ(cmds.size(), 9u);
    EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::WaitFrames);
    EXPECT_EQ(cmds[1].kind, ScriptCommand::Kind::WaitSeconds);
    EXPECT_DOUBLE_EQ(cmds[1].number, 0.25);
    EXPECT_EQ(cmds[2].kind, ScriptCommand::Kind::TapPoint);
    EXPECT_EQ(cmds[3].kind, ScriptCommand::Kind::TapPath);
    EXPECT_EQ(cmds[3].text, "List/Row 3");
    EXPECT_EQ(cmds[4].text, "List/Row 3");
    EXPECT_EQ(cmds[4].frames, 4);
    EXPECT_EQ(cmds[5].text, "a \"b\"\n");
    EXPECT_EQ(cmds[6].value, "  spaced ");
    EXPECT_EQ(cmds[7].value, "");
    EXPECT_EQ(cmds[8].key, KeyCode::F5);
    EXPECT_EQ(cmds[8].line, 9);
}

TEST_F(Scripts, AFailingLineStopsTheScriptAndNamesItself)
{
    ScriptRunner runner(app);
    ScriptResult r = runner.Run("tap Gallery/Buttons/Primary\n"
                                "assert-text Gallery/Status = Clicks: 1\n"
                                "assert-text Gallery/Status = Clicks: 5\n"
                                "tap Gallery/Buttons/Primary\n",
                                "ui.script");
    EXPECT_EQ(r.outcome, ScriptResult::Outcome::Failed);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.message,
              "ui.script:3: assert-text Gallery/Status: expected \"Clicks: 5\", got \"Clicks: 1\"");
    EXPECT_EQ(Label("Gallery/Status"), "Clicks: 1"); // line 4 never ran

    struct Case
    {
        const char* text;
        const char* message;
    } failures[] = {
        {"tap Gallery/Missing", "s:1: tap: no object at Gallery/Missing"},
        {"drag Gallery/Missing by 0 10", "s:1: drag: no object at Gallery/Missing"},
        {"assert-active Gallery/Toggle/Note", "s:1: assert-active: Gallery/Toggle/Note is not active"},
        {"assert-active Gallery/Missing", "s:1: assert-active: no object at Gallery/Missing"},
        {"assert-inactive Gallery/List", "s:1: assert-inactive: Gallery/List is active"},
        {"assert-text Gallery/Missing = x", "s:1: assert-text: no object at Gallery/Missing"},
        {"assert-text Main Camera = x", "s:1: assert-text: no text at Main Camera"},
        {"screenshot ../outside",
         "s:1: screenshot: \"../outside\" is not a file name inside the screenshot folder"},
        {"screenshot /tmp/elsewhere", "s:1: screenshot: \"/tmp/elsewhere\" is not a file name inside"},
    };
    for (auto& f : failures)
    {
        ScriptResult fr = runner.Run(f.text, "s");
        EXPECT_EQ(fr.outcome, ScriptResult::Outcome::Failed) << f.text;
        EXPECT_EQ(fr.message.rfind(f.message, 0), 0u) << fr.message;
    }
    EXPECT_TRUE(runner.Run("assert-inactive Gallery/Missing\nassert-inactive Gallery/Toggle/Note", "s").ok());

    // A player cannot tap what another object covers: neither can a script.
    GameObject* cover =
        CreateUIObject("Cover", app.Find("Gallery"), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    cover->AddComponent<Image>();
    app.Step(1);
    ScriptResult covered = runner.Run("tap Gallery/Buttons/Primary", "s");
    EXPECT_EQ(covered.message, "s:1: tap: Gallery/Buttons/Primary is covered by Gallery/Cover");
    EXPECT_EQ(Label("Gallery/Status"), "Clicks: 1");
}

// Changes the status text a few frames after it starts.
class LateStatus : public Component
{
  public:
    void Update() override
    {
        if (++m_Frames == 5)
            gameObject()->GetComponent<Text>()->SetText("Late");
    }

  private:
    int m_Frames = 0;
};

TEST_F(Scripts, WaitUntilStepsFramesUntilTheObjectShowsOrItsTimeRunsOut)
{
    for (const char* bad :
         {"wait-until Gallery/Status", "wait-until Gallery/Status within 0s", "wait-until within 5s",
          "wait-until Gallery/Status within 5", "wait-until Gallery/Status = \"\\q\" within 5s"})
    {
        ScriptResult r = ParseOnly(bad);
        EXPECT_EQ(r.outcome, ScriptResult::Outcome::SyntaxError) << bad;
        EXPECT_NE(r.message.find("wait-until"), std::string::npos) << r.message;
    }
    ScriptRunner runner(app);
    EXPECT_TRUE(runner.Run("wait-until Gallery/Status within 1 s", "s").ok());
    app.Find("Gallery/Status")->AddComponent<LateStatus>();
    const auto before = Time::frameCount();
    ScriptResult late = runner.Run("wait-until Gallery/Status = Late within 30s\n"
                                   "assert-text Gallery/Status = Late",
                                   "s");
    EXPECT_TRUE(late.ok()) << late.message;
    EXPECT_LT(Time::frameCount() - before, 10u);
    ScriptResult never = runner.Run("wait-until Gallery/Toggle/Note within 0.05s", "s");
    EXPECT_EQ(never.outcome, ScriptResult::Outcome::Failed);
    EXPECT_EQ(never.message, "s:1: wait-until Gallery/Toggle/Note: not active within 0.05 s");
}

TEST_F(Scripts, QuitAndStopLimitsEndScriptsWithoutFailing)
{
    ScriptRunner runner(app);
    ScriptResult q = runner.Run("wait 1\nquit\ntap Gallery/Missing\n", "q");
    EXPECT_EQ(q.outcome, ScriptResult::Outcome::Passed);
    EXPECT_TRUE(app.engine().quitRequested());
    EXPECT_FALSE(app.running());
}

TEST_F(Scripts, AFrameLimitStopsAScriptMidway)
{
    ScriptRunner runner(app);
    app.SetStopAfter(app.framesStepped() + 3, std::nullopt);
    ScriptResult r = runner.Run("wait 10\nassert-text Gallery/Status = never checked\n", "limit.script");
    EXPECT_EQ(r.outcome, ScriptResult::Outcome::Stopped);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.message, "limit.script:2: the app stopped before this line");
}

TEST_F(Scripts, ScreenshotsGoToTheScreenshotFolder)
{
    ScriptRunner runner(app);
    ScriptResult r = runner.Run("screenshot first\nscreenshot sub/second.png\n", "s");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(Files::IsFile(folder.Path() / "shots" / "first.png"));
    EXPECT_TRUE(Files::IsFile(folder.Path() / "shots" / "sub" / "second.png"));
}

TEST(ScriptKeys, NamesOfKeys)
{
    struct Case
    {
        const char* name;
        KeyCode key;
    } cases[] = {{"7", KeyCode::Alpha7},
                 {"q", KeyCode::Q},
                 {"Q", KeyCode::Q},
                 {"Return", KeyCode::Return},
                 {"enter", KeyCode::Return},
                 {"Back", KeyCode::Escape},
                 {"Backspace", KeyCode::Backspace},
                 {"F12", KeyCode::F12},
                 {"f13", KeyCode::None},
                 {"F0", KeyCode::None},
                 {"Left", KeyCode::LeftArrow},
                 {"", KeyCode::None}};
    for (auto& c : cases)
        EXPECT_EQ(ScriptRunner::KeyByName(c.name), c.key) << c.name;
}

// ---- the runner's options ----

namespace
{
int RunGallery(std::vector<std::string> args)
{
    Platform::AppDefinition app;
    app.name = "gallery";
    app.registerScenes = [](Engine& e) { GalleryScene::Register(e, 0); };
    std::vector<const char*> argv{"gallery"};
    for (auto& a : args)
        argv.push_back(a.c_str());
    return RunApp(static_cast<int>(argv.size()), argv.data(), app);
}
} // namespace

TEST(Runner, OptionsScriptsAndExitCodes)
{
    TempFolder folder;
    std::string data = (folder.Path() / "data").string();
    ASSERT_TRUE(Files::WriteText(folder.Path() / "ok.script",
                                 "wait 2\ntap Gallery/Buttons/Primary\n"
                                 "assert-text Gallery/Status = Clicks: 1\nscreenshot done\n"));
    ASSERT_TRUE(Files::WriteText(folder.Path() / "bad.script", "wait 1\nwobble\n"));
    ASSERT_TRUE(Files::WriteText(folder.Path() / "fails.script", "assert-text Gallery/Status = Busy\n"));
    auto script = [&](const char* name) { return (folder.Path() / name).string(); };
    std::string shots = (folder.Path() / "shots").string();

    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGallery({"--headless", "--frames", "3", "--data-dir", data}), 0);
    EXPECT_EQ(RunGallery({"--headless", "--frames", "0", "--data-dir", data}), 0);
    EXPECT_EQ(RunGallery({"--headless", "--data-dir", data, "--script", script("ok.script"),
                          "--screenshot-dir", shots}),
              0);
    EXPECT_TRUE(Files::IsFile(folder.Path() / "shots" / "done.png"));
    EXPECT_EQ(RunGallery({"--headless", "--data-dir", data, "--script", script("fails.script")}), 1);
    EXPECT_EQ(RunGallery({"--headless", "--data-dir", data, "--script", script("bad.script")}), 2);
    EXPECT_EQ(RunGallery({"--headless", "--data-dir", data, "--script", script("missing.script")}), 2);
    EXPECT_EQ(RunGallery({"--frames", "x"}), 2);
    EXPECT_EQ(RunGallery({"--seconds", "-1"}), 2);
    EXPECT_EQ(RunGallery({"--size", "10x10"}), 2);
    EXPECT_EQ(RunGallery({"--bogus"}), 2);
    EXPECT_EQ(RunGallery({"--headless", "--seconds=0.1", "--size=300x500", "--data-dir", data}), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("fails.script:1: assert-text Gallery/Status: expected \"Busy\", got \"Ready\""),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("bad.script:2: unknown command \"wobble\""), std::string::npos) << err;
    EXPECT_NE(err.find("unknown option --bogus"), std::string::npos) << err;
    Files::SetDataFolder({});
}

TEST(Runner, BadInputIsRefusedBeforeAnythingRuns)
{
    TempFolder folder;
    const std::string data = (folder.Path() / "data").string();
    const std::string aFile = (folder.Path() / "a-file").string();
    ASSERT_TRUE(Files::WriteText(aFile, "x"));
    ASSERT_TRUE(Files::WriteText(folder.Path() / "empty.script", "# nothing but comments\n\n   \n# done\n"));
    ASSERT_TRUE(Files::WriteText(folder.Path() / "stray.script", "wait 3 0\n"));
    ASSERT_TRUE(Files::WriteText(folder.Path() / "settings.json", "{}"));
    auto in = [&](const char* name) { return (folder.Path() / name).string(); };
    struct Case
    {
        std::vector<std::string> args;
        int code;
        const char* message; // in standard error
    } cases[] = {
        {{"--headless", "--data-dir"}, 2, "the option --data-dir needs a value"},
        {{"--headless", "--data-dir="}, 2, "the option --data-dir needs a value that is not empty"},
        {{"--headless", "--data-dir", "--frames", "1"}, 2, "the option --data-dir needs a value"},
        {{"--headless", "--data-dir", data, "--assets-dir"}, 2, "the option --assets-dir needs a value"},
        {{"--headless", "--data-dir", data, "--settings-file"},
         2,
         "the option --settings-file needs a value"},
        {{"--headless", "--data-dir", data, "--set"}, 2, "the option --set needs a value"},
        {{"--headless", "--data-dir", data, "--set", "novalue"}, 2, "--set needs KEY=VALUE"},
        {{"--headless", "--data-dir", aFile, "--frames", "1"}, 2, "cannot be used: it is not a folder"},
        {{"--headless", "--data-dir", aFile + "/below", "--frames", "1"},
         2,
         "cannot be used: it cannot be created"},
        {{"--headless", "--data-dir", data, "--assets-dir", in("nowhere"), "--frames", "1"},
         2,
         "is not a folder (give --assets-dir DIR or set LANDORA_ASSETS_DIR)"},
        {{"--headless", "--data-dir", data, "--settings-file", in("missing.json"), "--frames", "1"},
         2,
         "is not a readable file"},
        {{"--headless", "--data-dir", data, "--settings-file", data, "--frames", "1"},
         2,
         "is not a readable file"},
        {{"--headless", "--data-dir", data, "--script", in("stray.script")},
         2,
         "stray.script:1: wait takes one number, not \"3 0\""},
        // A script of only comments is an empty script: the run ends.
        {{"--headless", "--data-dir", data, "--script", in("empty.script")}, 0, ""},
        {{"--headless", "--data-dir", data, "--settings-file", in("settings.json"), "--frames", "1"}, 0, ""},
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStderr();
        const int code = RunGallery(c.args);
        const std::string err = testing::internal::GetCapturedStderr();
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_EQ(code, c.code) << line << "\n" << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << line << "\n" << err;
        Resources::SetRoot({});
        Settings::ResetForTests();
    }
    Files::SetDataFolder({});
}

TEST(Runner, SigtermDuringAWaitEndsTheGameAtOnceWithPreferencesSaved)
{
    TempFolder folder;
    const std::string data = (folder.Path() / "data").string();
    Prefs::UseFile({}); // the data folder's file, once the runner chose it
    // A wait far longer than any test may take.
    ASSERT_TRUE(Files::WriteText(folder.Path() / "long.script", "wait 9000000\n"));

    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::uint64_t> framesAtSignal{0};
    std::thread signaller;
    Platform::AppDefinition app;
    app.name = "gallery";
    app.registerScenes = [&](Engine& e)
    {
        GalleryScene::Register(e, 0);
        e.AddFrameHook(FramePhase::BeforeUpdate, [&] { ++frames; });
    };
    // Once the wait is under way, a preference is changed (not saved) and
    // SIGTERM is raised on this helper thread, which runs the handler
    // before raise() returns.
    signaller = std::thread(
        [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (frames.load() < 30 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Prefs::SetInt("runner.test.marker", 7);
            framesAtSignal = frames.load();
            std::raise(SIGTERM);
        });
    const std::string script = (folder.Path() / "long.script").string();
    std::vector<std::string> args{"--headless", "--data-dir", data, "--script", script};
    std::vector<const char*> argv{"gallery"};
    for (auto& a : args)
        argv.push_back(a.c_str());
    const int code = RunApp(static_cast<int>(argv.size()), argv.data(), app);
    signaller.join();

    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_GE(framesAtSignal.load(), 30u) << "the wait never started";
    // The frame under way when the signal came may finish; no more follow.
    EXPECT_LE(frames.load(), framesAtSignal.load() + 2);
    // Saved at shutdown: a fresh read of the file has the change.
    EXPECT_EQ(Prefs::Store().File(), std::filesystem::path(data) / "preferences.json");
    EXPECT_EQ(PreferenceStore(std::filesystem::path(data) / "preferences.json").GetInt("runner.test.marker"),
              7);
    Prefs::UseFile({});
    Files::SetDataFolder({});
}
