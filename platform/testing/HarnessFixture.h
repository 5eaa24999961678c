#pragma once
// HeadlessApp: a headless harness booted with the scenes a test registers,
// with its own data and screenshot folders (removed afterwards). Taps,
// texts and captures go through app() (see platform/harness/AppHarness.h).
//
//   HeadlessApp t([](Engine& e) { RegisterMyScene(e, 0); });
//   ASSERT_TRUE(t.app().Tap("MainCanvas/Home/Play"));
//   EXPECT_EQ(t.Label("MainCanvas/Home/Title"), "Welcome");

#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Platform::Testing
{

class HeadlessApp
{
  public:
    using Scenes = std::function<void(Engine&)>;

    explicit HeadlessApp(const Scenes& registerScenes, int width = 540, int height = 960,
                         int settleFrames = 2)
        : m_App(Options(width, height, m_Folder.Path() / "shots"))
    {
        Files::SetDataFolder(m_Folder.Path() / "data");
        EXPECT_TRUE(m_App.ok()) << m_App.error();
        EXPECT_TRUE(m_App.Boot(registerScenes));
        m_App.Step(settleFrames);
    }
    ~HeadlessApp()
    {
        m_App.Shutdown(false);
        Files::SetDataFolder({});
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    AppHarness& app() { return m_App; }
    // The text of the label at path, or "<none>".
    std::string Label(const std::string& path) { return m_App.Label(path).value_or("<none>"); }
    const TempFolder& folder() const { return m_Folder; }

  private:
    static HarnessOptions Options(int w, int h, const std::filesystem::path& shots)
    {
        HarnessOptions o;
        o.width = w;
        o.height = h;
        o.screenshotDir = shots;
        return o;
    }
    TempFolder m_Folder; // before m_App: the app's folders live inside it
    AppHarness m_App;
};

} // namespace Platform::Testing
