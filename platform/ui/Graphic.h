#pragma once
// The base of everything the UI draws. A graphic has a colour, takes part in
// raycasting when raycastTarget is on, and describes its look as a mesh in
// its rect transform's local space (OnPopulateMesh, the custom mesh hook).
// The renderer multiplies the mesh colours by renderTint(): the cross-fade
// colour that selectables use for their transitions and the alpha of the
// canvas groups above the graphic.

#include "platform/core/Targets.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

class Canvas;

struct UIVertex
{
    Vec3 position;
    Color color;
    Vec2 uv;
};

struct UIMesh
{
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices; // triangles
};

// Collects the vertices and triangles of a graphic's mesh.
class VertexHelper
{
  public:
    void Clear()
    {
        m_Mesh.vertices.clear();
        m_Mesh.indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(m_Mesh.vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_Mesh.indices.size()); }
    void AddVert(const UIVertex& v) { m_Mesh.vertices.push_back(v); }
    void AddVert(Vec3 position, Color color, Vec2 uv) { m_Mesh.vertices.push_back({position, color, uv}); }
    void AddTriangle(int a, int b, int c)
    {
        m_Mesh.indices.push_back(static_cast<uint32_t>(a));
        m_Mesh.indices.push_back(static_cast<uint32_t>(b));
        m_Mesh.indices.push_back(static_cast<uint32_t>(c));
    }
    // Four vertices in order, as two triangles (0,1,2) and (2,3,0).
    void AddUIVertexQuad(const UIVertex (&quad)[4])
    {
        int start = currentVertCount();
        for (auto& v : quad)
            AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    void PopulateUIVertex(UIVertex& v, int i) const { v = m_Mesh.vertices.at(static_cast<size_t>(i)); }
    void SetUIVertex(const UIVertex& v, int i) { m_Mesh.vertices.at(static_cast<size_t>(i)) = v; }
    const UIMesh& mesh() const { return m_Mesh; }
    UIMesh TakeMesh() { return std::move(m_Mesh); }
    // The default vertex: origin, white, uv (0,0).
    static UIVertex simpleVert() { return UIVertex{Vec3(0, 0, 0), Color::white(), Vec2(0, 0)}; }

  private:
    UIMesh m_Mesh;
};

// What a graphic is drawn with: a main texture and a colour.
class Material
{
  public:
    explicit Material(std::string name = "Material") : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }
    const std::shared_ptr<Texture>& mainTexture() const { return m_MainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> t) { m_MainTexture = std::move(t); }
    Color color() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    // The shared material of graphics that set none.
    static std::shared_ptr<Material> defaultGraphicMaterial();

  private:
    std::string m_Name;
    std::shared_ptr<Texture> m_MainTexture;
    Color m_Color = Color::white();
};

class Graphic : public UIBehaviour, public IColorTarget
{
  public:
    Color color() const { return m_Color; }
    void SetColor(Color c) override;
    Color GetColor() const override { return m_Color; }

    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }

    const std::shared_ptr<Material>& material() const { return m_Material; }
    void SetMaterial(std::shared_ptr<Material> m);
    // The material used for drawing: this graphic's, else the default.
    std::shared_ptr<Material> materialForRendering() const;
    // The texture the mesh's uv coordinates refer to (null: plain white).
    virtual std::shared_ptr<Texture> mainTexture() const;

    // Material slots of the graphic's renderer (filled by UpdateMaterial).
    const std::vector<std::shared_ptr<Material>>& rendererMaterials() const { return m_RendererMaterials; }
    void SetRendererMaterials(std::vector<std::shared_ptr<Material>> m)
    {
        m_RendererMaterials = std::move(m);
    }

    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;

    // Transitions: fades the tint the renderer applies on top of the colour.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color crossFadeColor() const { return m_Tint; }
    // Advances every running cross-fade (called once per frame by the UI).
    static void UpdateCrossFades(double deltaTime, double unscaledDeltaTime);

    // Product of the canvas group alphas above this graphic.
    float inheritedAlpha() const;
    // What the renderer multiplies the mesh colours by.
    Color renderTint() const;

    // Mesh, rebuilt through OnPopulateMesh when something changed.
    const UIMesh& GetMesh();
    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetAllDirty()
    {
        SetVerticesDirty();
        SetMaterialDirty();
    }
    bool verticesDirty() const { return m_VerticesDirty; }
    // Changes on every visual change (lets the renderer cache); no two
    // graphics ever share a version, so a graphic made where another was
    // destroyed never looks like it.
    uint64_t version() const { return m_Version; }

    // Hooks: the mesh (default: a quad over the rect in the graphic's colour)
    // and the material (default: one slot with materialForRendering()).
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateMaterial();
    // Whether a screen point hits this graphic (rect test, then the filter).
    virtual bool Raycast(Vec2 screenPoint, const Camera* eventCamera) const;
    // A further filter for a hit inside the rect (e.g. an alpha threshold).
    virtual bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const;
    virtual void SetNativeSize() {}

    // Drawing order within its canvas, as of the last walk (higher on top).
    int depth() const { return m_Depth; }
    void SetDepth(int d) { m_Depth = d; }

    void OnRectChanged() override { SetVerticesDirty(); }
    void OnEnable() override { SetAllDirty(); }

  protected:
    Color m_Color = Color::white();
    bool m_RaycastTarget = true;

  public:
    struct Fade;

  private:
    static uint64_t NextVersion();
    std::shared_ptr<Material> m_Material;
    std::vector<std::shared_ptr<Material>> m_RendererMaterials;
    Color m_Tint = Color::white();
    UIMesh m_Mesh;
    bool m_VerticesDirty = true;
    bool m_MaterialDirty = true;
    uint64_t m_Version = NextVersion();
    int m_Depth = 0;
};

} // namespace Platform
