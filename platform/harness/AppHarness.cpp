/*
 * Drives an app frame by frame on behalf of a test or runner. Step is the centre: it checks the
 * stop conditions, pumps window events, ticks the engine, draws if needed and answers screenshot
 * requests. The input methods queue events and then call Step so the engine consumes them, while
 * the reading methods look up objects by path in the current state without advancing time. Boot
 * has to load a scene before paths can find its objects, and Shutdown ends stepping for good.
 */
#include "platform/harness/AppHarness.h"

#include "platform/core/Log.h"
#include "platform/render/Audio.h"
#include "platform/services/Files.h"
#include "platform/services/Http.h"
#include "platform/services/Preferences.h"
#include "platform/svg/Svg.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

namespace Platform
{

namespace
{
// Longest step passed on from real time. After a stall of 3 s the engine advances by 0.1 s instead
// of taking one huge step.
constexpr double kMaxRealFrame = 0.1;

// Walks from the object up to its root, putting each name in front, so the result has the form
// that Find reads. Null gives an empty string.
std::string PathOf(const GameObject* g)
{
    std::string path;
    for (; g; g = g->parent())
        path = path.empty() ? g->name() : g->name() + "/" + path;
    return path;
}
constexpr double kTargetFrame = 1.0 / 60.0;
} // namespace

// The order matters: the renderer settles the screen size, and the scale for vector art is then
// computed from that size. A failed renderer does not stop construction; the engine still runs
// with the requested size, and ok() tells the difference.
AppHarness::AppHarness(HarnessOptions options) : m_Options(std::move(options))
{
    Input::Reset();
    RendererOptions ro;
    ro.headless = m_Options.headless;
    ro.width = m_Options.width;
    ro.height = m_Options.height;
    ro.title = m_Options.title;
    m_Renderer = std::make_unique<Renderer>(ro);
    if (m_Renderer->ok())
        Screen::SetSize(m_Renderer->width(), m_Renderer->height());
    else
    {
        m_Error = m_Renderer->error();
        Screen::SetSize(m_Options.width, m_Options.height);
    }
    // Vector art is drawn for the screen it is shown on.
    Svg::Install();
    Svg::SetRasterScale(Svg::ScaleForScreen(Screen::width(), Screen::height()));
    m_Engine = std::make_unique<Engine>();
    // The device is opened only if it was asked for and the renderer started; a harness without a
    // renderer stays silent.
    Audio::Open(m_Options.audioDevice && ok());
    m_Engine->AddFrameHook(
        FramePhase::BeforeUpdate, [] { Http::Poll(); }, -2000);
}

AppHarness::~AppHarness()
{
    Shutdown(false);
}

bool AppHarness::ok() const
{
    return m_Renderer && m_Renderer->ok();
}
std::string AppHarness::error() const
{
    return m_Error;
}

// An empty function is allowed, for scenes registered earlier through engine(). The index is
// checked before loading, so a failed Boot leaves the current scene as it was.
bool AppHarness::Boot(const std::function<void(Engine&)>& registerScenes, int sceneIndex)
{
    if (registerScenes)
        registerScenes(*m_Engine);
    if (!m_Engine->HasScene(sceneIndex))
    {
        m_Error = "no scene " + std::to_string(sceneIndex) + " is registered";
        Log::Error("Harness: " + m_Error);
        return false;
    }
    m_Engine->LoadSceneNow(sceneIndex);
    return true;
}

bool AppHarness::running() const
{
    // m_Engine is tested before it is used, because Shutdown releases it.
    return !m_ShutDown && !m_Closed && !m_LimitReached && !interrupted() && m_Engine &&
           !m_Engine->quitRequested();
}

void AppHarness::SetStopAfter(std::optional<uint64_t> frames, std::optional<double> seconds)
{
    m_StopFrames = frames;
    m_StopSeconds = seconds;
}

bool AppHarness::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // Tested before the frame as well, so a limit of 0 runs no frame at all. The 1e-9 absorbs
        // rounding: sixty steps of 1/60 s may add up to slightly less than 1.
        if ((m_StopFrames && m_Frames >= *m_StopFrames) ||
            (m_StopSeconds && m_Clock + 1e-9 >= *m_StopSeconds))
            m_LimitReached = true;
        if (!running())
            return false;
        if (!m_Renderer->PumpEvents())
        {
            m_Closed = true;
            return false;
        }
        // A resized window: the art on the screen is drawn again at its scale.
        if (Svg::SetRasterScale(Svg::ScaleForScreen(Screen::width(), Screen::height())))
            Svg::RedrawSprites(*m_Engine);
        double dt = m_Options.frameSeconds;
        const bool window = ok() && !m_Options.headless;
        if (window)
        {
            auto now = std::chrono::steady_clock::now();
            // The first frame has no earlier one to measure from, so it counts as 1/60 s.
            dt = m_HaveLastFrame ? std::chrono::duration<double>(now - m_LastFrame).count() : kTargetFrame;
            dt = std::clamp(dt, 0.0, kMaxRealFrame);
            m_LastFrame = now;
            m_HaveLastFrame = true;
        }
        m_Engine->Tick(dt);
        // Frames and clock advance only after a completed tick; a Step that returns early leaves
        // both unchanged.
        ++m_Frames;
        m_Clock += dt;
        if (window)
        {
            // A screen at rest is neither drawn nor shown again.
            if (m_Renderer->DrawFrameIfChanged())
                m_Renderer->Present();
            // Without vsync (a virtual display) keep to about 60 frames a second.
            auto spent = std::chrono::steady_clock::now() - m_LastFrame;
            // The time spent is measured from the start of the frame, so ticking and drawing count
            // towards it: after 5 ms of work the sleep is about 11.7 ms.
            auto budget = std::chrono::duration<double>(kTargetFrame);
            if (spent < budget)
                std::this_thread::sleep_for(budget - spent);
        }
        else if (ok() && (m_Options.drawEveryFrame || Camera::PendingRenderRequestCount() > 0 ||
                          ScreenCapture::PendingCount() > 0))
            m_Renderer->DrawFrame();
        // Screen captures asked for during the frame, from the frame just drawn.
        if (ScreenCapture::PendingCount() > 0)
            for (ScreenCapture::Pending& capture : ScreenCapture::TakeRequests())
            {
                // Without a renderer the request is still answered, with false, so that whoever
                // waits for the callback is not left hanging.
                const bool saved = ok() && m_Renderer->SaveScreenshot(capture.file);
                if (capture.done)
                    capture.done(saved);
            }
        // Tested again after the frame, so the call that runs the last permitted frame already
        // returns false: with a limit of 3, Step(3) runs three frames and reports the stop.
        if ((m_StopFrames && m_Frames >= *m_StopFrames) ||
            (m_StopSeconds && m_Clock + 1e-9 >= *m_StopSeconds))
            m_LimitReached = true;
    }
    return running();
}

bool AppHarness::StepSeconds(double seconds)
{
    // Whole frames only, so the clock may pass the target: at 1/60 s per frame, 0.04 s takes three
    // frames, or 0.05 s. A zero or negative duration runs none.
    const double end = m_Clock + seconds;
    while (m_Clock + 1e-9 < end)
        if (!Step(1))
            return false;
    return running();
}

// Flips y about the current screen height: at a height of 960, y = 100 becomes 860. Applying it
// twice gives the first point back.
Vec2 AppHarness::ToScreen(Vec2 pixel) const
{
    return {pixel.x, static_cast<float>(Screen::height()) - pixel.y};
}

// Press and release go into separate frames, so the app has a full tick with the pointer down. The
// leave follows the release, so no pointer stays hovering over the object.
void AppHarness::TapAt(Vec2 pixel)
{
    Vec2 p = ToScreen(pixel);
    Input::queue().PointerDown(p, 0);
    Step(1);
    Input::queue().PointerUp(p, 0);
    Input::queue().PointerLeave(0);
    Step(1);
}

bool AppHarness::Tap(std::string_view path, std::string* why)
{
    auto fail = [&](std::string text)
    {
        if (why)
            *why = std::move(text);
        return false;
    };
    GameObject* g = Find(path);
    if (!g)
        return fail("no object at " + std::string(path));
    if (!g->activeInHierarchy())
        return fail(std::string(path) + " is not active");
    auto r = ScreenRect(path);
    if (!r)
        return fail(std::string(path) + " has no rectangle");
    // The centre is in pixels from the top-left, as TapAt expects. The right and bottom edges are
    // exclusive: at a width of 540, x = 540 is already off the screen. An object on top does not
    // make the tap fail; CoveredBy answers that.
    Vec2 c = r->center();
    if (c.x < 0 || c.y < 0 || c.x >= static_cast<float>(Screen::width()) ||
        c.y >= static_cast<float>(Screen::height()))
        return fail(std::string(path) + " lies off the screen");
    TapAt(c);
    return true;
}

std::optional<std::string> AppHarness::CoveredBy(std::string_view path) const
{
    GameObject* g = Find(path);
    auto r = ScreenRect(path);
    EventSystem* events = EventSystem::current();
    if (!g || !r || !events)
        return std::nullopt;
    // A finger lands on whatever is drawn on top there.
    std::vector<RaycastResult> hits = events->RaycastAll(ToScreen(r->center()));
    if (hits.empty() || !hits.front().gameObject)
        return std::nullopt;
    GameObject* top = hits.front().gameObject.get();
    // A hit on a relative is not a cover: the text inside a button may well be the topmost hit,
    // and counts as the button.
    if (top->IsChildOf(g) || g->IsChildOf(top))
        return std::nullopt;
    return PathOf(top);
}

void AppHarness::Drag(Vec2 from, Vec2 to, int frames)
{
    // At least one move, which also keeps the division below from having a zero divisor. With 10
    // frames t runs from 0.1 to 1, so the last move is exactly at the end point, and the whole
    // drag takes 12 frames.
    frames = std::max(1, frames);
    Input::queue().PointerDown(ToScreen(from), 0);
    Step(1);
    for (int i = 1; i <= frames; ++i)
    {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        Input::queue().PointerMove(ToScreen(Vec2::Lerp(from, to, t)), 0);
        Step(1);
    }
    Input::queue().PointerUp(ToScreen(to), 0);
    Input::queue().PointerLeave(0);
    Step(1);
}

bool AppHarness::DragPath(std::string_view path, Vec2 delta, int frames, std::string* why)
{
    GameObject* g = Find(path);
    auto r = g && g->activeInHierarchy() ? ScreenRect(path) : std::nullopt;
    if (!r)
    {
        if (why)
            *why = !g ? "no object at " + std::string(path)
                      : std::string(path) + " is not active or has no rectangle";
        return false;
    }
    // Both points come from the rectangle as it was before the press, so an object that follows
    // the pointer does not shift the target.
    Drag(r->center(), r->center() + delta, frames);
    return true;
}

void AppHarness::Back()
{
    Input::queue().BackKey();
    Step(1);
}

void AppHarness::Type(const std::string& utf8)
{
    Input::queue().Text(utf8);
    Step(1);
}

void AppHarness::Key(KeyCode key)
{
    // Down and up are a frame apart, so code that asks whether the key is held sees it for one
    // tick.
    Input::queue().KeyDown(key);
    Step(1);
    Input::queue().KeyUp(key);
    Step(1);
}

GameObject* AppHarness::Find(std::string_view path) const
{
    // The engine is gone after Shutdown; lookups then find nothing.
    if (!m_Engine)
        return nullptr;
    // Without "#N" segments the engine's own lookup; with them, the part
    // before the first one by the engine, then segment by segment: "#N" is
    // the child at sibling index N, a name the child of that name.
    const size_t hash = path.find("/#");
    if (hash == std::string_view::npos)
        return m_Engine->FindByPath(path);
    // For "Gallery/Buttons/#0/Icon" the engine finds "Gallery/Buttons", and the loop then takes
    // "#0" and "Icon" in turn.
    GameObject* cur = m_Engine->FindByPath(path.substr(0, hash));
    size_t start = hash + 1;
    // A trailing slash makes start equal to the size, which is still valid for substr and gives an
    // empty part. Empty parts are skipped, so doubled slashes do no harm either.
    while (cur && start <= path.size())
    {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A lone "#" has no number after it and is looked up as an ordinary name.
        if (part.size() > 1 && part.front() == '#')
        {
            size_t index = 0;
            const std::string_view digits = part.substr(1);
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // The digits must fill the whole segment: "#2x" and "#-1" both find nothing instead of
            // a nearby child.
            if (ec != std::errc() || end != digits.data() + digits.size())
                return nullptr;
            cur = cur->GetChild(index);
        }
        else if (!part.empty())
            cur = cur->FindChild(part);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return cur;
}

bool AppHarness::IsActive(std::string_view path) const
{
    GameObject* g = Find(path);
    return g && g->activeInHierarchy();
}

std::optional<std::string> AppHarness::Label(std::string_view path) const
{
    GameObject* g = Find(path);
    if (!g)
        return std::nullopt;
    if (auto* field = g->GetComponent<InputField>())
        return field->text();
    if (auto* t = g->GetComponent<Text>())
        return t->plainText();
    if (auto* t = g->GetComponentInChildren<Text>())
        return t->plainText();
    return std::nullopt;
}

std::optional<Rect> AppHarness::ScreenRect(std::string_view path) const
{
    GameObject* g = Find(path);
    if (!g)
        return std::nullopt;
    RectTransform* rt = RectOf(g);
    if (!rt)
        return std::nullopt;
    const Camera* cam = nullptr;
    // Nested canvases defer to the root canvas for the camera. Without any canvas it stays null.
    if (auto* canvas = g->GetComponentInParent<Canvas>())
        cam = canvas->rootCanvas() ? canvas->rootCanvas()->eventCamera() : canvas->eventCamera();
    auto corners = RectTransformUtility::WorldCornersToScreen(rt, cam);
    // A rotated object has no corner that is reliably the lowest or leftmost, so the box is built
    // from the extremes of all corners.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (auto& c : corners)
    {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    float h = static_cast<float>(Screen::height());
    // Turning y over also swaps the edges: at a height of 960, y from 100 to 300 becomes 660 to
    // 860, which is why y1 gives the minimum.
    return Rect::MinMax(x0, h - y1, x1, h - y0);
}

std::optional<Bitmap> AppHarness::Capture()
{
    if (!ok())
        return std::nullopt;
    return m_Renderer->Capture();
}

std::filesystem::path AppHarness::ScreenshotPath(const std::string& name) const
{
    std::filesystem::path p(name);
    // "menu" becomes "menu.png", but "menu.v2" counts as having an extension and stays as it is.
    if (!p.has_extension())
        p += ".png";
    if (p.is_absolute())
        return p;
    std::filesystem::path dir =
        m_Options.screenshotDir.empty() ? std::filesystem::current_path() : m_Options.screenshotDir;
    return dir / p;
}

bool AppHarness::Screenshot(const std::string& name)
{
    if (!ok())
    {
        Log::Warning("Harness: no renderer, no screenshot " + name);
        return false;
    }
    return m_Renderer->SaveScreenshot(ScreenshotPath(name));
}

void AppHarness::Shutdown(bool savePreferences)
{
    if (m_ShutDown)
        return;
    // Set before anything is torn down, so a second call, including the destructor's, returns at
    // once and running() is false from here on.
    m_ShutDown = true;
    if (m_Engine)
    {
        // Quit handlers run before the preferences are saved, so values they write are included.
        if (m_Engine->isPlaying())
            m_Engine->DispatchQuit();
        if (savePreferences)
            Prefs::Save();
        // The engine is destroyed while audio and the renderer still exist, so components going
        // away can still reach them. From then on engine() and renderer() must not be called.
        m_Engine.reset();
    }
    Audio::Close();
    m_Renderer.reset();
    Input::Reset();
}

} // namespace Platform
