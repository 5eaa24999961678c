/*
 * Checks how colour text is parsed into a Color, alone and inside rich text tags, and how a raw
 * image builds its mesh when its texture rectangle runs past a whole coordinate. The colour tests
 * compare optional values, so a refused text must give an empty result. The mesh tests build a raw
 * image in a fixture scene, fill a vertex helper from it and reduce each quad to its horizontal
 * extent in position and texture.
 */
#include "platform/ui/HtmlColour.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace Platform;

TEST(HtmlColour, EveryFormAndItsRefusals)
{
    struct Case
    {
        const char* text;
        std::optional<Color> colour;
    };
    // A short form doubles each digit, so the 8 in #0F08 becomes 0x88, which is 136. Four digits
    // carry alpha last: #FF00 is yellow with zero alpha, not a refusal. Names match whatever their
    // case, but a leading space is refused.
    const Case cases[] = {
        {"#FF0000", Color(1, 0, 0)},
        {"#ff0000", Color(1, 0, 0)},
        {"#00FF0080", Color::FromBytes(0, 255, 0, 128)},
        {"#F00", Color(1, 0, 0)},
        {"#0F08", Color::FromBytes(0, 255, 0, 136)},
        {"#955436", Color::FromBytes(0x95, 0x54, 0x36)},
        {"white", Color(1, 1, 1)},
        {"Gray", Color(0.5f, 0.5f, 0.5f)},
        {"BROWN", Color(0.65f, 0.16f, 0.16f)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FF00", Color(1, 1, 0, 0)},
        {"#FF000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF0000FF00", std::nullopt},
        {"FF0000", std::nullopt},
        {"nonsense", std::nullopt},
        {" red", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHtmlColour(c.text), c.colour) << c.text;
}

TEST(HtmlColour, RichTextTagsTakeTheShortFormsToo)
{
    const auto runs = Text::ParseRichText("<color=#F00>a</color><color=\"#00F\">b</color>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, Color(1, 0, 0));
    EXPECT_EQ(runs[1].color, Color(0, 0, 1));
}

// ---- a raw image whose texture rectangle passes a whole coordinate ----

#include "platform/ui/Image.h"
#include "testing/UIFixture.h"

namespace
{
class RawImageUv : public Platform::Testing::UIFixture
{
  protected:
    // The quads of a 100 x 50 raw image with this texture rectangle, as
    // (x from, x to, u from, u to) per quad.
    std::vector<std::array<float, 4>> Quads(Rect uv)
    {
        Platform::Testing::Placement p;
        p.size = {100, 50};
        GameObject* g = Make("Backdrop", nullptr, p);
        auto* raw = g->AddComponent<RawImage>();
        raw->SetUVRect(uv);
        VertexHelper vh;
        raw->OnPopulateMesh(vh);
        std::vector<std::array<float, 4>> quads;
        const auto& v = vh.mesh().vertices;
        // Each quad owns four consecutive vertices, and entries i and i + 2 are opposite corners,
        // so that pair gives both extents.
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
        {
            quads.push_back({v[i].position.x, v[i + 2].position.x, v[i].uv.x, v[i + 2].uv.x});
            EXPECT_GE(std::min(v[i].uv.y, v[i + 2].uv.y), 0.f);
            EXPECT_LE(std::max(v[i].uv.y, v[i + 2].uv.y), 1.f);
        }
        return quads;
    }
};
} // namespace

TEST_F(RawImageUv, ARectanglePastAWholeCoordinateIsSplitIntoWholeTextures)
{
    using Q = std::vector<std::array<float, 4>>;
    // ASSERT_EQ leaves only this lambda, which still keeps the loop below from indexing past the
    // shorter list.
    auto near = [](const Q& got, const Q& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[i][k], want[i][k], 1e-4) << "quad " << i << " value " << k;
    };
    near(Quads({0, 0, 1, 1}), Q{{-50, 50, 0, 1}});
    // Scrolled back by 0.3: the last 0.3 of the texture, then its first 0.7.
    near(Quads({-0.3f, 0, 1, 1}), Q{{-50, -20, 0.7f, 1}, {-20, 50, 0, 0.7f}});
    // Further than a whole texture.
    near(Quads({-1.25f, 0, 1, 1}), Q{{-50, -25, 0.75f, 1}, {-25, 50, 0, 0.75f}});
    near(Quads({0.5f, 0, 1, 1}), Q{{-50, 0, 0.5f, 1}, {0, 50, 0, 0.5f}});
}
