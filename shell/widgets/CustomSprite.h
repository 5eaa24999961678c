#pragma once
// A UI graphic that draws one textured quad over its rectangle, with the
// texture coordinates of a sprite or of a whole texture (the texture wins).
//
// Mesh (local space, the pivot at the origin; w, h the rect's size, px, py
// its pivot): left = -px w, right = (1 - px) w, bottom = -py h,
// top = (1 - py) h, in the graphic's colour:
//
//   vertex  position        sprite uv (Sprite::uv() index)   texture uv
//   0       (left, bottom)  2  bottom-left                    (0, 0)
//   1       (left, top)     0  top-left                       (0, 1)
//   2       (right, top)    1  top-right                      (1, 1)
//   3       (right, bottom) 3  bottom-right                   (1, 0)
//
// triangles (0, 1, 2) and (2, 3, 0); without sprite and texture every uv is
// the default vertex's. Each mesh build writes "OnPopulateMesh" to the log.
//
// Material: its own, else the toolkit's default. A texture is set as the
// main texture of its own material only: with none, a copy of the default
// is made first, so the shared default (which every other graphic reads)
// never changes.

#include "platform/ui/Graphic.h"

namespace Sudoku
{

class CustomSprite : public Platform::Graphic
{
  public:
    const std::shared_ptr<Platform::Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Platform::Sprite> sprite);
    const std::shared_ptr<Platform::Texture>& texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Platform::Texture> texture);

    void OnPopulateMesh(Platform::VertexHelper& vh) override;
    void UpdateMaterial() override;
    std::shared_ptr<Platform::Texture> mainTexture() const override;

  private:
    std::shared_ptr<Platform::Sprite> m_Sprite;
    std::shared_ptr<Platform::Texture> m_Texture;
};

} // namespace Sudoku
