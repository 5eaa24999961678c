#include "platform/ui/Camera.h"

#include "platform/core/Engine.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace
{
std::vector<std::shared_ptr<RenderRequest>>& Requests()
{
    static std::vector<std::shared_ptr<RenderRequest>> s_Requests;
    return s_Requests;
}
} // namespace

void RenderRequest::Complete(std::vector<std::uint8_t> rgba)
{
    if (status != Status::Pending)
        return;
    pixels = std::move(rgba);
    status = Status::Done;
    if (completed)
        completed(*this);
}

void RenderRequest::Fail()
{
    if (status != Status::Pending)
        return;
    status = Status::Failed;
    if (completed)
        completed(*this);
}

int Camera::targetWidth() const
{
    return m_Target ? m_Target->width() : Screen::width();
}
int Camera::targetHeight() const
{
    return m_Target ? m_Target->height() : Screen::height();
}

Rect Camera::pixelRect() const
{
    float tw = static_cast<float>(targetWidth()), th = static_cast<float>(targetHeight());
    return {m_Rect.x * tw, m_Rect.y * th, m_Rect.width * tw, m_Rect.height * th};
}

float Camera::aspect() const
{
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const
{
    Vec3 cam = transform()->position();
    float rot = -transform()->rotationZ() * kDeg2Rad;
    float dx = world.x - cam.x, dy = world.y - cam.y;
    float lx = dx * std::cos(rot) - dy * std::sin(rot);
    float ly = dx * std::sin(rot) + dy * std::cos(rot);
    float h = 2 * m_OrthographicSize;
    float w = h * aspect();
    return {w != 0 ? lx / w + 0.5f : 0.5f, h != 0 ? ly / h + 0.5f : 0.5f, world.z - cam.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const
{
    Vec3 cam = transform()->position();
    float h = 2 * m_OrthographicSize;
    float w = h * aspect();
    float lx = (v.x - 0.5f) * w, ly = (v.y - 0.5f) * h;
    float rot = transform()->rotationZ() * kDeg2Rad;
    float wx = lx * std::cos(rot) - ly * std::sin(rot);
    float wy = lx * std::sin(rot) + ly * std::cos(rot);
    return {cam.x + wx, cam.y + wy, cam.z + v.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const
{
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const
{
    Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Rect Camera::WorldViewRect() const
{
    Vec3 a = ViewportToWorldPoint({0, 0, 0});
    Vec3 b = ViewportToWorldPoint({1, 1, 0});
    return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

std::shared_ptr<RenderRequest> Camera::RequestRender(std::function<void(RenderRequest&)> completed)
{
    auto r = std::make_shared<RenderRequest>();
    r->camera = Ref<Camera>(this);
    r->width = targetWidth();
    r->height = targetHeight();
    r->completed = std::move(completed);
    Requests().push_back(r);
    return r;
}

std::vector<std::shared_ptr<RenderRequest>> Camera::TakeRenderRequests()
{
    std::vector<std::shared_ptr<RenderRequest>> out;
    out.swap(Requests());
    std::vector<std::shared_ptr<RenderRequest>> pending;
    for (auto& r : out)
    {
        if (r->status != RenderRequest::Status::Pending)
            continue;
        if (!r->camera)
        {
            r->Fail();
            continue;
        }
        pending.push_back(r);
    }
    return pending;
}

size_t Camera::PendingRenderRequestCount()
{
    return Requests().size();
}

void Camera::OnDestroy()
{
    auto& list = Requests();
    auto copy = list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::shared_ptr<RenderRequest>& r)
                              { return r->camera.raw() == this; }),
               list.end());
    for (auto& r : copy)
        if (r->camera.raw() == this)
            r->Fail();
}

Camera* Camera::main()
{
    if (!Engine::HasCurrent())
        return nullptr;
    for (auto* c : Engine::Current().FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject()->tag() == "MainCamera")
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras()
{
    std::vector<Camera*> out;
    if (!Engine::HasCurrent())
        return out;
    for (auto* c : Engine::Current().FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

} // namespace Platform
