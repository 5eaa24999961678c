#pragma once
// Images: a sprite (or a plain colour when there is none) drawn over the
// rectangle, tinted by the colour, and the raw image that shows any texture
// (a render texture, a downloaded picture) with a uv rect.
//
// Image types: Simple stretches the sprite (keeping its aspect with
// preserveAspect); Sliced keeps the sprite's border at its native size and
// stretches the middle; Tiled is drawn like Sliced (the renderer may repeat
// the middle); Filled shows the part fillAmount (0..1) gives, cut
// horizontally, vertically or radially (90, 180, 360 degrees) from an origin.

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace Platform
{

class Image : public Graphic, public ISpriteTarget, public ILayoutElement
{
  public:
    enum class Type
    {
        Simple,
        Sliced,
        Tiled,
        Filled
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial90,
        Radial180,
        Radial360
    };
    // Fill origins per method (the int value is fillOrigin).
    enum class OriginHorizontal
    {
        Left,
        Right
    };
    enum class OriginVertical
    {
        Bottom,
        Top
    };
    enum class Origin90
    {
        BottomLeft,
        TopLeft,
        TopRight,
        BottomRight
    };
    enum class Origin180
    {
        Bottom,
        Left,
        Top,
        Right
    };
    enum class Origin360
    {
        Bottom,
        Right,
        Top,
        Left
    };

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> s);
    // Shown instead of the sprite while set (sprite-swap transitions).
    const std::shared_ptr<Sprite>& overrideSprite() const { return m_OverrideSprite; }
    void SetOverrideSprite(std::shared_ptr<Sprite> s);
    // The sprite drawn: the override when set, else the sprite.
    const std::shared_ptr<Sprite>& activeSprite() const
    {
        return m_OverrideSprite ? m_OverrideSprite : m_Sprite;
    }

    Type type() const { return m_Type; }
    void SetType(Type t);
    bool preserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool v);
    bool fillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool v);
    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float v);
    bool fillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool v);
    int fillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int o);
    // Hits need at least this alpha in the sprite's pixels (0: the whole rect;
    // only applied when the texture has pixels).
    float alphaHitTestMinimumThreshold() const { return m_AlphaHitThreshold; }
    void SetAlphaHitTestMinimumThreshold(float v) { m_AlphaHitThreshold = v; }

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    // Sizes the rect to the sprite's native size.
    void SetNativeSize() override;

    // ISpriteTarget: a missing sprite logs a warning and clears the image.
    void SetSpriteByPath(const std::string& path) override;
    std::string GetSpritePath() const override;
    // The path last asked for by SetSpriteByPath (kept when it was not found,
    // so tools can list missing art).
    const std::string& requestedSpritePath() const { return m_RequestedPath; }

    std::shared_ptr<Texture> mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const override;

    // Layout: the preferred size is the sprite's native size.
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

    // The drawing rectangle (the rect, shrunk to the sprite's aspect when
    // preserveAspect is on and the type is Simple or Filled).
    Rect GetDrawingRect() const;

  private:
    void GenerateSimple(VertexHelper& vh, Rect r) const;
    void GenerateSliced(VertexHelper& vh, Rect r) const;
    void GenerateFilled(VertexHelper& vh, Rect r) const;
    std::shared_ptr<Sprite> m_Sprite;
    std::shared_ptr<Sprite> m_OverrideSprite;
    std::string m_RequestedPath;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    float m_AlphaHitThreshold = 0;
};

class RawImage : public Graphic
{
  public:
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture> t);
    // The part of the texture shown, in normalised coordinates.
    Rect uvRect() const { return m_UVRect; }
    void SetUVRect(Rect r);
    void SetNativeSize() override;
    std::shared_ptr<Texture> mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    std::shared_ptr<Texture> m_Texture;
    Rect m_UVRect{0, 0, 1, 1};
};

} // namespace Platform
