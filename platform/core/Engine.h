#pragma once
// The engine: frame loop with fixed steps, time values, scenes (loaded at once
// or in the background with held activation), templates, frame hooks for the
// platform services and the application flags.
//
// One frame, Engine::Tick(dt):
//   1. time advances (delta = dt * timeScale; unscaled = dt)
//   2. pending Start calls
//   3. fixed steps accumulated from the scaled delta (FixedUpdate)
//   4. hooks BeforeUpdate (input, network completions), pending Start calls
//   5. Update
//   6. routines (frame, second, predicate and routine waits)
//   7. hooks AfterUpdate (tweens, animators)
//   8. LateUpdate
//   9. hooks AfterLateUpdate (layout, drawing)
//  10. end-of-frame routines, OnEndOfFrame, hooks EndOfFrame
//  11. deferred destruction
//  12. scene loads (progress, activation), then destruction again

#include "platform/core/Object.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Platform
{

class Scene
{
  public:
    Scene(int buildIndex, std::string name) : m_BuildIndex(buildIndex), m_Name(std::move(name)) {}
    int buildIndex() const { return m_BuildIndex; }
    const std::string& name() const { return m_Name; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_Roots; }
    // A root object by name (inactive included).
    GameObject* FindRoot(std::string_view name) const;

  private:
    friend class Engine;
    friend class GameObject;
    int m_BuildIndex;
    std::string m_Name;
    std::vector<std::unique_ptr<GameObject>> m_Roots;
};

// A background scene load. progress stops at 0.9 while activation is held.
class AsyncOperation
{
  public:
    float progress() const { return m_Progress; }
    bool isDone() const { return m_Done; }
    bool allowSceneActivation() const { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowActivation = allow; }
    std::function<void(AsyncOperation&)> completed;

  private:
    friend class Engine;
    int m_SceneIndex = 0;
    float m_Progress = 0;
    bool m_Done = false;
    bool m_AllowActivation = true;
};

enum class FramePhase
{
    BeforeUpdate,
    AfterUpdate,
    AfterLateUpdate,
    EndOfFrame
};

// A named template (what an editor would call a prefab): a builder that fills
// a fresh root object with children, components and their settings.
using TemplateBuilder = std::function<void(GameObject& root)>;

struct TemplateRef
{
    std::string name;
    bool valid() const;
    GameObject* Instantiate(GameObject* parent = nullptr) const;
};

// Time values of the current frame.
struct TimeState
{
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0;
    double timeScale = 1;
    double realtimeSinceStartup = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

class Engine
{
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running program (or test). Exactly one at a time.
    static Engine& Current();
    static bool HasCurrent();

    // ---- frame loop ----
    void Tick(double dt);
    const TimeState& time() const { return m_Time; }
    void SetTimeScale(double s) { m_Time.timeScale = s; }
    void SetFixedDeltaTime(double s) { m_Time.fixedDeltaTime = s; }

    int AddFrameHook(FramePhase phase, std::function<void()> fn, int order = 0);
    void RemoveFrameHook(int id);

    // ---- application ----
    bool isPlaying() const { return m_Playing; }
    void SetPlaying(bool p) { m_Playing = p; }
    void RequestQuit() { m_QuitRequested = true; }
    bool quitRequested() const { return m_QuitRequested; }
    bool hasFocus() const { return m_HasFocus; }
    bool isPaused() const { return m_Paused; }
    void SetApplicationFocus(bool focus);
    void SetApplicationPause(bool paused);
    // Sends OnApplicationQuit to every component, then clears isPlaying.
    void DispatchQuit();

    // ---- scenes ----
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    bool HasScene(int buildIndex) const;
    // Replaces the active scene now (used at boot and by tests).
    void LoadSceneNow(int buildIndex);
    // Replaces the active scene at the end of the current frame.
    void LoadScene(int buildIndex);
    // Loads in the background. Progress rises over a few frames to 0.9 and
    // holds there until activation is allowed; then, at the end of that
    // frame, the scene replaces the active one and progress becomes 1.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    Scene* activeScene() const { return m_ActiveScene.get(); }
    Scene* persistentScene() const { return m_PersistentScene.get(); }
    // Keeps a root object alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    // Frames a background load takes to reach 0.9.
    void SetSceneLoadFrames(int frames) { m_SceneLoadFrames = frames < 1 ? 1 : frames; }

    // ---- templates ----
    void RegisterTemplate(std::string name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const;
    // Builds a fresh tree under parent; nullptr with a warning if unknown.
    GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr);
    // Builds a tree with a builder function, deferring Awake until complete.
    GameObject* Build(std::string name, GameObject* parent, const TemplateBuilder& builder);

    // ---- queries ----
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Root objects of the loaded scenes (active scene first).
    std::vector<GameObject*> Roots() const;
    // Object by slash path from a root ("MainCanvas/Home/Play"); inactive
    // objects included.
    GameObject* FindByPath(std::string_view path) const;
    // The first object with the name that is active in the hierarchy, depth
    // first over the roots (active scene first); inactive subtrees are
    // skipped. nullptr when there is none.
    GameObject* FindActiveByName(std::string_view name) const;

    // ---- destruction ----
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys at once (tests and teardown).
    void DestroyImmediate(GameObject* object);
    uint64_t NextSeq() { return ++m_Seq; }

    // Internal: used by the object model and routines.
    void OnComponentAttached(Component* c);
    void ActivateTree(GameObject* root);
    void DeactivateTree(GameObject* root);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    bool isBuilding() const { return m_BuildDepth > 0; }
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutinesOf(Component* owner);
    void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
    void StopRoutineState(const std::shared_ptr<RoutineState>& s);

  private:
    struct Hook
    {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    struct OrderLess
    {
        bool operator()(const Component* a, const Component* b) const
        {
            if (a->m_Order != b->m_Order)
                return a->m_Order < b->m_Order;
            return a->m_Seq < b->m_Seq;
        }
    };

    void ActivateRoots(const std::vector<GameObject*>& roots);
    void RunStarts();
    void RunPhase(void (Component::*method)());
    void RunHooks(FramePhase phase);
    void RunRoutines(bool endOfFrame);
    void ProcessDestroyQueue();
    void ProcessSceneLoads();
    void SwitchScene(int buildIndex);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void CollectDestroy(GameObject* g, std::vector<Component*>& comps);
    template <class T>
    void FindIn(const std::vector<std::unique_ptr<GameObject>>& roots, bool inc, std::vector<T*>& out) const;

    static Engine* s_Current;
    TimeState m_Time;
    double m_FixedAccumulator = 0;
    bool m_Playing = true;
    bool m_QuitRequested = false;
    bool m_HasFocus = true;
    bool m_Paused = false;
    uint64_t m_Seq = 0;
    int m_BuildDepth = 0;
    int m_NextHookId = 1;
    int m_SceneLoadFrames = 3;
    bool m_TearingDown = false;

    std::vector<Hook> m_Hooks;
    std::set<Component*, OrderLess> m_Live;
    std::vector<Ref<Component>> m_StartQueue;
    std::vector<std::shared_ptr<RoutineState>> m_Routines;
    std::vector<Ref<GameObject>> m_DestroyObjects;
    std::vector<Ref<Component>> m_DestroyComponents;

    struct SceneEntry
    {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, SceneEntry> m_SceneBuilders;
    std::unique_ptr<Scene> m_ActiveScene;
    std::unique_ptr<Scene> m_PersistentScene;
    std::vector<std::shared_ptr<AsyncOperation>> m_AsyncLoads;
    int m_PendingLoad = -1;

    std::map<std::string, TemplateBuilder> m_Templates;
};

// Static accessors for the current engine's time, as game code reads them.
struct Time
{
    static double deltaTime();
    static double unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static double fixedDeltaTime();
    static double fixedTime();
    static double timeScale();
    static double realtimeSinceStartup();
    static uint64_t frameCount();
};

struct Application
{
    static bool isPlaying();
    static void Quit();
};

template <class T>
void Engine::FindIn(const std::vector<std::unique_ptr<GameObject>>& roots, bool inc,
                    std::vector<T*>& out) const
{
    for (auto& r : roots)
    {
        if (r->IsDestroyRequested())
            continue;
        for (auto* c : r->GetComponentsInChildren<T>(inc))
        {
            if (c->IsDestroyRequested())
                continue;
            out.push_back(c);
        }
    }
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> out;
    if (m_ActiveScene)
        FindIn<T>(m_ActiveScene->roots(), includeInactive, out);
    if (m_PersistentScene)
        FindIn<T>(m_PersistentScene->roots(), includeInactive, out);
    return out;
}

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const
{
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace Platform
