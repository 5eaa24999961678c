#pragma once
// Pointer and UI events: the event data, the handler interfaces components
// implement to receive them, and the helpers that deliver an event to an
// object or to the first object up its hierarchy that handles it.
//
// A component receives an event kind by deriving from its handler interface
// (IPointerClickHandler, IDragHandler, ...). Only enabled components of
// objects active in the hierarchy receive events. A handler may decline a
// kind it implements by overriding HandlesEvent (the event trigger does so
// for kinds it has no entry for), so the search continues up the hierarchy.

#include "platform/core/Object.h"
#include "platform/ui/ComponentCast.h"

#include <vector>

namespace Platform
{

class Graphic;
class Camera;
class EventSystem;

enum class EventTriggerType
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16
};

struct RaycastResult
{
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;
    // The camera the canvas was hit through (null for overlay canvases).
    const Camera* eventCamera = nullptr;
    Vec2 screenPosition;
    Vec3 worldPosition;
    int depth = 0;
    int sortingOrder = 0;
    int index = 0; // position in the raycast result list
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData
{
  public:
    virtual ~BaseEventData() = default;
    void Use() { m_Used = true; }
    bool used() const { return m_Used; }
    void Reset() { m_Used = false; }
    GameObject* selectedObject() const;

  private:
    bool m_Used = false;
};

class PointerEventData : public BaseEventData
{
  public:
    enum class InputButton
    {
        Left = 0,
        Right = 1,
        Middle = 2
    };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object under the pointer that received enter; the objects hovered.
    Ref<GameObject> pointerEnter;
    std::vector<Ref<GameObject>> hovered;
    // The object that took the press (a down or click handler), the object
    // hit at the press, and the object that receives drag events.
    Ref<GameObject> pointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool pressed = false;
    int clickCount = 0;
    double clickTime = 0;

    const Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
    const Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera; }
    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// ---- handler interfaces ----

struct IEventSystemHandler
{
    virtual ~IEventSystemHandler() = default;
    // Whether this handler takes events of the kind (true for every kind it
    // implements, unless overridden).
    virtual bool HandlesEvent(EventTriggerType) const { return true; }
};

#define PLATFORM_UI_HANDLER(Name, Method, Kind, DataType)                                                    \
    struct Name : virtual IEventSystemHandler                                                                \
    {                                                                                                        \
        static constexpr EventTriggerType kType = EventTriggerType::Kind;                                    \
        using Data = DataType;                                                                               \
        virtual void Method(DataType& eventData) = 0;                                                        \
        static void Dispatch(Name* h, BaseEventData& d) { h->Method(static_cast<DataType&>(d)); }            \
    };

PLATFORM_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEnter, PointerEventData)
PLATFORM_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerExit, PointerEventData)
PLATFORM_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerDown, PointerEventData)
PLATFORM_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerUp, PointerEventData)
PLATFORM_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerClick, PointerEventData)
PLATFORM_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, InitializePotentialDrag,
                    PointerEventData)
PLATFORM_UI_HANDLER(IBeginDragHandler, OnBeginDrag, BeginDrag, PointerEventData)
PLATFORM_UI_HANDLER(IDragHandler, OnDrag, Drag, PointerEventData)
PLATFORM_UI_HANDLER(IEndDragHandler, OnEndDrag, EndDrag, PointerEventData)
PLATFORM_UI_HANDLER(IDropHandler, OnDrop, Drop, PointerEventData)
PLATFORM_UI_HANDLER(IScrollHandler, OnScroll, Scroll, PointerEventData)
PLATFORM_UI_HANDLER(ISelectHandler, OnSelect, Select, BaseEventData)
PLATFORM_UI_HANDLER(IDeselectHandler, OnDeselect, Deselect, BaseEventData)
PLATFORM_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, UpdateSelected, BaseEventData)
PLATFORM_UI_HANDLER(ISubmitHandler, OnSubmit, Submit, BaseEventData)
PLATFORM_UI_HANDLER(ICancelHandler, OnCancel, Cancel, BaseEventData)

#undef PLATFORM_UI_HANDLER

// ---- delivery ----

struct ExecuteEvents
{
    // Whether a component takes events of handler type T now.
    template <class T> static T* AsHandler(Component* c)
    {
        if (!c || c->IsDestroyRequested() || !c->isActiveAndEnabled())
            return nullptr;
        T* h = UIDetail::FastCast<T>(c);
        if (!h || !h->HandlesEvent(T::kType))
            return nullptr;
        return h;
    }

    template <class T> static bool CanHandle(const GameObject* g)
    {
        if (!g || !g->activeInHierarchy() || g->IsDestroyRequested())
            return false;
        for (auto& c : g->components())
            if (AsHandler<T>(c.get()))
                return true;
        return false;
    }

    // Delivers to every handler of type T on the object; true when any took it.
    template <class T> static bool Execute(GameObject* g, BaseEventData& data)
    {
        if (!g || !g->activeInHierarchy())
            return false;
        Ref<GameObject> keep(g);
        std::vector<Ref<Component>> targets;
        for (auto& c : g->components())
            if (AsHandler<T>(c.get()))
                targets.emplace_back(c.get());
        bool any = false;
        for (auto& r : targets)
        {
            if (!keep)
                break;
            if (T* h = AsHandler<T>(r.get()))
            {
                T::Dispatch(h, data);
                any = true;
            }
        }
        return any;
    }

    // The first object from g upward that handles T (or null).
    template <class T> static GameObject* GetEventHandler(GameObject* g)
    {
        for (GameObject* t = g; t; t = t->parent())
            if (CanHandle<T>(t))
                return t;
        return nullptr;
    }

    // Delivers to the first object from g upward that handles T; returns it.
    template <class T> static GameObject* ExecuteHierarchy(GameObject* g, BaseEventData& data)
    {
        GameObject* h = GetEventHandler<T>(g);
        if (h)
            Execute<T>(h, data);
        return h;
    }
};

} // namespace Platform
