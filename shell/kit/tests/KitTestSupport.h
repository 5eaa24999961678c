#pragma once
// A headless app showing one template, and tolerant golden pictures: fonts
// and edge coverage differ a little between machines, so a pixel counts as
// different only beyond a per-channel tolerance and a frame passes while
// few pixels differ. LANDORA_UPDATE_GOLDEN=1 rewrites the references.

#include "platform/harness/AppHarness.h"
#include "platform/services/Files.h"
#include "platform/services/Image.h"
#include "platform/services/tests/TempFolder.h"
#include "shell/kit/Examples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace KitTest
{
using namespace Platform;

inline std::filesystem::path GoldenFile(const std::string& name)
{
    return std::filesystem::path(LANDORA_SOURCE_DIR) / "shell" / "kit" / "tests" / "golden" / (name + ".png");
}

inline bool WritePng(const std::filesystem::path& file, const Bitmap& img)
{
    auto png = Images::EncodePng(img);
    return png && Files::MakeFolders(file.parent_path()) && Files::WriteBytes(file, *png);
}

inline void ExpectMatchesGolden(const Bitmap& frame, const std::string& name)
{
    constexpr int kChannelTolerance = 48;
    constexpr double kMaxDifferentShare = 0.015;
    auto file = GoldenFile(name);
    if (const char* update = std::getenv("LANDORA_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        ASSERT_TRUE(WritePng(file, frame));
        return;
    }
    auto bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes) << "no reference picture " << file << " (run with LANDORA_UPDATE_GOLDEN=1 to make it)";
    auto golden = Images::Decode(*bytes);
    ASSERT_TRUE(golden);
    ASSERT_EQ(golden->width, frame.width);
    ASSERT_EQ(golden->height, frame.height);
    Bitmap diff = frame;
    size_t different = 0;
    const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    for (size_t i = 0; i < pixels; ++i)
    {
        bool same = true;
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(frame.rgba[i * 4 + c]) - int(golden->rgba[i * 4 + c])) > kChannelTolerance)
                same = false;
        different += same ? 0 : 1;
        for (int c = 0; c < 3; ++c)
            diff.rgba[i * 4 + c] =
                same ? static_cast<uint8_t>(frame.rgba[i * 4 + c] / 4) : (c == 0 ? 255 : 0);
    }
    double share = static_cast<double>(different) / static_cast<double>(pixels);
    if (share > kMaxDifferentShare)
    {
        auto out = std::filesystem::current_path() / "golden-failures";
        WritePng(out / (name + "-actual.png"), frame);
        WritePng(out / (name + "-diff.png"), diff);
        ADD_FAILURE() << name << ": " << different << " pixels (" << share * 100 << "%) differ from " << file
                      << "; see " << out;
    }
}

// A headless app whose scene 0 shows one of the registered templates.
class TemplateApp
{
  public:
    TemplateApp(const std::string& templateName, int width = 540, int height = 960)
        : m_App(Options(width, height, m_Folder.Path() / "shots"))
    {
        Files::SetDataFolder(m_Folder.Path() / "data");
        EXPECT_TRUE(m_App.ok()) << m_App.error();
        EXPECT_TRUE(m_App.Boot(
            [&](Engine& e)
            {
                Sudoku::Kit::RegisterKitTemplates(e);
                Sudoku::Kit::RegisterTemplateScene(e, 0, templateName);
            }));
        m_App.Step(2);
    }
    ~TemplateApp()
    {
        m_App.Shutdown(false);
        Files::SetDataFolder({});
    }
    AppHarness& app() { return m_App; }
    std::string Label(const std::string& path) { return m_App.Label(path).value_or("<none>"); }

  private:
    static HarnessOptions Options(int w, int h, const std::filesystem::path& shots)
    {
        HarnessOptions o;
        o.width = w;
        o.height = h;
        o.screenshotDir = shots;
        return o;
    }
    Platform::Testing::TempFolder m_Folder;
    AppHarness m_App;
};

} // namespace KitTest
