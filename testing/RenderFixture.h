/*
 * Lets a test place graphics by pixel, render one frame without a window and check the colours
 * that come out. The constructor builds the canvas and a camera; a test then adds objects with
 * At() or Box(), calls Frame() and reads the returned picture with PixelAt() and Near(). Changes
 * made after Frame() show only in the next one.
 */
#pragma once
// A headless renderer over a running engine with one overlay canvas whose
// units are screen pixels, and helpers to place graphics and read pixels.

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace Platform::Testing
{

struct Pixel
{
    int r = 0, g = 0, b = 0, a = 0;
};

inline Pixel PixelAt(const Bitmap& img, int x, int y)
{
    // Rows lie one after another at four bytes a pixel: in a picture 200 wide, (3, 2) starts at
    // byte (2 * 200 + 3) * 4 = 1612. Nothing checks the range, so x and y must lie inside the
    // picture.
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Ignores alpha. The tolerance is inclusive: with 3, a channel of 131 is near 128 and 132 is not.
inline bool Near(Pixel p, int r, int g, int b, int tolerance = 3)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

class RenderFixture : public ::testing::Test
{
  protected:
    explicit RenderFixture(int w = 200, int h = 200) : renderer(MakeOptions(w, h))
    {
        Input::Reset();
        canvasObject = CreateCanvas("Canvas");
        // At() passes its pixel numbers on unscaled and relies on this mode.
        canvasObject->GetComponent<CanvasScaler>()->SetUIScaleMode(
            CanvasScaler::ScaleMode::ConstantPixelSize);
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<Camera>();
        camera->SetBackgroundColor(Color::black());
    }
    static RendererOptions MakeOptions(int w, int h)
    {
        RendererOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        return o;
    }

    // An object covering a rectangle given from the parent's top-left corner
    // (the screen's for the canvas).
    GameObject* At(const std::string& name, GameObject* parent, int x, int y, int w, int h)
    {
        // {0, 1} is the top-left corner where y grows upwards, hence the negated y: 30 pixels down
        // becomes -30.
        return CreateUIObject(name, parent ? parent : canvasObject,
                              {{0, 1},
                               {0, 1},
                               {0, 1},
                               {static_cast<float>(x), static_cast<float>(-y)},
                               {static_cast<float>(w), static_cast<float>(h)}});
    }
    Image* Box(const std::string& name, GameObject* parent, int x, int y, int w, int h, Color c)
    {
        auto* img = At(name, parent, x, y, w, h)->AddComponent<Image>();
        img->SetColor(c);
        return img;
    }

    Bitmap Frame()
    {
        // The tick comes first so that the engine has processed new objects before the capture.
        engine.Tick(1.0 / 60.0);
        auto img = renderer.Capture();
        EXPECT_TRUE(img.has_value());
        // EXPECT_TRUE does not end the test, so a failed capture still returns, with an empty
        // picture.
        return img ? *img : Bitmap{};
    }

    // Members are built in this order and destroyed in reverse, so the renderer exists before the
    // engine and outlives it.
    Renderer renderer;
    Engine engine;
    GameObject* canvasObject = nullptr;
    Camera* camera = nullptr;
};

} // namespace Platform::Testing
