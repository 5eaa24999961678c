#include "testing/RenderFixture.h"

#include "platform/core/Log.h"
#include "platform/motion/ParticleEmitter.h"
#include "platform/render/KeyMap.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/services/Files.h"
#include "platform/services/Image.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
// A texture two pixels wide and two high: bottom row red, top row blue
// (pixels are given bottom row first).
std::shared_ptr<Texture> RedBelowBlue()
{
    auto t = std::make_shared<Texture>("", 2, 2);
    t->SetPixels({255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
    return t;
}

// A graphic whose mesh has one good triangle and one with indices past its
// vertices.
class BrokenMesh : public Graphic
{
  public:
    void OnPopulateMesh(VertexHelper& vh) override
    {
        vh.Clear();
        Rect r = rectTransform()->rect();
        vh.AddVert(Vec3(r.xMin(), r.yMin()), Color::white(), {0, 0});
        vh.AddVert(Vec3(r.xMax(), r.yMin()), Color::white(), {1, 0});
        vh.AddVert(Vec3(r.xMin(), r.yMax()), Color::white(), {0, 1});
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(0, 7, 9);
    }
};

using Drawing = RenderFixture;
} // namespace

TEST_F(Drawing, PlacesMeshesWithYUpAndClearsWithTheCameraBackground)
{
    camera->SetBackgroundColor(Color(0, 0, 1, 1));
    // 40 x 20 at the top-left corner, as screenshots count pixels.
    Box("Red", nullptr, 0, 0, 40, 20, Color(1, 0, 0, 1));
    Bitmap img = Frame();
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 200);
    EXPECT_TRUE(Near(PixelAt(img, 5, 5), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, 39, 19), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, 41, 5), 0, 0, 255));
    EXPECT_TRUE(Near(PixelAt(img, 5, 21), 0, 0, 255));
    EXPECT_TRUE(Near(PixelAt(img, 5, 195), 0, 0, 255));
    EXPECT_EQ(PixelAt(img, 100, 100).a, 255); // screenshots are opaque
}

TEST_F(Drawing, TintGroupAlphaClipAndOrder)
{
    // A white box under a half-transparent group over black.
    GameObject* group = At("Group", nullptr, 0, 0, 100, 100);
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Box("Half", group, 0, 0, 100, 100, Color::white());
    // A masked box that would spill over its mask on every side.
    GameObject* mask = At("Mask", nullptr, 120, 120, 40, 40);
    mask->AddComponent<RectMask2D>();
    Box("Spill", mask, -20, -20, 80, 80, Color(0, 1, 0, 1));
    // Later siblings draw on top; a higher sorting order wins over both.
    Box("Under", nullptr, 120, 10, 60, 60, Color(1, 0, 0, 1));
    Box("Over", nullptr, 150, 10, 30, 30, Color(0, 1, 0, 1));
    GameObject* topCanvas = CreateCanvas("Top", 5);
    topCanvas->GetComponent<CanvasScaler>()->SetUIScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    Box("TopMost", topCanvas, 170, 10, 20, 20, Color(1, 1, 0, 1));
    // Even placed first in the scene, the top canvas stays on top.
    topCanvas->SetSiblingIndex(0);

    Bitmap img = Frame();
    EXPECT_TRUE(Near(PixelAt(img, 50, 50), 128, 128, 128, 2));
    EXPECT_TRUE(Near(PixelAt(img, 140, 140), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt(img, 121, 121), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt(img, 118, 140), 0, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, 140, 162), 0, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, 130, 60), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, 155, 20), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt(img, 175, 15), 255, 255, 0));
}

TEST_F(Drawing, TexturesKeepTheirOrientationFromCodeAndFromFiles)
{
    auto* raw = At("Raw", nullptr, 0, 0, 100, 100)->AddComponent<RawImage>();
    raw->SetTexture(RedBelowBlue());

    // The same picture as a PNG in an assets folder, shown as a sprite.
    TempFolder assets;
    Bitmap file;
    file.width = 2;
    file.height = 2;
    file.rgba = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255}; // top row first
    auto png = Images::EncodePng(file);
    ASSERT_TRUE(png);
    ASSERT_TRUE(Files::WriteBytes(assets.Path() / "Pic.png", *png));
    Sprites::SetAssetsRoot(assets.Path());
    Sprites::ClearCache();
    auto* img = Box("Sprite", nullptr, 100, 100, 100, 100, Color::white());
    img->SetSpriteByPath("Pic");
    ASSERT_TRUE(img->sprite());

    Bitmap shot = Frame();
    EXPECT_TRUE(Near(PixelAt(shot, 50, 10), 0, 0, 255));
    EXPECT_TRUE(Near(PixelAt(shot, 50, 90), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(shot, 150, 110), 0, 0, 255));
    EXPECT_TRUE(Near(PixelAt(shot, 150, 190), 255, 0, 0));
    Sprites::SetAssetsRoot({});
    Sprites::ClearCache();
}

TEST_F(Drawing, CameraTargetsFeedRawImagesAndCapturesComeBackBottomRowFirst)
{
    // A second camera draws a camera-mode canvas into a 64 x 64 texture.
    GameObject* camObject = GameObject::Create("Offscreen Camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->SetBackgroundColor(Color(0, 1, 0, 1));
    auto target = std::make_shared<RenderTexture>(64, 64);
    cam->SetTargetTexture(target);
    GameObject* camCanvas = CreateCanvas("CameraCanvas");
    auto* c = camCanvas->GetComponent<Canvas>();
    c->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    c->SetWorldCamera(cam);
    camCanvas->GetComponent<CanvasScaler>()->SetUIScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    // Red over the lower half of what that camera sees.
    GameObject* lower = CreateUIObject("Lower", camCanvas);
    RectOf(lower)->SetAnchors({0, 0}, {1, 0.5f});
    RectOf(lower)->SetSizeDelta({0, 0});
    lower->AddComponent<Image>()->SetColor(Color(1, 0, 0, 1));

    auto* raw = At("Preview", nullptr, 0, 0, 100, 100)->AddComponent<RawImage>();
    raw->SetTexture(target);
    Bitmap img = Frame();
    EXPECT_TRUE(Near(PixelAt(img, 50, 10), 0, 255, 0));
    EXPECT_TRUE(Near(PixelAt(img, 50, 90), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(img, 150, 150), 0, 0, 0)); // the screen's own background

    int completions = 0;
    auto req = cam->RequestRender([&](RenderRequest&) { ++completions; });
    req->width = 32;
    req->height = 32;
    renderer.DrawFrame();
    ASSERT_EQ(req->status, RenderRequest::Status::Done);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(req->pixels.size(), 32u * 32u * 4u);
    // Bottom row first: the first pixel is red, the last green.
    EXPECT_EQ(req->pixels[0], 255);
    EXPECT_EQ(req->pixels[1], 0);
    EXPECT_EQ(req->pixels[req->pixels.size() - 4], 0);
    EXPECT_EQ(req->pixels[req->pixels.size() - 3], 255);

    // A request of a destroyed camera fails instead of hanging.
    auto orphan = cam->RequestRender();
    engine.DestroyImmediate(camObject);
    renderer.DrawFrame();
    EXPECT_EQ(orphan->status, RenderRequest::Status::Failed);
}

TEST_F(Drawing, ParticlesAndBrokenMeshes)
{
    GameObject* emitterObject = At("Sparks", nullptr, 50, 50, 10, 10);
    auto* em = emitterObject->AddComponent<ParticleEmitter>();
    em->settings().startSpeed = FloatRange(0);
    em->settings().startSize = FloatRange(16);
    em->settings().shapeSize = Vec2(0, 0);
    em->settings().startColorMin = em->settings().startColorMax = Color(1, 1, 0, 1);
    emitterObject->AddComponent<ParticleRenderer>();
    em->Emit(3);

    At("Broken", nullptr, 100, 100, 80, 80)->AddComponent<BrokenMesh>();
    Bitmap img = Frame();
    EXPECT_GE(renderer.stats().particles, 3);
    // The soft dot is full yellow at its centre, the emitter's pivot (its rect's top-left).
    EXPECT_TRUE(Near(PixelAt(img, 50, 50), 255, 255, 0, 10));
    EXPECT_TRUE(Near(PixelAt(img, 50, 75), 0, 0, 0));
    // The good triangle covers the lower-left half of its rect.
    EXPECT_TRUE(Near(PixelAt(img, 105, 175), 255, 255, 255));
    EXPECT_TRUE(Near(PixelAt(img, 175, 105), 0, 0, 0));
}

// The same screen at phone size and at half of it: a full-screen picture (a
// colour ramp, large enough that its triangles cover millions of texel
// units), a tinted box with a gradient of vertex colours and a thin border
// along the diagonal must come out as the same pixels, scaled.
TEST_F(Drawing, FramesAtEveryDocumentedSizeAreTheSamePictureScaled)
{
    auto ramp = std::make_shared<Texture>("", 700, 700);
    std::vector<uint8_t> px(700 * 700 * 4);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 700; ++x)
        {
            uint8_t* p = &px[static_cast<size_t>(y * 700 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / 699);
            p[1] = static_cast<uint8_t>(y * 255 / 699);
            p[2] = static_cast<uint8_t>(((x / 70 + y / 70) % 2) * 200);
            p[3] = 255;
        }
    ramp->SetPixels(px);
    GameObject* full = CreateUIObject("Full", canvasObject, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    full->AddComponent<RawImage>()->SetTexture(ramp);

    auto frameAt = [&](int w, int h)
    {
        renderer.Resize(w, h);
        return Frame();
    };
    Bitmap small = frameAt(540, 960);
    Bitmap large = frameAt(1080, 1920);
    Bitmap medium = frameAt(720, 1280);
    ASSERT_EQ(large.width, 1080);
    ASSERT_EQ(medium.width, 720);
    // Each pixel of the small frame against the mean of its four in the large
    // one, and against the nearest pixel of the medium one.
    int badLarge = 0, badMedium = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
        {
            Pixel s = PixelAt(small, x, y);
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k)
            {
                Pixel l = PixelAt(large, 2 * x + k % 2, 2 * y + k / 2);
                r += l.r;
                g += l.g;
                b += l.b;
            }
            if (!Near(s, r / 4, g / 4, b / 4, 24))
                ++badLarge;
            Pixel m = PixelAt(medium, x * 4 / 3, y * 4 / 3);
            if (!Near(s, m.r, m.g, m.b, 24))
                ++badMedium;
        }
    // Only the edges of the checks may differ by rounding (about 14000
    // pixels); a damaged triangle is a quarter of a million.
    EXPECT_LT(badLarge, 540 * 960 / 20);
    EXPECT_LT(badMedium, 540 * 960 / 20);
}

// A screen at rest is drawn once: later frames that would show the same
// pixels are skipped until something visible changes.
TEST_F(Drawing, AFrameIsDrawnAgainOnlyWhenWhatItShowsChanged)
{
    Image* box = Box("Box", nullptr, 10, 10, 50, 50, Color(1, 0, 0, 1));
    auto step = [&]
    {
        engine.Tick(1.0 / 60.0);
        return renderer.DrawFrameIfChanged();
    };
    EXPECT_TRUE(step());
    EXPECT_FALSE(step());
    EXPECT_FALSE(step());
    box->SetColor(Color(0, 1, 0, 1));
    EXPECT_TRUE(step());
    EXPECT_FALSE(step());
    box->rectTransform()->SetAnchoredPosition({20, -20});
    EXPECT_TRUE(step());
    EXPECT_FALSE(step());
    // Particles move on their own: every frame is drawn while they live.
    GameObject* sparks = At("Sparks", nullptr, 100, 100, 10, 10);
    auto* emitter = sparks->AddComponent<ParticleEmitter>();
    emitter->Emit(2);
    EXPECT_TRUE(step());
    EXPECT_TRUE(step());
}

// Frames drawn from the kept pixels (the last frame, or what lay under the
// first item that changed) are the pixels of a whole frame: translucent
// boxes over a picture, a label and a mask, changed at the top, in the
// middle, at the bottom, below what changed before, with particles, and
// when an item appears.
TEST_F(Drawing, FramesFromKeptPixelsAreThoseOfAWholeFrame)
{
    At("Picture", nullptr, 0, 0, 200, 200)->AddComponent<RawImage>()->SetTexture(RedBelowBlue());
    Image* bottom = Box("Bottom", nullptr, 10, 10, 120, 90, Color(0, 1, 0, 0.5f));
    GameObject* mask = At("Mask", nullptr, 40, 40, 100, 100);
    mask->AddComponent<RectMask2D>();
    Image* middle = Box("Middle", mask, -10, 20, 90, 90, Color(1, 1, 1, 0.4f));
    auto* label = At("Label", nullptr, 20, 120, 160, 40)->AddComponent<Text>();
    label->SetText("Kept pixels");
    label->SetFontSize(20);
    label->SetColor(Color(1, 1, 0, 0.8f));
    Image* top = Box("Top", nullptr, 100, 30, 60, 60, Color(1, 0, 1, 0.6f));

    // A whole frame of the same screen: a new surface keeps nothing.
    auto whole = [&]
    {
        renderer.Resize(200, 200);
        auto img = renderer.Capture();
        EXPECT_TRUE(img.has_value());
        return img ? *img : Bitmap{};
    };
    auto same = [](const Bitmap& a, const Bitmap& b) { return a.width == b.width && a.rgba == b.rgba; };

    Frame();
    Bitmap idle = Frame();
    EXPECT_GT(renderer.stats().reused, 0);
    EXPECT_EQ(renderer.stats().texts, 1);
    EXPECT_TRUE(same(idle, whole()));

    struct Change
    {
        const char* what;
        std::function<void(int)> apply;
    };
    GameObject* sparks = nullptr;
    const Change changes[] = {
        {"the top box moves",
         [&](int step) {
             top->rectTransform()->SetAnchoredPosition({100.0f + 7 * step, -30.0f - 3 * step});
         }},
        {"the masked box changes colour",
         [&](int step) { middle->SetColor(Color(0, 0, 1, 0.2f + 0.1f * step)); }},
        {"the bottom box moves",
         [&](int step) {
             bottom->rectTransform()->SetAnchoredPosition({10.0f + 5 * step, -10.0f});
         }},
        {"the label changes", [&](int step) { label->SetText("Step " + std::to_string(step)); }},
        {"the top box moves, then one below it changes",
         [&](int step)
         {
             if (step < 3)
                 top->rectTransform()->SetAnchoredPosition({90.0f - 6 * step, -40.0f});
             else
                 bottom->SetColor(Color(1, 0.5f, 0, 0.7f));
         }},
        {"particles live",
         [&](int step)
         {
             if (!sparks)
             {
                 sparks = At("Sparks", nullptr, 60, 60, 10, 10);
                 auto* em = sparks->AddComponent<ParticleEmitter>();
                 em->settings().startSize = FloatRange(12);
                 em->Emit(4);
             }
             top->SetColor(Color(1, 0, 1, 0.3f + 0.1f * step));
         }},
        {"a box appears", [&](int step)
         { Box("New" + std::to_string(step), nullptr, 20 * step, 50, 30, 30, Color(1, 1, 1, 0.5f)); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        // Once to find what changes, then from the kept layer.
        for (int step = 1; step <= 3; ++step)
        {
            change.apply(step);
            Bitmap kept = Frame();
            if (step == 3)
            {
                EXPECT_TRUE(same(kept, whole()));
            }
        }
    }
    if (sparks)
        engine.DestroyImmediate(sparks);
    // The top box changing again draws only what lies from it on.
    Frame();
    top->SetColor(Color(0, 1, 1, 0.5f));
    Frame();
    top->SetColor(Color(0, 1, 1, 0.7f));
    Bitmap kept = Frame();
    EXPECT_GE(renderer.stats().reused, 4);
    EXPECT_EQ(renderer.stats().texts, 1);
    EXPECT_TRUE(same(kept, whole()));
}

TEST_F(Drawing, ScreenshotsArePngFilesOfTheFrame)
{
    Box("Red", nullptr, 0, 0, 200, 100, Color(1, 0, 0, 1));
    engine.Tick(1.0 / 60.0);
    TempFolder out;
    auto file = out.Path() / "shots" / "frame.png";
    ASSERT_TRUE(renderer.SaveScreenshot(file));
    auto bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes);
    auto img = Images::Decode(*bytes);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 200);
    EXPECT_EQ(img->height, 200);
    EXPECT_TRUE(Near(PixelAt(*img, 10, 10), 255, 0, 0));
    EXPECT_TRUE(Near(PixelAt(*img, 10, 190), 0, 0, 0));

    // Resizing the surface resizes the screen the canvases follow.
    renderer.Resize(120, 80);
    EXPECT_EQ(Screen::width(), 120);
    EXPECT_EQ(Screen::height(), 80);
    auto small = renderer.Capture();
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 120);
}

// ---- window events, on SDL's dummy video driver (no display needed) ----

namespace
{
class WindowEvents : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    WindowEvents() : renderer(Options()) { Input::Reset(); }
    static RendererOptions Options()
    {
        RendererOptions o;
        o.headless = false;
        o.width = 300;
        o.height = 400;
        o.vsync = false;
        return o;
    }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    Renderer renderer;
    Engine engine;
};
} // namespace

TEST_F(WindowEvents, MouseTouchKeysTextFocusAndClose)
{
    if (!renderer.ok())
        GTEST_SKIP() << "no dummy video driver: " << renderer.error();
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 400);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input::queue().Clear();

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 30;
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN; // a touch's mouse echo is left out
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;
    Push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    Push(e);
    e.type = SDL_FINGERUP;
    Push(e);
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_5, SDLK_F13})
    {
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        Push(e);
    }
    e = {};
    e.type = SDL_KEYDOWN; // held keys repeat only for editing
    e.key.keysym.sym = SDLK_5;
    e.key.repeat = 1;
    Push(e);
    e.key.keysym.sym = SDLK_BACKSPACE;
    Push(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "é5");
    Push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(e);

    EXPECT_TRUE(renderer.PumpEvents());
    auto events = Input::queue().Drain();
    std::vector<std::string> seen;
    for (auto& ev : events)
    {
        switch (ev.type)
        {
        case InputEvent::Type::PointerDown:
            seen.push_back("down " + std::to_string(ev.pointerId) + " " + std::to_string(int(ev.position.x)) +
                           "," + std::to_string(int(ev.position.y)));
            break;
        case InputEvent::Type::PointerUp:
            seen.push_back("up " + std::to_string(ev.pointerId));
            break;
        case InputEvent::Type::PointerLeave:
            seen.push_back("leave " + std::to_string(ev.pointerId));
            break;
        case InputEvent::Type::KeyDown:
            seen.push_back("key " + std::to_string(static_cast<int>(ev.key)));
            break;
        case InputEvent::Type::Text:
            seen.push_back("text " + ev.text);
            break;
        default:
            break;
        }
    }
    std::vector<std::string> expected = {"down 0 10,370", "up 0",   "down 1 150,300", "up 1",  "leave 1",
                                         "key 27",        "key 27", "key 53",         "key 8", "text é5"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(engine.hasFocus());
    EXPECT_TRUE(engine.isPaused());

    e = {};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_FALSE(renderer.PumpEvents());
}

TEST(KeyMap, KeysTheAppKnows)
{
    struct Case
    {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_0, KeyCode::Alpha0},
                 {SDLK_9, KeyCode::Alpha9},
                 {SDLK_KP_7, KeyCode::Alpha7},
                 {SDLK_KP_0, KeyCode::Alpha0},
                 {SDLK_a, KeyCode::A},
                 {SDLK_z, KeyCode::Z},
                 {SDLK_RETURN, KeyCode::Return},
                 {SDLK_KP_ENTER, KeyCode::KeypadEnter},
                 {SDLK_AC_BACK, KeyCode::Escape},
                 {SDLK_DELETE, KeyCode::Delete},
                 {SDLK_F12, KeyCode::F12},
                 {SDLK_LEFT, KeyCode::LeftArrow},
                 {SDLK_CAPSLOCK, KeyCode::None}};
    for (auto& c : cases)
        EXPECT_EQ(KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

// A raw image scrolled past a whole texture coordinate (the board's
// backdrop) repeats its texture instead of stretching an edge texel.
TEST_F(Drawing, ARawImageScrolledPastItsTextureRepeatsIt)
{
    // Left column red, right column blue.
    auto t = std::make_shared<Texture>("", 2, 1);
    t->SetPixels({255, 0, 0, 255, 0, 0, 255, 255});
    auto* raw = At("Backdrop", nullptr, 0, 0, 200, 50)->AddComponent<RawImage>();
    raw->SetTexture(t);
    raw->SetUVRect({-0.5f, 0, 1, 1});
    // u from -0.5 to 0.5: the texture's right half (blue), then its left half (red).
    Bitmap shot = Frame();
    EXPECT_TRUE(Near(PixelAt(shot, 20, 25), 0, 0, 255, 40));
    EXPECT_TRUE(Near(PixelAt(shot, 180, 25), 255, 0, 0, 40));
    // u from -1.75 to -0.75: 0.25..1 of one copy (red, then blue from x 50
    // to 150), then 0..0.25 of the next (red).
    raw->SetUVRect({-1.75f, 0, 1, 1});
    shot = Frame();
    EXPECT_TRUE(Near(PixelAt(shot, 120, 25), 0, 0, 255, 40));
    EXPECT_TRUE(Near(PixelAt(shot, 190, 25), 255, 0, 0, 40));
}
