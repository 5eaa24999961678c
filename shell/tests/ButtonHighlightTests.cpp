#include "shell/widgets/ButtonHighlight.h"

#include "shell/tests/WidgetTestSupport.h"

using namespace Sudoku;
using namespace Platform;

namespace
{

class Highlights : public Sudoku::Testing::WidgetTest
{
  protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Engine->RegisterTemplate("TestShine",
                                   [](GameObject& root)
                                   {
                                       root.ReplaceTransform<RectTransform>();
                                       root.AddComponent<Image>();
                                   });
    }

    // A 100 x 50 button with a shine and a 20-wide bar.
    GameObject* MakeButton(Vec2 at, Image** shine, Image** bar)
    {
        GameObject* g = Place("Button", at, {100, 50});
        g->AddComponent<Image>();
        *shine = Place("Shine", {0, 0}, {10, 10}, g)->AddComponent<Image>();
        *bar = Place("Highlight", {0, 0}, {20, 50}, g)->AddComponent<Image>();
        return g;
    }
    static Vec2 Local(Image* i)
    {
        Vec3 p = i->transform()->localPosition();
        return {p.x, p.y};
    }
};

} // namespace

TEST_F(Highlights, ButtonHighlightStartsOnlyWhenFullyOnScreen)
{
    Image *shine, *bar;
    GameObject* button = MakeButton({0, 960}, &shine, &bar); // half off the left edge
    auto* h = button->AddComponent<ButtonHighlight>();
    h->SetParts(shine, bar, button->GetComponent<Image>());
    Frames(120);
    EXPECT_FALSE(h->animating());
    EXPECT_FALSE(h->triggered());

    auto* rt = static_cast<RectTransform*>(button->transform());
    rt->SetAnchoredPosition({540, 960}); // scrolled fully in
    Frame();
    EXPECT_TRUE(h->animating());
    EXPECT_FALSE(h->shineReleased()) << "the sweep comes first";
    EXPECT_NEAR(Local(bar).x, -60, 0.5f);
    Frames(61);
    EXPECT_TRUE(h->shineReleased());
    EXPECT_NEAR(Local(bar).x, 60, 0.5f);

    // Leaving the screen stops and clears the trigger; coming back restarts.
    rt->SetAnchoredPosition({1100, 960});
    Frame();
    EXPECT_FALSE(h->animating());
    EXPECT_FALSE(h->triggered());
    EXPECT_FALSE(shine->gameObject()->activeSelf());
    rt->SetAnchoredPosition({540, 960});
    Frame();
    EXPECT_TRUE(h->animating());
    EXPECT_FALSE(h->shineReleased());
    EXPECT_NEAR(Local(shine).x, -50, 0.5f);

    // Gone off screen mid-sweep: the sweep must not release the shine later.
    rt->SetAnchoredPosition({1100, 960});
    Frames(90);
    EXPECT_FALSE(h->shineReleased());

    h->Disable();
    rt->SetAnchoredPosition({540, 960});
    Frames(30);
    EXPECT_FALSE(h->animating()) << "disabled for good";
}

TEST_F(Highlights, ShineRunsClockwiseAroundTheEdge)
{
    Image *shine, *bar;
    GameObject* button = MakeButton({540, 960}, &shine, &bar);
    auto* h = button->AddComponent<ButtonHighlight>();
    h->SetParts(shine, bar, button->GetComponent<Image>());
    int guard = 0;
    while (!h->shineReleased() && guard++ < 200)
        Frame();
    ASSERT_TRUE(h->shineReleased());
    EXPECT_NEAR(Local(shine).x, -50, 2);
    EXPECT_NEAR(Local(shine).y, 25, 2);
    // 100 units per second: along the top, down the right, along the bottom.
    // Each turn happens one frame past the corner (the shine is not clamped),
    // so the tolerance grows by a frame's step per corner.
    const struct
    {
        int frames;
        Vec2 at;
    } path[] = {{30, {0, 25}}, {60, {50, -25}}, {60, {-50, -25}}, {15, {-50, 0}}};
    for (auto& step : path)
    {
        Frames(step.frames);
        EXPECT_NEAR(Local(shine).x, step.at.x, 6);
        EXPECT_NEAR(Local(shine).y, step.at.y, 6);
    }
}

TEST_F(Highlights, PlayButtonShinesTravelTheirPathsAndStopRemovesThem)
{
    Image *shine, *bar;
    GameObject* button = MakeButton({540, 960}, &shine, &bar);
    shine->SetColor(Color(1, 1, 0.5f, 1));
    auto* h = button->AddComponent<PlayButtonHighlight>();
    h->SetParts(shine, bar, button->GetComponent<Image>(), "TestShine");
    h->StartAnimation();
    EXPECT_FALSE(shine->gameObject()->activeSelf()) << "the in-scene shine is only the template";
    ASSERT_EQ(h->emitters().size(), 2u);

    auto live = [&] { return h->emitters()[0].liveShines() + h->emitters()[1].liveShines(); };
    Frames(59);
    EXPECT_EQ(live(), 0u);
    Frames(2); // 1 s: the first emitter's first shine
    EXPECT_EQ(h->emitters()[0].liveShines(), 1u);
    EXPECT_EQ(h->emitters()[1].liveShines(), 0u);
    Frames(30); // 1.5 s: the second emitter's
    EXPECT_EQ(h->emitters()[1].liveShines(), 1u);
    size_t most = 0;
    for (int i = 0; i < 300; ++i)
    {
        Frame();
        most = std::max(most, live());
        EXPECT_LE(h->emitters()[0].liveShines(), 2u);
        EXPECT_LE(h->emitters()[1].liveShines(), 1u);
    }
    EXPECT_EQ(most, 3u);
    // A shine fading on its last quarter has the template's colour.
    const Image* any = h->emitters()[0].shines().front().get();
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->color().r, 1.0f);
    EXPECT_EQ(any->color().b, 0.5f);

    // Stop with two live shines: both objects go, their rotations end.
    while (h->emitters()[0].liveShines() < 2)
        Frame();
    std::vector<Ref<Image>> shines = h->emitters()[0].shines();
    std::vector<int> tweens = h->emitters()[0].rotationTweens();
    h->StopAnimation();
    EXPECT_EQ(live(), 0u);
    EXPECT_FALSE(h->sweepPending());
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    Frame();
    for (auto& s : shines)
        EXPECT_FALSE(s) << "shine object left behind";
    for (int id : tweens)
        EXPECT_FALSE(Tween::IsTweening(id));
    Frames(300);
    EXPECT_EQ(live(), 0u);
}

TEST_F(Highlights, PlayButtonLongFrameExpiresSeveralShinesAndARestartDoesNotDoubleSweeps)
{
    Image *shine, *bar;
    GameObject* button = MakeButton({540, 960}, &shine, &bar);
    auto* h = button->AddComponent<PlayButtonHighlight>();
    h->SetParts(shine, bar, button->GetComponent<Image>(), "TestShine");
    h->StartAnimation();
    while (h->emitters()[0].liveShines() < 2)
        Frame();
    Frame(1.2); // long enough to expire both
    EXPECT_EQ(h->emitters()[0].liveShines(), 0u);
    Frames(70);
    EXPECT_GT(h->emitters()[0].liveShines(), 0u) << "keeps running";

    // Stop and start again within 3 s: one pending sweep, not two.
    h->StopAnimation();
    Frames(30);
    h->StartAnimation();
    EXPECT_TRUE(h->sweepPending());
    int sweeps = 0;
    float last = Local(bar).x;
    for (int i = 0; i < 60 * 7; ++i)
    {
        Frame();
        float x = Local(bar).x;
        if (x < last - 20)
            ++sweeps; // the bar jumped back to its start
        last = x;
    }
    EXPECT_EQ(sweeps, 2) << "a sweep every 3 s";
}
