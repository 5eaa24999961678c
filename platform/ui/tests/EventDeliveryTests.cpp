#include "testing/UIFixture.h"

using namespace Platform;
using namespace Platform;
using namespace Platform::Testing;

namespace
{
class EventDelivery : public UIFixture
{
  protected:
    GameObject* Receiver(const std::string& name, GameObject* parent, Rect r, bool drags = true)
    {
        GameObject* g = Panel(name, parent, r);
        g->AddComponent<PointerRecorder>(&log, drags);
        return g;
    }
    std::vector<std::string> Take()
    {
        auto out = log;
        log.clear();
        return out;
    }
    std::vector<std::string> log;
};
using Log = std::vector<std::string>;
} // namespace

TEST_F(EventDelivery, ClickOnlyWhenDownAndUpOnTheSameReceiver)
{
    Receiver("A", nullptr, {0, 0, 100, 100});
    Receiver("B", nullptr, {200, 0, 100, 100});

    input().Tap({50, 50});
    input().PointerLeave();
    Frame();
    EXPECT_EQ(Take(), (Log{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));

    // Pressed on A, released on B (with a small move, under the drag
    // threshold? no: far away, so a drag begins and the click is lost).
    events->SetPixelDragThreshold(1000);
    input().PointerDown({50, 50});
    input().PointerMove({250, 50});
    input().PointerUp({250, 50});
    input().PointerLeave();
    Frame();
    EXPECT_EQ(Take(), (Log{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));
}

TEST_F(EventDelivery, EnterAndExitFollowAHoveringPointer)
{
    GameObject* outer = Receiver("Outer", nullptr, {0, 0, 400, 400});
    Receiver("Inner", outer, {0, 0, 100, 100});
    input().PointerMove({300, 300});
    input().PointerMove({50, 50});
    input().PointerMove({300, 300});
    input().PointerMove({900, 900});
    Frame();
    // The parent keeps its hover while the pointer moves onto its child.
    EXPECT_EQ(Take(), (Log{"Outer:enter", "Inner:enter", "Inner:exit", "Outer:exit"}));
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventDelivery, DragSequenceAndDrop)
{
    Receiver("Source", nullptr, {0, 0, 100, 100});
    Receiver("Target", nullptr, {300, 0, 100, 100});
    input().PointerDown({50, 50});
    input().PointerMove({55, 50}); // under the 10-pixel threshold
    input().PointerMove({80, 50});
    input().PointerMove({350, 50});
    input().PointerUp({350, 50});
    input().PointerLeave();
    Frame();
    EXPECT_EQ(Take(), (Log{"Source:enter", "Source:down", "Source:begin-drag", "Source:drag", "Source:exit",
                           "Target:enter", "Source:drag", "Source:up", "Target:drop", "Source:end-drag",
                           "Target:exit"}));
}

TEST_F(EventDelivery, DragOverAButtonGoesToTheScrollViewAndCancelsTheClick)
{
    GameObject* view = Panel("View", nullptr, {0, 0, 400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Make("Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}});
    scroll->SetContent(RectOf(content));
    scroll->SetHorizontal(false);
    scroll->SetInertia(false);
    GameObject* buttonObj = Panel("Button", content, {0, -200, 400, 100});
    auto* button = buttonObj->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    Frame();

    Vec2 start = RectOf(buttonObj)->GetWorldRect().center();
    input().PointerDown(start);
    input().PointerMove(start + Vec2(0, 30));
    input().PointerMove(start + Vec2(0, 60));
    Frame();
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_FALSE(button->isPointerDown()); // the press was taken away
    // The drag starts where it passed the threshold (30 > 10 pixels).
    EXPECT_NEAR(RectOf(content)->anchoredPosition().y, 30, 1e-3);
    input().PointerUp(start + Vec2(0, 60));
    Frame();
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(clicks, 0);

    // A plain tap on the button clicks it.
    Vec2 now = RectOf(buttonObj)->GetWorldRect().center();
    input().Tap(now);
    Frame();
    EXPECT_EQ(clicks, 1);
}

// A row that handles drags itself and passes vertical ones on to its list,
// the way swipeable rows do.
namespace
{
struct SwipeRow : UIBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler
{
    ScrollRect* list = nullptr;
    bool vertical = false;
    int swipes = 0;
    void OnBeginDrag(PointerEventData& d) override
    {
        vertical = std::abs(d.delta.y) > std::abs(d.delta.x);
        if (vertical)
            list->OnBeginDrag(d);
        else
            ++swipes;
    }
    void OnDrag(PointerEventData& d) override
    {
        if (vertical)
            list->OnDrag(d);
    }
    void OnEndDrag(PointerEventData& d) override
    {
        if (vertical)
            list->OnEndDrag(d);
        vertical = false;
    }
};
} // namespace

TEST_F(EventDelivery, ChildrenForwardDragsToTheirScrollView)
{
    GameObject* view = Panel("View", nullptr, {0, 0, 400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Make("Content", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}});
    scroll->SetContent(RectOf(content));
    scroll->SetInertia(false);
    GameObject* rowObj = Panel("Row", content, {0, -200, 400, 100});
    auto* row = rowObj->AddComponent<SwipeRow>();
    row->list = scroll;
    Frame();

    Vec2 p = RectOf(rowObj)->GetWorldRect().center();
    input().PointerDown(p);
    input().PointerMove(p + Vec2(0, 40));
    input().PointerMove(p + Vec2(0, 80));
    input().PointerUp(p + Vec2(0, 80));
    Frame();
    EXPECT_NEAR(RectOf(content)->anchoredPosition().y, 40, 1e-3);
    EXPECT_EQ(row->swipes, 0);

    p = RectOf(rowObj)->GetWorldRect().center();
    input().PointerDown(p);
    input().PointerMove(p + Vec2(-40, 0));
    input().PointerUp(p + Vec2(-40, 0));
    Frame();
    EXPECT_EQ(row->swipes, 1);
    EXPECT_NEAR(RectOf(content)->anchoredPosition().y, 40, 1e-3);
}

TEST_F(EventDelivery, EventTriggersTakeOnlyTheKindsTheyListenTo)
{
    GameObject* view = Panel("View", nullptr, {0, 0, 400, 400});
    view->AddComponent<PointerRecorder>(&log);
    GameObject* cell = Panel("Cell", view, {0, 0, 100, 100});
    auto* trigger = cell->AddComponent<EventTrigger>();
    std::vector<std::string> got;
    trigger->AddListener(EventTriggerType::PointerClick, [&](BaseEventData&) { got.push_back("click"); });
    trigger->AddListener(EventTriggerType::PointerDown, [&](BaseEventData&) { got.push_back("down"); });

    input().Tap({50, 50});
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"down", "click"}));
    // The parent saw enter (hover reaches up the hierarchy) but not the press.
    EXPECT_EQ(Take(), (Log{"View:enter"}));

    // Drags travel past the trigger to the parent.
    input().PointerDown({50, 50});
    input().PointerMove({50, 90});
    input().PointerUp({50, 90});
    Frame();
    EXPECT_EQ(Take(), (Log{"View:begin-drag", "View:drag", "View:drop", "View:end-drag"}));
}

TEST_F(EventDelivery, SelectionTouchStateAndBackKey)
{
    GameObject* a = Panel("A", nullptr, {0, 0, 100, 100});
    a->AddComponent<Button>();
    Panel("Plain", nullptr, {500, 500, 100, 100});
    input().PointerDown({50, 50});
    Frame();
    EXPECT_TRUE(Input::isTouchDown());
    EXPECT_TRUE(events->isAnyPointerDown());
    EXPECT_EQ(events->currentSelectedGameObject(), a);
    input().PointerUp({50, 50});
    Frame();
    EXPECT_FALSE(events->isAnyPointerDown());
    EXPECT_FALSE(Input::isTouchDown());
    EXPECT_EQ(events->currentSelectedGameObject(), a);

    // Pressing something that cannot be selected clears the selection.
    input().Tap({550, 550});
    Frame();
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);

    // The back key is down for exactly one frame.
    input().BackKey();
    Frame();
    EXPECT_TRUE(Input::backKeyDown());
    Frame();
    EXPECT_FALSE(Input::backKeyDown());
}

TEST_F(EventDelivery, ButtonsListenersInteractabilityAndClickSound)
{
    GameObject* g = Panel("Button", nullptr, {0, 0, 100, 100});
    auto* button = g->AddComponent<Button>();
    std::vector<std::string> got;
    int first = button->onClick().AddListener([&] { got.push_back("first"); });
    button->onClick().AddListener([&] { got.push_back("second"); });
    int sounds = 0;
    Button::SetClickSoundHook(
        [&](Button& b)
        {
            EXPECT_EQ(&b, button);
            ++sounds;
        });
    input().Tap({50, 50});
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));

    button->onClick().RemoveListener(first);
    button->SetInteractable(false);
    input().Tap({50, 50});
    Frame();
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);

    button->SetInteractable(true);
    g->AddComponent<CanvasGroup>()->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    g->GetComponent<CanvasGroup>()->SetInteractable(true);
    input().Tap({50, 50});
    Frame();
    EXPECT_EQ(got.back(), "second");
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(sounds, 2);
    Button::SetClickSoundHook(nullptr);
}

namespace
{
void BuildMenu(GameObject& root, int* clicks)
{
    root.ReplaceTransform<RectTransform>();
    root.AddComponent<Canvas>();
    root.AddComponent<GraphicRaycaster>();
    GameObject* b = CreateUIObject("Button", &root);
    auto* rt = RectOf(b);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({100, 100});
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick().AddListener([clicks] { ++*clicks; });
}
} // namespace

// The event system may first be asked for while a template is being built,
// and it stays in charge across scene loads.
TEST(EventSystemLife, WorksFromTemplatesAndAcrossSceneLoads)
{
    Engine engine;
    Screen::Reset();
    int clicks = 0;
    engine.RegisterTemplate("Menu",
                            [&](GameObject& root)
                            {
                                EventSystem::Ensure();
                                BuildMenu(root, &clicks);
                            });
    engine.RegisterScene(1, "One", [&](Scene&) { engine.Instantiate("Menu"); });
    engine.RegisterScene(2, "Two", [&](Scene&) { engine.Instantiate("Menu"); });
    engine.LoadSceneNow(1);
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    Input::queue().Tap({50, 50});
    engine.Tick(0.016);
    EXPECT_EQ(clicks, 1);

    engine.LoadSceneNow(2);
    EXPECT_EQ(EventSystem::current(), es);
    Input::queue().Tap({50, 50});
    engine.Tick(0.016);
    EXPECT_EQ(clicks, 2);
}
