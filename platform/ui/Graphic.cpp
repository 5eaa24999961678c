/*
 * Keeps a graphic's mesh, material slots and tint up to date for the renderer. Setters only raise
 * a dirty flag and take a new version; the work waits until GetMesh, which refreshes the material
 * first and the vertices second. Cross-fades sit in one list shared by all graphics, and
 * UpdateCrossFades writes their progress into m_Tint. The tint is applied outside the mesh, so a
 * fade changes the version without rebuilding vertices.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <atomic>

namespace Platform
{

std::shared_ptr<Material> Material::defaultGraphicMaterial()
{
    // One instance serves every graphic without a material, so a change made to it shows on all of
    // them.
    static std::shared_ptr<Material> s_Default = std::make_shared<Material>("Default UI Material");
    return s_Default;
}

// ---- cross-fades ----

struct Graphic::Fade
{
    Ref<Graphic> graphic;
    Color from;
    Color to;
    float duration;
    float elapsed;
    bool ignoreTimeScale;
};

uint64_t Graphic::NextVersion()
{
    // Counts up before returning, so the first version is 1, and being atomic it never gives two
    // callers the same number.
    static std::atomic<uint64_t> s_Versions{0};
    return ++s_Versions;
}

namespace
{
std::vector<Graphic::Fade>& Fades()
{
    static std::vector<Graphic::Fade> s_Fades;
    return s_Fades;
}
} // namespace

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    if (!useRGB && !useAlpha)
        return;
    // Channels that are not selected keep their present tint. With a white tint,
    // CrossFadeAlpha(0.5) aims at (1, 1, 1, 0.5).
    Color to = m_Tint;
    if (useRGB)
    {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha)
        to.a = target.a;
    auto& fades = Fades();
    // A graphic has one fade at most. Two would both write m_Tint in each update.
    fades.erase(
        std::remove_if(fades.begin(), fades.end(), [this](const Fade& f) { return f.graphic.raw() == this; }),
        fades.end());
    // Zero durations must end here, because UpdateCrossFades divides by the duration.
    if (duration <= 0 || !isActiveAndEnabled())
    {
        m_Tint = to;
        m_Version = NextVersion();
        return;
    }
    fades.push_back(Fade{Ref<Graphic>(this), m_Tint, to, duration, 0, ignoreTimeScale});
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::UpdateCrossFades(double deltaTime, double unscaledDeltaTime)
{
    auto& fades = Fades();
    // Works on a copy and refills the emptied list, so finished fades and those whose graphic is
    // gone drop out by not being added again.
    auto snapshot = fades;
    fades.clear();
    for (auto& f : snapshot)
    {
        Graphic* g = f.graphic.get();
        if (!g)
            continue;
        f.elapsed += static_cast<float>(f.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
        // With 0.6 s elapsed of 0.5 s the ratio 1.2 is cut to 1, so the last step lands exactly on
        // the target colour.
        float t = Clamp01(f.elapsed / f.duration);
        g->m_Tint = Color::Lerp(f.from, f.to, t);
        g->m_Version = NextVersion();
        if (t < 1)
            fades.push_back(f);
    }
}

// ---- Graphic ----

void Graphic::SetColor(Color c)
{
    if (m_Color == c)
        return;
    // The colour is stored in the vertices, so unlike the tint it needs a mesh rebuild.
    m_Color = c;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m)
{
    m_Material = std::move(m);
    SetMaterialDirty();
}

std::shared_ptr<Material> Graphic::materialForRendering() const
{
    return m_Material ? m_Material : Material::defaultGraphicMaterial();
}

std::shared_ptr<Texture> Graphic::mainTexture() const
{
    auto m = materialForRendering();
    return m ? m->mainTexture() : nullptr;
}

Canvas* Graphic::canvas() const
{
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

float Graphic::inheritedAlpha() const
{
    return CanvasGroup::AlphaAt(gameObject());
}

Color Graphic::renderTint() const
{
    Color t = m_Tint;
    t.a *= inheritedAlpha();
    return t;
}

void Graphic::SetVerticesDirty()
{
    m_VerticesDirty = true;
    m_Version = NextVersion();
}

void Graphic::SetMaterialDirty()
{
    m_MaterialDirty = true;
    m_Version = NextVersion();
}

const UIMesh& Graphic::GetMesh()
{
    if (m_MaterialDirty)
    {
        // Each flag is cleared before its hook runs, so a hook that marks the graphic dirty again
        // is not forgotten.
        m_MaterialDirty = false;
        UpdateMaterial();
    }
    if (m_VerticesDirty)
    {
        m_VerticesDirty = false;
        VertexHelper vh;
        OnPopulateMesh(vh);
        m_Mesh = vh.TakeMesh();
    }
    return m_Mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    Rect r = rt->rect();
    UIVertex q[4] = {
        {Vec3(r.xMin(), r.yMin(), 0), m_Color, Vec2(0, 0)},
        {Vec3(r.xMin(), r.yMax(), 0), m_Color, Vec2(0, 1)},
        {Vec3(r.xMax(), r.yMax(), 0), m_Color, Vec2(1, 1)},
        {Vec3(r.xMax(), r.yMin(), 0), m_Color, Vec2(1, 0)},
    };
    vh.AddUIVertexQuad(q);
}

void Graphic::UpdateMaterial()
{
    // Replaces the whole list, so slots given through SetRendererMaterials last only until the
    // next material refresh.
    m_RendererMaterials = {materialForRendering()};
}

bool Graphic::Raycast(Vec2 screenPoint, const Camera* eventCamera) const
{
    RectTransform* rt = rectTransform();
    if (!rt)
        return false;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local))
        return false;
    Rect r = rt->rect();
    // Edges count as inside on both sides, so adjoining cells leave no gap.
    if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax())
        return false;
    return IsRaycastLocationValid(screenPoint, eventCamera);
}

bool Graphic::IsRaycastLocationValid(Vec2, const Camera*) const
{
    return true;
}

} // namespace Platform
