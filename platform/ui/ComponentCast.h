#pragma once
// Fast component queries for the toolkit's per-frame walks. A dynamic_cast
// across the toolkit's interfaces is slow (it compares type names); the
// offset from a component to its T part depends only on the component's
// dynamic type, so it is worked out once per type and remembered.

#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <unordered_map>

namespace Platform::UIDetail
{

template <class T> T* FastCast(Component* c)
{
    if (!c)
        return nullptr;
    constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
    // A small direct-mapped cache in front of the map.
    struct Slot
    {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    thread_local Slot slots[64];
    thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> cache;
    const std::type_info* key = &typeid(*c);
    // Fibonacci hashing: type_info objects sit close together, and their
    // low address bits alone collide.
    Slot& slot =
        slots[(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >>
              58];
    std::ptrdiff_t off;
    if (slot.type == key)
        off = slot.offset;
    else
    {
        auto it = cache.find(key);
        if (it == cache.end())
        {
            T* t = dynamic_cast<T*>(c);
            it =
                cache.emplace(key, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNone).first;
        }
        off = it->second;
        slot.type = key;
        slot.offset = off;
    }
    if (off == kNone)
        return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
}

template <class T> const T* FastCast(const Component* c)
{
    return FastCast<T>(const_cast<Component*>(c));
}

// Calls f(T*) for each component of the object that is a T (destroyed ones
// skipped), in component order.
template <class T, class F> void ForEach(const GameObject* g, F&& f)
{
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (T* t = FastCast<T>(c.get()))
                f(t);
}

template <class T> T* First(const GameObject* g)
{
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (T* t = FastCast<T>(c.get()))
                return t;
    return nullptr;
}

} // namespace Platform::UIDetail

#include <utility>
#include <vector>

namespace Platform
{
class RectTransform;
}

namespace Platform::UIDetail
{

template <class T> std::vector<T*> All(const GameObject* g)
{
    std::vector<T*> out;
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (T* t = FastCast<T>(c.get()))
                out.push_back(t);
    return out;
}

template <class T> std::vector<std::pair<Component*, T*>> AllWithOwner(const GameObject* g)
{
    std::vector<std::pair<Component*, T*>> out;
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (T* t = FastCast<T>(c.get()))
                out.emplace_back(c.get(), t);
    return out;
}

} // namespace Platform::UIDetail
