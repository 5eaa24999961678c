/*
 * Keeps one event system in charge and turns queued input into UI events. Two frame hooks drive
 * it: the first brings canvases up to date and then processes input, the second advances
 * cross-fades and updates the canvases again. A pointer event is raycast through the canvas trees,
 * the topmost hit updates the hover, and press, drag, click and scroll handlers are then looked up
 * from that hit upward. State between events lives in one record per pointer id plus the selected
 * object. Handlers run in the middle of this work and may destroy objects, so the code holds Refs
 * and looks objects up again after calling out.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentCast.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

// Set by Install and cleared by Uninstall. It does not own the component.
EventSystem* EventSystem::s_Current = nullptr;

GameObject* BaseEventData::selectedObject() const
{
    auto* es = EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

EventSystem* EventSystem::current()
{
    return s_Current;
}

EventSystem& EventSystem::Ensure()
{
    if (s_Current)
        return *s_Current;
    Engine& e = Engine::Current();
    GameObject* g = GameObject::Create("EventSystem");
    e.DontDestroyOnLoad(g);
    auto* es = g->AddComponent<EventSystem>();
    // Awake waits while a template or scene is being built; the hooks must
    // not wait with it.
    es->Install();
    return *s_Current;
}

// After Ensure has already called Install, a later Awake passes the check below and Install
// returns early, so the hooks are added once.
void EventSystem::Awake()
{
    if (s_Current && s_Current != this)
    {
        Log::Warning("EventSystem: a second event system was created; the first one stays in charge");
        return;
    }
    Install();
}

void EventSystem::Install()
{
    if (m_Installed)
        return;
    m_Installed = true;
    s_Current = this;
    Engine& e = Engine::Current();
    // The hooks hold a Ref and resolve it on each run, so a hook that outlives the event system
    // does nothing.
    Ref<EventSystem> self(this);
    m_BeforeHook = e.AddFrameHook(
        FramePhase::BeforeUpdate,
        [self]
        {
            if (EventSystem* es = self.get())
            {
                // Canvases come first so that the raycasts in ProcessInput see this frame's
                // layout. The Ref is tested again in between because updating canvases may run
                // code that destroys the event system.
                es->UpdateUI();
                if (self)
                    es->ProcessInput();
            }
        },
        -1000);
    m_AfterHook = e.AddFrameHook(
        FramePhase::AfterLateUpdate,
        [self]
        {
            if (EventSystem* es = self.get())
            {
                // Fades advance before the canvas update so that the update sees this frame's
                // values.
                Graphic::UpdateCrossFades(Time::deltaTime(), Time::unscaledDeltaTime());
                es->UpdateUI();
            }
        },
        -100);
}

void EventSystem::OnDestroy()
{
    Uninstall();
}

EventSystem::~EventSystem()
{
    Uninstall();
}

// Reached from both OnDestroy and the destructor. The first call clears s_Current, so the second
// returns at once. A second event system that never took charge also returns here and leaves input
// and hooks alone.
void EventSystem::Uninstall()
{
    if (s_Current != this)
        return;
    // The engine may already be gone at shutdown, in which case there are no hooks to remove.
    if (Engine::HasCurrent() && m_Installed)
    {
        Engine::Current().RemoveFrameHook(m_BeforeHook);
        Engine::Current().RemoveFrameHook(m_AfterHook);
    }
    m_Installed = false;
    s_Current = nullptr;
    Input::Reset();
    TouchScreenKeyboard::CloseAll();
}

void EventSystem::UpdateUI()
{
    Canvas::ForceUpdateCanvases();
}

// ---- selection ----

void EventSystem::SetSelectedGameObject(GameObject* g)
{
    // Select and deselect handlers run inside this call. If one of them selects another object,
    // that request is refused with a warning instead of nesting.
    if (m_Selecting)
    {
        Log::Warning("EventSystem: SetSelectedGameObject called while already selecting");
        return;
    }
    if (g == m_Selected.get())
        return;
    m_Selecting = true;
    BaseEventData data;
    if (GameObject* old = m_Selected.get())
        ExecuteEvents::Execute<IDeselectHandler>(old, data);
    // The selection changes between the two events: a deselect handler that asks for the selected
    // object still gets the old one, a select handler gets the new one.
    m_Selected = Ref<GameObject>(g);
    if (g)
        ExecuteEvents::Execute<ISelectHandler>(g, data);
    m_Selecting = false;
}

// ---- raycasting ----

namespace
{
// A raycast result with the keys RaycastAll sorts by, worked out during the walk so that sorting
// need not go back to the canvases.
struct Hit
{
    RaycastResult result;
    int overlay;
    float cameraDepth;
    int sortingOrder;
    int canvasIndex;
};

// What one root canvas's walk shares across its whole tree. The depth counter runs on from object
// to object, whereas settings that hold for a subtree are passed to WalkTree by value.
struct Walk
{
    Vec2 screen;
    const Camera* cam;
    Vec3 world;
    int depth = 0;
    std::vector<Hit>* hits;
    const std::map<const Canvas*, int>* index;
};

// Tests the masks on this one object. Masks higher up were tested when the walk passed their
// objects, so a point that reaches a child is inside them too.
bool InsideMask(const GameObject* g, const Walk& w)
{
    auto test = [&](const RectTransform* rt, const Rect& r)
    {
        Affine2D m = rt->localToWorld();
        // A zero determinant, as from a scale of 0 on one axis, has no inverse. Such a mask has no
        // area, so nothing counts as inside it.
        if (m.a * m.d - m.b * m.c == 0)
            return false;
        // The point is moved into the mask's own space, so a rotated or scaled mask is still a
        // plain rectangle test. Points on the edge count as inside.
        Vec3 l = m.Inverse().MultiplyPoint(w.world);
        return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
    };
    for (auto* m : UIDetail::All<RectMask2D>(g))
        if (m->isActiveAndEnabled() && !test(m->rectTransform(), m->clipRect()))
            return false;
    for (auto* m : UIDetail::All<Mask>(g))
        if (m->isActiveAndEnabled() && !test(m->rectTransform(), m->rectTransform()->rect()))
            return false;
    return true;
}

// Visits an object before its children and siblings in order, so later visits get higher depths.
// The by-value parameters let a nested canvas or group change the rules for its own subtree
// without affecting its siblings.
void WalkTree(GameObject* g, Walk& w, bool raycasterOn, bool blocked, const Canvas* sortCanvas,
              bool ignoreReversed)
{
    if (!g->activeSelf() || g->IsDestroyRequested())
        return;
    for (auto* c : UIDetail::All<Canvas>(g))
        if (c->enabled())
        {
            sortCanvas = c->sortingCanvas();
            // A nested canvas without a raycaster keeps the setting inherited from above but still
            // becomes the sorting canvas.
            if (auto* r = UIDetail::First<GraphicRaycaster>(g))
            {
                raycasterOn = r->isActiveAndEnabled();
                ignoreReversed = r->ignoreReversedGraphics();
            }
            break;
        }
    for (auto* cg : UIDetail::All<CanvasGroup>(g))
        if (cg->enabled())
        {
            // Blocking adds up on the way down unless a group ignores its parents. Under a parent
            // group that lets rays through, a child group that ignores parents and blocks raycasts
            // makes its subtree hittable again.
            if (cg->ignoreParentGroups())
                blocked = !cg->blocksRaycasts();
            else
                blocked = blocked || !cg->blocksRaycasts();
        }
    // A miss ends the walk for the children as well, since they are clipped by the same mask.
    if (!InsideMask(g, w))
        return;
    for (auto* gr : UIDetail::All<Graphic>(g))
    {
        if (!gr->isActiveAndEnabled())
            continue;
        // The number is taken before the raycast filters, so a graphic that does not take the
        // pointer still uses up a depth.
        int depth = w.depth++;
        gr->SetDepth(depth);
        if (!raycasterOn || blocked || !gr->raycastTarget())
            continue;
        if (ignoreReversed && !w.cam)
        {
            // A negative determinant means the graphic is mirrored. Scale (-1, 1) gives -1 and is
            // skipped; a turn by 180 degrees gives (-1)(-1) = 1 and is kept.
            Affine2D m = gr->rectTransform()->localToWorld();
            if (m.a * m.d - m.b * m.c < 0)
                continue;
        }
        if (!gr->Raycast(w.screen, w.cam))
            continue;
        Hit h;
        h.result.gameObject = Ref<GameObject>(g);
        h.result.graphic = gr;
        h.result.eventCamera = w.cam;
        h.result.screenPosition = w.screen;
        h.result.worldPosition = w.world;
        h.result.depth = depth;
        h.result.sortingOrder = sortCanvas ? sortCanvas->sortingOrder() : 0;
        const Canvas* root = sortCanvas ? sortCanvas->rootCanvas() : nullptr;
        // A canvas set to use a camera but without one assigned counts as overlay, which also
        // keeps the next lines from using a null camera.
        bool overlay =
            !root || root->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay || !root->worldCamera();
        h.overlay = overlay ? 1 : 0;
        h.cameraDepth = overlay ? 0.0f : root->worldCamera()->depth();
        h.sortingOrder = h.result.sortingOrder;
        auto it = sortCanvas ? w.index->find(sortCanvas) : w.index->end();
        h.canvasIndex = it == w.index->end() ? 0 : it->second;
        w.hits->push_back(h);
    }
    for (size_t i = 0; i < g->childCount(); ++i)
        WalkTree(g->GetChild(i), w, raycasterOn, blocked, sortCanvas, ignoreReversed);
}
} // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const
{
    std::vector<Hit> hits;
    std::map<const Canvas*, int> index;
    std::vector<Canvas*> roots;
    int i = 0;
    for (auto* c : Canvas::ActiveCanvases())
    {
        // Nested canvases are numbered too, because a hit looks up its sorting canvas here and
        // that may be a nested one. Only roots start a walk; the rest are reached through the
        // tree.
        index[c] = i++;
        if (c->isRootCanvas())
            roots.push_back(c);
    }
    for (auto* c : roots)
    {
        Walk w;
        w.screen = screenPoint;
        w.cam = c->eventCamera();
        w.world = RectTransformUtility::ScreenToWorldPoint(w.cam, screenPoint);
        w.hits = &hits;
        w.index = &index;
        // A root canvas without a raycaster is walked for nested canvases
        // that have one.
        auto* r = UIDetail::First<GraphicRaycaster>(c->gameObject());
        bool on = r && r->isActiveAndEnabled();
        // Starts from the parent because WalkTree applies the groups on the canvas object itself.
        bool blocked = !CanvasGroup::BlocksRaycastsAt(c->gameObject()->parent());
        WalkTree(c->gameObject(), w, on, blocked, c, r ? r->ignoreReversedGraphics() : true);
    }
    // Topmost first, each key deciding only when the ones before it tie. An overlay canvas with
    // order 0 beats a camera canvas with order 100. Depth restarts at 0 for each root canvas, so
    // it is compared last, after the canvas index.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b)
                     {
                         if (a.overlay != b.overlay)
                             return a.overlay > b.overlay;
                         if (a.cameraDepth != b.cameraDepth)
                             return a.cameraDepth > b.cameraDepth;
                         if (a.sortingOrder != b.sortingOrder)
                             return a.sortingOrder > b.sortingOrder;
                         if (a.canvasIndex != b.canvasIndex)
                             return a.canvasIndex > b.canvasIndex;
                         return a.result.depth > b.result.depth;
                     });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (auto& h : hits)
    {
        // Numbered after sorting, so index 0 is the topmost hit.
        h.result.index = static_cast<int>(out.size());
        out.push_back(h.result);
    }
    return out;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const
{
    results = RaycastAll(data.position);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    for (auto& [id, p] : m_Pointers)
        if ((pointerId < 0 || id == pointerId) && p->pointerEnter)
            return true;
    return false;
}

bool EventSystem::isAnyPointerDown() const
{
    for (auto& [id, p] : m_Pointers)
        if (p->pressed)
            return true;
    return false;
}

// The result must not be kept across frames: OnPointerLeave erases the record.
const PointerEventData* EventSystem::GetPointerEventData(int pointerId) const
{
    auto it = m_Pointers.find(pointerId);
    return it == m_Pointers.end() ? nullptr : it->second.get();
}

// ---- input ----

void EventSystem::ProcessInput()
{
    Input::BeginFrame();
    // The loop works on the drained batch, so input queued by a handler is not part of this pass.
    auto events = Input::queue().Drain();
    for (auto& e : events)
    {
        // A handler may destroy the event system. The check after the switch then returns before
        // another member is touched.
        Ref<EventSystem> self(this);
        switch (e.type)
        {
        case InputEvent::Type::PointerDown:
            // Input is updated before the event is routed, so a handler that reads Input sees the
            // state that goes with its event.
            Input::ApplyPointer(e);
            OnPointerDown(e.pointerId, e.position);
            break;
        case InputEvent::Type::PointerMove:
            Input::ApplyPointer(e);
            OnPointerMove(e.pointerId, e.position);
            break;
        case InputEvent::Type::PointerUp:
            Input::ApplyPointer(e);
            OnPointerUp(e.pointerId, e.position);
            break;
        case InputEvent::Type::PointerLeave:
            Input::ApplyPointer(e);
            OnPointerLeave(e.pointerId);
            break;
        case InputEvent::Type::Scroll:
            OnScroll(e.position, e.scrollDelta);
            break;
        case InputEvent::Type::KeyDown:
            Input::ApplyKey(e.key, true);
            OnKey(e.key, true);
            break;
        case InputEvent::Type::KeyUp:
            Input::ApplyKey(e.key, false);
            break;
        case InputEvent::Type::Text:
            Input::ApplyText(e.text);
            OnText(e.text);
            break;
        }
        if (!self)
            return;
    }
    // Sent once per call, after the whole batch, to whatever is selected by then.
    if (GameObject* sel = m_Selected.get())
    {
        BaseEventData d;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, d);
    }
}

// The record is created on first use and held by pointer in the map, so the reference stays good
// when other pointers are added.
PointerEventData& EventSystem::PointerData(int id)
{
    auto& p = m_Pointers[id];
    if (!p)
    {
        p = std::make_unique<PointerEventData>();
        p->pointerId = id;
    }
    return *p;
}

void EventSystem::UpdateRaycast(PointerEventData& data)
{
    auto hits = RaycastAll(data.position);
    // With no hit the result is reset to an empty one, so callers see a null object rather than
    // the last one hit.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Moves the hover to newEnter: exits go from the old object upward, enters from the new one
// upward, both stopping below their shared ancestor. From list/item1 to list/item2, item1 gets
// exit and item2 gets enter while the list hears nothing. From a child to its parent, the child
// gets exit and no enter is sent.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter)
{
    if (!newEnter || !data.pointerEnter)
    {
        // Iterates over a copy because exit handlers receive the pointer data and can change its
        // hovered list.
        auto hovered = data.hovered;
        for (auto& h : hovered)
            if (GameObject* g = h.get())
                ExecuteEvents::Execute<IPointerExitHandler>(g, data);
        data.hovered.clear();
        if (!newEnter)
        {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter)
        return;
    // The deepest object both hierarchies share keeps its hover.
    GameObject* common = nullptr;
    for (GameObject* a = data.pointerEnter.get(); a && !common; a = a->parent())
        for (GameObject* b = newEnter; b; b = b->parent())
            if (a == b)
            {
                common = a;
                break;
            }
    if (GameObject* old = data.pointerEnter.get())
        for (GameObject* t = old; t && t != common; t = t->parent())
        {
            ExecuteEvents::Execute<IPointerExitHandler>(t, data);
            auto& hv = data.hovered;
            hv.erase(
                std::remove_if(hv.begin(), hv.end(), [t](const Ref<GameObject>& r) { return r.raw() == t; }),
                hv.end());
        }
    data.pointerEnter = Ref<GameObject>(newEnter);
    Ref<GameObject> target(newEnter);
    for (GameObject* t = newEnter; t && t != common; t = t->parent())
    {
        ExecuteEvents::Execute<IPointerEnterHandler>(t, data);
        data.hovered.emplace_back(t);
        // Stops once an enter handler has destroyed the object the pointer was entering.
        if (!target)
            break;
    }
}

void EventSystem::OnPointerDown(int id, Vec2 pos)
{
    PointerEventData& data = PointerData(id);
    data.delta = pos - data.position;
    data.position = pos;
    // The same record serves event after event, so the used flag from an earlier one is cleared
    // here.
    data.Reset();
    UpdateRaycast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    // Hover is brought up to date first, since a touch can press without any move before it.
    HandlePointerExitAndEnter(data, over);

    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = pos;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.pressed = true;

    // Pressing something that cannot be selected clears the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != m_Selected.get())
        SetSelectedGameObject(nullptr);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data);
    if (!pressed)
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    double now = Engine::HasCurrent() ? Time::unscaledTime() : 0;
    // Counts quick presses on the same object, measured from press to press. A second press 0.2 s
    // after the first gives 2, one 0.4 s after gives 1. A press that no handler took counts as 1.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < 0.3)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = Ref<GameObject>(pressed);
    data.lastPress = Ref<GameObject>(pressed);
    data.rawPointerPress = Ref<GameObject>(over);

    // Chosen by the drag handler alone: an object that handles begin-drag or end-drag but not drag
    // is passed over.
    data.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    // Sent at the press, after useDragThreshold was set to true, so a handler can turn the
    // threshold off for this press.
    if (GameObject* d = data.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, data);
}

void EventSystem::OnPointerMove(int id, Vec2 pos)
{
    PointerEventData& data = PointerData(id);
    data.delta = pos - data.position;
    data.position = pos;
    UpdateRaycast(data);
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
    if (data.pressed)
        ProcessDrag(data);
}

void EventSystem::ProcessDrag(PointerEventData& data)
{
    GameObject* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving())
        return;
    if (!data.dragging)
    {
        float threshold = static_cast<float>(m_DragThreshold);
        Vec2 moved = data.position - data.pressPosition;
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag, while (5, 8) gives 89 and does not.
        if (!data.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold)
        {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, data);
            data.dragging = true;
        }
    }
    if (!data.dragging)
        return;
    // A drag takes the press away from a different pressed object.
    if (data.pointerPress.get() != data.pointerDrag.get())
    {
        // A button inside a scroll list gets its up event here. Clearing pointerPress below keeps
        // OnPointerUp from sending a second one. When the pressed object is the drag target
        // itself, it keeps both press and click.
        if (GameObject* p = data.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(p, data);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    if (GameObject* d = data.pointerDrag.get())
        ExecuteEvents::Execute<IDragHandler>(d, data);
}

void EventSystem::OnPointerUp(int id, Vec2 pos)
{
    PointerEventData& data = PointerData(id);
    // A release at a new position is first handled as a move, so a drag gets its last step.
    // Otherwise the raycast is still repeated, as the UI may have changed under a resting pointer.
    if (!(pos == data.position))
        OnPointerMove(id, pos);
    else
        UpdateRaycast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();

    if (GameObject* p = data.pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(p, data);
    // Both ends of the click are compared as handlers, not as hit objects: pressing a button's
    // label and releasing on its icon still clicks the button.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* pressed = data.pointerPress.get();
    if (pressed && pressed == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, data);
    // Drop goes out before end-drag and before the drag state is cleared, so a drop handler can
    // read the dragged object from pointerDrag.
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, data);

    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (GameObject* d = data.pointerDrag.get(); d && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d, data);
    data.dragging = false;
    data.pointerDrag = nullptr;
    data.pressed = false;
    // The pointer may now be over something else (the pressed object kept
    // the hover while down).
    HandlePointerExitAndEnter(data, over);
}

void EventSystem::OnPointerLeave(int id)
{
    auto it = m_Pointers.find(id);
    if (it == m_Pointers.end())
        return;
    PointerEventData& data = *it->second;
    // A pointer that leaves while down is released first, so pressed and dragged objects get their
    // closing events before the exit. The record is then erased, and its click count with it.
    if (data.pressed)
        OnPointerUp(id, data.position);
    HandlePointerExitAndEnter(data, nullptr);
    m_Pointers.erase(id);
}

void EventSystem::OnScroll(Vec2 pos, Vec2 delta)
{
    // No pointer id is passed in, so scrolling uses the record with id -1 and that record's hover.
    PointerEventData& data = PointerData(-1);
    data.delta = pos - data.position;
    data.position = pos;
    data.scrollDelta = delta;
    UpdateRaycast(data);
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get(), data);
    // Cleared so that later events on this record do not report an old scroll.
    data.scrollDelta = {};
}

// Picks the first active component on the selected object that accepts text now, so a receiver
// that declines lets a later one take the input.
ITextInputReceiver* EventSystem::FocusedReceiver() const
{
    GameObject* g = m_Selected.get();
    if (!g)
        return nullptr;
    for (auto& c : g->components())
        if (auto* r = UIDetail::FastCast<ITextInputReceiver>(c.get()))
            if (c->isActiveAndEnabled() && r->AcceptsTextInput())
                return r;
    return nullptr;
}

void EventSystem::OnKey(KeyCode key, bool down)
{
    if (!down)
        return;
    bool editing = key == KeyCode::Backspace || key == KeyCode::Delete || key == KeyCode::Return ||
                   key == KeyCode::KeypadEnter || key == KeyCode::Escape;
    if (!editing)
        return;
    // The selected field comes before an open on-screen keyboard. Escape is consumed as a back key
    // only if one of them took it; otherwise it stays available as one.
    bool taken = true;
    if (auto* r = FocusedReceiver())
        r->OnEditKey(key);
    else if (auto kb = TouchScreenKeyboard::current())
        kb->FeedKey(key);
    else
        taken = false;
    if (taken && key == KeyCode::Escape)
        Input::ConsumeBackKey();
}

void EventSystem::OnText(const std::string& text)
{
    // Decoded to whole code points, so receivers do not see parts of a multi-byte character. Text
    // is dropped when there is neither a field nor a keyboard.
    std::u32string chars = Utf8ToU32(text);
    if (auto* r = FocusedReceiver())
        r->OnTextInput(chars);
    else if (auto kb = TouchScreenKeyboard::current())
        kb->FeedText(chars);
}

// ---- EventTrigger ----

int EventTrigger::AddListener(EventTriggerType type, std::function<void(BaseEventData&)> fn)
{
    // Listeners of one kind share an entry, so the returned id belongs to that entry's callback
    // and may repeat between kinds.
    for (auto& e : m_Entries)
        if (e.eventID == type)
            return e.callback.AddListener(std::move(fn));
    m_Entries.emplace_back();
    m_Entries.back().eventID = type;
    return m_Entries.back().callback.AddListener(std::move(fn));
}

// An entry counts even when its callback has no listeners, so it still stops the search up the
// hierarchy.
bool EventTrigger::HandlesEvent(EventTriggerType type) const
{
    for (auto& e : m_Entries)
        if (e.eventID == type)
            return true;
    return false;
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& d)
{
    // Entries may be added or removed by a callback: run a snapshot.
    std::vector<size_t> matching;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].eventID == type)
            matching.push_back(i);
    Ref<EventTrigger> self(this);
    for (size_t i : matching)
    {
        // The snapshot holds positions, so each is checked again before use. If a callback clears
        // the entries or destroys the trigger, the run ends; entries added meanwhile wait for the
        // next event.
        if (!self || i >= m_Entries.size() || m_Entries[i].eventID != type)
            break;
        // Invoked through a copy, because a callback that adds or clears entries can free the
        // stored one while it runs.
        auto cb = m_Entries[i].callback;
        cb.Invoke(d);
    }
}

} // namespace Platform
