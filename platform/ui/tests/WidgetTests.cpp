/*
 * Checks the meshes, computed sizes and input behaviour of the UI widgets. Each test builds its
 * widgets on the fixture's canvas, then either reads results straight from getters such as
 * GetMesh, or queues pointer input and runs a frame before it looks at the outcome. Mesh checks go
 * through helpers that measure area or search for a vertex, which keeps most of them independent
 * of vertex order. The text measurer is global, so the test that replaces it also puts it back.
 */
#include "testing/UIFixture.h"

#include "platform/core/Log.h"

#include <cmath>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
class Widgets : public UIFixture
{
  protected:
    // Anchors and pivot are all centred, so the local rect is symmetric about zero: a 200 x 200
    // object spans -100 to 100 on both axes. The mesh coordinates expected below rely on this.
    GameObject* Sized(const std::string& name, Vec2 size)
    {
        return Make(name, nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size});
    }
};

// Adds up half the absolute cross product of each triangle's edges, so winding doesn't matter.
// Overlapping triangles count twice, which means a match also rules out geometry drawn over
// itself. An empty mesh gives 0.
float MeshArea(const UIMesh& m)
{
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// The sprite covers the whole texture. `ppu` scales its native size: doubling it from 100 to 200
// halves the size in units.
std::shared_ptr<Sprite> TestSprite(int w, int h, float ppu = 100, Vec4 border = {})
{
    auto tex = std::make_shared<Texture>("", w, h);
    return Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}, ppu,
                          border);
}

// Looks at every vertex and ignores z, so callers needn't know where in the mesh a point is
// stored. The tolerance is 0.001 on each axis.
bool HasVertex(const UIMesh& m, Vec2 p)
{
    for (auto& v : m.vertices)
        if (std::fabs(v.position.x - p.x) < 1e-3f && std::fabs(v.position.y - p.y) < 1e-3f)
            return true;
    return false;
}
} // namespace

TEST_F(Widgets, RadialAndLinearFillCoverTheRightShare)
{
    auto* img = Sized("Fill", {200, 200})->AddComponent<Image>();
    img->SetType(Image::Type::Filled);
    // `share` is the part of the square's area that must be covered. For the radial methods it
    // equals `fill` only because the sweeps here are multiples of 45 degrees: 0.125 of a full turn
    // is a triangle of 100 x 100 / 2 = 5000, an eighth of 40000. At other angles a square's area
    // share differs from its angle share.
    struct Case
    {
        Image::FillMethod method;
        int origin;
        float fill;
        float share;
    } cases[] = {
        {Image::FillMethod::Radial360, 0, 0.125f, 0.125f}, {Image::FillMethod::Radial360, 0, 0.25f, 0.25f},
        {Image::FillMethod::Radial360, 2, 0.5f, 0.5f},     {Image::FillMethod::Radial360, 1, 0.75f, 0.75f},
        {Image::FillMethod::Radial360, 0, 1, 1},           {Image::FillMethod::Radial180, 0, 0.5f, 0.5f},
        {Image::FillMethod::Radial90, 0, 0.5f, 0.5f},      {Image::FillMethod::Horizontal, 1, 0.3f, 0.3f},
        {Image::FillMethod::Vertical, 1, 0.6f, 0.6f},      {Image::FillMethod::Radial360, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " fill " << c.fill);
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillAmount(c.fill);
        EXPECT_NEAR(MeshArea(img->GetMesh()), c.share * 200 * 200, 1e-1);
    }
    // Half a clockwise turn from the bottom covers the left half.
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillOrigin(static_cast<int>(Image::Origin360::Bottom));
    img->SetFillAmount(0.5f);
    // The rect is centred, so the left half is x up to 0; the tolerance admits vertices on the
    // centre line.
    for (auto& v : img->GetMesh().vertices)
        EXPECT_LE(v.position.x, 1e-3f);
    // A horizontal fill from the right keeps the right part and its uvs.
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillOrigin(static_cast<int>(Image::OriginHorizontal::Right));
    img->SetFillAmount(0.25f);
    // A quarter of 200 is 50, so the kept strip runs from x = 50 to 100 and its uvs from 0.75 to
    // 1. The uv check also expects a left-edge vertex to come first.
    EXPECT_TRUE(HasVertex(img->GetMesh(), {50, -100}));
    EXPECT_FLOAT_EQ(img->GetMesh().vertices[0].uv.x, 0.75f);
}

TEST_F(Widgets, ImageSizesAspectAndSlicing)
{
    GameObject* g = Sized("Image", {100, 100});
    auto* img = g->AddComponent<Image>();
    img->SetSprite(TestSprite(200, 100));
    img->SetPreserveAspect(true);
    // A 2:1 sprite in a 100 x 100 rect is limited by the width: 100 wide, 50 high, centred, so y
    // starts at -25.
    EXPECT_EQ(img->GetDrawingRect(), Rect(-50, -25, 100, 50));

    // 64 x 32 pixels at 200 pixels per unit give 32 x 16, half of what the helper's default would
    // give.
    img->SetSprite(TestSprite(64, 32, 200));
    img->SetNativeSize();
    EXPECT_EQ(RectOf(g)->rect().size(), Vec2(32, 16));
    EXPECT_EQ(img->preferredWidth(), 32);

    img->SetSprite(TestSprite(100, 100, 100, {10, 10, 10, 10}));
    img->SetType(Image::Type::Sliced);
    img->SetPreserveAspect(false);
    // The edges are now at 150 and 25 either side of the centre. Borders keep their 10 units
    // however the rect is stretched, so the inner cuts fall at 140 and 15.
    RectOf(g)->SetSizeDelta({300, 50});
    const UIMesh& m = img->GetMesh();
    // Nine cells with four vertices each: neighbouring cells don't share vertices. Without the
    // centre, eight cells remain.
    EXPECT_EQ(m.vertices.size(), 9u * 4);
    EXPECT_TRUE(HasVertex(m, {-140, -15}));
    EXPECT_TRUE(HasVertex(m, {140, 15}));
    img->SetFillCenter(false);
    EXPECT_EQ(img->GetMesh().vertices.size(), 8u * 4);
}

TEST_F(Widgets, MissingSpriteIsAWarningAndAPlainImage)
{
    LogCapture log;
    auto* img = Sized("Avatar", {50, 50})->AddComponent<Image>();
    // Starting from a valid sprite shows that a failed load clears the old one instead of leaving
    // it on display.
    img->SetSprite(TestSprite(8, 8));
    img->SetSpriteByPath("UI/Does/Not/Exist");
    EXPECT_EQ(img->sprite(), nullptr);
    EXPECT_EQ(img->GetSpritePath(), "");
    EXPECT_EQ(log.Count("UI/Does/Not/Exist"), 1u);
    EXPECT_EQ(img->GetMesh().vertices.size(), 4u); // a plain quad
    img->SetSpriteByPath("UI/Does/Not/Exist");
    EXPECT_EQ(log.Count("UI/Does/Not/Exist"), 1u); // warned once
}

TEST_F(Widgets, RichTextRuns)
{
    // Covers plain text between tags, a size nested inside a colour, and angle brackets that form
    // no known tag. The lone space after the bold word becomes a run of its own.
    auto runs = Text::ParseRichText(
        "<b>Bold</b> <color=#FF000080>red <size=20>big</size></color><i>it</i> a<b and <x>");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "Bold");
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].text, " ");
    EXPECT_EQ(runs[2].text, "red ");
    EXPECT_EQ(runs[2].color, Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(runs[3].text, "big");
    EXPECT_EQ(runs[3].size, 20);
    // The inner size tag changes only the size; the colour of the enclosing tag still applies,
    // with its alpha of hex 80 = 128.
    EXPECT_EQ(runs[3].color, Color::FromBytes(255, 0, 0, 128));
    EXPECT_TRUE(runs[4].italic);
    EXPECT_EQ(runs[5].text, " a<b and <x>"); // not tags: shown as written
    EXPECT_FALSE(runs[5].bold);

    auto* t = Sized("Label", {100, 40})->AddComponent<Text>();
    t->SetText("<color=red>Hi</color> there");
    EXPECT_EQ(t->plainText(), "Hi there");
    t->SetSupportRichText(false);
    EXPECT_EQ(t->plainText(), "<color=red>Hi</color> there");
    // The renderer's metrics replace the estimate.
    TextMetrics::SetMeasurer([](const TextMeasureRequest& r)
                             { return Vec2(static_cast<float>(r.runs.size()) * 1000, 7); });
    // The measurer returns 1000 per run. Rich text is off, so the whole string is a single run;
    // parsed, it would be two, "Hi" and " there".
    EXPECT_EQ(t->preferredWidth(), 1000);
    // The measurer is static and would otherwise go on measuring text in later tests.
    TextMetrics::SetMeasurer(nullptr);
}

TEST_F(Widgets, ToggleGroupKeepsOneOn)
{
    auto* group = Sized("Group", {10, 10})->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i)
    {
        // The toggles are 90 wide and 100 apart, so the taps at x = 150 land in the second one,
        // which spans 100 to 190.
        GameObject* g = Panel("Toggle" + std::to_string(i), nullptr, {i * 100.0f, 0, 90, 90});
        auto* t = g->AddComponent<Toggle>();
        t->SetGroup(group);
        // `i` is captured by value because the listener runs after the loop has ended; `changes`
        // is captured by reference and outlives the taps below.
        t->onValueChanged().AddListener([&changes, i](bool on)
                                        { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Frame(); // the group's start turns the first one on
    EXPECT_TRUE(toggles[0]->isOn());
    // Drops whatever was reported during start-up, so the next check sees the tap's changes alone.
    changes.clear();

    input().Tap({150, 50});
    Frame();
    // The order matters: the old toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));

    // The only toggle on cannot be switched off...
    input().Tap({150, 50});
    Frame();
    EXPECT_TRUE(toggles[1]->isOn());
    // ...unless the group allows it.
    group->SetAllowSwitchOff(true);
    input().Tap({150, 50});
    Frame();
    EXPECT_FALSE(group->AnyTogglesOn());
    toggles[2]->SetIsOnWithoutNotify(true);
    // The last entry is still the one from the tap, so setting the third toggle added nothing.
    EXPECT_EQ(changes.back(), "1-");
}

TEST_F(Widgets, SliderWholeNumbersAndDrag)
{
    GameObject* g = Panel("Slider", nullptr, {0, 0, 1000, 50});
    auto* slider = g->AddComponent<Slider>();
    // Stretched over the whole slider at first; the slider then shows its value by moving the
    // upper anchor.
    GameObject* fill = Make("Fill", g, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    slider->SetFillRect(RectOf(fill));
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> values;
    slider->onValueChanged().AddListener([&](float v) { values.push_back(v); });
    slider->SetValue(3.4f);
    slider->SetValue(2.5f); // halves go to the even number
    slider->SetValue(3.5f);
    slider->SetValue(42);
    // 3.4 rounds to 3, 2.5 to 2, 3.5 to 4, and 42 is clamped to the maximum of 10.
    EXPECT_EQ(values, (std::vector<float>{3, 2, 4, 10}));
    EXPECT_EQ(RectOf(fill)->anchorMax(), Vec2(1, 1));

    values.clear();
    // The slider is 1000 wide for values 0 to 10, so x = 310 means 3.1, rounded to 3, and x = 720
    // means 7.2, rounded to 7. All three events are handled in one frame, and the release at an
    // unchanged position reports nothing more.
    input().PointerDown({310, 25});
    input().PointerMove({720, 25});
    input().PointerUp({720, 25});
    Frame();
    EXPECT_EQ(values, (std::vector<float>{3, 7}));
    EXPECT_FLOAT_EQ(RectOf(fill)->anchorMax().x, 0.7f);
    slider->SetValueWithoutNotify(1);
    // The count stays at 2, so the silent setter didn't reach the listener.
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(Widgets, DropdownOpensChoosesAndCloses)
{
    GameObject* g = Panel("Dropdown", nullptr, {100, 1000, 400, 80});
    auto* dd = g->AddComponent<Dropdown>();
    GameObject* caption = Make("Label", g, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    dd->SetCaptionText(caption->AddComponent<Text>());
    // The literal is split because a hex escape takes in every hex digit that follows: the "a" of
    // "ais" would otherwise become part of it.
    dd->AddOptions(std::vector<std::string>{"English", "Deutsch",
                                            "Fran\xC3\xA7"
                                            "ais"});
    // Adding options to an empty dropdown shows the first one at once, without a choice being
    // made.
    EXPECT_EQ(dd->captionText()->text(), "English");
    int chosen = -1;
    dd->onValueChanged().AddListener([&](int v) { chosen = v; });

    input().Tap({300, 1040});
    Frame();
    ASSERT_TRUE(dd->IsExpanded());
    // Items hang below, 60 units each: the third spans 880..940.
    input().Tap({300, 1000 - 60 * 2 - 30});
    Frame();
    Frame();
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(dd->captionText()->text(), "Fran\xC3\xA7"
                                         "ais");
    EXPECT_FALSE(dd->IsExpanded());

    // A tap outside closes the list without a choice.
    input().Tap({300, 1040});
    Frame();
    ASSERT_TRUE(dd->IsExpanded());
    // x = 900 is well to the right of the dropdown, which spans 100 to 500.
    input().Tap({900, 100});
    Frame();
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);
}

TEST_F(Widgets, ThickLinesWithMitredCornersAndSegments)
{
    // A zero-size rect with its pivot at the lower-left: points are relative
    // to its origin.
    GameObject* g = Make("Outline", nullptr, {{0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}});
    auto* line = g->AddComponent<UILineRenderer>();
    line->SetLineThickness(10);
    // Half the thickness is 5. At the corner (100, 0), where the line turns upwards, the outer
    // edges meet 5 to the right and 5 below, the inner ones 5 to the left and 5 above. The butt
    // end stays at x = 0.
    line->SetPoints({{0, 0}, {100, 0}, {100, 100}});
    const UIMesh& m = line->GetMesh();
    EXPECT_TRUE(HasVertex(m, {105, -5})); // the outer mitre point
    EXPECT_TRUE(HasVertex(m, {95, 5}));   // the inner one
    EXPECT_TRUE(HasVertex(m, {0, 5}));    // a butt end

    // A closed outline repeats its first edge, so every corner is mitred.
    line->SetPoints({{0, 0}, {50, 0}, {50, -30}, {0, -30}, {0, 0}, {50, 0}});
    line->SetLineThickness(4);
    // Half the thickness is now 2, so each corner of the 50 x 30 box moves out by 2 on both axes,
    // for example (50, -30) to (52, -32).
    for (Vec2 corner : {Vec2(-2, 2), Vec2(52, 2), Vec2(52, -32), Vec2(-2, -32)})
        EXPECT_TRUE(HasVertex(line->GetMesh(), corner)) << corner.x << "," << corner.y;

    line->SetMode(UILineRenderer::Mode::Segments);
    line->SetPoints({{0, 0}, {0, 100}, {10, 0}, {60, 0}, {7, 7}});
    EXPECT_EQ(line->GetMesh().vertices.size(), 8u); // two segments, the odd point ignored
    EXPECT_NEAR(MeshArea(line->GetMesh()), 100 * 4 + 50 * 4, 1e-3);
}

namespace
{
// A graphic that draws its own quad, as custom sprite meshes do.
struct CustomQuad : Graphic
{
    // Counts the rebuilds, which lets the test tell a cached mesh from a fresh one.
    int populated = 0;
    void OnPopulateMesh(VertexHelper& vh) override
    {
        ++populated;
        Log::Info("OnPopulateMesh");
        // Starting empty makes the four vertices below numbers 0 to 3, which the triangle indices
        // depend on.
        vh.Clear();
        Rect r = rectTransform()->rect();
        UIVertex v = VertexHelper::simpleVert();
        v.color = color();
        v.position = {r.xMin(), r.yMin(), 0};
        vh.AddVert(v);
        v.position = {r.xMin(), r.yMax(), 0};
        vh.AddVert(v);
        v.position = {r.xMax(), r.yMax(), 0};
        vh.AddVert(v);
        v.position = {r.xMax(), r.yMin(), 0};
        vh.AddVert(v);
        // The two triangles share the diagonal from vertex 0 to vertex 2 and run in the same
        // direction round the quad.
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(2, 3, 0);
    }
    void UpdateMaterial() override { SetRendererMaterials({materialForRendering()}); }
};
} // namespace

TEST_F(Widgets, CustomMeshHookRunsWhenTheGraphicChanges)
{
    LogCapture log;
    GameObject* g = Sized("Custom", {100, 50});
    auto* q = g->AddComponent<CustomQuad>();
    const UIMesh& m = q->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].position, Vec3(-50, -25, 0));
    EXPECT_EQ(m.vertices[2].position, Vec3(50, 25, 0));
    // Nothing has changed since the first call, so the stored mesh is returned and the hook
    // doesn't run again.
    q->GetMesh();
    EXPECT_EQ(q->populated, 1);
    // Moving the pivot to the corner shifts the local rect from -50..50 to 0..100 across and from
    // -25..25 to 0..50 up, which makes the mesh stale. The two reads that follow cause just one
    // rebuild.
    RectOf(g)->SetPivot({0, 0});
    EXPECT_EQ(q->GetMesh().vertices[0].position, Vec3(0, 0, 0));
    EXPECT_EQ(q->GetMesh().vertices[2].position, Vec3(100, 50, 0));
    EXPECT_EQ(q->populated, 2);
    EXPECT_EQ(log.Count("OnPopulateMesh"), 2u);
    EXPECT_EQ(q->rendererMaterials().size(), 1u);
    EXPECT_EQ(q->rendererMaterials()[0], Material::defaultGraphicMaterial());
}

TEST_F(Widgets, ColourTransitionsFadeAndGroupAlphaMultiplies)
{
    GameObject* g = Panel("Button", nullptr, {0, 0, 100, 100});
    auto* button = g->AddComponent<Button>();
    auto* img = g->GetComponent<Image>();
    ColorBlock colors;
    colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    colors.fadeDuration = 0.1f;
    button->SetColors(colors);
    input().PointerDown({50, 50});
    Frame(0.05); // half way through the fade
    // The press is handled within this frame and the fade already advances by its 0.05 s: half of
    // the way from 1 to 0.5 is 0.75.
    EXPECT_NEAR(img->crossFadeColor().r, 0.75f, 0.02f);
    // 0.15 s in total is past the 0.1 s fade, so the colour must stop exactly at the target.
    Frame(0.1);
    EXPECT_FLOAT_EQ(img->crossFadeColor().r, 0.5f);

    auto* outer = canvasObject->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    auto* inner = g->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    // 0.5 from the canvas times 0.5 from the button's own group. Once the inner group ignores its
    // parents, only its own 0.5 is left.
    EXPECT_FLOAT_EQ(img->renderTint().a, 0.25f);
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(img->renderTint().a, 0.5f);
}

TEST_F(Widgets, DrawListOrderTintsAndClips)
{
    // The higher canvas order puts this canvas last in the draw list, although its panel is
    // created before the others.
    GameObject* top = CreateCanvas("Top", 1);
    Panel("TopPanel", top, {0, 0, 100, 100});
    GameObject* view = Panel("View", nullptr, {100, 100, 200, 200});
    view->AddComponent<RectMask2D>();
    GameObject* row = Panel("Row", view, {0, 0, 50, 50});
    GameObject* label = Make("Label", row, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    label->AddComponent<Text>()->SetText("x");
    GameObject* hidden = Panel("Hidden", nullptr, {0, 0, 10, 10});
    // A graphic whose group alpha is 0 is left out of the list altogether, so "Hidden" is missing
    // from the names below.
    hidden->AddComponent<CanvasGroup>()->SetAlpha(0);
    Frame();
    auto items = BuildDrawList();
    std::vector<std::string> names;
    for (auto& i : items)
        names.push_back(i.graphic->name());
    EXPECT_EQ(names, (std::vector<std::string>{"View", "Row", "Label", "TopPanel"}));
    // A mask clips what is inside it but not the graphic on its own object: "View" has no clip,
    // while "Row" gets the rect of "View" in screen units.
    EXPECT_FALSE(items[0].clip.has_value());
    ASSERT_TRUE(items[1].clip.has_value());
    EXPECT_EQ(*items[1].clip, Rect(100, 100, 200, 200));
    EXPECT_EQ(items[2].kind, DrawItem::Kind::Text);
    // Local to pixels: the row's lower-left corner is at the view's.
    Vec3 corner = items[1].localToTarget.MultiplyPoint({items[1].rect.xMin(), items[1].rect.yMin(), 0});
    EXPECT_EQ(corner, Vec3(100, 100, 0));
}
