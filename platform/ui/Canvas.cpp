#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Platform
{

// ---- Canvas ----

void Canvas::SetRenderMode(RenderMode m)
{
    m_RenderMode = m;
    UpdatePlacement();
}

void Canvas::SetWorldCamera(Camera* c)
{
    m_WorldCamera = Ref<Camera>(c);
    UpdatePlacement();
}

void Canvas::SetScaleFactor(float s)
{
    if (s <= 0)
        s = 1;
    if (m_ScaleFactor == s)
        return;
    m_ScaleFactor = s;
    UpdatePlacement();
}

bool Canvas::isRootCanvas() const
{
    GameObject* g = gameObject();
    for (GameObject* p = g ? g->parent() : nullptr; p; p = p->parent())
        for (auto* c : UIDetail::All<Canvas>(p))
            if (c->enabled())
                return false;
    return true;
}

Canvas* Canvas::rootCanvas() const
{
    const Canvas* root = this;
    GameObject* g = gameObject();
    for (GameObject* p = g ? g->parent() : nullptr; p; p = p->parent())
        for (auto* c : UIDetail::All<Canvas>(p))
            if (c->enabled())
                root = c;
    return const_cast<Canvas*>(root);
}

const Canvas* Canvas::sortingCanvas() const
{
    if (m_OverrideSorting || isRootCanvas())
        return this;
    GameObject* g = gameObject();
    for (GameObject* p = g ? g->parent() : nullptr; p; p = p->parent())
        for (auto* c : UIDetail::All<Canvas>(p))
            if (c->enabled())
                return c->sortingCanvas();
    return this;
}

const Camera* Canvas::eventCamera() const
{
    const Canvas* root = rootCanvas();
    if (root->m_RenderMode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    if (root->m_RenderMode == RenderMode::ScreenSpaceCamera && !root->m_WorldCamera)
        return nullptr;
    return root->m_WorldCamera.get();
}

void Canvas::UpdatePlacement()
{
    if (!gameObject() || !isRootCanvas())
        return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
    {
        float s = scaler->ComputeScaleFactor(static_cast<float>(Screen::width()),
                                             static_cast<float>(Screen::height()));
        if (s > 0)
            m_ScaleFactor = s;
    }
    if (m_RenderMode == RenderMode::WorldSpace)
        return;
    RectTransform* rt = rectTransform();
    Camera* cam = m_RenderMode == RenderMode::ScreenSpaceCamera ? m_WorldCamera.get() : nullptr;
    Vec2 pixels(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    Vec3 centre(pixels.x / 2, pixels.y / 2, 0);
    float worldPerPixel = 1;
    if (cam)
    {
        Rect pr = cam->pixelRect();
        pixels = {pr.width, pr.height};
        worldPerPixel = pr.height > 0 ? 2 * cam->orthographicSize() / pr.height : 1;
        Vec3 c = cam->ViewportToWorldPoint({0.5f, 0.5f, m_PlaneDistance});
        centre = c;
    }
    float s = m_ScaleFactor;
    Vec2 size = pixels / s;
    if (rt->anchorMin() != Vec2(0.5f, 0.5f) || rt->anchorMax() != Vec2(0.5f, 0.5f))
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (rt->pivot() != Vec2(0.5f, 0.5f))
        rt->SetPivot({0.5f, 0.5f});
    if (rt->sizeDelta() != size)
        rt->SetSizeDelta(size);
    Vec3 scale(s * worldPerPixel, s * worldPerPixel, 1);
    if (!(rt->localScale() == scale))
        rt->SetLocalScale(scale);
    if (rt->localRotationZ() != 0)
        rt->SetLocalRotationZ(0);
    if (!(rt->anchoredPosition3D() == centre))
        rt->SetAnchoredPosition3D(centre);
}

namespace
{
std::vector<Ref<Canvas>>& Registry()
{
    static std::vector<Ref<Canvas>> s_Canvases;
    return s_Canvases;
}

void Unregister(const Canvas* c)
{
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [c](const Ref<Canvas>& x) { return !x || x.raw() == c; }),
            r.end());
}

// Where an object sits in scene order: its scene, then the sibling index of
// each object on the way down from its root.
std::vector<int> OrderKey(const GameObject* g)
{
    std::vector<int> key;
    for (const GameObject* t = g; t; t = t->parent())
        key.push_back(t->GetSiblingIndex());
    bool active = Engine::HasCurrent() && g->scene() == Engine::Current().activeScene();
    key.push_back(active ? 0 : 1);
    std::reverse(key.begin(), key.end());
    return key;
}
} // namespace

std::vector<Canvas*> Canvas::ActiveCanvases()
{
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<Canvas>& x) { return !x; }), r.end());
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (auto& c : r)
        if (c->isActiveAndEnabled())
            keyed.emplace_back(OrderKey(c->gameObject()), c.get());
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed)
        out.push_back(k.second);
    return out;
}

void Canvas::OnEnable()
{
    Unregister(this);
    Registry().emplace_back(this);
    EventSystem::Ensure();
    UpdatePlacement();
}

void Canvas::OnDisable()
{
    Unregister(this);
}
void Canvas::OnDestroy()
{
    Unregister(this);
}

void Canvas::ForceUpdateCanvases()
{
    if (!Engine::HasCurrent())
        return;
    std::vector<Canvas*> roots;
    for (auto* c : ActiveCanvases())
        if (c->isRootCanvas())
            roots.push_back(c);
    for (auto* c : roots)
    {
        Ref<Canvas> keep(c);
        c->UpdatePlacement();
        if (keep)
            c->rectTransform()->RecalculateTree();
        if (keep)
            LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
    }
}

namespace
{
struct SortKey
{
    int overlay;
    float cameraDepth;
    int sortingOrder;
    int index;
};

SortKey KeyOf(const Canvas* c, const std::map<const Canvas*, int>& index)
{
    const Canvas* sc = c->sortingCanvas();
    const Canvas* root = c->rootCanvas();
    bool overlay = root->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay || !root->worldCamera();
    auto it = index.find(c);
    return SortKey{overlay ? 1 : 0, overlay ? 0.0f : root->worldCamera()->depth(), sc->sortingOrder(),
                   it == index.end() ? 0 : it->second};
}

bool Less(const SortKey& a, const SortKey& b)
{
    if (a.overlay != b.overlay)
        return a.overlay < b.overlay;
    if (a.cameraDepth != b.cameraDepth)
        return a.cameraDepth < b.cameraDepth;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    return a.index < b.index;
}

std::map<const Canvas*, int> CanvasIndex()
{
    std::map<const Canvas*, int> index;
    if (!Engine::HasCurrent())
        return index;
    int i = 0;
    for (auto* c : Canvas::ActiveCanvases())
        index[c] = i++;
    return index;
}
} // namespace

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder()
{
    std::vector<Canvas*> roots;
    if (!Engine::HasCurrent())
        return roots;
    auto index = CanvasIndex();
    for (auto& [c, i] : index)
        if (c->isActiveAndEnabled() && c->isRootCanvas())
            roots.push_back(const_cast<Canvas*>(c));
    std::sort(roots.begin(), roots.end(),
              [&](const Canvas* a, const Canvas* b) { return Less(KeyOf(a, index), KeyOf(b, index)); });
    return roots;
}

bool Canvas::DrawsBelow(const Canvas* a, const Canvas* b)
{
    auto index = CanvasIndex();
    return Less(KeyOf(a, index), KeyOf(b, index));
}

// ---- CanvasScaler ----

void CanvasScaler::SetUIScaleMode(ScaleMode m)
{
    m_Mode = m;
    Handle();
}
void CanvasScaler::SetReferenceResolution(Vec2 r)
{
    m_ReferenceResolution = r;
    Handle();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m)
{
    m_MatchMode = m;
    Handle();
}
void CanvasScaler::SetMatchWidthOrHeight(float m)
{
    m_Match = Clamp01(m);
    Handle();
}
void CanvasScaler::SetScaleFactor(float s)
{
    m_ConstantScale = std::max(0.01f, s);
    Handle();
}

float CanvasScaler::ComputeScaleFactor(float w, float h) const
{
    if (m_Mode == ScaleMode::ConstantPixelSize)
        return m_ConstantScale;
    if (m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0 || w <= 0 || h <= 0)
        return 1;
    float rw = w / m_ReferenceResolution.x;
    float rh = h / m_ReferenceResolution.y;
    switch (m_MatchMode)
    {
    case ScreenMatchMode::Expand:
        return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
        return std::max(rw, rh);
    default:
        break;
    }
    if (m_Match <= 0)
        return rw;
    if (m_Match >= 1)
        return rh;
    float lw = std::log2(rw), lh = std::log2(rh);
    return std::pow(2.0f, lw + (lh - lw) * m_Match);
}

void CanvasScaler::Handle()
{
    if (!gameObject())
        return;
    if (auto* c = GetComponent<Canvas>())
        c->UpdatePlacement();
}

void CanvasScaler::OnDisable()
{
    if (auto* c = GetComponent<Canvas>())
        c->SetScaleFactor(1);
}

// ---- CanvasGroup ----

float CanvasGroup::AlphaAt(const GameObject* g)
{
    float a = 1;
    for (const GameObject* t = g; t; t = t->parent())
    {
        bool stop = false;
        for (auto* cg : UIDetail::All<CanvasGroup>(t))
            if (cg->enabled())
            {
                a *= cg->m_Alpha;
                stop = stop || cg->m_IgnoreParentGroups;
            }
        if (stop)
            break;
    }
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* g)
{
    for (const GameObject* t = g; t; t = t->parent())
    {
        bool stop = false;
        for (auto* cg : UIDetail::All<CanvasGroup>(t))
            if (cg->enabled())
            {
                if (!cg->m_Interactable)
                    return false;
                stop = stop || cg->m_IgnoreParentGroups;
            }
        if (stop)
            break;
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* g)
{
    for (const GameObject* t = g; t; t = t->parent())
    {
        bool stop = false;
        for (auto* cg : UIDetail::All<CanvasGroup>(t))
            if (cg->enabled())
            {
                if (!cg->m_BlocksRaycasts)
                    return false;
                stop = stop || cg->m_IgnoreParentGroups;
            }
        if (stop)
            break;
    }
    return true;
}

// ---- masks ----

Rect RectMask2D::clipRect() const
{
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    return Rect::MinMax(r.xMin() + m_Padding.x, r.yMin() + m_Padding.y, r.xMax() - m_Padding.z,
                        r.yMax() - m_Padding.w);
}

GameObject* CreateCanvas(std::string name, int sortingOrder)
{
    GameObject* g = CreateUIObject(std::move(name));
    auto* canvas = g->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    g->AddComponent<CanvasScaler>();
    g->AddComponent<GraphicRaycaster>();
    canvas->UpdatePlacement();
    return g;
}

} // namespace Platform
