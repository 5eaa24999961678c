#pragma once
// A scroll view: a content rectangle moved inside a viewport by drags, the
// scroll wheel and code. Positions are read and set in normalised form: 0 is
// the left / bottom end, 1 the right / top end; while the content is pulled
// past an end the value leaves 0..1 (below 0 past the bottom).
//
// Movement types: Unrestricted; Elastic lets the content be pulled past its
// ends with growing resistance and springs back when released (elasticity is
// the spring's smoothing time in seconds); Clamped stops at the ends. With
// inertia the content keeps its release velocity, decaying by
// decelerationRate per second. Motion runs in LateUpdate on unscaled time.
//
// Drags reach the scroll view from any child that does not handle drags
// itself; a child that does (a swipeable row) can pass a drag on by calling
// OnBeginDrag / OnDrag / OnEndDrag here.

#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace Platform
{

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler
{
  public:
    enum class MovementType
    {
        Unrestricted,
        Elastic,
        Clamped
    };

    RectTransform* content() const { return m_Content.get(); }
    void SetContent(RectTransform* rt);
    // The visible area (this object's rect when none is set).
    RectTransform* viewport() const { return m_Viewport.get(); }
    void SetViewport(RectTransform* rt) { m_Viewport = Ref<RectTransform>(rt); }
    RectTransform* viewRect() const;

    bool horizontal() const { return m_Horizontal; }
    bool vertical() const { return m_Vertical; }
    void SetHorizontal(bool v) { m_Horizontal = v; }
    void SetVertical(bool v) { m_Vertical = v; }
    MovementType movementType() const { return m_MovementType; }
    void SetMovementType(MovementType m) { m_MovementType = m; }
    float elasticity() const { return m_Elasticity; }
    void SetElasticity(float e) { m_Elasticity = e; }
    bool inertia() const { return m_Inertia; }
    void SetInertia(bool v) { m_Inertia = v; }
    float decelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float r) { m_DecelerationRate = r; }
    float scrollSensitivity() const { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float s) { m_ScrollSensitivity = s; }

    Vec2 velocity() const { return m_Velocity; }
    void SetVelocity(Vec2 v) { m_Velocity = v; }
    bool isDragging() const { return m_Dragging; }

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 v);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 1); }
    void StopMovement() { m_Velocity = {}; }

    // Raised with the normalised position whenever the content moved.
    UIEvent<Vec2>& onValueChanged() { return m_OnValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& d) override;
    void OnBeginDrag(PointerEventData& d) override;
    void OnDrag(PointerEventData& d) override;
    void OnEndDrag(PointerEventData& d) override;
    void OnScroll(PointerEventData& d) override;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // The content's bounds and the view's, in the view's local space.
    Rect contentBounds() const;
    Rect viewBounds() const;

  private:
    struct Bounds
    {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    void UpdateBounds();
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalizedPositionOnAxis(float value, int axis);
    void UpdatePrevData();
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1;

    Vec2 m_Velocity;
    bool m_Dragging = false;
    bool m_Scrolling = false;
    Vec2 m_PointerStartLocalCursor;
    Vec2 m_ContentStartPosition;
    Bounds m_ContentBounds, m_ViewBounds;
    Bounds m_PrevContentBounds, m_PrevViewBounds;
    Vec2 m_PrevPosition;
    bool m_HasPrev = false;
    UIEvent<Vec2> m_OnValueChanged;
};

// The spring of elastic scrolling: moves current toward target, critically
// damped, in smoothTime seconds; velocity is kept between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

} // namespace Platform
