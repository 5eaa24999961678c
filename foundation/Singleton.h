#pragma once
// Scene singletons, singleton data assets and the routine runner.
//
// Singleton<T>: the base of every manager component that exists once and is
// reached from anywhere through T::Instance(). The first use finds the one
// active T in the loaded scenes or, while the app runs, creates an object
// "(singleton) <T's full name>" that lives across scene loads. Once an
// instance of T has been destroyed (the app is shutting down), Instance()
// answers nullptr with a warning for the rest of the run. A per-type lock
// guards the lookup, so concurrent first uses create at most one instance.
//
// Subclasses that override OnDestroy must call Singleton<T>::OnDestroy().

#include "foundation/M.h"
#include "foundation/TypeName.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/services/Resources.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Zel::Utils
{

template <class T> class Singleton : public Platform::Component
{
  public:
    static T* Instance();

    // Stores the value without checks.
    static void SetInstance(T* value)
    {
        std::lock_guard<std::recursive_mutex> lock(s_Lock);
        s_Instance = Platform::Ref<T>(value);
    }

    // Set once an instance of T has been destroyed; never cleared in a run.
    static bool applicationIsQuitting() { return s_ApplicationIsQuitting.load(); }

    // Clears the destroyed flag and the cached instance, so tests that each
    // run their own engine stay independent. Tests only.
    static void ResetForTests()
    {
        std::lock_guard<std::recursive_mutex> lock(s_Lock);
        s_Instance = nullptr;
        s_ApplicationIsQuitting = false;
    }

    void OnDestroy() override { s_ApplicationIsQuitting = true; }

  private:
    // The lock is recursive: creating the component runs its Awake, which
    // may itself ask for the instance.
    static inline std::recursive_mutex s_Lock;
    static inline Platform::Ref<T> s_Instance;
    static inline std::atomic<bool> s_ApplicationIsQuitting{false};
};

template <class T> T* Singleton<T>::Instance()
{
    if (s_ApplicationIsQuitting.load())
    {
        Zel::Debugging::M::LogWarning("Singleton",
                                      "Instance '" + TypeFullName<T>() +
                                          "' already destroyed on application quit. Won't create again "
                                          "- returning null.");
        return nullptr;
    }

    std::lock_guard<std::recursive_mutex> lock(s_Lock);
    if (!s_Instance)
    {
        std::vector<T*> found;
        if (Platform::Engine::HasCurrent())
            found = Platform::Engine::Current().FindObjectsOfType<T>();
        s_Instance = Platform::Ref<T>(found.empty() ? nullptr : found.front());
        if (found.size() > 1)
        {
            Zel::Debugging::M::LogError("Singleton",
                                        "Something went really wrong  - there should never be more than 1 "
                                        "singleton! Reopening the scene might fix it.");
        }
        else if (!s_Instance && Platform::Application::isPlaying())
        {
            const std::string typeName = TypeFullName<T>();
            Platform::GameObject* object = Platform::GameObject::Create("(singleton) " + typeName);
            T* created = object->AddComponent<T>();
            s_Instance = Platform::Ref<T>(created);
            Platform::Engine::Current().DontDestroyOnLoad(object);
            Zel::Debugging::M::Log("Singleton", "An instance of " + typeName +
                                                    " is needed in the scene, so '" + object->name() +
                                                    "' was created to live across scene loads.");
        }
    }
    return s_Instance.get();
}

// ScriptableSingleton<T>: a singleton data asset loaded from the app's
// resources by the type's short name. When no such resource exists, or it
// does not load as a T, a default T is made and its OnCreate called once.
template <class T> class ScriptableSingleton
{
  public:
    virtual ~ScriptableSingleton() = default;

    static T* Instance()
    {
        if (!s_CachedInstance)
        {
            if (std::optional<Platform::Json> data = Platform::Resources::LoadJson(ResourcePath()))
            {
                auto loaded = std::make_unique<T>();
                if (loaded->LoadFromResource(*data))
                    s_CachedInstance = std::move(loaded);
            }
        }
        if (!s_CachedInstance)
        {
            Zel::Debugging::M::LogWarning("ScriptableSingleton",
                                          "No instance of " + FileName() + " found, using default values");
            s_CachedInstance = std::make_unique<T>();
            s_CachedInstance->OnCreate();
        }
        return s_CachedInstance.get();
    }

    // The type's name without namespaces; the resource path is the same.
    static std::string FileName() { return TypeShortName<T>(); }
    static std::string ResourcePath() { return FileName(); }

    // Drops the cached instance. Tests only.
    static void ResetForTests() { s_CachedInstance.reset(); }

    // Called once on a default instance made because no asset was found.
    virtual void OnCreate() {}
    // Fills the asset from its resource; false when the data is not a T.
    virtual bool LoadFromResource(const Platform::Json& /*data*/) { return false; }

  private:
    static inline std::unique_ptr<T> s_CachedInstance;
};

} // namespace Zel::Utils
