#include "testing/UIFixture.h"

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
class Raycasting : public UIFixture
{
  protected:
    std::vector<std::string> Names(Vec2 p)
    {
        std::vector<std::string> out;
        for (auto& r : events->RaycastAll(p))
            out.push_back(r.gameObject->name());
        return out;
    }
    std::string Top(Vec2 p)
    {
        auto hits = events->RaycastAll(p);
        return hits.empty() ? "" : hits.front().gameObject->name();
    }
};
using List = std::vector<std::string>;
} // namespace

TEST_F(Raycasting, TopmostFirstAndOnlyInsideRects)
{
    Panel("Back", nullptr, {100, 100, 400, 400});
    Panel("Front", nullptr, {200, 200, 100, 100});
    EXPECT_EQ(Names({250, 250}), (List{"Front", "Back"}));
    EXPECT_EQ(Names({150, 150}), (List{"Back"}));
    EXPECT_EQ(Names({50, 50}), List{});
    // Edges belong to the rect.
    EXPECT_EQ(Top({300, 300}), "Front");
    EXPECT_EQ(Top({500, 500}), "Back");
}

TEST_F(Raycasting, InactiveDisabledAndNonTargetGraphicsLetThePointerThrough)
{
    Panel("Back", nullptr, {0, 0, 1000, 1000});
    GameObject* label = Panel("Label", nullptr, {0, 0, 500, 500});
    label->GetComponent<Image>()->SetRaycastTarget(false);
    GameObject* off = Panel("Off", nullptr, {0, 0, 500, 500});
    off->SetActive(false);
    GameObject* disabled = Panel("Disabled", nullptr, {0, 0, 500, 500});
    disabled->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(Names({100, 100}), (List{"Back"}));
    // A child of an object without a graphic is still hit.
    GameObject* holder = Make("Holder", nullptr, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
    Panel("Child", holder, {0, 0, 300, 300});
    EXPECT_EQ(Top({100, 100}), "Child");
}

TEST_F(Raycasting, CanvasGroupsThatDoNotBlockAreTransparentToThePointer)
{
    Panel("Back", nullptr, {0, 0, 1000, 1000});
    GameObject* popup = Panel("Popup", nullptr, {0, 0, 600, 600});
    GameObject* button = Panel("Button", popup, {0, 0, 200, 200});
    auto* group = popup->AddComponent<CanvasGroup>();
    EXPECT_EQ(Names({100, 100}), (List{"Button", "Popup", "Back"}));

    group->SetBlocksRaycasts(false);
    EXPECT_EQ(Names({100, 100}), (List{"Back"}));

    // A group lower down that ignores its parents takes the pointer again.
    auto* inner = button->AddComponent<CanvasGroup>();
    inner->SetIgnoreParentGroups(true);
    EXPECT_EQ(Names({100, 100}), (List{"Button", "Back"}));

    // Alpha and interactability do not change hits.
    group->SetBlocksRaycasts(true);
    group->SetAlpha(0);
    group->SetInteractable(false);
    EXPECT_EQ(Top({100, 100}), "Button");
}

TEST_F(Raycasting, MasksClipTheirDescendants)
{
    Panel("Back", nullptr, {0, 0, 1000, 1000});
    GameObject* viewport = Panel("Viewport", nullptr, {100, 100, 200, 200});
    viewport->GetComponent<Image>()->SetRaycastTarget(false);
    viewport->AddComponent<RectMask2D>();
    // A row that sticks out of the viewport to the right and below.
    Placement p;
    p.anchorMin = p.anchorMax = {0, 0};
    p.pivot = {0, 0};
    p.position = {50, -50};
    p.size = {400, 100};
    GameObject* row = Make("Row", viewport, p);
    row->AddComponent<Image>();
    EXPECT_EQ(Top({200, 110}), "Row");  // inside both
    EXPECT_EQ(Top({350, 110}), "Back"); // right of the viewport
    EXPECT_EQ(Top({200, 90}), "Back");  // below it

    viewport->GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_EQ(Top({350, 110}), "Row");
    viewport->AddComponent<Mask>();
    EXPECT_EQ(Top({350, 110}), "Back");
}

TEST_F(Raycasting, SortOrderDecidesBetweenCanvases)
{
    GameObject* high = CreateCanvas("High", 5);
    Panel("OnHigh", high, {0, 0, 500, 500});
    Panel("OnMain", nullptr, {0, 0, 500, 500}); // created later, sort order 0
    EXPECT_EQ(Names({10, 10}), (List{"OnHigh", "OnMain"}));

    high->GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(Top({10, 10}), "OnMain");

    // A nested canvas drawn above everything with its own order.
    GameObject* nested = Make("Nested", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* nc = nested->AddComponent<Canvas>();
    nested->AddComponent<GraphicRaycaster>();
    Panel("OnNested", nested, {0, 0, 500, 500});
    Panel("AfterNested", nullptr, {0, 0, 500, 500});
    EXPECT_EQ(Top({10, 10}), "AfterNested"); // same order as its parent
    nc->SetOverrideSorting(true);
    nc->SetSortingOrder(10);
    EXPECT_EQ(Top({10, 10}), "OnNested");

    // Without its raycaster the nested canvas ignores the pointer.
    nested->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(Top({10, 10}), "AfterNested");
}

TEST_F(Raycasting, OverlayCanvasesLieAboveCameraCanvases)
{
    GameObject* camObj = GameObject::Create("Camera");
    camObj->transform()->SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetOrthographicSize(960); // one world unit per pixel
    GameObject* world = CreateCanvas("CameraCanvas", 100);
    auto* wc = world->GetComponent<Canvas>();
    wc->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    wc->SetWorldCamera(cam);
    Canvas::ForceUpdateCanvases();
    Panel("OnCamera", world, {0, 0, 500, 500});
    Panel("OnOverlay", nullptr, {400, 400, 500, 500});
    EXPECT_EQ(Names({450, 450}), (List{"OnOverlay", "OnCamera"}));
    auto hits = events->RaycastAll({100, 100});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].eventCamera, cam);
    // The camera canvas fills the camera's view, centred on it.
    EXPECT_NEAR(hits[0].worldPosition.x, 100 - 540, 1e-3);
    EXPECT_NEAR(hits[0].worldPosition.y, 100 - 960, 1e-3);
}
