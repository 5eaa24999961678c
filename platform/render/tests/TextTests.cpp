#include "testing/RenderFixture.h"

#include "platform/core/Log.h"
#include "platform/render/TextEngine.h"
#include "platform/services/Localisation.h"
#include "platform/services/Unicode.h"

#include <SDL_ttf.h>

#include <set>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
TextMeasureRequest Req(const std::string& text, int size = 20, float wrap = 0, bool rich = false)
{
    TextMeasureRequest r;
    if (rich)
        r.runs = Text::ParseRichText(text);
    else
    {
        TextRun run;
        run.text = text;
        r.runs = {run};
    }
    r.fontSize = size;
    r.wrapWidth = wrap;
    return r;
}

std::string LineText(const TextLayout& l, size_t line)
{
    std::u32string s;
    for (size_t i = l.lines[line].first; i < l.lines[line].first + l.lines[line].count; ++i)
        s.push_back(l.glyphs[i].ch);
    return U32ToUtf8(s);
}

// The bounding box (top-left pixel coordinates) of everything differing
// from black.
struct Ink
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool any() const { return x1 >= 0; }
};
Ink InkOf(const Bitmap& img)
{
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
        {
            Pixel p = PixelAt(img, x, y);
            if (p.r + p.g + p.b > 120)
            {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x);
                ink.y1 = std::max(ink.y1, y);
            }
        }
    return ink;
}

class Texts : public RenderFixture
{
  protected:
    Texts() : RenderFixture(300, 200) {}
    Text* Label(int x, int y, int w, int h, const std::string& s, TextAnchor a, int size = 20)
    {
        auto* t = At("Label", nullptr, x, y, w, h)->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(size);
        t->SetAlignment(a);
        t->SetColor(Color::white());
        return t;
    }
};
} // namespace

TEST_F(Texts, RealGlyphMetricsReplaceTheEstimate)
{
    ASSERT_TRUE(renderer.text().ok());
    Vec2 wide = TextMetrics::Measure(Req("WWWW"));
    Vec2 narrow = TextMetrics::Measure(Req("iiii"));
    // The estimate gives every character the same width; real faces do not.
    EXPECT_EQ(TextMetrics::Estimate(Req("WWWW")).x, TextMetrics::Estimate(Req("iiii")).x);
    EXPECT_GT(wide.x, 2.5f * narrow.x);
    EXPECT_EQ(wide.y, narrow.y);
    EXPECT_GT(wide.y, 20.0f); // a line skip is taller than the size
    EXPECT_LT(wide.y, 30.0f);
    EXPECT_EQ(TextMetrics::Measure(Req("")).x, 0);
    EXPECT_EQ(TextMetrics::Measure(Req("")).y, 0);

    // Labels lay out with it.
    Text* t = Label(0, 0, 300, 40, "WWWW", TextAnchor::UpperLeft);
    EXPECT_FLOAT_EQ(t->preferredWidth(), wide.x);
}

TEST_F(Texts, LinesBreakAtSpacesAndLongWordsBreakBetweenCharacters)
{
    TextEngine& te = renderer.text();
    float oneTwo = te.Measure(Req("one two")).x;
    TextLayout l = te.Layout(Req("one two three", 20, oneTwo + 1), 1);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(LineText(l, 0), "one two ");
    EXPECT_EQ(LineText(l, 1), "three");
    EXPECT_FLOAT_EQ(l.lines[0].width, oneTwo); // the trailing space is not counted
    EXPECT_FLOAT_EQ(l.height, l.lines[0].height * 2);

    TextLayout word = te.Layout(Req("abcdefghijklmnop", 20, 40), 1);
    EXPECT_GT(word.lines.size(), 3u);
    for (auto& line : word.lines)
        EXPECT_LE(line.width, 40.0f);

    // Explicit breaks, also empty lines; no wrapping without a width.
    TextLayout breaks = te.Layout(Req("a\n\nb"), 1);
    EXPECT_EQ(breaks.lines.size(), 3u);
    // Spaces after a line break stay (indenting); after a wrap they go.
    TextLayout indented = te.Layout(Req("one two\n  three", 20, oneTwo + 1), 1);
    ASSERT_EQ(indented.lines.size(), 2u);
    EXPECT_EQ(LineText(indented, 1), "  three");
    TextLayout spaced = te.Layout(Req("one two   three", 20, oneTwo + 1), 1);
    ASSERT_EQ(spaced.lines.size(), 2u);
    EXPECT_EQ(LineText(spaced, 1), "three");
    EXPECT_EQ(te.Layout(Req("one two three four five six seven"), 1).lines.size(), 1u);

    // The pixel scale multiplies every size.
    TextLayout twice = te.Layout(Req("one two"), 2);
    EXPECT_NEAR(twice.width, 2 * oneTwo, 0.15f * oneTwo);
}

TEST_F(Texts, RichRunsChangeSizeAndWeight)
{
    TextEngine& te = renderer.text();
    Vec2 plain = te.Measure(Req("Big small", 20, 0, true));
    Vec2 big = te.Measure(Req("<size=40>Big</size> small", 20, 0, true));
    Vec2 bold = te.Measure(Req("<b>Big small</b>", 20, 0, true));
    EXPECT_GT(big.y, plain.y * 1.6f);
    EXPECT_GT(big.x, plain.x);
    EXPECT_GT(bold.x, plain.x);
    EXPECT_FLOAT_EQ(bold.y, plain.y);
}

TEST_F(Texts, DrawnInsideTheRectAsAligned)
{
    // Right-aligned in the upper strip, centred in the middle strip.
    Label(100, 0, 200, 60, "Right", TextAnchor::MiddleRight);
    Bitmap img = Frame();
    Ink right = InkOf(img);
    ASSERT_TRUE(right.any());
    EXPECT_GT(right.x0, 200);
    EXPECT_LE(right.x1, 300);
    EXPECT_GE(right.x1, 290);
    EXPECT_GE(right.y0, 0);
    EXPECT_LE(right.y1, 60);
    EXPECT_NEAR((right.y0 + right.y1) / 2.0, 30, 4);

    engine.DestroyImmediate(engine.FindByPath("Canvas/Label"));
    Label(0, 100, 300, 100, "Mid", TextAnchor::MiddleCenter);
    Ink mid = InkOf(Frame());
    ASSERT_TRUE(mid.any());
    EXPECT_NEAR((mid.x0 + mid.x1) / 2.0, 150, 3);
    EXPECT_NEAR((mid.y0 + mid.y1) / 2.0, 150, 4);
}

TEST_F(Texts, TruncationOverflowAndBestFit)
{
    // Three lines in a rect one line tall: only the first is drawn.
    Text* t = Label(0, 0, 300, 30, "A\nB\nC", TextAnchor::UpperLeft);
    Ink cut = InkOf(Frame());
    ASSERT_TRUE(cut.any());
    EXPECT_LE(cut.y1, 30);
    t->SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
    Ink all = InkOf(Frame());
    EXPECT_GT(all.y1, 55);

    // Best fit shrinks a long text into a small box.
    engine.DestroyImmediate(t->gameObject());
    Text* fit = Label(20, 20, 120, 40, "A sentence far too long for this box", TextAnchor::UpperLeft, 60);
    fit->SetResizeTextForBestFit(true);
    fit->SetResizeTextMinSize(6);
    fit->SetResizeTextMaxSize(60);
    Ink box = InkOf(Frame());
    ASSERT_TRUE(box.any());
    EXPECT_GE(box.x0, 20);
    EXPECT_LE(box.x1, 140);
    EXPECT_GE(box.y0, 20);
    EXPECT_LE(box.y1, 61);
}

TEST_F(Texts, AFontFileThatCannotBeOpenedFallsBackToTheDefaultFace)
{
    LogCapture log;
    Text* t = Label(0, 0, 300, 60, "Still here", TextAnchor::MiddleCenter);
    t->SetFont(std::make_shared<Font>("Missing", "/nonexistent/Missing.ttf"));
    Ink ink = InkOf(Frame());
    EXPECT_TRUE(ink.any());
    Frame();
    EXPECT_EQ(log.Count("cannot open font /nonexistent/Missing.ttf"), 1u);
}

TEST_F(Texts, GlyphsAFaceLacksComeFromTheDefaultFace)
{
    const std::string comfortaa = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
    if (!std::filesystem::exists(comfortaa))
        GTEST_SKIP() << "fonts-comfortaa is not installed";
    auto font = std::make_shared<Font>("Comfortaa", comfortaa);
    TextMeasureRequest r = Req("aé\u2713ß");
    r.font = font.get();
    TextLayout l = renderer.text().Layout(r, 1);
    ASSERT_EQ(l.glyphs.size(), 4u);
    // The face's own letters, and the check mark (which it lacks) from
    // DejaVu Sans, with a width of its own.
    EXPECT_EQ(l.glyphs[0].face, l.glyphs[1].face);
    EXPECT_EQ(l.glyphs[0].face, l.glyphs[3].face);
    EXPECT_NE(l.glyphs[2].face, l.glyphs[0].face);
    EXPECT_GE(l.glyphs[2].face, 0);
    EXPECT_GT(l.glyphs[3].x, l.glyphs[2].x + 5);
}

// Every character of every text in the localisation tables, in every
// language, has a glyph in DejaVu Sans, which draws whatever a face lacks.
TEST_F(Texts, TheFallbackFaceDrawsEveryLetterOfTheLocalisedTexts)
{
    ASSERT_TRUE(Localisation::LoadFrom(std::filesystem::path(LANDORA_ASSETS_DIR) / "localisation"));
    std::set<char32_t> used;
    for (const std::string& term : Localisation::Terms())
        for (const Localisation::Language& lang : Localisation::AllLanguages())
            if (auto text = Localisation::Find(term, lang.code))
                for (char32_t c : Strings::ToCodePoints(*text))
                    if (c > U' ')
                        used.insert(c);
    ASSERT_GT(used.size(), 60u);
    TTF_Font* dejavu = TTF_OpenFont(Font::Default()->path().c_str(), 20);
    ASSERT_NE(dejavu, nullptr);
    std::string missing;
    for (char32_t c : used)
        if (!TTF_GlyphIsProvided32(dejavu, c))
            missing += Strings::FromCodePoint(c) + " ";
    TTF_CloseFont(dejavu);
    EXPECT_EQ(missing, "");
}

// Capitals with marks stand on the same baseline as plain ones: the marks
// rise above the face's ascent, the letters do not sink below it (in the
// label's face and in the fallback face).
TEST_F(Texts, AccentedCapitalsShareTheBaseline)
{
    std::vector<std::shared_ptr<Font>> faces{Font::Default()};
    for (const char* file : {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                             "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"})
        if (std::filesystem::is_regular_file(file))
            faces.push_back(std::make_shared<Font>("Face", file));
    for (const auto& face : faces)
        for (const char* word : {"ÉE", "ÎI", "ÁA", "ÀA", "ŠS"})
        {
            SCOPED_TRACE(face->path() + " " + word);
            Label(0, 40, 300, 140, word, TextAnchor::MiddleCenter, 80)->SetFont(face);
            Bitmap img = Frame();
            engine.DestroyImmediate(engine.FindByPath("Canvas/Label"));
            Ink all = InkOf(img);
            ASSERT_TRUE(all.any());
            // The lowest inked row left and right of the middle of the word.
            const int middle = (all.x0 + all.x1) / 2;
            int bottom[2] = {-1, -1};
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                {
                    Pixel p = PixelAt(img, x, y);
                    if (p.r + p.g + p.b > 120)
                        bottom[x < middle ? 0 : 1] = y;
                }
            EXPECT_NEAR(bottom[0], bottom[1], 1);
        }
}
