#pragma once
// The app as a test (or the runner) drives it: an engine, the renderer
// (headless by default) and audio (silent unless asked for the device), a
// frame loop on the virtual clock, and the operations a player has: tap,
// drag, the back key, typing, keys; and what a tester reads: labels, whether
// an object is active, screenshots.
//
// Points are screenshot pixels: origin at the top-left corner, y down (the
// toolkit's screen points have y up; the harness converts). Paths are slash
// paths from a root object ("Gallery/Buttons/Primary"), inactive objects
// included, as Engine::FindByPath reads them; a segment "#N" after the root
// is the child at sibling index N ("Gallery/Buttons/#0"), so scripts can
// check the order of rows.
//
// Headless, a frame is drawn only when something needs it (a capture, a
// camera render request, or drawEveryFrame); with a window a frame is drawn
// and shown when it differs from the one on show (see
// Renderer::DrawFrameIfChanged), and the clock follows real time.

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Input.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{

struct HarnessOptions
{
    bool headless = true;
    int width = 540;
    int height = 960;
    // The step of the virtual clock (headless).
    double frameSeconds = 1.0 / 60.0;
    bool drawEveryFrame = false;
    // Try the audio device (else the silent backend).
    bool audioDevice = false;
    // Where Screenshot(name) writes relative names (the working directory
    // when empty).
    std::filesystem::path screenshotDir;
    std::string title = "Landora Sudoku";
};

class AppHarness
{
  public:
    explicit AppHarness(HarnessOptions options = {});
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // False when the renderer could not start (see error()).
    bool ok() const;
    std::string error() const;
    Engine& engine() { return *m_Engine; }
    Renderer& renderer() { return *m_Renderer; }
    const HarnessOptions& options() const { return m_Options; }

    // Registers the scenes and loads one (the first by default). False (with
    // error()) when that scene is not registered.
    bool Boot(const std::function<void(Engine&)>& registerScenes, int sceneIndex = 0);

    // Steps frames: window events, one engine tick, drawing. False as soon
    // as the app stops running.
    bool Step(int frames = 1);
    // Steps frames until this much clock time has passed.
    bool StepSeconds(double seconds);
    // Not quit, window not closed, stop limit not reached, not interrupted.
    bool running() const;
    // A flag set from outside (a signal handler: a signal number, 0 for
    // none) that stops the app at the next frame, also inside a long Step.
    void SetInterruptFlag(const std::atomic<int>* flag) { m_Interrupt = flag; }
    bool interrupted() const { return m_Interrupt && m_Interrupt->load() != 0; }
    bool stopLimitReached() const { return m_LimitReached; }
    bool windowClosed() const { return m_Closed; }
    // Stops running after this many frames or seconds of clock time.
    void SetStopAfter(std::optional<uint64_t> frames, std::optional<double> seconds);
    uint64_t framesStepped() const { return m_Frames; }

    // ---- input ----
    // Down, a frame, up, a frame.
    void TapAt(Vec2 pixel);
    // Taps the centre of the object's rectangle; false (why) when it is
    // missing, inactive, has no rectangle or lies off the screen.
    bool Tap(std::string_view path, std::string* why = nullptr);
    // Down at from, moves over `frames` frames, up at to.
    void Drag(Vec2 from, Vec2 to, int frames = 10);
    bool DragPath(std::string_view path, Vec2 delta, int frames = 10, std::string* why = nullptr);
    void Back();
    void Type(const std::string& utf8);
    void Key(KeyCode key);

    // ---- reading ----
    GameObject* Find(std::string_view path) const;
    bool IsActive(std::string_view path) const;
    // The text an object shows: an input field's text, else its label's
    // text without markup, else that of the first active label below it.
    std::optional<std::string> Label(std::string_view path) const;
    // The object on top at the middle of the object's rectangle when it is
    // neither that object nor part of it nor one of its parents (a tap there
    // would land on it), as a path; nothing when the object is uncovered.
    std::optional<std::string> CoveredBy(std::string_view path) const;
    // The object's rectangle on the screen, in pixels from the top-left.
    std::optional<Rect> ScreenRect(std::string_view path) const;

    // ---- pictures ----
    std::optional<Bitmap> Capture();
    // Writes a PNG; a relative name goes to the screenshot folder, ".png"
    // is added when the name has no extension. False (logged) on failure.
    bool Screenshot(const std::string& name);
    std::filesystem::path ScreenshotPath(const std::string& name) const;

    // Ends the app: OnApplicationQuit to every component, the preference
    // store saved when asked, the engine, audio and renderer closed. Also
    // done (without saving) by the destructor.
    void Shutdown(bool savePreferences);

  private:
    Vec2 ToScreen(Vec2 pixel) const;
    HarnessOptions m_Options;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<Engine> m_Engine;
    std::string m_Error;
    bool m_Closed = false;
    bool m_LimitReached = false;
    bool m_ShutDown = false;
    uint64_t m_Frames = 0;
    std::optional<uint64_t> m_StopFrames;
    std::optional<double> m_StopSeconds;
    double m_Clock = 0;
    std::chrono::steady_clock::time_point m_LastFrame;
    bool m_HaveLastFrame = false;
    const std::atomic<int>* m_Interrupt = nullptr;
};

} // namespace Platform
