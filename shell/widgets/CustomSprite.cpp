/*
 * Builds a four-vertex quad from the rect and pivot and picks its texture coordinates, texture and
 * material from what has been set. Both setters mark everything dirty, as either change affects
 * more than the mesh. The mesh and mainTexture() must both rank the texture above the sprite, or
 * the coordinates would belong to a different image.
 */
#include "shell/widgets/CustomSprite.h"

#include "platform/core/Log.h"

namespace Sudoku
{

using namespace Platform;

void CustomSprite::SetSprite(std::shared_ptr<Sprite> sprite)
{
    m_Sprite = std::move(sprite);
    SetAllDirty();
}

void CustomSprite::SetTexture(std::shared_ptr<Texture> texture)
{
    m_Texture = std::move(texture);
    SetAllDirty();
}

void CustomSprite::OnPopulateMesh(VertexHelper& vh)
{
    Log::Info("OnPopulateMesh");
    const RectTransform* rt = rectTransform();
    const Vec2 pivot = rt ? rt->pivot() : Vec2(0.5f, 0.5f);
    const Vec2 size = rt ? rt->rect().size() : Vec2(0, 0);
    // A 100 by 40 rect with pivot (0.5, 0.5) spans -50 to 50 and -20 to 20; without a rect
    // transform the size is 0 and the quad has no area.
    const float left = -pivot.x * size.x;
    const float right = (1 - pivot.x) * size.x;
    const float bottom = -pivot.y * size.y;
    const float top = (1 - pivot.y) * size.y;

    vh.Clear();
    UIVertex quad[4];
    const Vec3 positions[4] = {{left, bottom, 0}, {left, top, 0}, {right, top, 0}, {right, bottom, 0}};
    for (int i = 0; i < 4; ++i)
    {
        quad[i] = VertexHelper::simpleVert();
        quad[i].position = positions[i];
        quad[i].color = color();
    }
    if (m_Sprite)
    {
        const std::array<Vec2, 4> uv = m_Sprite->uv();
        quad[0].uv = uv[2];
        quad[1].uv = uv[0];
        quad[2].uv = uv[1];
        quad[3].uv = uv[3];
    }
    // Runs after the sprite's block so that it overwrites those coordinates when both are set.
    if (m_Texture)
    {
        quad[0].uv = {0, 0};
        quad[1].uv = {0, 1};
        quad[2].uv = {1, 1};
        quad[3].uv = {1, 0};
    }
    vh.AddUIVertexQuad(quad);
}

void CustomSprite::UpdateMaterial()
{
    // The copy is made once: later calls find the graphic's own material and reuse it.
    if (m_Texture && !material())
        SetMaterial(std::make_shared<Material>(*Material::defaultGraphicMaterial()));
    std::shared_ptr<Material> mat = material() ? material() : Material::defaultGraphicMaterial();
    if (m_Texture)
        mat->SetMainTexture(m_Texture);
    SetRendererMaterials({mat});
}

std::shared_ptr<Texture> CustomSprite::mainTexture() const
{
    if (m_Texture)
        return m_Texture;
    if (m_Sprite)
        return m_Sprite->texture();
    return Graphic::mainTexture();
}

} // namespace Sudoku
