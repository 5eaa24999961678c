/*
 * Builds small trees of rects under layout groups and checks where each child ends up. Most tests
 * add a group, set its options, add children, force a canvas update and then compare the
 * children's rects, measured from the parent's lower-left corner. They cover vertical, horizontal
 * and grid groups, and a fitter that sizes an object from its preferred size. The last test runs
 * plain frames instead, to show that layout happens without a forced update.
 */
#include "testing/UIFixture.h"

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
class LayoutGroups : public UIFixture
{
  protected:
    // Subtracts the parent's lower-left corner from the child's lower-left and upper-right ones,
    // corners 0 and 2. Two opposite corners describe the rect only while nothing is rotated.
    Rect InParent(GameObject* child, GameObject* parent)
    {
        auto c = RectOf(child)->GetWorldCorners();
        auto p = RectOf(parent)->GetWorldCorners();
        return Rect::MinMax(c[0].x - p[0].x, c[0].y - p[0].y, c[2].x - p[0].x, c[2].y - p[0].y);
    }
    GameObject* Box(GameObject* parent, Vec2 size)
    {
        return Make("Box", parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size});
    }
    // Callers pass -1 for a size that the test leaves unset, so the group sees a preference only
    // on the axis under test.
    LayoutElement* Element(GameObject* g, float prefW, float prefH, float flexH = -1)
    {
        auto* le = g->AddComponent<LayoutElement>();
        le->SetPreferredWidth(prefW);
        le->SetPreferredHeight(prefH);
        le->SetFlexibleHeight(flexH);
        return le;
    }
};
} // namespace

TEST_F(LayoutGroups, VerticalGroupWithPaddingSpacingAndFlexibleChild)
{
    GameObject* parent = Box(nullptr, {300, 400});
    auto* v = parent->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. In a 300 x 400 parent this leaves x from 10 to 280
    // and y from 40 to 370.
    v->SetPadding({10, 20, 30, 40});
    v->SetSpacing(5);
    // With forced expansion off, spare height goes only to a child that asks for it through its
    // flexible height.
    v->SetChildForceExpandHeight(false);
    GameObject* a = Box(parent, {1, 1});
    GameObject* b = Box(parent, {1, 1});
    GameObject* c = Box(parent, {1, 1});
    GameObject* hidden = Box(parent, {1, 1});
    hidden->SetActive(false);
    Element(a, -1, 50);
    Element(b, -1, 60);
    Element(c, -1, 40, 1);
    Canvas::ForceUpdateCanvases();

    // Rows are stacked from the top: a runs from 370 down to 320, a gap of 5 follows, and b runs
    // from 315 down to 255.
    EXPECT_EQ(InParent(a, parent), Rect::MinMax(10, 320, 280, 370));
    EXPECT_EQ(InParent(b, parent), Rect::MinMax(10, 255, 280, 315));
    // The flexible child takes all the surplus: 400 - 230.
    EXPECT_EQ(InParent(c, parent), Rect::MinMax(10, 40, 280, 250));
    // Padding 70, children 50 + 60 + 40 and two gaps of 5 make 230. The inactive child adds
    // neither height nor a gap; the minimum keeps just the padding and gaps, 70 + 10.
    EXPECT_EQ(v->preferredHeight(), 230);
    EXPECT_EQ(v->minHeight(), 80);
}

TEST_F(LayoutGroups, HorizontalGroupAlignsUncontrolledChildren)
{
    GameObject* parent = Box(nullptr, {300, 100});
    auto* h = parent->AddComponent<HorizontalLayoutGroup>();
    h->SetChildControlWidth(false);
    h->SetChildControlHeight(false);
    h->SetChildForceExpandWidth(false);
    h->SetChildForceExpandHeight(false);
    h->SetSpacing(10);
    h->SetChildAlignment(TextAnchor::MiddleCenter);
    GameObject* a = Box(parent, {50, 20});
    GameObject* b = Box(parent, {30, 40});
    Canvas::ForceUpdateCanvases();
    // The row is 50 + 10 + 30 = 90 wide, so centring starts it at (300 - 90) / 2 = 105. Each child
    // is centred in height by itself, which gives different lower edges.
    EXPECT_EQ(InParent(a, parent), Rect::MinMax(105, 40, 155, 60));
    EXPECT_EQ(InParent(b, parent), Rect::MinMax(165, 30, 195, 70));

    h->SetChildAlignment(TextAnchor::LowerRight);
    // Reversal puts b first, yet the row still ends at the right edge: b starts at 300 - 90 = 210
    // and a follows at 250.
    h->SetReverseArrangement(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(InParent(b, parent), Rect::MinMax(210, 0, 240, 40));
    EXPECT_EQ(InParent(a, parent), Rect::MinMax(250, 0, 300, 20));
}

TEST_F(LayoutGroups, ForceExpandSharesTheWidthAndIgnoredChildrenKeepTheirPlace)
{
    GameObject* parent = Box(nullptr, {300, 100});
    // The group keeps its default options, under which the two children split the width evenly and
    // fill the height, whatever their own size.
    parent->AddComponent<HorizontalLayoutGroup>();
    GameObject* a = Box(parent, {1, 1});
    GameObject* b = Box(parent, {1, 1});
    // Anchored to the parent's lower-left corner at (7, 8) with size 9 x 9, so its expected rect
    // follows from its own placement alone. Counted by the group, it would leave the others a
    // third of the width each.
    GameObject* free = Make("Free", parent, {{0, 0}, {0, 0}, {0, 0}, {7, 8}, {9, 9}});
    free->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(InParent(a, parent), Rect::MinMax(0, 0, 150, 100));
    EXPECT_EQ(InParent(b, parent), Rect::MinMax(150, 0, 300, 100));
    EXPECT_EQ(InParent(free, parent), Rect::MinMax(7, 8, 16, 17));
}

// The child field is an index into the twelve buttons in creation order, and the expected rect is
// measured from the grid's lower-left corner.
struct GridCase
{
    const char* name;
    GridLayoutGroup::Corner corner;
    TextAnchor alignment;
    int child;
    Rect expected;
};

// The number pad's keyboard: a 700 x 200 area, spacing and padding 10, six
// columns of 85-unit buttons in two rows.
TEST_F(LayoutGroups, GridLayoutTable)
{
    // Cells repeat every 85 + 10 = 95 units, so child 7 is in the second column of the second row.
    // The six columns take 560 of the 680 units inside the padding, and centring moves them right
    // by half of the remaining 120. From the lower right, child 0 takes the last column, at 10 + 5
    // * 95 = 485.
    const GridCase cases[] = {
        {"first, upper left", GridLayoutGroup::Corner::UpperLeft, TextAnchor::UpperLeft, 0,
         Rect::MinMax(10, 105, 95, 190)},
        {"second row", GridLayoutGroup::Corner::UpperLeft, TextAnchor::UpperLeft, 7,
         Rect::MinMax(105, 10, 190, 95)},
        {"centred", GridLayoutGroup::Corner::UpperLeft, TextAnchor::MiddleCenter, 0,
         Rect::MinMax(70, 105, 155, 190)},
        {"from lower right", GridLayoutGroup::Corner::LowerRight, TextAnchor::UpperLeft, 0,
         Rect::MinMax(485, 10, 570, 95)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* parent = Box(nullptr, {700, 200});
        auto* grid = parent->AddComponent<GridLayoutGroup>();
        grid->SetPadding({10, 10, 10, 10});
        grid->SetSpacing({10, 10});
        grid->SetCellSize({85, 85});
        grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetConstraintCount(6);
        grid->SetStartCorner(c.corner);
        grid->SetChildAlignment(c.alignment);
        std::vector<GameObject*> kids;
        for (int i = 0; i < 12; ++i)
            kids.push_back(Box(parent, {1, 1}));
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(InParent(kids[static_cast<size_t>(c.child)], parent), c.expected);
        // Six steps of 95 include one gap too many, hence the final - 10; the height is built the
        // same way from two rows.
        EXPECT_EQ(grid->preferredWidth(), 20 + 6 * 95 - 10);
        EXPECT_EQ(grid->preferredHeight(), 20 + 2 * 95 - 10);
        // Each case builds its own grid, so the old one is removed and a frame run before the next
        // begins.
        Platform::Destroy(parent);
        Frame();
    }
}

TEST_F(LayoutGroups, FlexibleGridWrapsByWidth)
{
    GameObject* parent = Box(nullptr, {300, 400});
    auto* grid = parent->AddComponent<GridLayoutGroup>();
    grid->SetPadding({10, 10, 10, 10});
    grid->SetSpacing({10, 10});
    // With no column count set, the width decides: three cells need 3 * 85 + 2 * 10 = 275 of the
    // 280 units inside the padding, and a fourth does not fit.
    grid->SetCellSize({85, 85});
    std::vector<GameObject*> kids;
    for (int i = 0; i < 7; ++i)
        kids.push_back(Box(parent, {1, 1}));
    Canvas::ForceUpdateCanvases();
    // Three columns fit in 300; the seventh cell starts the third row.
    EXPECT_EQ(InParent(kids[3], parent), Rect::MinMax(10, 400 - 10 - 95 - 85, 95, 400 - 10 - 95));
    EXPECT_EQ(InParent(kids[6], parent).yMax(), 400 - 10 - 2 * 95);
    EXPECT_EQ(grid->minHeight(), 20 + 3 * 95 - 10);
}

TEST_F(LayoutGroups, ContentSizeFitterTakesThePreferredSize)
{
    // A scroll list's content: anchored to the top, as tall as its rows.
    GameObject* viewport = Box(nullptr, {400, 300});
    // The pivot lies on the top edge, so when the fitter changes the height the top stays at 300
    // and the content grows downward.
    GameObject* content = Make("Content", viewport, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({0, 0, 20, 20});
    v->SetSpacing(10);
    v->SetChildForceExpandHeight(false);
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    std::vector<GameObject*> rows;
    for (int i = 0; i < 5; ++i)
    {
        rows.push_back(Box(content, {1, 1}));
        Element(rows.back(), -1, 100);
    }
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RectOf(content)->rect().size(), Vec2(400, 20 + 5 * 100 + 4 * 10 + 20));
    EXPECT_EQ(InParent(content, viewport).yMax(), 300);
    // The last row sits just above the bottom padding of 20.
    EXPECT_EQ(InParent(rows[4], content), Rect::MinMax(0, 20, 400, 120));

    // A row removed: the content shrinks on the next pass.
    rows[4]->SetActive(false);
    // Four rows, three gaps and the padding remain, so the height falls from 580 to 470.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RectOf(content)->rect().height, 20 + 4 * 100 + 3 * 10 + 20);

    // A label sized to its text (headless estimate: 0.55 x size per character).
    GameObject* label = Make("Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("Hello");
    auto* f2 = label->AddComponent<ContentSizeFitter>();
    f2->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    f2->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Canvas::ForceUpdateCanvases();
    // Five characters at 0.55 x 20 give 55. The height is one line, 1.17 times the font size.
    EXPECT_NEAR(RectOf(label)->rect().width, 55, 1e-3);
    EXPECT_NEAR(RectOf(label)->rect().height, 20 * 1.17f, 1e-3);
}

TEST_F(LayoutGroups, LayoutRunsEachFrameWithoutBeingAsked)
{
    GameObject* parent = Box(nullptr, {300, 100});
    parent->AddComponent<HorizontalLayoutGroup>();
    GameObject* a = Box(parent, {1, 1});
    Frame();
    EXPECT_EQ(RectOf(a)->rect().width, 300);
    GameObject* b = Box(parent, {1, 1});
    Frame();
    EXPECT_EQ(RectOf(a)->rect().width, 150);
    EXPECT_EQ(RectOf(b)->rect().width, 150);
}
