#include "foundation/Extensions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zel::Utils
{
namespace
{
std::uint8_t ToByte(float channel)
{
    const float clamped = std::clamp(std::isnan(channel) ? 0.0f : channel, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));
}

void CollectDescendants(Platform::GameObject* g, std::vector<Platform::GameObject*>& out)
{
    for (const auto& child : g->children())
    {
        out.push_back(child.get());
        CollectDescendants(child.get(), out);
    }
}
} // namespace

Color32 Color32::FromColor(const Platform::Color& c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

std::string ArrayUtils::ToString(std::span<const int> arr)
{
    std::string out = "[";
    for (size_t i = 0; i < arr.size(); ++i)
    {
        if (i > 0)
            out += ',';
        out += std::to_string(arr[i]);
    }
    return out + "]";
}

float ExtensionMethods::Remap(float value, float from1, float to1, float from2, float to2)
{
    return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}

std::string ExtensionMethods::ToHex(const Color32& color)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t v : {color.r, color.g, color.b, color.a})
    {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

std::string ExtensionMethods::ToHex(const Platform::Color& color)
{
    return ToHex(Color32::FromColor(color));
}

void SceneObjectExtensions::SortChildrenByWorldZ(Platform::GameObject* o)
{
    if (!o)
        return;
    std::vector<Platform::GameObject*> all;
    CollectDescendants(o, all);
    std::stable_sort(all.begin(), all.end(),
                     [](Platform::GameObject* a, Platform::GameObject* b)
                     {
                         const bool activeA = a->activeInHierarchy();
                         const bool activeB = b->activeInHierarchy();
                         if (activeA != activeB)
                             return activeA;
                         return a->transform()->position().z > b->transform()->position().z;
                     });
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->SetSiblingIndex(static_cast<int>(i));
}

void SceneObjectExtensions::SortChildrenByWorldZ(Platform::Transform* t)
{
    if (t)
        SortChildrenByWorldZ(t->gameObject());
}

Platform::GameObject* SceneObjectExtensions::FindObject(Platform::GameObject* parent, std::string_view name)
{
    if (!parent)
        return nullptr;
    if (parent->name() == name)
        return parent;
    for (const auto& child : parent->children())
        if (Platform::GameObject* found = FindObject(child.get(), name))
            return found;
    return nullptr;
}

} // namespace Zel::Utils
