#pragma once
// Automatic layout: layout elements report minimum, preferred and flexible
// sizes; layout groups place their children from those sizes; a content size
// fitter sizes its own rectangle; a layout element overrides the sizes its
// object would report.
//
// The layout pass runs over each canvas once per frame (and on
// Canvas::ForceUpdateCanvases or LayoutRebuilder::ForceRebuildLayoutImmediate)
// in four steps: widths bottom-up, widths set top-down, heights bottom-up,
// heights set top-down, so a height may depend on a width just set.
// Groups drive the anchors, positions and (with childControl) sizes of their
// children: positions are measured from the parent's top-left corner; y up.

#include "platform/ui/RectTransform.h"

namespace Platform
{

// Alignment in a rectangle, rows top to bottom.
enum class TextAnchor
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

struct RectOffset
{
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Sizes a component reports for layout; -1 means "no opinion".
struct ILayoutElement
{
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Higher priority wins where several components of an object report.
    virtual int layoutPriority() const { return 0; }
};

struct ILayoutController
{
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Controllers of their own rectangle run before the groups of the object.
struct ILayoutSelfController : ILayoutController
{
};
struct ILayoutGroup : ILayoutController
{
};

struct LayoutUtility
{
    static float GetMinSize(const RectTransform* rt, int axis);
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    static float GetMinWidth(const RectTransform* rt) { return GetMinSize(rt, 0); }
    static float GetPreferredWidth(const RectTransform* rt) { return GetPreferredSize(rt, 0); }
    static float GetFlexibleWidth(const RectTransform* rt) { return GetFlexibleSize(rt, 0); }
    static float GetMinHeight(const RectTransform* rt) { return GetMinSize(rt, 1); }
    static float GetPreferredHeight(const RectTransform* rt) { return GetPreferredSize(rt, 1); }
    static float GetFlexibleHeight(const RectTransform* rt) { return GetFlexibleSize(rt, 1); }
    // Whether layout groups skip the object (a layout element with ignoreLayout).
    static bool IgnoresLayout(const GameObject* g);
};

struct LayoutRebuilder
{
    // Runs the layout pass over the subtree at once.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Layout runs every frame; kept for callers that ask for a rebuild.
    static void MarkLayoutForRebuild(RectTransform*) {}
};

// Overrides the sizes its object reports (priority 1), or takes the object
// out of its parent's layout.
class LayoutElement : public UIBehaviour, public ILayoutElement
{
  public:
    bool ignoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool v) { m_IgnoreLayout = v; }
    void SetMinWidth(float v) { m_MinWidth = v; }
    void SetMinHeight(float v) { m_MinHeight = v; }
    void SetPreferredWidth(float v) { m_PreferredWidth = v; }
    void SetPreferredHeight(float v) { m_PreferredHeight = v; }
    void SetFlexibleWidth(float v) { m_FlexibleWidth = v; }
    void SetFlexibleHeight(float v) { m_FlexibleHeight = v; }
    void SetLayoutPriority(int p) { m_Priority = p; }
    float minWidth() const override { return m_MinWidth; }
    float preferredWidth() const override { return m_PreferredWidth; }
    float flexibleWidth() const override { return m_FlexibleWidth; }
    float minHeight() const override { return m_MinHeight; }
    float preferredHeight() const override { return m_PreferredHeight; }
    float flexibleHeight() const override { return m_FlexibleHeight; }
    int layoutPriority() const override { return m_Priority; }

  private:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1, m_MinHeight = -1, m_PreferredWidth = -1, m_PreferredHeight = -1;
    float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
    int m_Priority = 1;
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup
{
  public:
    RectOffset padding() const { return m_Padding; }
    void SetPadding(RectOffset p) { m_Padding = p; }
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor a) { m_ChildAlignment = a; }

    float minWidth() const override { return m_TotalMin[0]; }
    float preferredWidth() const override { return m_TotalPreferred[0]; }
    float flexibleWidth() const override { return m_TotalFlexible[0]; }
    float minHeight() const override { return m_TotalMin[1]; }
    float preferredHeight() const override { return m_TotalPreferred[1]; }
    float flexibleHeight() const override { return m_TotalFlexible[1]; }

    void CalculateLayoutInputHorizontal() override;

  protected:
    // Active children with rect transforms that take part in the layout.
    const std::vector<RectTransform*>& rectChildren() const { return m_RectChildren; }
    float GetTotalMinSize(int axis) const { return m_TotalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_TotalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_TotalFlexible[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform* rt, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* rt, int axis, float pos, float size) const;
    void SetChildAlongAxisWithScale(RectTransform* rt, int axis, float pos, float scaleFactor) const;
    void SetChildAlongAxisWithScale(RectTransform* rt, int axis, float pos, float size,
                                    float scaleFactor) const;
    Vec2 ownSize() const;

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

  private:
    std::vector<RectTransform*> m_RectChildren;
    float m_TotalMin[2] = {0, 0};
    float m_TotalPreferred[2] = {0, 0};
    float m_TotalFlexible[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
  public:
    float spacing() const { return m_Spacing; }
    void SetSpacing(float s) { m_Spacing = s; }
    bool childForceExpandWidth() const { return m_ForceExpandWidth; }
    bool childForceExpandHeight() const { return m_ForceExpandHeight; }
    void SetChildForceExpandWidth(bool v) { m_ForceExpandWidth = v; }
    void SetChildForceExpandHeight(bool v) { m_ForceExpandHeight = v; }
    bool childControlWidth() const { return m_ControlWidth; }
    bool childControlHeight() const { return m_ControlHeight; }
    void SetChildControlWidth(bool v) { m_ControlWidth = v; }
    void SetChildControlHeight(bool v) { m_ControlHeight = v; }
    bool childScaleWidth() const { return m_ScaleWidth; }
    bool childScaleHeight() const { return m_ScaleHeight; }
    void SetChildScaleWidth(bool v) { m_ScaleWidth = v; }
    void SetChildScaleHeight(bool v) { m_ScaleHeight = v; }
    bool reverseArrangement() const { return m_Reverse; }
    void SetReverseArrangement(bool v) { m_Reverse = v; }

  protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

  private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
    float m_Spacing = 0;
    bool m_ForceExpandWidth = true;
    bool m_ForceExpandHeight = true;
    bool m_ControlWidth = true;
    bool m_ControlHeight = true;
    bool m_ScaleWidth = false;
    bool m_ScaleHeight = false;
    bool m_Reverse = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
  public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup
{
  public:
    enum class Corner
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3
    };
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1
    };
    enum class Constraint
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2
    };

    Corner startCorner() const { return m_StartCorner; }
    void SetStartCorner(Corner c) { m_StartCorner = c; }
    Axis startAxis() const { return m_StartAxis; }
    void SetStartAxis(Axis a) { m_StartAxis = a; }
    Vec2 cellSize() const { return m_CellSize; }
    void SetCellSize(Vec2 s) { m_CellSize = s; }
    Vec2 spacing() const { return m_Spacing; }
    void SetSpacing(Vec2 s) { m_Spacing = s; }
    Constraint constraint() const { return m_Constraint; }
    void SetConstraint(Constraint c) { m_Constraint = c; }
    int constraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int n) { m_ConstraintCount = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

  private:
    void SetCellsAlongAxis(int axis);
    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Vec2 m_CellSize{100, 100};
    Vec2 m_Spacing{0, 0};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

// Sizes its own rectangle to the minimum or preferred size of its content.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController
{
  public:
    enum class FitMode
    {
        Unconstrained,
        MinSize,
        PreferredSize
    };
    FitMode horizontalFit() const { return m_Horizontal; }
    FitMode verticalFit() const { return m_Vertical; }
    void SetHorizontalFit(FitMode m) { m_Horizontal = m; }
    void SetVerticalFit(FitMode m) { m_Vertical = m; }
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

  private:
    void Fit(int axis);
    FitMode m_Horizontal = FitMode::Unconstrained;
    FitMode m_Vertical = FitMode::Unconstrained;
};

// Keeps a child's width to height ratio (used for square cells and avatars).
class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController
{
  public:
    enum class AspectMode
    {
        None,
        WidthControlsHeight,
        HeightControlsWidth,
        FitInParent,
        EnvelopeParent
    };
    AspectMode aspectMode() const { return m_Mode; }
    void SetAspectMode(AspectMode m) { m_Mode = m; }
    float aspectRatio() const { return m_Ratio; }
    void SetAspectRatio(float r) { m_Ratio = r; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

  private:
    AspectMode m_Mode = AspectMode::None;
    float m_Ratio = 1;
};

} // namespace Platform
