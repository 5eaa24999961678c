/*
 * Steps the small shell widgets through simulated frames and checks the values they settle on.
 * Time moves only when a test asks for frames, 60 to the second, so durations can be checked as
 * frame counts: half a second is 30 frames. Most tests place their objects through the fixture,
 * run a frame so that components start, then read the results. The screen size and the default
 * graphic material are shared by the whole process, so the tests that change them put them back at
 * the end.
 */
#include "platform/ui/Screen.h"
#include "shell/tests/WidgetTestSupport.h"
#include "shell/widgets/Adjusters.h"
#include "shell/widgets/Counters.h"
#include "shell/widgets/Effects.h"
#include "shell/widgets/SnapableSlider.h"

using namespace Sudoku;
using namespace Platform;

namespace
{
class SmallWidgets : public Sudoku::Testing::WidgetTest
{
  protected:
    Text* Label(const std::string& name) { return Place(name, {100, 100}, {300, 80})->AddComponent<Text>(); }
    // Progress equals the elapsed share of the time, so no easing bends the expected values.
    AnimationCurve Linear() { return AnimationCurve::Linear(0, 0, 1, 1); }
};
} // namespace

TEST_F(SmallWidgets, CountersShowTheirTargetInTheRightForm)
{
    Text* label = Label("Count");
    AnimatedNumber n(true, Linear(), label, 0.5f, 100, false);
    n.AnimateToValue(1, 500); // ignored while playing
    EXPECT_EQ(n.targetValue(), 100);
    int updates = 0;
    // Update writes the number and Frame moves the clock, so both are needed. The cap of 100 keeps
    // a counter that never finishes from hanging the test.
    while (n.Update() && updates < 100)
    {
        Frame();
        ++updates;
    }
    EXPECT_FALSE(n.playing());
    EXPECT_EQ(label->text(), "100");
    // 0.5 s at 60 frames a second is 30 updates; one more or less is allowed for rounding in the
    // summed time.
    EXPECT_NEAR(updates, 30, 1);

    struct Row
    {
        float target;
        bool percent;
        const char* text;
    };
    // The two forms differ in more than the sign: the percent form groups thousands, as in
    // "1,234%", while the plain one does not, and 1234.6 rounds up to "1235".
    for (const Row& r : {Row{0, false, "0"}, Row{0, true, "0%"}, Row{1234.4f, true, "1,234%"},
                         Row{1234.6f, false, "1235"}, Row{7, true, "7%"}})
    {
        // The static formatter and a finished counter are held to the same string, so the two
        // cannot drift apart.
        EXPECT_EQ(AnimatedNumber::Text(r.target, r.percent), r.text) << r.target;
        AnimatedNumber c(true, Linear(), label, 0.1f, r.target, r.percent);
        for (int i = 0; i < 20 && c.Update(); ++i)
            Frame();
        EXPECT_EQ(label->text(), r.text) << r.target;
    }

    // No duration: the target at once.
    AnimatedNumber instant(true, Linear(), label, 0, 42, false);
    // The very first Update already reports the end, so a caller that loops while it returns true
    // never enters its loop body.
    EXPECT_FALSE(instant.Update());
    EXPECT_EQ(label->text(), "42");
}

// The long counters A and D have equal targets and times and are added on either side of the short
// B and C. If dropping B and C disturbed the walk over the list, D would fall out of step with A.
TEST_F(SmallWidgets, AnimatorAdvancesEveryCounterOnceAndDropsTheFinishedTogether)
{
    auto* animator = GameObject::Create("Animator")->AddComponent<NumberAnimator>();
    Text* a = Label("A");
    Text* b = Label("B");
    Text* c = Label("C");
    Text* d = Label("D");
    animator->AnimateToValue(a, 100, false, 0.5f);
    animator->AnimateToValue(b, 10, false, 0.1f);
    animator->AnimateToValue(c, 10, false, 0.1f);
    animator->AnimateToValue(d, 100, false, 0.5f);
    animator->AnimateToValue(Label("E"), 5, false, 0); // ends in its first frame
    EXPECT_EQ(animator->count(), 5u);
    Frame();
    EXPECT_EQ(animator->count(), 4u);
    size_t before = animator->count();
    // Stops at the first frame in which the count changes. The short counters last 0.1 s, about 6
    // frames, so 10 are enough.
    for (int i = 0; i < 10 && animator->count() == before; ++i)
    {
        Frame();
        EXPECT_EQ(a->text(), d->text()) << "a counter was skipped or advanced twice";
    }
    EXPECT_EQ(animator->count(), 2u) << "both short counters end in the same frame";
    EXPECT_EQ(b->text(), "10");
    EXPECT_EQ(c->text(), "10");
    // One more frame after the removal checks that the survivors still move together.
    Frame();
    EXPECT_EQ(a->text(), d->text());
    Frames(40);
    EXPECT_EQ(animator->count(), 0u);
    EXPECT_EQ(a->text(), "100");
}

TEST_F(SmallWidgets, SliderSnapsToItsSlots)
{
    struct Row
    {
        SnapableSlider::SnapMode mode;
        float input;
        int slot;
        float value;
    };
    // ROUND takes a tie to the even slot: 2.5 gives 2 but 3.5 gives 4. FLOOR and CEIL split the
    // same 2.5 into 2 and 3.
    const std::vector<Row> rows = {
        {SnapableSlider::SnapMode::ROUND, 2.5f, 2, 2}, {SnapableSlider::SnapMode::FLOOR, 2.5f, 2, 2},
        {SnapableSlider::SnapMode::CEIL, 2.5f, 3, 3},  {SnapableSlider::SnapMode::ROUND, 3.5f, 4, 4},
        {SnapableSlider::SnapMode::ROUND, 1.2f, 1, 1}, {SnapableSlider::SnapMode::FLOOR, 3.9f, 3, 3},
    };
    for (const Row& r : rows)
    {
        GameObject* g = Place("Slider", {540, 960}, {600, 80});
        auto* slider = g->AddComponent<SnapableSlider>();
        slider->SetMaxValue(4);
        slider->SetSnapSlots(5);
        slider->SetSnapMode(r.mode);
        Frame(); // starts
        // Five slots over 0 to 4 leave four gaps, 4 / (5 - 1) = 1, so slot numbers and values
        // coincide in this test.
        EXPECT_FLOAT_EQ(slider->interval(), 1);
        slider->SetValue(r.input);
        EXPECT_EQ(slider->GetSlotValue(), r.slot) << r.input;
        EXPECT_FLOAT_EQ(slider->value(), r.value) << r.input;
        slider->SetSlotValue(1);
        EXPECT_EQ(slider->GetSlotValue(), 1);
        EXPECT_FLOAT_EQ(slider->value(), 1);
        // Removed at once, so the next row starts without the old slider of the same name.
        m_Engine->DestroyImmediate(g);
    }

    // Fewer than two slots: no interval, no snapping, a warning.
    auto* single = Place("Single", {540, 960}, {600, 80})->AddComponent<SnapableSlider>();
    single->SetMaxValue(4);
    // A single slot leaves no gap to divide the range by, so 2.5 must pass through unchanged and
    // the slot stays 0.
    single->SetSnapSlots(1);
    Frame();
    EXPECT_TRUE(m_Log.Contains("[SnapableSlider] Fewer than 2 snap slots"));
    single->SetValue(2.5f);
    EXPECT_FLOAT_EQ(single->value(), 2.5f);
    EXPECT_EQ(single->GetSlotValue(), 0);
}

TEST_F(SmallWidgets, AspectAdjusterPlacesTheCameraBetweenItsLocators)
{
    struct Row
    {
        int w, h;
        float x;
    };
    // The ratios are 2, 1, 1.78 and 1.33. The two wide screens put the camera at the near locator,
    // x = 10, and the two narrower ones at the far locator, x = 0.
    for (const Row& r : {Row{2000, 1000, 10}, Row{1000, 1000, 0}, Row{1600, 900, 10}, Row{1200, 900, 0}})
    {
        // Set before the adjuster gets its first frame, in which it places the camera.
        Screen::SetSize(r.w, r.h);
        GameObject* cam = GameObject::Create("Camera");
        GameObject* nearL = GameObject::Create("Near");
        GameObject* farL = GameObject::Create("Far");
        nearL->transform()->SetPosition({10, 0, -5});
        farL->transform()->SetPosition({0, 0, -20});
        auto* adjuster = GameObject::Create("Adjuster")->AddComponent<TransformAspectRatioAdjuster>();
        adjuster->SetParts(cam->transform(), nearL->transform(), farL->transform());
        Frame();
        EXPECT_NEAR(cam->transform()->position().x, r.x, 1e-4) << r.w << "x" << r.h;
    }
    Screen::Reset();
}

TEST_F(SmallWidgets, CornersCountOnlyInsideTheScreen)
{
    struct Row
    {
        const char* name;
        Vec2 centre;
        int corners;
    };
    // Boxes are 100 wide around their centre. A centre at 1030 puts the right corners at 1080,
    // which counts as outside, while a centre at 50 puts the left ones at 0, which counts as
    // inside. At (1080, 1920) only the corner at (1030, 1870) is in.
    const std::vector<Row> rows = {
        {"inside", {540, 960}, 4},
        {"half out on the left", {0, 960}, 2},
        {"right corners exactly on the right edge", {1030, 960}, 2},
        {"left corners exactly on the left edge", {50, 960}, 4},
        {"off screen", {-500, -500}, 0},
        {"one corner in", {1080, 1920}, 1},
    };
    for (const Row& r : rows)
    {
        GameObject* g = Place(r.name, r.centre, {100, 100});
        auto* rt = static_cast<RectTransform*>(g->transform());
        // The canvas has no camera of its own, so the calls below pass null as well.
        EXPECT_EQ(RendererExtensions::CanvasCameraOf(rt), nullptr);
        EXPECT_EQ(RendererExtensions::CountCornersVisibleFrom(rt, nullptr), r.corners) << r.name;
        EXPECT_EQ(RendererExtensions::IsFullyVisibleFrom(rt, nullptr), r.corners == 4) << r.name;
        EXPECT_EQ(RendererExtensions::IsVisibleFrom(rt, nullptr), r.corners > 0) << r.name;
    }
}

TEST_F(SmallWidgets, OpenHoldRunsItsActionOnceAfterTheDelay)
{
    auto* animator = GameObject::Create("Animated")->AddComponent<Animator>();
    OnAnimOpenHold hold;
    AnimatorStateInfo info;
    int runs = 0;
    hold.SetOnTimerElapsed([&] { ++runs; });
    hold.OnStateEnter(*animator, info, 0);
    for (int i = 0; i < 300; ++i) // 5 s in the state
    {
        Frame();
        hold.OnStateUpdate(*animator, info, 0);
        // By now 51 frames have passed, or 0.85 s, which is still too early for the action.
        if (i == 50)
        {
            EXPECT_EQ(runs, 0) << "before the delay";
        }
    }
    EXPECT_EQ(runs, 1);
    hold.SetOnTimerElapsed([&] { ++runs; }); // a new assignment runs once more
    hold.OnStateEnter(*animator, info, 0);
    // 70 frames, about 1.17 s, pass without an update, so the delay cannot depend on being updated
    // in every frame. The second update below must not run the action again.
    Frames(70);
    hold.OnStateUpdate(*animator, info, 0);
    hold.OnStateUpdate(*animator, info, 0);
    EXPECT_EQ(runs, 2);
}

TEST_F(SmallWidgets, LabelFontFollowsTheRectHeight)
{
    GameObject* g = Place("Label", {540, 960}, {300, 90});
    auto* text = g->AddComponent<Text>();
    g->AddComponent<LabelFontAdjuster>();
    // The font follows without a frame in between: a height of 45 gives size 30, two thirds of it.
    static_cast<RectTransform*>(g->transform())->SetSizeDelta({300, 45});
    EXPECT_EQ(text->fontSize(), 30);
    static_cast<RectTransform*>(g->transform())->SetSizeDelta({300, 0});
    EXPECT_EQ(text->fontSize(), 30) << "a zero height changes nothing";
}

TEST_F(SmallWidgets, AlertIconLoopsWhileEnabledAndStopsWhenDisabled)
{
    GameObject* g = Place("Alert", {540, 960}, {100, 100});
    g->AddComponent<Image>();
    auto* shine = Place("Shine", {0, 0}, {100, 100}, g)->AddComponent<Image>();
    auto* icon = g->AddComponent<AlertIcon>();
    icon->SetShine(shine);
    Frame();
    EXPECT_TRUE(icon->canPlay());
    EXPECT_EQ(shine->color().a, 0);
    // With the frame above this makes 69 frames, 1.15 s; 60 more bring it to 2.15 s.
    Frames(68); // 1 s delay, then into the first scale leg
    EXPECT_GT(g->transform()->localScale().x, 1.0f);
    Frames(60); // the four scale legs done: the shine pulses
    EXPECT_TRUE(icon->shineTween().IsTweening());
    EXPECT_GT(shine->color().a, 0);
    // Both tweens must be stopped as soon as the object is disabled, so no frame is run before the
    // checks.
    g->SetActive(false);
    EXPECT_FALSE(icon->canPlay());
    EXPECT_FALSE(icon->shineTween().IsTweening());
    EXPECT_FALSE(icon->scaleTween().IsTweening());
}

TEST_F(SmallWidgets, SimpleGraphicWhitensOnlyItsOwnMaterial)
{
    const Color before = Material::defaultGraphicMaterial()->color();
    // Grey makes an unwanted whitening visible; on a default that was white already it would go
    // unnoticed.
    Material::defaultGraphicMaterial()->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    // Gets no material of its own, so it stands for the graphics that rely on the shared default.
    auto* shared = Place("Shared", {100, 100}, {10, 10})->AddComponent<SimpleGraphic>();
    auto* own = Place("Own", {200, 100}, {10, 10})->AddComponent<SimpleGraphic>();
    auto material = std::make_shared<Material>("Own");
    material->SetColor(Color(1, 0, 0, 1));
    own->SetMaterial(material);
    Frame();
    EXPECT_EQ(material->color(), Color::white());
    EXPECT_EQ(Material::defaultGraphicMaterial()->color(), Color(0.5f, 0.5f, 0.5f, 1))
        << "the shared default must not change";
    EXPECT_EQ(shared->material(), nullptr);
    Material::defaultGraphicMaterial()->SetColor(before);
}
