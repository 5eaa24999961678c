#include "platform/motion/Tween.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Targets.h"
#include "platform/motion/FrameStepper.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform
{

namespace
{

// Tolerance when comparing accumulated frame times with a duration: sums of
// frame times are a hair off in binary floating point, and durations come in
// as floats (0.33f is 0.33000001...). A microsecond plus the float rounding
// of the duration is far below any frame.
double Tolerance(double duration)
{
    return 1e-6 + duration * 1e-7;
}
// Legs of a loop finished within one step at most (a tiny duration with a
// long frame would otherwise spin).
constexpr int kMaxLegsPerStep = 64;
constexpr int kDefaultCapacity = 400;

enum class Kind
{
    Value,
    Move,
    MoveX,
    MoveY,
    MoveLocal,
    MoveLocalX,
    MoveLocalY,
    Scale,
    ScaleX,
    ScaleY,
    RotateZ,
    RotateAroundZ,
    Color,
    Alpha,
    CanvasAlpha,
    Call
};

enum class Loop
{
    None,
    Clamp,
    PingPong
};

struct TweenData
{
    int id = 0;
    Kind kind = Kind::Value;
    int dims = 1;
    bool hasObject = false;
    Ref<GameObject> object;
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    float by = 0;
    bool fromSet = false;
    double duration = 0;
    double delayLeft = 0;
    double elapsed = 0;
    Ease ease = Ease::Linear;
    std::shared_ptr<const AnimationCurve> curve;
    EaseParams params;
    Loop loop = Loop::None;
    int legs = 1; // legs left including the current one; -1 endless
    bool backwards = false;
    bool started = false;
    bool paused = false;
    bool ignoreTimeScale = false;
    bool completeOnRepeat = false;
    bool overflow = false;
    uint64_t createdFrame = 0;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    std::function<void(Vec2)> onUpdate2;
    std::function<void(Vec3)> onUpdate3;
    std::function<void(Color)> onUpdateColor;

    void Reset() { *this = TweenData{}; }
};

bool ObjectAlive(const TweenData& t)
{
    if (!t.hasObject)
        return true;
    GameObject* g = t.object.get();
    return g && !g->IsDestroyRequested();
}

template <class T> std::vector<T*> TargetsOf(GameObject* g)
{
    std::vector<T*> out;
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    return out;
}

template <class T> T* FirstTarget(GameObject* g)
{
    for (auto& c : g->components())
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
    return nullptr;
}

class TweenSystem
{
  public:
    static TweenSystem& Get()
    {
        static TweenSystem s;
        return s;
    }

    void Init(int capacity)
    {
        Sync();
        m_Capacity = std::max(1, capacity);
        while (static_cast<int>(m_Slots.size()) < m_Capacity)
        {
            m_Slots.push_back(std::make_unique<TweenData>());
            m_Free.push_back(m_Slots.back().get());
        }
        Log::Info("[Tween] pool ready for " + std::to_string(m_Capacity) + " tweens");
    }

    int capacity() const { return m_Capacity; }
    int count()
    {
        Sync();
        return m_Live;
    }

    TweenData* Create(Kind kind, GameObject* object, bool needsObject, int dims)
    {
        if (!Engine::HasCurrent())
        {
            Log::Error("[Tween] no engine is running; tween not started");
            return nullptr;
        }
        Sync();
        if (needsObject && !object)
        {
            Log::Warning("[Tween] tween on a null object not started");
            return nullptr;
        }
        TweenData* t = nullptr;
        const uint64_t frame = Engine::Current().time().frameCount;
        if (m_Live >= m_Capacity)
        {
            m_Overflow.push_back(std::make_unique<TweenData>());
            t = m_Overflow.back().get();
            t->Reset();
            t->overflow = true;
            if (m_OverflowLogFrame != frame)
            {
                m_OverflowLogFrame = frame;
                Log::Error("[Tween] pool is full (" + std::to_string(m_Capacity) +
                           " tweens running); new tweens finish at once until slots are free");
            }
        }
        else
        {
            if (m_Free.empty() && !m_Stepping)
                Compact();
            if (m_Free.empty())
            {
                m_Slots.push_back(std::make_unique<TweenData>());
                t = m_Slots.back().get();
            }
            else
            {
                t = m_Free.back();
                m_Free.pop_back();
            }
            t->Reset();
            m_Active.push_back(t);
            ++m_Live;
        }
        t->id = m_NextId;
        m_NextId = m_NextId == INT_MAX ? 1 : m_NextId + 1;
        t->kind = kind;
        t->dims = dims;
        t->hasObject = object != nullptr;
        t->object = object;
        t->createdFrame = frame;
        m_ById[t->id] = t;
        return t;
    }

    TweenData* Find(int id)
    {
        if (id == 0)
            return nullptr;
        auto it = m_ById.find(id);
        return it == m_ById.end() ? nullptr : it->second;
    }

    void Free(TweenData* t)
    {
        m_ById.erase(t->id);
        bool overflow = t->overflow;
        t->Reset();
        if (overflow)
            return; // owned by the overflow list until the next step
        m_PendingFree.push_back(t);
        --m_Live;
    }

    void Cancel(TweenData* t, bool callComplete)
    {
        auto fn = std::move(t->onComplete);
        bool alive = ObjectAlive(*t);
        Free(t);
        if (callComplete && alive && fn)
            fn();
    }

    template <class F> void ForEachOf(GameObject* object, F&& f)
    {
        std::vector<int> ids;
        for (auto& [id, t] : m_ById)
            if (t->hasObject && t->object.raw() == object)
                ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        for (int id : ids)
            if (auto* t = Find(id))
                f(t);
    }

    std::vector<int> AllIds() const
    {
        std::vector<int> ids;
        ids.reserve(m_ById.size());
        for (auto& [id, t] : m_ById)
            ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void Step()
    {
        if (!Engine::HasCurrent())
            return;
        Sync();
        const TimeState& time = Engine::Current().time();
        const uint64_t frame = time.frameCount;
        m_Stepping = true;

        if (!m_Overflow.empty())
        {
            auto list = std::move(m_Overflow);
            m_Overflow.clear();
            for (auto& p : list)
                if (p->id != 0)
                    FinishAtOnce(p.get());
        }

        m_Snapshot.clear();
        for (TweenData* t : m_Active)
            if (t->id != 0)
                m_Snapshot.emplace_back(t, t->id);
        for (auto& [t, id] : m_Snapshot)
        {
            if (t->id != id || t->paused || t->createdFrame == frame)
                continue;
            if (!ObjectAlive(*t))
            {
                Free(t);
                continue;
            }
            Advance(t, t->ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
        }
        m_Stepping = false;
        Compact();
    }

  private:
    TweenSystem() : m_Stepper(FramePhase::AfterUpdate, 0, [] { TweenSystem::Get().Step(); }) {}

    // Hooks into the current engine; tweens of an earlier engine are dropped.
    void Sync()
    {
        if (m_Stepper.Ensure())
            DropAll();
    }

    void DropAll()
    {
        for (auto& s : m_Slots)
            s->Reset();
        m_Free.clear();
        for (auto& s : m_Slots)
            m_Free.push_back(s.get());
        m_Active.clear();
        m_PendingFree.clear();
        m_Overflow.clear();
        m_ById.clear();
        m_Live = 0;
        m_OverflowLogFrame = UINT64_MAX;
    }

    void Compact()
    {
        if (m_PendingFree.empty())
            return;
        m_Active.erase(
            std::remove_if(m_Active.begin(), m_Active.end(), [](TweenData* t) { return t->id == 0; }),
            m_Active.end());
        m_Free.insert(m_Free.end(), m_PendingFree.begin(), m_PendingFree.end());
        m_PendingFree.clear();
    }

    void CaptureStart(TweenData& t)
    {
        GameObject* g = t.object.get();
        if (!g || t.kind == Kind::Value || t.kind == Kind::Call)
            return;
        Transform* tr = g->transform();
        if (!t.fromSet)
        {
            Vec3 v;
            switch (t.kind)
            {
            case Kind::Move:
                v = tr->position();
                break;
            case Kind::MoveX:
                v = {tr->position().x, 0, 0};
                break;
            case Kind::MoveY:
                v = {tr->position().y, 0, 0};
                break;
            case Kind::MoveLocal:
                v = tr->localPosition();
                break;
            case Kind::MoveLocalX:
                v = {tr->localPosition().x, 0, 0};
                break;
            case Kind::MoveLocalY:
                v = {tr->localPosition().y, 0, 0};
                break;
            case Kind::Scale:
                v = tr->localScale();
                break;
            case Kind::ScaleX:
                v = {tr->localScale().x, 0, 0};
                break;
            case Kind::ScaleY:
                v = {tr->localScale().y, 0, 0};
                break;
            case Kind::RotateZ:
            case Kind::RotateAroundZ:
                v = {tr->localRotationZ(), 0, 0};
                break;
            default:
                break;
            }
            t.from[0] = v.x;
            t.from[1] = v.y;
            t.from[2] = v.z;
            if (t.kind == Kind::Color || t.kind == Kind::Alpha)
            {
                auto* c = FirstTarget<IColorTarget>(g);
                if (!c)
                    Log::Warning("[Tween] '" + g->name() + "' has no colour target to tween");
                Platform::Color col = c ? c->GetColor() : Platform::Color::white();
                if (t.kind == Kind::Color)
                {
                    t.from[0] = col.r;
                    t.from[1] = col.g;
                    t.from[2] = col.b;
                    t.from[3] = col.a;
                }
                else
                    t.from[0] = col.a;
            }
            if (t.kind == Kind::CanvasAlpha)
            {
                auto* a = FirstTarget<IAlphaTarget>(g);
                if (!a)
                    Log::Warning("[Tween] '" + g->name() + "' has no alpha target to tween");
                t.from[0] = a ? a->GetAlpha() : 1.0f;
            }
        }
        if (t.kind == Kind::RotateAroundZ)
            t.to[0] = t.from[0] + t.by;
    }

    void Write(TweenData& t, const float* v)
    {
        GameObject* g = t.object.get();
        if (!g)
            return;
        Transform* tr = g->transform();
        switch (t.kind)
        {
        case Kind::Value:
        case Kind::Call:
            break;
        case Kind::Move:
            tr->SetPosition({v[0], v[1], v[2]});
            break;
        case Kind::MoveX:
        {
            Vec3 p = tr->position();
            p.x = v[0];
            tr->SetPosition(p);
            break;
        }
        case Kind::MoveY:
        {
            Vec3 p = tr->position();
            p.y = v[0];
            tr->SetPosition(p);
            break;
        }
        case Kind::MoveLocal:
            tr->SetLocalPosition({v[0], v[1], v[2]});
            break;
        case Kind::MoveLocalX:
        {
            Vec3 p = tr->localPosition();
            p.x = v[0];
            tr->SetLocalPosition(p);
            break;
        }
        case Kind::MoveLocalY:
        {
            Vec3 p = tr->localPosition();
            p.y = v[0];
            tr->SetLocalPosition(p);
            break;
        }
        case Kind::Scale:
            tr->SetLocalScale({v[0], v[1], v[2]});
            break;
        case Kind::ScaleX:
        {
            Vec3 s = tr->localScale();
            s.x = v[0];
            tr->SetLocalScale(s);
            break;
        }
        case Kind::ScaleY:
        {
            Vec3 s = tr->localScale();
            s.y = v[0];
            tr->SetLocalScale(s);
            break;
        }
        case Kind::RotateZ:
        case Kind::RotateAroundZ:
            tr->SetLocalRotationZ(v[0]);
            break;
        case Kind::Color:
            for (auto* c : TargetsOf<IColorTarget>(g))
                c->SetColor({v[0], v[1], v[2], v[3]});
            break;
        case Kind::Alpha:
            for (auto* c : TargetsOf<IColorTarget>(g))
                c->SetColor(c->GetColor().WithAlpha(v[0]));
            break;
        case Kind::CanvasAlpha:
            for (auto* a : TargetsOf<IAlphaTarget>(g))
                a->SetAlpha(v[0]);
            break;
        }
    }

    // Applies the value at a leg's linear progress and reports it. Returns
    // false when a callback ended the tween.
    bool Apply(TweenData* t, double legRatio)
    {
        const int id = t->id;
        double r = t->backwards ? 1 - legRatio : legRatio;
        float rf = static_cast<float>(std::clamp(r, 0.0, 1.0));
        float e = t->curve ? t->curve->Evaluate(rf) : Easing::Evaluate(t->ease, rf, t->params);
        float v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = e == 1.0f ? t->to[i] : e == 0.0f ? t->from[i] : t->from[i] + (t->to[i] - t->from[i]) * e;
        Write(*t, v);
        if (t->onUpdate)
        {
            auto fn = t->onUpdate;
            fn(v[0]);
            if (t->id != id)
                return false;
        }
        if (t->onUpdate2)
        {
            auto fn = t->onUpdate2;
            fn({v[0], v[1]});
            if (t->id != id)
                return false;
        }
        if (t->onUpdate3)
        {
            auto fn = t->onUpdate3;
            fn({v[0], v[1], v[2]});
            if (t->id != id)
                return false;
        }
        if (t->onUpdateColor)
        {
            auto fn = t->onUpdateColor;
            fn({v[0], v[1], v[2], v[3]});
            if (t->id != id)
                return false;
        }
        return true;
    }

    void Complete(TweenData* t)
    {
        auto fn = std::move(t->onComplete);
        bool alive = ObjectAlive(*t);
        Free(t);
        if (fn && alive)
            fn();
    }

    bool Start(TweenData* t)
    {
        const int id = t->id;
        t->started = true;
        CaptureStart(*t);
        if (t->onStart)
        {
            auto fn = t->onStart;
            fn();
            if (t->id != id)
                return false;
        }
        return true;
    }

    void Advance(TweenData* t, double dt)
    {
        const int id = t->id;
        if (!t->started)
        {
            t->delayLeft -= dt;
            if (t->delayLeft > Tolerance(t->delayLeft))
                return;
            dt = std::max(0.0, -t->delayLeft);
            t->delayLeft = 0;
            if (!Start(t))
                return;
        }
        t->elapsed += dt;
        for (int legs = 0;; ++legs)
        {
            if (t->elapsed + Tolerance(t->duration) < t->duration)
            {
                Apply(t, t->elapsed / t->duration);
                return;
            }
            if (!Apply(t, 1.0))
                return;
            bool more = t->loop != Loop::None && (t->legs < 0 || t->legs > 1);
            if (!more)
            {
                Complete(t);
                return;
            }
            if (t->legs > 0)
                --t->legs;
            t->elapsed = std::max(0.0, t->elapsed - t->duration);
            if (t->loop == Loop::PingPong)
                t->backwards = !t->backwards;
            if (t->completeOnRepeat && t->onComplete)
            {
                auto fn = t->onComplete;
                fn();
                if (t->id != id)
                    return;
            }
            if (t->duration <= Tolerance(0))
            {
                t->elapsed = 0;
                return;
            }
            if (legs + 1 >= kMaxLegsPerStep)
            {
                t->elapsed = std::fmod(t->elapsed, t->duration);
                Apply(t, t->elapsed / t->duration);
                return;
            }
        }
    }

    // An overflowed tween: runs out at once.
    void FinishAtOnce(TweenData* t)
    {
        const int id = t->id;
        if (t->legs < 0 || !ObjectAlive(*t))
        {
            Free(t);
            return;
        }
        if (!Start(t))
            return;
        if (t->loop == Loop::PingPong && t->legs % 2 == 0)
            t->backwards = true;
        if (!Apply(t, 1.0) || t->id != id)
            return;
        Complete(t);
    }

    FrameStepper m_Stepper;
    int m_Capacity = kDefaultCapacity;
    int m_Live = 0;
    int m_NextId = 1;
    bool m_Stepping = false;
    uint64_t m_OverflowLogFrame = UINT64_MAX;
    std::vector<std::unique_ptr<TweenData>> m_Slots;
    std::vector<TweenData*> m_Free;
    std::vector<TweenData*> m_Active; // in start order
    std::vector<TweenData*> m_PendingFree;
    std::vector<std::unique_ptr<TweenData>> m_Overflow;
    std::unordered_map<int, TweenData*> m_ById;
    std::vector<std::pair<TweenData*, int>> m_Snapshot;
};

TweenSystem& Sys()
{
    return TweenSystem::Get();
}

TweenHandle Make(Kind kind, GameObject* object, bool needsObject, int dims, const float* from,
                 const float* to, float seconds)
{
    TweenData* t = Sys().Create(kind, object, needsObject, dims);
    if (!t)
        return {};
    for (int i = 0; i < 4; ++i)
    {
        t->from[i] = from ? from[i] : 0;
        t->to[i] = to ? to[i] : 0;
    }
    t->fromSet = from != nullptr;
    t->duration = std::max(0.0f, seconds);
    return TweenHandle(t->id);
}

TweenHandle MakeTo(Kind kind, GameObject* object, float x, float y, float z, float seconds)
{
    float to[4] = {x, y, z, 0};
    return Make(kind, object, true, 3, nullptr, to, seconds);
}

} // namespace

// ---- TweenHandle ----

#define TWEEN_OR_RETURN                                                                                      \
    TweenData* t = Sys().Find(m_Id);                                                                         \
    if (!t)                                                                                                  \
    return *this

bool TweenHandle::IsTweening() const
{
    return Sys().Find(m_Id) != nullptr;
}
bool TweenHandle::IsPaused() const
{
    TweenData* t = Sys().Find(m_Id);
    return t && t->paused;
}

TweenHandle& TweenHandle::SetEase(Ease ease)
{
    TWEEN_OR_RETURN;
    t->ease = ease;
    t->curve.reset();
    return *this;
}

TweenHandle& TweenHandle::SetEase(AnimationCurve curve)
{
    TWEEN_OR_RETURN;
    t->curve = std::make_shared<const AnimationCurve>(std::move(curve));
    return *this;
}

TweenHandle& TweenHandle::SetOvershoot(float overshoot)
{
    TWEEN_OR_RETURN;
    t->params.overshoot = overshoot;
    return *this;
}

TweenHandle& TweenHandle::SetPeriod(float period)
{
    TWEEN_OR_RETURN;
    t->params.period = period;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds)
{
    TWEEN_OR_RETURN;
    if (!t->started)
        t->delayLeft = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::SetTime(float seconds)
{
    TWEEN_OR_RETURN;
    t->duration = std::max(0.0f, seconds);
    return *this;
}

static void SetFromValues(TweenData* t, float a, float b, float c, float d)
{
    t->from[0] = a;
    t->from[1] = b;
    t->from[2] = c;
    t->from[3] = d;
    t->fromSet = true;
    if (t->started && t->kind == Kind::RotateAroundZ)
        t->to[0] = a + t->by;
}

TweenHandle& TweenHandle::SetFrom(float v)
{
    TWEEN_OR_RETURN;
    SetFromValues(t, v, 0, 0, 0);
    return *this;
}
TweenHandle& TweenHandle::SetFrom(Vec2 v)
{
    TWEEN_OR_RETURN;
    SetFromValues(t, v.x, v.y, 0, 0);
    return *this;
}
TweenHandle& TweenHandle::SetFrom(Vec3 v)
{
    TWEEN_OR_RETURN;
    SetFromValues(t, v.x, v.y, v.z, 0);
    return *this;
}
TweenHandle& TweenHandle::SetFrom(Color v)
{
    TWEEN_OR_RETURN;
    SetFromValues(t, v.r, v.g, v.b, v.a);
    return *this;
}

TweenHandle& TweenHandle::SetLoopClamp(int legs)
{
    TWEEN_OR_RETURN;
    t->loop = Loop::Clamp;
    t->legs = legs < 0 ? -1 : std::max(1, legs);
    return *this;
}

TweenHandle& TweenHandle::SetLoopPingPong(int legs)
{
    TWEEN_OR_RETURN;
    t->loop = Loop::PingPong;
    t->legs = legs < 0 ? -1 : std::max(1, legs);
    return *this;
}

TweenHandle& TweenHandle::SetLoopOnce()
{
    TWEEN_OR_RETURN;
    t->loop = Loop::None;
    t->legs = 1;
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore)
{
    TWEEN_OR_RETURN;
    t->ignoreTimeScale = ignore;
    return *this;
}

TweenHandle& TweenHandle::SetOnStart(std::function<void()> fn)
{
    TWEEN_OR_RETURN;
    t->onStart = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetOnUpdate(std::function<void(float)> fn)
{
    TWEEN_OR_RETURN;
    t->onUpdate = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetOnUpdateVec2(std::function<void(Vec2)> fn)
{
    TWEEN_OR_RETURN;
    t->onUpdate2 = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetOnUpdateVec3(std::function<void(Vec3)> fn)
{
    TWEEN_OR_RETURN;
    t->onUpdate3 = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetOnUpdateColor(std::function<void(Color)> fn)
{
    TWEEN_OR_RETURN;
    t->onUpdateColor = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> fn)
{
    TWEEN_OR_RETURN;
    t->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetOnCompleteOnRepeat(bool on)
{
    TWEEN_OR_RETURN;
    t->completeOnRepeat = on;
    return *this;
}

TweenHandle& TweenHandle::Pause()
{
    TWEEN_OR_RETURN;
    t->paused = true;
    return *this;
}

TweenHandle& TweenHandle::Resume()
{
    TWEEN_OR_RETURN;
    t->paused = false;
    return *this;
}

void TweenHandle::Cancel(bool callComplete)
{
    Tween::Cancel(m_Id, callComplete);
}

#undef TWEEN_OR_RETURN

// ---- Tween ----

void Tween::Init(int capacity)
{
    Sys().Init(capacity);
}
int Tween::capacity()
{
    return Sys().capacity();
}
int Tween::count()
{
    return Sys().count();
}

TweenHandle Tween::Value(GameObject* owner, float from, float to, float seconds)
{
    float f[4] = {from, 0, 0, 0}, t[4] = {to, 0, 0, 0};
    return Make(Kind::Value, owner, false, 1, f, t, seconds);
}

TweenHandle Tween::Value(GameObject* owner, Vec2 from, Vec2 to, float seconds)
{
    float f[4] = {from.x, from.y, 0, 0}, t[4] = {to.x, to.y, 0, 0};
    return Make(Kind::Value, owner, false, 2, f, t, seconds);
}

TweenHandle Tween::Value(GameObject* owner, Vec3 from, Vec3 to, float seconds)
{
    float f[4] = {from.x, from.y, from.z, 0}, t[4] = {to.x, to.y, to.z, 0};
    return Make(Kind::Value, owner, false, 3, f, t, seconds);
}

TweenHandle Tween::Value(GameObject* owner, Color from, Color to, float seconds)
{
    float f[4] = {from.r, from.g, from.b, from.a}, t[4] = {to.r, to.g, to.b, to.a};
    return Make(Kind::Value, owner, false, 4, f, t, seconds);
}

TweenHandle Tween::Move(GameObject* o, Vec3 to, float s)
{
    return MakeTo(Kind::Move, o, to.x, to.y, to.z, s);
}
TweenHandle Tween::MoveX(GameObject* o, float x, float s)
{
    return MakeTo(Kind::MoveX, o, x, 0, 0, s);
}
TweenHandle Tween::MoveY(GameObject* o, float y, float s)
{
    return MakeTo(Kind::MoveY, o, y, 0, 0, s);
}
TweenHandle Tween::MoveLocal(GameObject* o, Vec3 to, float s)
{
    return MakeTo(Kind::MoveLocal, o, to.x, to.y, to.z, s);
}
TweenHandle Tween::MoveLocalX(GameObject* o, float x, float s)
{
    return MakeTo(Kind::MoveLocalX, o, x, 0, 0, s);
}
TweenHandle Tween::MoveLocalY(GameObject* o, float y, float s)
{
    return MakeTo(Kind::MoveLocalY, o, y, 0, 0, s);
}
TweenHandle Tween::Scale(GameObject* o, Vec3 to, float s)
{
    return MakeTo(Kind::Scale, o, to.x, to.y, to.z, s);
}
TweenHandle Tween::ScaleX(GameObject* o, float x, float s)
{
    return MakeTo(Kind::ScaleX, o, x, 0, 0, s);
}
TweenHandle Tween::ScaleY(GameObject* o, float y, float s)
{
    return MakeTo(Kind::ScaleY, o, y, 0, 0, s);
}
TweenHandle Tween::RotateZ(GameObject* o, float deg, float s)
{
    return MakeTo(Kind::RotateZ, o, deg, 0, 0, s);
}

TweenHandle Tween::RotateAroundZ(GameObject* o, float by, float s)
{
    TweenHandle h = MakeTo(Kind::RotateAroundZ, o, 0, 0, 0, s);
    if (TweenData* t = Sys().Find(h.id()))
        t->by = by;
    return h;
}

TweenHandle Tween::ColorTo(GameObject* o, Platform::Color to, float s)
{
    float t[4] = {to.r, to.g, to.b, to.a};
    return Make(Kind::Color, o, true, 4, nullptr, t, s);
}

TweenHandle Tween::Alpha(GameObject* o, float to, float s)
{
    return MakeTo(Kind::Alpha, o, to, 0, 0, s);
}
TweenHandle Tween::CanvasAlpha(GameObject* o, float to, float s)
{
    return MakeTo(Kind::CanvasAlpha, o, to, 0, 0, s);
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn)
{
    TweenHandle h = Make(Kind::Call, nullptr, false, 1, nullptr, nullptr, seconds);
    h.SetOnComplete(std::move(fn));
    return h;
}

TweenHandle Tween::DelayedCall(GameObject* owner, float seconds, std::function<void()> fn)
{
    TweenHandle h = Make(Kind::Call, owner, true, 1, nullptr, nullptr, seconds);
    h.SetOnComplete(std::move(fn));
    return h;
}

void Tween::Cancel(int id, bool callComplete)
{
    if (TweenData* t = Sys().Find(id))
        Sys().Cancel(t, callComplete);
}

void Tween::Cancel(GameObject* object, bool callComplete)
{
    if (!object)
        return;
    Sys().ForEachOf(object, [&](TweenData* t) { Sys().Cancel(t, callComplete); });
}

void Tween::CancelAll(bool callComplete)
{
    for (int id : Sys().AllIds())
        Cancel(id, callComplete);
}

bool Tween::IsTweening(int id)
{
    return Sys().Find(id) != nullptr;
}

bool Tween::IsTweening(GameObject* object)
{
    bool any = false;
    if (object)
        Sys().ForEachOf(object, [&](TweenData*) { any = true; });
    return any;
}

bool Tween::IsPaused(int id)
{
    return TweenHandle(id).IsPaused();
}
void Tween::Pause(int id)
{
    TweenHandle(id).Pause();
}
void Tween::Resume(int id)
{
    TweenHandle(id).Resume();
}

void Tween::Pause(GameObject* object)
{
    if (object)
        Sys().ForEachOf(object, [](TweenData* t) { t->paused = true; });
}

void Tween::Resume(GameObject* object)
{
    if (object)
        Sys().ForEachOf(object, [](TweenData* t) { t->paused = false; });
}

void Tween::PauseAll()
{
    for (int id : Sys().AllIds())
        Pause(id);
}

void Tween::ResumeAll()
{
    for (int id : Sys().AllIds())
        Resume(id);
}

void Tween::Step()
{
    Sys().Step();
}

} // namespace Platform
