/*
 * Builds and maintains the tree of scene objects. A parent's child list or a scene's root list
 * owns each created object through unique_ptr, and the object owns its components the same way.
 * Transforms store local placement only and ask their objects for the hierarchy, so world values
 * are worked out on demand by walking up the parents. Changes of enabled, active or parent state
 * are stored first and then reported to the current Engine. Create needs a current Engine, while
 * enabling, activating and attaching without one just update the fields.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Platform
{
namespace
{
int s_NextInstanceId = 1;
// name() returns a reference, so a component without an object needs a string that outlives the
// call.
const std::string kEmpty;
} // namespace

// Ref handles hold a weak_ptr to this token and read as null once it expires. Objects and
// components draw their ids from the same counter, starting at 1.
Object::Object() : m_Life(std::make_shared<int>(0)), m_InstanceId(s_NextInstanceId++) {}
Object::~Object() = default;

// ---- Component ----

Component::~Component() = default;

Transform* Component::transform() const
{
    return m_GameObject ? m_GameObject->transform() : nullptr;
}
const std::string& Component::name() const
{
    return m_GameObject ? m_GameObject->name() : kEmpty;
}

bool Component::isActiveAndEnabled() const
{
    // A component whose own destruction was requested counts as inactive at once, although it is
    // freed later.
    return m_Enabled && m_GameObject && m_GameObject->activeInHierarchy() && !m_DestroyRequested;
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // The flag is stored before the engine is called, so anything running from there already sees
    // the new state. Setting the same value again returns above and triggers nothing.
    m_Enabled = enabled;
    if (!Engine::HasCurrent())
        return;
    if (enabled)
        Engine::Current().EnableComponent(this);
    else
        Engine::Current().DisableComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle)
{
    handle.Stop();
}

void Component::StopAllRoutines()
{
    Engine::Current().StopRoutinesOf(this);
}

// ---- Transform ----

void Transform::SetLocalPosition(Vec3 p)
{
    m_LocalPosition = p;
    OnTransformChanged();
}
void Transform::SetLocalEulerAngles(Vec3 e)
{
    m_LocalEuler = e;
    OnTransformChanged();
}
void Transform::SetLocalRotationZ(float degrees)
{
    m_LocalEuler.z = degrees;
    OnTransformChanged();
}
void Transform::SetLocalScale(Vec3 s)
{
    m_LocalScale = s;
    OnTransformChanged();
}

Affine2D Transform::localToWorld() const
{
    // The parent matrix stands on the left, so the local placement applies first. With a parent at
    // x = 10 and scale 2, a local point x = 3 lands at 2 * 3 + 10 = 16. Of the Euler angles only z
    // takes part.
    Affine2D local = Affine2D::TRS(m_LocalPosition, m_LocalEuler.z, m_LocalScale);
    Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const
{
    // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
    Transform* p = parent();
    return p ? p->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(Vec3 world)
{
    Transform* p = parent();
    // Going through the local setter means the change hook runs here too.
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

float Transform::rotationZ() const
{
    float r = m_LocalEuler.z;
    for (Transform* p = parent(); p; p = p->parent())
        r += p->m_LocalEuler.z;
    return r;
}

void Transform::SetRotationZ(float degrees)
{
    float parentRot = 0;
    for (Transform* p = parent(); p; p = p->parent())
        parentRot += p->m_LocalEuler.z;
    // Removes what the ancestors add in rotationZ(). With ancestors at 30 and 15 degrees, asking
    // for 90 stores 45.
    SetLocalRotationZ(degrees - parentRot);
}

Vec3 Transform::lossyScale() const
{
    // Scales multiply per axis up the chain and rotation is ignored, so the result is approximate
    // when a rotated object sits under a non-uniformly scaled one.
    Vec3 s = m_LocalScale;
    for (Transform* p = parent(); p; p = p->parent())
        s = Vec3::Scale(s, p->m_LocalScale);
    return s;
}

Transform* Transform::parent() const
{
    GameObject* g = gameObject();
    return g && g->parent() ? g->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (gameObject())
        gameObject()->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

size_t Transform::childCount() const
{
    return gameObject() ? gameObject()->childCount() : 0;
}

Transform* Transform::GetChild(size_t index) const
{
    GameObject* c = gameObject() ? gameObject()->GetChild(index) : nullptr;
    return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const
{
    GameObject* c = gameObject() ? gameObject()->Find(path) : nullptr;
    return c ? c->transform() : nullptr;
}

int Transform::GetSiblingIndex() const
{
    return gameObject() ? gameObject()->GetSiblingIndex() : 0;
}
void Transform::SetSiblingIndex(int index)
{
    if (gameObject())
        gameObject()->SetSiblingIndex(index);
}
void Transform::SetAsLastSibling()
{
    // This object is already in the list, so the last index is the count minus one. For a root the
    // huge index is clamped to the end by GameObject::SetSiblingIndex.
    if (gameObject() && gameObject()->parent())
        gameObject()->SetSiblingIndex(static_cast<int>(gameObject()->parent()->childCount()) - 1);
    else if (gameObject() && gameObject()->scene())
        gameObject()->SetSiblingIndex(1 << 30);
}

void Transform::CopyFrom(const Transform& other)
{
    // Writes the fields directly, so no change hook runs.
    m_LocalPosition = other.m_LocalPosition;
    m_LocalEuler = other.m_LocalEuler;
    m_LocalScale = other.m_LocalScale;
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : m_Name(std::move(name))
{
    // The transform is the first component from construction on. m_Components owns it, and
    // m_Transform is a plain pointer to the same instance that must be updated whenever it is
    // replaced.
    auto t = std::make_unique<Transform>();
    t->m_GameObject = this;
    m_Transform = t.get();
    m_Components.push_back(std::move(t));
}

GameObject::~GameObject()
{
    // Children first, then components, so no child outlives its parent.
    m_Children.clear();
    m_Components.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent)
{
    Engine& e = Engine::Current();
    // The constructor is private, which rules out make_unique here.
    std::unique_ptr<GameObject> g(new GameObject(std::move(name)));
    GameObject* raw = g.get();
    if (parent)
    {
        // Parent and scene are set before the engine hears of the object, so code running from
        // there finds it in its place.
        raw->m_Parent = parent;
        raw->m_Scene = parent->m_Scene;
        parent->m_Children.push_back(std::move(g));
    }
    else
    {
        Scene* s = e.activeScene();
        if (!s)
        {
            e.LoadSceneNow(-1); // an empty scene
            s = e.activeScene();
        }
        raw->m_Scene = s;
        s->m_Roots.push_back(std::move(g));
    }
    // The constructor adds the transform without AttachComponent, so its sequence number and the
    // engine notice are supplied here.
    raw->m_Transform->m_Seq = e.NextSeq();
    // The transform counts as an awoken component of an active object.
    e.OnComponentAttached(raw->m_Transform);
    return raw;
}

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* g = this; g; g = g->m_Parent)
        if (!g->m_ActiveSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool active)
{
    if (m_ActiveSelf == active)
        return;
    // Compares the effective state, not the flag. Under an inactive parent both values are false,
    // so only the flag changes and the engine is not called.
    bool wasActive = activeInHierarchy();
    m_ActiveSelf = active;
    bool isActive = activeInHierarchy();
    if (!Engine::HasCurrent() || wasActive == isActive)
        return;
    if (isActive)
        Engine::Current().ActivateTree(this);
    else
        Engine::Current().DeactivateTree(this);
}

Scene* GameObject::scene() const
{
    return m_Scene;
}

GameObject* GameObject::root() const
{
    const GameObject* g = this;
    while (g->m_Parent)
        g = g->m_Parent;
    return const_cast<GameObject*>(g);
}

int GameObject::GetSiblingIndex() const
{
    // With neither parent nor scene the search falls back to the object's own children, where it
    // cannot find itself, and the result is 0.
    const auto& list = m_Parent ? m_Parent->m_Children : (m_Scene ? m_Scene->m_Roots : m_Children);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index)
{
    auto* list = m_Parent ? &m_Parent->m_Children : (m_Scene ? &m_Scene->m_Roots : nullptr);
    if (!list)
        return;
    int cur = GetSiblingIndex();
    int n = static_cast<int>(list->size());
    // Negative values become 0 and values past the end become the last position.
    index = std::clamp(index, 0, n - 1);
    if (cur == index)
        return;
    // The index is the final position, counted after removal. Moving A to 2 in A B C D leaves B C
    // D, then gives B C A D.
    auto ptr = std::move((*list)[cur]);
    list->erase(list->begin() + cur);
    list->insert(list->begin() + index, std::move(ptr));
    if (m_Parent)
        m_Parent->m_Transform->OnTransformChanged();
}

bool GameObject::IsChildOf(const GameObject* ancestor) const
{
    for (const GameObject* g = this; g; g = g->m_Parent)
        if (g == ancestor)
            return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays)
{
    if (newParent == m_Parent)
        return;
    // IsChildOf also returns true for the object itself, so this rejects self-parenting too. A
    // cycle would make the upward parent walks endless.
    if (newParent && newParent->IsChildOf(this))
    {
        Log::Error("SetParent: cannot move an object under its own descendant: " + m_Name);
        return;
    }
    // Active state and world placement have to be read before the move, because both depend on the
    // old parents.
    bool wasActive = activeInHierarchy();
    Vec3 worldPos = m_Transform->position();
    float worldRot = m_Transform->rotationZ();
    Vec3 worldScale = m_Transform->lossyScale();

    auto& oldList = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    std::unique_ptr<GameObject> self;
    for (auto it = oldList.begin(); it != oldList.end(); ++it)
        if (it->get() == this)
        {
            // Taking ownership before the erase keeps the object and its subtree alive between the
            // two lists.
            self = std::move(*it);
            oldList.erase(it);
            break;
        }
    if (!self)
        return;
    m_Parent = newParent;
    Scene* newScene = newParent ? newParent->m_Scene : m_Scene;
    // The whole subtree changes scene, inactive objects included. Without a new parent the object
    // becomes a root of the scene it is already in.
    ForEachInTree([newScene](const GameObject* g) { const_cast<GameObject*>(g)->m_Scene = newScene; }, true);
    if (newParent)
        newParent->m_Children.push_back(std::move(self));
    else
        m_Scene->m_Roots.push_back(std::move(self));

    if (worldPositionStays)
    {
        Transform* p = m_Transform->parent();
        Vec3 local = p ? p->InverseTransformPoint(worldPos) : worldPos;
        float prot = p ? p->rotationZ() : 0.0f;
        Vec3 ps = p ? p->lossyScale() : Vec3::one();
        m_Transform->m_LocalPosition = local;
        m_Transform->m_LocalEuler.z = worldRot - prot;
        // Divides out the new parent's scale: world scale 6 under a parent scale of 2 gives local
        // 3. An axis with parent scale 0 cannot be divided and takes the world value as its local
        // one.
        m_Transform->m_LocalScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                     ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                     ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    // The fields above are written directly so that the hooks run once, after the new placement is
    // complete.
    m_Transform->OnParentChanged();
    m_Transform->OnTransformChanged();

    bool isActive = activeInHierarchy();
    if (Engine::HasCurrent() && wasActive != isActive)
    {
        if (isActive)
            Engine::Current().ActivateTree(this);
        else
            Engine::Current().DeactivateTree(this);
    }
}

GameObject* GameObject::FindChild(std::string_view name) const
{
    for (auto& c : m_Children)
        if (c->m_Name == name)
            return c.get();
    return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const
{
    const GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size())
    {
        // For "Panel/OK" the first pass takes "Panel" and continues at 6, and the second finds no
        // slash and takes the rest. Empty parts are skipped, so leading, doubled and trailing
        // slashes do no harm.
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!part.empty())
            cur = cur->FindChild(part);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    // An empty path returns this object, but a path made only of slashes matches nothing and gives
    // null.
    return cur == this && !path.empty() ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view name) const
{
    for (auto& c : m_Children)
    {
        // Each child's whole subtree is searched before the next sibling, so a deep match under
        // the first child wins over a direct child further on.
        if (c->m_Name == name)
            return c.get();
        if (auto* f = c->FindDeep(name))
            return f;
    }
    return nullptr;
}

std::string GameObject::GetPath() const
{
    std::string p = m_Name;
    for (const GameObject* g = m_Parent; g; g = g->m_Parent)
        p = g->m_Name + "/" + p;
    return p;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c)
{
    Component* raw = c.get();
    // The owner is set before the engine is notified, so calls made from there can already use
    // gameObject().
    raw->m_GameObject = this;
    m_Components.push_back(std::move(c));
    if (Engine::HasCurrent())
    {
        raw->m_Seq = Engine::Current().NextSeq();
        Engine::Current().OnComponentAttached(raw);
    }
    return raw;
}

void GameObject::InstallTransform(std::unique_ptr<Transform> t)
{
    // The old transform leaves the engine's live set before it is freed.
    if (m_Transform->m_EnableDelivered && Engine::HasCurrent())
        Engine::Current().DisableComponent(m_Transform);
    // Placement, awoken flag and sequence number must be copied now, while the old transform still
    // exists.
    t->m_GameObject = this;
    t->CopyFrom(*m_Transform);
    t->m_Awoken = m_Transform->m_Awoken;
    t->m_Seq = m_Transform->m_Seq;
    Transform* raw = t.get();
    for (auto& c : m_Components)
        if (c.get() == m_Transform)
        {
            // Reuses the old slot, so the component order stays the same. The assignment frees the
            // old transform and leaves m_Transform dangling until it is reset below, so the loop
            // must stop here.
            c = std::move(t);
            break;
        }
    m_Transform = raw;
    if (Engine::HasCurrent())
        Engine::Current().OnComponentAttached(raw);
}

void Destroy(GameObject* object)
{
    // Null is ignored, and without a current engine the request has no effect.
    if (object && Engine::HasCurrent())
        Engine::Current().Destroy(object);
}

void Destroy(Component* component)
{
    if (component && Engine::HasCurrent())
        Engine::Current().Destroy(component);
}

} // namespace Platform
