// The kit's example screen: what a player reads and taps, and how it looks.
#include "KitTestSupport.h"

#include "platform/services/Localisation.h"
#include "platform/ui/UI.h"

using namespace KitTest;

// Each test starts a headless app through TemplateApp, which shows the named template as scene 0,
// then finds objects by their path under MainCanvas and checks texts, taps, art sizes or a
// captured frame. The language is state shared between tests, so those that read text or compare a
// picture set it before the app is built.
TEST(ExampleScreen, ShowsItsTextsAndCountsTaps)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    TemplateApp t("ExampleScreen");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Title"), "Example screen");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Count"), "Tapped 0 times");
    ASSERT_TRUE(t.app().Tap("MainCanvas/ExampleScreen/Tap"));
    ASSERT_TRUE(t.app().Tap("MainCanvas/ExampleScreen/Tap"));
    ASSERT_TRUE(t.app().Tap("MainCanvas/ExampleScreen/Tap"));
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Count"), "Tapped 3 times");
}

TEST(ExampleScreen, BuiltInGermanReadsGerman)
{
    Localisation::SetCurrentLanguage("de", false);
    TemplateApp t("ExampleScreen");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Title"), "Beispielbildschirm");
    EXPECT_EQ(t.Label("MainCanvas/ExampleScreen/Tap"), "Tipp mich an");
    // The language outlives the app, so English is put back for later tests that do not set it.
    Localisation::SetCurrentLanguage("en-GB", false);
}

TEST(ExampleScreen, LooksAsItShould)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    TemplateApp t("ExampleScreen");
    auto frame = t.app().Capture();
    ASSERT_TRUE(frame);
    ExpectMatchesGolden(*frame, "example-screen");
}

// The kit sample drawn in a 540 x 960 window and at 1080 x 1920: every piece
// of art is found, and drawn at the window's own scale (so it stays crisp),
// at the same place on the canvas.
TEST(KitSample, DrawsEveryPieceOfArtAtTheWindowsScale)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    // Carries the star's rectangle from the 540 pass to the 1080 pass, so the smaller width has to
    // come first.
    std::optional<Rect> starAtHalf;
    for (int width : {540, 1080})
    {
        SCOPED_TRACE(width);
        // Multiplying before dividing keeps the integer height exact: 540 gives 960 and 1080 gives
        // 1920.
        TemplateApp t("KitSample", width, width * 16 / 9);
        const float scale = width / 1080.0f;
        size_t images = 0;
        for (auto* img : t.app().engine().FindObjectsOfType<Image>())
        {
            if (img->requestedSpritePath().empty())
                continue;
            ++images;
            ASSERT_NE(img->sprite(), nullptr) << img->requestedSpritePath();
        }
        // Without this count the loop above would also pass on a screen with no images at all.
        EXPECT_GT(images, 40u);
        auto* star = t.app().Find("MainCanvas/KitSample/Icons/Star")->GetComponent<Image>();
        ASSERT_NE(star, nullptr);
        // The icon is 96 canvas units wide, so its texture is 48 pixels wide at scale 0.5 and 96
        // at scale 1.
        EXPECT_EQ(star->sprite()->texture()->width(), static_cast<int>(96 * scale));
        auto rect = t.app().ScreenRect("MainCanvas/KitSample/Icons/Star");
        ASSERT_TRUE(rect);
        if (width == 540)
            starAtHalf = rect;
        else
        {
            ASSERT_TRUE(starAtHalf);
            // Twice the half-size position, with one pixel allowed for rounding.
            EXPECT_NEAR(rect->x, starAtHalf->x * 2, 1);
            EXPECT_NEAR(rect->width, starAtHalf->width * 2, 1);
        }
        EXPECT_TRUE(t.app().Screenshot(
            (std::filesystem::current_path() / "kit-shots" / ("kit-sample-" + std::to_string(width) + ".png"))
                .string()));
    }
}

TEST(KitSample, AResizedWindowRedrawsItsArtAtTheNewScale)
{
    TemplateApp t("KitSample", 540, 960);
    auto* star = t.app().Find("MainCanvas/KitSample/Icons/Star")->GetComponent<Image>();
    EXPECT_EQ(star->sprite()->texture()->width(), 48);
    t.app().renderer().Resize(1080, 1920);
    t.app().Step(1);
    // The same Image is asked again after one frame, so the new texture must arrive without the
    // screen being rebuilt.
    EXPECT_EQ(star->sprite()->texture()->width(), 96);
}

TEST(KitSample, LooksAsItShould)
{
    Localisation::SetCurrentLanguage("en-GB", false);
    TemplateApp t("KitSample");
    auto frame = t.app().Capture();
    ASSERT_TRUE(frame);
    ExpectMatchesGolden(*frame, "kit-sample");
}
