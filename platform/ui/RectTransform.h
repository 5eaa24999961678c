#pragma once
// The UI form of the transform: a rectangle placed relative to the parent's
// rectangle by anchors, a pivot, an anchored position and a size delta.
//
//   parent rect P (in the parent's local space, relative to its pivot)
//   size      = (anchorMax - anchorMin) * P.size + sizeDelta
//   reference = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot)
//   localPosition.xy = reference + anchoredPosition
//   rect      = (-pivot * size, size)   (local, the pivot at the origin)
//
// y grows upward; anchors (0,0) are the parent's bottom-left corner and (1,1)
// its top-right. A parent without a rect transform counts as an empty rect at
// its origin. Placement is kept up to date eagerly: every setter recomputes
// this rect and those of its descendants, so world corners can be read at
// once. Setting the local position (tweens, SetPosition) moves the anchored
// position along.
//
// Size changes are reported to listeners added with AddSizeChangedListener
// and to every UIBehaviour on the object (OnRectTransformDimensionsChange).

#include "platform/core/Object.h"
#include "platform/ui/UIEvent.h"

#include <array>
#include <functional>

namespace Platform
{

class Camera;
class RectTransform;

class RectTransform : public Transform
{
  public:
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1
    };
    enum class Edge
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3
    };

    Vec2 anchorMin() const { return m_AnchorMin; }
    Vec2 anchorMax() const { return m_AnchorMax; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 anchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(Vec2 v);
    Vec3 anchoredPosition3D() const
    {
        return {m_AnchoredPosition.x, m_AnchoredPosition.y, m_LocalPosition.z};
    }
    void SetAnchoredPosition3D(Vec3 v);
    Vec2 sizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vec2 v);
    Vec2 pivot() const { return m_Pivot; }
    // Keeps the anchored position (so the rectangle moves around the pivot).
    void SetPivot(Vec2 v);

    // Corners relative to the anchor corners: offsetMin is the lower-left
    // corner's distance from anchorMin's point, offsetMax the upper-right's
    // from anchorMax's point.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The rectangle in local space (the pivot at the origin).
    Rect rect() const { return m_Rect; }
    Vec2 size() const { return m_Rect.size(); }

    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetLocalCorners() const;
    std::array<Vec3, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the world corners.
    Rect GetWorldRect() const;

    // Sets the size along an axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent and sets the distance and the size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Anchors and pivot together.
    void Stretch(); // anchors (0,0)-(1,1), offsets zero

    // The parent's rectangle size (zero without a rect parent).
    Vec2 GetParentSize() const;
    RectTransform* parentRect() const;

    // Size-changed callbacks (called after the new size is in place).
    int AddSizeChangedListener(std::function<void(RectTransform&)> fn)
    {
        return m_SizeChanged.AddListener(std::move(fn));
    }
    void RemoveSizeChangedListener(int id) { m_SizeChanged.RemoveListener(id); }

    // Recomputes this rectangle from the parent (and the descendants' when it
    // moved or resized).
    void Recalculate();
    // Recomputes the whole subtree unconditionally.
    void RecalculateTree();

    void OnTransformChanged() override;
    void OnParentChanged() override;
    void CopyFrom(const Transform& other) override;
    void OnEnable() override;

  private:
    Vec2 ReferencePoint(const Rect& parent) const;
    Rect ParentRectValue() const;
    void NotifySizeChanged();

    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_AnchoredPosition{0, 0};
    Vec2 m_SizeDelta{100, 100};
    Vec2 m_Pivot{0.5f, 0.5f};
    Rect m_Rect{-50, -50, 100, 100};
    Vec2 m_ComputedLocal{0, 0};
    int m_NotifyDepth = 0;
    UIEvent<RectTransform&> m_SizeChanged;
};

// Base of the toolkit's components: gives them their rect transform (turning
// the object's transform into one when needed) and the size-changed hook.
class UIBehaviour : public Component
{
  public:
    RectTransform* rectTransform() const;
    // Called when the rectangle of this object changed size.
    virtual void OnRectTransformDimensionsChange() {}
    // Called when the rectangle changed in any way (size or pivot), before
    // the size-change calls.
    virtual void OnRectChanged() {}
    void Awake() override { rectTransform(); }
};

// Conversions between screen points and rectangles. A null camera means a
// screen-space overlay canvas, whose world space is the screen in pixels.
struct RectTransformUtility
{
    static Vec2 WorldToScreenPoint(const Camera* cam, Vec3 world);
    static Vec3 ScreenToWorldPoint(const Camera* cam, Vec2 screen);
    // The screen point in the rectangle's local space (pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vec2 screen, const Camera* cam,
                                                   Vec2& local);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rt, Vec2 screen, const Camera* cam,
                                                   Vec3& world);
    static bool RectangleContainsScreenPoint(const RectTransform* rt, Vec2 screen,
                                             const Camera* cam = nullptr);
    // The rectangle's corners projected to the screen (bottom-left, top-left,
    // top-right, bottom-right).
    static std::array<Vec2, 4> WorldCornersToScreen(const RectTransform* rt, const Camera* cam);
};

// Creates an object with a rect transform (under parent, or a root).
GameObject* CreateUIObject(std::string name, GameObject* parent = nullptr);

// The object's rect transform, or nullptr (no object, or a plain transform).
RectTransform* RectOf(GameObject* g);
RectTransform* RectOf(Component* c);

// Where a new UI object sits in its parent: anchors, pivot, anchored
// position and size delta (by default a 100 x 100 box at the centre).
struct UIPlacement
{
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
};

// Gives g a rect transform if it has none and places it.
RectTransform* Place(GameObject* g, const UIPlacement& placement);
// Creates a UI object under parent, placed.
GameObject* CreateUIObject(std::string name, GameObject* parent, const UIPlacement& placement);

} // namespace Platform
