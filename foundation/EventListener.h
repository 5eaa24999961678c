#pragma once
// A listener of the event bus: a callable bound to a target object and a
// method. Two listeners are the same registration when their target and
// method key are the same, which is what unregistering compares; the
// callable itself is never compared.
//
// A listener bound to a scene object or component (anything derived from
// Platform::Object), or to an object owned by a shared_ptr, knows when its
// target is gone: the bus then skips it.
//
//   auto l = EventListener::Bind(this, &MainMenu::OnConnectionUp);
//   EventManager::Instance().RegisterListener("ConnectionUpdateUp", l);
//   ...
//   EventManager::Instance().UnregisterListener("ConnectionUpdateUp", l);
//
// The argument is a std::any; an empty std::any is the null argument.

#include "platform/core/Object.h"

#include <any>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Zel::Core
{

class EventListener
{
  public:
    using Callback = std::function<void(const std::any&)>;

    EventListener() = default;

    // Bound to a scene object or component; skipped once it is destroyed.
    EventListener(const Platform::Object* target, std::string methodKey, Callback callback)
        : m_Target(target), m_Method(std::move(methodKey)), m_Callback(std::move(callback))
    {
        if (target)
        {
            m_Life = target->LifeToken();
            m_Tracked = true;
        }
    }

    // Bound to an object owned by a shared_ptr; skipped once it has expired.
    template <class T>
    EventListener(const std::shared_ptr<T>& target, std::string methodKey, Callback callback)
        : m_Target(target.get()), m_Method(std::move(methodKey)), m_Callback(std::move(callback))
    {
        if (target)
        {
            m_Life = std::shared_ptr<const void>(target);
            m_Tracked = true;
        }
    }

    // Bound to a plain object that unregisters before it goes away (service
    // objects owned for the app's life).
    static EventListener Plain(const void* target, std::string methodKey, Callback callback)
    {
        EventListener l;
        l.m_Target = target;
        l.m_Method = std::move(methodKey);
        l.m_Callback = std::move(callback);
        return l;
    }

    // A member function taking the argument (it may be declared in a base
    // class of the target's type).
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    static EventListener Bind(T* target, void (C::*method)(const std::any&))
    {
        return Make(target, MethodKey(method),
                    [target, method](const std::any& arg) { (target->*method)(arg); });
    }

    // A member function that ignores the argument.
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    static EventListener Bind(T* target, void (C::*method)())
    {
        return Make(target, MethodKey(method), [target, method](const std::any&) { (target->*method)(); });
    }

    // Same target and same method.
    bool SameAs(const EventListener& other) const
    {
        return m_Target == other.m_Target && m_Method == other.m_Method;
    }
    bool operator==(const EventListener& other) const { return SameAs(other); }

    // True when the target was a tracked object that no longer exists.
    bool IsTargetDestroyed() const { return m_Tracked && m_Life.expired(); }

    explicit operator bool() const { return static_cast<bool>(m_Callback); }
    void operator()(const std::any& arg) const
    {
        if (m_Callback)
            m_Callback(arg);
    }

    const void* target() const { return m_Target; }
    const std::string& methodKey() const { return m_Method; }

  private:
    template <class T> static EventListener Make(T* target, std::string key, Callback cb)
    {
        if constexpr (std::is_base_of_v<Platform::Object, T>)
            return EventListener(static_cast<const Platform::Object*>(target), std::move(key), std::move(cb));
        else
            return Plain(target, std::move(key), std::move(cb));
    }

    // A key identifying a member function: its class and the bytes of the
    // member pointer (equal pointers have equal bytes).
    template <class P> static std::string MethodKey(P method)
    {
        unsigned char bytes[sizeof(P)];
        std::memcpy(bytes, &method, sizeof(P));
        static const char* hex = "0123456789abcdef";
        std::string key = typeid(P).name();
        key += '#';
        for (unsigned char b : bytes)
        {
            key += hex[b >> 4];
            key += hex[b & 15];
        }
        return key;
    }

    const void* m_Target = nullptr;
    std::string m_Method;
    Callback m_Callback;
    std::weak_ptr<const void> m_Life;
    bool m_Tracked = false;
};

} // namespace Zel::Core
