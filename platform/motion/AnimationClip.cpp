#include "platform/motion/AnimationClip.h"

#include "platform/core/Object.h"
#include "platform/core/Targets.h"

#include <algorithm>

namespace Platform
{

float AnimationClip::length() const
{
    if (m_Length >= 0)
        return m_Length;
    float len = 0;
    for (auto& c : m_Curves)
        len = std::max(len, c.curve.endTime());
    for (auto& s : m_Sprites)
        for (auto& k : s.keys)
            len = std::max(len, k.time);
    for (auto& e : m_Events)
        len = std::max(len, e.time);
    return len;
}

AnimationClip& AnimationClip::AddCurve(std::string path, AnimatedProperty property, AnimationCurve curve)
{
    m_Curves.push_back({std::move(path), property, std::move(curve)});
    return *this;
}

AnimationClip& AnimationClip::AddPosition(std::string path, AnimationCurve x, AnimationCurve y)
{
    AddCurve(path, AnimatedProperty::PositionX, std::move(x));
    return AddCurve(std::move(path), AnimatedProperty::PositionY, std::move(y));
}

AnimationClip& AnimationClip::AddScale(std::string path, AnimationCurve x, AnimationCurve y)
{
    AddCurve(path, AnimatedProperty::ScaleX, std::move(x));
    return AddCurve(std::move(path), AnimatedProperty::ScaleY, std::move(y));
}

AnimationClip& AnimationClip::AddUniformScale(std::string path, const AnimationCurve& s)
{
    AddCurve(path, AnimatedProperty::ScaleX, s);
    AddCurve(path, AnimatedProperty::ScaleY, s);
    return AddCurve(std::move(path), AnimatedProperty::ScaleZ, s);
}

AnimationClip& AnimationClip::AddColor(std::string path, AnimationCurve r, AnimationCurve g, AnimationCurve b,
                                       AnimationCurve a)
{
    AddCurve(path, AnimatedProperty::ColorR, std::move(r));
    AddCurve(path, AnimatedProperty::ColorG, std::move(g));
    AddCurve(path, AnimatedProperty::ColorB, std::move(b));
    return AddCurve(std::move(path), AnimatedProperty::ColorA, std::move(a));
}

AnimationClip& AnimationClip::AddActiveKeys(std::string path, const std::vector<std::pair<float, bool>>& keys)
{
    AnimationCurve c;
    for (auto& [time, on] : keys)
        c.AddKey(Keyframe(time, on ? 1.0f : 0.0f, kStepTangent, kStepTangent));
    return AddCurve(std::move(path), AnimatedProperty::Active, std::move(c));
}

AnimationClip& AnimationClip::AddSpriteTrack(std::string path, std::vector<SpriteKey> keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
    m_Sprites.push_back({std::move(path), std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(AnimationEvent event)
{
    auto it = std::upper_bound(m_Events.begin(), m_Events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    m_Events.insert(it, std::move(event));
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName)
{
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    return AddEvent(std::move(e));
}

void AnimationClip::Sample(float time, std::vector<SampledProperty>& out) const
{
    for (auto& c : m_Curves)
    {
        SampledProperty s;
        s.path = &c.path;
        s.property = c.property;
        s.value = c.curve.Evaluate(time);
        out.push_back(s);
    }
    for (auto& track : m_Sprites)
    {
        if (track.keys.empty())
            continue;
        const SpriteKey* key = &track.keys.front();
        for (auto& k : track.keys)
            if (k.time <= time)
                key = &k;
        SampledProperty s;
        s.path = &track.path;
        s.sprite = &key->sprite;
        out.push_back(s);
    }
}

static GameObject* Resolve(GameObject* root, const std::string& path)
{
    return path.empty() ? root : root->Find(path);
}

void AnimationClip::Apply(GameObject* root, const std::vector<SampledProperty>& values)
{
    if (!root)
        return;
    for (auto& v : values)
    {
        GameObject* g = Resolve(root, *v.path);
        if (!g)
            continue;
        if (v.sprite)
            WriteSprite(g, *v.sprite);
        else
            Write(g, v.property, v.value);
    }
}

template <class T> static T* First(GameObject* g)
{
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
    return nullptr;
}

bool AnimationClip::Read(GameObject* g, AnimatedProperty p, float& value)
{
    if (!g)
        return false;
    Transform* t = g->transform();
    switch (p)
    {
    case AnimatedProperty::PositionX:
        value = t->localPosition().x;
        return true;
    case AnimatedProperty::PositionY:
        value = t->localPosition().y;
        return true;
    case AnimatedProperty::PositionZ:
        value = t->localPosition().z;
        return true;
    case AnimatedProperty::ScaleX:
        value = t->localScale().x;
        return true;
    case AnimatedProperty::ScaleY:
        value = t->localScale().y;
        return true;
    case AnimatedProperty::ScaleZ:
        value = t->localScale().z;
        return true;
    case AnimatedProperty::RotationZ:
        value = t->localRotationZ();
        return true;
    case AnimatedProperty::Active:
        value = g->activeSelf() ? 1.0f : 0.0f;
        return true;
    case AnimatedProperty::Alpha:
        if (auto* a = First<IAlphaTarget>(g))
        {
            value = a->GetAlpha();
            return true;
        }
        [[fallthrough]];
    case AnimatedProperty::ColorA:
    case AnimatedProperty::ColorR:
    case AnimatedProperty::ColorG:
    case AnimatedProperty::ColorB:
        if (auto* c = First<IColorTarget>(g))
        {
            Color col = c->GetColor();
            value = p == AnimatedProperty::ColorR   ? col.r
                    : p == AnimatedProperty::ColorG ? col.g
                    : p == AnimatedProperty::ColorB ? col.b
                                                    : col.a;
            return true;
        }
        return false;
    }
    return false;
}

void AnimationClip::Write(GameObject* g, AnimatedProperty p, float value)
{
    Transform* t = g->transform();
    auto setPos = [&](int i)
    {
        Vec3 v = t->localPosition();
        (i == 0 ? v.x : i == 1 ? v.y : v.z) = value;
        t->SetLocalPosition(v);
    };
    auto setScale = [&](int i)
    {
        Vec3 v = t->localScale();
        (i == 0 ? v.x : i == 1 ? v.y : v.z) = value;
        t->SetLocalScale(v);
    };
    auto setChannel = [&](int i)
    {
        for (auto& c : g->components())
            if (auto* ct = dynamic_cast<IColorTarget*>(c.get()))
            {
                Color col = ct->GetColor();
                (i == 0 ? col.r : i == 1 ? col.g : i == 2 ? col.b : col.a) = value;
                ct->SetColor(col);
            }
    };
    switch (p)
    {
    case AnimatedProperty::PositionX:
        setPos(0);
        break;
    case AnimatedProperty::PositionY:
        setPos(1);
        break;
    case AnimatedProperty::PositionZ:
        setPos(2);
        break;
    case AnimatedProperty::ScaleX:
        setScale(0);
        break;
    case AnimatedProperty::ScaleY:
        setScale(1);
        break;
    case AnimatedProperty::ScaleZ:
        setScale(2);
        break;
    case AnimatedProperty::RotationZ:
        t->SetLocalRotationZ(value);
        break;
    case AnimatedProperty::ColorR:
        setChannel(0);
        break;
    case AnimatedProperty::ColorG:
        setChannel(1);
        break;
    case AnimatedProperty::ColorB:
        setChannel(2);
        break;
    case AnimatedProperty::ColorA:
        setChannel(3);
        break;
    case AnimatedProperty::Alpha:
    {
        bool any = false;
        for (auto& c : g->components())
            if (auto* a = dynamic_cast<IAlphaTarget*>(c.get()))
            {
                a->SetAlpha(value);
                any = true;
            }
        if (!any)
            setChannel(3);
        break;
    }
    case AnimatedProperty::Active:
    {
        bool on = value > 0.5f;
        if (g->activeSelf() != on)
            g->SetActive(on);
        break;
    }
    }
}

void AnimationClip::WriteSprite(GameObject* g, const std::string& sprite)
{
    for (auto& c : g->components())
        if (auto* s = dynamic_cast<ISpriteTarget*>(c.get()))
            if (s->GetSpritePath() != sprite)
                s->SetSpriteByPath(sprite);
}

const char* ToString(AnimatedProperty p)
{
    switch (p)
    {
    case AnimatedProperty::PositionX:
        return "position.x";
    case AnimatedProperty::PositionY:
        return "position.y";
    case AnimatedProperty::PositionZ:
        return "position.z";
    case AnimatedProperty::ScaleX:
        return "scale.x";
    case AnimatedProperty::ScaleY:
        return "scale.y";
    case AnimatedProperty::ScaleZ:
        return "scale.z";
    case AnimatedProperty::RotationZ:
        return "rotation.z";
    case AnimatedProperty::Alpha:
        return "alpha";
    case AnimatedProperty::ColorR:
        return "color.r";
    case AnimatedProperty::ColorG:
        return "color.g";
    case AnimatedProperty::ColorB:
        return "color.b";
    case AnimatedProperty::ColorA:
        return "color.a";
    case AnimatedProperty::Active:
        return "active";
    }
    return "?";
}

} // namespace Platform
