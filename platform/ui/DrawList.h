#pragma once
// What the renderer draws, in order. BuildDrawList walks the canvases back
// to front (see Canvas.h for the order) and each canvas depth first, and
// lists every visible graphic with the transform from its local space to
// target pixels, the tint to multiply its mesh colours by, its texture and
// the clip rectangle of the masks above it.
//
// For a Mesh item draw graphic->GetMesh() (local-space vertices, colours
// and uvs into `texture`; white when null) through localToTarget, colours
// multiplied by tint, clipped to clip when set. For a Text item draw the
// label's runs (Text::runs) inside its rectangle (rect, in local space)
// with its font, size, style, alignment and colour times tint.
// Target pixels have their origin at the bottom-left, y up.

#include "platform/ui/Graphic.h"

#include <optional>
#include <vector>

namespace Platform
{

class Canvas;
class Text;

struct DrawItem
{
    enum class Kind
    {
        Mesh,
        Text
    };
    Kind kind = Kind::Mesh;
    Graphic* graphic = nullptr;
    Text* text = nullptr; // for Kind::Text
    const Canvas* canvas = nullptr;
    Affine2D localToTarget;
    Color tint;
    std::shared_ptr<Texture> texture;
    Rect rect;                // the graphic's rect in local space
    std::optional<Rect> clip; // target pixels
};

// Items for the screen (camera == null: overlay canvases and canvases of
// cameras without a target texture) or for one camera's target texture.
std::vector<DrawItem> BuildDrawList(const Camera* camera = nullptr);

// The transform from world space to the camera's target pixels.
Affine2D WorldToTarget(const Camera* camera);

} // namespace Platform
