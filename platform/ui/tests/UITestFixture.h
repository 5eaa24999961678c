/*
 * Sets up a UI scene for a test and lets it advance time by hand. The constructor resets the
 * shared screen and input state before it creates the canvas and the event system, so nothing
 * carries over from an earlier test. A test then places objects with Make or Panel, feeds the
 * input queue and calls Frame to tick the engine. Recorder components append what they receive to
 * a list owned by the test, which shows the order of events across objects.
 */
#pragma once
// A running engine with one overlay canvas on a 1080 x 1920 screen, and
// helpers to build rects and feed input.

#include "platform/core/Engine.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

namespace UITest
{
using namespace Platform;

// An aggregate, so tests can fill it with braces in declaration order. The defaults give a 100 x
// 100 rect centred on its parent.
struct Placement
{
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    // Used as the size delta, so it adds to the span between the anchors: with anchors from 0 to
    // 1, a size of 0 fills the parent.
    Vec2 size{100, 100};
};

// Gives null for an object whose transform is not a RectTransform, so pass UI objects only.
inline RectTransform* RT(GameObject* g)
{
    return dynamic_cast<RectTransform*>(g->transform());
}

class Fixture : public ::testing::Test
{
  protected:
    Fixture()
    {
        Screen::Reset();
        Input::Reset();
        canvasObject = CreateCanvas("Canvas");
        canvas = canvasObject->GetComponent<Canvas>();
        root = RT(canvasObject);
        events = &EventSystem::Ensure();
    }

    // A null parent means the fixture's canvas, not the top of the scene.
    GameObject* Make(const std::string& name, GameObject* parent, const Placement& p)
    {
        GameObject* g = CreateUIObject(name, parent ? parent : canvasObject);
        RectTransform* rt = RT(g);
        rt->SetAnchors(p.anchorMin, p.anchorMax);
        rt->SetPivot(p.pivot);
        rt->SetSizeDelta(p.size);
        rt->SetAnchoredPosition(p.position);
        return g;
    }

    // A full-canvas-sized image that takes the pointer, at a screen rect.
    GameObject* Panel(const std::string& name, GameObject* parent, Rect screenRect)
    {
        Placement p;
        // With anchors and pivot at the lower-left, the position is the offset between the two
        // lower-left corners. Under another parent the rect is therefore relative to that parent's
        // corner, not to the screen.
        p.anchorMin = p.anchorMax = {0, 0};
        p.pivot = {0, 0};
        p.position = screenRect.min();
        p.size = screenRect.size();
        GameObject* g = Make(name, parent, p);
        g->AddComponent<Image>();
        return g;
    }

    void Frame(double dt = 1.0 / 60.0) { engine.Tick(dt); }
    InputQueue& input() { return Input::queue(); }

    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    EventSystem* events = nullptr;
};

// Records the pointer events an object receives, as "name:kind" lines.
class Recorder : public UIBehaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler
{
  public:
    // The log is borrowed and must outlive the recorder. Pass false for `drags` to get an object
    // that takes presses and clicks but declines dragging.
    explicit Recorder(std::vector<std::string>* log, bool drags = true) : m_Log(log), m_Drags(drags) {}
    bool HandlesEvent(EventTriggerType t) const override
    {
        // Drop counts as a drag event here, so a recorder without drags declines four kinds and
        // still accepts the others.
        bool drag = t == EventTriggerType::BeginDrag || t == EventTriggerType::Drag ||
                    t == EventTriggerType::EndDrag || t == EventTriggerType::Drop;
        return m_Drags || !drag;
    }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin-drag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end-drag"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }

  private:
    // The object's name is part of the entry, so recorders that share one log need distinct names
    // to be told apart.
    void Note(const char* kind) { m_Log->push_back(name() + ":" + kind); }
    std::vector<std::string>* m_Log;
    bool m_Drags;
};

} // namespace UITest
