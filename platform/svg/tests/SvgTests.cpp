// SVG sprites: drawing at a scale, sidecars, the cache, and what a missing
// or broken file does.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Files.h"
#include "platform/svg/Svg.h"
#include "platform/ui/UI.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{
// A 100 x 40 orange rectangle with a 10-pixel navy band at the top.
constexpr const char* kBar = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40">
  <rect width="100" height="40" fill="#F28C28"/>
  <rect width="100" height="10" fill="#1E2A4A"/>
</svg>)";

class SvgSprites : public ::testing::Test
{
  protected:
    SvgSprites()
    {
        Sprites::SetAssetsRoot(assets.Path());
        Svg::ClearCache();
        Svg::Install();
        Svg::SetRasterScale(1);
    }
    ~SvgSprites() override
    {
        Sprites::SetVectorLoader(nullptr);
        Svg::ClearCache();
        Svg::SetRasterScale(1);
        Sprites::SetAssetsRoot({});
    }
    void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(Files::MakeFolders((assets.Path() / name).parent_path()));
        ASSERT_TRUE(Files::WriteText(assets.Path() / name, text));
    }
    // Pixel (x, y) of the texture counted from the top-left, as RGBA.
    static std::array<int, 4> At(const Sprite& s, int x, int y)
    {
        const auto& t = *s.texture();
        size_t i = (static_cast<size_t>(t.height() - 1 - y) * t.width() + x) * 4;
        const auto& p = t.pixels();
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }

    Testing::TempFolder assets;
    LogCapture log;
};
} // namespace

TEST_F(SvgSprites, DrawsAtTheRasterScaleAndKeepsItsSizeInCanvasUnits)
{
    Write("UI/Bar.svg", kBar);
    for (float scale : {1.0f, 0.5f, 2.0f})
    {
        SCOPED_TRACE(scale);
        Svg::SetRasterScale(scale);
        auto s = Sprites::Load("UI/Bar");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->texture()->width(), static_cast<int>(100 * scale));
        EXPECT_EQ(s->texture()->height(), static_cast<int>(40 * scale));
        EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 100 * scale);
        // Top band navy, the rest orange, bottom row first in the texture.
        EXPECT_EQ(At(*s, 2, 1), (std::array<int, 4>{0x1E, 0x2A, 0x4A, 255}));
        EXPECT_EQ(At(*s, 2, static_cast<int>(39 * scale)), (std::array<int, 4>{0xF2, 0x8C, 0x28, 255}));
        EXPECT_EQ(s->path(), "UI/Bar");
    }
}

TEST_F(SvgSprites, TheCacheHoldsOneSpritePerPathAndScale)
{
    Write("UI/Bar.svg", kBar);
    auto a = Sprites::Load("UI/Bar");
    EXPECT_EQ(Sprites::Load("UI/Bar"), a);
    Svg::SetRasterScale(0.5f);
    auto half = Sprites::Load("UI/Bar");
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half, a);
    EXPECT_EQ(Svg::cacheSize(), 2u);
    Svg::SetRasterScale(1);
    EXPECT_EQ(Sprites::Load("UI/Bar"), a); // drawn once per scale
    EXPECT_EQ(Svg::cacheSize(), 2u);

    // Only the last three scales are kept.
    for (float scale : {0.75f, 1.5f, 2.0f})
    {
        Svg::SetRasterScale(scale);
        ASSERT_NE(Sprites::Load("UI/Bar"), nullptr);
    }
    EXPECT_EQ(Svg::cacheSize(), 3u);
    Svg::SetRasterScale(1);
    EXPECT_NE(Sprites::Load("UI/Bar"), a); // drawn again
}

TEST_F(SvgSprites, ASidecarGivesPivotAndNineSliceBorderInReferencePixels)
{
    Write("UI/Frame.svg", kBar);
    Write("UI/Frame.sprite.json", R"({"pivot": [0.5, 0], "border": [12, 8, 12, 10]})");
    Svg::SetRasterScale(0.5f);
    auto s = Sprites::Load("UI/Frame");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pivot(), (Vec2{0.5f, 0}));
    EXPECT_FLOAT_EQ(s->border().x, 6);
    EXPECT_FLOAT_EQ(s->border().y, 4);
    EXPECT_FLOAT_EQ(s->border().z, 6);
    EXPECT_FLOAT_EQ(s->border().w, 5);
    EXPECT_TRUE(s->hasBorder());
}

TEST_F(SvgSprites, ABadSidecarIsAWarningAndTheDefaults)
{
    Write("UI/Frame.svg", kBar);
    Write("UI/Frame.sprite.json", R"({"pivot": "middle", "border": [1, 2]})");
    auto s = Sprites::Load("UI/Frame");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(s->hasBorder());
    EXPECT_TRUE(log.Contains("\"pivot\" needs"));
    EXPECT_TRUE(log.Contains("\"border\" needs"));

    Write("UI/Other.svg", kBar);
    Write("UI/Other.sprite.json", "{not json");
    EXPECT_NE(Sprites::Load("UI/Other"), nullptr);
    EXPECT_TRUE(log.Contains("malformed sidecar"));
}

TEST_F(SvgSprites, MissingBrokenAndOversizedFilesAreWarningsAndNoSprite)
{
    struct Case
    {
        const char* name;
        const char* text; // null: no file at all
        const char* warning;
    };
    const Case cases[] = {
        {"Missing", nullptr, "sprite not found: UI/Missing"},
        {"NotXml", "this is not an svg", "UI/NotXml"},
        {"Truncated", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect",
         "UI/Truncated"},
        {"NoSize", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>",
         "has no size"},
        {"Huge", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"10\"/>", "exceeds"},
        {"Empty", "", "UI/Empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.text)
            Write(std::string("UI/") + c.name + ".svg", c.text);
        log.Clear();
        EXPECT_EQ(Sprites::Load(std::string("UI/") + c.name), nullptr);
        EXPECT_TRUE(log.Contains(c.warning)) << ::testing::PrintToString(log.Texts());
    }
    EXPECT_EQ(Svg::cacheSize(), 0u);
}

TEST_F(SvgSprites, APngOfTheSamePathWinsAndAViewBoxAloneGivesTheSize)
{
    Write("UI/Box.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 20\"><rect width=\"30\" "
                        "height=\"20\" fill=\"#fff\"/></svg>");
    auto s = Sprites::Load("UI/Box");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture()->width(), 30);
    EXPECT_EQ(s->texture()->height(), 20);

    // A 1 x 1 PNG next to an SVG of the same name is the one loaded.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 0x0D,
                                 'I',  'H',  'D',  'R',  0,    0,    0,    1,    0,    0, 0, 1,
                                 8,    6,    0,    0,    0,    0x1F, 0x15, 0xC4, 0x89, 0, 0, 0,
                                 0,    'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82};
    Write("UI/Both.svg", kBar);
    ASSERT_TRUE(Files::WriteBytes(assets.Path() / "UI/Both.png", Bytes(png, png + sizeof png)));
    auto both = Sprites::Load("UI/Both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->texture()->width(), 1);
}

TEST_F(SvgSprites, AScaleChangeRedrawsTheArtOnTheScreen)
{
    Write("UI/Bar.svg", kBar);
    Engine engine;
    Svg::SetRasterScale(0.5f);
    auto* img = CreateUIObject("Image")->AddComponent<Image>();
    img->SetSpriteByPath("UI/Bar");
    auto* button = CreateUIObject("Button")->AddComponent<Button>();
    SpriteState st;
    st.pressedSprite = Sprites::Load("UI/Bar");
    button->SetSpriteState(st);
    ASSERT_NE(img->sprite(), nullptr);
    EXPECT_EQ(img->sprite()->texture()->width(), 50);

    EXPECT_FALSE(Svg::SetRasterScale(0.5f)); // no change
    EXPECT_TRUE(Svg::SetRasterScale(1));
    Svg::RedrawSprites(engine);
    EXPECT_EQ(img->sprite()->texture()->width(), 100);
    EXPECT_EQ(img->sprite()->path(), "UI/Bar");
    EXPECT_EQ(button->spriteState().pressedSprite->texture()->width(), 100);
}
