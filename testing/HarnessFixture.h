#pragma once
// HeadlessApp: a headless harness booted with the scenes a test registers,
// with its own data and screenshot folders (removed afterwards). Taps,
// texts and captures go through app() (see platform/harness/AppHarness.h).
//
//   HeadlessApp t([](Engine& e) { RegisterMyScene(e, 0); });
//   t.Tap("MainCanvas/Home/Play");              // asserts the tap, steps a frame
//   EXPECT_EQ(t.Label("MainCanvas/Home/Title"), "Welcome");
//
// Around the boot, in this order (HeadlessOptions): the data folder, the
// preferences file in it when asked (the folder made), each reset, the start hook; then
// the boot and the settle frames. After the shutdown: each reset again, the
// preferences and the data folder put back.

#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Platform::Testing
{

struct HeadlessOptions
{
    int width = 540;
    int height = 960;
    // Frames stepped after the boot.
    int settleFrames = 2;
    // Preferences kept in "preferences.json" in the data folder.
    bool preferencesFile = false;
    // Run before the boot and after the shutdown: the singletons and
    // statics a scene leaves behind.
    std::vector<std::function<void()>> resets;
    // Run before the boot, after the resets (the logger's start, seeds).
    std::function<void()> start;
};

class HeadlessApp
{
  public:
    using Scenes = std::function<void(Engine&)>;

    explicit HeadlessApp(const Scenes& registerScenes, int width = 540, int height = 960,
                         int settleFrames = 2)
        : HeadlessApp(registerScenes, Sized(width, height, settleFrames))
    {
    }
    HeadlessApp(const Scenes& registerScenes, HeadlessOptions options)
        : m_Options(std::move(options)), m_App(Options(m_Options, m_Folder.Path() / "shots"))
    {
        Files::SetDataFolder(m_Folder.Path() / "data");
        if (m_Options.preferencesFile)
        {
            std::filesystem::create_directories(m_Folder.Path() / "data");
            Prefs::UseFile(m_Folder.Path() / "data" / "preferences.json");
        }
        for (const auto& reset : m_Options.resets)
            reset();
        if (m_Options.start)
            m_Options.start();
        EXPECT_TRUE(m_App.ok()) << m_App.error();
        EXPECT_TRUE(m_App.Boot(registerScenes));
        if (m_Options.settleFrames > 0)
            m_App.Step(m_Options.settleFrames);
    }
    virtual ~HeadlessApp()
    {
        m_App.Shutdown(false);
        for (const auto& reset : m_Options.resets)
            reset();
        if (m_Options.preferencesFile)
            Prefs::UseFile({});
        Files::SetDataFolder({});
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    AppHarness& app() { return m_App; }
    // The text of the label at path, or "<none>".
    std::string Label(const std::string& path) { return m_App.Label(path).value_or("<none>"); }
    // Taps the object at path (a failed tap fails the test) and steps a frame.
    void Tap(const std::string& path)
    {
        std::string why;
        ASSERT_TRUE(m_App.Tap(path, &why)) << path << ": " << why;
        m_App.Step(1);
    }
    const TempFolder& folder() const { return m_Folder; }

  private:
    static HeadlessOptions Sized(int w, int h, int settleFrames)
    {
        HeadlessOptions o;
        o.width = w;
        o.height = h;
        o.settleFrames = settleFrames;
        return o;
    }
    static HarnessOptions Options(const HeadlessOptions& options, const std::filesystem::path& shots)
    {
        HarnessOptions o;
        o.width = options.width;
        o.height = options.height;
        o.screenshotDir = shots;
        return o;
    }
    HeadlessOptions m_Options;
    TempFolder m_Folder; // before m_App: the app's folders live inside it
    AppHarness m_App;
};

} // namespace Platform::Testing
