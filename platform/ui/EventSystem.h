#pragma once
// The event system: one per engine, on a root object "EventSystem" that lives
// across scene loads, created by the first canvas (or by Ensure). Each frame:
//   before the update pass  canvases are brought up to date (placement,
//                           rect transforms, layout), then the queued input
//                           is processed in order (pointer routing, text to
//                           the focused field, key state for Input);
//   after the late update   cross-fades advance and canvases are brought up
//                           to date again for drawing.
//
// Pointer routing: a raycast finds every graphic under the point (see
// RaycastAll), topmost first. The topmost object's hierarchy receives, from
// the first object upward that handles the event: enter / exit as the pointer
// comes and goes; down on press (the pressed object is that down handler, or
// else the first click handler); the drag target is the first drag handler
// above the pressed point. Moving past the drag threshold while down begins
// a drag: the pressed object gets up and loses its click, and the drag
// target gets begin-drag and drag. Release sends up to the pressed object,
// click when the release lands on the same click handler and no drag began,
// drop to the object under the pointer and end-drag to the drag target.

#include "platform/ui/EventData.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

#include <map>
#include <memory>
#include <vector>

namespace Platform
{

// A receiver of typed text and editing keys while it is selected (input
// fields implement it).
struct ITextInputReceiver
{
    virtual ~ITextInputReceiver() = default;
    virtual bool AcceptsTextInput() const = 0;
    virtual void OnTextInput(const std::u32string& text) = 0;
    virtual void OnEditKey(KeyCode key) = 0;
};

class EventSystem : public Component
{
  public:
    // The event system of the running engine, or null.
    static EventSystem* current();
    // The event system, created when there is none.
    static EventSystem& Ensure();

    GameObject* currentSelectedGameObject() const { return m_Selected.get(); }
    // Deselects the previous object (deselect event) and selects this one
    // (select event). Null clears the selection.
    void SetSelectedGameObject(GameObject* g);
    bool alreadySelecting() const { return m_Selecting; }

    // Movement in pixels before a press becomes a drag (default 10).
    int pixelDragThreshold() const { return m_DragThreshold; }
    void SetPixelDragThreshold(int px) { m_DragThreshold = px < 0 ? 0 : px; }

    // Every graphic under the screen point that takes the pointer, topmost
    // first: active, enabled, raycastTarget on, inside its rect, inside every
    // mask above it, under canvas groups that block raycasts and a canvas
    // with an enabled raycaster.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;

    // Whether the pointer (any pointer for -1) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Whether any pointer is down on the screen.
    bool isAnyPointerDown() const;
    const PointerEventData* GetPointerEventData(int pointerId) const;

    // The per-frame work (run by frame hooks; callable from tests).
    void ProcessInput();
    void UpdateUI();

    void Awake() override;
    void OnDestroy() override;
    ~EventSystem() override;

  private:
    void Install();
    void Uninstall();
    PointerEventData& PointerData(int id);
    void OnPointerDown(int id, Vec2 pos);
    void OnPointerMove(int id, Vec2 pos);
    void OnPointerUp(int id, Vec2 pos);
    void OnPointerLeave(int id);
    void OnScroll(Vec2 pos, Vec2 delta);
    void UpdateRaycast(PointerEventData& data);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void ProcessDrag(PointerEventData& data);
    void OnKey(KeyCode key, bool down);
    void OnText(const std::string& text);
    ITextInputReceiver* FocusedReceiver() const;

    static EventSystem* s_Current;
    std::map<int, std::unique_ptr<PointerEventData>> m_Pointers;
    Ref<GameObject> m_Selected;
    bool m_Selecting = false;
    int m_DragThreshold = 10;
    int m_BeforeHook = 0;
    int m_AfterHook = 0;
    bool m_Installed = false;
};

// Calls listeners for chosen pointer events on its object. It takes only the
// kinds it has entries for, so other events travel on up the hierarchy (a
// drag over a trigger that only listens to clicks still scrolls the list).
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IUpdateSelectedHandler,
                     public ISubmitHandler,
                     public ICancelHandler
{
  public:
    struct Entry
    {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<BaseEventData&> callback;
    };

    std::vector<Entry>& triggers() { return m_Entries; }
    const std::vector<Entry>& triggers() const { return m_Entries; }
    // Adds an entry with one listener; returns the listener id.
    int AddListener(EventTriggerType type, std::function<void(BaseEventData&)> fn);
    void ClearEntries() { m_Entries.clear(); }

    bool HandlesEvent(EventTriggerType type) const override;

    void OnPointerEnter(PointerEventData& d) override { Fire(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Fire(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override
    {
        Fire(EventTriggerType::InitializePotentialDrag, d);
    }
    void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Fire(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Fire(EventTriggerType::Scroll, d); }
    void OnSelect(BaseEventData& d) override { Fire(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { Fire(EventTriggerType::Deselect, d); }
    void OnUpdateSelected(BaseEventData& d) override { Fire(EventTriggerType::UpdateSelected, d); }
    void OnSubmit(BaseEventData& d) override { Fire(EventTriggerType::Submit, d); }
    void OnCancel(BaseEventData& d) override { Fire(EventTriggerType::Cancel, d); }

  private:
    void Fire(EventTriggerType type, BaseEventData& d);
    std::vector<Entry> m_Entries;
};

} // namespace Platform
