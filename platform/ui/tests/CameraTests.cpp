#include "testing/UIFixture.h"

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
class Cameras : public UIFixture
{
  protected:
    Camera* MakeCamera(Vec3 pos, float size, float rotation = 0)
    {
        GameObject* g = GameObject::Create("Camera");
        g->SetTag("MainCamera");
        g->transform()->SetPosition(pos);
        g->transform()->SetLocalRotationZ(rotation);
        auto* c = g->AddComponent<Camera>();
        c->SetOrthographicSize(size);
        return c;
    }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST_F(Cameras, ProjectionOfKnownPoints)
{
    Camera* cam = MakeCamera({3, 4, -10}, 5);
    EXPECT_EQ(Camera::main(), cam);
    // A 1080 x 1920 screen: the view is 10 units high, 5.625 wide.
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920);
    ExpectNear(cam->WorldToScreenPoint({3, 4, 0}), {540, 960, 10});
    ExpectNear(cam->WorldToViewportPoint({3, 9, 0}), {0.5f, 1, 10});
    ExpectNear(cam->WorldToScreenPoint({3 + 2.8125f, -1, 0}), {1080, 0, 10});
    Rect view = cam->WorldViewRect();
    EXPECT_NEAR(view.width, 5.625f, 1e-4);
    EXPECT_NEAR(view.yMin(), -1, 1e-4);
}

TEST_F(Cameras, RoundTripsThroughScreenAndViewport)
{
    struct Case
    {
        Vec3 position;
        float size;
        float rotation;
        int targetW, targetH;
    } cases[] = {
        {{0, 0, -10}, 5, 0, 0, 0},
        {{12.5f, -7, -3}, 960, 0, 0, 0},
        {{1, 2, -10}, 3, 90, 0, 0},
        {{-4, 0, -1}, 2.5f, 30, 256, 128},
    };
    const Vec3 points[] = {{0, 0, 0}, {1.25f, -3.5f, 2}, {100, 50, 0}, {-7, 8, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "camera size " << c.size << " rotation " << c.rotation);
        Camera* cam = MakeCamera(c.position, c.size, c.rotation);
        if (c.targetW)
        {
            cam->SetTargetTexture(std::make_shared<RenderTexture>(c.targetW, c.targetH));
            EXPECT_EQ(cam->pixelRect(),
                      Rect(0, 0, static_cast<float>(c.targetW), static_cast<float>(c.targetH)));
        }
        for (Vec3 p : points)
        {
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-2f);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 1e-3f);
            Vec3 s(123, 456, 7);
            ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 1e-2f);
            ExpectNear(cam->ViewportToScreenPoint(cam->ScreenToViewportPoint(s)), s, 1e-3f);
        }
        // The draw list's world-to-pixel transform agrees with the camera.
        Affine2D m = WorldToTarget(cam);
        Vec3 p = m.MultiplyPoint({1.25f, -3.5f, 0});
        Vec3 q = cam->WorldToScreenPoint({1.25f, -3.5f, 0});
        EXPECT_NEAR(p.x, q.x, 1e-2);
        EXPECT_NEAR(p.y, q.y, 1e-2);
        Platform::Destroy(cam->gameObject());
        Frame();
    }
}

TEST_F(Cameras, RectCornersToTheScreen)
{
    // An overlay element: its world corners are screen pixels.
    GameObject* panel = Panel("Panel", nullptr, {100, 200, 300, 400});
    auto corners = RectTransformUtility::WorldCornersToScreen(RectOf(panel), nullptr);
    EXPECT_EQ(corners[0], Vec2(100, 200));
    EXPECT_EQ(corners[2], Vec2(400, 600));

    // Seen through a camera: a world-space rect half off the right edge has
    // two corners on screen.
    Camera* cam = MakeCamera({0, 0, -10}, 960); // one unit per pixel, centred
    GameObject* world = CreateUIObject("World");
    RectOf(world)->SetSizeDelta({200, 100});
    RectOf(world)->SetAnchoredPosition({540, 0});
    int visible = 0;
    for (Vec2 s : RectTransformUtility::WorldCornersToScreen(RectOf(world), cam))
        if (s.x >= 0 && s.x <= Screen::width() && s.y >= 0 && s.y <= Screen::height())
            ++visible;
    EXPECT_EQ(visible, 2);
    Vec2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(RectOf(world), {1080, 960}, cam, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(RectOf(world), {1060, 980}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(RectOf(world), {1060, 1020}, cam));
}

TEST_F(Cameras, RenderRequestsAwaitTheRenderer)
{
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    int called = 0;
    auto req = cam->RequestRender(
        [&](RenderRequest& r)
        {
            ++called;
            EXPECT_EQ(r.status, RenderRequest::Status::Done);
        });
    EXPECT_EQ(req->width, 1080);
    EXPECT_EQ(req->height, 1920);
    EXPECT_EQ(Camera::PendingRenderRequestCount(), 1u);
    auto pending = Camera::TakeRenderRequests();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(Camera::PendingRenderRequestCount(), 0u);
    pending[0]->Complete(std::vector<std::uint8_t>(4, 255));
    EXPECT_EQ(called, 1);
    pending[0]->Complete({});
    EXPECT_EQ(called, 1); // only once

    // A camera destroyed before the renderer gets to it fails its requests.
    auto orphan = cam->RequestRender();
    Platform::Destroy(cam->gameObject());
    Frame();
    EXPECT_EQ(orphan->status, RenderRequest::Status::Failed);
    EXPECT_TRUE(Camera::TakeRenderRequests().empty());
}
