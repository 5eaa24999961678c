#include "HarnessKit.h"

#include "platform/services/Image.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/UI.h"

using namespace Platform;
using namespace HarnessTest;

namespace
{
using Harness = GalleryFixture;

struct QuitRecorder : Component
{
    explicit QuitRecorder(bool* flag) : m_Flag(flag) {}
    void OnApplicationQuit() override { *m_Flag = true; }
    bool* m_Flag;
};
} // namespace

TEST_F(Harness, TapsTypingAndKeysReachTheWidgets)
{
    EXPECT_EQ(Label("Gallery/Status"), "Ready");
    ASSERT_TRUE(app.Tap("Gallery/Buttons/Primary"));
    EXPECT_EQ(Label("Gallery/Status"), "Clicks: 1");
    ASSERT_TRUE(app.Tap("Gallery/Buttons/Disabled"));
    EXPECT_EQ(Label("Gallery/Status"), "Clicks: 1");

    std::string why;
    EXPECT_FALSE(app.Tap("Gallery/Nothing", &why));
    EXPECT_EQ(why, "no object at Gallery/Nothing");
    EXPECT_FALSE(app.Tap("Gallery/Toggle/Note", &why));
    EXPECT_EQ(why, "Gallery/Toggle/Note is not active");
    ASSERT_TRUE(app.Tap("Gallery/Toggle"));
    EXPECT_TRUE(app.IsActive("Gallery/Toggle/Note"));
    EXPECT_EQ(Label("Gallery/Toggle"), "Sound: on"); // the first label below it

    ASSERT_TRUE(app.Tap("Gallery/Input"));
    app.Type("Zoë");
    EXPECT_EQ(Label("Gallery/Input"), "Zoë");
    EXPECT_EQ(Label("Gallery/Echo"), "Hello, Zoë");
    app.Key(KeyCode::Backspace);
    EXPECT_EQ(Label("Gallery/Input"), "Zo");

    app.Back();
    EXPECT_EQ(Label("Gallery/Status"), "Back");
    app.Key(KeyCode::Alpha3);
    EXPECT_EQ(Label("Gallery/Status"), "Key 3");
    EXPECT_EQ(app.Label("Gallery/Nothing"), std::nullopt);
}

TEST_F(Harness, RectsAreScreenshotPixelsAndDragsScroll)
{
    // The reference canvas is 1080 x 1920 on a 540 x 960 screen: half size.
    auto r = app.ScreenRect("Gallery/Buttons/Primary");
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, 35, 0.5);
    EXPECT_NEAR(r->y, 130, 0.5);
    EXPECT_NEAR(r->width, 225, 0.5);
    EXPECT_NEAR(r->height, 65, 0.5);

    auto before = app.ScreenRect("Gallery/List/Content/Row 1");
    ASSERT_TRUE(before);
    ASSERT_TRUE(app.DragPath("Gallery/List", {0, -150}, 15));
    auto after = app.ScreenRect("Gallery/List/Content/Row 1");
    ASSERT_TRUE(after);
    // The list follows the finger once the drag threshold is passed.
    EXPECT_LT(after->y - before->y, -130);
    EXPECT_GT(after->y - before->y, -151);
    ASSERT_TRUE(app.Tap("Gallery/List/Content/Row 6"));
    EXPECT_EQ(Label("Gallery/Status"), "Row 6");
}

TEST_F(Harness, SiblingIndexSegmentsNameChildrenByPosition)
{
    GameObject* content = app.Find("Gallery/List/Content");
    ASSERT_TRUE(content);
    ASSERT_GE(content->childCount(), 3u);
    EXPECT_EQ(app.Find("Gallery/List/Content/#0"), content->GetChild(0));
    EXPECT_EQ(app.Find("Gallery/List/Content/#2"), content->GetChild(2));
    EXPECT_EQ(app.Find("Gallery/List/#0/#1"), content->GetChild(1)); // Content is the list's first child
    EXPECT_EQ(Label("Gallery/List/Content/#0"),
              Label("Gallery/List/Content/" + content->GetChild(0)->name()));
    for (const char* bad : {"Gallery/List/Content/#99", "Gallery/List/Content/#x", "Gallery/List/Content/#",
                            "Gallery/List/Content/#-1", "Gallery/Nothing/#0"})
        EXPECT_EQ(app.Find(bad), nullptr) << bad;
    ASSERT_TRUE(app.Tap("Gallery/List/Content/#2"));
    EXPECT_EQ(Label("Gallery/Status"), content->GetChild(2)->name());
}

TEST_F(Harness, TheVirtualClockStopLimitsAndRenderRequests)
{
    double t0 = app.engine().time().unscaledTime;
    EXPECT_TRUE(app.StepSeconds(0.5));
    EXPECT_NEAR(app.engine().time().unscaledTime - t0, 0.5, 1e-9);

    // A camera capture is drawn in the next frame, without any screenshot.
    auto req = Camera::main()->RequestRender();
    EXPECT_EQ(req->status, RenderRequest::Status::Pending);
    app.Step(1);
    EXPECT_EQ(req->status, RenderRequest::Status::Done);
    EXPECT_EQ(req->pixels.size(), 540u * 960u * 4u);

    uint64_t f = app.framesStepped();
    app.SetStopAfter(f + 5, std::nullopt);
    EXPECT_FALSE(app.Step(10));
    EXPECT_EQ(app.framesStepped(), f + 5);
    EXPECT_TRUE(app.stopLimitReached());
    EXPECT_FALSE(app.running());
    EXPECT_FALSE(app.Step(1));
    EXPECT_EQ(app.framesStepped(), f + 5);
}

TEST_F(Harness, ScreenCapturesAreServedAfterTheNextFrame)
{
    const auto file = folder.Path() / "capture.png";
    std::vector<bool> answers;
    ScreenCapture::Request(file, [&](bool ok) { answers.push_back(ok); });
    // Under a file, where no folder can be made.
    ScreenCapture::Request(file / "capture.png", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(app.Step(1));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    auto img = Images::Decode(Files::ReadBytes(file).value_or(Bytes{}));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(ScreenCapture::PendingCount(), 0u);
}

TEST_F(Harness, ScreenshotsAndShutdown)
{
    ASSERT_TRUE(app.Screenshot("nested/start"));
    auto file = folder.Path() / "shots" / "nested" / "start.png";
    auto bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes);
    auto img = Images::Decode(*bytes);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    // The primary button's blue at the left of its label.
    const uint8_t* p = &img->rgba[(static_cast<size_t>(150) * 540 + 45) * 4];
    EXPECT_LT(p[0], 80);
    EXPECT_GT(p[2], 180);

    bool quit = false;
    app.Find("Gallery")->AddComponent<QuitRecorder>(&quit);
    app.Shutdown(false);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(app.running());
    EXPECT_FALSE(app.Step(1));
}
