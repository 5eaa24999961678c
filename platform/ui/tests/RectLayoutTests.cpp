/*
 * Checks the arithmetic of rect transforms: how anchors, pivot, position and size place a rect in
 * its parent, and what happens when any of them or the parent changes. The tests create rects
 * under the fixture's canvas, change them through one setter and read the result back through
 * others, often as world corners. Further tests cover size change notices, moving to another
 * parent, turning a plain transform into a rect transform, and scaling the canvas to the screen.
 * The expected world positions rely on a 1080 x 1920 canvas whose centre is (540, 960).
 */
#include "testing/UIFixture.h"

#include <cmath>

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
class RectLayout : public UIFixture
{
};

// The placement lists lower anchor, upper anchor, pivot, anchored position and size, in that
// order. Between spread anchors the size is added to the span they cover, so it can be negative.
struct AnchorCase
{
    const char* name;
    Placement placement;
    Rect expected; // in the parent's space, measured from its lower-left corner
};

// Corners of the rect relative to the parent's lower-left corner.
Rect InParent(RectTransform* child, RectTransform* parent)
{
    // Corners run from lower left through upper left to upper right, so 0 and 2 bound an unrotated
    // rect.
    auto c = child->GetWorldCorners();
    auto p = parent->GetWorldCorners();
    return Rect::MinMax(c[0].x - p[0].x, c[0].y - p[0].y, c[2].x - p[0].x, c[2].y - p[0].y);
}

// Counts calls of the size change hook on the component side, to compare with the listener
// registered on the rect transform itself.
struct SizeWatcher : UIBehaviour
{
    int calls = 0;
    void OnRectTransformDimensionsChange() override { ++calls; }
};
} // namespace

TEST_F(RectLayout, AnchorsPivotsAndStretchTable)
{
    GameObject* parent =
        Make("Parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    // For "stretch inset" the anchors span 400 x 200 and the size adds (-20, -10), leaving 380 x
    // 190 centred, hence 10 to 390 and 5 to 195. For "partial anchors" the span is half of 400,
    // starting at 100. For "top strip" the pivot is the top edge, 10 below the parent's top, so
    // the strip runs from 190 down to 160.
    const AnchorCase cases[] = {
        {"centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}},
         Rect::MinMax(150, 75, 250, 125)},
        {"bottom-left", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}}, Rect::MinMax(10, 20, 40, 60)},
        {"top-right", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}}, Rect::MinMax(345, 145, 395, 195)},
        {"stretch inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}}, Rect::MinMax(10, 5, 390, 195)},
        {"top strip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}}, Rect::MinMax(0, 160, 400, 190)},
        {"partial anchors",
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 20}},
         Rect::MinMax(100, 90, 300, 110)},
        {"top-left pivot", {{0, 1}, {0, 1}, {0, 1}, {12, -8}, {20, 10}}, Rect::MinMax(12, 182, 32, 192)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* g = Make(c.name, parent, c.placement);
        EXPECT_EQ(InParent(RectOf(g), RectOf(parent)), c.expected);
        EXPECT_EQ(RectOf(g)->rect().size(), c.expected.size());
    }
}

TEST_F(RectLayout, OffsetsInsetsAndSizesWithAnchors)
{
    GameObject* parent =
        Make("Parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    RectTransform* rt = RectOf(Make("Child", parent, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}));

    // Each offset is measured from its own anchor: the lower corner from (0, 0) and the upper one
    // from (400, 200), which gives 370 and 160.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(InParent(rt, RectOf(parent)), Rect::MinMax(10, 20, 370, 160));
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));

    // The anchors still span 400, so a width of 100 has to be stored as a size delta of 100 - 400
    // = -300.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(rt->rect().width, 100);
    EXPECT_EQ(rt->sizeDelta().x, -300);

    // An inset pins the rect to one edge by moving the anchors of that axis as well, so the two
    // axes can be set one after the other. A top inset of 5 with height 20 gives 175 to 195.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 15, 60);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    EXPECT_EQ(InParent(rt, RectOf(parent)), Rect::MinMax(15, 175, 75, 195));
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 0, 40);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 10, 10);
    EXPECT_EQ(InParent(rt, RectOf(parent)), Rect::MinMax(360, 10, 400, 20));

    // Resizing the parent moves and stretches its children at once.
    RectOf(parent)->SetSizeDelta({800, 200});
    // The last horizontal inset was from the right, so the rect keeps touching the right edge as
    // it moves from 400 to 800, and its width stays 40.
    EXPECT_EQ(InParent(rt, RectOf(parent)), Rect::MinMax(760, 10, 800, 20));
}

// The board of a 320-unit grid area: outer lines 10, block lines 6, cell
// lines 2, cells 30; the layers are 314 square, centred; each cell is placed
// by offsets from the layer's top-left corner. Every corner must land on
// whole units.
TEST_F(RectLayout, BoardCellsLandExactlyOnAThreeHundredTwentyUnitGrid)
{
    GameObject* gridView =
        Make("GridView", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {320, 320}});
    GameObject* cells =
        Make("Cells", gridView, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {314, 314}});
    // P is the step from one cell to the next, 32. D is what a block line adds over a cell line,
    // 4, counted once for each block boundary passed.
    const float G = 10, B = 6, C = 2, S = 30, P = C + S, D = B - C;
    auto layerTopLeft = RectOf(cells)->GetWorldCorners()[1];
    EXPECT_EQ(layerTopLeft, Vec3(540 - 157, 960 + 157, 0));
    // These indices take in the first and last cells and one in the middle block, so zero, one and
    // two block lines are crossed.
    for (int r : {0, 4, 8})
        for (int c : {0, 5, 8})
        {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            // For column 5 this gives 10 + 32 * 5 + 4 * 1 = 174.
            float x = G + P * c + D * std::floor(c / 3.0f);
            float y = G + P * r + D * std::floor(r / 3.0f);
            GameObject* cell = Make("Cell", cells, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
            RectTransform* rt = RectOf(cell);
            // Rows count downward while y points up, so the lower edge is the negated y + S. Both
            // anchors sit on the layer's top-left corner, so the offsets are plain distances from
            // it and the pivot does not matter.
            rt->SetOffsetMin({x, -(y + S)});
            rt->SetOffsetMax({x + S, -y});
            auto w = rt->GetWorldCorners();
            EXPECT_EQ(w[0], Vec3(layerTopLeft.x + x, layerTopLeft.y - y - S, 0));
            EXPECT_EQ(w[2], Vec3(layerTopLeft.x + x + S, layerTopLeft.y - y, 0));
            EXPECT_EQ(rt->rect().size(), Vec2(S, S));
        }
    // The last cell ends G before the layer's far edges.
    float last = G + P * 8 + D * 2 + S;
    // 10 + 256 + 8 + 30 is 304, which leaves the same 10 as on the near side.
    EXPECT_EQ(314 - last, G);
}

TEST_F(RectLayout, SizeChangeCallbacksFireOnlyForRealSizeChanges)
{
    GameObject* parent =
        Make("Parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    GameObject* child = Make("Child", parent, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Added after the child has its placement, so the counts below begin with the changes made in
    // this test.
    auto* watcher = child->AddComponent<SizeWatcher>();
    std::vector<Vec2> sizes;
    int id =
        RectOf(child)->AddSizeChangedListener([&](RectTransform& rt) { sizes.push_back(rt.rect().size()); });

    RectOf(parent)->SetAnchoredPosition({30, 40}); // moves, same size
    EXPECT_TRUE(sizes.empty());
    // The child is stretched over its parent, so resizing the parent changes the child's size
    // without touching the child.
    RectOf(parent)->SetSizeDelta({500, 250});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], Vec2(500, 250));
    EXPECT_EQ(watcher->calls, 1);

    RectOf(child)->RemoveSizeChangedListener(id);
    RectOf(parent)->SetSizeDelta({100, 100});
    EXPECT_EQ(sizes.size(), 1u);
    // Removing the listener does not silence the component hook, which counts the second resize
    // too.
    EXPECT_EQ(watcher->calls, 2);
}

TEST_F(RectLayout, LocalPositionChangesMoveTheAnchoredPosition)
{
    GameObject* parent =
        Make("Parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    RectTransform* rt = RectOf(Make("Child", parent, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {20, 20}}));
    // Moved the way a tween moves it: to the parent's centre.
    rt->SetLocalPosition({0, 0, 0});
    // A local position of zero is the parent's pivot, its centre, while the anchored position
    // counts from the lower-left anchor, half of 400 x 200 away.
    EXPECT_EQ(rt->anchoredPosition(), Vec2(200, 100));
    rt->SetPosition({540 + 10, 960 - 20, 0});
    // The world point is 10 right of and 20 below the parent's centre, hence (200 + 10, 100 - 20).
    EXPECT_EQ(rt->anchoredPosition(), Vec2(210, 80));
    // Later parent resizes keep the anchored position.
    RectOf(parent)->SetSizeDelta({600, 200});
    EXPECT_EQ(rt->anchoredPosition(), Vec2(210, 80));
    // The wider parent has its left edge at -300, so the local position must change to keep the
    // distance from the anchor.
    EXPECT_EQ(rt->localPosition().x, -300 + 210);
}

TEST_F(RectLayout, ReparentingKeepsAnchoredOrWorldPlacement)
{
    GameObject* a = Make("A", nullptr, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}});
    GameObject* b = Make("B", nullptr, {{0, 0}, {0, 0}, {0, 0}, {500, 500}, {200, 200}});
    GameObject* child = Make("Child", a, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}});

    // Passing false keeps the anchored position, so the child moves in the world to B's corner
    // plus 10.
    child->SetParent(b, false);
    EXPECT_EQ(RectOf(child)->anchoredPosition(), Vec2(10, 10));
    EXPECT_EQ(RectOf(child)->GetWorldCorners()[0], Vec3(510, 510, 0));

    // Passing true keeps the world position instead, and the anchored position is worked out again
    // as 510 - 100 = 410.
    child->SetParent(a, true);
    EXPECT_EQ(RectOf(child)->GetWorldCorners()[0], Vec3(510, 510, 0));
    EXPECT_EQ(RectOf(child)->anchoredPosition(), Vec2(410, 410));
}

// Turning a live object's transform into a rect transform must leave the
// engine's bookkeeping sound (frames keep running) and bring the children
// that measure against it up to date.
TEST_F(RectLayout, PlainObjectsBecomeRectTransformsSafely)
{
    GameObject* plain = GameObject::Create("Plain", canvasObject);
    GameObject* child = GameObject::Create("Child", plain);
    auto* childRt = child->ReplaceTransform<RectTransform>();
    childRt->SetAnchors({0, 0}, {1, 1});
    childRt->SetSizeDelta({0, 0});
    EXPECT_EQ(childRt->rect().size(), Vec2(0, 0)); // a plain parent has no size

    auto* img = plain->AddComponent<Image>(); // turns the parent into a rect
    ASSERT_NE(img->rectTransform(), nullptr);
    // The new rect is 100 x 100, and the child, which fills its parent, must follow without being
    // set again.
    EXPECT_EQ(childRt->rect().size(), Vec2(100, 100));
    // New siblings and whole frames make the engine walk its transforms, which would expose a
    // stale entry left by the replacement.
    for (int i = 0; i < 3; ++i)
    {
        GameObject::Create("More", canvasObject);
        Frame();
    }
    EXPECT_EQ(RectOf(plain)->parent(), root);
}

// The match field blends the two axes: 0 follows the width and 1 the height. The Expand and Shrink
// cases leave it at 0.
struct ScalerCase
{
    int width, height;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float scale;
};

TEST_F(RectLayout, CanvasScalerTable)
{
    // The reference size is 1080 x 1920. A 1440 x 1920 screen has ratios 1.333 and 1; halfway
    // between them is their geometric mean, about 1.155. Expand takes the smaller ratio and Shrink
    // the larger.
    const ScalerCase cases[] = {
        {1080, 1920, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1},
        {720, 1280, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 720.0f / 1080},
        {1440, 1920, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1440.0f / 1080},
        {1440, 1920, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1},
        {1440, 1920, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1440.0f / 1080)},
        {1440, 1920, CanvasScaler::ScreenMatchMode::Expand, 0, 1},
        {1440, 1920, CanvasScaler::ScreenMatchMode::Shrink, 0, 1440.0f / 1080},
    };
    auto* scaler = canvasObject->GetComponent<CanvasScaler>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        Screen::SetSize(c.width, c.height);
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        // The scale is read right after this, so the canvas must first take up the new screen size
        // and mode.
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5);
        // The canvas covers the screen exactly, in reference units.
        auto w = root->GetWorldCorners();
        EXPECT_NEAR(w[0].x, 0, 1e-3);
        EXPECT_NEAR(w[0].y, 0, 1e-3);
        EXPECT_NEAR(w[2].x, c.width, 1e-2);
        EXPECT_NEAR(w[2].y, c.height, 1e-2);
        // World corners are in pixels, but the rect's own width is divided by the scale: 1440
        // pixels at 1.333 is 1080 units.
        EXPECT_NEAR(root->rect().width, c.width / c.scale, 1e-2);
    }
}
