// The gallery's checks on a built template: missing art, missing terms,
// texts that do not fit (measured with the toolkit's estimate: each
// character 0.55 x size wide, lines 1.17 x size high).
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Localisation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UI.h"
#include "shell/kit/Gallery.h"
#include "shell/kit/Kit.h"
#include "shell/kit/Templates.h"
#include "testing/HarnessFixture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Platform;
using namespace Sudoku;
using Kit::Node;

namespace
{
class GalleryCheck : public ::testing::Test
{
  protected:
    GalleryCheck() : root(Node(CreateUIObject("Root")).Place(Kit::Place::Centre, {1000, 1000})) {}

    std::vector<std::string> Faults()
    {
        std::vector<std::string> out;
        for (auto& f : Kit::CheckTemplate(*root.object(), "de", "T"))
            out.push_back(f.what);
        return out;
    }
    // A 20-point label of `text` in a w x h box, wrapping or not.
    Text* Label(const std::string& name, const std::string& text, Vec2 box, bool wrap, bool bestFit = false)
    {
        Node n = root.Child(name).Place(Kit::Place::Centre, box).Literal(text, Theme::Type::Body);
        Text* t = n.label();
        t->SetFontSize(20);
        t->SetHorizontalOverflow(wrap ? Text::HorizontalWrapMode::Wrap : Text::HorizontalWrapMode::Overflow);
        t->SetResizeTextForBestFit(bestFit);
        t->SetResizeTextMinSize(10);
        t->SetResizeTextMaxSize(20);
        return t;
    }

    LogCapture log;
    Engine engine;
    Node root;
};
} // namespace

TEST_F(GalleryCheck, NamesMissingArtAndTermsWithTheirPaths)
{
    root.Child("Icon").Sprite("UI/Icons/NoSuchIcon");
    root.Child("Title").Place(Kit::Place::Top, {900, 200}).Term("Kit/Text/NoSuchTerm");
    root.Child("Fine").Term("Kit/Button/Play");
    root.Child("Hidden").Active(false).Child("Icon").Sprite("UI/Icons/AlsoMissing");
    EXPECT_EQ(Faults(), (std::vector<std::string>{"missing sprite UI/Icons/NoSuchIcon at Root/Icon",
                                                  "missing term Kit/Text/NoSuchTerm at Root/Title"}));
}

TEST_F(GalleryCheck, ATextFilledFromATermWithoutTextIsUntranslated)
{
    // Code that fills a label through the localisation gets the key back for
    // a term that has no text; a plain sentence with a slash is fine.
    Label("Missing", "Popups/Text/NoSuchTerm", {900, 100}, false);
    Label("Menu", "In Game/Button/NoSuchButton", {900, 100}, false);
    Label("Fine", "1/2 done", {900, 100}, false);
    EXPECT_EQ(Faults(),
              (std::vector<std::string>{"untranslated text \"Popups/Text/NoSuchTerm\" at Root/Missing",
                                        "untranslated text \"In Game/Button/NoSuchButton\" at Root/Menu"}));
}

TEST_F(GalleryCheck, ATextThatDoesNotFitItsBoxIsAnOverflow)
{
    struct Case
    {
        const char* text;
        Vec2 box;
        bool wrap, bestFit, fits;
    };
    // "abcdefghij" at 20 points: 110 wide, one line 23.4 high.
    const Case cases[] = {
        {"abcdefghij", {120, 30}, false, false, true},
        {"abcdefghij", {100, 30}, false, false, false}, // too wide, no wrap
        {"abcdefghij", {100, 30}, false, true, true},   // best fit shrinks it
        {"abcdefghij", {40, 30}, false, true, false},   // not even at the smallest size
        {"abcde abcde", {70, 50}, true, false, true},   // two lines of 46.8
        {"abcde abcde", {70, 40}, true, false, false},  // the second line would be cut
        {"abcdefghij", {120, 21}, false, false, true},  // one line: its glyphs fit
        {"abcdefghij", {120, 15}, false, false, false},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + std::string(" in ") + std::to_string(c.box.x) + " x " +
                     std::to_string(c.box.y));
        Text* t = Label("L" + std::to_string(i++), c.text, c.box, c.wrap, c.bestFit);
        auto faults = Faults();
        EXPECT_EQ(faults.empty(), c.fits) << (faults.empty() ? "" : faults[0]);
        engine.DestroyImmediate(t->gameObject());
    }
}

namespace
{
// A row that takes drags of its own (its swipe reveals what lies under it).
class SwipeRow : public Component, public IDragHandler
{
  public:
    void OnDrag(PointerEventData&) override {}
};
} // namespace

// One broken sample per newer check: a flat grey square where art was
// asked for, English words in German, and a button under another one that
// takes its taps; a real picture, a German text, a name and a button under
// a plain scrim pass.
TEST_F(GalleryCheck, PlaceholderArtEnglishWordsAndCoveredControlsAreFaults)
{
    auto grey = std::make_shared<Texture>("", 32, 32);
    grey->SetPixels(std::vector<uint8_t>(32 * 32 * 4, 128));
    root.Child("Avatar")
        .Place(Kit::Place::Top, {100, 100})
        .Block(Color::white())
        .image()
        ->SetSprite(Sprite::Create(grey));
    auto art = std::make_shared<Texture>("", 32, 32);
    std::vector<uint8_t> px(32 * 32 * 4, 255);
    px[0] = 0;
    art->SetPixels(px);
    root.Child("Art")
        .Place(Kit::Place::Bottom, {100, 100})
        .Block(Color::white())
        .image()
        ->SetSprite(Sprite::Create(art));
    Label("English", Localisation::TranslateIn("Kit/Button/Play", "en-GB"), {900, 100}, false);
    Label("German", Localisation::TranslateIn("Kit/Button/Play", "de"), {900, 100}, false);
    Label("Name", "Ana", {900, 100}, false);
    // A word German writes as English does (localisation/same-as-english.json).
    Label("Cognate", Localisation::TranslateIn("Popups/Button/OK", "en-GB"), {900, 100}, false);

    GameObject* canvas = CreateCanvas("Screen");
    canvas->GetComponent<CanvasScaler>()->SetUIScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    Node screen(canvas);
    screen.Child("Open").Place(Kit::Place::Top, {200, 100}, {0, -50}).Block(Color::white()).OnTap({});
    screen.Child("Under").Place(Kit::Place::Centre, {200, 100}).Block(Color::white()).OnTap({});
    screen.Child("Bubble").Place(Kit::Place::Centre, {150, 150}).Block(Color::black()).OnTap({});
    // A scrim that is no control covers on purpose (a popup's).
    screen.Child("Scrim").Place(Kit::Place::Top, {200, 100}, {0, -50}).Block(Color::black());
    // Covered by design: a row's Remove button under the part the row's
    // swipe slides aside, and a footer put away behind a bar.
    Node row = screen.Child("Row");
    row.Place(Kit::Place::Left, {400, 100}, {0, 300}).object()->AddComponent<SwipeRow>();
    row.Child("Remove").Place(Kit::Place::Right, {100, 100}).Block(Color::white()).OnTap({});
    row.Child("Entry").Fill().Block(Color::white()).OnTap({});
    Node footer = screen.Child("Footer");
    footer.Place(Kit::Place::Bottom, {400, 100}).object()->AddComponent<Kit::RevealedPart>();
    footer.Child("Settings").Fill().Block(Color::white()).OnTap({});
    screen.Child("Bar").Place(Kit::Place::Bottom, {400, 100}).Block(Color::black()).OnTap({});
    engine.Tick(1.0 / 60);

    const std::vector<std::string> faults = Faults();
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0], "placeholder sprite made in code at Root/Avatar");
    const std::string english =
        "english text \"" + Localisation::TranslateIn("Kit/Button/Play", "en-GB") + "\"";
    EXPECT_EQ(faults[1].rfind(english, 0), 0u) << faults[1];
    EXPECT_NE(faults[1].find("at Root/English"), std::string::npos) << faults[1];
    std::vector<std::string> covered;
    for (auto& f : Kit::CheckTemplate(*canvas, "de", "T"))
        covered.push_back(f.what);
    EXPECT_EQ(covered,
              (std::vector<std::string>{"covered control Screen/Under: its taps land on Screen/Bubble"}));

    // A card's button over the screen's: a fault, unless a scrim over the
    // whole screen lies between them (a modal card).
    engine.DestroyImmediate(canvas);
    for (bool modal : {false, true})
    {
        GameObject* layer = CreateCanvas("Layer");
        layer->GetComponent<CanvasScaler>()->SetUIScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
        Node page(layer);
        page.Child("Footer").Place(Kit::Place::Centre, {200, 100}).Block(Color::white()).OnTap({});
        if (modal)
            page.Child("Scrim").Fill().Block(Color::black());
        page.Child("Card")
            .Place(Kit::Place::Centre, {300, 300})
            .Block(Color::white())
            .Child("Connect")
            .Fill()
            .Block(Color::white())
            .OnTap({});
        engine.Tick(1.0 / 60);
        EXPECT_EQ(Kit::CheckTemplate(*layer, "de", "T").size(), modal ? 0u : 1u)
            << (modal ? "modal" : "plain");
        engine.DestroyImmediate(layer);
    }
}

namespace
{
// A full-height block half the screen wide in screen pixels: placed in
// canvas units it would scale; this one does not, as a renderer fault would.
class UnscaledBlock : public Component
{
  public:
    void Update() override
    {
        if (auto* rt = dynamic_cast<RectTransform*>(transform()))
            rt->SetSizeDelta({static_cast<float>(Screen::width()) / 2, 1920});
    }
};

void BuildSizeSample(GameObject& root, bool broken)
{
    Node screen = Node::Screen(root);
    Node block = screen.Child("Block");
    block.Place(Kit::Place::Left, {540, 1920}).Block(Color::black());
    if (broken)
        block.object()->AddComponent<UnscaledBlock>();
}

std::string ReadReport(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// The glyph check on a broken sample: two lines set closer than their
// letters (line spacing 0.7) fit a box of their laid-out height, but the
// second line's descender reaches below it; the same lines at their own
// spacing pass.
TEST(GalleryGlyphCheck, GlyphsThatReachOutOfTheirBoxAreFaults)
{
    Platform::Testing::HeadlessApp t([](Engine& e) { e.RegisterScene(0, "Empty", [](Scene&) {}); }, 1080,
                                     1920);
    GameObject* canvas = CreateCanvas("MainCanvas");
    Node root(canvas);
    for (auto [name, spacing] : {std::pair{"Tight", 0.7f}, std::pair{"Roomy", 1.0f}})
    {
        Node n = root.Child(name).Place(Kit::Place::Centre, {400, 100}).Literal("Ag\nÉg", Theme::Type::Body);
        Text* label = n.label();
        label->SetFontSize(40);
        label->SetLineSpacing(spacing);
        label->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
        n.Size({400, label->preferredHeight()});
    }
    t.app().Step(1);
    std::vector<std::string> faults;
    for (auto& f : Kit::CheckTemplate(*canvas, "en-GB", "T", &t.app().renderer().text()))
        faults.push_back(f.what);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0].rfind("glyphs outside box at MainCanvas/Tight: \"Ag\nÉg\" reach ", 0), 0u)
        << faults[0];
    // Without the text engine the check is not made.
    EXPECT_TRUE(Kit::CheckTemplate(*canvas, "en-GB", "T").empty());
}

// The size check on a broken sample: a template whose block keeps its
// screen pixels draws another picture at 540 x 960 than at 1080 x 1920, and
// the report lists it; the same block in canvas units passes.
TEST(GallerySizeCheck, APictureThatDoesNotScaleIsASizeDifference)
{
    for (bool broken : {true, false})
    {
        SCOPED_TRACE(broken ? "screen pixels" : "canvas units");
        Kit::ClearRegisteredTemplates();
        Platform::Testing::TempFolder dir;
        Platform::Testing::HeadlessApp t(
            [broken](Engine& e)
            {
                Kit::RegisterTemplate(e, {"SizeSample", Kit::TemplateKind::Screen},
                                      [broken](GameObject& root) { BuildSizeSample(root, broken); });
                e.RegisterScene(0, "Empty", [](Scene&) {});
            },
            1080, 1920);
        EXPECT_EQ(Kit::RunGallery(t.app(), dir.Path(), "en-GB"), broken ? 1 : 0);
        const std::string report = ReadReport(dir.Path() / "en-GB" / "report.txt");
        EXPECT_EQ(report.find("en-GB SizeSample: size difference: ") != std::string::npos, broken) << report;
        EXPECT_NE(report.find(broken ? "  size difference: 1\n" : "  size difference: 0\n"),
                  std::string::npos)
            << report;
    }
    Kit::ClearRegisteredTemplates();
}
