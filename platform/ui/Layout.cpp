/*
 * Sizes and places UI rectangles from what their components ask for. ForceRebuildLayoutImmediate
 * drives one pass in four steps: horizontal inputs are collected from the leaves up, horizontal
 * layout is applied from the root down, then both are repeated for the vertical axis. A group
 * refills its child list in the first step and stores totals for an axis before that axis is
 * applied, so the steps depend on their order. Size queries choose among an object's layout
 * elements by priority, and groups use such a query for children whose size they control. Axis 0
 * is horizontal and axis 1 vertical throughout.
 */
#include "platform/ui/Layout.h"

#include "platform/ui/ComponentCast.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{
// Lets one routine serve both axes; an axis other than 0 reads y.
float Get(Vec2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
void Put(Vec2& v, int axis, float value)
{
    (axis == 0 ? v.x : v.y) = value;
}

// One layout property among an object's layout elements: the highest
// priority that gives a value (not negative) wins, the largest value among
// equals; the property is read only from elements that can still win.
struct PriorityPick
{
    // Starts as the caller's default. The first non-negative offer replaces it, even when smaller,
    // because maxPriority begins at the lowest int.
    float value;
    int maxPriority = std::numeric_limits<int>::min();

    template <class F> void Offer(ILayoutElement* e, F& property)
    {
        // Offers of 50 at priority 0, -1 at priority 1 and 80 at priority 0 leave 80; a later 20
        // at priority 1 then replaces it, since priority outranks size.
        const int priority = e->layoutPriority();
        if (priority < maxPriority)
            return;
        const float prop = property(e);
        // Leaves maxPriority alone, so an element that declines to answer does not block one of
        // lower priority.
        if (prop < 0)
            return;
        if (priority > maxPriority)
        {
            value = prop;
            maxPriority = priority;
        }
        else if (prop > value)
            value = prop;
    }
};

template <class F> float GetLayoutProperty(const RectTransform* rt, F property, float defaultValue)
{
    // A missing object yields 0, not defaultValue; the default applies to an object on which no
    // active element gives a value.
    if (!rt || !rt->gameObject())
        return 0;
    PriorityPick pick{defaultValue};
    for (auto& comp : rt->gameObject()->components())
    {
        Component* owner = comp.get();
        // The destroy flag is tested before the cast, so a component on its way out has no say in
        // the size.
        ILayoutElement* e = owner->IsDestroyRequested() ? nullptr : UIDetail::FastCast<ILayoutElement>(owner);
        if (!e || !owner->isActiveAndEnabled())
            continue;
        pick.Offer(e, property);
    }
    return pick.value;
}

// The three sizes of one axis from a single walk over the components: the
// same answers as GetLayoutProperty run for each (min, then the larger of
// min and preferred, then flexible), without casting every component four
// times.
void GetLayoutSizes(const RectTransform* rt, int axis, float& min, float& preferred, float& flexible)
{
    // Cleared before the early returns, so the caller gets defined values on each path.
    min = preferred = flexible = 0;
    if (!rt || !rt->gameObject())
        return;
    // Up to eight elements stay on the stack; the vector takes the ninth and later ones, found at
    // index i - kInline.
    constexpr std::size_t kInline = 8;
    ILayoutElement* inlineElements[kInline];
    std::vector<ILayoutElement*> more;
    std::size_t count = 0;
    // Testing the hierarchy once here is what lets the loop below ask each component just for
    // enabled().
    if (!rt->gameObject()->activeInHierarchy())
        return; // no component is active and enabled: every size is 0
    for (auto& comp : rt->gameObject()->components())
    {
        Component* owner = comp.get();
        ILayoutElement* e = owner->IsDestroyRequested() ? nullptr : UIDetail::FastCast<ILayoutElement>(owner);
        if (!e || !owner->enabled())
            continue;
        if (count < kInline)
            inlineElements[count] = e;
        else
            more.push_back(e);
        ++count;
    }
    // Replays the collected elements for one property, each time with a fresh pick, since the
    // winner for min need not be the winner for preferred or flexible.
    auto pick = [&](auto property)
    {
        PriorityPick best{0};
        for (std::size_t i = 0; i < count; ++i)
            best.Offer(i < kInline ? inlineElements[i] : more[i - kInline], property);
        return best.value;
    };
    if (axis == 0)
    {
        min = pick([](const ILayoutElement* e) { return e->minWidth(); });
        // A minimum of 50 with a preferred size of 30 gives 50. The group code relies on preferred
        // not being below min when it interpolates between them.
        preferred = std::max(min, pick([](const ILayoutElement* e) { return e->preferredWidth(); }));
        flexible = pick([](const ILayoutElement* e) { return e->flexibleWidth(); });
    }
    else
    {
        min = pick([](const ILayoutElement* e) { return e->minHeight(); });
        preferred = std::max(min, pick([](const ILayoutElement* e) { return e->preferredHeight(); }));
        flexible = pick([](const ILayoutElement* e) { return e->flexibleHeight(); });
    }
}

// ---- the pass ----

// The object's components that are a T (destroyed ones skipped), taken
// before any of them runs, as UIDetail::AllWithOwner; held inline for the
// usual handful, so the pass allocates nothing per object.
template <class T> class OwnedList
{
  public:
    // Copies raw pointers without owning them. Components added after this point are not in the
    // list, and g must not be null.
    explicit OwnedList(const GameObject* g)
    {
        for (auto& c : g->components())
            if (!c->IsDestroyRequested())
                if (T* t = UIDetail::FastCast<T>(c.get()))
                {
                    if (m_Count < kInline)
                        m_Inline[m_Count] = {c.get(), t};
                    else
                        m_More.emplace_back(c.get(), t);
                    ++m_Count;
                }
    }
    std::size_t size() const { return m_Count; }
    std::pair<Component*, T*> operator[](std::size_t i) const
    {
        return i < kInline ? m_Inline[i] : m_More[i - kInline];
    }

  private:
    static constexpr std::size_t kInline = 8;
    std::pair<Component*, T*> m_Inline[kInline];
    std::vector<std::pair<Component*, T*>> m_More;
    std::size_t m_Count = 0;
};

// The pass walks down from an object known to be active, so an object is
// active in the hierarchy when it is active itself: no walk up to the root
// for every object and component. (The pass does not change the activity of
// an object's ancestors.)
bool EnabledOnActiveObject(const Component* owner, const GameObject* g)
{
    // Asked again right before each call, because a component that ran earlier in the same list
    // may have disabled or destroyed this one, or switched the object off.
    return owner->enabled() && !owner->IsDestroyRequested() && g->activeSelf();
}

// Visits children before the object's own elements, because a group sums up sizes its children
// must already have computed. parentActive is false just for the root call, which then checks the
// whole chain above it; deeper calls need to look at the object's own flag alone.
void CalcInputs(GameObject* g, int axis, bool parentActive)
{
    if (!(parentActive ? g->activeSelf() : g->activeInHierarchy()))
        return;
    for (size_t i = 0; i < g->childCount(); ++i)
        CalcInputs(g->GetChild(i), axis, true);
    OwnedList<ILayoutElement> elements(g);
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        auto [owner, e] = elements[i];
        if (EnabledOnActiveObject(owner, g))
        {
            if (axis == 0)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        }
    }
}

// Works in the opposite direction to CalcInputs: an object is laid out before its children, so a
// nested group sees the size its parent has just given it. An inactive object ends the descent for
// its whole subtree.
void SetLayouts(GameObject* g, int axis, bool parentActive)
{
    if (!(parentActive ? g->activeSelf() : g->activeInHierarchy()))
        return;
    OwnedList<ILayoutController> controllers(g);
    auto run = [axis, g](Component* owner, ILayoutController* c)
    {
        if (!EnabledOnActiveObject(owner, g))
            return;
        if (axis == 0)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    };
    // Self controllers go first because they can change the object's own rectangle, which the
    // remaining controllers on it may read when they place children.
    for (std::size_t i = 0; i < controllers.size(); ++i)
        if (UIDetail::FastCast<ILayoutSelfController>(controllers[i].first))
            run(controllers[i].first, controllers[i].second);
    for (std::size_t i = 0; i < controllers.size(); ++i)
        if (!UIDetail::FastCast<ILayoutSelfController>(controllers[i].first))
            run(controllers[i].first, controllers[i].second);
    for (size_t i = 0; i < g->childCount(); ++i)
        SetLayouts(g->GetChild(i), axis, true);
}
} // namespace

// Gives 0 when no active element supplies a minimum.
float LayoutUtility::GetMinSize(const RectTransform* rt, int axis)
{
    return axis == 0 ? GetLayoutProperty(
                           rt, [](const ILayoutElement* e) { return e->minWidth(); }, 0)
                     : GetLayoutProperty(
                           rt, [](const ILayoutElement* e) { return e->minHeight(); }, 0);
}

// Takes the larger of minimum and preferred, so a caller gets at least the minimum. The two are
// picked separately and may come from different elements.
float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis)
{
    if (axis == 0)
        return std::max(GetLayoutProperty(
                            rt, [](const ILayoutElement* e) { return e->minWidth(); }, 0),
                        GetLayoutProperty(
                            rt, [](const ILayoutElement* e) { return e->preferredWidth(); }, 0));
    return std::max(GetLayoutProperty(
                        rt, [](const ILayoutElement* e) { return e->minHeight(); }, 0),
                    GetLayoutProperty(
                        rt, [](const ILayoutElement* e) { return e->preferredHeight(); }, 0));
}

// A result of 0 means the object asks for no share of spare space.
float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis)
{
    return axis == 0 ? GetLayoutProperty(
                           rt, [](const ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : GetLayoutProperty(
                           rt, [](const ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

// One enabled LayoutElement with its ignore flag set is enough to take the object out of its
// group. The walk up the hierarchy is put off until such an element turns up, and its answer is
// kept for any further ones.
bool LayoutUtility::IgnoresLayout(const GameObject* g)
{
    bool active = false, activeKnown = false;
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (const LayoutElement* le = UIDetail::FastCast<LayoutElement>(c.get()))
                if (le->enabled() && le->ignoreLayout())
                {
                    if (!activeKnown)
                    {
                        active = g->activeInHierarchy();
                        activeKnown = true;
                    }
                    if (active)
                        return true;
                }
    return false;
}

// The horizontal axis is finished before vertical inputs are calculated because a height can
// depend on the final width: a grid without a constraint, for example, counts its rows from its
// current width. Swapping the middle two steps would make it use a stale width.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root)
{
    if (!root || !root->gameObject())
        return;
    GameObject* g = root->gameObject();
    CalcInputs(g, 0, false);
    SetLayouts(g, 0, false);
    CalcInputs(g, 1, false);
    SetLayouts(g, 1, false);
}

// ---- LayoutGroup ----

Vec2 LayoutGroup::ownSize() const
{
    // Falls back to a default Vec2 when there is no RectTransform.
    auto* rt = rectTransform();
    return rt ? rt->rect().size() : Vec2();
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    // The list is rebuilt in this step and reused by the other three, so a derived group must call
    // this base method before it reads rectChildren(). The pointers are not owned.
    m_RectChildren.clear();
    GameObject* g = gameObject();
    for (size_t i = 0; i < g->childCount(); ++i)
    {
        GameObject* c = g->GetChild(i);
        // Children left out here are neither measured nor moved, and take up no spacing.
        if (!c->activeInHierarchy() || c->IsDestroyRequested())
            continue;
        auto* rt = UIDetail::FastCast<RectTransform>(c->transform());
        if (!rt || LayoutUtility::IgnoresLayout(c))
            continue;
        m_RectChildren.push_back(rt);
    }
}

// The axis is used as an array index here, so it must be 0 or 1, unlike in Get, which reads y for
// anything but 0.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
{
    m_TotalMin[axis] = totalMin;
    m_TotalPreferred[axis] = totalPreferred;
    m_TotalFlexible[axis] = totalFlexible;
}

// The alignment value counts in rows of three, and each step is worth half the spare space. A
// value of 5 gives 5 % 3 = 2, so 1.0 horizontally, and 5 / 3 = 1, so 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const
{
    int a = static_cast<int>(m_ChildAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Returns the distance from the left or top edge at which content starts. With size 200, padding
// 10 on both sides and 100 required, the surplus is 80, and alignment 0.5 gives 10 + 40 = 50. The
// surplus is negative when content does not fit: 200 required gives -20 and a start of 0, so the
// overflow is shared between both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    float available = Get(ownSize(), axis);
    float surplus = available - required;
    float alignment = GetAlignmentOnAxis(axis);
    return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplus * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rt, int axis, float pos) const
{
    SetChildAlongAxisWithScale(rt, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rt, int axis, float pos, float size) const
{
    SetChildAlongAxisWithScale(rt, axis, pos, size, 1.0f);
}

// Moves the child without resizing it, by passing its present sizeDelta on as the size.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rt, int axis, float pos, float scaleFactor) const
{
    if (!rt)
        return;
    SetChildAlongAxisWithScale(rt, axis, pos, Get(rt->sizeDelta(), axis), scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rt, int axis, float pos, float size,
                                             float scaleFactor) const
{
    if (!rt)
        return;
    // Children hang from the top-left corner of the group.
    Vec2 sd = rt->sizeDelta();
    // Changes one axis of each vector. The other axis keeps the value read here, before the
    // anchors are touched, and the comparisons below write it back if it has since changed.
    Put(sd, axis, size);
    Vec2 ap = rt->anchoredPosition();
    float pv = Get(rt->pivot(), axis);
    // pos is the distance from the group's left or top edge to the child's near edge, while
    // anchoredPosition locates the pivot. y grows upwards, hence the negation and 1 - pv. With pos
    // 10, size 40, pivot 0.5 and scale 1, x becomes 30 and y becomes -30. The scale multiplies
    // just the pivot distance, as sizeDelta is unscaled.
    Put(ap, axis, axis == 0 ? pos + size * pv * scaleFactor : -pos - size * (1 - pv) * scaleFactor);
    if (rt->anchorMin() != Vec2(0, 1) || rt->anchorMax() != Vec2(0, 1))
        rt->SetAnchors({0, 1}, {0, 1});
    // The setters are called just for a real difference, so laying out an unchanged child writes
    // nothing. The size depends on the anchors set above: with both anchors on one point,
    // sizeDelta is the size itself.
    if (rt->sizeDelta() != sd)
        rt->SetSizeDelta(sd);
    if (rt->anchoredPosition() != ap)
        rt->SetAnchoredPosition(ap);
}

// ---- Horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const
{
    // A child the group may not resize counts as rigid: its present size serves as both minimum
    // and preferred.
    if (!controlSize)
    {
        min = Get(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    }
    else
    {
        GetLayoutSizes(child, axis, min, preferred, flexible);
    }
    // Gives the child a share of spare space even if it asked for none. When the group does not
    // control the size, it is the cell that grows, and the child is aligned inside it.
    if (forceExpand)
        flexible = std::max(flexible, 1.0f);
}

// Along the stacking direction sizes add up; across it the largest child decides. With 20 of
// padding, spacing 5 and minimums 30 and 40, the sum is 20 + 35 + 45 - 5 = 95, while the cross
// total is 40 + 20 = 60.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
{
    float combinedPadding = static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    bool controlSize = axis == 0 ? m_ControlWidth : m_ControlHeight;
    bool useScale = axis == 0 ? m_ScaleWidth : m_ScaleHeight;
    bool forceExpand = axis == 0 ? m_ForceExpandWidth : m_ForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the stacking direction: the vertical axis of a horizontal
    // group, or the horizontal axis of a vertical one.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    for (auto* child : children)
    {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale)
        {
            float s = axis == 0 ? child->localScale().x : child->localScale().y;
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis)
        {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after each child, so one too many is taken off. An empty group added
    // none, and subtracting would push its total below the padding.
    if (!alongOtherAxis && !children.empty())
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // A negative child scale can turn preferred below min, so the order is restored on the totals.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Reads the totals that CalcAlongAxis stored for the same axis, so that must have run first with
// the same settings and child list.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
{
    float size = Get(ownSize(), axis);
    bool controlSize = axis == 0 ? m_ControlWidth : m_ControlHeight;
    bool useScale = axis == 0 ? m_ScaleWidth : m_ScaleHeight;
    bool forceExpand = axis == 0 ? m_ForceExpandWidth : m_ForceExpandHeight;
    float alignmentOnAxis = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    int count = static_cast<int>(children.size());
    // With three children, reversing visits 2, 1, 0 and stops at -1. This affects the stacking
    // direction; across it each child is placed independently.
    int start = m_Reverse ? count - 1 : 0;
    int end = m_Reverse ? -1 : count;
    int step = m_Reverse ? -1 : 1;
    auto scaleOf = [&](RectTransform* c)
    { return useScale ? (axis == 0 ? c->localScale().x : c->localScale().y) : 1.0f; };

    if (alongOtherAxis)
    {
        float innerSize =
            size - static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
        for (auto* child : children)
        {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scale = scaleOf(child);
            // The child fills the inner size within its own limits. With size 200 and 20 of
            // padding, a child of minimum 50 and preferred 120 gets 120, or 180 if it is flexible;
            // an inner size of 30 still gives 50. Taking the maximum with min keeps the upper
            // bound from falling below the lower one, which std::clamp requires.
            float requiredSpace =
                std::clamp(innerSize, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            float startOffset = GetStartOffset(axis, requiredSpace * scale);
            if (controlSize)
                SetChildAlongAxisWithScale(child, axis, startOffset, requiredSpace, scale);
            else
            {
                // The child keeps its size and is aligned within the space worked out for it: 60
                // wide in a space of 180 at alignment 0.5 moves it by a further 60.
                float offsetInCell = (requiredSpace - Get(child->sizeDelta(), axis)) * alignmentOnAxis;
                SetChildAlongAxisWithScale(child, axis, startOffset + offsetInCell, scale);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
    float itemFlexibleMultiplier = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0)
    {
        // With nothing flexible, the children stay at preferred size and move as one block. The
        // padding is taken off because GetStartOffset adds it again.
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(
                axis, GetTotalPreferredSize(axis) -
                          static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Tells how far children go from minimum to preferred when space is short: size 150 between
    // totals of 100 and 200 gives 0.5. Equal totals are skipped to avoid dividing by zero.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp =
            Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));

    for (int i = start; i != end; i += step)
    {
        RectTransform* child = children[static_cast<size_t>(i)];
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scale = scaleOf(child);
        // At a lerp of 0.5, a child of minimum 40 and preferred 80 gets 60. The flexible part is
        // zero unless there was a surplus.
        float childSize = Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        else
        {
            float offsetInCell = (childSize - Get(child->sizeDelta(), axis)) * alignmentOnAxis;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the scaled size, matching the scaled sums in the totals. It uses the cell's
        // size rather than the child's, so a child that kept its own size still occupies its full
        // cell.
        pos += childSize * scale + m_Spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // Must come first: it refills the child list that the next line measures.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical()
{
    // Uses the child list gathered in the horizontal input step.
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // Same order as in the horizontal group: gather the children, then measure. The true flag
    // makes the heights add up and the widths compete.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, true);
}

// ---- Grid ----

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    // Estimates the column count before the real width is known. The children have to be gathered
    // first, since their number drives the result.
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren().size());
    int minColumns, preferredColumns;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = static_cast<int>(
            std::ceil(static_cast<float>(count) / static_cast<float>(m_ConstraintCount) - 0.001f));
    else
    {
        // Unconstrained, the grid can shrink to one column but prefers a roughly square shape: 10
        // children give ceil(3.16) = 4 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    float pad = static_cast<float>(m_Padding.horizontal());
    // Each column counts as cell plus spacing, with the last spacing taken off: 3 columns of 100
    // with spacing 10 need 320 plus padding. The -1 for flexible is negative, which PriorityPick
    // treats as no value given.
    SetLayoutInputForAxis(
        pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(minColumns) - m_Spacing.x,
        pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    int count = static_cast<int>(rectChildren().size());
    int minRows;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = static_cast<int>(
            std::ceil(static_cast<float>(count) / static_cast<float>(m_ConstraintCount) - 0.001f));
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
    {
        // Depends on the width set in the horizontal step. Adding one spacing makes up for the
        // last column having none after it: width 320 without padding, cell 100 and spacing 10
        // give 330.001 / 110, so 3 columns. The 0.001 keeps rounding from losing a column that
        // fits exactly, and a grid too narrow for one cell still counts one.
        float width = ownSize().x;
        int cellCountX =
            std::max(1, static_cast<int>(std::floor(
                            (width - static_cast<float>(m_Padding.horizontal()) + m_Spacing.x + 0.001f) /
                            (m_CellSize.x + m_Spacing.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
    }
    float minSpace = static_cast<float>(m_Padding.vertical()) +
                     (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    // Minimum and preferred are the same, as the row count is already settled.
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal()
{
    SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical()
{
    SetCellsAlongAxis(1);
}

// Positions wait for the vertical step because wrapping and alignment can need both the final
// width and the final height. That step therefore sets x as well as y.
void GridLayoutGroup::SetCellsAlongAxis(int axis)
{
    const auto& children = rectChildren();
    int count = static_cast<int>(children.size());
    if (axis == 0)
    {
        // Sizes first; positions follow in the vertical step.
        for (auto* rt : children)
        {
            if (rt->anchorMin() != Vec2(0, 1) || rt->anchorMax() != Vec2(0, 1))
                rt->SetAnchors({0, 1}, {0, 1});
            if (rt->sizeDelta() != m_CellSize)
                rt->SetSizeDelta(m_CellSize);
        }
        return;
    }
    // Beyond saving work, this keeps the clamps below valid, since their upper bound is count and
    // their lower bound 1.
    if (count == 0)
        return;
    Vec2 size = ownSize();
    float width = size.x, height = size.y;
    int cellCountX = 1, cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = m_ConstraintCount;
        // Whole-number rounding up: 7 children in 3 columns give 2 + 1 = 3 rows. When they all fit
        // in one row, the default of 1 stands.
        if (count > cellCountX)
            cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = m_ConstraintCount;
        if (count > cellCountY)
            cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    }
    else
    {
        // A step of zero or less would make the division meaningless, so the axis is treated as
        // having no limit; the clamps further down bring the used count back to the number of
        // children.
        if (m_CellSize.x + m_Spacing.x <= 0)
            cellCountX = INT_MAX;
        else
            cellCountX =
                std::max(1, static_cast<int>(std::floor(
                                (width - static_cast<float>(m_Padding.horizontal()) + m_Spacing.x + 0.001f) /
                                (m_CellSize.x + m_Spacing.x))));
        if (m_CellSize.y + m_Spacing.y <= 0)
            cellCountY = INT_MAX;
        else
            cellCountY =
                std::max(1, static_cast<int>(std::floor(
                                (height - static_cast<float>(m_Padding.vertical()) + m_Spacing.y + 0.001f) /
                                (m_CellSize.y + m_Spacing.y))));
    }
    // Splits the corner value into one flag per axis: a value of 3 gives 1 and 1, which mirrors
    // both columns and rows.
    int cornerX = static_cast<int>(m_StartCorner) % 2;
    int cornerY = static_cast<int>(m_StartCorner) / 2;
    // cellsPerMainAxis decides where the sequence wraps and stays unclamped. The actual counts
    // cover just the cells in use, so alignment works on the visible block: 2 children where 5
    // columns fit wrap at 5 but are measured as 2 columns by 1 row.
    int cellsPerMainAxis, actualCellCountX, actualCellCountY;
    if (m_StartAxis == Axis::Horizontal)
    {
        cellsPerMainAxis = cellCountX;
        actualCellCountX = std::clamp(cellCountX, 1, count);
        actualCellCountY = std::clamp(
            cellCountY, 1,
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = std::clamp(cellCountY, 1, count);
        actualCellCountX = std::clamp(
            cellCountX, 1,
            static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    // The block holds one spacing fewer than it has cells: 3 columns of 100 with spacing 10 make
    // 320. Padding is left out because GetStartOffset accounts for it.
    Vec2 required(static_cast<float>(actualCellCountX) * m_CellSize.x +
                      static_cast<float>(actualCellCountX - 1) * m_Spacing.x,
                  static_cast<float>(actualCellCountY) * m_CellSize.y +
                      static_cast<float>(actualCellCountY - 1) * m_Spacing.y);
    Vec2 startOffset(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i)
    {
        // With 3 cells per main axis, child 5 lands in column 2, row 1 when filling horizontally,
        // and in column 1, row 2 when filling vertically.
        int positionX, positionY;
        if (m_StartAxis == Axis::Horizontal)
        {
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Mirrors within the cells in use, not those that would fit, so the block stays where the
        // alignment put it: column 0 of 3 becomes column 2.
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        RectTransform* rt = children[static_cast<size_t>(i)];
        SetChildAlongAxis(rt, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(positionX),
                          m_CellSize.x);
        SetChildAlongAxis(rt, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(positionY),
                          m_CellSize.y);
    }
}

// ---- fitters ----

void ContentSizeFitter::Fit(int axis)
{
    // The sizes come from the layout elements on this same object, so their inputs for the axis
    // must be calculated before this runs. Minimum mode uses the minimum; the other constrained
    // modes use the preferred size.
    FitMode fit = axis == 0 ? m_Horizontal : m_Vertical;
    if (fit == FitMode::Unconstrained)
        return;
    RectTransform* rt = rectTransform();
    float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                         : LayoutUtility::GetPreferredSize(rt, axis);
    // An exact comparison that skips the write when the rectangle already has the wanted size.
    if (Get(rt->rect().size(), axis) != size)
        rt->SetSizeWithCurrentAnchors(
            axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void AspectRatioFitter::SetLayoutHorizontal()
{
    RectTransform* rt = rectTransform();
    // A height of 100 with ratio 1.5 gives a width of 150. The height is the one in place when
    // this runs, before the vertical step of the same pass.
    if (m_Mode == AspectMode::HeightControlsWidth && m_Ratio > 0)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->rect().height * m_Ratio);
}

void AspectRatioFitter::SetLayoutVertical()
{
    RectTransform* rt = rectTransform();
    // Guards the divisions by the ratio below; a ratio of zero or less leaves the rectangle as it
    // is.
    if (m_Ratio <= 0)
        return;
    if (m_Mode == AspectMode::WidthControlsHeight)
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->rect().width / m_Ratio);
    else if (m_Mode == AspectMode::FitInParent || m_Mode == AspectMode::EnvelopeParent)
    {
        // Starts from the parent's full width and switches to its full height when the mode calls
        // for it. In a 400 by 200 parent with ratio 1, the first try is 400 by 400: fitting finds
        // it too tall and takes 200 by 200, enveloping keeps it. With ratio 4, the first try is
        // 400 by 100: fitting keeps it and enveloping takes 800 by 200.
        Vec2 parent = rt->GetParentSize();
        Vec2 size(parent.x, parent.x / m_Ratio);
        bool tooTall = size.y > parent.y;
        if ((m_Mode == AspectMode::FitInParent) == tooTall)
            size = {parent.y * m_Ratio, parent.y};
        // Anchors stretched over the parent make sizeDelta a difference from the parent's size,
        // hence the subtraction: 200 by 200 in a 400 by 200 parent is stored as (-200, 0). Both
        // axes are settled here, in the vertical step.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta(size - parent);
    }
}

} // namespace Platform
