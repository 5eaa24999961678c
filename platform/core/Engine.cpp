/*
 * Runs a component-based object world frame by frame: Tick advances the clocks, calls component
 * phases, hooks and routines in a fixed order, then frees what was queued for destruction and
 * switches scenes. User callbacks may change the world at nearly any point, so loops walk
 * snapshots of Ref handles and recheck state before a call. The flags m_Awoken, m_EnableDelivered,
 * m_Started and m_DestroyRequested record how far each component has come and stop callbacks from
 * repeating. While m_BuildDepth is above zero, new components stay dormant until the outermost
 * build activates them together. One engine exists at a time, and the static Time accessors read
 * from it.
 */
#include "platform/core/Engine.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace Platform
{

Engine* Engine::s_Current = nullptr;

// Tolerance for comparing accumulated frame times: 50 frames of 0.02 s add up
// to slightly more or less than 1.0 in binary floating point.
static constexpr double kTimeEpsilon = 1e-9;

Engine::Engine()
{
    // The check comes before the assignment, so a failed second construction leaves the existing
    // engine registered.
    if (s_Current)
        throw std::logic_error("only one Platform::Engine may exist at a time");
    s_Current = this;
    m_PersistentScene = std::make_unique<Scene>(-2, "DontDestroyOnLoad");
}

// s_Current is cleared last, so OnDisable and OnDestroy hooks can still reach Engine::Current()
// and Time. Routines stop with their owners during the scene teardown, and the loop over
// m_Routines frees coroutine frames that are still left.
Engine::~Engine()
{
    m_TearingDown = true;
    // Destroy everything as a scene unload would (OnDisable, OnDestroy).
    auto destroyAll = [this](std::unique_ptr<Scene>& s)
    {
        if (!s)
            return;
        // The list is read afresh on each turn because DestroyNow removes the root from it and
        // hooks may change it too. Roots go from last to first.
        while (!s->m_Roots.empty())
            DestroyNow(s->m_Roots.back().get());
    };
    destroyAll(m_ActiveScene);
    destroyAll(m_PersistentScene);
    for (auto& r : m_Routines)
        if (r->handle)
        {
            r->handle.destroy();
            r->handle = nullptr;
            r->finished = true;
        }
    m_Routines.clear();
    s_Current = nullptr;
}

Engine& Engine::Current()
{
    if (!s_Current)
        throw std::logic_error("no Platform::Engine exists");
    return *s_Current;
}

bool Engine::HasCurrent()
{
    return s_Current != nullptr;
}

// ---- frame loop ----

void Engine::Tick(double dt)
{
    // Negative steps count as zero, so the clocks do not run backwards on that account. A
    // timeScale of 0 freezes deltaTime and time while the unscaled clocks go on.
    if (dt < 0)
        dt = 0;
    m_Time.frameCount++;
    m_Time.unscaledDeltaTime = dt;
    m_Time.deltaTime = dt * m_Time.timeScale;
    m_Time.time += m_Time.deltaTime;
    m_Time.unscaledTime += dt;
    m_Time.realtimeSinceStartup += dt;

    // Pending Starts run before the fixed steps, since RunPhase skips a component that has not
    // started. The second RunStarts below catches components enabled by FixedUpdate or by a
    // BeforeUpdate hook. One enabled during Update gets its Start, and so its first phase call, in
    // the next frame.
    RunStarts();

    // Fixed steps: as many as fit into the time that has passed.
    m_FixedAccumulator += m_Time.deltaTime;
    // A step of zero would never drain the accumulator, so fixed steps are left out in that case.
    if (m_Time.fixedDeltaTime > 0)
    {
        // From an empty accumulator, a scaled frame of 0.05 with a step of 0.02 gives two steps
        // and carries 0.01 into the next frame.
        while (m_FixedAccumulator + kTimeEpsilon >= m_Time.fixedDeltaTime)
        {
            m_FixedAccumulator -= m_Time.fixedDeltaTime;
            m_Time.fixedTime += m_Time.fixedDeltaTime;
            // While this is set, Time::time and Time::deltaTime report the fixed clock, so the
            // same component code works in both kinds of step.
            m_Time.inFixedStep = true;
            RunPhase(&Component::FixedUpdate);
            m_Time.inFixedStep = false;
        }
        // The tolerance can let a step run that is a hair short, which leaves a tiny negative
        // remainder.
        if (m_FixedAccumulator < 0)
            m_FixedAccumulator = 0;
    }

    RunHooks(FramePhase::BeforeUpdate);
    RunStarts();
    RunPhase(&Component::Update);
    RunRoutines(false);
    RunHooks(FramePhase::AfterUpdate);
    RunPhase(&Component::LateUpdate);
    RunHooks(FramePhase::AfterLateUpdate);
    RunRoutines(true);
    RunPhase(&Component::OnEndOfFrame);
    RunHooks(FramePhase::EndOfFrame);
    // Objects queued during the frame go before a scene switch. The second call below takes what
    // the hooks run by that switch have queued.
    ProcessDestroyQueue();
    ProcessSceneLoads();
    ProcessDestroyQueue();
}

void Engine::RunStarts()
{
    // Starts may enable further components; loop until none are pending.
    while (!m_StartQueue.empty())
    {
        // The queue is taken out before the loop because Start may enable components, which
        // appends to m_StartQueue. Those form the next pass and are sorted among themselves, not
        // merged into this one.
        auto queue = std::move(m_StartQueue);
        m_StartQueue.clear();
        std::stable_sort(queue.begin(), queue.end(),
                         [](const Ref<Component>& a, const Ref<Component>& b)
                         {
                             Component* x = a.get();
                             Component* y = b.get();
                             // Components freed since they were queued sort to the end, which
                             // keeps the ordering consistent without dereferencing null.
                             if (!x || !y)
                                 return x != nullptr && y == nullptr;
                             return OrderLess{}(x, y);
                         });
        for (auto& r : queue)
        {
            Component* c = r.get();
            if (!c)
                continue;
            // Cleared before the checks, so a component that is skipped as inactive can be queued
            // again by EnableComponent.
            c->m_StartQueued = false;
            if (c->m_Started)
                continue;
            if (!c->isActiveAndEnabled())
                continue; // queued again when it is enabled
            c->m_Started = true;
            c->Start();
        }
    }
}

void Engine::RunPhase(void (Component::*method)())
{
    // Callbacks can enable, disable or free components, which changes m_Live, so the loop runs
    // over a copy. Components enabled during the phase are not in the copy, and those disabled or
    // marked for destruction by an earlier callback are skipped.
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(m_Live.size());
    for (Component* c : m_Live)
        snapshot.emplace_back(c);
    for (auto& r : snapshot)
    {
        Component* c = r.get();
        if (!c || !c->m_Started || !c->m_EnableDelivered || c->m_DestroyRequested)
            continue;
        (c->*method)();
    }
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> fn, int order)
{
    int id = m_NextHookId++;
    m_Hooks.push_back({id, phase, order, std::move(fn)});
    // The sort is stable, so hooks of equal order run in the order they were added: orders 10, 0,
    // 10 run as 0, first 10, second 10.
    std::stable_sort(m_Hooks.begin(), m_Hooks.end(),
                     [](const Hook& a, const Hook& b) { return a.order < b.order; });
    return id;
}

void Engine::RemoveFrameHook(int id)
{
    m_Hooks.erase(std::remove_if(m_Hooks.begin(), m_Hooks.end(), [id](const Hook& h) { return h.id == id; }),
                  m_Hooks.end());
}

void Engine::RunHooks(FramePhase phase)
{
    // Copies of the functions are run, so a hook may add or remove hooks, itself included, without
    // invalidating the loop. An added hook waits for the next run of its phase, and the id lookup
    // keeps one removed by an earlier hook from running.
    std::vector<std::pair<int, std::function<void()>>> run;
    for (auto& h : m_Hooks)
        if (h.phase == phase)
            run.emplace_back(h.id, h.fn);
    for (auto& [id, fn] : run)
    {
        bool still =
            std::any_of(m_Hooks.begin(), m_Hooks.end(), [id = id](const Hook& h) { return h.id == id; });
        if (still && fn)
            fn();
    }
}

// ---- application ----

void Engine::SetApplicationFocus(bool focus)
{
    m_HasFocus = focus;
    // Unlike RunPhase, this also reaches enabled components whose Start has not run yet. The same
    // holds for pause and quit below.
    std::vector<Ref<Component>> snapshot(m_Live.begin(), m_Live.end());
    for (auto& r : snapshot)
        if (Component* c = r.get())
            c->OnApplicationFocus(focus);
}

void Engine::SetApplicationPause(bool paused)
{
    m_Paused = paused;
    std::vector<Ref<Component>> snapshot(m_Live.begin(), m_Live.end());
    for (auto& r : snapshot)
        if (Component* c = r.get())
            c->OnApplicationPause(paused);
}

void Engine::DispatchQuit()
{
    std::vector<Ref<Component>> snapshot(m_Live.begin(), m_Live.end());
    for (auto& r : snapshot)
        if (Component* c = r.get())
            c->OnApplicationQuit();
    // Cleared after the callbacks, so m_Playing does not change while they run.
    m_Playing = false;
}

// ---- activation ----

void Engine::OnComponentAttached(Component* c)
{
    // During a build the object may still lack its children and other components, so Awake has to
    // wait.
    if (m_BuildDepth > 0)
        return; // awoken when the build completes
    GameObject* g = c->gameObject();
    if (!g || !g->activeInHierarchy())
        return;
    if (!c->m_Awoken)
    {
        // Set before the call, so that activation triggered from inside Awake does not awaken the
        // component twice.
        c->m_Awoken = true;
        c->Awake();
    }
    // Awake may have disabled the component, deactivated its object or asked for destruction, so
    // the state is read again.
    if (c->m_Enabled && !c->m_DestroyRequested && g->activeInHierarchy())
        EnableComponent(c);
}

void Engine::ActivateTree(GameObject* root)
{
    if (m_BuildDepth > 0 || !root->activeInHierarchy())
        return;
    ActivateRoots({root});
}

void Engine::ActivateRoots(const std::vector<GameObject*>& roots)
{
    // Awake and OnEnable for everything under the roots that still needs
    // them, all roots together in execution order.
    std::vector<Ref<Component>> comps;
    for (GameObject* root : roots)
        root->ForEachInTree(
            [&](const GameObject* g)
            {
                // A disabled component is collected if it still needs Awake, but it gets no
                // OnEnable. One that is awake and already enabled is left out, so activating a
                // tree again repeats nothing.
                for (auto& c : g->m_Components)
                    if (!c->m_DestroyRequested && (!c->m_Awoken || (c->m_Enabled && !c->m_EnableDelivered)))
                        comps.emplace_back(c.get());
            },
            false);
    std::stable_sort(comps.begin(), comps.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b)
                     { return a.get()->ExecutionOrder() < b.get()->ExecutionOrder(); });
    // Awake and OnEnable run back to back for each component, so with orders 0 and 10 the first is
    // fully enabled before the second awakens. The component at 10 must not be expected to be
    // awake in the Awake of the one at 0.
    for (auto& r : comps)
    {
        Component* c = r.get();
        if (!c || !c->gameObject()->activeInHierarchy() || c->m_DestroyRequested)
            continue;
        if (!c->m_Awoken)
        {
            c->m_Awoken = true;
            c->Awake();
        }
        // Awake may have disabled or deactivated it.
        if (r.get() && c->m_Enabled && !c->m_EnableDelivered && c->gameObject()->activeInHierarchy())
            EnableComponent(c);
    }
}

// Components are collected first because OnDisable may alter the tree. m_Enabled is left alone, so
// ActivateTree can later enable the same components again.
void Engine::DeactivateTree(GameObject* root)
{
    std::vector<Ref<Component>> comps;
    root->ForEachInTree(
        [&](const GameObject* g)
        {
            for (auto& c : g->m_Components)
                if (c->m_EnableDelivered)
                    comps.emplace_back(c.get());
        },
        true);
    for (auto& r : comps)
        if (Component* c = r.get())
            DisableComponent(c);
}

void Engine::EnableComponent(Component* c)
{
    // m_Enabled is the wish and m_EnableDelivered the fact that OnEnable was announced. This
    // returns unless the two differ, which makes repeated calls harmless.
    if (c->m_EnableDelivered || !c->m_Enabled || m_BuildDepth > 0)
        return;
    GameObject* g = c->gameObject();
    if (!g || !g->activeInHierarchy() || c->m_DestroyRequested)
        return;
    if (!c->m_Awoken)
    {
        c->m_Awoken = true;
        c->Awake();
        // Awake may already have led to a complete enable through a nested call, or may have
        // switched the component off.
        if (c->m_EnableDelivered || !c->m_Enabled || !g->activeInHierarchy())
            return;
    }
    // The flag, the order and the m_Live entry are in place before OnEnable, so a nested enable
    // returns early and a disable from within OnEnable can undo them.
    c->m_EnableDelivered = true;
    c->m_Order = c->ExecutionOrder();
    m_Live.insert(c);
    c->OnEnable();
    // Start is queued once in a component's life: m_Started blocks it on later enables and
    // m_StartQueued blocks a duplicate while it is pending. If OnEnable disabled the component
    // again, nothing is queued.
    if (!c->m_Started && !c->m_StartQueued && c->m_EnableDelivered)
    {
        c->m_StartQueued = true;
        m_StartQueue.emplace_back(c);
    }
}

void Engine::DisableComponent(Component* c)
{
    if (!c->m_EnableDelivered)
        return;
    // Cleared before OnDisable, so a nested call returns at the check above. Routines are stopped
    // first and do not outlive the enabled state.
    c->m_EnableDelivered = false;
    m_Live.erase(c);
    StopRoutinesOf(c);
    c->OnDisable();
}

// ---- destruction ----

void Engine::Destroy(GameObject* object)
{
    // Destruction is put off until ProcessDestroyQueue at the end of Tick, and the flag turns
    // repeated requests into no-ops. The components' own flags stay unset until then, so RunPhase
    // still calls them for the rest of the frame.
    if (!object || object->m_DestroyRequested)
        return;
    object->m_DestroyRequested = true;
    m_DestroyObjects.emplace_back(object);
}

void Engine::Destroy(Component* component)
{
    if (!component || component->m_DestroyRequested)
        return;
    if (component == component->gameObject()->transform())
    {
        Log::Warning("Destroying the transform of an object is not possible; destroy the object instead.");
        return;
    }
    // RunPhase checks this flag, so the component gets no further phase calls although it is freed
    // later.
    component->m_DestroyRequested = true;
    m_DestroyComponents.emplace_back(component);
}

void Engine::DestroyImmediate(GameObject* object)
{
    // Frees the object before returning, so raw pointers into its subtree are invalid afterwards.
    if (object)
        DestroyNow(object);
}

void Engine::CollectDestroy(GameObject* g, std::vector<Component*>& comps)
{
    // A parent's components come before those of its children, whether active or not, and
    // DestroyNow delivers its hooks in that order.
    for (auto& c : g->m_Components)
        comps.push_back(c.get());
    for (auto& ch : g->m_Children)
        CollectDestroy(ch.get(), comps);
}

void Engine::DestroyNow(GameObject* object)
{
    object->m_DestroyRequested = true;
    // Disable the whole subtree, then destruction hooks, then free it.
    std::vector<Component*> comps;
    CollectDestroy(object, comps);
    // The handles replace the raw pointers because a hook may free other components of the subtree
    // before the loop gets to them.
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs)
        if (Component* c = r.get())
        {
            c->m_DestroyRequested = true;
            DisableComponent(c);
        }
    // A second pass, so OnDestroy runs after the whole subtree has had OnDisable and while its
    // objects still exist.
    for (auto& r : refs)
        if (Component* c = r.get())
        {
            // DisableComponent returns early if OnEnable was never delivered, yet a routine may
            // have been started from Awake, so routines are stopped here as well.
            StopRoutinesOf(c);
            if (c->m_Awoken)
                c->OnDestroy();
        }
    // Detach from the parent or scene and free.
    Ref<GameObject> self(object);
    if (!self)
        return;
    // An object is owned by its parent's child list or, without a parent, by its scene's root
    // list.
    auto& list = object->m_Parent ? object->m_Parent->m_Children : object->m_Scene->m_Roots;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == object)
        {
            // Ownership is taken out of the list before the object is freed, so destructors run
            // when the list is whole again and no longer holds the object.
            std::unique_ptr<GameObject> owned = std::move(*it);
            list.erase(it);
            owned.reset();
            break;
        }
}

void Engine::DestroyComponentNow(Component* c)
{
    c->m_DestroyRequested = true;
    DisableComponent(c);
    StopRoutinesOf(c);
    if (c->m_Awoken)
        c->OnDestroy();
    GameObject* g = c->gameObject();
    if (!g)
        return;
    for (auto it = g->m_Components.begin(); it != g->m_Components.end(); ++it)
        if (it->get() == c)
        {
            std::unique_ptr<Component> owned = std::move(*it);
            g->m_Components.erase(it);
            owned.reset();
            break;
        }
}

void Engine::ProcessDestroyQueue()
{
    // OnDisable and OnDestroy may queue more, so this repeats until both queues are empty. Each
    // queue is moved out before it is walked, and entries freed in the meantime read as null.
    while (!m_DestroyComponents.empty() || !m_DestroyObjects.empty())
    {
        auto comps = std::move(m_DestroyComponents);
        m_DestroyComponents.clear();
        for (auto& r : comps)
            if (Component* c = r.get())
                DestroyComponentNow(c);
        auto objs = std::move(m_DestroyObjects);
        m_DestroyObjects.clear();
        for (auto& r : objs)
            if (GameObject* g = r.get())
                DestroyNow(g);
    }
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine)
{
    if (!routine.valid())
        return {};
    if (!owner || !owner->isActiveAndEnabled())
    {
        Log::Warning("Routine could not be started: its owner '" +
                     (owner ? owner->name() : std::string("null")) + "' is inactive or destroyed.");
        return {};
    }
    Routine::Handle h = routine.Release();
    auto state = h.promise().state;
    state->handle = h;
    state->owner = owner;
    // The token tells RunRoutines that the owner is gone without touching the raw owner pointer.
    state->ownerLife = owner->LifeToken();
    // Listed before the first step, so that disabling the owner within that step finds the routine
    // and stops it. The returned handle may already be finished.
    m_Routines.push_back(state);
    // The first step runs at once.
    ResumeRoutine(state);
    return RoutineHandle(state);
}

void Engine::ResumeRoutine(const std::shared_ptr<RoutineState>& s)
{
    if (s->finished || !s->handle)
        return;
    // Reset first, so a wait set during the step describes the new suspension and not the old one.
    s->wait = WaitKind::None;
    // A coroutine frame must not be destroyed while it is executing. A stop that arrives during
    // the step therefore only sets stopRequested, and the frame is freed below once resume
    // returns.
    s->inResume = true;
    s->handle.resume();
    s->inResume = false;
    if (s->handle.done() || s->stopRequested)
    {
        s->finished = true;
        s->handle.destroy();
        s->handle = nullptr;
        s->predicate = nullptr;
        s->waitOn.reset();
    }
}

void Engine::StopRoutineState(const std::shared_ptr<RoutineState>& s)
{
    if (s->finished)
        return;
    if (s->inResume)
    {
        s->stopRequested = true; // freed when the current step returns
        return;
    }
    s->finished = true;
    if (s->handle)
    {
        s->handle.destroy();
        s->handle = nullptr;
    }
    s->predicate = nullptr;
    s->waitOn.reset();
}

void Engine::StopRoutinesOf(Component* owner)
{
    // Works on a copy, since destroying a frame runs destructors that could change m_Routines.
    // Finished entries stay listed until RunRoutines removes them.
    for (auto& r : std::vector<std::shared_ptr<RoutineState>>(m_Routines))
        if (r->owner == owner && !r->finished)
            StopRoutineState(r);
}

void Engine::RunRoutines(bool endOfFrame)
{
    // Routines started during this pass are not in the copy; StartRoutine has already run their
    // first step.
    auto snapshot = m_Routines;
    const uint64_t frame = m_Time.frameCount;
    for (auto& s : snapshot)
    {
        if (s->finished)
            continue;
        if (s->ownerLife.expired())
        {
            StopRoutineState(s);
            continue;
        }
        bool ready = false;
        if (endOfFrame)
        {
            // Each routine is looked at once per pass, so one that waits for
            // the end of frame during this pass is resumed at the next one.
            ready = s->wait == WaitKind::EndOfFrame && !s->inResume;
        }
        else if (s->yieldFrame < frame)
        {
            switch (s->wait)
            {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                // Measured on the scaled clock, so a timeScale of 0 holds the wait, while
                // SecondsRealtime goes on.
                ready = m_Time.time + kTimeEpsilon >= s->target;
                break;
            case WaitKind::SecondsRealtime:
                ready = m_Time.unscaledTime + kTimeEpsilon >= s->target;
                break;
            case WaitKind::Until:
                ready = !s->predicate || s->predicate();
                break;
            case WaitKind::While:
                ready = !s->predicate || !s->predicate();
                break;
            case WaitKind::Routine:
                // If the awaited routine stands earlier in the list and finishes in this pass, the
                // waiting one resumes in the same frame; if it stands later, one frame passes.
                // Being stopped counts as finished.
                ready = !s->waitOn || s->waitOn->finished;
                break;
            default:
                break;
            }
        }
        // A predicate may have stopped its own routine, so finished is read again.
        if (ready && !s->finished)
            ResumeRoutine(s);
    }
    m_Routines.erase(std::remove_if(m_Routines.begin(), m_Routines.end(),
                                    [](const std::shared_ptr<RoutineState>& s) { return s->finished; }),
                     m_Routines.end());
}

// ---- scenes ----

GameObject* Scene::FindRoot(std::string_view name) const
{
    for (auto& r : m_Roots)
        if (r->name() == name)
            return r.get();
    return nullptr;
}

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder)
{
    // Registering an index again replaces the earlier name and builder.
    m_SceneBuilders[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

bool Engine::HasScene(int buildIndex) const
{
    return m_SceneBuilders.count(buildIndex) > 0;
}

void Engine::LoadSceneNow(int buildIndex)
{
    // Switches inside the caller's stack, so objects of the active scene are gone on return.
    // Unlike LoadScene it does not check the index: an unregistered one leaves an empty scene
    // named "Untitled".
    SwitchScene(buildIndex);
}

void Engine::LoadScene(int buildIndex)
{
    if (!HasScene(buildIndex))
    {
        Log::Error("Scene " + std::to_string(buildIndex) + " is not registered.");
        return;
    }
    // One slot holds the request, so the last of several calls in a frame wins. The switch happens
    // at the end of Tick.
    m_PendingLoad = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex)
{
    auto op = std::make_shared<AsyncOperation>();
    op->m_SceneIndex = buildIndex;
    if (!HasScene(buildIndex))
    {
        Log::Error("Scene " + std::to_string(buildIndex) + " is not registered.");
        op->m_Done = true;
        op->m_Progress = 1;
        return op;
    }
    m_AsyncLoads.push_back(op);
    return op;
}

void Engine::DontDestroyOnLoad(GameObject* object)
{
    if (!object)
        return;
    // The whole hierarchy moves, even if a child is passed, because scenes own roots and a child
    // stays with its parent.
    GameObject* root = object->root();
    if (root->m_Scene == m_PersistentScene.get())
        return;
    Scene* from = root->m_Scene;
    if (!from)
        return;
    for (auto it = from->m_Roots.begin(); it != from->m_Roots.end(); ++it)
        if (it->get() == root)
        {
            std::unique_ptr<GameObject> owned = std::move(*it);
            from->m_Roots.erase(it);
            Scene* to = m_PersistentScene.get();
            // Each object stores its scene, and DestroyNow looks up the owning list through it, so
            // the field must change along with the ownership.
            root->ForEachInTree([to](const GameObject* g) { const_cast<GameObject*>(g)->m_Scene = to; },
                                true);
            to->m_Roots.push_back(std::move(owned));
            break;
        }
}

void Engine::ProcessSceneLoads()
{
    if (m_PendingLoad != -1)
    {
        int idx = m_PendingLoad;
        // Cleared before the switch, so a LoadScene call made by the new or the old scene's hooks
        // is kept for the next frame.
        m_PendingLoad = -1;
        SwitchScene(idx);
    }
    // One background load at a time, in request order.
    if (m_AsyncLoads.empty())
        return;
    auto op = m_AsyncLoads.front();
    if (op->m_Progress < 0.9f)
    {
        // With m_SceneLoadFrames at 3, progress goes 0.3, 0.6, 0.9 over three frames and the
        // switch comes in the fourth at the earliest. The snap below absorbs rounding, which could
        // otherwise cost a frame.
        op->m_Progress = std::min(0.9f, op->m_Progress + 0.9f / static_cast<float>(m_SceneLoadFrames));
        if (op->m_Progress > 0.9f - 1e-4f)
            op->m_Progress = 0.9f;
        return;
    }
    // A load held back here stays at the front at 0.9 and so blocks the later ones.
    if (!op->m_AllowActivation)
        return;
    // Taken off the list before the switch runs user code; the local pointer keeps the operation
    // alive for the completion callback.
    m_AsyncLoads.erase(m_AsyncLoads.begin());
    SwitchScene(op->m_SceneIndex);
    op->m_Progress = 1.0f;
    op->m_Done = true;
    if (op->completed)
        op->completed(*op);
}

void Engine::SwitchScene(int buildIndex)
{
    if (m_ActiveScene)
    {
        while (!m_ActiveScene->m_Roots.empty())
            DestroyNow(m_ActiveScene->m_Roots.back().get());
    }
    auto it = m_SceneBuilders.find(buildIndex);
    std::string name = it != m_SceneBuilders.end() ? it->second.name : std::string("Untitled");
    m_ActiveScene = std::make_unique<Scene>(buildIndex, name);
    if (it == m_SceneBuilders.end())
        return;
    // Build the whole scene, then awaken it in execution order.
    m_BuildDepth++;
    try
    {
        // A builder that throws a std::exception leaves a partial scene, which is kept and still
        // awakened below.
        it->second.builder(*m_ActiveScene);
    }
    catch (const std::exception& e)
    {
        Log::Error("Scene '" + name + "' failed to build: " + e.what());
    }
    m_BuildDepth--;
    if (m_BuildDepth > 0)
        return;
    std::vector<GameObject*> roots;
    for (auto& r : m_ActiveScene->m_Roots)
        roots.push_back(r.get());
    ActivateRoots(roots);
}

std::vector<GameObject*> Engine::Roots() const
{
    // The active scene's roots come first, so the searches below prefer them to persistent objects
    // of the same name.
    std::vector<GameObject*> out;
    if (m_ActiveScene)
        for (auto& r : m_ActiveScene->m_Roots)
            out.push_back(r.get());
    if (m_PersistentScene)
        for (auto& r : m_PersistentScene->m_Roots)
            out.push_back(r.get());
    return out;
}

GameObject* Engine::FindByPath(std::string_view path) const
{
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // For "/A/B/C" the root name is "A" and the rest, "B/C", is searched below it. If several
    // roots share the name, the next is tried when the rest is not found.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : Roots())
    {
        if (r->name() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return r;
        if (GameObject* g = r->Find(path.substr(slash + 1)))
            return g;
    }
    return nullptr;
}

namespace
{
GameObject* FirstActiveNamed(GameObject* g, std::string_view name)
{
    // An inactive object hides its whole subtree. As the walk begins at the roots, checking each
    // object's own flag covers its ancestors too.
    if (!g->activeSelf())
        return nullptr;
    if (g->name() == name)
        return g;
    for (auto& c : g->children())
        if (GameObject* f = FirstActiveNamed(c.get(), name))
            return f;
    return nullptr;
}
} // namespace

GameObject* Engine::FindActiveByName(std::string_view name) const
{
    for (GameObject* r : Roots())
        if (GameObject* g = FirstActiveNamed(r, name))
            return g;
    return nullptr;
}

// ---- templates ----

void Engine::RegisterTemplate(std::string name, TemplateBuilder builder)
{
    // An existing template of the same name is replaced.
    m_Templates[std::move(name)] = std::move(builder);
}

bool Engine::HasTemplate(const std::string& name) const
{
    return m_Templates.count(name) > 0;
}

GameObject* Engine::Instantiate(const std::string& templateName, GameObject* parent)
{
    auto it = m_Templates.find(templateName);
    if (it == m_Templates.end())
    {
        Log::Warning("Template '" + templateName + "' not found.");
        return nullptr;
    }
    TemplateBuilder builder = it->second; // the builder may register templates
    return Build(templateName, parent, builder);
}

GameObject* Engine::Build(std::string name, GameObject* parent, const TemplateBuilder& builder)
{
    // Raised before Create so that nothing attached by the builder awakens early. Builds can nest:
    // an inner one returns its root still dormant, and activation follows when the depth is back
    // at 0.
    m_BuildDepth++;
    GameObject* root = GameObject::Create(std::move(name), parent);
    try
    {
        if (builder)
            builder(*root);
    }
    catch (const std::exception& e)
    {
        // The error is logged and the partly built object is still activated and returned, so a
        // non-null result does not prove that the builder finished.
        Log::Error("Building '" + root->name() + "' failed: " + e.what());
    }
    m_BuildDepth--;
    if (m_BuildDepth == 0)
        ActivateTree(root);
    return root;
}

bool TemplateRef::valid() const
{
    // HasCurrent is tested first because Current throws without an engine.
    return !name.empty() && Engine::HasCurrent() && Engine::Current().HasTemplate(name);
}

GameObject* TemplateRef::Instantiate(GameObject* parent) const
{
    if (name.empty())
    {
        Log::Warning("Instantiate: the template reference is empty.");
        return nullptr;
    }
    return Engine::Current().Instantiate(name, parent);
}

// ---- static accessors ----

double Time::deltaTime()
{
    auto& t = Engine::Current().time();
    // With a step of 0.02 and a scaled frame of 0.05, FixedUpdate sees 0.02 and Update sees 0.05.
    // The unscaled accessors make no such switch.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
double Time::unscaledDeltaTime()
{
    return Engine::Current().time().unscaledDeltaTime;
}
double Time::time()
{
    auto& t = Engine::Current().time();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime()
{
    return Engine::Current().time().unscaledTime;
}
double Time::fixedDeltaTime()
{
    return Engine::Current().time().fixedDeltaTime;
}
double Time::fixedTime()
{
    return Engine::Current().time().fixedTime;
}
double Time::timeScale()
{
    return Engine::Current().time().timeScale;
}
double Time::realtimeSinceStartup()
{
    return Engine::Current().time().realtimeSinceStartup;
}
uint64_t Time::frameCount()
{
    return Engine::Current().time().frameCount;
}

bool Application::isPlaying()
{
    return Engine::HasCurrent() && Engine::Current().isPlaying();
}
void Application::Quit()
{
    // Without an engine this does nothing, where a direct call to Current would throw.
    if (Engine::HasCurrent())
        Engine::Current().RequestQuit();
}

} // namespace Platform
