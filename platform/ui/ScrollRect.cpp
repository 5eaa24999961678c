#include "platform/ui/ScrollRect.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform
{

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime)
{
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget))
    {
        output = originalTarget;
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0;
    }
    return output;
}

namespace
{
float& At(Vec2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

void ScrollRect::SetContent(RectTransform* rt)
{
    m_Content = Ref<RectTransform>(rt);
    m_HasPrev = false;
}

RectTransform* ScrollRect::viewRect() const
{
    return m_Viewport ? m_Viewport.get() : rectTransform();
}

void ScrollRect::UpdateBounds()
{
    RectTransform* view = viewRect();
    Rect vr = view ? view->rect() : Rect();
    m_ViewBounds = {vr.min(), vr.max()};
    RectTransform* content = m_Content.get();
    if (!content || !view)
    {
        m_ContentBounds = {};
        return;
    }
    // Content corners in the view's space.
    Affine2D toView = view->worldToLocal() * content->localToWorld();
    auto corners = content->GetLocalCorners();
    Vec2 mn(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vec2 mx(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    for (auto& c : corners)
    {
        Vec3 p = toView.MultiplyPoint(c);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view counts as the view's size, growing
    // around the content's pivot.
    Vec2 size = mx - mn;
    Vec2 centre = (mn + mx) * 0.5f;
    Vec2 viewSize = m_ViewBounds.size();
    Vec2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis)
    {
        float excess = At(viewSize, axis) - At(size, axis);
        if (excess > 0)
        {
            At(centre, axis) -= excess * (At(pivot, axis) - 0.5f);
            At(size, axis) = At(viewSize, axis);
        }
    }
    m_ContentBounds = {centre - size * 0.5f, centre + size * 0.5f};
}

Rect ScrollRect::contentBounds() const
{
    auto* self = const_cast<ScrollRect*>(this);
    self->UpdateBounds();
    return Rect::MinMax(m_ContentBounds.min.x, m_ContentBounds.min.y, m_ContentBounds.max.x,
                        m_ContentBounds.max.y);
}

Rect ScrollRect::viewBounds() const
{
    auto* self = const_cast<ScrollRect*>(this);
    self->UpdateBounds();
    return Rect::MinMax(m_ViewBounds.min.x, m_ViewBounds.min.y, m_ViewBounds.max.x, m_ViewBounds.max.y);
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const
{
    Vec2 offset;
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    Vec2 mn = m_ContentBounds.min, mx = m_ContentBounds.max;
    if (m_Horizontal)
    {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = m_ViewBounds.max.x - mx.x;
        float minOffset = m_ViewBounds.min.x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (m_Vertical)
    {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = m_ViewBounds.max.y - mx.y;
        float minOffset = m_ViewBounds.min.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0)
        return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * sign;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position)
{
    RectTransform* content = m_Content.get();
    if (!content)
        return;
    Vec2 cur = content->anchoredPosition();
    if (!m_Horizontal)
        position.x = cur.x;
    if (!m_Vertical)
        position.y = cur.y;
    if (!(position == cur))
    {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    m_Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !m_Content)
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), d.position, d.pressEventCamera(),
                                                             m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& d)
{
    if (!m_Dragging || d.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !m_Content)
        return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), d.position,
                                                                  d.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vec2 pointerDelta = local - m_PointerStartLocalCursor;
    Vec2 position = m_ContentStartPosition + pointerDelta;
    Vec2 offset = CalculateOffset(position - m_Content->anchoredPosition());
    position += offset;
    if (m_MovementType == MovementType::Elastic)
    {
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, m_ViewBounds.size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, m_ViewBounds.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& d)
{
    if (d.button != PointerEventData::InputButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& d)
{
    if (!isActiveAndEnabled() || !m_Content)
        return;
    UpdateBounds();
    Vec2 delta = d.scrollDelta;
    // Screen wheels scroll "down" with negative y; the content moves up.
    delta.y *= -1;
    if (m_Vertical && !m_Horizontal)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    if (m_Dragging)
        m_Scrolling = true;
    Vec2 position = m_Content->anchoredPosition() + delta * m_ScrollSensitivity;
    if (m_MovementType == MovementType::Clamped)
        position += CalculateOffset(position - m_Content->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate()
{
    RectTransform* content = m_Content.get();
    if (!content)
        return;
    UpdateBounds();
    float dt = static_cast<float>(Time::unscaledDeltaTime());
    Vec2 offset = CalculateOffset({});
    if (dt > 0 && !m_Dragging && (!(offset == Vec2()) || !(m_Velocity == Vec2())))
    {
        Vec2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            if (m_MovementType == MovementType::Elastic && At(offset, axis) != 0)
            {
                float speed = At(m_Velocity, axis);
                float smoothTime = m_Elasticity;
                if (m_Scrolling)
                    smoothTime *= 3.0f;
                At(position, axis) =
                    SmoothDamp(At(content->anchoredPosition(), axis),
                               At(content->anchoredPosition(), axis) + At(offset, axis), speed, smoothTime,
                               std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1)
                    speed = 0;
                At(m_Velocity, axis) = speed;
            }
            else if (m_Inertia)
            {
                At(m_Velocity, axis) *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(At(m_Velocity, axis)) < 1)
                    At(m_Velocity, axis) = 0;
                At(position, axis) += At(m_Velocity, axis) * dt;
            }
            else
                At(m_Velocity, axis) = 0;
        }
        if (m_MovementType == MovementType::Clamped)
        {
            offset = CalculateOffset(position - content->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && m_Inertia && dt > 0)
    {
        Vec2 newVelocity = (content->anchoredPosition() - m_PrevPosition) / dt;
        m_Velocity = Vec2::Lerp(m_Velocity, newVelocity, std::min(1.0f, dt * 10));
    }
    bool moved =
        !m_HasPrev || !(m_ViewBounds.min == m_PrevViewBounds.min) ||
        !(m_ViewBounds.max == m_PrevViewBounds.max) || !(m_ContentBounds.min == m_PrevContentBounds.min) ||
        !(m_ContentBounds.max == m_PrevContentBounds.max) || !(content->anchoredPosition() == m_PrevPosition);
    if (moved)
    {
        UpdatePrevData();
        m_OnValueChanged.Invoke(normalizedPosition());
    }
    m_Scrolling = false;
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = m_Content ? m_Content->anchoredPosition() : Vec2();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
    m_HasPrev = true;
}

float ScrollRect::horizontalNormalizedPosition() const
{
    auto* self = const_cast<ScrollRect*>(this);
    self->UpdateBounds();
    float cs = m_ContentBounds.size().x, vs = m_ViewBounds.size().x;
    if (cs <= vs || Approximately(cs, vs))
        return m_ViewBounds.min.x > m_ContentBounds.min.x ? 1.0f : 0.0f;
    return (m_ViewBounds.min.x - m_ContentBounds.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() const
{
    auto* self = const_cast<ScrollRect*>(this);
    self->UpdateBounds();
    float cs = m_ContentBounds.size().y, vs = m_ViewBounds.size().y;
    if (cs <= vs || Approximately(cs, vs))
        return m_ViewBounds.min.y > m_ContentBounds.min.y ? 1.0f : 0.0f;
    return (m_ViewBounds.min.y - m_ContentBounds.min.y) / (cs - vs);
}

void ScrollRect::SetNormalizedPosition(Vec2 v)
{
    SetNormalizedPositionOnAxis(v.x, 0);
    SetNormalizedPositionOnAxis(v.y, 1);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis)
{
    RectTransform* content = m_Content.get();
    if (!content)
        return;
    UpdateBounds();
    float hidden = At(m_ContentBounds.size(), axis) - At(m_ViewBounds.size(), axis);
    float contentMin = At(m_ViewBounds.min, axis) - value * hidden;
    Vec2 ap = content->anchoredPosition();
    float newPos = At(ap, axis) + contentMin - At(m_ContentBounds.min, axis);
    if (std::fabs(At(ap, axis) - newPos) > 0.01f)
    {
        At(ap, axis) = newPos;
        content->SetAnchoredPosition(ap);
        At(m_Velocity, axis) = 0;
        UpdateBounds();
    }
}

void ScrollRect::OnEnable()
{
    m_HasPrev = false;
}

void ScrollRect::OnDisable()
{
    m_Dragging = false;
    m_Scrolling = false;
    m_Velocity = {};
}

} // namespace Platform
