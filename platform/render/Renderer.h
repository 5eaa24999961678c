#pragma once
// The renderer: an SDL2 window (or, headless, an off-screen surface drawn by
// SDL's software renderer) that draws the UI of the running engine, and the
// window's input.
//
// DrawFrame, once per frame after Engine::Tick:
//   1. every enabled camera with a target texture, lowest depth first, is
//      cleared by its clear flags and draws its canvases into that texture;
//   2. the screen is cleared with the background of the lowest enabled
//      camera that draws to the screen (black without one) and draws
//      BuildDrawList(): meshes with their texture, tint and clip, text runs
//      through SDL2_ttf with a glyph atlas, then particles;
//   3. pending Camera::RequestRender requests are drawn at their size and
//      completed with their pixels.
// Particles of an emitter are drawn after the UI of the same target, as
// small quads (its ParticleRenderer's sprite, else a soft dot).
//
// PumpEvents turns window events into input (InputQueue): the left mouse
// button and touches are pointers (screen pixels, origin bottom-left), the
// wheel scrolls, Escape and the Android back key are the back key (Escape),
// typed text goes to the focused input field, and keys (digits, letters,
// editing keys, arrows) reach Input as key events. Focus and minimising map
// to the engine's application focus and pause; closing the window answers
// false (the application quits). A resize updates Screen and Device.
//
// Headless, nothing needs a display: no SDL video driver is started.
// Only platform/render and app/ include SDL; this header does not.

#include "platform/core/Math.h"
#include "platform/services/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{

class TextEngine;

struct RendererOptions
{
    bool headless = false;
    int width = 540;
    int height = 960;
    std::string title = "Landora Sudoku";
    bool resizable = true;
    bool vsync = true;
};

struct RenderStats
{
    int meshes = 0;
    int texts = 0;
    int glyphs = 0;
    int particles = 0;
    int drawCalls = 0;
    // Screen items the frame shows as the last frame or a kept layer of it
    // held them, without drawing them again (the counts above include them).
    int reused = 0;
};

class Renderer
{
  public:
    explicit Renderer(const RendererOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the window or surface could not be made (see error()).
    bool ok() const;
    const std::string& error() const;
    bool headless() const;
    // Drawing size in pixels (the window's drawable size).
    int width() const;
    int height() const;
    // Headless: a new surface of that size; with a window: resizes it.
    void Resize(int width, int height);

    // Window events to input and application state. False once the window
    // was closed. Headless: always true, nothing happens.
    bool PumpEvents();

    // Off-screen, a frame whose screen items are those of the last one is
    // not drawn again, and one that changes only from some item on starts
    // from the pixels under that item, kept from an earlier frame: the
    // pixels are exactly those of a whole frame.
    void DrawFrame();
    // Draws the frame only when it would differ from the last one this call
    // drew (what the screen shows, camera targets, particles, capture
    // requests, a window shown again or resized); true when it drew. A
    // window at rest then costs no drawing and no presenting.
    bool DrawFrameIfChanged();
    // Shows the drawn frame in the window (nothing headless).
    void Present();
    const RenderStats& stats() const;

    // Draws a frame and returns it (rows from the top, alpha opaque).
    std::optional<Bitmap> Capture();
    // Captures and writes a PNG (atomically); false with a log line.
    bool SaveScreenshot(const std::filesystem::path& file);

    TextEngine& text();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Platform
