// Whole-frame checks of the gallery against reference pictures. Fonts and
// edge coverage may differ a little between machines, so a pixel counts as
// different only beyond a per-channel tolerance, and a frame passes while
// few pixels differ; a rendering fault (a flipped or missing texture, wrong
// colours, lost text, a misplaced widget) changes far more.
//
// LANDORA_UPDATE_GOLDEN=1 rewrites the reference pictures from this machine.

#include "HarnessKit.h"

#include "platform/render/Renderer.h"
#include "platform/services/Image.h"
#include "platform/ui/UI.h"

#include <cstdlib>

using namespace Platform;
using namespace HarnessTest;

namespace
{
constexpr int kChannelTolerance = 48;
constexpr double kMaxDifferentShare = 0.015;

std::filesystem::path GoldenFile(const std::string& name)
{
    return std::filesystem::path(LANDORA_SOURCE_DIR) / "platform" / "harness" / "tests" / "golden" /
           (name + ".png");
}

bool WritePng(const std::filesystem::path& file, const Bitmap& img)
{
    auto png = Images::EncodePng(img);
    return png && Files::MakeFolders(file.parent_path()) && Files::WriteBytes(file, *png);
}

// Compares with the reference; on a mismatch the frame and a map of the
// differing pixels are kept next to the test's build for a look.
void ExpectMatchesGolden(const Bitmap& frame, const std::string& name)
{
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

using Golden = GalleryFixture;
} // namespace

TEST_F(Golden, TheGalleryAsItOpens)
{
    app.Step(28);
    auto frame = app.Capture();
    ASSERT_TRUE(frame);
    ExpectMatchesGolden(*frame, "gallery-open");

    // What was drawn, by kind: every active label, every image, the line
    // and the particles.
    const RenderStats& s = app.renderer().stats();
    size_t labels = 0;
    for (auto* t : app.engine().FindObjectsOfType<Text>())
        labels += t->isActiveAndEnabled() && !t->text().empty() ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(s.texts), labels);
    EXPECT_GE(s.meshes, 28);
    EXPECT_GT(s.glyphs, 150);
    EXPECT_GT(s.particles, 0);
}

TEST_F(Golden, TheGalleryAfterUse)
{
    ASSERT_TRUE(app.Tap("Gallery/Toggle"));
    ASSERT_TRUE(app.Tap("Gallery/Input"));
    app.Type("Grace");
    ASSERT_TRUE(app.DragPath("Gallery/List", {0, -180}, 12));
    ASSERT_TRUE(app.Tap("Gallery/Buttons/Primary"));
    app.Step(10);
    EXPECT_EQ(Label("Gallery/Status"), "Clicks: 1");
    EXPECT_EQ(Label("Gallery/Echo"), "Hello, Grace");
    auto frame = app.Capture();
    ASSERT_TRUE(frame);
    ExpectMatchesGolden(*frame, "gallery-used");
}
