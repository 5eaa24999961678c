#pragma once
// The scene object model: objects with components, a transform hierarchy and
// liveness-checked handles.
//
// Lifecycle of a component, in this order:
//   Awake          once, when its object is first active in the hierarchy
//                  (at once on AddComponent, or after a template or scene
//                  has been built completely, ordered by ExecutionOrder)
//   OnEnable       each time it becomes enabled and active in the hierarchy
//   Start          once, at the start of the first frame it is enabled in,
//                  always before its first FixedUpdate/Update/LateUpdate
//   FixedUpdate    per fixed step (0.02 s by default), before Update
//   Update         per frame
//   LateUpdate     per frame, after Update, routines and tweens
//   OnEndOfFrame   per frame, last
//   OnDisable      each time it stops being enabled and active
//   OnDestroy      once, when it is destroyed (only if it had awoken)
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit
// Within a phase components run by ExecutionOrder() (lower first), then in
// the order they were enabled.
//
// Destroy() is deferred to the end of the frame; afterwards every Ref to the
// object or component reports destroyed (null).

#include "platform/core/Math.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform
{

class GameObject;
class Transform;
class Scene;
class Engine;

class Object
{
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return m_InstanceId; }
    bool IsDestroyRequested() const { return m_DestroyRequested; }
    const std::shared_ptr<int>& LifeToken() const { return m_Life; }

  protected:
    friend class Engine;
    std::shared_ptr<int> m_Life;
    int m_InstanceId;
    bool m_DestroyRequested = false;
};

// A handle that knows whether its target still exists. Converts to false and
// yields nullptr once the target has been destroyed.
template <class T> class Ref
{
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_Ptr(p)
    {
        if (p)
            m_Life = static_cast<const Object*>(p)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : m_Ptr(o.get()), m_Life(o.life())
    {
    }

    T* get() const { return m_Life.expired() ? nullptr : m_Ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when the handle was set and its target has been destroyed since.
    bool IsDestroyed() const { return m_Ptr != nullptr && m_Life.expired(); }
    // Identity comparison (also for destroyed targets).
    bool operator==(const Ref& o) const { return m_Ptr == o.m_Ptr; }
    bool operator==(const T* p) const { return get() == p; }
    const void* raw() const { return m_Ptr; }
    const std::weak_ptr<int>& life() const { return m_Life; }

  private:
    T* m_Ptr = nullptr;
    std::weak_ptr<int> m_Life;
};

// True when the pointer is null or the object has been destroyed.
template <class T> bool IsNullOrDestroyed(const Ref<T>& r)
{
    return !r;
}

class Component : public Object
{
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const;
    const std::string& name() const;

    // Behaviour enabled flag.
    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lower runs first in every phase (and in the Awake order of a batch).
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEndOfFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    bool hasAwoken() const { return m_Awoken; }
    bool hasStarted() const { return m_Started; }

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnableDelivered = false; // OnEnable called and no OnDisable since
    bool m_Started = false;
    bool m_StartQueued = false;
    int m_Order = 0;
    uint64_t m_Seq = 0;
};

// Position, z rotation and scale relative to the parent object.
class Transform : public Component
{
  public:
    Vec3 localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return m_LocalEuler; }
    void SetLocalEulerAngles(Vec3 e);
    // Rotation about z in degrees (the only rotation the 2D world uses).
    float localRotationZ() const { return m_LocalEuler.z; }
    void SetLocalRotationZ(float degrees);
    Vec3 localScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotationZ() const;
    void SetRotationZ(float degrees);
    Vec3 lossyScale() const;

    Affine2D localToWorld() const;
    Affine2D worldToLocal() const { return localToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().MultiplyPoint(world); }
    void Rotate(float zDegrees) { SetLocalRotationZ(m_LocalEuler.z + zDegrees); }
    void Translate(Vec3 d) { SetLocalPosition(m_LocalPosition + d); }

    // Hierarchy, forwarded to the object.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Called when the placement or the parent changed (rect transforms
    // override them to keep their layout up to date).
    virtual void OnTransformChanged() {}
    virtual void OnParentChanged() {}
    // Copies placement from the transform this one replaces.
    virtual void CopyFrom(const Transform& other);

  protected:
    friend class GameObject;
    Vec3 m_LocalPosition;
    Vec3 m_LocalEuler;
    Vec3 m_LocalScale{1, 1, 1};
};

class GameObject final : public Object
{
  public:
    // Creates an object under parent, or as a root of the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return m_Name; }
    void SetName(std::string n) { m_Name = std::move(n); }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string t) { m_Tag = std::move(t); }

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return m_Transform; }
    Scene* scene() const;

    GameObject* parent() const { return m_Parent; }
    GameObject* root() const;
    size_t childCount() const { return m_Children.size(); }
    GameObject* GetChild(size_t i) const { return i < m_Children.size() ? m_Children[i].get() : nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_Children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Moves this object under newParent (nullptr: a root of its scene). With
    // worldPositionStays the world placement is kept.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject* ancestor) const;

    // Direct child by name (inactive children included).
    GameObject* FindChild(std::string_view name) const;
    // Descendant by slash path ("Panel/Buttons/OK"), inactive included.
    GameObject* Find(std::string_view path) const;
    // First descendant with the name, depth first (inactive included).
    GameObject* FindDeep(std::string_view name) const;
    // "Root/Child/Leaf".
    std::string GetPath() const;

    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    // Swaps the transform for a subclass (e.g. a rect transform), keeping the
    // placement. Returns the new transform.
    template <class T> T* ReplaceTransform();

  private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    explicit GameObject(std::string name);
    Component* AttachComponent(std::unique_ptr<Component> c);
    void InstallTransform(std::unique_ptr<Transform> t);
    template <class F> void ForEachInTree(F&& f, bool includeInactive) const;

    std::string m_Name;
    std::string m_Tag = "Untagged";
    bool m_ActiveSelf = true;
    GameObject* m_Parent = nullptr;
    Scene* m_Scene = nullptr;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::vector<std::unique_ptr<GameObject>> m_Children;
};

// ---- template implementations ----

template <class F> void GameObject::ForEachInTree(F&& f, bool includeInactive) const
{
    if (!includeInactive && !m_ActiveSelf)
        return;
    f(this);
    for (auto& c : m_Children)
        c->ForEachInTree(f, includeInactive);
}

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

template <class T> T* GameObject::GetComponent() const
{
    for (auto& c : m_Components)
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    for (auto& c : m_Components)
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    T* found = nullptr;
    // Depth first, this object first. The object itself is searched even when
    // inactive only if includeInactive.
    struct Walker
    {
        static T* Walk(const GameObject* g, bool inc)
        {
            if (!inc && !g->activeInHierarchy())
                return nullptr;
            if (auto* t = g->GetComponent<T>())
                return t;
            for (auto& ch : g->children())
                if (auto* t = Walk(ch.get(), inc))
                    return t;
            return nullptr;
        }
    };
    found = Walker::Walk(this, includeInactive);
    return found;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    struct Walker
    {
        static void Walk(const GameObject* g, bool inc, std::vector<T*>& out)
        {
            if (!inc && !g->activeInHierarchy())
                return;
            for (auto* t : g->GetComponents<T>())
                out.push_back(t);
            for (auto& ch : g->children())
                Walk(ch.get(), inc, out);
        }
    };
    Walker::Walk(this, includeInactive, out);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const
{
    for (const GameObject* g = this; g; g = g->parent())
        if (auto* t = g->GetComponent<T>())
            return t;
    return nullptr;
}

template <class T> T* GameObject::ReplaceTransform()
{
    static_assert(std::is_base_of_v<Transform, T>, "ReplaceTransform needs a transform type");
    if (auto* existing = dynamic_cast<T*>(m_Transform))
        return existing;
    auto t = std::make_unique<T>();
    T* raw = t.get();
    InstallTransform(std::move(t));
    return raw;
}

template <class T> T* Component::GetComponent() const
{
    return m_GameObject ? m_GameObject->GetComponent<T>() : nullptr;
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return m_GameObject ? m_GameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const
{
    return m_GameObject ? m_GameObject->GetComponentInParent<T>() : nullptr;
}

// Requests destruction of an object (with its subtree) or of a component at
// the end of the current frame.
void Destroy(GameObject* object);
void Destroy(Component* component);

} // namespace Platform
