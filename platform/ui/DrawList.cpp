#include "platform/ui/DrawList.h"

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

Affine2D WorldToTarget(const Camera* cam)
{
    Affine2D m;
    if (!cam)
        return m;
    Rect pr = cam->pixelRect();
    float o = cam->orthographicSize();
    float s = o > 0 ? pr.height / (2 * o) : 1;
    float th = -cam->transform()->rotationZ() * kDeg2Rad;
    float cs = std::cos(th) * s, sn = std::sin(th) * s;
    m.a = cs;
    m.b = sn;
    m.c = -sn;
    m.d = cs;
    Vec3 c = cam->transform()->position();
    Vec2 centre(pr.x + pr.width / 2, pr.y + pr.height / 2);
    m.tx = centre.x - (m.a * c.x + m.c * c.y);
    m.ty = centre.y - (m.b * c.x + m.d * c.y);
    m.tz = -c.z;
    return m;
}

namespace
{
Rect Bounds(const Affine2D& m, const Rect& r)
{
    Vec3 pts[4] = {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
                   m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b)
{
    if (!a)
        return b;
    float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void Walk(GameObject* g, const Affine2D& worldToTarget, std::optional<Rect> clip, const Canvas* canvas,
          std::vector<DrawItem>& out)
{
    if (!g->activeSelf() || g->IsDestroyRequested())
        return;
    for (auto* c : UIDetail::All<Canvas>(g))
        if (c->enabled())
        {
            canvas = c;
            break;
        }
    bool hideOwnGraphic = false;
    std::optional<Rect> childClip = clip;
    for (auto* m : UIDetail::All<RectMask2D>(g))
        if (m->isActiveAndEnabled())
            childClip =
                Intersect(childClip, Bounds(worldToTarget * m->transform()->localToWorld(), m->clipRect()));
    for (auto* m : UIDetail::All<Mask>(g))
        if (m->isActiveAndEnabled())
        {
            RectTransform* rt = m->rectTransform();
            childClip = Intersect(childClip, Bounds(worldToTarget * rt->localToWorld(), rt->rect()));
            hideOwnGraphic = !m->showMaskGraphic();
        }
    for (auto* gr : UIDetail::All<Graphic>(g))
    {
        if (!gr->isActiveAndEnabled() || hideOwnGraphic)
            continue;
        Color tint = gr->renderTint();
        if (tint.a <= 0)
            continue;
        DrawItem item;
        item.graphic = gr;
        item.canvas = canvas;
        item.localToTarget = worldToTarget * gr->transform()->localToWorld();
        item.tint = tint;
        item.texture = gr->mainTexture();
        item.rect = gr->rectTransform()->rect();
        item.clip = clip;
        if (auto* t = dynamic_cast<Text*>(gr))
        {
            item.kind = DrawItem::Kind::Text;
            item.text = t;
        }
        out.push_back(std::move(item));
    }
    for (size_t i = 0; i < g->childCount(); ++i)
        Walk(g->GetChild(i), worldToTarget, childClip, canvas, out);
}
} // namespace

std::vector<DrawItem> BuildDrawList(const Camera* camera)
{
    std::vector<DrawItem> out;
    auto roots = Canvas::RootCanvasesInDrawOrder();
    for (auto* c : roots)
    {
        const Camera* cam = c->eventCamera();
        if (c->renderMode() == Canvas::RenderMode::WorldSpace && !cam)
            continue; // a world canvas needs a camera to be seen
        bool toScreen = !cam || !cam->targetTexture();
        if (camera ? cam != camera : !toScreen)
            continue;
        Walk(c->gameObject(), WorldToTarget(cam), std::nullopt, c, out);
    }
    return out;
}

} // namespace Platform
