#include "platform/ui/RectTransform.h"

#include "platform/core/Log.h"
#include "platform/ui/Camera.h"
#include "platform/ui/ComponentCast.h"

namespace Platform
{
namespace
{
constexpr int kMaxNotifyDepth = 32;

bool SameXY(Vec3 a, Vec2 b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

// ---- placement ----

Rect RectTransform::ParentRectValue() const
{
    if (RectTransform* p = parentRect())
        return p->rect();
    return {};
}

RectTransform* RectTransform::parentRect() const
{
    return UIDetail::FastCast<RectTransform>(parent());
}

Vec2 RectTransform::GetParentSize() const
{
    return ParentRectValue().size();
}

Vec2 RectTransform::ReferencePoint(const Rect& p) const
{
    Vec2 span = m_AnchorMax - m_AnchorMin;
    Vec2 a = m_AnchorMin + Vec2::Scale(span, m_Pivot);
    return p.min() + Vec2::Scale(p.size(), a);
}

void RectTransform::Recalculate()
{
    Rect p = ParentRectValue();
    Vec2 size = Vec2::Scale(p.size(), m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    Rect r(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
    Vec2 local = ReferencePoint(p) + m_AnchoredPosition;
    m_LocalPosition.x = local.x;
    m_LocalPosition.y = local.y;
    m_ComputedLocal = local;

    bool rectChanged = !(r == m_Rect);
    bool sizeChanged = r.width != m_Rect.width || r.height != m_Rect.height;
    m_Rect = r;
    if (rectChanged && gameObject())
    {
        for (auto& child : gameObject()->children())
            if (auto* rt = UIDetail::FastCast<RectTransform>(child->transform()))
                rt->Recalculate();
        for (auto* b : UIDetail::All<UIBehaviour>(gameObject()))
            b->OnRectChanged();
    }
    if (sizeChanged)
        NotifySizeChanged();
}

void RectTransform::RecalculateTree()
{
    Recalculate();
    if (!gameObject())
        return;
    for (auto& child : gameObject()->children())
        if (auto* rt = UIDetail::FastCast<RectTransform>(child->transform()))
            rt->RecalculateTree();
}

void RectTransform::NotifySizeChanged()
{
    if (!gameObject())
        return;
    if (m_NotifyDepth >= kMaxNotifyDepth)
    {
        Log::Warning("RectTransform: size-change callbacks nest too deeply on " + gameObject()->GetPath());
        return;
    }
    ++m_NotifyDepth;
    Ref<RectTransform> self(this);
    m_SizeChanged.Invoke(*this);
    if (self)
        for (auto* b : UIDetail::All<UIBehaviour>(gameObject()))
            if (self)
                b->OnRectTransformDimensionsChange();
    if (self)
        --m_NotifyDepth;
}

void RectTransform::OnTransformChanged()
{
    // The local position was set from outside (a tween, SetPosition): the
    // anchored position follows it.
    if (SameXY(m_LocalPosition, m_ComputedLocal))
        return;
    Vec2 ref = ReferencePoint(ParentRectValue());
    m_AnchoredPosition = Vec2(m_LocalPosition.x, m_LocalPosition.y) - ref;
    m_ComputedLocal = {m_LocalPosition.x, m_LocalPosition.y};
}

void RectTransform::OnParentChanged()
{
    // Moved with its world position kept: the core has set a new local
    // position; take the anchored position from it. Otherwise the anchored
    // position is kept and the local position follows the new parent.
    if (!SameXY(m_LocalPosition, m_ComputedLocal))
        m_AnchoredPosition = Vec2(m_LocalPosition.x, m_LocalPosition.y) - ReferencePoint(ParentRectValue());
    RecalculateTree();
}

void RectTransform::CopyFrom(const Transform& other)
{
    Transform::CopyFrom(other);
    if (auto* o = dynamic_cast<const RectTransform*>(&other))
    {
        m_AnchorMin = o->m_AnchorMin;
        m_AnchorMax = o->m_AnchorMax;
        m_AnchoredPosition = o->m_AnchoredPosition;
        m_SizeDelta = o->m_SizeDelta;
        m_Pivot = o->m_Pivot;
        m_Rect = o->m_Rect;
        m_ComputedLocal = o->m_ComputedLocal;
        return;
    }
    // From a plain transform: the anchored position is the local position
    // measured from the parent's centre (the default anchors).
    Vec2 ref = ReferencePoint(ParentRectValue());
    m_AnchoredPosition = Vec2(m_LocalPosition.x, m_LocalPosition.y) - ref;
    Vec2 size = Vec2::Scale(GetParentSize(), m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    m_Rect = Rect(-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y);
    m_ComputedLocal = {m_LocalPosition.x, m_LocalPosition.y};
}

void RectTransform::OnEnable()
{
    // Also runs right after this transform replaced a plain one: the
    // children measured against the old (empty) rectangle until now.
    RecalculateTree();
}

// ---- setters ----

void RectTransform::SetAnchorMin(Vec2 v)
{
    m_AnchorMin = v;
    Recalculate();
}
void RectTransform::SetAnchorMax(Vec2 v)
{
    m_AnchorMax = v;
    Recalculate();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max)
{
    m_AnchorMin = min;
    m_AnchorMax = max;
    Recalculate();
}
void RectTransform::SetAnchoredPosition(Vec2 v)
{
    m_AnchoredPosition = v;
    Recalculate();
}
void RectTransform::SetAnchoredPosition3D(Vec3 v)
{
    m_AnchoredPosition = {v.x, v.y};
    m_LocalPosition.z = v.z;
    Recalculate();
}
void RectTransform::SetSizeDelta(Vec2 v)
{
    m_SizeDelta = v;
    Recalculate();
}
void RectTransform::SetPivot(Vec2 v)
{
    m_Pivot = v;
    Recalculate();
}

Vec2 RectTransform::offsetMin() const
{
    return m_AnchoredPosition - Vec2::Scale(m_SizeDelta, m_Pivot);
}
Vec2 RectTransform::offsetMax() const
{
    return m_AnchoredPosition + Vec2::Scale(m_SizeDelta, Vec2::one() - m_Pivot);
}

void RectTransform::SetOffsetMin(Vec2 v)
{
    Vec2 offset = v - offsetMin();
    m_SizeDelta -= offset;
    m_AnchoredPosition += Vec2::Scale(offset, Vec2::one() - m_Pivot);
    Recalculate();
}

void RectTransform::SetOffsetMax(Vec2 v)
{
    Vec2 offset = v - offsetMax();
    m_SizeDelta += offset;
    m_AnchoredPosition += Vec2::Scale(offset, m_Pivot);
    Recalculate();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    int i = static_cast<int>(axis);
    Vec2 parentSize = GetParentSize();
    float span = i == 0 ? m_AnchorMax.x - m_AnchorMin.x : m_AnchorMax.y - m_AnchorMin.y;
    float ps = i == 0 ? parentSize.x : parentSize.y;
    (i == 0 ? m_SizeDelta.x : m_SizeDelta.y) = size - ps * span;
    Recalculate();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    float& aMin = vertical ? m_AnchorMin.y : m_AnchorMin.x;
    float& aMax = vertical ? m_AnchorMax.y : m_AnchorMax.x;
    float& sd = vertical ? m_SizeDelta.y : m_SizeDelta.x;
    float& ap = vertical ? m_AnchoredPosition.y : m_AnchoredPosition.x;
    float pv = vertical ? m_Pivot.y : m_Pivot.x;
    aMin = anchor;
    aMax = anchor;
    sd = size;
    ap = end ? -inset - size * (1 - pv) : inset + size * pv;
    Recalculate();
}

void RectTransform::Stretch()
{
    m_AnchorMin = {0, 0};
    m_AnchorMax = {1, 1};
    m_SizeDelta = {0, 0};
    m_AnchoredPosition = {0, 0};
    Recalculate();
}

// ---- corners ----

std::array<Vec3, 4> RectTransform::GetLocalCorners() const
{
    const Rect& r = m_Rect;
    return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
            Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const
{
    auto c = GetLocalCorners();
    Affine2D m = localToWorld();
    for (auto& p : c)
        p = m.MultiplyPoint(p);
    return c;
}

Rect RectTransform::GetWorldRect() const
{
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

// ---- UIBehaviour ----

RectTransform* UIBehaviour::rectTransform() const
{
    GameObject* g = gameObject();
    if (!g)
        return nullptr;
    if (auto* rt = UIDetail::FastCast<RectTransform>(g->transform()))
        return rt;
    return g->ReplaceTransform<RectTransform>();
}

// ---- utility ----

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vec3 world)
{
    if (!cam)
        return {world.x, world.y};
    return cam->WorldToScreenPoint(world).xy();
}

Vec3 RectTransformUtility::ScreenToWorldPoint(const Camera* cam, Vec2 screen)
{
    if (!cam)
        return {screen.x, screen.y, 0};
    Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y, 0};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rt, Vec2 screen,
                                                              const Camera* cam, Vec3& world)
{
    if (!rt)
        return false;
    world = ScreenToWorldPoint(cam, screen);
    // The UI lies in the xy plane of its canvas; the point is placed on it.
    world.z = rt->position().z;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vec2 screen,
                                                              const Camera* cam, Vec2& local)
{
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rt, screen, cam, world))
        return false;
    Affine2D m = rt->localToWorld();
    if (m.a * m.d - m.b * m.c == 0)
        return false;
    Vec3 l = m.Inverse().MultiplyPoint(world);
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rt, Vec2 screen,
                                                        const Camera* cam)
{
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rt, screen, cam, local))
        return false;
    return rt->rect().Contains(local);
}

std::array<Vec2, 4> RectTransformUtility::WorldCornersToScreen(const RectTransform* rt, const Camera* cam)
{
    std::array<Vec2, 4> out{};
    if (!rt)
        return out;
    auto c = rt->GetWorldCorners();
    for (size_t i = 0; i < 4; ++i)
        out[i] = WorldToScreenPoint(cam, c[i]);
    return out;
}

GameObject* CreateUIObject(std::string name, GameObject* parent)
{
    GameObject* g = GameObject::Create(std::move(name), parent);
    g->ReplaceTransform<RectTransform>()->Recalculate();
    return g;
}

RectTransform* RectOf(GameObject* g)
{
    return g && g->transform() ? dynamic_cast<RectTransform*>(g->transform()) : nullptr;
}

RectTransform* RectOf(Component* c)
{
    return c && c->transform() ? dynamic_cast<RectTransform*>(c->transform()) : nullptr;
}

RectTransform* Place(GameObject* g, const UIPlacement& placement)
{
    RectTransform* rt = RectOf(g);
    if (!rt)
        rt = g->ReplaceTransform<RectTransform>();
    rt->SetAnchors(placement.anchorMin, placement.anchorMax);
    rt->SetPivot(placement.pivot);
    rt->SetSizeDelta(placement.size);
    rt->SetAnchoredPosition(placement.position);
    return rt;
}

GameObject* CreateUIObject(std::string name, GameObject* parent, const UIPlacement& placement)
{
    GameObject* g = CreateUIObject(std::move(name), parent);
    Place(g, placement);
    return g;
}

} // namespace Platform
