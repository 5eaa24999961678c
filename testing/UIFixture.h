/*
 * Gives UI tests a live engine to drive: a test builds objects under the canvas, queues pointer
 * input, steps time with Frame and then looks at the outcome. Recorders append to a string log
 * that the test owns, so several of them sharing one log show the order of events across objects.
 * The fixture resets the shared screen and input state before it makes the canvas.
 */
#pragma once
// UIFixture: a running engine with one overlay canvas on a 1080 x 1920
// screen, helpers to build rects and feed input; PointerRecorder notes the
// pointer events an object receives.

#include "platform/core/Engine.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

namespace Platform::Testing
{

using Placement = UIPlacement;

class UIFixture : public ::testing::Test
{
  protected:
    UIFixture()
    {
        // The engine member is constructed before this body runs, so it already exists here.
        // Resetting first keeps settings and input left by an earlier test away from the new
        // canvas.
        Screen::Reset();
        Input::Reset();
        canvasObject = CreateCanvas("Canvas");
        canvas = canvasObject->GetComponent<Canvas>();
        root = RectOf(canvasObject);
        events = &EventSystem::Ensure();
    }

    GameObject* Make(const std::string& name, GameObject* parent, const Placement& p)
    {
        // A null parent stands for the canvas.
        return CreateUIObject(name, parent ? parent : canvasObject, p);
    }

    // A full-canvas-sized image that takes the pointer, at a screen rect.
    GameObject* Panel(const std::string& name, GameObject* parent, Rect screenRect)
    {
        Placement p;
        // With both anchors and the pivot at zero, position is the offset of the rect's min corner
        // from the parent's. A rect with min (100, 200) and size (300, 50) passes through
        // unchanged.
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
class PointerRecorder : public UIBehaviour,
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
    // The log is borrowed: it must not be null and must outlive the last event this object
    // receives.
    explicit PointerRecorder(std::vector<std::string>* log, bool drags = true) : m_Log(log), m_Drags(drags) {}
    bool HandlesEvent(EventTriggerType t) const override
    {
        // With drags off, BeginDrag, Drag, EndDrag and Drop answer false, while Click and the
        // other types still answer true.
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
    void Note(const char* kind) { m_Log->push_back(name() + ":" + kind); }
    std::vector<std::string>* m_Log;
    bool m_Drags;
};

} // namespace Platform::Testing
