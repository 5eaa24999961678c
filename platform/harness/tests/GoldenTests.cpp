// Whole-frame checks of the gallery against reference pictures. Fonts and
// edge coverage may differ a little between machines, so a pixel counts as
// different only beyond a per-channel tolerance, and a frame passes while
// few pixels differ; a rendering fault (a flipped or missing texture, wrong
// colours, lost text, a misplaced widget) changes far more.
//
// LANDORA_UPDATE_GOLDEN=1 rewrites the reference pictures from this machine.

#include "HarnessKit.h"
#include "testing/Golden.h"

#include "platform/render/Renderer.h"
#include "platform/services/Image.h"
#include "platform/ui/UI.h"

using namespace Platform;
using namespace HarnessTest;

namespace
{
void ExpectGalleryMatches(const Bitmap& frame, const std::string& name)
{
    Platform::Testing::ExpectMatchesGolden(frame, std::filesystem::path(LANDORA_SOURCE_DIR) / "platform" /
                                                      "harness" / "tests" / "golden" / (name + ".png"));
}

using Golden = GalleryFixture;
} // namespace

TEST_F(Golden, TheGalleryAsItOpens)
{
    app.Step(28);
    auto frame = app.Capture();
    ASSERT_TRUE(frame);
    ExpectGalleryMatches(*frame, "gallery-open");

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
    ExpectGalleryMatches(*frame, "gallery-used");
}
